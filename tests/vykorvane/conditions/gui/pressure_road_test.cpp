// A pressure on the free end of the example cantilever, from the condition panel to the
// solver and the ABAQUS export, in the main window built in this process under the
// virtual display: the Preprocessor toolbar button, the project's load case in the
// side panel's list, its "Apply constraints" button, a rubber band drawn with the left
// Alt key and the left button over the free end, the panel's Pressure row, Apply and
// Save; then the Solver toolbar button and RUN with the real vykr and CalculiX, and the
// export with the real vykaexp. The answers are checked against the statics of the bar.
#include "dialog_test_support.h"
#include "road_test_support.h"
#include "gl_test_window.h"
#include "model_test_support.h"
#include "formats/result_files.h"
#include "formats/structure_file.h"
#include "temp_folder.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/exchange/exchange_runs.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/tool_panel_place.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The example: 1000 long along x, a 100 x 100 section, E 210000, Poisson's ratio 0.3,
// clamped at x = 0; its load case pulls each of the nine end nodes by -100 along y.
constexpr double length = 1000.0, side = 100.0, young = 210000.0, poisson = 0.3, end_force_y = -900.0;
const std::vector<int> end_nodes = {11, 22, 33, 44, 55, 66, 77, 88, 99};
const std::vector<int> clamped_nodes = {1, 12, 23, 34, 45, 56, 67, 78, 89};

class PressureRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        project = install.make_folder("cantilever", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
        // The program folder is the working folder of the outside programs, with the
        // dimension file they read as the installation brings it.
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", install.program() + "/vyk.dyn",
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(set_project_folder(0, project), 0);
        load_project_structure();
        ASSERT_EQ(g_simulation_type, simulation_linear_strength);
        ASSERT_TRUE(build_main_window());
        process_events();
        set_solver_page_run_setup({install.program(), VYKR_PROGRAM, VYKH_PROGRAM, ""});
        ExchangeSetup exchange;
        exchange.working_folder = install.program();
        exchange.vykaexp = VYKAEXP_PROGRAM;
        set_exchange_setup(exchange);
    }

    void TearDown() override {
        if (current_tool_panel()) close_tool_panel();
        g_display_mode = display_shaded;
        g_selected_loadcase = no_loadcase_chosen;
        remove_side_panel();
        forget_condition_surface();
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_side_panel_kind = side_panel_none;
        g_tool_panel_open = flag_off;
        set_solver_page_run_setup({});
        set_exchange_setup({});
    }

    InstallationFolder install;
    std::string project;
};

// The sums of the *CLOAD lines of a deck along x, y and z.
std::array<double, 3> concentrated_loads(const std::string& deck) {
    std::array<double, 3> sums{};
    std::istringstream in(deck);
    std::string line;
    bool loads = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '*') {
            loads = line.rfind("*CLOAD", 0) == 0;
            continue;
        }
        long node = 0, dof = 0;
        double value = 0.0;
        if (loads && std::sscanf(line.c_str(), "%ld, %ld, %lf", &node, &dof, &value) == 3 && dof >= 1 && dof <= 3)
            sums[static_cast<std::size_t>(dof - 1)] += value;
    }
    return sums;
}

TEST_F(PressureRoad, APressureOnTheFreeEndReachesTheSolverAndTheExport) {
    const double pressure = 1.0, area = side * side;

    click(main_toolbar_button("Preprocessor"));
    choose_loadcase_row(1);
    ASSERT_EQ(g_selected_loadcase, 1);
    click(find_button(g_side_panel_box, "Apply constraints"));
    const ConditionPanelWidgets& w = condition_panel_widgets();
    ASSERT_NE(w.panel, nullptr);

    draw_pick_band_over(end_nodes, 6);
    ASSERT_EQ(picked_nodes(), end_nodes);
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.kind), 0);  // "Pressure"
    gtk_entry_set_text(GTK_ENTRY(w.value), "1");
    click(w.apply);
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(last_status(), "Condition applied: 9 nodes, 4 faces, total force 10000");
    click(w.save);
    EXPECT_EQ(current_tool_panel(), nullptr);
    // Every reader of the model learns from the structure file that surface loads apply.
    const ReadResult<StructureHeaderLine> header = read_structure_header(project + "/vyki1.txt");
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->header.surface_load_flag, 1);
    EXPECT_EQ(read_text_file(project + "/vyki5.txt").substr(0, 14), "4 1 Lastfall_1");

    // The ABAQUS deck carries the pressure as nodal forces: their sum is the whole load.
    const std::string deck = install.root() + "/cantilever.inp";
    const ExchangeOutcome exported = export_abaqus_file(deck);
    ASSERT_TRUE(exported.ok) << exported.status;
    const std::array<double, 3> deck_loads = concentrated_loads(read_text_file(deck));
    EXPECT_NEAR(deck_loads[0], -pressure * area, 1e-6 * pressure * area);
    EXPECT_NEAR(deck_loads[1], end_force_y, 1e-6 * std::fabs(end_force_y));

    click(main_toolbar_button("Solver"));
    // The direct solver: the reactions are then as exact as CalculiX prints them.
    ASSERT_NE(g_solver_type_combo, nullptr);
    gtk_combo_box_set_active(GTK_COMBO_BOX(g_solver_type_combo), 0);  // "Cholesky: direct"
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        click(find_button(g_side_panel_box, "RUN"));
    }
    ASSERT_FALSE(g_shell.status.empty());
    ASSERT_EQ(last_status(), "Vyk: Calculation finished!") << read_text_file(project + "/vykr.log");

    // The clamp carries the whole load: the pressure times the end face's area along x.
    const ReadResult<NodalForceFile> forces = read_nodal_force_file(project + "/vyko4.txt", g_node_count);
    ASSERT_TRUE(forces.ok());
    std::array<double, 3> reaction{}, carried{};
    for (int n : clamped_nodes)
        for (std::size_t k = 0; k < 3; ++k) {
            reaction[k] += forces->forces[static_cast<std::size_t>(n - 1)][k];
            carried[k] += std::fabs(forces->forces[static_cast<std::size_t>(n - 1)][k]);
        }
    EXPECT_NEAR(reaction[0], pressure * area, 1e-6 * pressure * area);
    // The clamp holds the bending moment with forces far larger than the end load, each
    // printed with seven digits: their sum is exact to 1e-6 of what they carry together.
    EXPECT_NEAR(reaction[1], -end_force_y, 1e-6 * carried[1]);

    // The free end: shortened by F L / (E A) = 0.0047619 (the mean over the end face, on
    // which the bending rotation cancels), and bent by F L^3 / (3 E I) + F L / (k G A)
    // with I = 100^4 / 12, G = E / 2.6 and k = 5/6: 0.171429 + 0.001337 = 0.172766.
    const ReadResult<DisplacementFile> moved = read_displacement_file(project + "/vyko2.txt", g_node_count, false);
    ASSERT_TRUE(moved.ok());
    ASSERT_FALSE(moved->blocks.empty());
    double tip_x = 0.0, tip_y = 0.0;
    for (int n : end_nodes) {
        tip_x += moved->blocks.front().x[static_cast<std::size_t>(n - 1)] / end_nodes.size();
        tip_y += moved->blocks.front().y[static_cast<std::size_t>(n - 1)] / end_nodes.size();
    }
    const double shortening = -pressure * area * length / (young * area);
    const double inertia = side * side * side * side / 12.0, shear = young / (2.0 * (1.0 + poisson));
    const double bending = end_force_y * length * length * length / (3.0 * young * inertia) +
        end_force_y * length / (5.0 / 6.0 * shear * area);
    // 2 %: the clamp stops the Poisson contraction at the root, which bar theory does
    // not know. The bending, with two elements through the section, stays within 3 %.
    EXPECT_NEAR(tip_x / shortening, 1.0, 0.02) << tip_x << " against " << shortening;
    EXPECT_NEAR(tip_y / bending, 1.0, 0.03) << tip_y << " against " << bending;
}

}  // namespace
