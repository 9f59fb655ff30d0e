// Makes the icon folder of the installation from icon_table.txt: each icon is a
// picture of the Tango theme (public domain) scaled to its size, or one of the small
// drawings below, with an optional text badge. PNG files are written by cairo; the
// logo bitmap is written as an uncompressed 24-bit Windows bitmap on white, and GIF
// pictures as 8-bit GIFs on white.
//
//   vyk_icon_maker TABLE TANGO_16x16_FOLDER OUTPUT_FOLDER
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Components run from 0 to 1, the range cairo takes. Opacity is not part of a colour; set takes it
// separately.
struct Colour {
    double r, g, b;
};

// Reads six hex digits as red, green, blue, without a leading "#": "ff8000" gives r = 1, g =
// 128/255 = 0.502 and b = 0. strtol yields 0 for text that does not start with a number, so such a
// word becomes black.
Colour hex_colour(const std::string& hex) {
    const long v = std::strtol(hex.c_str(), nullptr, 16);
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

// The colour stays the context's source until the next call and applies when a path is filled or
// stroked, not when it is built.
void set(cairo_t* cr, Colour c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

const Colour ink{0.18, 0.20, 0.21}, blue{0.20, 0.40, 0.64}, light_blue{0.45, 0.62, 0.81}, red{0.80, 0.0, 0.0},
    green{0.31, 0.60, 0.02}, orange{0.96, 0.47, 0.0}, grey{0.73, 0.74, 0.71}, white{1, 1, 1};

// Only adds a separate segment to the current path. Nothing shows until the caller strokes, so
// several segments can share one stroke with one colour and width.
void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// The point (x, y) is the left end of the baseline, not the top left corner of the letters.
void text(cairo_t* cr, double x, double y, double size, const char* s) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s);
}

// A cube in oblique view on the 16-unit canvas: front square and the two visible faces.
void cube_faces(cairo_t* cr, bool fill, bool hidden_edges) {
    // In cairo y grows downwards, so y = 14 is the lower edge. The back of the cube is the front
    // square moved by d to the right and d up.
    const double f[4][2] = {{2, 6}, {10, 6}, {10, 14}, {2, 14}};
    const double d = 4;
    auto face = [&](const double(*p)[2], Colour c) {
        cairo_move_to(cr, p[0][0], p[0][1]);
        for (int i = 1; i < 4; ++i) cairo_line_to(cr, p[i][0], p[i][1]);
        cairo_close_path(cr);
        // The fill keeps the path so that the stroke below can outline the same face; the stroke
        // then clears it for the next face.
        if (fill) {
            set(cr, c);
            cairo_fill_preserve(cr);
        }
        set(cr, ink);
        cairo_stroke(cr);
    };
    const double top[4][2] = {{2, 6}, {2 + d, 2}, {10 + d, 2}, {10, 6}};
    const double side[4][2] = {{10, 6}, {10 + d, 2}, {10 + d, 10}, {10, 14}};
    face(f, {0.45, 0.62, 0.81});
    face(top, {0.73, 0.82, 0.93});
    face(side, {0.20, 0.40, 0.64});
    // The three hidden edges meet at the back corner (6, 10). The dash pattern counts when the
    // stroke is made, so it is reset only after the stroke, and strokes that follow are solid
    // again.
    if (hidden_edges) {
        const double dash[] = {1.0, 1.0};
        cairo_set_dash(cr, dash, 2, 0);
        line(cr, 2 + d, 2, 2 + d, 10);
        line(cr, 2 + d, 10, 2, 14);
        line(cr, 2 + d, 10, 10 + d, 10);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void axes(cairo_t* cr, const char* right, const char* up) {
    set(cr, ink);
    line(cr, 3, 13, 14, 13);
    line(cr, 3, 13, 3, 2);
    cairo_stroke(cr);
    set(cr, red);
    text(cr, 8, 11, 7, right);
    set(cr, blue);
    text(cr, 5, 7, 7, up);
}

// Draws n + 1 lines each way across the square from 2 to 14, so n must be above zero. With n = 3
// they stand at 2, 6, 10 and 14. The line width is whatever the caller has left set.
void mesh_grid(cairo_t* cr, int n, Colour c) {
    set(cr, c);
    for (int i = 0; i <= n; ++i) {
        const double t = 2 + 12.0 * i / n;
        line(cr, t, 2, t, 14);
        line(cr, 2, t, 14, t);
    }
    cairo_stroke(cr);
}

using Drawing = std::function<void(cairo_t*)>;

// The keys are the words that follow "draw:" in the icon table. The map is built on the first call
// and lives until the program ends, so iterators from separate calls can be compared. Each drawing
// is made for a canvas of 16 units and starts with the line width of 1 that make_icon sets.
const std::map<std::string, Drawing>& drawings() {
    static const std::map<std::string, Drawing> table = {
        {"shaded", [](cairo_t* cr) { cube_faces(cr, true, false); }},
        {"hidden_line",
         [](cairo_t* cr) {
             set(cr, white);
             // Paints the whole canvas, so this cube stands on opaque white instead of a
             // transparent ground.
             cairo_paint(cr);
             cube_faces(cr, false, false);
         }},
        {"wire_frame", [](cairo_t* cr) { cube_faces(cr, false, true); }},
        {"picking",
         [](cairo_t* cr) {
             mesh_grid(cr, 3, grey);
             set(cr, red);
             cairo_arc(cr, 10, 6, 2.2, 0, 2 * M_PI);
             cairo_fill(cr);
             set(cr, ink);
             line(cr, 10, 1, 10, 4);
             line(cr, 10, 8, 10, 11);
             line(cr, 5, 6, 8, 6);
             line(cr, 12, 6, 15, 6);
             cairo_stroke(cr);
         }},
        {"surface_solid",
         [](cairo_t* cr) {
             set(cr, light_blue);
             cairo_rectangle(cr, 2, 2, 12, 12);
             cairo_fill(cr);
             set(cr, ink);
             cairo_set_line_width(cr, 2);
             cairo_rectangle(cr, 2, 2, 12, 12);
             cairo_stroke(cr);
             // The frame is drawn 2 units wide; without this reset the grid lines would come out
             // just as thick.
             cairo_set_line_width(cr, 1);
             mesh_grid(cr, 3, {0.2, 0.2, 0.2});
         }},
        {"view_xy", [](cairo_t* cr) { axes(cr, "X", "Y"); }},
        {"view_xz", [](cairo_t* cr) { axes(cr, "X", "Z"); }},
        {"view_yz", [](cairo_t* cr) { axes(cr, "Y", "Z"); }},
        {"triad",
         [](cairo_t* cr) {
             cairo_set_line_width(cr, 1.5);
             set(cr, red);
             line(cr, 6, 10, 15, 10);
             // A stroke uses one source for the whole path, so each axis is stroked before the
             // colour changes.
             cairo_stroke(cr);
             set(cr, green);
             line(cr, 6, 10, 6, 1);
             cairo_stroke(cr);
             set(cr, blue);
             line(cr, 6, 10, 1, 15);
             cairo_stroke(cr);
         }},
        {"z_limit",
         [](cairo_t* cr) {
             set(cr, light_blue, 0.5);
             cairo_rectangle(cr, 9, 1, 6, 14);
             cairo_fill(cr);
             set(cr, ink);
             line(cr, 9, 1, 9, 15);
             cairo_stroke(cr);
             set(cr, blue);
             text(cr, 1, 12, 10, "Z");
         }},
        {"truss",
         [](cairo_t* cr) {
             set(cr, ink);
             cairo_set_line_width(cr, 1.3);
             line(cr, 1, 13, 15, 13);
             line(cr, 3, 5, 13, 5);
             // Joins the lower points 1, 8 and 15 to the upper points 3, 8 and 13; the middle one
             // is vertical.
             for (double x : {1.0, 8.0, 15.0}) line(cr, x, 13, x < 8 ? 3 : (x > 8 ? 13 : 8), 5);
             line(cr, 1, 13, 8, 5);
             line(cr, 8, 13, 13, 5);
             cairo_stroke(cr);
         }},
        {"tetrahedron",
         [](cairo_t* cr) {
             set(cr, light_blue);
             cairo_move_to(cr, 8, 1);
             cairo_line_to(cr, 15, 13);
             cairo_line_to(cr, 1, 13);
             cairo_close_path(cr);
             cairo_fill(cr);
             set(cr, ink);
             // The fill has cleared the path, so the outline is built again. The inner edges from
             // (9, 10) to the three corners join the same stroke.
             cairo_move_to(cr, 8, 1);
             cairo_line_to(cr, 15, 13);
             cairo_line_to(cr, 1, 13);
             cairo_close_path(cr);
             line(cr, 8, 1, 9, 10);
             line(cr, 9, 10, 15, 13);
             line(cr, 9, 10, 1, 13);
             cairo_stroke(cr);
         }},
        {"superelements",
         [](cairo_t* cr) {
             set(cr, light_blue);
             cairo_rectangle(cr, 2, 2, 12, 12);
             cairo_fill(cr);
             mesh_grid(cr, 4, ink);
         }},
        {"support",
         [](cairo_t* cr) {
             set(cr, green);
             cairo_move_to(cr, 8, 3);
             cairo_line_to(cr, 14, 12);
             cairo_line_to(cr, 2, 12);
             cairo_close_path(cr);
             cairo_fill(cr);
             set(cr, ink);
             line(cr, 1, 14, 15, 14);
             cairo_stroke(cr);
             set(cr, red);
             line(cr, 8, 0, 8, 3);
             cairo_stroke(cr);
         }},
        {"deflected",
         [](cairo_t* cr) {
             set(cr, grey);
             line(cr, 1, 4, 15, 4);
             cairo_stroke(cr);
             set(cr, blue);
             cairo_set_line_width(cr, 2);
             cairo_move_to(cr, 1, 4);
             // The first control point lies level with the start, so the curve leaves the left end
             // horizontally, as a clamped beam does, and drops to y = 13 at the right.
             cairo_curve_to(cr, 6, 4, 11, 8, 15, 13);
             cairo_stroke(cr);
         }},
        {"bands",
         [](cairo_t* cr) {
             const Colour band[] = {{0, 0, 0.8}, {0, 0.6, 1}, {0, 0.8, 0.5}, {0.5, 0.9, 0},
                                    {1, 0.8, 0}, {1, 0.4, 0}, {0.8, 0, 0}};
             // Seven bands of 2 units fill y = 1 to 15, from blue at the top to red at the bottom.
             for (int i = 0; i < 7; ++i) {
                 set(cr, band[i]);
                 cairo_rectangle(cr, 1, 1 + 2 * i, 14, 2);
                 cairo_fill(cr);
             }
         }},
        {"logo",
         [](cairo_t* cr) {
             // A beam on two supports with a deflection curve: the program's mark.
             set(cr, {0.13, 0.29, 0.53});
             cairo_rectangle(cr, 0, 0, 16, 16);
             cairo_fill(cr);
             set(cr, white);
             cairo_set_line_width(cr, 1.6);
             line(cr, 1.5, 5, 14.5, 5);
             cairo_stroke(cr);
             set(cr, orange);
             cairo_set_line_width(cr, 1.4);
             cairo_move_to(cr, 1.5, 5);
             // Both control points lie 6 units below the beam, but the curve itself sags by three
             // quarters of that, down to y = 9.5 in the middle.
             cairo_curve_to(cr, 5, 11, 11, 11, 14.5, 5);
             cairo_stroke(cr);
             set(cr, white);
             for (double x : {1.5, 14.5}) {
                 cairo_move_to(cr, x, 5);
                 cairo_line_to(cr, x + 1.5, 8);
                 cairo_line_to(cr, x - 1.5, 8);
                 cairo_close_path(cr);
                 cairo_fill(cr);
             }
             text(cr, 3.2, 15, 6, "VYK");
         }},
        {"okay",
         [](cairo_t* cr) {
             set(cr, green);
             cairo_set_line_width(cr, 2.6);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
             cairo_move_to(cr, 2.5, 8.5);
             cairo_line_to(cr, 6.5, 12.5);
             cairo_line_to(cr, 13.5, 3.5);
             cairo_stroke(cr);
         }},
        {"geometry_kernel",
         [](cairo_t* cr) {
             // A neutral rounded badge with a solid's outline and the letters of the geometry kernel.
             const double r = 3;
             // Starts with no current point, since cairo_arc would otherwise draw a line from it
             // to the start of the arc. The four corner arcs run clockwise and cairo joins them
             // with the straight sides. The outline lies at 0.5 and 15.5, which keeps its 0.5 wide
             // stroke inside the canvas.
             cairo_new_sub_path(cr);
             cairo_arc(cr, 16 - r - 0.5, r + 0.5, r, -M_PI / 2, 0);
             cairo_arc(cr, 16 - r - 0.5, 16 - r - 0.5, r, 0, M_PI / 2);
             cairo_arc(cr, r + 0.5, 16 - r - 0.5, r, M_PI / 2, M_PI);
             cairo_arc(cr, r + 0.5, r + 0.5, r, M_PI, 3 * M_PI / 2);
             cairo_close_path(cr);
             set(cr, {0.33, 0.34, 0.33});
             cairo_fill_preserve(cr);
             set(cr, ink);
             cairo_set_line_width(cr, 0.5);
             cairo_stroke(cr);
             set(cr, light_blue);
             cairo_set_line_width(cr, 0.6);
             cairo_rectangle(cr, 4, 3.5, 5, 4);
             line(cr, 4, 3.5, 6, 2);
             line(cr, 9, 3.5, 11, 2);
             line(cr, 9, 7.5, 11, 6);
             line(cr, 6, 2, 11, 2);
             line(cr, 11, 2, 11, 6);
             cairo_stroke(cr);
             set(cr, white);
             cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
             cairo_set_font_size(cr, 5.5);
             cairo_text_extents_t extents;
             cairo_text_extents(cr, "OCC", &extents);
             // Starting half the text's advance to the left of x = 8 centres the letters whatever
             // font the system supplies.
             cairo_move_to(cr, 8 - extents.x_advance / 2, 13.5);
             cairo_show_text(cr, "OCC");
         }},
    };
    return table;
}

// Puts the text on a filled box in the lower right corner, over whatever is already drawn. The box
// takes its width from the measured advance plus a margin of 1 on either side. One character gives
// size 8 and height 9, so the box starts at y = 7.
void draw_badge(cairo_t* cr, const std::string& badge, Colour colour) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // The length is counted in bytes, so a character outside ASCII counts as more than one and
    // gets a smaller size.
    const double size = badge.size() <= 1 ? 8 : (badge.size() == 2 ? 6.5 : 5.5);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, badge.c_str(), &extents);
    const double w = extents.x_advance + 2, h = size + 1;
    const double x = 16 - w, y = 16 - h;
    set(cr, colour);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    set(cr, white);
    cairo_move_to(cr, x + 1, 16 - 1.5);
    cairo_show_text(cr, badge.c_str());
}

// Expects an ARGB32 surface, because it reads four bytes per pixel. The buffer starts out zeroed,
// which leaves row padding and the header fields not set below at zero, among them the compression
// field, where zero means uncompressed.
bool write_bmp(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 18 needs 54 bytes and takes (54
    // + 3) & ~3 = 56.
    const int row = (w * 3 + 3) & ~3;
    const unsigned size = 54 + row * h;
    std::vector<unsigned char> out(size, 0);
    // Writes the low byte first, as the format demands, whatever the byte order of the machine.
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 255;
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, size);
    // Pixels start after the 14-byte file header and the 40-byte information header. The height at
    // offset 22 is positive, which tells readers that the rows run from the bottom up.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    out[26] = 1;
    out[28] = 24;
    put32(34, row * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = data + (h - 1 - y) * stride;  // bottom row first
        unsigned char* dst = out.data() + 54 + y * row;
        for (int x = 0; x < w; ++x) {
            // Premultiplied ARGB over white.
            const unsigned a = src[4 * x + 3];
            // The colour is already multiplied by alpha, so adding 255 - a blends it with white
            // and cannot exceed 255. Half-transparent red with a = 128 and red = 128 gives red 255
            // and green and blue 127. The source bytes lie as blue, green, red on a little-endian
            // machine, the order a bitmap wants.
            for (int c = 0; c < 3; ++c) dst[3 * x + c] = static_cast<unsigned char>(src[4 * x + c] + (255 - a));
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), out.size());
    return static_cast<bool>(file);
}

// Writes a GIF87a picture over white. The colours are reduced to 3-3-2 bits so that
// one 256-entry palette always holds them; the LZW stream sends literal codes only and
// a clear code before the table would widen the codes, so every code stays 9 bits wide.
bool write_gif(cairo_surface_t* surface, const std::string& path) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> out = {'G', 'I', 'F', '8', '7', 'a'};
    auto put16 = [&](unsigned v) {
        out.push_back(v & 255);
        out.push_back((v >> 8) & 255);
    };
    put16(w);
    put16(h);
    out.push_back(0xF7);  // global palette of 256 entries, 8 bits per primary
    out.push_back(0);
    out.push_back(0);
    // An index holds red in its top three bits, green in the next three and blue in the lowest
    // two; the pixel codes below must be packed the same way. Index 224 is 7, 0, 0 and thus pure
    // red.
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<unsigned char>(((i >> 5) & 7) * 255 / 7));
        out.push_back(static_cast<unsigned char>(((i >> 2) & 7) * 255 / 7));
        out.push_back(static_cast<unsigned char>((i & 3) * 255 / 3));
    }
    out.push_back(',');
    put16(0);
    put16(0);
    put16(w);
    put16(h);
    // No local palette and no interlacing: the global palette serves and the rows follow from top
    // to bottom.
    out.push_back(0);
    out.push_back(8);  // minimum code size

    std::vector<unsigned char> stream;
    unsigned bits = 0, nbits = 0;
    // Packs codes of 9 bits into bytes, lowest bits first. At most 7 bits wait from the call
    // before, so no more than 16 are ever held. The first code, 256, sends a zero byte and leaves
    // a single 1 bit waiting.
    auto code = [&](unsigned c) {
        bits |= c << nbits;
        nbits += 9;
        while (nbits >= 8) {
            stream.push_back(bits & 255);
            bits >>= 8;
            nbits -= 8;
        }
    };
    // These two values follow from the minimum code size of 8: the palette takes 0 to 255, and the
    // first free table entry is 258.
    const unsigned clear = 256, end = 257;
    int since_clear = 0;
    code(clear);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + y * stride;
        for (int x = 0; x < w; ++x) {
            // Premultiplied BGRA over white, then rounded to 3-3-2 bits.
            const unsigned a = row[4 * x + 3];
            auto channel = [&](int c, int levels) {
                const unsigned v = row[4 * x + c] + (255 - a);
                // Rounds to the nearest level: v = 128 with 7 levels gives (896 + 127) / 255 = 4,
                // and 255 gives 7, so white stays exactly white.
                return (v * levels + 127) / 255;
            };
            // A decoder adds one table entry for each literal after the first, beginning at 258.
            // After 254 literals the last entry is 510, and codes are still 9 bits wide. Further
            // literals would fill the table up to 511, the decoder would then expect 10 bits, and
            // the rest of the picture would be garbled.
            if (since_clear == 254) {
                code(clear);
                since_clear = 0;
            }
            code((channel(2, 7) << 5) | (channel(1, 7) << 2) | channel(0, 3));
            ++since_clear;
        }
    }
    code(end);
    // Sends the bits still waiting, with zeros above them, or the end code would be cut off.
    if (nbits > 0) stream.push_back(bits & 255);
    // Image data go out in blocks of at most 255 bytes, each led by its length; the zero after the
    // loop closes them. A picture of 16 x 16 has 256 literals, two clear codes and the end code:
    // 259 * 9 bits, or 292 bytes, in blocks of 255 and 37.
    for (std::size_t at = 0; at < stream.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, stream.size() - at);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), stream.begin() + at, stream.begin() + at + n);
    }
    out.push_back(0);
    out.push_back(';');
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), out.size());
    return static_cast<bool>(file);
}

bool ends_with(const std::string& name, const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    // The name must be longer than the suffix, and case counts: "logo.BMP" does not match ".bmp".
    return name.size() > n && name.compare(name.size() - n, n, suffix) == 0;
}

bool make_icon(const std::string& name, int size, const std::string& picture, const std::string& badge,
               const std::string& badge_colour, const std::string& tango, const std::string& out_dir) {
    // Pixels start fully transparent, and the PNG output keeps whatever is left unpainted that
    // way.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // Lets drawings and badges use 16 units whatever the icon's size: at 24 pixels one unit is 1.5
    // pixels.
    cairo_scale(cr, size / 16.0, size / 16.0);
    cairo_set_line_width(cr, 1.0);
    bool ok = true;
    // The picture column has three forms: "draw:" with a key of drawings(), "-" for none, which
    // leaves just the badge, or a file name below the picture folder.
    if (picture.rfind("draw:", 0) == 0) {
        const auto found = drawings().find(picture.substr(5));
        if (found == drawings().end()) {
            std::fprintf(stderr, "icon_maker: %s: no drawing %s\n", name.c_str(), picture.c_str());
            ok = false;
        } else {
            found->second(cr);
        }
    } else if (picture != "-") {
        cairo_surface_t* base = cairo_image_surface_create_from_png((tango + "/" + picture).c_str());
        // On failure cairo returns a surface in an error state, not a null pointer. Hence the
        // status check, and the destroy below that serves both outcomes.
        if (cairo_surface_status(base) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "icon_maker: %s: cannot read %s/%s\n", name.c_str(), tango.c_str(), picture.c_str());
            ok = false;
        } else {
            cairo_save(cr);
            // Fits the picture's width to the 16 units; the height gets the same factor, so a
            // picture should be square. One of 32 pixels is scaled by 0.5. The save and restore
            // around this keep the extra scale away from the badge.
            const double s = 16.0 / cairo_image_surface_get_width(base);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, base, 0, 0);
            // The filter belongs to the pattern that the line above has just made the source, so
            // it can only be set after it.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(base);
    }
    // The colour is parsed only when there is a badge, so without one its column may hold any
    // word.
    if (badge != "-") draw_badge(cr, badge, hex_colour(badge_colour));
    cairo_destroy(cr);

    const std::string path = out_dir + "/" + name;
    // After a failed picture nothing is written, so no half-made icon reaches the output folder.
    if (ok) {
        // The ending of the name alone selects the format; anything other than .bmp or .gif is
        // written as PNG.
        if (ends_with(name, ".bmp"))
            ok = write_bmp(surface, path);
        else if (ends_with(name, ".gif"))
            ok = write_gif(surface, path);
        else
            ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        if (!ok) std::fprintf(stderr, "icon_maker: cannot write %s\n", path.c_str());
    }
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

// Ends with 2 for wrong arguments, 1 when the table cannot be opened or an icon failed, and 0
// otherwise. A bad line or a failed icon is counted and the loop goes on, so one run reports the
// faults of the whole table.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: vyk_icon_maker TABLE TANGO_16x16_FOLDER OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    std::ifstream table(argv[1]);
    if (!table) {
        std::fprintf(stderr, "icon_maker: cannot read %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, picture, badge, colour;
        int size = 0;
        // Words are split at blanks, so names cannot contain any, and an unused picture or badge
        // needs its "-" to keep the columns in place. The colour is required even without a badge;
        // words after it are ignored.
        if (!(words >> name >> size >> picture >> badge >> colour) || size <= 0) {
            std::fprintf(stderr, "icon_maker: bad line: %s\n", line.c_str());
            ++failures;
            continue;
        }
        if (!make_icon(name, size, picture, badge, colour, argv[2], argv[3])) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
