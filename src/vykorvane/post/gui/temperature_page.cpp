#include "vykorvane/post/gui/temperature_page.h"

#include "formats/csv_exports.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/gui/aux_view_drawing.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/post/temperature_results.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/condition_drawing.h"
#include "vykorvane/view/gui/element_drawing.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_input.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/logo_drawing.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/result_legend_layout.h"
#include "vykorvane/widgets/dialog_support.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtkgl/gtkglarea.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

GtkWidget* g_unit_combo = nullptr;

void text_at(double x, double y, double z, const std::string& text) {
    draw_gl_text(x, y, z, text.c_str(), g_vfont_scale, g_vfont_thick, g_vfont_use);
}

void band_colour(int k) { glColor3f(g_band_color_red[k], g_band_color_green[k], g_band_color_blue[k]); }

// The condition panel's display mode after the conditions were read for it.
constexpr int conditions_read = 802;

// The condition symbols are on.
bool conditions_shown() { return g_constraints_shown == constraints_shown; }

// The page's conditions on nodes of the model: one loaded since they were read may
// hold fewer nodes.
std::vector<ThermalConditionLine> conditions_in_model() {
    std::vector<ThermalConditionLine> in_model;
    for (const ThermalConditionLine& c : temperature_page_conditions())
        if (c.node >= 1 && c.node <= g_node_count) in_model.push_back(c);
    return in_model;
}

ThermalConditionColours condition_colours(const std::vector<ThermalConditionLine>& conditions) {
    std::vector<double> values;
    for (const ThermalConditionLine& c : conditions) values.push_back(c.celsius);
    return assign_condition_colours(values);
}

// The band legend reaches 98 units down with its corner-node line; the condition
// legend starts a line below it.
constexpr double band_legend_height = 104.0;

// The bands of the chosen result are shown.
bool bands_shown() {
    return g_thermal_result_kind > thermal_kind_none && g_thermal_result_kind <= thermal_kind_force_z;
}

// The condition legend is shown: with the condition symbols on, once the conditions
// were read, not in the picking display.
bool condition_legend_shown() {
    return conditions_shown() && g_bc_pick_mode == conditions_read && g_display_mode != display_picking;
}

// Legend texts stand in eye space at this depth, in front of the model.
double g_legend_depth = 0.0;
// The top of the page's view volume at its last pass (its aspect applied).
double g_legend_view_top = 75.0;

// The page's camera moves only by a drag in its own area.
void move_page_camera(GtkWidget* area, int width) {
    if (!aux_motion_is_from(area)) return;
    AuxViewCamera c = load_aux_camera();
    step_thermal_view_drag(c, g_drag_kind, g_mouse_drag_state, g_pointer_x, g_pointer_y, width, g_ortho_top_base);
    store_aux_camera(c);
}

void on_page_destroy(GtkWidget* /*page*/, gpointer /*data*/) { post_forget_temperature_conditions(); }

// A drag of the page starts where the button went down; the box and pick handler
// of the area runs next.
gboolean on_page_button_press(GtkWidget* /*widget*/, GdkEventButton* event, gpointer /*data*/) {
    if (event) start_aux_drag(event->x, event->y);
    return FALSE;
}

}  // namespace

GtkWidget* build_temperature_page() {
    if (read_thermal_results(g_project_dir) != 0) return nullptr;
    if (!gdk_gl_query()) {
        std::printf("OpenGL geht nicht!\n");
        return nullptr;
    }
    GtkWidget* area = gtk_gl_area_new(g_gl_attributes);
    if (!area) {
        std::printf("OpenGL geht nicht!\n");
        return nullptr;
    }
    gtk_widget_set_events(area,
                          GDK_EXPOSURE_MASK | GDK_BUTTON1_MOTION_MASK | GDK_BUTTON2_MOTION_MASK |
                              GDK_BUTTON3_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
    g_signal_connect(G_OBJECT(area), "motion_notify_event", G_CALLBACK(on_second_view_motion), nullptr);
    g_signal_connect(G_OBJECT(area), "configure_event", G_CALLBACK(on_second_view_configure), nullptr);
    g_signal_connect(G_OBJECT(area), "expose_event", G_CALLBACK(on_second_view_expose), nullptr);
    g_signal_connect_after(G_OBJECT(area), "realize", G_CALLBACK(on_second_view_realize), nullptr);
    g_signal_connect(G_OBJECT(area), "button_press_event", G_CALLBACK(on_page_button_press), nullptr);
    g_signal_connect(G_OBJECT(area), "button_press_event", G_CALLBACK(on_thermal_area_button_press), nullptr);

    g_unit_combo = new_text_combo(
        {in_language("Temperatur [C]", "Temperature [C]"), in_language("Temperatur [K]", "Temperature [K]")});
    g_object_add_weak_pointer(G_OBJECT(g_unit_combo), reinterpret_cast<gpointer*>(&g_unit_combo));

    GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
    for (const char* row : {"--", "Temperatur", "Dehnung", "X res. Kraft", "Y res. Kraft", "Z res. Kraft"}) {
        GtkTreeIter iter;
        gtk_tree_store_append(store, &iter, nullptr);
        gtk_tree_store_set(store, &iter, 0, row, -1);
    }
    GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_append_column(
        GTK_TREE_VIEW(list),
        gtk_tree_view_column_new_with_attributes("Ergebnisse", gtk_cell_renderer_text_new(), "text", 0, nullptr));
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(list));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", G_CALLBACK(on_temperature_result_changed), nullptr);

    GtkWidget* table = gtk_table_new(1, 1, FALSE);
    gtk_table_attach_defaults(GTK_TABLE(table), list, 0, 1, 0, 1);
    gtk_widget_set_size_request(table, 290, 10);
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), g_unit_combo, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), gtk_hseparator_new(), FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(column), table, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), gtk_hseparator_new(), FALSE, FALSE, 3);
    gtk_widget_set_size_request(column, 300, -1);
    GtkWidget* page = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(page), area, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(page), column, FALSE, FALSE, 0);

    read_thermal_conditions();
    g_second_view_page = page;
    g_second_view_area = area;
    g_object_add_weak_pointer(G_OBJECT(page), reinterpret_cast<gpointer*>(&g_second_view_page));
    // The conditions belong to the page: a picture after it is gone shows none.
    g_signal_connect(G_OBJECT(page), "destroy", G_CALLBACK(on_page_destroy), nullptr);
    g_object_add_weak_pointer(G_OBJECT(area), reinterpret_cast<gpointer*>(&g_second_view_area));
    post_open_temperature_display();
    return page;
}

int draw_thermal_legend() {
    const double top = g_legend_view_top - 3, left = g_ortho_left, z = g_legend_depth;
    for (int k = 1; k <= band_count; ++k) {
        band_colour(k);
        glRectd(left + 4, top - 8 * (k - 1), left + 12, top - 8 * k);
        glColor3fv(g_legend_text_color);
        text_at(left + 16, top - 4 - 8 * (k - 1), z, band_legend_text(k));
    }
    if (g_thermal_result_kind <= thermal_kind_force_x)
        text_at(left + 4, top - 98, z, in_language("in den Eckknoten", "in corner nodes"));
    glColor3f(1.0f, 0.5f, 0.0f);
    text_at(left + 4, top - 92, z, thermal_legend_title(g_thermal_result_kind, g_temperature_unit));
    return 0;
}

int draw_thermal_condition_legend() {
    // Below the band legend when both are shown.
    const double top = g_legend_view_top - 3 - (bands_shown() ? band_legend_height : 0.0), left = g_ortho_left;
    const ThermalConditionColours colours = condition_colours(conditions_in_model());
    for (std::size_t k = 0; k < colours.legend.size(); ++k) {
        band_colour(colours.legend[k].colour);
        glRectd(left + 4, top - 8.0 * k, left + 12, top - 8.0 * (k + 1));
        glColor3fv(g_legend_text_color);
        text_at(left + 16, top - 4 - 8.0 * k, g_legend_depth,
                std::string(in_language("Temperatur: ", "Temperature: ")) + c_format_general(colours.legend[k].value));
    }
    return 0;
}

int draw_temperature_bands() {
    // Marked elements keep their colours here: the mesh check's filter is the main view's.
    draw_node_band_faces_all();
    return 0;
}

void on_second_view_realize(GtkWidget* widget, gpointer /*data*/) {
    if (!gtk_gl_area_make_current(GTK_GL_AREA(widget))) return;
    // The area's own context needs the font lists again.
    g_font_lists_built = flag_off;
    build_bitmap_font_lists();
}

gboolean on_second_view_configure(GtkWidget* /*widget*/, GdkEventConfigure* /*event*/, gpointer /*data*/) {
    // Each pass sets the viewport and projection of the area's size.
    redraw_second_view();
    return TRUE;
}

gboolean on_second_view_expose(GtkWidget* widget, GdkEventExpose* /*event*/, gpointer /*data*/) {
    if (render_temperature_view(widget)) gtk_gl_area_swap_buffers(GTK_GL_AREA(widget));
    return TRUE;
}

void draw_thermal_condition_points() {
    const std::vector<ThermalConditionLine> conditions = conditions_in_model();
    const ThermalConditionColours colours = condition_colours(conditions);
    double bounds[6];
    current_drawn_node_bounds(bounds);
    const double x_extent = g_node_count > 0 ? bounds[1] - bounds[0] : 0.0;
    glPointSize(usable_point_size(g_constraint_symbol_size * x_extent * g_fazoo));
    glBegin(GL_POINTS);
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const long node = conditions[i].node;
        band_colour(colours.colours[i]);
        glVertex3d(g_draw_x[node], g_draw_y[node], g_draw_z[node]);
    }
    glEnd();
}

bool render_temperature_view(GtkWidget* area) {
    if (!area || !gtk_widget_get_realized(area) || !gtk_gl_area_make_current(GTK_GL_AREA(area))) return false;
    take_display_mode_for_view(second_view_number);
    GtkAllocation allocation;
    gtk_widget_get_allocation(area, &allocation);
    const double aspect = allocation.width > 0 ? static_cast<double>(allocation.height) / allocation.width : 1.0;
    glViewport(0, 0, allocation.width, allocation.height);
    glClearColor(g_background_color[0], g_background_color[1], g_background_color[2], g_background_color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // What a condition panel saved since shows on the page.
    post_refresh_temperature_conditions();
    convert_temperature_unit();
    if (g_extent_state == extent_to_compute) compute_model_extent();

    // The page's own size sets its aspect; the main view keeps its clipping values.
    const double bottom = g_ortho_bottom_base * aspect, top = g_ortho_top_base * aspect;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(g_ortho_left, g_ortho_right, bottom, top, g_ortho_near, g_ortho_far);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    draw_logo_image(g_logo_image, g_logo_width, g_logo_height, 75, -70, -98);
    // A zoom drag begun with Alt spans the zoom box instead of zooming.
    if (g_drag_kind == drag_zoom && g_mouse_drag_state == drag_started && aux_motion_is_from(area)) {
        double start_x = 0.0, start_y = 0.0;
        aux_drag_start(start_x, start_y);
        draw_aux_zoom_band(zoom_band(start_x, start_y, g_pointer_x, g_pointer_y, allocation.width, allocation.height,
                                     g_ortho_left, g_ortho_right, bottom, top),
                           -(g_ortho_far - 1.0));
    }
    move_page_camera(area, allocation.width);
    load_aux_view_matrix();
    compute_undeformed_display_coordinates();
    if (g_axis_triad_shown == triad_shown) {
        glColor3fv(g_hidden_line_color);
        draw_axis_triad();
    }

    const bool bands = bands_shown();
    draw_aux_structure(g_display_mode);
    const bool structure_drawn = g_display_mode == display_shaded || g_display_mode == display_wire_frame ||
        (g_display_mode == display_hidden_line && g_dimension == space_model);
    if (structure_drawn && conditions_shown()) {
        glDisable(GL_LIGHTING);
        glShadeModel(GL_FLAT);
        // A point at a corner lies as deep as the faces that meet there.
        glDepthFunc(GL_LEQUAL);
        draw_thermal_condition_points();
        glDepthFunc(GL_LESS);
    }
    if (bands && classify_thermal_bands(g_thermal_result_kind) == 0) {
        // classify_thermal_bands(kind) is the member of the kind (classify_temperature_bands
        // and its four twins).
        glShadeModel(GL_SMOOTH);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        draw_temperature_bands();
        glDisable(GL_POLYGON_OFFSET_FILL);
        draw_aux_mesh_overlay();
        draw_node_band_lines_all();
    }
    // A Ctrl+click in the page picks where this pass draws the targets.
    record_pass_matrices(g_temperature_view_pass);
    if (g_display_mode == display_picking) draw_pick_targets(0);
    glDisable(GL_DEPTH_TEST);
    // The legends stand in eye space in front of the model, at the upper left.
    g_legend_view_top = top;
    g_legend_depth = -(g_ortho_near + 0.1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    if (bands) draw_thermal_legend();
    if (condition_legend_shown()) draw_thermal_condition_legend();
    glFinish();
    return true;
}

gboolean on_second_view_motion(GtkWidget* widget, GdkEventMotion* event, gpointer /*data*/) {
    if (record_aux_motion(widget, event)) redraw_second_view();
    return TRUE;
}

void on_temperature_result_changed(GtkTreeSelection* selection, gpointer /*data*/) {
    std::optional<int> unit;
    if (g_unit_combo) unit = gtk_combo_box_get_active(GTK_COMBO_BOX(g_unit_combo)) == 1 ? unit_kelvin : unit_celsius;
    std::optional<std::string> row;
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (selection && gtk_tree_selection_get_selected(selection, &model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        row = text ? text : "-";
        g_free(text);
    }
    post_choose_temperature_result(unit, row);
    redraw_second_view();
}
