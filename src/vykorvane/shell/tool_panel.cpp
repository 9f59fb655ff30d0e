/*
 * Fills a newly opened tool panel with the node results; without a panel nothing is filled.
 */
#include "vykorvane/shell/tool_panel.h"

#include "vykorvane/post/node_results_panel.h"
#include "vykorvane/view/tool_panel.h"

void show_node_results_panel(GtkWidget* /*widget*/, gpointer /*data*/) {
    GtkWidget* panel = open_tool_panel(nullptr, false);
    if (panel) fill_node_results_panel(panel, NodeResultsBuild::opening);
}
