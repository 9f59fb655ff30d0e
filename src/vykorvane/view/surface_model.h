// The outer surface of volume meshes: the faces that belong to exactly one
// hexahedron or tetrahedron, their owners, their nodes and a triangulation with
// outward normals. The arrays are allocated once at start with the model; each
// extraction overwrites them from the start and allocates nothing.
//
// Only the solids, hexahedra with 8 and 20 nodes and tetrahedra with 10 and 4, have
// faces here, as the element table draws them; every other type adds nothing.
#pragma once

#include "vykorvane/model/display_state.h"
#include "vykorvane/model/result_context.h"

#include <cstdint>

struct SurfaceFace {
    std::int32_t node[4];     // corner nodes; only the first node_count are used, the rest 0
    std::int32_t node_count;  // 4 for hexahedron faces, 3 for tetrahedron faces
    std::int32_t element;     // owner element, from 1
    std::int32_t face;        // local face number of the owner's type, from 0
};

extern SurfaceFace* g_surface_faces;           // 6 x MAXE, from entry 0
extern std::int32_t* g_surface_face_elements;  // 6 x MAXE; owner of face record i at i
extern std::int32_t* g_surface_face_nodes;     // 20 x MAXOTE; every node of every owner, ascending
extern std::int32_t* g_surface_triangles;      // 18 x MAXOTE; three positions in g_surface_node_list each
extern double* g_surface_triangle_normals;     // 18 x MAXOTE; outward unit normal of each triangle
extern std::int32_t* g_surface_node_list;      // 18 x MAXOTE; triangle corner nodes, ascending

// The element type of every drawn entry of the surface set (MAXE + 1, from 1):
// swapped with g_element_types together with the connectivity start, so the
// surface view sees each face as its owner's type and the model keeps its types.
extern std::int32_t* g_alt_element_types;

extern std::int32_t g_surface_face_count;      // face records left by extract_surface
extern std::int32_t g_surface_triangle_count;  // triangles, three entries each
extern std::int32_t g_surface_node_count;      // entries of g_surface_node_list
extern std::int32_t g_alt_element_count;       // surface faces (the element count of the other set)
extern std::int32_t g_alt_node_count;          // entries of g_surface_face_nodes

// 1 while the mesh-check dialog is open: the surface switch does nothing then.
extern int g_mesh_check_open;

// Byte count of the surface model.
extern std::int32_t g_surface_memory_bytes;

// The fixed table of the surface model's arrays, read by position.
constexpr int surface_array_table_size = 12;
extern void* g_surface_array_table[surface_array_table_size];

// Allocates the six surface lists zero-filled and enters them at positions 3 to 8
// of the table: 0, or the position of the list that could not be had (4 to 9).
int alloc_surface_lists();

// Builds the whole surface set from the model arrays. A model without element types
// 1, 10, 16 and 17 leaves every count at 0. Limits passed end the program through
// report_memory_overflow (2 MAXE, 3 MAXKOI, 16 MAXOTE).
void extract_surface();

// Sorts `list` ascending and removes repeated values; `count` is reduced. `largest`
// is at least the largest value of the list.
void sort_unique_ints(std::int32_t* list, std::int32_t& count, std::int32_t largest);

// Drops every face that two or more records share (all copies of it) and leaves the
// others in ascending order of their sorted corner nodes; `count` is reduced. The
// corner nodes of the records are left sorted.
void remove_shared_faces(SurfaceFace* records, std::int32_t& count, std::int32_t largest_node);

// 1 when a > b, -1 when a < b, 0 when equal.
int compare_node_numbers(std::int32_t a, std::int32_t b);
// Lexicographic over the four node slots (unused slots hold 0, so a triangle sorts
// before a quadrilateral that begins with its three nodes): 1, -1 or 0.
int compare_face_nodes(const SurfaceFace& a, const SurfaceFace& b);

// The unit normal of the triangle of nodes n0, n1, n2 that points away from the
// node `reference` (a node inside the element), from the model coordinates. A
// triangle without area gets the zero vector.
void compute_oriented_triangle_normal(double normal[3], std::int32_t n0, std::int32_t n1, std::int32_t n2,
                                      std::int32_t reference);

// Replaces each of the `value_count` values by its position in the sorted `list`:
// 0, or 49 when a value is missing (the values from there on are left as they are).
int map_nodes_to_list_positions(const std::int32_t* list, std::int32_t* values, std::int32_t value_count,
                                std::int32_t list_count);

// 1 and the position of `value` in the ascending `list`, or 0 when it is not there.
int find_in_sorted_ints(const std::int32_t* list, std::int32_t list_count, std::int32_t value, std::int32_t* position);

// What switch_surface_set did, so the caller knows whether to redraw.
enum SurfaceSwitch {
    surface_switch_nothing = 0,  // refused or no surface: nothing changed
    surface_switch_built = 1,    // first switch: the surface set was built and is drawn
    surface_switch_swapped = 2,  // a later switch between the two sets
};

// The data side of the surface/solid switch: on the first call since the project was
// opened extracts the surface and makes its faces the drawn element set (element k is
// the owner of face k - 1, with the owner's connectivity start and type); later calls
// swap the two sets and clear the element marks. Pushes the status texts of the switch.
// The caller redraws unless the result is surface_switch_nothing.
int switch_surface_set();

// The model element that drawn element k (from 1) stands for: k while the whole model
// is drawn, the owner of face k - 1 while the surface set is drawn.
std::int32_t drawn_element_owner(std::int32_t k);

// The context of the open project as the readers need it: its simulation type
// and folder, and the whole model's element arrays (the alternate ones while the
// surface view is drawn). The condition records are mapped one to one.
ResultContext current_result_context();

// Local corner nodes (from 1) of face `face` of element `type`, node_count of them,
// or nullptr for a type or face without a face here.
const int* surface_face_corners(int type, int face, int& node_count);
