// Neighbourhood on the outer surface: the faces at each node, and a region of faces
// grown from one node across faces whose orientation stays within an angle of their
// neighbours (a flat or gently curved patch). Also the small vector operations that
// the surface normals, the selection tools and the import code share.
#pragma once

#include <cstdint>
#include <vector>

// One entry of a node's face list: a face position (from 0) in g_surface_faces.
struct NodeFaceEntry {
    std::int32_t face;
    NodeFaceEntry* next;
};

// Result of compute_vector_angle, in degrees.
extern double g_vector_angle;

// Appends, for every surface face in order and every one of its corner nodes, an
// entry naming the face to the node's list (head of node n at n - 1 of
// g_node_face_lists), so a node's faces stand in ascending face position. A second
// call appends everything again: build once per surface set, or clear first.
// 0, or 2 when an entry cannot be had (the entries made so far stay).
int build_node_face_adjacency();

// Frees every list entry and empties the heads of all nodes.
void clear_node_face_adjacency();

// Grows a region of surface faces from `start_node`: the first face at the node is
// taken, then level by level every face at a node of the faces just taken whose unit
// normal meets the normal of a face already taken there at no more than `angle`
// degrees (orientation does not count). Results: the nodes of the faces taken,
// ascending and each once; each face's owner element and local face number, in the
// order taken. A node on no surface face gives empty results.
// 0, or 14 when a level cannot be had.
int find_neighbour_faces_by_angle(std::int32_t start_node, std::vector<std::int32_t>& nodes,
                                  std::vector<std::int32_t>& owners, std::vector<std::int32_t>& local_faces,
                                  double angle);

// out = a x b.
void compute_cross_product(double out[3], const double a[3], const double b[3]);

// v becomes v / |v| in place; a zero vector stays zero.
void normalize_vector(double v[3]);

double compute_dot_product(const double a[3], const double b[3]);

// Sets g_vector_angle to the angle between a and b in degrees (0 to 180); 0 when
// either vector is zero.
void compute_vector_angle(const double a[3], const double b[3]);

// The same operation under the name the selection tools use.
inline void angle_between_vectors(const double a[3], const double b[3]) { compute_vector_angle(a, b); }
