// The load-case list of the side panels: a two-column list of the project's load
// cases (linear analysis), load steps (nonlinear) or eigenfrequencies (free
// vibration). Choosing a row marks the data of the case stale, so the next redraw
// reads its constraints, loads and results again.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

extern std::int32_t g_loadcase_count;         // rows of the list, from "vykmanage.txt"
extern std::string g_selected_loadcase_name;  // the Name column of the row chosen last
extern GtkWidget* g_loadcase_list_box;        // the list and its label

// Builds the list into the side panel `panel`. mode 2 first removes the list built before;
// kind 1 puts a "--" row (no case) first, kind 2 makes it a result list (a choice
// marks the results stale as well). Returns 0 when built, 1 when the management
// file cannot be read or the simulation type has no list (the condition symbols are
// toggled instead), 2 when a key is missing, 3 when there is no panel to put it into
// (nothing built).
int build_loadcase_list(GtkWidget* panel, int mode, int kind);

// "changed" of the list's selection.
void on_loadcase_row_changed(GtkTreeSelection* selection, gpointer data);
