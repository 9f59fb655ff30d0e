#include "vykorvane/shell/icon_label_box.h"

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
