// The GTK side of the boxes that the model core asks for.
#pragma once

#include "vykorvane/widgets/dialog_support.h"

#include <gtk/gtk.h>

// Initialises the toolkit with the command line and installs the GTK boxes; false
// when there is no display, in which case the console boxes stay in use.
bool start_toolkit(int* argc, char*** argv);

// Installs the GTK implementation of the core's user interface.
void install_gtk_user_interface();
