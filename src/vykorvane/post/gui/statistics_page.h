// The statistics page of the main notebook: the histogram of the stress result the
// postprocessor shows, drawn in a GL area of its own, with the frequency kind, the
// class count, an apply button, the CSV export, the load cases of the results and
// the table of the classes. The shell appends the page to the notebook; the
// histogram state (histogram.h) outlives it.
#pragma once

#include <gtk/gtk.h>

// Reads the stresses the display mode needs while they are stale, computes the
// classes and builds the page (a vertical box). nullptr, with "OpenGL geht nicht!"
// on standard output, when the display offers no OpenGL.
GtkWidget* build_statistics_page();

// Asks for an expose of the histogram area while the page exists, after the step that
// reads what the histogram needs; draws nothing. Several requests give one step.
void redraw_stats_view();

// The apply button's work: the frequency kind and class count of the page, the
// classes computed again and the table rebuilt. 1 when the count is refused (the
// status bar says why; only the kind is taken), else 0.
int apply_statistics_settings();

// Draws the diagram of the current classes into the current GL context, whose
// projection is the histogram's (x -100 to 100, y from the display settings).
void draw_histogram();

// One frame of the histogram into the back buffer of `area`'s context, without the
// buffer swap: the background and the logo, then the diagram of the classes of what
// the arrays hold. It reads no file: a frame that finds the stresses not ready (a load
// case chosen since, stresses marked stale or held for another project) ends there and
// asks for the reading step, which redraws when it read anything. False when the
// frame ended without the diagram.
bool render_histogram_view(GtkWidget* area);

// The signal handlers of the page.
void on_stats_view_realize(GtkWidget* widget, gpointer data);
gboolean on_stats_view_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data);
gboolean on_stats_view_expose(GtkWidget* widget, GdkEventExpose* event, gpointer data);
void on_stats_apply_clicked(GtkWidget* widget, gpointer data);
void on_stats_export_clicked(GtkWidget* widget, gpointer data);
gboolean on_stats_table_scroll(GtkWidget* widget, GdkEvent* event, gpointer data);
