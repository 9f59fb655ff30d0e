// The CalculiX deck of a small meshed block runs in the real ccx: a fixed lower
// face, a pressure on the upper face and one nodal force; the reaction forces
// that ccx prints must balance the applied load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/process.h"
#include "test_models.h"
#include "vykaexp/vykaexp_run.h"

using namespace vykaexp;
using namespace vykaexp_test;

namespace {

struct BlockCase {
    const char* name;
    int type;
    int nx, ny, nz;
};

// Sum of the reaction forces that ccx prints for the fixed nodes. ccx prints the
// internal force of every node of the set, so loaded nodes show their load too.
bool sum_reactions(const std::string& dat, const std::set<long>& fixed, double sum[3]) {
    std::ifstream in(dat);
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

    platform::ProgramRun run;
    run.program = ccx;
    run.args = {"-i", "block"};
    run.working_folder = folder.path();
    run.output_file = folder.file("ccx.log");
    const int status = platform::run_program(run);
    const std::string log = read_text(folder.file("ccx.log"));
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("*ERROR"), std::string::npos) << log;

    std::set<long> fixed;
    for (const ConstraintRow& row : model.constraints) {
        if (row.kind == 2) {
            fixed.insert(row.node);
        }
    }
    double reaction[3];
    ASSERT_TRUE(sum_reactions(folder.file("block.dat"), fixed, reaction)) << read_text(folder.file("block.dat"));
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

}  // namespace
