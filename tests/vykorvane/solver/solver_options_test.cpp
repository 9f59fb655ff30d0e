// The advanced solver options: each field's test with its messages, the values kept
// in the management file and the renumbering count for the next run.
#include "vykorvane/solver/solver_options.h"

#include "platform/program_folder.h"
#include "solver_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Tries the option texts first one field at a time and then as whole sets that are applied to a
// management file. The table rows go straight to advanced_option_message, once in each language.
// The AdvancedOptionsFile tests start from a fresh "vykmanage.txt" and cleared globals, take a set
// of options that passes, spoil or change what they are about and apply it. Applying stops at the
// first field that fails, with its message on the status bar, and the file is written only after
// all tested fields have passed; the count of node sorts goes into g_node_sort_runs instead.
struct FieldCase {
    const char* name;
    AdvancedOptionField field;
    const char* text;
    const char* english;  // nullptr: accepted
    const char* german;
};

// A field has up to two messages: one for text that is no usable number, one for a number in the
// wrong form. For maxit "0" and "" get the first and "5.0" the second. Zero is accepted for eps
// and dumpmax but refused for maxit, icore and node_sort. A floating field takes "1E-7", but
// neither a comma nor a leading point or minus sign.
const FieldCase field_cases[] = {
    {"maxit_ok", option_field_maxit, "500", nullptr, nullptr},
    {"maxit_0", option_field_maxit, "0", "Please insert number at \"max. iterations\"",
     "Bitte Zahl bei \"Max. Iterationen\" angeben"},
    {"maxit_decimal", option_field_maxit, "5.0", "Please insert integer at \"max. iterations\"",
     "Bitte Ganzzahl bei \"Max. Iterationen\" angeben"},
    {"maxit_empty", option_field_maxit, "", "Please insert number at \"max. iterations\"",
     "Bitte Zahl bei \"Max. Iterationen\" angeben"},
    {"eps_exponent", option_field_eps, "1E-7", nullptr, nullptr},
    {"eps_0", option_field_eps, "0", nullptr, nullptr},
    {"eps_comma", option_field_eps, "1,5", "Please insert floatingpoint at \"residuum\"",
     "Bitte Gleitkomma mit \".\" bei \"Residuum\""},
    {"eps_point_first", option_field_eps, ".5", "Please insert number at \"residuum\"",
     "Bitte Zahl bei \"Residuum\" angeben"},
    {"eps_negative", option_field_eps, "-1", "Please insert number at \"residuum\"",
     "Bitte Zahl bei \"Residuum\" angeben"},
    {"ralpha_key_name", option_field_ralpha, "RALPHA", "Please insert number at \"alpha\"",
     "Bitte Zahl bei \"alpha\" angeben"},
    {"ralpha_comma", option_field_ralpha, "0,1", "Please insert floatingpoint at \"alpha\"",
     "Bitte Gleitkomma mit \".\" bei \"alpha\""},
    {"romega_letter", option_field_romega, "x", "Please insert number at \"omega\"",
     "Bitte Zahl bei \"omega\" angeben"},
    {"romega_comma", option_field_romega, "1,1", "Please insert floatingpoint at \"omega\"",
     "Bitte Gleitkomma mit \".\" bei \"omega\""},
    {"icore_decimal", option_field_icore, "4.0", "Please insert integer at \"CPU\"",
     "Bitte Ganzzahl bei \"CPU\" angeben"},
    {"icore_0", option_field_icore, "0", "Please insert number at \"CPU\"", "Bitte Zahl bei \"CPU\" angeben"},
    {"dumpmax_0", option_field_dumpmax, "0", nullptr, nullptr},
    {"dumpmax_decimal", option_field_dumpmax, "10.5", "Please insert integer at \"Out-of-core Memory\"",
     "Bitte Ganzzahl bei \"Out-of-core-SPEICHER\" angeben"},
    {"dumpmax_letter", option_field_dumpmax, "m", "Please insert number at \"Out-of-core Memory\"",
     "Bitte Zahl bei \"Out-of-core-SPEICHER\" angeben"},
    {"node_sort_0", option_field_node_sort, "0", "Please insert number at \"number of node sort\"",
     "Bitte Zahl bei \"Durchlauf Sortierer\" angeben"},
    {"node_sort_comma", option_field_node_sort, "2,", "Please insert integer at \"number of node sort\"",
     "Bitte Ganzzahl bei \"Durchlauf Sortierer\" angeben"},
};

class AdvancedOptionFields : public ::testing::TestWithParam<FieldCase> {};

// The message follows g_language at the moment of the call. Both pointers are kept and compared at
// the end, so the German text must still be intact after the English call; one shared buffer for
// the two would fail here.
TEST_P(AdvancedOptionFields, Message) {
    const FieldCase& c = GetParam();
    g_language = language_german;
    const char* german = advanced_option_message(c.field, c.text);
    g_language = language_english;
    const char* english = advanced_option_message(c.field, c.text);
    // An accepted text gives a null pointer in both languages. The row's German text is null as
    // well then, so the comparisons below are left out.
    if (!c.english) {
        EXPECT_EQ(german, nullptr);
        EXPECT_EQ(english, nullptr);
        return;
    }
    ASSERT_NE(english, nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_STREQ(english, c.english);
    EXPECT_STREQ(german, c.german);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvancedOptionFields, ::testing::ValuesIn(field_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class AdvancedOptionsFile : public ::testing::Test {
protected:
    // Runs before each test, so no test sees the settings or the file of the one before. The paths
    // are reset before they are pointed at the folder, and the file is written last.
    void SetUp() override {
        g_language = language_english;
        g_project_dir = folder.path();
        reset_project_paths();
        point_project_paths_at_folder();
        // ICFLAG, NINTO and ISFLAG get values that applying the options must leave alone. OOCFLAG
        // is "10" to test how the prefill reads a flag that is not plainly 0 or 1.
        std::string text = with_key_line(valid_manage_text(), "ICFLAG", "   ICFLAG   2");
        text = with_key_line(text, "NINTO", "   NINTO   13");
        text = with_key_line(text, "ISFLAG", "   ISFLAG   3");
        text = with_key_line(text, "OOCFLAG", "   OOCFLAG   10");
        write_text_file("vykmanage.txt", text);
        // A known 0 lets a test tell a count that was taken over from one that was not.
        g_node_sort_runs = 0;
        g_manage_settings = ManageSettings{};
    }
    // Every field here passes its test, and node_sort keeps its default, so a failure in a test
    // comes from what that test changed.
    AdvancedSolverOptions good() {
        AdvancedSolverOptions options;
        options.maxit = "500";
        options.eps = "1E-9";
        options.ralpha = "0.001";
        options.romega = "0.9";
        options.icore = "4";
        options.out_of_core = true;
        options.dumpmax = "2000";
        options.outpath = "/tmp";
        return options;
    }
    // GoogleTest builds a new fixture object for each test, and members exist before SetUp runs,
    // so the path is ready there and each test has a folder of its own.
    TempFolder folder;
};

TEST_F(AdvancedOptionsFile, PrefillFromTheFile) {
    const AdvancedSolverOptions options = read_advanced_solver_options();
    EXPECT_EQ(options.maxit, "10000");
    EXPECT_EQ(options.eps, "1e-07");
    EXPECT_EQ(options.icore, "1");
    EXPECT_EQ(options.dumpmax, "1000");
    EXPECT_TRUE(options.out_of_core);  // "10" holds a 1
    EXPECT_FALSE(options.node_sort);
    // The count offered is 1 although g_node_sort_runs is 0, so a user who only ticks the box gets
    // a count that passes.
    EXPECT_EQ(options.node_sort_count, "1");
    EXPECT_EQ(options.outpath, platform::home_folder());  // "./out_of_core/" does not exist
    // With the key's line emptied the field shows the key's own name, not a blank or a number. The
    // row "ralpha_key_name" above shows that such a name is refused as no number when it is left
    // standing.
    write_text_file("vykmanage.txt", with_key_line(valid_manage_text(), "MAXIT", ""));
    EXPECT_EQ(read_advanced_solver_options().maxit, "MAXIT");
}

// The chooser needs a bare path of an existing folder, while the management file holds it in
// quotes. A path without quotes passes unchanged, and an empty one counts as missing.
TEST(SwapFolder, QuotesRemovedAndMissingFolderFallsBack) {
    TempFolder folder;
    EXPECT_EQ(swap_folder_for_chooser("\"" + folder.path() + "\""), folder.path());
    EXPECT_EQ(swap_folder_for_chooser(folder.path()), folder.path());
    EXPECT_EQ(swap_folder_for_chooser("\"/no/such/folder\""), platform::home_folder());
    EXPECT_EQ(swap_folder_for_chooser(""), platform::home_folder());
}

TEST_F(AdvancedOptionsFile, OkWritesTheValuesAndKeepsTheRunChoices) {
    ShownTexts& shown = capture_shown_texts();
    AdvancedSolverOptions options = good();
    options.node_sort = true;
    options.node_sort_count = "2";
    EXPECT_EQ(apply_advanced_solver_options(options), option_fields_passed);
    EXPECT_TRUE(shown.status.empty());
    // The count is checked in the global, since it is not among the keys expected in the file.
    EXPECT_EQ(g_node_sort_runs, 2);
    std::string value;
    // Values come back in the file's form, not as typed: "1E-9" becomes "1e-09", OOCFLAG "10"
    // becomes "1" and the folder gains quotes. ICFLAG, NINTO and ISFLAG are those from SetUp.
    const std::pair<const char*, const char*> expected[] = {
        {"SIMCASE", "1"}, {"MAXIT", "500"}, {"EPS", "1e-09"},    {"RALPHA", "0.001"},     {"ROMEGA", "0.9"},
        {"ICORE", "4"},   {"OOCFLAG", "1"}, {"DUMPMAX", "2000"}, {"OUTPATH", "\"/tmp\""}, {"ICFLAG", "2"},
        {"NINTO", "13"},  {"ISFLAG", "3"},  {"LOADCASE", "1"}};
    for (const auto& [key, text] : expected) {
        // The string is shared by all rounds, so a key that is not found must stop the test before
        // an earlier key's text is compared.
        ASSERT_EQ(get_manage_value(key, value), 0) << key;
        EXPECT_EQ(value, text) << key;
    }
}

// The file holds one key to a line, so the part after the break would become a line of its own and
// set NEG to 0. The options still pass; only OUTPATH keeps its former value, and NEG stays 1.
TEST_F(AdvancedOptionsFile, SwapFolderWithALineBreakIsNotWritten) {
    capture_shown_texts();
    AdvancedSolverOptions options = good();
    options.outpath = "/tmp\nNEG 0";
    EXPECT_EQ(apply_advanced_solver_options(options), option_fields_passed);
    std::string value;
    ASSERT_EQ(get_manage_value("OUTPATH", value), 0);
    EXPECT_EQ(value, "\"./out_of_core/\"");
    ASSERT_EQ(get_manage_value("NEG", value), 0);
    EXPECT_EQ(value, "1");
}

TEST_F(AdvancedOptionsFile, ASwapFolderWithBlanksComesBackWhole) {
    namespace fs = std::filesystem;
    capture_shown_texts();
    AdvancedSolverOptions options = good();
    // This local name hides the fixture's folder. The directory lies outside the fixture's own,
    // which is why the test removes it itself at the end.
    const std::string folder = (fs::temp_directory_path() / "swap with blanks").string();
    // The folder has to exist, because the prefill replaces a missing one with the home folder and
    // the comparison further down would fail.
    fs::create_directories(folder);
    options.outpath = folder;
    EXPECT_EQ(apply_advanced_solver_options(options), option_fields_passed);
    std::string value;
    ASSERT_EQ(get_manage_value("OUTPATH", value), 0);
    EXPECT_EQ(value, "\"" + folder + "\"");
    // Clearing the settings first makes sure that the value checked next was read from the file
    // and is not left over from applying. The settings keep the quotes; the options for the dialog
    // come without them.
    g_manage_settings = ManageSettings{};
    read_manage_solver_keys();
    EXPECT_EQ(g_manage_settings.OUTPATH, "\"" + folder + "\"");
    EXPECT_EQ(read_advanced_solver_options().outpath, folder);
    // A rewrite of the file keeps it whole.
    EXPECT_EQ(apply_advanced_solver_options(options), option_fields_passed);
    ASSERT_EQ(get_manage_value("OUTPATH", value), 0);
    EXPECT_EQ(value, "\"" + folder + "\"");
    fs::remove_all(folder);
}

TEST_F(AdvancedOptionsFile, NodeSortOffLeavesTheCount) {
    capture_shown_texts();
    AdvancedSolverOptions options = good();
    options.node_sort_count = "x";  // not tested while the box is off
    EXPECT_EQ(apply_advanced_solver_options(options), option_fields_passed);
    EXPECT_EQ(g_node_sort_runs, 0);
}

// Two fields are wrong at once, and only eps is reported because it is tested before icore. Once
// eps is mended icore is the one to fail, and node_sort comes after both.
TEST_F(AdvancedOptionsFile, FirstFailingFieldStopsAndNothingIsWritten) {
    ShownTexts& shown = capture_shown_texts();
    const std::string before = read_text_file("vykmanage.txt");
    AdvancedSolverOptions options = good();
    options.eps = "1,5";
    options.icore = "4.0";
    EXPECT_EQ(apply_advanced_solver_options(options), option_field_eps);
    EXPECT_EQ(shown.status, std::vector<std::string>{"Please insert floatingpoint at \"residuum\""});
    EXPECT_EQ(g_manage_settings.MAXIT, 500);  // passed before the failing field
    // The settings in memory have already taken the new maxit, but the file must not hold half a
    // set of options.
    EXPECT_EQ(read_text_file("vykmanage.txt"), before);
    options.eps = "1E-7";
    EXPECT_EQ(apply_advanced_solver_options(options), option_field_icore);
    options.icore = "4";
    options.node_sort = true;
    options.node_sort_count = "0";
    EXPECT_EQ(apply_advanced_solver_options(options), option_field_node_sort);
    // A refused count of 0 and an untouched global look alike here; the returned field above is
    // what shows the refusal.
    EXPECT_EQ(g_node_sort_runs, 0);
    EXPECT_EQ(read_text_file("vykmanage.txt"), before);
}

// A floating field's number is one that every reader of the management file takes:
// a hexadecimal number ("0x1p3" would be written as 8), "inf" and "nan" are refused as
// no number, and the file keeps what it held.
TEST_F(AdvancedOptionsFile, HexadecimalInfiniteAndNotANumberAreNoNumber) {
    ShownTexts& shown = capture_shown_texts();
    const std::string before = read_text_file("vykmanage.txt");
    const struct {
        // A pointer to the member lets one loop spoil each of the three floating fields in turn: 3
        // fields with 6 texts make 18 rounds.
        std::string AdvancedSolverOptions::*text;
        AdvancedOptionField field;
        const char* english;
    } fields[] = {
        {&AdvancedSolverOptions::eps, option_field_eps, "Please insert number at \"residuum\""},
        {&AdvancedSolverOptions::ralpha, option_field_ralpha, "Please insert number at \"alpha\""},
        {&AdvancedSolverOptions::romega, option_field_romega, "Please insert number at \"omega\""},
    };
    for (const auto& f : fields) {
        for (const char* number : {"0x1p3", "0X10", "-0x1.8p1", "inf", "-inf", "nan"}) {
            SCOPED_TRACE(std::string(f.english) + " " + number);
            // The recorded texts pile up over the rounds. Without clearing them the comparison
            // with a single message would fail from the second round on.
            shown.status.clear();
            // A fresh set each round keeps the field under test the only wrong one, so the
            // returned field and the message must both be its own.
            AdvancedSolverOptions options = good();
            options.*f.text = number;
            EXPECT_EQ(apply_advanced_solver_options(options), f.field);
            EXPECT_EQ(shown.status, std::vector<std::string>{f.english});
            EXPECT_EQ(read_text_file("vykmanage.txt"), before);
        }
    }
}

}  // namespace
