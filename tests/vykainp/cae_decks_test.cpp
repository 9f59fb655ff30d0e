// Decks as ABAQUS/CAE writes them: the mesh and its sets in a part, an instance of it in
// the assembly, and the step naming the part's sets and surfaces through the instance
// ("Beam-1.FIX"). They must import as the same model written without parts does, and
// solve as ccx solves that model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calculix_dat.h"
#include "import_support.h"
#include "vykainp/skipped_keywords.h"

namespace vykainp_test {
namespace {

constexpr int bricks = 4;

// Node (i, j, k) of the cantilever of unit cubes along x.
int node(int i, int j, int k) { return 1 + 4 * i + 2 * j + k; }

std::string cantilever_mesh(const std::string& brick = "C3D8I") {
    std::string text = "*Node\n";
    for (int i = 0; i <= bricks; ++i)
        for (int j = 0; j <= 1; ++j)
            for (int k = 0; k <= 1; ++k)
                text += std::to_string(node(i, j, k)) + ", " + std::to_string(i) + ".0, " + std::to_string(j) + ".0, " +
                    std::to_string(k) + ".0\n";
    text += "*Element, type=" + brick + "\n";
    for (int i = 0; i < bricks; ++i) {
        const int corners[8] = {node(i, 0, 0), node(i + 1, 0, 0), node(i + 1, 1, 0), node(i, 1, 0),
                                node(i, 0, 1), node(i + 1, 0, 1), node(i + 1, 1, 1), node(i, 1, 1)};
        text += std::to_string(i + 1);
        for (int c : corners) text += ", " + std::to_string(c);
        text += "\n";
    }
    return text;
}

// What every deck below means: the base x = 0 clamped, node 17 held in y, nodes 18 and
// 20 loaded in -z, a pressure on the top faces and one on the bottom of brick 1. Written
// without parts, as ccx reads it, in bricks of `brick`; `output` is put at the end of
// the step.
std::string reference_deck(const std::string& output = "", const std::string& brick = "C3D8I") {
    return cantilever_mesh(brick) +
        "*Nset, nset=NALL, generate\n1, 20, 1\n*Elset, elset=ALL, generate\n1, 4, 1\n"
        "*Nset, nset=BASE\n1, 2, 3, 4\n*Nset, nset=HOLD\n17,\n*Nset, nset=LOAD\n18, 20\n"
        "*Elset, elset=TOPS, generate\n1, 4, 1\n*Surface, type=ELEMENT, name=Top\nTOPS, S2\n"
        "*Elset, elset=FIRST\n1,\n*Material, name=Steel\n*Elastic\n210000., 0.3\n"
        "*Solid Section, elset=ALL, material=Steel\n,\n*Step\n*Static\n1., 1., 1e-05, 1.\n"
        "*Boundary\nBASE, 1, 3\nHOLD, 2, 2\n*Cload\nLOAD, 3, -2.5\n*Dsload\nTop, P, 0.5\n*Dload\nFIRST, P1, 0.25\n" +
        output + "*End Step\n";
}

// Where a CAE deck defines the sets its step names.
enum class SetsIn { part, instance, assembly };

// The part's mesh with the sets CAE writes for it. The assembly below defines sets of
// the same names with other members, which only a name given through the instance
// must not reach; for the deck whose step names the assembly's surface, the part's
// surface of that name covers other faces.
std::string part_mesh_and_sets(SetsIn sets) {
    const std::string face = sets == SetsIn::assembly ? "S1" : "S2";
    return cantilever_mesh() +
        "*Nset, nset=FIX\n 1, 2, 3, 4\n*Nset, nset=TIP\n 18, 20\n*Elset, elset=ALL, generate\n 1, 4, 1\n"
        "*Elset, elset=_Top_" +
        face + ", internal, generate\n 1, 4, 1\n*Surface, type=ELEMENT, name=Top\n_Top_" + face + ", " + face +
        "\n*Elset, elset=FIRST\n 1,\n** Section: Section-1\n*Solid Section, elset=ALL, material=Steel\n,\n";
}

std::string cae_deck(SetsIn sets, const std::string& more_assembly = "") {
    std::string deck =
        "*Heading\n** Job name: Beam Model name: Model-1\n*Preprint, echo=NO, model=NO, history=NO, contact=NO\n"
        "**\n** PARTS\n**\n*Part, name=Beam\n";
    if (sets != SetsIn::instance) deck += part_mesh_and_sets(sets);
    deck += "*End Part\n**\n** ASSEMBLY\n**\n*Assembly, name=Assembly\n**\n*Instance, name=Beam-1, part=Beam\n";
    // An independent instance holds the mesh itself.
    if (sets == SetsIn::instance) deck += part_mesh_and_sets(sets);
    deck += "*End Instance\n**\n*Nset, nset=TIP, instance=Beam-1\n 17,\n";
    std::string step;
    if (sets == SetsIn::assembly) {
        // The assembly's own sets, one listing the instance's nodes by their qualified
        // labels, as the step names a node.
        deck +=
            "*Nset, nset=_PickedSet4, internal, instance=Beam-1, generate\n 1, 4, 1\n"
            "*Nset, nset=LOAD\n Beam-1.18, Beam-1.20\n"
            "*Elset, elset=_Top_S2, internal, instance=Beam-1, generate\n 1, 4, 1\n"
            "*Surface, type=ELEMENT, name=Top\n_Top_S2, S2\n*Elset, elset=FIRST, instance=Beam-1\n 1,\n";
        step =
            "*Boundary\n_PickedSet4, ENCASTRE\n*Boundary\nBeam-1.17, 2, 2\n*Cload\nLOAD, 3, -2.5\n*Dsload\nTop, P, 0.5\n"
            "*Dload\nFIRST, P1, 0.25\n";
    } else {
        step =
            "*Boundary\nBeam-1.FIX, ENCASTRE\n*Boundary\nTIP, 2, 2\n*Cload\nBeam-1.TIP, 3, -2.5\n"
            "*Dsload\nBeam-1.Top, P, 0.5\n*Dload\nBeam-1.FIRST, P1, 0.25\n";
    }
    return deck + more_assembly +
        "*End Assembly\n**\n** MATERIALS\n**\n*Material, name=Steel\n*Elastic\n210000., 0.3\n**\n"
        "** STEP: Step-1\n**\n*Step, name=Step-1\n*Static\n1., 1., 1e-05, 1.\n**\n" +
        step + "**\n*Output, field, variable=PRESELECT\n*End Step\n";
}

struct CaeCase {
    const char* name;
    SetsIn sets;
};

void PrintTo(const CaeCase& c, std::ostream* out) { *out << c.name; }

class CaeDeck : public ::testing::TestWithParam<CaeCase> {};

// Supports and loads reach the nodes and faces the model written without parts gives:
// the files are the same byte for byte, and nothing is named as dropped.
TEST_P(CaeDeck, NamesThroughTheInstanceReachThePartsSets) {
    const ImportResult reference = import_deck(reference_deck());
    ASSERT_FALSE(reference.has_error_line()) << reference.log;
    ASSERT_EQ(reference.constraints.substr(0, 3), "15\n");
    ASSERT_EQ(reference.surface.substr(0, 2), "5\n");

    const ImportResult result = import_deck(cae_deck(GetParam().sets), "GERMAN");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.has_error_line()) << result.log;
    EXPECT_TRUE(vykainp::import_warning_lines(result.log).empty()) << result.log;
    EXPECT_EQ(result.structure, reference.structure);
    EXPECT_EQ(result.constraints, reference.constraints);
    EXPECT_EQ(result.surface, reference.surface);
    EXPECT_EQ(last_line(result.log), "vykainp ordnungsgemaess beendet!");
}

INSTANTIATE_TEST_SUITE_P(Decks, CaeDeck,
                         ::testing::Values(CaeCase{"SetsOfThePart", SetsIn::part},
                                           CaeCase{"SetsOfTheInstance", SetsIn::instance},
                                           CaeCase{"SetsOfTheAssembly", SetsIn::assembly}),
                         [](const ::testing::TestParamInfo<CaeCase>& info) { return info.param.name; });

// A name the instance does not reach is refused by name, and so is a name given through
// one of several instances of a part, whose mesh the structure file holds once.
TEST(CaeDeck, NamesTheInstanceDoesNotReachAreRefused) {
    struct Case {
        const char* name;
        std::string deck;
        const char* why;
    };
    std::string unknown_instance = cae_deck(SetsIn::part);
    unknown_instance.replace(unknown_instance.find("Beam-1.FIX"), 10, "Beam-9.FIX");
    std::string assembly_set = cae_deck(SetsIn::assembly);
    assembly_set.replace(assembly_set.find("_PickedSet4, ENCASTRE"), 11, "Beam-1._PickedSet4");
    const Case cases[] = {
        {"UnknownInstance", unknown_instance, "### Randbedingungen: Menge Beam-9.FIX (*Nset, nset=Beam-9.FIX) nicht"},
        {"SetOfTheAssemblyThroughTheInstance", assembly_set,
         "### Randbedingungen: Menge Beam-1._PickedSet4 (*Nset, nset=_PickedSet4) nicht gefunden."},
        {"PartOfTwoInstances", cae_deck(SetsIn::part, "*Instance, name=Beam-2, part=Beam\n*End Instance\n"),
         "### Randbedingungen: Instanz Beam-1: Teil Beam hat 2 Instanzen, die Strukturdatei nimmt sein Netz nur "
         "einmal auf."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = import_deck(c.deck, "GERMAN");
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.log.find(c.why), std::string::npos) << result.log;
        EXPECT_EQ(last_line(result.log), "### vykainp mit Fehlern beendet!");
        EXPECT_EQ(result.files.count("vyki1.txt"), 0u);
    }
    // In English the surface through a second instance.
    std::string surface = cae_deck(SetsIn::part, "*Instance, name=Beam-2, part=Beam\n*End Instance\n");
    surface.replace(surface.find("Beam-1.FIX, ENCASTRE"), 20, "TIP, 1, 3");
    surface.replace(surface.find("Beam-1.TIP, 3"), 10, "TIP");
    const ImportResult english = import_deck(surface, "ENGLISH");
    EXPECT_NE(english.log.find("### Surface loads: Instance Beam-1: part Beam has 2 instances; the structure file "
                               "takes its mesh only once."),
              std::string::npos)
        << english.log;
}

// The CAE deck through the import, the export and ccx gives the displacements that ccx
// computes on the same model written without parts.
TEST(CaeDeck, SolvesAsCcxSolvesTheModel) {
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";
    TempFolder project;
    write_text(project.path() / "vyk.inp", cae_deck(SetsIn::part));
    write_text(project.path() / "vyk.dyn", solver_dimensions);
    std::ostringstream console;
    ASSERT_EQ(vykainp::vykainp_main(project.path().string(), console), 0);
    const std::string log = read_text(project.path() / "vykainp.log");
    ASSERT_EQ(log.find("###"), std::string::npos) << log;
    ASSERT_EQ(run_in(project.path(), VYKAEXP_PROGRAM, {"2"}), 0) << read_text(project.path() / "run.log");
    fs::rename(project.path() / "vyk.inp", project.path() / "back.inp");
    ASSERT_EQ(run_in(project.path(), ccx, {"-i", "back"}), 0) << read_text(project.path() / "run.log");
    const auto back = calculix_displacements(read_text(project.path() / "back.dat"), "KNOTENSET");

    // The model is solved in the brick the export writes: what is compared is where the
    // supports and loads act.
    const std::string brick = exported_element_type(read_text(project.path() / "back.inp"));
    ASSERT_FALSE(brick.empty());
    TempFolder original;
    write_text(original.path() / "original.inp", reference_deck("*Node Print, nset=NALL\nU\n", brick));
    ASSERT_EQ(run_in(original.path(), ccx, {"-i", "original"}), 0) << read_text(original.path() / "run.log");
    const auto reference = calculix_displacements(read_text(original.path() / "original.dat"), "NALL");
    ASSERT_EQ(reference.size(), 20u);
    ASSERT_EQ(back.size(), reference.size());

    double largest = 0.0;
    for (const auto& [number, u] : reference)
        for (double c : u) largest = std::max(largest, std::fabs(c));
    ASSERT_GT(largest, 0.0);
    for (const auto& [number, u] : reference)
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(back.at(number)[c], u[c], 1e-6 * largest) << "node " << number;
}

}  // namespace
}  // namespace vykainp_test
