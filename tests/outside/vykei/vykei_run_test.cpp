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

}  // namespace
