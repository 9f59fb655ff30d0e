// The orthographic projection of the main view and the pointer state of mouse drags.
// No GL here: the GL handlers copy these values into glOrtho and read them back in the
// scene pass, and the tests reach them without a display.
#pragma once

#include "vykorvane/view/display_coordinates.h"

// The size of the GL area at its last configure event, and height / width.
extern int g_view_width;
extern int g_view_height;
extern double g_view_aspect;

// The products of the base vertical limits (g_ortho_bottom_base, g_ortho_top_base,
// scaled once at start by FYCOR) with the aspect, so a world unit has the same size on
// screen in x and y. The other limits stand beside the model extent.
extern double g_ortho_bottom;
extern double g_ortho_top;

// The depth of the world origin seen from the eye; everything drawn in eye space in
// front of the model lies at z = -(g_ortho_near + 0.1 + g_origin_depth).
extern double g_origin_depth;

// The last pointer position in the GL area, in pixels from its top left corner.
extern double g_pointer_x;
extern double g_pointer_y;

// The kind of the current or last drag, and its state.
constexpr int drag_zoom = 110;    // middle button or wheel
constexpr int drag_pan = 112;     // left button: pan, or the rubber band of a box mode
constexpr int drag_rotate = 114;  // right button
extern int g_drag_kind;
extern int g_mouse_drag_state;  // drag_idle, drag_started or drag_moving
constexpr int drag_idle = 0;
constexpr int drag_started = 1;  // a button went down: the next motion begins the drag
constexpr int drag_moving = 2;   // the drag is in progress

// 1 while a box-picking key is held.
extern int g_box_pick_active;
// The zoom box: never used, its key held, or released and its box applied.
extern int g_zoom_box_active;
constexpr int zoom_box_unused = 0;
constexpr int zoom_box_held = 1;
constexpr int zoom_box_applied = 2;

// Scales the base vertical limits once by the FYCOR value of the display settings.
void scale_projection_base(double fycor);

// Takes a new size of the GL area: the size, the aspect and the vertical limits. A
// zero width or height is taken as 1, so the limits stay finite.
void set_view_size(int width, int height);

// Records a pointer motion with the held buttons, tested in the order 1, 2, 3 so the
// last held one decides the drag kind; false when no button is held (nothing changes).
bool record_pointer_motion(double x, double y, bool button1, bool button2, bool button3);

// The pointer height at the last zoom step of a drag or wheel turn.
extern double g_zoom_drag_last_y;
// Where the current drag began (pixels); the rubber band of box picking starts there.
extern double g_drag_start_x;
extern double g_drag_start_y;

// Carries the drag on to the recorded pointer, once per frame of the main view (a
// view of `width` x `height` pixels) before it is drawn, so the pointer motions
// between two frames make one step: a drag just started begins at the pointer; a
// zoom drag scales the view by the pointer's rise (a jump of 300 pixels or more only
// resynchronises; never below 0.05); a rotation turns the camera; a pan moves it
// unless a box key or the zoom box is held.
void advance_pointer_drag(int width, int height);
