// The node results panel, the statistics page and the picture series in the main
// window built in this process under the virtual display, on the example project
// with hand-written results: reached through the real menu and panel, their tables,
// entries and CSV exports, the histogram's bars, the GL texts of several views and
// the pictures the series writes.
#include "dialog_test_support.h"
#include "cantilever_window.h"
#include "formats/bmp_picture.h"
#include "formats/element_types.h"
#include "german_locale.h"
#include "model_test_support.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "back_buffer.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/gui/picture_series.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/gui/statistics_page.h"
#include "vykorvane/post/gui/temperature_page.h"
#include "vykorvane/post/histogram.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/post/temperature_results.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/result_legend_layout.h"
#include "vykorvane/post/aux_view_camera.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/post/gui/topology_drawing.h"
#include "vykorvane/post/topology_view.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/node_results_command.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_input.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/widgets/modal.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gdk/gdkkeysyms.h>
#include <gtkgl/gtkglarea.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A save dialog answered with the file `name` in `folder`.
DialogAnswer save_as(const std::string& folder, const std::string& name) {
    return [folder, name](GtkDialog* dialog) {
        // The chooser looks the folder up asynchronously: the name is set once it has.
        set_chooser_folder(GTK_WIDGET(dialog), folder);
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
        process_events();
        return static_cast<gint>(GTK_RESPONSE_OK);
    };
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The one load case of a stress file `text` as case `loadcase`, every stress times `factor`.
std::string scaled_stress_case(const std::string& text, double factor, int loadcase) {
    const std::vector<std::string> lines = lines_of(text);
    std::string scaled;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::vector<std::string> fields;
        for (std::string f; in >> f;) fields.push_back(f);
        if (i == 0) {
            scaled += fields[0] + " " + fields[1] + " LOADCASE " + std::to_string(loadcase) + "\n";
        } else if (fields.size() == 3) {
            scaled += fields[0] + " " + fields[1] + " " + c_format_general(factor * std::stod(fields[2])) + "\n";
        } else if (fields.size() == 2) {
            scaled += fields[0] + " " + c_format_general(factor * std::stod(fields[1])) + "\n";
        } else {
            scaled += lines[i] + "\n";
        }
    }
    return scaled;
}

class PostPages : public CantileverWindow {
protected:
    void set_start_state() override {
        g_displacements_state = displacements_stale;
        g_o8_stresses_state = o8_stresses_stale;
        g_gauss_stresses_state = gauss_stresses_stale;
        g_stats_class_count = 11;
        g_stats_reload_pending = flag_off;
        g_zoom_scale = 1;
        g_aux_view_shift_x = g_aux_view_shift_y = 0;
        g_aux_view_pan_x = g_aux_view_pan_y = 0;
        g_thermal_view_state = thermal_view_stale;
        g_drag_kind = 0;
    }

    // The tree view of the node results panel.
    GtkWidget* node_table() { return find_widget(current_tool_panel(), GTK_TYPE_TREE_VIEW); }
    GtkWidget* node_entry() { return find_widget(current_tool_panel(), GTK_TYPE_ENTRY); }
    void press(const std::string& button) {
        GtkWidget* b = find_button(current_tool_panel(), button);
        ASSERT_NE(b, nullptr) << button;
        gtk_button_clicked(GTK_BUTTON(b));
        process_events();
    }

    // The corner stresses of load case 1 chosen in the postprocessor panel, and the
    // statistics page the shown page.
    static void show_corner_stress_histogram() {
        show_postprocessor_panel();
        std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
        select_tree_row(lists.front(), "loadcase 1");
        select_tree_row(lists.back(), "Stress at corner nodes");
        gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook),
                                      gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), g_statistics_page));
        process_events();
    }

    // The GL area of the statistics page.
    GtkWidget* stats_area() {
        for (GtkWidget* w : widgets_of(g_statistics_page, GTK_TYPE_GL_AREA)) return w;
        return nullptr;
    }

    static Pixels read_back(int width, int height) { return read_back_buffer(width, height); }
    static int pixels_like(const Pixels& p, const Rgb& c) {
        int n = 0;
        for (std::size_t i = 0; i < p.size(); i += 3)
            n += std::abs(p[i] - c.r) <= 2 && std::abs(p[i + 1] - c.g) <= 2 && std::abs(p[i + 2] - c.b) <= 2;
        return n;
    }

    // A text drawn in the raster font in the main view's context.
    Pixels main_view_text() {
        EXPECT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
        glViewport(0, 0, 200, 100);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 200, 0, 100, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glColor3f(0, 0, 0);
        draw_gl_text(10, 40, 0, "NODE 12", 1, 1, 0);
        return read_back(200, 100);
    }

    // Result files of a temperature analysis, every node at 300 K, without conditions.
    void write_thermal_results() {
        g_simulation_type = simulation_static_temperature;
        point_project_paths_at_folder();
        std::string temperatures = "h\nh\nh\nh\nh\n";
        for (int i = 1; i <= g_node_count; ++i) temperatures += std::to_string(i) + " 300\n";
        write_text_file(project + "/vykto0.txt", temperatures);
        write_text_file(project + "/vykto1.txt", "1 1\n5 0 1e-4\n");
        std::string forces = "0 0\n";
        for (int i = 1; i <= g_node_count; ++i) forces += std::to_string(i) + " 0 " + std::to_string(i) + " 0 0\n";
        write_text_file(project + "/vykto2.txt", forces);
    }

    // The temperature page open, shown and realized.
    void open_temperature_page() {
        show_temperature_window();
        process_events();
        ASSERT_NE(g_second_view_page, nullptr);
        gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook),
                                      gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), g_second_view_page));
        process_events();
        ASSERT_TRUE(gtk_widget_get_realized(g_second_view_area));
    }

    // A pointer motion with the buttons of `state` held, sent to the area's handler.
    static void move_pointer(GtkWidget* area, double x, double y, guint state) {
        GdkEventMotion event{};
        event.type = GDK_MOTION_NOTIFY;
        event.window = gtk_widget_get_window(area);
        event.x = x;
        event.y = y;
        event.state = state;
        gboolean handled = FALSE;
        g_signal_emit_by_name(area, "motion_notify_event", &event, &handled);
    }

    // A plain button press sent to the area's handlers.
    static void press_button(GtkWidget* area, guint button, double x, double y, guint state = 0) {
        GdkEventButton event{};
        event.type = GDK_BUTTON_PRESS;
        event.window = gtk_widget_get_window(area);
        event.button = button;
        event.state = state;
        event.x = x;
        event.y = y;
        gboolean handled = FALSE;
        g_signal_emit_by_name(area, "button_press_event", &event, &handled);
    }

    // The second view drawn and read back.
    static Pixels temperature_picture(int& width, int& height) {
        EXPECT_TRUE(render_temperature_view(g_second_view_area));
        GtkAllocation allocation;
        gtk_widget_get_allocation(g_second_view_area, &allocation);
        width = allocation.width;
        height = allocation.height;
        return read_back(width, height);
    }
};

// Pixels unlike the white background, and the mean column of them.
struct Coverage {
    int pixels = 0;
    double mean_x = 0;
};
Coverage coverage(const std::vector<unsigned char>& p, int width) {
    Coverage c;
    double sum = 0;
    for (std::size_t i = 0; i < p.size(); i += 3) {
        if (p[i] == 255 && p[i + 1] == 255 && p[i + 2] == 255) continue;
        ++c.pixels;
        sum += static_cast<double>((i / 3) % width);
    }
    if (c.pixels > 0) c.mean_x = sum / c.pixels;
    return c;
}

}  // namespace

TEST_F(PostPages, NodeInformationListsThePickedAndTypedNodesAndExportsThem) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Node information", "Postprocessor")));
    process_events();
    ASSERT_NE(current_tool_panel(), nullptr);
    EXPECT_EQ(g_tool_panel_open, flag_on);
    EXPECT_EQ(g_display_mode, display_picking);
    EXPECT_EQ(status_text(), "Show nodes results -> through picking");
    EXPECT_EQ(tooltip_of(find_button(current_tool_panel(), "Show")), "Show nodenummer and koordinate");
    EXPECT_TRUE(has_label(current_tool_panel(), "Manual node selection:"));
    EXPECT_TRUE(tree_rows(node_table()).empty());
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(node_entry())), "0");
    // The second opening command changes nothing.
    GtkWidget* panel = current_tool_panel();
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Node information", "Postprocessor")));
    EXPECT_EQ(current_tool_panel(), panel);

    // Node 12 with the values of the golden line; nodes 30 and 3 picked in the view.
    g_node_x[12] = 100, g_node_y[12] = 25.5, g_node_z[12] = 0;
    g_disp_x[12] = 0.0125, g_disp_y[12] = -0.003, g_disp_z[12] = 0, g_disp_magnitude[12] = 0.012855;
    g_node_picked[29] = 1;
    g_node_picked[2] = 1;
    gtk_entry_set_text(GTK_ENTRY(node_entry()), "12abc");
    press("Show");
    EXPECT_EQ(tree_rows(node_table()), (std::vector<std::string>{"3", "12", "30"}));
    EXPECT_EQ(tree_rows(node_table(), 2),
              (std::vector<std::string>{c_format_general(g_node_y[3]), "25.5", c_format_general(g_node_y[30])}));
    EXPECT_EQ(tree_rows(node_table(), 7).at(1), "0.012855");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(node_entry())), "0");
    EXPECT_EQ(status_text(), "Show node results");
    EXPECT_EQ(tooltip_of(find_button(current_tool_panel(), "Show")), "Show nodenummer and coordinate");

    // A node beyond the model: said on the status bar, nothing selected.
    gtk_entry_set_text(GTK_ENTRY(node_entry()), "100");
    press("Show");
    EXPECT_EQ(status_text(), "Please insert a node number from 1 to 99");
    EXPECT_EQ(tree_rows(node_table()).size(), 3u);
    EXPECT_EQ(g_node_picked[99], 0);

    // The export under a German locale keeps the decimal point.
    ASSERT_TRUE(use_german_numeric_locale());
    {
        ScriptedAnswers answers({save_as(project, "nodes")});
        press("Export->csv");
        EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Filename"}));
    }
    restore_numeric_locale();
    EXPECT_EQ(lines_of(read_text_file(project + "/nodes")).at(2), "12;100;25.5;0;0.0125;-0.003;0;0.012855;");
    EXPECT_EQ(lines_of(read_text_file(project + "/nodes")).size(), 4u);

    // A target that cannot be written: said, no file, the panel goes on.
    fs::create_directory(project + "/taken.csv");
    {
        ScriptedAnswers answers({save_as(project, "taken.csv")});
        press("Export->csv");
    }
    EXPECT_EQ(status_text(), "Cannot write the file " + project + "/taken.csv (Is a directory)");
    EXPECT_TRUE(fs::is_directory(project + "/taken.csv"));
    EXPECT_EQ(tree_rows(node_table()).size(), 3u);

    // Clear with a typed node: only that node stays.
    gtk_entry_set_text(GTK_ENTRY(node_entry()), "7");
    press("Clear");
    EXPECT_EQ(tree_rows(node_table()), (std::vector<std::string>{"7"}));
    EXPECT_EQ(status_text(), "Show node results");
    // Close is the node information's close: the selection cleared, "Pick nodes"
    // unchecked without its handler, the hidden-line display, an empty status line.
    g_label_menu_guard = flag_on;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_label_pick_nodes_item), TRUE);
    g_label_menu_guard = flag_off;
    g_pick_mesh_wireframe = flag_on;
    press("Close");
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(g_tool_panel_open, flag_off);
    EXPECT_EQ(g_display_mode, display_hidden_line);
    EXPECT_EQ(g_node_picked[6], 0);
    EXPECT_FALSE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(g_menu_label_pick_nodes_item)));
    EXPECT_EQ(g_pick_mesh_wireframe, flag_off);
    EXPECT_EQ(status_text(), " ");
    // The panel opens again, with an empty table.
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Node information", "Postprocessor")));
    process_events();
    ASSERT_NE(current_tool_panel(), nullptr);
    EXPECT_TRUE(tree_rows(node_table()).empty());
}

// The node-number entry through the panel's own widgets: each text as Show takes it,
// with the selection it leaves and what the status bar says.
TEST_F(PostPages, NodeEntryOfThePanelTakesOnlyNodesOfTheModel) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Node information", "Postprocessor")));
    process_events();
    ASSERT_NE(current_tool_panel(), nullptr);
    ASSERT_EQ(g_node_count, 99);
    const std::string refused = "Please insert a node number from 1 to 99";
    struct Row {
        std::string text;
        std::vector<std::string> rows;  // the table after Show
        std::string status;
    };
    const Row rows[] = {
        {"12abc", {"12"}, "Show node results"},
        {"  7", {"7"}, "Show node results"},
        {"", {}, "Show node results"},
        {"0", {}, "Show node results"},
        {"-3", {}, refused},
        {"100", {}, refused},  // the node count + 1
        {std::to_string(allocated_limits().MAXK), {}, refused},
    };
    for (const Row& r : rows) {
        press("Clear");
        gtk_entry_set_text(GTK_ENTRY(node_entry()), r.text.c_str());
        press("Show");
        EXPECT_EQ(tree_rows(node_table()), r.rows) << '"' << r.text << '"';
        EXPECT_EQ(status_text(), r.status) << '"' << r.text << '"';
        EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(node_entry())), "0");
        // No byte beyond the model was set.
        for (long i = g_node_count; i <= allocated_limits().MAXK; ++i) ASSERT_EQ(g_node_picked[i], 0) << r.text;
    }
    press("Close");
}

TEST_F(PostPages, StatisticsPageComesWithThePanelAndRefusesBadClassCounts) {
    gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Postprocessor")));
    process_events();
    ASSERT_EQ(g_statistics_page_shown, flag_on);
    ASSERT_NE(g_statistics_page, nullptr);
    const gint page = gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), g_statistics_page);
    EXPECT_STREQ(gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(g_main_notebook), g_statistics_page), "Statistics");
    EXPECT_GT(page, 0);

    // Choosing corner stresses builds the page anew with 11 classes of the stresses.
    std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
    select_tree_row(lists.front(), "loadcase 1");
    select_tree_row(lists.back(), "Stress at corner nodes");
    process_events();
    EXPECT_EQ(g_selected_loadcase, 1);
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded);
    EXPECT_DOUBLE_EQ(g_stats_max, 100);
    GtkWidget* table = widgets_of(g_statistics_page, GTK_TYPE_TREE_VIEW).back();
    EXPECT_EQ(tree_rows(table).size(), 11u);
    EXPECT_EQ(tree_rows(table, 1).at(0), "0.000E+00 to 9.091E+00");

    // Refused counts leave the count and the table alone, and the program runs on.
    GtkWidget* entry = find_widget(g_statistics_page, GTK_TYPE_ENTRY);
    ASSERT_NE(entry, nullptr);
    const std::string limit = std::to_string(allocated_limits().MAXSTAT);
    struct Refusal {
        std::string text, message;
    };
    const Refusal refusals[] = {
        {"0", "Please insert number"},
        {"-3", "Please insert number"},
        {"ten", "Please insert number"},
        {std::to_string(allocated_limits().MAXSTAT + 1), "At most " + limit + " divisions (MAXSTAT)"}};
    for (const Refusal& r : refusals) {
        gtk_entry_set_text(GTK_ENTRY(entry), r.text.c_str());
        gtk_button_clicked(GTK_BUTTON(find_button(g_statistics_page, "apply")));
        EXPECT_EQ(status_text(), r.message) << r.text;
        EXPECT_EQ(g_stats_class_count, 11) << r.text;
    }
    gtk_entry_set_text(GTK_ENTRY(entry), "10");
    gtk_button_clicked(GTK_BUTTON(find_button(g_statistics_page, "apply")));
    process_events();
    EXPECT_EQ(g_stats_class_count, 10);
    EXPECT_EQ(tree_rows(widgets_of(g_statistics_page, GTK_TYPE_TREE_VIEW).back()).size(), 10u);

    // The CSV of 11 classes: 11 lines of five fields, each ending with ";".
    gtk_entry_set_text(GTK_ENTRY(entry), "11");
    gtk_button_clicked(GTK_BUTTON(find_button(g_statistics_page, "apply")));
    {
        ScriptedAnswers answers({save_as(project, "classes.csv")});
        gtk_button_clicked(GTK_BUTTON(find_button(g_statistics_page, "csv-export")));
        EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Statistic export structure"}));
    }
    EXPECT_EQ(status_text(), "statistic exported to " + project + "/classes.csv");
    const std::vector<std::string> lines = lines_of(read_text_file(project + "/classes.csv"));
    ASSERT_EQ(lines.size(), 11u);
    for (const std::string& line : lines) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 5) << line;
        EXPECT_EQ(line.back(), ';') << line;
    }
    EXPECT_EQ(lines.front().substr(0, 24), "1;0.000E+00;-;9.091E+00;");

    fs::create_directory(project + "/taken.csv");
    {
        ScriptedAnswers answers({save_as(project, "taken.csv")});
        gtk_button_clicked(GTK_BUTTON(find_button(g_statistics_page, "csv-export")));
    }
    EXPECT_EQ(status_text(), "Cannot write the file " + project + "/taken.csv (Is a directory)");
    EXPECT_TRUE(fs::is_directory(project + "/taken.csv"));
}

// Choosing another load case in the postprocessor's list while the statistics page is
// the visible page: the step before the histogram's next frame reads that case's
// stresses and rebuilds the table with the current kind and count.
TEST_F(PostPages, StatisticsPageReadsTheChosenLoadCaseBeforeItsNextFrame) {
    // A second case with every stress doubled.
    const std::string first = read_text_file(project + "/vyko8.txt");
    write_text_file(project + "/vyko8.txt", first + scaled_stress_case(first, 2, 2));
    set_manage_value("LOADCASE", "2");

    gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Postprocessor")));
    process_events();
    std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
    ASSERT_EQ(tree_rows(lists.front()).size(), 2u);
    select_tree_row(lists.front(), "loadcase 1");
    select_tree_row(lists.back(), "Stress at corner nodes");
    process_events();
    ASSERT_NE(g_statistics_page, nullptr);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook),
                                  gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), g_statistics_page));
    process_events();
    EXPECT_DOUBLE_EQ(g_stats_max, 100);
    GtkWidget* area = stats_area();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(gtk_widget_get_realized(area));
    // Absolute frequencies and 5 classes, applied on the page.
    GtkWidget* combo = find_widget(g_statistics_page, GTK_TYPE_COMBO_BOX);
    ASSERT_NE(combo, nullptr);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);
    gtk_entry_set_text(GTK_ENTRY(find_widget(g_statistics_page, GTK_TYPE_ENTRY)), "5");
    gtk_button_clicked(GTK_BUTTON(find_button(g_statistics_page, "apply")));
    process_events();

    select_tree_row(lists.front(), "loadcase 2", AfterSelection::keep_events);
    EXPECT_EQ(g_selected_loadcase, 2);
    EXPECT_EQ(g_stats_reload_pending, flag_on);
    process_events();
    EXPECT_EQ(g_stats_reload_pending, flag_off);
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded);
    EXPECT_DOUBLE_EQ(g_stats_max, 200);
    GtkWidget* table = widgets_of(g_statistics_page, GTK_TYPE_TREE_VIEW).back();
    EXPECT_EQ(tree_rows(table).size(), 5u);
    EXPECT_EQ(tree_rows(table, 1).at(0), "0.000E+00 to 4.000E+01");
    // Absolute counts: whole numbers adding up to the corner values.
    long sum = 0;
    for (const std::string& count : tree_rows(table, 2)) {
        EXPECT_EQ(count.find('.'), std::string::npos) << count;
        sum += std::stol(count);
    }
    EXPECT_EQ(sum, g_corner_stress_count);

    // A stress file that does not open: the page tries again at its next step.
    // The main view reads the chosen case at once and says that the file is missing.
    fs::rename(project + "/vyko8.txt", project + "/vyko8.away");
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        select_tree_row(lists.front(), "loadcase 1");
        process_events();
        EXPECT_EQ(answers.answered(), 1u);
    }
    EXPECT_EQ(g_stats_reload_pending, flag_on);
    fs::rename(project + "/vyko8.away", project + "/vyko8.txt");
    redraw_stats_view();
    process_events();
    EXPECT_EQ(g_stats_reload_pending, flag_off);
    EXPECT_DOUBLE_EQ(g_stats_max, 100);
}

// The histogram's frame reads no file. Once the files change under loaded stresses (the
// end of a run marks them stale), a frame draws no diagram, leaves the file unread and
// asks for the reading step, which reads the new file before the next frame; a stress
// file that stays missing ends the round instead of redrawing the page for ever.
TEST_F(PostPages, TheHistogramFrameReadsNoFileTheStepBeforeItDoes) {
    show_corner_stress_histogram();
    GtkWidget* area = stats_area();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(gtk_widget_get_realized(area));
    ASSERT_DOUBLE_EQ(g_stats_max, 100);
    GtkAllocation allocation;
    gtk_widget_get_allocation(area, &allocation);
    auto bar_pixels = [&] {
        const Pixels p = read_back(allocation.width, allocation.height);
        int n = 0;
        for (int band = 1; band <= 11; ++band) n += pixels_like(p, band_colours[band]);
        return n;
    };
    ASSERT_TRUE(render_histogram_view(area));
    EXPECT_GT(bar_pixels(), 50);

    write_text_file(project + "/vyko8.txt", scaled_stress_case(read_text_file(project + "/vyko8.txt"), 2, 1));
    mark_case_data_stale();
    EXPECT_FALSE(render_histogram_view(area));
    EXPECT_EQ(bar_pixels(), 0) << "stale stresses are not drawn";
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_stale) << "the frame read the file";
    process_events();
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded);
    EXPECT_DOUBLE_EQ(g_stats_max, 200);
    EXPECT_TRUE(render_histogram_view(area));
    EXPECT_GT(bar_pixels(), 50);

    fs::rename(project + "/vyko8.txt", project + "/vyko8.away");
    mark_case_data_stale();
    EXPECT_FALSE(render_histogram_view(area));
    for (int turn = 0; turn < 1000 && gtk_events_pending(); ++turn) gtk_main_iteration();
    EXPECT_FALSE(gtk_events_pending()) << "the page asks for frames for ever";
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_stale);
    fs::rename(project + "/vyko8.away", project + "/vyko8.txt");
    redraw_stats_view();
    process_events();
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded);
    EXPECT_TRUE(render_histogram_view(area));
}

TEST_F(PostPages, HistogramDrawsElevenBarsInTheBandColoursAndTheMainViewKeepsItsTexts) {
    const Pixels text_before = main_view_text();
    EXPECT_GT(pixels_like(text_before, {0, 0, 0}), 20);

    show_corner_stress_histogram();
    // Stresses spread over the whole range, so each of the 11 classes holds values.
    for (int i = 1; i <= g_corner_stress_count; ++i) g_node_stress[i] = 100.0 * i / g_corner_stress_count;
    GtkWidget* area = stats_area();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(gtk_widget_get_realized(area));
    // The page's context holds lists of its own before its fonts: its list numbers
    // differ from the main view's.
    ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(area)));
    glGenLists(7);
    on_stats_view_realize(area, nullptr);

    GtkAllocation allocation;
    gtk_widget_get_allocation(area, &allocation);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    compute_histogram_classes();
    draw_histogram();
    const Pixels histogram = read_back(allocation.width, allocation.height);
    for (int band = 1; band <= 11; ++band) EXPECT_GT(pixels_like(histogram, band_colours[band]), 50) << "band " << band;
    EXPECT_GT(pixels_like(histogram, {0, 0, 0}), 100);  // axes and texts

    // Ten classes draw orange bars only.
    g_stats_class_count = 10;
    compute_histogram_classes();
    glClear(GL_COLOR_BUFFER_BIT);
    draw_histogram();
    const Pixels orange = read_back(allocation.width, allocation.height);
    EXPECT_GT(pixels_like(orange, {255, 128, 0}), 500);
    EXPECT_EQ(pixels_like(orange, band_colours[1]), 0);
    g_stats_class_count = 11;

    // The main view's texts still draw, glyph for glyph.
    const Pixels text_after = main_view_text();
    EXPECT_EQ(text_after, text_before);
}

TEST(PictureFile, BmpHeaderOfAThreeByTwoPicture) {
    TempFolder folder;
    // Rows bottom first, padded to 12 bytes: lower left pixel red 10, green 20, blue 30.
    const unsigned char rgb[24] = {10, 20, 30, 1, 2, 3, 4, 5, 6, 0, 0, 0, 7, 8, 9, 11, 12, 13, 14, 15, 16, 0, 0, 0};
    ASSERT_TRUE(write_bmp_picture(folder.file("p.bmp"), rgb, 3, 2, 12));
    std::ifstream in(folder.file("p.bmp"), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 78u);
    auto u32 = [&](std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
    };
    auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    EXPECT_EQ(u16(0), 0x4D42);
    EXPECT_EQ(u32(2), 78);
    EXPECT_EQ(u32(10), 54);
    EXPECT_EQ(u32(14), 40);
    EXPECT_EQ(u32(18), 3);
    EXPECT_EQ(u32(22), 2);
    EXPECT_EQ(u16(26), 1);
    EXPECT_EQ(u16(28), 24);
    EXPECT_EQ(u32(30), 0);
    EXPECT_EQ(u32(34), 24);
    // Blue, green, red of the lower left pixel first; rows padded with zeros.
    EXPECT_EQ((std::vector<unsigned char>(bytes.begin() + 54, bytes.begin() + 66)),
              (std::vector<unsigned char>{30, 20, 10, 3, 2, 1, 6, 5, 4, 0, 0, 0}));
    EXPECT_EQ(bytes[66], 9);
    // A target that cannot be written leaves nothing behind.
    fs::create_directory(folder.file("taken.bmp"));
    EXPECT_FALSE(write_bmp_picture(folder.file("taken.bmp"), rgb, 3, 2, 12));
    EXPECT_TRUE(fs::is_directory(folder.file("taken.bmp")));
}

TEST_F(PostPages, PictureSeriesWritesTwoPicturesOfTheDeformedModel) {
    const Pixels text_before = main_view_text();
    g_selected_loadcase = 1;
    // The cantilever bends little: magnifications that make it show, and the zoom of
    // the auxiliary views that makes it fill the pictures.
    for (double& m : g_magnification) m = 2000;
    g_zoom_scale = 2;
    ASSERT_EQ(run_picture_series(), 2);
    EXPECT_EQ(g_picture_index, 3);
    for (double m : g_magnification) EXPECT_DOUBLE_EQ(m, 1000);
    ASSERT_NE(g_picture_gl_area, nullptr);

    GdkPixbuf* pictures[2] = {gdk_pixbuf_new_from_file("vyk1.bmp", nullptr),
                              gdk_pixbuf_new_from_file("vyk2.bmp", nullptr)};
    ASSERT_NE(pictures[0], nullptr);
    ASSERT_NE(pictures[1], nullptr);
    const int w = gdk_pixbuf_get_width(pictures[0]), h = gdk_pixbuf_get_height(pictures[0]);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    auto pixel = [](GdkPixbuf* p, int x, int y) {
        const guchar* q = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
        return Rgb{q[0], q[1], q[2]};
    };
    int model_pixels = 0, differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb a = pixel(pictures[0], x, y), b = pixel(pictures[1], x, y);
            model_pixels += a.r != 255 || a.g != 255 || a.b != 255;
            differing += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    EXPECT_GT(model_pixels, 1000);
    EXPECT_GT(differing, 200);
    for (GdkPixbuf* p : pictures) {
        for (const auto& corner : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}}) {
            const Rgb c = pixel(p, corner.first, corner.second);
            EXPECT_EQ(c.r + c.g + c.b, 3 * 255) << corner.first << "," << corner.second;
        }
        g_object_unref(p);
    }
    // The picture windows built font lists in their own contexts: the main view's texts
    // still draw, glyph for glyph.
    EXPECT_EQ(main_view_text(), text_before);
}

// The picture windows' frames read no file: the series reads the displacements of the
// chosen case when it starts, and a frame of a picture window drawn before it, or after
// the files changed, leaves them unread.
TEST_F(PostPages, PictureFramesReadNoFileTheSeriesReadsWhenItStarts) {
    g_selected_loadcase = 1;
    ASSERT_EQ(g_displacements_state, displacements_stale);
    ASSERT_TRUE(open_picture_window());
    redraw_picture_window();
    process_events();
    EXPECT_EQ(g_displacements_state, displacements_stale) << "a picture's frame read the file";

    ASSERT_EQ(run_picture_series(), 2);
    EXPECT_EQ(g_displacements_state, displacements_loaded);
    double largest = 0;
    for (int n = 1; n <= g_node_count; ++n) largest = std::max(largest, std::fabs(g_disp_y[n]));
    EXPECT_GT(largest, 0) << "the series read the displacements";

    mark_case_data_stale();
    redraw_picture_window();
    process_events();
    EXPECT_EQ(g_displacements_state, displacements_stale) << "a picture's frame read the file";
}

// The series as the program runs it on the example project: its results computed by
// the solver vykr (CalculiX) in a working folder of its own, the display settings of
// the program's own "vyk.fcd", the magnification the program starts with (100), the
// camera as reset. The first picture shows the cantilever bent a little, the second
// at 500 more; the model in the middle, the corners in the background.
TEST_F(PostPages, PictureSeriesOnTheExampleProjectWithTheProgramsSettings) {
    const std::string work = root.file("solver_work");
    fs::create_directory(work);
    for (const auto& entry : fs::directory_iterator(std::string(VYK_SOURCE_DIR) + "/examples/cantilever"))
        fs::copy_file(entry.path(), work + "/" + entry.path().filename().string());
    fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", work + "/vyk.dyn");
    platform::ProgramRun solver;
    solver.program = VYKR_PROGRAM;
    solver.working_folder = work;
    solver.output_file = work + "/vykr.out";
    for (const char* pass : {"-t", "-c"}) {
        solver.args = {pass, "-choly"};
        ASSERT_EQ(platform::run_program(solver), 0) << read_text_file(solver.output_file);
    }
    for (const char* name : {"vyko2.txt", "vyko8.txt"})
        fs::copy_file(work + "/" + name, project + "/" + name, fs::copy_options::overwrite_existing);
    fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd", "vyk.fcd");
    ASSERT_EQ(read_display_settings_file(), 0);
    for (double& m : g_magnification) m = 100;
    g_zoom_scale = 1;
    g_selected_loadcase = 1;
    g_display_mode = display_shaded;
    ASSERT_EQ(run_picture_series(), 2);
    EXPECT_NEAR(g_disp_y[99], -0.17, 0.02);  // the tip, as the solver computed it
    const Rgb background{static_cast<int>(g_background_color[0] * 255 + 0.5),
                         static_cast<int>(g_background_color[1] * 255 + 0.5),
                         static_cast<int>(g_background_color[2] * 255 + 0.5)};
    GdkPixbuf* pictures[2] = {gdk_pixbuf_new_from_file("vyk1.bmp", nullptr),
                              gdk_pixbuf_new_from_file("vyk2.bmp", nullptr)};
    ASSERT_NE(pictures[0], nullptr);
    ASSERT_NE(pictures[1], nullptr);
    const int w = gdk_pixbuf_get_width(pictures[0]), h = gdk_pixbuf_get_height(pictures[0]);
    auto pixel = [](GdkPixbuf* p, int x, int y) {
        const guchar* q = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
        return Rgb{q[0], q[1], q[2]};
    };
    auto like = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differing += !like(pixel(pictures[0], x, y), pixel(pictures[1], x, y));
    EXPECT_GT(differing, 100);
    for (GdkPixbuf* p : pictures) {
        EXPECT_FALSE(like(pixel(p, w / 2, h / 2), background));
        for (const auto& corner : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
            EXPECT_TRUE(like(pixel(p, corner.first, corner.second), background))
                << corner.first << "," << corner.second;
        g_object_unref(p);
    }
}

TEST_F(PostPages, TemperaturePageShowsCelsiusBandsAndTheConditionColours) {
    g_simulation_type = simulation_static_temperature;
    point_project_paths_at_folder();
    std::string temperatures = "h\nh\nh\nh\nh\n";
    for (int i = 1; i <= g_node_count; ++i) temperatures += std::to_string(i) + " " + std::to_string(250 + i) + "\n";
    write_text_file(project + "/vykto0.txt", temperatures);
    write_text_file(project + "/vykto1.txt", "1 1\n5 0 1e-4\n");
    std::string forces = "0 0\n";
    for (int i = 1; i <= g_node_count; ++i) forces += std::to_string(i) + " 0 " + std::to_string(i) + " 0 0\n";
    write_text_file(project + "/vykto2.txt", forces);
    write_text_file(project + "/vykti1.txt", "3\n1 12 -20 cold\n99 12 20 warm\n50 12 -20 cold\n");

    show_temperature_window();
    process_events();
    ASSERT_EQ(g_second_view_open, flag_on);
    ASSERT_NE(g_second_view_page, nullptr);
    EXPECT_STREQ(gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(g_main_notebook), g_second_view_page), "Thermo");
    GtkWidget* list = find_widget(g_second_view_page, GTK_TYPE_TREE_VIEW);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(
        tree_rows(list),
        (std::vector<std::string>{"--", "Temperatur", "Dehnung", "X res. Kraft", "Y res. Kraft", "Z res. Kraft"}));
    GtkWidget* combo = find_widget(g_second_view_page, GTK_TYPE_COMBO_BOX);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(combo)), 0);
    EXPECT_EQ(g_thermal_result_kind, thermal_kind_none);

    gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook),
                                  gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), g_second_view_page));
    process_events();
    ASSERT_TRUE(gtk_widget_get_realized(g_second_view_area));
    select_tree_row(list, "Temperatur");
    EXPECT_EQ(g_thermal_result_kind, thermal_kind_temperature);
    ASSERT_TRUE(render_temperature_view(g_second_view_area));
    GtkAllocation allocation;
    gtk_widget_get_allocation(g_second_view_area, &allocation);
    const Pixels picture = read_back(allocation.width, allocation.height);
    // 251 K to 349 K shown in Celsius.
    EXPECT_NEAR(g_band_limits[1], 251 - 273.15, 1e-9);
    EXPECT_NEAR(g_band_limits[12], 349 - 273.15, 1e-9);
    for (int band : {1, 6, 11}) EXPECT_GT(pixels_like(picture, band_colours[band]), 30) << "band " << band;

    // Kelvin counts from the next choice of a result on.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);
    render_temperature_view(g_second_view_area);
    EXPECT_NEAR(g_band_limits[1], 251 - 273.15, 1e-9);
    select_tree_row(list, "Dehnung");
    select_tree_row(list, "Temperatur");
    render_temperature_view(g_second_view_area);
    EXPECT_NEAR(g_band_limits[1], 251, 1e-9);

    // "--": the shaded model without bands; with the condition symbols on, the
    // conditions' points and legend: -20 and 20 apart.
    select_tree_row(list, "--");
    EXPECT_EQ(g_thermal_result_kind, thermal_kind_none);
    g_constraints_shown = constraints_shown;
    ASSERT_TRUE(render_temperature_view(g_second_view_area));
    const Pixels shaded = read_back(allocation.width, allocation.height);
    EXPECT_GT(pixels_like(shaded, band_colours[1]), 30);   // -20: the first colour
    EXPECT_GT(pixels_like(shaded, band_colours[11]), 30);  // 20: the next one
    EXPECT_EQ(pixels_like(shaded, band_colours[6]), 0);
    g_constraints_shown = constraints_hidden;
}

// The page's own area answers the mouse: Alt spans a selection box there.
TEST_F(PostPages, TemperatureAreaStartsABoxOnAnAltPress) {
    g_simulation_type = simulation_static_temperature;
    point_project_paths_at_folder();
    std::string temperatures = "h\nh\nh\nh\nh\n";
    for (int i = 1; i <= g_node_count; ++i) temperatures += std::to_string(i) + " 300\n";
    write_text_file(project + "/vykto0.txt", temperatures);
    write_text_file(project + "/vykto1.txt", "1 1\n5 0 1e-4\n");
    std::string forces = "0 0\n";
    for (int i = 1; i <= g_node_count; ++i) forces += std::to_string(i) + " 0 " + std::to_string(i) + " 0 0\n";
    write_text_file(project + "/vykto2.txt", forces);
    write_text_file(project + "/vykti1.txt", "1\n1 12 20 warm\n");
    show_temperature_window();
    process_events();
    ASSERT_NE(g_second_view_area, nullptr);
    g_display_mode = display_shaded;
    g_mouse_drag_state = drag_idle;

    GdkEventButton event{};
    event.type = GDK_BUTTON_PRESS;
    event.window = gtk_widget_get_window(g_second_view_area);
    event.button = 1;
    event.state = GDK_MOD1_MASK | GDK_SHIFT_MASK;
    event.x = 40.6;
    event.y = 21.2;
    gboolean handled = FALSE;
    g_signal_emit_by_name(g_second_view_area, "button_press_event", &event, &handled);
    EXPECT_EQ(g_display_mode, display_picking);
    EXPECT_EQ(g_mouse_drag_state, drag_started);
    EXPECT_EQ(g_pick_add, flag_on);
    EXPECT_EQ(g_drag_start_x, 40.0);
    EXPECT_EQ(g_drag_start_y, 21.0);
    g_pick_add = flag_off;
    g_mouse_drag_state = drag_idle;
    g_display_mode = display_shaded;
}

// A Ctrl+click in the page picks with the page's own matrices, not with the main
// view's camera: the node drawn nearest to the viewer under the pointer is toggled.
TEST_F(PostPages, TemperatureAreaCtrlClickPicksTheNodeWhereThePageDrewIt) {
    write_thermal_results();
    open_temperature_page();
    const ViewCamera main_camera = g_camera;
    g_camera.eye[0] = 100;  // the main view looks from +x; the page keeps its own camera
    g_camera.eye[2] = 0;
    int w = 0, h = 0;
    temperature_picture(w, h);
    // The front node of the page: the smallest window depth of the targets drawn in it.
    const PassMatrices& pass = g_temperature_view_pass;
    int front = 0;
    double front_depth = 2, front_x = 0, front_y = 0;
    for (int n = 1; n <= g_node_count; ++n) {
        double x = 0, y = 0, z = 0;
        gluProject(g_draw_x[n], g_draw_y[n], g_draw_z[n], pass.modelview, pass.projection, pass.viewport, &x, &y, &z);
        if (x < 0 || x >= w || y < 0 || y >= h || z >= front_depth) continue;
        front = n;
        front_depth = z;
        front_x = x;
        front_y = h - y;
    }
    ASSERT_GT(front, 0);
    std::fill(g_node_picked, g_node_picked + g_node_count, 0);
    press_button(g_second_view_area, 1, front_x, front_y, GDK_CONTROL_MASK);
    EXPECT_EQ(std::count(g_node_picked, g_node_picked + g_node_count, 1), 1);
    EXPECT_EQ(g_node_picked[front - 1], 1) << "node " << front;
    std::fill(g_node_picked, g_node_picked + g_node_count, 0);
    g_camera = main_camera;
    g_simulation_type = simulation_linear_strength;
}

TEST_F(PostPages, TopologyPanelChoosesAStepAndADensityFileIsSaidOnce) {
    g_simulation_type = simulation_topology_optimisation;
    point_project_paths_at_folder();
    g_project_paths[path_thermal_results] = project + "/vykto0.txt";
    // Without the step file: no panel.
    show_topology_panel();
    EXPECT_EQ(status_text(), "no results were found");
    EXPECT_EQ(g_side_panel_kind, side_panel_none);

    write_text_file(project + "/vykto0.txt", "12\n");
    show_topology_panel();
    ASSERT_NE(g_side_panel_box, nullptr);
    std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(tree_rows(lists[0]), (std::vector<std::string>{"orginal", "optimiert (letzter Schritt)", "beides"}));
    EXPECT_EQ(tree_rows(lists[1]).size(), 13u);
    EXPECT_EQ(tree_rows(lists[1]).back(), "Schritt 12");
    std::vector<GtkWidget*> entries = widgets_of(g_side_panel_box, GTK_TYPE_ENTRY);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entries[0])), "0.97");

    // A comma in the upper limit: refused, nothing asked of the view.
    gtk_entry_set_text(GTK_ENTRY(entries[0]), "0,9");
    g_display_mode = display_shaded;
    select_tree_row(lists[1], "Schritt 12");
    EXPECT_EQ(status_text(), "please insert float with . at \"high border\"");
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_topology_step, 12);

    // With a density file of step 1 the view says once that it cannot show it, goes
    // back to the unoptimised model and the program runs on.
    // The step is read as it is chosen, before the view draws again.
    write_text_file(project + "/vyktoo1_1.txt", "0.5\n");
    gtk_entry_set_text(GTK_ENTRY(entries[0]), "0.9");
    g_topology_read_once = flag_off;
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
    select_tree_row(lists[1], "Schritt 1");
    EXPECT_DOUBLE_EQ(g_topology_upper_limit, 0.9);
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(g_topology_view, topology_unoptimised);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_topology_read_once, flag_on);
    ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
    EXPECT_TRUE(render_main_view(400, 300));
    render_main_view(400, 300);
    EXPECT_EQ(answers.unexpected(), 0);
    g_simulation_type = simulation_linear_strength;
}

// Drags in the page's own area zoom, pan and turn its view; a pointer moved by the
// main view leaves it as it is.
TEST_F(PostPages, TemperatureAreaZoomsPansAndTurnsByItsOwnDrags) {
    write_thermal_results();
    open_temperature_page();
    int w = 0, h = 0;
    const Pixels first = temperature_picture(w, h);
    const Coverage start = coverage(first, w);
    ASSERT_GT(start.pixels, 300);

    // Button 1 zooms by the x motion over the width, from where it went down.
    press_button(g_second_view_area, 1, 100, 50);
    move_pointer(g_second_view_area, 100, 50, GDK_BUTTON1_MASK);
    process_events();
    const double zoom = g_zoom_scale;
    EXPECT_DOUBLE_EQ(zoom, 1);
    move_pointer(g_second_view_area, 100 + w / 2.0, 50, GDK_BUTTON1_MASK);
    process_events();
    EXPECT_EQ(g_drag_kind, drag_zoom);
    EXPECT_NEAR(g_zoom_scale, zoom + 0.5, 1e-9);
    const Pixels zoom_picture = temperature_picture(w, h);
    const Coverage zoomed = coverage(zoom_picture, w);
    EXPECT_NEAR(g_zoom_scale, zoom + 0.5, 1e-9);  // a second pass does not zoom again
    EXPECT_GT(zoomed.pixels, start.pixels * 3 / 2);

    // Button 2 pans: 10 pixels to the right move the model by 4 top / width view units
    // each, twice as many pixels.
    g_zoom_scale = 1;
    press_button(g_second_view_area, 2, 100, 100);
    move_pointer(g_second_view_area, 100, 100, GDK_BUTTON2_MASK);
    process_events();
    EXPECT_DOUBLE_EQ(g_aux_view_shift_x, 0);  // no jump from where the last drag ended
    const double shift = g_aux_view_shift_x;
    const Pixels pan_start = temperature_picture(w, h);
    const Coverage before_pan = coverage(pan_start, w);
    move_pointer(g_second_view_area, 110, 100, GDK_BUTTON2_MASK);
    process_events();
    EXPECT_EQ(g_drag_kind, drag_pan);
    EXPECT_NEAR(g_aux_view_shift_x, shift + 4 * g_ortho_top_base / w * 10, 1e-9);
    const Pixels pan_end = temperature_picture(w, h);
    const Coverage panned = coverage(pan_end, w);
    EXPECT_NEAR(panned.mean_x, before_pan.mean_x + 20, 3);

    // Button 3 turns: the pointer's y about the y axis, its x about the x axis.
    move_pointer(g_second_view_area, 30, 90, GDK_BUTTON3_MASK);
    process_events();
    EXPECT_EQ(g_drag_kind, drag_rotate);
    EXPECT_DOUBLE_EQ(g_aux_view_pan_x, 90);
    EXPECT_DOUBLE_EQ(g_aux_view_pan_y, 30);
    const Pixels turn_picture = temperature_picture(w, h);
    const Coverage turned = coverage(turn_picture, w);
    EXPECT_LT(turned.pixels, panned.pixels / 2);  // the long beam seen end on

    // No button held: nothing recorded. A drag in the main view: the page stays.
    move_pointer(g_second_view_area, 200, 200, 0);
    EXPECT_DOUBLE_EQ(g_pointer_x, 30);
    g_pointer_x = 250;
    g_pointer_y = 10;
    temperature_picture(w, h);
    EXPECT_DOUBLE_EQ(g_aux_view_pan_x, 90);
    EXPECT_DOUBLE_EQ(g_aux_view_pan_y, 30);
    g_simulation_type = simulation_linear_strength;
}

// The page's structure by display mode: outlines, and the hidden-line mesh of solid
// models only.
TEST_F(PostPages, TemperatureAreaDrawsOutlinesAndTheHiddenLineMesh) {
    write_thermal_results();
    open_temperature_page();
    struct Row {
        int mode;
        int dimension;
        bool lines;
    };
    const Row rows[] = {{130, 3, false}, {131, 3, true}, {132, 3, true}, {131, 2, false}, {132, 2, true}};
    const Rgb black{0, 0, 0};
    // A light, so that the shaded model is grey and not black.
    const float white[4] = {1, 1, 1, 1}, front[4] = {0, 0, 1, 0}, grey[4] = {0.6f, 0.6f, 0.6f, 1};
    std::copy(white, white + 4, g_light0_diffuse);
    std::copy(front, front + 4, g_light0_position);
    std::copy(grey, grey + 4, g_material_diffuse);
    for (const Row& r : rows) {
        g_dimension = r.dimension;
        g_last_drawn_view = second_view_number;
        g_display_mode = r.mode;
        int w = 0, h = 0;
        const Pixels picture = temperature_picture(w, h);
        EXPECT_EQ(pixels_like(picture, black) > 300, r.lines) << r.mode << " " << r.dimension;
        const Coverage drawn = coverage(picture, w);
        // The hidden-line mesh hides the faces in the background colour; a plane model's
        // hidden-line display shows nothing.
        if (r.mode == 131) {
            EXPECT_EQ(drawn.pixels, pixels_like(picture, black)) << r.dimension;
        }
        if (r.mode == 130) {
            EXPECT_GT(drawn.pixels, 300);
        }
    }
    g_dimension = space_model;
    g_display_mode = display_shaded;
    g_simulation_type = simulation_linear_strength;
}

// A picture window's drags: button 1 sets the zoom from the pointer's x, button 3 the
// angles, and the next picture shows it.
TEST_F(PostPages, PictureWindowDragsSetItsCamera) {
    ASSERT_EQ(run_picture_series(), 2);
    ASSERT_NE(g_picture_gl_area, nullptr);
    ASSERT_TRUE(write_picture_bmp(5));
    GdkPixbuf* before = gdk_pixbuf_new_from_file("vyk5.bmp", nullptr);
    ASSERT_NE(before, nullptr);
    const int w = gdk_pixbuf_get_width(before);

    move_pointer(g_picture_gl_area, w, 10, GDK_BUTTON1_MASK);
    process_events();
    EXPECT_EQ(g_drag_kind, drag_zoom);
    EXPECT_DOUBLE_EQ(g_zoom_scale, 3);  // 8/3 x^2 / width^2 + 1/3 at the right edge
    ASSERT_TRUE(write_picture_bmp(6));
    GdkPixbuf* after = gdk_pixbuf_new_from_file("vyk6.bmp", nullptr);
    ASSERT_NE(after, nullptr);
    auto model_pixels = [](GdkPixbuf* p) {
        int n = 0;
        for (int y = 0; y < gdk_pixbuf_get_height(p); ++y)
            for (int x = 0; x < gdk_pixbuf_get_width(p); ++x) {
                const guchar* q =
                    gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
                n += q[0] != 255 || q[1] != 255 || q[2] != 255;
            }
        return n;
    };
    EXPECT_GT(model_pixels(after), 2 * model_pixels(before));
    g_object_unref(before);
    g_object_unref(after);

    move_pointer(g_picture_gl_area, 30, 60, GDK_BUTTON3_MASK);
    process_events();
    EXPECT_EQ(g_drag_kind, drag_rotate);
    EXPECT_DOUBLE_EQ(g_aux_view_pan_x, 30);
    EXPECT_DOUBLE_EQ(g_aux_view_pan_y, 60);
    // Without a held button nothing changes.
    move_pointer(g_picture_gl_area, 80, 80, 0);
    EXPECT_DOUBLE_EQ(g_pointer_x, 30);
}

// Lights that add up to far more than full intensity are dimmed together: the shaded
// model still stands out from a white background.
TEST_F(PostPages, PicturesOfBrightLightsStillShowTheModel) {
    for (float* colour : {g_light0_ambient, g_light0_diffuse, g_light0_specular, g_light1_ambient, g_light1_diffuse,
                          g_light1_specular, g_light2_specular, g_material_diffuse, g_material_specular})
        std::fill(colour, colour + 4, 1.0f);
    const float front[4] = {0, 0, 1, 0};
    for (float* position : {g_light0_position, g_light1_position, g_light2_position})
        std::copy(front, front + 4, position);
    g_material_shininess = 10;
    g_zoom_scale = 2;
    g_display_mode = display_shaded;
    ASSERT_TRUE(open_picture_window());
    ASSERT_TRUE(write_picture_bmp(9));
    GdkPixbuf* picture = gdk_pixbuf_new_from_file("vyk9.bmp", nullptr);
    ASSERT_NE(picture, nullptr);
    int model = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(picture); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(picture); ++x) {
            const guchar* q = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
                x * gdk_pixbuf_get_n_channels(picture);
            model += q[0] < 240 || q[1] < 240 || q[2] < 240;
        }
    g_object_unref(picture);
    EXPECT_GT(model, 1000);
}

// With the condition symbols shown, the shaded picture carries the thermal conditions
// of the temperature page as points in their legend colours.
TEST_F(PostPages, PicturesShowTheThermalConditionPoints) {
    write_thermal_results();
    write_text_file(project + "/vykti1.txt", "2\n1 12 -20 cold\n99 12 20 warm\n");
    open_temperature_page();
    g_simulation_type = simulation_linear_strength;
    g_zoom_scale = 2;
    for (int shown : {constraints_hidden, constraints_shown}) {
        g_constraints_shown = shown;
        g_display_mode = display_shaded;
        ASSERT_TRUE(open_picture_window());
        ASSERT_TRUE(write_picture_bmp(7));
        GdkPixbuf* picture = gdk_pixbuf_new_from_file("vyk7.bmp", nullptr);
        ASSERT_NE(picture, nullptr);
        int first = 0, next = 0;
        for (int y = 0; y < gdk_pixbuf_get_height(picture); ++y)
            for (int x = 0; x < gdk_pixbuf_get_width(picture); ++x) {
                const guchar* q = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
                    x * gdk_pixbuf_get_n_channels(picture);
                first += q[0] == 0 && q[1] == 0 && q[2] == 255;
                next += q[0] == 255 && q[1] == 0 && q[2] == 0;
            }
        g_object_unref(picture);
        EXPECT_EQ(first > 10, shown == constraints_shown);
        EXPECT_EQ(next > 10, shown == constraints_shown);
        gtk_widget_destroy(g_picture_window);
        process_events();
    }
    // Once the page is gone its conditions are too.
    remove_second_view_page();
    process_events();
    ASSERT_TRUE(open_picture_window());
    ASSERT_TRUE(write_picture_bmp(8));
    GdkPixbuf* without = gdk_pixbuf_new_from_file("vyk8.bmp", nullptr);
    ASSERT_NE(without, nullptr);
    int blue = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(without); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(without); ++x) {
            const guchar* q = gdk_pixbuf_get_pixels(without) + y * gdk_pixbuf_get_rowstride(without) +
                x * gdk_pixbuf_get_n_channels(without);
            blue += q[0] == 0 && q[1] == 0 && q[2] == 255;
        }
    g_object_unref(without);
    EXPECT_EQ(blue, 0);
    g_constraints_shown = constraints_hidden;
}

// The density passes over a hand-given density list in the main view's context:
// band 1 from the upper limit on, band 6 below it, nothing under the lower limit.
TEST_F(PostPages, TopologyPassesColourElementsByDensity) {
    ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
    glViewport(0, 0, 400, 300);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -75, 75, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    compute_model_extent();
    compute_undeformed_display_coordinates();
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    struct Row {
        double density;
        int band_1, band_6;
    };
    const Row rows[] = {{1.0, 1, 0}, {0.97, 1, 0}, {0.5, 0, 1}, {0.03, 0, 1}, {0.01, 0, 0}};
    // The display limit at 0: the lower limit alone bounds the filled elements.
    TopologyLimits limits;
    limits.lower = 0.03;
    limits.upper = 0.97;
    limits.display = 0.0;
    for (const Row& r : rows) {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const std::vector<double> density(g_element_count + 1, r.density);
        draw_topology_elements(density, limits);
        const Pixels p = read_back(400, 300);
        EXPECT_EQ(pixels_like(p, band_colours[1]) > 500, r.band_1 == 1) << r.density;
        EXPECT_EQ(pixels_like(p, band_colours[6]) > 500, r.band_6 == 1) << r.density;
        EXPECT_EQ(coverage(p, 400).pixels, pixels_like(p, band_colours[1]) + pixels_like(p, band_colours[6]));
    }
    // Outlines: under the lower limit only with every element plotted.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(0, 0, 0);
    const std::vector<double> thin(g_element_count + 1, 0.01);
    for (bool plot_all : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        limits.outline_all = plot_all;
        draw_topology_outlines(thin, limits);
        EXPECT_EQ(pixels_like(read_back(400, 300), Rgb{0, 0, 0}) > 300, plot_all);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // A list shorter than the model draws only the elements it holds.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_topology_elements({0.0, 1.0}, limits);
    const int one = pixels_like(read_back(400, 300), band_colours[1]);
    EXPECT_GT(one, 0);
    EXPECT_LT(one, 500);
}

// The panel's switch button and slider: the optimised view says it is not available
// and the unoptimised model returns; the slider sets the display limit.
TEST_F(PostPages, TopologySwitchSaysTheOptimisedViewIsNotAvailable) {
    g_simulation_type = simulation_topology_optimisation;
    point_project_paths_at_folder();
    g_project_paths[path_thermal_results] = project + "/vykto0.txt";
    write_text_file(project + "/vykto0.txt", "3\n");
    show_topology_panel();
    ASSERT_NE(g_side_panel_box, nullptr);
    GtkWidget* switch_button = find_button(g_side_panel_box, "switch");
    ASSERT_NE(switch_button, nullptr);
    EXPECT_EQ(tooltip_of(switch_button), "change viewing");
    EXPECT_TRUE(has_label(g_side_panel_box, "boarder for visualisation"));

    // The switch asks for the optimised view, which is answered as it is asked for.
    g_topology_view = topology_unoptimised;
    g_topology_read_once = flag_on;
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
    gtk_button_clicked(GTK_BUTTON(switch_button));
    EXPECT_EQ(status_text(), "Optimizing of topology not available! STOP !");
    EXPECT_EQ(g_topology_view, topology_unoptimised);
    EXPECT_EQ(g_display_mode, display_shaded);
    // The unoptimised model is drawn in the next pass.
    ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
    EXPECT_TRUE(render_main_view(400, 300));
    EXPECT_GT(coverage(read_back(400, 300), 400).pixels, 1000);
    // Switched back and forth: the status line again, no second box, the program runs on.
    gtk_button_clicked(GTK_BUTTON(switch_button));
    gtk_button_clicked(GTK_BUTTON(switch_button));
    EXPECT_EQ(g_topology_view, topology_unoptimised);
    EXPECT_EQ(g_display_mode, display_shaded);
    gtk_statusbar_push(GTK_STATUSBAR(g_status_bar), 0, "-");
    gtk_button_clicked(GTK_BUTTON(switch_button));
    render_main_view(400, 300);
    EXPECT_EQ(status_text(), "Optimizing of topology not available! STOP !");
    EXPECT_LE(answers.answered(), 1u);
    EXPECT_EQ(answers.unexpected(), 0);

    GtkWidget* slider = find_widget(g_side_panel_box, GTK_TYPE_HSCALE);
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(gtk_range_get_value(GTK_RANGE(slider)), 50);
    gtk_range_set_value(GTK_RANGE(slider), 30);
    EXPECT_DOUBLE_EQ(g_topology_display_limit, 0.3);
    g_simulation_type = simulation_linear_strength;
}

// A left drag begun with Alt spans the zoom box in the page: the dotted rubber band
// from where the button went down to the pointer, its corners kept for the zoom-box
// key, and no zoom step; a plain drag zooms and draws no band.
TEST_F(PostPages, TemperatureAreaDrawsTheZoomBoxOfAnAltDrag) {
    write_thermal_results();
    open_temperature_page();
    int w = 0, h = 0;
    temperature_picture(w, h);
    g_mouse_drag_state = drag_idle;
    // Black pixels of rows y0..y1 (from the top) and columns x0..x1.
    auto black_in = [](const Pixels& p, int width, int height, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
                n += p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0;
            }
        return n;
    };

    GdkEventButton event{};
    event.type = GDK_BUTTON_PRESS;
    event.window = gtk_widget_get_window(g_second_view_area);
    event.button = 1;
    event.state = GDK_MOD1_MASK;
    event.x = 20.6;
    event.y = 15.2;
    gboolean handled = FALSE;
    g_signal_emit_by_name(g_second_view_area, "button_press_event", &event, &handled);
    ASSERT_EQ(g_mouse_drag_state, drag_started);
    move_pointer(g_second_view_area, 140, 75, GDK_BUTTON1_MASK);
    process_events();
    EXPECT_EQ(g_drag_kind, drag_zoom);
    const Pixels band = temperature_picture(w, h);
    EXPECT_DOUBLE_EQ(g_zoom_scale, 1);
    // Each edge dotted: about every other run of three pixels is black.
    const int top_edge = black_in(band, w, h, 26, 134, 13, 17);
    const int bottom_edge = black_in(band, w, h, 26, 134, 73, 77);
    const int left_edge = black_in(band, w, h, 18, 22, 21, 69);
    const int right_edge = black_in(band, w, h, 138, 142, 21, 69);
    for (int edge : {top_edge, bottom_edge}) {
        EXPECT_GT(edge, 109 / 3);
        EXPECT_LT(edge, 109 * 2 / 3);
    }
    for (int edge : {left_edge, right_edge}) {
        EXPECT_GT(edge, 49 / 3);
        EXPECT_LT(edge, 49 * 2 / 3);
    }
    // Nothing inside or beyond it.
    EXPECT_EQ(black_in(band, w, h, 26, 134, 22, 68), 0);
    EXPECT_EQ(black_in(band, w, h, 150, 200, 10, 80), 0);
    const double aspect = static_cast<double>(h) / w;
    const ZoomBand expected = zoom_band(20, 15, 140, 75, w, h, g_ortho_left, g_ortho_right,
                                        g_ortho_bottom_base * aspect, g_ortho_top_base * aspect);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(g_zoom_box_corners[k], expected.corners[k]) << k;

    // A plain press ends the box: the same drag zooms and draws no band.
    press_button(g_second_view_area, 1, 20, 15);
    EXPECT_EQ(g_mouse_drag_state, drag_idle);
    move_pointer(g_second_view_area, 140, 75, GDK_BUTTON1_MASK);
    process_events();
    const Pixels zoomed = temperature_picture(w, h);
    EXPECT_NEAR(g_zoom_scale, 1 + 120.0 / w, 1e-9);
    EXPECT_EQ(black_in(zoomed, w, h, 26, 134, 13, 17), 0);
    g_display_mode = display_shaded;
    g_pick_add = flag_off;
    g_simulation_type = simulation_linear_strength;
}

// The page's condition points: shown with the condition symbols only, read again when
// a condition panel asks for its conditions (801, read: 802), and none when the file is
// gone; the legend of their values is left out in the picking display.
TEST_F(PostPages, TemperatureConditionPointsFollowTheSymbolSwitchAndTheConditionPanel) {
    write_thermal_results();
    write_text_file(project + "/vykti1.txt", "2\n1 12 -20 cold\n99 12 20 warm\n");
    g_bc_pick_mode = 801;
    open_temperature_page();
    struct Row {
        const char* step;
        const char* file;  // written before the pass; "-" removes it, "" leaves it
        int shown;
        int mode;
        int pick_mode;
        bool first, next;  // band colours 1 and 11 drawn
        int pick_mode_after;
    };
    const Row rows[] = {
        {"symbols hidden: nothing, nothing read", "", constraints_hidden, 132, 801, false, false, 801},
        {"symbols shown: read, both values", "", constraints_shown, 132, 801, true, true, 802},
        {"a new file is not read by itself", "1\n99 12 5 mild\n", constraints_shown, 132, 802, true, true, 802},
        {"the panel asks again: only the new value", "", constraints_shown, 132, 801, true, false, 802},
        {"shaded", "", constraints_shown, 130, 802, true, false, 802},
        {"picking display: no points, no legend", "", constraints_shown, 139, 802, false, false, 802},
        {"the file gone", "-", constraints_shown, 132, 801, false, false, 802},
    };
    for (const Row& r : rows) {
        if (std::string(r.file) == "-")
            fs::remove(project + "/vykti1.txt");
        else if (*r.file)
            write_text_file(project + "/vykti1.txt", r.file);
        g_constraints_shown = r.shown;
        g_bc_pick_mode = r.pick_mode;
        g_thermal_result_kind = r.mode == 142 ? thermal_kind_temperature : thermal_kind_none;
        g_last_drawn_view = second_view_number;
        g_display_mode = r.mode;
        int w = 0, h = 0;
        const Pixels p = temperature_picture(w, h);
        EXPECT_EQ(pixels_like(p, band_colours[1]) > 10, r.first) << r.step;
        EXPECT_EQ(pixels_like(p, band_colours[11]) > 10, r.next) << r.step;
        EXPECT_EQ(g_bc_pick_mode, r.pick_mode_after) << r.step;
    }
    g_constraints_shown = constraints_hidden;
    g_thermal_result_kind = thermal_kind_none;
    g_display_mode = display_shaded;
    g_simulation_type = simulation_linear_strength;
}

// A condition point is a square of symbol size x the drawn width of the model x FAZOO
// pixels.
TEST_F(PostPages, TemperatureConditionPointsTakeTheSymbolSizeOfTheModelsWidth) {
    write_thermal_results();
    // Node 83 lies in the middle of the front face.
    write_text_file(project + "/vykti1.txt", "1\n83 12 20 warm\n");
    g_bc_pick_mode = 801;
    g_constraints_shown = constraints_shown;
    open_temperature_page();
    g_display_mode = display_wire_frame;
    int w = 0, h = 0;
    temperature_picture(w, h);
    double bounds[6];
    drawn_node_bounds(g_node_count, g_draw_x, g_draw_y, g_draw_z, bounds);
    const double width = bounds[1] - bounds[0];
    ASSERT_GT(width, 10);
    // Colour-1 pixels right of the legend.
    auto point_pixels = [](const Pixels& p, int pw) {
        int n = 0;
        for (std::size_t i = 0; i < p.size(); i += 3) {
            if (static_cast<int>((i / 3) % pw) < pw / 5) continue;
            n += p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 255;
        }
        return n;
    };
    struct Row {
        double symbol_size;
        int side;  // pixels
    };
    const Row rows[] = {{8, 4}, {8, 12}, {8, 24}, {16, 24}};
    for (const Row& r : rows) {
        g_constraint_symbol_size = r.symbol_size;
        g_fazoo = r.side / (r.symbol_size * width);
        const int n = point_pixels(temperature_picture(w, h), w);
        EXPECT_GE(n, (r.side - 1) * (r.side - 1)) << r.symbol_size << " " << r.side;
        EXPECT_LE(n, (r.side + 1) * (r.side + 1)) << r.symbol_size << " " << r.side;
    }
    // Twice the symbol size at the same FAZOO: twice the side.
    g_constraint_symbol_size = 8;
    g_fazoo = 10 / (8 * width);
    const int small = point_pixels(temperature_picture(w, h), w);
    g_constraint_symbol_size = 16;
    const int large = point_pixels(temperature_picture(w, h), w);
    EXPECT_NEAR(static_cast<double>(large) / small, 4.0, 0.8);
    g_constraint_symbol_size = 8;
    g_fazoo = 0.1;
    g_constraints_shown = constraints_hidden;
    g_display_mode = display_shaded;
    g_simulation_type = simulation_linear_strength;
}

// The panel decides what the density view draws: the slider's display limit which
// elements are filled, "beides" the original mesh outlined around them, without
// changing the view or the display mode.
// The panel is built again each time it is shown: its slider must show the limit the
// view draws with, not its first value.
TEST_F(PostPages, TopologySliderShowsTheLimitTheViewDrawsWithWhenThePanelIsBuiltAgain) {
    g_simulation_type = simulation_topology_optimisation;
    point_project_paths_at_folder();
    g_project_paths[path_thermal_results] = project + "/vykto0.txt";
    write_text_file(project + "/vykto0.txt", "3\n");
    const double limit = g_topology_display_limit;
    for (const double shown : {0.3, 0.8}) {
        g_topology_display_limit = shown;
        // Its command shows the panel, or closes it when it is shown.
        show_topology_panel();
        if (!g_side_panel_box) show_topology_panel();
        ASSERT_NE(g_side_panel_box, nullptr);
        GtkWidget* slider = find_widget(g_side_panel_box, GTK_TYPE_HSCALE);
        ASSERT_NE(slider, nullptr);
        EXPECT_DOUBLE_EQ(gtk_range_get_value(GTK_RANGE(slider)), shown * 100);
        EXPECT_DOUBLE_EQ(g_topology_display_limit, shown);
    }
    g_topology_display_limit = limit;
}

TEST_F(PostPages, TopologySliderAndBothModelsChooseWhatTheDensityViewDraws) {
    g_simulation_type = simulation_topology_optimisation;
    point_project_paths_at_folder();
    g_project_paths[path_thermal_results] = project + "/vykto0.txt";
    write_text_file(project + "/vykto0.txt", "3\n");
    show_topology_panel();
    ASSERT_NE(g_side_panel_box, nullptr);
    GtkWidget* slider = find_widget(g_side_panel_box, GTK_TYPE_HSCALE);
    ASSERT_NE(slider, nullptr);
    std::vector<GtkWidget*> lists = widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW);
    ASSERT_EQ(lists.size(), 2u);
    const int overlay = g_post_mesh_overlay;
    g_post_mesh_overlay = post_mesh_off;
    g_dimension = space_model;
    // The fixed half of the beam full, the free half at 0.6 (ten elements a row along x).
    std::vector<double> density(g_element_count + 1, 0.6);
    for (int e = 1; e <= g_element_count; ++e)
        if ((e - 1) % 10 < 5) density[e] = 1.0;

    struct Row {
        const char* step;
        double slider;
        const char* display_row;  // "" chooses nothing
        bool full, partial, mesh;
    };
    const Row rows[] = {
        {"at 50 both densities are filled", 50, "", true, true, false},
        {"at 80 the elements of 0.6 are left out", 80, "", true, false, false},
        {"both models: the whole mesh outlined", 80, "beides", true, false, true},
        {"at its end only full density is filled, the mesh stays", 100, "", true, false, true},
        {"the optimised model alone again", 50, "optimiert (letzter Schritt)", true, true, false},
    };
    for (const Row& r : rows) {
        const int view = g_topology_view, mode = g_display_mode;
        gtk_range_set_value(GTK_RANGE(slider), r.slider);
        EXPECT_DOUBLE_EQ(g_topology_display_limit, r.slider / 100) << r.step;
        if (*r.display_row) {
            // The optimised view is answered as it is chosen: not available (its box
            // comes once a run).
            ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
            select_tree_row(lists[0], r.display_row, AfterSelection::keep_events);
            EXPECT_LE(answers.answered(), 1u) << r.step;
            EXPECT_EQ(answers.unexpected(), 0) << r.step;
            if (std::string(r.display_row) == "beides") {
                EXPECT_EQ(g_topology_view, view);
                EXPECT_EQ(g_display_mode, mode);
            }
        }
        ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
        glViewport(0, 0, 400, 300);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Close up: the beam spans most of the width.
        glOrtho(-30, 30, -22.5, 22.5, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        compute_model_extent();
        compute_undeformed_display_coordinates();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        draw_topology_view(density);
        const Pixels p = read_back(400, 300);
        EXPECT_EQ(pixels_like(p, band_colours[1]) > 500, r.full) << r.step;
        EXPECT_EQ(pixels_like(p, band_colours[6]) > 500, r.partial) << r.step;
        EXPECT_EQ(pixels_like(p, Rgb{0, 0, 0}) > 300, r.mesh) << r.step;
    }
    g_post_mesh_overlay = overlay;
    g_topology_show_both = flag_off;
    g_topology_view = topology_unoptimised;
    g_display_mode = display_shaded;
    g_topology_display_limit = 0.5;
    g_simulation_type = simulation_linear_strength;
}

namespace {

// One element of the topology drawing test, in a slot of its own.
struct TopologySolid {
    int type;
    double density;
    int band;  // the band it is filled in, 0 for none
    enum Outline { never, with_overlay, with_every_element } outline;
};

struct Point {
    double x, y, z;
};

// The nodes of an element of `type` in its node order, its lower left at (ox, oy).
// The hexahedra (and the 16-node shell, whose corners are nodes 1 to 4 and 9 to 12)
// have corners 1 to 4 on a square of 50 at z = 40 and the opposite corners on the same
// square moved by 25 along x and y at z = 0: seen from above every face covers a part
// of the outline of its own, and the edge from corner 4 to corner 8 shows.
std::vector<Point> topology_solid_nodes(int type, double ox, double oy) {
    std::vector<Point> p;
    auto corners = [&](bool upper) {
        const double shift = upper ? 0 : 25, z = upper ? 40 : 0;
        const int gx[] = {1, 0, 0, 1}, gy[] = {1, 1, 0, 0};
        for (int k = 0; k < 4; ++k) p.push_back({ox + shift + 50 * gx[k], oy + shift + 50 * gy[k], z});
    };
    auto triangle = [&](double z) {
        const int gx[] = {0, 1, 0}, gy[] = {0, 0, 1};
        for (int k = 0; k < 3; ++k) p.push_back({ox + 70 * gx[k], oy + 70 * gy[k], z});
    };
    // The middles of edges between nodes (from 1) held so far.
    auto middles = [&](std::initializer_list<std::pair<int, int>> edges) {
        for (const auto& [a, b] : edges) {
            const Point u = p[static_cast<std::size_t>(a - 1)], v = p[static_cast<std::size_t>(b - 1)];
            p.push_back({(u.x + v.x) / 2, (u.y + v.y) / 2, (u.z + v.z) / 2});
        }
    };
    using namespace element_type;
    switch (type) {
    case tetrahedron4:
    case tetrahedron10:
        triangle(0);
        p.push_back({ox + 20, oy + 20, 40});
        if (type == tetrahedron10) middles({{1, 2}, {2, 3}, {3, 1}, {2, 4}, {3, 4}, {1, 4}});
        break;
    case hexahedron8:
    case hexahedron20:
        corners(true);
        corners(false);
        if (type == hexahedron20)
            middles({{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}});
        break;
    case shell16:
        corners(true);
        middles({{1, 2}, {2, 3}, {3, 4}, {4, 1}});
        corners(false);
        middles({{9, 10}, {10, 11}, {11, 12}, {12, 9}});
        break;
    case wedge12:
        triangle(0);
        middles({{1, 2}, {2, 3}, {3, 1}});
        triangle(40);
        middles({{7, 8}, {8, 9}, {9, 7}});
        break;
    }
    return p;
}

// The pixels of a w x h rectangle of `p` (a picture `width` wide) from (x, y).
Pixels pixels_in(const Pixels& p, int width, int x, int y, int w, int h) {
    Pixels part;
    for (int row = y; row < y + h; ++row)
        part.insert(part.end(), p.begin() + (row * width + x) * 3, p.begin() + (row * width + x + w) * 3);
    return part;
}

}  // namespace

// The density view over a model of one element of each kind in slots of 100 pixels,
// seen from above: tetrahedra, hexahedra and the 16-node shell filled in their band
// colour over the whole of their outline, the wedge and the element behind the
// densities held not at all; the outlines in the hidden-line colour only with the
// mesh overlay on or both models shown in a solid model, the elements under the lower
// limit among them only when every element is outlined.
TEST_F(PostPages, TopologyViewFillsAndOutlinesEachSolidOverItsCorners) {
    using namespace element_type;
    using S = TopologySolid;
    // Lower row, then upper row, each from the left.
    const TopologySolid solids[] = {
        {tetrahedron4, 1.0, 1, S::with_overlay},
        {hexahedron8, 0.6, 6, S::with_overlay},
        {shell16, 0.98, 1, S::with_overlay},
        {wedge12, 1.0, 0, S::never},
        {tetrahedron10, 0.7, 6, S::with_overlay},
        {hexahedron20, 1.0, 1, S::with_overlay},
        {hexahedron8, 0.01, 0, S::with_every_element},  // under the lower limit
        {hexahedron8, 1.0, 0, S::never},                // behind the densities held
    };
    constexpr int count = 8, width = 400, height = 200;
    std::string nodes, elements;
    int node = 0;
    for (int e = 1; e <= count; ++e) {
        const int type = solids[e - 1].type;
        elements += std::to_string(e) + " " + std::to_string(type) + "\n";
        for (const Point& q : topology_solid_nodes(type, (e - 1) % 4 * 100 + 10, (e - 1) / 4 * 100 + 10)) {
            nodes += std::to_string(++node) + " 3 " + c_format_general(q.x) + " " + c_format_general(q.y) + " " +
                c_format_general(q.z) + "\n";
            elements += std::to_string(node) + " ";
        }
        elements += "\n";
    }
    ASSERT_EQ(load_structure("3 " + std::to_string(node) + " " + std::to_string(count) + " " +
                             std::to_string(3 * node) + " 1 0 0 0 0\n" + nodes + elements + "1 8 210000 0.3 2\n"),
              0);
    ASSERT_EQ(g_element_count, count);
    // Drawn where they lie: the view below maps a unit to a pixel.
    for (int n = 1; n <= node; ++n) {
        g_draw_x[n] = g_node_x[n];
        g_draw_y[n] = g_node_y[n];
        g_draw_z[n] = g_node_z[n];
    }
    // A density for each element but the last. The list held a ninth value of 1 before
    // it was cut: a drawing that read past its end would fill the last one.
    std::vector<double> density(count + 1, 1.0);
    for (int e = 1; e <= count; ++e) density[e] = solids[e - 1].density;
    density.resize(count);

    struct ViewCase {
        const char* name;
        int dimension, overlay, both, plot_all;
        bool lines, thin_lines;  // outlines drawn; also of the elements under the lower limit
    };
    const ViewCase cases[] = {
        {"no overlay", space_model, post_mesh_off, flag_off, flag_off, false, false},
        {"mesh overlay", space_model, post_mesh_on, flag_off, flag_off, true, false},
        {"both models", space_model, post_mesh_off, flag_on, flag_off, true, true},
        {"every element plotted, no overlay", space_model, post_mesh_off, flag_off, flag_on, false, false},
        {"every element plotted with the overlay", space_model, post_mesh_on, flag_off, flag_on, true, true},
        {"plane model with the overlay", plane_model, post_mesh_on, flag_off, flag_off, false, false},
    };
    const int overlay = g_post_mesh_overlay;
    const double lower = g_topology_lower_limit, upper = g_topology_upper_limit, shown = g_topology_display_limit;
    g_topology_lower_limit = 0.03;
    g_topology_upper_limit = 0.97;
    g_topology_display_limit = 0.5;
    const Rgb white{255, 255, 255}, line{0, 0, 0};
    ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
    for (const ViewCase& c : cases) {
        g_dimension = c.dimension;
        g_post_mesh_overlay = c.overlay;
        g_topology_show_both = c.both;
        g_topology_plot_all = c.plot_all;
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, 0, height, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        draw_topology_view(density);
        const Pixels p = read_back(width, height);

        for (int e = 1; e <= count; ++e) {
            const TopologySolid& s = solids[e - 1];
            const std::string what = std::string(c.name) + ", element " + std::to_string(e);
            const int x0 = (e - 1) % 4 * 100, y0 = (e - 1) / 4 * 100;
            // (x, y) and the pixels around it, from the element's lower left corner.
            auto around = [&](int x, int y, int reach) {
                return pixels_in(p, width, x0 + 10 + x - reach, y0 + 10 + y - reach, 2 * reach + 1, 2 * reach + 1);
            };
            const Pixels slot = pixels_in(p, width, x0, y0, 100, 100);
            const int filled = s.band == 0 ? 0 : pixels_like(slot, band_colours[s.band]);
            const int lines = pixels_like(slot, line);
            EXPECT_EQ(filled + lines + pixels_like(slot, white), 100 * 100) << what;
            EXPECT_EQ(filled > 1000, s.band != 0) << what;
            const bool outlined =
                c.lines && (s.outline == S::with_overlay || (s.outline == S::with_every_element && c.thin_lines));
            EXPECT_TRUE(outlined ? lines > 100 : lines == 0) << what << ": " << lines << " line pixels";
            if (s.band == 0) continue;
            const bool tetrahedron = element_family(s.type) == ElementFamily::tetrahedron;
            // A point, away from every edge, in each part of the outline that another
            // pair of faces covers, one facing the eye and one turned away: a missing
            // pair leaves its part empty. The tetrahedron's base lies under all three
            // others; a hexahedron's upper square, +x and +y faces face the eye.
            const std::vector<std::pair<int, int>> inside[2] = {
                {{30, 8}, {30, 30}, {8, 30}}, {{40, 40}, {15, 40}, {40, 8}, {68, 58}, {60, 18}, {58, 68}, {18, 60}}};
            for (const auto& [x, y] : inside[tetrahedron ? 0 : 1])
                EXPECT_EQ(pixels_like(around(x, y, 0), band_colours[s.band]), 1) << what << " at " << x << " " << y;
            if (tetrahedron) continue;
            // The edge from corner 4 to corner 8 lies on the +x face in sight; that from
            // corner 7 to 8 under the upper square, whose face hides it.
            EXPECT_EQ(pixels_like(around(62, 12, 2), line) > 0, outlined) << what;
            EXPECT_EQ(pixels_like(around(37, 25, 2), line), 0) << what;
        }
    }
    g_post_mesh_overlay = overlay;
    g_topology_show_both = flag_off;
    g_topology_plot_all = flag_off;
    g_topology_lower_limit = lower;
    g_topology_upper_limit = upper;
    g_topology_display_limit = shown;
    g_dimension = space_model;
    // The cantilever back for the window's last passes.
    ASSERT_EQ(load_structure(read_text_file(project + "/vyki1.txt")), 0);
    compute_model_extent();
    compute_undeformed_display_coordinates();
}

// The page's legends: the band texts in the legend text colour with the line "in
// corner nodes" for temperatures, strains and x forces only; the condition values
// below the bands when both are shown; and the bands of every element, whatever the
// main view's mesh-check filter.
TEST_F(PostPages, TemperatureLegendsAndBandsOfEveryElement) {
    write_thermal_results();
    write_text_file(project + "/vykti1.txt", "1\n1 12 -20 cold\n");
    open_temperature_page();
    const float magenta[3] = {1, 0, 1};
    std::copy(magenta, magenta + 3, g_legend_text_color);
    int w = 0, h = 0;
    auto draw_kind = [&](int kind) {
        g_thermal_result_kind = kind;
        g_last_drawn_view = second_view_number;
        g_display_mode = display_temperatures;
        return temperature_picture(w, h);
    };
    // Magenta pixels of the legend between `from` and `to` view units below the page's top.
    auto legend_text = [&](const Pixels& p, double from, double to) {
        const double per_unit = w / 200.0;
        int n = 0;
        for (int y = static_cast<int>(from * per_unit); y < static_cast<int>(to * per_unit); ++y)
            for (int x = 0; x < static_cast<int>(80 * per_unit); ++x) {
                const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
                n += p[i] == 255 && p[i + 1] == 0 && p[i + 2] == 255;
            }
        return n;
    };
    struct Row {
        int kind;
        bool corner_line;
    };
    const Row rows[] = {{thermal_kind_temperature, true},
                        {thermal_kind_strain, true},
                        {thermal_kind_force_x, true},
                        {thermal_kind_force_y, false},
                        {thermal_kind_force_z, false}};
    for (const Row& r : rows) {
        const Pixels p = draw_kind(r.kind);
        EXPECT_GT(legend_text(p, 0, 91), 100) << r.kind;  // the eleven band texts
        // The title (orange) stands at 95 units, the line under it at 101.
        EXPECT_EQ(legend_text(p, 97, 106) > 20, r.corner_line) << r.kind;
    }

    // Colour-1 pixels of the left legend column between `from` and `to` view units below
    // the top of the page.
    auto legend_boxes = [&](const Pixels& p, double from, double to) {
        const double per_unit = w / 200.0;
        int n = 0;
        for (int y = static_cast<int>(from * per_unit); y < static_cast<int>(to * per_unit); ++y)
            for (int x = static_cast<int>(5 * per_unit); x < static_cast<int>(11 * per_unit); ++x) {
                const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
                n += p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 255;
            }
        return n;
    };
    for (int shown : {constraints_hidden, constraints_shown}) {
        g_constraints_shown = shown;
        g_bc_pick_mode = 801;
        const Pixels p = draw_kind(thermal_kind_temperature);
        EXPECT_GT(legend_boxes(p, 4, 10), 4) << shown;  // band 1 of the band legend
        EXPECT_EQ(legend_boxes(p, 108, 114) > 4, shown == constraints_shown) << shown;
    }
    g_constraints_shown = constraints_hidden;

    // Only marked elements pass the main view's filter and none is marked: the page
    // still colours them all.
    const int overlay = g_post_mesh_overlay;
    g_post_mesh_overlay = post_mesh_off;
    for (int i = 1; i <= g_node_count; ++i) g_node_temperature[i] = i;
    auto model_pixels = [&](const Pixels& p) {
        int n = 0;
        for (std::size_t i = 0; i < p.size(); i += 3)
            if (static_cast<int>((i / 3) % w) > w / 5) n += p[i] != 255 || p[i + 1] != 255 || p[i + 2] != 255;
        return n;
    };
    const int unfiltered = model_pixels(draw_kind(thermal_kind_temperature));
    EXPECT_GT(unfiltered, 1000);
    g_bad_element_filter = element_filter_only_marked;
    EXPECT_EQ(model_pixels(draw_kind(thermal_kind_temperature)), unfiltered);
    g_post_mesh_overlay = overlay;
    g_bad_element_filter = element_filter_off;
    g_thermal_result_kind = thermal_kind_none;
    g_display_mode = display_shaded;
    g_simulation_type = simulation_linear_strength;
}

// With the zoom-box key held, an Alt drag in the page spans the box from where the
// button went down (the key had already started a drag), and releasing the key brings
// the box's centre to the middle of the page and enlarges it.
TEST_F(PostPages, TemperatureZoomBoxOfTheZoomKeyMovesThePage) {
    write_thermal_results();
    open_temperature_page();
    int w = 0, h = 0;
    // The columns and rows the model covers (from the top).
    struct Extent {
        int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1, pixels = 0;
    };
    auto extent = [&](const Pixels& p) {
        Extent e;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
                if (p[i] == 255 && p[i + 1] == 255 && p[i + 2] == 255) continue;
                e.x0 = std::min(e.x0, x);
                e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y);
                e.y1 = std::max(e.y1, y);
                ++e.pixels;
            }
        return e;
    };
    const Extent before = extent(temperature_picture(w, h));
    ASSERT_GT(before.pixels, 300);
    // A box around the model's left half.
    const int bx0 = before.x0 - 4, by0 = before.y0 - 4, bx1 = (before.x0 + before.x1) / 2, by1 = before.y1 + 4;
    g_mouse_drag_state = drag_idle;
    g_zoom_box_active = zoom_box_unused;
    g_drag_start_x = 300;
    g_drag_start_y = 200;
    GdkEventKey key{};
    key.type = GDK_KEY_PRESS;
    key.window = gtk_widget_get_window(g_main_window);
    key.keyval = GDK_F5;
    gboolean handled = FALSE;
    g_signal_emit_by_name(g_main_window, "key-press-event", &key, &handled);
    ASSERT_EQ(g_zoom_box_active, zoom_box_held);
    ASSERT_EQ(g_mouse_drag_state, drag_started);

    GdkEventButton event{};
    event.type = GDK_BUTTON_PRESS;
    event.window = gtk_widget_get_window(g_second_view_area);
    event.button = 1;
    event.state = GDK_MOD1_MASK;
    event.x = bx0;
    event.y = by0;
    g_signal_emit_by_name(g_second_view_area, "button_press_event", &event, &handled);
    move_pointer(g_second_view_area, bx1, by1, GDK_BUTTON1_MASK);
    process_events();
    temperature_picture(w, h);
    const double aspect = static_cast<double>(h) / w;
    const ZoomBand band = zoom_band(bx0, by0, bx1, by1, w, h, g_ortho_left, g_ortho_right, g_ortho_bottom_base * aspect,
                                    g_ortho_top_base * aspect);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(g_zoom_box_corners[k], band.corners[k]) << k;

    key.type = GDK_KEY_RELEASE;
    g_signal_emit_by_name(g_main_window, "key-release-event", &key, &handled);
    EXPECT_EQ(g_zoom_box_active, zoom_box_applied);
    EXPECT_DOUBLE_EQ(g_aux_view_shift_x, -(band.corners[0] + band.corners[1]) / 2);
    EXPECT_DOUBLE_EQ(g_aux_view_shift_y, -(band.corners[2] + band.corners[3]) / 2);
    EXPECT_GT(g_zoom_scale, 1.5);
    // The model's left half fills the page's width: its left end near the left edge,
    // the rest beyond the right one.
    g_last_drawn_view = second_view_number;
    g_display_mode = display_shaded;
    const Extent after = extent(temperature_picture(w, h));
    EXPECT_LT(after.x0, w / 10);
    EXPECT_EQ(after.x1, w - 1);
    EXPECT_GT(after.pixels, 2 * before.pixels);
    g_pick_add = flag_off;
    g_simulation_type = simulation_linear_strength;
}

// The main toolbar's condition button switches the page's condition points too, and
// the page is drawn again at once (the redraw of the main window reaches it).
TEST_F(PostPages, TemperatureConditionPointsFollowTheToolbarsConditionButton) {
    write_thermal_results();
    write_text_file(project + "/vykti1.txt", "1\n83 12 20 warm\n");
    open_temperature_page();
    g_constraints_shown = constraints_hidden;
    for (int shown : {constraints_shown, constraints_hidden}) {
        process_events();
        ASSERT_EQ(gdk_window_get_update_area(gtk_widget_get_window(g_second_view_area)), nullptr);
        gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Show constraints")));
        EXPECT_EQ(g_constraints_shown, shown);
        GdkRegion* pending = gdk_window_get_update_area(gtk_widget_get_window(g_second_view_area));
        EXPECT_NE(pending, nullptr) << shown;
        if (pending) gdk_region_destroy(pending);
        g_last_drawn_view = second_view_number;
        g_display_mode = display_shaded;
        int w = 0, h = 0;
        EXPECT_EQ(pixels_like(temperature_picture(w, h), band_colours[1]) > 10, shown == constraints_shown) << shown;
    }
    g_simulation_type = simulation_linear_strength;
}

// Conditions read for a larger model draw no points at stale coordinates once the model
// holds fewer nodes.
TEST_F(PostPages, TemperatureConditionPointsOfNodesBeyondTheModelAreLeftOut) {
    write_thermal_results();
    write_text_file(project + "/vykti1.txt", "2\n1 12 -20 cold\n83 12 20 warm\n");
    g_constraints_shown = constraints_shown;
    open_temperature_page();
    g_display_mode = display_wire_frame;
    int w = 0, h = 0;
    const Pixels all = temperature_picture(w, h);
    EXPECT_GT(pixels_like(all, band_colours[11]), 10);  // node 83
    const std::int32_t nodes = g_node_count;
    g_node_count = 50;
    const Pixels fewer = temperature_picture(w, h);
    g_node_count = nodes;
    EXPECT_GT(pixels_like(fewer, band_colours[1]), 10);  // node 1 still
    EXPECT_EQ(pixels_like(fewer, band_colours[11]), 0);
    g_constraints_shown = constraints_hidden;
    g_display_mode = display_shaded;
    g_simulation_type = simulation_linear_strength;
}

// The condition legend of the page: one line per distinct value in the colour of its
// points, -20 and 20 on two lines, equal values on one; more than eleven values fill
// eleven lines and nothing beyond them.
TEST_F(PostPages, TemperatureConditionLegendHasALinePerDistinctValue) {
    const Pixels text_before = main_view_text();
    write_thermal_results();
    g_constraints_shown = constraints_shown;
    g_bc_pick_mode = 801;
    std::string conditions = "3\n1 12 -20 cold\n50 12 20 warm\n83 12 -20 cold\n";
    write_text_file(project + "/vykti1.txt", conditions);
    open_temperature_page();
    const float magenta[3] = {1, 0, 1};
    std::copy(magenta, magenta + 3, g_legend_text_color);
    int w = 0, h = 0;
    // The colour of the legend box of line k (from 1), read at its middle.
    auto box_colour = [&](const Pixels& p, int k) {
        const double per_unit = w / 200.0;
        const int x = static_cast<int>(8 * per_unit);
        const int y = static_cast<int>((3 + 8 * (k - 1) + 4) * per_unit);  // rows from the top
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
        return Rgb{p[i], p[i + 1], p[i + 2]};
    };
    // Legend text pixels of line k.
    auto line_text = [&](const Pixels& p, int k) {
        const double per_unit = w / 200.0;
        int n = 0;
        for (int y = static_cast<int>((3 + 8 * (k - 1)) * per_unit); y < static_cast<int>((3 + 8 * k) * per_unit); ++y)
            for (int x = static_cast<int>(14 * per_unit); x < static_cast<int>(90 * per_unit); ++x) {
                const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
                n += p[i] == 255 && p[i + 1] == 0 && p[i + 2] == 255;
            }
        return n;
    };
    auto same = [](Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    g_display_mode = display_wire_frame;
    g_last_drawn_view = second_view_number;
    const Pixels two = temperature_picture(w, h);
    EXPECT_EQ(g_bc_pick_mode, 802);
    EXPECT_TRUE(same(box_colour(two, 1), band_colours[1]));
    EXPECT_TRUE(same(box_colour(two, 2), band_colours[11]));
    EXPECT_TRUE(same(box_colour(two, 3), Rgb{255, 255, 255}));
    EXPECT_GT(line_text(two, 1), 20);
    EXPECT_GT(line_text(two, 2), 20);
    EXPECT_EQ(line_text(two, 3), 0);

    // Thirteen distinct values: eleven lines in the colours 1, 11, 9, 7, 5, 3, 1, 10, 8,
    // 6, 4, and nothing below them.
    conditions = "13\n";
    for (int k = 1; k <= 13; ++k) conditions += std::to_string(k) + " 12 " + std::to_string(10 * k) + " t\n";
    write_text_file(project + "/vykti1.txt", conditions);
    g_bc_pick_mode = 801;
    g_last_drawn_view = second_view_number;
    const Pixels many = temperature_picture(w, h);
    const int colours[11] = {1, 11, 9, 7, 5, 3, 1, 10, 8, 6, 4};
    for (int k = 1; k <= 11; ++k) {
        EXPECT_TRUE(same(box_colour(many, k), band_colours[colours[k - 1]])) << "line " << k;
        EXPECT_GT(line_text(many, k), 20) << "line " << k;
    }
    EXPECT_TRUE(same(box_colour(many, 12), Rgb{255, 255, 255}));
    EXPECT_EQ(line_text(many, 12), 0);
    // The page's area has font lists of its own: the main view's texts still draw.
    EXPECT_EQ(main_view_text(), text_before);
    g_constraints_shown = constraints_hidden;
    g_display_mode = display_shaded;
    g_simulation_type = simulation_linear_strength;
}

// The GdkPixbuf BMP of pictures of several widths has the bytes of the tabled layout:
// headers, blue-green-red pixels from the bottom row up, rows padded with zero bytes.
TEST(PictureFile, GdkPixbufWritesTheTabledLayoutForEveryWidth) {
    TempFolder folder;
    for (int width = 1; width <= 6; ++width) {
        const int height = 3;
        const int row = (3 * width + 3) / 4 * 4;
        // Read-back rows padded with 0xEE, which must not reach the file.
        std::vector<unsigned char> rgb(static_cast<std::size_t>(row) * height, 0xEE);
        std::vector<unsigned char> tight;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 3 * width; ++x) {
                const unsigned char v = static_cast<unsigned char>(7 * y + x + 1);
                rgb[static_cast<std::size_t>(y) * row + x] = v;
                tight.push_back(v);
            }
        const std::string path = folder.file("w" + std::to_string(width) + ".bmp");
        ASSERT_TRUE(write_bmp_picture(path, rgb.data(), width, height, row)) << width;
        EXPECT_EQ(read_text_file(path), bmp_picture_bytes(tight.data(), width, height)) << width;
    }
}
