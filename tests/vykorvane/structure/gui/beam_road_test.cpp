// A beam cantilever made the way a user makes one, for each beam type the creation
// panel offers: a new project in a fresh installation whose environment file
// vykenviro wrote, the nodes and elements typed into the Create Rods/Beams panel,
// the section from the cross-section calculator's circle, a material of the
// database, a load case, the clamp and the tip force through the condition panel,
// Save, and RUN on the solver page, which starts the real vykr with CalculiX. The
// results the run brings back hold beam theory's deflection and a clamp that carries
// the load. The crane girder's walk-through goes the same road with the values it
// prints and reaches the deflection it prints.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "road_test_support.h"
#include "solver_models.h"
#include "temp_folder.h"
#include "vykorvane/conditions/loadcase_state.h"
#include "vykorvane/material/gui/material_pages.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/structure/gui/element_parameter_page.h"
#include "vykorvane/view/gui/tool_panel_place.h"

namespace fs = std::filesystem;

namespace {

struct BeamRoadCase {
    const char* name;
    int type;
    int type_entry;  // entry of the panel's type list
};

const BeamRoadCase road_cases[] = {
    {"plane_beam", 13, 3},
    {"space_beam", 2, 4},
    {"shaft", 5, 5},
};

void PrintTo(const BeamRoadCase& c, std::ostream* out) { *out << c.name; }

// The calculator's circle D = 10 with the program's pi 3.141593.
const double circle_inertia = 3.141593 * 10 * 10 * 10 * 10 / 64;

// A fresh installation with the main window open, the solver page running the real
// vykr in a working folder of its own.
class InstalledProgramRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        ASSERT_NO_FATAL_FAILURE(install.install_fresh(VYK_VYKENVIRO_EXE));
        work = install.make_working_folder("work");
        set_solver_page_run_setup({work, VYKR_PROGRAM, VYKH_PROGRAM, ""});
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override { close_road_window(); }

    InstallationFolder install;
    std::string work;
};

// The preprocessor panel with a new load case, chosen in its list.
void add_load_case() {
    ASSERT_EQ(show_preprocessor_panel(), 0);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "Add"));
    }
    select_tree_row(find_widget(g_side_panel_box, GTK_TYPE_TREE_VIEW), 1);
}

// RUN on the solver page, OK in the start box, and the run finished (vykr's log of the
// working folder `work` says why not).
void run_the_solver(const std::string& work) {
    ASSERT_EQ(show_solver_page(), 0);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "RUN"));
    }
    ASSERT_EQ(last_status(), "Vyk: Calculation finished!") << read_text_file(work + "/vykr.log");
}

const char* const clamp = "Constraint (all directions)";

class BeamRoad : public InstalledProgramRoad, public ::testing::WithParamInterface<BeamRoadCase> {};

TEST_P(BeamRoad, TheCantileverBuiltInTheProgramSolvesToBeamTheory) {
    const BeamRoadCase& c = GetParam();
    const int elements = 10;
    const double length = 500, force = -100;

    // File > New on an empty folder.
    const std::string project = install.make_folder(std::string("beam ") + c.name);
    {
        ScriptedAnswers answers({choose_folder(project)});
        activate(menu_item("New"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    ASSERT_EQ(g_project_dir, project);

    // Nodes along x, then the elements of the chosen type between them.
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i <= elements; ++i) points.push_back({length * i / elements, 0, 0});
    ASSERT_NO_FATAL_FAILURE(create_beam_chain(points, c.type_entry));
    // The section values of every element from the calculator's circle D = 10.
    ASSERT_NO_FATAL_FAILURE(section_from_calculator(elements, c.type, "Circle", {{0, "10"}}));
    // Steel of the database for every element.
    ASSERT_NO_FATAL_FAILURE(assign_database_material("S235JR"));
    // A load case, the clamp at node 1 and the force at the tip.
    ASSERT_NO_FATAL_FAILURE(add_load_case());
    ASSERT_NO_FATAL_FAILURE(
        apply_node_conditions({{1, clamp, "0"}, {elements + 1, "Force DOF 2 (y-direction)", "-100"}}));
    ASSERT_NO_FATAL_FAILURE(run_the_solver(work));

    const int nodes = elements + 1;
    NodeValues u, f;
    long load_case = 0;
    ASSERT_TRUE(read_displacements_file(project + "/vyko2.txt", nodes, u, load_case));
    ASSERT_TRUE(read_nodal_forces_file(project + "/vyko4.txt", nodes, f));
    // S235JR's E = 210000; a beam of 50 diameters hardly shears (0.02 %).
    const double expected = force * length * length * length / (3 * 210000.0 * circle_inertia);
    EXPECT_NEAR(u.y[nodes - 1] / expected, 1.0, 0.002) << u.y[nodes - 1] << " vs " << expected;
    // The clamp's force comes from the printed digits of the beams' ends, of which ten
    // short elements lose a few.
    EXPECT_NEAR(f.x[0], 0.0, 1e-4 * std::fabs(force));
    EXPECT_NEAR(f.y[0], -force, 1e-4 * std::fabs(force));
    EXPECT_NEAR(f.z[0], 0.0, 1e-4 * std::fabs(force));
}

// A portal frame, columns 6 m high and a beam 4 m wide, one element per member,
// built the same way: the feet clamped through the condition panel, a sway force at
// the top of the left column. The stiffness method with stiff members along their
// axes gives the sway H h^3 (3 k + 2) / (12 E I (6 k + 1)), k = (I / b) / (I / h).
TEST_P(BeamRoad, ThePortalFrameBuiltInTheProgramSwaysAsTheStiffnessMethodSays) {
    const BeamRoadCase& c = GetParam();
    const double height = 6000, width = 4000, sway = 0.01;
    const std::string project = install.make_folder(std::string("portal ") + c.name);
    {
        ScriptedAnswers answers({choose_folder(project)});
        activate(menu_item("New"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(make_portal_frame(width, height, c.type_entry, c.type, 10));
    ASSERT_NO_FATAL_FAILURE(add_load_case());
    ASSERT_NO_FATAL_FAILURE(apply_node_conditions(
        {{1, clamp, "0"}, {4, clamp, "0"}, {2, "Force DOF 1 (x-direction)", std::to_string(sway)}}));
    ASSERT_NO_FATAL_FAILURE(run_the_solver(work));

    NodeValues u, f;
    long load_case = 0;
    ASSERT_TRUE(read_displacements_file(project + "/vyko2.txt", 4, u, load_case));
    ASSERT_TRUE(read_nodal_forces_file(project + "/vyko4.txt", 4, f));
    const double k = height / width;
    const double expected =
        sway * height * height * height * (3 * k + 2) / (12 * 210000.0 * circle_inertia * (6 * k + 1));
    EXPECT_NEAR(u.x[1], expected, 0.01 * expected) << "top of the left column";
    EXPECT_NEAR(u.x[2], expected, 0.01 * expected) << "top of the right column";
    EXPECT_NEAR(f.x[0] + f.x[3], -sway, 1e-4 * sway) << "the feet carry the sway force";
}

INSTANTIATE_TEST_SUITE_P(PanelTypes, BeamRoad, ::testing::ValuesIn(road_cases),
                         [](const auto& info) { return std::string(info.param.name); });

using WalkThrough = InstalledProgramRoad;

// The crane girder's "Building it yourself", step by step with the values it prints,
// reaches the deflection at mid-span the walk-through prints.
TEST_F(WalkThrough, CraneGirderAsTheExamplePrintsIt) {
    const std::string project = install.make_folder("crane girder");
    {
        ScriptedAnswers answers({choose_folder(project)});
        activate(menu_item("New"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i <= 16; ++i) points.push_back({500.0 * i, 0, 0});
    ASSERT_NO_FATAL_FAILURE(create_beam_chain(points, 4));  // "Beam No. 2 (3D)"

    activate(menu_item("Apply parameters of elements"));
    GtkWidget* page = element_parameter_page();
    ASSERT_NE(page, nullptr);
    type_into(page, {"1", "16"});
    click(find_button(page, "Edit Entry Table - GO"));
    ASSERT_EQ(last_status(), "Parameters for element(s) of type nr.2");
    type_into(page, {"1", "16", "14910", "85630000", "150", "251700000", "150", "1850000", "97400"});
    click(find_button(page, "Add"));
    ASSERT_EQ(last_status(), "Parameters of element(s) 1 to 16 added");
    click(find_button(page, "Save"));
    ASSERT_EQ(last_status(), "Parameters of elements saved");
    click(find_button(page, "Close"));

    ASSERT_NO_FATAL_FAILURE(assign_database_material("S235JR"));
    ASSERT_NO_FATAL_FAILURE(add_load_case());
    // The rows of the walk-through.
    ASSERT_NO_FATAL_FAILURE(apply_node_conditions({
        {1, "Constraint DOF 1 (x-direction)", "0"},
        {1, "Constraint DOF 2 (y-direction)", "0"},
        {1, "Constraint DOF 3 (z-direction)", "0"},
        {1, "Torsion  DOF 4 (x-axis)", "0"},
        {17, "Constraint DOF 2 (y-direction)", "0"},
        {17, "Constraint DOF 3 (z-direction)", "0"},
        {9, "Force DOF 2 (y-direction)", "-50000"},
    }));
    ASSERT_NO_FATAL_FAILURE(run_the_solver(work));

    NodeValues u;
    long load_case = 0;
    ASSERT_TRUE(read_displacements_file(project + "/vyko2.txt", 17, u, load_case));
    char measured[32];
    std::snprintf(measured, sizeof measured, "%.4g", u.y[8]);
    EXPECT_EQ(measured, printed_figure("crane_girder_deflection")) << "node 9, at mid-span";
}

}  // namespace
