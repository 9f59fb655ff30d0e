// The picture export's file: an uncompressed 24-bit BMP with a 14-byte file header
// and a 40-byte info header, rows from the bottom up, each row padded with zero
// bytes to a multiple of four as the format requires.
#pragma once

#include <string>

// The bytes of the file for `rgb`: width x height pixels of red, green, blue bytes
// without padding, bottom row first (as glReadPixels gives them with a pack
// alignment of 1). File size and image size in the headers count the padded rows.
std::string bmp_picture_bytes(const unsigned char* rgb, int width, int height);

// Bytes of one padded row.
int bmp_row_bytes(int width);

// Writes the picture whole or not at all; false when the file cannot be written.
bool write_bmp_picture_file(const std::string& path, const unsigned char* rgb, int width, int height);
