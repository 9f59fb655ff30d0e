// Node picking in the main view with the GL selection mode: the pickable nodes are
// drawn as named points (name = node number - 1), and the hits decide which bytes of
// g_node_picked change. The same target drawing without names is the picking
// display (display mode 139).
#pragma once

#include "vykorvane/view/view_state_commands.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Called after a click toggled a node, so a second view of the model can follow;
// empty until the second view sets it.
extern void (*g_redraw_second_view)();

// The projection, model-view and viewport a drawn pass of a GL area used. A selection
// pass starts from them, so that it finds each target where the pass drew it, also
// when the camera, the zoom or the view size changed since (a drag not yet drawn).
struct PassMatrices {
    double projection[16] = {};
    double modelview[16] = {};
    int viewport[4] = {};
    bool recorded = false;  // false until a pass of the area drew its model
};
extern PassMatrices g_main_view_pass;         // the scene pass of the main view
extern PassMatrices g_temperature_view_pass;  // the temperature page's area

// Keeps the current GL matrices and viewport in `pass`.
void record_pass_matrices(PassMatrices& pass);

// One selection pass at the click position or over the box of a box drag, with the
// matrices of the last pass drawn in the area whose GL context is current; with no
// drag in progress it toggles the nearest node. Before the area drew its model
// nothing can be hit.
int pick_nodes_in(const PassMatrices& pass);
// The same in the main view.
int pick_nodes();

// The pick targets: 1 for the selection pass (the pick region over the matrices of
// the pass pick_nodes_in was given), 0 for the
// picking display inside the scene pass (the mesh under them, then the points, red
// when selected and black otherwise).
int draw_pick_targets(int selection);

// Leaves selection mode and applies the hit records; -1 when the buffer overflowed
// (nothing changed), else 0.
int process_pick_hits();

// The room of the selection buffer, in words, that the next pass starts with (250000
// at start); a pass that overflows it doubles it and runs again.
void set_select_buffer_words(std::size_t words);

// Toggles the byte of the nearest hit when something was hit, then redraws.
int toggle_picked_node();

// The rubber band of box picking from the drag start to the pointer (pixels); the
// caller has loaded the identity modelview. Draws only: the box's pick pass is
// pick_selection_box.
int draw_selection_box(double pointer_x, double pointer_y);

// The box pass of a box drag from the drag start to the pointer (pixels), with the
// matrices of the main view's last scene pass; a camera drag that follows starts at
// the pointer.
int pick_selection_box(double pointer_x, double pointer_y);

// The rubber band of the zoom box; records g_zoom_box_corners.
int draw_zoom_box(double pointer_x, double pointer_y);
