// The free meshing panel in the tool-panel place: the choice of TetGen or NETGEN,
// their parameters, "Create mesh", "Delete mesh" and close.
#pragma once

#include "vykorvane/mesh/free_mesher_run.h"
#include "vykorvane/mesh/mesh_commands.h"

#include <gtk/gtk.h>

// Preprocessor > "Mesh: Tetrahedrons", the side toolbar's and the Preprocessor
// panel's buttons: opens the panel when the project holds its geometry.
void start_free_mesher(GtkWidget* widget, gpointer data);

void on_free_mesher_selected(GtkTreeSelection* selection, gpointer data);
void on_free_mesh_create(GtkWidget* widget, gpointer data);
void on_free_mesh_delete(GtkWidget* widget, gpointer data);
void on_free_mesher_close(GtkWidget* widget, gpointer data);

// Takes the project's earlier mesh "vyki1mesh.txt" as its structure again: the file
// is copied over the structure file and loaded, and the open panel shows its
// statistics. Without the file, or when it cannot be read or copied, the project is
// left as it was and the status bar says why.
void load_previous_mesh();

// Where "Create mesh" works and which programs it starts (tests point it elsewhere).
void set_free_mesher_setup(const FreeMesherSetup& setup);

// The panel's widgets, for the tests: the chooser list, the size, fineness entries
// and NETGEN's time limit (nullptr when not shown) and the quadratic order's radio
// button.
struct FreeMesherWidgets {
    GtkWidget* list = nullptr;
    GtkWidget* size_entry = nullptr;
    GtkWidget* fineness_entry = nullptr;
    GtkWidget* time_limit = nullptr;
    GtkWidget* quadratic = nullptr;
    GtkWidget* parameters = nullptr;
    GtkWidget* statistics = nullptr;
};
const FreeMesherWidgets& free_mesher_widgets();
