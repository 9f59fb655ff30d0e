// The cross-section calculator: a modal dialog that computes the seven section
// values of a standard profile and, on OK, hands them to the seven value entries of
// the element-parameter page.
#pragma once

#include <gtk/gtk.h>

// Runs the dialog; on OK the entries (QPARA, Iyy, ymax, Izz, zmax, It, Wt; a null
// handle is skipped) receive the last results.
void run_cross_section_calculator(GtkWidget* const value_entries[7]);

// The widgets of the open dialog, for the handlers (and for tests that answer it).
struct CrossSectionDialog {
    GtkWidget* dialog = nullptr;
    GtkWidget* profile_list = nullptr;
    GtkWidget* inputs[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    GtkWidget* results[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    GtkWidget* apply = nullptr;
    GtkWidget* calculate = nullptr;
};
const CrossSectionDialog& cross_section_dialog();
