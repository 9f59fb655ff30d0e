// The element-parameter page of the main notebook: element ranges get their
// cross-section values, kept in the project's "vykelp.txt".
#pragma once

#include <gtk/gtk.h>

// Opens the page in `notebook` (the main notebook), or switches to it when it is
// open. A model whose elements need no parameters opens no page.
void open_element_parameter_page(GtkWidget* notebook);

// Takes the page out of its notebook and drops unsaved changes (Close, a project closes).
void close_element_parameter_page();

// The page while it is open, else nullptr.
GtkWidget* element_parameter_page();
