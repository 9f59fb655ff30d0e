// The logo picture drawn beside the model.
#pragma once

// Draws a picture of width x height red-green-blue bytes, bottom row first, each row
// padded to a multiple of 4 bytes (as the logo is loaded), with its lower left corner
// at the raster position (x, y, z) and at 0.6 of its pixel size. Nothing is drawn
// without pixels or with a width or height below 1. Sets the unpack alignment to 4;
// the pixel zoom is back at 1 afterwards. The caller turns lighting off.
void draw_logo_image(const unsigned char* pixels, int width, int height, double x, double y, double z);
