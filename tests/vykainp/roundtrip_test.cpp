// Decks that other programs write go through the importer, the export and the real
// ccx: the displacements must be those that ccx computes on the original deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calculix_dat.h"
#include "import_support.h"
#include "platform/process.h"

namespace vykainp_test {
namespace {

// A cantilever of n unit cubes along x in eight-node bricks of `type`, fixed at x = 0
// and loaded at its tip. `number` turns a node's position (from 1) into its number in
// the deck; a mesher's deck puts the end faces as quadrilaterals first and numbers the
// bricks after them.
std::string cantilever(int n, long (*number)(long), bool surface_first, const char* type) {
    auto node = [&](int i, int j, int k) { return number(1 + i * 4 + j * 2 + k); };
    std::ostringstream deck;
    deck << "*NODE, NSET=NALL\n";
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= 1; ++j)
            for (int k = 0; k <= 1; ++k) deck << node(i, j, k) << ", " << i << ", " << j << ", " << k << "\n";
    long element = 1;
    if (surface_first) {
        deck << "*ELEMENT, type=CPS4, ELSET=Surface1\n";
        for (int i : {0, n})
            deck << element++ << ", " << node(i, 0, 0) << ", " << node(i, 1, 0) << ", " << node(i, 1, 1) << ", "
                 << node(i, 0, 1) << "\n";
    }
    deck << "*ELEMENT, type=" << type << ", ELSET=Volume1\n";
    for (int i = 0; i < n; ++i) {
        deck << element++ << ", " << node(i, 0, 0) << ", " << node(i + 1, 0, 0) << ", " << node(i + 1, 1, 0) << ", "
             << node(i, 1, 0) << ", " << node(i, 0, 1) << ", " << node(i + 1, 0, 1) << ", " << node(i + 1, 1, 1) << ", "
             << node(i, 1, 1) << "\n";
    }
    deck << "*NSET, NSET=FIXED\n"
         << node(0, 0, 0) << ", " << node(0, 1, 0) << ", " << node(0, 0, 1) << ", " << node(0, 1, 1)
         << "\n*NSET, NSET=TIP\n"
         << node(n, 0, 1) << ", " << node(n, 1, 1) << "\n"
         << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000, 0.3\n"
         << "*SOLID SECTION, ELSET=Volume1, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nFIXED, 1, 3\n"
         << "*CLOAD\nTIP, 3, -2.5e-7\n"
         << node(n, 0, 0) << ", 1, 1.234567890123457e-3\n";
    return deck.str();
}

long same(long position) { return position; }
long spread(long position) { return 100 + 7 * position; }

struct RoundTrip {
    const char* name;
    long (*number)(long);
    bool surface_first;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class DeckRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DeckRoundTrip, GivesTheDisplacementsOfTheOriginal) {
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";
    const int n = 4;
    // A mesher writes plain C3D8, which the project's solver runs as C3D8I, as the
    // import's warning says.
    const std::string deck = cantilever(n, GetParam().number, GetParam().surface_first, "C3D8");
    const std::string output = "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";

    TempFolder project;
    write_text(project.path() / "vyk.inp", deck + "*END STEP\n");
    write_text(project.path() / "vyk.dyn", solver_dimensions);
    std::ostringstream console;
    ASSERT_EQ(vykainp::vykainp_main(project.path().string(), console), 0);
    const std::string log = read_text(project.path() / "vykainp.log");
    ASSERT_EQ(log.find("###"), std::string::npos) << log;
    EXPECT_NE(log.find("type=C3D8: the project's solver runs these elements as C3D8I (incompatible modes)"),
              std::string::npos)
        << log;
    if (!fs::exists(project.path() / "vyki5.txt")) write_text(project.path() / "vyki5.txt", "0\n");
    ASSERT_EQ(run_in(project.path(), VYKAEXP_PROGRAM, {"2"}), 0) << read_text(project.path() / "run.log");
    fs::rename(project.path() / "vyk.inp", project.path() / "back.inp");
    ASSERT_EQ(run_in(project.path(), ccx, {"-i", "back"}), 0) << read_text(project.path() / "run.log");

    // The original is solved with the brick the export writes: the round trip answers
    // for the nodes, supports and loads. ccx takes the quadrilaterals of the surface
    // mesh for plane elements: it solves the mesh without them, as the import takes it.
    const std::string brick = exported_element_type(read_text(project.path() / "back.inp"));
    ASSERT_FALSE(brick.empty());
    TempFolder original;
    write_text(original.path() / "original.inp", cantilever(n, GetParam().number, false, brick.c_str()) + output);
    ASSERT_EQ(run_in(original.path(), ccx, {"-i", "original"}), 0) << read_text(original.path() / "run.log");
    const auto reference = calculix_displacements(read_text(original.path() / "original.dat"), "NALL");
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(4 * (n + 1)));
    const auto back = calculix_displacements(read_text(project.path() / "back.dat"), "KNOTENSET");
    ASSERT_EQ(back.size(), reference.size());

    double largest = 0.0;
    for (const auto& [node, u] : reference)
        for (double c : u) largest = std::max(largest, std::fabs(c));
    ASSERT_GT(largest, 0.0);
    // The structure file numbers the nodes in file order: position p was deck number number(p).
    for (long p = 1; p <= 4 * (n + 1); ++p) {
        const auto& u = reference.at(GetParam().number(p));
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(back.at(p)[c], u[c], 1e-6 * largest) << "node " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Decks, DeckRoundTrip,
                         ::testing::Values(RoundTrip{"ElsetOfTheElementBlock", same, false},
                                           RoundTrip{"MesherNumbering", spread, true}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

}  // namespace
}  // namespace vykainp_test
