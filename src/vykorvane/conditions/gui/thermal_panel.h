// The thermal condition panel in the tool-panel place: a temperature in degrees
// Celsius or kelvin on the selected nodes or the faces of the angle search, written
// into "vykti1.txt" by Save. No menu, toolbar or panel offers it.
#pragma once

#include <gtk/gtk.h>

extern int g_thermal_panel_open;

void show_thermal_condition_panel(GtkWidget* widget, gpointer data);
void on_thermal_apply_clicked(GtkWidget* widget, gpointer data);
void on_thermal_save_clicked(GtkWidget* widget, gpointer data);
void on_thermal_close_clicked(GtkWidget* widget, gpointer data);

// The panel's widgets while it stands (nullptr otherwise), for the tests.
struct ThermalPanelWidgets {
    GtkWidget* panel = nullptr;
    GtkWidget* kind = nullptr;
    GtkWidget* operation = nullptr;
    GtkWidget* value = nullptr;
    GtkWidget* purge = nullptr;
    GtkWidget* angle = nullptr;
    GtkWidget* label = nullptr;
    GtkWidget* apply = nullptr;
    GtkWidget* save = nullptr;
    GtkWidget* close = nullptr;
};
const ThermalPanelWidgets& thermal_panel_widgets();
