// Read-only views of the project's input and result text files as pages of the main
// notebook, one row per line, with a close button. Each file has one viewer: while
// its page is open, choosing it again does nothing.
#pragma once

#include <gtk/gtk.h>

#include <cstdio>

// The scrolled view of an open file, which it reads to its end and closes; without
// a file, a scrolled window holding the label "keine Datei vorhanden" / "no file".
GtkWidget* build_text_file_view(std::FILE* file);

// The viewers, in the order of their menu items.
enum class TextViewer { i1, i2, i3, i5, o0, o1, o2, o3, o4 };

// The viewer's page while it is open, or nullptr.
GtkWidget* text_viewer_page(TextViewer viewer);

// Closes every open viewer: the files belong to the project they were read from.
void close_text_viewers();

// Preprocessor > Input data.
void on_menu_input_i1(GtkWidget* widget, gpointer data);
void on_menu_input_i2(GtkWidget* widget, gpointer data);
void on_menu_input_i3(GtkWidget* widget, gpointer data);
void on_menu_input_i5(GtkWidget* widget, gpointer data);
// Postprocessor > Output data.
void on_menu_output_o0(GtkWidget* widget, gpointer data);
void on_menu_output_o1(GtkWidget* widget, gpointer data);
void on_menu_output_o2(GtkWidget* widget, gpointer data);
void on_menu_output_o3(GtkWidget* widget, gpointer data);
void on_menu_output_o4(GtkWidget* widget, gpointer data);

// The close buttons of the pages.
void on_text_view_close_i1(GtkWidget* widget, gpointer data);
void on_text_view_close_i2(GtkWidget* widget, gpointer data);
void on_text_view_close_i3(GtkWidget* widget, gpointer data);
void on_text_view_close_i5(GtkWidget* widget, gpointer data);
void on_text_view_close_o0(GtkWidget* widget, gpointer data);
void on_text_view_close_o1(GtkWidget* widget, gpointer data);
void on_text_view_close_o2(GtkWidget* widget, gpointer data);
void on_text_view_close_o3(GtkWidget* widget, gpointer data);
void on_text_view_close_o4(GtkWidget* widget, gpointer data);
