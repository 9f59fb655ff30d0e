/*
 * Checks how model coordinates become drawn ones: the extent yields bounds, a centre and a scale
 * per axis, and a drawn coordinate is (coordinate - centre) * scale. Small structures are written
 * as text, loaded and put through the compute routines, which hand their results on in global
 * arrays. The order therefore matters: load, then compute the extent, then the drawn coordinates
 * that use its centre and scale. The fixture resets the clipping box, the magnification and the
 * extent state before each test, and the last test covers counts beyond the array limits.
 */
#include "view_test_support.h"

#include "../model/model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/display_coordinates.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

class DisplayCoordinates : public ::testing::Test {
protected:
    void SetUp() override {
        set_up_view_model();
        // Each clipping range is 200 long here, the 200 in the scale formula of the cases below.
        // The expected scales depend on it.
        g_ortho_left = g_ortho_bottom_base = g_ortho_near = -100.0;
        g_ortho_right = g_ortho_top_base = g_ortho_far = 100.0;
        for (double& m : g_magnification) m = 100.0;
        g_extent_state = extent_to_compute;
    }
    void TearDown() override { close_program_log(); }
    TempFolder folder;
};

// A model of the given nodes and one truss between the first two.
std::string nodes_model(int dimension, const std::vector<std::array<double, 3>>& points) {
    // The header gives the dimension, the node count and one element. That element joins nodes 1
    // and 2, so callers must pass at least two points.
    std::string text = std::to_string(dimension) + " " + std::to_string(points.size()) + " 1 0 0 0 0 0 0\n";
    int number = 0;
    for (const auto& p : points) {
        char line[160];
        // A plane node record holds two coordinates, so the third value of a point is dropped. 17
        // significant digits bring a double back unchanged, which the exact comparisons of the
        // bounds rely on.
        if (dimension == 2)
            std::snprintf(line, sizeof line, "%d 2 %.17g %.17g\n", ++number, p[0], p[1]);
        else
            std::snprintf(line, sizeof line, "%d 3 %.17g %.17g %.17g\n", ++number, p[0], p[1], p[2]);
        text += line;
    }
    return text + (dimension == 2 ? "1 9\n1 2\n" : "1 4\n1 2\n");
}

// Input and expected results of one extent case. The bounds run x min, x max, y min, y max, z min,
// z max, and max_abs is the largest coordinate by magnitude, so -40 counts as 40.
struct ExtentCase {
    const char* name;
    int dimension;
    std::vector<std::array<double, 3>> points;
    double far;  // g_ortho_far (near is -100)
    std::array<double, 6> bounds;
    double max_abs;
    std::array<double, 3> centre;
    // The axes share one scale, except that a plane model has 0 in z, which flattens whatever
    // depth is left.
    std::array<double, 3> scale;
};

// Lets a failing case print its name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ExtentCase& c) { return out << c.name; }

class ModelExtent : public DisplayCoordinates, public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(ModelExtent, BoundsCentreAndScale) {
    const ExtentCase& c = GetParam();
    // Set after SetUp and before the extent is computed. With far at -50 the depth range is 50, so
    // M = 10 gives 50 * 0.5 / 20 = 1.25 on all axes; a model flat in z ignores that range and gets
    // 200 * 0.5 / 16 = 6.25 for M = 8.
    g_ortho_far = c.far;
    ASSERT_EQ(load_structure(nodes_model(c.dimension, c.points)), 0);
    EXPECT_EQ(compute_model_extent(), 0);
    EXPECT_EQ(g_extent_state, extent_computed);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(g_model_bounds[k], c.bounds[k]) << "bound " << k;
    EXPECT_DOUBLE_EQ(g_model_max_abs, c.max_abs);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(g_model_centre[k], c.centre[k]) << "axis " << k;
        EXPECT_DOUBLE_EQ(g_display_scale[k], c.scale[k]) << "axis " << k;
    }
}

// M maps to a quarter of the smallest clipping range: 200 * 0.5 / (2 M).
INSTANTIATE_TEST_SUITE_P(
    Models, ModelExtent,
    ::testing::Values(
        ExtentCase{"SpaceBox",
                   3,
                   {{0, 0, 0}, {10, 20, 5}, {-4, 2, 1}},
                   100,
                   {-4, 10, 0, 20, 0, 5},
                   20,
                   {3, 10, 2.5},
                   {2.5, 2.5, 2.5}},
        ExtentCase{"NegativeCoordinatesCount",
                   3,
                   {{-40, 1, 1}, {10, 2, 3}},
                   100,
                   {-40, 10, 1, 2, 1, 3},
                   40,
                   {-15, 1.5, 2},
                   {1.25, 1.25, 1.25}},
        ExtentCase{"ShallowDepthRangeScalesAll",
                   3,
                   {{0, 0, 0}, {10, 10, 10}},
                   -50,
                   {0, 10, 0, 10, 0, 10},
                   10,
                   {5, 5, 5},
                   {1.25, 1.25, 1.25}},
        ExtentCase{"FlatInZUsesTheXRange",
                   3,
                   {{0, 0, 2}, {8, 4, 2}},
                   -50,
                   {0, 8, 0, 4, 2, 2},
                   8,
                   {4, 2, 2},
                   {6.25, 6.25, 6.25}},
        ExtentCase{"PlaneModel", 2, {{0, 0, 0}, {10, 20, 0}}, 100, {0, 10, 0, 20, 0, 0}, 20, {5, 10, 0}, {2.5, 2.5, 0}},
        ExtentCase{
            "PlaneModelOnOneLine", 2, {{-5, 3, 0}, {5, 3, 0}}, 100, {-5, 5, 3, 3, 0, 0}, 5, {0, 3, 0}, {10, 10, 0}},
        ExtentCase{
            "EveryNodeAtTheOrigin", 3, {{0, 0, 0}, {0, 0, 0}}, 100, {0, 0, 0, 0, 0, 0}, 0, {0, 0, 0}, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<ExtentCase>& info) { return std::string(info.param.name); });

// The results are globals that outlive a model, so the z bounds -30 and 30 of the space model must
// be overwritten although the plane model has no z of its own.
TEST_F(DisplayCoordinates, PlaneModelForgetsTheDepthOfTheModelBefore) {
    ASSERT_EQ(load_structure(nodes_model(3, {{0, 0, -30}, {1, 1, 30}})), 0);
    compute_model_extent();
    ASSERT_EQ(load_structure(nodes_model(2, {{0, 0, 0}, {4, 2, 0}})), 0);
    compute_model_extent();
    EXPECT_EQ(g_model_bounds[4], 0.0);
    EXPECT_EQ(g_model_bounds[5], 0.0);
    compute_undeformed_display_coordinates();
    EXPECT_EQ(g_draw_z[1], 0.0);
    EXPECT_EQ(g_draw_z[2], 0.0);
}

TEST_F(DisplayCoordinates, UndeformedAndDeformedDrawnCoordinates) {
    ASSERT_EQ(load_structure(nodes_model(3, {{0, 0, 0}, {10, 20, 5}, {-4, 2, 1}})), 0);
    compute_model_extent();  // centre (3, 10, 2.5), scale 2.5
    compute_undeformed_display_coordinates();
    // Node 2 is at (10, 20, 5): (10 - 3) * 2.5 = 17.5, (20 - 10) * 2.5 = 25 and (5 - 2.5) * 2.5 =
    // 6.25.
    EXPECT_DOUBLE_EQ(g_draw_x[2], 17.5);
    EXPECT_DOUBLE_EQ(g_draw_y[2], 25.0);
    EXPECT_DOUBLE_EQ(g_draw_z[2], 6.25);
    EXPECT_DOUBLE_EQ(g_draw_x[3], -17.5);

    g_disp_x[2] = 0.01;
    g_disp_y[2] = -0.02;
    g_disp_z[2] = 0.04;
    // The magnification is kept per axis: z uses 50 while x and y stay at 100, so the
    // displacements of node 2 become 1, -2 and 2 model units before centring and scaling.
    g_magnification[2] = 50.0;
    compute_deformed_display_coordinates();
    EXPECT_DOUBLE_EQ(g_draw_x[2], (10 + 1.0 - 3) * 2.5);
    EXPECT_DOUBLE_EQ(g_draw_y[2], (20 - 2.0 - 10) * 2.5);
    EXPECT_DOUBLE_EQ(g_draw_z[2], (5 + 2.0 - 2.5) * 2.5);
    EXPECT_DOUBLE_EQ(g_draw_x[3], -17.5);  // no displacement

    // The magnification moves the drawn model, never the extent or the model.
    g_magnification[0] = 1000.0;
    compute_deformed_display_coordinates();
    // 0.01 * 1000 moves the node by 10, giving 42.5. Had the routine started from the coordinates
    // drawn before, the earlier shift of 1 would still be in the result.
    EXPECT_DOUBLE_EQ(g_draw_x[2], (10 + 10.0 - 3) * 2.5);
    EXPECT_DOUBLE_EQ(g_node_x[2], 10.0);
    EXPECT_DOUBLE_EQ(g_model_centre[0], 3.0);
    EXPECT_DOUBLE_EQ(g_display_scale[0], 2.5);

    // The undeformed layer is unaffected by displacements.
    compute_undeformed_display_coordinates();
    EXPECT_DOUBLE_EQ(g_draw_x[2], 17.5);
}

// One node has no range on any axis, so no scale can be derived from the clipping box and it falls
// back to 1. The centre is the node itself, which puts it at 0 whatever its coordinates.
TEST_F(DisplayCoordinates, SingleNodeIsDrawnUnscaled) {
    ASSERT_EQ(load_structure("3 1 0 0 0 0 0 0 0\n1 3 7 8 9\n"), 0);
    compute_model_extent();
    compute_undeformed_display_coordinates();
    for (double s : g_display_scale) EXPECT_EQ(s, 1.0);
    EXPECT_EQ(g_draw_x[1], 0.0);
    EXPECT_EQ(g_draw_y[1], 0.0);
    EXPECT_EQ(g_draw_z[1], 0.0);
}

// With M = 0 the scale formula would divide by zero, and 0 times an infinite scale is not a
// number. The fallback scale of 1 prevents that.
TEST_F(DisplayCoordinates, ModelAtTheOriginHasFiniteDrawnCoordinates) {
    ASSERT_EQ(load_structure(nodes_model(3, {{0, 0, 0}, {0, 0, 0}})), 0);
    compute_model_extent();
    compute_undeformed_display_coordinates();
    EXPECT_TRUE(std::isfinite(g_draw_x[1]));
    EXPECT_TRUE(std::isfinite(g_draw_y[2]));
}

TEST_F(DisplayCoordinates, GaussPointsUseTheModelScale) {
    ASSERT_EQ(load_structure(nodes_model(3, {{0, 0, 0}, {10, 20, 5}, {-4, 2, 1}})), 0);
    compute_model_extent();
    // The points are entered by hand from index 1 on. They get the centre and scale of the nodes,
    // not an extent of their own: point 2 lands at (5 - 3) * 2.5 = 5 and (8 - 10) * 2.5 = -5.
    g_gauss_point_count = 2;
    g_gauss_x[1] = 3;
    g_gauss_y[1] = 10;
    g_gauss_z[1] = 2.5;
    g_gauss_x[2] = 5;
    g_gauss_y[2] = 8;
    g_gauss_z[2] = 0;
    EXPECT_EQ(compute_gauss_display_coordinates(), 0);
    EXPECT_DOUBLE_EQ(g_draw_gauss_x[1], 0.0);
    EXPECT_DOUBLE_EQ(g_draw_gauss_y[1], 0.0);
    EXPECT_DOUBLE_EQ(g_draw_gauss_x[2], 5.0);
    EXPECT_DOUBLE_EQ(g_draw_gauss_y[2], -5.0);
    EXPECT_DOUBLE_EQ(g_draw_gauss_z[2], -6.25);
    g_gauss_point_count = 0;
}

TEST_F(DisplayCoordinates, BoundsAloneLeaveScaleAndCentre) {
    ASSERT_EQ(load_structure(nodes_model(3, {{1, 2, 3}, {4, 6, 8}})), 0);
    // A value the extent would not produce, so any write to the scale by the bounds routine shows
    // up.
    g_display_scale[0] = 7.0;
    g_bounds_computed = 0;
    EXPECT_EQ(compute_model_bounds(), 0);
    EXPECT_EQ(g_bounds_computed, 1);
    EXPECT_EQ(g_model_bounds[1], 4.0);
    EXPECT_EQ(g_model_bounds[5], 8.0);
    EXPECT_EQ(g_display_scale[0], 7.0);
}

using DisplayCoordinatesDeath = DisplayCoordinates;

TEST_F(DisplayCoordinatesDeath, CountsBeyondTheirLimitsEndTheProgram) {
    // 998 is the first count beyond MAXK - 3. EXPECT_EXIT runs each call in a child process, so
    // the exit ends the child and this process keeps its state for the next check.
    g_node_count = 998;  // MAXK 1000
    EXPECT_EXIT(compute_model_extent(), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXK!");
    EXPECT_EXIT(compute_undeformed_display_coordinates(), ::testing::ExitedWithCode(1), "Increase MAXK!");
    EXPECT_EXIT(compute_deformed_display_coordinates(), ::testing::ExitedWithCode(1), "Increase MAXK!");
    // Back to 0, so that the Gauss point count alone is over its limit in the next check.
    g_node_count = 0;
    g_gauss_point_count = 998;  // MAXGP 1000
    EXPECT_EXIT(compute_gauss_display_coordinates(), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXGP!");
    g_gauss_point_count = 0;
}

}  // namespace
