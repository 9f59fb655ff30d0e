#include "vykorvane/view/gui/selection_popup.h"
#include "formats/element_types.h"

#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/options_settings.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/node_string_search.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_adjacency.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/widgets/status_bars.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/entry_numbers.h"

#include <algorithm>
#include <vector>
#include <string>

int g_element_selection_active = flag_off;
int (*g_select_surface_nodes_by_angle)(double angle) = nullptr;

namespace {

GtkWidget* g_selection_popup = nullptr;

void status(const char* german, const char* english) {
    user_interface().push_status_text(in_language(german, english));
}

void guard_counts() {
    const DimensionLimits& limits = allocated_limits();
    if (!fits_limit(g_node_count, limits.MAXK)) report_memory_overflow(1);
    if (!fits_limit(g_element_count, limits.MAXE)) report_memory_overflow(2);
}

void clear_nodes() { std::fill(g_node_picked, g_node_picked + std::max(g_node_count, 0), 0); }
void clear_elements() { std::fill(g_element_selected, g_element_selected + std::max(g_element_count, 0), 0); }

void set_label_item(MenuCheck item, bool active) {
    g_label_menu_guard = flag_on;
    user_interface().set_menu_check(item, active);
    g_label_menu_guard = flag_off;
}

// Item handlers take the menu item; the actions themselves take nothing.
template <int (*Action)()>
void on_item(GtkWidget* /*item*/, gpointer /*data*/) {
    Action();
}

struct ItemAction {
    const char* english;
    GCallback handler;
};

const ItemAction actions[] = {
    {"Deselect: Nodes", G_CALLBACK(on_item<on_popup_deselect_nodes>)},
    {"Deselect: Elements", G_CALLBACK(on_item<on_popup_deselect_elements>)},
    {"Deselect: All", G_CALLBACK(on_item<on_popup_deselect_all>)},
    {"String of nodes: Start", G_CALLBACK(on_item<on_popup_node_string_start>)},
    {"String of nodes: Change", G_CALLBACK(on_item<on_popup_node_string_change>)},
    {"Nodes onto a surface ...", G_CALLBACK(on_item<on_popup_nodes_onto_surface>)},
    {"Nodesgrowing: Rule A (all)", G_CALLBACK(on_item<grow_nodes_rule_a>)},
    {"Nodesgrowing: Rule B (surface)", G_CALLBACK(on_item<grow_nodes_rule_b>)},
    {"Choose all surface nodes", G_CALLBACK(on_item<on_popup_choose_surface_nodes>)},
    {"Label -> picking (node)", G_CALLBACK(on_item<on_popup_node_labels_to_picking>)},
    {"Label -> picking (elements)", G_CALLBACK(on_item<on_popup_element_labels_to_picking>)},
    {"Elementselection: Rule A (or)", G_CALLBACK(on_item<mark_elements_rule_a>)},
    {"Elementselection: Rule B (and)", G_CALLBACK(on_item<mark_elements_rule_b>)},
    {"Elementselection: Rule C (surface)", G_CALLBACK(on_item<mark_elements_rule_c>)},
    {"Maske: Select elements", G_CALLBACK(on_item<on_popup_mask_selected>)},
    {"Maske: Not selected elements", G_CALLBACK(on_item<on_popup_mask_unselected>)},
    {"Label nodes", G_CALLBACK(on_item<on_popup_label_nodes>)},
    {"Label elements", G_CALLBACK(on_item<on_popup_label_elements>)},
};

int first_element_type() { return g_element_count >= 1 ? g_element_types[1] : 0; }

}  // namespace

SelectionModel current_selection_model() {
    SelectionModel m;
    m.element_types = g_element_types;
    m.connectivity_start = g_connectivity_start;
    m.connectivity = g_connectivity;
    m.element_count = g_element_count;
    m.alt_element_count = g_alt_element_count;
    m.node_count = g_node_count;
    m.mid_side_nodes = g_flag_nodepick == flag_on;
    m.node_picked = g_node_picked;
    m.element_selected = g_element_selected;
    return m;
}

GtkWidget* selection_popup_menu() { return g_selection_popup; }

int show_selection_popup(GdkEventKey* event) {
    if (g_selection_popup) gtk_widget_destroy(g_selection_popup);
    g_selection_popup = gtk_menu_new();
    g_signal_connect(G_OBJECT(g_selection_popup), "destroy", G_CALLBACK(gtk_widget_destroyed), &g_selection_popup);
    const std::vector<std::string> english =
        selection_popup_items(first_element_type(), g_surface_view_state == surface_view_surface,
                              g_element_selection_active == flag_on, false);
    const std::vector<std::string> shown =
        selection_popup_items(first_element_type(), g_surface_view_state == surface_view_surface,
                              g_element_selection_active == flag_on, is_german());
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (shown[k] == "-") {
            gtk_menu_shell_append(GTK_MENU_SHELL(g_selection_popup), gtk_separator_menu_item_new());
            continue;
        }
        const auto* action = std::find_if(std::begin(actions), std::end(actions),
                                          [&](const ItemAction& a) { return english[k] == a.english; });
        GtkWidget* item = nullptr;
        const std::string& name = english[k];
        const bool check = name.rfind("Maske", 0) == 0 || name == "Label nodes" || name == "Label elements";
        if (check) {
            item = gtk_check_menu_item_new_with_label(shown[k].c_str());
            bool active = false;
            if (name == "Maske: Select elements") active = g_bad_element_filter == element_filter_marked_hidden;
            if (name == "Maske: Not selected elements") active = g_bad_element_filter == element_filter_only_marked;
            if (name == "Label nodes") active = g_label_mode == label_nodes;
            if (name == "Label elements") active = g_label_mode == label_elements;
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), active);
            if (active && name == "Label nodes") set_label_item(MenuCheck::label_nodes, true);
            if (active && name == "Label elements") set_label_item(MenuCheck::label_elements, true);
            g_signal_connect(G_OBJECT(item), "toggled", action->handler, nullptr);
        } else {
            item = gtk_menu_item_new_with_label(shown[k].c_str());
            g_signal_connect(G_OBJECT(item), "activate", action->handler, nullptr);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(g_selection_popup), item);
    }
    gtk_widget_show_all(g_selection_popup);
    gtk_menu_popup(GTK_MENU(g_selection_popup), nullptr, nullptr, nullptr, nullptr, 0,
                   event ? event->time : GDK_CURRENT_TIME);
    g_mouse_drag_state = drag_idle;
    return 0;
}

int on_popup_deselect_nodes() {
    guard_counts();
    g_legend_selected_forces = 0;
    clear_nodes();
    status("Selektion bereinigt", "cleaned selection");
    redraw_main_view();
    return 0;
}

int on_popup_deselect_elements() {
    guard_counts();
    clear_elements();
    status("Selektion bereinigt", "cleaned selection");
    g_element_selection_active = flag_off;
    redraw_main_view();
    return 0;
}

int on_popup_deselect_all() {
    guard_counts();
    g_legend_selected_forces = 0;
    clear_nodes();
    clear_elements();
    status("Selektion bereinigt", "cleaned selection");
    redraw_main_view();
    return 0;
}

int mark_elements_rule_a() {
    guard_counts();
    SelectionModel m = current_selection_model();
    mark_elements_by_rule_a(m);
    g_element_selection_active = flag_on;
    redraw_main_view();
    return 0;
}

int mark_elements_rule_b() {
    guard_counts();
    SelectionModel m = current_selection_model();
    mark_elements_by_rule_b(m);
    g_element_selection_active = flag_on;
    redraw_main_view();
    return 0;
}

int mark_elements_rule_c() {
    guard_counts();
    SelectionModel m = current_selection_model();
    mark_elements_by_rule_c(m);
    g_element_selection_active = flag_on;
    redraw_main_view();
    return 0;
}

int grow_nodes_rule_a() {
    guard_counts();
    SelectionModel m = current_selection_model();
    grow_nodes_by_rule_a(m);
    return 0;
}

int grow_nodes_rule_b() {
    grow_nodes_rule_a();
    // Every surface face of a marked solid element's owner: when one of its corners is
    // selected, all of them become selected (one pass in element and face order).
    for (std::int32_t e = 1; e <= g_element_count; ++e) {
        if (g_element_selected[e - 1] == 0 || !is_solid_type(g_element_types[e])) continue;
        const int corners = element_family(g_element_types[e]) == ElementFamily::tetrahedron ? 3 : 4;
        const std::int32_t owner = g_surface_view_state == surface_view_surface ? g_surface_face_elements[e - 1] : e;
        for (std::int32_t f = 0; f < g_surface_face_count; ++f) {
            if (g_surface_face_elements[f] != owner) continue;
            const SurfaceFace& face = g_surface_faces[f];
            bool any = false;
            for (int k = 0; k < corners; ++k) {
                const std::int32_t n = face.node[k];
                any = any || (n >= 1 && n <= g_node_count && g_node_picked[n - 1] == 1);
            }
            if (!any) continue;
            for (int k = 0; k < corners; ++k) {
                const std::int32_t n = face.node[k];
                if (n >= 1 && n <= g_node_count) g_node_picked[n - 1] = 1;
            }
        }
    }
    clear_elements();
    return 0;
}

int on_popup_choose_surface_nodes() {
    guard_counts();
    clear_nodes();
    for (std::int32_t k = 0; k < g_surface_node_count; ++k) {
        const std::int32_t n = g_surface_node_list[k];
        if (n >= 1 && n <= g_node_count) g_node_picked[n - 1] = 1;
    }
    status("alle Oberflaechenknoten waehlen", "alle surfacenodes selected");
    redraw_main_view();
    return 0;
}

int on_popup_nodes_onto_surface() {
    if (g_constraints_started == flag_off) {
        // The per-node face lists belong to the surface set that stands.
        clear_node_face_adjacency();
        build_node_face_adjacency();
        g_constraints_started = flag_on;
    }
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(in_language("Winkel", "Angle"), nullptr, GTK_DIALOG_MODAL, GTK_STOCK_OK,
                                    GTK_RESPONSE_OK, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* table = new_table(1, 2, 2, 2);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(in_language("Winkel", "Angle")), 0, 1, 0, 1);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), "0.0");
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_table_attach_defaults(GTK_TABLE(table), entry, 1, 2, 0, 1);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), table, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    if (run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        double angle = 0.0;
        if (parse_whole_number_text(gtk_entry_get_text(GTK_ENTRY(entry)), angle)) {
            if (g_select_surface_nodes_by_angle) g_select_surface_nodes_by_angle(angle);
        } else {
            user_interface().push_status_text(number_entry_message("", in_language("Winkel", "Angle")).c_str());
        }
        user_interface().show_main_window();
        redraw_main_view();
    }
    gtk_widget_destroy(dialog);
    return 0;
}

int on_popup_node_labels_to_picking() {
    guard_counts();
    select_number_range(g_node_picked, g_node_count, g_node_label_first, g_node_label_last);
    g_display_mode = display_picking;
    redraw_main_view();
    return 0;
}

int on_popup_element_labels_to_picking() {
    guard_counts();
    select_number_range(g_element_selected, g_element_count, g_element_label_first, g_element_label_last);
    g_display_mode = display_picking;
    redraw_main_view();
    return 0;
}

int on_popup_mask_selected() {
    g_bad_element_filter =
        g_bad_element_filter != element_filter_marked_hidden ? element_filter_marked_hidden : element_filter_off;
    redraw_main_view();
    return 0;
}

int on_popup_mask_unselected() {
    g_bad_element_filter =
        g_bad_element_filter == element_filter_only_marked ? element_filter_off : element_filter_only_marked;
    redraw_main_view();
    return 0;
}

int on_popup_label_nodes() {
    if (g_label_mode == label_none || g_label_mode == label_elements) {
        g_label_mode = label_nodes;
        g_display_mode = display_wire_frame;
        g_node_label_first = g_node_label_last = 0;
        set_label_item(MenuCheck::label_nodes, true);
    } else {
        g_label_mode = label_none;
        set_label_item(MenuCheck::label_nodes, false);
    }
    redraw_main_view();
    return 0;
}

int on_popup_label_elements() {
    if (g_label_mode == label_none || g_label_mode == label_nodes) {
        g_label_mode = label_elements;
        g_display_mode = display_wire_frame;
        g_element_label_first = g_element_label_last = 0;
        set_label_item(MenuCheck::label_elements, true);
    } else {
        g_element_label_first = 1;
        g_element_label_last = g_surface_view_state == surface_view_surface ? g_alt_element_count : g_element_count;
        g_label_mode = label_none;
        set_label_item(MenuCheck::label_elements, false);
    }
    redraw_main_view();
    return 0;
}

namespace {

NodeStringState g_node_string;

NodeStringModel current_node_string_model() {
    NodeStringModel m;
    m.selection = current_selection_model();
    m.x = g_node_x;
    m.y = g_node_y;
    m.z = g_node_z;
    m.node_marks = g_node_marks;
    m.surface_faces = g_surface_faces;
    m.surface_face_owners = g_surface_face_elements;
    m.surface_face_count = g_surface_face_count;
    m.surface_view = g_surface_view_state == surface_view_surface;
    m.status = [](const char* german, const char* english) { status(german, english); };
    return m;
}

int run_node_string(bool change) {
    guard_counts();
    NodeStringModel m = current_node_string_model();
    const int result = change ? node_string_change(m, g_node_string) : node_string_start(m, g_node_string);
    // Every step runs element rule A.
    g_element_selection_active = flag_on;
    redraw_main_view();
    return result;
}

}  // namespace

int on_popup_node_string_start() { return run_node_string(false); }
int on_popup_node_string_change() { return run_node_string(true); }
