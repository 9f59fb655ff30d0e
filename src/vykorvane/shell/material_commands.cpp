/*
 * Hands both material commands on to their page functions, giving each the main notebook to work
 * in.
 */
#include "vykorvane/shell/material_commands.h"

#include "vykorvane/material/gui/material_pages.h"
#include "vykorvane/shell/main_window.h"

void on_show_material_database(GtkWidget*, gpointer) { show_material_database_page(g_main_notebook); }

void on_show_material_assignment(GtkWidget*, gpointer) { show_material_assignment_page(g_main_notebook); }
