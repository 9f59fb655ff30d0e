#include "formats/element_types.h"
#include "formats/material_assignment_file.h"
#include "project_test_support.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/project/project_upgrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct UpgradeCase {
    const char* name;  // fixture folder under tests/fixtures/project
    int simulation_type;
};

void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }

class UpgradeProjectFiles : public ::testing::TestWithParam<UpgradeCase> {};

// The folder after the upgrade: the expected files byte for byte, every other input
// file unchanged, and nothing else (no temporary file left behind).
void expect_upgraded(const std::string& project, const std::string& fixture, const char* pass) {
    std::map<std::string, std::string> wanted = folder_files(fixture + "/input");
    for (const auto& [name, text] : folder_files(fixture + "/expected")) wanted[name] = text;
    const std::map<std::string, std::string> got = folder_files(project);
    for (const auto& [name, text] : wanted) {
        const auto it = got.find(name);
        ASSERT_NE(it, got.end()) << pass << ": missing " << name;
        EXPECT_EQ(it->second, text) << pass << ": " << name;
    }
    for (const auto& [name, text] : got) EXPECT_TRUE(wanted.count(name)) << pass << ": extra file " << name;
}

TEST_P(UpgradeProjectFiles, GivesTheGoldenFilesAndASecondRunChangesNothing) {
    ProjectFolderTest folder;
    const UpgradeCase& c = GetParam();
    const std::string fixture = fixture_path(std::string("project/") + c.name);
    copy_fixture_files(fixture + "/input", folder.project());
    if (std::filesystem::exists(fixture + "/vykenviro.dyn"))
        std::filesystem::copy_file(fixture + "/vykenviro.dyn", folder.work() + "/vykenviro.dyn");
    g_simulation_type = c.simulation_type;

    EXPECT_EQ(upgrade_project_files(), 0);
    expect_upgraded(folder.project(), fixture, "first run");
    EXPECT_EQ(upgrade_project_files(), 0);
    expect_upgraded(folder.project(), fixture, "second run");
    EXPECT_EQ(g_project_paths[path_material_assignment], folder.project_file("vykmat.txt"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, UpgradeProjectFiles,
                         ::testing::Values(UpgradeCase{"old_single_case", 1}, UpgradeCase{"two_blocks", 1},
                                           UpgradeCase{"one_block_header", 1}, UpgradeCase{"beam_sections", 1},
                                           UpgradeCase{"plate_pressure", 1}, UpgradeCase{"empty", 1},
                                           UpgradeCase{"free_vibration", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradeProjectFilesRules, PressureOnSetLinesIsRemembered) {
    ProjectFolderTest folder;
    copy_fixture_files(fixture_path("project/plate_pressure/input"), folder.project());
    upgrade_project_files();
    EXPECT_EQ(g_group_line_pressures, flag_on);
}

TEST(UpgradeProjectFilesRules, LinearResultPathsPointIntoTheFolder) {
    ProjectFolderTest folder;
    upgrade_project_files();
    for (int slot : {path_result0, path_result1, path_displacements, path_displacements_binary, path_result3,
                     path_nodal_forces, path_gauss_stresses, path_stresses})
        EXPECT_EQ(g_project_paths[slot].rfind(folder.project() + "/vyko", 0), 0u) << slot;
}

TEST(UpgradeProjectFilesRules, ResultFilesOfOtherTypesStayAsTheyAre) {
    ProjectFolderTest folder;
    g_simulation_type = simulation_nonlinear_strength;
    write_text_file(folder.project_file("vyko8.txt"), "4 0\n1 1 10.0\n");
    upgrade_project_files();
    EXPECT_EQ(read_text_file(folder.project_file("vyko8.txt")), "4 0\n1 1 10.0\n");
    EXPECT_EQ(g_project_paths[path_result0], "vyko0.txt");
}

TEST(UpgradeProjectFilesRules, ResultsThatNameTheirLoadCaseAreKept) {
    ProjectFolderTest folder;
    const std::string displacements = "h1\nh2\nLastfall: 2\nh4\nh5\n1 0 0 0\n";
    write_text_file(folder.project_file("vyko2.txt"), displacements);
    write_text_file(folder.project_file("vyko5.txt"), "3 1 0 Lastfall: 2\n0 0 0 1\n");
    write_text_file(folder.project_file("vyko8.txt"), "1 0 Lastfall: 2\n1 1 1.0\n1\n1 1.0\n");
    upgrade_project_files();
    EXPECT_EQ(read_text_file(folder.project_file("vyko2.txt")), displacements);
    EXPECT_EQ(read_text_file(folder.project_file("vyko5.txt")), "3 1 0 Lastfall: 2\n0 0 0 1\n");
    EXPECT_EQ(read_text_file(folder.project_file("vyko8.txt")), "1 0 Lastfall: 2\n1 1 1.0\n1\n1 1.0\n");
}

// The working folder belongs to one run: an assignment some other run left there (a
// run killed half-way, another project's import) is never taken into a project. Only
// the one the converter of this very import brought into the project stays.
struct AssignmentCase {
    const char* name;
    bool with_structure;         // the project holds the beam fixture's structure
    bool converter_wrote;        // the import that just ran brought its converter's assignment
    const char* project_before;  // the project's vykmat.txt before ("" none)
    const char* project_after;   // expected afterwards ("" the one the set lines give)
};
std::ostream& operator<<(std::ostream& out, const AssignmentCase& c) { return out << c.name; }

const char* const stale_assignment = "1\n1 34560 1 1 0 mat1.csv\n";
const char* const own_assignment = "1\n1 20 1 1 0 mat1.csv\n";

class WorkingFolderAssignment : public ::testing::TestWithParam<AssignmentCase> {};

TEST_P(WorkingFolderAssignment, OnlyThisImportsConverterAssignmentIsTaken) {
    const AssignmentCase& c = GetParam();
    ProjectFolderTest folder;
    if (c.with_structure) copy_fixture_files(fixture_path("project/beam_sections/input"), folder.project());
    if (*c.project_before) write_text_file(folder.project_file("vykmat.txt"), c.project_before);
    write_text_file(folder.work() + "/vykmat.txt", stale_assignment);
    write_text_file(folder.work() + "/vykelp.txt", "1\n1 2 5 1 1 1 1 1 1\n");
    EXPECT_EQ(upgrade_project_files(c.converter_wrote), 0);
    const std::string built = read_text_file(fixture_path("project/beam_sections/expected/vykmat.txt"));
    EXPECT_EQ(read_text_file(folder.project_file("vykmat.txt")), *c.project_after ? c.project_after : built);
    EXPECT_NE(read_text_file(folder.project_file("vykelp.txt")), "1\n1 2 5 1 1 1 1 1 1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkingFolderAssignment,
    ::testing::Values(
        AssignmentCase{"project_without_structure_keeps_its_own", false, false, own_assignment, own_assignment},
        AssignmentCase{"project_without_structure_or_assignment_gets_an_empty_one", false, false, "", "0\n"},
        AssignmentCase{"opened_project_builds_from_its_set_lines", true, false, own_assignment, ""},
        AssignmentCase{"import_keeps_the_converters_assignment", true, true, own_assignment, own_assignment}),
    [](const auto& info) { return std::string(info.param.name); });

// A project whose structure file is missing keeps its management file and material
// assignment: nothing is known to rebuild them from.
TEST(UpgradeProjectFilesRules, WithoutAStructureFileTheExistingFilesAreKept) {
    ProjectFolderTest folder;
    const std::string upgraded = fixture_path("project/old_single_case/expected");
    for (const char* name : {"vykmanage.txt", "vykmat.txt", "mat1.csv", "mat3.csv"})
        std::filesystem::copy_file(upgraded + "/" + name, folder.project_file(name));
    const std::map<std::string, std::string> before = folder_files(folder.project());
    EXPECT_EQ(upgrade_project_files(), 0);
    EXPECT_EQ(folder_files(folder.project()), before);
    EXPECT_EQ(g_project_paths[path_material_assignment], folder.project_file("vykmat.txt"));
}

// The solver type through an upgrade of a project with a structure (an import, a
// mapped mesh): the one its management file holds stays; a project without a
// management file, or with a type no solver has, gets the direct solver.
TEST(UpgradeProjectFilesRules, TheProjectsSolverTypeStaysAndANewProjectGetsTheDirectSolver) {
    const std::string fresh = read_text_file(fixture_path("project/empty/expected/vykmanage.txt"));
    const std::string fresh_line = "  ICFLAG     0\t\t\t\t//solvertype 1: SICC; 2: SOR; 3: PARDISO\n";
    ASSERT_NE(fresh.find(fresh_line), std::string::npos);
    struct Case {
        std::string name;
        const char* held;  // the ICFLAG the project's file holds before; nullptr: no file
        std::string after;
    };
    std::vector<Case> cases = {
        {"no management file: File > New, or a project of the older layouts", nullptr, "0"},
        {"a type that no solver has", "7", "0"},
        {"no number", "x", "0"},
    };
    for (const char* type : {"0", "1", "2", "3"}) cases.push_back({std::string("type ") + type + " kept", type, type});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFolderTest folder;
        copy_fixture_files(fixture_path("project/beam_sections/input"), folder.project());
        if (c.held) {
            std::string text = fresh;
            text.replace(text.find(fresh_line), fresh_line.size(), std::string("  ICFLAG     ") + c.held + "\n");
            write_text_file(folder.project_file("vykmanage.txt"), text);
        }
        ASSERT_EQ(upgrade_project_files(), 0);
        std::string value;
        ASSERT_EQ(get_manage_value("ICFLAG", value), 0);
        EXPECT_EQ(value, c.after);
        // The rest of the file is the upgrade's own.
        const std::string text = read_text_file(folder.project_file("vykmanage.txt"));
        EXPECT_NE(text.find("   NEG              2\n"), std::string::npos) << text;
    }
}

TEST(UpgradeProjectFilesRules, NoProjectFolderWritesNothing) {
    ProjectFolderTest folder;
    g_project_dir = folder.work() + "/missing";
    EXPECT_EQ(upgrade_project_files(), 1);
    EXPECT_FALSE(std::filesystem::exists(g_project_dir));
    g_project_dir.clear();
    EXPECT_EQ(upgrade_project_files(), 1);
    EXPECT_EQ(read_text_file(folder.work() + "/vykmanage.txt"), "<missing>");
}

// A structure of one element of `type` whose set line names no integration order.
std::string one_element_structure(int type) {
    const int nodes = element_node_count(type);
    std::string text = "3 " + std::to_string(nodes) + " 1 " + std::to_string(3 * nodes) + " 1 0 0 0 0\n";
    for (int k = 1; k <= nodes; ++k) text += std::to_string(k) + " 3 " + std::to_string(k) + ".0 0.0 0.0\n";
    text += "1 " + std::to_string(type) + "\n";
    for (int k = 1; k <= nodes; ++k) text += std::to_string(k) + (k < nodes ? " " : "\n");
    return text + "1 1 210000 0.3\n";
}

// Every type's project keeps its material on upgrade: the row carries the order the
// assignment page offers for a model of that type alone, so the program's reader and
// the solver's take it. Shells and the wedge (21 to 24) once got an empty order.
TEST(UpgradeProjectFilesRules, EveryElementTypeGetsAFullAssignmentRow) {
    const char* const order_of_type[] = {"",  "2", "1", "1", "1", "1", "1", "3", "3", "1", "3", "3", "3",
                                         "1", "7", "7", "4", "1", "3", "4", "2", "3", "7", "3", "7"};
    for (int type = element_type::first; type <= element_type::last; ++type) {
        SCOPED_TRACE(type);
        ProjectFolderTest folder;
        write_text_file(folder.project_file("vyki1.txt"), one_element_structure(type));
        ASSERT_EQ(upgrade_project_files(), 0);

        const ReadResult<MaterialAssignmentFile> read =
            read_material_assignment_file(folder.project_file("vykmat.txt"));
        ASSERT_TRUE(read) << read.error().text();
        ASSERT_EQ(read->lines.size(), 1u);
        const MaterialAssignmentLine& row = read->lines[0];
        EXPECT_EQ(row.first_element + " " + row.last_element + " " + row.integration_order + " " + row.part + " " +
                      row.law + " " + row.material_file,
                  std::string("1 1 ") + order_of_type[type] + " 1 0 mat1.csv");
        const ReadResult<std::vector<MaterialRange>> ranges = read_material_ranges(folder.project_file("vykmat.txt"));
        ASSERT_TRUE(ranges) << ranges.error().text();
        EXPECT_GE(ranges->at(0).integration_order, 1);
    }
}

}  // namespace
