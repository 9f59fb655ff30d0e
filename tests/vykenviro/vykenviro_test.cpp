// vykenviro prepares a fresh installation's environment file: the default file with
// WORKPATH at the examples folder (or the folder given), never over an existing file.
#include "platform/process.h"
#include "console_run.h"
#include "temp_folder.h"
#include "vykorvane/model/environment_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    bool examples_exist;        // <root>/examples is there
    const char* existing_file;  // content of an existing vykenviro.dyn, or nullptr
    const char* argument;       // folder argument relative to the root, or nullptr
    int status;
    const char* workpath;          // expected WORKPATH relative to the root; nullptr: no new file
    bool vykei_installed = false;  // <root>/addons/vykei/vykei is there
};

const Case cases[] = {
    {"fresh_installation", true, nullptr, nullptr, 0, "examples"},
    {"folder_given", true, nullptr, "projects", 0, "projects"},
    {"existing_file_kept", true, "FLAG   LANG           1\n", nullptr, 0, nullptr},
    {"no_examples_folder", false, nullptr, nullptr, 1, nullptr},
    {"given_folder_missing", true, nullptr, "nowhere", 1, nullptr},
    {"vibration_addon_named", true, nullptr, nullptr, 0, "examples", true},
};

class Vykenviro : public ::testing::TestWithParam<Case> {};

TEST_P(Vykenviro, WritesTheDefaultFileOnlyWhenNoneExists) {
    const Case& c = GetParam();
    TempFolder temp;
    const std::string root = temp.file("root");
    const std::string program_folder = root + "/bin/linux64";
    fs::create_directories(program_folder);
    fs::create_directories(root + "/projects");
    if (c.examples_exist) fs::create_directories(root + "/examples/cantilever");
    fs::copy_file(VYK_VYKENVIRO_EXE, program_folder + "/vykenviro");
    const std::string file = program_folder + "/vykenviro.dyn";
    if (c.existing_file) write_text_file(file, c.existing_file);
    if (c.vykei_installed) {
        fs::create_directories(root + "/addons/vykei");
        write_text_file(root + "/addons/vykei/vykei", "");
    }

    std::vector<std::string> args;
    if (c.argument) args.push_back(root + "/" + c.argument);
    // Started from another folder: the file still lands in the program folder.
    const int status = platform::run_program({program_folder + "/vykenviro", args, temp.path(), temp.file("out.txt")});
    EXPECT_EQ(status, c.status) << read_text_file(temp.file("out.txt"));
    EXPECT_FALSE(fs::exists(temp.file("vykenviro.dyn")));

    if (c.existing_file) {
        EXPECT_EQ(read_text_file(file), c.existing_file);
    } else if (!c.workpath) {
        EXPECT_FALSE(fs::exists(file));
    } else {
        // The default text, its WORKPATH line naming the folder.
        std::string expected = default_environment_text(2);
        const auto at = expected.find("WORKPATH");
        const auto end = expected.find('\n', at);
        expected.replace(at, end - at, "WORKPATH   " + fs::canonical(root + "/" + c.workpath).string());
        if (c.vykei_installed) expected += "ADDONS   vykei   ../../addons/vykei/\n";
        EXPECT_EQ(read_text_file(file), expected);
        if (c.vykei_installed) {
            // The solver page finds the add-on through the same lookup the run uses.
            const fs::path before = fs::current_path();
            fs::current_path(program_folder);
            EXPECT_EQ(has_environment_addon("vykei"), 1);
            fs::current_path(before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Installations, Vykenviro, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// "--help" says how it is called on standard output and ends with 0; an option it does
// not know ("--version") or a word too many is refused with the usage on standard
// error, status 64, as by the suite's other console programs. Neither writes the file,
// and the usage speaks the language of the program folder's "vyk.dyn".
TEST(VykenviroCalls, HelpIsAnsweredAndOptionsAreRefusedBeforeAnyFileIsWritten) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* refusal[2];  // the start of standard error, English and German; nullptr: help
    } calls[] = {
        {{"--help"}, 0, {nullptr, nullptr}},
        {{"-h"}, 0, {nullptr, nullptr}},
        {{"examples", "--help"}, 0, {nullptr, nullptr}},
        {{"--version"},
         64,
         {"vykenviro: unknown option \"--version\"\n", "vykenviro: unbekannte Option \"--version\"\n"}},
        {{"examples", "projects"},
         64,
         {"vykenviro: surplus argument \"projects\"\n", "vykenviro: ueberzaehliges Argument \"projects\"\n"}},
    };
    const struct {
        const char* dimensions;  // "vyk.dyn" of the program folder, nullptr for none
        int row;                 // 0 English, 1 German
        const char* usage;
    } languages[] = {{nullptr, 0, "Usage: vykenviro [FOLDER]\n"},
                     {"DYNAMIC START\n  LANGUAGE\n    ENGLISH\n", 0, "Usage: vykenviro [FOLDER]\n"},
                     {"DYNAMIC START\n  LANGUAGE\n    GERMAN\n", 1, "Aufruf: vykenviro [ORDNER]\n"}};
    for (const auto& language : languages) {
        for (const auto& call : calls) {
            SCOPED_TRACE(call.args[0] + " " + language.usage);
            TempFolder temp;
            const std::string root = temp.file("root");
            const std::string program_folder = root + "/bin/linux64";
            fs::create_directories(program_folder);
            fs::create_directories(root + "/examples");
            fs::copy_file(VYK_VYKENVIRO_EXE, program_folder + "/vykenviro");
            if (language.dimensions) write_text_file(program_folder + "/vyk.dyn", language.dimensions);
            const ConsoleOutcome outcome = run_console_program(program_folder + "/vykenviro", call.args, temp.path());
            EXPECT_EQ(outcome.status, call.status);
            const char* refusal = call.refusal[language.row];
            if (refusal) {
                EXPECT_EQ(outcome.err.rfind(refusal + std::string(language.usage), 0), 0u) << outcome.err;
                EXPECT_EQ(outcome.out, "");
            } else {
                EXPECT_EQ(outcome.out.rfind(language.usage, 0), 0u) << outcome.out;
                EXPECT_EQ(outcome.err, "");
            }
            EXPECT_FALSE(fs::exists(program_folder + "/vykenviro.dyn"));
        }
    }
}

}  // namespace
