// What the auxiliary GL views (the temperature page and the picture windows) share:
// their camera in the shared view globals, the pointer motion of their own areas, and
// the structure drawn by display mode into the current context.
#pragma once

#include "vykorvane/post/aux_view_camera.h"

#include <gtk/gtk.h>

// The camera as the globals hold it (zoom g_zoom_scale, shift g_aux_view_shift_x/y,
// angles g_aux_view_pan_x/y, the last zoom and pan pointer positions), and back.
AuxViewCamera load_aux_camera();
void store_aux_camera(const AuxViewCamera& camera);

// "motion_notify_event" of an auxiliary area: with button 1, 2 or 3 held (the last of
// them decides) the pointer position and the drag kind zoom, pan or rotate are
// recorded for `area`; false when no button is held. The drag state is left alone.
bool record_aux_motion(GtkWidget* area, GdkEventMotion* event);

// A button press at (x, y) in an auxiliary area starts a drag there: the zoom and pan
// steps count from this position, so the view does not jump by the distance from
// where the last drag ended.
void start_aux_drag(double x, double y);

// Where the button of the last drag in an auxiliary area went down: a zoom box spans
// from there, also when the zoom-box key had already started a drag before the press.
void aux_drag_start(double& x, double& y);

// True while the shared pointer and drag kind are still those of the last motion in
// `area`: only then does its redraw move the camera, so a drag in another view does
// not turn this one.
bool aux_motion_is_from(GtkWidget* area);

// Loads the identity and then the camera's model-view matrix for g_thermal_view_state.
void load_aux_view_matrix();

// The structure by display mode: 130 lit and shaded, 131 the hidden-line mesh (solid
// models only), 132 the element outlines; other modes draw nothing here.
void draw_aux_structure(int mode);

// The hidden-line mesh over result colours: solid models with the mesh overlay on,
// at the hidden-line width.
void draw_aux_mesh_overlay();

// The rubber band of a zoom box, dotted black at eye depth `z` (the caller's model-view
// is the identity), and its corners into g_zoom_box_corners for the zoom-box key.
void draw_aux_zoom_band(const ZoomBand& band, double z);
