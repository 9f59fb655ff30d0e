// A project closed and the next one made: the example opened through the File menu, its
// load case chosen and the condition panel open, then Close, New, an ABAQUS deck
// imported with the real vykainp, conditions put on through the real menu, panels
// and dialogs, and the real vykr (with CalculiX) solving them. Nothing of the first
// project may reach the second: the panel asks for a first case, the case carries
// the new name, the solver finds it, and the solution carries exactly the new load.
#include "dialog_test_support.h"
#include "formats/result_files.h"
#include "temp_folder.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/conditions/gui/loadcase_list.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/surface_adjacency.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/widgets/modal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The cantilever of the deck: length 1000 along x, a 100 x 100 section, 20-node
// hexahedra 10 x 2 x 2, steel.
constexpr double length = 1000.0, side = 100.0, young = 210000.0;
constexpr int cells_x = 10, cells_yz = 2;

// The deck with nodes at the corners and edge midpoints of the cells: grid points of
// the half-cell grid with at most one odd index.
std::string cantilever_deck() {
    std::map<std::tuple<int, int, int>, int> id;
    std::string nodes = "*Node\n";
    for (int k = 0; k <= 2 * cells_yz; ++k)
        for (int j = 0; j <= 2 * cells_yz; ++j)
            for (int i = 0; i <= 2 * cells_x; ++i) {
                if (i % 2 + j % 2 + k % 2 > 1) continue;
                const int n = static_cast<int>(id.size()) + 1;
                id[{i, j, k}] = n;
                char line[96];
                std::snprintf(line, sizeof line, "%d, %.6f, %.6f, %.6f\n", n, i * length / (2 * cells_x),
                              j * side / (2 * cells_yz), k * side / (2 * cells_yz));
                nodes += line;
            }
    std::string elements = "*Element, type=C3D20, elset=Beam\n";
    int number = 0;
    for (int k = 0; k < cells_yz; ++k)
        for (int j = 0; j < cells_yz; ++j)
            for (int i = 0; i < cells_x; ++i) {
                // Corners counter-clockwise below, then above; then the edge midpoints
                // below, above and upright, in the deck's order.
                const int c[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                     {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
                const int e[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
                std::vector<int> list;
                for (const auto& p : c) list.push_back(id.at({2 * i + p[0], 2 * j + p[1], 2 * k + p[2]}));
                for (const auto& d : e)
                    list.push_back(id.at({2 * i + (c[d[0]][0] + c[d[1]][0]) / 2, 2 * j + (c[d[0]][1] + c[d[1]][1]) / 2,
                                          2 * k + (c[d[0]][2] + c[d[1]][2]) / 2}));
                elements += std::to_string(++number);
                for (std::size_t p = 0; p < list.size(); ++p)
                    elements += (p == 15 ? ",\n" : ", ") + std::to_string(list[p]);
                elements += "\n";
            }
    return "*Heading\nnext project\n" + nodes + elements +
           "*Solid Section, elset=Beam, material=Steel\n*Material, name=Steel\n*Elastic\n210000., 0.3\n";
}

std::string status_text() { return gtk_label_get_text(GTK_LABEL(GTK_STATUSBAR(g_status_bar)->label)); }

// Waits until the chooser reports `path` as its file (it looks folders up in the
// background, as it does for a user), then answers OK.
DialogAnswer pick_file(const std::string& path) {
    return [path](GtkDialog* dialog) -> gint {
        GtkWidget* chooser = GTK_IS_FILE_CHOOSER(dialog) ? GTK_WIDGET(dialog)
                                                         : find_widget(GTK_WIDGET(dialog), GTK_TYPE_FILE_CHOOSER_WIDGET);
        EXPECT_NE(chooser, nullptr);
        if (!chooser) return GTK_RESPONSE_CANCEL;
        gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), path.c_str());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            process_events();
            gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
            const bool same = name && path == name;
            g_free(name);
            if (same) return GTK_RESPONSE_OK;
            g_usleep(5000);
        }
        ADD_FAILURE() << "the chooser did not take " << path;
        return GTK_RESPONSE_CANCEL;
    };
}

DialogAnswer name_answer(const std::string& name) {
    return [name](GtkDialog* dialog) {
        GtkWidget* entry = find_widget(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
        if (entry) gtk_entry_set_text(GTK_ENTRY(entry), name.c_str());
        return static_cast<gint>(GTK_RESPONSE_OK);
    };
}

class NextProject : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        example = install.make_folder("cantilever", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
        fresh = install.make_folder("fresh");
        work = install.make_folder("work");
        outside = install.make_folder("outside");
        g_project_open = flag_off;
        g_simulation_type = simulation_linear_strength;
        ASSERT_TRUE(build_main_window());
        // The real status bars, side panels and pages: Close removes what stands.
        install_gtk_user_interface();
        set_solver_page_run_setup({work, VYKR_PROGRAM, VYKH_PROGRAM, ""});
        ExchangeSetup exchange;
        exchange.working_folder = work;
        exchange.vykainp = VYKAINP_PROGRAM;
        set_exchange_setup(exchange);
    }

    void TearDown() override {
        if (current_tool_panel()) close_tool_panel();
        remove_side_panel();
        g_display_mode = display_shaded;
        g_selected_loadcase = no_loadcase_chosen;
        if (g_surface_view_state == surface_view_surface) switch_surface_set();
        g_surface_view_state = surface_view_not_built;
        g_surface_view_initialized = flag_off;
        g_surface_extracted = flag_off;
        g_constraints_started = flag_off;
        clear_node_face_adjacency();
        if (g_main_window) gtk_widget_destroy(g_main_window);
        g_main_window = nullptr;
        process_events();
        g_side_panel_kind = side_panel_none;
        set_modal_answerer(nullptr);
        set_solver_page_run_setup({});
        set_exchange_setup({});
    }

    void activate(const std::string& item, const std::string& within) {
        gtk_menu_item_activate(GTK_MENU_ITEM(menu_item(item, within)));
        process_events();
    }

    // Preprocessor > Constraints of the menu bar (the Toolbars menu has a Preprocessor too).
    void open_conditions() {
        for (GtkWidget* top : children_of(children_of(g_main_vbox).at(0))) {
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(top));
            GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top));
            if (label && GTK_IS_LABEL(label) && std::string(gtk_label_get_text(GTK_LABEL(label))) == "Preprocessor" &&
                submenu) {
                gtk_menu_item_activate(GTK_MENU_ITEM(find_menu_item(submenu, "Constraints")));
                process_events();
                return;
            }
        }
        ADD_FAILURE() << "no Preprocessor > Constraints";
    }

    // Chooses row `row` of the side panel's load-case list (row 0 is "--").
    void choose_row(int row) {
        ASSERT_NE(g_loadcase_list_box, nullptr);
        GtkWidget* view = find_widget(g_loadcase_list_box, GTK_TYPE_TREE_VIEW);
        ASSERT_NE(view, nullptr);
        GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
        gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), path);
        gtk_tree_path_free(path);
        process_events();
    }

    std::string manage_value(const std::string& key) {
        std::string value;
        EXPECT_EQ(get_manage_value(key, value), 0) << key;
        return value;
    }

    // Selects the nodes at x = `x` and applies row `row` of the kind list with `value`,
    // shared by the finite-element rules.
    void apply_at(double x, int row, const char* value) {
        const ConditionPanelWidgets& w = condition_panel_widgets();
        ASSERT_NE(w.panel, nullptr);
        for (std::int32_t n = 1; n <= g_node_count; ++n) g_node_picked[n - 1] = std::fabs(g_node_x[n] - x) < 1e-6;
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.kind), row);
        gtk_combo_box_set_active(GTK_COMBO_BOX(w.distribution), 0);
        gtk_entry_set_text(GTK_ENTRY(w.value), value);
        gtk_button_clicked(GTK_BUTTON(w.apply));
        process_events();
    }

    InstallationFolder install;
    std::string example, fresh, work, outside;
};

TEST_F(NextProject, NothingOfTheClosedProjectReachesTheNextOne) {
    // The example, its case chosen, the condition panel open.
    {
        ScriptedAnswers answers({choose_folder(example)});
        activate("Open project", "File");
        ASSERT_EQ(answers.titles(), std::vector<std::string>{"Choose project to be opened"});
    }
    ASSERT_EQ(g_project_dir, example);
    EXPECT_EQ(g_loadcase_count, 1) << "the case count is the project's LOADCASE";
    show_preprocessor_panel();
    choose_row(1);
    ASSERT_EQ(g_selected_loadcase, 1);
    ASSERT_EQ(g_selected_loadcase_name, "Lastfall_1");
    open_conditions();
    ASSERT_EQ(g_bc_panel_open, flag_on);

    activate("Close project", "File");
    EXPECT_EQ(current_tool_panel(), nullptr) << "the condition panel goes with its project";
    EXPECT_EQ(g_bc_panel_open, flag_off);
    EXPECT_EQ(g_loadcase_count, 0);
    EXPECT_EQ(g_selected_loadcase, no_loadcase_chosen);
    EXPECT_EQ(g_selected_loadcase_name, "");

    {
        ScriptedAnswers answers({choose_folder(fresh)});
        activate("New", "File");
        ASSERT_EQ(answers.titles(), std::vector<std::string>{"Choose empty project"});
    }
    ASSERT_EQ(g_project_dir, fresh);
    const std::string deck = outside + "/beam.inp";
    write_text_file(deck, cantilever_deck());
    {
        // The converter's notes, if it has any, come in a box after the file.
        ScriptedAnswers answers({pick_file(deck), respond(GTK_RESPONSE_OK)});
        activate("ABAQUS-files (*.INP)", "Import");
    }
    ASSERT_EQ(g_structure_loaded, flag_on) << status_text();
    ASSERT_EQ(g_element_count, cells_x * cells_yz * cells_yz);
    EXPECT_EQ(manage_value("LOADCASE"), "0");

    // No case yet: the panel asks for the first one instead of opening on the old one.
    {
        ScriptedAnswers answers({name_answer("Tip")});
        open_conditions();
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Add loadcase"});
    }
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(read_text_file(fresh + "/vyki2.txt"), "0 1 0 0 0 0 Tip\n");
    EXPECT_EQ(manage_value("LOADCASE"), "1");

    // The new case: clamped at x = 0, 100 down at the tip, saved and solved.
    show_preprocessor_panel();
    choose_row(1);
    ASSERT_EQ(g_selected_loadcase, 1);
    open_conditions();
    ASSERT_EQ(g_bc_panel_open, flag_on);
    apply_at(0.0, 4, "0");         // Constraint (all directions)
    apply_at(length, 3, "-100");   // Force DOF 3 (z direction)
    gtk_button_clicked(GTK_BUTTON(condition_panel_widgets().save));
    process_events();
    const std::string constraints = read_text_file(fresh + "/vyki2.txt");
    EXPECT_EQ(constraints.substr(constraints.find(' '), constraints.find('\n') - constraints.find(' ')),
              " 1 0 0 0 0 Tip");

    show_solver_page();
    // The direct solver, so that the balance holds to rounding.
    ASSERT_NE(g_solver_type_combo, nullptr);
    gtk_combo_box_set_active(GTK_COMBO_BOX(g_solver_type_combo), 0);
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "RUN")));
        process_events();
    }
    ASSERT_EQ(status_text(), "Vyk: Calculation finished!");

    // The reactions carry the load, no more and no less: nothing of the example came along.
    const ReadResult<NodalForceFile> forces = read_nodal_force_file(fresh + "/vyko4.txt", g_node_count);
    ASSERT_TRUE(forces) << forces.error().text();
    ASSERT_EQ(forces->forces.size(), static_cast<std::size_t>(g_node_count));
    double reaction[3] = {0.0, 0.0, 0.0}, magnitude[3] = {0.0, 0.0, 0.0};
    for (std::int32_t n = 1; n <= g_node_count; ++n)
        if (std::fabs(g_node_x[n]) < 1e-6)
            for (int d = 0; d < 3; ++d) {
                const double r = forces->forces[static_cast<std::size_t>(n) - 1][static_cast<std::size_t>(d)];
                reaction[d] += r;
                magnitude[d] += std::fabs(r);
            }
    // CalculiX prints each reaction to seven digits: their sum holds to 1e-6 of the
    // sum of their sizes.
    EXPECT_NEAR(reaction[2], 100.0, 1e-6 * magnitude[2]);
    EXPECT_NEAR(reaction[0], 0.0, 1e-6 * magnitude[0]);
    EXPECT_NEAR(reaction[1], 0.0, 1e-6 * magnitude[1]);

    // The tip deflection of a cantilever, F L^3 / (3 E I); the section's shear adds
    // under 1 % at this slenderness.
    const ReadResult<DisplacementFile> moved = read_displacement_file(fresh + "/vyko2.txt", g_node_count, false);
    ASSERT_TRUE(moved) << moved.error().text();
    ASSERT_EQ(moved->blocks.size(), 1u);
    double tip = 0.0;
    int tip_nodes = 0;
    for (std::int32_t n = 1; n <= g_node_count; ++n)
        if (std::fabs(g_node_x[n] - length) < 1e-6) {
            tip += moved->blocks[0].z[static_cast<std::size_t>(n) - 1];
            ++tip_nodes;
        }
    ASSERT_GT(tip_nodes, 0);
    const double inertia = side * side * side * side / 12.0;
    const double beam = -100.0 * length * length * length / (3.0 * young * inertia);
    EXPECT_NEAR(tip / tip_nodes / beam, 1.0, 0.02);
    RecordProperty("tip_deflection_over_beam_theory", std::to_string(tip / tip_nodes / beam));
    RecordProperty("support_reaction_z", std::to_string(reaction[2]));
}

}  // namespace
