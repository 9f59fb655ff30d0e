// The import and export commands of the File menu, the import/export side toolbar
// and the import/export side panel: thin handlers that ask for the file and kind,
// run the conversions of exchange_runs.h and report on the status bar.
#pragma once

#include <gtk/gtk.h>

#include <vector>

void on_menu_import_step_iges(GtkWidget* widget, gpointer data);
void on_menu_import_stl(GtkWidget* widget, gpointer data);
void on_menu_import_dxf(GtkWidget* widget, gpointer data);
void on_menu_import_nastran(GtkWidget* widget, gpointer data);
void on_menu_import_abaqus(GtkWidget* widget, gpointer data);
void on_menu_import_ansys(GtkWidget* widget, gpointer data);
void on_menu_import_cosmos(GtkWidget* widget, gpointer data);
void on_menu_import_input_file(GtkWidget* widget, gpointer data);

void on_menu_export_stl(GtkWidget* widget, gpointer data);
void on_menu_export_abaqus(GtkWidget* widget, gpointer data);
void on_menu_export_dxf(GtkWidget* widget, gpointer data);
// Copies the material database to a chosen file. No menu item, button or panel
// reaches it: the database is edited in the material pages, not handed out.
void on_menu_export_material_database(GtkWidget* widget, gpointer data);
// The picture command; the shell defines it, as only the shell knows whether a side
// panel stands beside the view, and it calls export_picture with that.
void on_menu_export_picture(GtkWidget* widget, gpointer data);
// Refused while a side panel is open; otherwise asks for the file and writes the
// main view as a BMP picture.
void export_picture(bool side_panel_open);

// The main view drawn again and read back from its back buffer: width x height RGB
// pixels, bottom row first, without row padding. false without a GL context.
bool read_main_view_pixels(std::vector<unsigned char>& rgb, int& width, int& height);
