// The mesh rules of the mapped mesher as the window judges them: the targets each
// superelement takes (those vykn meshes), the first rule over an element judging it,
// and a run whose rules vykn would refuse stopping before vykn starts.
#include "temp_folder.h"
#include "vykorvane/mesh/mapped_mesher_run.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

MeshRuleText rule(const char* from, const char* till, const char* target) {
    MeshRuleText r;
    r.from = from;
    r.till = till;
    r.target_type = target;
    for (int d = 0; d < 3; ++d) {
        r.count[d] = "2";
        r.division[d] = "E";
    }
    return r;
}

class MeshRuleTargets : public ::testing::Test {
protected:
    void TearDown() override { g_language = language_english; }
};

TEST_F(MeshRuleTargets, EachSuperelementTakesTheTargetsVyknMeshes) {
    const std::string brick = " -> please choose elementtype 1 or 10";
    const std::string none = " -> no superelement, vykn meshes only the types 1, 7, 8, 10, 11, 12, 20 and 21";
    const struct {
        int type;
        const char* target;
        std::string hint;  // "" when the rule is taken
    } rows[] = {
        // An 8-node brick is meshed into bricks only, as the 20-node one.
        {1, "1", ""},
        {1, "10", ""},
        {1, "19", brick},
        {1, "7", brick},
        {1, "21", brick},
        {10, "10", ""},
        {10, "7", brick},
        {7, "7", ""},
        {11, "7", ""},
        {11, "8", " -> please choose elementtype 7"},
        {8, "8", ""},
        {12, "8", ""},
        {12, "7", " -> please choose elementtype 8"},
        {20, "19", ""},
        {20, "20", ""},
        {20, "21", " -> please choose elementtype 19 or 20"},
        {21, "21", ""},
        {21, "20", " -> please choose elementtype 21"},
        // vykn meshes no other type: a rule over one is refused.
        {17, "1", none},
        {2, "1", none},
        {16, "10", none},
    };
    for (const auto& r : rows) {
        const std::string said = check_rule_targets({}, rule("1", "1", r.target), {r.type});
        EXPECT_EQ(said, r.hint.empty() ? "" : "no elementtype choosen1" + r.hint) << r.type << "->" << r.target;
        EXPECT_EQ(target_fits_superelement(r.type, std::stoi(r.target)), r.hint.empty()) << r.type;
    }

    g_language = language_german;
    EXPECT_EQ(check_rule_targets({}, rule("5", "8", "7"), std::vector<int>(10, 10)),
              "Falscher Elementtyp bei Element: 5 -> bitte Elementtyp 1 oder 10 waehlen");
    EXPECT_EQ(check_rule_targets({}, rule("1", "1", "19"), {1}),
              "Falscher Elementtyp bei Element: 1 -> bitte Elementtyp 1 oder 10 waehlen");
    EXPECT_EQ(check_rule_targets({}, rule("1", "2", "1"), {1, 17}),
              "Falscher Elementtyp bei Element: 2 -> kein Superelement, vykn vernetzt nur die Typen 1, 7, 8, 10, 11, "
              "12, 20 und 21");
}

TEST_F(MeshRuleTargets, TheFirstRuleOverAnElementJudgesItAndUncoveredOnesAreNotLookedAt) {
    // Elements 3 and 4 are judged by the first rule, which fits them.
    EXPECT_EQ(check_rule_targets({rule("1", "4", "1")}, rule("3", "4", "7"), std::vector<int>(4, 10)), "");
    // The beam (element 2) is covered by no rule.
    EXPECT_EQ(check_rule_targets({}, rule("1", "1", "10"), {1, 2}), "");
    EXPECT_EQ(check_rule_targets({rule("3", "3", "7")}, rule("1", "3", "1"), {10, 10, 10}),
              "no elementtype choosen3 -> please choose elementtype 1 or 10");
}

// A run with a rule that vykn would refuse for the project's superelements says why and
// leaves the project as it was; vykn (a stand-in that leaves a mark) does not start. A
// fitting rule starts it.
TEST(MappedMesherRun, ARuleVyknWouldRefuseStopsTheRunBeforeVyknStarts) {
    const std::string cube =
        "3 8 1 24 1 0 0 0 0\n"
        "1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n5 3 1 1 0\n6 3 0 1 0\n7 3 0 0 0\n8 3 1 0 0\n"
        "1 1\n1 2 3 4 5 6 7 8\n"
        "1 1 206000 0.3 2\n";
    TempFolder folder;
    const std::string project = folder.path() + "/project", work = folder.path() + "/work";
    fs::create_directories(project);
    fs::create_directories(work);
    write_text_file(project + "/vyki1.txt", cube);
    g_project_dir = project;
    const std::string vykn = folder.path() + "/vykn";
    write_text_file(vykn, "#!/bin/sh\ntouch started\necho '### stand-in' > vykn.log\nexit 1\n");
    fs::permissions(vykn, fs::perms::owner_all);

    const struct {
        int language;
        const char* reason;
    } rows[] = {
        {language_english,
         "element 1 of type 1 cannot be meshed into elements of type 19 -> please choose elementtype 1 or 10"},
        {language_german,
         "Element 1 vom Typ 1 kann nicht in Elemente vom Typ 19 vernetzt werden -> bitte Elementtyp 1 oder 10 "
         "waehlen"},
    };
    for (const auto& r : rows) {
        g_language = r.language;
        const MappedMeshReport report = run_mapped_mesher({rule("1", "1", "19")}, {work, vykn});
        EXPECT_FALSE(report.finished);
        EXPECT_EQ(report.reason, r.reason);
        EXPECT_FALSE(fs::exists(work + "/started"));
        EXPECT_FALSE(fs::exists(project + "/vykni.txt"));
        EXPECT_EQ(read_text_file(project + "/vyki1.txt"), cube);
    }
    g_language = language_english;

    const MappedMeshReport fitting = run_mapped_mesher({rule("1", "1", "10")}, {work, vykn});
    EXPECT_TRUE(fs::exists(work + "/started"));
    EXPECT_EQ(fitting.reason, "### stand-in");
    EXPECT_EQ(read_text_file(project + "/vyki1.txt"), cube);
    g_project_dir.clear();
}

}  // namespace
