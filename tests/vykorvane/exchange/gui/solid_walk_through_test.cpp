// The motorcycle crank's "Building it yourself" as a user follows it in a fresh
// installation whose environment file vykenviro wrote: a new project, the mesh deck
// shipped beside the example imported through the Import/Export panel with the real
// vykainp with its material, steel of the database over it, a load case, both bores
// chosen in the condition panel by a Ctrl+click on the view and the surface-angle
// search, the clamp and the pin force applied and saved, and RUN on the solver page
// with the real vykr and CalculiX. The run reaches the bending stress the walk-through
// prints, and the walk-through names the boxes, rows and messages the window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "example_models.h"
#include "gl_test_window.h"
#include "road_test_support.h"
#include "study.h"
#include "temp_folder.h"
#include "formats/material_assignment_file.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/material/gui/material_pages.h"
#include "vykorvane/material/material_assignment.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/tool_panel_place.h"

namespace fs = std::filesystem;

namespace {

using namespace verification::motorcycle_crank;

// The nodes of the loaded model on the bore of radius `radius` about (cx, 0).
std::vector<int> bore_nodes(double cx, double radius) {
    std::vector<int> out;
    for (int n = 1; n <= g_node_count; ++n)
        if (std::fabs(std::hypot(g_node_x[n] - cx, g_node_y[n]) - radius) < verification::bore_tolerance)
            out.push_back(n);
    return out;
}

// The elements' corners among them: on the arm's sides, every 22.5 degrees about the
// centre (the mid-side nodes lie between, or half-way through the thickness).
std::vector<int> rim_corners(const std::vector<int>& bore, double cx) {
    const double step = verification::pi / 8;
    std::vector<int> out;
    for (int n : bore) {
        const double turns = std::atan2(g_node_y[n], g_node_x[n] - cx) / step;
        if (std::fabs(std::fabs(g_node_z[n]) - thickness / 2) < 1e-6 && std::fabs(turns - std::round(turns)) < 1e-6)
            out.push_back(n);
    }
    return out;
}

// The crank's walk-through in `language` ("engl" or "de"), its lines joined as the
// document shows them.
std::string walk_through(const std::string& language) {
    const std::string text = read_text_file(std::string(VYK_SOURCE_DIR) + "/docs/examples/" + language +
                                            (language == "de" ? "/motorrad-kurbelwelle.md" : "/motorcycle-crank.md"));
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            joined += text[i];
            continue;
        }
        joined += ' ';
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return joined;
}

class SolidWalkThrough : public ::testing::Test {
protected:
    // Room for the crank's 915 nodes and 104 elements of 20 nodes.
    static void SetUpTestSuite() { start_dialog_tests(5000); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        examples = install.make_folder("examples");
        fs::copy(std::string(VYK_SOURCE_DIR) + "/examples/motorcycle-crank", examples + "/motorcycle-crank");
        ASSERT_NO_FATAL_FAILURE(install.install_fresh(VYK_VYKENVIRO_EXE));
        work = install.make_working_folder("work");
        set_solver_page_run_setup({work, VYKR_PROGRAM, VYKH_PROGRAM, ""});
        ExchangeSetup exchange;
        exchange.working_folder = work;
        exchange.vykainp = VYKAINP_PROGRAM;
        set_exchange_setup(exchange);
        ASSERT_TRUE(build_main_window());
        process_events();
    }

    void TearDown() override {
        g_display_mode = display_shaded;
        g_selected_loadcase = no_loadcase_chosen;
        close_road_window();
    }

    // Ctrl+click on a corner of the bore's rim that the view shows: the first whose
    // click picks it alone (a click on a corner hidden behind the part picks the node in
    // front, which is let go again).
    static void ctrl_click_one_of(const std::vector<int>& corners) {
        for (int n : corners) {
            ctrl_click_drawn_node(n);
            process_events();
            if (picked_nodes() == std::vector<int>{n}) return;
            click(condition_panel_widgets().unselect);
        }
        ADD_FAILURE() << "no corner of the bore's rim could be clicked";
    }

    InstallationFolder install;
    std::string examples, work;
};

TEST_F(SolidWalkThrough, MotorcycleCrankAsTheExamplePrintsIt) {
    const std::string project = install.make_folder("crank");
    {
        ScriptedAnswers answers({choose_folder(project)});
        activate(menu_item("New"));
        ASSERT_EQ(answers.unexpected(), 0);
    }
    ASSERT_EQ(g_project_dir, project);

    // Import/Export on the toolbar, "Abaqus-File" under FE-structure, the shipped deck.
    click(main_toolbar_button("Import/Export"));
    {
        // The converter's note on the deck's elements comes in a box after the file.
        ScriptedAnswers answers(
            {choose_file(examples + "/motorcycle-crank/motorcycle-crank.inp"), respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "Abaqus-File"));
        ASSERT_EQ(answers.titles().size(), 2u);
        EXPECT_NE(walk_through("engl").find("\"" + answers.titles()[1] + "\""), std::string::npos)
            << "the walk-through names not the box that follows the import";
    }
    ASSERT_EQ(g_structure_loaded, flag_on) << last_status();
    ASSERT_EQ(g_node_count, 915);
    ASSERT_EQ(g_element_count, 104);

    // The deck's material came with the mesh: the material page names it as the deck
    // does, over every element, as the walk-through says.
    activate(menu_item("Select material"));
    const MaterialAssignmentPageWidgets& materials = material_assignment_page_widgets();
    ASSERT_NE(materials.page, nullptr);
    // The columns: name, part, from, through.
    const std::vector<std::string> row = {tree_rows(materials.assignment_list, 0).at(0),
                                          tree_rows(materials.assignment_list, 2).at(0),
                                          tree_rows(materials.assignment_list, 3).at(0)};
    EXPECT_EQ(tree_rows(materials.assignment_list, 0).size(), 1u);
    EXPECT_EQ(row, (std::vector<std::string>{"STEEL", "1", "104"}));
    click(materials.close);
    // S235JR over every element takes the place of the deck's material and says so; the
    // walk-through quotes what the status bar says, in each language.
    ASSERT_NO_FATAL_FAILURE(assign_database_material("S235JR"));
    const ReadResult<MaterialAssignmentFile> assigned = read_material_assignment_file(project + "/vykmat.txt");
    ASSERT_TRUE(assigned);
    ASSERT_EQ(assigned->lines.size(), 1u);
    EXPECT_EQ(assigned->lines[0].first_element, "1");
    EXPECT_EQ(assigned->lines[0].last_element, "104");
    EXPECT_EQ(assigned->lines[0].material_file, "1.csv");
    for (const char* language : {"engl", "de"}) {
        std::vector<ProjectMaterialRow> rows = {{"STEEL", {"1", "104", "2", "1", "0", "mat1_STEEL.csv"}}};
        AssignmentRequest add;
        add.structure_loaded = true;
        add.material_chosen = true;
        add.material_name = "S235JR";
        add.material_number = 1;
        add.integration_order = "2";
        add.element_count = 104;
        const AssignmentChange change = add_assignment_row(rows, add, language[0] == 'd' ? 1 : 2, 10);
        if (language[0] == 'e') {
            EXPECT_TRUE(pushed(change.message)) << change.message;
        }
        const std::string text = walk_through(language);
        EXPECT_NE(text.find("\"STEEL\""), std::string::npos) << language << ": not the material the page shows";
        EXPECT_NE(text.find("\"" + change.message + "\""), std::string::npos) << language << ": " << change.message;
    }

    ASSERT_EQ(show_preprocessor_panel(), 0);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "Add"));
    }
    choose_loadcase_row(1);
    ASSERT_EQ(g_selected_loadcase, 1);
    click(find_button(g_side_panel_box, "Apply constraints"));
    const ConditionPanelWidgets& w = condition_panel_widgets();
    ASSERT_NE(w.panel, nullptr);

    // Each bore as the walk-through chooses it: a node of its rim, the search over the
    // faces that bend by no more than 30 degrees, which stops at the flat sides.
    const struct {
        const char* what;
        double cx, radius;
        const char* kind;
        const char* value;
    } bores[] = {
        {"the journal's bore", 0, journal_bore, "Constraint (all directions)", "0"},
        {"the pin's bore", throw_, pin_bore, "Force DOF 2 (y-direction)", "-5000"},
    };
    for (const auto& b : bores) {
        SCOPED_TRACE(b.what);
        const std::vector<int> bore = bore_nodes(b.cx, b.radius);
        ASSERT_FALSE(bore.empty());
        const std::vector<int> corners = rim_corners(bore, b.cx);
        ASSERT_EQ(corners.size(), 32u) << "16 about each side of the arm";
        ASSERT_NO_FATAL_FAILURE(ctrl_click_one_of(corners));
        gtk_entry_set_text(GTK_ENTRY(w.angle), "30");
        click(w.calculate);
        // The corners of the bore's faces; Apply adds the faces' mid-side nodes.
        EXPECT_EQ(picked_nodes(), corners);
        ASSERT_NO_FATAL_FAILURE(choose_entry_text(w.kind, b.kind));
        ASSERT_NO_FATAL_FAILURE(choose_entry_text(w.distribution, "Calculation with FE-rules"));
        gtk_entry_set_text(GTK_ENTRY(w.value), b.value);
        click(w.apply);
        click(w.unselect);
    }
    click(w.save);
    // The conditions so saved are the shipped example's, node for node; only the load
    // case's name, the last word of the first line, follows the language.
    const auto without_case_name = [](std::string text) {
        const std::size_t end = text.find('\n'), name = text.rfind(' ', end);
        return name == std::string::npos ? text : text.erase(name, end - name);
    };
    EXPECT_EQ(without_case_name(read_text_file(project + "/vyki2.txt")),
              without_case_name(read_text_file(examples + "/motorcycle-crank/vyki2.txt")));

    ASSERT_EQ(show_solver_page(), 0);
    ASSERT_NO_FATAL_FAILURE(choose_entry_text(g_solver_type_combo, "Cholesky: direct"));
    ASSERT_NO_FATAL_FAILURE(choose_entry_text(g_stress_criterion_combo, "von Mises stresses"));
    ASSERT_NO_FATAL_FAILURE(choose_entry_text(g_integration_order_combo, "2x2(x2) Gauss points"));
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "RUN"));
    }
    ASSERT_EQ(last_status(), "Vyk: Calculation finished!") << read_text_file(work + "/vykr.log");

    // The corner node on the arm's upper edge in the middle of its straight run.
    int node = 0;
    const double section = (straight_from + straight_to) / 2;
    for (int n = 1; n <= g_node_count && node == 0; ++n)
        if (std::hypot(g_node_x[n] - section, g_node_y[n] - arm_width / 2, g_node_z[n] - thickness / 2) < 1e-6)
            node = n;
    ASSERT_NE(node, 0);
    char measured[32];
    std::snprintf(measured, sizeof measured, "%.4g", verification::corner_stress(project, node));
    EXPECT_EQ(measured, printed_figure("motorcycle_crank_bending"));
    // The journal carries the pin force back: the reactions in y balance it.
    const double reaction = verification::force_sum(project, 2, [](double x, double y, double) {
        return std::fabs(std::hypot(x, y) - journal_bore) < verification::bore_tolerance;
    });
    EXPECT_NEAR(reaction, force, 1e-4 * force);
}

}  // namespace
