// Every modal dialog of the program runs through run_modal_dialog, so that a test
// can answer it instead of a user.
#pragma once

#include <gtk/gtk.h>

// Runs the dialog modally and returns its response.
gint run_modal_dialog(GtkDialog* dialog);

// A test installs an answerer: it receives each dialog instead of the user and
// returns the response. nullptr restores the real modal run.
using ModalAnswerer = gint (*)(GtkDialog* dialog);
void set_modal_answerer(ModalAnswerer answerer);
