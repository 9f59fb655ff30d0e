#include "vykorvane/shell/launcher_handlers.h"

#include "vykorvane/model/language.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/start_dialog.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"

#define VYK_DOCUMENT_HANDLER(name, document) \
    void name(GtkWidget*, gpointer) { start_launch(document_launch(Document::document)); }

VYK_DOCUMENT_HANDLER(on_menu_example_piston_rod, example_piston_rod)
VYK_DOCUMENT_HANDLER(on_menu_example_electrical_tower, example_electrical_tower)
VYK_DOCUMENT_HANDLER(on_menu_example_fork_wrench, example_fork_wrench)
VYK_DOCUMENT_HANDLER(on_menu_example_square_end_liner, example_square_end_liner)
VYK_DOCUMENT_HANDLER(on_menu_example_piston, example_piston)
VYK_DOCUMENT_HANDLER(on_menu_example_crane_girder, example_crane_girder)
VYK_DOCUMENT_HANDLER(on_menu_example_plate_segment, example_plate_segment)
VYK_DOCUMENT_HANDLER(on_menu_example_clamping_disc, example_clamping_disc)
VYK_DOCUMENT_HANDLER(on_menu_example_motorcycle_crank, example_motorcycle_crank)
VYK_DOCUMENT_HANDLER(on_menu_example_pinion, example_pinion)
VYK_DOCUMENT_HANDLER(on_menu_example_cycle_plate, example_cycle_plate)
VYK_DOCUMENT_HANDLER(on_menu_example_tooth_base_load, example_tooth_base_load)
VYK_DOCUMENT_HANDLER(on_menu_example_crane, example_crane)
VYK_DOCUMENT_HANDLER(on_menu_element_library, element_library)
VYK_DOCUMENT_HANDLER(on_menu_user_manual, user_manual)
VYK_DOCUMENT_HANDLER(on_menu_theory_manual, theory_manual)

#undef VYK_DOCUMENT_HANDLER

void on_video_quick_linear_clicked(GtkWidget*, gpointer) { start_launch(video_launch(Video::quick_linear)); }
void on_video_quick_eigv_clicked(GtkWidget*, gpointer) { start_launch(video_launch(Video::quick_eigv)); }
void on_video_picking_clicked(GtkWidget*, gpointer) { start_launch(video_launch(Video::picking)); }
void on_video_views_clicked(GtkWidget*, gpointer) { start_launch(video_launch(Video::views)); }
void on_video_node_information_clicked(GtkWidget*, gpointer) { start_launch(video_launch(Video::node_information)); }

void on_menu_homepage(GtkWidget*, gpointer) { start_launch(web_launch(WebPage::homepage)); }
void on_menu_bulletin_board(GtkWidget*, gpointer) { start_launch(web_launch(WebPage::bulletin_board)); }
void on_menu_email(GtkWidget*, gpointer) { start_launch(web_launch(WebPage::email)); }

void show_quickstart_help() {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(in_language("Schnellstart Hilfe", "Quickstart help"), nullptr,
                                                    GTK_DIALOG_MODAL, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, nullptr);
    prepare_dialog(dialog, in_language("Schnellstart Hilfe", "Quickstart help"), "../../ico/orvane.png");
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);

    // Only the linear column is offered: the free-vibration video has no window yet.
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    auto add = [column](GtkWidget* child) { gtk_box_pack_start(GTK_BOX(column), child, FALSE, FALSE, 3); };
    add(gtk_label_new(in_language("Lineare Festigkeitsrechnung", "Linear strength determination")));
    add(gtk_image_new_from_file(
        in_language("../../ico/Schnellstart_linear_de.png", "../../ico/Schnellstart_linear_en.png")));
    add(gtk_hseparator_new());
    add(gtk_label_new(in_language("KAVRO - lineare Festigkeitsrechnung - Workflow",
                                  "KAVRO - linear strength determination - workflow")));
    add(gtk_image_new_from_file(in_language("../../ico/linear_pro_de.png", "../../ico/linear_pro_en.png")));
    add(gtk_hseparator_new());
    GtkWidget* video = new_icon_label_button(
        "../../ico/video_16.png",
        in_language("Video starten - lineare Festigkeitsrechnung", "Start video - linear strength determination"));
    gtk_widget_set_tooltip_text(video,
                                in_language("Video ueber \"lineare Festigkeitsrechnung\" starten",
                                            "Start video about \"linear strength determination\""));
    g_signal_connect(G_OBJECT(video), "clicked", G_CALLBACK(on_video_quick_linear_clicked), nullptr);
    add(video);

    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), column, FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(GTK_DIALOG(dialog)->vbox), row, FALSE, FALSE, 0);
    gtk_widget_show_all(dialog);
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    if (response != GTK_RESPONSE_CANCEL) return;
    // Cancel gives a fresh start dialog; closing by the frame leaves it as it was.
    if (g_start_dialog && GTK_WIDGET_REALIZED(g_start_dialog)) destroy_tracked(&g_start_dialog);
    show_start_dialog();
}

void on_start_quickstart_help(GtkWidget*, gpointer) { show_quickstart_help(); }
