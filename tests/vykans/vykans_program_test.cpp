// Runs the installed form of the converter as the import does: in a folder of its own,
// with standard input closed, standard output caught in a file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "test_folder.h"

// Drives the converter as a separate process and judges it from outside, by its exit code, its two
// output streams and the files it leaves. Tests write a deck into a temporary folder, start the
// program there through run_vykans, directly or by way of convert, and compare the results with
// literal text, with fixture files or with a second conversion. Three tables of cases share this
// path: decks that must fail, decks that must convert without a word, and decks that convert with
// a warning. The tests share no folder, so they can run in any order.
extern char** environ;

namespace {

using vykans_test::file_exists;
using vykans_test::read_file;
using vykans_test::TestFolder;

// What one run left behind. The exit code stays -1 when the program could not be started or did
// not end by itself, for example through a signal; no test expects -1, so such a run fails its
// test and is not taken for an ordinary refusal.
struct ProgramResult {
    int exit_code = -1;
    // Standard output alone. It is kept apart from standard error because the argument cases
    // require the console to be empty while the message stands in the other stream.
    std::string console;
    std::string errors;  // standard error
};

// Runs vykans in `folder`, which holds "vyk.dyn" as the installation's program folder does.
ProgramResult run_vykans(const std::string& folder, const std::vector<std::string>& args) {
    // Written on each run, so vyk.dyn belongs to the folder's contents afterwards; a test that
    // lists the whole folder has to count it in.
    vykans_test::write_file(folder + "/vyk.dyn", "DYNAMIC START\n  LANGUAGE\n    ENGLISH\nDYNAMIC END\n");
    // The captured streams go to a second folder. In the working folder they would show up as two
    // extra files and break the test that compares the complete listing.
    TestFolder capture;
    const std::string output = capture.file("console.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they are added. With the change of folder
    // first, a relative name in an argument such as "vyk.ans" is looked up in the given folder,
    // and the folder of the test process itself stays as it was.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // Leaves descriptor 0 closed in the program. The open for standard output below may get the
    // free number 0 at first, but posix_spawn moves it to number 1 and closes 0 again, so the
    // program does start without standard input.
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string errors = capture.file("errors.txt");
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const std::string program = VYKANS_PROGRAM;
    // posix_spawn wants pointers to non-const char, hence the casts. The vector only borrows the
    // text: program and args must stay alive and unchanged until the spawn has returned. The first
    // entry is the program's own path, by convention.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument list has no length of its own; the null pointer marks its end, and without it
    // the spawn would read past the vector.
    argv.push_back(nullptr);

    ProgramResult result;
    pid_t pid = 0;
    // posix_spawn returns the error number itself, with 0 for success, so the result is tested
    // directly and errno is not consulted.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // Released before the result is looked at, so that the early return below does not leak the
    // actions. The child no longer needs them once the spawn has returned.
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    // WEXITSTATUS has a meaning only after WIFEXITED has said yes. A program ended by a signal
    // therefore keeps the -1, while its output is still read below and can be shown in the failure
    // message.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    // Read only after waitpid, when the program has ended and its output is complete; read
    // earlier, the text could be cut short.
    result.console = read_file(output);
    result.errors = read_file(errors);
    return result;
}

// Writes `deck` as vyk.ans into `work` and converts it there.
ProgramResult convert(const TestFolder& work, const std::string& deck) {
    vykans_test::write_file(work.file("vyk.ans"), deck);
    return run_vykans(work.path(), {"vyk.ans"});
}

// Names each instance of a table of cases after its row.
struct RowName {
    // Works for any case type with a member called name. GoogleTest accepts only letters, digits
    // and underscores in such a name and wants it unique within one instantiation, so a new row
    // needs a name of that form.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// Gives the bare names of the entries directly in the folder, subfolders not entered. A set makes
// the comparison independent of the order in which the file system lists them.
std::set<std::string> files_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Ends with a slash, so a file name can be appended as it stands.
const std::string fixtures = std::string(VYK_FIXTURES_DIR) + "/vykans/";

// Checks a full conversion against stored files, byte for byte, and then the folder as a whole.
// The second check catches what the first cannot: a file the converter writes that nobody expects,
// or a temporary one it leaves behind.
TEST(VykansProgram, ConvertsTheTwoMaterialModel) {
    TestFolder work;
    std::filesystem::copy_file(fixtures + "two_materials.ans", work.file("vyk.ans"));

    // The input is named with a leading "./" here, where the other decks are passed by bare name,
    // so this run covers a path with a folder part as well.
    const ProgramResult r = run_vykans(work.path(), {"./vyk.ans"});

    const std::string expected = fixtures + "two_materials_expected/";
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, read_file(expected + "console.txt"));
    // The files that have a stored counterpart under the same name. The deck, vyk.dyn and the log
    // are added to the listing further down, because they are checked in another way or are input.
    const std::set<std::string> outputs{"vyki1.txt", "vykmat.txt", "mat1.csv", "mat2.csv", "vyki2.txt", "vyki5.txt"};
    for (const std::string& name : outputs) EXPECT_EQ(read_file(work.file(name)), read_file(expected + name)) << name;
    std::set<std::string> all = outputs;
    all.insert("vyk.ans");
    all.insert("vyk.dyn");
    // The log holds what the console showed.
    all.insert("vykans.log");
    EXPECT_EQ(read_file(work.file("vykans.log")), r.console);
    // Equality of the two sets works both ways: an output that was not written fails the test just
    // as a surplus one does.
    EXPECT_EQ(files_in(work.path()), all);
}

// The block form ANSYS writes (NBLOCK, EBLOCK) converts like the command form of
// the same model.
TEST(VykansProgram, TheBlockFormConvertsLikeTheCommandForm) {
    // The lines for nodes 2 and 3 stop after their last coordinate that is not zero, so the reader
    // must take the rest as 0: node 2 gives x = 1 alone and must come out as (1, 0, 0), as
    // "N,2,1,0,0" does. The formats in brackets set the columns, nine for each integer and 21 for
    // each real number, so the spaces in these strings are part of the data.
    const std::string blocks =
        "/PREP7\nET,1,92\nMP,EX,1,70000\nMP,NUXY,1,0.33\n"
        "NBLOCK,6,SOLID,        4,        4\n(3i9,6e21.13e3)\n"
        "        1        0        0 0.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000\n"
        "        2        0        0 1.0000000000000E+000\n"
        "        3        0        0 0.0000000000000E+000 1.0000000000000E+000\n"
        "        4        0        0 0.0000000000000E+000 0.0000000000000E+000 1.0000000000000E+000\n"
        "N,R5.3,LOC,       -1,\n"
        "EBLOCK,19,SOLID,        1,        1\n(19i9)\n"
        "        1        1        1        1        0        0        0        0        4        0        1"
        "        1        2        3        4\n"
        "       -1\nD,1,ALL,0\nF,4,FZ,-10\nFINISH\n";
    // The same nodes, material, support and force as above. TYPE and MAT set what the following EN
    // takes over, whereas the EBLOCK line carries both numbers in its own fields.
    const std::string commands =
        "/PREP7\nET,1,92\nMP,EX,1,70000\nMP,NUXY,1,0.33\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\n"
        "TYPE,1\nMAT,1\nEN,1,1,2,3,4\nD,1,ALL,0\nF,4,FZ,-10\nFINISH\n";
    // Both runs write files of the same names, so each needs its own folder for the comparison at
    // the end.
    TestFolder block_work, command_work;
    const ProgramResult from_blocks = convert(block_work, blocks);
    const ProgramResult from_commands = convert(command_work, commands);
    EXPECT_EQ(from_blocks.exit_code, 0) << from_blocks.console;
    // Compared as a whole, so a warning about one of the block lines would fail the test even with
    // exit code 0.
    EXPECT_EQ(from_blocks.console, "\nProcess completed!\n");
    EXPECT_EQ(from_commands.exit_code, 0) << from_commands.console;
    for (const char* name : {"vyki1.txt", "vykmat.txt", "mat1.csv", "vyki2.txt"})
        EXPECT_EQ(read_file(block_work.file(name)), read_file(command_work.file(name))) << name;
}

// One deck or argument list that the program must refuse. The rows keep plain pointers, so their
// text must be string literals or the constant arrays below; the buffer of a temporary std::string
// would be gone by the time the test runs.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    // With nullptr no deck is written at all, which the case of the absent file uses.
    const char* input;  // written as "vyk.ans" when given
    const char* console;
    // Tells at which stage the run fails. False stands for a refusal that comes before any model
    // file is touched, true for an error that still lets vyki1.txt and vyki2.txt be written; the
    // exit code is 1 in both.
    bool files_written;
    // The default lets the rows that do not care about standard error leave it out; nullptr then
    // skips the check.
    const char* errors = nullptr;  // how standard error ends, when it is checked
};

// GoogleTest finds this through the namespace of its argument, so it must stay beside the type.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class VykansFailures : public ::testing::TestWithParam<FailureCase> {};

// Plants an older vyki1.txt before the run and looks at it afterwards: whether its text survived
// shows if the converter reached the point of writing.
TEST_P(VykansFailures, EndWithTheirTextAndExitCodeOne) {
    const FailureCase& c = GetParam();
    TestFolder work;
    if (c.input) vykans_test::write_file(work.file("vyk.ans"), c.input);
    // Any text that the converter itself would not write will do here, since both branches below
    // compare against it.
    vykans_test::write_file(work.file("vyki1.txt"), "earlier");

    const ProgramResult r = run_vykans(work.path(), c.args);

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, c.console);
    if (c.errors) {
        const std::string end = c.errors;
        // Compares only the end, because the usage text comes before the program's own message.
        // The min keeps the subtraction from wrapping round below zero when the program wrote less
        // than expected: with 10 characters against 80 the start is 10 - 10 = 0, and the whole
        // short text is compared and shown.
        EXPECT_EQ(r.errors.substr(r.errors.size() - std::min(r.errors.size(), end.size())), end) << r.errors;
    }
    if (c.files_written) {
        // The older text must be gone, although the run failed. What the new file holds is not
        // checked here.
        EXPECT_NE(read_file(work.file("vyki1.txt")), "earlier");
        EXPECT_TRUE(file_exists(work.file("vyki2.txt")));
    } else {
        // A file that was not converted leaves the files of an earlier run alone.
        EXPECT_EQ(read_file(work.file("vyki1.txt")), "earlier");
        EXPECT_FALSE(file_exists(work.file("vykmat.txt")));
    }
}

// The closing line of a refused deck. Two rows use it alone, where no data error is expected
// before it; the others repeat it in their own text after the message.
const char aborted[] = "\nProcess aborted because of errors in the original data!\n";
// Expected at the end of standard error both for no argument and for one too many, with an empty
// console in both cases.
const char missing_argument[] =
    "\nMissing argument: This program expects a filepath (.ans-file) as the first argument.\n";
const char tetrahedron[] =
    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\nEN,1,1,2,3,4\n";

// Line numbers in the messages count from 1 and include blank lines: in force_label_without_dof
// the empty line is number 10, so the F line is reported as 11. Messages that open with "vyk.ans,
// line" come from refusals that leave the older files alone, so their rows say false. In
// table_force the first F line is valid, yet the whole deck is refused for the second. The
// coordinate 1e400 is beyond the largest double, about 1.8e308, and must be refused as not finite.
INSTANTIATE_TEST_SUITE_P(
    Cases, VykansFailures,
    ::testing::Values(
        FailureCase{"missing_file",
                    {"absent.ans"},
                    nullptr,
                    "\nFile error: Input file absent.ans could not be opened. Please check the filepath.\n",
                    false},
        FailureCase{"nothing_recognised", {"vyk.ans"}, "! only comments\n/PREP7\nFINISH\n", aborted, false},
        // Too few or too many arguments: the word at fault with the usage, then the
        // program's own message, all on standard error, and status 1.
        FailureCase{"no_argument", {}, tetrahedron, "", false, missing_argument},
        FailureCase{"surplus_argument", {"vyk.ans", "vyk.ans"}, tetrahedron, "", false, missing_argument},
        // The nodes of solids have no rotations: nothing is written.
        FailureCase{"moment_on_a_solid",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nF,4,MX,100\n",
                    "\nData error: vyk.ans, line 10: F,4,MX,100: MX is a moment, which the nodes of solid elements "
                    "cannot take.\n\nProcess aborted because of errors in the original data!\n",
                    false},
        FailureCase{"rotation_on_a_solid",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nD,1,UX,0,,,,ROTZ\n",
                    "\nData error: vyk.ans, line 10: D,1,UX,0,,,,ROTZ: ROTZ is a rotation, which the nodes of solid "
                    "elements do not have.\n\nProcess aborted because of errors in the original data!\n",
                    false},
        // ALL after a selection that is not followed, and a component: never node 0.
        FailureCase{"all_after_an_unknown_selection",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nNSLE,S\nD,ALL,ALL,0\n",
                    "\nWarning: vyk.ans, line 10: NSLE,S is not imported: the nodes it selects cannot be told.\n"
                    "\nData error: vyk.ans, line 11: D,ALL,ALL,0: the nodes selected are not known after line 10 "
                    "(NSLE,S), which is not imported.\n\nProcess aborted because of errors in the original data!\n",
                    false},
        FailureCase{"component_as_node",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nF,TOP,FZ,-5\n",
                    "\nData error: vyk.ans, line 10: F,TOP,FZ,-5: \"TOP\" is no node number; a component or a picked "
                    "set cannot be converted.\n\nProcess aborted because of errors in the original data!\n",
                    false},
        // What changes the answer and what the project cannot hold refuses the deck, by line.
        FailureCase{
            "coupling",
            {"vyk.ans"},
            "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
            "EN,1,1,2,3,4\nCP,1,UX,3,4\n",
            "\nData error: vyk.ans, line 10: CP,1,UX,3,4: coupled degrees of freedom, which the project cannot hold.\n"
            "\nProcess aborted because of errors in the original data!\n",
            false},
        FailureCase{
            "constraint_equation",
            {"vyk.ans"},
            "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
            "EN,1,1,2,3,4\nCE,1,0,3,UX,1,4,UX,-1\n",
            "\nData error: vyk.ans, line 10: CE,1,0,3,UX,1,4,UX,-1: a constraint equation, which the project cannot hold.\n"
            "\nProcess aborted because of errors in the original data!\n",
            false},
        FailureCase{
            "uniform_temperature",
            {"vyk.ans"},
            "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
            "EN,1,1,2,3,4\nBFUNIF,TEMP,20\n",
            "\nData error: vyk.ans, line 10: BFUNIF,TEMP,20: a body load or temperature, which the project cannot hold.\n"
            "\nProcess aborted because of errors in the original data!\n",
            false},
        FailureCase{
            "rotating_structure",
            {"vyk.ans"},
            "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
            "EN,1,1,2,3,4\nOMEGA,0,0,100\n",
            "\nData error: vyk.ans, line 10: OMEGA,0,0,100: a rotation of the structure, which the project cannot hold.\n"
            "\nProcess aborted because of errors in the original data!\n",
            false},
        FailureCase{"large_deflections",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nNLGEOM,ON\n",
                    "\nData error: vyk.ans, line 10: NLGEOM,ON: large deflections, which the project cannot hold.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    false},
        FailureCase{"table_force",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nF,4,FZ,100\nF,4,FZ,%LOADTAB%\n",
                    "\nData error: vyk.ans, line 11: F,4,FZ,%LOADTAB%: its value %LOADTAB% is a table or a parameter, "
                    "which only ANSYS can evaluate.\n\nProcess aborted because of errors in the original data!\n",
                    false},
        FailureCase{"table_weight",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nACEL,,,%G%\n",
                    "\nData error: vyk.ans, line 10: ACEL,,,%G%: its value %G% is a table or a parameter, which only "
                    "ANSYS can evaluate.\n\nProcess aborted because of errors in the original data!\n",
                    false},
        // Each refusal names its line.
        FailureCase{"refused_line",
                    {"vyk.ans"},
                    "ET,1,92\nN,1,0,0\n",
                    "\nData error: vyk.ans, line 2: N needs at least 4 fields after its name; the line holds fewer.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    false},
        FailureCase{"element_without_type",
                    {"vyk.ans"},
                    "N,1,0,0,0\nEN,1,1,1,1,1\n",
                    "\nData error: vyk.ans, line 2: the element is read while no element type is in force (no TYPE "
                    "line names the type of an ET line before it); 1 element(s) in all.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    false},
        FailureCase{"label_without_dof",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\n"
                    "N,4,0,0,1\nTYPE,1\nMAT,1\nEN,1,1,2,3,4\nD,4,TEMP,0\n",
                    "\nData error: line 10: D,4,TEMP cannot be converted; the labels are UX, UY, UZ, ROTX, ROTY, "
                    "ROTZ and ALL.\n\nProcess aborted because of errors in the original data!\n",
                    true},
        FailureCase{"force_label_without_dof",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\n"
                    "N,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\nEN,1,1,2,3,4\n\nF,3,HEAT,5\n",
                    "\nData error: line 11: F,3,HEAT cannot be converted; the labels are FX, FY, FZ, MX, MY and "
                    "MZ.\n\nProcess aborted because of errors in the original data!\n",
                    true},
        FailureCase{"face_number_five",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\n"
                    "N,4,0,0,1\nTYPE,1\nMAT,1\nEN,1,1,2,3,4\nSFE,1,5,PRES,,1\n",
                    aborted,
                    true},
        // A brick of type 45 next to the tetrahedron: the model would lose it.
        FailureCase{"element_type_without_conversion",
                    {"vyk.ans"},
                    "ET,1,92\nET,2,45\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nTYPE,2\nEN,2,1,2,3,4,1,2,3,4\nFINISH\n",
                    "\nData error: 1 element(s) of type 45 (8 nodes) cannot be converted; only the tetrahedra of "
                    "types 92 and 187 (SOLID92, SOLID187) with 4 or 10 nodes are.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    true},
        FailureCase{"element_on_a_node_not_defined",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\nEN,2,1,2,3,9\nD,1,ALL,0\n",
                    "\nData error: Element 2 refers to node 9, which no N line or NBLOCK defines.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    true},
        FailureCase{"coordinate_beyond_a_double",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1e400\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\n",
                    "\nData error: vyk.ans, line 6: a number is not finite.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    false},
        FailureCase{"modulus_not_a_number",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,nan\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\n",
                    "\nData error: vyk.ans, line 2: a number is not finite.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    false},
        // Constants no solid has, as the solver would refuse them later.
        FailureCase{"negative_modulus",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,-5\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\n"
                    "EN,1,1,2,3,4\n",
                    "\nData error: vyk.ans, line 2: EX = -5: E must be above 0 and nu between -1 and 0.5.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    false},
        FailureCase{"poisson_ratio_above_one_half",
                    {"vyk.ans"},
                    "ET,1,92\nMP,EX,1,1\nmp,prxy,1,0.7\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\n"
                    "MAT,1\nEN,1,1,2,3,4\n",
                    "\nData error: vyk.ans, line 3: PRXY = 0.7: E must be above 0 and nu between -1 and 0.5.\n"
                    "\nProcess aborted because of errors in the original data!\n",
                    false}),
    RowName());

// One or more lines put behind the tetrahedron, and the full text one output file must then hold.
struct ConvertedCase {
    const char* name;
    const char* input;  // behind the tetrahedron of element 1
    const char* file;
    // The whole file, without a line break after its last row. In vyki2.txt the first line counts
    // the rows; each row then gives node, direction (1 to 3 for x, y, z), 2 for a displacement or
    // 1 for a force, and the value. "D,2,UY,0.5" thus becomes "2 2 2 0.500000".
    const char* expected;
};

void PrintTo(const ConvertedCase& c, std::ostream* os) { *os << c.name; }

class VykansConverts : public ::testing::TestWithParam<ConvertedCase> {};

// The console must hold the closing line and nothing else. A row therefore needs a support, a load
// or FINISH among its lines, or the warning about a deck that may have been cut would fail it.
TEST_P(VykansConverts, WritesWhatTheLinesSay) {
    const ConvertedCase& c = GetParam();
    TestFolder work;
    const ProgramResult r = convert(work, std::string(tetrahedron) + c.input);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, "\nProcess completed!\n");
    EXPECT_EQ(read_file(work.file(c.file)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, VykansConverts,
    ::testing::Values(
        // E numbers its element after the highest one so far, with the type and
        // material in force, between EN lines as after them.
        ConvertedCase{"element_by_nodes", "N,5,1,1,1\nE,2,3,4,5\nEN,7,1,3,2,5\nE,1,2,5,4\nFINISH\n", "vyki1.txt",
                      "3 5 4 15 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 0 1 0\n4 3 0 0 1\n5 3 1 1 1\n"
                      "1 17\n1 2 3 4\n2 17\n2 3 4 5\n3 17\n1 3 2 5\n4 17\n1 2 5 4\n1 4 0 0 5 0"},
        ConvertedCase{"minor_poisson_ratio", "MP,PRXY,1,0.28\nFINISH\n", "mat1.csv", "1;0.28;0\n0;0"},
        ConvertedCase{"every_translation", "D,4,ALL,0\nD,2,UY,0.5\n", "vyki2.txt",
                      "4\n4 1 2 0.000000\n4 2 2 0.000000\n4 3 2 0.000000\n2 2 2 0.500000"},
        // ALL stands for the nodes NSEL selected (nodes 1 to 3 lie at z = 0).
        ConvertedCase{"selected_by_location", "NSEL,S,LOC,Z,0\nD,ALL,ALL,0\nNSEL,ALL\n", "vyki2.txt",
                      "9\n1 1 2 0.000000\n1 2 2 0.000000\n1 3 2 0.000000\n2 1 2 0.000000\n2 2 2 0.000000\n"
                      "2 3 2 0.000000\n3 1 2 0.000000\n3 2 2 0.000000\n3 3 2 0.000000"},
        ConvertedCase{"reselected", "NSEL,S,NODE,,2,4\nNSEL,R,LOC,X,0\nF,ALL,FY,5\n", "vyki2.txt",
                      "2\n3 2 1 5.000000\n4 2 1 5.000000"},
        ConvertedCase{"unselected_and_added", "NSEL,S,LOC,X,0\nNSEL,U,NODE,,1\nNSEL,A,NODE,,2\nD,ALL,UX,0\n",
                      "vyki2.txt", "3\n2 1 2 0.000000\n3 1 2 0.000000\n4 1 2 0.000000"},
        ConvertedCase{"inverted_range", "NSEL,S,LOC,Z,0.5,2\nNSEL,INVE\nD,ALL,UZ,0\n", "vyki2.txt",
                      "3\n1 3 2 0.000000\n2 3 2 0.000000\n3 3 2 0.000000"},
        // A node read after the selection is selected, as ANSYS selects new nodes.
        ConvertedCase{"new_node_selected", "NSEL,S,NODE,,1\nN,5,1,1,1\nD,ALL,UX,0\n", "vyki2.txt",
                      "2\n1 1 2 0.000000\n5 1 2 0.000000"},
        ConvertedCase{"pressure_on_selected_face", "NSEL,S,LOC,Z,0\nSF,ALL,PRES,10\nALLSEL\n", "vyki5.txt",
                      "1\n1 10.000000 1 3 2"},
        ConvertedCase{"pressure_with_empty_key_field", "SFE,1,1,PRES,,10\n", "vyki5.txt", "1\n1 10.000000 1 3 2"},
        ConvertedCase{"node_range", "D,1,UX,0,,3\n", "vyki2.txt", "3\n1 1 2 0.000000\n2 1 2 0.000000\n3 1 2 0.000000"},
        ConvertedCase{"further_labels", "D,4,UX,0,,,,UY,UZ\n", "vyki2.txt",
                      "3\n4 1 2 0.000000\n4 2 2 0.000000\n4 3 2 0.000000"},
        // Commands that hold no model data pass without a word; nothing after /EOF is read.
        ConvertedCase{"quiet_commands",
                      "/COM, a remark\nC*** another\n/PREP7\nANTYPE,STATIC\nCSYS,0\nF,2,FX,1 ! a comment\nSOLVE\n"
                      "FINISH\n/EOF\nCP,1,UX,3,4\n",
                      "vyki2.txt", "1\n2 1 1 1.000000"}),
    RowName());

// The selection after each kind of NSEL, from a set of the nodes selected and from all
// nodes less some, as ALL in D, F and SF reads it: rows in the order of the model,
// whatever the order of the selecting lines (the tetrahedron's nodes are 1 to 4).
INSTANTIATE_TEST_SUITE_P(
    Selections, VykansConverts,
    ::testing::Values(
        ConvertedCase{"selected_in_another_order", "NSEL,S,NODE,,4\nNSEL,A,NODE,,1\nNSEL,A,NODE,,3\nD,ALL,UX,0\n",
                      "vyki2.txt", "3\n1 1 2 0.000000\n3 1 2 0.000000\n4 1 2 0.000000"},
        ConvertedCase{"selected_in_steps", "NSEL,S,NODE,,1,4,2\nD,ALL,UX,0\n", "vyki2.txt",
                      "2\n1 1 2 0.000000\n3 1 2 0.000000"},
        ConvertedCase{"selected_in_steps_beyond_the_nodes", "NSEL,S,NODE,,1,1000000,3\nD,ALL,UX,0\n", "vyki2.txt",
                      "2\n1 1 2 0.000000\n4 1 2 0.000000"},
        ConvertedCase{"unselected_from_all", "NSEL,ALL\nNSEL,U,NODE,,2\nD,ALL,UX,0\n", "vyki2.txt",
                      "3\n1 1 2 0.000000\n3 1 2 0.000000\n4 1 2 0.000000"},
        ConvertedCase{"most_unselected_from_all", "NSEL,U,NODE,,1,3\nD,ALL,UX,0\nF,ALL,FY,1\n", "vyki2.txt",
                      "2\n4 1 2 0.000000\n4 2 1 1.000000"},
        ConvertedCase{"added_back_after_unselected_from_all", "NSEL,U,NODE,,1,3\nNSEL,A,NODE,,2\nF,ALL,FX,1\n",
                      "vyki2.txt", "2\n2 1 1 1.000000\n4 1 1 1.000000"},
        ConvertedCase{"reselected_from_all_less_one", "NSEL,U,NODE,,1\nNSEL,R,NODE,,1,3\nD,ALL,UY,0\n", "vyki2.txt",
                      "2\n2 2 2 0.000000\n3 2 2 0.000000"},
        ConvertedCase{"inverted_from_all_less_two", "NSEL,U,NODE,,2,3\nNSEL,INVE\nD,ALL,UX,0\n", "vyki2.txt",
                      "2\n2 1 2 0.000000\n3 1 2 0.000000"},
        ConvertedCase{"inverted_twice", "NSEL,S,NODE,,2\nNSEL,INVE\nNSEL,INVE\nD,ALL,UX,0\n", "vyki2.txt",
                      "1\n2 1 2 0.000000"},
        ConvertedCase{"unselected_then_added_again", "NSEL,S,NODE,,1,4\nNSEL,U,NODE,,2\nNSEL,A,NODE,,2\nD,ALL,UX,0\n",
                      "vyki2.txt", "4\n1 1 2 0.000000\n2 1 2 0.000000\n3 1 2 0.000000\n4 1 2 0.000000"},
        ConvertedCase{"added_after_none", "NSEL,NONE\nNSEL,A,NODE,,3\nD,ALL,UZ,0\n", "vyki2.txt", "1\n3 3 2 0.000000"},
        ConvertedCase{"all_again_after_a_selection", "NSEL,S,NODE,,1\nALLSEL\nF,ALL,FZ,2\n", "vyki2.txt",
                      "4\n1 3 1 2.000000\n2 3 1 2.000000\n3 3 1 2.000000\n4 3 1 2.000000"},
        // A node read after a selection is selected until a selection takes it out.
        ConvertedCase{"new_node_reselected", "NSEL,S,NODE,,1\nN,5,1,1,1\nNSEL,R,NODE,,1,5\nD,ALL,UX,0\n", "vyki2.txt",
                      "2\n1 1 2 0.000000\n5 1 2 0.000000"},
        ConvertedCase{"new_node_kept_by_unselect", "NSEL,S,NODE,,1\nN,5,1,1,1\nNSEL,U,NODE,,1\nD,ALL,UX,0\n",
                      "vyki2.txt", "1\n5 1 2 0.000000"},
        ConvertedCase{"new_node_inverted", "NSEL,S,NODE,,2\nN,5,1,1,1\nNSEL,INVE\nD,ALL,UX,0\n", "vyki2.txt",
                      "3\n1 1 2 0.000000\n3 1 2 0.000000\n4 1 2 0.000000"},
        // Nodes numbered downwards: rows in the order of the model, not of the numbers (the
        // structure numbers nodes 9 and 7 as 5 and 6).
        ConvertedCase{"nodes_out_of_number_order",
                      "N,9,1,1,1\nN,7,2,2,2\nNSEL,S,NODE,,7,9\nD,ALL,UX,0\nNSEL,ALL\nF,7,FY,1,,9\n", "vyki2.txt",
                      "4\n5 1 2 0.000000\n6 1 2 0.000000\n5 2 1 1.000000\n6 2 1 1.000000"},
        ConvertedCase{"pressure_on_all_less_one", "NSEL,U,NODE,,4\nSF,ALL,PRES,10\n", "vyki5.txt",
                      "1\n1 10.000000 1 3 2"}),
    RowName());

// Current ANSYS writes its 10-node tetrahedron as SOLID187, with SOLID92's nodes in
// SOLID92's order: the ET line by number or by name converts as type 92 does.
TEST(VykansProgram, TheTetrahedronOfType187ConvertsAsType92) {
    // The ET line is left out so that each spelling can be put in front. Nodes 5 to 10 lie at the
    // middle of the edges: 5 at (1, 0, 0) is halfway between nodes 1 and 2. EN carries the first
    // eight nodes and EMORE the other two. "D,2,UY,0,,3,,UZ" holds nodes 2 and 3 in two directions
    // with one line.
    const std::string model =
        "MP,EX,1,210000\nMP,PRXY,1,0.3\nN,1,0,0,0\nN,2,2,0,0\nN,3,0,2,0\nN,4,0,0,2\nN,5,1,0,0\nN,6,1,1,0\n"
        "N,7,0,1,0\nN,8,0,0,1\nN,9,1,0,1\nN,10,0,1,1\nTYPE,1\nMAT,1\nEN,1,1,2,3,4,5,6,7,8\nEMORE,9,10\n"
        "D,1,ALL,0\nD,2,UY,0,,3,,UZ\nF,4,FZ,-10\nSFE,1,1,PRES,,2\nFINISH\n";
    TestFolder by_92;
    const ProgramResult reference = convert(by_92, "ET,1,92\n" + model);
    // Stops the test here if the reference itself failed; comparing the other spellings with a
    // failed run would prove nothing.
    ASSERT_EQ(reference.exit_code, 0) << reference.console;
    // The number 187, its name, and the name of type 92 in small letters, so that neither the
    // spelling nor the case of the letters changes the result.
    for (const char* et : {"ET,1,187\n", "ET,1,SOLID187\n", "et,1,solid92\n"}) {
        TestFolder work;
        const ProgramResult r = convert(work, et + model);
        EXPECT_EQ(r.exit_code, 0) << et << r.console;
        EXPECT_EQ(r.console, reference.console) << et;
        // Compared with the files of the type 92 run and not with stored text, so this holds the
        // spellings equal but does not say what the files should contain.
        for (const char* name : {"vyki1.txt", "vykmat.txt", "mat1.csv", "vyki2.txt", "vyki5.txt"})
            EXPECT_EQ(read_file(work.file(name)), read_file(by_92.file(name))) << et << name;
    }
}

// A deck cut after its mesh (no condition, no FINISH) would pass for a whole model.
TEST(VykansProgram, ADeckWithoutConditionsOrEndSaysItMayBeCut) {
    // One folder for the deck that breaks off after the mesh and one for the same deck with its
    // end line, so that neither run sees files of the other.
    TestFolder cut, whole;
    // The tetrahedron alone has neither a condition nor FINISH. The run still succeeds with exit
    // code 0: the mesh is imported, and the doubt is put only in the warning and in the closing
    // line.
    const ProgramResult r = convert(cut, tetrahedron);
    EXPECT_EQ(r.exit_code, 0) << r.console;
    EXPECT_EQ(r.console,
              "\nWarning: vyk.ans holds no supports and no loads (no D, F, SF, SFE or ACEL line) and no FINISH line: "
              "it may have been cut before its solution part. The model is imported without conditions.\n"
              "\nProcess finished with warnings!\n");
    // A mesh that says where it ends is a whole file, conditions or not.
    const ProgramResult ended = convert(whole, std::string(tetrahedron) + "FINISH\n");
    EXPECT_EQ(ended.console, "\nProcess completed!\n");
}

// No deck is written, since the option must be refused before any input is needed. The code 64
// keeps a wrong call apart from the 1 that a refused deck ends with, and the absence of the log
// shows that the converter's own work had not begun.
TEST(VykansProgram, AnOptionItDoesNotKnowIsRefusedByTheFrame) {
    TestFolder work;
    const ProgramResult r = run_vykans(work.path(), {"-x"});
    EXPECT_EQ(r.exit_code, 64);
    EXPECT_EQ(r.console, "");
    EXPECT_FALSE(file_exists(work.file("vykans.log")));
}

// A deck that converts but loses one of its commands. As in the other tables the text is held by
// pointer and must outlive the registration of the tests.
struct WarningCase {
    const char* name;
    const char* input;    // behind the tetrahedron of element 1 (nine lines)
    // Starts with "line" and its number and has no line break at the end; the test adds the prefix
    // and both line breaks, so the warning must fill a whole line of the console.
    const char* warning;  // the whole warning line after "Warning: vyk.ans, "
    const char* file;     // an output file to check, or nullptr
    // Used only when file is set, and must then not be nullptr, since it is compared with a
    // std::string.
    const char* expected;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class VykansWarnings : public ::testing::TestWithParam<WarningCase> {};

// A command the model loses is named with its line on the console and in the log,
// and the run ends with its own closing line: never taken for the whole file.
TEST_P(VykansWarnings, NameTheCommandWithItsLineAndFinishWithWarnings) {
    const WarningCase& c = GetParam();
    TestFolder work;
    const ProgramResult r = convert(work, std::string(tetrahedron) + c.input);
    EXPECT_EQ(r.exit_code, 0) << r.console;
    // Searches the console instead of comparing all of it, so further warnings beside the expected
    // one do not fail the case. The line break on each side keeps a longer message that merely
    // contains this text from passing.
    EXPECT_NE(r.console.find(std::string("\nWarning: vyk.ans, ") + c.warning + "\n"), std::string::npos) << r.console;
    const std::string closing = "\nProcess finished with warnings!\n";
    // The closing line must be the very last text. The min guards against a console shorter than
    // the closing line, in which case the start is 0 and the comparison fails in the normal way.
    EXPECT_EQ(r.console.substr(r.console.size() - std::min(r.console.size(), closing.size())), closing);
    EXPECT_EQ(read_file(work.file("vykans.log")), r.console);
    EXPECT_TRUE(file_exists(work.file("vyki1.txt")));
    // Rows without a file check only the message, the log and that the model was written. The test
    // also keeps a null expected text from reaching the comparison.
    if (c.file) {
        EXPECT_EQ(read_file(work.file(c.file)), c.expected);
    }
}

// The weight is lost because the tetrahedron gives no DENS, and the "0" expected in vyki2.txt is
// its count of rows: no load was written in its place. The pressure on node 1 alone is lost
// because a face needs one on all of its nodes. In further_temperatures the 210000 of the first
// temperature replaces the modulus 1 from the tetrahedron, while the 200000 is dropped and named
// in the warning.
INSTANTIATE_TEST_SUITE_P(
    Commands, VykansWarnings,
    ::testing::Values(
        WarningCase{"weight_without_density", "ACEL,0,0,9.81\n",
                    "line 10: ACEL is not imported: material 1 gives no density (DENS), so the model's weight is "
                    "not known.",
                    "vyki2.txt", "0"},
        WarningCase{"parameter", "G=9.81\n", "line 10: G=9.81 is not imported.", nullptr, nullptr},
        WarningCase{"spherical_system", "CSYS,2\n", "line 10: CSYS,2 is not imported.", nullptr, nullptr},
        WarningCase{"convection", "SF,ALL,CONV,10,20\n",
                    "line 10: SF,ALL,CONV,10,20 is not imported: of surface loads only pressures (PRES) are.", nullptr,
                    nullptr},
        WarningCase{"pressure_inside_no_outer_face", "SF,1,PRES,5\n",
                    "line 10: SF is not imported: its nodes make no outer element face whose nodes all carry a "
                    "pressure.",
                    nullptr, nullptr},
        WarningCase{"nothing_selected", "NSEL,NONE\nD,ALL,UX,0\n",
                    "line 11: D,ALL,UX,0 is not imported: no node is selected.", "vyki2.txt", "0"},
        WarningCase{"conductivity", "MP,KXX,1,50\n",
                    "line 10: MP,KXX,1,50 is not imported: the material file holds EX, PRXY (NUXY), DENS, ALPX and C.",
                    nullptr, nullptr},
        WarningCase{"further_temperatures", "MPTEMP,1,20,100\nMPDATA,EX,1,1,210000,200000\n",
                    "line 11: MPDATA,EX,1,1,210000,200000: the values at further temperatures are not imported; "
                    "the material file holds the value at the first one.",
                    "mat1.csv", "210000;0;0\n0;0"}),
    RowName());

// The block file ANSYS writes gives its materials on MPTEMP and MPDATA lines, in the
// form R5.0 and the short one alike; its elements take them by number.
TEST(VykansProgram, ABlockFileTakesItsMaterialsFromMpdata) {
    // The element line begins with material 3, the number the MPDATA lines define. The short lines
    // give the place of the first value once as an empty field (DENS) and once as 1 (ALPX), and
    // both must mean the first. The line after SFE holds the pressures as bare numbers, so it must
    // be read as part of the SFE and not as a command. Labels and numbers are padded with spaces,
    // as in "UX  ".
    const std::string blocks =
        "/COM,ANSYS RELEASE 2020 R1\n/PREP7\n/NOPR\nET,       1,92\n"
        "NBLOCK,6,SOLID,        4,        4\n(3i9,6e21.13e3)\n"
        "        1        0        0 0.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000\n"
        "        2        0        0 1.0000000000000E+000\n"
        "        3        0        0 0.0000000000000E+000 1.0000000000000E+000\n"
        "        4        0        0 0.0000000000000E+000 0.0000000000000E+000 1.0000000000000E+000\n"
        "N,R5.3,LOC,       -1,\n"
        "EBLOCK,19,SOLID,        1,        1\n(19i9)\n"
        "        3        1        1        1        0        0        0        0        4        0        1"
        "        1        2        3        4\n"
        "       -1\n"
        "MPTEMP,R5.0, 1, 1,  0.00000000    ,\n"
        "MPDATA,R5.0, 1,EX  ,       3, 1,  210000.000000    ,\n"
        "MPTEMP,R5.0, 1, 1,  0.00000000    ,\n"
        "MPDATA,R5.0, 1,PRXY,       3, 1, 0.300000000    ,\n"
        "MPDATA,DENS,3,,7.85E-9\n"
        "MPDATA,ALPX,3,1,1.2E-5\n"
        "D,       1,UX  ,  0.00000000    ,  0.00000000\n"
        "SFE,       1,   1,PRES, 0,R5.0\n"
        "  2.50000000    ,  2.50000000    ,  2.50000000    ,  2.50000000\n"
        "/GO\nFINISH\n";
    TestFolder work;
    const ProgramResult r = convert(work, blocks);
    EXPECT_EQ(r.exit_code, 0) << r.console;
    // An exact match, so the lines without model data, /COM, /NOPR and /GO, must pass without a
    // warning.
    EXPECT_EQ(r.console, "\nProcess completed!\n");
    // The file name follows the deck's material number: there is one material, yet it is mat3.csv
    // and not mat1.csv.
    EXPECT_EQ(read_file(work.file("vykmat.txt")), "1 \n1 1 5 1 0 mat3.csv");
    // Modulus, Poisson's ratio and density stand in the first row, and the expansion coefficient
    // is second in the next. Numbers are written in their shortest form, so 0.300000000 comes back
    // as 0.3, and constants the deck does not give appear as 0.
    EXPECT_EQ(read_file(work.file("mat3.csv")), "210000;0.3;7.85e-09\n0;1.2e-05");
    // Four equal values on the SFE data line give one pressure of 2.5 on the face, with the nodes
    // in the same outward order as in the short decks above.
    EXPECT_EQ(read_file(work.file("vyki5.txt")), "1\n1 2.500000 1 3 2");
}

}  // namespace
