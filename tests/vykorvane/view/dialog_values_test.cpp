// The values of the view dialogs and the colour schemes, without a display.
#include "vykorvane/view/colour_schemes.h"
#include "vykorvane/view/dialog_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct EntryCase {
    const char* text;
    long integer;
    double real;
};

class Entries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entries, ReadTheLeadingNumberOrZero) {
    EXPECT_EQ(entry_integer(GetParam().text), GetParam().integer);
    EXPECT_DOUBLE_EQ(entry_real(GetParam().text), GetParam().real);
}

INSTANTIATE_TEST_SUITE_P(Texts, Entries,
                         ::testing::Values(EntryCase{"5", 5, 5}, EntryCase{"  12abc", 12, 12},
                                           EntryCase{"-3.75", -3, -3.75}, EntryCase{"+2.5e2", 2, 250},
                                           EntryCase{"abc", 0, 0}, EntryCase{"", 0, 0}, EntryCase{"1,5", 1, 1},
                                           EntryCase{"99999999999", 2147483647, 99999999999.0}, EntryCase{"nan", 0, 0},
                                           EntryCase{"1e999", 1, 0}));

TEST(Entries, NumbersAreWrittenLikePrintfG) {
    EXPECT_EQ(format_g(100), "100");
    EXPECT_EQ(format_g(0.5), "0.5");
    EXPECT_EQ(format_g(1e6), "1e+06");
    EXPECT_EQ(format_g(-100), "-100");
    EXPECT_EQ(format_ld(-7), "-7");
}

struct RotationCase {
    const char* name;
    double angles[3];
    double eye[3];
    double up[3];
};

class Rotations : public ::testing::TestWithParam<RotationCase> {};

TEST_P(Rotations, TurnTheDefaultView) {
    for (int run = 0; run < 2; ++run) {  // the same angles twice give the same view
        const ViewCamera c = rotated_default_camera(GetParam().angles);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.eye[k], GetParam().eye[k], 1e-9) << k;
            EXPECT_NEAR(c.up[k], GetParam().up[k], 1e-12) << k;
            EXPECT_EQ(c.centre[k], 0.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, Rotations,
                         ::testing::Values(RotationCase{"none", {0, 0, 0}, {0, 0, 100}, {0, 1, 0}},
                                           RotationCase{"x90", {90, 0, 0}, {0, 100, 0}, {0, 0, -1}},
                                           RotationCase{"y90", {0, 90, 0}, {-100, 0, 0}, {0, 1, 0}},
                                           RotationCase{"z90", {0, 0, 90}, {0, 0, 100}, {1, 0, 0}}),
                         [](const ::testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

TEST(ZLimits, NearEqualToFarIsRefused) {
    EXPECT_TRUE(z_limits_usable(-100, 100));
    EXPECT_TRUE(z_limits_usable(100, -100));
    EXPECT_FALSE(z_limits_usable(5, 5));
    EXPECT_FALSE(z_limits_usable(0, 0));
}

// --- colour schemes ---

SystemColours coloured() {
    SystemColours c{};
    float v = 0.01f;
    for (auto& b : c.band)
        for (float& x : b) x = v += 0.01f;
    for (float* p : {c.legend_text, c.element_label, c.node_label, c.edges, c.axis[0], c.axis[1], c.axis[2]})
        for (int k = 0; k < 3; ++k) p[k] = v += 0.01f;
    return c;
}

struct SchemeCase {
    const char* name;
    ColourScheme scheme;
    float band1[3], band6[3], band11[3], legend[3], node_label[3], element_label[3], edges[3], x_axis[3], z_axis[3];
};

void expect_rgb(const float got[3], const float want[3], const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(got[k], want[k]) << what << " " << k;
}

class Schemes : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(Schemes, SetTheirColours) {
    SystemColours c = coloured();
    apply_colour_scheme(GetParam().scheme, c);
    const SchemeCase& s = GetParam();
    expect_rgb(c.band[0], s.band1, "band 1");
    expect_rgb(c.band[5], s.band6, "band 6");
    expect_rgb(c.band[10], s.band11, "band 11");
    expect_rgb(c.legend_text, s.legend, "legend");
    expect_rgb(c.node_label, s.node_label, "node labels");
    expect_rgb(c.element_label, s.element_label, "element labels");
    expect_rgb(c.edges, s.edges, "edges");
    expect_rgb(c.axis[0], s.x_axis, "x axis");
    expect_rgb(c.axis[2], s.z_axis, "z axis");
}

INSTANTIATE_TEST_SUITE_P(Table, Schemes,
                         ::testing::Values(SchemeCase{"standard",
                                                      ColourScheme::standard,
                                                      {0, 0, 1},
                                                      {1, 1, 0},
                                                      {1, 0, 0},
                                                      {0, 0, 0},
                                                      {1, 0, 0},
                                                      {0, 1, 0},
                                                      {0, 0, 0},
                                                      {1, 0, 0},
                                                      {0, 0, 1}},
                                           SchemeCase{"white_black",
                                                      ColourScheme::white_black,
                                                      {0.933f, 0.933f, 0.933f},
                                                      {0.6f, 0.6f, 0.6f},
                                                      {0.266f, 0.266f, 0.266f},
                                                      {0, 0, 0},
                                                      {0.5f, 0.5f, 0.5f},
                                                      {0.5f, 0.5f, 0.5f},
                                                      {0, 0, 0},
                                                      {0, 0, 0},
                                                      {0, 0, 0}},
                                           SchemeCase{"black_white",
                                                      ColourScheme::black_white,
                                                      {0.266f, 0.266f, 0.266f},
                                                      {0.6f, 0.6f, 0.6f},
                                                      {0.933f, 0.933f, 0.933f},
                                                      {0, 0, 0},
                                                      {0.5f, 0.5f, 0.5f},
                                                      {0.5f, 0.5f, 0.5f},
                                                      {0, 0, 0},
                                                      {0, 0, 0},
                                                      {0, 0, 0}}),
                         [](const ::testing::TestParamInfo<SchemeCase>& info) { return info.param.name; });

TEST(Schemes, TheMiddleBandsOfTheGreyScales) {
    SystemColours c = coloured();
    apply_colour_scheme(ColourScheme::black_white, c);
    const float dark_first[11] = {0.266f, 0.333f, 0.4f, 0.4666f, 0.5333f, 0.6f, 0.666f, 0.733f, 0.8f, 0.866f, 0.933f};
    for (int b = 0; b < 11; ++b) EXPECT_FLOAT_EQ(c.band[b][1], dark_first[b]) << b;
    const float standard_green[11] = {0, 0.25f, 0.5f, 0.75f, 1, 1, 0.85f, 0.75f, 0.5f, 0.35f, 0};
    apply_colour_scheme(ColourScheme::standard, c);
    for (int b = 0; b < 11; ++b) EXPECT_FLOAT_EQ(c.band[b][1], standard_green[b]) << b;
}

TEST(Schemes, NoneKeepsEveryColour) {
    SystemColours c = coloured();
    const SystemColours before = c;
    apply_colour_scheme(ColourScheme::none, c);
    EXPECT_EQ(std::memcmp(&c, &before, sizeof c), 0);
}

TEST(Schemes, SixteenBitRoundTripLosesAtMostOneStep) {
    for (float c : {0.0f, 1.0f, 0.5f, 0.333f, 0.933f, 0.0001f}) {
        EXPECT_LE(std::fabs(colour_from_16(colour_to_16(c)) - c), 1.0f / 65535) << c;
    }
    EXPECT_EQ(colour_to_16(1.0f), 65535);
    EXPECT_EQ(colour_to_16(0.5f), 32767) << "truncated, not rounded";
    EXPECT_EQ(colour_from_16(0), 0.0f);
}

}  // namespace
