#include "vykorvane/solver/gui/solver_page.h"

#include "formats/equation_solvers.h"
#include "platform/file_commands.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/solver/simulation_types.h"
#include "vykorvane/solver/solver_options.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/panel_parts.h"
#include "vykorvane/widgets/status_bars.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

GtkWidget* g_solver_type_combo = nullptr;
GtkWidget* g_stress_criterion_combo = nullptr;
GtkWidget* g_integration_order_combo = nullptr;
GtkWidget* g_solver_param_entries[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

// The results line of the page, kept so that a finished run can say that results now exist.
GtkWidget* g_results_label = nullptr;
// The RUN button of the page, which has the keyboard focus when the page opens.
GtkWidget* g_run_button = nullptr;
// The start box of the run in progress.
GtkWidget* g_start_box = nullptr;

SolverRunSetup& page_run_setup() {
    static SolverRunSetup setup;
    return setup;
}

// The lists of the page and of the question take German only for language 1.
const char* list_text(const char* german, const char* english) {
    return g_language == language_german ? german : english;
}

struct ListEntry {
    const char* german;
    const char* english;
};

const ListEntry solver_types[] = {
    {"Cholesky: direkt", "Cholesky: direct"},
    {"SICCG: sparse, iterativ", "SICCG: sparse, iterative"},
    {"SORCG: sparse, iterativ", "SORCG: sparse, iterative"},
    {"Pardiso: sparse, direkt", "Pardiso: sparse, direct"},
};

const ListEntry stress_criteria[] = {
    {"Keine Berechnung der Vergleichsspannung", "No calculation of reduced stresses"},
    {"GEH (von Mises)", "von Mises stresses"},
    {"Normalspannungs-Hypothese NH (Rankine)", "Principal stresses (Rankine)"},
    {"Normalspannungs-Hypothese SH (Tresca)", "Tresca stresses"},
};

const ListEntry integration_orders[] = {
    {"In den Eckknoten", "In the corner nodes"},
    {"1 Gausspunkt", "1 Gauss point"},
    {"2x2(x2) Gausspunkte", "2x2(x2) Gauss points"},
    {"3x3(x3) Gausspunkte", "3x3(x3) Gauss points"},
    {"4x4(x4) Gausspunkte", "4x4(x4) Gauss points"},
    {"3 Gausspunkte", "3 Gauss points"},
    {"4 Gausspunkte", "4 Gauss points"},
    {"5 Gausspunkte", "5 Gauss points"},
    {"7 Gausspunkte", "7 Gauss points"},
    {"13 Gausspunkte", "13 Gauss points"},
};

// The free-vibration parameters in the order of the run's five fields, with the key
// each field is prefilled from. CalculiX's frequency step takes only the number of
// eigenvalues; a field it has no counterpart for is shown insensitive, with the
// reason in its tooltip, and keeps a value the checks of the run accept.
struct VibrationField {
    const char* german;
    const char* english;
    const char* key;
    const char* fallback;  // shown when the file holds no value the checks accept
    bool (*accepted)(const std::string&);
    const char* reason_german;  // nullptr: the field reaches vykei
    const char* reason_english;
};

bool whole_number_from(const std::string& text, long smallest) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && value >= smallest;
}
bool positive_real(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && value > 0.0;
}
bool eigenvalue_count(const std::string& text) { return whole_number_from(text, 1); }
bool eigenvalue_step(const std::string& text) { return whole_number_from(text, smallest_eigstep); }
bool iteration_count(const std::string& text) { return whole_number_from(text, 0); }

const VibrationField vibration_fields[5] = {
    {"Anzahl Eigenwerte", "Number of eigenvalues", "EIGNUM", "5", eigenvalue_count, nullptr, nullptr},
    {"Residuum", "Residuum", "EIGEPS", "1e-06", positive_real,
     "CalculiX bestimmt die Genauigkeit der Eigenwerte selbst; der Wert bleibt nur in vykmanage.txt stehen",
     "CalculiX sets the accuracy of the eigenvalues itself; the value is only kept in vykmanage.txt"},
    {"Differenz der Eigenwerte", "Difference of eigenvalues", "EIGDIFF", "1e-06", positive_real,
     "CalculiX trennt benachbarte Eigenwerte selbst; der Wert bleibt nur in vykmanage.txt stehen",
     "CalculiX separates neighbouring eigenvalues itself; the value is only kept in vykmanage.txt"},
    {"Abstand der Eigenwertberechnung", "Step of eigenvalue calculation", "EIGSTEP", "100", eigenvalue_step,
     "CalculiX berechnet alle Eigenwerte in einem Schritt; der Wert bleibt nur in vykmanage.txt stehen",
     "CalculiX computes all eigenvalues in one step; the value is only kept in vykmanage.txt"},
    {"Max. Iterationen", "Max. iterations", "MAXITEI", "10000", iteration_count,
     "CalculiX begrenzt die Iterationen seines Eigenwertloesers selbst; der Wert bleibt nur in vykmanage.txt "
     "stehen",
     "CalculiX limits the iterations of its eigenvalue solver itself; the value is only kept in vykmanage.txt"},
};

// The text a field of the free-vibration page starts with.
std::string vibration_field_text(const VibrationField& field) {
    std::string value;
    if (get_manage_value(field.key, value) != 0) return field.fallback;
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    // A field the user cannot change must never stop the run.
    if (field.reason_german && !field.accepted(value)) return field.fallback;
    return value;
}

template <std::size_t N>
GtkWidget* new_list(const ListEntry (&entries)[N]) {
    std::vector<std::string> texts;
    for (const ListEntry& e : entries) texts.emplace_back(list_text(e.german, e.english));
    return new_text_combo(texts, -1);
}

void keep(GtkWidget* widget, GtkWidget** slot) { track_widget(widget, slot); }

// The integer value of a key of the management file; false when it cannot be read.
bool manage_integer(const char* key, long& value) {
    std::string text;
    if (get_manage_value(key, text) != 0) return false;
    return std::sscanf(text.c_str(), "%ld", &value) == 1;
}

// A key that cannot be read leaves its list without a choice: the run then asks for one.
void preselect(GtkWidget* combo, const char* key, int (*entry_for)(long)) {
    long value = 0;
    if (manage_integer(key, value)) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), entry_for(value));
}

int list_entry(long value) { return value >= 0 && value <= 3 ? static_cast<int>(value) : -1; }
int integration_entry(long value) { return integration_entry_for_order(value); }

GtkWidget* new_face_button(const char* image, const char* text, const char* tooltip) {
    GtkWidget* button = new_icon_label_button(image, text);
    gtk_widget_set_tooltip_text(button, tooltip);
    return button;
}

void clear_page_globals() {
    g_solver_type_combo = g_stress_criterion_combo = g_integration_order_combo = nullptr;
    for (GtkWidget*& entry : g_solver_param_entries) entry = nullptr;
    g_results_label = nullptr;
    g_run_button = nullptr;
}

const char* results_line_text() {
    if (!platform::file_exists(g_project_paths[path_displacements]))
        return in_language("Keine Ergebnisse vorhanden", "No results");
    // Three lines in German: on two the page would be wider than its place.
    return in_language("ACHTUNG: \nvorhandene Ergebnisse\nwerden ueberschrieben",
                       "ATTENTION: \nexisting results will be replaced");
}

// An entry of the solver list that the installed CalculiX computes with another
// solver is greyed: the user cannot pick it, and the line below the list says why.
void grey_substituted_solver(GtkCellLayout*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* iter, gpointer) {
    GtkTreePath* path = gtk_tree_model_get_path(model, iter);
    const int index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    const EquationSolverChoice* choice = equation_solver_choice(index);
    g_object_set(cell, "sensitive", choice == nullptr || computes_as_named(*choice), NULL);
}

void grey_substituted_solvers(GtkWidget* combo) {
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
    for (GList* c = cells; c; c = c->next)
        gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(combo), GTK_CELL_RENDERER(c->data), grey_substituted_solver,
                                           nullptr, nullptr);
    g_list_free(cells);
}

// Why the greyed entries are greyed, one line each; nothing when every entry is
// computed as named.
void pack_substituted_solver_reasons(GtkWidget* panel) {
    for (std::size_t i = 0; i < sizeof solver_types / sizeof solver_types[0]; ++i) {
        const EquationSolverChoice* choice = equation_solver_choice(static_cast<int>(i));
        if (!choice || computes_as_named(*choice)) continue;
        GtkWidget* reason = new_left_label(in_language(choice->german, choice->english));
        // Broken into lines like the note above it: on one it would widen the page.
        gtk_label_set_line_wrap(GTK_LABEL(reason), TRUE);
        gtk_widget_set_size_request(reason, 200, -1);
        pack(panel, reason);
    }
}

void pack_solver_type_row(GtkWidget* panel, bool with_list) {
    GtkWidget* table = new_table(1, 2, 2, 5);
    attach_cell(table, gtk_label_new(in_language("Solvertyp", "Solvertype")), 0, 0);
    if (with_list) {
        GtkWidget* combo = new_list(solver_types);
        grey_substituted_solvers(combo);
        keep(combo, &g_solver_type_combo);
        preselect(combo, "ICFLAG", list_entry);
        attach_cell(table, combo, 1, 0);
    }
    pack(panel, table);
}

// When to leave the preselected direct solver. The iterative solvers of CalculiX stop
// on criteria of their own: SICCG ends early on free tetrahedral meshes (the run then
// refuses its unbalanced reactions), SORCG reaches the balance with a fraction of the
// direct solver's memory but takes longer.
void pack_solver_choice_note(GtkWidget* panel) {
    GtkWidget* note = new_left_label(
        in_language("Cholesky (direkt) loest jedes gehaltene Modell. Ein iterativer Loeser (SORCG) ist die "
                    "bessere Wahl nur fuer ein sehr grosses Modell, dessen direkte Loesung mehr Speicher braucht, "
                    "als der Rechner hat.",
                    "Cholesky (direct) solves every model that is held. An iterative solver (SORCG) is the better "
                    "choice only for a very large model whose direct solution needs more memory than the computer "
                    "has."));
    // The note breaks into lines: on one it would be wider than the page.
    gtk_label_set_line_wrap(GTK_LABEL(note), TRUE);
    gtk_widget_set_size_request(note, 200, -1);
    pack(panel, note);
}

void pack_results_line(GtkWidget* panel) {
    GtkWidget* label = gtk_label_new(results_line_text());
    keep(label, &g_results_label);
    pack(panel, label);
}

void pack_run_row(GtkWidget* panel) {
    GtkWidget* table = gtk_table_new(7, 2, FALSE);
    GtkWidget* run = new_face_button("../../ico/maennchen.png", "RUN", in_language("Solver starten", "Start solver"));
    g_signal_connect(G_OBJECT(run), "clicked",
                     G_CALLBACK(static_cast<void (*)(GtkWidget*, gpointer)>(start_solver_run)), nullptr);
    gtk_table_attach(GTK_TABLE(table), run, 1, 2, 0, 1, GTK_FILL, GTK_FILL, 0, 0);
    keep(run, &g_run_button);
    pack(panel, table);
}

void build_linear_page(GtkWidget* panel) {
    pack_solver_type_row(panel, true);
    pack_solver_choice_note(panel);
    pack_substituted_solver_reasons(panel);
    pack(panel, gtk_hseparator_new());

    GtkWidget* heading = new_table(1, 2, 2, 5);
    attach_cell(heading, gtk_label_new(in_language("Spannungsparameter", "Stress parameters")), 0, 0);
    attach_cell(heading, gtk_label_new(" "), 1, 0);
    pack(panel, heading);

    GtkWidget* criterion = new_list(stress_criteria);
    keep(criterion, &g_stress_criterion_combo);
    preselect(criterion, "ISFLAG", list_entry);
    pack(panel, criterion);

    GtkWidget* integration_row = new_table(1, 2, 2, 5);
    attach_cell(integration_row, gtk_label_new(in_language("Berechne", "Compute")), 0, 0);
    GtkWidget* integration = new_list(integration_orders);
    keep(integration, &g_integration_order_combo);
    preselect(integration, "NINTO", integration_entry);
    attach_cell(integration_row, integration, 1, 0);
    pack(panel, integration_row);
    pack(panel, gtk_hseparator_new());

    GtkWidget* advanced =
        new_face_button("../../ico/solver_opt.png", in_language("Erweiterte Optionen", "Advanced options"),
                        in_language("Erweiterte Optionen und Einstellungen", "Advanced options"));
    g_signal_connect(G_OBJECT(advanced), "clicked", G_CALLBACK(show_advanced_solver_options), nullptr);
    pack(panel, advanced);
    pack(panel, gtk_hseparator_new());

    pack_results_line(panel);
    pack_run_row(panel);
    user_interface().push_status_text(in_language("Solver Parameter fuer lineare Festigkeitsrechnung",
                                                  "Solver parameter for linear strengh determination"));
}

void build_vibration_page(GtkWidget* panel) {
    // CalculiX computes eigenvalues with its direct solver only: the list shows it and
    // cannot be changed.
    GtkWidget* type_row = new_table(1, 2, 2, 5);
    attach_cell(type_row, gtk_label_new(in_language("Solvertyp", "Solvertype")), 0, 0);
    GtkWidget* combo = new_list(solver_types);
    keep(combo, &g_solver_type_combo);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    gtk_widget_set_sensitive(combo, FALSE);
    gtk_widget_set_tooltip_text(combo,
                                in_language("Die Eigenschwingungsanalyse rechnet mit dem direkten Loeser",
                                            "The free vibration analysis computes with the direct solver"));
    attach_cell(type_row, combo, 1, 0);
    pack(panel, type_row);
    pack(panel, gtk_hseparator_new());
    // Each label stands above its entry, so that the entries keep the page's whole
    // width in both languages.
    GtkWidget* table = new_table(10, 1, 2, 5);
    for (guint i = 0; i < 5; ++i) {
        const VibrationField& field = vibration_fields[i];
        GtkWidget* label = gtk_label_new(in_language(field.german, field.english));
        gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
        attach_cell(table, label, 0, 2 * i);
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), vibration_field_text(field).c_str());
        if (field.reason_german) {
            gtk_widget_set_sensitive(entry, FALSE);
            gtk_widget_set_tooltip_text(entry, in_language(field.reason_german, field.reason_english));
        }
        keep(entry, &g_solver_param_entries[i]);
        attach_cell(table, entry, 0, 2 * i + 1);
    }
    pack(panel, table);
    pack(panel, gtk_hseparator_new());
    pack_run_row(panel);
}

// A project without a type (or of a type that no solver of this program runs): the
// page says whether results exist and offers RUN, which tells that nothing runs.
void build_untyped_page(GtkWidget* panel) {
    pack_solver_type_row(panel, false);
    pack(panel, gtk_hseparator_new());
    pack_results_line(panel);
    pack(panel, gtk_hseparator_new());
    pack_run_row(panel);
}

// The list of the question: "--", then the offered types.
GtkWidget* new_question_list(const std::vector<int>& offered, bool dialog_texts) {
    std::vector<std::string> texts{"--"};
    for (int type : offered) {
        const char* text = simulation_type_question_text(type);
        // The dialog of its own spells the static-temperature type differently.
        if (dialog_texts && type == simulation_static_temperature && g_language != language_german)
            text = "Static temperature analysis";
        texts.emplace_back(text);
    }
    return new_text_combo(texts);
}

void ask_for_simulation_type(bool dialog_texts) {
    const char* not_chosen = in_language("Keine Simulationsart gewaehlt -> Solver Parameter angeben",
                                         "No simulationtype chosen -> check solver parameter ");
    user_interface().push_status_text(not_chosen);
    GtkWidget* dialog = gtk_dialog_new_with_buttons(in_language("Solver - Parameter", "Solver - parameters"),
                                                    dialog_parent(), GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK,
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    const std::vector<int> offered = solver_page_simulation_types();
    GtkWidget* list = new_question_list(offered, dialog_texts);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), list, FALSE, FALSE, 3);
    gtk_widget_show_all(dialog);
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_OK) {
        const int type = simulation_type_for_question_entry(offered, gtk_combo_box_get_active(GTK_COMBO_BOX(list)));
        if (choose_simulation_type(type)) withdraw_status_text(not_chosen);
        user_interface().redraw_main_view();
    } else if (response == GTK_RESPONSE_CANCEL) {
        user_interface().redraw_main_view();
    }
    gtk_widget_destroy(dialog);
}

// A finished run's results are what the page and the next display show.
void after_run(const SolverRunReport& report) {
    if (report.outcome != SolverRunOutcome::finished) return;
    if (g_results_label) gtk_label_set_text(GTK_LABEL(g_results_label), results_line_text());
    show_chosen_results();
}

}  // namespace

SolverPageStep prepare_solver_page() {
    clear_page_globals();
    if (g_simulation_type == simulation_not_chosen) ask_for_simulation_type(false);
    return open_solver_page_step();
}

void fill_solver_page(GtkWidget* panel) {
    if (g_simulation_type == simulation_linear_strength)
        build_linear_page(panel);
    else if (g_simulation_type == simulation_free_vibration)
        build_vibration_page(panel);
    else
        build_untyped_page(panel);
}

void focus_solver_page() {
    // The page's own action is one key away.
    if (g_run_button) gtk_widget_grab_focus(g_run_button);
}

void ask_simulation_type(GtkWidget* /*widget*/, gpointer /*data*/) { ask_for_simulation_type(true); }

SolverRunChoices solver_page_choices() {
    SolverRunChoices choices;
    if (g_solver_type_combo) choices.solver_type = gtk_combo_box_get_active(GTK_COMBO_BOX(g_solver_type_combo));
    if (g_stress_criterion_combo)
        choices.stress_criterion = gtk_combo_box_get_active(GTK_COMBO_BOX(g_stress_criterion_combo));
    if (g_integration_order_combo)
        choices.integration_entry = gtk_combo_box_get_active(GTK_COMBO_BOX(g_integration_order_combo));
    for (int i = 0; i < 5; ++i)
        if (g_solver_param_entries[i])
            choices.parameter_fields[i] = gtk_entry_get_text(GTK_ENTRY(g_solver_param_entries[i]));
    return choices;
}

void start_solver_run(GtkWidget* /*widget*/, gpointer /*data*/) {
    // The window keeps drawing while a run is asked for, prepared and computed, so a
    // second press of RUN (one that waited in the queue of a busy machine) reaches this
    // handler inside the first run: it would close the first start box, ask anew over
    // the first run and leave that run waiting below the new box.
    static bool running = false;
    if (running) {
        user_interface().push_status_text(
            in_language("Es laeuft bereits eine Berechnung", "A calculation is already running"));
        return;
    }
    running = true;
    after_run(start_solver_run(solver_page_choices(), page_run_setup()));
    running = false;
}

void set_solver_page_run_setup(const SolverRunSetup& setup) { page_run_setup() = setup; }

namespace {

// `deletes`: the run deletes something of the project, which the text names. Either
// box offers Cancel beside OK: Escape is not the only way back.
bool ask_run_start(const char* text, bool deletes) {
    close_solver_start_in_box();
    GtkWidget* box = gtk_message_dialog_new(
        dialog_parent(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        deletes ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", text);
    add_ok_cancel_buttons(GTK_DIALOG(box));
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    if (run_modal_dialog(GTK_DIALOG(box)) != GTK_RESPONSE_OK) {
        gtk_widget_destroy(box);
        return false;
    }
    // The box stays, without function, while the run's files are copied (it is drawn
    // now), until the box of the run's first program takes its place.
    gtk_window_set_modal(GTK_WINDOW(box), FALSE);
    gtk_widget_set_sensitive(GTK_DIALOG(box)->action_area, FALSE);
    gtk_widget_show(box);
    track_widget(box, &g_start_box);
    while (gtk_events_pending()) gtk_main_iteration();
    return true;
}

}  // namespace

bool ask_solver_start_in_box(const char* text) { return ask_run_start(text, false); }

bool ask_run_start_with_cancel_in_box(const char* text) { return ask_run_start(text, true); }

void close_solver_start_in_box() { destroy_tracked(&g_start_box); }
