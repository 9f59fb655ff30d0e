#include "vykorvane/structure/cross_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vykorvane/model/language.h"

namespace {

struct Dimensions {
    double D = 0, d = 0, B = 0, b = 0, H = 0, h = 0;
    const double* data() const { return &D; }
};

std::string texts(const CrossSectionValues& v) {
    return cross_section_text(v.area) + " " + cross_section_text(v.iyy) + " " + cross_section_text(v.ymax) + " " +
        cross_section_text(v.izz) + " " + cross_section_text(v.zmax) + " " + cross_section_text(v.it) + " " +
        cross_section_text(v.wt);
}

CrossSectionValues rectangle(double B, double H) {
    Dimensions in;
    in.B = B, in.H = H;
    return compute_cross_section(3, in.data());
}

TEST(CrossSection, CircleOfDiameterTen) {
    Dimensions in;
    in.D = 10;
    EXPECT_EQ(texts(compute_cross_section(1, in.data())), "78.5398 490.874 5 490.874 5 981.748 196.35");
}

TEST(CrossSection, RectangleTorsionFollowsSaintVenant) {
    // Expected texts from It = L s^3 (1/3 - 0.21 r (1 - r^4/12)) and
    // Wt = L s^2 / (3 (1 + 0.6095 r + 0.8865 r^2 - 1.8023 r^3 + 0.91 r^4)), r = s/L.
    const struct {
        double B, H;
        const char* expected;
    } cases[] = {
        {1, 1, "1 0.0833333 0.5 0.0833333 0.5 0.140833 0.207853"},
        {1, 2, "2 0.166667 0.5 0.666667 1 0.45776 0.490932"},
        {2, 1, "2 0.666667 1 0.166667 0.5 0.45776 0.490932"},
        {1, 10, "10 0.833333 0.5 83.3333 5 3.12334 3.1208"},
    };
    for (const auto& t : cases) EXPECT_EQ(texts(rectangle(t.B, t.H)), t.expected) << t.B << "x" << t.H;
}

TEST(CrossSection, RectangleTorsionMeetsTheTabledCoefficients) {
    // Within 2 % of the classic table k1 L s^3, k2 L s^2 at L/s = 1, 2, 3, 4, 10.
    const double ratio[] = {1, 2, 3, 4, 10};
    const double k1[] = {0.141, 0.229, 0.263, 0.281, 0.312};
    const double k2[] = {0.208, 0.246, 0.267, 0.282, 0.312};
    for (int i = 0; i < 5; ++i) {
        const CrossSectionValues v = rectangle(1, ratio[i]);
        EXPECT_NEAR(v.it / (k1[i] * ratio[i]), 1.0, 0.02) << ratio[i];
        EXPECT_NEAR(v.wt / (k2[i] * ratio[i]), 1.0, 0.02) << ratio[i];
    }
}

TEST(CrossSection, RectangleTorsionIsSmoothAroundRatioFour) {
    const CrossSectionValues below = rectangle(1, 3.99), at = rectangle(1, 4), above = rectangle(1, 4.01);
    for (const CrossSectionValues* v : {&below, &at, &above}) {
        EXPECT_TRUE(std::isfinite(v->it) && std::isfinite(v->wt));
        EXPECT_GT(v->it, 0);
        EXPECT_GT(v->wt, 0);
    }
    EXPECT_NEAR(below.wt / at.wt, 1.0, 0.005);
    EXPECT_NEAR(above.wt / at.wt, 1.0, 0.005);
    EXPECT_NEAR(above.it / at.it, 1.0, 0.005);
}

TEST(CrossSection, OtherProfiles) {
    Dimensions tube;
    tube.D = 10, tube.d = 8;
    EXPECT_EQ(texts(compute_cross_section(2, tube.data())), "28.2743 289.812 5 289.812 5 579.624 115.925");
    Dimensions box;
    box.B = 4, box.b = 2, box.H = 6, box.h = 4;
    EXPECT_EQ(texts(compute_cross_section(4, box.data())), "16 29.3333 2 61.3333 3 56.25 30");
    Dimensions i;
    i.B = 10, i.b = 1, i.H = 20, i.h = 2;
    EXPECT_EQ(texts(compute_cross_section(5, i.data())), "56 334.667 5 3594.67 10 76.8533 38.4267");
    Dimensions cross;
    cross.B = 10, cross.b = 2, cross.H = 8, cross.h = 1;
    EXPECT_EQ(texts(compute_cross_section(6, cross.data())), "24 88 5 86 4 28.08 14.04");
    EXPECT_EQ(texts(compute_cross_section(0, cross.data())), "0 0 0 0 0 0 0");
}

TEST(CrossSection, InputWordsMustBeNumbersAboveZero) {
    g_language = language_english;
    const struct {
        const char* text;
        int input;
        const char* message;  // "" accepted
    } cases[] = {
        {"2,5", 2, "Please insert float at B"},
        {"12abc", 2, "Please insert float at B"},
        {"-3", 4, "Please insert value exceeding 0 at H"},
        {"0", 0, "Please insert value exceeding 0 at D"},
        {"", 5, "Please insert value exceeding 0 at h"},
        {".5", 3, "Please insert value exceeding 0 at b"},
        {"0.5", 3, ""},
        {"1e3", 1, ""},
        {"12 x", 0, ""},
    };
    for (const auto& t : cases) {
        double value = 0;
        EXPECT_EQ(cross_section_input_message(t.text, t.input, value), t.message) << t.text;
    }
    g_language = language_german;
    double value = 0;
    EXPECT_EQ(cross_section_input_message("2,5", 3, value), "Bitte Gleitkomma mit \".\" bei b");
    g_language = language_english;
}

TEST(CrossSection, DimensionsThatContradictEachOtherAreRefused) {
    g_language = language_english;
    Dimensions tube;
    tube.D = 5, tube.d = 5;
    EXPECT_EQ(cross_section_relation_message(2, tube.data()), "D has to exceed d");
    Dimensions hollow;
    hollow.B = 2, hollow.b = 3, hollow.H = 2, hollow.h = 3;
    EXPECT_EQ(cross_section_relation_message(4, hollow.data()), "H has to exceed h");
    Dimensions i;
    i.B = 10, i.b = 1, i.H = 4, i.h = 2;
    EXPECT_EQ(cross_section_relation_message(5, i.data()), "H has to exceed 2h");
    i.H = 4.01;
    EXPECT_EQ(cross_section_relation_message(5, i.data()), "");
    // The cross profile's bars may be as thick as half its height.
    Dimensions cross;
    cross.B = 10, cross.b = 1, cross.H = 4, cross.h = 2;
    EXPECT_EQ(cross_section_relation_message(6, cross.data()), "");
}

TEST(CrossSection, ProfilesUseTheirInputs) {
    const char* used[] = {"000000", "100000", "110000", "001010", "001111", "001111", "001111"};
    for (int profile = 0; profile <= 6; ++profile)
        for (int input = 0; input < cross_section_input_count; ++input)
            EXPECT_EQ(profile_uses_input(profile, input), used[profile][input] == '1') << profile << " " << input;
}

}  // namespace
