#include "vykorvane/shell/start_dialog.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/shell/help_dialogs.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/shell/launcher_handlers.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/shell/project_dialogs.h"

GtkWidget* g_start_dialog = nullptr;

int show_start_dialog() {
    g_project_dir_chosen = flag_off;
    GtkWidget* dialog = gtk_dialog_new();
    prepare_dialog(dialog, "Vyk Orvane V1c", "../../ico/orvane_16.png");
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    track_widget(dialog, &g_start_dialog);

    GtkWidget* box = GTK_DIALOG(dialog)->vbox;
    add_program_presentation(box);
    gtk_box_pack_start(GTK_BOX(box), gtk_hseparator_new(), FALSE, FALSE, 5);

    GtkWidget* table = new_table(2, 2, 5, 5);
    GtkWidget* new_button = new_icon_label_button("../../ico/neu.png", in_language("Neu", "New"));
    gtk_widget_set_tooltip_text(new_button, in_language("Neues Projekt erstellen", "Create new project"));
    g_signal_connect(G_OBJECT(new_button), "clicked", G_CALLBACK(on_start_new_project), nullptr);
    GtkWidget* open_button = new_icon_label_button("../../ico/folder16x16.png", in_language("Oeffnen", "Open"));
    gtk_widget_set_tooltip_text(open_button, in_language("Vorhandenes Projekt oeffnen", "Open existing project"));
    g_signal_connect(G_OBJECT(open_button), "clicked", G_CALLBACK(on_start_open_project), nullptr);
    gtk_table_attach_defaults(GTK_TABLE(table), new_button, 0, 1, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(table), open_button, 0, 1, 1, 2);
    gtk_table_attach_defaults(
        GTK_TABLE(table), gtk_label_new(in_language("Neues Projekt erstellen", "Create a new project")), 1, 2, 0, 1);
    gtk_table_attach_defaults(GTK_TABLE(table),
                              gtk_label_new(in_language("Vorhandenes Projekt oeffnen", "Open existing project")), 1, 2,
                              1, 2);
    gtk_box_pack_start(GTK_BOX(box), table, FALSE, FALSE, 5);
    gtk_box_pack_start(GTK_BOX(box), gtk_hseparator_new(), FALSE, FALSE, 5);

    GtkWidget* help_button =
        new_icon_label_button("../../ico/SOS_16.png", in_language("Schnellstart Hilfe", "Quickstart help"));
    gtk_widget_set_tooltip_text(help_button, in_language("Schnellstarthilfe durch Videos", "Quickstart help by video"));
    g_signal_connect(G_OBJECT(help_button), "clicked", G_CALLBACK(on_start_quickstart_help), nullptr);
    gtk_box_pack_start(GTK_BOX(box), help_button, FALSE, FALSE, 5);

    gtk_widget_show_all(dialog);
    // The dialog has no response of its own: its run ends when New or Open destroys
    // it, or when the user closes it by its frame.
    run_modal_dialog(GTK_DIALOG(dialog));
    if (g_start_dialog == dialog) destroy_tracked(&g_start_dialog);
    return 0;
}
