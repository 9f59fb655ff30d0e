// The faces and edges the kept drawing draws: which volume faces two drawn elements
// share, the streams built from the rest, the edges taken once and the elements a
// plane cuts. Small meshes loaded through the structure-file reader.
#include "view_test_support.h"

#include "../model/model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/view/visible_faces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class VisibleFaces : public ::testing::Test {
protected:
    void SetUp() override {
        set_up_view_model();
        g_bad_element_filter = element_filter_off;
    }
    void TearDown() override {
        g_bad_element_filter = element_filter_off;
        // A test that switched to the surface set leaves the model's arrays in place.
        if (g_surface_view_state == surface_view_surface) switch_surface_set();
        g_surface_view_state = surface_view_not_built;
        close_program_log();
    }
    void load(const std::string& text) {
        ASSERT_EQ(load_structure(text), 0);
        compute_model_extent();
        compute_undeformed_display_coordinates();
    }
    TempFolder folder;
};

int seen_count(const std::vector<std::uint8_t>& seen, std::int32_t element, int faces) {
    int n = 0;
    for (int f = 0; f < faces; ++f) n += (seen[element] >> f) & 1;
    return n;
}

int primitives(const FaceStream& stream, PrimitiveKind kind) {
    int n = 0;
    for (const FaceRun& run : stream.runs)
        if (run.kind == kind) n += run.count / primitive_vertex_count(kind);
    return n;
}

// A hexahedron (type 1), a wedge (type 22, 12 nodes) whose side lies on the
// hexahedron's face x = 1, and a tetrahedron on the wedge's end triangle y = 1.
std::string hexahedron_wedge_tetrahedron() {
    MeshText mesh;
    for (int z : {0, 1})
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) mesh.node(x, y, z);
    mesh.element(1, {1, 2, 3, 4, 5, 6, 7, 8});
    const int a = mesh.node(2, 0, 0), b = mesh.node(2, 1, 0);
    const int m[6] = {mesh.node(1.5, 0, 0), mesh.node(2, 0, 0.5), mesh.node(1.5, 0, 0.5),
                      mesh.node(1.5, 1, 0), mesh.node(2, 1, 0.5), mesh.node(1.5, 1, 0.5)};
    // End triangles 2, a, 6 (y = 0) and 3, b, 7 (y = 1); the side 2, 6, 7, 3 is x = 1.
    mesh.element(22, {2, a, 6, m[0], m[1], m[2], 3, b, 7, m[3], m[4], m[5]});
    const int apex = mesh.node(1.3, 2, 0.3);
    mesh.element(17, {3, b, 7, apex});
    return mesh.text();
}

struct SeenCase {
    const char* name;
    std::function<std::string()> mesh;
    int faces_per_element;
    std::vector<int> seen_per_element;  // by element number from 1
};

class SeenFaces : public VisibleFaces, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(SeenFaces, FacesSharedByTwoElementsAreNotSeen) {
    const SeenCase& c = GetParam();
    load(c.mesh());
    const std::vector<std::uint8_t> seen = seen_volume_faces(true);
    ASSERT_EQ(seen.size(), c.seen_per_element.size() + 1);
    for (std::size_t e = 0; e < c.seen_per_element.size(); ++e)
        EXPECT_EQ(seen_count(seen, static_cast<std::int32_t>(e + 1), c.faces_per_element), c.seen_per_element[e])
            << "element " << e + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, SeenFaces,
    ::testing::Values(SeenCase{"single_hexahedron", [] { return hexahedron_grid(1, 1, 1); }, 6, {6}},
                      SeenCase{"row_of_three", [] { return hexahedron_grid(3, 1, 1); }, 6, {5, 4, 5}},
                      SeenCase{"block_of_eight", [] { return hexahedron_grid(2, 2, 2); }, 6, {3, 3, 3, 3, 3, 3, 3, 3}},
                      // Six tetrahedra fill the cube: each has one face on it (two per side).
                      // Two elements on the same nodes lie on the same side of each face.
                      SeenCase{"element_given_twice",
                               [] {
                                   MeshText mesh;
                                   for (int z : {0, 1})
                                       for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) mesh.node(x, y, z);
                                   for (int copy = 0; copy < 2; ++copy) mesh.element(1, {1, 2, 3, 4, 5, 6, 7, 8});
                                   return mesh.text();
                               },
                               6,
                               {6, 6}},
                      SeenCase{"cube_of_tetrahedra", [] { return tetrahedron_grid(1); }, 4, {2, 2, 2, 2, 2, 2}},
                      SeenCase{"twenty_node_pair",
                               [] {
                                   MeshText mesh;
                                   for (int x = 0; x <= 2; ++x)
                                       for (int y = 0; y <= 1; ++y)
                                           for (int z = 0; z <= 1; ++z) mesh.node(x, y, z);
                                   // Nodes (x, y, z) at 1 + 4x + 2y + z; mid-side nodes are
                                   // never corners, any node number serves.
                                   auto n = [](int x, int y, int z) { return 1 + 4 * x + 2 * y + z; };
                                   for (int x = 0; x < 2; ++x)
                                       mesh.element(10,
                                                    {n(x, 0, 0),
                                                     n(x + 1, 0, 0),
                                                     n(x + 1, 1, 0),
                                                     n(x, 1, 0),
                                                     n(x, 0, 1),
                                                     n(x + 1, 0, 1),
                                                     n(x + 1, 1, 1),
                                                     n(x, 1, 1),
                                                     1,
                                                     1,
                                                     1,
                                                     1,
                                                     1,
                                                     1,
                                                     1,
                                                     1,
                                                     1,
                                                     1,
                                                     1,
                                                     1});
                                   return mesh.text();
                               },
                               6,
                               {5, 5}}),
    [](const ::testing::TestParamInfo<SeenCase>& info) { return info.param.name; });

// A hexahedron, a wedge and a tetrahedron in a chain: the shared quadrilateral and the
// shared triangle are found across the families.
TEST_F(VisibleFaces, FacesAreSharedAcrossElementFamilies) {
    load(hexahedron_wedge_tetrahedron());
    const std::vector<std::uint8_t> seen = seen_volume_faces(true);
    EXPECT_EQ(seen_count(seen, 1, 6), 5);
    EXPECT_EQ(seen_count(seen, 2, 5), 3);
    EXPECT_EQ(seen_count(seen, 3, 4), 3);
    // The shaded stream: five quadrilaterals of the hexahedron as two triangles each;
    // the wedge without its side on the hexahedron (two triangles) and its end under
    // the tetrahedron; three faces of the tetrahedron.
    const FaceStream stream = build_face_stream(ElementPass::shaded, true, seen, nullptr);
    EXPECT_EQ(primitives(stream, PrimitiveKind::triangles), 10 + 5 + 3);
}

// Faces of a hidden element are no longer covered: with the filter hiding the middle
// of three hexahedra, its neighbours show their faces towards it again; with the filter
// showing only marked elements, a marked element alone shows all six.
TEST_F(VisibleFaces, TheMeshCheckFilterDecidesWhichElementsShareFaces) {
    load(hexahedron_grid(3, 1, 1));
    g_element_selected[1] = 1;
    struct Case {
        int filter;
        std::vector<int> seen;
    };
    for (const Case& c : {Case{0, {5, 4, 5}}, Case{1, {6, -1, 6}}, Case{2, {-1, 6, -1}}}) {
        g_bad_element_filter = c.filter;
        const std::vector<std::uint8_t> seen = seen_volume_faces(true);
        for (int e = 1; e <= 3; ++e)
            if (c.seen[e - 1] >= 0) {
                EXPECT_EQ(seen_count(seen, e, 6), c.seen[e - 1]) << c.filter << " " << e;
            }
        // Without the filter every element counts.
        EXPECT_EQ(seen_count(seen_volume_faces(false), 2, 6), 4);
    }
}

// Three elements on one face make no sound mesh: none of them loses the face. Two of
// them (the third hidden by the filter) share it as usual.
TEST_F(VisibleFaces, AFaceOfThreeElementsStaysDrawn) {
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(1, 0, 0);
    mesh.node(0, 1, 0);
    mesh.node(0.3, 0.3, 1);
    mesh.node(0.3, 0.3, 2);
    mesh.node(0.3, 0.3, -1);
    for (int apex : {4, 5, 6}) mesh.element(17, {1, 2, 3, apex});
    load(mesh.text());
    std::vector<std::uint8_t> seen = seen_volume_faces(true);
    for (int e = 1; e <= 3; ++e) EXPECT_EQ(seen_count(seen, e, 4), 4) << e;
    g_element_selected[2] = 1;
    g_bad_element_filter = element_filter_marked_hidden;
    seen = seen_volume_faces(true);
    EXPECT_EQ(seen_count(seen, 1, 4), 3);
    EXPECT_EQ(seen_count(seen, 2, 4), 3);
}

// Plates and beams have no volume faces: they are always in the stream, in the order
// of the elements, and a change of primitive kind starts a new run.
TEST_F(VisibleFaces, PlatesAndBeamsAreAlwaysDrawnInElementOrder) {
    MeshText mesh;
    const int n[5] = {mesh.node(0, 0, 0), mesh.node(1, 0, 0), mesh.node(1, 1, 0), mesh.node(0, 1, 0),
                      mesh.node(2, 2, 0)};
    for (int copy = 0; copy < 2; ++copy) {
        mesh.element(7, {n[0], n[1], n[2], n[3], n[0], n[1], n[2], n[3]});
        mesh.element(13, {n[2], n[4]});
        mesh.element(6, {n[1], n[4], n[2]});
    }
    load(mesh.text());
    const FaceStream stream = build_face_stream(ElementPass::shaded, true, seen_volume_faces(true), nullptr);
    std::vector<PrimitiveKind> kinds;
    for (const FaceRun& run : stream.runs) kinds.push_back(run.kind);
    const std::vector<PrimitiveKind> expected = {PrimitiveKind::quads, PrimitiveKind::lines, PrimitiveKind::triangles,
                                                 PrimitiveKind::quads, PrimitiveKind::lines, PrimitiveKind::triangles};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(stream.nodes.size(), 2u * (4 + 2 + 3));
    EXPECT_EQ(stream.elements.front(), 1);
    EXPECT_EQ(stream.elements.back(), 6);
}

// Each primitive of a pass lies in the volume face of the same corners: a hexahedron's
// quadrilateral is two shaded triangles, a wedge's side two as well.
TEST(PrimitiveVolumeFace, EachPrimitiveLiesInItsFace) {
    struct Case {
        int type;
        ElementPass pass;
        int group;
        std::vector<int> faces;
    };
    const Case cases[] = {
        {1, ElementPass::shaded, 0, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
        {1, ElementPass::mesh, 0, {0, 3, 1, 2, 4, 5}},
        {10, ElementPass::bands, 0, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
        {22, ElementPass::shaded, 0, {0, 1, 2, 2, 3, 3, 4, 4}},
        {22, ElementPass::mesh, 0, {0, 1}},
        {22, ElementPass::mesh, 1, {2, 3, 4}},
        {17, ElementPass::shaded, 0, {0, 1, 2, 3}},
        {7, ElementPass::shaded, 0, {-1}},
        {13, ElementPass::shaded, 0, {-1}},
    };
    for (const Case& c : cases) {
        std::vector<int> faces;
        for (int p = 0; p < static_cast<int>(c.faces.size()); ++p)
            faces.push_back(primitive_volume_face(c.type, c.pass, c.group, p));
        EXPECT_EQ(faces, c.faces) << "type " << c.type << " group " << c.group;
    }
    EXPECT_EQ(primitive_volume_face(1, ElementPass::shaded, 0, 12), -1);
    EXPECT_EQ(primitive_volume_face(1, ElementPass::shaded, 1, 0), -1);
}

// The hidden-line edges of a 2 x 2 x 2 block: only the sides of its 24 outer
// quadrilaterals, each once.
TEST_F(VisibleFaces, EdgesOfTheSeenFacesAreTakenOnce) {
    load(hexahedron_grid(2, 2, 2));
    const FaceStream faces = build_face_stream(ElementPass::mesh, true, seen_volume_faces(true), nullptr);
    EXPECT_EQ(primitives(faces, PrimitiveKind::quads), 24);
    const std::vector<std::int32_t> edges = stream_edges(faces);
    std::set<std::pair<std::int32_t, std::int32_t>> distinct;
    for (std::size_t k = 0; k < edges.size(); k += 2) {
        EXPECT_LT(edges[k], edges[k + 1]);
        distinct.insert({edges[k], edges[k + 1]});
    }
    EXPECT_EQ(distinct.size(), edges.size() / 2);
    // 24 quadrilaterals x 4 sides, every side on two of them.
    EXPECT_EQ(edges.size() / 2, 48u);
}

// The outline segments of all elements, shared ones once: a row of two 8-node
// hexahedra has 12 + 12 - 4 segments; a 20-node hexahedron's outline goes through its
// 12 mid-side nodes, 24 segments.
TEST_F(VisibleFaces, OutlineSegmentsAreTakenOnce) {
    load(hexahedron_grid(2, 1, 1));
    EXPECT_EQ(outline_edges(true).size() / 2, 20u);
    load(hexahedron20_cube());
    EXPECT_EQ(outline_edges(true).size() / 2, 24u);
}

// A plane through the middle of a row of three hexahedra cuts the middle one only; a
// plane through the shared face cuts both elements at it (within the margin); a plane
// beside the row cuts none.
TEST_F(VisibleFaces, APlaneCutsTheElementsWithNodesOnBothSides) {
    load(hexahedron_grid(3, 1, 1));
    // Drawn x of the grid's x = 1.5 and x = 1: the row is centred and scaled.
    const double x_mid = g_draw_x[2] + (g_draw_x[3] - g_draw_x[2]) / 2, x_face = g_draw_x[2];
    struct Case {
        double x;
        std::vector<int> cut;
    };
    for (const Case& c : {Case{x_mid, {0, 1, 0}}, Case{x_face, {1, 1, 0}}, Case{g_draw_x[4] + 10, {0, 0, 0}}}) {
        const double plane[4] = {1, 0, 0, -c.x};
        std::vector<std::uint8_t> cut;
        const bool any = elements_cut_by_plane(plane, 1e-9, true, cut);
        ASSERT_EQ(cut.size(), 4u);
        EXPECT_EQ(std::vector<int>(cut.begin() + 1, cut.end()), c.cut) << c.x;
        EXPECT_EQ(any, std::count(c.cut.begin(), c.cut.end(), 1) > 0);
    }
    // All faces come back for the cut element, and the neighbours' copies of the faces
    // it shares with them.
    std::vector<std::int32_t> partners;
    const std::vector<std::uint8_t> seen = seen_volume_faces(true, &partners);
    EXPECT_EQ(partners[8 * 1 + 2], 2);
    EXPECT_EQ(partners[8 * 2 + 5], 1);
    EXPECT_EQ(partners[8 * 1 + 0], 0);
    const std::vector<std::uint8_t> opened = faces_opened_by_cut({0, 0, 1, 0}, partners);
    EXPECT_EQ(opened, (std::vector<std::uint8_t>{0, 1u << 2, 0xff, 1u << 5}));
    const FaceStream stream = build_face_stream(ElementPass::shaded, true, seen, opened.data());
    EXPECT_EQ(primitives(stream, PrimitiveKind::triangles), 2 * (6 + 6 + 6));
}

// The surface set draws each owner once for each of its outer faces: entry k sees the
// one outer face k - 1 stands for, so that the seen faces are the outer surface, each
// face once; a cut opens every face of every entry (the shell is hollow).
TEST_F(VisibleFaces, TheSurfaceSetSeesEachOuterFaceOnce) {
    struct Row {
        const char* name;
        std::string mesh;
        int quadrilaterals, triangles;
    };
    const Row rows[] = {{"hexahedra", hexahedron_grid(3, 2, 2), 2 * (6 + 6 + 4), 0},
                        {"tetrahedra", tetrahedron_grid(2), 0, 6 * 8},
                        // The wedge has no faces in the surface set: the faces it shares stay outer.
                        {"hexahedron_wedge_tetrahedron", hexahedron_wedge_tetrahedron(), 6, 4}};
    for (const Row& row : rows) {
        load(row.mesh);
        g_surface_view_state = surface_view_not_built;
        ASSERT_EQ(switch_surface_set(), surface_switch_built) << row.name;
        std::vector<std::int32_t> partners;
        const std::vector<std::uint8_t> seen = seen_volume_faces(true, &partners);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(g_element_count) + 1) << row.name;
        for (std::int32_t k = 1; k <= g_element_count; ++k)
            EXPECT_EQ(__builtin_popcount(seen[k]), 1) << row.name << " entry " << k;
        EXPECT_TRUE(std::all_of(partners.begin(), partners.end(), [](std::int32_t p) { return p == 0; })) << row.name;
        const FaceStream faces = build_face_stream(ElementPass::mesh, true, seen, nullptr);
        EXPECT_EQ(primitives(faces, PrimitiveKind::quads), row.quadrilaterals) << row.name;
        EXPECT_EQ(primitives(faces, PrimitiveKind::triangles), row.triangles) << row.name;
        // Every outer face once: no two primitives on the same corners.
        std::set<std::vector<std::int32_t>> corners;
        for (const FaceRun& run : faces.runs)
            for (std::int32_t v = run.first; v < run.first + run.count; v += primitive_vertex_count(run.kind)) {
                std::vector<std::int32_t> face(faces.nodes.begin() + v,
                                               faces.nodes.begin() + v + primitive_vertex_count(run.kind));
                std::sort(face.begin(), face.end());
                EXPECT_TRUE(corners.insert(face).second) << row.name << " vertex " << v;
            }
        std::vector<std::uint8_t> cut(seen.size(), 0);
        EXPECT_EQ(faces_opened_by_cut(cut, partners), cut) << row.name;
        cut[1] = 1;
        const std::vector<std::uint8_t> opened = faces_opened_by_cut(cut, partners);
        EXPECT_TRUE(std::all_of(opened.begin() + 1, opened.end(), [](std::uint8_t f) { return f == 0xff; }))
            << row.name;
        switch_surface_set();
        g_surface_view_state = surface_view_not_built;
    }
}

// The stream of what a cut opens holds exactly the opened faces the seen stream leaves
// out, in element order, and nothing of plates or beams: the two streams together
// draw what the stream of both does.
TEST_F(VisibleFaces, TheOpenedStreamAddsOnlyWhatTheSeenStreamLeavesOut) {
    struct Row {
        const char* name;
        std::string mesh;
        std::vector<std::uint8_t> cut;  // entry e, from 1
    };
    const Row rows[] = {{"middle_of_a_row", hexahedron_grid(3, 1, 1), {0, 0, 1, 0}},
                        {"end_of_a_row", hexahedron_grid(3, 1, 1), {0, 1, 0, 0}},
                        {"tetrahedra", tetrahedron_grid(2), std::vector<std::uint8_t>(49, 0)},
                        {"nothing_cut", hexahedron_grid(2, 2, 1), std::vector<std::uint8_t>(5, 0)}};
    for (Row row : rows) {
        load(row.mesh);
        if (row.cut.size() == 49)
            for (int e = 1; e < 49; e += 5) row.cut[e] = 1;
        std::vector<std::int32_t> partners;
        const std::vector<std::uint8_t> seen = seen_volume_faces(true, &partners);
        const std::vector<std::uint8_t> opened = faces_opened_by_cut(row.cut, partners);
        for (ElementPass pass : {ElementPass::shaded, ElementPass::mesh}) {
            const FaceStream both = build_face_stream(pass, true, seen, opened.data());
            const FaceStream seen_only = build_face_stream(pass, true, seen, nullptr);
            const FaceStream added = build_opened_face_stream(pass, true, seen, opened);
            EXPECT_EQ(seen_only.nodes.size() + added.nodes.size(), both.nodes.size()) << row.name;
            EXPECT_TRUE(std::is_sorted(added.elements.begin(), added.elements.end())) << row.name;
            // Every added vertex run is a run of the stream of both, face for face.
            std::vector<std::pair<std::int32_t, std::int32_t>> all, parts;
            for (std::size_t v = 0; v < both.nodes.size(); ++v) all.emplace_back(both.elements[v], both.nodes[v]);
            for (const FaceStream* part : {&seen_only, &added})
                for (std::size_t v = 0; v < part->nodes.size(); ++v)
                    parts.emplace_back(part->elements[v], part->nodes[v]);
            std::sort(all.begin(), all.end());
            std::sort(parts.begin(), parts.end());
            EXPECT_EQ(all, parts) << row.name;
        }
    }
    // Plates and beams cut open nothing: they are all in the seen stream already.
    MeshText mesh;
    const int n[4] = {mesh.node(0, 0, 0), mesh.node(1, 0, 0), mesh.node(1, 1, 0), mesh.node(2, 2, 0)};
    mesh.element(6, {n[0], n[1], n[2]});
    mesh.element(13, {n[2], n[3]});
    load(mesh.text());
    std::vector<std::int32_t> partners;
    const std::vector<std::uint8_t> seen = seen_volume_faces(true, &partners);
    const std::vector<std::uint8_t> opened = faces_opened_by_cut({0, 1, 1}, partners);
    EXPECT_TRUE(build_opened_face_stream(ElementPass::shaded, true, seen, opened).nodes.empty());
}

// The positions are the drawn coordinates, the normal of each face that of the
// element-by-element drawing, on all its vertices.
TEST_F(VisibleFaces, PositionsAndNormalsFollowTheDrawnCoordinates) {
    load(hexahedron_grid(1, 1, 1));
    const FaceStream stream = build_face_stream(ElementPass::shaded, true, seen_volume_faces(true), nullptr);
    std::vector<float> positions, normals;
    stream_positions_and_normals(stream, positions, &normals);
    ASSERT_EQ(positions.size(), 3 * 36u);
    ASSERT_EQ(normals.size(), 3 * 36u);
    for (std::size_t v = 0; v < stream.nodes.size(); ++v) {
        EXPECT_EQ(positions[3 * v], static_cast<float>(g_draw_x[stream.nodes[v]]));
        EXPECT_EQ(positions[3 * v + 2], static_cast<float>(g_draw_z[stream.nodes[v]]));
    }
    // The first triangle (1, 2, 3) of the bottom face.
    const std::int32_t a = stream.nodes[0], b = stream.nodes[1], c = stream.nodes[2];
    const double pa[3] = {g_draw_x[a], g_draw_y[a], g_draw_z[a]}, pb[3] = {g_draw_x[b], g_draw_y[b], g_draw_z[b]},
                 pc[3] = {g_draw_x[c], g_draw_y[c], g_draw_z[c]};
    double normal[3];
    face_normal(pa, pb, pc, normal);
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(normals[3 * v + k], static_cast<float>(normal[k]));
    std::vector<float> only;
    stream_positions_and_normals(stream, only, nullptr);
    EXPECT_EQ(only, positions);
}

// The signature of the drawn coordinates changes with them and only with them.
TEST_F(VisibleFaces, TheCoordinateSignatureFollowsTheCoordinates) {
    load(hexahedron_grid(2, 1, 1));
    const std::uint64_t undeformed = g_draw_coordinates_signature;
    compute_undeformed_display_coordinates();
    EXPECT_EQ(g_draw_coordinates_signature, undeformed);
    g_disp_x[3] = 0.01;
    compute_deformed_display_coordinates();
    const std::uint64_t deformed = g_draw_coordinates_signature;
    EXPECT_NE(deformed, undeformed);
    g_magnification[0] = 50;
    compute_deformed_display_coordinates();
    EXPECT_NE(g_draw_coordinates_signature, deformed);
    g_magnification[0] = 100;
    g_disp_x[3] = 0;
    compute_deformed_display_coordinates();
    EXPECT_EQ(g_draw_coordinates_signature, undeformed);
}

// The faces of a 2 x 2 x 2 block by the way they look: seen from above and a little
// from +x and +y, the 12 quadrilaterals of the sides -x, -y and -z look away and only
// the 18 edges none of the other sides has are left out; seen straight from above, the
// four sides are edge-on and stay, and of the bottom only its 4 inner edges go.
TEST_F(VisibleFaces, FacesAndEdgesLookingAwayAreFoundByTheirBins) {
    load(hexahedron_grid(2, 2, 2));
    const FaceStream faces = build_face_stream(ElementPass::mesh, true, seen_volume_faces(true), nullptr);
    const std::vector<std::int32_t> pairs = stream_edges(faces);
    const FaceFacing facing = face_facing(faces);
    const EdgeFacing edges = edge_facing(faces, pairs);
    ASSERT_TRUE(facing.any_bins);
    ASSERT_TRUE(edges.any_bins);
    ASSERT_EQ(facing.primitives.size(), 24u);
    std::vector<std::int32_t> order = edges.order;
    std::sort(order.begin(), order.end());
    for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], static_cast<std::int32_t>(k));
    struct Case {
        double toward[3];
        int faces_away, edges_away;
    };
    for (const Case& c :
         {Case{{0.2, 0.3, 1.0}, 12, 18}, Case{{0, 0, 1}, 4, 4}, Case{{0, 0, -1}, 4, 4}, Case{{-1, -1, -1}, 12, 18}}) {
        std::vector<std::uint8_t> away;
        bins_facing_away(facing.bins, c.toward, away);
        int faces_away = 0;
        for (std::size_t p = 0; p < facing.primitives.size(); ++p) {
            const bool seen = may_be_seen(facing.primitives[p], away);
            faces_away += !seen;
            // A quadrilateral looks away when its first corner triangle does.
            const std::int32_t* n = &faces.nodes[4 * p];
            const double ab[3] = {g_draw_x[n[1]] - g_draw_x[n[0]], g_draw_y[n[1]] - g_draw_y[n[0]],
                                  g_draw_z[n[1]] - g_draw_z[n[0]]};
            const double ac[3] = {g_draw_x[n[2]] - g_draw_x[n[0]], g_draw_y[n[2]] - g_draw_y[n[0]],
                                  g_draw_z[n[2]] - g_draw_z[n[0]]};
            const double normal[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                                      ab[0] * ac[1] - ab[1] * ac[0]};
            // Outward: away from the block's centre, the drawn origin.
            const double centre[3] = {g_draw_x[n[0]], g_draw_y[n[0]], g_draw_z[n[0]]};
            const double outward = normal[0] * centre[0] + normal[1] * centre[1] + normal[2] * centre[2] < 0 ? -1 : 1;
            const double facing_viewer =
                outward * (normal[0] * c.toward[0] + normal[1] * c.toward[1] + normal[2] * c.toward[2]);
            if (!seen) {
                EXPECT_LT(facing_viewer, 0) << p;
            }
        }
        int edges_away = 0;
        for (const EdgeFacing::Group& group : edges.groups)
            if (!may_be_seen(group.bins, away)) edges_away += group.count;
        EXPECT_EQ(faces_away, c.faces_away) << c.toward[0] << " " << c.toward[1] << " " << c.toward[2];
        EXPECT_EQ(edges_away, c.edges_away) << c.toward[0] << " " << c.toward[1] << " " << c.toward[2];
    }
    // Without a direction nothing looks away.
    std::vector<std::uint8_t> away;
    const double none[3] = {0, 0, 0};
    bins_facing_away(facing.bins, none, away);
    EXPECT_EQ(std::count(away.begin(), away.end(), 1), 0);
}

// Plates and beams have no side to look away with; a tangled element (a corner pushed
// through the opposite face) has none either, and the faces around a fold no longer
// part the elements that share them.
TEST_F(VisibleFaces, PlatesBeamsAndTangledElementsAreAlwaysDrawn) {
    MeshText mesh;
    const int a = mesh.node(0, 0, 0), b = mesh.node(1, 0, 0), c = mesh.node(1, 1, 0), d = mesh.node(0, 1, 0),
              e = mesh.node(0, 0, 1);
    mesh.element(7, {a, b, c, d, a, b, c, d});
    mesh.element(13, {a, e});
    load(mesh.text());
    const FaceStream plates = build_face_stream(ElementPass::mesh, true, seen_volume_faces(true), nullptr);
    ASSERT_FALSE(plates.nodes.empty());
    const FaceFacing plate_facing = face_facing(plates);
    EXPECT_FALSE(plate_facing.any_bins);
    EXPECT_FALSE(edge_facing(plates, stream_edges(plates)).any_bins);

    // Two hexahedra in a row; the corner (0, 0, 1) of the first, node 7, pushed below
    // its bottom: its bottom face has corners of the element on either side.
    load(hexahedron_grid(2, 1, 1));
    std::vector<std::int32_t> partners;
    const std::vector<std::uint8_t> seen = seen_volume_faces(true, &partners);
    EXPECT_TRUE(shared_faces_separate(partners));
    g_node_x[7] = g_node_y[7] = 0.5;
    g_node_z[7] = -1;
    compute_undeformed_display_coordinates();
    const FaceStream faces = build_face_stream(ElementPass::mesh, true, seen, nullptr);
    const FaceFacing facing = face_facing(faces);
    EXPECT_TRUE(facing.any_bins);
    int without = 0;
    for (std::size_t p = 0; p < facing.primitives.size(); ++p)
        if (facing.primitives[p][0] < 0) {
            ++without;
            EXPECT_EQ(faces.elements[4 * p], 1) << "only the tangled element's faces";
        }
    EXPECT_GT(without, 0);
    // The far end of the second folded back over the first: the two lie on one side
    // of the face they share.
    g_node_x[7] = g_node_y[7] = 0;
    g_node_z[7] = 1;
    compute_undeformed_display_coordinates();
    EXPECT_TRUE(shared_faces_separate(partners));
    for (int node : {3, 6, 9, 12}) g_node_x[node] = 0.5;
    compute_undeformed_display_coordinates();
    EXPECT_FALSE(shared_faces_separate(partners));
}

}  // namespace
