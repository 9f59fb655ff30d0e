// vykei on real CalculiX runs: the first bending frequency of a cantilever, the
// mode-shape file, the bending and twisting of beams and a space frame against beam
// theory, and the failures.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame_theory.h"
#include "platform/process.h"
#include "solver_models.h"
#include "temp_folder.h"

namespace {

SolverModel vibrating_cantilever() {
    SolverModel model = make_box(10, 400, 20, 20, 20, 2, 2);
    clamp_end(model);
    return model;
}

TEST(FreeVibration, FirstBendingFrequencyOfACantilever) {
    SolverModel model = vibrating_cantilever();
    TempFolder folder;
    write_solver_model(folder.path(), model, 4);
    platform::ProgramRun run{VYKEI_PROGRAM, {}, folder.path(), folder.file("out.txt")};
    run.program = VYKEI_PROGRAM;
    setenv("VYK_CCX", VYK_CCX_PROGRAM, 1);
    ASSERT_EQ(platform::run_program(run), 0) << read_text_file(folder.file("out.txt"));

    std::ifstream in(folder.file("vykeio0.txt"));
    std::string title, line;
    long count = 0;
    std::getline(in, title);
    std::getline(in, line);
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld", &count), 1);
    ASSERT_EQ(count, 4);
    long mode = 0;
    double first = 0;
    std::getline(in, line);
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld %lf", &mode, &first), 2);
    EXPECT_EQ(mode, 1);

    // Euler-Bernoulli: f1 = 1.8751^2 / (2 pi) * sqrt(E I / (rho A L^4)).
    const double length = 400, side = 20;
    const double inertia = side * side * side * side / 12, area = side * side;
    const double expected =
        1.8751 * 1.8751 / (2 * M_PI) * std::sqrt(model.young * inertia / (model.density * area * std::pow(length, 4)));
    // 3 %: shear and rotary inertia (slenderness 20) and the mesh lower the solid's
    // frequency a little below the slender-beam value.
    EXPECT_NEAR(first / expected, 1.0, 0.03) << first << " against " << expected;

    // Mode shapes: per mode the number, the frequency and three runs of n doubles.
    const std::string shapes = read_text_file(folder.file("vyko6.bny"));
    const std::size_t n = model.nodes.size();
    ASSERT_EQ(shapes.size(), 4 * (4 + 8 + 24 * n));
    int32_t number = 0;
    double frequency = 0;
    std::memcpy(&number, shapes.data(), 4);
    std::memcpy(&frequency, shapes.data() + 4, 8);
    EXPECT_EQ(number, 1);
    EXPECT_DOUBLE_EQ(frequency, first);
}

TEST(FreeVibration, MissingEigenvalueCountOrDensityEndsWithAMarkedLine) {
    SolverModel model = make_box(17, 10, 2, 2, 2, 1, 1);
    clamp_end(model);
    TempFolder folder;
    write_solver_model(folder.path(), model, 0);  // no VIBRATION section
    write_text_file(folder.file("vykeio0.txt"), "old\n");
    EXPECT_EQ(vykr::vykei_main({}, {folder.path(), VYK_CCX_PROGRAM}), vykr::exit_input);
    EXPECT_NE(read_text_file(folder.file("vykei.log")).find("### vykmanage.txt names no number"), std::string::npos);
    EXPECT_EQ(read_text_file(folder.file("vykeio0.txt")), "<missing>");

    model.density = 0;
    write_solver_model(folder.path(), model, 3);
    write_text_file(folder.file("1.csv"), "210000;0.3;--\n--;--\n");
    EXPECT_EQ(vykr::vykei_main({}, {folder.path(), VYK_CCX_PROGRAM}), vykr::exit_input);
    EXPECT_NE(read_text_file(folder.file("vykei.log")).find("has no density"), std::string::npos);
    EXPECT_EQ(read_text_file(folder.file("vyko6.bny")), "<missing>");

    write_solver_model(folder.path(), vibrating_cantilever(), 2);
    EXPECT_EQ(vykr::vykei_main({}, {folder.path(), "/bin/false"}), vykr::exit_calculix);
    EXPECT_EQ(read_text_file(folder.file("vykeio0.txt")), "<missing>");
}

// Writes `model` into the folder with `modes` eigenvalues asked for and runs vykei on
// it; a failed run fails the test with the run's log. Called within
// ASSERT_NO_FATAL_FAILURE.
void solve_vibration(const TempFolder& folder, const SolverModel& model, int modes) {
    write_solver_model(folder.path(), model, modes);
    ASSERT_EQ(vykr::vykei_main({}, {folder.path(), VYK_CCX_PROGRAM}), vykr::exit_ok)
        << read_text_file(folder.file("vykei.log"));
}

// The frequencies of vykeio0.txt (empty when it cannot be read).
std::vector<double> frequencies_of(const std::string& folder) {
    std::ifstream in(folder + "/vykeio0.txt");
    std::string title, line;
    long count = 0;
    std::getline(in, title);
    std::getline(in, line);
    std::vector<double> found;
    if (std::sscanf(line.c_str(), "%ld", &count) != 1) return found;
    for (long i = 0; i < count && std::getline(in, line); ++i) {
        long mode = 0;
        double f = 0;
        if (std::sscanf(line.c_str(), "%ld %lf", &mode, &f) == 2) found.push_back(f);
    }
    return found;
}

// A cantilever of beams along `along` (x unless told) in `elements` elements, clamped
// at node 1.
SolverModel beam_cantilever(int type, int elements, double length, const std::string& row,
                            const std::array<double, 3>& along = {1, 0, 0}) {
    SolverModel model;
    model.dimension = type == 13 ? 2 : 3;
    model.dofs_per_node = type == 13 ? 3 : 6;
    const double norm = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
    for (int i = 0; i <= elements; ++i) {
        const double s = length * i / elements / norm;
        model.nodes.push_back({s * along[0], s * along[1], s * along[2]});
    }
    for (int i = 1; i <= elements; ++i) model.elements.push_back({type, {i, i + 1}});
    for (int d = 1; d <= model.dofs_per_node; ++d) model.conditions.push_back({1, d, 2, 0.0});
    model.elp = "1\n1 " + std::to_string(elements) + " " + row + "\n";
    return model;
}

// The first two bending frequencies of a beam cantilever of one and of ten elements,
// with the mass of QPARA times the density, are Euler-Bernoulli's
// f = beta^2 / (2 pi) sqrt(E I / (rho A L^4)), beta 1.8751 and 4.6941. The I-profile's
// area is not that of a rectangle of its second moments.
TEST(FreeVibration, BeamCantileverFollowsEulerBernoulli) {
    struct Case {
        int type;
        const char* row;
        double area, inertia;  // of the weaker bending the beam's plane allows
    };
    const Case cases[] = {
        {2, "14910 8.563e7 150 2.517e8 150 1.85e6 9.74e4", 14910, 8.563e7},
        {13, "14910 0 0 2.517e8 150 0 0", 14910, 2.517e8},
    };
    // Slender (L / H = 22 for the stronger way): shear and rotary inertia stay well below 1 %.
    const double length = 10000;
    for (const Case& c : cases) {
        for (const int elements : {1, 10}) {
            SolverModel model = beam_cantilever(c.type, elements, length, c.row);
            TempFolder folder;
            ASSERT_NO_FATAL_FAILURE(solve_vibration(folder, model, 2));
            const std::vector<double> f = frequencies_of(folder.path());
            ASSERT_EQ(f.size(), 2u);
            const double base =
                std::sqrt(model.young * c.inertia / (model.density * c.area * std::pow(length, 4))) / (2 * M_PI);
            EXPECT_NEAR(f[0], 1.87510407 * 1.87510407 * base, 0.02 * 1.8751 * 1.8751 * base)
                << "type " << c.type << ", " << elements << " elements";
            if (c.type == 13) {
                EXPECT_NEAR(f[1], 4.69409113 * 4.69409113 * base, 0.02 * 4.6941 * 4.6941 * base)
                    << "type " << c.type << ", " << elements << " elements";
            } else {
                // The second mode of the beam in space bends the stronger way.
                const double strong = base * std::sqrt(2.517e8 / c.inertia);
                EXPECT_NEAR(f[1], 1.87510407 * 1.87510407 * strong, 0.02 * 1.8751 * 1.8751 * strong)
                    << elements << " elements";
            }
            // The mode shapes hold the structure's nodes only.
            EXPECT_EQ(read_text_file(folder.file("vyko6.bny")).size(), 2 * (4 + 8 + 24 * model.nodes.size()));
        }
    }
}

// More eigenvalues than the deck's free degrees of freedom: refused before CalculiX
// starts, with both numbers; a run that fails leaves none of CalculiX's files. The
// two plane beams of the cantilever have two free nodes of 3 each, and each member
// goes into the deck as 16 segments whose 15 inner nodes keep 3 each: 6 + 90.
TEST(FreeVibration, EigenvalueCountAboveTheFreeDegreesOfFreedomIsRefused) {
    SolverModel model = beam_cantilever(13, 2, 1000, "100 0 0 833.3 5 0 0");
    TempFolder folder;
    write_solver_model(folder.path(), model, 97);
    EXPECT_EQ(vykr::vykei_main({}, {folder.path(), VYK_CCX_PROGRAM}), vykr::exit_input);
    const std::string log = read_text_file(folder.file("vykei.log"));
    EXPECT_NE(log.find("### EIGNUM 97 is above the model's 96 free degrees of freedom"), std::string::npos) << log;
    EXPECT_EQ(read_text_file(folder.file("vykr_ccx.inp")), "<missing>");

    write_solver_model(folder.path(), model, 96);
    EXPECT_EQ(vykr::vykei_main({}, {folder.path(), "/bin/false"}), vykr::exit_calculix);
    for (const char* name : {"vykr_ccx.inp", "vykr_ccx.dat", "vykr_ccx.frd", "vykr_ccx.sta", "vykr_ccx.log"})
        EXPECT_EQ(read_text_file(folder.file(name)), "<missing>") << name;
}

// The lowest frequencies of a clamped-free member by beam theory: bending about each
// section axis, f = beta^2 / (2 pi) sqrt(E I / (rho A L^4)); twist,
// f = (2k - 1) sqrt(G It / (rho (Iyy + Izz))) / (4 L); stretch, f = (2k - 1) sqrt(E / rho) / (4 L).
std::vector<double> cantilever_theory(const SolverModel& model, double length, double area, double iyy, double izz,
                                      double it, std::size_t count) {
    const double betas[] = {1.87510407, 4.69409113, 7.85475744, 10.99554073};
    const double shear = model.young / (2 * (1 + model.poisson));
    std::vector<double> f;
    for (double beta : betas) {
        for (double inertia : {iyy, izz}) {
            f.push_back(beta * beta / (2 * M_PI) *
                        std::sqrt(model.young * inertia / (model.density * area * std::pow(length, 4))));
        }
    }
    for (int k = 1; k <= 6; ++k) {
        f.push_back((2 * k - 1) * std::sqrt(shear * it / (model.density * (iyy + izz))) / (4 * length));
        f.push_back((2 * k - 1) * std::sqrt(model.young / model.density) / (4 * length));
    }
    std::sort(f.begin(), f.end());
    f.resize(count);
    return f;
}

// A cantilever twists at beam theory's frequency with its own torsion constant and
// bends at Euler-Bernoulli's with its own area and second moments, in the coarsest
// model (one element), cut into three, and aslant. The I-profile's four values are
// each its own: a rectangle of its second moments has neither its area nor its It,
// some 450 times smaller than Iyy + Izz (B31 segments of such a rectangle twisted at
// 176 Hz instead of 9.5 Hz). The shaft's It is twice the circle's I.
struct BeamSection {
    const char* row;  // of vykelp.txt after the range
    double area, iyy, izz, it;
};

struct TwistingCase {
    const char* name;
    int type;
    int elements;
    std::array<double, 3> along;
    double length;
    BeamSection section;
};

void PrintTo(const TwistingCase& c, std::ostream* out) { *out << c.name; }

class TwistingCantilever : public ::testing::TestWithParam<TwistingCase> {};

// IPE 300: A 5381 mm^2, Iyy 6.04e6 (the weak way), Izz 8.356e7, It 2.01e5 mm^4. The
// shaft: the circle of diameter 100.
const double shaft_area = 7853.98163, shaft_inertia = shaft_area * shaft_area / (4 * M_PI);
const BeamSection ipe300 = {"5381 6.04e6 50 8.356e7 150 2.01e5 1.88e4", 5381, 6.04e6, 8.356e7, 2.01e5};
const BeamSection shaft = {"7853.98163 0 0 0 0 0 0", shaft_area, shaft_inertia, shaft_inertia, 2 * shaft_inertia};
const TwistingCase twisting_cases[] = {
    {"IProfileOneElement", 2, 1, {1, 0, 0}, 4000, ipe300},
    {"IProfileThreeElementsAslant", 2, 3, {1, 2, 2}, 4000, ipe300},
    {"ShaftOneElement", 5, 1, {0, 0, 1}, 1000, shaft},
};

TEST_P(TwistingCantilever, TwistsAndBendsAsBeamTheorySays) {
    const TwistingCase& c = GetParam();
    constexpr std::size_t modes = 6;
    const SolverModel model = beam_cantilever(c.type, c.elements, c.length, c.section.row, c.along);
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve_vibration(folder, model, static_cast<int>(modes)));
    const std::vector<double> found = frequencies_of(folder.path());
    const std::vector<double> theory =
        cantilever_theory(model, c.length, c.section.area, c.section.iyy, c.section.izz, c.section.it, modes);
    ASSERT_EQ(found.size(), modes);
    // 1 %: Euler-Bernoulli leaves out shear and the rotary inertia of bending, as the
    // solver does; what is left is the cutting of each member into segments.
    for (std::size_t i = 0; i < modes; ++i) {
        EXPECT_NEAR(found[i] / theory[i], 1.0, 0.01)
            << "mode " << i + 1 << ": " << found[i] << " Hz against " << theory[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Sections, TwistingCantilever, ::testing::ValuesIn(twisting_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A table on four legs, one element per member, every foot clamped, against the frame
// worked out here with 12 pieces per member, once with the square's torsion constant
// and once with a quarter of it. Turning the table about its vertical axis and
// swaying it twist the legs and the beams: the quarter lowers those frequencies by
// about 4 %, and a rectangle's torsion (about 20 % above the square's It) would have
// raised them by about 1 %.
TEST(FreeVibration, SpaceTableFollowsTheFrameTheoryWithItsTorsionConstant) {
    constexpr double width = 4000, depth = 3000, height = 3000, side = 60;
    constexpr int modes = 8;
    const std::vector<std::array<double, 3>> corners = {
        {0, 0, 0},      {width, 0, 0},      {width, depth, 0},      {0, depth, 0},
        {0, 0, height}, {width, 0, height}, {width, depth, height}, {0, depth, height}};
    const std::vector<std::array<int, 2>> members = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
    SolverModel model;
    model.dofs_per_node = 6;
    for (const auto& c : corners) model.nodes.push_back({c[0], c[1], c[2]});
    for (const auto& m : members) model.elements.push_back({2, {m[0] + 1, m[1] + 1}});
    for (int foot = 1; foot <= 4; ++foot)
        for (int d = 1; d <= 6; ++d) model.conditions.push_back({foot, d, 2, 0.0});
    const FrameMaterial steel = {model.young, model.poisson, model.density};

    std::vector<std::vector<double>> runs;
    for (const double share : {1.0, 0.25}) {
        // The calculator's square: It = 0.141 a^4, Wt = 0.208 a^3.
        const FrameSection section = {side * side, std::pow(side, 4) / 12, std::pow(side, 4) / 12,
                                      share * 0.141 * std::pow(side, 4)};
        char row[200];
        std::snprintf(row, sizeof row, "1\n1 8 %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", section.area, section.iyy,
                      side / 2, section.izz, side / 2, section.it, 0.208 * std::pow(side, 3));
        model.elp = row;
        TempFolder folder;
        ASSERT_NO_FATAL_FAILURE(solve_vibration(folder, model, modes));
        const std::vector<double> found = frequencies_of(folder.path());
        ASSERT_EQ(found.size(), static_cast<std::size_t>(modes));
        const std::vector<double> theory =
            space_frame_frequencies(corners, members, {0, 1, 2, 3}, 12, section, steel, modes);
        // 0.2 %: both are Euler-Bernoulli frames with the mass of beam theory; they
        // differ in the pieces per member and in how the twist's mass is spread
        // along a piece.
        for (std::size_t k = 0; k < found.size(); ++k) {
            std::printf("table, It x %g: f%zu = %.5g Hz (frame theory %.5g, %+.3f %%)\n", share, k + 1, found[k],
                        theory[k], 100 * (found[k] / theory[k] - 1));
            EXPECT_NEAR(found[k] / theory[k], 1.0, 0.002)
                << "It x " << share << ", mode " << k + 1 << ": " << found[k] << " Hz against " << theory[k];
        }
        runs.push_back(found);
    }
    // The modes compared are ones the torsion constant moves by far more than the
    // tolerance above.
    double lowered = 0;
    for (std::size_t k = 0; k < runs[0].size(); ++k) lowered = std::max(lowered, 1 - runs[1][k] / runs[0][k]);
    EXPECT_GT(lowered, 0.03);
}

// A flat V of two plane bars pinned at its feet (x = -+4 h, y = 0) carries its apex
// (0, h), one element per bar. The apex's first mode is vertical: straight bars that
// turn about their feet, and that stretch as bars do, k L = x with
// h^2 cot x = a^2 x / 3 (the stretch's waves along each bar against the turning bars'
// inertia, rho A L / 3 at the apex), f = x / (2 pi L) sqrt(E / rho). A bar's mass
// lumped at its ends would give 18 % less. The truss has two free degrees of freedom,
// fewer than CalculiX's search for one eigenvalue needs of its own.
TEST(FreeVibration, FlatTrussVibratesWithItsBarsStiffnessAndMass) {
    constexpr double h = 250, a = 4 * h;
    SolverModel model;
    model.dimension = 2;
    model.dofs_per_node = 2;
    model.nodes = {{-a, 0, 0}, {a, 0, 0}, {0, h, 0}};
    model.elements = {{9, {1, 3}}, {9, {2, 3}}};
    for (int foot = 1; foot <= 2; ++foot)
        for (int d = 1; d <= 2; ++d) model.conditions.push_back({foot, d, 2, 0.0});
    model.elp = "1\n1 2 100 0 0 0 0 0 0\n";
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve_vibration(folder, model, 1));
    const std::vector<double> found = frequencies_of(folder.path());
    ASSERT_EQ(found.size(), 1u);

    // The root of h^2 cot x - a^2 x / 3 below pi / 2, where the left side falls through 0.
    double low = 1e-6, high = M_PI / 2;
    for (int step = 0; step < 100; ++step) {
        const double x = 0.5 * (low + high);
        (h * h / std::tan(x) - a * a * x / 3 > 0 ? low : high) = x;
    }
    const double length = std::hypot(a, h);
    const double expected = 0.5 * (low + high) / (2 * M_PI * length) * std::sqrt(model.young / model.density);
    // 0.5 %: one element's stretch with its consistent mass is close to the wave
    // (kL = 0.42) but not the wave.
    EXPECT_NEAR(found[0] / expected, 1.0, 0.005) << found[0] << " Hz against " << expected;
}

}  // namespace
