// The temperature page of the main notebook: the second GL view with a unit choice
// and a result list beside it, showing the node temperatures (Celsius or Kelvin), the
// thermal strains and the resultant thermal forces in eleven colour bands with a
// legend, and the nodes with a thermal condition as points in the colours of their
// values. The shell appends the page; no menu opens it.
#pragma once

#include "formats/thermal_conditions_file.h"
#include "vykorvane/post/post_commands.h"

#include <gtk/gtk.h>

#include <vector>

// Reads the three result files of the project and builds the page (a horizontal
// box) with its own GL area: nullptr when a file cannot be read, or, with "OpenGL
// geht nicht!" on standard output, without OpenGL. Sets the result kind to none, the
// second view's display mode to shaded and the unit to Celsius.
GtkWidget* build_temperature_page();

// Draws the page's view into the back buffer of its area's context, without the
// buffer swap: the logo, the zoom box of a drag begun with Alt, the camera of the
// auxiliary views (moved first by a drag in this area), the triad, the structure by
// display mode (shaded, hidden-line mesh of solid models, outlines) with the condition
// points while the condition symbols are on, the bands of the chosen result with the
// mesh overlay, the pick points of the picking display and the legends. With the
// symbols on, the conditions are read again first when a condition panel asked for
// them (g_bc_pick_mode 801, then 802). False when the area has no context.
bool render_temperature_view(GtkWidget* area);

// "changed" of the result list: the unit of the combo box, the result kind and the
// display mode of the chosen row, then a redraw of the second view.
void on_temperature_result_changed(GtkTreeSelection* selection, gpointer data);

// "motion_notify_event" of the page's GL area: with button 1, 2 or 3 held (the last
// of them decides) the pointer position and the drag kind zoom, pan or rotate, then a
// redraw, whose pass moves the page's camera.
gboolean on_second_view_motion(GtkWidget* widget, GdkEventMotion* event, gpointer data);

// The signal handlers of the page's GL area: the realize handler builds the font
// lists of the area's own context, the configure handler asks for a pass, the expose
// handler draws the pass and swaps the buffers.
void on_second_view_realize(GtkWidget* widget, gpointer data);
gboolean on_second_view_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data);
gboolean on_second_view_expose(GtkWidget* widget, GdkEventExpose* event, gpointer data);

// The page's thermal conditions (read_thermal_conditions, temperature_page_conditions)
// are kept by the postprocessor's commands (post_commands.h).

// The legends of the page's pass, drawn in eye space at the upper left of the page:
// the eleven bands of the chosen result with their limits and title, and the distinct
// values of the thermal conditions in their colours (at most 11 lines, below the bands
// when both are shown). Both return 0.
int draw_thermal_legend();
int draw_thermal_condition_legend();

// The elements in the band colours of their nodes, every element whatever the mesh
// check marked. Returns 0.
int draw_temperature_bands();

// The nodes with a thermal condition of the page (read when it was built and when a
// condition panel asks again) as points in the band colour of their value's legend
// line, at the drawn coordinates, symbol size x drawn width of the model x FAZOO
// pixels large.
void draw_thermal_condition_points();
