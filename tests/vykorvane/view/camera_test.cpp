// The camera of the main view: default views, pan and trackball rotation.
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/view/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The tolerance is absolute, which suits the small coordinates used here but would be tight for
// large ones.
void expect_vector(const double v[3], double x, double y, double z) {
    EXPECT_NEAR(v[0], x, 1e-12);
    EXPECT_NEAR(v[1], y, 1e-12);
    EXPECT_NEAR(v[2], z, 1e-12);
}

class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        reset_camera();
        // Both factors are globals that scale the pointer motion; the distances and angles
        // expected below hold for 1.0.
        g_rotator = 1.0;
        g_translator = 1.0;
        set_trackball_anchor(0, 0);
    }
};

// The eye is given for side 1 and mirrored through the origin for side -1; the up vector is the
// same from both sides.
struct DefaultView {
    const char* name;
    void (*set_view)(int);
    double eye[3];
    double up[3];
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes,
// so it has to stay in the namespace of the type.
void PrintTo(const DefaultView& v, std::ostream* os) { *os << v.name; }

class DefaultViews : public ::testing::TestWithParam<DefaultView> {};

TEST_P(DefaultViews, LookAtTheOriginFromEitherSide) {
    const DefaultView& view = GetParam();
    for (int side : {1, -1}) {
        reset_camera();
        view.set_view(side);
        expect_vector(g_camera.centre, 0, 0, 0);
        expect_vector(g_camera.eye, side * view.eye[0], side * view.eye[1], side * view.eye[2]);
        expect_vector(g_camera.up, view.up[0], view.up[1], view.up[2]);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeAxes, DefaultViews,
                         ::testing::Values(DefaultView{"xy_along_z", set_camera_on_z_axis, {0, 0, 20}, {0, 1, 0}},
                                           DefaultView{"xz_along_y", set_camera_on_y_axis, {0, 20, 0}, {0, 0, 1}},
                                           DefaultView{"yz_along_x", set_camera_on_x_axis, {20, 0, 0}, {0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Camera, ResetLooksDownTheZAxis) {
    // Moves the eye first, so that a reset that does nothing would be noticed.
    g_camera.eye[0] = 5;
    reset_camera();
    expect_vector(g_camera.centre, 0, 0, 0);
    expect_vector(g_camera.up, 0, 1, 0);
    expect_vector(g_camera.eye, 0, 0, 100);
}

TEST_F(Camera, BasisOfTheResetCamera) {
    // For the reset camera, up x w = (0, 1, 0) x (0, 0, 1) gives s = (1, 0, 0), and w x s gives v
    // = (0, 1, 0): a right-handed set of unit vectors.
    const CameraBasis b = compute_camera_basis(g_camera);
    expect_vector(b.w, 0, 0, 1);  // towards the eye
    expect_vector(b.s, 1, 0, 0);  // right on screen
    expect_vector(b.v, 0, 1, 0);  // up on screen
}

TEST_F(Camera, RodriguesRotation) {
    const double axis[3] = {0, 0, 2};  // not of unit length
    const double x[3] = {1, 0, 0};
    double r[3];
    // A quarter turn about +z takes x to y, so the turn is right-handed. The axis has length 2,
    // and the unit result shows that its length does not matter.
    rotate_vector_about_axis(M_PI / 2, axis, x, r);
    expect_vector(r, 0, 1, 0);
    // An axis of length zero has no direction to normalise; the vector has to come back unchanged
    // instead of as NaN.
    const double zero[3] = {0, 0, 0};
    rotate_vector_about_axis(1.0, zero, x, r);
    expect_vector(r, 1, 0, 0);
}

TEST_F(Camera, PanMovesEyeAndCentreWithThePointer) {
    set_trackball_anchor(100, 100);
    camera_from_mouse_motion(110, 100, 400, 300, 0, camera_motion_pan, g_camera);
    // 10 pixels right move the camera left by 10 * 0.005 * distance 100 = 5.
    expect_vector(g_camera.eye, -5, 0, 100);
    expect_vector(g_camera.centre, -5, 0, 0);
    expect_vector(g_camera.up, 0, 1, 0);
    EXPECT_EQ(g_trackball_last_x, 110);
    // The first call moved the anchor to (110, 100), so only the 20 pixels down count: 20 * 0.005
    // * 100 = 10. Window y grows downwards, hence the camera moves up.
    camera_from_mouse_motion(110, 120, 400, 300, 0, camera_motion_pan, g_camera);
    expect_vector(g_camera.eye, -5, 10, 100);
    EXPECT_NEAR(camera_eye_distance(g_camera), 100, 1e-12);
}

TEST_F(Camera, NoPointerTravelLeavesTheCameraAlone) {
    for (int mode : {camera_motion_pan, camera_motion_rotate}) {
        set_trackball_anchor(50, 60);
        const ViewCamera before = g_camera;
        camera_from_mouse_motion(50, 60, 400, 300, 0, mode, g_camera);
        // A comparison of bytes, so even a rounding change in the last digit would fail.
        EXPECT_EQ(0, std::memcmp(&before, &g_camera, sizeof before)) << mode;
    }
}

struct Drag {
    const char* name;
    double x0, y0, x1, y1;
};

void PrintTo(const Drag& d, std::ostream* os) { *os << d.name; }

class TrackballDrags : public ::testing::TestWithParam<Drag> {};

TEST_P(TrackballDrags, KeepEyeDistanceAndUnitUp) {
    const Drag& drag = GetParam();
    g_rotator = 1.0;
    // A camera off the axes with an up vector that is neither unit nor perpendicular.
    g_camera = ViewCamera{{1, 2, 3}, {0.3, 2.0, 0.1}, {11, -4, 40}};
    const double distance = camera_eye_distance(g_camera);
    set_trackball_anchor(drag.x0, drag.y0);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        // The drag is split into eight events, each measured from the one before, so errors could
        // add up. The drag through the centre reaches exactly (200, 150) at step 4, where the
        // pointer offset is zero.
        const double t = static_cast<double>(i) / steps;
        camera_from_mouse_motion(drag.x0 + t * (drag.x1 - drag.x0), drag.y0 + t * (drag.y1 - drag.y0), 400, 300, 0,
                                 camera_motion_rotate, g_camera);
        EXPECT_NEAR(camera_eye_distance(g_camera), distance, 1e-6) << "step " << i;
        EXPECT_NEAR(length(g_camera.up), 1.0, 1e-12) << "step " << i;
        for (double c : g_camera.eye) EXPECT_TRUE(std::isfinite(c));
    }
    // Rotation turns the eye about the centre, which therefore stays where it was.
    expect_vector(g_camera.centre, 1, 2, 3);
}

// The window is 400 by 300 with its middle at (200, 150). The drags cover a zero offset, motion
// across and along the offset, and points beyond the ellipse inscribed in the window.
INSTANTIATE_TEST_SUITE_P(Drags, TrackballDrags,
                         ::testing::Values(Drag{"from_the_exact_centre", 200, 150, 260, 150},
                                           Drag{"through_the_centre", 150, 100, 250, 200},
                                           Drag{"along_the_rim", 380, 150, 380, 20},
                                           Drag{"outside_the_ellipse", 399, 299, 300, 299},
                                           Drag{"radial_from_the_middle", 250, 150, 350, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Camera, HorizontalDragAtTheCentreTurnsAboutTheScreenVertical) {
    set_trackball_anchor(200, 150);
    camera_from_mouse_motion(240, 150, 400, 300, 0, camera_motion_rotate, g_camera);
    // 40 pixels at a quarter degree each: 10 degrees about the vertical axis.
    const double angle = 40 * camera_rotation_step;
    // The absolute value leaves the sense of the turn open; only its size is fixed, about 17.4
    // sideways at distance 100.
    EXPECT_NEAR(std::fabs(g_camera.eye[0]), 100 * std::sin(angle), 1e-9);
    EXPECT_NEAR(g_camera.eye[1], 0, 1e-9);
    EXPECT_NEAR(g_camera.eye[2], 100 * std::cos(angle), 1e-9);
    expect_vector(g_camera.up, 0, 1, 0);
}

TEST_F(Camera, DragAlongTheRimRollsAboutTheViewingAxis) {
    // At the rim, a motion across the pointer offset turns the up vector in the screen
    // plane by the drag angle, while the eye stays close to the viewing axis.
    set_trackball_anchor(399, 152);
    camera_from_mouse_motion(399, 148, 400, 300, 0, camera_motion_rotate, g_camera);
    // Four pixels make one degree. The drag runs from 152 to 148, symmetric about the middle
    // height of 150, so its part along the offset nearly cancels.
    const double angle = 4 * camera_rotation_step;
    EXPECT_NEAR(std::fabs(g_camera.up[0]), std::sin(angle), 1e-3 * angle);
    EXPECT_NEAR(g_camera.up[2], 0, 0.02 * angle);
    // A full degree spent on moving the eye would shift it by about 1.75 at distance 100, so 0.05
    // allows only a small remainder.
    EXPECT_LT(std::hypot(g_camera.eye[0], g_camera.eye[1]), 0.05);
}

TEST_F(Camera, OriginDepth) {
    EXPECT_DOUBLE_EQ(camera_origin_depth(g_camera), 100);
    // The eye is 40 from the centre but 30 from the origin, so the result shows that the depth
    // refers to the origin.
    g_camera = ViewCamera{{0, 0, 10}, {0, 1, 0}, {0, 0, -30}};
    EXPECT_DOUBLE_EQ(camera_origin_depth(g_camera), 30);  // the absolute value
    // Eye and centre coincide, which leaves no viewing direction; the depth is then 0 and not NaN.
    g_camera = ViewCamera{{1, 1, 1}, {0, 1, 0}, {1, 1, 1}};
    EXPECT_EQ(camera_origin_depth(g_camera), 0);
}

}  // namespace
