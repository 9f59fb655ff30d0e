// The postprocessor panel, the colour-scale commands and the second view in the main
// window built in this process under the virtual display, on the example project with
// hand-written results: the panel's lists and buttons, what each choice sets, the
// pictures of the main view, the range dialog and the force sum of a selection.
#include "dialog_test_support.h"
#include "cantilever_window.h"
#include "model_test_support.h"
#include "temp_folder.h"
#include "back_buffer.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/post/gui/colour_scale_menu.h"
#include "vykorvane/post/gui/postprocessor_panel.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/postprocessor_choice.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/post/result_range.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/shell/text_viewers.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/result_legend_layout.h"
#include "vykorvane/widgets/modal.h"

#include <gdk/gdkkeysyms.h>

#include <GL/gl.h>
#include <gtkgl/gtkglarea.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The six entries of the range dialog by their cells: displacement, stress and force
// rows, minimum before maximum.
std::vector<GtkWidget*> range_entries(GtkDialog* dialog) {
    // The order in which widgets_of finds the entries is not relied on: each entry is sorted by
    // the table cell it is attached to, so tests can address a field by a fixed index.
    std::vector<GtkWidget*> entries = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
    std::vector<GtkWidget*> ordered(entries.size(), nullptr);
    for (GtkWidget* entry : entries) {
        guint left = 0, top = 0;
        // The attach positions are child properties, which GTK keeps with the parent container and
        // not with the entry, so the parent has to be asked. The closing nullptr ends the variable
        // argument list.
        gtk_container_child_get(GTK_CONTAINER(gtk_widget_get_parent(entry)), entry, "left-attach", &left, "top-attach",
                                &top, nullptr);
        // Row 0 and column 0 are not counted: the entries start at row 1 and column 1, two to a
        // row. The stress maximum at top 2, left 2 gives (2 - 1) * 2 + (2 - 1) = 3.
        const std::size_t index = (top - 1) * 2 + (left - 1);
        // An index past the end is dropped, which leaves a nullptr in the slot that nothing
        // filled. Callers check only the number of entries, not the single pointers.
        if (index < ordered.size()) ordered[index] = entry;
    }
    return ordered;
}

std::string column_title(GtkWidget* view, int column) {
    return gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(view), column));
}

// The panel's three lists from the top: load cases (when shown), view, results.
std::vector<GtkWidget*> panel_lists() { return widgets_of(g_side_panel_box, GTK_TYPE_TREE_VIEW); }
// Both lists are counted from the end, so they are found whether or not the load case list stands
// above them. They are looked up afresh on each call because rebuilding the panel replaces its
// widgets. The panel must be open: back() on an empty vector is undefined.
GtkWidget* result_list() { return panel_lists().back(); }
// With fewer than two lists the subtraction wraps to a huge index and at() throws instead of
// reading past the vector.
GtkWidget* view_list() { return panel_lists().at(panel_lists().size() - 2); }

bool checked(GtkWidget* item) { return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)); }

// The result items of the menu in the order of the panel's result rows.
GtkWidget** const result_items[] = {
    &g_menu_disp_x_item,        &g_menu_disp_y_item,         &g_menu_disp_z_item,         &g_menu_disp_magnitude_item,
    &g_menu_stress_corner_item, &g_menu_stress_element_item, &g_menu_stress_gauss_item,   &g_menu_force_x_item,
    &g_menu_force_y_item,       &g_menu_force_z_item,        &g_menu_force_magnitude_item};

// The index of the one checked result item, -1 for none, -2 for several.
int checked_result_item() {
    // With only item 1 checked the result is 1. With items 1 and 4 checked, found goes from 1 to
    // -2 and stays there, since -2 is not -1 either. The table holds the addresses of the global
    // pointers, so the widgets are read at the time of the call and may be created after the
    // table.
    int found = -1;
    for (int i = 0; i < 11; ++i)
        if (checked(*result_items[i])) found = found == -1 ? i : -2;
    return found;
}

class PostPanel : public CantileverWindow {
protected:
    // These globals outlive a single test, so a known start is written here. The displacements and
    // stresses start as loaded so that a step which marks them stale can be seen, while the nodal
    // forces start stale, which the force sum test needs for its first message.
    void set_start_state() override {
        g_deflected_on = flag_off;
        g_displacements_state = displacements_loaded;
        g_o8_stresses_state = o8_stresses_loaded;
        g_gauss_stresses_state = gauss_stresses_loaded;
        g_nodal_forces_state = nodal_forces_stale;
        g_constraints_shown = constraints_shown;
        // One more than the largest factor the panel shows: 1001 here appears as "1000" in the
        // entry.
        g_scale_upper_bound = 1001;
        g_saved_structure_view = no_view_put_aside;
        g_result_menu_state = range_item_off;
        g_user_range_enabled = flag_off;
        // range_field_value gives access to the stored value itself, so the loop zeroes all range
        // fields, and a value found in one later was put there by the test's own steps.
        for (int k = 0; k < range_field_count; ++k) range_field_value(k) = 0.0;
        g_legend_selected_forces = 0;
    }

    // One pass of the main view's scene, read back from the back buffer.
    Pixels render() {
        // The OpenGL calls below and the read-back act on the current context, so the main view's
        // context has to be made current first.
        EXPECT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
        GtkAllocation allocation;
        gtk_widget_get_allocation(g_main_gl_widget, &allocation);
        width = allocation.width;
        height = allocation.height;
        // The program's own view size and the OpenGL viewport have to agree with the allocation,
        // because the picture is read back with the same width and height. Both are kept in the
        // fixture for model_pixels_like, which therefore has to be called after render().
        set_view_size(width, height);
        glViewport(0, 0, width, height);
        render_main_view(width, height);
        return read_back_buffer(width, height);
    }

    // Pixels of the middle of the view (the legend at the upper left left out) near
    // the colour.
    int model_pixels_like(const Pixels& p, const Rgb& colour) const {
        int n = 0;
        // For a view of 900 by 800 this covers x from 300 to 899 and y from 100 to 499. Before the
        // first render() both sizes are 0 and the count is 0.
        for (int y = height / 8; y < height * 5 / 8; ++y)
            for (int x = width / 3; x < width; ++x) {
                const unsigned char* q = &p[(static_cast<std::size_t>(y) * width + x) * 3];
                // Each comparison adds 0 or 1. A channel may be off by 2, so rounding in the frame
                // buffer does not lose a pixel; all three channels have to match.
                n += std::abs(q[0] - colour.r) <= 2 && std::abs(q[1] - colour.g) <= 2 && std::abs(q[2] - colour.b) <= 2;
            }
        return n;
    }
    static int differing(const Pixels& a, const Pixels& b) {
        int n = 0;
        // Steps by three bytes, one pixel, and counts a pixel once however many of its channels
        // differ. There is no tolerance here, and both pictures must have the same size, as b is
        // read by the indices of a.
        for (std::size_t i = 0; i < a.size(); i += 3) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    }

    int width = 0, height = 0;
};

TEST_F(PostPanel, TheToolbarButtonOpensThePanelWithItsListsAndClosesItAgain) {
    // Starts from a stress display so that the change to shaded below is the work of opening the
    // panel and not the state it began with.
    g_display_mode = display_stress_corner_nodes;
    g_displacements_state = displacements_loaded;
    GtkWidget* button = main_toolbar_button("Postprocessor");
    ASSERT_NE(button, nullptr);
    gtk_button_clicked(GTK_BUTTON(button));
    process_events();
    EXPECT_EQ(g_side_panel_kind, side_panel_postprocessor);
    EXPECT_EQ(g_active_main_panel, stage_postprocessor);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_structure_view_mode, view_undeformed);
    EXPECT_EQ(g_constraints_shown, constraints_hidden);
    ASSERT_NE(g_side_panel_box, nullptr);

    const std::vector<GtkWidget*> lists = panel_lists();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(column_title(lists[0], 0), "Loadcase");
    EXPECT_EQ(column_title(lists[0], 1), "Name");
    EXPECT_EQ(tree_rows(lists[0]), (std::vector<std::string>{"loadcase 1"}));
    EXPECT_EQ(tree_rows(lists[0], 1), (std::vector<std::string>{"Lastfall_1"}));
    EXPECT_TRUE(has_label(g_side_panel_box, "calculate loadcases: all"));
    EXPECT_EQ(column_title(lists[1], 0), "View");
    EXPECT_EQ(tree_rows(lists[1]), (std::vector<std::string>{"undeflected", "deflected", "both"}));
    EXPECT_EQ(column_title(lists[2], 0), "Results");
    EXPECT_EQ(tree_rows(lists[2]),
              (std::vector<std::string>{"--", "Displacements X", "Displacements Y", "Displacements Z",
                                        "Magnitude of displacements", "Stress at corner nodes", "Stress per element",
                                        "Stress at Gauss points", "Nodal forces X", "Nodal forces Y", "Nodal forces Z",
                                        "Magnitude of nodal forces"}));
    for (GtkWidget* list : lists)
        EXPECT_EQ(gtk_tree_selection_count_selected_rows(gtk_tree_view_get_selection(GTK_TREE_VIEW(list))), 0);
    EXPECT_TRUE(has_label(g_side_panel_box, "Max. scaling factor:"));
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(g_max_factor_entry)), "1000");
    // The slider stands at 100 although its range runs to 1001; a rebuilt panel starts there
    // again, whatever the slider showed before.
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_value(g_scale_adjustment), 100);
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_upper(g_scale_adjustment), 1001);
    GtkWidget* apply = find_button(g_side_panel_box, "apply");
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(tooltip_of(apply), "apply maximum factor");
    GtkWidget* magnifications = find_button(g_side_panel_box, "Magnifications");
    ASSERT_NE(magnifications, nullptr);
    EXPECT_EQ(tooltip_of(magnifications), "Seperate factors");
    // Opening marks the displacements and stresses stale for the next redraw.
    g_displacements_state = displacements_loaded;
    g_o8_stresses_state = o8_stresses_loaded;
    // The same call opens and closes the panel, depending on whether it is up.
    show_postprocessor_panel();  // closes
    EXPECT_EQ(g_side_panel_kind, side_panel_none);
    EXPECT_EQ(g_side_panel_box, nullptr);
    // Closing leaves the result states alone. That is why they were set to loaded just before: the
    // stale states after the next call can only come from opening.
    EXPECT_EQ(g_displacements_state, displacements_loaded);
    show_postprocessor_panel();  // opens again
    EXPECT_EQ(g_side_panel_kind, side_panel_postprocessor);
    EXPECT_EQ(g_displacements_state, displacements_stale);
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_stale);
    EXPECT_EQ(g_gauss_stresses_state, gauss_stresses_stale);
}

TEST_F(PostPanel, AProjectWithoutResultsGetsNoPanel) {
    // The panel takes the displacement file as the sign that there are results; the rest of the
    // project stays in place.
    fs::remove(project + "/vyko2.txt");
    gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Postprocessor")));
    EXPECT_EQ(g_side_panel_kind, side_panel_none);
    // The stage still changes to the postprocessor, although no panel is built.
    EXPECT_EQ(g_active_main_panel, stage_postprocessor);
    EXPECT_EQ(status_text(), "No results were found");
    // With the panel up and the results gone, the panel stays.
    fs::copy_file(fixture_path("postpanel/cantilever/vyko2.txt"), project + "/vyko2.txt");
    show_postprocessor_panel();
    fs::remove(project + "/vyko2.txt");
    // With results present this second call would close the panel. Without them it leaves the
    // panel as it is.
    show_postprocessor_panel();
    EXPECT_EQ(g_side_panel_kind, side_panel_postprocessor);
}

TEST_F(PostPanel, ChoosingAResultSetsTheModeAndChecksItsMenuItemOnly) {
    show_postprocessor_panel();
    struct Choice {
        const char* row;
        int mode;
        int item;
    };
    // The modes are written as plain numbers, so a renumbering of the display constants fails
    // here. The item is an index into result_items: 4 is the corner stresses and -1 means that no
    // item is checked. The rows jump between stresses, displacements and forces, so each choice
    // has to uncheck an item of another group.
    const Choice choices[] = {{"Stress at corner nodes", 133, 4},
                              {"Displacements Y", 137, 1},
                              {"Magnitude of nodal forces", 147, 10},
                              {"Stress per element", 134, 5},
                              {"--", 130, -1}};
    for (const Choice& c : choices) {
        select_tree_row(result_list(), c.row);
        EXPECT_EQ(g_display_mode, c.mode) << c.row;
        EXPECT_EQ(checked_result_item(), c.item) << c.row;
        // The guard has to be down again after every choice, not only at the end of the loop.
        EXPECT_EQ(g_result_menu_guard, flag_off);
    }
}

TEST_F(PostPanel, CornerStressesShowTheLegendsColoursOnTheModel) {
    show_postprocessor_panel();
    // The load case comes first, because without a chosen case no results are read and both
    // pictures would show the plain model.
    select_tree_row(panel_lists().front(), "loadcase 1");
    EXPECT_EQ(g_selected_loadcase, 1);
    // The shaded picture is the reference: it shows that the band colours found later are not
    // already part of the normal drawing.
    const Pixels shaded = render();
    select_tree_row(result_list(), "Stress at corner nodes");
    const Pixels stresses = render();
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded);
    EXPECT_EQ(g_display_mode, display_stress_corner_nodes);
    EXPECT_GT(differing(shaded, stresses), 1000);
    // The three zones of the beam lie in bands 1, 6 and 11 (limits 0 to 100).
    EXPECT_DOUBLE_EQ(g_band_limits[1], 0);
    EXPECT_DOUBLE_EQ(g_band_limits[12], 100);
    for (int band : {1, 6, 11}) EXPECT_GT(model_pixels_like(stresses, band_colours[band]), 100) << "band " << band;
    // No zone has a stress in bands 3 or 9, so a single pixel of either colour would mean that a
    // value was put in the wrong band or blended between zones.
    for (int band : {3, 9}) EXPECT_EQ(model_pixels_like(stresses, band_colours[band]), 0) << "band " << band;
    EXPECT_EQ(model_pixels_like(shaded, band_colours[1]), 0);
}

// The cantilever's stresses with every value doubled: another project's results.
void write_doubled_stresses(const std::string& from, const std::string& to) {
    // The whole source is read before the target is written, and lines are handled one at a time
    // so that everything but the result rows passes through unchanged.
    std::istringstream in(read_text_file(from));
    std::string out, line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long node = 0, one = 0;
        double value = 0;
        std::string rest;
        // A result row is exactly three numbers: "11 1 50" becomes "11 1 100.000000". A line with
        // text in front, fewer numbers or a fourth word fails the test and is copied as it stands.
        if (words >> node >> one >> value && !(words >> rest)) {
            char text[64];
            std::snprintf(text, sizeof text, "%ld %ld %.6f", node, one, 2 * value);
            line = text;
        }
        out += line + "\n";
    }
    write_text_file(to, out);
}

// Results belong to the project they were read for: after Close the result items
// bring nothing of it back, and the next project shows its own stresses at once.
TEST_F(PostPanel, ResultsOfAClosedProjectNeverReachTheNextOne) {
    // The copy is made before anything is loaded, and only the corner stresses differ between the
    // two projects. Any value of 100 seen later as the maximum would thus belong to the first one.
    const std::string next = root.file("next");
    fs::copy(project, next);
    write_doubled_stresses(project + "/vyko8.txt", next + "/vyko8.txt");
    show_postprocessor_panel();
    select_tree_row(panel_lists().front(), "loadcase 1");
    select_tree_row(result_list(), "Stress at corner nodes");
    render();
    // Pins the first project's maximum. Without it the 200 at the end would not prove that the
    // stresses were read anew.
    ASSERT_DOUBLE_EQ(g_band_limits[12], 100);
    // The text tabs of the project's files are read from this project too.
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Structure file\t\t\t\tVYKI1.TXT")));
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Displacements\t\tVYKO2.TXT")));
    ASSERT_NE(text_viewer_page(TextViewer::i1), nullptr);

    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Close project")));
    process_events();
    EXPECT_EQ(text_viewer_page(TextViewer::i1), nullptr);
    EXPECT_EQ(text_viewer_page(TextViewer::o2), nullptr);
    // Taken after closing, this picture is the reference for what the view shows without a
    // project; choosing a result item must not change a single pixel of it.
    const Pixels closed = render();
    // Setting a check item to the state it already has does nothing in GTK. Switching it off first
    // makes sure that switching it on is a real change and runs the item's handler.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_stress_corner_item), FALSE);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_stress_corner_item), TRUE);
    process_events();
    EXPECT_NE(g_display_mode, display_stress_corner_nodes);
    EXPECT_EQ(differing(closed, render()), 0) << "nothing of the closed project is drawn";
    EXPECT_EQ(status_text(), "No results: no structure loaded");

    // The next project, as Open makes it the project, then its corner stresses.
    ASSERT_EQ(set_project_folder(0, next), 0);
    load_project_structure();
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_stress_corner_item), FALSE);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_stress_corner_item), TRUE);
    process_events();
    render();
    EXPECT_EQ(g_display_mode, display_stress_corner_nodes);
    // Twice the first project's 100. Stresses left over from the closed project would give 100
    // here.
    EXPECT_DOUBLE_EQ(g_band_limits[12], 200) << "the next project's own maximum";
}

TEST_F(PostPanel, AStressRangeOfTheUserRecoloursTheModel) {
    show_postprocessor_panel();
    select_tree_row(panel_lists().front(), "loadcase 1");
    select_tree_row(result_list(), "Stress at corner nodes");
    render();
    // 0 to 50: the zone at 100 lies outside and is white like the background; the
    // zone at 50 is the top band now.
    ScriptedAnswers answers({[](GtkDialog* dialog) {
        std::vector<GtkWidget*> entries = range_entries(dialog);
        EXPECT_EQ(entries.size(), 6u);
        for (GtkWidget* entry : entries) EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "0");
        // Entry 3 is the stress maximum; the minimum in entry 2 stays 0. The size is checked again
        // because EXPECT_EQ does not stop the function and the index would otherwise run past the
        // vector.
        if (entries.size() == 6) gtk_entry_set_text(GTK_ENTRY(entries[3]), "50");
        EXPECT_TRUE(has_label(GTK_WIDGET(dialog), "MIN:"));
        EXPECT_TRUE(has_label(GTK_WIDGET(dialog), "MAX:"));
        EXPECT_TRUE(has_label(GTK_WIDGET(dialog), "Stresses:"));
        return static_cast<gint>(GTK_RESPONSE_OK);
    }});
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_range_of_results_item), TRUE);
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(answers.titles().at(0), "Show results from - to");
    EXPECT_EQ(g_user_range_enabled, flag_on);
    EXPECT_EQ(g_result_menu_state, range_item_on);
    const Pixels ranged = render();
    // The same eleven bands now share 0 to 50, so the zone at 50 moves from band 6 to band 11.
    EXPECT_DOUBLE_EQ(g_band_limits[12], 50);
    EXPECT_GT(model_pixels_like(ranged, band_colours[11]), 100);
    EXPECT_GT(model_pixels_like(ranged, Rgb{255, 255, 255}), 100);

    // Unchecking the item goes back to the automatic range; the values stay.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_range_of_results_item), FALSE);
    EXPECT_EQ(g_user_range_enabled, flag_off);
    EXPECT_EQ(g_result_menu_state, range_item_off);
    EXPECT_DOUBLE_EQ(g_user_range_max, 50);
    // The switch alone does not settle the colours: the limits are looked at after another pass,
    // which brings the maximum from 50 back to 100.
    render();
    EXPECT_DOUBLE_EQ(g_band_limits[12], 100);
}

TEST_F(PostPanel, TheRangeDialogRefusesACommaAndKeepsTheSwitch) {
    ScriptedAnswers answers({[](GtkDialog* dialog) {
        std::vector<GtkWidget*> entries = range_entries(dialog);
        if (entries.size() == 6) {
            // Entry 0 is the displacement minimum and entry 2 the stress minimum. The valid number
            // comes before the refused one, which shows how far the dialog gets.
            gtk_entry_set_text(GTK_ENTRY(entries[0]), "0.5");
            gtk_entry_set_text(GTK_ENTRY(entries[2]), "1,5");
        }
        return static_cast<gint>(GTK_RESPONSE_OK);
    }});
    show_scale_interval_dialog();
    EXPECT_EQ(status_text(), "please insert floatingpoint at \"minimal stress\"");
    // Fields are stored in turn up to the one refused, so 0.5 is kept although the dialog did not
    // switch the range on. The start state had 0 here.
    EXPECT_DOUBLE_EQ(g_user_disp_range_min, 0.5);
    EXPECT_EQ(g_user_range_enabled, flag_off);
}

TEST_F(PostPanel, ClosingTheRangeDialogStoresNothing) {
    ScriptedAnswers answers({[](GtkDialog* dialog) {
        for (GtkWidget* entry : widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY))
            gtk_entry_set_text(GTK_ENTRY(entry), "9");
        // This is the response GTK gives when the window is closed by its frame. Every entry holds
        // 9 by then, so a stored value could not be mistaken for the starting 0.
        return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
    }});
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_range_of_results_item), TRUE);
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(g_user_range_enabled, flag_off);
    EXPECT_DOUBLE_EQ(g_user_range_max, 0);
    // The item's check and the range switch are separate: closing the dialog leaves the item
    // checked while the automatic range stays in force.
    EXPECT_TRUE(checked(g_menu_range_of_results_item));
    EXPECT_EQ(g_result_menu_state, range_item_on);
}

TEST_F(PostPanel, ThePopupCommandsSetTheItemWithoutItsHandler) {
    // "Scale interval" while the item is already checked: the dialog, the item stays checked.
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK), respond(GTK_RESPONSE_OK)});
    // Uses up the first answer. The second is for the popup command below, which has to open the
    // dialog itself because the item is already checked and setting it again would run no handler.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_range_of_results_item), TRUE);
    on_popup_scale_interval();
    EXPECT_EQ(answers.answered(), 2u);
    EXPECT_TRUE(checked(g_menu_range_of_results_item));
    EXPECT_EQ(g_result_menu_state, range_item_on);
    EXPECT_EQ(g_user_range_enabled, flag_on);
    on_popup_reverse_interval();
    EXPECT_FALSE(checked(g_menu_range_of_results_item));
    EXPECT_EQ(g_result_menu_state, range_item_off);
    EXPECT_EQ(g_user_range_enabled, flag_off);
    EXPECT_EQ(answers.answered(), 2u);  // unchecking by the popup opened no dialog

    // The popup itself offers the three commands.
    EXPECT_EQ(show_color_scale_popup(nullptr), 0);
    EXPECT_EQ(g_mouse_drag_state, drag_idle);
}

// The popup menus of the colour scale, found among the toplevel windows by their first item.
std::vector<GtkWidget*> colour_scale_popups() {
    // The list belongs to the caller but the windows in it do not, so only the list is freed at
    // the end.
    GList* windows = gtk_window_list_toplevels();
    std::vector<GtkWidget*> found;
    for (GList* w = windows; w; w = w->next)
        for (GtkWidget* menu : widgets_of(GTK_WIDGET(w->data), GTK_TYPE_MENU))
            for (GtkWidget* label : widgets_of(menu, GTK_TYPE_LABEL))
                if (std::string(gtk_label_get_text(GTK_LABEL(label))) == "Scale interval") found.push_back(menu);
    g_list_free(windows);
    return found;
}

TEST_F(PostPanel, ADismissedPopupIsDestroyed) {
    // Popups of earlier tests may still exist, so the counts are compared with this number and not
    // with zero.
    const std::size_t before = colour_scale_popups().size();
    ASSERT_EQ(show_color_scale_popup(nullptr), 0);
    std::vector<GtkWidget*> popups = colour_scale_popups();
    ASSERT_EQ(popups.size(), before + 1);
    GtkWidget* menu = popups.back();
    // GLib writes nullptr into menu when the object goes away, which makes the destruction visible
    // without touching a dead widget. The local variable has to live as long as the object does,
    // since its address is kept until then.
    g_object_add_weak_pointer(G_OBJECT(menu), reinterpret_cast<gpointer*>(&menu));
    gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
    // No events are processed after the cancel, so the menu has to be gone by the time the cancel
    // returns.
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(colour_scale_popups().size(), before);
}

TEST_F(PostPanel, TheViewListSetsTheViewAndTheDeflectedItem) {
    show_postprocessor_panel();
    select_tree_row(panel_lists().front(), "loadcase 1");
    // Starting from stale makes the loaded state further down proof that the steps in between read
    // the displacements.
    g_displacements_state = displacements_stale;
    const Pixels undeformed = render();
    select_tree_row(view_list(), "deflected");
    EXPECT_EQ(g_structure_view_mode, view_deformed);
    EXPECT_TRUE(checked(g_menu_deflected_item));
    EXPECT_EQ(g_deflected_on, flag_on);
    select_tree_row(view_list(), "both");
    EXPECT_EQ(g_structure_view_mode, view_deformed_over_undeformed);
    // The menu item stands for the deflected view alone. Showing both shapes is a third state and
    // unchecks it.
    EXPECT_FALSE(checked(g_menu_deflected_item));
    EXPECT_EQ(g_deflected_on, flag_off);
    // The deformed shape over the undeformed one: the bent tip adds model pixels where
    // the undeformed view shows background, and the straight outline stays.
    const Pixels both = render();
    EXPECT_EQ(g_displacements_state, displacements_loaded);
    EXPECT_DOUBLE_EQ(g_disp_y[11], -2.0);
    int added = 0, kept = 0;
    for (std::size_t i = 0; i < both.size(); i += 3) {
        // Any pixel that is not pure white counts as model. One that was white and is now grey
        // adds to added; one coloured in both pictures adds to kept.
        const bool was_model = undeformed[i] != 255 || undeformed[i + 1] != 255 || undeformed[i + 2] != 255;
        const bool is_model = both[i] != 255 || both[i + 1] != 255 || both[i + 2] != 255;
        added += is_model && !was_model;
        kept += is_model && was_model;
    }
    EXPECT_GT(added, 200);
    EXPECT_GT(kept, 1000);
    select_tree_row(view_list(), "undeflected");
    EXPECT_EQ(g_structure_view_mode, view_undeformed);
    EXPECT_FALSE(checked(g_menu_deflected_item));
}

TEST_F(PostPanel, GaussStressesAreShownUndeformedAndGiveTheViewBack) {
    show_postprocessor_panel();
    // A view other than the undeformed one is chosen first, so that there is something to put
    // aside when the Gauss points come up.
    select_tree_row(view_list(), "deflected");
    select_tree_row(result_list(), "Stress at Gauss points");
    EXPECT_EQ(g_display_mode, display_stress_gauss_points);
    EXPECT_EQ(g_structure_view_mode, view_undeformed);
    // The 2 is the deformed view that was showing. Later choices in the view list do not replace
    // it while the Gauss points are displayed.
    EXPECT_EQ(g_saved_structure_view, 2);
    select_tree_row(view_list(), "both");  // no effect while Gauss points are shown
    EXPECT_EQ(g_structure_view_mode, view_undeformed);
    select_tree_row(result_list(), "Stress at corner nodes");
    EXPECT_EQ(g_saved_structure_view, no_view_put_aside);
    // The view list's row ("both") applies again after the deformed view came back.
    EXPECT_EQ(g_structure_view_mode, view_deformed_over_undeformed);
}

TEST_F(PostPanel, GaussPointsDrawInTheirBandColours) {
    show_postprocessor_panel();
    select_tree_row(panel_lists().front(), "loadcase 1");
    const Pixels shaded = render();
    select_tree_row(result_list(), "Stress at Gauss points");
    const Pixels points = render();
    // Eight points for each of the beam's 40 elements, 320 in all.
    EXPECT_EQ(g_gauss_point_count, 8 * 40);
    EXPECT_GT(differing(shaded, points), 100);
    // Eight points around each element's centre, all of the element's stress: the
    // three zones of the beam give bands 1, 6 and 11.
    for (int band : {1, 6, 11}) EXPECT_GT(model_pixels_like(points, band_colours[band]), 0) << "band " << band;
    for (int band : {3, 9}) EXPECT_EQ(model_pixels_like(points, band_colours[band]), 0) << "band " << band;
}

TEST_F(PostPanel, TheSliderAndTheMaximumFactor) {
    show_postprocessor_panel();
    // Changing the adjustment is the same as moving the slider: its handler writes the value to
    // every magnification factor.
    gtk_adjustment_set_value(g_scale_adjustment, 40);
    for (double m : g_magnification) EXPECT_DOUBLE_EQ(m, 40);

    // Kept to tell a refusal from a rebuild: a refused factor leaves the very same box in place.
    GtkWidget* old_box = g_side_panel_box;
    gtk_entry_set_text(GTK_ENTRY(g_max_factor_entry), "0");
    gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "apply")));
    EXPECT_EQ(status_text(), "Factor too small");
    EXPECT_EQ(g_side_panel_box, old_box);
    EXPECT_EQ(g_scale_upper_bound, 1001);

    gtk_entry_set_text(GTK_ENTRY(g_max_factor_entry), "250");
    gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "apply")));
    EXPECT_EQ(status_text(), "Factor updated");
    EXPECT_EQ(g_side_panel_kind, side_panel_postprocessor);
    ASSERT_NE(g_side_panel_box, nullptr);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(g_max_factor_entry)), "250");
    // The bound is again one above the factor: 250 gives 251.
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_upper(g_scale_adjustment), 251);
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_value(g_scale_adjustment), 100);
    // The rebuilt panel names this button "add" and words its tooltips differently, so a search
    // for "apply" works only on a panel whose factor has not yet been updated.
    GtkWidget* add = find_button(g_side_panel_box, "add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(tooltip_of(add), "Apply maximum factor");
    EXPECT_EQ(tooltip_of(find_button(g_side_panel_box, "Magnifications")), "separate factorization");
    for (double m : g_magnification) EXPECT_DOUBLE_EQ(m, 40);  // until the slider moves
}

TEST_F(PostPanel, ApplyingTheFactorRebuildsOnlyThePanel) {
    show_postprocessor_panel();
    select_tree_row(result_list(), "Stress per element");
    select_tree_row(view_list(), "deflected");
    // A statistics page in the notebook, as the stress displays show it.
    GtkWidget* statistics = gtk_hbox_new(FALSE, 0);
    // The test's own page takes the place of the one the panel keeps in g_statistics_page. The
    // pages are counted after it is added, so one removed or added by the rebuild changes the
    // number.
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), statistics, gtk_label_new("S"));
    g_statistics_page = statistics;
    g_statistics_page_shown = flag_on;
    const gint pages = gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook));
    // Opening the panel marks these stale and hides the constraints. Setting them to the opposite
    // shows whether applying a factor goes through the same steps as opening.
    g_displacements_state = displacements_loaded;
    g_o8_stresses_state = o8_stresses_loaded;
    g_gauss_stresses_state = gauss_stresses_loaded;
    g_constraints_shown = constraints_shown;

    struct Apply {
        const char* name;
        const char* entry;
        const char* status;
    };
    // The refused factor has to come first: after the taken one the button is called "add" and the
    // loop would not find "apply" any more.
    const Apply applies[] = {{"refused", "0", "Factor too small"}, {"taken", "250", "Factor updated"}};
    for (const Apply& a : applies) {
        gtk_entry_set_text(GTK_ENTRY(g_max_factor_entry), a.entry);
        gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "apply")));
        EXPECT_EQ(status_text(), a.status) << a.name;
        EXPECT_EQ(g_side_panel_kind, side_panel_postprocessor) << a.name;
        EXPECT_EQ(g_statistics_page_shown, flag_on) << a.name;
        EXPECT_EQ(g_statistics_page, statistics) << a.name;
        EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), pages) << a.name;
        EXPECT_EQ(g_display_mode, display_stress_per_element) << a.name;
        EXPECT_EQ(g_structure_view_mode, view_deformed) << a.name;
        EXPECT_EQ(g_displacements_state, displacements_loaded) << a.name;
        EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded) << a.name;
        EXPECT_EQ(g_gauss_stresses_state, gauss_stresses_loaded) << a.name;
        EXPECT_EQ(g_constraints_shown, constraints_shown) << a.name;
    }
    // Closing the panel then takes the page away as ever.
    show_postprocessor_panel();
    EXPECT_EQ(g_statistics_page_shown, flag_off);
    // Closing removes exactly one page, the one g_statistics_page points to.
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), pages - 1);
}

TEST_F(PostPanel, ForcesFromSelectionSumTheNodalForcesOfTheSelectedNodes) {
    GtkWidget* item = menu_item("Calculate from selected");
    ASSERT_NE(item, nullptr);
    // The nodal forces are still stale from the start state, so the command only reports that and
    // leaves the legend without a sum.
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_EQ(status_text(), "Node force not loaded");
    EXPECT_EQ(g_legend_selected_forces, 0);

    show_postprocessor_panel();
    select_tree_row(panel_lists().front(), "loadcase 1");
    select_tree_row(result_list(), "Nodal forces Y");
    const Pixels forces = render();
    ASSERT_EQ(g_nodal_forces_state, nodal_forces_loaded);
    // The two tip nodes 11 and 22 carry -100 each; node 1 at the clamp +100.
    for (std::int32_t n = 0; n < g_node_count; ++n) g_node_picked[n] = 0;
    // Nodes are numbered from 1 and this array from 0, so nodes 11, 22 and 1 are entries 10, 21
    // and 0.
    g_node_picked[10] = g_node_picked[21] = g_node_picked[0] = 1;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    // The clamp's +100 cancels one tip force: the summed force is -100 long, not 300.
    EXPECT_EQ(status_text(), "Calculated force nodes of selection: x = 0; y = -100; z = 0; Magnitude = 100");
    EXPECT_EQ(g_legend_selected_forces, 1);
    // The sum is taken by component: -100 - 100 + 100 = -100 in y and 0 in x and z, and the
    // magnitude is the length of that vector, 100.
    EXPECT_DOUBLE_EQ(g_selection_force_sum[1], -100);
    // The legend shows the sum from the next redraw on.
    const Pixels with_sum = render();
    EXPECT_GT(differing(forces, with_sum), 50);
    // The picks live in a global array, so they are taken back before the next test.
    for (std::int32_t n = 0; n < g_node_count; ++n) g_node_picked[n] = 0;
}

TEST_F(PostPanel, ChoosingTheLoadCaseMarksItsResultsStale) {
    show_postprocessor_panel();
    select_tree_row(result_list(), "Stress at corner nodes");
    render();  // without a chosen case nothing is read
    // The choice marks the case's results stale and reads at once what the display
    // shows: the stresses; the results it does not show stay stale.
    select_tree_row(panel_lists().front(), "loadcase 1");
    EXPECT_EQ(g_selected_loadcase, 1);
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded);
    // Eight corner values for each of the 40 elements. The same number after the next render shows
    // that the values are not added a second time.
    EXPECT_EQ(g_corner_stress_count, 320);
    EXPECT_EQ(g_displacements_state, displacements_stale);
    EXPECT_EQ(g_nodal_forces_state, nodal_forces_stale);
    render();
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded);
    EXPECT_EQ(g_corner_stress_count, 320);
}

TEST_F(PostPanel, ACaseMissingFromTheStressFileFallsBackToShaded) {
    // The results hold case 1 only; a second case in the management file is offered
    // but has no stresses.
    set_manage_value("LOADCASE", "2");
    show_postprocessor_panel();
    ASSERT_EQ(tree_rows(panel_lists().front()).size(), 2u);
    select_tree_row(panel_lists().front(), "loadcase 2");
    select_tree_row(result_list(), "Stress at corner nodes");
    render();
    // The mode falls back to shaded and the stresses stay stale, so the view does not go on
    // showing a stress display with no values behind it.
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_stale);
    EXPECT_EQ(status_text(), "no stresses found");
}

// --- the second view ---

int g_second_exposes = 0;

gboolean count_expose(GtkWidget*, GdkEventExpose*, gpointer) {
    ++g_second_exposes;
    // Returning TRUE ends the handling of the expose event, so the area draws nothing and the
    // handler only counts.
    return TRUE;
}

TEST_F(PostPanel, TheSecondViewIsRedrawnAndLeavesWhenThePanelOpens) {
    redraw_second_view();  // nothing open: nothing happens
    g_second_view_page = gtk_hbox_new(FALSE, 0);
    g_second_view_area = gtk_drawing_area_new();
    gtk_widget_set_size_request(g_second_view_area, 100, 100);
    g_signal_connect(G_OBJECT(g_second_view_area), "expose-event", G_CALLBACK(count_expose), nullptr);
    gtk_box_pack_start(GTK_BOX(g_second_view_page), g_second_view_area, TRUE, TRUE, 0);
    const gint page = gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), g_second_view_page, gtk_label_new("2"));
    // A GTK notebook does not switch to a page whose child is hidden, so everything is shown
    // before the page is made current.
    gtk_widget_show_all(g_main_window);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook), page);
    g_second_view_open = flag_on;
    process_events();
    // Showing the page causes exposes of its own. They are processed and forgotten here, so the
    // count below comes from redraw_second_view alone.
    g_second_exposes = 0;
    redraw_second_view();
    // The redraw is expected to arrive as an expose event, which needs the event loop to run
    // before the count is read.
    process_events();
    EXPECT_GT(g_second_exposes, 0);

    const gint pages = gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook));
    show_postprocessor_panel();
    EXPECT_EQ(g_second_view_open, flag_off);
    EXPECT_EQ(g_second_view_page, nullptr);
    // The second view's page gave way to the statistics page of the panel.
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), pages);
    EXPECT_EQ(g_statistics_page_shown, flag_on);
    EXPECT_EQ(gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), g_statistics_page), pages - 1);
    g_second_exposes = 0;
    redraw_second_view();
    process_events();
    EXPECT_EQ(g_second_exposes, 0);
}

TEST_F(PostPanel, AltGrKeysOpenThePanelAndTheColourScaleMenu) {
    // Calls the window's key handlers directly with an event that has only its type and key value
    // set. The modifier state stays 0, so AltGr can be known only from its own key press sent
    // before the letter.
    auto key = [](guint value, GdkEventType type = GDK_KEY_PRESS) {
        GdkEventKey event{};
        event.type = type;
        event.keyval = value;
        if (type == GDK_KEY_PRESS)
            on_main_window_key_press(nullptr, &event, nullptr);
        else
            on_main_window_key_release(nullptr, &event, nullptr);
    };
    key(GDK_ISO_Level3_Shift);
    // AltGr with the letter e yields the euro sign on many European keyboards, so that key value
    // is what arrives and not the letter.
    key(GDK_EuroSign);
    process_events();
    EXPECT_EQ(g_side_panel_kind, side_panel_postprocessor);
    EXPECT_EQ(g_active_main_panel, stage_postprocessor);
    // With the panel open, AltGr c pops up the colour-scale menu, which ends any drag.
    g_mouse_drag_state = drag_started;
    // AltGr is pressed anew for the second combination and does not rely on the press before the
    // euro sign still counting.
    key(GDK_ISO_Level3_Shift);
    key(GDK_c);
    EXPECT_EQ(g_mouse_drag_state, drag_idle);
}

TEST_F(PostPanel, ClosingTheProjectTakesTheSecondViewAway) {
    g_second_view_page = gtk_hbox_new(FALSE, 0);
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), g_second_view_page, gtk_label_new("2"));
    g_second_view_open = flag_on;
    // The second view goes together with the project's side panel. The flag and the page pointer
    // are cleared together, so later redraws cannot reach a page that was removed.
    remove_project_side_panel();
    EXPECT_EQ(g_second_view_open, flag_off);
    EXPECT_EQ(g_second_view_page, nullptr);
}

}  // namespace
