/*
 * Builds the statistics page and keeps its histogram and class table in step with the
 * postprocessor's stresses. Frames do no reading: redraw_stats_view queues an idle step and
 * invalidates the area, the step reads what is due, and the expose handler then draws from the
 * arrays. A frame that comes too early leaves a flag, by which the step asks for another frame.
 * Applying the page's settings recomputes the classes and replaces the table. The file-level
 * widget pointers tie these parts together; they turn null when the widgets die, so callbacks test
 * them before use.
 */
#include "vykorvane/post/gui/statistics_page.h"

#include "platform/atomic_file.h"

#include "vykorvane/conditions/loadcase_rows.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/histogram.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/logo_drawing.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/dialog_support.h"

#include <GL/gl.h>
#include <gtkgl/gtkglarea.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// The widgets of the page shown at the moment; each is forgotten when destroyed.
GtkWidget* g_stats_gl_area = nullptr;
GtkWidget* g_stats_kind_combo = nullptr;
GtkWidget* g_stats_count_entry = nullptr;
// Kept after building so that apply_statistics_settings can pack a new class table into the same
// row.
GtkWidget* g_stats_row_box = nullptr;
GtkWidget* g_stats_table_window = nullptr;

constexpr int control_padding = 5;

void forget_when_destroyed(GtkWidget*& widget) {
    // GObject stores the address of the pointer and writes null there when the widget is disposed.
    // The argument must therefore be a variable that outlives the widget, such as the globals
    // above, and not a local.
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&widget));
}

void push_status(const std::string& text) { user_interface().push_status_text(text.c_str()); }

// The idle step that reads what the histogram needs before the page's next frame,
// while one is due, and whether a frame found the histogram not ready meanwhile.
guint g_histogram_step = 0;
bool g_histogram_frame_waits = false;

// Before the toolkit's redraw (GDK_PRIORITY_REDRAW is G_PRIORITY_HIGH_IDLE + 20).
constexpr int histogram_step_priority = G_PRIORITY_HIGH_IDLE + 10;

// What the histogram needs, read where no frame draws: the stresses of a load case
// chosen since (then the classes and the table anew with the page's kind and count; a
// file that does not open is tried again at the next step), and stale stresses of its
// display. True when it read anything.
bool read_histogram_stresses() {
    // The callback runs apply_statistics_settings, which itself calls redraw_stats_view and so may
    // queue another step while this one is still running.
    return post_read_histogram_stresses([] { apply_statistics_settings(); });
}

gboolean on_histogram_step(gpointer /*data*/) {
    // Returning FALSE removes this idle source, so its id is spent. It is cleared before the
    // reading because a redraw requested during the reading must be able to queue a new step; with
    // the old id still set, that request would be dropped.
    g_histogram_step = 0;
    // The page may have been destroyed between the queueing and the run of the step.
    if (!g_stats_gl_area) return FALSE;
    const bool changed = read_histogram_stresses();
    const bool frame_waits = g_histogram_frame_waits;
    // Cleared whether or not anything was read. A later frame that is still not ready sets it
    // again.
    g_histogram_frame_waits = false;
    // A frame that came too early is drawn again only when something changed, so a
    // file that stays missing does not make the page redraw itself for ever.
    if (changed && frame_waits) redraw_stats_view();
    return FALSE;
}

void read_histogram_before_next_frame() {
    // A nonzero id means that a step is already queued. GLib runs lower numbers first: the step
    // has priority 110 and GDK's redraw 120, so a step queued together with an invalidation runs
    // before the expose it causes.
    if (g_histogram_step == 0)
        g_histogram_step = g_idle_add_full(histogram_step_priority, on_histogram_step, nullptr, nullptr);
}

const char* frequency_header() {
    return g_stats_frequency_kind == absolute_frequency
        ? in_language("absolute Haeufigkeit", "absolute frequency")
        : in_language("relative Haeufigkeit [%]", "relative frequency [%]");
}

// The class table in its scrolled window, with the current classes.
GtkWidget* class_table_window() {
    GtkTreeStore* store = gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
    // Decides the decimals of the last column: absolute values are shown with none, relative ones
    // with two. The heading from frequency_header changes with the same kind, so a change of kind
    // needs a new table and not just new rows.
    const bool absolute = g_stats_frequency_kind == absolute_frequency;
    for (const HistogramClassRow& row : histogram_class_rows()) {
        GtkTreeIter iter;
        gtk_tree_store_append(store, &iter, nullptr);
        const std::string range =
            c_format_scientific(row.lower, 3) + in_language(" bis ", " to ") + c_format_scientific(row.upper, 3);
        gtk_tree_store_set(store, &iter, 0, std::to_string(row.number).c_str(), 1, range.c_str(), 2,
                           c_format_fixed(row.shown_value, absolute ? 0 : 2).c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the model. Giving up this one lets the store go when the
    // view is destroyed; otherwise each rebuilt table would leave its store behind.
    g_object_unref(store);
    const char* titles[] = {in_language("Gruppennummer", "Group no."), in_language("Spannung", "Stresses"),
                            frequency_header()};
    for (int column = 0; column < 3; ++column)
        gtk_tree_view_append_column(GTK_TREE_VIEW(view),
                                    gtk_tree_view_column_new_with_attributes(
                                        titles[column], gtk_cell_renderer_text_new(), "text", column, nullptr));
    GtkWidget* window = gtk_scrolled_window_new(nullptr, nullptr);
    // With no horizontal scroll bar the window asks for the full width of its columns; just the
    // height scrolls.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(window), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(window), GTK_SHADOW_ETCHED_IN);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(G_OBJECT(window), "scroll-event", G_CALLBACK(on_stats_table_scroll), nullptr);
    g_stats_table_window = window;
    // The global is registered and not the local, because the local is gone when this function
    // returns.
    forget_when_destroyed(g_stats_table_window);
    return window;
}

// The load cases of the results, shown for reading; the choice is made in the
// postprocessor panel.
GtkWidget* loadcase_list() {
    std::vector<LoadcaseRow> rows;
    long load_select = 0;
    // Without rows there is no list. build_statistics_page tests for nullptr and leaves the list
    // out of the row.
    if (result_loadcase_rows(g_simulation_type, rows, load_select) != 0) return nullptr;
    GtkTreeStore* store = gtk_tree_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    for (const LoadcaseRow& row : rows) {
        GtkTreeIter iter;
        gtk_tree_store_append(store, &iter, nullptr);
        gtk_tree_store_set(store, &iter, 0, row.label.c_str(), 1, row.name.c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    const std::array<std::string, 2> titles = loadcase_list_titles(g_simulation_type);
    for (int column = 0; column < 2; ++column)
        gtk_tree_view_append_column(GTK_TREE_VIEW(view),
                                    gtk_tree_view_column_new_with_attributes(
                                        titles[column].c_str(), gtk_cell_renderer_text_new(), "text", column, nullptr));
    // Keeps GTK from opening its search box when keys are typed in the list.
    g_object_set(G_OBJECT(view), "enable-search", FALSE, nullptr);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    // The width of -1 leaves the natural width; the list is held at 100 pixels high, and longer
    // lists scroll.
    gtk_widget_set_size_request(scrolled, -1, 100);
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), scrolled, FALSE, FALSE, 3);
    const std::string computed = load_select_label(g_simulation_type, load_select);
    if (!computed.empty()) gtk_box_pack_start(GTK_BOX(box), gtk_label_new(computed.c_str()), FALSE, FALSE, 3);
    return box;
}

GtkWidget* control_box() {
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    // The order of the entries matters: apply_statistics_settings makes the frequency kind from
    // the row number plus 1, so relative must stay row 0 and absolute row 1.
    g_stats_kind_combo = new_text_combo({in_language("relative Haeufigkeit", "relative frequency"),
                                         in_language("absolute Haeufigkeit", "absolute frequency")});
    forget_when_destroyed(g_stats_kind_combo);

    GtkWidget* apply = new_icon_label_button("../../ico/editieren_12.png", in_language("uebernehmen", "apply"));
    gtk_widget_set_tooltip_text(apply, in_language("Einstellungen uebernehmen", "Apply selected parameters"));
    g_signal_connect(G_OBJECT(apply), "clicked", G_CALLBACK(on_stats_apply_clicked), nullptr);

    GtkWidget* count_row = gtk_hbox_new(FALSE, 0);
    g_stats_count_entry = gtk_entry_new();
    // The entry starts with the count in use, so pressing apply without typing keeps it.
    gtk_entry_set_text(GTK_ENTRY(g_stats_count_entry), std::to_string(g_stats_class_count).c_str());
    forget_when_destroyed(g_stats_count_entry);
    gtk_box_pack_start(GTK_BOX(count_row), gtk_label_new(in_language("Unterteilungen:", "Divisions:")), FALSE, FALSE,
                       0);
    gtk_box_pack_start(GTK_BOX(count_row), g_stats_count_entry, FALSE, FALSE, 0);

    GtkWidget* csv = new_icon_label_button("../../ico/csv_import_12.png", in_language("csv-Export", "csv-export"));
    gtk_widget_set_tooltip_text(csv, in_language("Tabelle als csv-Datei exportieren", "Export table as csv-file"));
    g_signal_connect(G_OBJECT(csv), "clicked", G_CALLBACK(on_stats_export_clicked), nullptr);

    for (GtkWidget* child : {g_stats_kind_combo, count_row, apply, gtk_hseparator_new(), csv})
        gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, control_padding);
    return box;
}

void text_at(double x, double y, const std::string& text) {
    draw_gl_text(x, y, 0.0, text.c_str(), g_vfont_scale, g_vfont_thick, g_vfont_use);
}

}  // namespace

GtkWidget* build_statistics_page() {
    // Must come before class_table_window, which fills its rows from the classes computed here.
    post_open_statistics();
    if (!gdk_gl_query()) {
        std::printf("OpenGL geht nicht!\n");
        return nullptr;
    }
    g_stats_gl_area = gtk_gl_area_new(g_gl_attributes);
    if (!g_stats_gl_area) {
        std::printf("OpenGL geht nicht!\n");
        return nullptr;
    }
    forget_when_destroyed(g_stats_gl_area);
    // GTK takes the event mask when the widget's window is created, so it has to be set while the
    // area is not yet realized.
    gtk_widget_set_events(g_stats_gl_area,
                          GDK_EXPOSURE_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON1_MOTION_MASK |
                              GDK_BUTTON2_MOTION_MASK | GDK_BUTTON3_MOTION_MASK);
    g_signal_connect(G_OBJECT(g_stats_gl_area), "configure_event", G_CALLBACK(on_stats_view_configure), nullptr);
    g_signal_connect(G_OBJECT(g_stats_gl_area), "expose_event", G_CALLBACK(on_stats_view_expose), nullptr);
    // Connected after the default handler, since making the context current needs the window that
    // realizing creates.
    g_signal_connect_after(G_OBJECT(g_stats_gl_area), "realize", G_CALLBACK(on_stats_view_realize), nullptr);

    g_stats_row_box = gtk_hbox_new(FALSE, 0);
    forget_when_destroyed(g_stats_row_box);
    gtk_box_pack_start(GTK_BOX(g_stats_row_box), control_box(), FALSE, FALSE, control_padding);
    gtk_box_pack_start(GTK_BOX(g_stats_row_box), gtk_vseparator_new(), FALSE, FALSE, control_padding);
    if (g_simulation_type == simulation_linear_strength || g_simulation_type == simulation_nonlinear_strength) {
        if (GtkWidget* list = loadcase_list()) gtk_box_pack_start(GTK_BOX(g_stats_row_box), list, FALSE, FALSE, 3);
        // Called even when loadcase_list gave nothing, and before the class table below reads its
        // rows.
        post_choose_first_statistics_loadcase();
    }
    gtk_box_pack_start(GTK_BOX(g_stats_row_box), gtk_vseparator_new(), FALSE, FALSE, control_padding);
    gtk_box_pack_start(GTK_BOX(g_stats_row_box), class_table_window(), FALSE, FALSE, control_padding);

    GtkWidget* below = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(below), gtk_hseparator_new(), FALSE, FALSE, control_padding);
    gtk_box_pack_start(GTK_BOX(below), g_stats_row_box, FALSE, FALSE, 3);
    GtkWidget* page = gtk_vbox_new(FALSE, 0);
    // The GL area alone expands, so it takes the extra height when the window grows while the
    // controls and tables keep theirs.
    gtk_box_pack_start(GTK_BOX(page), g_stats_gl_area, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(page), below, FALSE, FALSE, 3);
    return page;
}

void redraw_stats_view() {
    if (!g_stats_gl_area) return;
    // Queued even while the area has no window. The reading is then done ahead and no expose is
    // asked for.
    read_histogram_before_next_frame();
    GdkWindow* window = gtk_widget_get_window(g_stats_gl_area);
    if (window) gdk_window_invalidate_rect(window, nullptr, TRUE);
}

int apply_statistics_settings() {
    std::optional<int> kind;
    // Rows count from 0 and kinds from 1: row 0 gives 1 and row 1 gives 2. GTK reports -1 when no
    // row is active, which gives 0. When the combo is gone, the optional stays empty and no kind
    // is passed on.
    if (g_stats_kind_combo) kind = gtk_combo_box_get_active(GTK_COMBO_BOX(g_stats_kind_combo)) + 1;
    const std::string text = g_stats_count_entry ? gtk_entry_get_text(GTK_ENTRY(g_stats_count_entry)) : "";
    const ClassCountEntry entry = post_apply_statistics(kind, text);
    if (!entry.accepted) {
        push_status(entry.message);
        // A refused count leaves the old table standing and asks for no redraw.
        return 1;
    }
    if (g_stats_row_box) {
        // The old table has to go before the new one is made. Its destruction sets
        // g_stats_table_window to null; done afterwards, that would wipe out the pointer to the
        // new table.
        if (g_stats_table_window) gtk_widget_destroy(g_stats_table_window);
        // The table was the last child packed into the row, so packing at the end puts the new one
        // in the same place. A widget added after it in build_statistics_page would come to stand
        // before it on the first apply.
        gtk_box_pack_start(GTK_BOX(g_stats_row_box), class_table_window(), FALSE, FALSE, control_padding);
    }
    // New GTK widgets start hidden and the table is not shown anywhere above, so this call has to
    // follow the packing.
    user_interface().show_main_window();
    redraw_stats_view();
    return 0;
}

void draw_histogram() {
    const double w = histogram_half_width, h = histogram_half_height;
    const int t = histogram_ticks;
    const bool absolute = g_stats_frequency_kind == absolute_frequency;
    glColor3f(0.0f, 0.0f, 0.0f);
    text_at(-w - 20, h + 1,
            absolute ? in_language("abs. Haeufigkeit", "abs. frequency")
                     : in_language("rel. Haeufigkeit [vH]", "rel. frequency"));
    text_at(w, -h - 6, in_language("Gruppe", "Group"));
    const int shown_mode = post_histogram_display_mode();
    // Mode 0 means that no stress result is chosen; the title then gives way to a two-line hint on
    // where to choose one.
    if (shown_mode != 0) {
        std::string isflag;
        // A key that cannot be read counts as an empty value, whatever the failed call left in the
        // string.
        if (get_manage_value("ISFLAG", isflag) != 0) isflag.clear();
        text_at(-0.5 * w - 16.25, h + 1, histogram_title(shown_mode, isflag));
    } else {
        text_at(-0.5 * w - 16.25, h + 1,
                in_language("Fuer die Statistik muss in der Registerkarte \"3D-Darstellung\"",
                            "For the diagram any stress-results have to be"));
        text_at(-0.5 * w - 16.25, h - 5,
                in_language("eine Spannung ausgewaehlt werden!", "chosen in the tab \"3D-View\"."));
    }

    // One strip draws both axes, from the top left down to the corner and on to the right; the
    // next two strips are their arrow heads.
    glBegin(GL_LINE_STRIP);
    glVertex2d(-w, h);
    glVertex2d(-w, -h);
    glVertex2d(w, -h);
    glEnd();
    glBegin(GL_LINE_STRIP);
    glVertex2d(-w - 1, h - 1);
    glVertex2d(-w, h);
    glVertex2d(-w + 1, h - 1);
    glEnd();
    glBegin(GL_LINE_STRIP);
    glVertex2d(w - 1, -h + 1);
    glVertex2d(w, -h);
    glVertex2d(w - 1, -h - 1);
    glEnd();
    // The height is cut to a whole number and then divided as an integer, so the ticks stand on
    // whole steps and the remainder stays above the last one. A height of 100 with 9 ticks, for
    // example, would give 11 and not 11.11.
    const int tick_step = static_cast<int>(2 * h) / t;
    glBegin(GL_LINES);
    for (int k = 1; k < t; ++k) {
        glVertex2d(-w - 1, tick_step * k - h);
        glVertex2d(-w + 1, tick_step * k - h);
    }
    glEnd();

    // Holds the copy below within the allocated class array. A count of zero or less gives no
    // values, hence no bars and no numbers.
    const int n = std::clamp<int>(g_stats_class_count, 0, static_cast<int>(allocated_limits().MAXSTAT));
    const std::vector<double> values(g_histogram_classes, g_histogram_classes + n);
    const std::vector<HistogramBar> bars = histogram_bars(values);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // With eleven classes the bars take the band colours, whose arrays are used from index 1:
        // bar 0 takes entry 1 and bar 10 entry 11. With another count they are all orange.
        if (n == 11)
            glColor3f(g_band_color_red[i + 1], g_band_color_green[i + 1], g_band_color_blue[i + 1]);
        else
            glColor3f(1.0f, 0.5f, 0.0f);
        glRectd(bars[i].left, bars[i].bottom, bars[i].right, bars[i].top);
    }
    glColor3f(0.0f, 0.0f, 0.0f);
    // The width of one bar when n bars share the axis with n + 1 gaps of 2 units. With w = 80 and
    // n = 10 it would be (160 - 22) / 10 = 13.8, and the number of the first bar would start at
    // -80 + 2 + 0.35 * 13.8 = -73.17. The test of n avoids a division by zero.
    const double b = n > 0 ? (2 * w - (n + 1) * 2.0) / n : 0.0;
    for (int i = 0; i < n; ++i) text_at(b * i + 2.0 * (i + 1) - w + 0.35 * b, -h - 6, std::to_string(i + 1));
    const double m = values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    // Tick k is labelled with k ninths of the largest value times 100. For relative frequencies
    // with m = 0.45, tick 1 reads 5 and tick 3 reads 15. The heights must use the same tick_step
    // as the marks above.
    for (int k = 1; k < t; ++k) text_at(-w - 15, tick_step * k - h, c_format_fixed(m * 100 / 9 * k, absolute ? 0 : 2));
}

void on_stats_view_realize(GtkWidget* widget, gpointer /*data*/) {
    if (!gtk_gl_area_make_current(GTK_GL_AREA(widget))) return;
    // The area has a context of its own: its texts need font lists there.
    g_font_lists_built = flag_off;
    build_bitmap_font_lists();
}

gboolean on_stats_view_configure(GtkWidget* widget, GdkEventConfigure* /*event*/, gpointer /*data*/) {
    if (!gtk_gl_area_make_current(GTK_GL_AREA(widget))) return TRUE;
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    glViewport(0, 0, allocation.width, allocation.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The values go in without the area's aspect, so the diagram stretches with the area.
    // render_histogram_view sets no projection of its own and relies on this one until the next
    // configure event.
    glOrtho(g_ortho_left, g_ortho_right, g_ortho_bottom_base, g_ortho_top_base, g_ortho_near, g_ortho_far);
    glMatrixMode(GL_MODELVIEW);
    return TRUE;
}

bool render_histogram_view(GtkWidget* area) {
    if (!area || !gtk_gl_area_make_current(GTK_GL_AREA(area))) return false;
    glClearColor(g_background_color[0], g_background_color[1], g_background_color[2], g_background_color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The diagram is flat, so the order of drawing decides what lies on top: logo, then axes and
    // bars, then the numbers.
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw_logo_image(g_logo_image, g_logo_width, g_logo_height, 75, 55, 0);
    if (!post_histogram_ready()) {
        // Set before the step can run; on_histogram_step redraws the page only if it finds this
        // flag and has read something.
        g_histogram_frame_waits = true;
        read_histogram_before_next_frame();
        return false;
    }
    // Computed in each complete frame, just before the drawing that uses the classes.
    post_compute_shown_classes();
    draw_histogram();
    return true;
}

gboolean on_stats_view_expose(GtkWidget* widget, GdkEventExpose* /*event*/, gpointer /*data*/) {
    if (!gtk_gl_area_make_current(GTK_GL_AREA(widget))) return TRUE;
    // The result is left aside on purpose: a frame without the diagram is swapped in too, and
    // shows the background and logo while the reading is pending.
    render_histogram_view(widget);
    gtk_gl_area_swap_buffers(GTK_GL_AREA(widget));
    glFlush();
    return TRUE;
}

// The return value is not needed, because a refused count has already been reported in the status
// bar.
void on_stats_apply_clicked(GtkWidget* /*widget*/, gpointer /*data*/) { apply_statistics_settings(); }

void on_stats_export_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    push_status(in_language("Exportdatei waehlen", "Choose export-file"));
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        in_language("Statistik Export Struktur", "Statistic export structure"), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE,
        GTK_STOCK_OK, GTK_RESPONSE_OK, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_project_dir.c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "*.csv");
    // The filter just limits which files are listed. The name is used as entered, and no ending is
    // added to it.
    gtk_file_filter_add_pattern(filter, "*.csv");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    gtk_window_set_icon_from_file(GTK_WINDOW(dialog), "../../ico/csv.png", nullptr);
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_OK) {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        // GTK returns null when no file name is available. The path is then empty, nothing is
        // written, and the failure message below appears without a reason because errno is still
        // 0.
        const std::string path = name ? name : "";
        g_free(name);
        // Written whole or not at all; a failure is said with the system's reason (a
        // full disk), and nothing else changes.
        errno = 0;
        if (!path.empty() &&
            write_histogram_csv(path, histogram_class_rows(), g_stats_frequency_kind == absolute_frequency)) {
            push_status(is_german() ? "Statistik nach " + path + " exportiert" : "statistic exported to " + path);
        } else {
            // The reason must be taken here, before other calls can change errno.
            const std::string reason = errno != 0 ? " (" + error_reason(errno) + ")" : std::string();
            push_status(is_german() ? "Datei " + path + " kann nicht geschrieben werden" + reason
                                    : "Cannot write the file " + path + reason);
        }
        redraw_main_view();
    } else if (response == GTK_RESPONSE_CANCEL) {
        // Closing the window by other means gives a different response, which ends without a
        // message or a redraw.
        push_status(in_language("Exportierung abgebrochen", "export canceled"));
        redraw_main_view();
    }
    // Reached for all responses, since running the dialog does not destroy it.
    gtk_widget_destroy(dialog);
}

gboolean on_stats_table_scroll(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer /*data*/) {
    redraw_main_view();
    // FALSE lets the event go on to the scrolled window, which does the scrolling; TRUE would stop
    // the table from moving.
    return FALSE;
}
