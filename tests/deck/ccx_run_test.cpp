// The CalculiX deck of a small meshed block runs in the real ccx: a fixed lower
// face, a pressure on the upper face and one nodal force; the reaction forces
// that ccx prints must balance the applied load.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "calculix_dat.h"
#include "platform/process.h"
#include "test_models.h"
#include "deck/solver_deck.h"
#include "vykaexp/vykaexp_run.h"

using namespace vykaexp;
using namespace vykaexp_test;

namespace {

struct BlockCase {
    const char* name;
    int type;
    int nx, ny, nz;
};

// Runs ccx on "<job>.inp" in the folder; the text of its .dat file.
std::string run_ccx(const std::string& folder, const std::string& job) {
    platform::ProgramRun run;
    run.program = VYK_CCX_PROGRAM;
    run.args = {"-i", job};
    run.working_folder = folder;
    run.output_file = folder + "/" + job + ".log";
    const int status = platform::run_program(run);
    const std::string log = read_text(folder + "/" + job + ".log");
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("*ERROR"), std::string::npos) << log;
    return read_text(folder + "/" + job + ".dat");
}

// Sum of the reaction forces that ccx prints in the .dat text for the fixed nodes. ccx
// prints the internal force of every node of the set, so loaded nodes show their load too.
bool sum_reactions(const std::string& dat, const std::set<long>& fixed, double sum[3]) {
    std::istringstream in(dat);
    std::string line;
    bool found = false;
    sum[0] = sum[1] = sum[2] = 0.0;
    while (std::getline(in, line)) {
        if (line.find("forces (fx,fy,fz) for set KNOTENSET") == std::string::npos) {
            continue;
        }
        found = true;
        std::getline(in, line);  // blank line under the title
        while (std::getline(in, line)) {
            std::istringstream row(line);
            long node;
            double f[3];
            if (!(row >> node >> f[0] >> f[1] >> f[2])) {
                break;
            }
            if (fixed.count(node) == 0) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                sum[c] += f[c];
            }
        }
    }
    return found;
}

class CalculixRun : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CalculixRun, ReactionsBalanceTheAppliedLoad) {
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";

    const BlockCase& c = GetParam();
    const double lx = 2.0, ly = 1.0, lz = 1.5, pressure = 3.0, side_force = 5.0;
    TestModel model = block_model(c.type, c.nx, c.ny, c.nz, lx, ly, lz);
    load_top_fix_bottom(model, lz, pressure);
    // A force in x on a node of the upper face.
    int top_node = 0;
    for (std::size_t i = 0; i < model.nodes.size() && top_node == 0; ++i) {
        if (std::fabs(model.nodes[i].z - lz) < 1e-12) {
            top_node = static_cast<int>(i + 1);
        }
    }
    model.constraints.push_back({top_node, 1, 1, side_force});

    ScratchFolder folder;
    model.write(folder.path());
    const char* argv[] = {"vykaexp", "2"};
    ASSERT_EQ(vykaexp_main(2, argv, folder.path(), ExportConsole{}), exit_ok);
    std::rename(folder.file("vyk.inp").c_str(), folder.file("block.inp").c_str());
    const std::string dat = run_ccx(folder.path(), "block");

    std::set<long> fixed;
    for (const ConstraintRow& row : model.constraints) {
        if (row.kind == 2) {
            fixed.insert(row.node);
        }
    }
    double reaction[3];
    ASSERT_TRUE(sum_reactions(dat, fixed, reaction)) << dat;
    // ccx prints the forces with seven significant digits.
    const double tolerance = 1e-5 * pressure * lx * ly;
    EXPECT_NEAR(reaction[0], -side_force, tolerance);
    EXPECT_NEAR(reaction[1], 0.0, tolerance);
    EXPECT_NEAR(reaction[2], pressure * lx * ly, tolerance);  // the pressure pushes down
}

INSTANTIATE_TEST_SUITE_P(Blocks, CalculixRun,
                         ::testing::Values(BlockCase{"hexahedron8", 1, 4, 2, 3}, BlockCase{"hexahedron20", 10, 2, 1, 2},
                                           BlockCase{"tetrahedron4", 17, 2, 1, 2},
                                           BlockCase{"tetrahedron10", 16, 2, 1, 1}),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Mean displacement in z of the nodes at x = length.
double mean_tip_deflection(const TestModel& model, double length,
                           const std::map<long, std::array<double, 3>>& displacements) {
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        if (std::fabs(model.nodes[i].x - length) > 1e-9) continue;
        const auto found = displacements.find(static_cast<long>(i + 1));
        EXPECT_NE(found, displacements.end()) << "node " << i + 1;
        if (found == displacements.end()) return 0.0;
        sum += found->second[2];
        ++count;
    }
    return sum / count;
}

struct CantileverCase {
    const char* name;
    int type;
    int nx, ny, nz;
    const char* solver_parameters;  // "vyki3.txt" of the project, nullptr for none
    int group_order;                // the integration order of the group line
    int solver_order;               // the order the window's solver computes with
    const char* element;            // the element the export must write
};

class ExportedCantilever : public ::testing::TestWithParam<CantileverCase> {};

// A cantilever 10 long, 1 by 1 across, held at x = 0 and loaded at its free end
// with 1 downwards. The exported deck must give in ccx what the deck of the window's
// own solver gives there (same mesh, same element), and both beam theory's answer:
// with C3D8 in place of C3D8I the exported 8-node mesh bent by about two thirds of it.
TEST_P(ExportedCantilever, BendsAsInTheWindowsSolver) {
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";
    const CantileverCase& c = GetParam();
    const double length = 10.0, side = 1.0, force = 1.0, young = 210000.0, poisson = 0.3;
    TestModel model = block_model(c.type, c.nx, c.ny, c.nz, length, side, side);
    model.sets[0].intord = c.group_order;
    std::vector<int> tip;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const int node = static_cast<int>(i + 1);
        if (model.nodes[i].x == 0.0) {
            for (int d = 1; d <= 3; ++d) model.constraints.push_back({node, d, 2, 0.0});
        } else if (std::fabs(model.nodes[i].x - length) < 1e-9) {
            tip.push_back(node);
        }
    }
    for (int node : tip) model.constraints.push_back({node, 3, 1, -force / static_cast<double>(tip.size())});

    ScratchFolder folder;
    model.write(folder.path());
    if (c.solver_parameters != nullptr) write_text(folder.file("vyki3.txt"), c.solver_parameters);
    const char* argv[] = {"vykaexp", "2"};
    ASSERT_EQ(vykaexp_main(2, argv, folder.path(), ExportConsole{}), exit_ok);
    const std::string deck = read_text(folder.file("vyk.inp"));
    EXPECT_NE(deck.find(std::string("*ELEMENT, TYPE=") + c.element + "\n"), std::string::npos) << deck;
    std::rename(folder.file("vyk.inp").c_str(), folder.file("export.inp").c_str());
    const double exported =
        mean_tip_deflection(model, length, calculix_displacements(run_ccx(folder.path(), "export"), "KNOTENSET"));

    // The window's solver: its deck of the same model with its integration order.
    ExportModel loaded;
    ASSERT_EQ(load_export_model(folder.path(), loaded, ExportConsole{}), exit_ok);
    SolverDeckOptions options;
    options.integration_order = c.solver_order;
    options.materials = {{young, poisson, 0.0}};
    options.sections = {DeckSection{}};
    options.element_section.assign(static_cast<std::size_t>(loaded.header.element_count) + 1, 0);
    int32_t bad_type = 0;
    ASSERT_EQ(write_solver_deck_file(folder.file("window.inp"), loaded, options, bad_type), 0);
    ASSERT_NE(read_text(folder.file("window.inp")).find(std::string("TYPE=") + c.element + ","), std::string::npos);
    const double window =
        mean_tip_deflection(model, length, calculix_displacements(run_ccx(folder.path(), "window"), "NALL"));

    // ccx prints seven significant digits.
    EXPECT_NEAR(exported, window, 1e-5 * std::fabs(window));
    // Timoshenko's beam: bending and shear (factor 5/6); the held end face, which
    // cannot contract across, stiffens the solid model by a few per cent.
    const double area = side * side, inertia = side * side * side * side / 12.0;
    const double shear_modulus = young / (2.0 * (1.0 + poisson));
    const double theory = force * length * length * length / (3.0 * young * inertia) +
        force * length / (5.0 / 6.0 * shear_modulus * area);
    EXPECT_NEAR(-exported / theory, 0.97, 0.03) << "tip " << exported << ", theory " << -theory;
}

INSTANTIATE_TEST_SUITE_P(
    Elements, ExportedCantilever,
    ::testing::Values(CantileverCase{"hexahedron8", 1, 10, 2, 2, "2 0 1\n", 2, 2, "C3D8I"},
                      CantileverCase{"hexahedron20_reduced", 10, 5, 1, 1, "2 0 1\n", 3, 2, "C3D20R"},
                      CantileverCase{"hexahedron20_full", 10, 5, 1, 1, "3 0 1\n", 2, 3, "C3D20"},
                      // Without the solver's parameters the group line's order counts.
                      CantileverCase{"hexahedron20_group_order", 10, 5, 1, 1, nullptr, 1, 1, "C3D20R"}),
    [](const ::testing::TestParamInfo<CantileverCase>& info) { return std::string(info.param.name); });

}  // namespace
