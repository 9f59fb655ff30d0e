// What a pass drew, read from the back buffer of the current GL context before any
// swap: the window tests look at pixels there, since a swapped front buffer of a
// virtual display may be empty.
#pragma once

#include <vector>

// Packed RGB bytes, three per pixel, rows from the bottom as GL counts them.
using Pixels = std::vector<unsigned char>;

// Finishes the GL commands and reads width x height pixels from the lower left.
Pixels read_back_buffer(int width, int height);

// The same into `pixels`, which holds width x height x 3 bytes.
void read_back_buffer(int width, int height, unsigned char* pixels);
