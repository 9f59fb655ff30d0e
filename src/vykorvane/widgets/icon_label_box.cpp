#include "vykorvane/widgets/icon_label_box.h"

#include "vykorvane/model/language.h"

GtkWidget* new_icon_label_box(const char* image_file, const char* text) {
    GtkWidget* box = gtk_hbox_new(FALSE, 0);
    gtk_container_set_border_width(GTK_CONTAINER(box), 2);
    GtkWidget* image = gtk_image_new_from_file(image_file);
    GtkWidget* label = gtk_label_new(text);
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 3);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 3);
    gtk_widget_show(image);
    gtk_widget_show(label);
    return box;
}

GtkWidget* new_icon_label_button(const char* image_file, const char* text) {
    GtkWidget* button = gtk_button_new();
    GtkWidget* face = new_icon_label_box(image_file, text);
    gtk_container_add(GTK_CONTAINER(button), face);
    gtk_widget_show(face);
    return button;
}

GtkWidget* new_command_button(const char* image_file, const char* german, const char* english, const char* german_tip,
                              const char* english_tip, GCallback handler) {
    GtkWidget* button = new_icon_label_button(image_file, in_language(german, english));
    gtk_widget_set_tooltip_text(button, in_language(german_tip, english_tip));
    g_signal_connect(G_OBJECT(button), "clicked", handler, nullptr);
    return button;
}
