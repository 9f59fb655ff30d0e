// The advanced options of the linear solver and the simulation-type dialog. Each
// reads its widgets and hands them to one core function, which tests, stores and
// writes the management file.
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/solver/solver_commands.h"
#include "vykorvane/solver/simulation_types.h"
#include "vykorvane/solver/solver_options.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/status_bars.h"

#include <vector>

namespace {

// Makes the OK/Cancel frame shared by both dialogs, with OK as the default response. The caller
// fills its vbox, shows it, runs it and has to destroy it.
GtkWidget* new_dialog(const char* title, const char* icon) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title, nullptr, GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK,
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    prepare_dialog(dialog, title, icon);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    return dialog;
}

void pack_row(GtkWidget* box, GtkWidget* child) { gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 3); }

bool is_active(GtkWidget* toggle) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)) != FALSE; }

// The widgets of the advanced options that OK reads.
struct OptionWidgets {
    GtkWidget* node_sort = nullptr;
    GtkWidget* node_sort_count = nullptr;
    // The index is shared by three places: build_options_content fills the entries in this order
    // and places them by number, 4 in the CPU row and 0 to 3 in the iterative table, and
    // read_option_widgets reads them back by the same numbers. A change of order has to be made in
    // all of them.
    GtkWidget* fields[5] = {};  // MAXIT, EPS, RALPHA, ROMEGA, ICORE
    GtkWidget* out_of_core = nullptr;
    GtkWidget* dumpmax = nullptr;
    GtkWidget* swap_folder = nullptr;
};

// A row of the iterative-solver table: label, field, explanation.
void attach_field_row(GtkWidget* table, guint row, const char* label, GtkWidget* field, const char* explanation) {
    attach_cell(table, gtk_label_new(label), 0, row);
    attach_cell(table, field, 1, row);
    attach_cell(table, new_left_label(explanation), 2, row);
}

// Builds the content from top to bottom and leaves in w the widgets that are read after OK. The
// pointers in w own nothing: once the box is packed the widgets belong to the dialog, and w is
// stale as soon as that is destroyed.
GtkWidget* build_options_content(const AdvancedSolverOptions& values, OptionWidgets& w) {
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    pack_row(box, gtk_label_new(in_language("Allgemeines:", "General:")));

    GtkWidget* sort_row = gtk_hbox_new(FALSE, 0);
    gtk_container_set_border_width(GTK_CONTAINER(sort_row), 3);
    w.node_sort = gtk_check_button_new_with_label(in_language("Umnummerierer", "Node sort"));
    w.node_sort_count = new_entry(values.node_sort_count);
    GtkWidget* sort_children[] = {
        w.node_sort,
        gtk_vseparator_new(),
        gtk_label_new(in_language("Anzahl an Umnummerierungen:   ", "Number of node sorts:     ")),
        w.node_sort_count,
        gtk_vseparator_new(),
        gtk_label_new(in_language("Warnung: Mehrfaches Umnummerieren kann sich negativ auswirken!",
                                  "Warning: Repeated node sorts may produce worse numbering!")),
    };
    for (GtkWidget* child : sort_children) gtk_box_pack_start(GTK_BOX(sort_row), child, FALSE, FALSE, 3);
    pack_row(box, sort_row);

    // Same order as w.fields, so icore comes last although its row is shown first. The pointers
    // refer to values and are used only within this call.
    const std::string* texts[5] = {&values.maxit, &values.eps, &values.ralpha, &values.romega, &values.icore};
    for (int i = 0; i < 5; ++i) w.fields[i] = new_entry(*texts[i]);

    GtkWidget* cpu_row = gtk_table_new(1, 3, FALSE);
    attach_field_row(
        cpu_row, 0, "CPUs", w.fields[4],
        in_language("Anzahl an CPUs, die verwendet werden sollen", "Number of CPUs to be used during calculation"));
    pack_row(box, cpu_row);
    pack_row(box, gtk_hseparator_new());

    pack_row(box, gtk_label_new(in_language("Iterative Solver:", "Iterative solvers:")));
    // Four rows of three cells; the row numbers 0 to 3 equal the indices in w.fields.
    GtkWidget* iterative = new_table(4, 3, 2, 5);
    attach_field_row(iterative, 0, in_language("Max. Iterationen", "Max. iterations"), w.fields[0],
                     in_language("Wichtig bei grossen FE-Strukturen", "Important for huge FE structures"));
    attach_field_row(iterative, 1, "Residuum", w.fields[1],
                     in_language("Summe des Fehlers zum analytischen Ergebnis", "Sum of error to analytic result"));
    attach_field_row(iterative, 2, "alpha (SIC)", w.fields[2],
                     in_language("Shift-Faktor bei unvollstaendiger Cholesky-Zerlegung (empfohlen 0.0001 - 0.000001)",
                                 "Shift factor for partial Cholesky decomposition (recommended 0.0001 - 0.000001)"));
    attach_field_row(iterative, 3, "omega (SOR)", w.fields[3],
                     in_language("Faktor fuer Successive Overrelaxation (SOR) (empfohlen 0.8 - 1.2)",
                                 "Factor for successive overrelaxation (SOR) (recommended 0.8 - 1.2)"));
    pack_row(box, iterative);
    pack_row(box, gtk_hseparator_new());

    pack_row(box, gtk_label_new(in_language("Direkter Solver (Pardiso):", "Direct solver (Pardiso):")));
    GtkWidget* direct = new_table(2, 4, 4, 5);
    w.out_of_core = gtk_check_button_new();
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w.out_of_core), values.out_of_core ? TRUE : FALSE);
    w.dumpmax = new_entry(values.dumpmax);
    attach_cell(direct, w.out_of_core, 0, 0);
    attach_cell(direct, gtk_label_new(in_language("OOC-Speicher /MB", "OOC-memory /MB")), 1, 0);
    attach_cell(direct, w.dumpmax, 2, 0);
    attach_cell(direct,
                new_left_label(in_language("Speicher fuer out-of-core-Modus", "Memory used in out-of-core mode")), 3,
                0);
    w.swap_folder = gtk_file_chooser_button_new(values.outpath.c_str(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(w.swap_folder), values.outpath.c_str());
    // An empty cell below the check button, so that label, field and explanation of this row line
    // up with those of the row above.
    attach_cell(direct, gtk_label_new(""), 0, 1);
    attach_cell(direct, gtk_label_new(in_language("Auslagerungs-Verzeichnis", "Swap directory")), 1, 1);
    attach_cell(direct, w.swap_folder, 2, 1);
    attach_cell(direct,
                new_left_label(in_language("Verzeichnis fuer die Auslagerungsdatei im out-of-core-Modus",
                                           "Directory for swap-file used in out-of-core mode")),
                3, 1);
    pack_row(box, direct);
    return box;
}

// Copies the widgets without testing a field; that is left to apply_advanced_solver_options.
// shown_folder has to be the folder the swap chooser was opened at.
AdvancedSolverOptions read_option_widgets(const OptionWidgets& w, const std::string& shown_folder) {
    AdvancedSolverOptions options;
    options.maxit = entry_text(w.fields[0]);
    options.eps = entry_text(w.fields[1]);
    options.ralpha = entry_text(w.fields[2]);
    options.romega = entry_text(w.fields[3]);
    options.icore = entry_text(w.fields[4]);
    options.out_of_core = is_active(w.out_of_core);
    options.dumpmax = entry_text(w.dumpmax);
    // The button may not have looked its folder up yet: then it stands for the one shown.
    options.outpath = chosen_folder(w.swap_folder);
    // With /tmp/a shown and no answer from the chooser, outpath becomes /tmp/a; an answer of
    // /tmp/b is kept.
    if (options.outpath.empty()) options.outpath = shown_folder;
    options.node_sort = is_active(w.node_sort);
    options.node_sort_count = entry_text(w.node_sort_count);
    return options;
}

}  // namespace

void show_advanced_solver_options(GtkWidget* /*widget*/, gpointer /*data*/) {
    GtkWidget* dialog = new_dialog(in_language("Solver - Optionen", "Solver - options"), "../../ico/calc16x16.png");
    // Read once, before the loop: after a refused OK the fields keep what the user typed, and
    // values.outpath still names the folder first shown.
    const AdvancedSolverOptions values = read_advanced_solver_options();
    OptionWidgets widgets;
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), build_options_content(values, widgets), FALSE, FALSE, 0);
    gtk_widget_show_all(dialog);
    // A refused field keeps the dialog open; the next OK tests every field again.
    while (run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK)
        if (apply_advanced_solver_options(read_option_widgets(widgets, values.outpath)) == option_fields_passed) break;
    // Reached after accepted fields and after every response other than OK; the latter ends the
    // loop without calling apply_advanced_solver_options. The pointers in widgets are invalid from
    // here on.
    gtk_widget_destroy(dialog);
}

// Lets the user pick a type and a folder and hands both to change_simulation_type. It returns 1 on
// every path, also after Cancel or a failed change, so the result says nothing about the outcome.
int show_simulation_type_dialog() {
    // Kept in a variable because withdraw_status_text needs the same text again to take the prompt
    // back.
    const char* choose = in_language("Simulationsart waehlen", "choose simulationtype");
    user_interface().push_status_text(choose);
    GtkWidget* dialog = new_dialog(in_language("Simulationsart", "simulationtype"), "../../ico/orvane.png");

    // The list rows follow the order of this vector, not the type numbers: if it held 1 and 4, the
    // second row would show the text of type 4. The same vector therefore serves for the texts,
    // the preselected row and the way back from row to type after OK.
    const std::vector<int> offered = dialog_simulation_types();
    std::vector<std::string> type_texts;
    for (int type : offered) type_texts.emplace_back(simulation_type_dialog_text(type));
    GtkWidget* list = new_text_combo(type_texts, dialog_entry_for_simulation_type(offered, g_simulation_type));
    GtkWidget* type_row = new_table(1, 2, 2, 2);
    attach_cell(type_row, gtk_label_new(in_language("Simulationsart:    ", "simulationtype:    ")), 0, 0);
    attach_cell(type_row, list, 1, 0);

    const std::string start = simulation_type_start_folder();
    GtkWidget* chooser = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    gtk_widget_set_size_request(chooser, 500, 500);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), start.c_str());
    GtkWidget* chooser_table = new_table(1, 1, 10, 10);
    attach_cell(chooser_table, chooser, 0, 0);

    GtkWidget* content = GTK_DIALOG(dialog)->vbox;
    // Only the chooser expands, so a larger dialog gives its extra height to the folder list and
    // the type row stays as high as it is.
    gtk_box_pack_start(GTK_BOX(content), chooser_table, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(content), gtk_hseparator_new(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), type_row, FALSE, FALSE, 0);
    gtk_widget_show_all(dialog);

    if (run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        // gtk_combo_box_get_active gives -1 when no row is selected. A resulting type below 1
        // counts as no choice and does not reach change_simulation_type.
        const int type = simulation_type_for_dialog_entry(offered, gtk_combo_box_get_active(GTK_COMBO_BOX(list)));
        std::string folder = chosen_folder(chooser);
        // An empty answer stands for the folder the chooser was opened at.
        if (folder.empty()) folder = start;
        if (type < 1) {
            // Nothing chosen: the project keeps its type.
            user_interface().push_status_text(choose);
        } else {
            const int result = change_simulation_type(folder, type);
            // With 0 the prompt is just taken back; with 3 it is taken back first and the SIMCASE
            // message pushed after it. With 2 neither step runs.
            if (result == 0 || result == 3) withdraw_status_text(choose);
            // 2: apply_simulation_type said why the project could not be copied.
            if (result == 3)
                user_interface().push_status_text(
                    in_language("SIMCASE kann nicht geschrieben werden", "Cannot write SIMCASE"));
        }
    }
    // Destroys list and chooser as well, so both have to be read before this line.
    gtk_widget_destroy(dialog);
    return 1;
}

// A GTK menu handler returns nothing, so the constant result is dropped here.
void on_menu_change_simulation_type(GtkWidget* /*widget*/, gpointer /*data*/) { show_simulation_type_dialog(); }
