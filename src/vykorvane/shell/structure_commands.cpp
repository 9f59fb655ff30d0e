/*
 * Forwards one menu command to the element parameter page, passing g_main_notebook along.
 */
#include "vykorvane/shell/structure_commands.h"

#include "vykorvane/shell/main_window.h"
#include "vykorvane/structure/gui/element_parameter_page.h"

void on_open_element_parameter_page(GtkWidget*, gpointer) { open_element_parameter_page(g_main_notebook); }
