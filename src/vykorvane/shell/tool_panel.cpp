#include "vykorvane/shell/tool_panel.h"

#include "vykorvane/post/node_results_panel.h"
#include "vykorvane/shell/main_window.h"

GtkWidget* g_tool_panel = nullptr;
int g_tool_panel_open = 0;

namespace {

void on_tool_panel_destroyed(GtkWidget*, gpointer) { g_tool_panel_open = 0; }

}  // namespace

GtkWidget* begin_tool_panel() {
    if (g_tool_panel_open == 1 || !g_tool_panel_box) return nullptr;
    g_tool_panel_open = 1;
    g_tool_panel = gtk_vbox_new(FALSE, 0);
    g_object_add_weak_pointer(G_OBJECT(g_tool_panel), reinterpret_cast<gpointer*>(&g_tool_panel));
    g_signal_connect(G_OBJECT(g_tool_panel), "destroy", G_CALLBACK(on_tool_panel_destroyed), nullptr);
    gtk_box_pack_start(GTK_BOX(g_tool_panel_box), g_tool_panel, FALSE, FALSE, 0);
    return g_tool_panel;
}

void show_node_results_panel(GtkWidget* /*widget*/, gpointer /*data*/) {
    GtkWidget* panel = begin_tool_panel();
    if (panel) fill_node_results_panel(panel, NodeResultsBuild::opening);
}
