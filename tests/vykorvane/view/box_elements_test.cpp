/*
 * Checks how boxes are added to the loaded model as hexahedra with 8 or 20 nodes. Each test loads
 * a small structure from text, sets the edge lengths and the start point in globals, and then
 * calls the add function. That call reuses nodes already at a corner, appends the others and
 * writes the element behind the existing connectivity. All tables are global and count from 1, so
 * the fixture has to set them up before each load. Extracting the surface afterwards shows whether
 * the new elements are connected properly.
 */
#include "view_test_support.h"

#include "../model/model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/box_elements.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class BoxElements : public ::testing::Test {
protected:
    void SetUp() override {
        // The sizes are kept small so that the last test can run out of nodes with a short input.
        set_up_view_model(100, 100, 400, 1000);
        g_box_enabled = flag_on;
        g_surface_extracted = flag_off;
    }
    void TearDown() override {
        g_box_enabled = flag_off;
        close_program_log();
    }
    TempFolder folder;
};

std::array<double, 3> node_point(std::int32_t n) { return {g_node_x[n], g_node_y[n], g_node_z[n]}; }

// Both the start and the local number count from 1, hence the - 1: start 3 and local 1 read index
// 3.
std::int32_t connectivity_of(std::int32_t element, int local) {
    return g_connectivity[g_connectivity_start[element] + local - 1];
}

TEST_F(BoxElements, EightNodeBoxFromTheOriginNode) {
    ASSERT_EQ(load_structure("3 1 0 0 0 0 0 0 0\n1 3 1 2 3\n"), 0);
    g_box_origin_node = 1;
    g_box_size[0] = 2;
    g_box_size[1] = 3;
    g_box_size[2] = 4;
    EXPECT_EQ(add_box_hexahedron8(), 0);
    ASSERT_EQ(g_element_count, 1);
    EXPECT_EQ(g_element_types[1], 1);
    EXPECT_EQ(g_element_types[0], 0);
    EXPECT_EQ(g_connectivity_start[1], 1);
    EXPECT_EQ(g_node_count, 8);
    // The box grows from (1, 2, 3) by 2, 3 and 4 to (3, 5, 7). Corners 1 to 4 go round the face y
    // = 2, and 5 to 8 repeat them at y = 5.
    const std::array<double, 3> expected[8] = {{1, 2, 3}, {3, 2, 3}, {3, 2, 7}, {1, 2, 7},
                                               {1, 5, 3}, {3, 5, 3}, {3, 5, 7}, {1, 5, 7}};
    EXPECT_EQ(connectivity_of(1, 1), 1);  // the origin node itself
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(node_point(connectivity_of(1, k)), expected[k - 1]) << "corner " << k;
}

TEST_F(BoxElements, BoxWithAnEdgeLengthZeroAddsNothing) {
    ASSERT_EQ(load_structure("3 1 0 0 0 0 0 0 0\n1 3 0 0 0\n"), 0);
    g_box_origin_node = 1;
    g_box_size[0] = 1;
    g_box_size[1] = 0;
    g_box_size[2] = 1;
    // The result is 0 just as for a box that was added, so only the counts reveal that nothing
    // happened.
    EXPECT_EQ(add_box_hexahedron8(), 0);
    EXPECT_EQ(add_box_hexahedron20(), 0);
    EXPECT_EQ(g_node_count, 1);
    EXPECT_EQ(g_element_count, 0);
}

TEST_F(BoxElements, SecondBoxSharesTheFaceNodes) {
    ASSERT_EQ(load_structure("3 1 0 0 0 0 0 0 0\n1 3 0 0 0\n"), 0);
    g_box_size[0] = g_box_size[1] = g_box_size[2] = 1;
    g_box_origin_node = 1;
    add_box_hexahedron8();
    ASSERT_EQ(g_node_count, 8);
    g_box_origin_node = connectivity_of(1, 2);  // corner (1, 0, 0)
    add_box_hexahedron8();
    // Four corners of the second box already exist, so only four nodes are added to the eight.
    EXPECT_EQ(g_node_count, 12);
    EXPECT_EQ(g_element_count, 2);
    EXPECT_EQ(g_connectivity_start[2], 9);
    // The two boxes form one block whose shared face is inner.
    extract_surface();
    EXPECT_EQ(g_surface_face_count, 10);
}

TEST_F(BoxElements, BoxAfterElementsOfOtherSizesKeepsTheirConnectivity) {
    // A truss (2 nodes) before the box: the box's nodes go after the truss's, not at
    // 8 x element count + 1 over them.
    ASSERT_EQ(load_structure("3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 5 0 0\n1 4\n1 2\n"), 0);
    g_box_origin_node = 2;
    g_box_size[0] = g_box_size[1] = g_box_size[2] = 1;
    add_box_hexahedron8();
    ASSERT_EQ(g_element_count, 2);
    // The truss occupies entries 1 and 2, so the box starts at 3; its eight nodes put the next box
    // at 11.
    EXPECT_EQ(g_connectivity_start[2], 3);
    EXPECT_EQ(connectivity_of(1, 1), 1);
    EXPECT_EQ(connectivity_of(1, 2), 2);
    EXPECT_EQ(connectivity_of(2, 1), 2);
    g_box_origin_node = connectivity_of(2, 2);
    add_box_hexahedron8();
    EXPECT_EQ(g_connectivity_start[3], 11);
}

TEST_F(BoxElements, TwentyNodeBoxFromScratchCorner) {
    ASSERT_EQ(load_structure("3 1 0 0 0 0 0 0 0\n1 3 0 0 2\n"), 0);
    // This variant starts from entry 1 of the scratch corners, a point that need not be a node of
    // the model.
    g_box_corners.x[1] = 0;
    g_box_corners.y[1] = 0;
    g_box_corners.z[1] = 0;
    g_box_size[0] = 2;
    g_box_size[1] = 2;
    g_box_size[2] = 2;
    EXPECT_EQ(add_box_hexahedron20(), 0);
    ASSERT_EQ(g_element_count, 1);
    EXPECT_EQ(g_element_types[1], 10);
    // One point (0, 0, 2) existed as node 1: 19 new nodes.
    EXPECT_EQ(g_node_count, 20);
    // The corner order differs from the 8-node box: here the first four corners lie on the upper z
    // face.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(node_point(connectivity_of(1, k))[2], 2.0) << "corner " << k;
    for (int k = 5; k <= 8; ++k) EXPECT_EQ(node_point(connectivity_of(1, k))[2], 0.0) << "corner " << k;
    EXPECT_EQ(node_point(connectivity_of(1, 1)), (std::array<double, 3>{2, 2, 2}));
    EXPECT_EQ(connectivity_of(1, 3), 1);  // corner (0, 0, 2)
    // Row e names the two corners whose midpoint is local node 9 + e: row 0 gives node 9 between
    // corners 1 and 2, row 8 gives node 17 between 1 and 5.
    const int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                              {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
    for (int e = 0; e < 12; ++e) {
        const auto p = node_point(connectivity_of(1, edges[e][0]));
        const auto q = node_point(connectivity_of(1, edges[e][1]));
        const auto m = node_point(connectivity_of(1, 9 + e));
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(m[axis], (p[axis] + q[axis]) / 2) << "midpoint " << 9 + e;
    }
    // A real 20-node hexahedron: its surface has six faces of six triangles.
    extract_surface();
    EXPECT_EQ(g_surface_face_count, 6);
    EXPECT_EQ(g_surface_triangle_count, 36);
}

TEST_F(BoxElements, PositiveOrientation) {
    // Row 0 is only a filler, because the scratch corners count from 1.
    const double points[5][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 1; k <= 4; ++k) {
        g_box_corners.x[k] = points[k][0];
        g_box_corners.y[k] = points[k][1];
        g_box_corners.z[k] = points[k][2];
    }
    // From the first point the others lie along x, y and z, a right-handed triple. Swapping two of
    // them reverses the sign, and a repeated point gives zero volume, which does not count as
    // positive.
    EXPECT_EQ(is_positive_orientation(1, 2, 3, 4), 1);
    EXPECT_EQ(is_positive_orientation(1, 3, 2, 4), 0);
    EXPECT_EQ(is_positive_orientation(1, 2, 2, 4), 0);  // flat
}

using BoxElementsDeath = BoxElements;

TEST_F(BoxElementsDeath, NodesBeyondMaxkEndTheProgram) {
    std::string text = "3 95 0 0 0 0 0 0 0\n";
    // The nodes lie at (n, 0, -1), so the box at node 1 finds two of its corners and needs six
    // more: 95 + 6 = 101, above the 100 set up. The 20-node box starts at z = 0 and shares none.
    for (int n = 1; n <= 95; ++n) text += std::to_string(n) + " 3 " + std::to_string(n) + " 0 -1\n";
    ASSERT_EQ(load_structure(text), 0);
    g_box_origin_node = 1;
    g_box_size[0] = g_box_size[1] = g_box_size[2] = 1;
    // The statement runs in a child process, so the second check still starts from the 95 loaded
    // nodes.
    EXPECT_EXIT(add_box_hexahedron8(), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXK!");
    g_box_corners.x[1] = g_box_corners.y[1] = g_box_corners.z[1] = 0;
    EXPECT_EXIT(add_box_hexahedron20(), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXK!");
}

}  // namespace
