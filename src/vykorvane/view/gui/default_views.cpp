#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/view_state_commands.h"

void on_menu_view_xy(GtkWidget* /*widget*/, gpointer /*data*/) {
    show_default_view(DefaultViewPlane::xy);
    redraw_main_view();
}
void on_menu_view_xz(GtkWidget* /*widget*/, gpointer /*data*/) {
    show_default_view(DefaultViewPlane::xz);
    redraw_main_view();
}
void on_menu_view_yz(GtkWidget* /*widget*/, gpointer /*data*/) {
    show_default_view(DefaultViewPlane::yz);
    redraw_main_view();
}
