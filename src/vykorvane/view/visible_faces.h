// What the element passes draw, worked out once and kept: the faces of the drawn set
// that can be seen, as vertex streams in the order the element-by-element drawing
// emits them, and the edges of those faces and of the element outlines, each once.
//
// A face of a volume element (tetrahedron, hexahedron, wedge) that exactly two drawn
// elements on either side of it share lies between them and is covered on both
// sides, so it is left out.
// A plane that cuts the model (the near clipping plane) opens such faces to view:
// every face of an element it cuts is then kept too. Faces of plates and beams are
// never shared.
//
// Of the kept faces, which look away from the viewer (FaceFacing, EdgeFacing below).
#pragma once

#include "vykorvane/view/element_drawing_rules.h"

#include <array>
#include <cstdint>
#include <vector>

// One element of the drawn set with its nodes, after the bounds tests.
struct DrawnElement {
    std::int32_t number;  // position in the drawn set, from 1
    int type;
    const std::int32_t* nodes;  // node k (from 1) at nodes[k - 1]
};

// g_element_count within MAXE; otherwise the program ends (report_memory_overflow 2).
void test_drawn_element_count();

// The bounds tests of drawn element i, made with its own node count. An element whose
// type has no nodes or whose connectivity holds a node number below 1 cannot be drawn
// (false). A connectivity end beyond MAXKOI or a node beyond MAXK ends the program
// (report_memory_overflow 3 and 1).
bool take_drawn_element(std::int32_t i, DrawnElement& element);

// The faces of the volume families: hexahedra 6 (quadrilaterals), wedges 5 (two
// triangles, three quadrilaterals), tetrahedra 4 (triangles). The corners of face
// `face` (corner numbers from 1, into element_corner_nodes) and their count; 0 for a
// type without volume faces or a face number out of range.
int volume_face_corners(int type, int face, int corners[4]);

// The volume face that primitive `primitive` of group `group` of `pass` lies in (a
// hexahedron's quadrilateral is drawn shaded as two triangles), or -1 for the faces
// of plates and for lines.
int primitive_volume_face(int type, ElementPass pass, int group, int primitive);

// Entry i (element i of the drawn set, from 1; entry 0 unused) has bit f set when
// volume face f of element i is seen: not shared by exactly two drawn elements (with
// `filtered`, the elements the mesh-check filter keeps). Elements that are not drawn
// and elements without volume faces get 0xff. With `partners`, entry 8 i + f of it
// becomes the element on the other side of a shared face, 0 for a face seen.
// While the surface set is drawn (surface_model.h), entry k sees the one outer face
// k - 1 it stands for, and has no partners.
std::vector<std::uint8_t> seen_volume_faces(bool filtered, std::vector<std::int32_t>* partners = nullptr);

// A run of primitives of one kind: `count` vertices from vertex `first`.
struct FaceRun {
    PrimitiveKind kind;  // lines, triangles or quads
    std::int32_t first;
    std::int32_t count;
};

// Primitives in drawing order: runs, and for each vertex its node and the drawn
// element it belongs to.
struct FaceStream {
    std::vector<FaceRun> runs;
    std::vector<std::int32_t> nodes;
    std::vector<std::int32_t> elements;
};

// Vertices of one primitive of `kind` (lines 2, triangles 3, quadrilaterals 4).
int primitive_vertex_count(PrimitiveKind kind);

// The primitives of `pass` for every drawable element (with `filtered` only those the
// mesh-check filter keeps), in element order, leaving out the volume faces whose bit
// is clear both in `seen` and in `opened` (indexed like `seen`, may be null).
// Consecutive primitives of one kind share a run, as the element-by-element drawing
// shares one glBegin among them.
FaceStream build_face_stream(ElementPass pass, bool filtered, const std::vector<std::uint8_t>& seen,
                             const std::uint8_t* opened);

// Only the volume faces of `pass` whose bit is set in `opened` and clear in `seen`, in
// element order: what a cut adds to the stream of the seen faces, built without
// walking the elements it leaves alone.
FaceStream build_opened_face_stream(ElementPass pass, bool filtered, const std::vector<std::uint8_t>& seen,
                                    const std::vector<std::uint8_t>& opened);

// The faces a cut opens (indexed like `cut`): every face of a cut element, and the
// copy of each shared one that its partner draws, so that both copies are drawn in
// element order as the element-by-element drawing draws them (which copy shows where
// they meet at equal depth decides the colour under one-sided lighting).
// While the surface set is drawn, any cut opens every face of every entry.
std::vector<std::uint8_t> faces_opened_by_cut(const std::vector<std::uint8_t>& cut,
                                              const std::vector<std::int32_t>& partners);

// Three floats a vertex at the drawn coordinates, and the normal of each primitive
// (face_normal, for every vertex of the face; lines get zero), each rounded to float
// as GL rounds the doubles it is given. Without `normals` only the positions.
void stream_positions_and_normals(const FaceStream& stream, std::vector<float>& positions, std::vector<float>* normals);

// A stream of one run of lines through the node pairs `pairs`, without elements (an
// edge has no result colour of its own).
FaceStream line_stream(const std::vector<std::int32_t>& pairs);

// The sides of every primitive of the stream (a line is its own side) as node pairs,
// each side once, the lower node first.
std::vector<std::int32_t> stream_edges(const FaceStream& stream);

// The segments of the outlines of every drawable element (element_outline), each once,
// as node pairs with the lower node first.
std::vector<std::int32_t> outline_edges(bool filtered);

// Marks (entry i, from 1) the drawable elements with nodes on both sides of the plane
// a x + b y + c z + d = 0 at the drawn coordinates, or within `margin` of it on both
// sides; returns whether any is marked.
bool elements_cut_by_plane(const double plane[4], double margin, bool filtered, std::vector<std::uint8_t>& cut);

// Which way the drawn faces look, for leaving out what can only be seen from behind.
// The drawn volume faces bound the volume of the drawn elements (a face two elements
// share from either side is left out, every other one stays). Where the model is not
// cut open, a point of a face that looks away from the viewer, its element on the
// viewer's side of it, lies behind a face that looks towards the viewer: the ray to it
// enters the volume before, through a drawn face whose element lies behind it. So a
// face that looks away, and an edge that only such faces meet, is hidden whatever the
// camera. That holds while every element lies on its own side of its faces and every
// left-out face parts its two elements (shared_faces_separate); a folded deformation
// may break it.
//
// Each face is taken as the triangles of its corners (a triangle's one, a
// quadrilateral's four: any three of its corners, whichever diagonal GL splits it
// along), each with its normal turned away from the element it bounds (every other
// corner of the element lies behind it, one at least strictly), so that the node order
// does not matter. A face of a plate, a line, and a face whose element does not lie
// clearly behind it are always drawn. The normals are sorted into bins of nearby
// directions, each bin with the cone that holds its normals, so that which faces look
// away is decided per bin, not per face, each frame.
struct DirectionBins {
    // Per bin three floats of the unit axis of its cone, and the sine of the angle by
    // which every normal of the bin must turn away from the viewer more than the axis
    // does: the bin's faces all look away when axis . toward < -reach (never when reach
    // is above 1).
    std::vector<double> axes;
    std::vector<double> reach;
};

// Marks with 1 (entry b) the bins whose faces all look away from a viewer that looks
// along -toward (toward need not be of unit length; a zero vector marks none).
void bins_facing_away(const DirectionBins& bins, const double toward[3], std::vector<std::uint8_t>& away);

// The bins of one primitive or edge: ascending, -1 where unused. Without bins (entry 0
// below 0) it is always drawn.
using FacingKey = std::array<std::int32_t, 4>;

// Whether something with these bins can be seen: it has none, or one of them is not
// marked away.
bool may_be_seen(const FacingKey& key, const std::vector<std::uint8_t>& away);

// The facing of every primitive of `faces` in stream order (lines and plates without
// bins), at the drawn coordinates.
struct FaceFacing {
    DirectionBins bins;
    std::vector<FacingKey> primitives;
    bool any_bins = false;  // whether any primitive has bins
};
FaceFacing face_facing(const FaceStream& faces);

// The facing of the edges `pairs` (node pairs, as stream_edges gives them) of the
// faces of `faces`: each edge with the bins of all faces it is a side of (always drawn
// when one of them has no bins, or they hold more than four bins), in groups of equal
// bins.
struct EdgeFacing {
    struct Group {
        std::int32_t first = 0, count = 0;  // edge numbers order[first], ..., in `order`
        FacingKey bins{-1, -1, -1, -1};
    };
    DirectionBins bins;
    std::vector<Group> groups;
    std::vector<std::int32_t> order;  // every edge number (pair k of the edge list) once
    bool any_bins = false;            // whether any group has bins
};
EdgeFacing edge_facing(const FaceStream& faces, const std::vector<std::int32_t>& pairs);

// Whether, at the drawn coordinates, every two elements that share a face from either
// side (partners from seen_volume_faces) lie on either side of its plane: the centres
// of their corners on opposite sides of each triangle of its corners.
bool shared_faces_separate(const std::vector<std::int32_t>& partners);
