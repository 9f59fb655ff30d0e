// vykei on real CalculiX runs: the first bending frequency of a cantilever, the
// mode-shape file, and the failures.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A cantilever of beams along x in 1 or 10 elements, clamped at node 1.
SolverModel beam_cantilever(int type, int elements, double length, const std::string& row) {
    SolverModel model;
    model.dimension = type == 13 ? 2 : 3;
    model.dofs_per_node = type == 13 ? 3 : 6;
    for (int i = 0; i <= elements; ++i) model.nodes.push_back({length * i / elements, 0, 0});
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
            write_solver_model(folder.path(), model, 2);
            ASSERT_EQ(vykr::vykei_main({}, {folder.path(), VYK_CCX_PROGRAM}), vykr::exit_ok)
                << read_text_file(folder.file("vykei.log"));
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

}  // namespace
