// The settings of the options dialog without the toolkit: the number test of the
// entries, the save of each page into the settings files and the minimum values of
// a structure file.
#include "formats/display_settings.h"
#include "model_test_support.h"
#include "platform/program_folder.h"
#include "project_test_support.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/options_settings.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

std::vector<std::string> g_status;

void record_status(const char* text) { g_status.push_back(text ? text : ""); }

const std::string manage_file =
    "DYNAMIC START\nVykorvane Version 1\nGLOBAL START\n   SIMCASE         1\nGLOBAL END\nSOLVER START\n"
    "   ICORE           1\n   DUMPMAX         1000\n   OUTPATH         \"/tmp\"\nSOLVER END\nDYNAMIC END\n";

const std::string dimension_text =
    "DYNAMIC START\n# ruler\nLanguage\n--------\nENGLISH\n  COMMON START\n\tMAXK 5\n  COMMON END\nDYNAMIC END\n";

// Settings files in a project's working folder, with the status bar recorded.
class OptionsSettings : public ::testing::Test {
protected:
    void SetUp() override {
        g_language = language_english;
        g_status.clear();
        UserInterface ui = console_user_interface();
        ui.push_status_text = record_status;
        install_user_interface(ui);
        write_text_file("vykenviro.dyn", default_environment_text(2));
        write_text_file("vyk.dyn", dimension_text);
        write_text_file(folder.project_file("vykmanage.txt"), manage_file);
    }
    void TearDown() override {
        install_user_interface(console_user_interface());
        reset_project_globals();
        g_language = language_english;
    }
    std::string environment(const char* first, const char* second) {
        std::string value = "<none>";
        read_environment_flag(first, second, value);
        return value;
    }
    ProjectFolderTest folder;
};

// --- the number test ---

struct NumberCase {
    const char* name;
    int language;
    std::string text;
    const char* message;  // "" when accepted
};

const NumberCase number_cases[] = {
    {"empty", 2, "", "Please insert number at \"MAXK\""},
    {"zero", 2, "0", "Please insert number at \"MAXK\""},
    {"minus", 2, "-1", "Please insert number at \"MAXK\""},
    {"leading_blank", 2, " 5", "Please insert number at \"MAXK\""},
    {"exponent", 2, "1.5e6", "Please insert integar at \"MAXK\""},
    {"thousands_comma", 2, "2,000", "Please insert integar at \"MAXK\""},
    {"trailing_letters", 2, "25x", ""},
    {"plain", 2, "250000", ""},
    {"over_255_characters", 2, std::string(256, '7'), "Please insert number at \"MAXK\""},
    {"exactly_255_characters", 2, std::string(255, '7'), ""},
    {"german_number", 1, "", "Bitte Zahl bei \"MAXK\" angeben"},
    {"german_integer", 1, "2.5", "Bitte Ganzzahl bei \"MAXK\" angeben"},
};

class NumberEntry : public ::testing::TestWithParam<NumberCase> {
protected:
    void TearDown() override {
        install_user_interface(console_user_interface());
        g_language = language_english;
    }
};

TEST_P(NumberEntry, AcceptsOrNamesTheField) {
    const NumberCase& c = GetParam();
    g_language = c.language;
    g_status.clear();
    UserInterface ui = console_user_interface();
    ui.push_status_text = record_status;
    install_user_interface(ui);
    EXPECT_EQ(number_entry_message(c.text, "MAXK"), c.message);
    EXPECT_EQ(check_number_entry(c.text, "MAXK"), *c.message ? 1 : 0);
    EXPECT_EQ(g_status, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberEntry, ::testing::ValuesIn(number_cases),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST(EntryNumber, TakesTheLeadingDigitsWithin32Bits) {
    std::int32_t value = 0;
    EXPECT_TRUE(entry_number("25x", value));
    EXPECT_EQ(value, 25);
    EXPECT_TRUE(entry_number("2147483647", value));
    EXPECT_EQ(value, 2147483647);
    EXPECT_FALSE(entry_number("2147483648", value));
    EXPECT_FALSE(entry_number("99999999999999999999999", value));
}

// --- the limits ---

void fill(std::string (&texts)[limit_entry_count], const std::string& text) {
    for (std::string& t : texts) t = text;
}

int index_of(const char* key) {
    for (int i = 0; i < limit_entry_count; ++i)
        if (std::string(limit_entries()[i].key) == key) return i;
    return -1;
}

TEST_F(OptionsSettings, FirstRefusedLimitEndsTheSaveAndLeavesTheFile) {
    std::string texts[limit_entry_count];
    fill(texts, "100");
    texts[index_of("MAXE")] = "1.5e6";
    texts[index_of("MAXGP")] = "";
    std::string message;
    EXPECT_EQ(save_dimension_limits(texts, message), 1);
    EXPECT_EQ(message, "Please insert integar at \"MAXE\"");
    EXPECT_EQ(g_status, std::vector<std::string>{message});
    EXPECT_EQ(read_text_file("vyk.dyn"), dimension_text);
}

TEST_F(OptionsSettings, LimitsAreWrittenInTheFixedOrderBehindTheLinesBeforeTheBlock) {
    write_text_file("vyk.dyn",
                    "DYNAMIC START\nLanguage\n-\nGERMAN\n  COMMON START\n\tMAXPR 3\n\tMAXK 5\n  COMMON END\n"
                    "DYNAMIC END\nbehind the end\n");
    std::string texts[limit_entry_count];
    fill(texts, "7");
    texts[index_of("MAXK")] = "25x";
    texts[index_of("MAXPRT")] = "9";
    std::string message = "old";
    ASSERT_EQ(save_dimension_limits(texts, message), 0) << message;
    EXPECT_EQ(read_text_file("vyk.dyn"),
              "DYNAMIC START\nLanguage\n-\nGERMAN\n  COMMON START\n"
              "\tMAXKOI          7\n\tMAXK            25\n\tMAXE            7\n\tMAXNEG          7\n"
              "\tMAXGP           7\n\tMAXOTE          7\n\tMAXSTRUGEOELE   7\n\tMAXLASTF        7\n"
              "\tMAXSTLK         7\n\tMAXMAT          7\n\tMAXXEPTHE       7\n\tMAXXEPMAT       7\n"
              "\tMAXMAPAR        7\n\tMAXMMREG        7\n\tMAXSTAT         7\n\tMAXFREQ         7\n"
              "\tMAXNFG          7\n\tMAXRBD          7\n\tMAXPR           7\n\tMAXPRT          9\n"
              "  COMMON END\nDYNAMIC END\n");
}

// A file without a limits block was "saved" by copying it whole: now the save is
// refused with a message naming the file, and the file stays as it was.
TEST_F(OptionsSettings, LimitsWithoutABlockOrWritableFileAreRefused) {
    std::string texts[limit_entry_count];
    fill(texts, "100");
    std::string message;
    write_text_file("vyk.dyn", "DYNAMIC START\nENGLISH\nDYNAMIC END\n");
    EXPECT_EQ(save_dimension_limits(texts, message), 1);
    EXPECT_EQ(message, "vyk.dyn holds no \"COMMON START\" block");
    EXPECT_EQ(read_text_file("vyk.dyn"), "DYNAMIC START\nENGLISH\nDYNAMIC END\n");

    std::filesystem::remove("vyk.dyn");
    EXPECT_EQ(save_dimension_limits(texts, message), 1);
    EXPECT_EQ(message, "Cannot write vyk.dyn");

    texts[index_of("MAXK")] = "4294967296";
    write_text_file("vyk.dyn", dimension_text);
    EXPECT_EQ(save_dimension_limits(texts, message), 1);
    EXPECT_EQ(message, "Number too large at \"MAXK\"");
    EXPECT_EQ(read_text_file("vyk.dyn"), dimension_text);
}

// A settings file the user made read-only is not rewritten by a page's OK without a
// word: the save refuses, naming the file and why, and the file keeps its content and
// its mode. (The folder may be written, so replacing the file would have worked.)
TEST_F(OptionsSettings, AReadOnlySettingsFileIsNotRewrittenAndTheSaveSaysWhy) {
    write_text_file("vyk.fcd", "VYKO START\n  IW_DRAWAR  1000\n  IH_DRAWAR  700\nVYKO END\n");
    const struct {
        const char* page;
        const char* file;
        int (*save)(std::string& message);
    } rows[] = {
        {"limits", "vyk.dyn",
         [](std::string& message) {
             std::string texts[limit_entry_count];
             fill(texts, "1200000");
             return save_dimension_limits(texts, message);
         }},
        {"general", "vykenviro.dyn",
         [](std::string& message) {
             return save_general_options({2, "4", "3000"}, message);
         }},
        {"view", "vyk.fcd",
         [](std::string& message) {
             return save_view_options({0, 1, 1, 0, 1}, resolution_entry(400, 300), message);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        const std::string before = read_text_file(row.file);
        ASSERT_EQ(chmod(row.file, 0444), 0);
        std::string message;
        EXPECT_EQ(row.save(message), 1);
        EXPECT_EQ(message, std::string("Cannot write ") + row.file + " (Permission denied)");
        EXPECT_EQ(read_text_file(row.file), before);
        struct stat kept;
        ASSERT_EQ(stat(row.file, &kept), 0);
        EXPECT_EQ(kept.st_mode & 0777, 0444u);
        ASSERT_EQ(chmod(row.file, 0644), 0);
    }
}

// --- the minimum values ---

struct MinimumCase {
    const char* name;
    const char* file;
    MinimumValues expected;
};

// Each value is the limit that takes the file: its count and the three entries every
// reader leaves free. Gauss points are those the solver gives at any order.
const MinimumCase minimum_cases[] = {
    // A degenerate brick whose six faces meet pairwise: none of them is outer.
    {"one_hexahedron_of_twenty_nodes",
     "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 10\n1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2\n",
     {5, 4, 23, 30}},
    // Shells and the other types without a Gauss-point row add their nodes only.
    {"shells_add_their_nodes",
     "3 2 4 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 21\n1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2\n"
     "2 22\n1 2 1 2 1 2 1 2 1 2 1 2\n3 23\n1 2 1 2 1 2 1 2\n4 24\n1 2 1 2 1 2\n",
     {5, 7, 45, 3}},
    // A bar's two points, a 4-node tetrahedron's one; the tetrahedron's four outer
    // faces outnumber the two elements.
    {"truss_and_tetrahedra",
     "3 4 2 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 0 1 0\n4 3 0 0 1\n1 4\n1 2\n2 17\n1 2 3 4\n",
     {7, 7, 9, 6}},
    // The solver expands the plane element into a full 20-node brick (27 points) and
    // the plate into a reduced one (8); a beam has its two ends.
    {"plane_element_plate_and_beam",
     "3 2 3 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 7\n1 2 1 2 1 2 1 2\n2 20\n1 2 1 2 1 2 1 2\n3 2\n1 2\n",
     {5, 6, 21, 40}},
};

class MinimumValuesRead : public ::testing::TestWithParam<MinimumCase> {
protected:
    TempFolder folder;
};

TEST_P(MinimumValuesRead, CountsWhatTheFileNeeds) {
    write_text_file("vyki1.txt", GetParam().file);
    MinimumValues values;
    std::string message = "old";
    ASSERT_EQ(read_minimum_values(folder.file("vyki1.txt"), values, message), 0) << message;
    EXPECT_EQ(values.maxk, GetParam().expected.maxk);
    EXPECT_EQ(values.maxe, GetParam().expected.maxe);
    EXPECT_EQ(values.maxkoi, GetParam().expected.maxkoi);
    EXPECT_EQ(values.maxgp, GetParam().expected.maxgp);
    EXPECT_EQ(message, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, MinimumValuesRead, ::testing::ValuesIn(minimum_cases),
                         [](const ::testing::TestParamInfo<MinimumCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MinimumValuesFaults, NoFileAMissingFileAndACutShortFile) {
    TempFolder folder;
    g_language = language_english;
    MinimumValues values{9, 9, 9, 9};
    std::string message;
    EXPECT_EQ(read_minimum_values("", values, message), 1);
    EXPECT_EQ(message, "No vyki1-file selected");
    EXPECT_EQ(read_minimum_values(folder.file("vyki1.txt"), values, message), 1);
    EXPECT_EQ(message, "No vyki1-file found");
    // Fewer element lines than the header counts: no counts are shown.
    write_text_file("vyki1.txt", "3 2 3 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n");
    EXPECT_EQ(read_minimum_values(folder.file("vyki1.txt"), values, message), 2);
    EXPECT_EQ(message, "vyki1-file faulty at line 6");
    EXPECT_EQ(values.maxk, 9);
}

// Two 20-node bricks side by side along x: the corners are nodes 1 to 12 on a grid
// (x 0 to 2, y and z 0 and 1), and each brick has twelve middle nodes of its own. The
// shared face leaves ten outer faces, more than the two elements.
std::string two_bricks_of_twenty_nodes() {
    const int corner_places[8][3] = {{1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1},
                                     {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
    std::string text = "3 36 2 108 1 0 0 0 0\n";
    for (int n = 1; n <= 36; ++n) {
        const int c = n - 1;
        const bool corner = n <= 12;
        text += std::to_string(n) + " 3 " + std::to_string(corner ? c % 3 : 0) + " " +
            std::to_string(corner ? c / 3 % 2 : 0) + " " + std::to_string(corner ? c / 6 : 0) + "\n";
    }
    for (int e = 0; e < 2; ++e) {
        text += std::to_string(e + 1) + " 10\n";
        for (const auto& p : corner_places) text += std::to_string(1 + p[0] + e + 3 * p[1] + 6 * p[2]) + " ";
        for (int m = 1; m <= 12; ++m) text += std::to_string(12 + 12 * e + m) + (m < 12 ? " " : "\n");
    }
    return text + "1 2 210000.0 0.3 3\n";
}

// Loads the model under `limits`, builds its surface view, shows a pressure on the
// outer face of the last brick and reads the Gauss-point stresses of a run at
// integration order 3; a limit too small ends the program.
void load_show_and_read_results(const MinimumValues& limits, const std::string& model, const std::string& gauss,
                                long points) {
    set_up_small_model(limits.maxk, limits.maxe, limits.maxkoi, limits.maxgp);
    forget_condition_surface();
    ASSERT_EQ(load_structure(model), 0);
    ASSERT_EQ(switch_surface_set(), surface_switch_built);
    // One block without load cases: the face x = 2 of brick 2 with its middle nodes.
    ResultContext conditions = current_result_context();
    conditions.simulation_type = 4;
    write_text_file("vyki5.txt", "1\n2 1.0 0.0 0.0 12 9 3 6 28 36 32 33 \n");
    g_surface_loads_file = std::fopen("vyki5.txt", "r");
    ASSERT_NE(g_surface_loads_file, nullptr);
    g_surface_loads_read = flag_off;
    g_condition_tables_state = condition_tables_reset;
    EXPECT_EQ(read_surface_loads_for_display(conditions), 0);
    std::fclose(g_surface_loads_file);
    g_surface_loads_file = nullptr;
    EXPECT_EQ(g_surface_load_line_count, 1);
    write_text_file("vyko5.txt", gauss);
    g_o5_file = std::fopen("vyko5.txt", "r");
    ASSERT_NE(g_o5_file, nullptr);
    g_selected_loadcase = 1;
    std::int32_t count = 0;
    const int read = read_o5_stresses(current_result_context(), count);
    std::fclose(g_o5_file);
    g_o5_file = nullptr;
    ASSERT_EQ(read, result_read);
    EXPECT_EQ(count, points);
}

// The minimum values shown for a file are limits that take its model: it loads, its
// surface is shown and a run's Gauss points are read at exactly those limits, and each
// limit one lower ends the program naming it.
TEST(MinimumValuesLoad, TheShownMinimaTakeTheModelAndOneLessDoesNot) {
    TempFolder folder;
    g_language = language_english;
    const std::string model = two_bricks_of_twenty_nodes();
    write_text_file("bricks.txt", model);
    MinimumValues shown;
    std::string message;
    ASSERT_EQ(read_minimum_values(folder.file("bricks.txt"), shown, message), 0) << message;
    // 36 nodes, 10 outer faces, 40 connectivity entries and 2 x 27 Gauss points.
    EXPECT_EQ(shown.maxk, 39);
    EXPECT_EQ(shown.maxe, 13);
    EXPECT_EQ(shown.maxkoi, 43);
    EXPECT_EQ(shown.maxgp, 57);

    std::string gauss = "3 3 1 LOADCASE 1\n";
    for (int p = 1; p <= 54; ++p) gauss += "0.5 0.5 0.5 " + std::to_string(p) + ".0\n";
    load_show_and_read_results(shown, model, gauss, 54);
    EXPECT_EQ(g_element_count, 10) << "the surface view draws the ten outer faces";
    forget_condition_surface();
    close_program_log();

    const struct {
        long long MinimumValues::*limit;
        const char* message;
    } lower[] = {{&MinimumValues::maxk, "Memory overflow! Increase MAXK!"},
                 {&MinimumValues::maxe, "Memory overflow! Increase MAXE!"},
                 {&MinimumValues::maxkoi, "Memory overflow! Increase MAXKOI!"},
                 {&MinimumValues::maxgp, "Memory overflow! Increase MAXGP!"}};
    for (const auto& row : lower) {
        MinimumValues limits = shown;
        limits.*row.limit -= 1;
        EXPECT_EXIT(load_show_and_read_results(limits, model, gauss, 54), ::testing::ExitedWithCode(1), row.message)
            << row.message;
    }
}

// --- the General page ---

struct GeneralCase {
    const char* name;
    const char* cpus;
    const char* memory;
    const char* message;  // "" when saved
};

const GeneralCase general_cases[] = {
    {"cpus_with_letters_pass", "4x", "2000", ""},
    {"cpus_with_a_point", "2.5", "2000", "Please insert integer at \"Number of CPUs\""},
    {"cpus_with_a_comma", "2,5", "2000", "Please insert integer at \"Number of CPUs\""},
    {"cpus_empty", "", "2000", "Please insert number at \"Number of CPUs\""},
    {"cpus_zero", "0", "2000", "Please insert number at \"Number of CPUs\""},
    {"cpus_negative", "-1", "2000", "Please insert number at \"Number of CPUs\""},
    {"memory_with_a_point", "2", "1.5", "Please insert integer at \"Out-of-core Memory\""},
    {"memory_over_255_characters", "2", "", "Please insert number at \"Out-of-core Memory\""},
};

class GeneralSave : public OptionsSettings, public ::testing::WithParamInterface<GeneralCase> {};

TEST_P(GeneralSave, RefusesOrStoresAsTyped) {
    const GeneralCase& c = GetParam();
    GeneralOptions options{2, c.cpus, c.memory};
    if (std::string(c.name) == "memory_over_255_characters") options.ooc_memory = std::string(300, '5');
    std::string message;
    EXPECT_EQ(save_general_options(options, message), *c.message ? 1 : 0);
    EXPECT_EQ(message, c.message);
    // The language is saved before the numbers are tested.
    EXPECT_EQ(environment("FLAG", "LANG "), "2");
    if (!*c.message) {
        EXPECT_EQ(environment("FLAG", "CPU "), c.cpus);
        // The value ends in column 21.
        const std::string line = "   ICORE " + std::string(12 - std::string(c.cpus).size(), ' ') + c.cpus + "\n";
        EXPECT_NE(read_text_file(folder.project_file("vykmanage.txt")).find(line), std::string::npos);
    } else if (std::string(c.message).find("CPUs") != std::string::npos) {
        EXPECT_EQ(environment("FLAG", "CPU "), "1");
        EXPECT_EQ(read_text_file(folder.project_file("vykmanage.txt")), manage_file);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneralSave, ::testing::ValuesIn(general_cases),
                         [](const ::testing::TestParamInfo<GeneralCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OptionsSettings, GeneralWithoutAProjectWritesOnlyTheFlagLines) {
    g_project_open = flag_off;
    g_project_dir.clear();
    write_text_file("vykmanage.txt", manage_file);  // a solver's working copy
    std::string message;
    ASSERT_EQ(save_general_options({1, "3", "1500"}, message), 0) << message;
    EXPECT_EQ(g_language, language_german);
    EXPECT_EQ(environment("FLAG", "LANG "), "1");
    EXPECT_EQ(environment("FLAG", "CPU "), "3");
    EXPECT_EQ(environment("FLAG", "OOC_MEM "), "1500");
    EXPECT_NE(read_text_file("vyk.dyn").find("Language\n--------\nGERMAN\n"), std::string::npos);
    EXPECT_EQ(read_text_file("vykmanage.txt"), manage_file);
    EXPECT_EQ(read_text_file(folder.project_file("vykmanage.txt")), manage_file);
    // The confirmation and the notice are in the new language.
    EXPECT_EQ(g_status, std::vector<std::string>{"Sprache: Deutsch"});
    EXPECT_STREQ(
        options_notice_text(),
        "Die im Optionsmenu geaenderten Werte\nund Einstellungen werden erst durch\neinen Neustart von Vyk Orvane aktiv!");
}

TEST_F(OptionsSettings, GeneralWithAProjectAppliesTheCpusAndAddsMissingLines) {
    write_text_file("vykenviro.dyn", "WORKPATH   /x\n");
    std::string message;
    ASSERT_EQ(save_general_options({2, "4", "3000"}, message), 0) << message;
    EXPECT_EQ(read_text_file("vykenviro.dyn"),
              "WORKPATH   /x\nFLAG   LANG    2\nFLAG   CPU    4\nFLAG   OOC_MEM    3000\n");
    EXPECT_EQ(g_status, (std::vector<std::string>{"Language: English", "Number of CPUs applied"}));
    const std::string manage = read_text_file(folder.project_file("vykmanage.txt"));
    // Each value ends in column 21.
    EXPECT_NE(manage.find("\n   ICORE " + std::string(11, ' ') + "4\n"), std::string::npos) << manage;
    EXPECT_NE(manage.find("\n   DUMPMAX " + std::string(6, ' ') + "3000\n"), std::string::npos) << manage;
}

// Writes that fail were passed over and the notice followed: now they refuse with
// a message that names the file.
TEST_F(OptionsSettings, GeneralThatCannotWriteNamesTheFile) {
    std::string message;
    std::filesystem::remove("vykenviro.dyn");
    EXPECT_EQ(save_general_options({2, "4", "3000"}, message), 1);
    EXPECT_EQ(message, "Cannot write vykenviro.dyn");

    write_text_file("vykenviro.dyn", default_environment_text(2));
    std::filesystem::remove("vyk.dyn");
    EXPECT_EQ(save_general_options({2, "4", "3000"}, message), 1);
    EXPECT_EQ(message, "Cannot write vyk.dyn");
    EXPECT_EQ(environment("FLAG", "CPU "), "1");
}

TEST_F(OptionsSettings, GeneralReadsTheFlagsOrTheirDefaults) {
    GeneralOptions options = read_general_options();
    EXPECT_EQ(options.language, 2);
    EXPECT_EQ(options.cpus, "1");
    EXPECT_EQ(options.ooc_memory, "2000");
    write_text_file("vykenviro.dyn", "FLAG   LANG   7\n");
    g_language = language_german;
    options = read_general_options();
    EXPECT_EQ(options.language, 1);
    EXPECT_EQ(options.cpus, "1");
    EXPECT_EQ(options.ooc_memory, "1000");
}

// --- the Paths page ---

TEST_F(OptionsSettings, PathsWithBlanksRoundTripAndMissingLinesAreAppended) {
    // A value that is still empty gets no line of its own (NETGEN, the browser).
    write_text_file("vykenviro.dyn",
                    "ADDONS   A01_GEOCON   ../../addons/geocon/\nPATH   P01_ACROBAT   /old\n"
                    "PATH   P01_ACROBAT   /usr/bin/pdf reader\n");
    PathsOptions options = read_paths_options();
    EXPECT_EQ(options.geocon, "../../addons/geocon/");
    EXPECT_EQ(options.acrobat, "/usr/bin/pdf reader");
    EXPECT_EQ(options.swap, "");
    options.tetgen = "/opt/mesh tools/tetgen";
    options.swap = "/data/swap space";
    options.player = "/usr/bin/media player";
    std::string message;
    ASSERT_EQ(save_paths_options(options, message), 0) << message;
    const PathsOptions again = read_paths_options();
    EXPECT_EQ(again.geocon, "../../addons/geocon/");
    EXPECT_EQ(again.tetgen, "/opt/mesh tools/tetgen");
    EXPECT_EQ(again.netgen, "");
    EXPECT_EQ(again.swap, "/data/swap space");
    EXPECT_EQ(again.acrobat, "/usr/bin/pdf reader");
    EXPECT_EQ(again.player, "/usr/bin/media player");
    EXPECT_EQ(read_text_file("vykenviro.dyn"),
              "ADDONS   A01_GEOCON   ../../addons/geocon/\nPATH   P01_ACROBAT   /usr/bin/pdf reader\n"
              "PATH   P01_ACROBAT   /usr/bin/pdf reader\nADDONS   A02_TETGEN   /opt/mesh tools/tetgen\n"
              "FLAG   OOC_PATH    /data/swap space\nPATH   P02_PLAYER   /usr/bin/media player\n");
    EXPECT_NE(read_text_file(folder.project_file("vykmanage.txt")).find("\n   OUTPATH  \"/data/swap space\"\n"),
              std::string::npos);
}

TEST_F(OptionsSettings, PathsTooLongAreRefusedBeforeAnythingIsWritten) {
    PathsOptions options = read_paths_options();
    options.browser = "/" + std::string(300, 'b');
    std::string message;
    EXPECT_EQ(save_paths_options(options, message), 1);
    EXPECT_EQ(message, "Path too long or invalid at \"Browser\"");
    EXPECT_EQ(read_text_file("vykenviro.dyn"), default_environment_text(2));
}

struct FolderCase {
    const char* name;
    const char* stored;
    const char* start;
    const char* shown;
    const char* saved;
};

const FolderCase folder_cases[] = {
    {"chooser_gives_nothing", "/tmp", "/tmp", "", "/tmp"},
    {"user_chose_another", "/tmp", "/tmp", "/usr", "/usr"},
    {"kept_where_it_opened", "..\\..\\addons\\geocon\\", "/opt/vyk/addons/geocon", "/opt/vyk/addons/geocon",
     "..\\..\\addons\\geocon\\"},
    {"unusable_replaced_by_a_choice", "C:\\", "/root", "/usr", "/usr"},
};

class FolderToSave : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderToSave, KeepsWhatTheUserDidNotChoose) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(folder_to_save(c.stored, c.start, c.shown), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderToSave, ::testing::ValuesIn(folder_cases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(ChooserStartFolder, ResolvesStoredFoldersThatExist) {
    TempFolder folder;
    std::filesystem::create_directories("addons/geocon");
    EXPECT_EQ(chooser_start_folder(folder.file("addons/geocon")), folder.file("addons/geocon"));
    // Relative folders count from the program folder (here the test program's own).
    const std::string program = platform::program_folder();
    EXPECT_EQ(chooser_start_folder("."), platform::resolved_path(program));
    EXPECT_EQ(chooser_start_folder(".\\"), platform::resolved_path(program));
    EXPECT_EQ(chooser_start_folder("C:\\"), "");
    EXPECT_EQ(chooser_start_folder(folder.file("missing")), "");
    EXPECT_EQ(chooser_start_folder(""), "");
    write_text_file("file", "x");
    EXPECT_EQ(chooser_start_folder(folder.file("file")), "");
}

TEST(ChosenProgram, MeansAnAbsoluteExecutablePath) {
    TempFolder folder;
    write_text_file("tool", "#!/bin/sh\n");
    std::filesystem::permissions("tool", std::filesystem::perms::owner_all);
    write_text_file("text", "x");
    EXPECT_TRUE(is_chosen_program(folder.file("tool")));
    EXPECT_FALSE(is_chosen_program("tool"));               // relative
    EXPECT_FALSE(is_chosen_program(folder.file("text")));  // not executable
    EXPECT_FALSE(is_chosen_program(folder.path()));        // a folder
    EXPECT_FALSE(is_chosen_program("C:\\Programme\\a.exe"));
    EXPECT_FALSE(is_chosen_program("xdg-open"));
}

// --- the View page ---

TEST_F(OptionsSettings, ViewWritesFlagsSpeedsAndTheDrawingArea) {
    write_text_file("vyk.fcd", "VYKO START\n  IW_DRAWAR  1000\n  IH_DRAWAR  700\nVYKO END\n");
    g_scroller = 42;
    g_rotator = 0.0;
    g_translator = 1.5;
    EXPECT_EQ(resolution_entry(400, 300), 7);
    EXPECT_EQ(resolution_entry(720, 450), 3);
    std::string message;
    ASSERT_EQ(save_view_options({0, 1, 1, 0, 1}, resolution_entry(400, 300), message), 0) << message;
    EXPECT_EQ(g_flag_nodepick, flag_off);
    EXPECT_EQ(g_flag_randstart, flag_on);
    EXPECT_EQ(g_toolbar_imp, flag_on);
    EXPECT_EQ(environment("FLAG", "NODEPICK"), "0");
    EXPECT_EQ(environment("FLAG", "RANDSTART"), "1");
    EXPECT_EQ(environment("FLAG", "TOOLBAR_PRE"), "1");
    EXPECT_EQ(environment("FLAG", "SCROLLER"), "42");
    EXPECT_EQ(environment("FLAG", "ROTATOR"), "1");
    EXPECT_EQ(environment("FLAG", "TRANSLATOR"), "1.5");
    EXPECT_EQ(read_text_file("vyk.fcd"), "VYKO START\n  IW_DRAWAR  400\n  IH_DRAWAR  300\nVYKO END\n");
    EXPECT_EQ(g_draw_area_width, 400);

    std::filesystem::remove("vyk.fcd");
    EXPECT_EQ(save_view_options({0, 0, 0, 0, 0}, 2, message), 1);
    EXPECT_EQ(message, "Cannot write vyk.fcd");
}

// A drawing area the list does not hold (the file's own size) is kept by OK: neither
// the running size nor the file changes unless an entry was picked.
// A speed factor is the leading number of its flag, decimal and finite: a hexadecimal
// number, "inf" or "nan" is no number and gives 0, as a word does.
TEST_F(OptionsSettings, SpeedFactorsTakeNoHexadecimalInfiniteOrNotANumber) {
    for (const char* number : {"0x1p3", "0X10", "-0x1.8p1", "inf", "-inf", "nan", "fast"}) {
        SCOPED_TRACE(number);
        write_text_file("vykenviro.dyn", std::string("FLAG   ROTATOR   ") + number + "\n");
        EXPECT_EQ(read_speed_flag("ROTATOR", rotation_slider), 0.0);
    }
    write_text_file("vykenviro.dyn", "FLAG   ROTATOR   1.5x\n");
    EXPECT_EQ(read_speed_flag("ROTATOR", rotation_slider), 1.5);
}

TEST_F(OptionsSettings, ViewWithoutAPickedEntryKeepsTheDrawingArea) {
    const std::string file = "VYKO START\n  IW_DRAWAR  1000\n  IH_DRAWAR  700\nVYKO END\n";
    write_text_file("vyk.fcd", file);
    g_draw_area_width = 1000;
    g_draw_area_height = 700;
    EXPECT_EQ(resolution_entry(1000, 700), -1);
    std::string message;
    ASSERT_EQ(save_view_options({0, 1, 1, 0, 1}, -1, message), 0) << message;
    EXPECT_EQ(read_text_file("vyk.fcd"), file);
    EXPECT_EQ(g_draw_area_width, 1000);
    EXPECT_EQ(g_draw_area_height, 700);
    EXPECT_EQ(environment("FLAG", "RANDSTART"), "1");
}

// Each size of the list, written by the options into the shipped "vyk.fcd", is what
// the window reads at its next start; every other setting of the file stays.
TEST_F(OptionsSettings, EveryDrawingAreaSizeWrittenIsReadAtTheNextStart) {
    const std::string shipped = read_text_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd");
    const ReadResult<DisplaySettingsFile> before = parse_display_settings(shipped, "vyk.fcd");
    ASSERT_TRUE(before.ok());
    for (int entry = 0; entry < resolution_count; ++entry) {
        const Resolution& size = resolutions()[entry];
        write_text_file("vyk.fcd", shipped);
        std::string message;
        ASSERT_EQ(save_view_options({0, 1, 1, 0, 1}, entry, message), 0) << size.text << ": " << message;
        g_draw_area_width = g_draw_area_height = 0;
        ASSERT_EQ(read_display_settings_file(), 0) << size.text;
        EXPECT_EQ(g_draw_area_width, size.width) << size.text;
        EXPECT_EQ(g_draw_area_height, size.height) << size.text;
        const ReadResult<DisplaySettingsFile> after = load_display_settings("vyk.fcd");
        ASSERT_TRUE(after.ok()) << size.text;
        DisplaySettings expected = before->settings;
        expected.draw_area_width = size.width;
        expected.draw_area_height = size.height;
        EXPECT_TRUE(after->settings == expected) << size.text;
    }
}

}  // namespace
