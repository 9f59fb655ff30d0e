// The projection limits that follow the GL area's shape, the drag recording of the
// pointer motion and the step a frame makes of it.
#include "vykorvane/view/projection.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/view/camera.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

class Projection : public ::testing::Test {
protected:
    void SetUp() override {
        g_ortho_bottom_base = -100;
        g_ortho_top_base = 100;
        g_mouse_drag_state = drag_idle;
        g_drag_kind = drag_zoom;
    }
};

TEST_F(Projection, WideWindowGetsAQuarterOfTheVerticalRangeTimesFycor) {
    scale_projection_base(1.5);
    set_view_size(800, 200);
    EXPECT_DOUBLE_EQ(g_view_aspect, 0.25);
    EXPECT_DOUBLE_EQ(g_ortho_bottom, -150 * 0.25);
    EXPECT_DOUBLE_EQ(g_ortho_top, 150 * 0.25);
    // Later sizes do not scale the base again.
    set_view_size(400, 400);
    EXPECT_DOUBLE_EQ(g_ortho_top, 150);
}

TEST_F(Projection, EmptyAreaKeepsFiniteLimits) {
    set_view_size(0, 0);
    EXPECT_DOUBLE_EQ(g_view_aspect, 1.0);
    EXPECT_LT(g_ortho_bottom, g_ortho_top);
}

struct Motion {
    const char* name;
    bool b1, b2, b3;
    int kind;  // expected drag kind, 0 for no change
};

void PrintTo(const Motion& m, std::ostream* os) { *os << m.name; }

class PointerMotion : public ::testing::TestWithParam<Motion> {};

TEST_P(PointerMotion, LastHeldButtonDecides) {
    const Motion& m = GetParam();
    g_drag_kind = drag_zoom;
    g_mouse_drag_state = drag_idle;
    g_pointer_x = g_pointer_y = -1;
    const bool changed = record_pointer_motion(12, 34, m.b1, m.b2, m.b3);
    EXPECT_EQ(changed, m.kind != 0);
    if (m.kind) {
        EXPECT_EQ(g_drag_kind, m.kind);
        EXPECT_EQ(g_mouse_drag_state, drag_started);
        EXPECT_EQ(g_pointer_x, 12);
        EXPECT_EQ(g_pointer_y, 34);
    } else {
        EXPECT_EQ(g_drag_kind, drag_zoom);
        EXPECT_EQ(g_mouse_drag_state, drag_idle);
        EXPECT_EQ(g_pointer_x, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PointerMotion,
                         ::testing::Values(Motion{"none", false, false, false, 0},
                                           Motion{"left_pans", true, false, false, drag_pan},
                                           Motion{"middle_zooms", false, true, false, drag_zoom},
                                           Motion{"right_rotates", false, false, true, drag_rotate},
                                           Motion{"left_and_right_rotate", true, false, true, drag_rotate},
                                           Motion{"left_and_middle_zoom", true, true, false, drag_zoom}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Projection, DragInProgressStaysInProgress) {
    g_mouse_drag_state = drag_moving;
    record_pointer_motion(1, 1, true, false, false);
    EXPECT_EQ(g_mouse_drag_state, drag_moving);
}

struct ZoomStep {
    const char* name;
    double scale_before;
    double last_y, pointer_y;
    double scale_after;
};

void PrintTo(const ZoomStep& z, std::ostream* os) { *os << z.name; }

class ZoomDrag : public ::testing::TestWithParam<ZoomStep> {};

// A view 400 pixels wide: a rise of 40 pixels is a tenth of the scale.
TEST_P(ZoomDrag, ScalesByThePointersRiseSinceTheLastFrame) {
    const ZoomStep& z = GetParam();
    set_view_size(400, 300);
    g_drag_kind = drag_zoom;
    g_mouse_drag_state = drag_moving;
    g_zoom_scale = z.scale_before;
    g_zoom_drag_last_y = z.last_y;
    g_pointer_y = z.pointer_y;
    advance_pointer_drag(400, 300);
    EXPECT_DOUBLE_EQ(g_zoom_scale, z.scale_after);
    EXPECT_EQ(g_zoom_drag_last_y, z.pointer_y);
    EXPECT_EQ(g_mouse_drag_state, drag_moving);
}

INSTANTIATE_TEST_SUITE_P(Steps, ZoomDrag,
                         ::testing::Values(ZoomStep{"up_enlarges", 1.0, 200, 160, 1.1},
                                           ZoomStep{"down_shrinks", 1.0, 100, 140, 0.9},
                                           ZoomStep{"still_pointer_keeps_the_scale", 2.0, 50, 50, 2.0},
                                           ZoomStep{"jump_only_resynchronises", 1.0, 0, 350, 1.0},
                                           ZoomStep{"never_below_a_twentieth", 0.06, 0, 100, 0.05}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Projection, AStartedDragBeginsAtThePointer) {
    set_view_size(400, 300);
    g_drag_kind = drag_rotate;
    g_mouse_drag_state = drag_started;
    g_zoom_box_active = zoom_box_unused;
    reset_camera();
    const ViewCamera before = g_camera;
    g_pointer_x = 120;
    g_pointer_y = 80;
    advance_pointer_drag(400, 300);
    EXPECT_EQ(g_mouse_drag_state, drag_moving);
    EXPECT_EQ(g_drag_start_x, 120);
    EXPECT_EQ(g_drag_start_y, 80);
    // The anchor is where the pointer is: the first frame does not turn the camera.
    EXPECT_EQ(std::memcmp(&before, &g_camera, sizeof before), 0);
}

struct PanStep {
    const char* name;
    int box_pick_active;
    int zoom_box_active;
    bool moves;
};

void PrintTo(const PanStep& p, std::ostream* os) { *os << p.name; }

class PanDrag : public ::testing::TestWithParam<PanStep> {};

TEST_P(PanDrag, MovesTheCameraUnlessABoxIsSpanned) {
    const PanStep& p = GetParam();
    set_view_size(400, 300);
    reset_camera();
    g_drag_kind = drag_pan;
    g_mouse_drag_state = drag_started;
    g_box_pick_active = p.box_pick_active;
    g_zoom_box_active = p.zoom_box_active;
    g_pointer_x = g_pointer_y = 100;
    set_trackball_anchor(100, 100);
    advance_pointer_drag(400, 300);
    const ViewCamera before = g_camera;
    g_pointer_x = 160;
    g_pointer_y = 130;
    advance_pointer_drag(400, 300);
    EXPECT_EQ(std::memcmp(&before, &g_camera, sizeof before) != 0, p.moves);
    g_box_pick_active = flag_off;
    g_zoom_box_active = zoom_box_unused;
}

INSTANTIATE_TEST_SUITE_P(Keys, PanDrag,
                         ::testing::Values(PanStep{"no_key_pans", flag_off, zoom_box_unused, true},
                                           PanStep{"box_pick_key_holds_the_camera", flag_on, zoom_box_unused, false},
                                           PanStep{"zoom_box_key_holds_the_camera", flag_off, zoom_box_held, false},
                                           PanStep{"applied_zoom_box_pans_again", flag_off, zoom_box_applied, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
