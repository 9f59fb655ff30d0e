// The printed output of CalculiX as the solver programs read it.
#include "vykr/calculix_output.h"

#include <gtest/gtest.h>

#include <sstream>

#include "vykr/beam_reactions.h"

namespace {

TEST(FortranNumbers, ThreeDigitExponentsWithoutE) {
    const char* text = " 1.234567-100-2.500000E+01 3.000000+120";
    const char* at = text;
    double v = 0;
    ASSERT_TRUE(vykr::scan_fortran_number(at, v));
    EXPECT_DOUBLE_EQ(v, 1.234567e-100);
    ASSERT_TRUE(vykr::scan_fortran_number(at, v));
    EXPECT_DOUBLE_EQ(v, -25.0);
    ASSERT_TRUE(vykr::scan_fortran_number(at, v));
    EXPECT_DOUBLE_EQ(v, 3.0e120);
    EXPECT_FALSE(vykr::scan_fortran_number(at, v));
}

// A hand-written excerpt in the layout of a static and a frequency run.
TEST(DatFile, TablesOfAStaticAndAFrequencyRun) {
    const std::string dat =
        "\n displacements (vx,vy,vz) for set NALL and time  0.1000000E+01\n\n"
        "         1  0.000000E+00  0.000000E+00  0.000000E+00\n"
        "         2  1.000000E-01 -2.000000E-01  3.000000-101\n\n"
        " forces (fx,fy,fz) for set NALL and time  0.1000000E+01\n\n"
        "         2  5.000000E+00  0.000000E+00  0.000000E+00\n\n"
        " stresses (elem, integ.pnt.,sxx,syy,szz,sxy,sxz,syz) for set EALL and time  0.1E+01\n\n"
        "         1   1  1.0E+00  2.0E+00  3.0E+00  4.0E+00  5.0E+00  6.0E+00\n\n"
        " global coordinates (elem, integ.pnt.,x,y,z) for set EALL and time  0.1E+01\n\n"
        "         1   1  1.0E+01  2.0E+01  3.0E+01\n"
        "     E I G E N V A L U E   O U T P U T\n\n"
        " MODE NO    EIGENVALUE                       FREQUENCY\n"
        "                                     REAL PART            IMAGINARY PART\n"
        "                           (RAD/TIME)      (CYCLES/TIME     (RAD/TIME)\n\n"
        "      1   0.4640985E+08   0.6812478E+04   0.1084240E+04   0.0000000E+00\n"
        "      2   0.3086722E+10   0.5555828E+05   0.8842374E+04   0.0000000E+00\n\n"
        "     P A R T I C I P A T I O N   F A C T O R S\n\n"
        "      1  -0.1324725E-17   0.1813255E-01   0.3250913E-02\n";
    vykr::CalculixResults r;
    vykr::parse_calculix_dat(dat, 2, r);
    ASSERT_EQ(r.displacements.size(), 1u);
    EXPECT_TRUE(r.displacements[0].present[1]);
    EXPECT_DOUBLE_EQ(r.displacements[0].values[3 * 2 + 1], -0.2);
    EXPECT_DOUBLE_EQ(r.displacements[0].values[3 * 2 + 2], 3.0e-101);
    ASSERT_EQ(r.forces.size(), 1u);
    EXPECT_FALSE(r.forces[0].present[1]);
    EXPECT_DOUBLE_EQ(r.forces[0].values[3 * 2], 5.0);
    ASSERT_EQ(r.stresses.size(), 1u);
    EXPECT_DOUBLE_EQ(r.stresses[0].v[5], 6.0);
    ASSERT_EQ(r.coordinates.size(), 1u);
    EXPECT_DOUBLE_EQ(r.coordinates[0].v[2], 30.0);
    ASSERT_EQ(r.frequencies.size(), 2u);
    EXPECT_DOUBLE_EQ(r.frequencies[1], 8842.374);
}

// The section-force block of a result file: the numbers touch, the block ends at " -3".
const char* const frd_head =
    "    1PSTEP                         1           1           1\n"
    " -4  STRESS      6    1\n"
    " -5  SXX         1    4    1    1\n";
const char* const frd_rows =
    " -1         1-4.99980E+01 9.99960E+01 2.99988E+02 9.99893E+02-8.92158E+04-4.12037E+04\n"
    " -1         3 1.00000E+00 2.00000E+00-3.00000E+00 4.00000E+00 5.00000E+00 6.00000E+00\n";

TEST(SectionForces, ReadsTheNodesOfTheBlockUpToItsEnd) {
    // A second block after the end is not read: it would fail.
    std::istringstream in(std::string(frd_head) + frd_rows + " -3\n -4  STRESS\n -1 junk\n");
    vykr::SectionForceTable table;
    ASSERT_TRUE(vykr::read_section_forces(in, 3, table));
    EXPECT_EQ(table.present[1], 1);
    EXPECT_EQ(table.present[2], 0);
    EXPECT_EQ(table.present[3], 1);
    EXPECT_DOUBLE_EQ(table.values[6 + 0], -49.998);
    EXPECT_DOUBLE_EQ(table.values[6 + 2], 299.988);
    EXPECT_DOUBLE_EQ(table.values[6 + 5], -41203.7);
    EXPECT_DOUBLE_EQ(table.values[18 + 2], -3.0);
}

struct DamagedFrd {
    const char* name;
    std::string text;
};

class DamagedSectionForces : public ::testing::TestWithParam<DamagedFrd> {};

TEST_P(DamagedSectionForces, AreRefused) {
    std::istringstream in(GetParam().text);
    vykr::SectionForceTable table;
    EXPECT_FALSE(vykr::read_section_forces(in, 3, table));
}

const DamagedFrd damaged_frd[] = {
    {"empty", ""},
    {"no_stress_block", "    1PSTEP\n -4  DISP        4    1\n -3\n"},
    {"cut_before_the_end", std::string(frd_head) + frd_rows},
    {"short_row", std::string(frd_head) + " -1         1-4.99980E+01 9.99960E+01\n -3\n"},
    {"letters_in_a_value",
     std::string(frd_head) +
         " -1         1-4.99980E+01 9.9x960E+01 2.99988E+02 9.99893E+02-8.92158E+04-4.12037E+04\n -3\n"},
    {"node_beyond_the_model",
     std::string(frd_head) +
         " -1         4 1.00000E+00 2.00000E+00 3.00000E+00 4.00000E+00 5.00000E+00 6.00000E+00\n -3\n"},
    {"node_zero",
     std::string(frd_head) +
         " -1         0 1.00000E+00 2.00000E+00 3.00000E+00 4.00000E+00 5.00000E+00 6.00000E+00\n -3\n"},
    {"other_row_kind", std::string(frd_head) + " -2         1\n -3\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSectionForces, ::testing::ValuesIn(damaged_frd),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
