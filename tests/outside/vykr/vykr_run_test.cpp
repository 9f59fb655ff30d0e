// vykr on real CalculiX runs: cantilevers against beam theory, uniform tension in
// every solid element type, a truss against hand statics, and every way a run fails.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/processors.h"
#include "run_vykr.h"
#include "solver_models.h"
#include "damaged_projects.h"
#include "environment_setting.h"
#include "temp_folder.h"
#include "vykr/solver_inputs.h"

namespace {

const char* const result_names[] = {"vyko0.txt", "vyko1.txt", "vyko2.txt", "vyko3.txt",
                                    "vyko4.txt", "vyko5.txt", "vyko8.txt"};

bool exists(const std::string& path) { return read_text_file(path) != "<missing>"; }

// ---------------------------------------------------------------------------
// Cantilever, clamped at x = 0, tip force in -y spread over the end face.

struct CantileverCase {
    const char* name;
    int type;
    int nx, ny, nz;
};

const CantileverCase cantilever_cases[] = {
    {"hexahedra20", 10, 10, 2, 2},
    {"tetrahedra10", 16, 10, 2, 2},
    {"hexahedra8_incompatible_modes", 1, 20, 4, 4},
};

class Cantilever : public ::testing::TestWithParam<CantileverCase> {};

TEST_P(Cantilever, TipDeflectionFollowsBeamTheoryAndReactionsCarryTheLoad) {
    const CantileverCase& c = GetParam();
    const double length = 200, height = 20, width = 20, force = -1000;
    SolverModel model = make_box(c.type, length, height, width, c.nx, c.ny, c.nz);
    clamp_end(model);
    load_end(model, length, 2, force);
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));

    const int n = static_cast<int>(model.nodes.size());
    NodeValues u;
    long load_case = 0;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, n, u, &load_case));
    EXPECT_EQ(load_case, 1);
    double tip = 0;
    const std::vector<int> end = nodes_at_x(model, length);
    for (int node : end) tip += u.y[static_cast<std::size_t>(node - 1)] / end.size();

    // Timoshenko beam: bending plus shear (shear coefficient 5/6).
    const double e = model.young, g = e / (2 * (1 + model.poisson));
    const double inertia = width * height * height * height / 12, area = width * height;
    const double expected =
        force * length * length * length / (3 * e * inertia) + force * length / (5.0 / 6.0 * g * area);
    // 3 %: the mesh, and the clamped face that beam theory does not know (it stops
    // the Poisson contraction at the root), keep the solid from the beam value.
    EXPECT_NEAR(tip / expected, 1.0, 0.03) << "tip " << tip << " beam " << expected;

    NodeValues f;
    ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), n, f));
    double reaction[3] = {0, 0, 0};
    for (int node : nodes_at_x(model, 0.0)) {
        reaction[0] += f.x[static_cast<std::size_t>(node - 1)];
        reaction[1] += f.y[static_cast<std::size_t>(node - 1)];
        reaction[2] += f.z[static_cast<std::size_t>(node - 1)];
    }
    // CalculiX prints seven digits: the sums agree to about 1e-4 of the load.
    EXPECT_NEAR(reaction[1], -force, 1e-4 * std::fabs(force));
    EXPECT_NEAR(reaction[0], 0.0, 1e-4 * std::fabs(force));
    EXPECT_NEAR(reaction[2], 0.0, 1e-4 * std::fabs(force));
}

INSTANTIATE_TEST_SUITE_P(Meshes, Cantilever, ::testing::ValuesIn(cantilever_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The iterative solvers stop at their own residual: a held cantilever passes the
// balance of its reactions with each of them.
TEST(Cantilever, EveryEquationSolverPassesTheBalanceOfAHeldModel) {
    SolverModel model = make_box(1, 200, 20, 20, 20, 4, 4);
    clamp_end(model);
    load_end(model, 200, 2, -1000);
    for (const char* solver : {"-choly", "-siccg", "-sorcg", "-parao"}) {
        TempFolder folder;
        write_solver_model(folder.path(), model);
        EXPECT_EQ(run_vykr(folder, {"-c", solver}), vykr::exit_ok) << solver << "\n"
                                                                   << read_text_file(folder.file("vykr.log"));
    }
}

// A short clamped block under one point load at a corner: the iterative solver
// stops at its own limit with reactions that miss the load by far. That is no
// model that is not held, but a solution not accurate enough; the direct solver
// computes the same model.
TEST(Cantilever, AnIterativeSolutionThatMissesTheBalanceIsCalledInaccurate) {
    SolverModel model = make_box(1, 40, 20, 20, 8, 4, 4);
    clamp_end(model);
    model.conditions.push_back({nodes_at_x(model, 40).back(), 2, 1, -1000});
    const struct {
        const char* solver;
        int status;
        std::vector<std::string> log_texts;
    } cases[] = {
        {"-siccg",
         vykr::exit_calculix,
         {"### The iterative solution is not accurate enough: reactions and loads along ", " do not balance (",
          "; the direct solver (\"Cholesky: direct\", -choly) solves without iterations\n",
          " of the loads, allowed 0.1 %\n"}},
        // The log names the balance and its tolerance in every run.
        {"-choly",
         vykr::exit_ok,
         {"vykr: calculation finished", "Balance of reactions and loads: largest rest ",
          " of the loads, allowed 0.0001 %\n"}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        write_solver_model(folder.path(), model);
        EXPECT_EQ(run_vykr(folder, {"-c", c.solver}), c.status) << c.solver;
        const std::string log = read_text_file(folder.file("vykr.log"));
        for (const std::string& text : c.log_texts) EXPECT_NE(log.find(text), std::string::npos) << log;
        EXPECT_EQ(log.find("The model is not held"), std::string::npos) << log;
    }
}

// ---------------------------------------------------------------------------
// Uniform tension: a block stretched by 0.1 % in x, free to contract, carries
// sigma = E * 0.001 everywhere, in every element type and under every criterion.

struct TensionCase {
    const char* name;
    int type;
    int criterion;
    int integration_order;
};

const TensionCase tension_cases[] = {
    {"tetrahedra4_von_mises", 17, 1, 2},         {"tetrahedra10_tresca", 16, 3, 3},
    {"hexahedra8_principal", 1, 2, 2},           {"hexahedra20_reduced_von_mises", 10, 1, 2},
    {"hexahedra20_full_no_criterion", 10, 0, 3}, {"hexahedra8_corner_nodes_only", 1, 1, 0},
};

class UniformTension : public ::testing::TestWithParam<TensionCase> {};

TEST_P(UniformTension, EveryStressValueIsTheUniaxialStress) {
    const TensionCase& c = GetParam();
    const double side = 10, stretch = 0.01;
    SolverModel model = make_box(c.type, side, side, side, 2, 2, 2);
    model.stress_criterion = c.criterion;
    model.integration_order = c.integration_order;
    for (int node : nodes_at_x(model, 0.0)) model.conditions.push_back({node, 1, 2, 0.0});
    for (int node : nodes_at_x(model, side)) model.conditions.push_back({node, 1, 2, stretch});
    // Rigid motions held at three nodes of the fixed face, contraction left free.
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& p = model.nodes[i];
        const int node = static_cast<int>(i + 1);
        if (p.x == 0 && p.y == 0 && p.z == 0) {
            model.conditions.push_back({node, 2, 2, 0.0});
            model.conditions.push_back({node, 3, 2, 0.0});
        } else if (p.x == 0 && p.y == side && p.z == 0) {
            model.conditions.push_back({node, 3, 2, 0.0});
        } else if (p.x == 0 && p.y == 0 && p.z == side) {
            model.conditions.push_back({node, 2, 2, 0.0});
        }
    }
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    const double sigma = model.young * stretch / side;
    const long written_criterion = c.criterion == 0 ? 1 : c.criterion;
    // Seven printed digits of CalculiX and the round-off of the extrapolation.
    const double tolerance = 1e-4 * sigma;

    // Corner-node and element stresses, read as the postprocessor reads them.
    std::ifstream o8(folder.file("vyko8.txt"));
    std::string line;
    ASSERT_TRUE(std::getline(o8, line));
    long corners = 0, criterion = -1, load_case = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld %ld", &corners, &criterion), 2);
    ASSERT_EQ(std::sscanf(line.c_str(), "%*d %*d %*s %ld", &load_case), 1);
    EXPECT_EQ(criterion, written_criterion);
    EXPECT_EQ(load_case, 1);
    const long corner_per_element = (c.type == 1 || c.type == 10) ? 8 : 4;
    EXPECT_EQ(corners, corner_per_element * static_cast<long>(model.elements.size()));
    for (long i = 0; i < corners; ++i) {
        long node = 0, element = 0;
        double value = 0;
        ASSERT_TRUE(std::getline(o8, line));
        ASSERT_EQ(std::sscanf(line.c_str(), "%ld %ld %lf", &node, &element, &value), 3);
        EXPECT_NEAR(value, sigma, tolerance) << "corner line " << i + 1;
    }
    long elements = 0;
    ASSERT_TRUE(std::getline(o8, line));
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld", &elements), 1);
    EXPECT_EQ(elements, static_cast<long>(model.elements.size()));
    for (long i = 0; i < elements; ++i) {
        long number = 0;
        double value = 0;
        ASSERT_TRUE(std::getline(o8, line));
        ASSERT_EQ(std::sscanf(line.c_str(), "%ld %lf", &number, &value), 2);
        EXPECT_NEAR(value, sigma, tolerance) << "element " << i + 1;
    }

    // Gauss-point stresses: none when the order asks for corner nodes only.
    std::ifstream o5(folder.file("vyko5.txt"));
    ASSERT_TRUE(std::getline(o5, line));
    long layout = 0, order = -1, criterion5 = -1, case5 = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld %ld %ld", &layout, &order, &criterion5), 3);
    ASSERT_EQ(std::sscanf(line.c_str(), "%*d %*d %*d %*s %ld", &case5), 1);
    EXPECT_EQ(layout, 3);
    EXPECT_EQ(order, c.integration_order);
    EXPECT_EQ(criterion5, written_criterion);
    long points = 0;
    while (std::getline(o5, line)) {
        double x, y, z, value;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf", &x, &y, &z, &value), 4);
        EXPECT_GE(x, 0.0);
        EXPECT_LE(x, side);
        EXPECT_NEAR(value, sigma, tolerance);
        ++points;
    }
    EXPECT_EQ(points > 0, c.integration_order != 0);
    if (c.integration_order != 0) {
        EXPECT_EQ(gauss_point_mismatch(folder.path(), model), "");
    }

    // The fixed face carries the whole tension.
    NodeValues f;
    ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), static_cast<int>(model.nodes.size()), f));
    double reaction = 0;
    for (int node : nodes_at_x(model, 0.0)) reaction += f.x[static_cast<std::size_t>(node - 1)];
    EXPECT_NEAR(reaction, -sigma * side * side, 1e-4 * sigma * side * side);
}

INSTANTIATE_TEST_SUITE_P(ElementTypes, UniformTension, ::testing::ValuesIn(tension_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A statically determinate truss in space: bar forces 0, +1000 and -1000*sqrt(2).

SolverModel make_truss() {
    SolverModel model;
    model.nodes = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
    model.elements = {{4, {1, 2}}, {4, {2, 3}}, {4, {1, 3}}};
    model.conditions = {{1, 1, 2, 0}, {1, 2, 2, 0}, {1, 3, 2, 0},    {2, 3, 2, 0},
                        {3, 1, 2, 0}, {3, 3, 2, 0}, {2, 2, 1, -1000}};
    model.elp = "1\n1 3 10 0 0 0 0 0 0\n";  // cross-section area 10
    return model;
}

TEST(Truss, DisplacementAndBarStressesFollowTheStatics) {
    SolverModel model = make_truss();
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    NodeValues u;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, 3, u));
    EXPECT_EQ(gauss_point_mismatch(folder.path(), model), "");
    // Virtual work: sum of N n L / (E A) over the two loaded bars.
    const double ea = model.young * 10;
    const double expected = -(1000.0 * 100 / ea + 2000.0 * 100 * std::sqrt(2.0) / ea);
    EXPECT_NEAR(u.y[1], expected, 1e-5 * std::fabs(expected));

    std::ifstream o8(folder.file("vyko8.txt"));
    std::string line;
    long corners = 0;
    std::getline(o8, line);
    std::sscanf(line.c_str(), "%ld", &corners);
    EXPECT_EQ(corners, 6);
    for (long i = 0; i <= corners; ++i) std::getline(o8, line);
    const double expected_means[3] = {0.0, 100.0, 100.0 * std::sqrt(2.0)};
    for (double mean : expected_means) {
        long number = 0;
        double value = -1;
        ASSERT_TRUE(std::getline(o8, line));
        std::sscanf(line.c_str(), "%ld %lf", &number, &value);
        EXPECT_NEAR(value, mean, 1e-3) << "element " << number;
    }
}

// ---------------------------------------------------------------------------
// Failures: a "###" line, the exit status, and no result file, old ones included.

struct FailureCase {
    const char* name;
    int expected_status;
    const char* log_text;  // expected in the "###" line
    void (*spoil_model)(SolverModel&);
    void (*spoil_files)(const TempFolder&);
    std::vector<std::string> args;
    const char* ccx;
};

// Keeps the forces and only the named supports (node, direction) of the model.
void hold_only(SolverModel& model, const std::vector<std::pair<int, int>>& supports) {
    std::vector<ModelCondition> kept;
    for (const ModelCondition& c : model.conditions)
        if (c.kind == 1) kept.push_back(c);
    for (const auto& [node, dof] : supports) kept.push_back({node, dof, 2, 0.0});
    model.conditions = kept;
}

SolverModel small_cantilever() {
    SolverModel model = make_box(17, 10, 2, 2, 2, 1, 1);
    clamp_end(model);
    load_end(model, 10, 2, -10);
    return model;
}

const FailureCase failure_cases[] = {
    {"shaft_without_cross_section",
     vykr::exit_input,
     "### Element 13 (type 5) has no cross-section value QPARA",
     [](SolverModel& m) {
         m.elements.push_back({5, {1, 2}});
     },
     nullptr,
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"shell16_element_type",
     vykr::exit_element_type,
     "### Element type 21 (element 13)",
     [](SolverModel& m) {
         m.elements.push_back({21, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4}});
     },
     nullptr,
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"six_node_element_type",
     vykr::exit_element_type,
     "### Element type 3 (element 13)",
     [](SolverModel& m) {
         m.elements.push_back({3, {1, 2, 3, 4, 5, 6}});
     },
     nullptr,
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"beam_without_section_values",
     vykr::exit_input,
     "### Element 13 (type 2) has no cross-section value QPARA",
     [](SolverModel& m) {
         m.elements.push_back({2, {1, 2}});
     },
     nullptr,
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"beam_without_moments_of_area",
     vykr::exit_input,
     "### vykelp.txt, elements 13 to 13: Iyy = 0, but element 13 (type 2) needs the second moment of area Iyy",
     [](SolverModel& m) {
         m.elements.push_back({2, {1, 2}});
         m.elp = "1\n13 13 4 0 0 0 0 0 0\n";
     },
     nullptr,
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"plate_element_type_already_at_check",
     vykr::exit_element_type,
     "### Element type 19",
     [](SolverModel& m) {
         m.elements.push_back({19, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4}});
     },
     nullptr,
     {"-t", "-choly"},
     VYK_CCX_PROGRAM},
    {"missing_structure",
     vykr::exit_input,
     "### File vyki1.txt is missing",
     nullptr,
     [](const TempFolder& f) { std::remove(f.file("vyki1.txt").c_str()); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"missing_material_assignment",
     vykr::exit_input,
     "### File vykmat.txt is missing",
     nullptr,
     [](const TempFolder& f) { std::remove(f.file("vykmat.txt").c_str()); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"missing_material_file",
     vykr::exit_input,
     "### File 1.csv is missing",
     nullptr,
     [](const TempFolder& f) { std::remove(f.file("1.csv").c_str()); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    // An optional input that never ends is named and ends the run: taken as missing,
    // the loads of vyki5.txt were once dropped from a run that reported success.
    {"surface_loads_link_to_dev_zero",
     vykr::exit_input,
     "### vyki5.txt is a device, not a file",
     nullptr,
     [](const TempFolder& f) {
         std::remove(f.file("vyki5.txt").c_str());
         std::filesystem::create_symlink("/dev/zero", f.file("vyki5.txt"));
     },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"solver_parameters_fifo",
     vykr::exit_input,
     "### vyki3.txt is a named pipe, not a file",
     nullptr,
     [](const TempFolder& f) {
         std::remove(f.file("vyki3.txt").c_str());
         mkfifo(f.file("vyki3.txt").c_str(), 0644);
     },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"material_gap",
     vykr::exit_input,
     "### Element 12 has no material",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("vykmat.txt"), "1\n1 11 2 1 0 1.csv\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"nonlinear_material_law",
     vykr::exit_input,
     "only the linear elastic material law",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("vykmat.txt"), "1\n1 12 2 1 1 1.csv\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    // A modulus that no material has never reaches CalculiX: 1e-300 once gave
    // displacements of 3.5e304 reported as a success.
    {"young_modulus_infinite",
     vykr::exit_input,
     "### File 1.csv is faulty: Young's modulus and Poisson ratio are missing",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("1.csv"), "inf;0.3;7.85e-9\n--;--\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"young_modulus_beyond_double",
     vykr::exit_input,
     "### File 1.csv is faulty: Young's modulus and Poisson ratio are missing",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("1.csv"), "1e400;0.3;7.85e-9\n--;--\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    // A modulus the file holds that is no number is named as it stands, not as missing.
    {"young_modulus_hexadecimal",
     vykr::exit_input,
     "### File 1.csv is faulty: Young's modulus 0x1p3 is no number",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("1.csv"), "0x1p3;0.3;7.85e-9\n--;--\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"poisson_ratio_no_number",
     vykr::exit_input,
     "### File 1.csv is faulty: Poisson ratio 0,3 is no number",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("1.csv"), "210000;0,3;7.85e-9\n--;--\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"young_modulus_below_any_material",
     vykr::exit_input,
     "### File 1.csv is faulty: Young's modulus or Poisson ratio out of range",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("1.csv"), "1e-300;0.3;7.85e-9\n--;--\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"young_modulus_above_any_material",
     vykr::exit_input,
     "### File 1.csv is faulty: Young's modulus or Poisson ratio out of range",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("1.csv"), "1e300;0.3;7.85e-9\n--;--\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"material_file_outside_the_folder",
     vykr::exit_input,
     "### File vykmat.txt is faulty",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("vykmat.txt"), "1\n1 12 2 1 0 ../1.csv\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    // A management file cut off in the middle leaves the run without the keys after
    // the cut: refused with the line where the file ends.
    {"management_file_cut_short",
     vykr::exit_input,
     "### File vykmanage.txt is faulty: line 15: the file ends here, before \"DYNAMIC END\"",
     nullptr,
     [](const TempFolder& f) {
         write_text_file(f.file("vykmanage.txt"), read_text_file(f.file("vykmanage.txt")).substr(0, 225));
     },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"management_eps_hexadecimal",
     vykr::exit_input,
     "### File vykmanage.txt is faulty: line 16: the value of EPS is no number: 0x1p-3",
     nullptr,
     [](const TempFolder& f) {
         std::string text = read_text_file(f.file("vykmanage.txt"));
         text.replace(text.find("1e-07"), 5, "0x1p-3");
         write_text_file(f.file("vykmanage.txt"), text);
     },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    // A density is read as every number is: "0x1p3" is none, not a model without mass.
    {"material_density_hexadecimal",
     vykr::exit_input,
     "### File 1.csv is faulty: density 0x1p3 is no number",
     nullptr,
     [](const TempFolder& f) { write_text_file(f.file("1.csv"), "210000;0.3;0x1p3\n--;--\n"); },
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"no_supports",
     vykr::exit_input,
     "### No supports",
     [](SolverModel& m) {
         std::vector<ModelCondition> forces;
         for (const ModelCondition& c : m.conditions)
             if (c.kind == 1) forces.push_back(c);
         m.conditions = forces;
     },
     nullptr,
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"constraint_on_a_missing_node",
     vykr::exit_input,
     "### File vyki2.txt",
     [](SolverModel& m) {
         m.conditions.push_back({999, 1, 2, 0});
     },
     nullptr,
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"unknown_solver_word", vykr::exit_usage, "### Usage", nullptr, nullptr, {"-c", "-gauss"}, VYK_CCX_PROGRAM},
    {"no_mode_word", vykr::exit_usage, "### Usage", nullptr, nullptr, {}, VYK_CCX_PROGRAM},
    {"calculix_fails",
     vykr::exit_calculix,
     "### CalculiX ended with status 1",
     nullptr,
     nullptr,
     {"-c", "-choly"},
     "/bin/false"},
    {"calculix_missing",
     vykr::exit_calculix,
     "### The solver program /nonexistent/ccx was not found: install CalculiX with "
     "\"apt-get install calculix-ccx\"",
     nullptr,
     nullptr,
     {"-c", "-choly"},
     "/nonexistent/ccx"},
    // One x support and tip forces along y: nothing can carry them, with any solver.
    {"loads_along_an_unheld_axis",
     vykr::exit_input,
     "### The model is not held: load along y but no support along it",
     [](SolverModel& m) {
         hold_only(m, {{1, 1}});
     },
     nullptr,
     {"-c", "-siccg"},
     VYK_CCX_PROGRAM},
    // Held at one node along every axis: the beam can still turn about it, which
    // the check finds before any solver starts.
    {"free_to_turn_about_one_node",
     vykr::exit_input,
     "### The model is not held: the part with node 1 (12 nodes) can turn about",
     [](SolverModel& m) {
         hold_only(m, {{1, 1}, {1, 2}, {1, 3}});
     },
     nullptr,
     {"-c", "-choly"},
     VYK_CCX_PROGRAM},
    {"calculix_writes_nothing",
     vykr::exit_calculix,
     "### CalculiX wrote no results",
     nullptr,
     nullptr,
     {"-c", "-choly"},
     "/bin/true"},
};

// ---------------------------------------------------------------------------
// Iterative solutions end: a model that is not held never reaches the solver, and
// a solver that neither converges nor ends is stopped at the bounds of the run.

struct BoundCase {
    const char* name;
    void (*spoil_model)(SolverModel&);
    const char* ccx_script;  // a stand-in for CalculiX; nullptr: the real one
    long iteration_limit;
    double seconds_limit;
    int expected_status;
    const char* log_text;
};

const BoundCase bound_cases[] = {
    {"held_model_converges", nullptr, nullptr, 0, 60.0, vykr::exit_ok,
     "bounds of the iterative solver: 10000 iterations, 60.000 s"},
    {"model_free_to_turn_is_refused_before_the_solver",
     [](SolverModel& m) {
         hold_only(m, {{1, 1}, {1, 2}, {1, 3}});
     },
     nullptr, 0, 60.0, vykr::exit_input, "### The model is not held: the part with node 1 (12 nodes) can turn about"},
    {"part_without_support_is_refused",
     [](SolverModel& m) {
         const int first = static_cast<int>(m.nodes.size()) + 1;
         for (const ModelNode& p : {ModelNode{20, 0, 0}, ModelNode{21, 0, 0}, ModelNode{20, 1, 0}, ModelNode{20, 0, 1}})
             m.nodes.push_back(p);
         m.elements.push_back({17, {first, first + 1, first + 2, first + 3}});
     },
     nullptr, 0, 60.0, vykr::exit_input, "### The model is not held: the part with node 13 (4 nodes) can move along"},
    {"endless_iterations_stop_at_the_iteration_bound", nullptr,
     "i=0; while :; do i=$((i+1)); echo \" iteration= $i, error= 1.0e+00, limit=1.0e-04\"; done", 50, 60.0,
     vykr::exit_calculix,
     "### The iterative equation solver did not converge within 50 iterations: stopped; "
     "the direct solver (\"Cholesky: direct\", -choly) solves without iterations"},
    {"silent_solver_stops_at_the_time_bound", nullptr, "exec sleep 600", 0, 1.0, vykr::exit_calculix,
     "### The iterative equation solver found no solution within 1.000 s: stopped"},
};

class IterativeBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(IterativeBounds, EndTheRunWithinThemAndSaySo) {
    const BoundCase& c = GetParam();
    SolverModel model = small_cantilever();
    if (c.spoil_model != nullptr) c.spoil_model(model);
    TempFolder folder;
    write_solver_model(folder.path(), model);
    std::string ccx = VYK_CCX_PROGRAM;
    if (c.ccx_script != nullptr) {
        ccx = folder.file("fake_ccx.sh");
        write_text_file(ccx, std::string("#!/bin/sh\n") + c.ccx_script + "\n");
        std::filesystem::permissions(ccx, std::filesystem::perms::owner_all);
    }
    vykr::RunEnvironment environment{folder.path(), ccx};
    environment.iteration_limit = c.iteration_limit;
    environment.seconds_limit = c.seconds_limit;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vykr::vykr_main({"-c", "-siccg"}, environment), c.expected_status);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string log = read_text_file(folder.file("vykr.log"));
    EXPECT_NE(log.find(c.log_text), std::string::npos) << log;
    // The limit ends the run; the margin is for starting and a busy machine, not for another limit.
    EXPECT_LT(seconds, c.seconds_limit + 60.0);
    for (const char* name : result_names)
        EXPECT_EQ(exists(folder.file(name)), c.expected_status == vykr::exit_ok) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, IterativeBounds, ::testing::ValuesIn(bound_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, EndWithAMarkedLineAStatusAndNoResultFile) {
    const FailureCase& c = GetParam();
    SolverModel model = small_cantilever();
    TempFolder folder;
    if (c.spoil_model != nullptr) c.spoil_model(model);
    write_solver_model(folder.path(), model);
    if (c.spoil_files != nullptr) c.spoil_files(folder);
    for (const char* name : result_names) write_text_file(folder.file(name), "old result\n");

    EXPECT_EQ(run_vykr(folder, c.args, c.ccx), c.expected_status);
    const std::string log = read_text_file(folder.file("vykr.log"));
    EXPECT_NE(log.find(c.log_text), std::string::npos) << log;
    for (const char* name : result_names) EXPECT_FALSE(exists(folder.file(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Failures, ::testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The damaged projects that the window names at Open are refused alike, with the file,
// its line and the reason in the log, before CalculiX is asked for anything.
TEST(DamagedProjects, AreRefusedWithFileLineAndReason) {
    const std::string example = std::string(VYK_SOURCE_DIR) + "/examples/cantilever";
    for (const DamagedProject& row : damaged_projects(example)) {
        if (!row.read_by_vykr) continue;
        SCOPED_TRACE(row.name);
        TempFolder folder;
        std::filesystem::copy(
            example, folder.path(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        row.spoil(folder.path());
        EXPECT_EQ(run_vykr(folder), vykr::exit_input);
        const std::string log = read_text_file(folder.file("vykr.log"));
        const std::string named =
            std::string("### File ") + row.file + " is faulty: line " + std::to_string(row.line) + ": ";
        const std::size_t at = log.find(named);
        EXPECT_NE(at, std::string::npos) << log;
        if (at != std::string::npos) {
            EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(row.says), std::string::npos) << log;
        }
        for (const char* name : result_names) EXPECT_FALSE(exists(folder.file(name))) << name;
    }
}

TEST(CheckOnly, ChecksTheInputAndWritesNoResults) {
    SolverModel model = small_cantilever();
    TempFolder folder;
    write_solver_model(folder.path(), model);
    EXPECT_EQ(run_vykr(folder, {"-t", "-siccg"}), vykr::exit_ok);
    EXPECT_NE(read_text_file(folder.file("vykr.log")).find("input checked"), std::string::npos);
    EXPECT_NE(read_text_file(folder.file("vykr.dyn")).find("ITERATIVE CHOLESKY"), std::string::npos);
    for (const char* name : result_names) EXPECT_FALSE(exists(folder.file(name))) << name;
}

// The installed CalculiX has no PARDISO: asked for it by word or by ICFLAG, the check
// names SPOOLES, which computes in its place, says why in the log and records it; the
// other choices run as named, without that line.
TEST(CheckOnly, APardisoChoiceNamesTheSolverThatComputesIt) {
    const char* const reason =
        "Pardiso is not in the installed CalculiX; its direct solver SPOOLES computes in its place\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* icflag;
        const char* solver;
        bool substituted;
    } cases[] = {
        {"word", {"-t", "-parao"}, "0", "SPOOLES", true},
        {"icflag_without_a_word", {"-t"}, "3", "SPOOLES", true},
        {"direct", {"-t", "-choly"}, "3", "SPOOLES", false},
        {"iterative_by_icflag", {"-t"}, "2", "ITERATIVE SCALING", false},
    };
    const SolverModel model = small_cantilever();
    for (const auto& c : cases) {
        TempFolder folder;
        write_solver_model(folder.path(), model);
        std::string manage = read_text_file(folder.file("vykmanage.txt"));
        const std::size_t at = manage.find("   ICFLAG          0\n");
        ASSERT_NE(at, std::string::npos);
        manage.replace(at, 21, std::string("   ICFLAG          ") + c.icflag + "\n");
        write_text_file(folder.file("vykmanage.txt"), manage);
        EXPECT_EQ(run_vykr(folder, c.args), vykr::exit_ok) << c.name;
        const std::string log = read_text_file(folder.file("vykr.log"));
        EXPECT_NE(log.find(std::string("equation solver ") + c.solver + ","), std::string::npos) << c.name << log;
        EXPECT_EQ(log.find(reason) != std::string::npos, c.substituted) << c.name << log;
        EXPECT_NE(read_text_file(folder.file("vykr.dyn")).find(std::string("\"") + c.solver + "\""), std::string::npos)
            << c.name;
    }
}

// The program as the solver run starts it: argv words, working folder, status.
TEST(Program, RunsInItsWorkingFolderAndReportsByStatus) {
    SolverModel model = small_cantilever();
    TempFolder folder;
    write_solver_model(folder.path(), model);
    platform::ProgramRun run{VYKR_PROGRAM, {"-c", "-sorcg"}, folder.path(), folder.file("out.txt")};
    EXPECT_EQ(platform::run_program(run), 0) << read_text_file(folder.file("out.txt"));
    for (const char* name : result_names) EXPECT_TRUE(exists(folder.file(name))) << name;
    // CalculiX's own files are gone after a good run.
    EXPECT_FALSE(exists(folder.file("vykr_ccx.dat")));

    model.elements.push_back({3, {1, 2, 3, 4, 5, 6}});  // no CalculiX element has its shape
    write_solver_model(folder.path(), model);
    run.args = {"-t", "-choly"};
    EXPECT_EQ(platform::run_program(run), vykr::exit_element_type);
    EXPECT_NE(read_text_file(folder.file("out.txt")).find("### Element type 3"), std::string::npos);
    for (const char* name : result_names) EXPECT_FALSE(exists(folder.file(name))) << name;
}

// The run record and the log tell how long CalculiX ran and how long vykr spent
// around it. A CalculiX that first idles half a second shows where the time goes: a
// split that counted CalculiX's time as vykr's would give vykr the larger share.
std::string record_value(const std::string& record, const std::string& key) {
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, value;
        if (words >> name >> value && name == key) return value;
    }
    return "<missing>";
}

TEST(Timing, RecordAndLogSplitTheRunIntoCalculixAndTheRest) {
    SolverModel model = small_cantilever();
    TempFolder folder;
    write_solver_model(folder.path(), model);
    const std::string slow_ccx = folder.file("slow_ccx.sh");
    write_text_file(slow_ccx, std::string("#!/bin/sh\nsleep 0.5\nexec ") + VYK_CCX_PROGRAM + " \"$@\"\n");
    std::filesystem::permissions(slow_ccx, std::filesystem::perms::owner_all);
    ASSERT_EQ(run_vykr(folder, {"-c", "-choly"}, slow_ccx), vykr::exit_ok) << read_text_file(folder.file("vykr.log"));

    const std::string record = read_text_file(folder.file("vykr.dyn"));
    const std::string ccx = record_value(record, "TIMECCX");
    const std::string own = record_value(record, "TIMEOWN");
    ASSERT_NE(ccx, "<missing>") << record;
    ASSERT_NE(own, "<missing>") << record;
    EXPECT_GE(std::stod(ccx), 0.5);
    EXPECT_GE(std::stod(own), 0.0);
    // The conversions of a twelve-element model take less than the idle half second and
    // CalculiX's own work on it. Not less than a fixed time: on a crowded machine under
    // the sanitizers they took 0.51 s, and CalculiX's work stretches with them.
    EXPECT_LT(std::stod(own), std::stod(ccx));
    const std::string log = read_text_file(folder.file("vykr.log"));
    EXPECT_NE(log.find("time: CalculiX " + ccx + " s, vykr outside CalculiX " + own + " s\n"), std::string::npos)
        << log;
}

TEST(Timing, GermanLogNamesTheSameTimes) {
    SolverModel model = small_cantilever();
    TempFolder folder;
    write_solver_model(folder.path(), model);
    write_text_file(folder.file("vyk.dyn"), "DYNAMIC START\nLanguage / Sprache\nGERMAN\nDYNAMIC END\n");
    ASSERT_EQ(run_vykr(folder), vykr::exit_ok) << read_text_file(folder.file("vykr.log"));
    const std::string record = read_text_file(folder.file("vykr.dyn"));
    const std::string log = read_text_file(folder.file("vykr.log"));
    EXPECT_NE(log.find("Zeit: CalculiX " + record_value(record, "TIMECCX") + " s, vykr ohne CalculiX " +
                       record_value(record, "TIMEOWN") + " s\n"),
              std::string::npos)
        << log;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Beams, plates and rings: the element types CalculiX builds out of solids.

// Rewrites the eighth value of the structure file's header line (the plate flag).
void set_plate_flag(const TempFolder& folder) {
    std::string text = read_text_file(folder.file("vyki1.txt"));
    const std::size_t end = text.find('\n');
    std::string header = text.substr(0, end);
    header.replace(header.size() - 3, 1, "1");  // "... 0 0 0" -> "... 1 0"
    write_text_file(folder.file("vyki1.txt"), header + text.substr(end));
}

// The corner value of node 1 in element 1 in "vyko8.txt".
double root_corner_stress(const TempFolder& folder) {
    std::ifstream o8(folder.file("vyko8.txt"));
    std::string line;
    std::getline(o8, line);
    long node = 0, element = 0;
    double value = 0;
    while (std::getline(o8, line)) {
        if (std::sscanf(line.c_str(), "%ld %ld %lf", &node, &element, &value) == 3 && node == 1 && element == 1) {
            return value;
        }
    }
    return -1;
}

struct BeamCase {
    const char* name;
    int type;     // 2 beam in space, 13 beam in the plane
    int dof;      // loaded degree of freedom at the tip
    double load;  // force or moment
};

// A rectangle 10 wide (along z for a beam along x) and 20 high (along y).
const double beam_length = 1000, beam_width = 10, beam_height = 20;
const double beam_iyy = beam_height * beam_width * beam_width * beam_width / 12;
const double beam_izz = beam_width * beam_height * beam_height * beam_height / 12;
// The cross-section calculator's torsion values of that rectangle (B = 1, H = 2 gives
// It 0.290664 and Wt 0.589287).
const double beam_it = 2906.64, beam_wt = 589.287;

const BeamCase beam_cases[] = {
    {"space_force_y", 2, 2, -100},  {"space_force_z", 2, 3, 50},      {"space_moment_z", 2, 6, 20000},
    {"plane_force_y", 13, 2, -100}, {"plane_moment_z", 13, 3, 20000},
};

class BeamCantilever : public ::testing::TestWithParam<BeamCase> {};

TEST_P(BeamCantilever, TipFollowsBeamTheoryAndTheSupportCarriesTheLoad) {
    const BeamCase& c = GetParam();
    const bool space = c.type == 2;
    SolverModel model;
    model.dimension = space ? 3 : 2;
    model.dofs_per_node = space ? 6 : 3;
    const int elements = 20;
    for (int i = 0; i <= elements; ++i) model.nodes.push_back({beam_length * i / elements, 0, 0});
    for (int i = 1; i <= elements; ++i) model.elements.push_back({c.type, {i, i + 1}});
    for (int d = 1; d <= model.dofs_per_node; ++d) model.conditions.push_back({1, d, 2, 0});
    const int tip = elements + 1;
    model.conditions.push_back({tip, c.dof, 1, c.load});
    char elp[200];
    std::snprintf(elp, sizeof elp, "1\n1 %d %g %g %g %g %g %g %g\n", elements, beam_width * beam_height,
                  space ? beam_iyy : 0.0, space ? beam_width / 2 : 0.0, beam_izz, beam_height / 2,
                  space ? beam_it : 0.0, space ? beam_wt : 0.0);
    model.elp = elp;
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    EXPECT_EQ(gauss_point_mismatch(folder.path(), model), "");

    const int n = static_cast<int>(model.nodes.size());
    NodeValues u;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, n, u));
    const double e = model.young, l = beam_length;
    const bool moment = c.dof == 6 || (!space && c.dof == 3);
    const bool about_y = space && c.dof == 3;  // a force along z bends about y with Iyy
    const double inertia = about_y ? beam_iyy : beam_izz;
    const double expected = moment ? c.load * l * l / (2 * e * inertia) : c.load * l * l * l / (3 * e * inertia);
    const double tip_deflection = about_y ? u.z[tip - 1] : u.y[tip - 1];
    // Beam theory without shear; the slender rectangle shears by 0.1 %.
    EXPECT_NEAR(tip_deflection / expected, 1.0, 0.002) << tip_deflection << " vs " << expected;

    NodeValues f;
    ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), n, f));
    // The clamp carries the whole load, and nothing along the beam.
    const double load[3] = {0.0, c.dof == 2 ? c.load : 0.0, c.dof == 3 && space ? c.load : 0.0};
    const double reaction[3] = {f.x[0], f.y[0], f.z[0]};
    EXPECT_NEAR(reaction[0], 0.0, 1e-6 * std::fabs(c.load)) << "along the beam";
    for (int k = 1; k < 3; ++k) {
        EXPECT_NEAR(reaction[k], -load[k], 1e-4 * std::fabs(c.load)) << "component " << k;
    }

    // The support's moment shows in the root's fibre stress: sigma = M zmax / I.
    const double root_moment = moment ? c.load : c.load * l;
    const double fibre = about_y ? beam_width / 2 : beam_height / 2;
    const double sigma = std::fabs(root_moment) * fibre / inertia;
    EXPECT_NEAR(root_corner_stress(folder) / sigma, 1.0, 0.01) << "root stress";
}

INSTANTIATE_TEST_SUITE_P(Types, BeamCantilever, ::testing::ValuesIn(beam_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A beam in space clamped at both ends under a force and a moment at a third of its
// length: statically indeterminate, so each clamp's share comes from the beams. The
// two reactions together carry the load in every direction.
TEST(BeamClampedAtBothEnds, ReactionsTogetherCarryTheLoad) {
    SolverModel model;
    model.dimension = 3;
    model.dofs_per_node = 6;
    const int elements = 9;
    for (int i = 0; i <= elements; ++i) model.nodes.push_back({beam_length * i / elements, 0, 0});
    for (int i = 1; i <= elements; ++i) model.elements.push_back({2, {i, i + 1}});
    for (int d = 1; d <= 6; ++d) {
        model.conditions.push_back({1, d, 2, 0});
        model.conditions.push_back({elements + 1, d, 2, 0});
    }
    const double load[3] = {30, -100, 50};
    for (int d = 1; d <= 3; ++d) model.conditions.push_back({4, d, 1, load[d - 1]});
    model.conditions.push_back({4, 6, 1, 5000});
    char elp[200];
    std::snprintf(elp, sizeof elp, "1\n1 %d %g %g %g %g %g %g %g\n", elements, beam_width * beam_height, beam_iyy,
                  beam_width / 2, beam_izz, beam_height / 2, beam_it, beam_wt);
    model.elp = elp;
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));

    const int n = static_cast<int>(model.nodes.size());
    NodeValues f;
    ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), n, f));
    const double sum[3] = {f.x[0] + f.x[n - 1], f.y[0] + f.y[n - 1], f.z[0] + f.z[n - 1]};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(sum[k], -load[k], 1e-4 * 100) << "component " << k;
    }
    // The axial load splits by the stiffness of the two parts: two thirds to the near clamp.
    EXPECT_NEAR(f.x[0], -20.0, 1e-2);
    EXPECT_NEAR(f.x[n - 1], -10.0, 1e-2);
}

// Shafts (type 5): CalculiX's three-node beam with a circular section, whose
// cross-section area QPARA gives the diameter.
const double shaft_diameter = 20;
const double shaft_area = 3.141592653589793 * shaft_diameter * shaft_diameter / 4;
const double shaft_inertia = 3.141592653589793 * std::pow(shaft_diameter, 4) / 64;

// A shaft of `elements` elements from the origin along the unit vector `along`, all
// six degrees of freedom held at the nodes listed.
SolverModel straight_shaft(const double along[3], int elements, double length, const std::vector<int>& clamped) {
    SolverModel model;
    model.dimension = 3;
    model.dofs_per_node = 6;
    for (int i = 0; i <= elements; ++i) {
        const double s = length * i / elements;
        model.nodes.push_back({s * along[0], s * along[1], s * along[2]});
    }
    for (int i = 1; i <= elements; ++i) model.elements.push_back({5, {i, i + 1}});
    for (int node : clamped)
        for (int d = 1; d <= 6; ++d) model.conditions.push_back({node, d, 2, 0});
    char elp[200];
    std::snprintf(elp, sizeof elp, "1\n1 %d %.17g 0 0 0 0 0 0\n", elements, shaft_area);
    model.elp = elp;
    return model;
}

struct ShaftCase {
    const char* name;
    double along[3];  // the shaft's direction
    int dof;          // the tip force's direction, across the shaft
};

// Along an axis, and aslant, where the force CalculiX prints at the clamp is not
// the one the shaft exerts.
const ShaftCase shaft_cases[] = {
    {"along_x_force_y", {1, 0, 0}, 2},    {"along_x_force_z", {1, 0, 0}, 3}, {"along_y_force_x", {0, 1, 0}, 1},
    {"along_y_force_z", {0, 1, 0}, 3},    {"along_z_force_x", {0, 0, 1}, 1}, {"along_z_force_y", {0, 0, 1}, 2},
    {"aslant_force_z", {0.6, 0.8, 0}, 3},
};

class ShaftCantilever : public ::testing::TestWithParam<ShaftCase> {};

TEST_P(ShaftCantilever, TipFollowsBeamTheoryAndTheClampCarriesTheLoad) {
    const ShaftCase& c = GetParam();
    const int elements = 20;
    const double length = 1000, load = -100;
    SolverModel model = straight_shaft(c.along, elements, length, {1});
    const int tip = elements + 1;
    model.conditions.push_back({tip, c.dof, 1, load});
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    EXPECT_EQ(gauss_point_mismatch(folder.path(), model), "");

    const int n = tip;
    NodeValues u;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, n, u));
    const double expected = load * length * length * length / (3 * model.young * shaft_inertia);
    const double tip_values[3] = {u.x[tip - 1], u.y[tip - 1], u.z[tip - 1]};
    EXPECT_NEAR(tip_values[c.dof - 1] / expected, 1.0, 0.002) << tip_values[c.dof - 1] << " vs " << expected;

    // The clamp carries the load and nothing else, to the digits the shaft's end
    // forces are formed from (twenty short elements lose about three).
    NodeValues f;
    ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), n, f));
    const double reaction[3] = {f.x[0], f.y[0], f.z[0]};
    for (int k = 0; k < 3; ++k) {
        const double wanted = k + 1 == c.dof ? -load : 0.0;
        EXPECT_NEAR(reaction[k], wanted, 1e-3 * std::fabs(load)) << "component " << k + 1;
    }

    // The clamp's moment in the root's fibre stress, sigma = M (d / 2) / I, whatever
    // the bending plane.
    const double sigma = std::fabs(load) * length * shaft_diameter / 2 / shaft_inertia;
    EXPECT_NEAR(root_corner_stress(folder) / sigma, 1.0, 0.01) << "root stress";
}

INSTANTIATE_TEST_SUITE_P(Axes, ShaftCantilever, ::testing::ValuesIn(shaft_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A shaft clamped at both ends under forces and a moment at a third of its length:
// the two clamps share the load, and together they carry it in every direction.
TEST(ShaftClampedAtBothEnds, ReactionsTogetherCarryTheLoad) {
    const double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        const int elements = 9;
        SolverModel model = straight_shaft(axes[axis], elements, 900, {1, elements + 1});
        const double load[3] = {30, -100, 50};
        for (int d = 1; d <= 3; ++d) model.conditions.push_back({4, d, 1, load[d - 1]});
        model.conditions.push_back({4, 6, 1, 5000});
        TempFolder folder;
        write_solver_model(folder.path(), model);
        ASSERT_EQ(run_vykr(folder), vykr::exit_ok) << axis << read_text_file(folder.file("vykr.log"));

        const int n = elements + 1;
        NodeValues f;
        ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), n, f));
        const double near[3] = {f.x[0], f.y[0], f.z[0]};
        const double far[3] = {f.x[n - 1], f.y[n - 1], f.z[n - 1]};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(near[k] + far[k], -load[k], 1e-4 * 100) << "axis " << axis << " component " << k;
        }
        // The load along the shaft splits by the stiffness of the two parts: two
        // thirds to the near clamp.
        EXPECT_NEAR(near[axis], -2.0 / 3 * load[axis], 1e-3 * std::fabs(load[axis])) << "axis " << axis;
        EXPECT_NEAR(far[axis], -1.0 / 3 * load[axis], 1e-3 * std::fabs(load[axis])) << "axis " << axis;
    }
}

// A plate strip of 8-node plates, clamped at x = 0, a line load along its free end.
// A strip of plates clamped along one short edge, its other edge loaded: the
// eight-node quadrilateral (type 20) and the six-node triangle (type 18, two per cell).
class PlateStrip : public ::testing::TestWithParam<int> {};

TEST_P(PlateStrip, DeflectionFollowsBeamTheory) {
    const int type = GetParam();
    const double length = 1000, width = 100, thickness = 10, force = 20;
    const int cells = 10;
    std::vector<std::vector<int>> at;
    SolverModel model = make_plate_strip(type, length, width, cells, at);
    // Poisson ratio 0: the strip bends as a beam, without the plate's stiffening
    // (1 - nu^2) that beam theory does not know.
    model.poisson = 0.0;
    for (int j = 0; j <= 2; ++j) {
        for (int d = 1; d <= 3; ++d) model.conditions.push_back({at[0][j], d, 2, 0});
    }
    // The consistent shares of a quadratic edge: 1/6, 4/6, 1/6.
    model.conditions.push_back({at[2 * cells][0], 1, 1, force / 6});
    model.conditions.push_back({at[2 * cells][1], 1, 1, force * 4 / 6});
    model.conditions.push_back({at[2 * cells][2], 1, 1, force / 6});
    char elp[100];
    std::snprintf(elp, sizeof elp, "1\n1 %d %g 0 0 0 0 0 0\n", static_cast<int>(model.elements.size()), thickness);
    model.elp = elp;
    TempFolder folder;
    write_solver_model(folder.path(), model);
    set_plate_flag(folder);
    ASSERT_EQ(run_vykr(folder), vykr::exit_ok) << read_text_file(folder.file("vykr.log"));
    EXPECT_EQ(gauss_point_mismatch(folder.path(), model), "");

    // The plate layout: one deflection per node line.
    std::ifstream in(folder.file("vyko2.txt"));
    std::string line;
    for (int k = 0; k < 5; ++k) std::getline(in, line);
    std::vector<double> w;
    long number = 0;
    double value = 0;
    while (std::getline(in, line) && std::sscanf(line.c_str(), "%ld %lf", &number, &value) == 2) {
        w.push_back(value);
    }
    ASSERT_EQ(w.size(), model.nodes.size());
    const double inertia = width * thickness * thickness * thickness / 12;
    const double expected = force * length * length * length / (3 * model.young * inertia);
    const double tip = w[static_cast<std::size_t>(at[2 * cells][1] - 1)];
    EXPECT_NEAR(tip / expected, 1.0, 0.03) << tip << " vs " << expected;

    NodeValues f;
    ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), static_cast<int>(model.nodes.size()), f));
    double reaction = 0;
    for (int j = 0; j <= 2; ++j) reaction += f.z[static_cast<std::size_t>(at[0][j] - 1)];
    EXPECT_NEAR(reaction, -force, 1e-3 * force);
}

INSTANTIATE_TEST_SUITE_P(ElementTypes, PlateStrip, ::testing::Values(20, 18),
                         [](const auto& info) { return info.param == 20 ? "quadrilaterals8" : "triangles6"; });

// A thick cylinder of torus elements (x the radius, y the axis) under inner
// pressure, free at its top: Lame's radial displacement.
TEST(ThickCylinder, InnerRadiusMovesAsLameSays) {
    const double a = 100, b = 200, height = 50, pressure = 10;
    const int radial = 8, axial = 2;
    SolverModel model;
    model.dimension = 2;
    model.dofs_per_node = 2;
    std::vector<std::vector<int>> at(2 * radial + 1, std::vector<int>(2 * axial + 1, 0));
    for (int i = 0; i <= 2 * radial; ++i) {
        for (int j = 0; j <= 2 * axial; ++j) {
            if (i % 2 == 1 && j % 2 == 1) continue;
            model.nodes.push_back({a + (b - a) * i / (2 * radial), height * j / (2 * axial), 0});
            at[i][j] = static_cast<int>(model.nodes.size());
        }
    }
    for (int r = 0; r < radial; ++r) {
        for (int z = 0; z < axial; ++z) {
            const int i = 2 * r, j = 2 * z;
            model.elements.push_back({8,
                                      {at[i][j], at[i + 2][j], at[i + 2][j + 2], at[i][j + 2], at[i + 1][j],
                                       at[i + 2][j + 1], at[i + 1][j + 2], at[i][j + 1]}});
        }
    }
    for (int i = 0; i <= 2 * radial; ++i) {
        if (at[i][0] != 0) model.conditions.push_back({at[i][0], 2, 2, 0});
    }
    // Inner face: p times the edge length per unit length of the circle, in the
    // shares of a quadratic edge; a corner between two edges takes both shares on
    // one line (a second force line on the same degree of freedom replaces the first).
    const double edge = height / axial;
    std::vector<double> share(2 * axial + 1, 0.0);
    for (int z = 0; z < axial; ++z) {
        share[2 * z] += 1.0 / 6;
        share[2 * z + 1] += 4.0 / 6;
        share[2 * z + 2] += 1.0 / 6;
    }
    for (int j = 0; j <= 2 * axial; ++j) {
        model.conditions.push_back({at[0][j], 1, 1, pressure * edge * share[j]});
    }
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    EXPECT_EQ(gauss_point_mismatch(folder.path(), model), "");

    NodeValues u;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, static_cast<int>(model.nodes.size()), u));
    const double e = model.young, nu = model.poisson;
    const double expected = pressure * a * a / (e * (b * b - a * a)) * ((1 - nu) * a + (1 + nu) * b * b / a);
    for (int j = 0; j <= 2 * axial; ++j) {
        const double ur = u.x[static_cast<std::size_t>(at[0][j] - 1)];
        EXPECT_NEAR(ur / expected, 1.0, 0.03) << "node " << at[0][j] << ": " << ur << " vs " << expected;
    }
    const double outer = (pressure * a * a / (e * (b * b - a * a))) * ((1 - nu) * b + (1 + nu) * b);
    EXPECT_NEAR(u.x[static_cast<std::size_t>(at[2 * radial][0] - 1)] / outer, 1.0, 0.03);
}

// ---------------------------------------------------------------------------
// A pressure on the free end face, in rows as the condition panel writes them, under
// a structure header whose surface-load flag is 0: the load reaches CalculiX, the
// clamp carries all of it, and the bar shortens by p L / E.

struct EndPressureCase {
    const char* name;
    int type;
};

class EndPressure : public ::testing::TestWithParam<EndPressureCase> {};

TEST_P(EndPressure, ReachesTheSolverWhateverTheHeaderFlagSays) {
    const EndPressureCase& c = GetParam();
    const double length = 200, side = 20, pressure = 5;
    SolverModel model = make_box(c.type, length, side, side, 10, 2, 2);
    clamp_end(model);
    std::ostringstream rows;
    int count = 0;
    for (std::size_t e = 0; e < model.elements.size(); ++e) {
        std::vector<int> face;
        for (int n : model.elements[e].nodes)
            if (std::fabs(model.nodes[static_cast<std::size_t>(n - 1)].x - length) < 1e-9) face.push_back(n);
        if (face.size() < 3) continue;
        // Corners around the face: by their angle about its centre.
        double cy = 0, cz = 0;
        for (int n : face) {
            cy += model.nodes[static_cast<std::size_t>(n - 1)].y / face.size();
            cz += model.nodes[static_cast<std::size_t>(n - 1)].z / face.size();
        }
        auto angle = [&](int n) {
            const ModelNode& p = model.nodes[static_cast<std::size_t>(n - 1)];
            return std::atan2(p.z - cz, p.y - cy);
        };
        std::sort(face.begin(), face.end(), [&](int a, int b) { return angle(a) < angle(b); });
        rows << e + 1 << " " << pressure << (face.size() == 4 ? " 0.0 0.0" : "");
        for (int n : face) rows << " " << n;
        rows << " \n";
        ++count;
    }
    model.surface_loads = std::to_string(count) + " 1 Lastfall_1\n" + rows.str();
    TempFolder folder;
    write_solver_model(folder.path(), model);
    const std::string structure = read_text_file(folder.file("vyki1.txt"));
    ASSERT_EQ(structure.substr(structure.find('\n') - 2, 2), " 0") << "the surface-load flag";
    ASSERT_EQ(run_vykr(folder), vykr::exit_ok) << read_text_file(folder.file("vykr.log"));

    const int n = static_cast<int>(model.nodes.size());
    NodeValues f;
    ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), n, f));
    double reaction = 0;
    for (int node : nodes_at_x(model, 0.0)) reaction += f.x[static_cast<std::size_t>(node - 1)];
    const double load = pressure * side * side;
    EXPECT_NEAR(reaction, load, 1e-6 * load);

    NodeValues u;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, n, u));
    double tip = 0;
    const std::vector<int> end = nodes_at_x(model, length);
    for (int node : end) tip += u.x[static_cast<std::size_t>(node - 1)] / end.size();
    // 2 %: the clamp stops the Poisson contraction at the root, which the bar does not know.
    const double expected = -pressure * length / model.young;
    EXPECT_NEAR(tip / expected, 1.0, 0.02) << "tip " << tip << " bar " << expected;
}

INSTANTIATE_TEST_SUITE_P(Meshes, EndPressure,
                         ::testing::Values(EndPressureCase{"hexahedra8", 1}, EndPressureCase{"tetrahedra4", 17}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Processors: ICORE's leading whole number, within 1 and the processors this
// process may use, reaches CalculiX through its own environment only, with the
// passive wait policy unless the user chose one.

struct CpuCase {
    const char* name;
    const char* icore;        // nullptr: the management file has no ICORE line
    int wanted;               // before the usable processors limit it
    const char* vyk_threads;  // nullptr: unset
    const char* wait_policy;  // the user's OMP_WAIT_POLICY; nullptr: unset
};

const CpuCase cpu_cases[] = {
    {"three", "3", 3, nullptr, nullptr},
    {"trailing_letter", "4x", 4, nullptr, nullptr},
    {"zero", "0", 1, nullptr, nullptr},
    {"no_number", "x", 1, nullptr, nullptr},
    {"more_than_usable", "4096", 4096, nullptr, nullptr},
    {"missing", nullptr, 1, nullptr, nullptr},
    {"bounded_by_vyk_threads", "4", 4, "1", nullptr},
    {"vyk_threads_not_a_number", "4096", 4096, "many", nullptr},
    {"users_wait_policy", "2", 2, nullptr, "ACTIVE"},
};

class SolverCpus : public ::testing::TestWithParam<CpuCase> {};

TEST_P(SolverCpus, CalculixSeesTheCountInItsOwnEnvironment) {
    const CpuCase& c = GetParam();
    SolverModel model = small_cantilever();
    TempFolder folder;
    write_solver_model(folder.path(), model);
    std::string manage = read_text_file(folder.file("vykmanage.txt"));
    const std::size_t at = manage.find("   ICORE           1\n");
    ASSERT_NE(at, std::string::npos);
    manage.replace(at, 21, c.icore ? std::string("   ICORE           ") + c.icore + "\n" : std::string());
    write_text_file(folder.file("vykmanage.txt"), manage);
    // A CalculiX that writes down what it was given, then computes.
    const std::string recording_ccx = folder.file("recording_ccx.sh");
    write_text_file(recording_ccx,
                    std::string("#!/bin/sh\necho \"OMP=$OMP_NUM_THREADS NPROC=$CCX_NPROC_EQUATION_SOLVER"
                                " WAIT=$OMP_WAIT_POLICY\" > seen.txt\nexec ") +
                        VYK_CCX_PROGRAM + " \"$@\"\n");
    std::filesystem::permissions(recording_ccx, std::filesystem::perms::owner_all);
    const EnvironmentSetting threads("OMP_NUM_THREADS", nullptr);
    const EnvironmentSetting bound("VYK_THREADS", c.vyk_threads);
    const EnvironmentSetting policy("OMP_WAIT_POLICY", c.wait_policy);
    ASSERT_EQ(run_vykr(folder, {"-c", "-choly"}, recording_ccx), vykr::exit_ok)
        << read_text_file(folder.file("vykr.log"));

    const int expected = std::min(c.wanted, platform::usable_processors());
    EXPECT_EQ(read_text_file(folder.file("seen.txt")),
              "OMP=" + std::to_string(expected) + " NPROC=" + std::to_string(expected) +
                  " WAIT=" + (c.wait_policy ? c.wait_policy : "PASSIVE") + "\n");
    const std::string log = read_text_file(folder.file("vykr.log"));
    EXPECT_NE(log.find("processors for CalculiX: " + std::to_string(expected) + " (ICORE " + (c.icore ? c.icore : "-") +
                       ")\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("DUMPMAX and OUTPATH are not used: CalculiX solves in core\n"), std::string::npos) << log;
    // The run's own process keeps its environment.
    EXPECT_EQ(std::getenv("OMP_NUM_THREADS"), nullptr);
    if (c.wait_policy)
        EXPECT_STREQ(std::getenv("OMP_WAIT_POLICY"), c.wait_policy);
    else
        EXPECT_EQ(std::getenv("OMP_WAIT_POLICY"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverCpus, ::testing::ValuesIn(cpu_cases),
                         [](const ::testing::TestParamInfo<CpuCase>& info) { return std::string(info.param.name); });

TEST(SolverCpuCount, LeadingNumberWithinOneAndUsable) {
    EXPECT_EQ(vykr::solver_cpu_count("4x", 8), 4);
    EXPECT_EQ(vykr::solver_cpu_count(" 2", 8), 2);
    EXPECT_EQ(vykr::solver_cpu_count("99999999999999999999", 8), 8);
    EXPECT_EQ(vykr::solver_cpu_count("-3", 8), 1);
    EXPECT_EQ(vykr::solver_cpu_count("", 8), 1);
    EXPECT_EQ(vykr::solver_cpu_count("5", 0), 1);
}

}  // namespace
