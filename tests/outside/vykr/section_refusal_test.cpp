// vykr and vykei refuse a section value that an element cannot do without, naming the
// element range of vykelp.txt, the value and what to enter, and a bar or beam whose
// two nodes lie at one place, naming the element and the nodes; in the language of
// the dimension file, before CalculiX is given anything.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "solver_models.h"
#include "temp_folder.h"

namespace {

// A cantilever of two members along x of the element type, clamped at node 1, the
// rows of vykelp.txt as given.
SolverModel refused_cantilever(int type, const std::string& rows) {
    SolverModel model;
    const bool plane = type == 13 || type == 9;
    model.dimension = plane ? 2 : 3;
    model.dofs_per_node = type == 13 ? 3 : type == 9 ? 2 : type == 4 ? 3 : 6;
    model.nodes = {{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}};
    model.elements = {{type, {1, 2}}, {type, {2, 3}}};
    for (int d = 1; d <= model.dofs_per_node; ++d) model.conditions.push_back({1, d, 2, 0.0});
    model.elp = rows;
    return model;
}

struct RefusalCase {
    const char* name;
    int type;
    const char* rows;
    bool same_place;  // node 3 moved onto node 2
    const char* english;
    const char* german;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// IPE 300's row: QPARA, Iyy, ymax, Izz, zmax, It, Wt.
const RefusalCase refusal_cases[] = {
    {"TorsionConstantZero", 2, "1\n1 2 5381 6.04e6 50 8.356e7 150 0 1.88e4\n", false,
     "### vykelp.txt, elements 1 to 2: It = 0, but element 1 (type 2) needs the torsion constant It above 0: without "
     "it a torque turns the beam without resistance; enter It for these elements",
     "### vykelp.txt, Elemente 1 bis 2: It = 0, aber Element 1 (Typ 2) braucht das Torsionstraegheitsmoment It "
     "groesser 0: ohne es dreht ein Torsionsmoment den Balken ohne Widerstand; It fuer diese Elemente eingeben"},
    {"SecondRowWithoutIyy", 2, "2\n1 1 5381 6.04e6 50 8.356e7 150 2.01e5 1.88e4\n2 2 5381 0 50 8.356e7 150 2.01e5 0\n",
     false, "### vykelp.txt, elements 2 to 2: Iyy = 0, but element 2 (type 2) needs the second moment of area Iyy",
     "### vykelp.txt, Elemente 2 bis 2: Iyy = 0, aber Element 2 (Typ 2) braucht das Biegetraegheitsmoment Iyy"},
    {"IzzNegative", 2, "1\n1 2 5381 6.04e6 50 -8.356e7 150 2.01e5 1.88e4\n", false,
     "### vykelp.txt, elements 1 to 2: Izz = -8.356e+07, but element 1 (type 2) needs the second moment of area Izz",
     "### vykelp.txt, Elemente 1 bis 2: Izz = -8.356e+07, aber Element 1 (Typ 2) braucht das Biegetraegheitsmoment "
     "Izz"},
    // A plane beam needs Izz alone; its Iyy and It stay 0.
    {"PlaneBeamWithoutIzz", 13, "1\n1 2 100 0 0 0 5 0 0\n", false,
     "### vykelp.txt, elements 1 to 2: Izz = 0, but element 1 (type 13) needs the second moment of area Izz",
     "### vykelp.txt, Elemente 1 bis 2: Izz = 0, aber Element 1 (Typ 13) braucht das Biegetraegheitsmoment Izz"},
    {"BarWithoutArea", 4, "1\n1 2 0 0 0 0 0 0 0\n", false,
     "### vykelp.txt, elements 1 to 2: QPARA = 0, but element 1 (type 4) needs the cross-section value QPARA",
     "### vykelp.txt, Elemente 1 bis 2: QPARA = 0, aber Element 1 (Typ 4) braucht die Querschnittsflaeche QPARA"},
    {"BeamOfLengthZero", 2, "1\n1 2 5381 6.04e6 50 8.356e7 150 2.01e5 1.88e4\n", true,
     "### Element 2 (type 2): its nodes 2 and 3 lie at the same place (length 0); a bar or beam needs two nodes at "
     "different places",
     "### Element 2 (Typ 2): seine Knoten 2 und 3 liegen am selben Ort (Laenge 0); ein Stab oder Balken braucht zwei "
     "Knoten an verschiedenen Orten"},
    {"BarOfLengthZero", 4, "1\n1 2 100 0 0 0 0 0 0\n", true,
     "### Element 2 (type 4): its nodes 2 and 3 lie at the same place (length 0)",
     "### Element 2 (Typ 4): seine Knoten 2 und 3 liegen am selben Ort (Laenge 0)"},
};

struct RefusalRun {
    const char* name;
    bool vibration;  // vykei instead of vykr
    bool german;
};

class SectionRefusal : public ::testing::TestWithParam<std::tuple<RefusalCase, RefusalRun>> {};

TEST_P(SectionRefusal, NamesWhatToEnterBeforeCalculixStarts) {
    const RefusalCase& c = std::get<0>(GetParam());
    const RefusalRun& run = std::get<1>(GetParam());
    SolverModel model = refused_cantilever(c.type, c.rows);
    if (c.same_place) model.nodes[2] = model.nodes[1];
    TempFolder folder;
    write_solver_model(folder.path(), model, run.vibration ? 3 : 0);
    if (run.german) write_text_file(folder.file("vyk.dyn"), "DYNAMIC START\nLanguage / Sprache\nGERMAN\nDYNAMIC END\n");
    const vykr::RunEnvironment environment{folder.path(), VYK_CCX_PROGRAM};
    const int status =
        run.vibration ? vykr::vykei_main({}, environment) : vykr::vykr_main({"-c", "-choly"}, environment);
    EXPECT_EQ(status, vykr::exit_input);
    const std::string log = read_text_file(folder.file(run.vibration ? "vykei.log" : "vykr.log"));
    EXPECT_NE(log.find(run.german ? c.german : c.english), std::string::npos) << log;
    EXPECT_EQ(read_text_file(folder.file("vykr_ccx.inp")), "<missing>");
    EXPECT_EQ(read_text_file(folder.file(run.vibration ? "vykeio0.txt" : "vyko2.txt")), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionRefusal,
    ::testing::Combine(::testing::ValuesIn(refusal_cases),
                       ::testing::Values(RefusalRun{"VykrEnglish", false, false}, RefusalRun{"VykrGerman", false, true},
                                         RefusalRun{"VykeiEnglish", true, false},
                                         RefusalRun{"VykeiGerman", true, true})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

}  // namespace
