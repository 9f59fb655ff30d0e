// The logo that the views draw in their lower right corner, read from a 24-bit
// Windows bitmap of the icon folder.
#pragma once

extern const unsigned char* g_logo_image;  // nullptr when no logo could be read
extern int g_logo_width;                   // pixels
extern int g_logo_height;

constexpr const char* logo_bitmap_path = "../../ico/orvane.bmp";

// Reads the bitmap into the logo buffer as glDrawPixels takes it (GL_RGB,
// GL_UNSIGNED_BYTE, unpack alignment 4, bottom row first) and sets the width and
// height. Returns the pixels, or nullptr when the file cannot be opened, is shorter
// than its headers or its pixel rows, does not begin with "BM", or is not an
// uncompressed 24-bit bitmap of at most 4096 x 4096 pixels. Headers longer than
// 248000 bytes end the program with exit code 1.
const unsigned char* load_logo_bitmap(const char* path = logo_bitmap_path);
