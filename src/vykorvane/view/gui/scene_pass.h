// The scene pass of the main view: everything the 3-D view shows is drawn here from the
// shared state, on every expose event, from a cleared view.
#pragma once

// Draws the whole view into the back buffer of the current GL context, without the
// buffer swap: reads the stale data the display needs, classifies results into bands,
// draws legend, logo, caption and model. Returns false when the pass ended early (empty
// view or a missing result file): the view then holds only the background.
bool draw_main_view_scene(int width, int height);

// The two caption lines at the lower left: the kind of structure and the element set.
void draw_view_caption();

// The pointer height at the last zoom step, and where the current drag began (pixels).
extern double g_zoom_drag_last_y;
extern double g_drag_start_x;
extern double g_drag_start_y;
