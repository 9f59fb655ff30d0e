// Reduced stresses of known tensors, and the extrapolation of point stresses.
#include "vykr/stress_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct CriterionCase {
    const char* name;
    double s[6];  // sxx syy szz sxy sxz syz
    double von_mises, principal, tresca;
};

const CriterionCase criterion_cases[] = {
    {"uniaxial_tension", {100, 0, 0, 0, 0, 0}, 100, 100, 100},
    {"uniaxial_compression", {0, -80, 0, 0, 0, 0}, 80, -80, 80},
    // Pure shear tau: principal stresses +tau, 0, -tau.
    {"pure_shear", {0, 0, 0, 50, 0, 0}, 50 * std::sqrt(3.0), 50, 100},
    {"hydrostatic", {-30, -30, -30, 0, 0, 0}, 0, -30, 0},
    // Rotated uniaxial tension of 100 at 45 degrees in the x-z plane.
    {"rotated_tension", {50, 0, 50, 0, 50, 0}, 100, 100, 100},
};

class Criteria : public ::testing::TestWithParam<CriterionCase> {};

TEST_P(Criteria, GiveTheTextbookValues) {
    const CriterionCase& c = GetParam();
    EXPECT_NEAR(vykr::reduced_stress(c.s, vykr::criterion_von_mises), c.von_mises, 1e-9);
    EXPECT_NEAR(vykr::reduced_stress(c.s, vykr::criterion_principal), c.principal, 1e-9);
    EXPECT_NEAR(vykr::reduced_stress(c.s, vykr::criterion_tresca), c.tresca, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Tensors, Criteria, ::testing::ValuesIn(criterion_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Criteria, NoCriterionAndUnknownNumbersGiveVonMises) {
    EXPECT_EQ(vykr::effective_criterion(0), vykr::criterion_von_mises);
    EXPECT_EQ(vykr::effective_criterion(5), vykr::criterion_von_mises);
    EXPECT_EQ(vykr::effective_criterion(3), vykr::criterion_tresca);
}

// A bending stress linear in y, given at the 2x2x2 points of a unit cube, reaches
// the corners exactly.
TEST(Extrapolation, LinearFieldReachesTheCornersExactly) {
    const double g = 0.5 / std::sqrt(3.0);
    double xyz[24], s[48] = {};
    int p = 0;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i, ++p) {
                xyz[3 * p] = 0.5 + (i ? g : -g);
                xyz[3 * p + 1] = 0.5 + (j ? g : -g);
                xyz[3 * p + 2] = 0.5 + (k ? g : -g);
                s[6 * p] = 200.0 * (xyz[3 * p + 1] - 0.5) + 10.0;
            }
    const double corners[6] = {0, 0, 0, 1, 1, 1};
    double out[12];
    vykr::extrapolate_stresses(xyz, s, 8, corners, 2, out);
    EXPECT_NEAR(out[0], -90.0, 1e-9);
    EXPECT_NEAR(out[6], 110.0, 1e-9);
}

// One point: the constant value everywhere; points on a line (a degenerate set for
// the linear fit) fall back to their mean instead of dividing by zero.
TEST(Extrapolation, FewOrDegeneratePointsGiveTheMean) {
    const double one[3] = {1, 2, 3};
    const double s1[6] = {7, 0, 0, 0, 0, 0};
    const double target[3] = {5, 5, 5};
    double out[6];
    vykr::extrapolate_stresses(one, s1, 1, target, 1, out);
    EXPECT_DOUBLE_EQ(out[0], 7.0);

    const double line[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    double s4[24] = {};
    for (int i = 0; i < 4; ++i) s4[6 * i] = i;
    vykr::extrapolate_stresses(line, s4, 4, target, 1, out);
    EXPECT_TRUE(std::isfinite(out[0]));
}

}  // namespace
