#include "vykorvane/exchange/gui/exchange_dialogs.h"

#include "formats/bmp_picture.h"
#include "platform/atomic_file.h"
#include "vykorvane/exchange/exchange_runs.h"
#include "vykorvane/exchange/export_targets.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/surface_model.h"

#include <GL/gl.h>
#include <gtkgl/gtkglarea.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void status(const std::string& text) { user_interface().push_status_text(text.c_str()); }
void redraw() { user_interface().redraw_main_view(); }
std::string text(const char* german, const char* english) { return in_language(german, english); }

// The box of a failed import: its numbered error, with the failure under it, or the
// failure in its own words.
void show_failure_box(const ExchangeOutcome& outcome) {
    if (outcome.error_box) {
        show_error_message(outcome.error_box, outcome.box_text);
    } else if (!outcome.box_text.empty()) {
        user_interface().show_message_box(MessageBoxKind::information, "", outcome.box_text.c_str());
    }
}

// The shared guards of the model imports: no loaded structure, a chosen project.
bool model_import_allowed() {
    status(" ");
    if (g_structure_loaded == flag_on) {
        status(text("FE-Struktur geladen -> leere Projektmappe oeffnen", "FE-structure loaded -> open empty project"));
        return false;
    }
    if (g_project_dir_chosen == flag_off) {
        status(text("kein Projektverzeichnis gewaehlt", "no project directory chosen"));
        return false;
    }
    return true;
}

// A filter named by its first pattern, taking every pattern given (both letter cases).
void add_filter(GtkWidget* chooser, const char* name, std::initializer_list<const char*> patterns) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name);
    for (const char* pattern : patterns) gtk_file_filter_add_pattern(filter, pattern);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
}

// The chooser opens on every CAD file the converter reads, whatever the case of its
// extension: a first filter of "*.stp" alone would hide the ".step" files.
gboolean is_cad_file(const GtkFileFilterInfo* info, gpointer) {
    if (!info->display_name) return FALSE;
    const char* dot = std::strrchr(info->display_name, '.');
    if (!dot) return FALSE;
    for (const char* extension : {".stp", ".step", ".igs", ".iges"})
        if (g_ascii_strcasecmp(dot, extension) == 0) return TRUE;
    return FALSE;
}

void add_cad_filter(GtkWidget* chooser) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "*.stp, *.step, *.igs, *.iges");
    gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, is_cad_file, nullptr, nullptr);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
}

// The chooser's "Replace?" question is for an ordinary file the export may write: a
// target the export refuses is taken without it, and the export then names it and
// writes nothing, where a Yes would have had it written over.
GtkFileChooserConfirmation confirm_export_overwrite(GtkFileChooser* chooser, gpointer kind) {
    gchar* name = gtk_file_chooser_get_filename(chooser);
    const std::string file = name ? name : "";
    g_free(name);
    const bool refused =
        !file.empty() && !export_target_refusal(static_cast<ExportKind>(GPOINTER_TO_INT(kind)), file).empty();
    return refused ? GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME : GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM;
}

void ask_before_replacing(GtkWidget* dialog, ExportKind kind) {
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    g_signal_connect(dialog, "confirm-overwrite", G_CALLBACK(confirm_export_overwrite),
                     GINT_TO_POINTER(static_cast<int>(kind)));
}

GtkWidget* new_file_dialog(const std::string& title, const char* icon, GtkFileChooserAction action) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), dialog_parent(), action, "gtk-ok", GTK_RESPONSE_OK,
                                                    "gtk-cancel", GTK_RESPONSE_CANCEL, nullptr);
    prepare_dialog(dialog, title.c_str(), icon);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_project_dir.c_str());
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE)
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    return dialog;
}

// The dialog of the imports and exports that ask for a kind beside the file: an
// embedded chooser, a separator, the label and the list of kinds.
struct KindDialog {
    GtkWidget* dialog = nullptr;
    GtkWidget* chooser = nullptr;
    GtkWidget* kinds = nullptr;
};

KindDialog new_kind_dialog(const std::string& title, const std::string& label, GtkFileChooserAction action,
                           const std::vector<std::string>& kinds, bool cancel_first = false) {
    KindDialog d;
    d.dialog = cancel_first
        ? gtk_dialog_new_with_buttons(title.c_str(), dialog_parent(), GTK_DIALOG_MODAL, "gtk-cancel",
                                      GTK_RESPONSE_CANCEL, "gtk-ok", GTK_RESPONSE_OK, nullptr)
        : gtk_dialog_new_with_buttons(title.c_str(), dialog_parent(), GTK_DIALOG_MODAL, "gtk-ok", GTK_RESPONSE_OK,
                                      "gtk-cancel", GTK_RESPONSE_CANCEL, nullptr);
    prepare_dialog(d.dialog, title.c_str(), "../../ico/orvane.png");
    gtk_dialog_set_default_response(GTK_DIALOG(d.dialog), GTK_RESPONSE_OK);
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    d.chooser = gtk_file_chooser_widget_new(action);
    gtk_widget_set_size_request(d.chooser, 500, 500);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d.chooser), g_project_dir.c_str());
    d.kinds = new_text_combo(kinds);
    gtk_box_pack_start(GTK_BOX(box), d.chooser, FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(box), gtk_hseparator_new(), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new(label.c_str()), FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(box), d.kinds, FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(d.dialog))), box, TRUE, TRUE, 0);
    gtk_widget_show_all(box);
    return d;
}

// The chooser's location entry when it is shown (typed into, or opened by Ctrl+L).
GtkWidget* shown_location_entry(GtkWidget* root) {
    if (GTK_IS_ENTRY(root)) return gtk_widget_get_visible(root) ? root : nullptr;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GtkWidget* found = nullptr;
    // The entry is one of the chooser's internal children, which forall reaches.
    gtk_container_forall(
        GTK_CONTAINER(root),
        [](GtkWidget* child, gpointer data) {
            auto* f = static_cast<GtkWidget**>(data);
            if (!*f && gtk_widget_get_visible(child)) *f = shown_location_entry(child);
        },
        &found);
    return found;
}

std::string chosen_file(GtkWidget* chooser) {
    // An open chooser answers by where the keyboard focus last was: a path typed into
    // its entry gives way to the row selected in its list once the list of kinds had
    // the focus. The entry holds the later of both (a click on a row writes the row's
    // name into it), so when it is shown its text names the file.
    if (gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)) == GTK_FILE_CHOOSER_ACTION_OPEN) {
        if (GtkWidget* entry = shown_location_entry(chooser)) {
            std::string typed = gtk_entry_get_text(GTK_ENTRY(entry));
            if (!typed.empty()) {
                if (typed.compare(0, 2, "~/") == 0) {
                    typed = std::string(g_get_home_dir()) + typed.substr(1);
                } else if (typed.front() != '/') {
                    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
                    typed = std::string(folder ? folder : "") + "/" + typed;
                    g_free(folder);
                }
                // A folder typed there is no file: the chooser is offered again.
                return g_file_test(typed.c_str(), G_FILE_TEST_IS_DIR) ? std::string() : typed;
            }
        }
    }
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    if (!name) return {};
    std::string file = name;
    g_free(name);
    return file;
}

// What a file dialog's loop gives: the chosen file, or the answer that ended it.
enum class Choice { file, cancelled, closed, refused };

// Runs the dialog until a file is chosen: OK without a file shows box 3300 and runs
// it again; with `structure_guard`, a project that holds a structure shows 3340.
Choice choose_file(GtkWidget* dialog, GtkWidget* chooser, std::string& file, bool structure_guard) {
    for (;;) {
        const gint response = run_modal_dialog(GTK_DIALOG(dialog));
        if (response == GTK_RESPONSE_CANCEL) return Choice::cancelled;
        if (response != GTK_RESPONSE_OK) return Choice::closed;
        file = chosen_file(chooser);
        if (file.empty()) {
            show_error_message(3300);
            continue;
        }
        if (structure_guard && project_has_structure() == 1) {
            show_error_message(3340);
            return Choice::refused;
        }
        return Choice::file;
    }
}

// `log_name`: the project's log that holds every warning, where the box lists only the first.
void show_warnings(const std::string& title, const std::vector<std::string>& warnings,
                   const std::string& log_name = "") {
    if (warnings.empty()) return;
    std::string joined;
    const std::size_t shown = std::min<std::size_t>(warnings.size(), 25);
    for (std::size_t i = 0; i < shown; ++i) joined += warnings[i] + "\n";
    if (warnings.size() > shown) {
        joined += "... " + std::to_string(warnings.size() - shown) + text(" weitere", " more");
        if (!log_name.empty()) joined += text(" (siehe ", " (see ") + log_name + ")";
    }
    user_interface().show_message_box(MessageBoxKind::warning, title.c_str(), joined.c_str());
}

// The box of what an import did not take is titled by what happened to the model.
std::string warnings_title(bool imported) {
    return imported ? text("Mit Warnungen importiert", "Imported with warnings")
                    : text("Nicht uebernommene Daten", "Data not imported");
}

void end_with_cancel(GtkWidget* dialog, const char* message) {
    status(message);
    redraw();
    gtk_widget_destroy(dialog);
}

// Ends a dialog closed or refused instead of giving a file; false when a file was chosen.
bool ended_without_file(GtkWidget* dialog, Choice choice) {
    if (choice == Choice::file) return false;
    if (choice == Choice::refused) redraw();
    gtk_widget_destroy(dialog);
    return true;
}

// The vykg imports share everything but their texts and the copy of the log.
void import_through_vykg(bool cosmos) {
    if (!model_import_allowed()) return;
    status(cosmos ? text("Cosmos-Datei waehlen", "choose Cosmos-file")
                  : text("Nastran-Datei waehlen", "choose Nastran-file"));
    std::vector<std::string> kinds = {text("Tetraeder", "Tetrahedrons"), text("Scheiben", "Plane stress elements"),
                                      text("Platten", "Plates"), text("Tori", "Tori"), text("Schalen", "Shells")};
    KindDialog d = new_kind_dialog(
        cosmos ? text("Cosmos Struktur", "Cosmos structure") : text("Nastran Struktur", "Nastran structure"),
        text("Zu erzeugender Elementtyp:", "Convert to the following element type:"), GTK_FILE_CHOOSER_ACTION_OPEN,
        kinds);
    if (cosmos) {
        add_filter(d.chooser, "*.cos", {"*.cos", "*.COS"});
    } else {
        add_filter(d.chooser, "*.nas", {"*.nas", "*.NAS"});
        add_filter(d.chooser, "*.bdf", {"*.bdf", "*.BDF"});
    }
    for (;;) {
        std::string file;
        const Choice choice = choose_file(d.dialog, d.chooser, file, true);
        if (choice == Choice::cancelled) return end_with_cancel(d.dialog, "");
        if (ended_without_file(d.dialog, choice)) return;
        const int kind = gtk_combo_box_get_active(GTK_COMBO_BOX(d.kinds));
        const ExchangeOutcome outcome = convert_vykg_file(file, cosmos, kind);
        if (!outcome.ok) {
            status(outcome.status);
            show_failure_box(outcome);
            continue;
        }
        redraw();
        gtk_widget_destroy(d.dialog);
        const int result = reload_imported_model(true);
        status(import_closing_text(cosmos ? ImportName::cosmos : ImportName::nastran, file, result));
        for (const std::string& warning : outcome.warnings) status(warning);
        show_warnings(warnings_title(true), outcome.warnings, outcome.log_name);
        return;
    }
}

}  // namespace

void on_menu_import_abaqus(GtkWidget*, gpointer) {
    if (!model_import_allowed()) return;
    status(text("Abaqus-Datei waehlen", "choose Abaqus-File"));
    GtkWidget* dialog = new_file_dialog(text("Abaqus Struktur", "Abaqus structure"), "../../ico/abaqus.png",
                                        GTK_FILE_CHOOSER_ACTION_OPEN);
    add_filter(dialog, "*.inp", {"*.inp", "*.INP"});
    std::string file;
    const Choice choice = choose_file(dialog, dialog, file, true);
    if (choice == Choice::cancelled) return end_with_cancel(dialog, "");
    if (ended_without_file(dialog, choice)) return;
    const ExchangeOutcome outcome = convert_abaqus_file(file);
    status(outcome.status);
    gtk_widget_destroy(dialog);
    // A cancelled run left the project as it was: nothing to read or upgrade.
    if (outcome.cancelled) return;
    show_failure_box(outcome);
    show_warnings(warnings_title(outcome.ok), outcome.warnings, outcome.log_name);
    const int result = reload_imported_model(false, false, outcome.ok ? &outcome.deck_materials : nullptr);
    status(import_closing_text(ImportName::abaqus, file, outcome.ok ? result : 1));
}

void on_menu_import_ansys(GtkWidget*, gpointer) {
    if (!model_import_allowed()) return;
    status(text("ANSYS-Datei waehlen", "choose ANSYS-File"));
    GtkWidget* dialog = new_file_dialog(text("ANSYS Struktur", "ANSYS structure"), "../../ico/ansys_16.png",
                                        GTK_FILE_CHOOSER_ACTION_OPEN);
    for (;;) {
        std::string file;
        const Choice choice = choose_file(dialog, dialog, file, true);
        if (choice == Choice::cancelled) return end_with_cancel(dialog, "");
        if (ended_without_file(dialog, choice)) return;
        const ExchangeOutcome outcome = convert_ansys_file(file);
        if (!outcome.ok) {
            status(outcome.status);
            show_failure_box(outcome);
            continue;
        }
        // As after vykainp: what vykans did not take is said before the model is read.
        if (!outcome.status.empty()) status(outcome.status);
        show_warnings(warnings_title(true), outcome.warnings, outcome.log_name);
        const int result = reload_imported_model(false, true);
        status(import_closing_text(ImportName::ansys, file, result));
        gtk_widget_destroy(dialog);
        return;
    }
}

void on_menu_import_nastran(GtkWidget*, gpointer) { import_through_vykg(false); }
void on_menu_import_cosmos(GtkWidget*, gpointer) { import_through_vykg(true); }

void on_menu_import_dxf(GtkWidget*, gpointer) {
    if (!model_import_allowed()) return;
    status(text("DXF-Datei waehlen", "choose DXF-file"));
    KindDialog d = new_kind_dialog(
        text("DXF Struktur", "DXF structure"),
        text("Zu erzeugender Elementtyp:", "Convert to the following element type:"), GTK_FILE_CHOOSER_ACTION_OPEN,
        {text("Konvertierung von DXF FE-Struktur nach vyki1.txt", "conversion of DXF FE Mesh to vyki1.txt"),
         text("Konvertierung von DXF FE-Struktur und Randbedingungen nach vyki*.txt",
              "conversion of DXF FE Mesh and constraints to i*.txt"),
         text("Konvertierung von DXF Super-Strukturnetz nach vykni.txt",
              "conversion of DXF superstructure mesh to vykni.txt"),
         text("Konvertierung von DXF Super-Strukturnetz nach vyki1.txt",
              "conversion of DXF superstructure mesh to vyki1.txt")});
    add_filter(d.chooser, "*.dxf", {"*.dxf", "*.DXF"});
    std::string file;
    const Choice choice = choose_file(d.dialog, d.chooser, file, true);
    if (choice == Choice::cancelled) return end_with_cancel(d.dialog, "");
    if (ended_without_file(d.dialog, choice)) return;
    const int kind = gtk_combo_box_get_active(GTK_COMBO_BOX(d.kinds));
    const ExchangeOutcome outcome = convert_dxf_file(file, kind);
    if (!outcome.ok) status(outcome.status);
    redraw();
    gtk_widget_destroy(d.dialog);
    if (outcome.cancelled) return;
    show_warnings(warnings_title(true), outcome.warnings, outcome.log_name);
    const int result = reload_imported_model(false);
    // A failure keeps the converter's line on the status bar.
    if (outcome.ok && result == 0) status(import_closing_text(ImportName::dxf, file, 0));
}

void on_menu_import_step_iges(GtkWidget*, gpointer) {
    std::string reason;
    if (geocon_program(reason).empty()) return status(reason);
    if (g_project_dir_chosen == flag_off)
        return status(text("kein Projektverzeichnis gewaehlt", "no project directory chosen"));
    status("");
    status(text("Geometriedatei waehlen", "choose geometry file"));
    GtkWidget* dialog =
        new_file_dialog(text("STEP-Datei", "step-file"), "../../ico/stp.png", GTK_FILE_CHOOSER_ACTION_OPEN);
    add_cad_filter(dialog);
    add_filter(dialog, "*.stp", {"*.stp", "*.STP"});
    add_filter(dialog, "*.step", {"*.step", "*.STEP"});
    add_filter(dialog, "*.igs", {"*.igs", "*.IGS"});
    add_filter(dialog, "*.iges", {"*.iges", "*.IGES"});
    for (;;) {
        std::string file;
        const Choice choice = choose_file(dialog, dialog, file, true);
        if (choice == Choice::cancelled) {
            status(" ");
            gtk_widget_destroy(dialog);
            return;
        }
        if (ended_without_file(dialog, choice)) return;
        status(text("Geometriedatei \"", "geometry file \"") + file + text("\" gewaehlt", "\" chosen"));
        std::printf("%s",
                    text("\nStart des CAD-Konverters vykGeoCon ...", "\nStarting CAD-Converter vykGeoCon ...").c_str());
        const ExchangeOutcome outcome = import_step_geometry_into_model(file);
        std::printf("%s", text("\nEnde des CAD-Konverters vykGeoCon", "\nEnd CAD-Converter vykGeoCon").c_str());
        std::fflush(stdout);
        if (!outcome.ok) {
            status(outcome.status);
            continue;
        }
        gtk_widget_destroy(dialog);
        redraw();
        for (const std::string& warning : outcome.warnings) status(warning);
        show_warnings(text("Geometrie", "Geometry"), outcome.warnings);
        return;
    }
}

void on_menu_import_stl(GtkWidget*, gpointer) {
    if (g_project_dir_chosen == flag_off)
        return status(text("kein Projektverzeichnis gewaehlt", "no project directory chosen"));
    status("");
    status(text("Geometriedatei waehlen", "chose geometry file"));
    GtkWidget* dialog =
        new_file_dialog(text("Geometriedatei", "geometry file"), "../../ico/stl.png", GTK_FILE_CHOOSER_ACTION_OPEN);
    add_filter(dialog, "ascii *.stl", {"*.stl", "*.STL"});
    std::string file;
    const Choice choice = choose_file(dialog, dialog, file, true);
    if (choice == Choice::cancelled) {
        status(" ");
        gtk_widget_destroy(dialog);
        return;
    }
    if (ended_without_file(dialog, choice)) return;
    const ExchangeOutcome outcome = import_stl_geometry_into_model(file);
    if (!outcome.ok) {
        status(outcome.status);
        show_error_message(outcome.error_box);
        gtk_widget_destroy(dialog);
        return;
    }
    status(text("Geometriedatei \"", "geometry file \"") + file + text("\" gewaehlt", "\" chosen"));
    redraw();
    gtk_widget_destroy(dialog);
}

void on_menu_import_input_file(GtkWidget*, gpointer) {
    status(" ");
    if (g_project_dir_chosen == flag_off)
        return status(text("kein Projektverzeichnis gewaehlt", "no project directory chosen"));
    status(text("Vyk-Eingabedatei waehlen", "choose Vyk-input file"));
    KindDialog d =
        new_kind_dialog(text("Vyk-Eingabedatei", "Vyk-input file"),
                        text("Vyk-Eingabedatei waehlen:", "choose Vyk-input file:"), GTK_FILE_CHOOSER_ACTION_OPEN,
                        {text("Allgemeine Strukturdaten vyki1.txt", "Structural information vyki1.txt"),
                         text("Netzgenerator-Datei vykni.txt", "Meshing-file vykni.txt"),
                         text("Randbedingungen vyki2.txt", "Boundary conditions vyki2.txt"),
                         text("Spannungsparameter vyki3.txt", "Stress parameters vyki3.txt"),
                         text("Strecken- und Flaechenlasten vyki5.txt", "Surface / pressure loads vyki5.txt")});
    add_filter(d.chooser, "*.txt", {"*.txt"});
    std::string file;
    const Choice choice = choose_file(d.dialog, d.chooser, file, false);
    if (choice == Choice::cancelled) return end_with_cancel(d.dialog, "");
    if (choice != Choice::file) {
        gtk_widget_destroy(d.dialog);
        return;
    }
    const int kind = gtk_combo_box_get_active(GTK_COMBO_BOX(d.kinds));
    if (kind <= 1 && project_has_structure() == 1) {
        show_error_message(3340);
        gtk_widget_destroy(d.dialog);
        redraw();
        return;
    }
    bool mesh = false;
    if (kind == 1) {
        GtkWidget* question =
            gtk_dialog_new_with_buttons(text("Konvertierung", "Conversion").c_str(), dialog_parent(), GTK_DIALOG_MODAL,
                                        "gtk-yes", GTK_RESPONSE_YES, "gtk-no", GTK_RESPONSE_NO, nullptr);
        prepare_dialog(question, text("Konvertierung", "Conversion").c_str(), "../../ico/orvane.png");
        gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_YES);
        GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(question));
        gtk_box_pack_start(
            GTK_BOX(area),
            gtk_label_new(
                text("Soll die Superstruktur vernetzt werden? ", "Should the superstructure get meshed?").c_str()),
            FALSE, FALSE, 5);
        gtk_box_pack_start(GTK_BOX(area),
                           gtk_label_new(text("Wird sie nicht vernetzt, werden die Vernetzungsparameter verworfen!",
                                              "If not the parameters of meshing will be deleted!")
                                             .c_str()),
                           FALSE, FALSE, 5);
        gtk_widget_show_all(area);
        mesh = run_modal_dialog(GTK_DIALOG(question)) == GTK_RESPONSE_YES;
        gtk_widget_destroy(question);
    }
    const ExchangeOutcome outcome = import_input_file(file, kind, mesh);
    status(outcome.status);
    redraw();
    gtk_widget_destroy(d.dialog);
    if (!outcome.ok) return;  // nothing was written: the loaded model stays as it is
    reload_imported_model(false);
    status(outcome.status);
}

namespace {

bool export_allowed(const char* german_prompt, const char* english_prompt) {
    status(" ");
    if (g_structure_loaded != flag_on) {
        status(text("keine FE-Struktur geladen -> Export abgebrochen", "no FE Structure loaded -> export canceled"));
        return false;
    }
    status(text(german_prompt, english_prompt));
    return true;
}

// Runs a save dialog once: the chosen path, or "" after Cancel or a closed window.
std::string choose_target(GtkWidget* dialog) {
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    std::string file;
    if (response == GTK_RESPONSE_OK) file = chosen_file(dialog);
    if (response == GTK_RESPONSE_CANCEL) {
        status(text("Exportierung abgebrochen", "export canceled"));
        redraw();
    }
    return file;
}

}  // namespace

void on_menu_export_stl(GtkWidget*, gpointer) {
    if (!export_allowed("Exportdatei waehlen", "choose Export File")) return;
    GtkWidget* dialog = new_file_dialog(text("STL Export FE-Struktur", "STL export FE Structure"), "../../ico/stl.png",
                                        GTK_FILE_CHOOSER_ACTION_SAVE);
    ask_before_replacing(dialog, ExportKind::stl);
    const std::string file = choose_target(dialog);
    gtk_widget_destroy(dialog);
    if (file.empty()) return;
    status(text("Export gestartet", "export started"));
    redraw();
    const bool switched = g_surface_view_state == surface_view_not_built;
    if (switched) toggle_surface_set();
    const ExchangeOutcome outcome = export_surface_stl(file);
    if (switched) toggle_surface_set();
    status(outcome.status);
    redraw();
}

void on_menu_export_abaqus(GtkWidget*, gpointer) {
    if (!export_allowed("Exportdatei waehlen", "choose Export File")) return;
    GtkWidget* dialog = new_file_dialog(text("Abaqus Export FE-Struktur", "Abaqus export FE structure"),
                                        "../../ico/abaqus.png", GTK_FILE_CHOOSER_ACTION_SAVE);
    ask_before_replacing(dialog, ExportKind::abaqus);
    const std::string file = choose_target(dialog);
    gtk_widget_destroy(dialog);
    if (file.empty()) return;
    status(text("Export gestartet", "export started"));
    redraw();
    status(export_abaqus_file(file).status);
    redraw();
}

void on_menu_export_material_database(GtkWidget*, gpointer) {
    // The database belongs to no project: no structure is needed.
    status(text("Exportdatei waehlen", "choose Export File"));
    GtkWidget* dialog = new_file_dialog(text("Material Export Struktur", "material Export Structur"),
                                        "../../ico/csv.png", GTK_FILE_CHOOSER_ACTION_OPEN);
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_OK) {
        const std::string file = chosen_file(dialog);
        status(export_material_database(file).status);
        redraw();
    } else if (response == GTK_RESPONSE_CANCEL) {
        status(text("Export abgebrochen", "export canceled"));
        redraw();
    }
    gtk_widget_destroy(dialog);
}

void on_menu_export_dxf(GtkWidget*, gpointer) {
    if (!export_allowed("DXF Exportdatei waehlen", "choose DXF Export File")) return;
    KindDialog d = new_kind_dialog(
        text("DXF Export FE-Struktur", "DXF Export FE Structure"),
        text("Zu erzeugender Elementtyp:", "Convert to the following element type:"),
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
        {text("Konvertierung von vyki1.txt nach DXF FE-Struktur", "conversion vyki1.txt to DXF FE Mesh"),
         text("Konvertierung von vyki*.txt nach DXF FE-Struktur plus Randbedingungen",
              "conversion i*.txt to DXF FE Mesh and Load"),
         text("Konvertierung von vykni.txt nach DXF Super-Strukturnetz",
              "conversion vykni.txt to DXF super structure mesh")},
        true);
    const gint response = run_modal_dialog(GTK_DIALOG(d.dialog));
    if (response == GTK_RESPONSE_OK) {
        const std::string folder = chosen_folder(d.chooser);
        const int kind = gtk_combo_box_get_active(GTK_COMBO_BOX(d.kinds));
        status(folder.empty() ? text("Keine Datei ausgewaehlt!", "No file choosen!")
                              : export_dxf_file(folder, kind).status);
    } else if (response == GTK_RESPONSE_CANCEL) {
        status("");
        redraw();
    }
    gtk_widget_destroy(d.dialog);
}

bool read_main_view_pixels(std::vector<unsigned char>& rgb, int& width, int& height) {
    GtkWidget* area = g_main_gl_widget;
    if (!area || !gtk_widget_get_realized(area) || !gtk_gl_area_make_current(GTK_GL_AREA(area))) return false;
    GtkAllocation allocation;
    gtk_widget_get_allocation(area, &allocation);
    width = allocation.width;
    height = allocation.height;
    if (width < 1 || height < 1) return false;
    // The view is drawn afresh, so the back buffer holds what the window shows.
    set_view_size(width, height);
    glViewport(0, 0, width, height);
    render_main_view(width, height);
    glFinish();
    rgb.assign(3 * static_cast<std::size_t>(width) * height, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    gtk_gl_area_swap_buffers(GTK_GL_AREA(area));
    return true;
}

void export_picture(bool side_panel_open) {
    if (side_panel_open) {
        status(text("Bitte Seitenmenue erst schliessen!", "please close sidemenu first"));
        return;
    }
    status(text("Bild-Datei waehlen", "choose Picture-File"));
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(text("Bild Datei", "picture-file").c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE,
                                    "gtk-ok", GTK_RESPONSE_OK, "gtk-cancel", GTK_RESPONSE_CANCEL, nullptr);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    set_window_icon(dialog, "../../ico/speichern_16.png");
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_project_dir.c_str());
    ask_before_replacing(dialog, ExportKind::picture);
    add_filter(dialog, "*.bmp", {"*.bmp"});
    std::string chosen;
    if (run_modal_dialog(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) chosen = chosen_file(dialog);
    gtk_widget_destroy(dialog);
    if (chosen.empty()) return;
    const std::string path = picture_file_name(chosen);
    if (const std::string refusal = export_target_refusal(ExportKind::picture, path); !refusal.empty())
        return status(export_refused_text(refusal));
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    if (!read_main_view_pixels(rgb, width, height))
        return status(text("Das Visualisierungsfenster kann nicht gelesen werden", "the visualisation cannot be read"));
    errno = 0;
    if (!write_bmp_picture_file(path, rgb.data(), width, height)) {
        // The file that stood there stays; the system says why (a full disk).
        const std::string reason = errno != 0 ? " (" + error_reason(errno) + ")" : std::string();
        return status(path + text(" kann nicht geschrieben werden", " cannot be written") + reason);
    }
    status(text("Visualisierungsfenster in Datei: ", "visualisation saved in File ") + chosen +
           text(" gespeichert", ""));
}
