// The program as the user and vykorvane meet it: arguments, console texts and exit
// codes, always with a standard input that is no terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "damaged_projects.h"
#include "test_models.h"
#include "vykaexp/vykaexp_run.h"

using namespace vykaexp;
using namespace vykaexp_test;

namespace {

enum class Stdin { closed, silent_pipe };

struct ProgramResult {
    int status = -1;  // exit status, or -1 when the program had to be killed
    std::string out;
};

// Runs vykaexp in the folder. With a silent pipe the program's standard input
// stays open and never delivers a character: a program that waits for a key hangs
// there, so the run is ended after a few seconds.
ProgramResult run_vykaexp(const std::string& folder, const std::vector<std::string>& args, Stdin in) {
    int out_pipe[2];
    int in_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(in_pipe) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(120);
        }
        dup2(out_pipe[1], STDOUT_FILENO);
        if (in == Stdin::closed) {
            close(STDIN_FILENO);
        } else {
            dup2(in_pipe[0], STDIN_FILENO);
        }
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(in_pipe[0]);
        close(in_pipe[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VYKAEXP_PROGRAM));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(VYKAEXP_PROGRAM, argv.data());
        _exit(121);
    }
    close(out_pipe[1]);
    close(in_pipe[0]);
    ProgramResult run;
    char buffer[4096];
    bool hung = false;
    for (;;) {
        pollfd p{out_pipe[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) {
            hung = true;
            break;
        }
        const ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        run.out.append(buffer, static_cast<std::size_t>(n));
    }
    if (hung) {
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(out_pipe[0]);
    close(in_pipe[1]);
    run.status = (!hung && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string table =
    "Rueckgabewert\t\tFehlerbedeutung\n"
    "0\t\tkeiner\n"
    "1\t\tSpeicherallokierung fehlgeschlagen\n"
    "2\t\tvyki1 - Problem\n"
    "3\t\tvyki2 - Problem\n"
    "4\t\tvyki5 - Problem\n"
    "5\t\tVerarbeitungsproblem - evt. nicht implementierter E-Typ\n"
    "6\t\tExportproblem\n"
    "7\t\tgravierendes Speicherproblem\n"
    "8\t\tFlaechenlastkonvertierung fehlgeschlagen\n"
    "9\t\tElement ohne Material\n";

std::string result_line(int code) {
    return "Programm wurde mit Rueckgabewert " + std::to_string(code) + " ausgefuehrt.\n";
}

// The same in English: the language of a dimension file whose language word cannot be read.
const std::string english_table =
    "Return value\t\tmeaning of the error\n"
    "0\t\tnone\n"
    "1\t\tmemory allocation failed\n"
    "2\t\tvyki1 - problem\n"
    "3\t\tvyki2 - problem\n"
    "4\t\tvyki5 - problem\n"
    "5\t\tprocessing problem - perhaps an element type that is not implemented\n"
    "6\t\texport problem\n"
    "7\t\tserious memory problem\n"
    "8\t\tconversion of the surface loads failed\n"
    "9\t\telement without material\n";

std::string english_result_line(int code) { return "Program ended with return value " + std::to_string(code) + ".\n"; }

struct ProgramCase {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const std::string& folder)> spoil;  // changes the valid model
    std::string out;
    int status;
    bool deck_written;
};

void valid_model(const std::string& folder) {
    TestModel model = block_model(1, 1, 1, 1, 1.0, 1.0, 1.0);
    load_top_fix_bottom(model, 1.0, 2.0);
    model.write(folder);
}

void remove_file(const std::string& folder, const char* name) { unlink((folder + "/" + name).c_str()); }

// Runs vykaexp with its standard error in a file; the text written there.
ProgramResult run_vykaexp_with_errors(const std::string& folder, const std::vector<std::string>& args,
                                      std::string& errors) {
    const std::string path = folder + "/errors.txt";
    const int saved = dup(STDERR_FILENO);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, STDERR_FILENO);
    close(file);
    const ProgramResult run = run_vykaexp(folder, args, Stdin::closed);
    dup2(saved, STDERR_FILENO);
    close(saved);
    errors = read_text(path);
    return run;
}

// A call with an argument missing or one too many prints the converter's one line,
// a fault, on standard error, and ends with 1, whatever the words; an option among
// them goes to the refusal below. The deck of an earlier run stays where it is, as
// every other file.
TEST(ProgramArguments, AWrongCountEndsWithOneBeforeTheOldDeckIsTouched) {
    const std::vector<std::vector<std::string>> calls = {{}, {"1", "2"}, {"2", "2"}, {"3", "4"}, {"1", "1", "x"}};
    for (const auto& args : calls) {
        const std::string said = std::to_string(args.size()) + " arguments";
        ScratchFolder folder;
        valid_model(folder.path());
        write_text(folder.file("vyk.inp"), "stale deck\n");
        std::string errors;
        const ProgramResult run = run_vykaexp_with_errors(folder.path(), args, errors);
        EXPECT_EQ(run.status, 1) << said;
        EXPECT_EQ(run.out, "") << said;
        EXPECT_EQ(errors, "Eingabeargument fehlt, 1 - to abaqus, 2 - to ccx") << said;
        EXPECT_EQ(read_text(folder.file("vyk.inp")), "stale deck\n") << said;
    }
}

// Only "1" and "2" choose a style: one other word ("3", "2x", an option), or an
// option beside the style, is refused with the word at fault and the usage on
// standard error and status 64, and the deck of an earlier run stays where it is.
TEST(ProgramArguments, AWordThatIsNoStyleIsRefusedBeforeTheOldDeckIsTouched) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> calls = {
        {{"2", "-v"}, "vykaexp: unbekannte Option \"-v\"\n"},
        {{"--version", "1", "2"}, "vykaexp: unbekannte Option \"--version\"\n"},
        {{"3"}, "vykaexp: unbekannte Option \"3\"\n"},
        {{"2x"}, "vykaexp: unbekannte Option \"2x\"\n"},
        {{"abc"}, "vykaexp: unbekannte Option \"abc\"\n"},
        {{"--version"}, "vykaexp: unbekannte Option \"--version\"\n"}};
    for (const auto& [args, refusal] : calls) {
        ScratchFolder folder;
        valid_model(folder.path());
        write_text(folder.file("vyk.inp"), "stale deck\n");
        std::string errors;
        const ProgramResult run = run_vykaexp_with_errors(folder.path(), args, errors);
        const std::string said = args.empty() ? "" : args[0];
        EXPECT_EQ(run.status, 64) << said;
        EXPECT_EQ(run.out, "") << said;
        EXPECT_EQ(errors.rfind(refusal + "Aufruf: vykaexp 1|2", 0), 0u) << said << errors;
        EXPECT_EQ(read_text(folder.file("vyk.inp")), "stale deck\n") << said;
    }
}

// An option among too many words is still answered: "--help" prints the usage.
TEST(ProgramArguments, HelpAmongTooManyWordsPrintsTheUsage) {
    ScratchFolder folder;
    valid_model(folder.path());
    std::string errors;
    const ProgramResult run = run_vykaexp_with_errors(folder.path(), {"1", "2", "--help"}, errors);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("Aufruf: vykaexp 1|2\n", 0), 0u) << run.out;
    EXPECT_FALSE(file_exists(folder.file("vyk.inp")));
}

// The library checks its argument before it removes the old deck too, and names
// what it takes in the language of "vyk.dyn".
TEST(ProgramArguments, TheLibraryRefusesAStyleItDoesNotKnowWithoutTouchingTheDeck) {
    for (const bool english : {false, true}) {
        ScratchFolder folder;
        valid_model(folder.path());
        if (english) use_english(folder.path());
        write_text(folder.file("vyk.inp"), "stale deck\n");
        int code = -1;
        EXPECT_EQ(run_console(folder.path(), {"3"}, code),
                  english ? "Usage: vykaexp 1|2 (1 ABAQUS style, 2 CalculiX style)\n"
                          : "Aufruf: vykaexp 1|2 (1 ABAQUS-, 2 CalculiX-Stil)\n");
        EXPECT_EQ(code, exit_usage);
        EXPECT_EQ(read_text(folder.file("vyk.inp")), "stale deck\n");
    }
}

// The library takes exactly one argument too.
TEST(ProgramArguments, TheLibraryAnswersAWrongCountInTheLanguageOfTheDimensionFile) {
    for (const bool english : {false, true}) {
        for (const std::vector<const char*>& args : {std::vector<const char*>{}, {"1", "2"}}) {
            ScratchFolder folder;
            valid_model(folder.path());
            if (english) use_english(folder.path());
            int code = -1;
            EXPECT_EQ(run_console(folder.path(), args, code),
                      english ? "Exactly one input argument, 1 - to abaqus, 2 - to ccx"
                              : "Eingabeargument fehlt, 1 - to abaqus, 2 - to ccx");
            EXPECT_EQ(code, 1);
            EXPECT_FALSE(file_exists(folder.file("vyk.inp")));
        }
    }
}

class Program : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Program, PrintsItsTextsAndExitsWithItsCode) {
    for (Stdin in : {Stdin::closed, Stdin::silent_pipe}) {
        SCOPED_TRACE(in == Stdin::closed ? "stdin closed" : "stdin a silent pipe");
        ScratchFolder folder;
        valid_model(folder.path());
        if (GetParam().spoil) {
            GetParam().spoil(folder.path());
        }
        // A deck of an earlier run never outlives a run that writes none.
        write_text(folder.file("vyk.inp"), "stale deck\n");
        const ProgramResult run = run_vykaexp(folder.path(), GetParam().args, in);
        EXPECT_EQ(run.status, GetParam().status);
        EXPECT_EQ(run.out, GetParam().out);
        EXPECT_EQ(file_exists(folder.file("vyk.inp")), GetParam().deck_written);
        if (GetParam().deck_written) {
            EXPECT_NE(read_text(folder.file("vyk.inp")), "stale deck\n");
        }
        EXPECT_FALSE(file_exists(folder.file("vyk.inp.tmp")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Program,
    ::testing::Values(
        ProgramCase{"abaqus", {"1"}, nullptr, result_line(0), 0, true},
        ProgramCase{"calculix", {"2"}, nullptr, result_line(0), 0, true},
        // Outside a program folder the frame names the missing file on standard error.
        ProgramCase{
            "dimension_file_missing", {"1"}, [](const std::string& f) { remove_file(f, "vyk.dyn"); }, "", 1, false},
        // A file the readers refuse names no language the program can read: English.
        ProgramCase{"dimension_file_comment_first",
                    {"1"},
                    [](const std::string& f) { write_text(f + "/vyk.dyn", "# comment\n" + dimension_file()); },
                    "0a\n" + english_result_line(1) + english_table,
                    1,
                    false},
        ProgramCase{"limit_zero",
                    {"1"},
                    [](const std::string& f) { write_text(f + "/vyk.dyn", dimension_file(0)); },
                    "0b\n" + result_line(1) + table,
                    1,
                    false},
        ProgramCase{"structure_missing",
                    {"1"},
                    [](const std::string& f) { remove_file(f, "vyki1.txt"); },
                    result_line(2) + table,
                    2,
                    false},
        ProgramCase{"constraints_missing",
                    {"1"},
                    [](const std::string& f) { remove_file(f, "vyki2.txt"); },
                    result_line(3) + table,
                    3,
                    false},
        ProgramCase{"surface_loads_missing",
                    {"1"},
                    [](const std::string& f) { remove_file(f, "vyki5.txt"); },
                    "i5_0\n" + result_line(4) + table,
                    4,
                    false},
        ProgramCase{"tetrahedron_face_nodes_beyond_maxpr",
                    {"2"},
                    [](const std::string& f) {
                        TestModel m = block_model(17, 1, 1, 1, 1.0, 1.0, 1.0);
                        load_top_fix_bottom(m, 1.0, 1.0);  // two faces, six face nodes
                        m.write(f);
                        write_text(f + "/vyk.dyn", dimension_file(10000, 1000, 1000, 3000, 10, 5));
                    },
                    "i5_1\n" + result_line(4) + table,
                    4,
                    false},
        ProgramCase{"element_type_two",
                    {"1"},
                    [](const std::string& f) {
                        write_text(f + "/vyki1.txt",
                                   "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 2\n1 2\n"
                                   "1 1 210000 0.3 2 0\n");
                        write_text(f + "/vyki2.txt", "0\n");
                        write_text(f + "/vyki5.txt", "0\n");
                    },
                    result_line(5) + table,
                    5,
                    false},
        ProgramCase{"element_type_unknown_to_the_reader",
                    {"2"},
                    [](const std::string& f) {
                        // Type 21 is read with its 16 nodes; the deck has no element for it.
                        write_text(f + "/vyki1.txt",
                                   "3 2 2 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 21\n1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2\n"
                                   "2 2\n1 2\n1 2 210000 0.3 2 0\n");
                        write_text(f + "/vyki2.txt", "0\n");
                        write_text(f + "/vyki5.txt", "0\n");
                    },
                    result_line(5) + table,
                    5,
                    false},
        ProgramCase{"clockwise_plate",
                    {"1"},
                    [](const std::string& f) {
                        write_text(f + "/vyki1.txt",
                                   "2 8 1 24 1 0 0 0 1\n"
                                   "1 3 1 -1\n2 3 -1 -1\n3 3 -1 1\n4 3 1 1\n"
                                   "5 3 0 -1\n6 3 -1 0\n7 3 0 1\n8 3 1 0\n"
                                   "1 20\n1 2 3 4 5 6 7 8\n1 1 210000 0.3 2 0\n");
                        write_text(f + "/vyki2.txt", "0\n");
                        write_text(f + "/vyki5.txt", "1\n1 5  1 2 3 4 5 6 7 8\n");
                    },
                    result_line(8) + table,
                    8,
                    false},
        ProgramCase{"abaqus_without_elements",
                    {"1"},
                    [](const std::string& f) {
                        write_text(f + "/vyki1.txt", "3 1 0 3 0 0 0 0 0\n1 3 0 0 0\n");
                        write_text(f + "/vyki2.txt", "0\n");
                        write_text(f + "/vyki5.txt", "0\n");
                    },
                    "Nicht ber\xFC"
                    "cksichtiger Elementtyp!" +
                        result_line(6) + table,
                    6,
                    false},
        ProgramCase{"calculix_without_elements",
                    {"2"},
                    [](const std::string& f) {
                        write_text(f + "/vyki1.txt", "3 1 0 3 0 0 0 0 0\n1 3 0 0 0\n");
                        write_text(f + "/vyki2.txt", "0\n");
                        write_text(f + "/vyki5.txt", "0\n");
                    },
                    result_line(0),
                    0,
                    true}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// An input that is a FIFO or a device (a link to /dev/zero) is named as what it is, in
// the language of "vyk.dyn", on the console and on standard error, with the status of
// its step; the run ends at once instead of waiting for a writer or reading on.
TEST(ProgramInputs, ThatAreNoFilesAreNamedAsWhatTheyAre) {
    const struct {
        const char* file;
        int status;
    } inputs[] = {{"vyki1.txt", exit_structure},
                  {"vyki2.txt", exit_constraints},
                  {"vyki5.txt", exit_surface_loads},
                  {"vykmat.txt", exit_material},
                  // The solver's choices of element, read where the solver reads them.
                  {"vyki3.txt", exit_element_type},
                  {"vykmanage.txt", exit_element_type}};
    const struct {
        bool fifo;
        bool english;
        const char* says;
    } kinds[] = {{true, false, " ist eine benannte Pipe, keine Datei\n"},
                 {true, true, " is a named pipe, not a file\n"},
                 {false, false, " ist ein Geraet, keine Datei\n"},
                 {false, true, " is a device, not a file\n"}};
    for (const auto& input : inputs) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(input.file) + (kind.fifo ? " FIFO" : " device") + kind.says);
            ScratchFolder folder;
            valid_model(folder.path());
            if (kind.english) use_english(folder.path());
            remove_file(folder.path(), input.file);
            if (kind.fifo)
                ASSERT_EQ(mkfifo(folder.file(input.file).c_str(), 0644), 0);
            else
                ASSERT_EQ(symlink("/dev/zero", folder.file(input.file).c_str()), 0);
            std::string errors;
            const ProgramResult run = run_vykaexp_with_errors(folder.path(), {"2"}, errors);
            EXPECT_EQ(run.status, input.status);
            const std::string line = std::string("### ") + input.file + kind.says;
            EXPECT_EQ(run.out.rfind(line, 0), 0u) << run.out;
            EXPECT_NE(errors.find("vykaexp: " + line), std::string::npos) << errors;
            EXPECT_FALSE(file_exists(folder.file("vyk.inp")));
        }
    }
}

TEST(ProgramFolder, DeckThatCannotBeCreatedIsReported) {
    ScratchFolder folder;
    valid_model(folder.path());
    // A folder in the way of the deck's temporary file stops root as well.
    ASSERT_EQ(mkdir(folder.file("vyk.inp.tmp").c_str(), 0755), 0);
    const ProgramResult run = run_vykaexp(folder.path(), {"2"}, Stdin::closed);
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.out, "Kann Inputdatei vyk.inp nicht anlegen" + result_line(6) + table);
    EXPECT_FALSE(file_exists(folder.file("vyk.inp")));
}

// The damaged projects that the window names at Open and the solver refuses are
// refused here too where the converter reads the file, each named with its line; no
// deck is left.
TEST(DamagedProjects, AreRefusedWhereTheConverterReadsThem) {
    const std::string example = std::string(VYK_SOURCE_DIR) + "/examples/cantilever";
    for (const DamagedProject& row : damaged_projects(example)) {
        if (row.vykaexp_exit == 0) continue;
        SCOPED_TRACE(row.name);
        ScratchFolder folder;
        std::filesystem::copy(
            example, folder.path(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        write_text(folder.file("vyk.dyn"), dimension_file());
        use_english(folder.path());
        row.spoil(folder.path());
        const ProgramResult run = run_vykaexp(folder.path(), {"2"}, Stdin::closed);
        EXPECT_EQ(run.status, row.vykaexp_exit) << run.out;
        const std::string line = std::to_string(row.line);
        const std::string file = row.file;
        EXPECT_TRUE(run.out.find("### " + file + ":" + line + ": ") != std::string::npos ||
                    run.out.find(file + " is damaged in line " + line) != std::string::npos ||
                    run.out.find(file +
                                 " is missing or holds no Young's modulus and no Poisson's ratio (E > 0, "
                                 "-1 < nu < 0.5), line " +
                                 line) != std::string::npos)
            << run.out;
        EXPECT_FALSE(file_exists(folder.file("vyk.inp")));
    }
}

}  // namespace
