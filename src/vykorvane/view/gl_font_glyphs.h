// The two fonts of the GL views, as data: a raster font of 8 x 13 pixel bitmaps and a
// stroke font of straight segments on a small grid. Neither comes from the operating
// system or the toolkit, so every view draws the same text on every machine. The GL
// side (gl_text) compiles and draws them; the layout rules live here so they can be
// checked without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --- raster font ---

constexpr int bitmap_glyph_count = 47;
constexpr int bitmap_glyph_rows = 13;
constexpr int bitmap_glyph_width = 8;
// The glyph origin lies this many rows above the bottom row (rows 0 and 1 are the
// descender); every glyph moves the raster position this many pixels to the right.
constexpr int bitmap_glyph_origin_y = 2;
constexpr int bitmap_glyph_advance = 10;

// Glyph k: byte r is pixel row r counted from the bottom, bit 7 the leftmost pixel.
// The order is "A" to "Z", "0" to "9", "*", "+", ",", "-", ".", "/", then the blank,
// "~", "'", ":" and "=".
extern const std::uint8_t (&g_bitmap_font_glyphs)[bitmap_glyph_count][bitmap_glyph_rows];

// The character code whose display list holds table glyph k.
int bitmap_glyph_code(int k);

// The 13 rows of the glyph of code c, or nullptr for a code without a glyph (lower
// case included: callers convert to capitals first).
const std::uint8_t* bitmap_glyph_for_code(unsigned char c);

// The text as the raster font draws it: capitals, and only the bytes that have a
// glyph, since any other byte draws nothing and does not move the raster position.
std::string raster_font_codes(const char* text);

// --- stroke font ---

struct StrokePoint {
    double column;  // 1 to 5
    double row;     // 1 (baseline) to 7 (top of the capitals)
};

struct Stroke {
    // true: consecutive points joined; false: points taken in pairs, each pair a line.
    bool polyline;
    std::vector<StrokePoint> points;
};

struct StrokeGlyph {
    char code;
    double advance;  // grid units
    std::vector<Stroke> strokes;
};

// The 46 glyphs of the stroke font.
const std::vector<StrokeGlyph>& stroke_font_glyphs();

// The glyph of c after conversion to capitals, or nullptr when the font has none.
const StrokeGlyph* stroke_glyph_for(char c);

// The gap after every stroke glyph, in model units whatever the scale.
constexpr double stroke_glyph_gap = 0.2;

// Where each glyph of a stroke text starts: the pen positions (x) of the characters
// that have a glyph, in order, and the pen after the last one. A character without a
// glyph is left out and does not move the pen.
struct StrokeTextLayout {
    std::vector<const StrokeGlyph*> glyphs;
    std::vector<double> pen;
    double end;
};
StrokeTextLayout layout_stroke_text(const char* text, double x, double scale);
