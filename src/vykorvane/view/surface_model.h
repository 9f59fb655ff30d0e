// The outer surface of volume meshes: the faces that belong to exactly one
// hexahedron or tetrahedron, their owners, their nodes and a triangulation with
// outward normals. The arrays are allocated once at start with the model.
#pragma once

#include <cstdint>

struct SurfaceFace {
    std::int32_t node[4];     // corner nodes; only the first node_count are used
    std::int32_t node_count;  // 4 for hexahedron faces, 3 for tetrahedron faces
    std::int32_t element;     // owner element, from 1
    std::int32_t face;        // local face number of the owner's type, from 0
};

extern SurfaceFace* g_surface_faces;              // 6 x MAXE
extern std::int32_t* g_surface_face_elements;     // 6 x MAXE
extern std::int32_t* g_surface_face_nodes;        // 20 x MAXOTE
extern std::int32_t* g_surface_triangles;         // 18 x MAXOTE
extern double* g_surface_triangle_normals;        // 18 x MAXOTE
extern std::int32_t* g_surface_node_list;         // 18 x MAXOTE

// Byte count of the surface model.
extern std::int32_t g_surface_memory_bytes;

// The fixed table of the surface model's arrays, read by position.
constexpr int surface_array_table_size = 12;
extern void* g_surface_array_table[surface_array_table_size];

// Allocates the six surface lists zero-filled and enters them at positions 3 to 8
// of the table: 0, or the position of the list that could not be had (4 to 9).
int alloc_surface_lists();
