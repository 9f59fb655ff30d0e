// The element shape test on small structures loaded into the model, and on single
// elements given by their node coordinates.
#include "model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/mesh/element_shapes.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/structure_loading.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct Node {
    double x, y, z;
};

struct Element {
    int type;
    // Node numbers count from 1, as in the structure text.
    std::vector<int> nodes;
};

// A material-set line: first and last element and the integration order.
struct Set {
    int first, last, order;
};

std::string number(double v) {
    char text[40];
    // Seventeen significant digits bring a double back unchanged when the text is read, so the
    // loaded coordinates equal the given ones.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Writes the structure in the text form that load_structure reads: a header, the nodes, two lines
// per element and then the material-set lines. For two separate hexahedra and one set the header
// is "3 16 2 48 1 0 0 0 0": dimension, nodes, elements, three degrees of freedom per node, and
// sets.
std::string structure_text(const std::vector<Node>& nodes, const std::vector<Element>& elements,
                           const std::vector<Set>& sets) {
    std::string text = "3 " + std::to_string(nodes.size()) + " " + std::to_string(elements.size()) + " " +
        std::to_string(3 * nodes.size()) + " " + std::to_string(sets.size()) + " 0 0 0 0\n";
    for (std::size_t i = 0; i < nodes.size(); ++i)
        text += std::to_string(i + 1) + " 3 " + number(nodes[i].x) + " " + number(nodes[i].y) + " " +
            number(nodes[i].z) + "\n";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        text += std::to_string(i + 1) + " " + std::to_string(elements[i].type) + "\n";
        for (std::size_t k = 0; k < elements[i].nodes.size(); ++k)
            text += (k ? " " : "") + std::to_string(elements[i].nodes[k]);
        text += "\n";
    }
    // With an empty list no line is written, and the elements then have no integration order of
    // their own.
    for (const Set& s : sets)
        text +=
            std::to_string(s.first) + " " + std::to_string(s.last) + " 206000 0.3 " + std::to_string(s.order) + "\n";
    return text;
}

// The corners of a hexahedron over [x0, x0 + 1] x [0, 1] x [0, 1] in the element's
// node order (top face z = 1 first, each face starting at +x +y and turning).
std::vector<Node> hexahedron_corners(double x0) {
    return {{x0 + 1, 1, 1}, {x0, 1, 1}, {x0, 0, 1}, {x0 + 1, 0, 1},
            {x0 + 1, 1, 0}, {x0, 1, 0}, {x0, 0, 0}, {x0 + 1, 0, 0}};
}

// Copies the marks out of the model. They are stored from index 0, so element 1 has its mark at
// place 0.
std::vector<int> marks() {
    std::vector<int> out;
    for (int i = 1; i <= g_element_count; ++i) out.push_back(g_element_selected[i - 1]);
    return out;
}

class ShapeTest : public ::testing::Test {
protected:
    // Sets up the model arrays before a test loads its own structure into them.
    void SetUp() override { set_up_small_model(); }

    // Loads the structure and runs the test: the marks of its elements.
    std::vector<int> check(const std::vector<Node>& nodes, const std::vector<Element>& elements,
                           const std::vector<Set>& sets) {
        // Both calls return 0 for success. The second does not return the number of bad elements,
        // which is why the marks are read separately.
        EXPECT_EQ(load_structure(structure_text(nodes, elements, sets)), 0);
        EXPECT_EQ(check_element_shapes(), 0);
        return marks();
    }

    TempFolder folder;
};

// Two hexahedra side by side; `flip` exchanges the top and bottom corners of the second.
std::vector<Element> two_hexahedra(bool flip) {
    Element a{1, {1, 2, 3, 4, 5, 6, 7, 8}};
    Element b{1, {9, 10, 11, 12, 13, 14, 15, 16}};
    // The coordinates stay where they are and the order of the nodes alone changes. Taking the
    // bottom face for the top reverses the local z direction, which makes the Jacobian determinant
    // negative.
    if (flip) b.nodes = {13, 14, 15, 16, 9, 10, 11, 12};
    return {a, b};
}

// The second hexahedron starts at x = 2, so there is a gap between the two and they share no node.
// This gives 16 nodes, numbered 1 to 8 and 9 to 16.
std::vector<Node> two_hexahedra_nodes() {
    std::vector<Node> nodes = hexahedron_corners(0);
    for (const Node& n : hexahedron_corners(2)) nodes.push_back(n);
    return nodes;
}

TEST_F(ShapeTest, AFlippedHexahedronIsMarkedAndItsNeighbourIsNot) {
    // The unflipped pair comes first, to show that the mark in the next line is due to the flip.
    EXPECT_EQ(check(two_hexahedra_nodes(), two_hexahedra(false), {{1, 2, 2}}), (std::vector<int>{0, 0}));
    EXPECT_EQ(check(two_hexahedra_nodes(), two_hexahedra(true), {{1, 2, 2}}), (std::vector<int>{0, 1}));
    EXPECT_EQ(count_marked_elements(), 1);
}

TEST_F(ShapeTest, ARunRewritesMarksThatOthersSet) {
    load_structure(structure_text(two_hexahedra_nodes(), two_hexahedra(true), {{1, 2, 2}}));
    // The marks are set to the opposite of the right answer, so the run has to clear one and set
    // the other.
    g_element_selected[0] = 1;
    g_element_selected[1] = 0;
    check_element_shapes();
    EXPECT_EQ(marks(), (std::vector<int>{0, 1}));
}

TEST_F(ShapeTest, EveryRunStartsAtOrderZeroSoMarksDoNotDependOnTheRunBefore) {
    // A first run leaves order 2 behind it.
    EXPECT_EQ(check(two_hexahedra_nodes(), two_hexahedra(true), {{1, 2, 2}}), (std::vector<int>{0, 1}));
    // No material-set line holds these elements: without a carried order there is no
    // sample point, so the same flipped element is not judged.
    const std::vector<int> alone = check(two_hexahedra_nodes(), two_hexahedra(true), {});
    EXPECT_EQ(alone, (std::vector<int>{0, 0}));
    // A repeat gives the same marks.
    EXPECT_EQ(check(two_hexahedra_nodes(), two_hexahedra(true), {}), alone);
    // With the line back, the flipped element is marked again, so the runs without a sample point
    // leave nothing behind either.
    EXPECT_EQ(check(two_hexahedra_nodes(), two_hexahedra(true), {{1, 2, 2}}), (std::vector<int>{0, 1}));
}

TEST_F(ShapeTest, AnElementThatNoLineHoldsTakesTheOrderOfTheElementBefore) {
    // Line 1 holds element 1 only; the flipped element 2 runs at its order.
    EXPECT_EQ(check(two_hexahedra_nodes(), two_hexahedra(true), {{1, 1, 2}}), (std::vector<int>{0, 1}));
    // The last line that holds an element wins: order 0 for element 2 has no point.
    EXPECT_EQ(check(two_hexahedra_nodes(), two_hexahedra(true), {{1, 2, 2}, {2, 2, 0}}), (std::vector<int>{0, 0}));
}

// --- Single elements ---

struct ShapeCase {
    const char* name;
    int type;
    std::vector<std::array<double, 3>> nodes;
    int order;
    // Expected result: 1 for a bad element, 0 for one that passes. An element that is not judged,
    // for want of a sample point or because of its type, also gives 0.
    int bad;
};

// Three edges of length a along the axes give the determinant a * a * a everywhere, for example
// 8e-9 for a = 0.002.
std::vector<std::array<double, 3>> tetrahedron(double a) { return {{0, 0, 0}, {a, 0, 0}, {0, a, 0}, {0, 0, a}}; }

// Adds the edge midpoints in the element's node order. Since they lie exactly halfway, the mapping
// stays linear and the determinant is the same a * a * a as with four nodes.
std::vector<std::array<double, 3>> tetrahedron10(double a) {
    std::vector<std::array<double, 3>> n = tetrahedron(a);
    const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {2, 3}, {0, 3}};
    for (const auto& e : edges)
        n.push_back({(n[e[0]][0] + n[e[1]][0]) / 2, (n[e[0]][1] + n[e[1]][1]) / 2, (n[e[0]][2] + n[e[1]][2]) / 2});
    return n;
}

// All four corners lie in the plane z = 0, so the determinant is zero at every point and each rule
// with a point must refuse it.
std::vector<std::array<double, 3>> flat_tetrahedron() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}; }

// An 8-node quadrilateral over [-1, 1]^2 in the local node order (counter-clockwise).
std::vector<std::array<double, 3>> quad8(double y_scale = 1) {
    return {{1, y_scale, 0}, {-1, y_scale, 0}, {-1, -y_scale, 0}, {1, -y_scale, 0},
            {0, y_scale, 0}, {-1, 0, 0},       {0, -y_scale, 0},  {1, 0, 0}};
}

// Changing the sign of y turns a counter-clockwise element into a clockwise one and so reverses
// the sign of its determinant. The nodes are taken by value, so the caller's list is not changed.
std::vector<std::array<double, 3>> mirrored(std::vector<std::array<double, 3>> n) {
    for (auto& p : n) p[1] = -p[1];
    return n;
}

// The corners come first, then two nodes at the thirds of each edge in the direction of travel:
// the top edge runs from x = 1 to -1, so t stands before -t there.
std::vector<std::array<double, 3>> quad12() {
    const double t = 1.0 / 3.0;
    return {{1, 1, 0},  {-1, 1, 0},  {-1, -1, 0}, {1, -1, 0}, {t, 1, 0},  {-t, 1, 0},
            {-1, t, 0}, {-1, -t, 0}, {-t, -1, 0}, {t, -1, 0}, {1, -t, 0}, {1, t, 0}};
}

// Numbers the 4 by 4 grid with y running fastest, so the first four nodes all have x = -1.
std::vector<std::array<double, 3>> quad16() {
    const double c[4] = {-1, -1.0 / 3.0, 1.0 / 3.0, 1};
    std::vector<std::array<double, 3>> n;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) n.push_back({c[a], c[b], 0});
    return n;
}

// A 6-node triangle whose node 4 (between corners 1 and 2) is moved to x.
std::vector<std::array<double, 3>> triangle6(double node4_x = 0.5) {
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {node4_x, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}};
}

// Lists the 8 corners and then the 12 edge midpoints: four on top, four at the bottom and four on
// the upright edges. The flip changes the sign of z for all 20, so the element keeps its shape and
// its determinant becomes negative.
std::vector<std::array<double, 3>> hexahedron20(bool flip) {
    const int corner[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                              {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    const int edge[12][3] = {{0, 1, 1},   {-1, 0, 1}, {0, -1, 1}, {1, 0, 1},  {0, 1, -1},  {-1, 0, -1},
                             {0, -1, -1}, {1, 0, -1}, {1, 1, 0},  {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    std::vector<std::array<double, 3>> n;
    const double s = flip ? -1 : 1;
    // The casts are needed because a braced list does not accept an int variable as a double.
    for (const auto& c : corner) n.push_back({double(c[0]), double(c[1]), s * c[2]});
    for (const auto& e : edge) n.push_back({double(e[0]), double(e[1]), s * e[2]});
    return n;
}

// All nodes coincide, so a determinant would be zero and the element bad. The rows with this shape
// expect 0, which shows that their types are left unjudged.
std::vector<std::array<double, 3>> any_line() { return {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}; }

// The lower bound depends on the type. Type 17 fails at 8e-9 and passes at 2.7e-8, while type 16
// passes at 8e-9 and fails at 0.0009 cubed, about 7.3e-10. Orders above the largest rule fall back
// to it, and order 0 has no point, so even a flat element passes. In the corner triangles the last
// three nodes are placed at random positions, because the three corners alone decide.
const ShapeCase shape_cases[] = {
    {"tet4_at_0_002_has_8e_9", 17, tetrahedron(0.002), 1, 1},
    {"tet4_at_0_003_has_2_7e_8", 17, tetrahedron(0.003), 1, 0},
    {"tet10_at_0_002_passes_its_lower_bound", 16, tetrahedron10(0.002), 4, 0},
    {"tet10_at_0_0009_fails_it", 16, tetrahedron10(0.0009), 4, 1},
    {"flat_tet4_order_1", 17, flat_tetrahedron(), 1, 1},
    {"flat_tet4_order_2", 17, flat_tetrahedron(), 2, 1},
    {"flat_tet4_order_3", 17, flat_tetrahedron(), 3, 1},
    {"flat_tet4_order_4", 17, flat_tetrahedron(), 4, 1},
    {"flat_tet4_order_5", 17, flat_tetrahedron(), 5, 1},
    {"flat_tet4_order_0_has_no_point", 17, flat_tetrahedron(), 0, 0},
    {"flat_tet4_order_9_uses_the_largest_rule", 17, flat_tetrahedron(), 9, 1},
    {"plane8_counter_clockwise", 7, quad8(), 2, 0},
    {"plane8_clockwise", 7, mirrored(quad8()), 2, 1},
    {"torus8_clockwise", 8, mirrored(quad8()), 3, 1},
    {"plate20_with_one_y", 20, quad8(0), 2, 1},
    {"plate20_good", 20, quad8(), 2, 0},
    {"plane12_good", 11, quad12(), 3, 0},
    {"plane12_clockwise", 12, mirrored(quad12()), 3, 1},
    {"plate16_good", 19, quad16(), 4, 0},
    {"plate16_clockwise", 19, mirrored(quad16()), 4, 1},
    {"plate16_order_6_uses_four_points", 19, mirrored(quad16()), 6, 1},
    {"hex20_good", 10, hexahedron20(false), 3, 0},
    {"hex20_flipped", 10, hexahedron20(true), 3, 1},
    {"hex20_flipped_order_8_uses_four_points", 10, hexahedron20(true), 8, 1},
    {"triangle6_good", 14, triangle6(), 2, 0},
    {"triangle6_clockwise", 15, mirrored(triangle6()), 2, 1},
    // Node 4 at x = 0.9 folds the corner at node 2: only the 7- and 13-point rules reach it.
    {"triangle6_order_2_uses_the_3_point_rule", 14, triangle6(0.9), 2, 0},
    {"triangle6_order_4_uses_the_7_point_rule", 14, triangle6(0.9), 4, 1},
    // At x = 0.82 only the 13-point rule reaches the fold.
    {"triangle6_order_7_misses_a_small_fold", 18, triangle6(0.82), 7, 0},
    {"triangle6_order_13_finds_it", 18, triangle6(0.82), 13, 1},
    {"triangle6_order_5_uses_the_largest_rule", 18, triangle6(0.82), 5, 1},
    {"corner_triangle_counter_clockwise", 3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, 0, 0},
    {"corner_triangle_clockwise", 3, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 2, 1},
    {"corner_triangle_collinear", 3, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 0}}, 2, 1},
    {"beam_type_2", 2, any_line(), 2, 0},
    {"type_4", 4, any_line(), 2, 0},
    {"type_5", 5, any_line(), 2, 0},
    {"type_6", 6, any_line(), 2, 0},
    {"type_9", 9, any_line(), 2, 0},
    {"type_13", 13, any_line(), 2, 0},
    {"shell_21", 21, any_line(), 2, 0},
    {"type_22", 22, any_line(), 2, 0},
    {"type_23", 23, any_line(), 2, 0},
    {"type_24", 24, any_line(), 2, 0},
};

class ShapeCases : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeCases, JudgeTheElement) {
    const ShapeCase& c = GetParam();
    // Twenty places hold the largest element here, the 20-node hexahedron. Smaller ones leave the
    // rest at zero.
    double x[20] = {}, y[20] = {}, z[20] = {};
    for (std::size_t k = 0; k < c.nodes.size(); ++k) {
        x[k] = c.nodes[k][0];
        y[k] = c.nodes[k][1];
        z[k] = c.nodes[k][2];
    }
    // Made new for each case, because the test may replace the order it is given and would
    // otherwise carry it into the next one.
    ShapeTestOrder order{c.order};
    EXPECT_EQ(test_element_shape(c.type, x, y, z, order), c.bad);
}

// The row names become test names, for which GoogleTest accepts letters, digits and underscores
// and no repeats. This is why 0.002 is written as 0_002.
INSTANTIATE_TEST_SUITE_P(Elements, ShapeCases, ::testing::ValuesIn(shape_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeOrder, AReplacedTriangleOrderStaysForTheElementsAfterIt) {
    const auto n = triangle6();
    double x[6], y[6], z[6];
    for (int k = 0; k < 6; ++k) x[k] = n[k][0], y[k] = n[k][1], z[k] = n[k][2];
    // Orders 1 and 2 are raised to the 3-point rule and 4 to the 7-point rule, and the new value
    // stays. Order 5 is sampled with the largest rule but remains 5, and 0 remains 0.
    const struct { int order, after; } rows[] = {{1, 3}, {2, 3}, {3, 3}, {4, 7}, {7, 7}, {13, 13}, {5, 5}, {0, 0}};
    for (const auto& r : rows) {
        ShapeTestOrder order{r.order};
        test_element_shape(14, x, y, z, order);
        EXPECT_EQ(order.current, r.after) << r.order;
    }
    // A hexahedron leaves its order as it is.
    const auto h = hexahedron_corners(0.0);
    double hx[8], hy[8], hz[8];
    for (int k = 0; k < 8; ++k) hx[k] = h[k].x, hy[k] = h[k].y, hz[k] = h[k].z;
    ShapeTestOrder order{2};
    test_element_shape(1, hx, hy, hz, order);
    // An order of 2 would have become 3 in a triangle.
    EXPECT_EQ(order.current, 2);
}

TEST(ShapeDeterminant, TheTetrahedronDeterminantsOfTheCornerCases) {
    const struct { double a, det; } rows[] = {{0.002, 8e-9}, {0.003, 2.7e-8}, {1.0, 1.0}};
    for (const auto& r : rows) {
        const auto n = tetrahedron(r.a);
        double x[4], y[4], z[4];
        for (int k = 0; k < 4; ++k) x[k] = n[k][0], y[k] = n[k][1], z[k] = n[k][2];
        // The tolerance is scaled by the expected value. A fixed 1e-12 would allow an error of
        // more than one part in ten thousand at 8e-9.
        EXPECT_NEAR(shape_jacobian_determinant(17, x, y, z, 0.25, 0.25, 0.25), r.det, r.det * 1e-12) << r.a;
    }
}

TEST(ShapeDeterminant, TheIsoparametricIdentityHasDeterminantOneEverywhere) {
    // Each family's own local node positions as model coordinates map the element
    // onto itself: the Jacobian is the identity at every point.
    const struct {
        int type;
        std::vector<std::array<double, 3>> nodes;
    } rows[] = {{10, hexahedron20(false)},
                {7, quad8()},
                {11, quad12()},
                {19, quad16()},
                {14, triangle6()},
                {16,
                 {{0, 0, 0},
                  {1, 0, 0},
                  {0, 1, 0},
                  {0, 0, 1},
                  {0.5, 0, 0},
                  {0.5, 0.5, 0},
                  {0, 0.5, 0},
                  {0.5, 0, 0.5},
                  {0, 0.5, 0.5},
                  {0, 0, 0.5}}}};
    // The second point lies outside the triangle and the tetrahedron because of its negative first
    // coordinate. The determinant must be 1 there too, since the identity holds for the shape
    // functions as polynomials and not just inside the element.
    const double points[][3] = {{0.1, 0.2, 0.3}, {-0.5, 0.7, 0.1}, {0.2, 0.1, 0.05}};
    for (const auto& r : rows) {
        // Cleared for each row, so a family with fewer nodes or without z values sees zeros and
        // not the coordinates of the row before.
        double x[20] = {}, y[20] = {}, z[20] = {};
        for (std::size_t k = 0; k < r.nodes.size(); ++k)
            x[k] = r.nodes[k][0], y[k] = r.nodes[k][1], z[k] = r.nodes[k][2];
        for (const auto& p : points)
            EXPECT_NEAR(shape_jacobian_determinant(r.type, x, y, z, p[0], p[1], p[2]), 1.0, 1e-12) << r.type;
    }
}

}  // namespace
