// Node picking in the main view with the GL selection mode: the pickable nodes are
// drawn as named points (name = node number - 1), and the hits decide which bytes of
// g_node_picked change. The same target drawing without names is the picking
// display (display mode 139).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern std::int32_t g_nearest_hit_node;     // name of the nearest hit of the last click pass
extern std::vector<std::int32_t> g_hit_names;  // distinct names of the last pass, ascending
extern std::int32_t g_hit_name_count;
extern std::int32_t g_box_degenerate;       // 1 when the last box had no width or no height
extern std::int32_t g_pick_x, g_pick_y;     // click position or box start, whole pixels
extern int g_pick_add;                      // the box adds to the selection
extern int g_pick_remove;                   // the box removes from the selection
extern double g_zoom_box_corners[4];        // x right, x left, y lower, y upper (view units)

// Called after a click toggled a node, so a second view of the model can follow;
// empty until the second view sets it.
extern void (*g_redraw_second_view)();

// One selection pass at the click position or over the box of a box drag; with no
// drag in progress it toggles the nearest node. Needs the main view's GL context.
int pick_nodes();

// The pick targets: 1 for the selection pass (with its own projection), 0 for the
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

// The rubber band of box picking from the drag start to the pointer (pixels), with
// its pick pass; the caller has loaded the identity modelview.
int draw_selection_box(double pointer_x, double pointer_y);

// The rubber band of the zoom box; records g_zoom_box_corners.
int draw_zoom_box(double pointer_x, double pointer_y);
