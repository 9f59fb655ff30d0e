#include "vykorvane/view/gui/tool_panel_place.h"

#include "vykorvane/model/state_flags.h"
#include "vykorvane/view/view_state_commands.h"

namespace {

ToolPanelPlace g_place;
GtkWidget* g_panel = nullptr;
GtkWidget* g_panel_scroller = nullptr;  // around g_panel, in the place
int* g_panel_flag = nullptr;
bool g_preprocessor_hidden = false;
bool g_gives_way = false;

void on_tool_panel_destroyed(GtkWidget*, gpointer) {
    // Whoever destroys the panel takes its scroller along (a no-op while the scroller
    // itself is being destroyed with the window).
    if (g_panel_scroller) gtk_widget_destroy(g_panel_scroller);
    g_panel = nullptr;
    set_tool_panel_open(false);
    if (g_panel_flag) *g_panel_flag = 0;
    g_panel_flag = nullptr;
    g_gives_way = false;
}

}  // namespace

void set_tool_panel_place(const ToolPanelPlace& place) { g_place = place; }

GtkWidget* open_tool_panel(int* own_flag, bool hide_preprocessor) {
    if (g_tool_panel_open == flag_on || g_panel || !g_place.box) return nullptr;
    g_preprocessor_hidden =
        hide_preprocessor && g_place.suspend_preprocessor_panel && g_place.suspend_preprocessor_panel();
    g_panel = gtk_vbox_new(FALSE, 0);
    g_signal_connect(G_OBJECT(g_panel), "destroy", G_CALLBACK(on_tool_panel_destroyed), nullptr);
    // A panel wider than the place (the free mesher's statistics and credits beside its
    // parameters) scrolls sideways inside it: the place asks the window for no width of
    // its own, so the window keeps its size and the side panel beside the view stays in
    // sight. The panel's height is asked for whole.
    g_panel_scroller = gtk_scrolled_window_new(nullptr, nullptr);
    g_object_add_weak_pointer(G_OBJECT(g_panel_scroller), reinterpret_cast<gpointer*>(&g_panel_scroller));
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(g_panel_scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_NEVER);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(g_panel_scroller), g_panel);
    gtk_viewport_set_shadow_type(GTK_VIEWPORT(gtk_bin_get_child(GTK_BIN(g_panel_scroller))), GTK_SHADOW_NONE);
    gtk_box_pack_start(GTK_BOX(g_place.box), g_panel_scroller, FALSE, FALSE, 3);
    set_tool_panel_open(true);
    g_panel_flag = own_flag;
    if (own_flag) *own_flag = 1;
    return g_panel;
}

GtkWidget* current_tool_panel() { return g_panel; }

void close_tool_panel() {
    if (g_panel) gtk_widget_destroy(g_panel);
    if (g_preprocessor_hidden && g_place.resume_preprocessor_panel) g_place.resume_preprocessor_panel();
    g_preprocessor_hidden = false;
}

void let_tool_panel_give_way() { g_gives_way = g_panel != nullptr; }

void close_tool_panel_that_gives_way() {
    if (g_gives_way) close_tool_panel();
}
