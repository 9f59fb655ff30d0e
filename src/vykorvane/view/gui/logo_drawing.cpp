/*
 * Copies a block of client pixels straight into the frame buffer at a transformed raster position,
 * scaled only by pixel zoom.
 */
#include "vykorvane/view/gui/logo_drawing.h"

#include <GL/gl.h>

void draw_logo_image(const unsigned char* pixels, int width, int height, double x, double y, double z) {
    if (!pixels || width < 1 || height < 1) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos3d(x, y, z);
    glPixelZoom(0.6f, 0.6f);
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPixelZoom(1.0f, 1.0f);
}
