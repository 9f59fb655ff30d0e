// The picture series: the model rendered twice with a growing deformation
// magnification, each time in a window of its own with its own GL area, and each
// rendering written as a 24-bit BMP picture "vyk1.bmp", "vyk2.bmp" into the working
// directory. The first picture takes the magnification in force when the series
// starts, the second 500; the series leaves 1000 behind.
#pragma once

#include "vykorvane/post/post_commands.h"

#include <gtk/gtk.h>

#include <string>

// Runs the series; returns the number of pictures written.
int run_picture_series();

// Opens the window of the current picture with its GL area, shown and realized:
// false (with "OpenGL geht nicht!" on standard output) without OpenGL.
bool open_picture_window();

// Renders the current picture window into its back buffer, reads the pixels before
// the buffers are swapped and writes "vyk<n>.bmp": false when the window has no GL
// context or the file cannot be written (then no file appears).
bool write_picture_bmp(int n);

// Asks for an expose of the current picture's area (nothing without one).
void redraw_picture_window();

// "motion_notify_event" of a picture's area: with button 1, 2 or 3 held the pointer
// and the drag kind zoom, pan or rotate, then a redraw, whose pass sets the camera
// from the pointer position.
gboolean on_picture_area_motion(GtkWidget* widget, GdkEventMotion* event, gpointer data);

// Writes `rgb` (width x height pixels of red, green, blue bytes, rows of
// `row_bytes` each, bottom row first, as glReadPixels gives them) as a 24-bit BMP
// file through GdkPixbuf's BMP saver, rows padded with zero bytes: whole or not at
// all (false when it cannot be written).
bool write_bmp_picture(const std::string& path, const unsigned char* rgb, int width, int height, int row_bytes);

// The window and area of the current picture (nullptr before the first).
extern GtkWidget* g_picture_window;
extern GtkWidget* g_picture_gl_area;
// The picture index and count, the series length and the magnification of each
// picture are the postprocessor's commands' (post_commands.h).
