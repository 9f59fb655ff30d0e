// Every console program of the suite as a Linux user runs it: "--help" says how it is
// called and ends with 0; a run that fails ends with a status other than 0 and says
// why on standard error, in the language of "vyk.dyn".
#include "console_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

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
        const ConsoleOutcome help = run_console_program(c.path, {"--help"}, folder.path());
        EXPECT_EQ(help.status, 0) << c.name;
        EXPECT_EQ(help.out.rfind(std::string(language.usage) + c.usage, 0), 0u) << c.name << "\n" << help.out;
        EXPECT_EQ(help.err, "") << c.name;

        const ConsoleOutcome failed = run_console_program(c.path, c.failing, folder.path());
        EXPECT_NE(failed.status, 0) << c.name << "\n" << failed.out;
        EXPECT_NE(failed.err.find(std::string(c.name) + ": " + language.failed), std::string::npos) << c.name << "\n"
                                                                                                    << failed.err;
        EXPECT_NE(failed.err.find(c.error[&language - languages]), std::string::npos) << c.name << "\n" << failed.err;
    }
}

// A "vyk.dyn" the program can read that holds no language word leaves the language
// unknown: every program then speaks English, the frame and the program alike, word for
// word as with "ENGLISH", in its usage, in its own messages and in the summary.
TEST_P(ConsolePrograms, WithoutALanguageWordSpeakEnglish) {
    const ProgramCase& c = GetParam();
    TempFolder folder;
    const auto run_with = [&](const std::string& dimensions, const std::vector<std::string>& args) {
        write_text_file(folder.file("vyk.dyn"), dimensions);
        if (c.deck) write_text_file(folder.file("vyk.inp"), c.deck);
        return run_console_program(c.path, args, folder.path());
    };
    const std::string without_word = "DYNAMIC START\n  LANGUAGE\n\n";
    const ConsoleOutcome help = run_with(without_word, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + c.usage, 0), 0u) << help.out;
    EXPECT_EQ(help.out, run_with(english_dimensions, {"--help"}).out);

    const ConsoleOutcome failed = run_with(without_word, c.failing);
    EXPECT_NE(failed.status, 0) << failed.out;
    EXPECT_NE(failed.err.find(std::string(c.name) + ": run failed"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find(c.error[1]), std::string::npos) << failed.err;
    const ConsoleOutcome english = run_with(english_dimensions, c.failing);
    EXPECT_EQ(failed.status, english.status);
    EXPECT_EQ(failed.out, english.out);
    EXPECT_EQ(failed.err, english.err);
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
                                  {"Konvertierung fehlgeschlagen", "Conversion failed"}},
                      ProgramCase{"vykg", VYKG_PROGRAM, "vykg -nas|-cos", {"-nas", "-tetra"}, {"###", "###"}},
                      ProgramCase{"vykx", VYKX_PROGRAM, "vykx -i1tx", {"-i1tx"}, {"###", "###"}},
                      ProgramCase{"vykr", VYKR_PROGRAM, "vykr -t|-c", {"-c"}, {"###", "###"}},
                      ProgramCase{"vykei", VYKEI_PROGRAM, "vykei\n", {}, {"###", "###"}},
                      ProgramCase{"vykh", VYKH_PROGRAM, "vykh\n", {}, {"###", "###"}},
                      ProgramCase{"vykn", VYKN_PROGRAM, "vykn\n", {}, {"###", "###"}},
                      ProgramCase{"tetgen", VYK_TETGEN_ADAPTER, "tetgen -pa", {"-pa1", "missing.stl"}, {"###", "###"}},
                      ProgramCase{"netgen",
                                  VYK_NETGEN_ADAPTER,
                                  "netgen FILE.stl",
                                  {"missing.stl", "1", "0.5", "1"},
                                  {"Status 1", "status 1"}}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// A call a program does not understand is refused before it touches a file: the word
// at fault and the usage on standard error, status 64, the folder as it was. A
// converter called with a wrong number of files ends with status 1 and its own line
// on standard output, as a converter that cannot convert does.
struct RefusalCase {
    const char* name;
    const char* path;
    std::vector<std::string> call;
    const char* fault[2];  // the start of the refusal, in German and in English
    int status = 64;
    const char* out = "";  // the start of standard output, the same in both languages
};

// Every file of the folder but the captured output and `left_out`, with its content.
std::vector<std::pair<std::string, std::string>> folder_state(const std::string& folder,
                                                              const std::string& left_out = "") {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "stdout.txt" && name != "stderr.txt" && name != left_out)
            files.emplace_back(name, read_text_file(entry.path().string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

class RefusedCalls : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedCalls, SayWhyWithTheUsageAndTouchNothing) {
    const RefusalCase& c = GetParam();
    TempFolder folder;
    // What the programs read, write or remove, each with a content of its own.
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt", "vykni.txt", "vykmat.txt", "vyk.inp",
                             "vyk.ans",   "vykg.nas",  "vykx.dxf",  "vyki1.stl", "vykr.log",  "vykei.log",  "vykg.log",
                             "vykx.log",  "vykn.log",  "vykh.log",  "vyko0.txt", "a.step",    "b.stl",      "a.ans"})
        write_text_file(folder.file(name), std::string("kept ") + name + "\n");
    const std::string dimensions[2] = {german_dimensions, english_dimensions};
    const char* usage[2] = {"Aufruf: ", "Usage: "};
    for (int language = 0; language < 2; ++language) {
        write_text_file(folder.file("vyk.dyn"), dimensions[language]);
        const auto before = folder_state(folder.path());
        const ConsoleOutcome refused = run_console_program(c.path, c.call, folder.path());
        EXPECT_EQ(refused.status, c.status) << c.name << "\n" << refused.err;
        EXPECT_EQ(refused.err.rfind(std::string(c.name) + ": " + c.fault[language], 0), 0u) << refused.err;
        EXPECT_NE(refused.err.find(std::string(usage[language]) + c.name), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.rfind(c.out, 0), 0u) << c.name << ": " << refused.out;
        if (*c.out == '\0') {
            EXPECT_EQ(refused.out, "") << c.name;
        }
        EXPECT_EQ(folder_state(folder.path()), before) << c.name;
    }
}

const char* const unknown[2] = {"unbekannte Option", "unknown option"};
const char* const surplus[2] = {"ueberzaehliges Argument", "surplus argument"};
const char* const missing[2] = {"Argument fehlt", "argument missing"};

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, RefusedCalls,
    ::testing::Values(
        RefusalCase{"vykans", VYKANS_PROGRAM, {"--version"}, {unknown[0], unknown[1]}},
        RefusalCase{"vykans", VYKANS_PROGRAM, {"a.ans", "b.ans"}, {surplus[0], surplus[1]}, 1},
        RefusalCase{"vykans", VYKANS_PROGRAM, {}, {missing[0], missing[1]}, 1},
        RefusalCase{"vykGeoCon", VYKGEOCON_PROGRAM, {"a.step", "b.stl", "c.stl"}, {surplus[0], surplus[1]}},
        RefusalCase{"vykGeoCon", VYKGEOCON_PROGRAM, {"--verbose", "a.step", "b.stl"}, {unknown[0], unknown[1]}},
        RefusalCase{"vykGeoCon", VYKGEOCON_PROGRAM, {"a.step"}, {missing[0], missing[1]}},
        RefusalCase{"vykn", VYKN_PROGRAM, {"--version"}, {unknown[0], unknown[1]}},
        RefusalCase{"vykn", VYKN_PROGRAM, {"vykni.txt"}, {surplus[0], surplus[1]}},
        RefusalCase{"vykx", VYKX_PROGRAM, {"-i1fy"}, {unknown[0], unknown[1]}},
        RefusalCase{"vykx", VYKX_PROGRAM, {"-i1fx", "-iafx"}, {surplus[0], surplus[1]}},
        RefusalCase{"vykx", VYKX_PROGRAM, {}, {missing[0], missing[1]}},
        RefusalCase{"vykg", VYKG_PROGRAM, {"-nas", "-cube"}, {unknown[0], unknown[1]}},
        RefusalCase{"vykg", VYKG_PROGRAM, {"-nas"}, {missing[0], missing[1]}},
        RefusalCase{"vykg", VYKG_PROGRAM, {"-nas", "-tetra", "more"}, {surplus[0], surplus[1]}},
        RefusalCase{"vykr", VYKR_PROGRAM, {"-x"}, {unknown[0], unknown[1]}},
        RefusalCase{"vykr", VYKR_PROGRAM, {"-c", "-choly", "-siccg"}, {surplus[0], surplus[1]}},
        RefusalCase{"vykei", VYKEI_PROGRAM, {"--version"}, {unknown[0], unknown[1]}},
        RefusalCase{"vykh", VYKH_PROGRAM, {"vyki1.txt"}, {surplus[0], surplus[1]}},
        RefusalCase{"tetgen", VYK_TETGEN_ADAPTER, {"-q1.4", "vyki1.stl"}, {unknown[0], unknown[1]}},
        RefusalCase{"tetgen", VYK_TETGEN_ADAPTER, {}, {missing[0], missing[1]}},
        RefusalCase{"tetgen", VYK_TETGEN_ADAPTER, {"-pa1lBNEFI", "vyki1.stl", "b.stl"}, {surplus[0], surplus[1]}},
        RefusalCase{"netgen", VYK_NETGEN_ADAPTER, {"vyki1.stl", "1", "0.5", "1", "2"}, {surplus[0], surplus[1]}},
        RefusalCase{"netgen", VYK_NETGEN_ADAPTER, {"--fast", "vyki1.stl", "1", "0.5"}, {unknown[0], unknown[1]}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
        return std::string(info.param.name) + "_" + std::to_string(info.index);
    });

// An input that is a FIFO or a device (a link to /dev/zero) is named as what it is, in
// the language of "vyk.dyn", on standard error, by every program that opens it by its
// name: the meshers once said "vyki1.stl not found" of a FIFO, or nothing at all.
struct NoFileCase {
    const char* name;
    const char* path;
    std::vector<std::string> args;
    const char* input;          // the input the program opens first
    bool english_only = false;  // a program that speaks English whatever "vyk.dyn" says
};
std::ostream& operator<<(std::ostream& out, const NoFileCase& c) { return out << c.name; }

class InputsThatAreNoFiles : public ::testing::TestWithParam<NoFileCase> {};

TEST_P(InputsThatAreNoFiles, AreNamedAsWhatTheyAre) {
    const NoFileCase& c = GetParam();
    const struct {
        bool fifo;
        const std::string& dimensions;
        const char* says;
    } rows[] = {
        {true, german_dimensions,
         c.english_only ? " is a named pipe, not a file" : " ist eine benannte Pipe, keine Datei"},
        {true, english_dimensions, " is a named pipe, not a file"},
        {false, german_dimensions, c.english_only ? " is a device, not a file" : " ist ein Geraet, keine Datei"},
        {false, english_dimensions, " is a device, not a file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.fifo ? "FIFO " : "device ") + row.says);
        TempFolder folder;
        write_text_file(folder.file("vyk.dyn"), row.dimensions);
        if (row.fifo)
            ASSERT_EQ(mkfifo(folder.file(c.input).c_str(), 0644), 0);
        else
            std::filesystem::create_symlink("/dev/zero", folder.file(c.input));
        alarm(60);  // a program that waits for a writer or reads on ends the test program here
        const ConsoleOutcome outcome = run_console_program(c.path, c.args, folder.path());
        alarm(0);
        EXPECT_NE(outcome.status, 0) << outcome.out;
        // The name, then what it is (a line in both languages says the name once).
        const std::size_t named = outcome.err.find(c.input);
        ASSERT_NE(named, std::string::npos) << outcome.err;
        const std::size_t said = outcome.err.find(row.says, named);
        EXPECT_NE(said, std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n', named), outcome.err.find('\n', said)) << outcome.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, InputsThatAreNoFiles,
    ::testing::Values(NoFileCase{"tetgen", VYK_TETGEN_ADAPTER, {"-pa1lBNEFI", "vyki1.stl"}, "vyki1.stl"},
                      NoFileCase{"netgen", VYK_NETGEN_ADAPTER, {"vyki1.stl", "1", "0.5", "1"}, "vyki1.stl"},
                      NoFileCase{"vykGeoCon", VYKGEOCON_PROGRAM, {"part.step", "part.stl"}, "part.step"},
                      NoFileCase{"vykg", VYKG_PROGRAM, {"-nas", "-tetra"}, "vykg.nas"},
                      NoFileCase{"vykx_drawing", VYKX_PROGRAM, {"-i1fx"}, "vykx.dxf"},
                      NoFileCase{"vykx_structure", VYKX_PROGRAM, {"-i1tx"}, "vyki1.txt"},
                      NoFileCase{"vykn", VYKN_PROGRAM, {}, "vykni.txt"},
                      NoFileCase{"vykr", VYKR_PROGRAM, {"-t"}, "vyki1.txt"},
                      NoFileCase{"vykei", VYKEI_PROGRAM, {}, "vyki1.txt"},
                      NoFileCase{"vykh", VYKH_PROGRAM, {}, "vyki1.txt"},
                      NoFileCase{"vykans", VYKANS_PROGRAM, {"vyk.ans"}, "vyk.ans", true},
                      NoFileCase{"vykainp", VYKAINP_PROGRAM, {}, "vyk.inp"}),
    [](const ::testing::TestParamInfo<NoFileCase>& info) { return std::string(info.param.name); });

// A converter or mesher whose input is there but may not be read (a file of another
// user's, read-protected) converts nothing and says why, naming the input: the
// outputs of the last run stay byte for byte, since this run has nothing to put in
// their place. Run as an ordinary user in a folder it may write, for the superuser
// reads whatever the mode says; only the programs' own logs change.
struct UnreadableInputCase {
    const char* name;
    const char* path;
    std::vector<std::string> args;
    const char* input;
};
std::ostream& operator<<(std::ostream& out, const UnreadableInputCase& c) { return out << c.name; }

class UnreadableInputs : public ::testing::TestWithParam<UnreadableInputCase> {};

TEST_P(UnreadableInputs, KeepTheOutputsOfTheLastRunAndSayWhy) {
    const UnreadableInputCase& c = GetParam();
    TempFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    write_text_file(folder.file("vyk.dyn"), english_dimensions);
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt", "vykmat.txt"}) {
        write_text_file(folder.file(name), std::string("the last run's ") + name + "\n");
        ASSERT_EQ(chmod(folder.file(name).c_str(), 0666), 0);
    }
    // The input may stand for any of them: a structure file read by the DXF export.
    write_text_file(folder.file(c.input), std::string("not yours ") + c.input + "\n");
    ASSERT_EQ(chmod(folder.file(c.input).c_str(), 0600), 0);
    const auto kept = [&] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& [name, text] : folder_state(folder.path()))
            if (name.size() < 4 ||
                (name.compare(name.size() - 4, 4, ".log") != 0 && name.compare(name.size() - 4, 4, ".out") != 0))
                files.emplace_back(name, text);
        return files;
    };
    const auto before = kept();
    std::vector<std::string> call = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", c.path};
    call.insert(call.end(), c.args.begin(), c.args.end());
    alarm(60);
    const ConsoleOutcome outcome = run_console_program("/usr/bin/setpriv", call, folder.path());
    alarm(0);
    EXPECT_NE(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(kept(), before);
    // Said on the console or in the program's log, with the input's name.
    std::string said = outcome.out + outcome.err;
    for (const auto& [name, text] : folder_state(folder.path()))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) said += text;
    const std::size_t reason = said.find("cannot be read (Permission denied)");
    ASSERT_NE(reason, std::string::npos) << said;
    const std::size_t line = said.rfind('\n', reason) + 1;
    EXPECT_NE(said.substr(line, reason - line).find(c.input), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    EveryConverter, UnreadableInputs,
    ::testing::Values(UnreadableInputCase{"vykainp", VYKAINP_PROGRAM, {}, "vyk.inp"},
                      UnreadableInputCase{"vykans", VYKANS_PROGRAM, {"vyk.ans"}, "vyk.ans"},
                      UnreadableInputCase{"vykg", VYKG_PROGRAM, {"-nas", "-tetra"}, "vykg.nas"},
                      UnreadableInputCase{"vykx_import", VYKX_PROGRAM, {"-i1fx"}, "vykx.dxf"},
                      UnreadableInputCase{"vykx_export", VYKX_PROGRAM, {"-i1tx"}, "vyki1.txt"},
                      UnreadableInputCase{"vykn", VYKN_PROGRAM, {}, "vykni.txt"},
                      UnreadableInputCase{"tetgen", VYK_TETGEN_ADAPTER, {"-pa1lBNEFI", "vyki1.stl"}, "vyki1.stl"},
                      UnreadableInputCase{"netgen", VYK_NETGEN_ADAPTER, {"vyki1.stl", "1", "0.5", "1"}, "vyki1.stl"}),
    [](const ::testing::TestParamInfo<UnreadableInputCase>& info) { return std::string(info.param.name); });

// TetGen writes its mesh beside its input and aborts where it cannot: the adapter
// names a folder it may not write before the engine starts (it was reported "killed by
// signal 6"), and the mesh that stands there stays.
TEST(TetgenAdapter, AFolderItMayNotWriteIsNamedBeforeTheEngineStarts) {
    TempFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    write_text_file(folder.file("vyk.dyn"), english_dimensions);
    write_text_file(folder.file("vyki1.stl"), "solid s\nendsolid s\n");
    write_text_file(folder.file("vyki1.txt"), "the last mesh\n");
    const auto before = folder_state(folder.path());
    alarm(60);
    const ConsoleOutcome outcome = run_console_program(
        "/usr/bin/setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", "--", VYK_TETGEN_ADAPTER, "-pa1lBNEFI", "vyki1.stl"},
        folder.path());
    alarm(0);
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_NE((outcome.out + outcome.err).find("tetgen: the folder . cannot be written: Permission denied"),
              std::string::npos)
        << outcome.out << outcome.err;
    EXPECT_EQ(folder_state(folder.path()), before);
}

// Every program that reads "vyk.dyn" is refused the same way when it cannot read it
// (started outside the program folder, as a rule): status 1, the file's whole path and
// the cause on standard error, in English (the language is a word of that very file),
// before anything of its own run: no output, no log, the folder as it was.
struct DimensionCase {
    const char* name;
    const char* path;
    std::vector<std::string> args;  // a call it takes
};
std::ostream& operator<<(std::ostream& out, const DimensionCase& c) { return out << c.name; }

class WithoutDimensionFile : public ::testing::TestWithParam<DimensionCase> {};

TEST_P(WithoutDimensionFile, IsRefusedNamingThePathAndTheCause) {
    const DimensionCase& c = GetParam();
    TempFolder folder;
    const std::string dimensions = std::filesystem::canonical(folder.path()).string() + "/vyk.dyn";
    // The inputs the programs read, so that only "vyk.dyn" is wanting.
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki5.txt", "vykni.txt", "vyki1.stl", "a.ans", "a.step"})
        write_text_file(folder.file(name), std::string("kept ") + name + "\n");
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        const char* cause;
    } rows[] = {
        {"missing", [](const std::string&) {}, "No such file or directory"},
        {"a dangling link", [](const std::string& path) { std::filesystem::create_symlink("gone.dyn", path); },
         "No such file or directory"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "it is a folder, not a file"},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
         "it is a named pipe, not a file"},
        {"unreadable",
         [](const std::string& path) {
             write_text_file(path, german_dimensions);
             chmod(path.c_str(), 0);
         },
         "Permission denied"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(c.name) + ", vyk.dyn " + row.what);
        // The superuser reads whatever the mode says.
        if (std::string(row.what) == "unreadable" && geteuid() == 0) continue;
        std::filesystem::remove_all(folder.file("vyk.dyn"));
        row.make(folder.file("vyk.dyn"));
        const auto before = folder_state(folder.path(), "vyk.dyn");
        alarm(60);  // a program that waits on the pipe ends the test program here
        const ConsoleOutcome outcome = run_console_program(c.path, c.args, folder.path());
        alarm(0);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err,
                  std::string(c.name) + ": cannot read " + dimensions + " (" + row.cause +
                      "); the program runs in the installation's program folder, which holds "
                      "\"vyk.dyn\"\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(folder_state(folder.path(), "vyk.dyn"), before);
    }
    std::filesystem::remove_all(folder.file("vyk.dyn"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgramThatReadsIt, WithoutDimensionFile,
    ::testing::Values(DimensionCase{"vykaexp", VYKAEXP_PROGRAM, {"2"}}, DimensionCase{"vykainp", VYKAINP_PROGRAM, {}},
                      DimensionCase{"vykans", VYKANS_PROGRAM, {"a.ans"}},
                      DimensionCase{"vykGeoCon", VYKGEOCON_PROGRAM, {"a.step", "a.stl"}},
                      DimensionCase{"vykr", VYKR_PROGRAM, {"-c"}}, DimensionCase{"vykei", VYKEI_PROGRAM, {}},
                      DimensionCase{"vykh", VYKH_PROGRAM, {}}, DimensionCase{"vykn", VYKN_PROGRAM, {}},
                      DimensionCase{"tetgen", VYK_TETGEN_ADAPTER, {"-pa1lBNEFI", "vyki1.stl"}},
                      DimensionCase{"netgen", VYK_NETGEN_ADAPTER, {"vyki1.stl", "1", "0.5", "1"}}),
    [](const ::testing::TestParamInfo<DimensionCase>& info) { return std::string(info.param.name); });

// An output name where the program's own input, a pipe or a device stands is refused
// before anything is written: the rename that puts an output in place would replace the
// input it reads from, or turn the pipe or the device link into a plain file, and the
// run would end as a success. The message names the output and what stands there.
struct OutputCase {
    const char* name;
    const char* path;
    std::vector<std::string> args;
    std::function<void(const std::string& folder)> prepare;  // the inputs and what stands under the output
    const char* output;
    const char* says;
    const char* kept;  // the input that stays byte for byte, or what stands under the output
};
std::ostream& operator<<(std::ostream& out, const OutputCase& c) { return out << c.name; }

std::string source_file(const std::string& relative) { return std::string(VYK_SOURCE_DIR) + "/" + relative; }

void copy_into(const std::string& from, const std::string& folder, const std::string& name) {
    std::filesystem::copy_file(from, folder + "/" + name);
}

// The example cantilever with the installed program's dimension file.
void cantilever_model(const std::string& folder) {
    for (const char* name :
         {"mat1_STEEL.csv", "vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt", "vykmanage.txt", "vykmat.txt"})
        copy_into(source_file(std::string("examples/cantilever/") + name), folder, name);
}

void pipe_at(const std::string& folder, const char* name) { mkfifo((folder + "/" + name).c_str(), 0644); }

// One tetrahedron's closed surface in text STL.
const char* const tetrahedron_stl =
    "solid t\nfacet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 1 0\nvertex 1 0 0\nendloop\nendfacet\n"
    "facet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\nendloop\nendfacet\n"
    "facet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 1\nvertex 0 1 0\nendloop\nendfacet\n"
    "facet normal 1 1 1\nouter loop\nvertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\nendloop\nendfacet\nendsolid t\n";

// What stands under `name`: the bytes of a file, or the kind and target of anything else.
std::string standing(const std::string& path) {
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) return "nothing";
    if (S_ISLNK(entry.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    if (S_ISFIFO(entry.st_mode)) return "pipe";
    return read_text_file(path);
}

class OutputsThatMustNotBeWritten : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputsThatMustNotBeWritten, AreRefusedNamingTheFileBeforeAnythingIsWritten) {
    const OutputCase& c = GetParam();
    TempFolder folder;
    copy_into(source_file("resources/program/vyk.dyn"), folder.path(), "vyk.dyn");
    c.prepare(folder.path());
    const std::string before = standing(folder.file(c.kept));

    alarm(60);  // a program that opens the pipe waits for a writer: the test program ends here
    const ConsoleOutcome outcome = run_console_program(c.path, c.args, folder.path());
    alarm(0);

    EXPECT_EQ(outcome.status, 73) << outcome.out << outcome.err;
    EXPECT_NE(outcome.err.find(std::string(c.output) + " " + c.says), std::string::npos) << outcome.err;
    EXPECT_EQ(standing(folder.file(c.kept)), before) << c.kept << " was changed";
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgramWithOutputs, OutputsThatMustNotBeWritten,
    ::testing::Values(OutputCase{"vykans_input_named_as_output",
                                 VYKANS_PROGRAM,
                                 {"vyki1.txt"},
                                 [](const std::string& f) {
                                     copy_into(fixture_path("vykans/two_materials.ans"), f, "vyki1.txt");
                                 },
                                 "vyki1.txt",
                                 "is the input file itself",
                                 "vyki1.txt"},
                      OutputCase{"tetgen_input_named_as_output",
                                 VYK_TETGEN_ADAPTER,
                                 {"-pa1", "vyki1.txt"},
                                 [](const std::string& f) { write_text_file(f + "/vyki1.txt", tetrahedron_stl); },
                                 "vyki1.txt",
                                 "is the input file itself",
                                 "vyki1.txt"},
                      OutputCase{"vykaexp_deck_linked_to_structure",
                                 VYKAEXP_PROGRAM,
                                 {"2"},
                                 [](const std::string& f) {
                                     cantilever_model(f);
                                     std::filesystem::create_hard_link(f + "/vyki1.txt", f + "/vyk.inp");
                                 },
                                 "vyk.inp",
                                 "is the input file itself",
                                 "vyki1.txt"},
                      OutputCase{"vykainp_structure_pipe",
                                 VYKAINP_PROGRAM,
                                 {},
                                 [](const std::string& f) {
                                     copy_into(fixture_path("vykainp/hex8/vyk.inp"), f, "vyk.inp");
                                     pipe_at(f, "vyki1.txt");
                                 },
                                 "vyki1.txt",
                                 "is a named pipe, not a file",
                                 "vyki1.txt"},
                      OutputCase{"vykr_log_pipe",
                                 VYKR_PROGRAM,
                                 {"-t"},
                                 [](const std::string& f) {
                                     cantilever_model(f);
                                     pipe_at(f, "vykr.log");
                                 },
                                 "vykr.log",
                                 "is a named pipe, not a file",
                                 "vykr.log"},
                      OutputCase{"vykg_structure_device",
                                 VYKG_PROGRAM,
                                 {"-nas", "-tetra"},
                                 [](const std::string& f) {
                                     copy_into(fixture_path("outside/vykg/block_small.nas"), f, "vykg.nas");
                                     std::filesystem::create_symlink("/dev/null", f + "/vyki1.txt");
                                 },
                                 "vyki1.txt",
                                 "is a device, not a file",
                                 "vyki1.txt"},
                      OutputCase{"vykn_structure_pipe",
                                 VYKN_PROGRAM,
                                 {},
                                 [](const std::string& f) {
                                     write_text_file(
                                         f + "/vykni.txt",
                                         "3 8 1 24 1 0 0 0 0\n1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n5 3 1 1 0\n"
                                         "6 3 0 1 0\n7 3 0 0 0\n8 3 1 0 0\n1 1\n1 2 3 4 5 6 7 8\n1 1 206000 0.3 2\n"
                                         "1 1\n2 E 2 E 2 E\n");
                                     pipe_at(f, "vyki1.txt");
                                 },
                                 "vyki1.txt",
                                 "is a named pipe, not a file",
                                 "vyki1.txt"},
                      OutputCase{"vykx_drawing_pipe",
                                 VYKX_PROGRAM,
                                 {"-i1tx"},
                                 [](const std::string& f) {
                                     cantilever_model(f);
                                     pipe_at(f, "vykx.dxf");
                                 },
                                 "vykx.dxf",
                                 "is a named pipe, not a file",
                                 "vykx.dxf"}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

}  // namespace
