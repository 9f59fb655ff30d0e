// Every step that replaces or removes the structure of a project, over every
// simulation type: afterwards no result file of any kind is left in the project or the
// working folder, nor the logs of the runs that made them, and the postprocessor has
// nothing to offer (no results of the project's type, no case chosen, its panel and
// pages asked away). The outside programs are stand-ins that write what the real ones
// leave; the meshers and imports take the same code as in the window.
#include "model_test_support.h"
#include "project_test_support.h"
#include "formats/result_kinds.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/loadcase_state.h"
#include "vykorvane/exchange/exchange_runs.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/mesh/free_mesher_run.h"
#include "vykorvane/mesh/mapped_mesher_run.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/postprocessor_choice.h"
#include "vykorvane/project/structure_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every result file and run log a project may hold, as the engineer sees them in the
// folder: a list of the test's own, so that a kind the program forgets shows here.
const char* const held_result_files[] = {"vyko0.txt",      "vyko1.txt",  "vyko2.txt",  "vyko2.bny",   "vyko3.txt",
                                         "vyko4.txt",      "vyko5.txt",  "vyko6.bny",  "vyko8.txt",   "vykeio0.txt",
                                         "vykto0.txt",     "vykto1.txt", "vykto2.txt", "vykohnl.txt", "vyktoo1_1.txt",
                                         "vyktoo1_12.txt", "vykr.log",   "vykr.dyn",   "vykei.log"};

const char* const hexahedron_structure =
    "3 8 1 24 1 0 0 0 0\n"
    "1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n5 3 1 1 0\n6 3 0 1 0\n7 3 0 0 0\n8 3 1 0 0\n"
    "1 1\n1 2 3 4 5 6 7 8\n"
    "1 1 206000 0.3 2\n";

const char* const tetrahedron_structure =
    "3 4 1 12 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 0 1 0\n4 3 0 0 1\n1 17\n1 2 3 4\n1 1 206000 0.3 1\n";

// What the interface was asked while a step ran.
int g_result_displays_removed = 0;

struct Folders {
    std::string project, work, outside;

    // A stand-in program: a shell script with the body.
    std::string program(const std::string& name, const std::string& body) const {
        const std::string path = outside + "/" + name;
        write_text_file(path, "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // A file the user chooses for an import.
    std::string chosen(const std::string& name, const std::string& text) const {
        write_text_file(outside + "/" + name, text);
        return outside + "/" + name;
    }
    // Points the imports at the working folder, and at the stand-in of `slot`.
    void work_here() const {
        ExchangeSetup setup = exchange_setup();
        setup.working_folder = work;
        set_exchange_setup(setup);
    }
    void use(std::string ExchangeSetup::*slot, const std::string& name, const std::string& body) const {
        work_here();
        ExchangeSetup setup = exchange_setup();
        setup.*slot = program(name, body);
        set_exchange_setup(setup);
    }
};

struct ReplacingStep {
    const char* name;
    bool load_cases_go;  // the old conditions go with the old structure
    std::function<bool(const Folders&)> run;
};

const ReplacingStep replacing_steps[] = {
    {"create_mesh", true,
     [](const Folders& f) {
         g_stl_path = f.chosen("part.stl", "solid part\nendsolid part\n");
         const FreeMesherSetup setup{
             f.work, f.program("tetgen", "cat > vyki1.txt <<END\n" + std::string(tetrahedron_structure) + "END\n"), ""};
         return remesh({FreeMesher::tetgen, 1, 10, 0}, setup).outcome == FreeMeshOutcome::finished;
     }},
    {"delete_mesh", true,
     [](const Folders& f) {
         return delete_mesh({f.work, "", ""}) == 0;
     }},
    {"mapped_mesh", true,
     [](const Folders& f) {
         MeshRuleText rule{"1", "1", "1", {"2", "2", "2"}, {"E", "E", "E"}};
         const std::string vykn = f.program(
             "vykn", "cat > vyki1.txt <<END\n" + std::string(hexahedron_structure) + "END\necho ok > vykn.log\n");
         return run_mapped_mesher({rule}, {f.work, vykn}).finished;
     }},
    {"abaqus_import", false,
     [](const Folders& f) {
         f.use(&ExchangeSetup::vykainp, "vykainp",
               "echo model > vyki1.txt; echo loads > vyki2.txt; echo Start > vykainp.log\n");
         return convert_abaqus_file(f.chosen("part.inp", "*Heading\n")).ok;
     }},
    {"ansys_import", false,
     [](const Folders& f) {
         f.use(&ExchangeSetup::vykans, "vykans", "echo model > vyki1.txt\n");
         return convert_ansys_file(f.chosen("part.ans", "/PREP7\n")).ok;
     }},
    {"nastran_import", false,
     [](const Folders& f) {
         f.use(&ExchangeSetup::vykg, "vykg", "echo model > vyki1.txt; echo 120 tetrahed. detected > vykg.log\n");
         return convert_vykg_file(f.chosen("part.nas", "GRID\n"), false, 0).ok;
     }},
    {"cosmos_import", false,
     [](const Folders& f) {
         f.use(&ExchangeSetup::vykg, "vykg", "echo model > vyki1.txt; echo 120 tetrahed. detected > vykg.log\n");
         return convert_vykg_file(f.chosen("part.cos", "ND\n"), true, 0).ok;
     }},
    {"dxf_import", false,
     [](const Folders& f) {
         f.use(&ExchangeSetup::vykx, "vykx", "echo model > vyki1.txt; echo ok > vykx.log\n");
         return convert_dxf_file(f.chosen("part.dxf", "0\nEOF\n"), 0).ok;
     }},
    {"structure_file_import", false,
     [](const Folders& f) {
         f.work_here();
         return import_input_file(f.chosen("model.txt", hexahedron_structure), 0, false).ok;
     }},
    {"superelement_file_import", false,
     [](const Folders& f) {
         f.use(&ExchangeSetup::vykn, "vykn",
               "cat > vyki1.txt <<END\n" + std::string(hexahedron_structure) + "END\necho ok > vykn.log\n");
         return import_input_file(f.chosen("super.txt", std::string(hexahedron_structure) + "1 1\n2 E 2 E 2 E\n"), 1,
                                  true)
             .ok;
     }},
};

// A failure names the step, not its bytes.
void PrintTo(const ReplacingStep& step, std::ostream* out) { *out << step.name; }

// The management file of the example with the simulation type and a load case, a
// surface load and a combination to compute.
std::string management_text(int simulation_type) {
    std::string text = read_text_file(std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vykmanage.txt");
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"SIMCASE", std::to_string(simulation_type)},
                                     {"IQFLAG", "1"},
                                     {"LOADSELECT", "1"}}) {
        const std::size_t at = text.find(key);
        const std::size_t digit = text.find_first_of("0123456789", at + key.size());
        text.replace(digit, 1, value);
    }
    return text;
}

class ResultKinds : public ::testing::TestWithParam<std::tuple<ReplacingStep, int>> {
protected:
    void SetUp() override {
        g_language = language_english;
        set_up_small_model();
        before = user_interface();
        UserInterface ui = console_user_interface();
        ui.remove_result_displays = [] { ++g_result_displays_removed; };
        install_user_interface(ui);
        g_result_displays_removed = 0;
    }
    void TearDown() override {
        install_user_interface(before);
        set_exchange_setup({});
        g_stl_path.clear();
        g_display_mode = display_shaded;
        g_selected_loadcase = no_loadcase_chosen;
        reset_project_globals();
    }

    UserInterface before;
};

TEST_P(ResultKinds, NoResultOfAnyKindOutlivesTheStructureItWasComputedOn) {
    const ReplacingStep& step = std::get<0>(GetParam());
    const int type = std::get<1>(GetParam());
    ProjectFolderTest folder;
    const Folders f{folder.project(), folder.work() + "/work", folder.work() + "/outside"};
    fs::create_directories(f.work);
    fs::create_directories(f.outside);
    g_simulation_type = type;
    point_project_paths_at_folder();
    write_text_file(folder.project_file("vykmanage.txt"), management_text(type));
    write_text_file(folder.project_file("vyki1.txt"), hexahedron_structure);
    write_text_file(folder.project_file("vyki1_stl.txt"), tetrahedron_structure);
    for (const char* name : {"vyki2.txt", "vyki5.txt", "vykloadcase.txt"})
        write_text_file(folder.project_file(name), "old conditions\n");
    // Every file of every kind the program knows, and those of the test's own list, in
    // the project and in the working folder.
    std::vector<std::string> held(std::begin(held_result_files), std::end(held_result_files));
    for (const ResultKindFacts& kind : result_kinds())
        held.push_back(kind.numbered ? std::string(kind.name) + "7.txt" : kind.name);
    for (const std::string& name : held) {
        write_text_file(f.project + "/" + name, "old\n");
        write_text_file(f.work + "/" + name, "old\n");
    }
    // The mark of a result set left half replaced stands in the project only.
    write_text_file(folder.project_file("vykresults.incomplete"), "");
    EXPECT_EQ(project_has_results(), results_marker(type) != nullptr);
    g_selected_loadcase = 1;
    g_display_mode = display_stress_corner_nodes;

    ASSERT_TRUE(step.run(f));

    for (const std::string& name : held) {
        EXPECT_FALSE(fs::exists(f.project + "/" + name)) << name << " in the project";
        EXPECT_FALSE(fs::exists(f.work + "/" + name)) << name << " in the working folder";
    }
    EXPECT_FALSE(fs::exists(folder.project_file("vykresults.incomplete")));
    EXPECT_TRUE(result_files_in_folder(f.project, true).empty());
    // The postprocessor offers nothing: no results, no case, its panel and pages gone.
    EXPECT_FALSE(project_has_results());
    EXPECT_EQ(g_selected_loadcase, no_loadcase_chosen);
    EXPECT_NE(g_display_mode, display_stress_corner_nodes);
    EXPECT_GE(g_result_displays_removed, 1);
    if (step.load_cases_go) {
        for (const char* name : {"vyki2.txt", "vyki5.txt", "vykloadcase.txt"})
            EXPECT_FALSE(fs::exists(folder.project_file(name))) << name;
        // The condition panel asks for a first case again, and nothing counts a
        // surface load or a combination that is gone.
        for (const char* key : {"LOADCASE", "IQFLAG", "LOADSELECT"}) {
            std::string value;
            ASSERT_EQ(get_manage_value(key, value), 0) << key;
            EXPECT_EQ(value, "0") << key;
        }
        EXPECT_EQ(g_loadcase_count, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, ResultKinds,
                         ::testing::Combine(::testing::ValuesIn(replacing_steps), ::testing::Range(1, 7)),
                         [](const ::testing::TestParamInfo<std::tuple<ReplacingStep, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_type" +
                                 std::to_string(std::get<1>(info.param));
                         });

}  // namespace
