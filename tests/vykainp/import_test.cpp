// The importer called as a library: golden decks, the error table, the decks it
// must refuse, and the faults it mends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "formats/constraints_file.h"
#include "formats/surface_loads_file.h"
#include "formats/structure_file.h"
#include "environment_setting.h"
#include "import_support.h"
#include "vykainp/skipped_keywords.h"

namespace vykainp_test {
namespace {

const std::string fixtures = std::string(VYK_FIXTURES_DIR) + "/vykainp/";

const char* const nodes_error = "### Fehler beim Auslesen der Knoten, bitte vyk.inp ueberpruefen\n";
const char* const elements_error =
    "### Fehler beim Auslesen der Elemente, bitte sicherstellen, dass Sie erlaubte Elementtypen verwenden!\n";
const char* const materials_error =
    "### Fehler beim Auslesen der Materialien, bitte sicherstellen, dass Sie ein Material zugewiesen haben!\n";
const char* const unknown_error = "### Unbekannter Fehler beim Auslesen der ABAQUS-Datei!\n";
const char* const pressure_error =
    "### Fehler beim Auslesen der Drucklasten, bitte sicherstellen, dass die ABAQUS-Optionen richtig sind!\n";
const char* const closing_error = "### vykainp mit Fehlern beendet!";

// A deck in the layout ABAQUS/CAE writes: a part with nodes and elements, the
// assembly with the sets, a material and one step.
struct DeckParts {
    std::string nodes = "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n";
    std::string elements = "*Element, type=C3D4\n1, 1, 2, 3, 4\n";
    std::string assembly;
    std::string material = "*Material, name=Stahl\n*Elastic\n210000., 0.3\n";
    std::string step;

    std::string deck() const {
        return "*Heading\n*Part, name=P\n*Node\n" + nodes + elements + "*End Part\n" +
            "*Assembly, name=Assembly\n*Instance, name=P-1, part=P\n*End Instance\n" + assembly + "*End Assembly\n" +
            material + "*Step, name=Last\n*Static\n1., 1., 1e-05, 1.\n" + step +
            "*Output, field, variable=PRESELECT\n*End Step\n";
    }

    // This deck with one of its parts replaced.
    DeckParts with(std::string DeckParts::*part, std::string text) const {
        DeckParts changed = *this;
        changed.*part = std::move(text);
        return changed;
    }
};

// The assembly's surface S on one face ("S1" to "S6") of element 1.
std::string surface_on_element_one(const std::string& face) {
    return "*Elset, elset=_S_" + face + ", internal, instance=P-1\n 1,\n*Surface, type=ELEMENT, name=S, internal\n_S_" +
        face + ", " + face + "\n";
}

// Node lines 1..count on a line of x.
std::string node_lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += std::to_string(n) + ", " + std::to_string(n) + "., 0., 0.\n";
    return text;
}

// --- golden decks -----------------------------------------------------------

class GoldenDeck : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenDeck, WritesTheThreeFilesByteForByteAndLeavesNoMetafile) {
    const std::string dir = fixtures + GetParam() + "/";
    ImportResult result = import_deck(read_text(dir + "vyk.inp"), "GERMAN");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.has_error_line()) << result.log;
    EXPECT_EQ(result.structure, read_text(dir + "vyki1.txt"));
    EXPECT_EQ(result.constraints, read_text(dir + "vyki2.txt"));
    EXPECT_EQ(result.surface, read_text(dir + "vyki5.txt"));
    // The surface-load flag of the header, with the tenth value behind it.
    EXPECT_EQ(result.structure.substr(35, 11), "1 0 0 0 1 0");
    EXPECT_EQ(result.files,
              (std::set<std::string>{"vyk.dyn", "vyk.inp", "vykainp.log", "vyki1.txt", "vyki2.txt", "vyki5.txt"}));
    // The hexahedra are C3D8R, which the project's solver runs as C3D8I: the run says so
    // and ends with warnings.
    EXPECT_EQ(
        last_line(result.log),
        std::string(GetParam()) == "hex8" ? "vykainp mit Warnungen beendet!" : "vykainp ordnungsgemaess beendet!");
    EXPECT_EQ(result.log.substr(0, 49), "Start ABAQUS-Konverter vykainp fuer ABAQUS 6.8.4\n");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenDeck, ::testing::Values("tet4", "hex8"));

// --- the error table --------------------------------------------------------

struct ErrorRow {
    const char* name;
    std::string deck;
    const char* log_line;  // the code's "###" line
    std::string why;       // a part of the line that says what was wrong, or ""
};

std::vector<ErrorRow> error_rows() {
    using P = DeckParts;
    const DeckParts parts;
    std::vector<ErrorRow> rows = {
        {"EmptyDeck", "", nodes_error, ""},
        {"NoMaterial", parts.with(&P::material, "*Material, name=Stahl\n*Density\n7.85e-9,\n").deck(), materials_error,
         "### vyk.inp: kein Material mit *Elastic"},
        {"ShellElements", parts.with(&P::elements, "*Element, type=S4R\n1, 1, 2, 3, 4\n").deck(), elements_error,
         "S4R"},
        // A solid of a node count that no element type has.
        {"SolidOfNoTypesNodeCount", parts.with(&P::elements, "*Element, type=C3D27\n1, 1, 2, 3, 4\n").deck(),
         elements_error, "Elementtyp C3D27 wird nicht unterstuetzt"},
        {"NodeNumberTwice",
         parts.with(&P::nodes, "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n3, 0., 0., 1.\n").deck(), nodes_error,
         "Zeile 7: Knoten 3 ist doppelt definiert"},
        // A number that breaks the run 1, 2, 3 ... after a few is named with its own line,
        // and a number of the run given again with the line that repeats it.
        {"NodeNumberZeroAfterTheRun",
         parts.with(&P::nodes, "1, 0., 0., 0.\n2, 1., 0., 0.\n0, 0., 1., 0.\n4, 0., 0., 1.\n").deck(), nodes_error,
         "Zeile 6: Knoten 0: Nummern liegen zwischen 1 und 2147483647"},
        {"ElementNumberOfTheRunTwice",
         parts.with(&P::elements, "*Element, type=C3D4\n1, 1, 2, 3, 4\n2, 1, 2, 4, 3\n1, 4, 3, 2, 1\n").deck(),
         elements_error, "Zeile 11: Element 1 ist doppelt definiert"},
        {"ElementOnAMissingNode", parts.with(&P::elements, "*Element, type=C3D4\n1, 1, 2, 3, 9\n").deck(),
         elements_error, "Knoten 9"},
        // The element block closes the deck without a line end.
        {"ElementsAtTheVeryEnd",
         "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n*Element, type=C3D4\n1, 1, 2, 3, 4",
         materials_error, ""},
        {"CoordinateNoNumber",
         parts.with(&P::nodes, "1, 0., 0., 0.\n2, 1., x, 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n").deck(), nodes_error,
         "Zeile 5"},
        {"BoundaryOnAMissingSet", parts.with(&P::step, "*Boundary\nFixed, ENCASTRE\n**\n").deck(), unknown_error,
         "Fixed"},
        {"NodeSetGenerateStepZero",
         parts.with(&P::assembly, "*Nset, nset=Fixed, internal, instance=P-1, generate\n 1, 3, 0\n")
             .with(&P::step, "*Boundary\nFixed, ENCASTRE\n**\n")
             .deck(),
         unknown_error, "generate"},
        {"ElementSetGenerateStepZero",
         parts
             .with(&P::assembly,
                   "*Elset, elset=_S_S1, internal, instance=P-1, generate\n 1, 1, 0\n"
                   "*Surface, type=ELEMENT, name=S, internal\n_S_S1, S1\n")
             .with(&P::step, "*Dsload\nS, P, 1.\n**\n")
             .deck(),
         pressure_error, "generate"},
        {"SymmetryCondition", parts.with(&P::step, "*Boundary\n1, XSYMM\n**\n").deck(), unknown_error, "XSYMM"},
        {"MomentOnASolid", parts.with(&P::step, "*Cload\n2, 5, 10.\n**\n").deck(), unknown_error, "Freiheitsgrad 5"},
        {"TwoSteps", parts.with(&P::step, "*End Step\n*Step, name=Second\n*Static\n").deck(), unknown_error,
         "Lastschritt"},
        {"TractionLoad",
         parts.with(&P::assembly, surface_on_element_one("S1"))
             .with(&P::step, "*Dsload\nS, TRVEC, 1., 0., 0., 1.\n**\n")
             .deck(),
         pressure_error, "TRVEC"},
        {"TetrahedronFaceFive",
         parts.with(&P::assembly, surface_on_element_one("S5")).with(&P::step, "*Dsload\nS, P, 1.\n**\n").deck(),
         pressure_error, "S5"},
        {"UndefinedSurface", parts.with(&P::step, "*Dsload\nS, P, 1.\n**\n").deck(), pressure_error, "Flaeche S"},
        {"NegativeDensity", parts.with(&P::material, parts.material + "*Density\n-7.85e-9,\n").deck(), materials_error,
         "Dichte -7.85e-9 ist keine Zahl ab 0"},
        {"MissingInclude", parts.with(&P::assembly, "*Include, input=loads.inp\n").deck(), unknown_error,
         "Zeile 14: die eingebundene Datei loads.inp fehlt"},
        {"SectionOfAnUnknownMaterial",
         parts.with(&P::elements, parts.elements + "*Solid Section, elset=All, material=Aluminium\n").deck(),
         materials_error, "Aluminium"},
    };
    // Digit runs longer than any node number, short or overflowing 64 bits.
    for (const auto& [name, field] :
         {std::pair<const char*, const char*>{"NodeNumberOfNineteenDigits", "0000000000000000004"},
          {"NodeNumberOfTwentyTwoDigits", "1234567890123456789012"},
          {"NegativeNodeNumber", "-4"}}) {
        rows.push_back(
            {name, parts.with(&P::elements, std::string("*Element, type=C3D4\n1, 1, 2, 3, ") + field + "\n").deck(),
             elements_error, std::string(field) + " ist keine Element- oder Knotennummer"});
    }
    // Numbers that are no measure of a model, and materials the structure file cannot hold.
    for (const auto& [name, coordinate] : {std::pair<const char*, const char*>{"CoordinateNan", "nan"},
                                           {"CoordinateInf", "inf"},
                                           {"CoordinateBeyondADouble", "1e400"}}) {
        const std::string nodes =
            std::string("1, 0., 0., 0.\n2, 1., ") + coordinate + ", 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n";
        rows.push_back({name, parts.with(&P::nodes, nodes).deck(), nodes_error, "Zeile 5"});
    }
    for (const auto& [name, values, why] :
         {std::tuple<const char*, const char*, const char*>{"PoissonRatioTwo", "210000., 2.", "Zeile 17"},
          {"PoissonRatioOneHalf", "210000., 0.5", "nu = 0.5"},
          {"PoissonRatioMinusOne", "210000., -1.", "nu = -1."},
          {"NegativeModulus", "-210000., 0.3", "E = -210000."},
          {"ZeroModulus", "0., 0.3", "E muss ueber 0"},
          {"ModulusNan", "nan, 0.3", "fehlerhaft"}}) {
        const std::string material = std::string("*Material, name=Stahl\n*Elastic\n") + values + "\n";
        rows.push_back({name, parts.with(&P::material, material).deck(), materials_error, why});
    }
    for (const auto& [name, type] : {std::pair<const char*, const char*>{"ElasticAnisotropic", "ANISOTROPIC"},
                                     {"ElasticOrthotropic", "ORTHOTROPIC"},
                                     {"ElasticEngineeringConstants", "ENGINEERING CONSTANTS"},
                                     {"ElasticLaminaLowerCase", "lamina"}}) {
        const std::string material = std::string("*Material, name=Holz\n*Elastic, type=") + type +
            "\n300000., 110000., 120000., 1000., 2000., 3000., 0.3, 0.3\n0.3\n";
        rows.push_back({name, parts.with(&P::material, material).deck(), materials_error,
                        std::string("*Elastic, type=") + type + " wird nicht unterstuetzt"});
    }
    return rows;
}

void PrintTo(const ErrorRow& row, std::ostream* out) { *out << row.name; }

class ErrorTable : public ::testing::TestWithParam<ErrorRow> {};

TEST_P(ErrorTable, EndsWithTheCodeLineAndTheClosingLine) {
    const ErrorRow& row = GetParam();
    auto start = std::chrono::steady_clock::now();
    ImportResult result = import_deck(row.deck, "GERMAN");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // a hang, not a busy machine
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.log.find(row.log_line), std::string::npos) << result.log;
    EXPECT_NE(result.log.find(row.why), std::string::npos) << result.log;
    EXPECT_EQ(last_line(result.log), closing_error);
    EXPECT_NE(result.console.find("vykainp mit Fehlern beendet! Bitte Logfile lesen!\n"), std::string::npos);
    EXPECT_EQ(result.files.count("vyki5.txt"), 0u);
    for (const char* metafile :
         {"mat.txt", "boundary.txt", "bc.txt", "load.txt", "ls.txt", "pressure.txt", "druck.txt", "vyki5_tmp.txt"})
        EXPECT_EQ(result.files.count(metafile), 0u) << metafile;
}

INSTANTIATE_TEST_SUITE_P(Decks, ErrorTable, ::testing::ValuesIn(error_rows()),
                         [](const ::testing::TestParamInfo<ErrorRow>& info) { return info.param.name; });

TEST(ErrorTable, DeckWithoutMaterialWritesNoStructureFile) {
    DeckParts parts;
    parts.material = "";
    ImportResult result = import_deck(parts.deck(), "GERMAN");
    EXPECT_EQ(result.files.count("vyki1.txt"), 0u);
    EXPECT_EQ(result.log,
              std::string("Start ABAQUS-Konverter vykainp fuer ABAQUS 6.8.4\n") +
                  "### vyk.inp: kein Material mit *Elastic.\n" + materials_error + closing_error + "\n");
}

// The log and the console speak the language that the dimension file names.
TEST(ErrorTable, RefusalAndSuccessSpeakTheLanguageOfTheDimensionFile) {
    DeckParts without_material;
    without_material.material = "";
    const std::string renumbered =
        "*NODE\n10,0,0,0\n20,1,0,0\n30,0,1,0\n45,0,0,1\n*ELEMENT,TYPE=CPS3,ELSET=Surface1\n1,10,20,30\n"
        "*ELEMENT,TYPE=C3D4,ELSET=Eall\n7,10,20,30,45\n*NSET,NSET=FIXED\n10,20,30\n*MATERIAL,NAME=EL\n"
        "*ELASTIC\n210000,0.3\n*SOLID SECTION,ELSET=Eall,MATERIAL=EL\n*STEP\n*STATIC\n*BOUNDARY\nFIXED,1,3\n"
        "*END STEP\n";
    struct Case {
        const char* language;
        std::string deck;
        std::string log_start;  // the log holds it from its first character
        std::vector<std::string> log_parts;
        std::string console_part;
    };
    const std::vector<Case> cases = {
        {"GERMAN",
         without_material.deck(),
         "Start ABAQUS-Konverter vykainp fuer ABAQUS 6.8.4\n### vyk.inp: kein Material mit *Elastic.\n"
         "### Fehler beim Auslesen der Materialien, bitte sicherstellen, dass Sie ein Material zugewiesen haben!\n"
         "### vykainp mit Fehlern beendet!\n",
         {},
         "vykainp mit Fehlern beendet! Bitte Logfile lesen!\n"},
        {"ENGLISH",
         without_material.deck(),
         "Start ABAQUS converter vykainp for ABAQUS 6.8.4\n### vyk.inp: no material with *Elastic.\n"
         "### Error reading the materials, please make sure that you have assigned a material!\n"
         "### vykainp finished with errors!\n",
         {},
         "vykainp finished with errors! Please read the log file!\n"},
        {"GERMAN",
         renumbered,
         "Start ABAQUS-Konverter vykainp fuer ABAQUS 6.8.4\n",
         {"Knoten werden in Dateireihenfolge neu nummeriert:\nKnoten 10 -> 1\n",
          "Warnung: vyk.inp, Zeile 6: *ELEMENT wird nicht uebernommen (kein Volumenelement)\n",
          "Es wurden 9 Randbedingungen und 0 Einzelkraefte gefunden\nDatei vyki2.txt erstellt!\n"},
         "4 Knoten ausgelesen.\n"},
        {"ENGLISH",
         renumbered,
         "Start ABAQUS converter vykainp for ABAQUS 6.8.4\n",
         {"Nodes are numbered in file order:\nNode 10 -> 1\n", "Elements are numbered in file order:\nElement 7 -> 1\n",
          "Warning: vyk.inp, line 6: *ELEMENT is not imported (no solid element)\n",
          "9 constraints and 0 point forces found\nFile vyki2.txt written!\n"},
         "4 nodes read.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "\n" + c.deck);
        ImportResult result = import_deck(c.deck, c.language);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.log.substr(0, c.log_start.size()), c.log_start) << result.log;
        for (const std::string& part : c.log_parts) EXPECT_NE(result.log.find(part), std::string::npos) << result.log;
        EXPECT_NE(result.console.find(c.console_part), std::string::npos) << result.console;
    }
}

// Every cut of a complete deck ends with a "###" line, never with a hang.
TEST(ErrorTable, TruncatedDecksEndWithAnErrorLine) {
    const std::string deck = read_text(fixtures + "hex8/vyk.inp");
    for (std::size_t cut = 0; cut + 8 < deck.size(); cut += deck.size() / 23) {
        auto start = std::chrono::steady_clock::now();
        ImportResult result = import_deck(deck.substr(0, cut), "GERMAN");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // a hang, not a busy machine
        EXPECT_EQ(result.status, 0) << "cut at " << cut;
        EXPECT_EQ(last_line(result.log), closing_error) << "cut at " << cut;
    }
}

TEST(ErrorTable, UnknownKeywordsArePassedOverAndNamedInTheLanguageOfTheDimensionFile) {
    DeckParts parts;
    parts.material += "*Conductivity\n50.\n*Frobnicate, level=3\nwhatever, 1\n";
    struct Case {
        const char* language;  // nullptr: no dimension file
        std::vector<std::string> warnings;
    };
    const std::vector<std::string> german = {"Warnung: vyk.inp, Zeile 18: *Conductivity wird nicht uebernommen",
                                             "Warnung: vyk.inp, Zeile 20: *Frobnicate wird nicht uebernommen"};
    const std::vector<std::string> english = {"Warning: vyk.inp, line 18: *Conductivity is not imported",
                                              "Warning: vyk.inp, line 20: *Frobnicate is not imported"};
    // Without a language word the program speaks English, as every program of the suite does.
    for (const Case& c : {Case{nullptr, english}, Case{"GERMAN", german}, Case{"ENGLISH", english}}) {
        SCOPED_TRACE(c.language != nullptr ? c.language : "no vyk.dyn");
        ImportResult result = import_deck(parts.deck(), c.language);
        EXPECT_EQ(result.status, 0);
        EXPECT_FALSE(result.has_error_line()) << result.log;
        EXPECT_EQ(result.constraints, "0\n");
        EXPECT_EQ(vykainp::import_warning_lines(result.log), c.warnings);
        // The console shows them as they come.
        EXPECT_NE(result.console.find(c.warnings[1] + "\n"), std::string::npos) << result.console;
    }
}

TEST(ErrorTable, DeckWithoutSurfaceLoadsEndsAfterTheConstraints) {
    DeckParts parts;
    parts.assembly = "*Nset, nset=Fixed, instance=P-1\n 1, 2\n";
    parts.step = "*Boundary\nFixed, PINNED\n**\n";
    ImportResult result = import_deck(parts.deck(), "GERMAN");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.has_error_line());
    EXPECT_EQ(result.files, (std::set<std::string>{"vyk.dyn", "vyk.inp", "vykainp.log", "vyki1.txt", "vyki2.txt"}));
    EXPECT_NE(result.console.find("Keine Flaechenlasten gefunden\n Programm wird ordnungsgemaess beendet."),
              std::string::npos);
    EXPECT_EQ(result.log.find("ordnungsgemaess beendet"), std::string::npos);
    EXPECT_EQ(result.structure.substr(35, 11), "1 0 0 0 0  ");
    EXPECT_EQ(result.constraints.substr(0, 2), "6\n");
}

TEST(ErrorTable, StaleOutputsOfAnEarlierRunAreRemoved) {
    TempFolder folder;
    write_text(folder.path() / "vyk.inp", "");
    write_text(folder.path() / "vyki1.txt", "old");
    write_text(folder.path() / "vyki5.txt", "old");
    std::ostringstream console;
    vykainp::vykainp_main(folder.path().string(), console);
    EXPECT_EQ(folder.files(), (std::set<std::string>{"vyk.inp", "vykainp.log"}));
}

// --- files that cannot be opened ----------------------------------------------

struct OpenFailureRow {
    const char* name;
    const char* blocked;   // made a folder, so it cannot be opened as a file; "none": no deck
    const char* log_text;  // what the log says before the closing line
};

// The line of a deck whose nodes could not be read: never said of a deck not read at all.
const char* const nodes_not_read = "### Fehler beim Auslesen der Knoten";

void PrintTo(const OpenFailureRow& row, std::ostream* out) { *out << row.name; }

class OpenFailure : public ::testing::TestWithParam<OpenFailureRow> {};

TEST_P(OpenFailure, WritesAnErrorLineAndExitsWithOne) {
    const OpenFailureRow& row = GetParam();
    TempFolder folder;
    const std::string blocked = row.blocked;
    if (blocked != "vyk.inp" && blocked != "none")
        write_text(folder.path() / "vyk.inp", read_text(fixtures + "tet4/vyk.inp"));
    if (blocked != "none") fs::create_directory(folder.path() / row.blocked);
    write_language(folder.path(), "GERMAN");
    std::ostringstream console;
    int status = vykainp::vykainp_main(folder.path().string(), console);
    ImportResult result = collect(folder, status, console.str());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.log.find(row.log_text), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find(nodes_not_read), std::string::npos) << result.log;
    EXPECT_EQ(last_line(result.log), closing_error);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailure,
                         ::testing::Values(OpenFailureRow{"MissingDeck", "none",
                                                          "Datei vyk.inp kann nicht ge\xc3\xb6"
                                                          "ffnet werden.            \n\nBitte \xc3\xbc"
                                                          "berpr\xc3\xbc"
                                                          "fen und Ixar            \nneu starten!\n"
                                                          "### vyk.inp kann nicht ge\xc3\xb6"
                                                          "ffnet werden: No such file or directory\n"},
                                           OpenFailureRow{"DeckIsAFolder", "vyk.inp",
                                                          "### vyk.inp ist ein Verzeichnis, keine Datei\n"},
                                           OpenFailureRow{"MaterialMetafile", "mat.txt",
                                                          "Kann Zieldatei nicht \xc3\xb6"
                                                          "ffnen\n"},
                                           OpenFailureRow{"StructureFile", "vyki1.txt.tmp",
                                                          "Kann Zieldatei nicht \xc3\xb6"
                                                          "ffnen\n"},
                                           OpenFailureRow{"SortedCodes", "bc.txt",
                                                          "Kann Zieldatei nicht \xc3\xb6"
                                                          "ffnen\n"},
                                           OpenFailureRow{"SurfaceLoadFile", "vyki5.txt.tmp",
                                                          "Kann Zieldatei nicht \xc3\xb6"
                                                          "ffnen\n"}),
                         [](const ::testing::TestParamInfo<OpenFailureRow>& info) { return info.param.name; });

// --- layouts of the element kinds and the faults mended --------------------

TEST(ElementKinds, TenNodeTetrahedronOrderAndFace) {
    DeckParts parts;
    parts.nodes = node_lines(20);
    parts.elements = "*Element, type=C3D10\n1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20\n";
    parts.assembly = surface_on_element_one("S1");
    parts.step = "*Dsload\nS, P, 2.\n**\n";
    ImportResult result = import_deck(parts.deck());
    ASSERT_EQ(result.status, 0) << result.log;
    EXPECT_NE(result.structure.find("       1   16\n      11       12       13       14       15"
                                    "       16       17       19       20       18\n"),
              std::string::npos);
    EXPECT_NE(result.structure.find("\n1 1 210000 0.3 4 0"), std::string::npos);
    EXPECT_EQ(result.surface, "1\n1 2.000000 11 13 12 17 16 15\n");
}

TEST(ElementKinds, TwentyNodeHexahedronOverTwoLines) {
    DeckParts parts;
    parts.nodes = node_lines(20);
    parts.elements =
        "*Element, type=C3D20R\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n"
        "    16, 17, 18, 19, 20\n";
    ImportResult result = import_deck(parts.deck(), "GERMAN");
    ASSERT_EQ(result.status, 0) << result.log;
    // Corners 1 to 4 run the other way round than the deck's, the mid-side nodes with them.
    EXPECT_NE(result.structure.find("       1    10\n       1        4        3        2        5"
                                    "        8        7        6       12       11       10        9"
                                    "       16       15       14       13       17       20       19"
                                    "       18\n"),
              std::string::npos);
    // The node count and the element count stand on lines of their own.
    EXPECT_NE(result.log.find("\n20 Knoten ausgelesen.\n1 Elemente vom Typ Nr. 10 ausgelesen.\n"), std::string::npos)
        << result.log;
}

TEST(ElementKinds, EightNodeHexahedronOrderAndFaceThree) {
    DeckParts parts;
    parts.nodes = node_lines(8);
    parts.elements = "*Element, type=C3D8\n1, 1, 2, 3, 4, 5, 6, 7, 8\n";
    parts.assembly = surface_on_element_one("S3");
    parts.step = "*Dsload\nS, P, 1.\n";
    ImportResult result = import_deck(parts.deck());
    ASSERT_EQ(result.status, 0) << result.log;
    EXPECT_NE(result.structure.find("       1     1\n       1        4        3        2        5"
                                    "        8        7        6\n"),
              std::string::npos);
    EXPECT_EQ(result.surface, "1\n1 1.000000 0. 0. 1 2 6 5\n");
}

TEST(Mended, ValuesAreCarriedAsDoubles) {
    DeckParts parts;
    parts.nodes = "1, 123456.789, 0.1, -2.5\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n";
    parts.material = "*Material, name=Stahl\n*Elastic\n210000.3, 0.3\n";
    parts.assembly = surface_on_element_one("S2");
    parts.step = "*Dsload\nS, P, 16777217.\n**\n";
    ImportResult result = import_deck(parts.deck());
    ASSERT_EQ(result.status, 0) << result.log;
    // A 32-bit float would give 123456.789062, 210000.296875 and 16777216.
    EXPECT_NE(result.structure.find("\n1 3 123456.789 0.1 -2.5\n"), std::string::npos);
    EXPECT_NE(result.structure.find("1 1 210000.3 0.3 1 0"), std::string::npos);
    EXPECT_EQ(result.surface, "1\n1 16777217.000000 1 2 4\n");
}

// Six fixed decimals made 0.0172413793 into 0.017241: a structure file's
// coordinates read back to the deck's doubles.
TEST(Mended, CoordinatesKeepEveryDigit) {
    DeckParts parts;
    parts.nodes = "1, 0.0172413793, 1e-9, -2.5e-7\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n";
    ImportResult result = import_deck(parts.deck());
    ASSERT_EQ(result.status, 0) << result.log;
    TempFolder folder;
    write_text(folder.path() / "vyki1.txt", result.structure);
    const auto structure = read_structure_file((folder.path() / "vyki1.txt").string());
    ASSERT_TRUE(structure) << structure.error().text();
    EXPECT_EQ(structure->x.at(0), 0.0172413793);
    EXPECT_EQ(structure->y.at(0), 1e-9);
    EXPECT_EQ(structure->z.at(0), -2.5e-7);
}

// Six decimals would turn both into 0.000000; the library's readers must get the
// values back exactly.
TEST(Mended, SmallLoadsReadBackToTheSameDouble) {
    DeckParts parts;
    parts.assembly = "*Nset, nset=A, internal, instance=P-1\n 2,\n" + surface_on_element_one("S2");
    parts.step = "*Cload\nA, 2, 1e-7\n**\n*Dsload\nS, P, 2.5e-9\n**\n";
    ImportResult result = import_deck(parts.deck());
    ASSERT_EQ(result.status, 0) << result.log;
    EXPECT_EQ(result.constraints, "1\n       2        2        1 1e-7\n");
    EXPECT_EQ(result.surface, "1\n1 2.5e-09 1 2 4\n");
    TempFolder folder;
    write_text(folder.path() / "vyki2.txt", result.constraints);
    write_text(folder.path() / "vyki5.txt", result.surface);
    const auto constraints = read_constraints((folder.path() / "vyki2.txt").string());
    ASSERT_TRUE(constraints) << constraints.error().text();
    EXPECT_EQ(constraints->blocks.at(0).lines.at(0).value, 1e-7);
    SurfaceLoadModel model;
    model.element_count = 1;
    model.node_count = 4;
    model.element_type = [](long) { return 17; };
    const auto surface = read_surface_loads((folder.path() / "vyki5.txt").string(), model);
    ASSERT_TRUE(surface) << surface.error().text();
    EXPECT_EQ(surface->blocks.at(0).rows.at(0).pressure, 2.5e-9);
}

// A folder (not empty, so the clean-up at the start keeps it) in the place of an
// output file: the run ends with the open failure and leaves no temporary file.
TEST(OpenFailure, TargetThatCannotBeReplacedLeavesNoTemporaryFile) {
    for (const char* name : {"vyki2.txt", "vyki5.txt"}) {
        TempFolder folder;
        write_text(folder.path() / "vyk.inp", read_text(fixtures + "tet4/vyk.inp"));
        fs::create_directory(folder.path() / name);
        write_text(folder.path() / name / "kept.txt", "kept");
        write_language(folder.path(), "GERMAN");
        std::ostringstream console;
        const int status = vykainp::vykainp_main(folder.path().string(), console);
        ImportResult result = collect(folder, status, console.str());
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_NE(result.log.find("Kann Zieldatei nicht \xc3\xb6"
                                  "ffnen\n"),
                  std::string::npos)
            << result.log;
        EXPECT_EQ(last_line(result.log), closing_error);
        EXPECT_TRUE(fs::is_directory(folder.path() / name));
        for (const std::string& file : result.files) EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
    }
}

TEST(Mended, ConstraintsAndForcesKeepTheirNodesAndDofs) {
    DeckParts parts;
    parts.nodes = node_lines(12);
    parts.elements = "*Element, type=C3D4\n1, 1, 2, 3, 4\n";
    parts.assembly =
        "*Nset, nset=Range, instance=P-1\n 3,\n"
        "*Nset, nset=Gen, internal, instance=P-1, generate\n 1, 10, 3\n"
        "*Nset, nset=None, internal, instance=P-1, generate\n 10, 1, 1\n"
        "*Nset, nset=A, internal, instance=P-1\n 11,\n*Nset, nset=B, internal, instance=P-1\n 12,\n";
    parts.step =
        // A rotation has no place at a solid's node: node 7 keeps DOFs 2 and 3 of
        // "2, 6", and the code 7.5 of its DOF 5 never becomes node 8 by rounding.
        "*Boundary\n7, 5, 5\n7, 2, 6\n**\n"
        // "first, last" fixes the whole range.
        "*Boundary\nRange, 1, 3\n**\n"
        "*Boundary\nGen, 1, 1\nNone, ENCASTRE\n**\n"
        // Two sets in one block keep their own forces; the force on a DOF that is
        // held goes into the support, and the warnings name it.
        "*Cload\nA, 1, 5.\nB, 2, -100.\n**\n*Boundary\nB, 1, 2\n**\n";
    ImportResult result = import_deck(parts.deck(), "GERMAN");
    ASSERT_EQ(result.status, 0) << result.log;
    EXPECT_EQ(vykainp::import_warning_lines(result.log),
              (std::vector<std::string>{"Warnung: vyk.inp, Zeile 40: *Boundary an den Freiheitsgraden 5 bis 5 wird "
                                        "nicht uebernommen (Volumenelemente haben nur 1 bis 3)",
                                        "Warnung: vyk.inp, Zeile 41: *Boundary an den Freiheitsgraden 4 bis 6 wird "
                                        "nicht uebernommen (Volumenelemente haben nur 1 bis 3)",
                                        "Warnung: vyk.inp: Knoten 12 ist am Freiheitsgrad 2 gehalten (*Boundary) und "
                                        "belastet (*Cload -100.): das Lager nimmt die Last auf, sie verformt nichts"}));
    EXPECT_EQ(result.constraints,
              "12\n"
              "       1        1        2 0\n"
              "       3        1        2 0\n"
              "       3        2        2 0\n"
              "       3        3        2 0\n"
              "       4        1        2 0\n"
              "       7        1        2 0\n"
              "       7        2        2 0\n"
              "       7        3        2 0\n"
              "      10        1        2 0\n"
              "      11        1        1 5.\n"
              "      12        1        2 0\n"
              "      12        2        2 0\n");
}

// A generated set whose step would pass the largest number ends at its last member
// within the range instead of wrapping round to numbers below the first.
TEST(Mended, GeneratedSetsEndBeforeTheLargestNumber) {
    DeckParts parts;
    parts.nodes = node_lines(12);
    parts.elements = "*Element, type=C3D4\n1, 1, 2, 3, 4\n";
    parts.assembly =
        "*Nset, nset=Far, internal, instance=P-1, generate\n 1, 9223372036854775807, 9223372036854775807\n"
        "*Nset, nset=Near, internal, instance=P-1, generate\n 12, 9223372036854775807, "
        "9223372036854775800\n";
    parts.step = "*Boundary\nFar, 1, 3\nNear, 1, 1\n**\n";
    ImportResult result = import_deck(parts.deck());
    ASSERT_EQ(result.status, 0) << result.log;
    EXPECT_EQ(result.constraints,
              "4\n"
              "       1        1        2 0\n"
              "       1        2        2 0\n"
              "       1        3        2 0\n"
              "      12        1        2 0\n");
}

// Lines of one block naming the same node again, between other nodes, add to that
// node's fixed DOFs.
TEST(Mended, BoundaryLinesOfOneNodeMergeWhereverTheyStand) {
    DeckParts parts;
    parts.nodes = node_lines(12);
    parts.elements = "*Element, type=C3D4\n1, 1, 2, 3, 4\n";
    parts.step = "*Boundary\n5, 1\n3, 2\n5, 3\n3, 1\n9, 2, 2\n5, 1\n**\n";
    ImportResult result = import_deck(parts.deck());
    ASSERT_EQ(result.status, 0) << result.log;
    EXPECT_EQ(result.constraints,
              "5\n"
              "       3        1        2 0\n"
              "       3        2        2 0\n"
              "       5        1        2 0\n"
              "       5        3        2 0\n"
              "       9        2        2 0\n");
}

// --- what ABAQUS reads, the import reads too ------------------------------------

struct LetterCaseRow {
    const char* name;
    std::string deck;
    std::string constraints;  // "vyki2.txt"
};

std::vector<LetterCaseRow> letter_case_rows() {
    std::vector<LetterCaseRow> rows;
    DeckParts parts;
    parts.assembly = "*Nset, nset=Fixed, instance=P-1\n 1,\n";
    parts.step = "*Boundary\nfixed, 1, 1\n**\n";
    std::string upper = parts.deck();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    rows.push_back({"EveryWordInCapitals", upper, "1\n       1        1        2 0\n"});
    rows.push_back({"CalculixStyle",
                    "*HEADING\n*NODE, NSET=KNOTENSET\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n"
                    "4, 0., 0., 1.\n*ELEMENT, TYPE=C3D4\n1, 1, 2, 3, 4\n*MATERIAL, NAME=MATERIAL1\n"
                    "*ELASTIC, TYPE=ISOTROPIC\n210000, 0.3\n*STEP\n*STATIC\n*BOUNDARY,\n1, 1, 1, 0.\n"
                    "*CLOAD, OP=NEW\n2, 1, 10.\n*END STEP\n",
                    "2\n       1        1        2 0\n       2        1        1 10.\n"});
    rows.push_back({"ExporterStyle",
                    "*Heading\n** erstellt durch vyk2aba - Konverter\n*Node\n1,\t 0.000000,\t0.000000,\t0.000000\n"
                    "2,\t 1.000000,\t0.000000,\t0.000000\n3,\t 0.000000,\t1.000000,\t0.000000\n"
                    "4,\t 0.000000,\t0.000000,\t1.000000\n*Element, type=C3D4\n1,\t1,\t2,\t3,\t4\n"
                    "*Nset, nset=_KnotenSet\n1,\n2,\n3,\n4,\n*Elset, elset=_ElementeSet\n1,\n"
                    "**\n**MATERIALS\n**\n*Material, name=Material-1\n*Elastic\n210000, 0.3\n**\n"
                    "*Boundary, type=DISPLACEMENT\n1, 1, 1, 0.000000\n**\n**\n*Step, name=Last, nlgeom=NO, inc=1\n"
                    "*Static\n1., 1., 1., 1.\n**\n*CLOAD, op=NEW\n2, 1, 10.000000\n**\n*End Step\n",
                    "2\n       1        1        2 0\n       2        1        1 10.000000\n"});
    // A node set named by the node block itself, as CalculiX decks do.
    rows.push_back({"NodeSetOfTheNodeBlock",
                    "*NODE, NSET=NFIX\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n"
                    "*ELEMENT, TYPE=C3D4\n1, 1, 2, 3, 4\n*MATERIAL, NAME=M\n*ELASTIC\n210000, 0.3\n"
                    "*BOUNDARY\nNfix, 3\n*STEP\n*STATIC\n*END STEP\n",
                    "4\n       1        3        2 0\n       2        3        2 0\n"
                    "       3        3        2 0\n       4        3        2 0\n"});
    return rows;
}

void PrintTo(const LetterCaseRow& row, std::ostream* out) { *out << row.name; }

class LetterCase : public ::testing::TestWithParam<LetterCaseRow> {};

TEST_P(LetterCase, KeywordsOptionsAndSetNamesAreReadInAnyCase) {
    const LetterCaseRow& row = GetParam();
    ImportResult result = import_deck(row.deck);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.has_error_line()) << result.log;
    EXPECT_EQ(result.files.count("vyki1.txt"), 1u);
    EXPECT_EQ(result.constraints, row.constraints);
}

INSTANTIATE_TEST_SUITE_P(Decks, LetterCase, ::testing::ValuesIn(letter_case_rows()),
                         [](const ::testing::TestParamInfo<LetterCaseRow>& info) { return info.param.name; });

// Two *Nset cards of one name: ABAQUS adds them up, so all nine nodes carry the load.
TEST(Sets, CardsOfOneNameAddUp) {
    DeckParts parts;
    parts.nodes = node_lines(12);
    parts.assembly =
        "*Nset, nset=Loaded, instance=P-1\n 4, 5, 6, 7, 8\n"
        "*Nset, nset=LOADED, instance=P-1, generate\n 9, 12, 1\n"
        // A node in both cards stays one member.
        "*Nset, nset=Loaded, instance=P-1\n 8,\n";
    parts.step = "*Cload\nLoaded, 2, -1.\n**\n";
    ImportResult result = import_deck(parts.deck());
    ASSERT_EQ(result.status, 0) << result.log;
    std::string expected = "9\n";
    for (int node = 4; node <= 12; ++node) {
        char line[64];
        std::snprintf(line, sizeof line, "%8d        2        1 -1.\n", node);
        expected += line;
    }
    EXPECT_EQ(result.constraints, expected);
}

// Each section's elements keep their own material in the structure file.
TEST(Materials, EachSectionKeepsItsMaterial) {
    DeckParts parts;
    parts.nodes = "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n5, 1., 1., 1.\n";
    parts.elements =
        "*Element, type=C3D4\n1, 1, 2, 3, 4\n2, 2, 3, 4, 5\n3, 1, 3, 4, 5\n"
        "*Elset, elset=Steel\n1, 3\n*Elset, elset=Alu\n2,\n"
        "*Solid Section, elset=Steel, material=Stahl\n,\n"
        "*Solid Section, elset=Alu, material=Aluminium\n,\n";
    parts.material =
        "*Material, name=Aluminium\n*Density\n2.7e-9,\n*Elastic\n70000., 0.33\n"
        "*Material, name=Stahl\n*Elastic\n210000., 0.3\n";
    ImportResult result = import_deck(parts.deck(), "GERMAN");
    ASSERT_EQ(result.status, 0) << result.log;
    const auto structure = parse_structure_file(result.structure, "vyki1.txt");
    ASSERT_TRUE(structure) << structure.error().text();
    ASSERT_EQ(structure->header.material_set_count, 3);
    ASSERT_EQ(structure->material_sets.size(), 3u);
    const double young[] = {210000., 70000., 210000.};
    const double poisson[] = {0.3, 0.33, 0.3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(structure->material_sets[k].first_element, k + 1);
        EXPECT_EQ(structure->material_sets[k].last_element, k + 1);
        EXPECT_EQ(structure->material_sets[k].young, young[k]);
        EXPECT_EQ(structure->material_sets[k].poisson, poisson[k]);
    }
    // The density has no place in the structure file: the log says so.
    ASSERT_EQ(vykainp::import_warning_lines(result.log).size(), 1u);
    EXPECT_NE(vykainp::import_warning_lines(result.log)[0].find("*Density wird nicht uebernommen"), std::string::npos);
}

TEST(Materials, ElementOutsideEverySectionIsRefused) {
    DeckParts parts;
    parts.elements += "*Elset, elset=None\n*Solid Section, elset=None, material=Stahl\n,\n";
    ImportResult result = import_deck(parts.deck(), "GERMAN");
    EXPECT_NE(result.log.find("Element 1 liegt in keinem Querschnitt"), std::string::npos) << result.log;
    EXPECT_EQ(result.files.count("vyki1.txt"), 0u);
}

// Model data the structure files cannot hold and that leave the answer as it is
// (a material orientation of an isotropic material, a heat conductivity, a film
// condition in a static step) is named, line by line, and the rest is imported.
TEST(SkippedKeywords, EveryDataKeywordIsNamedWithItsLine) {
    DeckParts parts;
    parts.assembly = "*Nset, nset=A, instance=P-1\n 2,\n*Orientation, name=O\n1., 0., 0., 0., 1., 0.\n";
    parts.material += "*Conductivity\n50.\n";
    parts.step = "*Film\nP-1.1, F1, 20., 5.\n*Cload\nA, 2, -1.\n**\n";
    std::string deck = parts.deck();
    deck.replace(deck.find("*Instance, name=P-1, part=P\n"), 28, "*Instance, name=P-1, part=P\n10., 0., 0.\n");
    const auto line_of = [&deck](const std::string& keyword) {
        return static_cast<int>(std::count(deck.begin(), deck.begin() + deck.find(keyword + "\n") + 1, '\n') + 1);
    };
    // The instance's translation is carried: it is no warning.
    const std::vector<std::pair<std::string, int>> expected = {{"*Orientation", line_of("*Orientation, name=O")},
                                                               {"*Conductivity", line_of("*Conductivity")},
                                                               {"*Film", line_of("*Film")}};
    for (const auto& [language, line_word] :
         {std::pair<const char*, const char*>{"GERMAN", "Zeile "}, {"ENGLISH", "line "}}) {
        ImportResult result = import_deck(deck, language);
        ASSERT_EQ(result.status, 0) << result.log;
        EXPECT_FALSE(result.has_error_line()) << result.log;
        const std::vector<std::string> warnings = vykainp::import_warning_lines(result.log);
        ASSERT_EQ(warnings.size(), expected.size()) << result.log;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const std::string line = std::to_string(expected[k].second);
            EXPECT_NE(warnings[k].find(line_word + line + ": " + expected[k].first), std::string::npos) << warnings[k];
        }
        EXPECT_EQ(result.constraints, "1\n       2        2        1 -1.\n");
    }
}

// An included file is read where its keyword stands, relative to the deck's folder;
// a name that leads out of it, or a file that is missing, is refused by its name.
TEST(Includes, TheIncludedMeshIsReadAndANameOutsideTheFolderIsRefused) {
    DeckParts parts;
    const std::string mesh = "*Node\n" + parts.nodes + parts.elements;
    std::string deck = parts.deck();
    deck.replace(deck.find("*Node\n"), mesh.size(), "*Include, input=mesh/part.inp\n");
    deck.replace(deck.find("*Step"), 0, "*INCLUDE, INPUT=\"loads.inp\"\n");
    TempFolder reference_folder;
    const ImportResult reference = import_deck(parts.deck());
    ASSERT_EQ(reference.status, 0) << reference.log;

    struct Case {
        const char* name;
        const char* mesh_name;  // where the mesh is written, relative to the deck's folder
        const char* include;    // the name the deck gives it
        const char* refusal;    // "" when it is read
    } const cases[] = {
        {"beside", "mesh/part.inp", "mesh/part.inp", ""},
        {"missing", "mesh/other.inp", "mesh/part.inp", "vyk.inp, Zeile 3: die eingebundene Datei mesh/part.inp fehlt"},
        {"parent", "../part.inp", "../part.inp",
         "vyk.inp, Zeile 3: die eingebundene Datei ../part.inp liegt nicht im Verzeichnis von vyk.inp"},
        {"inner_parent", "part.inp", "mesh/../../part.inp",
         "die eingebundene Datei mesh/../../part.inp liegt nicht im Verzeichnis"},
        {"absolute", "part.inp", "/etc/passwd", "die eingebundene Datei /etc/passwd liegt nicht im Verzeichnis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder outer;
        const fs::path folder = outer.path() / "deck";
        fs::create_directories(folder / "mesh");
        std::string text = deck;
        text.replace(text.find("mesh/part.inp"), 13, c.include);
        write_text(folder / "vyk.inp", text);
        write_text(folder / c.mesh_name, mesh);
        write_text(folder / "loads.inp", "** the step's loads\n*Dload\n1, P1, 2.\n");
        write_language(folder, "GERMAN");
        std::ostringstream console;
        const int status = vykainp::vykainp_main(folder.string(), console);
        const std::string log = read_text(folder / "vykainp.log");
        if (*c.refusal) {
            EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
            EXPECT_NE(log.find(closing_error), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(folder / "vyki1.txt"));
            continue;
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(log.find("###"), std::string::npos) << log;
        EXPECT_EQ(read_text(folder / "vyki1.txt").substr(0, 30), reference.structure.substr(0, 30));
        EXPECT_EQ(read_text(folder / "vyki1.txt").substr(46), reference.structure.substr(46));
        EXPECT_EQ(read_text(folder / "vyki5.txt"), "1\n1 2.000000 2 1 3\n");
        EXPECT_EQ(last_line(log), "vykainp ordnungsgemaess beendet!");
    }
}

// "*Node, input=name" takes its node lines from that file, relative to the deck's
// folder; a file that is missing, leads out of the folder or holds a line that is no
// node is refused with the line.
TEST(Includes, NodeLinesAreReadFromTheNodeFile) {
    DeckParts parts;
    const ImportResult reference = import_deck(parts.deck());
    ASSERT_EQ(reference.status, 0) << reference.log;
    std::string deck = parts.deck();
    deck.replace(deck.find("*Node\n" + parts.nodes), 6 + parts.nodes.size(), "*NODE, NSET=ALL, INPUT=mesh/nodes.txt\n");
    struct Case {
        const char* name;
        const char* input;  // the name the deck gives
        std::string nodes;  // the node file mesh/nodes.txt holds
        const char* refusal;
    } const cases[] = {
        {"read", "mesh/nodes.txt", "** nodes\n" + parts.nodes, ""},
        {"without_last_break", "mesh/nodes.txt", parts.nodes.substr(0, parts.nodes.size() - 1), ""},
        {"missing", "mesh/other.txt", parts.nodes, "vyk.inp, Zeile 3: die eingebundene Datei mesh/other.txt fehlt"},
        {"outside", "../nodes.txt", parts.nodes,
         "vyk.inp, Zeile 3: die eingebundene Datei ../nodes.txt liegt nicht im Verzeichnis von vyk.inp"},
        {"wrong_line", "mesh/nodes.txt", "1, 0., 0., 0.\n2, 1., x, 0.\n", "mesh/nodes.txt, Zeile 2: Knotenzeile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::create_directories(folder.path() / "mesh");
        std::string text = deck;
        text.replace(text.find("mesh/nodes.txt"), 14, c.input);
        write_text(folder.path() / "vyk.inp", text);
        write_text(folder.path() / "mesh" / "nodes.txt", c.nodes);
        write_language(folder.path(), "GERMAN");
        std::ostringstream console;
        const int status = vykainp::vykainp_main(folder.path().string(), console);
        const ImportResult result = collect(folder, status, console.str());
        if (*c.refusal) {
            EXPECT_NE(result.log.find(c.refusal), std::string::npos) << result.log;
            EXPECT_EQ(last_line(result.log), "### vykainp mit Fehlern beendet!");
            EXPECT_EQ(result.files.count("vyki1.txt"), 0u);
            continue;
        }
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(result.has_error_line()) << result.log;
        EXPECT_EQ(result.structure, reference.structure);
    }
}

TEST(SkippedKeywords, WarningLinesAreTakenFromAnyLog) {
    EXPECT_EQ(vykainp::import_warning_lines("Start\nWarnung: a (warning: a)\r\nWarnung:b\n### x\nWarnung: c\n"
                                            "Warning: d\r\nwarning: e\nWarning:f"),
              (std::vector<std::string>{"Warnung: a (warning: a)", "Warnung: c", "Warning: d"}));
    EXPECT_TRUE(vykainp::import_warning_lines("").empty());
}

// --- loads the deck gives in other forms ----------------------------------------

// A prescribed displacement other than 0 is carried into the constraints file as the
// deck spells it; a fixed DOF stays 0.
TEST(Displacements, APrescribedDisplacementIsImportedWithItsValue) {
    struct Case {
        const char* boundary;
        const char* constraints;
    } const cases[] = {
        {"A, 1, 1, -0.01\n", "1\n       2        1        2 -0.01\n"},
        {"A, 2, 3, 2.5e-4\n", "2\n       2        2        2 2.5e-4\n       2        3        2 2.5e-4\n"},
        {"A, 1, 1, 0.\nA, 3, 3, 1.\n", "2\n       2        1        2 0\n       2        3        2 1.\n"},
        {"2, 1, 1, 0.5\n", "1\n       2        1        2 0.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boundary);
        DeckParts parts;
        parts.assembly = "*Nset, nset=A, instance=P-1\n 2,\n";
        parts.step = std::string("*Boundary\n") + c.boundary + "**\n";
        const ImportResult result = import_deck(parts.deck());
        EXPECT_EQ(result.status, 0);
        EXPECT_FALSE(result.has_error_line()) << result.log;
        EXPECT_EQ(result.constraints, c.constraints);
        EXPECT_TRUE(vykainp::import_warning_lines(result.log).empty()) << result.log;
    }
    DeckParts parts;
    parts.step = "*Boundary\n2, 1, 1, x\n**\n";
    const ImportResult refused = import_deck(parts.deck(), "GERMAN");
    EXPECT_NE(refused.log.find("vorgegebene Verschiebung x ist keine Zahl"), std::string::npos) << refused.log;
}

// "*Dload" pressures on element faces give the surface-load file that the same
// pressures through a surface and "*Dsload" give, on element sets and on elements.
TEST(FacePressures, DloadOnSetsAndElementsIsImportedAsDsload) {
    DeckParts hexahedra;
    hexahedra.nodes = node_lines(12);
    // C3D8I, the brick the project's solver runs: the run has nothing to warn of.
    hexahedra.elements = "*Element, type=C3D8I\n1, 1, 2, 3, 4, 5, 6, 7, 8\n2, 5, 6, 7, 8, 9, 10, 11, 12\n";
    DeckParts by_surface = hexahedra;
    by_surface.assembly =
        "*Elset, elset=Both, instance=P-1\n 1, 2\n*Elset, elset=Second, instance=P-1\n 2,\n"
        "*Surface, type=ELEMENT, name=Top\nBoth, S2\n*Surface, type=ELEMENT, name=Side\nSecond, S5\n";
    by_surface.step = "*Dsload\nTop, P, 1.5\nSide, P, -2.\n**\n";
    DeckParts by_dload = hexahedra;
    by_dload.assembly = "*Elset, elset=Both, instance=P-1\n 1, 2\n";
    by_dload.step = "*Dload\nBoth, P2, 1.5\n2, p5, -2.\n**\n";
    const ImportResult expected = import_deck(by_surface.deck());
    const ImportResult result = import_deck(by_dload.deck(), "GERMAN");
    ASSERT_EQ(expected.status, 0);
    EXPECT_FALSE(result.has_error_line()) << result.log;
    EXPECT_EQ(result.surface, expected.surface);
    EXPECT_EQ(result.structure, expected.structure);
    EXPECT_EQ(vykainp::import_warning_lines(result.log), std::vector<std::string>{});
    EXPECT_EQ(last_line(result.log), "vykainp ordnungsgemaess beendet!");

    // A face the element does not have is refused with its line.
    DeckParts tetrahedron;
    tetrahedron.step = "*Dload\n1, P5, 1.\n**\n";
    const ImportResult refused = import_deck(tetrahedron.deck(), "GERMAN");
    EXPECT_NE(refused.log.find("Zeile 22: Elementseite P5 gibt es beim Elementtyp mit 4 Knoten nicht"),
              std::string::npos)
        << refused.log;
}

// A load the files cannot hold (gravity) changes the answer: the deck is refused
// naming its line, in either language, and no file is written.
TEST(FacePressures, ALoadTheFilesCannotHoldRefusesTheDeck) {
    for (const auto& [language, refusal] :
         {std::pair<const char*, const char*>{
              "GERMAN", "Zeile 22: Lastart GRAV von *Dload wird nicht unterstuetzt, nur P1 bis P6."},
          {"ENGLISH", "Line 22: load type GRAV of *Dload is not supported, only P1 to P6."}}) {
        DeckParts parts;
        parts.step = "*Dload\n1, GRAV, 9.81, 0., 0., -1.\n1, P1, 3.\n**\n";
        const ImportResult result = import_deck(parts.deck(), language);
        EXPECT_TRUE(result.status != 0 || result.has_error_line()) << result.log;
        EXPECT_NE(result.log.find(refusal), std::string::npos) << result.log;
        EXPECT_EQ(result.files.count("vyki1.txt"), 0u);
    }
}

// A keyword that changes the answer and that the files cannot hold refuses the deck
// at its line; one that changes nothing is named and the deck comes in.
TEST(FacePressures, AKeywordThatChangesTheAnswerRefusesTheDeck) {
    const struct {
        const char* name;
        std::string model;     // behind the elements
        std::string material;  // behind the elasticity
        std::string step;
        const char* refused;  // the keyword refused, or nullptr
    } rows[] = {
        {"an equation", "*Equation\n2\n2, 1, 1., 3, 1, -1.\n", "", "", "*Equation changes the answer"},
        {"a temperature", "", "", "*Temperature\nP-1.1, 100.\n", "*Temperature changes the answer"},
        {"a plastic law", "", "*Plastic\n250., 0.\n", "", "*Plastic changes the answer"},
        {"a coupling",
         "*Nset, nset=N\n1\n*Surface, name=S, type=node\nN\n*Coupling, constraint name=C, ref node=4, surface=S\n"
         "*Kinematic\n",
         "", "", "*Coupling changes the answer"},
        {"an output request", "", "", "*Node print\nU\n", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        DeckParts parts;
        parts.elements += r.model;
        parts.material += r.material;
        parts.step = r.step + "**\n";
        const ImportResult result = import_deck(parts.deck(), "ENGLISH");
        if (r.refused == nullptr) {
            EXPECT_FALSE(result.has_error_line()) << result.log;
            continue;
        }
        EXPECT_TRUE(result.status != 0 || result.has_error_line()) << result.log;
        EXPECT_NE(result.log.find(r.refused), std::string::npos) << result.log;
        EXPECT_EQ(result.files.count("vyki1.txt"), 0u);
    }
}

// A pressure the files cannot place is named with its line, and the run ends "with
// warnings": never "correctly" over a model without it.
TEST(FacePressures, APressureLeftOutEndsTheRunWithWarnings) {
    // A pressure on an element left out (a shell beside the solid) is left out with it.
    DeckParts shell;
    shell.nodes += "5, 1., 1., 0.\n";
    shell.elements += "*Element, type=S3\n2, 2, 5, 3\n";
    shell.step = "*Dload\n2, P1, 4.\n**\n";
    const ImportResult left_out = import_deck(shell.deck(), "ENGLISH");
    EXPECT_FALSE(left_out.has_error_line()) << left_out.log;
    EXPECT_NE(left_out.log.find("Warning: vyk.inp, line 25: *Dload on element 2 is not imported (no solid element)\n"),
              std::string::npos)
        << left_out.log;
    EXPECT_EQ(left_out.files.count("vyki5.txt"), 0u);
    EXPECT_EQ(last_line(left_out.log), "vykainp finished with warnings!");
}

// --- what the step makes of its conditions ----------------------------------------

// Each deck gives the DOFs what CalculiX computes of it: a support holds against a
// load on it, forces on one DOF add up, the later of two displacements holds, OP=NEW
// on the step's first block removes the blocks before the step, and a load scales by
// its amplitude at the end of the step.
struct StepRow {
    const char* name;
    std::string before_step;  // model data behind the material
    std::string step;
    std::string time_line;                   // the *Static line
    std::string constraints;                 // "vyki2.txt"
    std::string surface;                     // "vyki5.txt", "" for none
    std::vector<std::string> warning_parts;  // one in each warning line, in order
    std::string log_part;                    // found in the log
};

void PrintTo(const StepRow& row, std::ostream* out) { *out << row.name; }

std::vector<StepRow> step_rows() {
    const std::string time = "1., 1., 1e-05, 1.\n";
    const std::string half = "*Amplitude, name=Half\n0., 0., 2., 1.\n";
    return {
        {"SupportHoldsAgainstALoadOnIt",
         "",
         "*Boundary\n2, 1, 3\n3, 3, 3, -0.01\n*Cload\n2, 3, -5.\n3, 3, 7.\n",
         time,
         "4\n       2        1        2 0\n       2        2        2 0\n       2        3        2 0\n"
         "       3        3        2 -0.01\n",
         "",
         {"node 2 is held in degree of freedom 3 (*Boundary) and loaded (*Cload -5.): the support takes the load",
          "node 3 is held in degree of freedom 3 (*Boundary) and loaded (*Cload 7.)"},
         ""},
        {"ForcesOnOneDofAddUp",
         "",
         "*Cload\n2, 3, -50.\n4, 1, 2.5\n*Cload\n2, 3, -11.1\n",
         time,
         "2\n       2        3        1 -61.1\n       4        1        1 2.5\n",
         "",
         {},
         "0 constraints and 2 point forces"},
        {"LaterDisplacementHolds",
         "",
         "*Boundary\n2, 1, 1, 0.5\n3, 1, 1\n2, 1, 1, 0.7\n",
         time,
         "2\n       2        1        2 0.7\n       3        1        2 0\n",
         "",
         {},
         ""},
        {"NewOnTheFirstBoundaryOfTheStepRemovesTheModelData",
         "*Boundary\n3, 1, 3\n",
         "*Boundary, op=NEW\n2, 1, 1\n*Boundary, op=NEW\n4, 2, 2\n",
         time,
         "2\n       2        1        2 0\n       4        2        2 0\n",
         "",
         {},
         "*Boundary, OP=NEW: 1 block(s) before the step no longer hold"},
        {"NewOnALaterBoundaryRemovesNothing",
         "*Boundary\n3, 1, 1\n",
         "*Boundary\n2, 1, 1\n*Boundary, op=NEW\n4, 2, 2\n",
         time,
         "3\n       2        1        2 0\n       3        1        2 0\n       4        2        2 0\n",
         "",
         {"*Boundary with OP=NEW removes nothing"},
         ""},
        // Loads stand in the step alone: OP=NEW on them removes nothing of it.
        {"NewOnLoadsOfTheStepAddsThem",
         "",
         "*Cload, op=NEW\n2, 3, -1.\n*Cload, op=NEW\n2, 3, -2.\n"
         "*Dload, op=NEW\n1, P1, 3.\n*Dload, op=NEW\n1, P1, 1.\n",
         time,
         "1\n       2        3        1 -3\n",
         "2\n1 3.000000 2 1 3\n1 1.000000 2 1 3\n",
         {},
         ""},
        {"AmplitudeScalesLoadsAndDisplacements",
         half,
         "*Boundary, amplitude=Half\n3, 3, 3, -0.01\n*Cload, amplitude=HALF\n2, 3, -10.\n"
         "*Dload, amplitude=Half\n1, P1, 3.\n",
         time,
         "2\n       2        3        1 -5\n       3        3        2 -0.005\n",
         "1\n1 1.500000 2 1 3\n",
         {},
         "*Cload, AMPLITUDE=HALF: values times 0.5, its value at the end of the step (time 1)"},
        // TIME DELAY= shifts the table to later times: at the end of the step it stands at 0.5.
        {"AmplitudeOfADelayedLoad",
         half,
         "*Cload, amplitude=Half, time delay=0.5\n2, 3, -10.\n",
         time,
         "1\n       2        3        1 -2.5\n",
         "",
         {},
         "values times 0.25, its value at the end of the step (time 0.5)"},
        // At the end of a step of time 2 the table stands at its last value, held after it.
        {"AmplitudeAtTheEndOfALongerStep",
         "*Amplitude, name=Ramp, time=TOTAL TIME\n0., 0., 1., 0.25, 1., 0.5\n",
         "*Cload, amplitude=Ramp\n2, 3, -10.\n",
         "0.5, 2.\n",
         "1\n       2        3        1 -5\n",
         "",
         {},
         ""},
    };
}

class StepConditions : public ::testing::TestWithParam<StepRow> {};

TEST_P(StepConditions, GiveEachDofWhatCalculixComputes) {
    const StepRow& row = GetParam();
    DeckParts parts;
    parts.material += row.before_step;
    parts.step = row.step + "**\n";
    std::string deck = parts.deck();
    const std::string static_line = "*Static\n1., 1., 1e-05, 1.\n";
    deck.replace(deck.find(static_line), static_line.size(), "*Static\n" + row.time_line);
    const ImportResult result = import_deck(deck, "ENGLISH");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.has_error_line()) << result.log;
    EXPECT_EQ(result.constraints, row.constraints);
    EXPECT_EQ(result.surface, row.surface);
    const std::vector<std::string> warnings = vykainp::import_warning_lines(result.log);
    ASSERT_EQ(warnings.size(), row.warning_parts.size()) << result.log;
    for (std::size_t k = 0; k < warnings.size(); ++k)
        EXPECT_NE(warnings[k].find(row.warning_parts[k]), std::string::npos) << warnings[k];
    EXPECT_NE(result.log.find(row.log_part), std::string::npos) << result.log;
    // An amplitude is applied, never named as dropped.
    EXPECT_EQ(result.log.find("*Amplitude is not imported"), std::string::npos) << result.log;
}

INSTANTIATE_TEST_SUITE_P(Decks, StepConditions, ::testing::ValuesIn(step_rows()),
                         [](const ::testing::TestParamInfo<StepRow>& info) { return info.param.name; });

// A load whose amplitude gives no value at the end of the step is refused with its
// line and the amplitude's name, never taken at its full value.
TEST(Amplitudes, AnAmplitudeWithoutAValueRefusesItsLoad) {
    const struct {
        const char* amplitude;
        const char* why;
    } cases[] = {
        {"", "*Cload, AMPLITUDE=Pulse: no *Amplitude of that name"},
        {"*Amplitude, name=Pulse, definition=SMOOTH STEP\n0., 0., 1., 1.\n",
         "*Cload, AMPLITUDE=Pulse: *Amplitude (line 18) with definition=SMOOTH STEP is not supported"},
        {"*Amplitude, name=Pulse, shiftx=0.5\n0., 0., 1., 1.\n", "with shiftx=0.5 is not supported"},
        {"*Amplitude, name=Pulse\n0., 0., 1.\n", "needs pairs of time and value in rising time"},
        {"*Amplitude, name=Pulse\n1., 0., 0., 1.\n", "needs pairs of time and value in rising time"},
        {"*Amplitude, name=Pulse\n0., 0., 1., 1.\n*Cload, amplitude=Pulse, time delay=later\n2, 3, -10.\n",
         "*Cload, TIME DELAY=later is no number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amplitude);
        DeckParts parts;
        parts.material += c.amplitude;
        parts.step = "*Cload, amplitude=Pulse\n2, 3, -10.\n**\n";
        const ImportResult result = import_deck(parts.deck(), "ENGLISH");
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.log.find("### "), std::string::npos) << result.log;
        EXPECT_NE(result.log.find(c.why), std::string::npos) << result.log;
        EXPECT_EQ(result.files.count("vyki2.txt"), 0u);
    }
}

// --- wedges -----------------------------------------------------------------------

// The signed volume of a tetrahedron of the structure file (its corners first).
double tetrahedron_volume(const StructureFile& s, std::size_t e) {
    const std::int32_t* n = s.connectivity.data() + s.element_start[e];
    double p[4][3];
    for (int k = 0; k < 4; ++k) {
        p[k][0] = s.x[static_cast<std::size_t>(n[k] - 1)];
        p[k][1] = s.y[static_cast<std::size_t>(n[k] - 1)];
        p[k][2] = s.z[static_cast<std::size_t>(n[k] - 1)];
    }
    double a[3], b[3], c[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = p[1][i] - p[0][i];
        b[i] = p[2][i] - p[0][i];
        c[i] = p[3][i] - p[0][i];
    }
    return (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
            a[2] * (b[0] * c[1] - b[1] * c[0])) /
        6.0;
}

// Two wedges that share a quadrilateral face (a unit cube cut along a diagonal plane)
// become six tetrahedra that fill the cube, each turned the structure file's way, and
// the log says how many became how many; a quadratic wedge gets a node at the centre
// of each cut face, one per shared face.
TEST(Wedges, AreSplitIntoTetrahedraAndSaid) {
    const std::string corners =
        "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n5, 1., 0., 1.\n6, 0., 1., 1.\n"
        "7, 1., 1., 0.\n8, 1., 1., 1.\n";
    struct Case {
        const char* name;
        std::string nodes;
        std::string elements;
        int type;       // of the structure file
        int nodes_out;  // nodes of the structure file
    };
    // Mid-side nodes of the two quadratic wedges, numbered from 11.
    std::string mids;
    const double mid[][3] = {{.5, 0, 0}, {.5, .5, 0}, {0, .5, 0}, {.5, 0, 1}, {.5, .5, 1}, {0, .5, 1}, {0, 0, .5},
                             {1, 0, .5}, {0, 1, .5},  {1, .5, 0}, {.5, 1, 0}, {1, .5, 1},  {.5, 1, 1}, {1, 1, .5}};
    for (int k = 0; k < 14; ++k)
        mids += std::to_string(11 + k) + ", " + std::to_string(mid[k][0]) + ", " + std::to_string(mid[k][1]) + ", " +
            std::to_string(mid[k][2]) + "\n";
    const Case cases[] = {
        {"linear", corners, "*Element, type=C3D6\n1, 1, 2, 3, 4, 5, 6\n2, 2, 7, 3, 5, 8, 6\n", 17, 8},
        // ABAQUS lists the second triangle's mid-side nodes before the vertical edges'.
        {"quadratic", corners + mids,
         "*Element, type=C3D15\n1, 1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19\n"
         "2, 2, 7, 3, 5, 8, 6, 20, 21, 12, 22, 23, 15, 18, 24, 19\n",
         16, 22 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckParts parts;
        parts.nodes = c.nodes;
        parts.elements = c.elements;
        TempFolder folder;
        write_text(folder.path() / "vyk.inp", parts.deck());
        write_text(folder.path() / "vyk.dyn", "DYNAMIC START\n  LANGUAGE        ENGLISH\nDYNAMIC END\n");
        std::ostringstream console;
        ASSERT_EQ(vykainp::vykainp_main(folder.path().string(), console), 0);
        const std::string log = read_text(folder.path() / "vykainp.log");
        EXPECT_EQ(log.find("###"), std::string::npos) << log;
        EXPECT_NE(log.find("2 wedges split into 6 tetrahedra\n"), std::string::npos) << log;
        const ReadResult<StructureFile> structure = read_structure_file((folder.path() / "vyki1.txt").string());
        ASSERT_TRUE(structure.ok()) << structure.error().message;
        ASSERT_EQ(structure->element_type.size(), 6u);
        EXPECT_EQ(static_cast<int>(structure->x.size()), c.nodes_out);
        double volume = 0.0;
        for (std::size_t e = 0; e < 6; ++e) {
            EXPECT_EQ(structure->element_type[e], c.type);
            const double v = tetrahedron_volume(*structure, e);
            EXPECT_GT(v, 0.0) << "element " << e + 1;
            volume += v;
        }
        EXPECT_NEAR(volume, 1.0, 1e-12);
    }
    // In German the same line.
    DeckParts parts;
    parts.nodes = corners;
    parts.elements = "*Element, type=C3D6\n1, 1, 2, 3, 4, 5, 6\n";
    EXPECT_NE(import_deck(parts.deck(), "GERMAN").log.find("1 Keile in 3 Tetraeder geteilt\n"), std::string::npos);
}

// A material section and a pressure reach the tetrahedra of a split wedge: its
// section gives all three its material; a pressure on its faces is refused by name.
TEST(Wedges, SectionsReachEveryPartAndAFacePressureIsRefused) {
    DeckParts parts;
    parts.nodes =
        "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n5, 1., 0., 1.\n6, 0., 1., 1.\n"
        "7, 0., 0., -1.\n";
    parts.elements =
        "*Element, type=C3D4, elset=Tet\n10, 7, 1, 2, 3\n*Element, type=C3D6, elset=Wedge\n"
        "20, 1, 2, 3, 4, 5, 6\n";
    parts.material =
        "*Material, name=Stahl\n*Elastic\n210000., 0.3\n*Material, name=Alu\n*Elastic\n70000., 0.33\n"
        "*Solid Section, elset=Tet, material=Stahl\n,\n*Solid Section, elset=Wedge, material=Alu\n,\n";
    const ImportResult result = import_deck(parts.deck());
    ASSERT_FALSE(result.has_error_line()) << result.log;
    const ReadResult<StructureFile> structure = [&] {
        TempFolder folder;
        write_text(folder.path() / "vyki1.txt", result.structure);
        return read_structure_file((folder.path() / "vyki1.txt").string());
    }();
    ASSERT_TRUE(structure.ok());
    ASSERT_EQ(structure->material_sets.size(), 2u);
    EXPECT_EQ(structure->material_sets[0].last_element, 1);
    EXPECT_EQ(structure->material_sets[1].first_element, 2);
    EXPECT_EQ(structure->material_sets[1].last_element, 4);
    EXPECT_EQ(structure->material_sets[1].young, 70000.);

    parts.step = "*Dload\nWedge, P1, 1.\n**\n";
    const ImportResult refused = import_deck(parts.deck(), "GERMAN");
    EXPECT_NE(refused.log.find("Element 20 ist ein Keil, in Tetraeder geteilt"), std::string::npos) << refused.log;
    EXPECT_EQ(refused.files.count("vyki5.txt"), 0u);
}

// A linear wedge becomes three linear tetrahedra, which are much stiffer in bending than
// the wedge: the run names the block, the count and the consequence as a warning and
// ends with warnings. A quadratic wedge's tetrahedra bend as it does: no warning.
TEST(Wedges, LinearWedgesWarnThatTheirTetrahedraAreMuchStiffer) {
    DeckParts parts;
    parts.nodes =
        "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n5, 1., 0., 1.\n6, 0., 1., 1.\n"
        "7, 1., 1., 0.\n8, 1., 1., 1.\n";
    parts.elements = "*Element, type=C3D6\n1, 1, 2, 3, 4, 5, 6\n2, 2, 7, 3, 5, 8, 6\n";
    const ImportResult german = import_deck(parts.deck(), "GERMAN");
    EXPECT_FALSE(german.has_error_line()) << german.log;
    EXPECT_EQ(vykainp::import_warning_lines(german.log),
              std::vector<std::string>{
                  "Warnung: vyk.inp, Zeile 12: *Element type=C3D6: 2 lineare Keile als 6 lineare Tetraeder (C3D4) "
                  "uebernommen; lineare Tetraeder sind in Biegung viel steifer, die Verschiebungen werden deutlich zu "
                  "klein (besser mit quadratischen Keilen C3D15 vernetzen, die als C3D10 uebernommen werden)"});
    EXPECT_EQ(last_line(german.log), "vykainp mit Warnungen beendet!");
    const ImportResult english = import_deck(parts.deck(), "ENGLISH");
    EXPECT_EQ(vykainp::import_warning_lines(english.log),
              std::vector<std::string>{
                  "Warning: vyk.inp, line 12: *Element type=C3D6: 2 linear wedges imported as 6 linear tetrahedra "
                  "(C3D4); linear tetrahedra are much stiffer in bending, the displacements come out far too small "
                  "(better mesh with quadratic wedges, C3D15, which are imported as C3D10)"});
    EXPECT_EQ(last_line(english.log), "vykainp finished with warnings!");

    // Beside tetrahedra of the deck, the wedges of the block alone are counted.
    parts.elements = "*Element, type=C3D4\n1, 1, 2, 3, 4\n*Element, type=C3D6\n2, 2, 7, 3, 5, 8, 6\n";
    EXPECT_NE(
        import_deck(parts.deck(), "GERMAN").log.find("Zeile 14: *Element type=C3D6: 1 lineare Keile als 3 lineare "),
        std::string::npos);

    std::string mids;
    for (int n = 9; n <= 17; ++n) mids += std::to_string(n) + ", 0.5, 0.5, 0.5\n";
    parts.nodes += mids;
    parts.elements = "*Element, type=C3D15\n1, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17\n";
    const ImportResult quadratic = import_deck(parts.deck(), "GERMAN");
    EXPECT_FALSE(quadratic.has_error_line()) << quadratic.log;
    EXPECT_TRUE(vykainp::import_warning_lines(quadratic.log).empty()) << quadratic.log;
    EXPECT_NE(quadratic.log.find("1 Keile in 3 Tetraeder geteilt\n"), std::string::npos);
}

// --- what the project's solver makes of the deck's elements -------------------------

// The structure file keeps an element's nodes; the project's solver gives each type its
// own formulation: 8-node bricks C3D8I, 20-node bricks C3D20R at the solver page's
// integration orders 1 and 2 (a new project's 1) and C3D20 at the others. Where that is
// not the element the deck names, a warning says what runs; the C3D20R that runs by
// default is said in a plain line.
TEST(ElementTypes, TheMessagesSayWhatTheProjectsSolverRuns) {
    struct Row {
        const char* type;
        int nodes;
        const char* language;  // nullptr: German
        std::string warning;   // "" for none
    };
    const std::string line = "Warnung: vyk.inp, Zeile 24: *Element ";
    const std::string hexahedron20 =
        "der Solver des Projekts rechnet Hexaeder mit 20 Knoten bei der Integrationsordnung 1 oder 2 der "
        "Solver-Seite (voreingestellt: 1) als C3D20R, bei jeder anderen als C3D20";
    const Row rows[] = {
        {"C3D8", 8, nullptr,
         line + "type=C3D8: der Solver des Projekts rechnet diese Elemente als C3D8I (inkompatible Moden)"},
        {"C3D8R", 8, nullptr,
         line + "type=C3D8R: der Solver des Projekts rechnet diese Elemente als C3D8I (inkompatible Moden)"},
        {"C3D8R", 8, "ENGLISH",
         "Warning: vyk.inp, line 24: *Element type=C3D8R: the project's solver runs these elements as C3D8I "
         "(incompatible modes)"},
        {"C3D8I", 8, nullptr, ""},
        {"c3d8i", 8, nullptr, ""},
        {"C3D4", 4, nullptr, ""},
        {"C3D4H", 4, nullptr, line + "type=C3D4H: der Solver des Projekts rechnet diese Elemente als C3D4"},
        {"C3D10", 10, nullptr, ""},
        {"C3D10M", 10, nullptr, line + "type=C3D10M: der Solver des Projekts rechnet diese Elemente als C3D10"},
        {"C3D20", 20, nullptr, line + "type=C3D20: " + hexahedron20},
        {"C3D20R", 20, nullptr, ""},
        {"C3D20H", 20, nullptr, line + "type=C3D20H: " + hexahedron20},
        {"C3D20", 20, "ENGLISH",
         "Warning: vyk.inp, line 24: *Element type=C3D20: the project's solver runs 20-node hexahedra as C3D20R at "
         "the solver page's integration order 1 or 2 (preset: 1), as C3D20 at any other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + (row.language ? " in English" : ""));
        DeckParts parts;
        parts.nodes = node_lines(20);
        parts.elements = std::string("*Element, type=") + row.type + "\n1";
        for (int n = 1; n <= row.nodes; ++n) parts.elements += ", " + std::to_string(n);
        parts.elements += "\n";
        const ImportResult result = import_deck(parts.deck(), row.language ? row.language : "GERMAN");
        EXPECT_FALSE(result.has_error_line()) << result.log;
        const std::vector<std::string> warnings = vykainp::import_warning_lines(result.log);
        if (row.warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << result.log;
        } else {
            EXPECT_EQ(warnings, std::vector<std::string>{row.warning});
            EXPECT_EQ(last_line(result.log),
                      row.language ? "vykainp finished with warnings!" : "vykainp mit Warnungen beendet!");
        }
    }
    // The reduced brick is said without a warning, in both languages.
    DeckParts parts;
    parts.nodes = node_lines(20);
    parts.elements =
        "*Element, type=C3D20R\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,\n"
        "17, 18, 19, 20\n";
    EXPECT_NE(import_deck(parts.deck(), "GERMAN")
                  .log.find("\nvyk.inp, Zeile 24: *Element type=C3D20R: " + hexahedron20 + "\n"),
              std::string::npos);
    EXPECT_NE(
        import_deck(parts.deck(), "ENGLISH")
            .log.find("\nvyk.inp, line 24: *Element type=C3D20R: the project's solver runs 20-node hexahedra as "
                      "C3D20R at the solver page's integration order 1 or 2 (preset: 1), as C3D20 at any other\n"),
        std::string::npos);
}

// --- the name of the deck ---------------------------------------------------------

// The deck the program reads is the window's working copy "vyk.inp": every message
// names the file the user chose instead, as the caller gives it.
TEST(DeckName, EveryMessageNamesTheFileTheUserChose) {
    const std::string name = "/home/anna/Modelle/Balken 2.inp";
    DeckParts warned;
    warned.nodes = node_lines(8);
    warned.elements = "*Element, type=C3D8R\n1, 1, 2, 3, 4, 5, 6, 7, 8\n";
    warned.material += "*Conductivity\n50.\n";
    warned.assembly = "*Nset, nset=A, instance=P-1\n 2,\n";
    warned.step = "*Boundary\nA, 1, 6\n*Cload\nA, 2, -1.\n**\n";
    DeckParts no_material;
    no_material.material = "";
    DeckParts bad_material;
    bad_material.material = "*Material, name=Stahl\n*Elastic\n210000., 0.7\n";
    DeckParts include;
    include.assembly = "*Include, input=loads.inp\n";
    std::string cut = DeckParts().deck();
    cut.erase(cut.find("*End Part"));
    struct Case {
        const char* what;
        const char* deck;  // nullptr: none
        std::vector<std::string> log_parts;
    };
    const std::string warned_deck = warned.deck(), no_material_deck = no_material.deck(),
                      bad_material_deck = bad_material.deck(), include_deck = include.deck();
    const std::vector<Case> cases = {
        {"missing deck",
         nullptr,
         {"Datei " + name + " kann nicht ge\303\266ffnet werden.",
          "### " + name + " kann nicht ge\303\266ffnet werden: No such file or directory\n"}},
        {"warnings",
         warned_deck.c_str(),
         {"Warnung: " + name + ", Zeile 24: *Conductivity wird nicht uebernommen\n",
          "Warnung: " + name + ", Zeile 12: *Element type=C3D8R: der Solver des Projekts rechnet",
          "Warnung: " + name + ", Zeile 30: *Boundary an den Freiheitsgraden 4 bis 6 wird nicht uebernommen",
          "Warnung: " + name + ": Knoten 2 ist am Freiheitsgrad 2 gehalten"}},
        {"no material", no_material_deck.c_str(), {"### " + name + ": kein Material mit *Elastic.\n"}},
        {"bad material", bad_material_deck.c_str(), {"### " + name + ", Zeile 17: E = 210000. und nu = 0.7"}},
        {"missing include",
         include_deck.c_str(),
         {"### " + name + ", Zeile 14: die eingebundene Datei loads.inp fehlt.\n"}},
        {"cut short", cut.c_str(), {"### Die Datei " + name + " ist unvollstaendig: zu *Part fehlt *End Part.\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.deck != nullptr) write_text(folder.path() / "vyk.inp", c.deck);
        write_language(folder.path(), "GERMAN");
        std::ostringstream console;
        vykainp::vykainp_main(folder.path().string(), console, name);
        const std::string log = read_text(folder.path() / "vykainp.log");
        for (const std::string& part : c.log_parts) EXPECT_NE(log.find(part), std::string::npos) << log;
        EXPECT_EQ(log.find("vyk.inp"), std::string::npos) << log;
        EXPECT_EQ(console.str().find("vyk.inp"), std::string::npos) << console.str();
    }
}

// --- numbers of any spread ----------------------------------------------------------

// Numbers far apart cost their count, not their size: a node numbered near the top
// of the range is found like any other, and a number given twice is still named.
TEST(Numbering, NumbersSpreadFarAreTakenByTheirCount) {
    DeckParts parts;
    parts.nodes = "8258738, 0., 0., 0.\n2, 1., 0., 0.\n2000000000, 0., 1., 0.\n4, 0., 0., 1.\n";
    parts.elements = "*Element, type=C3D4\n1999999999, 8258738, 2, 2000000000, 4\n";
    parts.assembly = "*Nset, nset=A, instance=P-1\n 2000000000,\n";
    parts.step = "*Boundary\nA, 1, 3\n*Cload\n8258738, 3, -1.\n**\n";
    const ImportResult result = import_deck(parts.deck(), "GERMAN");
    EXPECT_FALSE(result.has_error_line()) << result.log;
    EXPECT_NE(result.structure.find("\n1    17\n1 2 3 4\n"), std::string::npos) << result.structure;
    EXPECT_EQ(result.constraints,
              "4\n       1        3        1 -1.\n       3        1        2 0\n       3        2        2 0\n"
              "       3        3        2 0\n");
    EXPECT_NE(result.log.find("Knoten 2000000000 -> 3\n"), std::string::npos);

    parts.nodes += "8258738, 5., 5., 5.\n";
    const ImportResult twice = import_deck(parts.deck(), "GERMAN");
    EXPECT_NE(twice.log.find("Zeile 8: Knoten 8258738 ist doppelt definiert"), std::string::npos) << twice.log;
}

// Progress counts stand on lines of their own, and every line the console gets ends.
TEST(Progress, EveryCountStandsOnALineOfItsOwn) {
    DeckParts parts;
    parts.nodes = node_lines(70000);
    parts.assembly = "*Nset, nset=A, instance=P-1\n 2,\n";
    parts.step = "*Boundary\nA, 1, 3\n**\n";
    const ImportResult result = import_deck(parts.deck(), "GERMAN");
    EXPECT_FALSE(result.has_error_line()) << result.log;
    EXPECT_EQ(result.console.find('\r'), std::string::npos);
    EXPECT_NE(result.console.find("\n65536 Knoten ausgelesen.\n"), std::string::npos);
    EXPECT_NE(result.console.find("\nEs wurden 3 Randbedingungen und 0 Einzelkraefte gefunden\n"), std::string::npos)
        << result.console;
    EXPECT_EQ(result.console.back(), '\n');
}

}  // namespace
}  // namespace vykainp_test

namespace vykainp_test {
namespace {

// --- decks written by other programs ----------------------------------------

const char* const calculix_tail =
    "*MATERIAL,NAME=EL\n*ELASTIC\n210000,0.3\n*SOLID SECTION,ELSET=Eall,MATERIAL=EL\n*STEP\n*STATIC\n"
    "*BOUNDARY\nFIXED,1,3\n*CLOAD\nTIP,3,-1.5\n*END STEP\n";

struct TakenCase {
    const char* name;
    std::string deck;
    std::string structure_start;         // the start of "vyki1.txt"
    std::vector<std::string> log_parts;  // each found in the log
};

void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

std::vector<TakenCase> taken_cases() {
    const std::string tet_nodes = "1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n";
    const std::string sets = "*NSET,NSET=FIXED\n1,2,3\n*NSET,NSET=TIP\n4\n";
    std::vector<TakenCase> rows;
    // The set of the section is the ELSET= of the element block.
    rows.push_back({"ElsetOfTheElementBlock",
                    "*NODE\n" + tet_nodes + "*ELEMENT,TYPE=C3D4,ELSET=Eall\n1,1,2,3,4\n" + sets + calculix_tail,
                    "3 4 1 12 1 0 0 0 0\n1 3 0 0 0\n",
                    {}});
    // A mesher's deck: nodes numbered with gaps, the surface triangles first, the
    // volume numbered after them; both are numbered anew in file order.
    rows.push_back({"MesherNumbering",
                    "*NODE\n10,0,0,0\n20,1,0,0\n30,0,1,0\n45,0,0,1\n"
                    "*ELEMENT,TYPE=CPS3,ELSET=Surface1\n1,10,20,30\n"
                    "*ELEMENT,TYPE=C3D4,ELSET=Eall\n7,10,20,30,45\n"
                    "*NSET,NSET=FIXED\n10,20,30\n*NSET,NSET=TIP\n45\n" +
                        std::string(calculix_tail),
                    "3 4 1 12 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 0 1 0\n4 3 0 0 1\n1 17\n1 2 3 4\n",
                    {"Knoten 10 -> 1\nKnoten 20 -> 2\nKnoten 30 -> 3\nKnoten 45 -> 4\n", "Element 7 -> 1\n",
                     "Zeile 6: *ELEMENT wird nicht uebernommen (kein Volumenelement)"}});
    // Two blocks of one type, as the CalculiX style of the export writes them.
    rows.push_back({"OneBlockPerElement",
                    "*NODE\n" + tet_nodes +
                        "5,1,1,1\n*ELEMENT, TYPE=C3D4\n1,1,2,3,4\n*ELEMENT, TYPE=C3D4\n"
                        "2,2,3,4,5\n*ELSET,ELSET=Eall\n1,\n2,\n" +
                        sets + calculix_tail,
                    "3 5 2 15 1 0 0 0 0\n",
                    {}});
    rows.push_back({"IsotropicByItsShortName",
                    "*NODE\n" + tet_nodes + "*ELEMENT,TYPE=C3D4,ELSET=Eall\n1,1,2,3,4\n" + sets +
                        "*MATERIAL,NAME=EL\n*ELASTIC,TYPE=ISO\n210000,0.3\n*SOLID SECTION,ELSET=Eall,MATERIAL=EL\n"
                        "*STEP\n*STATIC\n*BOUNDARY\nFIXED,1,3\n*END STEP\n",
                    "3 4 1 12 1 0 0 0 0\n",
                    {}});
    // The 20-node brick with reduced integration is what the project's solver runs at
    // its preset integration order: a line says so.
    std::string hex_nodes;
    for (int n = 1; n <= 20; ++n)
        hex_nodes += std::to_string(n) + "," + std::to_string(n % 2) + "," + std::to_string(n % 3) + "," +
            std::to_string(n / 10) + "\n";
    rows.push_back({"ReducedIntegration",
                    "*NODE\n" + hex_nodes +
                        "*ELEMENT,TYPE=C3D20R,ELSET=Eall\n"
                        "1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,\n16,17,18,19,20\n" +
                        sets + calculix_tail,
                    "3 20 1 60 1 0 0 0 0\n",
                    {"\nvyk.inp, Zeile 22: *ELEMENT type=C3D20R: der Solver des Projekts rechnet Hexaeder mit 20 "
                     "Knoten bei der Integrationsordnung 1 oder 2 der Solver-Seite (voreingestellt: 1) als C3D20R, bei "
                     "jeder anderen als C3D20\n"}});
    // The element name in small letters, with the letters of a formulation behind its
    // node count, is the brick of eight nodes.
    rows.push_back({"SmallLettersAndAFormulation",
                    "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
                    "*ELEMENT,TYPE=c3d8i,ELSET=Eall\n1,1,2,3,4,5,6,7,8\n" +
                        sets + calculix_tail,
                    "3 8 1 24 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 1 1 0\n4 3 0 1 0\n5 3 0 0 1\n6 3 1 0 1\n"
                    "7 3 1 1 1\n8 3 0 1 1\n1 1\n",
                    {}});
    // A geometrically nonlinear step becomes the linear one of the structure files.
    rows.push_back({"GeometricallyNonlinearStep",
                    "*NODE\n" + tet_nodes + "*ELEMENT,TYPE=C3D4,ELSET=Eall\n1,1,2,3,4\n" + sets +
                        "*MATERIAL,NAME=EL\n*ELASTIC\n210000,0.3\n*SOLID SECTION,ELSET=Eall,MATERIAL=EL\n"
                        "*STEP,NLGEOM\n*STATIC\n*BOUNDARY\nFIXED,1,3\n*END STEP\n",
                    "3 4 1 12 1 0 0 0 0\n",
                    {"Warnung: vyk.inp, Zeile 16: *STEP mit NLGEOM wird geometrisch linear uebernommen\n"}});
    return rows;
}

class DeckTaken : public ::testing::TestWithParam<TakenCase> {};

// The structure file's text with every run of blanks made one and none at a line's end.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
        if (c == '\n' && !out.empty() && out.back() == ' ') out.pop_back();
        out.push_back(c);
    }
    return out;
}

TEST_P(DeckTaken, IsImportedWithWhatItChangesInTheLog) {
    const TakenCase& c = GetParam();
    const ImportResult result = import_deck(c.deck, "GERMAN");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.has_error_line()) << result.log;
    EXPECT_EQ(squeezed(result.structure).substr(0, c.structure_start.size()), c.structure_start) << result.structure;
    for (const std::string& part : c.log_parts) EXPECT_NE(result.log.find(part), std::string::npos) << result.log;
}

INSTANTIATE_TEST_SUITE_P(Decks, DeckTaken, ::testing::ValuesIn(taken_cases()),
                         [](const ::testing::TestParamInfo<TakenCase>& info) { return info.param.name; });

// Decks that say the same in other words read as the deck written out in full.
TEST(DeckTaken, ReadsAsTheDeckWrittenOutInFull) {
    const std::string nodes = "*NODE,NSET=NALL\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n";
    const std::string elements = "*ELEMENT,TYPE=C3D4,ELSET=Eall\n1,1,2,3,4\n";
    const std::string sets = "*NSET,NSET=FIXED\n1,2,3\n*NSET,NSET=TIP\n4\n";
    const std::string full = nodes + elements + sets + calculix_tail;
    struct Case {
        const char* name;
        std::string deck;
    };
    const std::vector<Case> cases = {
        // CalculiX reads keywords without their blanks.
        {"KeywordsWithoutBlanks",
         nodes + elements + sets +
             "*MATERIAL,NAME=EL\n*ELASTIC\n210000,0.3\n*SOLIDSECTION,ELSET=Eall,MATERIAL=EL\n"
             "*STEP\n*STATIC\n*BOUNDARY\nFIXED,1,3\n*CLOAD\nTIP,3,-1.5\n*ENDSTEP\n"},
        // Coordinates left out or left empty are 0, as in the decks of plane models.
        {"CoordinatesLeftOut", "*NODE,NSET=NALL\n1,0,0\n2,1,0,\n3,0,1, ,\n4,0,0,1\n" + elements + sets + calculix_tail},
        // A set card may name other sets among its numbers.
        {"SetsNamedInASet",
         nodes + elements +
             "*NSET,NSET=BASE\n1,2\n*NSET,NSET=CORNER\n3\n"
             "*NSET,NSET=FIXED\nBASE,CORNER,2\n*NSET,NSET=TIP\n4\n" +
             calculix_tail},
    };
    const ImportResult reference = import_deck(full);
    ASSERT_FALSE(reference.has_error_line()) << reference.log;
    ASSERT_TRUE(vykainp::import_warning_lines(reference.log).empty()) << reference.log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = import_deck(c.deck);
        EXPECT_EQ(result.status, 0);
        EXPECT_FALSE(result.has_error_line()) << result.log;
        EXPECT_TRUE(vykainp::import_warning_lines(result.log).empty()) << result.log;
        EXPECT_EQ(result.structure, reference.structure);
        EXPECT_EQ(result.constraints, reference.constraints);
    }
}

// A set that names itself among its members is refused, not followed for ever.
TEST(DeckTaken, SetThatContainsItselfIsRefused) {
    const ImportResult result = import_deck(
        "*NODE\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n*ELEMENT,TYPE=C3D4,ELSET=Eall\n1,1,2,3,4\n"
        "*NSET,NSET=FIXED\nLOOP\n*NSET,NSET=LOOP\n1,FIXED\n*NSET,NSET=TIP\n4\n" +
            std::string(calculix_tail),
        "GERMAN");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.log.find("### Randbedingungen: Zeile "), std::string::npos) << result.log;
    EXPECT_NE(result.log.find("enthaelt sich selbst"), std::string::npos) << result.log;
}

// The decks the export writes read back in both styles.
TEST(DeckTaken, TheExportsOwnDecksReadBack) {
    for (const char* model : {"hexahedron20", "tetrahedron10"}) {
        for (const char* style : {"abaqus.inp", "calculix.inp"}) {
            SCOPED_TRACE(std::string(model) + "/" + style);
            const ImportResult result =
                import_deck(read_text(std::string(VYK_FIXTURES_DIR) + "/vykaexp/" + model + "/" + style));
            EXPECT_EQ(result.status, 0);
            EXPECT_FALSE(result.has_error_line()) << result.log;
        }
    }
}

// --- large element blocks -----------------------------------------------------

// A block this large is read in two halves side by side; what it gives must be what
// one reading of it gives, whatever stands where the halves meet.
constexpr int large_block_records = 220000;

// Element records of four nodes with numbers of seven digits, so that every record
// takes as many bytes and a block of an even count splits between two records: a
// record over two lines ("0000007, 1, 2,\n3, 4\n") puts its second line right after
// the middle. change(k, record) may rewrite record k (from 1).
std::string large_block(bool two_lines, const std::function<void(int, std::string&)>& change = {}) {
    std::string block = "*Element, type=C3D4\n";
    char record[64];
    for (int k = 1; k <= large_block_records; ++k) {
        std::snprintf(record, sizeof record, two_lines ? "%07d, 1, 2,\n3, 4\n" : "%07d, 1, 2, 3, 4\n", k);
        std::string text = record;
        if (change) change(k, text);
        block += text;
    }
    return block;
}

// Runs the import with the processors it may use bounded to `threads` (VYK_THREADS).
ImportResult import_with_threads(const std::string& deck, const char* threads) {
    const EnvironmentSetting bound("VYK_THREADS", threads);
    return import_deck(deck, "ENGLISH");
}

struct LargeBlockRow {
    const char* name;
    bool two_lines;
    std::function<void(int, std::string&)> change;
    bool imports;  // the deck is taken; else the run ends with an error line
};

class LargeElementBlock : public ::testing::TestWithParam<LargeBlockRow> {};

// The deck read in halves against one reading of it: everything the run leaves the same;
// a deck taken says it took every record (`taken`, a line of its log).
void expect_one_reading(const std::string& deck, bool imports, const char* taken) {
    const ImportResult halves = import_with_threads(deck, "2");
    const ImportResult whole = import_with_threads(deck, "1");
    EXPECT_EQ(halves.status, whole.status);
    EXPECT_EQ(halves.has_error_line(), !imports) << halves.log.substr(0, 2000);
    EXPECT_EQ(halves.log, whole.log);
    EXPECT_EQ(halves.console, whole.console);
    EXPECT_TRUE(halves.structure == whole.structure) << "the structure files differ";
    EXPECT_EQ(halves.files, whole.files);
    if (imports) {
        EXPECT_NE(halves.log.find(taken), std::string::npos) << halves.log.substr(0, 2000);
    }
}

TEST_P(LargeElementBlock, GivesWhatOneReadingGives) {
    const LargeBlockRow& row = GetParam();
    DeckParts parts;
    parts.elements = large_block(row.two_lines, row.change);
    expect_one_reading(parts.deck(), row.imports, "220000 elements of type no. ");
}

const int middle = large_block_records / 2;

// Changes that node and element blocks take alike: each line of them starts with its
// number in seven digits.
// Fewer records than lines before the middle: the second half's records move up.
void notes_every_thousand_lines(int k, std::string& line) {
    if (k % 1000 == 0) line = "** a note\n\n" + line;
}
// Numbers out of their run: renumbered, and the log lists them as one reading does.
void gap_in_the_second_half(int k, std::string& line) {
    if (k == middle + middle / 2) line.replace(0, 7, "9000000");
}
void gap_in_the_first_half(int k, std::string& line) {
    if (k == middle / 2) line.replace(0, 7, "9000000");
}
// The numbers go on from another start where the second half begins: at the first line
// after the middle byte, the line of the record after the middle one.
void gap_where_the_halves_meet(int k, std::string& line) {
    if (k > middle + 1) line.replace(0, 7, std::to_string(1000000 + k));
}

std::string row_name(const ::testing::TestParamInfo<LargeBlockRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Splits, LargeElementBlock,
    ::testing::Values(LargeBlockRow{"OneLineRecords", false, {}, true},
                      // The second half starts on the second line of a record: it is read again.
                      LargeBlockRow{"RecordOverTheMiddle", true, {}, true},
                      LargeBlockRow{"CommentsAndBlankLinesBefore", false, notes_every_thousand_lines, true},
                      LargeBlockRow{"GapInTheSecondHalf", false, gap_in_the_second_half, true},
                      LargeBlockRow{"GapInTheFirstHalf", false, gap_in_the_first_half, true},
                      LargeBlockRow{"GapWhereTheHalvesMeet", false, gap_where_the_halves_meet, true},
                      // Faults name their line as one reading does.
                      LargeBlockRow{"UndefinedNodeInTheSecondHalf", false,
                                    [](int k, std::string& r) {
                                        if (k == middle + 7) r = r.substr(0, r.size() - 2) + "9\n";
                                    },
                                    false},
                      LargeBlockRow{"UndefinedNodeInTheFirstHalf", false,
                                    [](int k, std::string& r) {
                                        if (k == 7) r = r.substr(0, r.size() - 2) + "9\n";
                                    },
                                    false},
                      LargeBlockRow{"NoNumberInTheSecondHalf", false,
                                    [](int k, std::string& r) {
                                        if (k == middle + 3) r.replace(0, 7, "000000x");
                                    },
                                    false},
                      LargeBlockRow{"LastRecordIncomplete", true,
                                    [](int k, std::string& r) {
                                        if (k == large_block_records) r = r.substr(0, r.find('\n') + 1);
                                    },
                                    false}),
    row_name);

// Node lines 1..large_block_records of as many bytes each, x the node's number, so that
// a node put in another place shows. change(k, line) may rewrite line k (from 1).
std::string large_node_block(const std::function<void(int, std::string&)>& change) {
    std::string block;
    char line[64];
    for (int k = 1; k <= large_block_records; ++k) {
        std::snprintf(line, sizeof line, "%07d, %07d., 2.5, 3.5\n", k, k);
        std::string text = line;
        if (change) change(k, text);
        block += text;
    }
    return block;
}

class LargeNodeBlock : public ::testing::TestWithParam<LargeBlockRow> {};

TEST_P(LargeNodeBlock, GivesWhatOneReadingGives) {
    const LargeBlockRow& row = GetParam();
    DeckParts parts;
    parts.nodes = large_node_block(row.change);
    expect_one_reading(parts.deck(), row.imports, "220000 nodes read.");
}

INSTANTIATE_TEST_SUITE_P(
    Splits, LargeNodeBlock,
    ::testing::Values(LargeBlockRow{"OneNodeALine", false, {}, true},
                      LargeBlockRow{"CommentsAndBlankLinesBefore", false, notes_every_thousand_lines, true},
                      // A plane model's nodes give x and y only.
                      LargeBlockRow{"PlaneNodesAfterTheMiddle", false,
                                    [](int k, std::string& r) {
                                        if (k > middle) r = r.substr(0, r.rfind(',')) + "\n";
                                    },
                                    true},
                      LargeBlockRow{"GapInTheSecondHalf", false, gap_in_the_second_half, true},
                      LargeBlockRow{"GapInTheFirstHalf", false, gap_in_the_first_half, true},
                      LargeBlockRow{"GapWhereTheHalvesMeet", false, gap_where_the_halves_meet, true},
                      LargeBlockRow{"WrongLineInTheSecondHalf", false,
                                    [](int k, std::string& r) {
                                        if (k == middle + 5) r.replace(9, 1, "x");
                                    },
                                    false},
                      LargeBlockRow{"WrongLineInTheFirstHalf", false,
                                    [](int k, std::string& r) {
                                        if (k == 5) r.replace(9, 1, "x");
                                    },
                                    false}),
    row_name);

}  // namespace
}  // namespace vykainp_test
