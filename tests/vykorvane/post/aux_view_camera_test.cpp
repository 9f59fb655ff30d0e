// The camera of the temperature page and the picture windows: the drag steps of both
// kinds of view and the model-view matrix they produce.
#include "vykorvane/post/aux_view_camera.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The matrix applied to the point p.
std::array<double, 3> apply(const std::array<double, 16>& m, double x, double y, double z) {
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
}

}  // namespace

TEST(AuxViewCamera, TemperaturePageDragsMoveByThePointerMotion) {
    AuxViewCamera c;
    // Zoom: the x motion over the width; a jump of 300 pixels only resynchronises.
    c.zoom_last_x = 100;
    step_thermal_view_drag(c, 110, 2, 300, 0, 400, 100);
    EXPECT_DOUBLE_EQ(c.zoom_scale, 1.5);
    step_thermal_view_drag(c, 110, 2, 600, 0, 400, 100);
    EXPECT_DOUBLE_EQ(c.zoom_scale, 1.5);
    EXPECT_DOUBLE_EQ(c.zoom_last_x, 600);
    // 299.9 pixels truncate to 299: a step.
    step_thermal_view_drag(c, 110, 2, 300.1, 0, 400, 100);
    EXPECT_DOUBLE_EQ(c.zoom_scale, 1.5 - 299.9 / 400);
    step_thermal_view_drag(c, 110, 2, 0.2, 0, 400, 100);
    EXPECT_DOUBLE_EQ(c.zoom_scale, 0.05);  // never below
    // While a drag is just starting nothing moves.
    step_thermal_view_drag(c, 110, 1, 200, 0, 400, 100);
    EXPECT_DOUBLE_EQ(c.zoom_scale, 0.05);
    EXPECT_DOUBLE_EQ(c.zoom_last_x, 0.2);

    // Pan: 4 top / width per pixel, y upwards; each axis keeps its own jump test.
    c.pan_last_x = 10;
    c.pan_last_y = 10;
    step_thermal_view_drag(c, 112, 2, 30, 0, 400, 100);
    EXPECT_DOUBLE_EQ(c.shift_x, 20.0);
    EXPECT_DOUBLE_EQ(c.shift_y, 10.0);
    step_thermal_view_drag(c, 112, 2, 31, 400, 400, 100);
    EXPECT_DOUBLE_EQ(c.shift_x, 21.0);
    EXPECT_DOUBLE_EQ(c.shift_y, 10.0);

    // Rotate: the pointer's y turns about the y axis, its x about the x axis.
    step_thermal_view_drag(c, 114, 2, 45, 90, 400, 100);
    EXPECT_DOUBLE_EQ(c.pan_x, 90);
    EXPECT_DOUBLE_EQ(c.pan_y, 45);
    // A zero width leaves everything.
    const AuxViewCamera before = c;
    step_thermal_view_drag(c, 112, 2, 200, 200, 0, 100);
    EXPECT_DOUBLE_EQ(c.shift_x, before.shift_x);
}

TEST(AuxViewCamera, PictureDragsTakeThePointerPosition) {
    struct Row {
        int kind;
        double x, y;
        double zoom, shift_x, shift_y, pan_x, pan_y;
    };
    // Width 400, top 100: the shift is -1 view unit per pixel from the centre column.
    const Row rows[] = {
        {110, 0, 0, 1.0 / 3.0, 0, 0, 0, 0}, {110, 400, 50, 3.0, 0, 0, 0, 0},  {110, 200, 50, 1.0, 0, 0, 0, 0},
        {112, 200, 200, 1, 0, 0, 0, 0},     {112, 250, 150, 1, 50, 50, 0, 0}, {114, 30, 60, 1, 0, 0, 30, 60},
    };
    for (const Row& r : rows) {
        AuxViewCamera c;
        step_picture_view_drag(c, r.kind, r.x, r.y, 400, 100);
        EXPECT_DOUBLE_EQ(c.zoom_scale, r.zoom) << r.kind << " " << r.x;
        EXPECT_DOUBLE_EQ(c.shift_x, r.shift_x) << r.kind << " " << r.x;
        EXPECT_DOUBLE_EQ(c.shift_y, r.shift_y) << r.kind << " " << r.x;
        EXPECT_DOUBLE_EQ(c.pan_x, r.pan_x) << r.kind << " " << r.x;
        EXPECT_DOUBLE_EQ(c.pan_y, r.pan_y) << r.kind << " " << r.x;
    }
}

TEST(AuxViewCamera, MatrixScalesShiftsThenTurns) {
    const double no_rotation[3] = {0, 0, 0};
    AuxViewCamera c;
    c.zoom_scale = 2;
    c.shift_x = 10;
    c.shift_y = -5;
    // Scale and shift: (1, 1, 1) to 2 (1 + 10, 1 - 5, 1).
    std::array<double, 3> p = apply(aux_view_matrix(c, 61, no_rotation), 1, 1, 1);
    EXPECT_NEAR(p[0], 22, 1e-12);
    EXPECT_NEAR(p[1], -8, 1e-12);
    EXPECT_NEAR(p[2], 2, 1e-12);
    // The turn about x comes first on the point, then the one about y.
    c = AuxViewCamera{};
    c.pan_x = 90;
    c.pan_y = 90;
    p = apply(aux_view_matrix(c, 61, no_rotation), 0, 1, 0);  // about x: to (0, 0, 1); about y: to (1, 0, 0)
    EXPECT_NEAR(p[0], 1, 1e-12);
    EXPECT_NEAR(p[1], 0, 1e-12);
    EXPECT_NEAR(p[2], 0, 1e-12);
    // State 60 ignores the camera and turns by the three angles, z first on the point.
    const double rotation[3] = {90, 0, 90};
    p = apply(aux_view_matrix(c, 60, rotation), 1, 0, 0);  // about z: (0, 1, 0); about x: (0, 0, 1)
    EXPECT_NEAR(p[0], 0, 1e-12);
    EXPECT_NEAR(p[1], 0, 1e-12);
    EXPECT_NEAR(p[2], 1, 1e-12);
    p = apply(aux_view_matrix(c, 0, rotation), 1, 2, 3);
    EXPECT_EQ(p, (std::array<double, 3>{1, 2, 3}));
}

// The zoom rubber band of an auxiliary area 400 x 200 pixels over a clipping box of
// -100..100 by -50..50: the start as it lies, the pointer clamped into the box, and the
// corners the zoom-box key takes (x right, x left, y lower, y upper).
TEST(AuxViewCamera, ZoomBandSpansFromTheDragStartToThePointer) {
    struct Row {
        double start_x, start_y, pointer_x, pointer_y;
        double sx, sy, ex, ey;
        std::array<double, 4> corners;
    };
    const Row rows[] = {
        // Right and down from the centre.
        {200, 100, 300, 150, 0, 0, 50, -25, {50, 0, -25, 0}},
        // Dragged up and to the left: the corners are still ordered.
        {300, 150, 100, 20, 50, -25, -50, 40, {50, -50, -25, 40}},
        // A pointer beyond the area stops at the clipping box; the start is not clamped.
        {-40, 100, 900, -100, -120, 0, 100, 50, {100, -120, 0, 50}},
        // No motion yet: a box of no size.
        {120, 60, 120, 60, -40, 20, -40, 20, {-40, -40, 20, 20}},
    };
    for (const Row& r : rows) {
        const ZoomBand band = zoom_band(r.start_x, r.start_y, r.pointer_x, r.pointer_y, 400, 200, -100, 100, -50, 50);
        EXPECT_DOUBLE_EQ(band.start_x, r.sx) << r.pointer_x;
        EXPECT_DOUBLE_EQ(band.start_y, r.sy) << r.pointer_x;
        EXPECT_DOUBLE_EQ(band.end_x, r.ex) << r.pointer_x;
        EXPECT_DOUBLE_EQ(band.end_y, r.ey) << r.pointer_x;
        for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(band.corners[k], r.corners[k]) << r.pointer_x << " " << k;
    }
}

// A drag just starting (state 1: a box key held or an Alt press in the page) spans the
// zoom box and does not turn the view, but a pan goes on.
TEST(AuxViewCamera, TemperaturePagePansAlsoWhileADragIsStarting) {
    struct Row {
        int kind;
        int state;
        bool zoomed, panned, turned;
    };
    const Row rows[] = {
        {110, 1, false, false, false}, {110, 2, true, false, false}, {110, 0, true, false, false},
        {112, 1, false, true, false},  {112, 2, false, true, false}, {114, 1, false, false, false},
        {114, 2, false, false, true},
    };
    for (const Row& r : rows) {
        AuxViewCamera c;
        c.zoom_last_x = 100;
        c.pan_last_x = 100;
        c.pan_last_y = 100;
        step_thermal_view_drag(c, r.kind, r.state, 140, 60, 400, 100);
        EXPECT_EQ(c.zoom_scale != 1.0, r.zoomed) << r.kind << " " << r.state;
        EXPECT_EQ(c.shift_x != 0.0 && c.shift_y != 0.0, r.panned) << r.kind << " " << r.state;
        EXPECT_EQ(c.pan_x != 0.0 && c.pan_y != 0.0, r.turned) << r.kind << " " << r.state;
    }
}
