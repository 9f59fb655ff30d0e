// Which class of condition a node shows under each filter, the captions, the point
// sizes, the triad and the pick targets, without a display.
#include "vykorvane/view/condition_symbol_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

NodeConditionRecord record() { return NodeConditionRecord{}; }

struct ClassCase {
    const char* name;
    NodeConditionRecord node;
    int filter;
    int expected_class;  // 0: not drawn
};

NodeConditionRecord prescribed(std::initializer_list<std::pair<int, double>> dofs) {
    NodeConditionRecord r = record();
    for (const auto& [dof, value] : dofs) {
        r.kind[dof] = 2;
        r.value[dof] = value;
    }
    return r;
}

NodeConditionRecord force(int dof, double value) {
    NodeConditionRecord r = record();
    r.kind[dof] = 1;
    r.value[dof] = value;
    return r;
}

NodeConditionRecord pressure() {
    NodeConditionRecord r = record();
    r.pressure_flag = 1;
    r.pressure = 2.5;
    return r;
}

class ConstraintClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ConstraintClass, NodeShowsTheFirstClassThatPassesTheFilter) {
    EXPECT_EQ(node_constraint_class(GetParam().node, GetParam().filter), GetParam().expected_class);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConstraintClass,
    ::testing::Values(ClassCase{"fixed_x_and_y_all_shows_u1", prescribed({{1, 0.0}, {2, 0.0}}), 240, 1},
                      ClassCase{"fixed_x_and_y_only_u2_shows_u2", prescribed({{1, 0.0}, {2, 0.0}}), 220, 2},
                      ClassCase{"fixed_x_and_y_only_u3_not_drawn", prescribed({{1, 0.0}, {2, 0.0}}), 222, 0},
                      ClassCase{"moved_x_shows_given", prescribed({{1, 0.5}}), 240, 7},
                      ClassCase{"moved_x_never_u1", prescribed({{1, 0.5}}), 218, 0},
                      ClassCase{"tiny_value_counts_as_zero", prescribed({{1, 5e-8}}), 240, 1},
                      ClassCase{"rotation_fixed_beside_moved_translation", prescribed({{1, 0.5}, {4, 0.0}}), 224, 4},
                      ClassCase{"rotation_moved_not_u4", prescribed({{4, 0.1}}), 224, 0},
                      ClassCase{"given_from_another_translation", prescribed({{1, 0.0}, {2, 0.3}}), 230, 7},
                      ClassCase{"rotation_moved_is_no_given_translation", prescribed({{4, 0.1}}), 230, 0},
                      ClassCase{"pressure_all", pressure(), 240, 8},
                      ClassCase{"pressure_only_surface_loads", pressure(), 232, 8},
                      ClassCase{"force_z_all", force(3, -100.0), 240, 11},
                      ClassCase{"force_z_only_forces_z", force(3, -100.0), 238, 11},
                      ClassCase{"force_z_not_forces_x", force(3, -100.0), 234, 0},
                      ClassCase{"force_y_only_forces_y", force(2, 4.0), 236, 10},
                      ClassCase{"nothing_not_drawn", record(), 240, 0},
                      ClassCase{"unknown_filter_draws_nothing", prescribed({{1, 0.0}}), 219, 0}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return info.param.name; });

TEST(ConstraintFilter, CodesAndClassesBelongTogether) {
    for (int k = 1; k <= constraint_class_count; ++k) {
        EXPECT_EQ(constraint_filter_code(k), 216 + 2 * k);
        EXPECT_EQ(constraint_filter_class(constraint_filter_code(k)), k);
    }
    EXPECT_EQ(constraint_filter_class(constraint_filter_all), 0);
    EXPECT_EQ(constraint_filter_class(217), 0);
    EXPECT_EQ(constraint_filter_code(0), 0);
    EXPECT_EQ(constraint_filter_code(12), 0);
}

TEST(ConstraintFilter, CaptionsInBothLanguages) {
    // Every row of the condition legend, byte for byte, German (1) and English (2).
    struct Caption {
        int constraint_class;
        const char* german;
        const char* english;
    };
    const Caption captions[] = {
        {1, "U1=UX=0 (Platten:UZ=0)", "U1=UX=0 (Plates: UZ=0)"},
        {2, "U2=UY=0 (Platten:RotX=0)", "U2=UY=0 (Plates: RotX=0)"},
        {3, "U3=UZ=0 (Platten:RotY=0)", "U3=UZ=0 (Plates: RotY=0)"},
        {4, "U4=RotX=0", "U4=RotX=0"},
        {5, "U5=RotY=0", "U5=RotY=0"},
        {6, "U6=RotZ=0", "U6=RotZ=0"},
        {7, "Verschiebungen gegeben", "Displacements given"},
        {8, "Druck/Oberflaechenlasten", "Surface/Pressure Loads"},
        {9, "Kraefte X", "Forces X"},
        {10, "Kraefte Y", "Forces Y"},
        {11, "Kraefte Z", "Forces Z"},
    };
    for (const Caption& c : captions) {
        EXPECT_EQ(std::string(constraint_class_caption(c.constraint_class, 1)), c.german) << c.constraint_class;
        EXPECT_EQ(std::string(constraint_class_caption(c.constraint_class, 2)), c.english) << c.constraint_class;
    }
    EXPECT_EQ(constraint_class_caption(0, 1), nullptr);
    EXPECT_EQ(constraint_class_caption(12, 2), nullptr);
}

TEST(SymbolSizes, ExtentFactorOfSpaceAndPlaneModels) {
    const double bounds[6] = {-10, 10, 0, 4, -1, 1};
    EXPECT_DOUBLE_EQ(symbol_extent_factor(bounds, 10.0, 3), (20.0 + 4.0 + 2.0) / 30.0);
    // A plane model counts no z extent, whatever an earlier model left there.
    EXPECT_DOUBLE_EQ(symbol_extent_factor(bounds, 10.0, 2), 24.0 / 30.0);
    const double origin[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(symbol_extent_factor(origin, 0.0, 3), 0.0);
}

TEST(SymbolSizes, PointSizesAndTheirFloor) {
    EXPECT_DOUBLE_EQ(constraint_point_size(8.0, 2.0, 0.5), 8.0);
    EXPECT_DOUBLE_EQ(gauss_point_size(0.25, 40.0, 2.0), 20.0);
    EXPECT_EQ(usable_point_size(12.5), 12.5f);
    EXPECT_EQ(usable_point_size(0.0), 1.0f);
    EXPECT_EQ(usable_point_size(-3.0), 1.0f);
    EXPECT_EQ(usable_point_size(std::numeric_limits<double>::quiet_NaN()), 1.0f);
    EXPECT_EQ(usable_point_size(std::numeric_limits<double>::infinity()), 1.0f);
}

TEST(AxisTriad, SitsAtTheLowerCornerAndScalesWithTheXExtent) {
    // Drawn nodes from (-50, -20, -5) to (50, 20, 5): L = 10, a = 2, w = 0.5.
    const double x[] = {0, -50, 50}, y[] = {0, -20, 20}, z[] = {0, -5, 5};
    double bounds[6];
    drawn_node_bounds(2, x, y, z, bounds);
    EXPECT_EQ(bounds[0], -50);
    EXPECT_EQ(bounds[5], 5);
    const std::vector<TriadSegment> segments = axis_triad_segments(bounds);
    ASSERT_EQ(segments.size(), 17u);  // X 5, Y 6, Z 6
    int per_axis[3] = {0, 0, 0};
    for (const auto& s : segments) ++per_axis[s.axis];
    EXPECT_EQ(per_axis[0], 5);
    EXPECT_EQ(per_axis[1], 6);
    EXPECT_EQ(per_axis[2], 6);
    auto expect_point = [](const double* p, double px, double py, double pz) {
        EXPECT_NEAR(p[0], px, 1e-12);
        EXPECT_NEAR(p[1], py, 1e-12);
        EXPECT_NEAR(p[2], pz, 1e-12);
    };
    // The three arrows from the corner O.
    expect_point(segments[0].from, -50, -20, -5);
    expect_point(segments[0].to, -40, -20, -5);
    expect_point(segments[5].to, -50, -10, -5);
    expect_point(segments[11].to, -50, -20, 5);
    // The X arrow head and the letter X beyond its tip.
    expect_point(segments[1].to, -42, -19.5, -5);
    expect_point(segments[3].from, -38, -18, -5);
    expect_point(segments[3].to, -34, -22, -5);
    // The letter Z lies in the plane a little beyond the Z tip.
    expect_point(segments[14].from, -52, -18, 7);
}

TEST(AxisTriad, AModelWithoutXExtentHasATriadOfLengthZero) {
    const double x[] = {0, 3, 3}, y[] = {0, 0, 5}, z[] = {0, 0, 1};
    double bounds[6];
    drawn_node_bounds(2, x, y, z, bounds);
    for (const auto& s : axis_triad_segments(bounds))
        for (int k = 0; k < 3; ++k) EXPECT_EQ(s.from[k], s.to[k]) << "axis " << s.axis;
}

struct TargetCase {
    const char* name;
    int type;
    bool mid_side;
    std::vector<int> nodes;
};

class PickTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PickTargets, CornersAndWithTheFlagTheMidSideNodes) {
    int nodes[20];
    const int count = pick_target_nodes(GetParam().type, GetParam().mid_side, nodes);
    EXPECT_EQ(std::vector<int>(nodes, nodes + count), GetParam().nodes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PickTargets,
    ::testing::Values(TargetCase{"beam", 2, true, {1, 2}}, TargetCase{"hexahedron", 1, true, {1, 2, 3, 4, 5, 6, 7, 8}},
                      TargetCase{"hexahedron20_corners", 10, false, {1, 2, 3, 4, 5, 6, 7, 8}},
                      TargetCase{"hexahedron20_all", 10, true, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                                11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
                      TargetCase{"tetrahedron10_corners", 16, false, {1, 2, 3, 4}},
                      TargetCase{"triangle6_all", 3, true, {1, 2, 3, 4, 5, 6}},
                      TargetCase{"shell16_corners", 21, false, {1, 2, 3, 4, 9, 10, 11, 12}},
                      TargetCase{"wedge_all", 22, true, {1, 2, 3, 7, 8, 9, 10, 11, 12}},
                      TargetCase{"plate19_corners", 19, false, {1, 4, 13, 16}},
                      TargetCase{"unknown_type", 25, true, {}}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

}  // namespace
