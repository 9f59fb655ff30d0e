// The section values the solver deck needs of each element type, and that it never
// stands another value in for one of them.
#include "deck/solver_deck.h"

#include <gtest/gtest.h>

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

}  // namespace
