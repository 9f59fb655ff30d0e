// The view's handler commands without a window: the values a handler took from its
// event reach the camera and the projection.
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/view_state_commands.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct DefaultViewCase {
    const char* name;
    DefaultViewPlane plane;
    std::array<double, 3> eye;  // of the first use; the second looks from the opposite side
    std::array<double, 3> up;
};

class DefaultViewCommand : public ::testing::TestWithParam<DefaultViewCase> {};

TEST_P(DefaultViewCommand, AlternatesTheSideAndKeepsTheZoom) {
    const DefaultViewCase& c = GetParam();
    g_view_xy_side = g_view_xz_side = g_view_yz_side = 0;
    g_zoom_scale = 2.5;
    for (double side : {1.0, -1.0, 1.0}) {
        g_extent_state = extent_computed;
        g_zoom_step = 7;
        show_default_view(c.plane);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g_camera.eye[i], side * c.eye[i]) << c.name << " side " << side;
            EXPECT_EQ(g_camera.up[i], c.up[i]);
            EXPECT_EQ(g_camera.centre[i], 0.0);
        }
        EXPECT_EQ(g_extent_state, extent_to_compute) << "the extent is computed again";
        EXPECT_EQ(g_zoom_step, 1);
    }
    EXPECT_EQ(g_zoom_scale, 2.5);
    reset_view_zoom();
    EXPECT_EQ(g_zoom_scale, 1.0);
    EXPECT_EQ(g_camera.eye[2], 100.0);
}

INSTANTIATE_TEST_SUITE_P(Views, DefaultViewCommand,
                         ::testing::Values(DefaultViewCase{"xy", DefaultViewPlane::xy, {0, 0, 20}, {0, 1, 0}},
                                           DefaultViewCase{"xz", DefaultViewPlane::xz, {0, 20, 0}, {0, 0, 1}},
                                           DefaultViewCase{"yz", DefaultViewPlane::yz, {20, 0, 0}, {0, 1, 0}}),
                         [](const ::testing::TestParamInfo<DefaultViewCase>& info) { return info.param.name; });

// A wheel step moves the stored pointer by the SCROLLER distance; the next frame step
// turns that travel into a zoom step, as a middle-button drag of that length would.
TEST(WheelCommand, ZoomsByTheScrollerDistanceOnTheNextFrameStep) {
    set_view_size(400, 300);
    g_scroller = 20;
    g_zoom_scale = 1.0;
    g_mouse_drag_state = drag_idle;
    g_drag_kind = drag_pan;  // a pan ended where the pointer stands
    g_pointer_y = 100;
    g_zoom_drag_last_y = 0;

    EXPECT_EQ(turn_view_wheel(ScrollDirection::down), std::vector<ViewCommand>{ViewCommand::redraw});
    EXPECT_EQ(turn_view_wheel(ScrollDirection::down), std::vector<ViewCommand>{ViewCommand::redraw});
    EXPECT_EQ(g_drag_kind, drag_zoom);
    EXPECT_EQ(g_pointer_y, 60.0);
    advance_pointer_drag(400, 300);
    EXPECT_DOUBLE_EQ(g_zoom_scale, 1.0 + 40.0 / 400) << "two steps not yet drawn add up";

    turn_view_wheel(ScrollDirection::left);
    advance_pointer_drag(400, 300);
    EXPECT_DOUBLE_EQ(g_zoom_scale, 1.1) << "a sideways step does not zoom";
    g_zoom_scale = 1.0;
}

}  // namespace
