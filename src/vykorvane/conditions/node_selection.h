// Selecting a smooth region of a solid model's outer surface for the conditions: from
// the lowest-numbered selected node, every surface face connected to it that bends by
// no more than an angle; its nodes become the selection. Used by the condition panel's
// "Calculate" and by the selection popup's "Nodes onto a surface ...".
#pragma once

#include <cstdint>

enum AngleSearch {
    angle_nodes_selected = 0,
    angle_not_solid = 1,       // an element is not a hexahedron or tetrahedron
    angle_no_start = 2,        // nothing selected: nothing changes
    angle_mid_side_start = 3,  // with mid-side picking, the start is a mid-side node
    angle_inner_start = 4,     // the start lies on no surface face
    angle_nothing_found = 5,   // the search took no face: the selection stays
};

// Runs the search with `angle` in degrees and says the outcome on the status bar;
// the refusals 1, 3 and 4 clear the selection, a search without a start or without a
// face found keeps it. Switches the outer surface on when the whole model is drawn.
// Asks for a redraw (except without a start or a face). Returns the AngleSearch.
int select_surface_nodes_by_angle(double angle);

// Adds the mid-side nodes of the collected faces of 10-node tetrahedra and 20-node
// hexahedra to the selection. Returns 0.
int mark_face_midside_nodes();

// Clears the node selection, the element marks and the collected faces, and says so.
// The caller redraws. Returns 0.
int clear_node_selection();
