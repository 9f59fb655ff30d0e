/*
 * Works in three steps: applying a profile enables and resets the inputs it uses, calculating
 * checks those inputs and stores the results, and OK copies the results into the caller's entries.
 * The copy happens when the list and the typed texts still match the last calculation. The
 * handlers share file-level state instead of passing it along, so the code serves one open dialog
 * at a time. g_state lives on between openings, while g_applied, g_results_current and g_dialog
 * start afresh for each.
 */
#include "vykorvane/structure/gui/cross_section_dialog.h"

#include <string>

#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/structure/cross_section.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/panel_parts.h"

namespace {

// What outlives the dialog for the whole run: the profile chosen last, the
// dimensions typed and the results of the last calculation.
struct CalculatorState {
    // Index in the profile list, where 0 is the "--" entry. It preselects the list at the next
    // opening but does not apply the profile.
    int profile = 0;
    // The texts as they were typed, not the parsed numbers, so a later comparison is by
    // characters. Entries that the profile does not use keep whatever an earlier calculation left.
    std::string inputs[cross_section_input_count];
    bool calculated = false;
    CrossSectionValues results;
};
CalculatorState g_state;

// Filled while the dialog is built and set back to null handles once it is destroyed.
CrossSectionDialog g_dialog;
// Equals the index of "--" in the list, so applying that entry puts the dialog back into the state
// of nothing applied.
constexpr int no_profile_applied = 0;
int g_applied = no_profile_applied;  // the profile applied in this opening
// The results shown belong to the profile applied and the dimensions typed in this
// opening; any other results stay with the dialog and never reach the page.
bool g_results_current = false;

// True when the profile chosen is the one calculated and every dimension it uses still
// reads as it did for the calculation.
bool results_match_the_dialog() {
    // Must come first: without a calculation in this opening, g_state.inputs may still hold texts
    // from an earlier one.
    if (!g_results_current || g_applied == no_profile_applied) return false;
    // The list can be changed after a calculation without pressing apply; the results then belong
    // to another profile than the one shown as chosen.
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(g_dialog.profile_list)) != g_applied) return false;
    // Calculated with "20" and then changed to "20.0", an entry no longer matches, although the
    // number is the same. Unused inputs are skipped because their stored texts may be old.
    for (int k = 0; k < cross_section_input_count; ++k)
        if (profile_uses_input(g_applied, k) && gtk_entry_get_text(GTK_ENTRY(g_dialog.inputs[k])) != g_state.inputs[k])
            return false;
    return true;
}

// The pictures follow the order of the profile list, so a list index selects the matching one.
const char* profile_picture(int profile) {
    static const char* const pictures[] = {
        "../../ico/Fragezeichen_100.png", "../../ico/Kreis.png",          "../../ico/Rohr.png",
        "../../ico/Rechteck.png",         "../../ico/Vierkantprofil.png", "../../ico/I-Profil.png",
        "../../ico/Kreuzprofil.png"};
    // An index outside 0 to 6, such as -1 for an empty selection, falls back to the first picture.
    return pictures[profile >= 0 && profile <= 6 ? profile : 0];
}

// The "0" an applied profile puts into each of its entries stands for nothing typed
// yet: it is selected when the entry takes the focus, so what the user types replaces
// it (a typed 20 is 20, never 020). A click places the cursor after the focus came, so
// the selection follows once the click is handled. A value the user typed is left as it is.
gboolean select_prefilled_zero(gpointer entry) {
    // By the time this idle call runs, the focus may have moved on or the text may have changed,
    // so both are looked at here and not when the focus arrived.
    if (gtk_widget_has_focus(GTK_WIDGET(entry)) && std::string(gtk_entry_get_text(GTK_ENTRY(entry))) == "0")
        gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
    // Gives back the reference that on_input_focus_in took for this call.
    g_object_unref(entry);
    // FALSE removes the idle source, so each focus leads to one run.
    return FALSE;
}

// The extra reference keeps the entry valid if the dialog is destroyed before the idle call runs.
// Returning FALSE lets GTK's own focus handling go on.
gboolean on_input_focus_in(GtkWidget* entry, GdkEventFocus*, gpointer) {
    g_idle_add(select_prefilled_zero, g_object_ref(entry));
    return FALSE;
}

// Set anew by build_content at each opening; outside an open dialog these two handles must not be
// used.
GtkWidget* g_picture = nullptr;
GtkWidget* g_results_heading = nullptr;

// Starts the chosen profile from scratch: dimensions typed before are overwritten, even when the
// same profile is applied again, and earlier results no longer count for OK.
void show_applied(int profile) {
    g_applied = profile;
    g_results_current = false;
    gtk_image_set_from_file(GTK_IMAGE(g_picture), profile_picture(profile));
    for (int k = 0; k < cross_section_input_count; ++k) {
        const bool used = profile_uses_input(profile, k);
        gtk_widget_set_sensitive(g_dialog.inputs[k], used);
        gtk_entry_set_text(GTK_ENTRY(g_dialog.inputs[k]), used ? "0" : "");
    }
    for (GtkWidget* label : g_dialog.results) gtk_label_set_text(GTK_LABEL(label), "0");
    gtk_label_set_text(GTK_LABEL(g_results_heading), in_language("berechnete Ergebnisse", "calculated results"));
}

// GTK reports -1 when no list entry is active; that is treated like "--", which leaves all results
// untakeable until a real profile is applied.
void on_apply_clicked(GtkWidget*, gpointer) {
    const int chosen = gtk_combo_box_get_active(GTK_COMBO_BOX(g_dialog.profile_list));
    g_state.profile = chosen < 0 ? 0 : chosen;
    say(in_language("Elementgeometrie gewaehlt", "Element geometry chosen"));
    show_applied(g_state.profile);
}

// The order of the values must match the names in build_content: A, Iyy, y(max), Izz, z(max), It,
// Wt. The label at index k gets value k.
void show_results() {
    const double values[7] = {g_state.results.area, g_state.results.iyy, g_state.results.ymax, g_state.results.izz,
                              g_state.results.zmax, g_state.results.it,  g_state.results.wt};
    for (int k = 0; k < 7; ++k)
        gtk_label_set_text(GTK_LABEL(g_dialog.results[k]), cross_section_text(values[k]).c_str());
    gtk_label_set_text(GTK_LABEL(g_results_heading), in_language("Ergebnisse", "results"));
}

// Goes through all checks before computing; the first refusal is said in the status text and ends
// the attempt, with the old result labels left standing but no longer takeable.
void on_calculate_clicked(GtkWidget*, gpointer) {
    const int chosen = gtk_combo_box_get_active(GTK_COMBO_BOX(g_dialog.profile_list));
    if (chosen <= 0 || g_applied == no_profile_applied) return;
    // Another profile chosen but not applied: its inputs are not shown yet.
    if (chosen != g_applied) return on_apply_clicked(nullptr, nullptr);
    // A calculation refused leaves no results to take.
    g_results_current = false;
    // Inputs that the profile does not use stay 0 and are passed on as such.
    double values[cross_section_input_count] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < cross_section_input_count; ++k) {
        if (!profile_uses_input(g_applied, k)) continue;
        const std::string text = gtk_entry_get_text(GTK_ENTRY(g_dialog.inputs[k]));
        const std::string message = cross_section_input_message(text, k, values[k]);
        if (!message.empty()) return say(message);
        // Stored before the later inputs are checked, so a refusal can leave new and old texts
        // mixed. That does no harm, because g_results_current is already false and blocks the
        // comparison.
        g_state.inputs[k] = text;
    }
    // Compares dimensions with each other, so it has to wait until the loop has gone through all
    // of them.
    const std::string relation = cross_section_relation_message(g_applied, values);
    if (!relation.empty()) return say(relation);
    g_state.results = compute_cross_section(g_applied, values);
    g_state.calculated = true;
    g_results_current = true;
    say(in_language("Parameter fuer Elementgeometrie berechnet", "Paramter for element geometry calculated"));
    show_results();
}

// Builds three columns: profile choice with picture, dimensions, results. The caller packs the
// returned box into the dialog, which then owns it and everything inside.
GtkWidget* build_content() {
    GtkWidget* content = gtk_hbox_new(FALSE, 0);
    GtkWidget* first = gtk_vbox_new(FALSE, 0);
    GtkWidget* choice = gtk_hbox_new(FALSE, 0);
    const char* const german[] = {"--", "Kreis", "Rohr", "Rechteck", "Vierkantprofil", "I-Profil", "Kreuzprofil"};
    const char* const english[] = {"--",        "Circle",       "Tubing", "Rectangle", "Rectangular profile",
                                   "I-profile", "Cross profile"};
    std::vector<std::string> profiles;
    for (int k = 0; k <= 6; ++k) profiles.emplace_back(in_language(german[k], english[k]));
    // The position in this list is the profile number used throughout, so both language arrays
    // must keep the same order.
    g_dialog.profile_list = new_text_combo(profiles, g_state.profile);
    gtk_box_pack_start(GTK_BOX(choice), g_dialog.profile_list, FALSE, FALSE, 0);
    g_dialog.apply = new_icon_label_button("../../ico/editieren_12.png", in_language("uebernehmen", "apply"));
    gtk_widget_set_tooltip_text(g_dialog.apply, in_language("Geometrieauswahl uebernehmen", "apply selected geometry"));
    g_signal_connect(G_OBJECT(g_dialog.apply), "clicked", G_CALLBACK(on_apply_clicked), nullptr);
    gtk_box_pack_start(GTK_BOX(choice), g_dialog.apply, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(first), choice, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(first), gtk_hseparator_new(), FALSE, FALSE, 3);
    // Shows the picture for nothing applied, even if the list preselects the profile of the last
    // opening.
    g_picture = gtk_image_new_from_file(profile_picture(0));
    gtk_box_pack_start(GTK_BOX(first), g_picture, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), first, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), gtk_vseparator_new(), FALSE, FALSE, 3);

    GtkWidget* second = gtk_vbox_new(FALSE, 0);
    GtkWidget* inputs = gtk_table_new(6, 2, FALSE);
    const char* const letters[] = {"  D:  ", "  d:  ", "  B:  ", "  b:  ", "  H:  ", "  h:  "};
    // The row index is also the input index given to profile_uses_input, so reordering the letters
    // would mislabel the inputs.
    for (int k = 0; k < cross_section_input_count; ++k) {
        gtk_table_attach_defaults(GTK_TABLE(inputs), gtk_label_new(letters[k]), 0, 1, k, k + 1);
        g_dialog.inputs[k] = gtk_entry_new();
        g_signal_connect(G_OBJECT(g_dialog.inputs[k]), "focus-in-event", G_CALLBACK(on_input_focus_in), nullptr);
        gtk_widget_set_sensitive(g_dialog.inputs[k], FALSE);
        gtk_table_attach_defaults(GTK_TABLE(inputs), g_dialog.inputs[k], 1, 2, k, k + 1);
    }
    gtk_box_pack_start(GTK_BOX(second), inputs, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(second), gtk_hseparator_new(), FALSE, FALSE, 3);
    g_dialog.calculate = new_icon_label_button("../../ico/run_12.png", in_language("berechnen", "calculate"));
    gtk_widget_set_tooltip_text(g_dialog.calculate,
                                in_language("Geometrieparameter berechnen", "calculate geometry parameter"));
    g_signal_connect(G_OBJECT(g_dialog.calculate), "clicked", G_CALLBACK(on_calculate_clicked), nullptr);
    gtk_box_pack_start(GTK_BOX(second), g_dialog.calculate, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), second, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), gtk_vseparator_new(), FALSE, FALSE, 3);

    // Row 0 holds the heading and value k sits in row k + 1, so Wt with k = 6 fills the eighth
    // row.
    GtkWidget* third = gtk_table_new(8, 2, FALSE);
    g_results_heading = gtk_label_new(in_language("berechnete Ergebnisse", "calculated results"));
    gtk_table_attach_defaults(GTK_TABLE(third), g_results_heading, 0, 1, 0, 1);
    const char* const names[] = {"  A:  ", "  Iyy:  ", "  y(max):  ", "  Izz:  ", "  z(max):  ", "  It:  ", "  Wt:  "};
    for (int k = 0; k < 7; ++k) {
        gtk_table_attach_defaults(GTK_TABLE(third), gtk_label_new(names[k]), 0, 1, k + 1, k + 2);
        g_dialog.results[k] = gtk_label_new("0");
        gtk_table_attach_defaults(GTK_TABLE(third), g_dialog.results[k], 1, 2, k + 1, k + 2);
    }
    gtk_box_pack_start(GTK_BOX(content), third, FALSE, FALSE, 0);
    return content;
}

}  // namespace

const CrossSectionDialog& cross_section_dialog() { return g_dialog; }

// The array needs seven places in the order of the values below. Everything that reads the widgets
// has to happen before the dialog is destroyed.
void run_cross_section_calculator(GtkWidget* const value_entries[7]) {
    // Forces apply and calculate again in each opening, so OK cannot hand over results from an
    // earlier one.
    g_applied = no_profile_applied;
    g_results_current = false;
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(in_language("Elementgeometrie", "element geometry"), nullptr, GTK_DIALOG_MODAL,
                                    GTK_STOCK_OK, GTK_RESPONSE_OK, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    prepare_dialog(dialog, in_language("Elementgeometrie", "element geometry"), "../../ico/elementgeo_12.png");
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    g_dialog.dialog = dialog;
    say(in_language("Parameter fuer Elementgeometrie berechnen", "calculate parameter for element geometry"));
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), build_content(), TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    // Evaluated while the list and the entries still exist. Any response other than OK leaves the
    // caller's entries as they were.
    const bool take = response == GTK_RESPONSE_OK && results_match_the_dialog();
    if (response == GTK_RESPONSE_OK && !take)
        say(in_language("Keine Werte uebernommen: erst das gewaehlte Profil berechnen",
                        "No values taken: calculate the chosen profile first"));
    if (take) {
        const double values[7] = {g_state.results.area, g_state.results.iyy, g_state.results.ymax, g_state.results.izz,
                                  g_state.results.zmax, g_state.results.it,  g_state.results.wt};
        // Every digit that the computation carries goes on, so that the element-parameter
        // file gets the value computed, without the round-off of its last bits.
        for (int k = 0; k < 7; ++k)
            if (value_entries[k])
                gtk_entry_set_text(GTK_ENTRY(value_entries[k]), cross_section_entry_text(values[k]).c_str());
    }
    gtk_widget_destroy(dialog);
    // The handles point to destroyed widgets now; clearing them lets others see that no dialog is
    // open.
    g_dialog = CrossSectionDialog{};
    redraw_main_view();
}
