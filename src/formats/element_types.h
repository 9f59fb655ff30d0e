// Element types are numbered; the number fixes the node count of an element, its
// faces and edges, and the layout of its rows in the surface-load file. Every
// program takes these facts from here.
#pragma once

#include <vector>

// Nodes of an element of `type`, or 0 for a number that is no element type.
int element_node_count(int type);

// The largest node count of any element type.
constexpr int max_element_nodes = 20;

// The integration points that the solver's stress results give an element of
// `type` when the run used `integration_order`: those of the CalculiX element that
// carries the type (plane elements and plates are expanded into bricks there, and
// their points are the brick's; a beam's or bar's two points are its ends). The order matters for the 20-node
// hexahedron alone: 1 and 2 integrate reduced. 0 for a type the solver does not
// compute.
int solver_gauss_point_count(int type, int integration_order);

// A face or an edge of an element type. Faces and edges of one type share one
// numbering; the node positions count from 0 within the element's node list, and
// the first `corner_count` of them are the corners.
struct ElementFace {
    int number = 0;
    bool edge = false;
    int order = 1;  // 1 linear, 2 quadratic, 3 cubic
    int corner_count = 0;
    std::vector<int> nodes;
};

// The faces and edges of `type` in their numbering; empty for types without faces
// (beams, trusses, springs and numbers that are no type).
const std::vector<ElementFace>& element_faces(int type);

// How a row of the surface-load file reads for an element of a type: the element
// number, `load_values` load values (the pressure, then tangential values), then
// `node_count` node numbers. With `element_nodes` the row names the element's own
// first nodes (the whole plate is loaded); otherwise one face or edge of the type.
struct SurfaceRowLayout {
    int load_values = 0;  // 0: the type carries no surface load; the row is only its element
    int node_count = 0;
    bool element_nodes = false;
};
SurfaceRowLayout surface_row_layout(int type);
