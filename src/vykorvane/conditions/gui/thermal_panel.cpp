/*
 * Builds the panel for temperature conditions in the tool-panel place and turns its fields into
 * requests. Opening it starts an editing session; Apply packs the fields into a ThermalRequest,
 * Save writes the conditions to their file, and Close ends the session and removes the panel. The
 * buttons for calculating and unselecting nodes and for switching the view use the handlers of the
 * general condition panel. Apply and Save do nothing unless g_widgets holds a panel.
 */
#include "vykorvane/conditions/gui/thermal_panel.h"

#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/options_settings.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/entry_numbers.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/panel_parts.h"

#include <string>

// Its address goes to open_tool_panel and no line here sets it afterwards. While it is on, a
// further call of the show function returns without building a second panel.
int g_thermal_panel_open = flag_off;

namespace {

// The handlers reach the fields through this struct, and its panel member tells them whether there
// are fields to read.
ThermalPanelWidgets g_widgets;

// Puts one widget in each of the two columns; without a right widget the second cell stays empty,
// as for the heading in row 0.
void row(GtkWidget* table, guint r, GtkWidget* left, GtkWidget* right) {
    gtk_table_attach_defaults(GTK_TABLE(table), left, 0, 1, r, r + 1);
    if (right) gtk_table_attach_defaults(GTK_TABLE(table), right, 1, 2, r, r + 1);
}

}  // namespace

const ThermalPanelWidgets& thermal_panel_widgets() { return g_widgets; }

// Refuses when a geometry is loaded without a mesh. The remaining checks come before any editing
// begins, so an early return leaves no session open.
void show_thermal_condition_panel(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (g_geometry_loaded == flag_on && g_structure_loaded != flag_on) {
        say("kein FE-Netz geladen", "no fe-mesh loaded");
        return;
    }
    if (g_thermal_panel_open == flag_on) return;
    GtkWidget* panel = open_tool_panel(&g_thermal_panel_open, false);
    if (!panel) return;
    forget_widgets_on_destroy(panel, g_widgets);
    // The thermal panel stands in for the constraint panel while it is open.
    g_signal_connect(G_OBJECT(panel), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { forget_thermal_panel(); }),
                     nullptr);
    g_widgets.panel = panel;
    // The call is a toggle, so it is made only in the not-built state; in another state it would
    // change a view that is already there.
    if (g_surface_view_state == surface_view_not_built) toggle_surface_set();
    say("Randbedingungsoptionen", "options for constraints");
    // Pairs with end_thermal_editing in the close handler.
    begin_thermal_editing();

    GtkWidget* table = new_table(8, 2, 4, 4);
    row(table, 0, gtk_label_new(in_language("Randbedingung:", "Constrain:")), nullptr);
    // The row index goes into the request as kind_row: 0 is [C] and 1 is [K]. Both languages must
    // keep this order, as the text itself is never read.
    g_widgets.kind = is_german() ? new_text_combo({"Temperatur [C]", "Temperatur [K]"})
                                 : new_text_combo({"Temperature [C]", "Temperature [K]"});
    row(table, 1, gtk_label_new(in_language("Typ", "typ")), g_widgets.kind);
    // Sent as an index too: 0 for "+", 1 for "-".
    g_widgets.operation = new_text_combo({"+", "-"});
    row(table, 2, gtk_label_new(""), g_widgets.operation);
    g_widgets.value = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(g_widgets.value), "0");
    row(table, 3, gtk_label_new(in_language("Wert", "value")), g_widgets.value);
    // "--" comes first and moves the units up by one against the kind list: here [C] is 1 and [K]
    // is 2, while 0 names no unit.
    g_widgets.purge = is_german() ? new_text_combo({"--", "Temperatur [C]", "Temperatur [K]"})
                                  : new_text_combo({"--", "Temperature [C]", "Temperature [K]"});
    row(table, 4, gtk_label_new(in_language("loeschen", "delete")), g_widgets.purge);
    // Not part of the thermal request; Apply does not read it.
    g_widgets.angle = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(g_widgets.angle), "0");
    row(table, 5, gtk_label_new(in_language("Winkel []", "angle []")), g_widgets.angle);
    row(table, 6, gtk_label_new(in_language("Knotenauwahl:", "Nodeselection:")),
        new_command_button("../../ico/berechnen_12.png", "berechnen", "calculate", "Knoten berechnen",
                           "Calculate nodes", G_CALLBACK(on_bc_calculate_clicked)));
    row(table, 7,
        new_command_button("../../ico/unselect_12.png", "abwaehlen", "unselect", "Knoten abwaehlen", "Unselect nodes",
                           G_CALLBACK(on_bc_unselect_clicked)),
        new_command_button("../../ico/wechseln_12.png", "Wechseln", "Switch", "Ansicht wechseln", "Change view",
                           G_CALLBACK(on_bc_switch_clicked)));
    GtkWidget* actions = gtk_vbox_new(FALSE, 2);
    gtk_box_pack_start(GTK_BOX(actions), gtk_label_new(in_language("Ansicht:", "View:")), FALSE, FALSE, 2);
    g_widgets.label = gtk_entry_new();
    gtk_box_pack_start(GTK_BOX(actions), g_widgets.label, FALSE, FALSE, 2);
    g_widgets.apply = new_command_button("../../ico/plus_12.png", "aufbringen", "apply", "Randbedingung aufbringen",
                                         "apply constraint", G_CALLBACK(on_thermal_apply_clicked));
    g_widgets.save = new_command_button("../../ico/speichern_12.png", "speichern", "save", "Randbedingungen speichern",
                                        "save constraints", G_CALLBACK(on_thermal_save_clicked));
    g_widgets.close =
        new_command_button("../../ico/schliessen_12.png", "schliessen", "close", "Randbedingungen nicht speichern",
                           "Doe not save constraints", G_CALLBACK(on_thermal_close_clicked));
    for (GtkWidget* b : {g_widgets.apply, g_widgets.save, g_widgets.close})
        gtk_box_pack_start(GTK_BOX(actions), b, FALSE, FALSE, 2);
    GtkWidget* status = gtk_statusbar_new();
    gtk_statusbar_set_has_resize_grip(GTK_STATUSBAR(status), FALSE);
    gtk_statusbar_push(GTK_STATUSBAR(status), gtk_statusbar_get_context_id(GTK_STATUSBAR(status), "START"),
                       in_language("Selektion", "Selection"));
    gtk_box_pack_start(GTK_BOX(actions), status, FALSE, FALSE, 2);
    GtkWidget* line = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(line), table, FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(line), gtk_vseparator_new(), FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(line), actions, FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(panel), gtk_hseparator_new(), FALSE, FALSE, 2);
    gtk_box_pack_start(GTK_BOX(panel), line, FALSE, FALSE, 0);
    say("Randbedinungen aufgeben", "define constraints");
    user_interface().show_main_window_again();
}

// Nothing takes effect until the value has been parsed: a text that fails gives a message and
// returns before apply_thermal_request. As an example, [K] with "-" and purge "--" is sent as
// kind_row 1, operation 1, purge 0. The file is not written here; that is left to Save.
void on_thermal_apply_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (!g_widgets.panel) return;
    say("Randbedingungsparameter uebernommen", "Constraint parameter applied");
    ThermalRequest request;
    const std::string text = gtk_entry_get_text(GTK_ENTRY(g_widgets.value));
    if (!parse_whole_number_text(text, request.value)) {
        say(number_entry_message("", in_language("Wert", "value")));
        return;
    }
    request.kind_row = gtk_combo_box_get_active(GTK_COMBO_BOX(g_widgets.kind));
    request.operation = gtk_combo_box_get_active(GTK_COMBO_BOX(g_widgets.operation));
    request.purge = gtk_combo_box_get_active(GTK_COMBO_BOX(g_widgets.purge));
    request.label = gtk_entry_get_text(GTK_ENTRY(g_widgets.label));
    apply_thermal_request(request);
    redraw_main_view();
}

// Fields typed but not applied are not passed on, so they have to go through Apply first. The
// panel stays open afterwards, whether the write succeeded or not, and Save can be pressed again.
void on_thermal_save_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    if (!g_widgets.panel) return;
    // "saved" only for a file that took the conditions; a failed write (a full disk)
    // keeps the old file and says so with the reason.
    const ThermalSave save = save_thermal_conditions();
    if (save.written)
        say("Randbedingungsparameter gespeichert", "Constraint parameter saved");
    else
        say(std::string(in_language("Kann ", "Cannot write ")) + file_name::thermal_conditions +
            in_language(" nicht schreiben, die alte Datei bleibt", ", the old file is kept") + " (" +
            error_reason(save.error) + ")");
    redraw_main_view();
}

// Calls no save of its own. The session is ended first, because closing the panel destroys it and
// its "destroy" handler then runs forget_thermal_panel.
void on_thermal_close_clicked(GtkWidget* /*widget*/, gpointer /*data*/) {
    say("", "");
    end_thermal_editing();
    close_tool_panel();
    redraw_main_view();
}
