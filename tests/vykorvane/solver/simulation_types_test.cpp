// The table of simulation types: which types are offered by which ADDONS lines, the
// entry-to-type mapping of both lists and the names in both languages.
#include "vykorvane/solver/simulation_types.h"

#include "platform/lock_file.h"
#include "project_test_support.h"
#include "solver_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/project/project_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the simulation-type functions on small files in a temporary folder and compares the results
// with two tables. Each row of the addon table becomes a test of its own that writes
// "vykenviro.dyn" and asks for both lists of offered types, while the name rows are walked in one
// loop that switches the global g_language. The last two tests work on a project: one stores a
// type in "vykmanage.txt", the other takes a locked project into another folder. Both set project
// globals before they call the code under test.
struct AddonCase {
    const char* name;
    const char* environment;  // nullptr: no "vykenviro.dyn"
    std::vector<int> page;
    std::vector<int> dialog;
};

// Type 1 needs no addon and stands in every row. An ADDONS line for vykei adds type 3 to both
// lists, but vyktopo adds type 5 to the dialog alone, so "vykei_and_vyktopo" gives {1, 3} on the
// page and {1, 3, 5} in the dialog. The last two rows hold an addon's name on a line that must not
// count.
const AddonCase addon_cases[] = {
    {"no_file", nullptr, {1}, {1}},
    {"no_addons", "WORKPATH   /tmp\n", {1}, {1}},
    {"vykei_and_vykther", "ADDONS   vykei   ../../addons/vykei/\nADDONS   vykther   x\n", {1, 3, 4}, {1, 3, 4}},
    {"every_addon",
     "ADDONS vyknl a\nADDONS vykei b\nADDONS vykther c\nADDONS vyktopo d\nADDONS vykkon e\n",
     {1, 2, 3, 4},
     {1, 2, 3, 4, 5, 6}},
    {"vykei_and_vyktopo", "ADDONS   vykei   b\nADDONS   vyktopo   d\n", {1, 3}, {1, 3, 5}},
    {"commented_line", "# ADDONS   vykei   b\n", {1}, {1}},
    {"name_without_addons_word", "PATH   vykei   b\n", {1}, {1}},
};

class SimulationTypeAddons : public ::testing::TestWithParam<AddonCase> {};

TEST_P(SimulationTypeAddons, OfferedTypes) {
    const AddonCase& c = GetParam();
    TempFolder folder;
    // A row with nullptr writes nothing, so the missing file itself is tested: it must give type
    // 1, not an empty list.
    if (c.environment) write_text_file("vykenviro.dyn", c.environment);
    EXPECT_EQ(solver_page_simulation_types(), c.page);
    EXPECT_EQ(dialog_simulation_types(), c.dialog);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores only; GoogleTest refuses others.
INSTANTIATE_TEST_SUITE_P(Cases, SimulationTypeAddons, ::testing::ValuesIn(addon_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two lists count differently. Question entries start at 1, with entry 0 giving type 0, so
// entry 2 of {1, 3, 4} is type 3. Positions past the end or below zero give -1.
TEST(SimulationTypes, EntriesMapOnlyOverOfferedTypes) {
    const std::vector<int> page = {1, 3, 4};
    EXPECT_EQ(simulation_type_for_question_entry(page, 0), 0);
    EXPECT_EQ(simulation_type_for_question_entry(page, 1), 1);
    EXPECT_EQ(simulation_type_for_question_entry(page, 2), 3);
    EXPECT_EQ(simulation_type_for_question_entry(page, 3), 4);
    EXPECT_EQ(simulation_type_for_question_entry(page, 4), -1);
    EXPECT_EQ(simulation_type_for_question_entry(page, -1), -1);

    // Dialog entries start at 0: entry 2 of {1, 3, 5} is type 5 and entry 3 is past the end. The
    // way back gives the position in the list handed in, or -1 for a type it does not hold.
    const std::vector<int> dialog = {1, 3, 5};
    EXPECT_EQ(simulation_type_for_dialog_entry(dialog, 2), 5);
    EXPECT_EQ(simulation_type_for_dialog_entry(dialog, 3), -1);
    EXPECT_EQ(dialog_entry_for_simulation_type(dialog, 0), -1);
    EXPECT_EQ(dialog_entry_for_simulation_type(dialog, 3), 1);
    EXPECT_EQ(dialog_entry_for_simulation_type({1, 3}, 3), 1);
    EXPECT_EQ(dialog_entry_for_simulation_type(dialog, 5), 2);
}

struct NameCase {
    int type;
    const char* question_german;
    const char* question_english;
    const char* dialog_german;
    const char* dialog_english;
    const char* addon;
};

// Texts are compared character for character, capitals included. Types 5 and 6 have empty question
// texts, which fits the page lists above: they offer neither, even with every addon present.
const NameCase name_cases[] = {
    {1, "Lineare Festigkeitsrechnung", "Linear strengh determination", "lineare Festigkeitsrechnung",
     "linear strengh determination", nullptr},
    {2, "Nichtlineare Festigkeitsrechnung", "Nonlinear strengh determination", "nichtlineare Festigkeitsrechnung",
     "nonlinear strengh determination", "vyknl"},
    {3, "Eigenschwingungsanalyse", "Free vibration analysis", "Eigenschwingungsanalyse", "free vibration analysis",
     "vykei"},
    {4, "Statische Temperaturanalyse", "Static temperaturanalysis", "statische Temperaturanalyse",
     "static temperaturanalysis", "vykther"},
    {5, "", "", "Topologie-Optimierung", "topology optimation", "vyktopo"},
    {6, "", "", "Kontaktberechnung", "contact simulation", "vykkon"},
};

TEST(SimulationTypes, NamesInBothLanguagesAndAddons) {
    for (const NameCase& c : name_cases) {
        const SimulationType* row = find_simulation_type(c.type);
        // Stops the test here, because the next lines read through the pointer.
        ASSERT_NE(row, nullptr) << c.type;
        EXPECT_EQ(row->number, c.type);
        // EXPECT_STREQ tells a null pointer from an empty string. Turning both into "" lets the
        // table use either one for a type without an addon.
        EXPECT_STREQ(row->addon ? row->addon : "", c.addon ? c.addon : "") << c.type;
        g_language = language_german;
        EXPECT_STREQ(simulation_type_question_text(c.type), c.question_german);
        EXPECT_STREQ(simulation_type_dialog_text(c.type), c.dialog_german);
        // Every language other than German takes the English names.
        for (int language : {2, 0, 3}) {
            g_language = language;
            EXPECT_STREQ(simulation_type_question_text(c.type), c.question_english);
            EXPECT_STREQ(simulation_type_dialog_text(c.type), c.dialog_english);
        }
    }
    // The language is global, so the loop's last value, 3, would otherwise stay set for later
    // tests in the same process.
    g_language = language_english;
    // 0 and 7 are the numbers just outside the table. The text of an unknown type is an empty
    // string, not a null pointer.
    EXPECT_EQ(find_simulation_type(0), nullptr);
    EXPECT_EQ(find_simulation_type(7), nullptr);
    EXPECT_STREQ(simulation_type_dialog_text(0), "");
}

TEST(SimulationTypes, StoreWritesSimcaseOnly) {
    TempFolder folder;
    g_project_dir = folder.path();
    const std::string text = valid_manage_text();
    write_text_file("vykmanage.txt", text);
    // The three results are told apart: 1 refuses a number that is no type and leaves the file
    // alone, 0 means stored, and 2 comes back when there is no management file.
    EXPECT_EQ(store_simulation_type(7), 1);
    EXPECT_EQ(read_text_file("vykmanage.txt"), text);
    EXPECT_EQ(store_simulation_type(3), 0);
    // Comparing the whole text, not just the key, shows that no other line changed.
    EXPECT_EQ(read_text_file("vykmanage.txt"), with_key_line(text, "SIMCASE", manage_key_line("SIMCASE", "3")));
    std::remove("vykmanage.txt");
    EXPECT_EQ(store_simulation_type(3), 2);
}

// A new simulation type in another folder copies the project there: the project's
// lock follows it and is never copied, and a folder that another program has open
// keeps its files and is refused with its holder named.
TEST(SimulationTypes, ACopyIntoAnotherFolderTakesTheLockAlong) {
    namespace fs = std::filesystem;
    ProjectFolderTest folder;
    write_text_file(folder.project_file("vykmanage.txt"), valid_manage_text());
    write_text_file(folder.project_file("vyki1.txt"), "model\n");
    point_project_paths_at_folder();
    g_project_open = flag_on;
    std::string holder;
    ASSERT_EQ(take_project_lock(folder.project(), holder), ProjectLock::taken);

    // Held elsewhere: nothing is copied and the project stays where it is.
    const std::string taken = folder.work() + "/taken";
    fs::create_directory(taken);
    write_text_file(taken + "/vyki1.txt", "their model\n");
    // A second lock object in this process plays the other program that has the folder open.
    platform::LockFile other;
    ASSERT_EQ(other.take(taken, "vykproject.lock"), platform::LockFile::State::taken);
    EXPECT_EQ(apply_simulation_type(taken, 1), 1);
    // Both folders have a file of this name, so a copy made before the lock was checked would show
    // here as "model".
    EXPECT_EQ(read_text_file(taken + "/vyki1.txt"), "their model\n");
    EXPECT_EQ(g_project_dir, folder.project());
    other.release(true);

    const std::string target = folder.work() + "/copy";
    fs::create_directory(target);
    ASSERT_EQ(apply_simulation_type(target, 1), 0);
    EXPECT_EQ(read_text_file(target + "/vyki1.txt"), "model\n");
    platform::LockFile second;
    // The project's own lock now holds the target, while the old folder can be taken again.
    // Without the second check a lock left behind would go unnoticed.
    EXPECT_EQ(second.take(target, "vykproject.lock"), platform::LockFile::State::held);
    EXPECT_EQ(second.take(folder.project(), "vykproject.lock"), platform::LockFile::State::taken);
    second.release(true);
    release_project_lock();
    // Releasing the lock also removes its file from the folder the project went to.
    EXPECT_FALSE(fs::exists(target + "/vykproject.lock"));
    g_project_open = flag_off;
}

}  // namespace
