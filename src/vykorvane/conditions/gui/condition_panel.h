// The condition panel in the tool-panel place: the kind list of the model's element
// family, add or delete, the value, a purge, the force distribution, the node selection
// by surface angle, the switch between the selection view and the condition view, and
// Apply, Save and Cancel. It edits the conditions of the chosen load case, which it
// reads from the project's files when it opens; Save writes them, Cancel drops every
// change made since.
#pragma once

#include <gtk/gtk.h>

// Preprocessor > "Constraints", the side toolbar's and the Preprocessor panel's buttons.
void show_boundary_condition_panel(GtkWidget* widget, gpointer data);

void on_bc_apply_clicked(GtkWidget* widget, gpointer data);
void on_bc_save_clicked(GtkWidget* widget, gpointer data);
void on_bc_cancel_clicked(GtkWidget* widget, gpointer data);
void on_bc_switch_clicked(GtkWidget* widget, gpointer data);
void on_bc_calculate_clicked(GtkWidget* widget, gpointer data);
void on_bc_unselect_clicked(GtkWidget* widget, gpointer data);

// The panel's widgets while it stands (nullptr otherwise), for the tests.
struct ConditionPanelWidgets {
    GtkWidget* panel = nullptr;
    GtkWidget* kind = nullptr;
    GtkWidget* operation = nullptr;
    GtkWidget* value = nullptr;
    GtkWidget* purge = nullptr;
    GtkWidget* distribution = nullptr;
    GtkWidget* angle = nullptr;
    GtkWidget* node = nullptr;
    GtkWidget* status = nullptr;
    GtkWidget* calculate = nullptr;
    GtkWidget* unselect = nullptr;
    GtkWidget* switch_view = nullptr;
    GtkWidget* apply = nullptr;
    GtkWidget* save = nullptr;
    GtkWidget* cancel = nullptr;
};
const ConditionPanelWidgets& condition_panel_widgets();
