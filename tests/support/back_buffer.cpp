#include "back_buffer.h"

#include <GL/gl.h>

#include <cstddef>

void read_back_buffer(int width, int height, unsigned char* pixels) {
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

Pixels read_back_buffer(int width, int height) {
    Pixels pixels(static_cast<std::size_t>(width) * height * 3);
    read_back_buffer(width, height, pixels.data());
    return pixels;
}
