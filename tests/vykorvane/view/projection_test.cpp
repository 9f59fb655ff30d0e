// The projection limits that follow the GL area's shape, and the drag recording of the
// pointer motion.
#include "vykorvane/view/projection.h"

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

}  // namespace
