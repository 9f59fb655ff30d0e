// The dimming of the lights of the shaded display, without a display: the colour a
// face takes for its normal, and the one factor that keeps every face short of white.
#include "vykorvane/view/lighting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The lights and material the program ships with (resources/program/vyk.fcd).
const ViewLight shipped_lights[3] = {{{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {0.6f, 0.6f, 0.6f}, {1, 1, 1}},
                                     {{0.1f, 0.1f, 0.1f}, {0.4f, 0.4f, 0.4f}, {0.2f, 0.2f, 0.2f}, {-1, -0.5f, 1}},
                                     {{0, 0, 0}, {0, 0, 0}, {0.3f, 0.3f, 0.3f}, {0, 0, -1}}};
const ViewMaterial shipped_material{{0.55f, 0.65f, 0.8f}, {0.5f, 0.5f, 0.5f}, 40.0f};

struct LitCase {
    const char* name;
    ViewLight light;
    double normal[3];
    double expected[3];
};

class LitColour : public ::testing::TestWithParam<LitCase> {};

// One light and a grey material of 0.5 with white highlights of shininess 1: the scene
// ambient 0.2 x 0.5 = 0.1 is always there.
TEST_P(LitColour, FollowsTheFixedFunctionFormula) {
    const LitCase& c = GetParam();
    const ViewMaterial grey{{0.5f, 0.5f, 0.5f}, {1, 1, 1}, 1.0f};
    double colour[3];
    lit_colour(&c.light, 1, grey, c.normal, 1.0, colour);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(colour[k], c.expected[k], 1e-6) << "channel " << k;
}

const double root_half = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(
    Normals, LitColour,
    ::testing::Values(
        // Light and viewer straight ahead: full diffuse 0.5 and the highlight 1.
        LitCase{"facing_light_and_viewer", {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 1}}, {0, 0, 1}, {1.6, 1.6, 1.6}},
        // Turned away from the light: only the ambient terms.
        LitCase{"turned_away", {{0.4f, 0.2f, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 1}}, {0, 0, -1}, {0.3, 0.2, 0.1}},
        // The light from the side (an unnormalised direction), the normal half-way
        // between it and the viewer: diffuse cos 45 deg, no highlight colour.
        LitCase{"light_from_the_side",
                {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}},
                {root_half, 0, root_half},
                {0.1 + 0.5 * root_half, 0.1, 0.1}},
        // Facing the light from the side: the half-way vector lies 45 deg off the normal.
        LitCase{"highlight_off_axis",
                {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                {1, 0, 0},
                {0.1, 0.1 + root_half, 0.1}}),
    [](const ::testing::TestParamInfo<LitCase>& info) { return info.param.name; });

TEST(LightDimming, TheShippedLightsAreDimmedSoNoFaceReachesWhite) {
    // Undimmed, a face turned half-way between the first light and the viewer (27
    // degrees from facing the viewer) is white: every channel at or beyond full.
    const double r = 1 / std::sqrt(3.0), length = std::sqrt(2 * r * r + (r + 1) * (r + 1));
    const double half_way[3] = {r / length, r / length, (r + 1) / length};
    double colour[3];
    lit_colour(shipped_lights, 3, shipped_material, half_way, 1.0, colour);
    for (double channel : colour) EXPECT_GE(channel, 1.0);
    const double dim = light_dimming(shipped_lights, 3, shipped_material);
    EXPECT_LT(dim, 0.8);
    // Dimmed, no normal of a fine net gives a channel above the ceiling, and the
    // brightest comes close to it.
    double brightest = 0;
    for (int a = 0; a <= 90; ++a)
        for (int b = 0; b < 180; ++b) {
            const double polar = M_PI * a / 90, azimuth = M_PI * b / 90;
            const double n[3] = {std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                                 std::cos(polar)};
            lit_colour(shipped_lights, 3, shipped_material, n, dim, colour);
            for (double channel : colour) brightest = std::max(brightest, channel);
        }
    EXPECT_LE(brightest, lit_colour_ceiling + 1e-9);
    EXPECT_GT(brightest, lit_colour_ceiling - 0.01);
    // The face towards the viewer keeps a clear blue, well above the ambient level.
    const double ahead[3] = {0, 0, 1};
    lit_colour(shipped_lights, 3, shipped_material, ahead, dim, colour);
    EXPECT_GT(colour[2], 0.5);
    EXPECT_GT(colour[2], colour[0]);
}

TEST(LightDimming, DimLightsAreNeverBrightened) {
    const ViewLight dim_light{{0, 0, 0}, {0.3f, 0.3f, 0.3f}, {0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(light_dimming(&dim_light, 1, shipped_material), 1.0);
    EXPECT_EQ(light_dimming(&dim_light, 0, shipped_material), 1.0) << "no lights: only the scene ambient";
}

TEST(LightDimming, ALightWithoutDirectionGivesOnlyItsAmbient) {
    const ViewLight nowhere{{0.5f, 0.5f, 0.5f}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}};
    const double n[3] = {0, 0, 1};
    double colour[3];
    lit_colour(&nowhere, 1, shipped_material, n, 1.0, colour);
    EXPECT_NEAR(colour[0], 0.7 * 0.55, 1e-6);
}

}  // namespace
