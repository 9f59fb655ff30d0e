#include "vykorvane/view/gui/gl_text.h"

#include "vykorvane/model/state_flags.h"
#include "vykorvane/view/gl_font_glyphs.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <string>
#include <vector>

std::int32_t g_font_list_base = 0;
std::int32_t g_font_lists_built = flag_off;

namespace {

constexpr int font_list_count = 128;

// Display lists belong to the context that compiled them, and every GL area has a
// context of its own: each keeps the base of its own font lists, so a text drawn in
// one view never calls the list numbers of another view's context.
struct ContextFont {
    GLXContext context;
    GLuint base;
};
std::vector<ContextFont> g_context_fonts;

ContextFont* font_of_current_context() {
    const GLXContext context = glXGetCurrentContext();
    for (ContextFont& font : g_context_fonts)
        if (font.context == context) return &font;
    return nullptr;
}

void draw_stroke_text(double x, double y, double z, const char* text, double scale, double line_width) {
    // A zero or negative width is an error to GL; the current width stays then.
    if (line_width > 0.0) glLineWidth(static_cast<GLfloat>(line_width));
    const StrokeTextLayout layout = layout_stroke_text(text, x, scale);
    for (std::size_t g = 0; g < layout.glyphs.size(); ++g) {
        const double pen = layout.pen[g];
        for (const Stroke& stroke : layout.glyphs[g]->strokes) {
            glBegin(stroke.polyline ? GL_LINE_STRIP : GL_LINES);
            for (const StrokePoint& p : stroke.points) glVertex3d(pen + p.column * scale, y + p.row * scale, z);
            glEnd();
        }
    }
}

}  // namespace

void build_bitmap_font_lists() {
    // Glyph rows are single bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLuint base = glGenLists(font_list_count);
    if (base == 0) return;  // no lists to be had: texts stay empty, nothing else breaks
    g_font_list_base = static_cast<std::int32_t>(base);
    // A context made anew at a destroyed one's address replaces its entry here.
    if (ContextFont* font = font_of_current_context())
        font->base = base;
    else
        g_context_fonts.push_back({glXGetCurrentContext(), base});
    for (int code = 0; code < font_list_count; ++code) {
        glNewList(base + code, GL_COMPILE);
        // Every glyph is a full 8 x 13 bitmap, the blank one included: Mesa rejects a
        // 0 x 0 bitmap inside a display list and would not move the raster position.
        if (const std::uint8_t* rows = bitmap_glyph_for_code(static_cast<unsigned char>(code)))
            glBitmap(bitmap_glyph_width, bitmap_glyph_rows, 0.0f, static_cast<GLfloat>(bitmap_glyph_origin_y),
                     static_cast<GLfloat>(bitmap_glyph_advance), 0.0f, rows);
        glEndList();
    }
    g_font_lists_built = flag_on;
}

void draw_gl_text(double x, double y, double z, const char* text, double scale, double line_width, int mode) {
    if (!text || !*text) return;
    if (mode == 1) {
        draw_stroke_text(x, y, z, text, scale, line_width);
        return;
    }
    // The lists are made in every context as before (with the unpack alignment they
    // leave), though the text below no longer calls them.
    if (g_font_lists_built == flag_off || !font_of_current_context()) build_bitmap_font_lists();
    // Only codes with a glyph are drawn.
    const std::string codes = raster_font_codes(text);
    if (codes.empty()) return;
    glRasterPos3d(x, y, z);
    // The glyphs go to glBitmap one by one, as the font lists would replay them (Mesa
    // replays a compiled bitmap with the default unpacking, rows of single bytes): the
    // same bitmaps at the same raster positions, but a list call per glyph costs Mesa
    // some ten times a direct call, and a legend of a dozen lines drew in a millisecond.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const char code : codes)
        glBitmap(bitmap_glyph_width, bitmap_glyph_rows, 0.0f, static_cast<GLfloat>(bitmap_glyph_origin_y),
                 static_cast<GLfloat>(bitmap_glyph_advance), 0.0f,
                 bitmap_glyph_for_code(static_cast<unsigned char>(code)));
    glPopClientAttrib();
}
