// The two fonts as data: the raster glyph table and the stroke glyphs with their
// advance widths.
#include "vykorvane/view/gl_font_glyphs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies a glyph's 13 rows into a comparable value. A code without a glyph gives all zeros, the
// same as the blank, so callers must test the pointer to tell the two apart.
std::array<std::uint8_t, 13> glyph_bytes(unsigned char code) {
    std::array<std::uint8_t, 13> bytes{};
    const std::uint8_t* rows = bitmap_glyph_for_code(code);
    if (rows) std::memcpy(bytes.data(), rows, bytes.size());
    return bytes;
}

TEST(RasterFont, GivenGlyphsHaveTheirBytes) {
    struct Case {
        char code;
        std::array<std::uint8_t, 13> bytes;
    };
    const Case cases[] = {
        {'A', {0x00, 0x00, 0xc3, 0xc3, 0xc3, 0xc3, 0xff, 0xc3, 0xc3, 0xc3, 0x66, 0x3c, 0x18}},
        {'0', {0x00, 0x00, 0x7e, 0xe7, 0xe3, 0xd3, 0xd3, 0xdb, 0xcb, 0xcb, 0xc7, 0xe7, 0x7e}},
        {',', {0x10, 0x08, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {'=', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xfe, 0x00, 0xfe, 0x00, 0x00, 0x00, 0x00}},
        {' ', {}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(bitmap_glyph_for_code(static_cast<unsigned char>(c.code)), nullptr) << c.code;
        EXPECT_EQ(glyph_bytes(static_cast<unsigned char>(c.code)), c.bytes) << "glyph '" << c.code << "'";
    }
}

TEST(RasterFont, TableOrderAndCoverage) {
    const std::string expected = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*+,-./ ~':=";
    // The position in this string is the table index, so reordering the table breaks the test. The
    // size is checked first because the loop indexes the string by the glyph count.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(bitmap_glyph_count));
    std::set<std::vector<std::uint8_t>> shapes;
    for (int k = 0; k < bitmap_glyph_count; ++k) {
        EXPECT_EQ(bitmap_glyph_code(k), static_cast<unsigned char>(expected[k])) << "table glyph " << k;
        // Compares addresses, not bytes: looking up a code must lead to that very row of the
        // table.
        EXPECT_EQ(bitmap_glyph_for_code(static_cast<unsigned char>(expected[k])), g_bitmap_font_glyphs[k]);
        // The set keeps one copy of equal shapes, so its final size falls short of the glyph count
        // if two characters share a picture.
        shapes.insert(std::vector<std::uint8_t>(g_bitmap_font_glyphs[k], g_bitmap_font_glyphs[k] + 13));
        // Only the comma reaches into the two descender rows.
        if (expected[k] != ',') {
            EXPECT_EQ(g_bitmap_font_glyphs[k][0], 0) << expected[k];
            EXPECT_EQ(g_bitmap_font_glyphs[k][1], 0) << expected[k];
        }
    }
    // No two characters look alike, the blank is the only empty glyph.
    EXPECT_EQ(shapes.size(), static_cast<std::size_t>(bitmap_glyph_count));
    // An index just outside either end gives -1, which no character code can equal.
    EXPECT_EQ(bitmap_glyph_code(-1), -1);
    EXPECT_EQ(bitmap_glyph_code(bitmap_glyph_count), -1);
}

// Small letters have no glyph of their own here; text has to pass through raster_font_codes first,
// which turns them into capitals.
TEST(RasterFont, CodesWithoutGlyph) {
    for (unsigned char c : {'a', 'z', '!', '#', '(', '%', '\n', '\0'})
        EXPECT_EQ(bitmap_glyph_for_code(c), nullptr) << int(c);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int c = 128; c < 256; ++c) EXPECT_EQ(bitmap_glyph_for_code(static_cast<unsigned char>(c)), nullptr) << c;
}

TEST(RasterFont, TextIsDrawnInCapitalsWithoutUnknownBytes) {
    EXPECT_EQ(raster_font_codes("x=1,5"), "X=1,5");
    EXPECT_EQ(raster_font_codes("node 12"), "NODE 12");
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the c is one. The brackets and the byte 0xfc are dropped without leaving a gap.
    EXPECT_EQ(raster_font_codes("a(b)\xfc"
                                "c"),
              "ABC");
    EXPECT_EQ(raster_font_codes(""), "");
    // A null text counts as empty, so callers need not test for it.
    EXPECT_EQ(raster_font_codes(nullptr), "");
}

TEST(StrokeFont, CoverageAndAdvanceWidths) {
    const std::string covered = " '*+-./0123456789:=ABCDEFGHIJKLMNOPQRSTUVWXYZ~";
    // One fewer than the raster font's 47: the comma has no stroke glyph.
    ASSERT_EQ(covered.size(), 46u);
    EXPECT_EQ(stroke_font_glyphs().size(), covered.size());
    for (char c : covered) {
        const StrokeGlyph* glyph = stroke_glyph_for(c);
        ASSERT_NE(glyph, nullptr) << c;
        // Four units is the usual width. The exceptions below name different characters, so their
        // order does not matter.
        double width = 4;
        if (std::string("AMW").find(c) != std::string::npos) width = 5;
        if (std::string("I1/").find(c) != std::string::npos) width = 3;
        if (c == ' ') width = 2;
        if (std::string(".:'").find(c) != std::string::npos) width = 1.5;
        EXPECT_EQ(glyph->advance, width) << c;
        EXPECT_EQ(glyph->strokes.empty(), c == ' ') << c;
        for (const Stroke& stroke : glyph->strokes) {
            // A polyline needs two points to show a line. Separate segments use up points in
            // pairs, so an odd count would leave one without a partner.
            if (stroke.polyline)
                EXPECT_GE(stroke.points.size(), 2u) << c;
            else
                EXPECT_TRUE(!stroke.points.empty() && stroke.points.size() % 2 == 0) << c;
            for (const StrokePoint& p : stroke.points) {
                // A stroke may not reach past its glyph's advance, or it would run into the gap
                // before the next character.
                EXPECT_TRUE(p.column >= 1 && p.column <= 5 && p.column <= glyph->advance) << c;
                EXPECT_TRUE(p.row >= 1 && p.row <= 7) << c;
            }
        }
    }
    EXPECT_EQ(stroke_glyph_for(','), nullptr);
    EXPECT_EQ(stroke_glyph_for('#'), nullptr);
    // Unlike the raster lookup, this one folds case itself and returns the same glyph object for
    // both letters.
    EXPECT_EQ(stroke_glyph_for('q'), stroke_glyph_for('Q'));
}

// Strokes written as in the table of telling glyphs: "P" polyline or "S" segments,
// then the points.
std::string describe(const StrokeGlyph& glyph) {
    std::string text;
    for (const Stroke& stroke : glyph.strokes) {
        text += text.empty() ? "" : " | ";
        text += stroke.polyline ? "P" : "S";
        for (const StrokePoint& p : stroke.points) {
            char point[32];
            // The %g format drops trailing zeros, so 1 and 2.5 appear as written in the table
            // below.
            std::snprintf(point, sizeof point, " %g,%g", p.column, p.row);
            text += point;
        }
    }
    return text;
}

TEST(StrokeFont, TellingGlyphs) {
    // Points and strokes are compared in drawing order, so a glyph that looks the same but is
    // drawn in another order fails. In "A" the six points form three segments: the two legs and
    // the bar from 2,4 to 4,4.
    const std::pair<char, const char*> cases[] = {
        {'A', "S 1,1 3,7 3,7 5,1 2,4 4,4"},
        {'I', "S 1,1 3,1 1,7 3,7 2,1 2,7"},
        {'T', "S 1,7 4,7 2.5,1 2.5,7"},
        {'0', "P 4,2 3,1 2,1 1,2 1,6 2,7 3,7 4,6 4,2 | S 4,6 1,2"},
        {'4', "P 3,1 3,7 1,3 4,3 | S 2.5,1 3.5,1"},
        {'8', "P 3,4 4,5 4,6 3,7 2,7 1,6 1,5 2,4 | P 3,4 4,3 4,2 3,1 2,1 1,2 1,3 2,4 3,4"},
        {'.', "P 1,1 1,1.5 1.5,1.5 1.5,1 1,1"},
        {'~', "P 1,3.5 2,4.5 3,2.5 4,3.5"},
        {'O', "P 4,2 3,1 2,1 1,2 1,6 2,7 3,7 4,6 4,2"},
        {'C', "P 4,2 3,1 2,1 1,2 1,6 2,7 3,7 4,6"},
        {'Q', "P 4,2 3,1 2,1 1,2 1,6 2,7 3,7 4,6 4,2 | S 2,3 4,1"},
        {':', "P 1,1 1,1.5 1.5,1.5 1.5,1 1,1 | P 1,4 1,4.5 1.5,4.5 1.5,4 1,4"},
        {'=', "S 1,3.5 4,3.5 1,4.5 4,4.5"},
    };
    for (const auto& [code, strokes] : cases) {
        const StrokeGlyph* glyph = stroke_glyph_for(code);
        ASSERT_NE(glyph, nullptr) << code;
        EXPECT_EQ(describe(*glyph), strokes) << code;
    }
    // "G" starts with the round outline too.
    EXPECT_EQ(describe(*stroke_glyph_for('G')).rfind("P 4,2 3,1 2,1 1,2 1,6 2,7 3,7 4,6 |", 0), 0u);
}

TEST(StrokeFont, PenPositions) {
    // A and I at scale 1: the I starts at x + 5.2 and the pen ends at x + 8.4.
    StrokeTextLayout ai = layout_stroke_text("AI", 10.0, 1.0);
    ASSERT_EQ(ai.pen.size(), 2u);
    EXPECT_DOUBLE_EQ(ai.pen[0], 10.0);
    EXPECT_DOUBLE_EQ(ai.pen[1], 15.2);
    EXPECT_DOUBLE_EQ(ai.end, 18.4);
    // The gap of 0.2 is not scaled.
    StrokeTextLayout scaled = layout_stroke_text("AI", 0.0, 2.0);
    // 5 * 2 + 0.2 = 10.2, and 3 * 2 + 0.2 more gives 16.4.
    EXPECT_DOUBLE_EQ(scaled.pen[1], 10.2);
    EXPECT_DOUBLE_EQ(scaled.end, 16.4);
    // The comma has no stroke glyph: the 5 follows the 1 with no gap for it.
    StrokeTextLayout numbers = layout_stroke_text("x=1,5", 0.0, 1.0);
    // The glyph and pen lists run in parallel and skip characters without a glyph, so an index
    // into them is not an index into the text.
    ASSERT_EQ(numbers.glyphs.size(), 4u);
    EXPECT_EQ(numbers.glyphs[0]->code, 'X');
    EXPECT_EQ(numbers.glyphs[3]->code, '5');
    EXPECT_DOUBLE_EQ(numbers.pen[3] - numbers.pen[2], 3.2);
    // The blank takes room: two words keep a gap of 2 units plus 0.2.
    StrokeTextLayout words = layout_stroke_text("A B", 0.0, 1.0);
    EXPECT_DOUBLE_EQ(words.pen[2] - words.pen[0], 5.2 + 2.2);
    StrokeTextLayout empty = layout_stroke_text("", 3.0, 1.0);
    EXPECT_TRUE(empty.glyphs.empty());
    // With nothing to draw the pen stays at its start, without even the 0.2 gap.
    EXPECT_DOUBLE_EQ(empty.end, 3.0);
}

}  // namespace
