// The face of buttons and notebook tabs: a small picture beside a text.
#pragma once

#include <gtk/gtk.h>

// A new horizontal box (border 2) holding the image of `image_file` and a label
// with `text`, each packed at the start without expanding and with 3 pixels of
// padding. Both children are shown, the box itself is not. A missing picture file
// shows the toolkit's broken-image placeholder.
GtkWidget* new_icon_label_box(const char* image_file, const char* text);

// A button whose face is new_icon_label_box(image_file, text).
GtkWidget* new_icon_label_button(const char* image_file, const char* text);

// A command button: the face of new_icon_label_button with the text, and the
// tooltip, in the user's language, and `handler` connected to "clicked".
GtkWidget* new_command_button(const char* image_file, const char* german, const char* english, const char* german_tip,
                              const char* english_tip, GCallback handler);
