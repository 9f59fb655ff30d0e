// The section values the solver deck needs of each element type, and that it never
// stands another value in for one of them; the way a member's section is turned.
#include "deck/solver_deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace vykaexp;

namespace {

struct NeededValueCase {
    const char* name;
    int type;
    double values[7];  // QPARA, Iyy, ymax, Izz, zmax, It, Wt
    int missing;       // index of the first value missing, -1 for none
};

void PrintTo(const NeededValueCase& c, std::ostream* out) { *out << c.name; }

class NeededSectionValues : public ::testing::TestWithParam<NeededValueCase> {};

const NeededValueCase needed_value_cases[] = {
    // A beam in space: QPARA, Iyy, Izz and It; the fibre distances and Wt only serve
    // the stresses, which have their stand-ins.
    {"BeamInSpaceComplete", 2, {5381, 6.04e6, 0, 8.356e7, 0, 2.01e5, 0}, -1},
    {"BeamInSpaceWithoutTorsionConstant", 2, {5381, 6.04e6, 50, 8.356e7, 150, 0, 1.88e4}, 5},
    {"BeamInSpaceWithNegativeTorsionConstant", 2, {5381, 6.04e6, 50, 8.356e7, 150, -2.01e5, 1.88e4}, 5},
    {"BeamInSpaceWithoutIyy", 2, {5381, 0, 50, 8.356e7, 150, 2.01e5, 1.88e4}, 1},
    {"BeamInSpaceWithoutIzz", 2, {5381, 6.04e6, 50, 0, 150, 2.01e5, 1.88e4}, 3},
    {"BeamInSpaceWithoutArea", 2, {0, 6.04e6, 50, 8.356e7, 150, 2.01e5, 1.88e4}, 0},
    // A plane beam bends in its plane with Izz alone and does not twist.
    {"PlaneBeamWithIzzAlone", 13, {100, 0, 0, 833.3, 0, 0, 0}, -1},
    {"PlaneBeamWithoutIzz", 13, {100, 833.3, 5, 0, 5, 1406, 281}, 3},
    // The shaft is the circle of its area.
    {"ShaftWithItsAreaAlone", 5, {7853.98, 0, 0, 0, 0, 0, 0}, -1},
    {"BarWithoutArea", 4, {0, 0, 0, 0, 0, 0, 0}, 0},
    {"PlateWithoutThickness", 20, {-2, 0, 0, 0, 0, 0, 0}, 0},
    {"SolidNeedsNothing", 10, {0, 0, 0, 0, 0, 0, 0}, -1},
};

TEST_P(NeededSectionValues, NameTheFirstMissingAndAreNeverStoodInFor) {
    const NeededValueCase& c = GetParam();
    EXPECT_EQ(missing_section_value(c.type, c.values), c.missing);
    if (!is_beam_type(c.type) && !is_shaft_type(c.type)) return;
    DeckSection section;
    section.element_type = c.type;
    for (int k = 0; k < 7; ++k) section.values[k] = c.values[k];
    BeamSection solved;
    EXPECT_EQ(beam_section_values(c.type, section, solved), c.missing < 0);
    // A beam in space is solved with the torsion constant entered.
    if (c.type == 2 && c.missing < 0) {
        EXPECT_EQ(solved.it, c.values[5]);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, NeededSectionValues, ::testing::ValuesIn(needed_value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SectionFrameCase {
    const char* name;
    double from[3], to[3];  // node 1 and node 2
    double direction1[3];   // the section's y (Iyy)
    double direction2[3];   // the section's z (Izz)
};

void PrintTo(const SectionFrameCase& c, std::ostream* out) { *out << c.name; }

class MemberSectionFrame : public ::testing::TestWithParam<SectionFrameCase> {};

const double root45 = std::sqrt(45.0), root5 = std::sqrt(5.0), root101 = std::sqrt(101.0);

// Columns 3 m long in millimetres unless the name says otherwise. A member that counts
// as vertical leans by at most 0.002 (vertical_member_sine) and so moves its axes from
// the plumb column's by no more; the expected axes of the near-vertical rows are the
// plumb ones, held to `section_frame_tolerance`. A wrong rule turns them by 90 degrees.
const double section_frame_tolerance = 0.0025;
const SectionFrameCase section_frame_cases[] = {
    {"Plumb", {0, 0, 0}, {0, 0, 3000}, {1, 0, 0}, {0, 1, 0}},
    {"TopOneMillimetreOffAlongX", {0, 0, 0}, {1, 0, 3000}, {1, 0, 0}, {0, 1, 0}},
    {"TopOneMillimetreOffAlongY", {0, 0, 0}, {0, 1, 3000}, {1, 0, 0}, {0, 1, 0}},
    {"TopOneMillimetreOffAlongMinusX", {0, 0, 0}, {-1, 0, 3000}, {1, 0, 0}, {0, 1, 0}},
    {"FootOneMillimetreOffAlongY", {0, 1, 0}, {0, 0, 3000}, {1, 0, 0}, {0, 1, 0}},
    {"OneMillimetreOffBothWaysInMetres", {0, 0, 0}, {0.001, 0.001, 3}, {1, 0, 0}, {0, 1, 0}},
    // Drawn downwards: the same section, its z the other way round.
    {"PlumbEndsSwapped", {0, 0, 3000}, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}},
    {"OneMillimetreOffAlongYEndsSwapped", {0, 1, 3000}, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}},
    // A lean of 0.0019 and of 0.0021 of the length, either side of the tolerance.
    {"JustInsideTheTolerance", {0, 0, 0}, {0, 5.7, 3000}, {1, 0, 0}, {0, 1, 0}},
    {"JustOutsideTheTolerance", {0, 0, 0}, {0, 6.3, 3000}, {0, 1, 0}, {-1, 0, 0}},
    // Inclined members: y is -z square to the axis, z horizontal.
    {"LeaningOneInTen", {0, 0, 0}, {0, 300, 3000}, {0, 10 / root101, -1 / root101}, {-1, 0, 0}},
    {"Aslant", {0, 0, 0}, {1000, 2000, 2000}, {2 / root45, 4 / root45, -5 / root45}, {-2 / root5, 1 / root5, 0}},
    {"HorizontalAlongX", {0, 0, 0}, {3000, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {"HorizontalAlongY", {0, 0, 0}, {0, 3000, 0}, {0, 0, -1}, {-1, 0, 0}},
};

TEST_P(MemberSectionFrame, FollowsTheMemberAndOnlyItsClearLean) {
    const SectionFrameCase& c = GetParam();
    double d1[3], d2[3];
    ASSERT_TRUE(member_section_directions(c.from, c.to, d1, d2));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(d1[k], c.direction1[k], section_frame_tolerance) << "direction 1, component " << k + 1;
        EXPECT_NEAR(d2[k], c.direction2[k], section_frame_tolerance) << "direction 2, component " << k + 1;
    }
    // Whatever the rule, the frame is right-handed and square to the member.
    double t[3] = {c.to[0] - c.from[0], c.to[1] - c.from[1], c.to[2] - c.from[2]};
    const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    for (double& v : t) v /= length;
    EXPECT_NEAR(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2], 1.0, 1e-12);
    EXPECT_NEAR(d1[0] * t[0] + d1[1] * t[1] + d1[2] * t[2], 0.0, 1e-12);
    EXPECT_NEAR(d2[0], t[1] * d1[2] - t[2] * d1[1], 1e-12);
    EXPECT_NEAR(d2[1], t[2] * d1[0] - t[0] * d1[2], 1e-12);
    EXPECT_NEAR(d2[2], t[0] * d1[1] - t[1] * d1[0], 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Members, MemberSectionFrame, ::testing::ValuesIn(section_frame_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemberWithoutLength, HasNoSectionFrame) {
    const double point[3] = {10, 20, 30};
    double d1[3], d2[3];
    EXPECT_FALSE(member_section_directions(point, point, d1, d2));
}

}  // namespace
