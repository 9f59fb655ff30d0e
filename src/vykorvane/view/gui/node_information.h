// The node-information panel below the 3-D view: it lists the number and the stored
// coordinates of the picked nodes. View > Labels > Pick nodes (and its side-toolbar
// button) opens it and, used again, closes it; while it is open the view shows the
// picking display.
#pragma once

#include "vykorvane/view/view_state_commands.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

// The place of the tool panels below the GL area; the shell sets it when it builds the
// main window.
extern GtkWidget* g_tool_panel_place;

// The rows the list shows for the current selection: number ("%ld") and x, y, z
// ("%lg") of every selected node in ascending order, then one empty row.
std::vector<std::vector<std::string>> node_info_rows();

void on_menu_label_pick_nodes(GtkWidget* widget, gpointer data);
void on_node_info_show_clicked(GtkWidget* widget, gpointer data);
void on_node_info_clear_clicked(GtkWidget* widget, gpointer data);
void on_node_info_close(GtkWidget* widget, gpointer data);
void show_node_info_list();

// Takes the panel away without touching the selection or the view (the label switches
// and "No labels" close it this way); nothing when it is not shown.
void remove_node_info_panel();

// The tree view of the shown panel, or nullptr.
GtkWidget* node_info_tree_view();
