// The Help menu's dialogs and the main toolbar's information and help buttons, and
// the presentation of the program that the start, welcome and about dialogs share.
// Every dialog is built when its handler runs and destroyed afterwards.
#pragma once

#include <gtk/gtk.h>

// The project-information and help-options dialogs while they are open.
extern GtkWidget* g_project_info_dialog;
extern GtkWidget* g_help_options_dialog;

// Texts of the program's presentation, in the current language.
const char* program_description_text();  // one line
const char* program_versions_text();     // solver and pre-/postprocessor, two lines
const char* program_release_text();
const char* program_web_text();
extern const char* const solver_version_text;  // "VYKR" and the version of the solver

// Appends the developers' credits to `vbox`: a heading and six lines, each aligned
// to the left and top with a horizontal padding of 50.
void add_credits_box(GtkWidget* vbox);

// Stacks the logo, the description, the credits, the versions, the release and the
// web address into `vbox` with 5 pixels of padding, as the start dialog and the
// welcome dialog show them.
void add_program_presentation(GtkWidget* vbox);

// Help > Project information and the toolbar button of the same name.
void on_menu_project_information(GtkWidget* widget, gpointer data);
// OK of the project-information dialog: destroys it.
void on_project_information_ok_clicked(GtkWidget* widget, gpointer data);
// The main toolbar's help button: the help-options dialog.
void on_toolbar_help(GtkWidget* widget, gpointer data);
// Cancel of the help-options dialog: destroys it.
void on_help_options_cancel_clicked(GtkWidget* widget, gpointer data);
// Help > Video manual and the first button of the help-options dialog.
void on_menu_video_manual(GtkWidget* widget, gpointer data);
// Help > Integrated Software.
void on_menu_integrated_software(GtkWidget* widget, gpointer data);
// Help > About VykOrvane.
void on_menu_about(GtkWidget* widget, gpointer data);
