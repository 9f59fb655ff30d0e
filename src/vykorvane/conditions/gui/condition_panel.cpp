#include "vykorvane/conditions/gui/condition_panel.h"

#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/gui/loadcase_dialogs.h"
#include "vykorvane/conditions/node_selection.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/options_settings.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/entry_numbers.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/panel_parts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

ConditionPanelWidgets g_widgets;

void panel_status(const char* german, const char* english) {
    if (!g_widgets.status) return;
    const guint context = gtk_statusbar_get_context_id(GTK_STATUSBAR(g_widgets.status), "START");
    gtk_statusbar_push(GTK_STATUSBAR(g_widgets.status), context, in_language(german, english));
}

std::string padded(const char* text, std::size_t width) {
    std::string s = text;
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

int active_row(GtkWidget* box) { return box ? gtk_combo_box_get_active(GTK_COMBO_BOX(box)) : 0; }

// The value entry as a number; a text that is not one wholly is refused with the
// message of the number check.
bool read_entry_number(GtkWidget* entry, const char* german_field, const char* english_field, double& value) {
    const std::string text = entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : "0";
    if (parse_whole_number_text(text, value)) return true;
    const char* field = in_language(german_field, english_field);
    std::string message = number_entry_message(text, field);
    if (message.empty()) message = number_entry_message("", field);
    say(message);
    return false;
}

}  // namespace

const ConditionPanelWidgets& condition_panel_widgets() { return g_widgets; }

void show_boundary_condition_panel(GtkWidget* /*widget*/, gpointer /*data*/) {
    close_tool_panel_that_gives_way();
    ConditionPanelGate gate = condition_panel_gate();
    if (gate == ConditionPanelGate::no_mesh) {
        say("Kein FE-Netz geladen", "No fe-mesh loaded");
        return;
    }
    if (gate == ConditionPanelGate::first_case_needed) {
        say("Bitte ersten Lastfall anlegen...", "Please create first loadcase...");
        show_loadcase_dialog(0);
        // Named, the first case is chosen and the panel opens on it; cancelled, nothing opens.
        gate = condition_panel_gate();
        if (gate == ConditionPanelGate::first_case_needed) return;
    }
    if (gate == ConditionPanelGate::no_case_chosen) {
        say("Kein Lastfall ausgewaehlt", "No load choosen");
        return;
    }
    if (gate == ConditionPanelGate::several_cases) {
        show_error_message(3320);
        return;
    }
    if (g_tool_panel_open == flag_on) return;
    GtkWidget* panel = open_tool_panel(&g_bc_panel_open, false);
    if (!panel) return;
    forget_widgets_on_destroy(panel, g_widgets);
    g_widgets.panel = panel;
    if (g_surface_view_state == surface_view_not_built) {
        toggle_surface_set();
        if (g_surface_view_state > surface_view_surface) toggle_surface_set();
    }
    say("Randbedingungsoptionen", "Options for constraints");
    const ConditionKindList kinds = begin_condition_editing();

    // 1. the condition
    GtkWidget* conditions = new_table(6, 2, 4, 4);
    attach_cell(conditions, gtk_label_new(in_language("Randbedingung:", "Constraint:")), 0, 0);
    attach_cell(conditions, gtk_label_new(""), 1, 0);
    attach_cell(conditions, gtk_label_new(in_language("Typ", "Type")), 0, 1);
    g_widgets.kind = new_text_combo(condition_kind_rows(kinds.family, kinds.first_type, is_german()), 0);
    attach_cell(conditions, g_widgets.kind, 1, 1);
    attach_cell(conditions, gtk_label_new(""), 0, 2);
    g_widgets.operation = new_text_combo({in_language("Hinzufuegen", "Add"), in_language("Entfernen", "Delete")}, 0);
    attach_cell(conditions, g_widgets.operation, 1, 2);
    attach_cell(conditions, gtk_label_new(in_language("Wert", "Value")), 0, 3);
    g_widgets.value = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(g_widgets.value), "0");
    attach_cell(conditions, g_widgets.value, 1, 3);
    attach_cell(conditions, gtk_label_new(in_language("Bereinigen: ", "Purge: ")), 0, 4);
    g_widgets.purge = new_text_combo({"--", in_language("Verschiebung", "Constraint"), in_language("Kraft", "Force"),
                                      in_language("Druck", "Pressure")},
                                     0);
    attach_cell(conditions, g_widgets.purge, 1, 4);
    attach_cell(conditions, gtk_label_new(in_language("Kraftverteilung: ", "force allocation: ")), 0, 5);
    g_widgets.distribution = new_text_combo({in_language("Verteilung nach FE-Regeln", "Calculation with FE-rules"),
                                             in_language("Gleichverteilung", "Same value for every node")},
                                            1);
    attach_cell(conditions, g_widgets.distribution, 1, 5);

    // 2. the node selection
    GtkWidget* selection = new_table(3, 2, 4, 4);
    attach_cell(selection, gtk_label_new(in_language("Knotenauswahl:", "Nodeselection:")), 0, 0);
    attach_cell(selection, gtk_label_new(in_language("Winkel [\xc2\xb0]", "Angle [\xc2\xb0]")), 0, 1);
    g_widgets.angle = gtk_entry_new();
    // An angle and a node number: short entries keep the panel inside its place.
    gtk_entry_set_width_chars(GTK_ENTRY(g_widgets.angle), 8);
    gtk_entry_set_text(GTK_ENTRY(g_widgets.angle), "0");
    gtk_widget_set_sensitive(g_widgets.angle, kinds.angle_search);
    attach_cell(selection, g_widgets.angle, 1, 1);
    g_widgets.calculate = new_command_button("../../ico/berechnen_12.png", "Berechnen", "Calculate", "Knoten berechnen",
                                             "Calculate nodes", G_CALLBACK(on_bc_calculate_clicked));
    g_widgets.unselect = new_command_button("../../ico/unselect_12.png", "Abwaehlen", "Unselect", "Knoten Abwaehlen",
                                            "Unselect nodes", G_CALLBACK(on_bc_unselect_clicked));
    attach_cell(selection, g_widgets.calculate, 1, 2);
    attach_cell(selection, g_widgets.unselect, 0, 2);

    // 3. the view
    GtkWidget* view = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(view),
                       gtk_label_new(padded(in_language("Ansicht:", "View:"), is_german() ? 34 : 33).c_str()), FALSE,
                       FALSE, 2);
    g_widgets.switch_view = new_command_button("../../ico/wechseln_12.png", "Wechseln", "Switch", "Ansicht wechseln",
                                               "Change viewing", G_CALLBACK(on_bc_switch_clicked));
    gtk_box_pack_start(GTK_BOX(view), g_widgets.switch_view, FALSE, FALSE, 2);
    g_widgets.status = gtk_statusbar_new();
    gtk_statusbar_set_has_resize_grip(GTK_STATUSBAR(g_widgets.status), FALSE);
    gtk_box_pack_start(GTK_BOX(view), g_widgets.status, FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(view), gtk_hseparator_new(), FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(view), gtk_label_new(padded(in_language("Knoten:", "Node:"), 33).c_str()), FALSE, FALSE,
                       2);
    g_widgets.node = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(g_widgets.node), 8);
    gtk_entry_set_text(GTK_ENTRY(g_widgets.node), "--");
    gtk_box_pack_start(GTK_BOX(view), g_widgets.node, FALSE, FALSE, 2);

    // 4. the actions
    GtkWidget* actions = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(actions), gtk_label_new("  "), FALSE, FALSE, 2);
    g_widgets.apply = new_command_button("../../ico/pfeil_gruen.png", "Ausfuehren", "Apply", "Randbedingung aufbringen",
                                         "Apply constraint", G_CALLBACK(on_bc_apply_clicked));
    g_widgets.save = new_command_button("../../ico/speichern_12.png", "Speichern", "Save", "Randbedingungen speichern",
                                        "Save constraints", G_CALLBACK(on_bc_save_clicked));
    g_widgets.cancel =
        new_command_button("../../ico/cancel_12.png", "abbrechen", "cancel", "Randbedingungen nicht speichern",
                           "Do not save constraints", G_CALLBACK(on_bc_cancel_clicked));
    for (GtkWidget* b : {g_widgets.apply, g_widgets.save, g_widgets.cancel})
        gtk_box_pack_start(GTK_BOX(actions), b, FALSE, FALSE, 2);

    // The node selection stands above the view: the four groups side by side are wider
    // than the place beside the Preprocessor panel at the window's shipped size.
    GtkWidget* selection_and_view = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(selection_and_view), selection, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(selection_and_view), gtk_hseparator_new(), FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(selection_and_view), view, FALSE, FALSE, 0);

    // The groups stand close, with a separator between two and none after the last:
    // the German beam list ("Drehmoment FG 5 (um y-Achse neg.)") widens the first
    // group, and the row must still fit beside the Preprocessor panel unscrolled.
    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    for (GtkWidget* group : {conditions, selection_and_view, actions}) {
        if (group != conditions) gtk_box_pack_start(GTK_BOX(row), gtk_vseparator_new(), FALSE, FALSE, 1);
        gtk_box_pack_start(GTK_BOX(row), group, FALSE, FALSE, 1);
    }
    gtk_box_pack_start(GTK_BOX(panel), gtk_hseparator_new(), FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(panel), row, FALSE, FALSE, 0);

    panel_status("Selektion", "Selection");
    say("Randbedinungen aufgeben", "Apply constraints");
    user_interface().show_main_window_again();
}

void on_bc_apply_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (!g_widgets.panel) return;
    say("Randbedingungsparameter uebernommen", "Constraint parameter applied");
    ConditionRequest request;
    if (!read_entry_number(g_widgets.value, "Wert", "Value", request.value)) return;
    request.row = active_row(g_widgets.kind);
    request.operation = active_row(g_widgets.operation);
    request.distribution = active_row(g_widgets.distribution);
    request.purge = active_row(g_widgets.purge);

    std::optional<std::int32_t> typed_node;
    const std::string node_text = gtk_entry_get_text(GTK_ENTRY(g_widgets.node));
    if (node_text.empty() || node_text[0] != '-') {
        if (check_number_entry(node_text, in_language("Knoten", "Node")) != 0) return;
        // A number too large for a node number reads as 0, which no node has.
        std::int32_t node = 0;
        typed_node = entry_number(node_text, node) ? node : 0;
    }

    const int result = apply_conditions_to_structure(request, typed_node);
    if (result == typed_node_not_in_model) {
        say("Angegebener Knoten nicht enthalten", "Choosen node not included");
        return;
    }
    if (typed_node) gtk_entry_set_text(GTK_ENTRY(g_widgets.node), "--");
    switch (result) {
    case nothing_selected: say("Keine Knoten selektiert oder ausgewaehlt", "no nodes selected or chosen"); break;
    case pressure_needs_face:
        say("Druck kann nicht auf eine Kante aufgebracht werden", "it is impossible to put pressure on a generatrix");
        break;
    case pressure_on_single_node:
        say("Druck kann nicht auf einen einzelnen Knoten aufgebracht werden",
            "it is impossible to put pressure on a single node");
        break;
    case pressure_on_plane_face:
        say("Druck kann bei diesem Elementtyp nicht auf eine Fl\xc3\xa4"
            "che aufgebracht werden",
            "it is impossible to put pressure on a area at this elementtyp");
        break;
    case wrong_face_selection:
    case face_slots_full: break;
    default:
        gtk_combo_box_set_active(GTK_COMBO_BOX(g_widgets.purge), 0);
        redraw_main_view();
        break;
    }
}

void on_bc_save_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (!g_widgets.panel) return;
    say("", "");
    // A Save that would leave the case without any condition is the user's word only.
    const std::string question = condition_save_question();
    if (!question.empty() && !confirm_deletion(question)) return;
    const int kind_row = active_row(g_widgets.kind);
    const int operation = active_row(g_widgets.operation);
    // Not written, the panel stays with its edits beside the message.
    if (save_condition_panel(kind_row, operation) != ConditionSave::saved) return;
    close_tool_panel();
    redraw_main_view();
}

void on_bc_cancel_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (!g_widgets.panel) return;
    say("", "");
    // Every change since the last save is dropped: the tables are read from the files again.
    drop_condition_changes();
    close_tool_panel();
    redraw_main_view();
}

void on_bc_switch_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (switch_condition_view())
        panel_status("Selektion", "Selection");
    else
        panel_status("Randbedingungen", "Constraints");
    redraw_main_view();
}

void on_bc_calculate_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    double angle = 0.0;
    if (!read_entry_number(g_widgets.angle, "Winkel", "Angle", angle)) return;
    select_surface_nodes_by_angle(angle);
}

void on_bc_unselect_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    unselect_condition_nodes();
    redraw_main_view();
}
