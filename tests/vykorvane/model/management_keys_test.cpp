/*
 * Checks the reading and rewriting of vykmanage.txt, the management file of a project. Two
 * parameter tables cover single keys: get_manage_value looks up one value, set_manage_value
 * rewrites the lines of one key and must leave the rest of the file alone. The later tests go
 * through g_manage_settings, which the section readers fill from the file and rewrite_manage_file
 * writes back. That structure is global, so these tests reset it first. Expected texts come partly
 * from stored fixture files.
 */
#include "project_test_support.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The full layout of a free-vibration project, as the upgrade writes it.
std::string full_vibration_file() { return read_text_file(fixture_path("project/free_vibration/input/vykmanage.txt")); }

// Uses blanks where the full layout has tabs, and ends without a line break, so the last line is
// tested in that form too.
const std::string short_file =
    "DYNAMIC START\nVykorvane Version 1\nGLOBAL START\n   SIMCASE         1\n   LOADCASE         3\n"
    "   LOADSELECT      0\nGLOBAL END\nSOLVER START\n   MAXIT           10000\n   EIGEPS          5e-05\n"
    "   EPS             1e-07\nSOLVER END\nDYNAMIC END";

// The result is 0 for a key that was found, 1 for a missing file and 2 for a key that was not
// found.
struct GetCase {
    const char* name;
    std::string file;  // "<none>": no management file
    const char* key;
    int result;
    const char* value;
};

// GoogleTest uses this for printing a parameter, so a failure shows the case name and not the
// contents of a whole file.
void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }

class GetManageValue : public ::testing::TestWithParam<GetCase> {};

TEST_P(GetManageValue, ReadsTheKeyLine) {
    // A local object because the test class derives from TestWithParam. It must exist before the
    // call, since get_manage_value is given a key but no path.
    ProjectFolderTest folder;
    const GetCase& c = GetParam();
    if (c.file != "<none>") write_text_file(folder.project_file("vykmanage.txt"), c.file);
    // A preset text shows whether the call leaves the caller's value alone when it returns 1 or 2.
    std::string value = "unchanged";
    EXPECT_EQ(get_manage_value(c.key, value), c.result);
    EXPECT_EQ(value, c.value);
}

// Keys may be passed with blanks before or after them and still match. The two markers are not
// treated alike: without DYNAMIC START nothing is found, while without DYNAMIC END the search goes
// on to the end of the file. Lines behind the end marker do not count.
INSTANTIATE_TEST_SUITE_P(Cases, GetManageValue,
                         ::testing::Values(GetCase{"PlainKey", short_file, "LOADCASE", 0, "3"},
                                           GetCase{"KeyWithLeadingBlanks", short_file, "  LOADCASE", 0, "3"},
                                           GetCase{"TabSeparatedFullLayout", full_vibration_file(), " IQFLAG", 0, "0"},
                                           GetCase{"KeyWithTrailingBlank", full_vibration_file(), "ICORE ", 0, "1"},
                                           // EIGEPS stands before EPS: only the whole word counts.
                                           GetCase{"WholeWordOnly", short_file, "EPS", 0, "1e-07"},
                                           GetCase{"LongerKeyIsNotTaken", full_vibration_file(), "MAXIT", 0, "10000"},
                                           GetCase{"AbsentKey", short_file, "OOCPATH ", 2, "unchanged"},
                                           GetCase{"KeyAfterTheEndMarker", "DYNAMIC START\nDYNAMIC END\n   NEG   4\n",
                                                   "NEG", 2, "unchanged"},
                                           GetCase{"NoStartMarker", "   LOADCASE   3\nDYNAMIC END\n", "LOADCASE", 2,
                                                   "unchanged"},
                                           GetCase{"NoEndMarker", "DYNAMIC START\n   NEG   4\n", "NEG", 0, "4"},
                                           GetCase{"MissingFile", "<none>", "LOADCASE", 1, "unchanged"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file before and after one rewrite. The result is 2 whenever the file exists, even if the key
// is absent and nothing changed; 1 means there is no file.
struct SetCase {
    const char* name;
    std::string before;  // "<none>": no management file
    const char* key;
    const char* value;
    int result;
    std::string after;  // "" : the file must be byte for byte as before
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetManageValue : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetManageValue, RewritesOnlyTheKeyLines) {
    ProjectFolderTest folder;
    const SetCase& c = GetParam();
    const std::string path = folder.project_file("vykmanage.txt");
    if (c.before != "<none>") write_text_file(path, c.before);
    EXPECT_EQ(set_manage_value(c.key, c.value), c.result);
    // An empty after stands for no change: the text must equal before, and where there was no file
    // the call must not have made one.
    EXPECT_EQ(read_text_file(path), c.after.empty() ? (c.before == "<none>" ? "<missing>" : c.before) : c.after);
    // The temporary file never stays behind.
    EXPECT_EQ(read_text_file(folder.project_file("vykmanage_temp_put.txt")), "<missing>");
}

// Builds an expected text by exchanging the first occurrence of a line.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    // Without this check, a stored fixture with other spacing would yield an expected text equal
    // to the input, and the case would no longer describe a rewrite.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A rewritten line has three blanks, the key, and the value right-aligned to end in column 21. For
// LOADCASE that is 3 + 8 + 9 blanks = 20 and then the 3; with two leading blanks in the key it is
// 5 + 8 + 7 = 20. LOADSELECT leaves 8 columns, too few for 123456789012, so one blank is kept and
// the line grows longer. Tabs and a trailing // remark of the old line are lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetManageValue,
    ::testing::Values(SetCase{"TabLineBecomesColumn21", full_vibration_file(), "LOADCASE", "3", 2,
                              replaced(full_vibration_file(), "  LOADCASE\t\t\t1\n", "   LOADCASE         3\n")},
                      SetCase{"KeyKeepsItsLeadingBlanks", full_vibration_file(), "  LOADCASE", "3", 2,
                              replaced(full_vibration_file(), "  LOADCASE\t\t\t1\n", "     LOADCASE       3\n")},
                      SetCase{"MaxitLeavesMaxitei", full_vibration_file(), "MAXIT", "500", 2,
                              replaced(full_vibration_file(), "  MAXIT      10000\t\t\t//maximum iterations\n",
                                       "   MAXIT          500\n")},
                      SetCase{"EpsLeavesEigeps", full_vibration_file(), "EPS", "1e-09", 2,
                              replaced(full_vibration_file(), "  EPS        1e-07\t\t\t//residuum epsilon\n",
                                       "   EPS          1e-09\n")},
                      SetCase{"LongValueKeepsOneBlank", short_file, "LOADSELECT", "123456789012", 2,
                              replaced(short_file, "   LOADSELECT      0\n", "   LOADSELECT 123456789012\n")},
                      SetCase{"EveryKeyLineIsReplaced", "DYNAMIC START\n NEG 1\n NEG 2\nDYNAMIC END", "NEG", "5", 2,
                              "DYNAMIC START\n   NEG              5\n   NEG              5\nDYNAMIC END"},
                      SetCase{"KeyAfterEndMarkerStays", "DYNAMIC START\n NEG 1\nDYNAMIC END\n NEG 9\n", "NEG", "5", 2,
                              "DYNAMIC START\n   NEG              5\nDYNAMIC END\n NEG 9\n"},
                      SetCase{"AbsentKeyLeavesFile", full_vibration_file(), "OOCPATH ", "x", 2, ""},
                      SetCase{"NoStartMarkerLeavesFile", "   NEG   4\nDYNAMIC END\n", "NEG", "5", 2, ""},
                      SetCase{"MissingFile", "<none>", "NEG", "5", 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ManageSections, GlobalAndSolverKeysAreRead) {
    ProjectFolderTest folder;
    point_project_paths_at_folder();
    write_text_file(folder.project_file("vykmanage.txt"),
                    read_text_file(fixture_path("project/old_single_case/expected/vykmanage.txt")));
    // Starts from default values, so numbers left by another test cannot pass for ones read from
    // the file.
    g_manage_settings = ManageSettings{};
    EXPECT_EQ(read_manage_global_keys(), 0);
    // The two readers cover different sections of the file, so both must run before the checks
    // below. OUTPATH is expected with the quotation marks it has in the file.
    EXPECT_EQ(read_manage_solver_keys(), 0);
    const ManageSettings& s = g_manage_settings;
    EXPECT_EQ(s.SIMCASE, 1);
    EXPECT_EQ(s.NEG, 2);
    EXPECT_EQ(s.IQFLAG, 1);
    EXPECT_EQ(s.LOADCASE, 1);
    EXPECT_EQ(s.ICFLAG, 0);  // the direct solver the upgrade gives an old project
    EXPECT_EQ(s.MAXIT, 5000);
    EXPECT_DOUBLE_EQ(s.EPS, 1e-8);
    EXPECT_DOUBLE_EQ(s.RALPHA, 2e-4);
    EXPECT_DOUBLE_EQ(s.ROMEGA, 1.2);
    EXPECT_EQ(s.ICORE, 4);
    EXPECT_EQ(s.OUTPATH, "\"/tmp/ooc/\"");
    EXPECT_EQ(s.DUMPMAX, 500);
}

TEST(ManageSections, MissingFileLeavesSettings) {
    ProjectFolderTest folder;
    point_project_paths_at_folder();
    g_manage_settings = ManageSettings{};
    // A value set by hand shows that the readers do not clear the structure when they find no
    // file.
    g_manage_settings.NEG = 9;
    read_manage_global_keys();
    read_manage_solver_keys();
    EXPECT_EQ(g_manage_settings.NEG, 9);
}

// The settings, not the old file, supply the solver values: ICORE is 2 here although the project
// file holds 1. Members that are not assigned keep their defaults and are part of what the stored
// layout is compared with, so a changed default can make this test fail.
TEST(ManageLayouts, ShortLayoutAfterRewriteEqualsGolden) {
    ProjectFolderTest folder;
    point_project_paths_at_folder();
    write_text_file(folder.project_file("vykmanage.txt"), full_vibration_file());
    g_manage_settings = ManageSettings{};
    ManageSettings& s = g_manage_settings;
    s.ICFLAG = 2;
    s.MAXIT = 10000;
    s.EPS = 1e-7;
    s.RALPHA = 1e-4;
    s.ROMEGA = 1.1;
    s.ICORE = 2;
    s.OOCFLAG = 1;
    s.OUTPATH = "\"./ooc/\"";
    s.DUMPMAX = 2000;
    s.NINTO = 2;
    s.ISFLAG = 1;
    EXPECT_EQ(rewrite_manage_file(), 0);
    // SIMCASE 3 of the file becomes 1; the file ends without a line break.
    EXPECT_EQ(read_text_file(folder.project_file("vykmanage.txt")),
              read_text_file(fixture_path("project/manage/short_layout.txt")));
}

}  // namespace
