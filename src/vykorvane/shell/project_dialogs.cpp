#include "vykorvane/shell/project_dialogs.h"

#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/material/project_materials.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/project/project_file_check.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/shell/project_information.h"
#include "vykorvane/shell/start_dialog.h"
#include "vykorvane/solver/simulation_types.h"

#include "platform/file_commands.h"
#include "platform/input_file.h"

#include <optional>
#include <string>
#include <vector>

GtkWidget* g_project_dialog = nullptr;
GtkWidget* g_project_dialog_box = nullptr;
GtkWidget* g_project_dialog_column = nullptr;
GtkWidget* g_folder_chooser = nullptr;
GtkWidget* g_simulation_type_box = nullptr;
std::int32_t g_offered_simulation_types[7] = {};

namespace {

// The line under the chooser where New and Open say why they refused a folder: the
// status bar lies behind the modal dialog, where nobody sees it.
GtkWidget* g_project_dialog_message = nullptr;

enum class DialogOrigin { start_dialog, menu };
enum class ProjectDialogKind { new_project, open_project };

void push_status(const char* text) { user_interface().push_status_text(text); }

void show_main_window() {
    const UserInterface& ui = user_interface();
    ui.redraw_main_view();
    ui.show_main_window_again();
}

void destroy_project_dialog() {
    destroy_tracked(&g_project_dialog);
    g_project_dialog_box = nullptr;
    g_project_dialog_column = nullptr;
    g_folder_chooser = nullptr;
    g_simulation_type_box = nullptr;
    g_project_dialog_message = nullptr;
}

// Shows a refusal in the dialog and on the status bar.
void refuse_in_dialog(const std::string& text) {
    if (g_project_dialog_message) gtk_label_set_text(GTK_LABEL(g_project_dialog_message), text.c_str());
    push_status(text.c_str());
}

// A modal question with Yes and No, No the default: true for Yes.
bool ask_yes_no(const char* title, const char* icon, const std::string& text) {
    GtkWidget* question = gtk_dialog_new_with_buttons(nullptr, nullptr, GTK_DIALOG_MODAL, GTK_STOCK_YES,
                                                      GTK_RESPONSE_YES, GTK_STOCK_NO, GTK_RESPONSE_NO, nullptr);
    prepare_dialog(question, title, icon);
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_NO);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(question)->vbox), gtk_label_new(text.c_str()), FALSE, FALSE, 5);
    gtk_widget_show_all(question);
    const gint response = run_modal_dialog(GTK_DIALOG(question));
    gtk_widget_destroy(question);
    return response == GTK_RESPONSE_YES;
}

GtkWidget* new_ok_cancel_dialog(const char* title, const char* icon, gint default_response) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title, nullptr, GTK_DIALOG_MODAL, GTK_STOCK_OK, GTK_RESPONSE_OK,
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    prepare_dialog(dialog, title, icon);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), default_response);
    return dialog;
}

// Escape answers a folder chooser as its Cancel does: from the start dialog that is
// the way back to it, not the end of the program that a closed frame means there.
void on_project_dialog_escape(GtkDialog* dialog, gpointer) {
    g_signal_stop_emission_by_name(dialog, "close");
    gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
}

void build_project_dialog(ProjectDialogKind kind) {
    const bool is_new = kind == ProjectDialogKind::new_project;
    GtkWidget* dialog =
        new_ok_cancel_dialog(is_new ? in_language("Leere Projektmappe waehlen", "Choose empty project")
                                    : in_language("Zu oeffnende Projektmappe waehlen", "Choose project to be opened"),
                             "../../ico/orvane.png", GTK_RESPONSE_OK);
    track_widget(dialog, &g_project_dialog);
    g_signal_connect(G_OBJECT(dialog), "close", G_CALLBACK(on_project_dialog_escape), nullptr);
    g_project_dialog_box = is_new ? gtk_vbox_new(FALSE, 5) : gtk_hbox_new(FALSE, 5);
    gtk_container_set_border_width(GTK_CONTAINER(g_project_dialog_box), 5);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), g_project_dialog_box, TRUE, TRUE, 5);

    add_folder_chooser();
    if (is_new) {
        gtk_box_pack_start(GTK_BOX(g_project_dialog_box), gtk_hseparator_new(), FALSE, FALSE, 5);
        add_simulation_type_box();
    } else {
        gtk_box_pack_start(GTK_BOX(g_project_dialog_box), gtk_vseparator_new(), FALSE, FALSE, 5);
        g_project_dialog_column = gtk_vbox_new(FALSE, 5);
        gtk_box_pack_start(GTK_BOX(g_project_dialog_box), g_project_dialog_column, FALSE, FALSE, 5);
        add_project_info_button();
        gtk_box_pack_start(GTK_BOX(g_project_dialog_column), gtk_hseparator_new(), FALSE, FALSE, 5);
    }
    g_project_dialog_message = gtk_label_new("");
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), g_project_dialog_message, FALSE, FALSE, 5);
    gtk_widget_show_all(dialog);
}

// Cancelling New or Open of the start dialog leaves no project: the state goes back
// to the start and the start dialog is shown again.
void reset_after_start_dialog_cancel() {
    const UserInterface& ui = user_interface();
    ui.remove_project_pages();
    ui.reset_zoom();
    reset_scene_state(ProjectReset::start_dialog_cancel);
}

// A folder with entries but neither a structure nor a management file is no project
// yet: Open would write its project files into it, so the user confirms it first.
bool confirm_new_project_folder(const std::string& folder) {
    return ask_yes_no(in_language("Neue Projektmappe?", "New project?"), "../../ico/orvane.png",
                      std::string(in_language("Das Verzeichnis\n", "The folder\n")) + folder +
                          in_language("\nenthaelt keine Struktur- und keine Verwaltungsdatei.\n"
                                      "Als neue Projektmappe oeffnen?",
                                      "\nholds no structure file and no management file.\n"
                                      "Open it as a new project?"));
}

// The kind-1 test of the chosen folder that lets the command go on: an empty folder
// for New, a project (or a folder the user takes as a new one) for Open.
bool accept_folder(ProjectDialogKind kind, const std::string& folder) {
    // A folder that does not exist gets its error box from set_project_folder.
    if (!folder.empty() && folder[0] == '/' && platform::folder_exists(folder)) {
        const std::string refusal = project_folder_refusal(1, folder);
        if (!refusal.empty()) {
            refuse_in_dialog(refusal);
            return false;
        }
    }
    const int state = set_project_folder(1, folder);
    if (state == 2) return false;  // error 3350 is already shown
    if (kind == ProjectDialogKind::new_project) {
        if (state == 0) return true;
        refuse_in_dialog(in_language("Bitte leere Projektmappe auswaehlen", "Please choose empty project"));
        return false;
    }
    if (state != 1) {
        refuse_in_dialog(in_language("Projektmappe enthaelt keine Daten", "Project does not contain files"));
        return false;
    }
    if (holds_project_files(folder) || confirm_new_project_folder(folder)) return true;
    refuse_in_dialog(in_language("Keine Projektmappe gewaehlt", "No project chosen"));
    return false;
}

// Takes the project lock of `folder`. A lock held by a program that is gone is taken
// over with a word on the status bar; one held by a running program (another window,
// another installation, another machine on a shared folder) is named, and so is why a
// lock cannot be made where nothing stands in its way (a full disk, a folder that
// cannot be written), where another program would open the project unasked; the user
// decides. A project with something else in its lock's place (a link, a folder,
// another user's file) is not opened: the box says why and names the holder the file
// names. True when the project may open.
bool lock_project(const std::string& folder) {
    std::string holder;
    const ProjectLock lock = take_project_lock(folder, holder);
    const std::string named = holder.empty() ? std::string("?") : holder;
    if (lock == ProjectLock::taken_over) {
        push_status((std::string(in_language("Sperre der Projektmappe uebernommen, ihr Programm laeuft nicht mehr: ",
                                             "Project lock taken over, its program has ended: ")) +
                     named)
                        .c_str());
        return true;
    }
    if (lock == ProjectLock::unavailable && !project_lock_in_the_way()) {
        const std::string question = std::string(in_language("Die Projektmappe\n", "The project folder\n")) + folder +
            in_language("\nkann nicht gesperrt werden: ", "\ncannot be locked: ") + project_lock_failure() +
            in_language(".\nEin anderes vykorvane wuerde sie ungefragt zugleich oeffnen.\nTrotzdem oeffnen?",
                        ".\nAnother vykorvane would open it at the same time without asking.\nOpen it anyway?");
        return ask_yes_no(in_language("Projektmappe nicht gesperrt", "Project not locked"), "../../ico/orvane.png",
                          question);
    }
    if (lock == ProjectLock::unavailable) {
        const std::string named_holder = holder.empty()
            ? std::string()
            : std::string(in_language(" (Rechner und Prozess: ", " (host and process: ")) + holder + ")";
        const std::string text = std::string(in_language("Die Projektmappe\n", "The project folder\n")) + folder +
            in_language("\nkann nicht gesperrt werden: ", "\ncannot be locked: ") + project_lock_failure() +
            named_holder +
            in_language(".\nSie wird nicht geoeffnet: ein anderes vykorvane wuerde sie ungefragt zugleich oeffnen.",
                        ".\nIt is not opened: another vykorvane would open it at the same time without asking.");
        user_interface().show_message_box(
            MessageBoxKind::error, in_language("Projektmappe nicht gesperrt", "Project not locked"), text.c_str());
        return false;
    }
    if (lock != ProjectLock::held) return true;
    const std::string question = std::string(in_language("Die Projektmappe\n", "The project folder\n")) + folder +
        in_language("\nist in einem anderen vykorvane geoeffnet (Rechner und Prozess: ",
                    "\nis open in another vykorvane (host and process: ") +
        named +
        in_language(").\nZwei Programme auf einer Projektmappe vermischen ihre Dateien.\nTrotzdem oeffnen?",
                    ").\nTwo programs on one project mix their files.\nOpen it anyway?");
    return ask_yes_no(in_language("Projektmappe in Benutzung", "Project in use"), "../../ico/orvane.png", question);
}

// The damaged files of the opened project, each named with its line, and the files
// the user may not read, named apart: the project opens, but what breaks there is said
// before anything reads it again. Returns the line for the status bar, empty when
// every file reads whole.
std::string say_damaged_project_files(const std::string& folder) {
    std::vector<FormatError> damages;
    std::vector<FormatError> unreadable;
    for (FormatError& found : damaged_open_project_files(folder))
        (platform::read_permission_denied(found.file) ? unreadable : damages).push_back(std::move(found));
    if (damages.empty() && unreadable.empty()) return {};
    std::string text;
    // The box lists the files; the status bar names them, each list after its words.
    const auto list = [&text](const std::vector<FormatError>& files, const char* one, const char* several) {
        std::string names;
        if (files.empty()) return names;
        text += files.size() == 1 ? one : several;
        for (const FormatError& file : files) {
            text += file.text() + "\n";
            const std::size_t slash = file.file.find_last_of('/');
            names +=
                (names.empty() ? "" : ", ") + (slash == std::string::npos ? file.file : file.file.substr(slash + 1));
        }
        return names;
    };
    const std::string unreadable_names =
        list(unreadable, in_language("Eine Projektdatei ist nicht lesbar:\n", "A project file cannot be read:\n"),
             in_language("Projektdateien sind nicht lesbar:\n", "Project files cannot be read:\n"));
    const std::string damaged_names =
        list(damages, in_language("Eine Projektdatei ist beschaedigt:\n", "A project file is damaged:\n"),
             in_language("Projektdateien sind beschaedigt:\n", "Project files are damaged:\n"));
    text.pop_back();
    user_interface().show_message_box(MessageBoxKind::warning, in_language("Warnung", "warning"), text.c_str());
    std::string status = in_language("Projektmappe geoeffnet", "Project opened");
    if (!damaged_names.empty()) status += in_language(", beschaedigte Dateien: ", ", damaged files: ") + damaged_names;
    if (!unreadable_names.empty())
        status += in_language(", nicht lesbare Dateien: ", ", unreadable files: ") + unreadable_names;
    return status;
}

void run_project_dialog(ProjectDialogKind kind, DialogOrigin origin) {
    const bool is_new = kind == ProjectDialogKind::new_project;
    if (g_project_open == flag_on) {
        push_status(is_new || origin == DialogOrigin::menu
                        ? in_language("Bitte Projektmappe erst schliessen", "Please close project first")
                        : in_language("Bitte Projektmappe erst schliessen", "please close project first"));
        return;
    }
    if (origin == DialogOrigin::start_dialog) destroy_tracked(&g_start_dialog);
    build_project_dialog(kind);

    for (;;) {
        const gint response = run_modal_dialog(GTK_DIALOG(g_project_dialog));
        if (response == GTK_RESPONSE_OK && g_project_dialog) {
            const std::string folder = chosen_folder(g_folder_chooser);
            if (!accept_folder(kind, folder)) continue;
            if (!lock_project(folder)) {
                refuse_in_dialog(in_language("Projektmappe nicht geoeffnet", "Project not opened"));
                continue;
            }
            if (is_new) read_simulation_type_choice();
            // The folder may have gone since it was tested; the error is shown.
            if (set_project_folder(0, folder) != 0) continue;
            // 0: the structure file opened, though its read may have failed.
            const bool structure_opened = load_project_structure() == 0;
            // The assignment table belongs to this project, not to one opened before.
            read_project_materials();
            const std::string damaged = is_new ? std::string() : say_damaged_project_files(folder);
            // Said only once the project stands; a structure that could not be read
            // (its box named the line) leaves the project open without a model.
            if (structure_opened && g_structure_loaded != flag_on)
                push_status(in_language("Projektmappe geoeffnet, Struktur nicht geladen",
                                        "Project opened, structure not loaded"));
            else if (!damaged.empty())
                push_status(damaged.c_str());
            else
                push_status(is_new ? in_language("Leere Projektmappe gewaehlt", "Empty project chosen")
                                   : in_language("Projektmappe geoeffnet", "Project loaded"));
            destroy_project_dialog();
            show_main_window();
            return;
        }
        if (response == GTK_RESPONSE_CANCEL) {
            destroy_project_dialog();
            if (origin == DialogOrigin::start_dialog) {
                reset_after_start_dialog_cancel();
                show_start_dialog();
            } else {
                g_project_dir_chosen = flag_off;
            }
            show_main_window();
            return;
        }
        // Closed by its window frame: nothing changes, but the dialog goes, so no
        // modal window stays behind whose buttons nobody answers.
        destroy_project_dialog();
        return;
    }
}

GtkWidget* new_caption(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
    return label;
}

}  // namespace

// --- dialog parts ---

void add_folder_chooser() {
    g_folder_chooser = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(g_folder_chooser), read_workpath_folder().c_str());
    gtk_widget_set_size_request(g_folder_chooser, 500, 500);
    gtk_box_pack_start(GTK_BOX(g_project_dialog_box), g_folder_chooser, TRUE, TRUE, 5);
}

void add_project_info_button() {
    GtkWidget* button = new_icon_label_button("../../ico/beleuchtung_16.png",
                                              in_language("Projektinformationen", "Project information"));
    gtk_widget_set_tooltip_text(button, in_language("Projektinformationen laden", "Load project information"));
    gtk_widget_set_size_request(button, 300, -1);
    g_signal_connect(G_OBJECT(button), "clicked", G_CALLBACK(on_project_info_clicked), nullptr);
    gtk_box_pack_start(GTK_BOX(g_project_dialog_column), button, FALSE, FALSE, 5);
}

void add_simulation_type_box() {
    for (std::int32_t& offered : g_offered_simulation_types) offered = 0;
    // The types the solver page's question offers: linear always, the others when the
    // environment file names their add-on, so that a project made here can reach them.
    std::vector<std::string> rows;
    for (int type : solver_page_simulation_types()) {
        rows.emplace_back(type == simulation_linear_strength ? simulation_type_name(type)
                                                             : simulation_type_question_text(type));
        g_offered_simulation_types[type] = 1;
    }
    g_simulation_type_box = new_text_combo(rows);
    gtk_box_pack_start(GTK_BOX(g_project_dialog_box), g_simulation_type_box, FALSE, FALSE, 5);
}

void read_simulation_type_choice() {
    if (!g_simulation_type_box) return;
    const int row = gtk_combo_box_get_active(GTK_COMBO_BOX(g_simulation_type_box));
    int offered = 0;
    for (int type = 1; type <= 6; ++type) {
        offered += g_offered_simulation_types[type] == 1 ? 1 : 0;
        if (g_offered_simulation_types[type] == 1 && offered == row + 1) {
            g_simulation_type = type;
            return;
        }
    }
    // No row chosen: the only built-in analysis.
    g_simulation_type = simulation_linear_strength;
}

GtkWidget* build_project_info_panel() {
    const ProjectInformation info = read_project_information();
    GtkWidget* panel = gtk_vbox_new(FALSE, 5);
    gtk_container_set_border_width(GTK_CONTAINER(panel), 5);
    gtk_box_pack_start(GTK_BOX(panel), gtk_label_new(info.folder.c_str()), FALSE, FALSE, 5);

    const char* captions[5] = {
        in_language("Analyse: ", "Analysis: "),
        in_language("Anzahl Knoten: ", "Number of nodes: "),
        in_language("Anzahl Elemente: ", "Number of elements: "),
        "Material: ",
        in_language("Ergebnisse: ", "Results: "),
    };
    const std::string* values[5] = {&info.analysis, &info.node_count, &info.element_count, &info.material,
                                    &info.results};
    GtkWidget* table = new_table(5, 2, 5, 5);
    for (guint row = 0; row < 5; ++row) {
        gtk_table_attach_defaults(GTK_TABLE(table), new_caption(captions[row]), 0, 1, row, row + 1);
        gtk_table_attach_defaults(GTK_TABLE(table), new_caption(values[row]->c_str()), 1, 2, row, row + 1);
    }
    gtk_box_pack_start(GTK_BOX(panel), table, FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(panel), gtk_hseparator_new(), FALSE, FALSE, 5);

    if (!info.picture.empty()) {
        GtkWidget* picture = nullptr;
        if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_scale(info.picture.c_str(), 200, 200, FALSE, nullptr)) {
            picture = gtk_image_new_from_pixbuf(pixbuf);
            g_object_unref(pixbuf);
        } else {
            picture = gtk_image_new_from_file(info.picture.c_str());
        }
        gtk_box_pack_start(GTK_BOX(panel), picture, FALSE, FALSE, 5);
    }
    return panel;
}

// --- handlers ---

void on_start_new_project(GtkWidget*, gpointer) {
    run_project_dialog(ProjectDialogKind::new_project, DialogOrigin::start_dialog);
}

void on_start_open_project(GtkWidget*, gpointer) {
    run_project_dialog(ProjectDialogKind::open_project, DialogOrigin::start_dialog);
}

void on_menu_new_project(GtkWidget*, gpointer) {
    run_project_dialog(ProjectDialogKind::new_project, DialogOrigin::menu);
}

void on_menu_open_project(GtkWidget*, gpointer) {
    run_project_dialog(ProjectDialogKind::open_project, DialogOrigin::menu);
}

void on_project_info_clicked(GtkWidget*, gpointer) {
    if (!g_project_dialog || !g_project_dialog_box) return;
    // Kind 2 already makes the folder the project (WORKPATH, flags, path table).
    if (set_project_folder(2, chosen_folder(g_folder_chooser)) != 0) return;

    if (g_project_dialog_column) gtk_widget_destroy(g_project_dialog_column);
    g_project_dialog_column = gtk_vbox_new(FALSE, 5);
    add_project_info_button();
    gtk_box_pack_start(GTK_BOX(g_project_dialog_column), build_project_info_panel(), TRUE, TRUE, 5);
    gtk_box_pack_start(GTK_BOX(g_project_dialog_box), g_project_dialog_column, TRUE, TRUE, 5);
    gtk_widget_show_all(g_project_dialog);
}

void on_menu_close_project(GtkWidget*, gpointer) { close_project(); }

namespace {

// Every file of the folder goes: the user confirms first, seeing which folder and how
// many files.
bool confirm_remove_project_data() {
    return ask_yes_no(in_language("Projektdaten loeschen", "Remove project data"), "../../ico/loeschen.png",
                      remove_project_data_question());
}

}  // namespace

void on_menu_remove_project_data(GtkWidget*, gpointer) {
    // Without an open project the command refuses with its own message.
    if (g_project_open == flag_on && !confirm_remove_project_data()) {
        push_status(in_language("Projektdaten nicht geloescht", "Project data not removed"));
        return;
    }
    remove_project_data();
}

namespace {

enum class Question { yes, no, closed };

// Asks whether the files of the chosen target may be deleted.
Question ask_delete_target_files() {
    GtkWidget* question = gtk_dialog_new_with_buttons(nullptr, nullptr, GTK_DIALOG_MODAL, GTK_STOCK_YES,
                                                      GTK_RESPONSE_YES, GTK_STOCK_NO, GTK_RESPONSE_NO, nullptr);
    prepare_dialog(question, in_language("Bestaetigung Verzeichnisinhalt loeschen", "Accept to delete folder content"),
                   "../../ico/loeschen.png");
    gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_NO);
    GtkWidget* box = GTK_DIALOG(question)->vbox;
    gtk_box_pack_start(
        GTK_BOX(box),
        gtk_label_new(in_language("Das gewaehlte Verzeichnis enthaelt Dateien!", "The choosen folder contains files!")),
        FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(box),
                       gtk_label_new(in_language("\nSollen sie geloescht werden? Andernfalls muss ein neues "
                                                 "Verzeichnis gewaehlt werden!",
                                                 "\nDelete these files? In the other caseyou have to choose a new "
                                                 "folder!")),
                       FALSE, FALSE, 5);
    gtk_widget_show_all(question);
    const gint response = run_modal_dialog(GTK_DIALOG(question));
    gtk_widget_destroy(question);
    if (response == GTK_RESPONSE_YES) return Question::yes;
    if (response == GTK_RESPONSE_NO) return Question::no;
    return Question::closed;
}

}  // namespace

void on_menu_save_project_as(GtkWidget*, gpointer) {
    GtkWidget* dialog = new_ok_cancel_dialog(in_language("Projektmappe speichern unter", "Save project as"),
                                             "../../ico/speichern_16.png", GTK_RESPONSE_CANCEL);
    GtkWidget* chooser = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    if (!g_project_dir.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), g_project_dir.c_str());
    gtk_widget_set_size_request(chooser, 500, 500);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), chooser, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);

    for (;;) {
        if (run_modal_dialog(GTK_DIALOG(dialog)) != GTK_RESPONSE_OK) break;
        const std::string target = chosen_folder(chooser);
        const SaveTargetCheck check = check_save_project_as_target(target);
        if (check.kind == SaveTargetKind::refused) {
            // The project's own folder, the program folder or no folder: choose again.
            push_status(check.message.c_str());
            continue;
        }
        if (check.kind == SaveTargetKind::empty) {
            save_project_as(target, false);
            break;
        }
        const Question answer = ask_delete_target_files();
        if (answer == Question::closed) break;
        user_interface().show_main_window_again();
        if (answer == Question::no) continue;
        save_project_as(target, true);
        break;
    }
    gtk_widget_destroy(dialog);
    user_interface().show_main_window_again();
}
