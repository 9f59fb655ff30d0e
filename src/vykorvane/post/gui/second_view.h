// The second GL view on a page of the main notebook: its page and GL area (the
// temperature window creates them), the redraw request of the panels that change
// what both views show, and the removal of the page when a side panel opens or the
// project closes. The display-mode sharing of the two views is in view_sharing.h.
#pragma once

#include "vykorvane/view/view_sharing.h"

#include <gtk/gtk.h>

extern GtkWidget* g_second_view_page;  // the notebook page (a horizontal box)
extern GtkWidget* g_second_view_area;  // its GL area

// Invalidates the whole window of the second view's GL area, child windows included,
// so that it receives an expose event; draws nothing itself. Does nothing while the
// page is not open or its area has no window yet.
void redraw_second_view();

// Takes the second view's page out of the main notebook when it is open and clears
// g_second_view_open.
void remove_second_view_page();
