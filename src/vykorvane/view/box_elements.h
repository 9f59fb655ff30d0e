// Generators that append one box-shaped hexahedron to the loaded model: an 8-node
// hexahedron (type 1) or a 20-node hexahedron (type 10) with its edge midpoints.
// Nodes whose coordinates equal a point of the box exactly are reused; the other
// points become new nodes. Pure model geometry: nothing is drawn here.
#pragma once

#include <cstdint>

// 1: the box points come from g_box_size and the box origin; any other value: the
// scratch points g_box_corners are used as they stand.
extern std::int32_t g_box_enabled;
// Edge lengths along x, y and z.
extern double g_box_size[3];
// The node whose coordinates are corner 1 of the 8-node box.
extern std::int32_t g_box_origin_node;

// Scratch points 1 to 20 (entry 0 unused).
struct BoxPoints {
    double x[21];
    double y[21];
    double z[21];
};
extern BoxPoints g_box_corners;

// 1 when (P2 - P1) . ((P3 - P1) x (P4 - P1)) > 0 for the scratch points p1 to p4.
int is_positive_orientation(int p1, int p2, int p3, int p4);

// Appends an 8-node box (corners 1 (x,y,z), 2 (x+a,y,z), 3 (x+a,y,z+c), 4 (x,y,z+c),
// 5 to 8 the same at y+b) as element g_element_count + 1 and raises the element
// count. A box with an edge length 0 adds nothing. Returns 0; limits passed end the
// program through report_memory_overflow (1 MAXK, 2 MAXE, 3 MAXKOI).
int add_box_hexahedron8();

// Appends a 20-node box spanned from scratch corner 1, its corners ordered so that
// corners 1 to 4 lie in the face z + c when the box is positively oriented, and its
// edge midpoints 9 to 20. Returns 0; the same limits.
int add_box_hexahedron20();
