// The printed output of CalculiX as the solver programs read it.
#include "vykr/calculix_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the reading of CalculiX's printed numbers and tables against texts held in the tests, so
// no solver run is needed. The number test moves one pointer through a line, each successful scan
// leaving it where the next begins. The table tests hand a whole printout to parse_calculix_dat,
// which fills the separate lists of a CalculixResults. Each test starts from its own empty result,
// so their order does not matter.
TEST(FortranNumbers, ThreeDigitExponentsWithoutE) {
    const char* text = " 1.234567-100-2.500000E+01 3.000000+120";
    const char* at = text;
    double v = 0;
    // The exponent has no E and the next number follows without a blank, so the scan must take
    // "-100" as the exponent and stop before "-2.5".
    ASSERT_TRUE(vykr::scan_fortran_number(at, v));
    EXPECT_DOUBLE_EQ(v, 1.234567e-100);
    ASSERT_TRUE(vykr::scan_fortran_number(at, v));
    EXPECT_DOUBLE_EQ(v, -25.0);
    ASSERT_TRUE(vykr::scan_fortran_number(at, v));
    EXPECT_DOUBLE_EQ(v, 3.0e120);
    // With the text used up the scan reports false, which lets a caller loop until the line ends.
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
    // The size checks are ASSERTs because the lines after them index the list; a failure ends the
    // test before that.
    ASSERT_EQ(r.displacements.size(), 1u);
    EXPECT_TRUE(r.displacements[0].present[1]);
    // Tables are indexed by the printed node number, with three values per node: y of node 2 is at
    // 3 * 2 + 1 = 7.
    EXPECT_DOUBLE_EQ(r.displacements[0].values[3 * 2 + 1], -0.2);
    EXPECT_DOUBLE_EQ(r.displacements[0].values[3 * 2 + 2], 3.0e-101);
    ASSERT_EQ(r.forces.size(), 1u);
    // The force table prints node 2 only, so node 1 must stay unmarked rather than pass for a zero
    // force.
    EXPECT_FALSE(r.forces[0].present[1]);
    EXPECT_DOUBLE_EQ(r.forces[0].values[3 * 2], 5.0);
    ASSERT_EQ(r.stresses.size(), 1u);
    EXPECT_DOUBLE_EQ(r.stresses[0].v[5], 6.0);
    ASSERT_EQ(r.coordinates.size(), 1u);
    EXPECT_DOUBLE_EQ(r.coordinates[0].v[2], 30.0);
    // The participation factor row also begins with a mode number; a count of 2 shows it was not
    // taken for a third mode.
    ASSERT_EQ(r.frequencies.size(), 2u);
    // The value comes from the CYCLES/TIME column, not from the eigenvalue or the 55558.28 in
    // RAD/TIME.
    EXPECT_DOUBLE_EQ(r.frequencies[1], 8842.374);
}

// A node of a beam prints its three rotations after its translations: they go to
// the rotation table of the same step, which marks only those nodes.
TEST(DatFile, RotationsOfBeamNodes) {
    // This heading names the components as v(i) instead of vx,vy,vz, and its rows differ in
    // length: six numbers for nodes 1 and 2, three for node 3.
    const std::string dat =
        "\n displacements (v(i),i=1..ndof) for set NALL and time  0.1000000E+01\n\n"
        "         1  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00\n"
        "         2  0.000000E+00  7.936508E+00  9.523813E+00  4.369748E-03 -1.428572E-02  1.190476E-02\n"
        "         3  1.000000E+00  2.000000E+00  3.000000E+00\n";
    vykr::CalculixResults r;
    vykr::parse_calculix_dat(dat, 3, r);
    ASSERT_EQ(r.displacements.size(), 1u);
    ASSERT_EQ(r.rotations.size(), 1u);
    EXPECT_DOUBLE_EQ(r.displacements[0].values[3 * 2 + 2], 9.523813);
    EXPECT_TRUE(r.rotations[0].present[2]);
    // Index 7 is the second rotation of node 2, the fifth number of its row.
    EXPECT_DOUBLE_EQ(r.rotations[0].values[3 * 2 + 1], -1.428572e-2);
    EXPECT_TRUE(r.displacements[0].present[3]);
    EXPECT_FALSE(r.rotations[0].present[3]);
}

}  // namespace
