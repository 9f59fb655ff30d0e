// The scene pass of the main view: everything the 3-D view shows is drawn here, on
// every expose event and into a cleared view, from the shared state as the frame
// prepared it (the results read, the drag carried on). The pass reads no file, raises
// no message and switches no display mode.
#pragma once

// Clears the back buffer of the current GL context in the background colour and sets
// the model-view matrix to the identity.
void clear_main_view();

// Draws the whole view into the cleared back buffer, without the buffer swap:
// classifies the displayed result into bands, draws model, legend, logo and caption
// with the camera and the zoom as they stand. `only_camera_moved`: a step of a drag
// under way, in which nothing but the camera changed since the frame before; the
// drawn node coordinates of that frame are then kept when nothing they are made from
// changed either.
void draw_main_view_scene(bool only_camera_moved = false);

// The two caption lines at the lower left: the kind of structure and the element set.
void draw_view_caption();
