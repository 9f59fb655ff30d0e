// vykr and vykei write their logs in the language of the dimension file, read as the
// program reads it: the shipped file names both words in a comment line before the
// language word, and that comment must not decide.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/dimension_file.h"
#include "formats/result_files.h"
#include "formats/result_reports.h"
#include "run_vykr.h"
#include "solver_models.h"
#include "temp_folder.h"

namespace {

// Writes the shipped dimension file into the folder, its language word set to `language`.
void write_shipped_dimension_file(const TempFolder& folder, int language) {
    ReadResult<DimensionFile> shipped = load_dimension_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn");
    ASSERT_TRUE(shipped.ok()) << shipped.error().text();
    set_dimension_language(*shipped, language);
    write_text_file(folder.file("vyk.dyn"), dimension_file_text(*shipped));
}

// Runs vykr in the folder on a bar of ten bricks, clamped at one end and loaded at the
// other, with the shipped dimension file in `language`.
void run_loaded_bar(const TempFolder& folder, int language) {
    SolverModel model = make_box(1, 10, 1, 1, 1, 1, 1);
    clamp_end(model);
    load_end(model, 10, 2, -100);
    write_solver_model(folder.path(), model);
    ASSERT_NO_FATAL_FAILURE(write_shipped_dimension_file(folder, language));
    ASSERT_EQ(run_vykr(folder), vykr::exit_ok) << read_text_file(folder.file("vykr.log"));
}

struct LanguageCase {
    const char* name;
    int language;
    const char* program;  // "vykr" or "vykei"
    const char* expected;
    const char* foreign;
};

class RunLogLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(RunLogLanguage, FollowsTheLanguageLine) {
    const LanguageCase& c = GetParam();
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(write_shipped_dimension_file(folder, c.language));

    // No model in the folder: the run stops at its input check and says why.
    const vykr::RunEnvironment environment{folder.path(), "ccx"};
    const std::string program = c.program;
    const int status = program == "vykr" ? vykr::vykr_main({"-t"}, environment) : vykr::vykei_main({}, environment);
    EXPECT_NE(status, 0);
    const std::string log = read_text_file(folder.file(program + ".log"));
    EXPECT_NE(log.find(c.expected), std::string::npos) << log;
    EXPECT_EQ(log.find(c.foreign), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RunLogLanguage,
    ::testing::Values(LanguageCase{"VykrEnglish", language_english, "vykr", "### File ", "### Datei "},
                      LanguageCase{"VykrGerman", language_german, "vykr", "### Datei ", "### File "},
                      LanguageCase{"VykeiEnglish", language_english, "vykei", "### File ", "### Datei "},
                      LanguageCase{"VykeiGerman", language_german, "vykei", "### Datei ", "### File "}),
    [](const auto& info) { return std::string(info.param.name); });

// The displacement file's header speaks one language, that of the dimension file: its
// column titles too, not English under a German heading. Readers take the load case
// from the third line, "Lastfall 1" or "Loadcase 1".
TEST(DisplacementFileLanguage, HeaderAndColumnTitlesSpeakTheLanguageOfTheDimensionFile) {
    const std::string numbers(21, ' ');
    const struct {
        int language;
        std::vector<std::string> header;
    } rows[] = {
        {language_english,
         {"vykr: displacements of the nodes", "nodes 8, elements 1", "Loadcase 1", "",
          "   node" + numbers + "U(x)" + numbers + "U(y)" + numbers + "U(z)"}},
        {language_german,
         {"vykr: Verschiebungen der Knoten", "Knoten 8, Elemente 1", "Lastfall 1", "",
          " Knoten" + numbers + "U(x)" + numbers + "U(y)" + numbers + "U(z)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.header[0]);
        TempFolder folder;
        ASSERT_NO_FATAL_FAILURE(run_loaded_bar(folder, row.language));
        std::istringstream text(read_text_file(folder.file("vyko2.txt")));
        std::vector<std::string> header(5);
        for (std::string& line : header) std::getline(text, line);
        EXPECT_EQ(header, row.header);
        NodeValues u;
        long load_case = 0;
        EXPECT_TRUE(read_displacements_file(folder.file("vyko2.txt"), 8, u, load_case));
        EXPECT_EQ(load_case, 1);
    }
}

// The nodal forces and the stress table speak one language as well: the node, element,
// point and criterion columns are titled in the language of the heading above them, in
// the same widths, and both files read back as the postprocessor reads them.
TEST(ResultFileLanguage, NodalForcesAndStressTableSpeakTheLanguageOfTheDimensionFile) {
    const std::string dashes(68, '-');
    const std::string forces =
        std::string(21, ' ') + "F(x)" + std::string(21, ' ') + "F(y)" + std::string(21, ' ') + "F(z)";
    const std::string coordinates =
        std::string(24, ' ') + "x" + std::string(24, ' ') + "y" + std::string(24, ' ') + "z";
    std::string components;
    for (const char* name : {"SXX", "SYY", "SZZ", "SXY", "SXZ", "SYZ"}) components += std::string(22, ' ') + name;
    const struct {
        int language;
        std::vector<std::string> forces_head;  // "vyko4.txt" up to the first node line
        std::vector<std::string> table_head;   // the four head lines of "vyko3.txt"
    } rows[] = {
        {language_english,
         {"vykr: nodal forces, load case 1", dashes, "forces of the elements at the nodes (at supports the reactions)",
          dashes, "", "   node" + forces, ""},
         {"vykr: stresses at the integration points, load case 1", "criterion: von Mises stress", "",
          "element point" + coordinates + components + std::string(16, ' ') + "criterion"}},
        {language_german,
         {"vykr: Knotenkraefte, Lastfall 1", dashes, "Kraefte der Elemente an den Knoten (an Lagern die Reaktionen)",
          dashes, "", " Knoten" + forces, ""},
         {"vykr: Spannungen in den Integrationspunkten, Lastfall 1", "Kriterium: Vergleichsspannung nach von Mises", "",
          "Element Punkt" + coordinates + components + std::string(16, ' ') + "Kriterium"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.forces_head[0]);
        TempFolder folder;
        ASSERT_NO_FATAL_FAILURE(run_loaded_bar(folder, row.language));

        const ReadResult<NodalForceFile> nodal = read_nodal_force_file(folder.file("vyko4.txt"), 8);
        ASSERT_TRUE(nodal.ok()) << nodal.error().text();
        EXPECT_EQ(nodal->head, row.forces_head);
        EXPECT_EQ(nodal->forces.size(), 8u);
        const ReadResult<StressTableFile> table = read_stress_table_file(folder.file("vyko3.txt"));
        ASSERT_TRUE(table.ok()) << table.error().text();
        EXPECT_EQ(std::vector<std::string>(table->head.begin(), table->head.end()), row.table_head);
        EXPECT_FALSE(table->rows.empty());
    }
}

}  // namespace
