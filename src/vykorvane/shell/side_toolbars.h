// The three optional toolbars below the main toolbar: import/export, view and
// preprocessor. A toolbar exists only while it is shown: hiding destroys it and
// showing builds it again at the end of the toolbar box.
#pragma once

#include <gtk/gtk.h>

// The box holding each toolbar while it is shown; nullptr otherwise.
extern GtkWidget* g_import_export_toolbar;
extern GtkWidget* g_view_toolbar;
extern GtkWidget* g_preprocessor_toolbar;

// Each builds its toolbar, appends it to the end of the toolbar box and keeps its
// box in its slot. Return 0.
int build_import_export_toolbar();
int build_view_toolbar();
int build_preprocessor_toolbar();

// At start: the toolbars whose environment flag is 1, in the order import/export,
// view, preprocessor.
void build_side_toolbars_from_flags();

// The check items of View > Toolbars: hide a shown toolbar, show a hidden one.
void on_menu_toolbar_import_export(GtkWidget* widget, gpointer data);
void on_menu_toolbar_view(GtkWidget* widget, gpointer data);
void on_menu_toolbar_preprocessor(GtkWidget* widget, gpointer data);
