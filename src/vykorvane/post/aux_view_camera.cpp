/*
 * Turns mouse drags into changes of a camera value and that camera into a matrix, without calling
 * GL itself. The step functions change the AuxViewCamera they are given, aux_view_matrix reads its
 * scale, shift and angles, and zoom_band works on pixel corners alone. The thermal step measures
 * from the last pointer position stored in the camera, so those fields have to be set before a
 * drag begins; the picture step computes its values anew from the pointer and needs no history.
 */
#include "vykorvane/post/aux_view_camera.h"

#include "vykorvane/view/pick_hits.h"
#include "vykorvane/view/projection.h"

#include <algorithm>
#include <cmath>

double g_aux_view_pan_x = 0.0;
double g_aux_view_pan_y = 0.0;

namespace {

constexpr double jump_pixels = 300.0;
constexpr double smallest_zoom = 0.05;
constexpr double degrees = 3.14159265358979323846 / 180.0;

using Matrix = std::array<double, 16>;

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// a x b, both column-major.
Matrix times(const Matrix& a, const Matrix& b) {
    Matrix c{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
            c[col * 4 + row] = sum;
        }
    return c;
}

// The rotation of glRotated about the coordinate axis `axis` (0 x, 1 y, 2 z).
Matrix rotation_about(int axis, double angle) {
    const double c = std::cos(angle * degrees), s = std::sin(angle * degrees);
    Matrix m = identity();
    // The two axes after `axis` in cyclic order let one sign pattern serve all three. For axis 1
    // they are 2 and 0, so m[10] and m[0] get the cosine, m[8] the sine and m[2] its negative.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m[i * 4 + i] = c;
    m[j * 4 + j] = c;
    m[i * 4 + j] = s;
    m[j * 4 + i] = -s;
    return m;
}

// The difference is cut to whole pixels before the test: 299.9 still counts as small, 300 in
// either direction does not.
bool small_move(double from, double to) { return std::fabs(std::trunc(to - from)) < jump_pixels; }

}  // namespace

void step_thermal_view_drag(AuxViewCamera& camera, int drag_kind, int drag_state, double x, double y, int width,
                            double top) {
    if (width <= 0) return;
    // A drag just starting spans a zoom box instead of zooming, and does not turn; a
    // pan goes on whatever the state.
    if (drag_kind == drag_zoom) {
        if (drag_state == drag_started) return;
        // In an area 400 pixels wide, 100 pixels to the right add 0.25 to the scale.
        if (small_move(camera.zoom_last_x, x)) camera.zoom_scale += (x - camera.zoom_last_x) / width;
        if (camera.zoom_scale < smallest_zoom) camera.zoom_scale = smallest_zoom;
        // Stored after a refused jump as well, so the next step measures from the new place.
        camera.zoom_last_x = x;
    } else if (drag_kind == drag_pan) {
        // Pixel y grows downward, so the difference is taken the other way round than for x. With
        // top 10 and width 400, one pixel moves the shift by 0.1.
        if (small_move(camera.pan_last_y, y)) camera.shift_y += 4.0 * top / width * (camera.pan_last_y - y);
        if (small_move(camera.pan_last_x, x)) camera.shift_x += 4.0 * top / width * (x - camera.pan_last_x);
        camera.pan_last_x = x;
        camera.pan_last_y = y;
    } else if (drag_kind == drag_rotate) {
        if (drag_state == drag_started) return;
        camera.pan_x = y;
        camera.pan_y = x;
    }
}

void step_picture_view_drag(AuxViewCamera& camera, int drag_kind, double x, double y, int width, double top) {
    if (width <= 0) return;
    const double w = width;
    if (drag_kind == drag_zoom) {
        // The left edge gives 1/3, the middle 2/3 + 1/3 = 1 and the right edge 3.
        camera.zoom_scale = 8.0 / 3.0 * x * x / (w * w) + 1.0 / 3.0;
    } else if (drag_kind == drag_pan) {
        const double per_pixel = -2.0 * top / (w / 2);
        // With top 10 and w 400 per_pixel is -0.1, so x = 400 gives a shift of 20 and x = 200
        // gives 0.
        camera.shift_x = per_pixel * (w / 2 - x);
        camera.shift_y = per_pixel * (y - w / 2);
    } else if (drag_kind == drag_rotate) {
        camera.pan_x = x;
        camera.pan_y = y;
    }
}

std::array<double, 16> aux_view_matrix(const AuxViewCamera& camera, int view_state, const double rotation[3]) {
    Matrix m = identity();
    if (view_state == 61) {
        Matrix scale_shift = identity();
        for (int k = 0; k < 3; ++k) scale_shift[k * 4 + k] = camera.zoom_scale;
        // The shift is multiplied by the scale because it acts before the scaling. A vertex is
        // turned about x, then about y, then shifted, then scaled.
        scale_shift[12] = camera.zoom_scale * camera.shift_x;
        scale_shift[13] = camera.zoom_scale * camera.shift_y;
        m = times(times(scale_shift, rotation_about(1, camera.pan_x)), rotation_about(0, camera.pan_y));
    } else if (view_state == 60) {
        // Each factor is multiplied on the right, so a vertex is turned about z first and about x
        // last.
        for (int axis = 0; axis < 3; ++axis) m = times(m, rotation_about(axis, rotation[axis]));
    }
    return m;
}

ZoomBand zoom_band(double start_px, double start_py, double pointer_px, double pointer_py, int width, int height,
                   double left, double right, double bottom, double top) {
    ZoomBand band;
    pixel_to_view_units(start_px, start_py, width, height, left, right, bottom, top, band.start_x, band.start_y);
    pixel_to_view_units(pointer_px, pointer_py, width, height, left, right, bottom, top, band.end_x, band.end_y);
    // std::clamp needs its lower bound first, so the limits are sorted in case left exceeds right.
    band.end_x = std::clamp(band.end_x, std::min(left, right), std::max(left, right));
    band.end_y = std::clamp(band.end_y, std::min(bottom, top), std::max(bottom, top));
    band.corners = {std::max(band.start_x, band.end_x), std::min(band.start_x, band.end_x),
                    std::min(band.start_y, band.end_y), std::max(band.start_y, band.end_y)};
    return band;
}
