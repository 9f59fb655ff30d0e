// The handlers that open the manuals, the examples, the help videos, the web pages
// and the overview text in outside programs, started detached; and the quick-start
// help window of the start dialog. No handler reports anything: when there is
// nothing to start, nothing happens.
#pragma once

#include "vykorvane/model/launchers.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

// Help > Examples.
void on_menu_example_piston_rod(GtkWidget* widget, gpointer data);
void on_menu_example_electrical_tower(GtkWidget* widget, gpointer data);
void on_menu_example_fork_wrench(GtkWidget* widget, gpointer data);
void on_menu_example_square_end_liner(GtkWidget* widget, gpointer data);
void on_menu_example_piston(GtkWidget* widget, gpointer data);
void on_menu_example_crane_girder(GtkWidget* widget, gpointer data);
void on_menu_example_plate_segment(GtkWidget* widget, gpointer data);
void on_menu_example_clamping_disc(GtkWidget* widget, gpointer data);
void on_menu_example_motorcycle_crank(GtkWidget* widget, gpointer data);
void on_menu_example_pinion(GtkWidget* widget, gpointer data);
void on_menu_example_cycle_plate(GtkWidget* widget, gpointer data);
void on_menu_example_tooth_base_load(GtkWidget* widget, gpointer data);
void on_menu_example_crane(GtkWidget* widget, gpointer data);
// Help menu items and the buttons of the help-options dialog.
void on_menu_element_library(GtkWidget* widget, gpointer data);
void on_menu_user_manual(GtkWidget* widget, gpointer data);
void on_menu_theory_manual(GtkWidget* widget, gpointer data);

// The help videos.
void on_video_quick_linear_clicked(GtkWidget* widget, gpointer data);
void on_video_quick_eigv_clicked(GtkWidget* widget, gpointer data);
void on_video_picking_clicked(GtkWidget* widget, gpointer data);
void on_video_views_clicked(GtkWidget* widget, gpointer data);
void on_video_node_information_clicked(GtkWidget* widget, gpointer data);

// Help > Support.
void on_menu_homepage(GtkWidget* widget, gpointer data);
void on_menu_bulletin_board(GtkWidget* widget, gpointer data);
void on_menu_email(GtkWidget* widget, gpointer data);

// The quick-start window; Cancel gives the user a fresh start dialog.
void show_quickstart_help();
// The start dialog's quick-start button.
void on_start_quickstart_help(GtkWidget* widget, gpointer data);
