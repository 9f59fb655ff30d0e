#include "vykorvane/mesh/gui/mesh_check.h"

#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/widgets/panel_parts.h"

#include <cerrno>
#include <cstdio>

namespace {

constexpr int box_padding = 3;

GtkWidget* properties_box() {
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    pack(box, new_left_label(in_language("Netzeigenschaften:", "Meshoptions:")), 5);
    const std::string nodes =
        std::string(in_language("Anzahl an Knoten: ", "number of nodes: ")) + std::to_string(g_node_count);
    const std::string type = std::string(in_language("Elementtyp: ", "typ of element: ")) +
        std::to_string(g_element_count > 0 ? g_element_types[1] : 0);
    const std::string elements =
        std::string(in_language("Anzahl an Elementen: ", "number of elements: ")) + std::to_string(g_element_count);
    for (const std::string* text : {&nodes, &type, &elements}) pack(box, new_left_label(text->c_str()), 3);
    return box;
}

GtkWidget* results_box(long bad) {
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    pack(box, new_left_label(in_language("Ergebnisse des Netzchecks:", "results of the mesh check:")), 5);
    const std::string count =
        std::string(in_language("Anzahl an schadhaften Elemente: ", "number of bad elements ")) + std::to_string(bad);
    const std::string percent =
        std::string(in_language("Prozentsatz: ", "percent ")) + bad_element_percentage(bad, g_element_count) + " %";
    pack(box, new_left_label(count.c_str()), 3);
    pack(box, new_left_label(percent.c_str()), 3);
    return box;
}

// Asks before a file is replaced: true for Yes.
bool may_overwrite(const std::string& path) {
    const std::string text = std::string(in_language("Die Datei\n", "The file\n")) + path +
        in_language("\nexistiert bereits. Ueberschreiben?", "\nexists already. Overwrite it?");
    GtkWidget* box = gtk_message_dialog_new(dialog_parent(), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
                                            GTK_BUTTONS_YES_NO, "%s", text.c_str());
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    const gint answer = run_modal_dialog(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    return answer == GTK_RESPONSE_YES;
}

}  // namespace

std::string bad_element_percentage(long bad, long elements) {
    const float percent = elements > 0 ? static_cast<float>(bad) / static_cast<float>(elements) * 100.0f : 0.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.2lf", static_cast<double>(percent));
    return text;
}

void show_mesh_check_dialog(GtkWidget*, gpointer) {
    if (g_tool_panel_open == flag_on) return;
    if (g_structure_loaded != flag_on) {
        say(in_language("Keine FE-Struktur geladen", "No FE-structure loaded"));
        return;
    }
    // The counts refer to the whole model; the switch refuses once the checker is open.
    if (g_surface_view_state == surface_view_surface) toggle_surface_set();
    GtkWidget* panel = open_tool_panel(&g_mesh_check_open, false);
    if (!panel) return;

    const long bad = check_mesh();
    say(std::string(in_language("Netzcheckerreport: ", "mesh check report: ")) + std::to_string(bad) +
        in_language(" nicht rechenbare Elemente", " no calculated element"));

    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    // Without the structure file in the project the properties are left out.
    if (platform::file_exists(g_project_paths[path_structure])) {
        pack(row, properties_box(), box_padding);
        pack(row, gtk_vseparator_new(), 5);
    }
    pack(row, results_box(bad), box_padding);
    pack(row, gtk_vseparator_new(), 5);
    pack(row, gtk_image_new_from_file(bad != 0 ? "../../ico/cancel.png" : "../../ico/okay.png"), 5);
    pack(row, gtk_vseparator_new(), 5);
    GtkWidget* buttons = gtk_vbox_new(FALSE, 0);
    pack(buttons,
         panel_button("../../ico/speichern_12.png", in_language("speichern", "save"),
                      in_language("Error-Elemente und deren Knoten speichern", "Save error-elements and there nodes"),
                      G_CALLBACK(on_mesh_check_save)),
         5);
    pack(buttons,
         panel_button("../../ico/schliessen_12.png", in_language("schliessen", "cancel"),
                      in_language("Netzchecker schliessen", "Close mesh checker"), G_CALLBACK(on_mesh_check_close)),
         3);
    pack(row, buttons, box_padding);

    pack(panel, gtk_hseparator_new(), 5);
    pack(panel, row, box_padding);
    user_interface().show_main_window();
    redraw_main_view();
}

void on_mesh_check_save(GtkWidget*, gpointer) {
    say(in_language("Exportdatei waehlen", "choose Export-File"));
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        in_language("Error-Elements Export Struktur", "Error-Elements structur"), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE,
        "gtk-ok", GTK_RESPONSE_OK, "gtk-cancel", GTK_RESPONSE_CANCEL, nullptr);
    if (!g_project_dir.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), g_project_dir.c_str());
    gtk_window_set_position(GTK_WINDOW(chooser), GTK_WIN_POS_CENTER);
    set_window_icon(chooser, "../../ico/csv.png");
    const gint response = run_modal_dialog(GTK_DIALOG(chooser));
    std::string path;
    if (response == GTK_RESPONSE_OK) {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        if (name) path = name;
        g_free(name);
    }
    gtk_widget_destroy(chooser);

    if (response == GTK_RESPONSE_CANCEL || (response == GTK_RESPONSE_OK && path.empty())) {
        say(in_language("Exportierung abgebrochen", "export canceled"));
    } else if (response == GTK_RESPONSE_OK) {
        if (platform::file_exists(path) && !may_overwrite(path)) {
            say(in_language("Exportierung abgebrochen", "export canceled"));
        } else if (export_marked_elements(path)) {
            say(is_german() ? "error-Elemente nach " + path + " exportiert" : "error-elements exported to " + path);
        } else {
            // The file that stood there is kept; the reason is the system's (a full disk).
            const std::string reason = " (" + error_reason(errno) + ")";
            say(is_german() ? "Export fehlgeschlagen: " + path + " kann nicht geschrieben werden" + reason
                            : "Export failed: cannot write " + path + reason);
        }
    } else {
        // The chooser's window was closed: nothing written, nothing said.
        return;
    }
    redraw_main_view();
}

void on_mesh_check_close(GtkWidget*, gpointer) {
    close_tool_panel();
    end_mesh_check();
    say("");
    redraw_main_view();
}
