// The results of the example cantilever as a user reaches them: a fresh installation
// whose environment file vykenviro writes, the real solver vykr and the add-on vykei
// (CalculiX computes), started from the solver page's RUN button, and the results
// looked at through the real menu, toolbar and panels of the main window built in
// this process. Each picture is drawn by the main view's own pass.
#include "cantilever_window.h"
#include "dialog_test_support.h"
#include "road_test_support.h"
#include "formats/csv_exports.h"
#include "formats/result_files.h"
#include "formats/vibration_results.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "back_buffer.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/aux_view_camera.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/post/histogram.h"
#include "vykorvane/post/gui/aux_view_drawing.h"
#include "vykorvane/post/gui/picture_series.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/kept_drawing.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/widgets/modal.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtkgl/gtkglarea.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The postprocessor panel's lists from the top: load cases, view, results.
std::vector<GtkWidget*> panel_lists() { return widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW); }

// The entry `entry` of the dialog's own list (the last one), then OK.
DialogAnswer choose_entry(int entry) {
    return [entry](GtkDialog* dialog) {
        const std::vector<GtkWidget*> lists = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX_TEXT);
        EXPECT_FALSE(lists.empty());
        if (lists.empty()) return static_cast<gint>(GTK_RESPONSE_CANCEL);
        gtk_combo_box_set_active(GTK_COMBO_BOX(lists.back()), entry);
        return static_cast<gint>(GTK_RESPONSE_OK);
    };
}

// The smallest and largest of some values.
struct Extremes {
    double min = 0.0, max = 0.0;
};
Extremes extremes_of(const std::vector<double>& values) {
    EXPECT_FALSE(values.empty());
    if (values.empty()) return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {*low, *high};
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class ResultRoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        fs::create_directories(install.root() + "/addons/vykei");
        fs::copy_file(VYKEI_PROGRAM, install.root() + "/addons/vykei/vykei");
        ASSERT_NO_FATAL_FAILURE(install.install_fresh(VYKENVIRO_PROGRAM, install.root()));
        ASSERT_NE(read_text_file("vykenviro.dyn").find("ADDONS   vykei"), std::string::npos);
        // The colours and the view settings of the installation, as the program reads them at start.
        ASSERT_EQ(read_display_settings_file(), 0);

        project = install.make_folder("cantilever", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
        ASSERT_EQ(set_project_folder(0, project), 0);
        load_project_structure();
        ASSERT_EQ(g_structure_loaded, flag_on);
        ASSERT_TRUE(build_main_window());
        process_events();
        // The program folder is the working directory, as in an installation.
        set_solver_page_run_setup({install.program(), VYKR_PROGRAM, VYKH_PROGRAM, ""});
    }

    void TearDown() override {
        g_display_mode = display_shaded;
        g_structure_view_mode = view_undeformed;
        g_selected_loadcase = no_loadcase_chosen;
        take_down_main_window();
        g_language = language_english;
        set_solver_page_run_setup({});
    }

    // RUN on the solver page (opened first unless it stands), the start box answered with OK.
    void run_solver(bool open_page = true) {
        if (open_page) {
            ASSERT_EQ(show_solver_page(), 0);
        }
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "RUN")));
        process_events();
        EXPECT_EQ(answers.answered(), 1u);
    }

    void open_postprocessor() {
        gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Postprocessor")));
        process_events();
        ASSERT_EQ(g_side_panel_kind, side_panel_postprocessor);
        ASSERT_EQ(panel_lists().size(), 3u);
    }

    // The main view drawn by its own pass and read back.
    Pixels render() {
        process_events();
        EXPECT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
        const int width = g_main_gl_widget->allocation.width, height = g_main_gl_widget->allocation.height;
        EXPECT_TRUE(render_main_view(width, height));
        return read_back_buffer(width, height);
    }

    InstallationFolder install;
    std::string project;
};

// Free vibration of the example: a steel cantilever, L = 1000 mm, square section
// b = h = 100 mm, clamped at x = 0, E = 210000 N/mm2, rho = 7.85e-9 t/mm3. Euler-
// Bernoulli: f1 = (1.8751^2 / (2 pi)) sqrt(E I / (rho A L^4)) with I = b h^3 / 12
// = 8.333e6 mm4 and A = 1e4 mm2: f1 = 0.5596 * 149.31 = 83.55 Hz (both bending
// directions alike). The solid mesh is a little stiffer and shear a little softer:
// 1 % is the bound.
TEST_F(ResultRoad, FreeVibrationListsTheFrequenciesAndDrawsTheFirstModeShape) {
    {
        ScriptedAnswers answers({choose_entry(1)});
        ASSERT_EQ(show_simulation_type_dialog(), 1);
    }
    ASSERT_EQ(g_simulation_type, simulation_free_vibration);
    ASSERT_EQ(show_solver_page(), 0);
    const char* fields[5] = {"4", "1e-6", "1e-6", "6", "1"};
    for (int i = 0; i < 5; ++i) gtk_entry_set_text(GTK_ENTRY(g_solver_param_entries[i]), fields[i]);
    gtk_combo_box_set_active(GTK_COMBO_BOX(g_solver_type_combo), 0);  // Cholesky: direct
    run_solver(false);
    ASSERT_TRUE(contains(g_shell.status, "Solver for free vibration analysis finished")) << last_status();

    const ReadResult<EigenfrequencyFile> frequencies = read_eigenfrequency_file(project + "/vykeio0.txt");
    ASSERT_TRUE(frequencies);
    ASSERT_EQ(frequencies->frequencies.size(), 4u);
    const double theory =
        1.8751040687 * 1.8751040687 / (2 * M_PI) * std::sqrt(210000.0 * (1e8 / 12) / (7.85e-9 * 1e4 * 1e12));
    EXPECT_NEAR(theory, 83.55, 0.01);
    EXPECT_NEAR(frequencies->frequencies[0], theory, 0.01 * theory);

    open_postprocessor();
    GtkWidget* cases = panel_lists()[0];
    EXPECT_EQ(tree_rows(cases), (std::vector<std::string>{"frequency 1", "frequency 2", "frequency 3", "frequency 4"}));
    const std::vector<std::string> shown = tree_rows(cases, 1);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NEAR(std::stod(shown[0]), theory, 0.01 * theory);
    EXPECT_NEAR(std::stod(shown[3]), frequencies->frequencies[3], 1e-4 * frequencies->frequencies[3]);
    // The run computed modes: nothing under the list speaks of load cases to calculate.
    for (const std::string& text : label_texts(g_side_panel_box)) EXPECT_EQ(text.find("loadcase"), std::string::npos);

    // The first mode bends in y or in z (the two are one frequency): it is looked at
    // from the side across which it bends.
    const ReadResult<std::vector<ModeShape>> shapes = read_mode_shape_file(project + "/vyko6.bny", g_node_count);
    ASSERT_TRUE(shapes);
    ASSERT_FALSE(shapes->empty());
    const ModeShape& first = shapes->front();
    EXPECT_EQ(first.mode, 1);
    const double bend_y = *std::max_element(first.y.begin(), first.y.end(),
                                            [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    const double bend_z = *std::max_element(first.z.begin(), first.z.end(),
                                            [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    if (std::fabs(bend_z) > std::fabs(bend_y)) gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("X-Z-View")));

    select_tree_row(cases, "frequency 1");
    select_tree_row(panel_lists()[1], "undeflected");
    const Pixels at_rest = render();
    // The shape is read when the view next draws, which may already happen while the
    // selection's events are handled: the status is watched from before the choice.
    g_shell.status.clear();
    select_tree_row(panel_lists()[1], "deflected");
    const Pixels bent = render();
    EXPECT_EQ(g_structure_view_mode, view_deformed);
    EXPECT_TRUE(contains(g_shell.status, "Results found"));
    EXPECT_FALSE(contains(g_shell.status, "No results were found"));
    int differing = 0;
    for (std::size_t i = 0; i < bent.size(); i += 3)
        differing += bent[i] != at_rest[i] || bent[i + 1] != at_rest[i + 1] || bent[i + 2] != at_rest[i + 2];
    EXPECT_GT(differing, 1000) << "the first mode shape is drawn";

    // The drawn shape is mode 1 of the add-on's mode-shape file.
    double largest = 0;
    // Translations at the level of round-off (some 1e-15 across a bending mode) are
    // read as 0; every other value as the file holds it.
    double file_largest = 0;
    for (long i = 1; i <= g_node_count; ++i)
        file_largest =
            std::max({file_largest, std::fabs(first.x[i - 1]), std::fabs(first.y[i - 1]), std::fabs(first.z[i - 1])});
    for (long i = 1; i <= g_node_count; ++i) {
        EXPECT_NEAR(g_disp_x[i], first.x[i - 1], 1e-10 * file_largest);
        EXPECT_NEAR(g_disp_y[i], first.y[i - 1], 1e-10 * file_largest);
        EXPECT_NEAR(g_disp_z[i], first.z[i - 1], 1e-10 * file_largest);
        largest = std::max(largest, g_disp_magnitude[i]);
    }
    EXPECT_GT(largest, 0.0);

    // Mode shapes carry no stresses: the stress items and the stress rows of the panel
    // say so on the status bar, in both languages, with no box of a missing file; the
    // display stays as it was.
    const struct {
        int language;
        const char* item;
        const char* row;
        const char* text;
    } asked[] = {
        {language_english, "Stresses at corner nodes", "Stress at corner nodes",
         "A free vibration analysis has no stresses"},
        {language_german, "Stresses per element", "Stress per element",
         "Eine Eigenschwingungsanalyse hat keine Spannungen"},
        {language_english, "Stresses in Gauss points", "Stress at Gauss points",
         "A free vibration analysis has no stresses"},
    };
    for (const auto& ask : asked) {
        g_language = ask.language;
        ScriptedAnswers answers({});
        const int shown = g_display_mode;
        g_shell.status.clear();
        gtk_menu_item_activate(GTK_MENU_ITEM(menu_item(ask.item)));
        process_events();
        EXPECT_TRUE(contains(g_shell.status, ask.text)) << ask.item;
        EXPECT_EQ(g_display_mode, shown) << ask.item;
        g_shell.status.clear();
        select_tree_row(panel_lists()[2], ask.row);
        render();
        EXPECT_TRUE(contains(g_shell.status, ask.text)) << ask.row;
        EXPECT_EQ(g_display_mode, shown) << ask.row;
        EXPECT_TRUE(answers.titles().empty()) << ask.item;
    }
    g_language = language_english;
}

// A plane beam cantilever of `elements` elements (type 13), L = 10 m, the crane
// girder's HEB 300 bending the stronger way (QPARA 14910 mm2, Izz 2.517e8 mm4),
// clamped at node 1, written over a copy of the crane girder example.
std::string write_beam_cantilever(InstallationFolder& install, int elements) {
    const std::string folder = install.make_folder("beam_cantilever_" + std::to_string(elements),
                                                   std::string(VYK_SOURCE_DIR) + "/examples/crane_girder");
    std::ostringstream structure, conditions;
    structure << "2 " << elements + 1 << " " << elements << " " << 3 * (elements + 1) << " 1 0 0 0 0\n";
    for (int i = 0; i <= elements; ++i) structure << i + 1 << " 3 " << 10000.0 * i / elements << " 0\n";
    for (int e = 1; e <= elements; ++e) structure << e << " 13\n" << e << " " << e + 1 << "\n";
    structure << "1 " << elements << " 210000 0.3 2\n";
    write_text_file(folder + "/vyki1.txt", structure.str());
    write_text_file(folder + "/vyki2.txt", "3 1 0 0 0 0 Lastfall_1\n1 1 2 0.0\n1 2 2 0.0\n1 3 2 0.0\n");
    // The example's own material file, by the name its material assignment gives it.
    std::istringstream assignment(read_text_file(folder + "/vykmat.txt"));
    std::string count, first, last, order, part, law, material_file;
    assignment >> count >> first >> last >> order >> part >> law >> material_file;
    EXPECT_NE(read_text_file(folder + "/" + material_file), "") << "vykmat.txt names " << material_file;
    write_text_file(folder + "/vykmat.txt", "1\n1 " + std::to_string(elements) + " 2 1 0 " + material_file + "\n");
    write_text_file(folder + "/vykelp.txt", "1\n1 " + std::to_string(elements) + " 14910 0 0 2.517e8 150 0 0\n");
    return folder;
}

// Free vibration of beam cantilevers of one and of ten elements through the window's
// run: the run copies the project's element parameters over a stale working copy,
// and the first two frequencies are Euler-Bernoulli's f = beta^2 / (2 pi)
// sqrt(E I / (rho A L^4)), beta 1.8751 and 4.6941, within 2 %.
TEST_F(ResultRoad, FreeVibrationOfBeamCantileversFollowsEulerBernoulli) {
    const double base = std::sqrt(210000.0 * 2.517e8 / (7.85e-9 * 14910 * 1e16)) / (2 * M_PI);
    for (const int elements : {1, 10}) {
        const std::string beams = write_beam_cantilever(install, elements);
        ASSERT_EQ(set_project_folder(0, beams), 0);
        load_project_structure();
        ASSERT_EQ(g_structure_loaded, flag_on);
        // A working copy of another project's section values must not stand in.
        write_text_file(install.program() + "/vykelp.txt", "1\n1 1 1 0 0 1 1 0 0\n");
        {
            ScriptedAnswers answers({choose_entry(1)});
            ASSERT_EQ(show_simulation_type_dialog(), 1);
        }
        ASSERT_EQ(show_solver_page(), 0);
        const char* fields[5] = {"2", "1e-6", "1e-6", "6", "1"};
        for (int i = 0; i < 5; ++i) gtk_entry_set_text(GTK_ENTRY(g_solver_param_entries[i]), fields[i]);
        gtk_combo_box_set_active(GTK_COMBO_BOX(g_solver_type_combo), 0);
        run_solver(false);
        ASSERT_TRUE(contains(g_shell.status, "Solver for free vibration analysis finished"))
            << last_status() << "\n"
            << read_text_file(install.program() + "/vykei.log");
        const ReadResult<EigenfrequencyFile> frequencies = read_eigenfrequency_file(beams + "/vykeio0.txt");
        ASSERT_TRUE(frequencies);
        ASSERT_EQ(frequencies->frequencies.size(), 2u);
        const double first = 1.87510407 * 1.87510407 * base, second = 4.69409113 * 4.69409113 * base;
        EXPECT_NEAR(frequencies->frequencies[0], first, 0.02 * first) << elements << " elements";
        EXPECT_NEAR(frequencies->frequencies[1], second, 0.02 * second) << elements << " elements";
    }
}

// Each result item of the Postprocessor menu on the project the solver has just
// computed, before the postprocessor panel was ever opened and after a load case was
// chosen in it: the legend runs from the smallest to the largest value of the file.
TEST_F(ResultRoad, EveryResultItemShowsTheExtremesOfItsFileBeforeAndAfterThePanel) {
    run_solver();
    ASSERT_TRUE(contains(g_shell.status, "Vyk: Calculation finished!"));
    const long n = g_node_count;
    const ReadResult<DisplacementFile> o2 = read_displacement_file(project + "/vyko2.txt", n, false);
    const ReadResult<CornerStressFile> o8 = read_corner_stress_file(project + "/vyko8.txt");
    const ReadResult<GaussStressFile> o5 = read_gauss_stress_file(project + "/vyko5.txt");
    const ReadResult<NodalForceFile> o4 = read_nodal_force_file(project + "/vyko4.txt", n);
    ASSERT_TRUE(o2 && o8 && o5 && o4);
    const DisplacementBlock& u = o2->blocks.at(0);
    std::vector<double> magnitude, corner, element, gauss, force[4];
    for (std::size_t i = 0; i < u.x.size(); ++i)
        magnitude.push_back(std::sqrt(u.x[i] * u.x[i] + u.y[i] * u.y[i] + u.z[i] * u.z[i]));
    for (const CornerStress& c : o8->blocks.at(0).corners) corner.push_back(c.stress);
    for (const ElementStress& e : o8->blocks.at(0).elements) element.push_back(e.stress);
    for (const GaussPoint& p : o5->blocks.at(0).points) gauss.push_back(p.stress);
    for (const auto& f : o4->forces) {
        for (int k = 0; k < 3; ++k) force[k].push_back(f[k]);
        force[3].push_back(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]));
    }
    struct Item {
        GtkWidget** item;
        int mode;
        std::vector<double> values;
    };
    const Item items[] = {{&g_menu_disp_x_item, display_displacement_x, u.x},
                          {&g_menu_disp_y_item, display_displacement_y, u.y},
                          {&g_menu_disp_z_item, display_displacement_z, u.z},
                          {&g_menu_disp_magnitude_item, display_displacement_magnitude, magnitude},
                          {&g_menu_stress_corner_item, display_stress_corner_nodes, corner},
                          {&g_menu_stress_element_item, display_stress_per_element, element},
                          {&g_menu_stress_gauss_item, display_stress_gauss_points, gauss},
                          {&g_menu_force_x_item, display_nodal_force_x, force[0]},
                          {&g_menu_force_y_item, display_nodal_force_y, force[1]},
                          {&g_menu_force_z_item, display_nodal_force_z, force[2]},
                          {&g_menu_force_magnitude_item, display_nodal_force_magnitude, force[3]}};
    EXPECT_NEAR(extremes_of(u.y).min, -0.17, 0.02) << "the tip bends down under its load";
    for (const char* stage : {"before the panel", "after the panel"}) {
        if (std::string(stage) == "after the panel") {
            open_postprocessor();
            select_tree_row(panel_lists()[0], "loadcase 1");
        }
        for (const Item& item : items) {
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(*item.item), TRUE);
            ASSERT_EQ(g_display_mode, item.mode) << stage;
            render();
            const Extremes expected = extremes_of(item.values);
            const double tolerance = 1e-12 * std::max(std::fabs(expected.min), std::fabs(expected.max));
            EXPECT_NEAR(g_band_limits[1], expected.min, tolerance) << stage << ", mode " << item.mode;
            EXPECT_NEAR(g_band_limits[12], expected.max, tolerance) << stage << ", mode " << item.mode;
            EXPECT_LT(g_band_limits[1], g_band_limits[12]) << stage << ", mode " << item.mode;
        }
    }
}

// A result display that has nothing to read says so and keeps what was shown.
TEST_F(ResultRoad, AResultItemWithoutResultsKeepsThePreviousDisplay) {
    g_display_mode = display_hidden_line;
    for (GtkWidget* item : {g_menu_stress_corner_item, g_menu_disp_y_item}) {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});  // the box that names the missing file
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
        EXPECT_EQ(answers.answered(), 1u);
        EXPECT_EQ(g_display_mode, display_hidden_line);
        EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
    }
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_force_x_item), TRUE);
    EXPECT_EQ(last_status(), "no force nodes found");
    EXPECT_EQ(g_display_mode, display_hidden_line);
}

// The node results panel reads the displacements of the chosen case itself, also when
// no displacement display was drawn, and says when there are none; the statistics
// page keeps the stresses chosen for it after the node panel closes.
TEST_F(ResultRoad, NodeResultsShowTheFilesDisplacementsAndTheStatisticsKeepTheirStresses) {
    GtkWidget* node_information = menu_item("Node information", "Postprocessor");
    const auto show_node = [&](const std::string& node) {
        gtk_entry_set_text(GTK_ENTRY(find_widget(current_tool_panel(), GTK_TYPE_ENTRY)), node.c_str());
        gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "Show")));
        process_events();
        const std::vector<GtkWidget*> tables = widgets_of(current_tool_panel(), GTK_TYPE_TREE_VIEW);
        std::vector<std::string> row;
        for (int column = 0; column < 8; ++column) row.push_back(tree_rows(tables.at(0), column).at(0));
        return row;
    };

    // Before any run there are no displacements: said, and none are shown as 0.
    gtk_menu_item_activate(GTK_MENU_ITEM(node_information));
    process_events();
    ASSERT_NE(current_tool_panel(), nullptr);
    std::vector<std::string> row = show_node("99");
    EXPECT_EQ(row[0], "99");
    EXPECT_EQ(std::vector<std::string>(row.begin() + 4, row.end()), std::vector<std::string>(4, "--"));
    EXPECT_EQ(last_status(), "Displacements not loaded: no results of the load case");
    gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "Close")));
    process_events();

    run_solver();
    ASSERT_TRUE(contains(g_shell.status, "Vyk: Calculation finished!"));
    const ReadResult<DisplacementFile> o2 = read_displacement_file(project + "/vyko2.txt", g_node_count, false);
    ASSERT_TRUE(o2);
    const DisplacementBlock& u = o2->blocks.at(0);
    gtk_menu_item_activate(GTK_MENU_ITEM(node_information));
    process_events();
    row = show_node("99");
    EXPECT_EQ(row[5], c_format_general(u.y[98]));
    EXPECT_EQ(row[4], c_format_general(u.x[98]));
    EXPECT_NE(u.y[98], 0.0);
    const std::string csv = install.root() + "/nodes.csv";
    {
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            set_chooser_folder(GTK_WIDGET(dialog), install.root());
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), "nodes.csv");
            process_events();
            return static_cast<gint>(GTK_RESPONSE_OK);
        }});
        gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "Export->csv")));
    }
    const double magnitude = std::sqrt(u.x[98] * u.x[98] + u.y[98] * u.y[98] + u.z[98] * u.z[98]);
    EXPECT_EQ(
        read_text_file(csv),
        node_results_csv_text({{99, g_node_x[99], g_node_y[99], g_node_z[99], u.x[98], u.y[98], u.z[98], magnitude}}));
    gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "Close")));
    process_events();

    // Stresses per element chosen in the panel fill the statistics page; the node
    // panel comes and goes; the page's classes still span the file's stresses.
    open_postprocessor();
    select_tree_row(panel_lists()[0], "loadcase 1");
    select_tree_row(panel_lists()[2], "Stress per element");
    ASSERT_NE(g_statistics_page, nullptr);
    const ReadResult<CornerStressFile> o8 = read_corner_stress_file(project + "/vyko8.txt");
    ASSERT_TRUE(o8);
    double largest = 0;
    for (const ElementStress& e : o8->blocks.at(0).elements) largest = std::max(largest, e.stress);
    gtk_menu_item_activate(GTK_MENU_ITEM(node_information));
    process_events();
    gtk_button_clicked(GTK_BUTTON(find_button(current_tool_panel(), "Close")));
    process_events();
    gtk_button_clicked(GTK_BUTTON(find_button(g_statistics_page, "apply")));
    process_events();
    EXPECT_DOUBLE_EQ(g_stats_max, largest);
    const std::vector<GtkWidget*> tables = widgets_of(g_statistics_page, GTK_TYPE_TREE_VIEW);
    ASSERT_FALSE(tables.empty());
    const std::vector<std::string> ranges = tree_rows(tables.back(), 1);
    ASSERT_EQ(ranges.size(), 11u);
    // The English window says "to", not the German "bis".
    EXPECT_NE(ranges.back().find(" to " + c_format_scientific(largest, 3)), std::string::npos) << ranges.back();
}

// Result files damaged after the run: a value that is no number, a file cut off in
// the middle of a line or at a line end. The result item names the file and line in a box and draws nothing
// of it; the intact file is drawn again afterwards.
struct DamageCase {
    const char* name;
    const char* file;
    GtkWidget** item;
    int mode;
    // Spoils the text and returns the number of the line the box must name.
    long (*spoil)(std::string& text);
};

// Replaces the last field of line `line` (1-based) with "nan".
long nan_in_line(std::string& text, long line) {
    std::size_t start = 0;
    for (long i = 1; i < line; ++i) start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start);
    const std::size_t field = text.find_last_of(' ', end - 1) + 1;
    text.replace(field, end - field, "nan");
    return line;
}

// Cuts the text at half its bytes, inside a line; returns that last, partial line.
long cut_in_half(std::string& text) {
    std::size_t half = text.size() / 2;
    while (text[half - 1] == '\n' || text[half] == '\n') ++half;
    text.resize(half);
    return static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Cuts the text after the line end nearest half its bytes: the file reads as one of
// fewer points; returns the line after the last one kept.
long cut_at_a_line_end(std::string& text) {
    text.resize(text.find('\n', text.size() / 2) + 1);
    return static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
}

const DamageCase damage_cases[] = {
    {"displacement_nan", "vyko2.txt", &g_menu_disp_y_item, display_displacement_y,
     [](std::string& text) { return nan_in_line(text, 5 + 40); }},
    {"displacements_cut", "vyko2.txt", &g_menu_disp_y_item, display_displacement_y, cut_in_half},
    {"gauss_stress_nan", "vyko5.txt", &g_menu_stress_gauss_item, display_stress_gauss_points,
     [](std::string& text) { return nan_in_line(text, 7); }},
    {"gauss_stresses_cut", "vyko5.txt", &g_menu_stress_gauss_item, display_stress_gauss_points, cut_in_half},
    {"gauss_stresses_cut_at_a_line_end", "vyko5.txt", &g_menu_stress_gauss_item, display_stress_gauss_points,
     cut_at_a_line_end},
    {"corner_stress_nan", "vyko8.txt", &g_menu_stress_corner_item, display_stress_corner_nodes,
     [](std::string& text) { return nan_in_line(text, 3); }},
    {"force_nan", "vyko4.txt", &g_menu_force_x_item, display_nodal_force_x,
     [](std::string& text) {
         // The node lines follow the head of dashes; node 20's line is spoilt.
         std::size_t at = text.find("-------");
         at = text.find("-------", at + 7);
         long line = static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
         return nan_in_line(text, line + 3 + 20);
     }},
};

TEST_F(ResultRoad, DamagedResultFilesAreNamedWithTheirLineAndNotDrawn) {
    run_solver();
    ASSERT_TRUE(contains(g_shell.status, "Vyk: Calculation finished!"));
    for (const DamageCase& c : damage_cases) {
        SCOPED_TRACE(c.name);
        const std::string path = project + "/" + c.file;
        const std::string intact = read_text_file(path);
        std::string damaged = intact;
        const long line = c.spoil(damaged);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(*c.item), FALSE);
        process_events();
        write_text_file(path, damaged);
        mark_case_reads_stale();
        g_display_mode = display_shaded;
        g_shell.status.clear();
        std::vector<std::string> box;
        {
            ScriptedAnswers answers({[&](GtkDialog* dialog) {
                box = label_texts(GTK_WIDGET(dialog));
                return static_cast<gint>(GTK_RESPONSE_OK);
            }});
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(*c.item), TRUE);
            process_events();
            EXPECT_EQ(answers.answered(), 1u);
        }
        std::string said;
        for (const std::string& text : box) said += text + "\n";
        EXPECT_NE(said.find("The result file is damaged and is not drawn"), std::string::npos) << said;
        EXPECT_NE(said.find(path + ":" + std::to_string(line) + ": "), std::string::npos) << said;
        EXPECT_NE(g_display_mode, c.mode);
        EXPECT_FALSE(contains(g_shell.status, "Results found"));

        // Mended, the same item draws the file.
        write_text_file(path, intact);
        mark_case_reads_stale();
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(*c.item), FALSE);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(*c.item), TRUE);
        process_events();
        EXPECT_EQ(g_display_mode, c.mode);
        render();
        EXPECT_LT(g_band_limits[1], g_band_limits[12]);
    }
}

// Where node `node` of the drawn coordinates lies in a picture drawn with `projection`
// and `modelview` over `viewport`, y counted from the bottom as the read-back counts.
struct WindowPoint {
    double x, y;
};
WindowPoint node_in_picture(std::int32_t node, const double projection[16], const double modelview[16],
                            const int viewport[4]) {
    double x = 0, y = 0, z = 0;
    gluProject(g_draw_x[node], g_draw_y[node], g_draw_z[node], modelview, projection, viewport, &x, &y, &z);
    return {x, y};
}
WindowPoint node_in_main_view(std::int32_t node) {
    return node_in_picture(node, g_main_view_pass.projection, g_main_view_pass.modelview, g_main_view_pass.viewport);
}

Rgb band_rgb(std::int32_t band) {
    if (band < 0 || band > 11) band = 0;
    return {static_cast<int>(std::lround(g_band_color_red[band] * 255)),
            static_cast<int>(std::lround(g_band_color_green[band] * 255)),
            static_cast<int>(std::lround(g_band_color_blue[band] * 255))};
}

// Counts the pixel steps along every line element of the drawn set where no pixel
// across the line shows its band colours: the colour of a band from that of its one
// node to that of its other (the line is drawn band by band between them), or its
// element's colour. Any other colour there, the mesh lines' black or a blend of two
// bands above all, means the line is not seen in the colours the legend gives. The
// steps next to the nodes, where lines meet, are left out; `steps` is set to the
// number looked at.
int steps_without_band_colour(const Pixels& p, int width, int height, bool per_element,
                              const std::function<WindowPoint(std::int32_t)>& place, int& steps) {
    auto near = [](const unsigned char* q, const Rgb& c) {
        return std::abs(q[0] - c.r) <= 8 && std::abs(q[1] - c.g) <= 8 && std::abs(q[2] - c.b) <= 8;
    };
    int missing = 0;
    steps = 0;
    for (std::int32_t e = 1; e <= g_element_count; ++e) {
        const std::int32_t* nodes = g_connectivity + g_connectivity_start[e];
        const int from = per_element ? g_element_band[e] : g_node_band[nodes[0]];
        const int to = per_element ? g_element_band[e] : g_node_band[nodes[1]];
        const WindowPoint a = place(nodes[0]), b = place(nodes[1]);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::max(std::fabs(dx), std::fabs(dy));
        const bool steep = std::fabs(dy) > std::fabs(dx);
        for (int s = 3; s <= length - 3; ++s, ++steps) {
            const int x = static_cast<int>(std::floor(a.x + s / length * dx));
            const int y = static_cast<int>(std::floor(a.y + s / length * dy));
            bool seen = false;
            for (int d = -2; d <= 2 && !seen; ++d) {
                const int px = steep ? x + d : x, py = steep ? y : y + d;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const unsigned char* q = &p[3 * (static_cast<std::size_t>(py) * width + px)];
                for (int band = std::min(from, to); band <= std::max(from, to) && !seen; ++band)
                    seen = near(q, band_rgb(band));
            }
            missing += !seen;
        }
    }
    return missing;
}

// The postprocessor on a model of line elements that the real solver computed: each
// result display drawn and read back, the lines looked for in their band colours.
class LineResultRoad : public ResultRoad {
protected:
    void TearDown() override {
        g_zoom_scale = 1.0;
        ResultRoad::TearDown();
    }

    struct BandItem {
        GtkWidget** item;
        bool per_element;
    };

    void solve_and_show_load_case() {
        ASSERT_EQ(set_project_folder(0, project), 0);
        load_project_structure();
        ASSERT_EQ(g_structure_loaded, flag_on);
        run_solver();
        ASSERT_TRUE(contains(g_shell.status, "Vyk: Calculation finished!")) << last_status();
        open_postprocessor();
        select_tree_row(panel_lists()[0], "loadcase 1");
        // The mesh lines lie over the results of a model in space.
        ASSERT_EQ(g_dimension, space_model);
        ASSERT_EQ(g_post_mesh_overlay, post_mesh_on);
    }

    // Each item in `view` (a row of the panel's view list), by the kept buffers or
    // element by element: every line element in its band colours over at least
    // `least_steps` pixel steps in all. The drawn coordinates are left bent, unless
    // the view is the model at rest.
    void expect_band_coloured_lines(const std::string& view, const std::vector<BandItem>& items, bool kept,
                                    int least_steps) {
        set_kept_drawing(kept);
        select_tree_row(panel_lists()[1], view);
        const int width = g_main_gl_widget->allocation.width, height = g_main_gl_widget->allocation.height;
        for (const BandItem& item : items) {
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(*item.item), TRUE);
            const int mode = g_display_mode;
            const Pixels p = render();
            EXPECT_LT(g_band_limits[1], g_band_limits[12]) << mode;
            // "both" ends with the model at rest: the bent lines are looked for.
            if (view == "undeflected")
                compute_undeformed_display_coordinates();
            else
                compute_deformed_display_coordinates();
            int steps = 0;
            EXPECT_EQ(steps_without_band_colour(p, width, height, item.per_element, node_in_main_view, steps), 0)
                << view << ", mode " << mode << (kept ? ", kept" : ", element by element");
            EXPECT_GE(steps, least_steps) << view << ", mode " << mode;
        }
        set_kept_drawing(true);
    }
};

// The crane girder example (16 beams in space along x, simply supported, loaded at
// mid-span): every result display draws the beams in the colours of the legend's
// bands, at rest, bent and bent over the model at rest, by the kept buffers and
// element by element, and so does the picture series. The mesh lines drawn over the
// results lie along the beams: they must not cover them. Bent, the beams show beam
// theory's bending line: mid-span lowest, a quarter span down by 11/16 of it
// (w(x) = F x (3 L^2 - 4 x^2) / (48 E I)).
TEST_F(LineResultRoad, BeamResultsAreDrawnInTheirBandColoursInEveryDisplay) {
    project = install.make_folder("crane_girder", std::string(VYK_SOURCE_DIR) + "/examples/crane_girder");
    ASSERT_NO_FATAL_FAILURE(solve_and_show_load_case());
    // The girder across most of the view, below the legend.
    g_zoom_scale = 2;
    const std::vector<BandItem> items = {{&g_menu_disp_y_item, false},        {&g_menu_disp_magnitude_item, false},
                                         {&g_menu_stress_corner_item, false}, {&g_menu_stress_element_item, true},
                                         {&g_menu_force_y_item, false},       {&g_menu_force_magnitude_item, false}};
    for (const bool kept : {true, false})
        for (const std::string view : {"undeflected", "deflected", "both"}) {
            expect_band_coloured_lines(view, items, kept, 300);
            // Nodes 1, 5, 9 and 17 lie at x = 0, 2000, 4000 and 8000 mm.
            const WindowPoint left = node_in_main_view(1), quarter = node_in_main_view(5),
                              middle = node_in_main_view(9), right = node_in_main_view(17);
            EXPECT_NEAR(left.y, right.y, 0.5);
            const double sag = left.y - middle.y;
            if (view == "undeflected") {
                EXPECT_NEAR(sag, 0.0, 0.5);
            } else {
                // 10.09 mm magnified 100 times over 8000 mm.
                EXPECT_NEAR(sag / (right.x - left.x), 1009.0 / 8000.0, 0.005) << view;
                EXPECT_NEAR((left.y - quarter.y) / sag, 11.0 / 16.0, 0.03) << view;
            }
        }

    // The picture series of the bent girder: its first picture at the magnification of
    // the view, seen through the auxiliary views' camera.
    select_tree_row(panel_lists()[1], "deflected");
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_disp_y_item), TRUE);
    render();
    const std::array<double, 3> magnification = {g_magnification[0], g_magnification[1], g_magnification[2]};
    ASSERT_EQ(run_picture_series(), 2);
    GdkPixbuf* picture = gdk_pixbuf_new_from_file("vyk1.bmp", nullptr);
    ASSERT_NE(picture, nullptr);
    const int picture_width = gdk_pixbuf_get_width(picture), picture_height = gdk_pixbuf_get_height(picture);
    Pixels p(3 * static_cast<std::size_t>(picture_width) * picture_height);
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x) {
            const guchar* q = gdk_pixbuf_get_pixels(picture) +
                (picture_height - 1 - y) * gdk_pixbuf_get_rowstride(picture) + x * gdk_pixbuf_get_n_channels(picture);
            std::copy(q, q + 3, &p[3 * (static_cast<std::size_t>(y) * picture_width + x)]);
        }
    g_object_unref(picture);
    std::copy(magnification.begin(), magnification.end(), g_magnification);
    compute_deformed_display_coordinates();
    const double aspect = static_cast<double>(picture_height) / picture_width;
    double projection[16];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(g_ortho_left, g_ortho_right, g_ortho_bottom_base * aspect, g_ortho_top_base * aspect, g_ortho_near,
            g_ortho_far);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const std::array<double, 16> modelview = aux_view_matrix(load_aux_camera(), g_thermal_view_state, g_view_rotation);
    const int viewport[4] = {0, 0, picture_width, picture_height};
    const auto place = [&](std::int32_t node) { return node_in_picture(node, projection, modelview.data(), viewport); };
    int steps = 0;
    EXPECT_EQ(steps_without_band_colour(p, picture_width, picture_height, false, place, steps), 0) << "picture series";
    EXPECT_GT(steps, 100) << "picture series";
}

// A tripod of three space trusses (type 4) and a fourth between two of its feet, over a
// copy of the crane girder with its material: the feet held, no foot at the corner of
// the model where the coordinate triad stands, the apex pulled up (+z, towards the
// viewer of the front view) and a little sideways. Every result display draws the bars
// in their band colours. Bent over the model at rest, the bar between the feet, which
// does not move, keeps its colours over its outline at rest, and the bent bars lie in
// front of theirs.
TEST_F(LineResultRoad, TrussResultsAreDrawnInTheirBandColoursInEveryDisplay) {
    project = install.make_folder("tripod", std::string(VYK_SOURCE_DIR) + "/examples/crane_girder");
    write_text_file(project + "/vyki1.txt",
                    "3 4 4 12 1 0 0 0 0\n"
                    "1 3 0 2000 0\n2 3 4000 0 0\n3 3 4000 4000 0\n4 3 2500 2000 3000\n"
                    "1 4\n1 4\n2 4\n2 4\n3 4\n3 4\n4 4\n2 3\n"
                    "1 4 210000 0.3 2\n");
    write_text_file(project + "/vyki2.txt",
                    "11 1 0 0 0 0 Lastfall_1\n"
                    "1 1 2 0.0\n1 2 2 0.0\n1 3 2 0.0\n2 1 2 0.0\n2 2 2 0.0\n2 3 2 0.0\n"
                    "3 1 2 0.0\n3 2 2 0.0\n3 3 2 0.0\n4 1 1 5000.0\n4 3 1 50000.0\n");
    write_text_file(project + "/vykelp.txt", "1\n1 4 1230 0 0 0 0 0 0\n");
    // The example's material file for elements 1 to 4.
    std::istringstream materials(read_text_file(project + "/vykmat.txt"));
    std::string count, first, last, rest;
    materials >> count >> first >> last;
    std::getline(materials, rest);
    write_text_file(project + "/vykmat.txt", "1\n1 4" + rest + "\n");
    ASSERT_NO_FATAL_FAILURE(solve_and_show_load_case());
    const std::vector<BandItem> items = {{&g_menu_disp_z_item, false},
                                         {&g_menu_disp_magnitude_item, false},
                                         {&g_menu_stress_element_item, true},
                                         {&g_menu_force_magnitude_item, false}};
    for (const bool kept : {true, false})
        for (const std::string view : {"undeflected", "deflected", "both"})
            expect_band_coloured_lines(view, items, kept, 250);
}

}  // namespace
