// The load-case commands of the Preprocessor panel: the name dialog that adds a case or
// renames the chosen one, Remove, and the "Manage loadcases" dialog of the combinations.
#pragma once

#include <gtk/gtk.h>

// Mode 0 adds a case, mode 1 renames the chosen one. 3 refused while two or more
// cases exist, 2 the "--" row was to be renamed, 1 a second case was refused (one
// case at a time), 0 otherwise.
int show_loadcase_dialog(int mode);

void on_add_loadcase_clicked(GtkWidget* widget, gpointer data);
void on_delete_loadcase_clicked(GtkWidget* widget, gpointer data);
// "row-activated" of the load-case list: renames the case of the row.
void on_edit_loadcase_activated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn* column, gpointer data);

// The combinations dialog; its four buttons and the list's choice.
void show_loadcase_manager(GtkWidget* widget, gpointer data);
void on_add_case_to_combination(GtkWidget* widget, gpointer data);
void on_remove_case_from_combination(GtkWidget* widget, gpointer data);
void on_new_combination(GtkWidget* widget, gpointer data);
void on_delete_combination(GtkWidget* widget, gpointer data);
void on_combination_row_changed(GtkTreeSelection* selection, gpointer data);

// The name entry of the dialog that stands (nullptr otherwise), and the combination
// list of the manager, for the tests.
GtkWidget* loadcase_name_entry();
GtkWidget* combination_list_view();
