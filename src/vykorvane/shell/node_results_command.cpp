/*
 * Opens a tool panel and fills it with node results; when open_tool_panel returns null, nothing is
 * filled.
 */
#include "vykorvane/shell/node_results_command.h"

#include "vykorvane/post/gui/node_results_panel.h"
#include "vykorvane/view/gui/tool_panel_place.h"

void show_node_results_panel(GtkWidget* /*widget*/, gpointer /*data*/) {
    GtkWidget* panel = open_tool_panel(nullptr, false);
    if (panel) fill_node_results_panel(panel, NodeResultsBuild::opening);
}
