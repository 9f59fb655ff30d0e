// Runs the installed form of the converter as the import does: in a folder of its own,
// with standard input closed, standard output caught in a file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "test_folder.h"

extern char** environ;

namespace {

using vykans_test::file_exists;
using vykans_test::read_file;
using vykans_test::TestFolder;

struct ProgramResult {
    int exit_code = -1;
    std::string console;
};

ProgramResult run_vykans(const std::string& folder, const std::vector<std::string>& args) {
    TestFolder capture;
    const std::string output = capture.file("console.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const std::string program = VYKANS_PROGRAM;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ProgramResult result;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    result.console = read_file(output);
    return result;
}

std::set<std::string> files_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

const std::string fixtures = std::string(VYK_FIXTURES_DIR) + "/vykans/";

TEST(VykansProgram, ConvertsTheTwoMaterialModel) {
    TestFolder work;
    std::filesystem::copy_file(fixtures + "two_materials.ans", work.file("vyk.ans"));

    const ProgramResult r = run_vykans(work.path(), {"./vyk.ans"});

    const std::string expected = fixtures + "two_materials_expected/";
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, read_file(expected + "console.txt"));
    const std::set<std::string> outputs{"vyki1.txt", "vykmat.txt", "mat1.csv", "mat2.csv", "vyki2.txt", "vyki5.txt"};
    for (const std::string& name : outputs) EXPECT_EQ(read_file(work.file(name)), read_file(expected + name)) << name;
    std::set<std::string> all = outputs;
    all.insert("vyk.ans");
    EXPECT_EQ(files_in(work.path()), all);
}

// The block form ANSYS writes (NBLOCK, EBLOCK) converts like the command form of
// the same model.
TEST(VykansProgram, TheBlockFormConvertsLikeTheCommandForm) {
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
    const std::string commands =
        "/PREP7\nET,1,92\nMP,EX,1,70000\nMP,NUXY,1,0.33\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\n"
        "TYPE,1\nMAT,1\nEN,1,1,2,3,4\nD,1,ALL,0\nF,4,FZ,-10\nFINISH\n";
    TestFolder block_work, command_work;
    vykans_test::write_file(block_work.file("vyk.ans"), blocks);
    vykans_test::write_file(command_work.file("vyk.ans"), commands);
    const ProgramResult from_blocks = run_vykans(block_work.path(), {"vyk.ans"});
    const ProgramResult from_commands = run_vykans(command_work.path(), {"vyk.ans"});
    EXPECT_EQ(from_blocks.exit_code, 0) << from_blocks.console;
    EXPECT_EQ(from_blocks.console, "\nProcess completed!\n");
    EXPECT_EQ(from_commands.exit_code, 0) << from_commands.console;
    for (const char* name : {"vyki1.txt", "vykmat.txt", "mat1.csv", "vyki2.txt"})
        EXPECT_EQ(read_file(block_work.file(name)), read_file(command_work.file(name))) << name;
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    const char* input;  // written as "vyk.ans" when given
    const char* console;
    bool files_written;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class VykansFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(VykansFailures, EndWithTheirTextAndExitCodeOne) {
    const FailureCase& c = GetParam();
    TestFolder work;
    if (c.input) vykans_test::write_file(work.file("vyk.ans"), c.input);
    vykans_test::write_file(work.file("vyki1.txt"), "earlier");

    const ProgramResult r = run_vykans(work.path(), c.args);

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.console, c.console);
    if (c.files_written) {
        EXPECT_NE(read_file(work.file("vyki1.txt")), "earlier");
        EXPECT_TRUE(file_exists(work.file("vyki2.txt")));
    } else {
        // A file that was not converted leaves the files of an earlier run alone.
        EXPECT_EQ(read_file(work.file("vyki1.txt")), "earlier");
        EXPECT_FALSE(file_exists(work.file("vykmat.txt")));
    }
}

const char aborted[] = "\nProcess aborted because of errors in the original data!\n";
const char tetrahedron[] =
    "ET,1,92\nMP,EX,1,1\nN,1,0,0,0\nN,2,1,0,0\nN,3,0,1,0\nN,4,0,0,1\nTYPE,1\nMAT,1\nEN,1,1,2,3,4\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, VykansFailures,
    ::testing::Values(
        FailureCase{"missing_file",
                    {"absent.ans"},
                    nullptr,
                    "\nFile error: Input file absent.ans could not be opened. Please check the filepath.\n",
                    false},
        FailureCase{"nothing_recognised", {"vyk.ans"}, "! only comments\n/PREP7\nFINISH\n", aborted, false},
        FailureCase{"refused_line", {"vyk.ans"}, "ET,1,92\nN,1,0,0\n", aborted, false},
        FailureCase{"element_without_type", {"vyk.ans"}, "N,1,0,0,0\nEN,1,1,1,1,1\n", aborted, false},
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
                    "EN,1,1,2,3,4\nTYPE,2\nEN,2,1,2,3,4,1,2,3,4\n",
                    "\nData error: 1 element(s) of type 45 (8 nodes) cannot be converted; only type 92 with 4 or 10 "
                    "nodes is.\n\nProcess aborted because of errors in the original data!\n",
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
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct ConvertedCase {
    const char* name;
    const char* input;  // behind the tetrahedron of element 1
    const char* file;
    const char* expected;
};

void PrintTo(const ConvertedCase& c, std::ostream* os) { *os << c.name; }

class VykansConverts : public ::testing::TestWithParam<ConvertedCase> {};

TEST_P(VykansConverts, WritesWhatTheLinesSay) {
    const ConvertedCase& c = GetParam();
    TestFolder work;
    vykans_test::write_file(work.file("vyk.ans"), std::string(tetrahedron) + c.input);
    const ProgramResult r = run_vykans(work.path(), {"vyk.ans"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, "\nProcess completed!\n");
    EXPECT_EQ(read_file(work.file(c.file)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, VykansConverts,
    ::testing::Values(
        // E numbers its element after the highest one so far, with the type and
        // material in force, between EN lines as after them.
        ConvertedCase{"element_by_nodes", "N,5,1,1,1\nE,2,3,4,5\nEN,7,1,3,2,5\nE,1,2,5,4\n", "vyki1.txt",
                      "3 5 4 15 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 0 1 0\n4 3 0 0 1\n5 3 1 1 1\n"
                      "1 17\n1 2 3 4\n2 17\n2 3 4 5\n3 17\n1 3 2 5\n4 17\n1 2 5 4\n1 4 0 0 5 0"},
        ConvertedCase{"minor_poisson_ratio", "MP,PRXY,1,0.28\n", "mat1.csv", "1;0.28;0\n0;0"},
        ConvertedCase{"every_translation", "D,4,ALL,0\nD,2,UY,0.5\n", "vyki2.txt",
                      "4\n4 1 2 0.000000\n4 2 2 0.000000\n4 3 2 0.000000\n2 2 2 0.500000"}),
    [](const ::testing::TestParamInfo<ConvertedCase>& info) { return std::string(info.param.name); });

TEST(VykansProgram, PressureWithEmptyKeyFieldIsConverted) {
    TestFolder work;
    vykans_test::write_file(work.file("vyk.ans"), std::string(tetrahedron) + "SFE,1,1,PRES,,10\n");
    const ProgramResult r = run_vykans(work.path(), {"vyk.ans"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, "\nProcess completed!\n");
    EXPECT_EQ(read_file(work.file("vyki5.txt")), "1\n1 10.000000 1 3 2");
}

}  // namespace
