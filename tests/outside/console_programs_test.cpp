// Every console program of the suite as a Linux user runs it: "--help" says how it is
// called and ends with 0; a run that fails ends with a status other than 0 and says
// why on standard error, in the language of "vyk.dyn".
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the program in `folder` with standard output and standard error kept apart.
Outcome run(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    const std::string out = folder + "/stdout.txt", err = folder + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    char* const working = get_current_dir_name();
    const std::string here = working ? working : ".";
    std::free(working);
    EXPECT_EQ(chdir(folder.c_str()), 0);
    pid_t pid = 0;
    Outcome outcome;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    EXPECT_EQ(chdir(here.c_str()), 0);
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = read_text_file(out);
    outcome.err = read_text_file(err);
    return outcome;
}

const std::string german_dimensions = "DYNAMIC START\n  LANGUAGE\n    GERMAN\n";
const std::string english_dimensions = "DYNAMIC START\n  LANGUAGE\n    ENGLISH\n";

struct ProgramCase {
    const char* name;
    const char* path;
    const char* usage;                 // the first words of the usage line
    std::vector<std::string> failing;  // arguments of a run in an empty program folder that must fail
    const char* error[2];              // what standard error then holds, in German and in English
    const char* deck = nullptr;        // "vyk.inp" of the failing run, when it needs one
};

class ConsolePrograms : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ConsolePrograms, HelpSaysHowToCallAndAFailedRunSaysWhyOnStandardError) {
    const ProgramCase& c = GetParam();
    TempFolder folder;
    struct Language {
        const std::string& dimensions;
        const char* usage;
        const char* failed;
    } const languages[] = {{german_dimensions, "Aufruf: ", "Lauf mit Fehlern beendet"},
                           {english_dimensions, "Usage: ", "run failed"}};
    for (const Language& language : languages) {
        write_text_file(folder.file("vyk.dyn"), language.dimensions);
        if (c.deck) write_text_file(folder.file("vyk.inp"), c.deck);
        const Outcome help = run(c.path, {"--help"}, folder.path());
        EXPECT_EQ(help.status, 0) << c.name;
        EXPECT_EQ(help.out.rfind(std::string(language.usage) + c.usage, 0), 0u) << c.name << "\n" << help.out;
        EXPECT_EQ(help.err, "") << c.name;

        const Outcome failed = run(c.path, c.failing, folder.path());
        EXPECT_NE(failed.status, 0) << c.name << "\n" << failed.out;
        EXPECT_NE(failed.err.find(std::string(c.name) + ": " + language.failed), std::string::npos) << c.name << "\n"
                                                                                                    << failed.err;
        EXPECT_NE(failed.err.find(c.error[&language - languages]), std::string::npos) << c.name << "\n" << failed.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, ConsolePrograms,
    ::testing::Values(ProgramCase{"vykaexp",
                                  VYKAEXP_PROGRAM,
                                  "vykaexp 1|2",
                                  {"2"},
                                  {"Speicherallokierung fehlgeschlagen", "memory allocation failed"}},
                      // The importer used to end with 0 after saying that it ended with errors.
                      ProgramCase{"vykainp",
                                  VYKAINP_PROGRAM,
                                  "vykainp\n",
                                  {},
                                  {"XYZ99", "XYZ99"},
                                  "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n*ELEMENT, TYPE=XYZ99\n1, 1, 2\n"},
                      ProgramCase{
                          "vykans", VYKANS_PROGRAM, "vykans FILE.ans", {"missing.ans"}, {"File error", "File error"}},
                      ProgramCase{"vykGeoCon",
                                  VYKGEOCON_PROGRAM,
                                  "vykGeoCon INPUT",
                                  {"missing.step", "out.stl"},
                                  {"Konvertierung fehlgeschlagen", "Konvertierung fehlgeschlagen"}},
                      ProgramCase{"vykg", VYKG_PROGRAM, "vykg -nas|-cos", {"-nas"}, {"###", "###"}},
                      ProgramCase{"vykx", VYKX_PROGRAM, "vykx -i1tx", {"-i1tx"}, {"###", "###"}},
                      ProgramCase{"vykr", VYKR_PROGRAM, "vykr -t|-c", {"-c"}, {"###", "###"}},
                      ProgramCase{"vykei", VYKEI_PROGRAM, "vykei\n", {}, {"###", "###"}},
                      ProgramCase{"vykh", VYKH_PROGRAM, "vykh\n", {}, {"###", "###"}},
                      ProgramCase{"vykn", VYKN_PROGRAM, "vykn\n", {}, {"###", "###"}},
                      ProgramCase{"tetgen", VYK_TETGEN_ADAPTER, "tetgen -pa", {"-pa1"}, {"###", "###"}},
                      ProgramCase{"netgen",
                                  VYK_NETGEN_ADAPTER,
                                  "netgen FILE.stl",
                                  {"missing.stl", "1", "0.5", "1"},
                                  {"Status 1", "status 1"}}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// The export converter started outside a program folder names the file it misses.
TEST(ConsoleProgramFolder, TheExportConverterNamesTheMissingDimensionFile) {
    TempFolder folder;
    // Without "vyk.dyn" there is no language to follow: English.
    const Outcome outcome = run(VYKAEXP_PROGRAM, {"2"}, folder.path());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("vykaexp: \"vyk.dyn\" is missing in the working folder " + folder.path()),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.out.find("Speicherallokierung"), std::string::npos) << outcome.out;
}

}  // namespace
