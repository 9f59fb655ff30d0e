// Text in every GL view, with the program's own fonts (gl_font_glyphs): the raster
// font, whose glyphs keep their pixel size at any zoom (also compiled once per GL
// context into 128 display lists), and the stroke font drawn as lines, which scales
// with the model.
#pragma once

#include <cstdint>

// The first of the 128 display lists of the raster font in the context that built
// them last; the list of code c is g_font_list_base + c. Every context keeps its own
// base, which draw_gl_text uses.
extern std::int32_t g_font_list_base;
// 1 once the lists exist in the current context. A realize handler sets it to 0 and
// builds them again, since display lists belong to one context.
extern std::int32_t g_font_lists_built;

// Compiles the raster font into 128 new display lists of the current context (codes
// without a glyph get empty lists) and sets the unpack alignment to 1, where it stays.
void build_bitmap_font_lists();

// Draws `text` starting at (x, y, z) in the current colour: `mode` 1 with the stroke
// font (grid unit `scale`, lines `line_width` wide; the width is left set), any other
// mode with the raster font at the raster position (x, y, z), which goes through the
// current matrices, a glBitmap per glyph (the bitmaps the font lists hold, drawn
// directly: a list call costs Mesa some ten times as much; the pixel-store state is
// left as it was). Letters are drawn as capitals; characters without a glyph draw
// nothing and take no room. Must not be called between glBegin and glEnd.
void draw_gl_text(double x, double y, double z, const char* text, double scale, double line_width, int mode);
