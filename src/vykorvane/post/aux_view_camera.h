// The camera of the auxiliary GL views (the temperature page and the picture
// windows): a scale, a shift in view units and two rotation angles in degrees, moved
// by the mouse drags of those views. The drawn coordinates are centred on the model,
// so the views need no look-at: their model-view matrix is the scale, the shift and
// the rotations alone.
#pragma once

#include <array>

// The zoom scale is the main view's g_zoom_scale; the rest belongs to these views.
extern double g_aux_view_pan_x;  // degrees about the y axis
extern double g_aux_view_pan_y;  // degrees about the x axis

struct AuxViewCamera {
    double zoom_scale = 1.0;
    double shift_x = 0.0, shift_y = 0.0;
    double pan_x = 0.0, pan_y = 0.0;
    // Where the pointer stood at the last zoom and pan steps of a temperature page drag.
    double zoom_last_x = 0.0;
    double pan_last_x = 0.0, pan_last_y = 0.0;
};

// One drag step of the temperature page at its redraw, for drag kind 110 (zoom), 112
// (pan) or 114 (rotate) at pointer (x, y) in an area `width` pixels wide; `top` is
// the upper clipping value. Zoom grows by the x motion over the width, never below
// 0.05; pan moves by 4 top / width per pixel; rotate takes the pointer's y and x as
// the two angles. A jump of 300 pixels or more only resynchronises the zoom or pan;
// while a drag is just starting (drag state 1) neither zoom nor rotation moves, a pan
// does.
void step_thermal_view_drag(AuxViewCamera& camera, int drag_kind, int drag_state, double x, double y, int width,
                            double top);

// The same for a picture window, where the pointer position decides directly: zoom
// (8/3) x^2 / width^2 + 1/3, a shift that puts the area's centre at 0, and the angles
// x and y.
void step_picture_view_drag(AuxViewCamera& camera, int drag_kind, double x, double y, int width, double top);

// The model-view matrix (column-major, as glMultMatrixd takes it): view state 61
// scales, shifts, then turns by pan_x about the y axis and pan_y about the x axis;
// 60 turns by the three angles of `rotation` about x, y and z in turn; any other is
// the identity.
std::array<double, 16> aux_view_matrix(const AuxViewCamera& camera, int view_state, const double rotation[3]);

// A zoom rubber band spanned in an auxiliary area of `width` x `height` pixels whose
// projection spans left..right and bottom..top: its start corner (the drag start,
// as it is) and end corner (the pointer, clamped into the clipping box) in view
// units, and the four values the zoom-box key takes on its release: x right, x left,
// y lower, y upper.
struct ZoomBand {
    double start_x = 0.0, start_y = 0.0;
    double end_x = 0.0, end_y = 0.0;
    std::array<double, 4> corners{};
};
ZoomBand zoom_band(double start_px, double start_py, double pointer_px, double pointer_py, int width, int height,
                   double left, double right, double bottom, double top);
