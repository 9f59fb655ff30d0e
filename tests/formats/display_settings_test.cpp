/*
 * Exercises the reader and writer of the display settings text in both directions. Text enters
 * through parse_display_settings or load_display_settings, the tests inspect or change the
 * settings inside the resulting DisplaySettingsFile, and display_settings_text or
 * save_display_settings turns it back into text that is compared or parsed again. Reading has two
 * ways to object: an error that fails the whole load, and a list of refused values next to a load
 * that succeeds. The last test covers replace_key_value_in_file, which edits one line in a file
 * directly.
 */
#include "formats/display_settings.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The macro is wrapped in std::string because two plain character arrays cannot be joined with +.
std::string shipped_settings_path() { return std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd"; }

TEST(DisplaySettingsFormat, ShippedFileReadsAndWritesBackByteForByte) {
    ReadResult<DisplaySettingsFile> file = load_display_settings(shipped_settings_path());
    ASSERT_TRUE(file.ok()) << file.error().text();
    EXPECT_TRUE(file->complete);
    // The spot checks are needed besides the byte comparison below: a reader that kept the lines
    // but parsed no value would still write the same bytes back.
    EXPECT_EQ(file->settings.draw_area_width, 640);
    EXPECT_FLOAT_EQ(file->settings.band_green[11], 0.0f);
    EXPECT_FLOAT_EQ(file->settings.band_red[0], 0.6f);
    EXPECT_FLOAT_EQ(file->settings.light1_position[1], -0.5f);
    EXPECT_FLOAT_EQ(file->settings.hidden_line_color[0], 0.1f);
    EXPECT_FLOAT_EQ(file->settings.background_color[2], 0.98f);

    // The copy goes into a temporary folder, so the shipped file itself is never written.
    TempFolder folder;
    ASSERT_TRUE(save_display_settings(folder.file("vyk.fcd"), *file));
    EXPECT_EQ(read_text_file(folder.file("vyk.fcd")), read_text_file(shipped_settings_path()));
}

TEST(DisplaySettingsFormat, ChangedValuesReadBack) {
    ReadResult<DisplaySettingsFile> file = load_display_settings(shipped_settings_path());
    ASSERT_TRUE(file.ok());
    // s refers into the loaded file, so the assignments below are what display_settings_text
    // writes out.
    DisplaySettings& s = file->settings;
    s.draw_area_width = 960;
    s.vfont_scale = 0.123456789012;
    s.band_blue[3] = 0.1f;
    s.hidden_line_color[2] = 0.3f;
    // One third has no exact decimal form, and the comparison at the end is exact. A float can
    // need nine significant digits: written as 0.333333 it would read back as a different float.
    s.background_color[0] = 1.0f / 3.0f;
    const std::string text = display_settings_text(*file);
    // The line breaks at both ends of the searched text pin the whole line: indent, gap and
    // nothing behind the value. The height below was not changed and keeps its own wider gap.
    EXPECT_NE(text.find("\n    IW_DRAWAR  960\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    IH_DRAWAR    512\n"), std::string::npos) << text;
    const ReadResult<DisplaySettingsFile> again = parse_display_settings(text, "vyk.fcd");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->settings == s);
}

TEST(DisplaySettingsFormat, AFileWithoutLinesGetsTheWholeLayout) {
    // A default-built file has no source lines to rewrite, so the writer has to produce the
    // blocks, keys and end lines by itself. The complete flag after reading back shows that no
    // block was left open.
    DisplaySettingsFile file;
    // A width of 0 fails the load, as the ZeroWidth case shows, so the draw area needs real sizes
    // before the text can be read back.
    file.settings.draw_area_width = 900;
    file.settings.draw_area_height = 700;
    file.settings.fycor = 1.0;
    file.settings.node_label_color[2] = 0.75f;
    const ReadResult<DisplaySettingsFile> again = parse_display_settings(display_settings_text(file), "vyk.fcd");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->complete);
    EXPECT_TRUE(again->settings == file.settings);
}

struct SettingsErrorCase {
    const char* name;
    const char* text;  // nullptr: no file
    // Line the error must name: 0 when there is no file, and one past the last line when the text
    // ends too early.
    long line;
};

class DisplaySettingsErrors : public ::testing::TestWithParam<SettingsErrorCase> {};

TEST_P(DisplaySettingsErrors, NameFileAndLine) {
    TempFolder folder;
    const std::string path = folder.file("vyk.fcd");
    if (GetParam().text) write_text_file(path, GetParam().text);
    const ReadResult<DisplaySettingsFile> file = load_display_settings(path);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().file, path);
    EXPECT_EQ(file.error().line, GetParam().line) << file.error().text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplaySettingsErrors,
    ::testing::Values(SettingsErrorCase{"Missing", nullptr, 0}, SettingsErrorCase{"Empty", "", 1},
                      SettingsErrorCase{"NoStartLine", "WINDOW START\nIW_DRAWAR 5\n", 3},
                      // Values the window system or GL cannot take are the file's
                      // error, on the line that sets them.
                      SettingsErrorCase{"HugeWidth", "VYKO START\nWINDOW START\nIW_DRAWAR 40000\n", 3},
                      SettingsErrorCase{"NegativeHeight", "VYKO START\nWINDOW START\nIW_DRAWAR 600\nIH_DRAWAR -5\n", 4},
                      SettingsErrorCase{"ZeroWidth", "VYKO START\nWINDOW START\nIW_DRAWAR 0\n", 3},
                      SettingsErrorCase{"DepthBits", "VYKO START\nWINDOW START\nDEPTH_SIZE 99\n", 3},
                      SettingsErrorCase{"ColourAboveOne", "VYKO START\nOPENGL START\nDEFAULT START\nCOLOR 1.5 0 0 1\n",
                                        4},
                      SettingsErrorCase{"NotANumberBand", "VYKO START\nOPENGL START\nSTRESS START\nRED nan\n", 4},
                      SettingsErrorCase{"NoLineWidth", "VYKO START\nOPENGL START\nHIDDENLINE START\nLINEWI 0\n", 4},
                      SettingsErrorCase{"Shininess", "VYKO START\nOPENGL START\nMAT START\nSHINING 500\n", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplaySettingsFormat, BlocksDecideWhichKeyIsMeant) {
    // The first COLOR and IW_DRAWAR stand before VYKO START and the second COLOR outside any inner
    // block, so 9 and 8 raise no range error. IW_DRAWAR 2 sits in the OPENGL block, where it is no
    // key. Only the COLOR lines inside DEFAULT and HIDDENLINE count, each for its own colour.
    const ReadResult<DisplaySettingsFile> file = parse_display_settings(
        "COLOR 9 9 9 9\nIW_DRAWAR 1\nVYKO START\nCOLOR 8 8 8 8\n"
        "OPENGL START\nIW_DRAWAR 2\nDEFAULT START\nCOLOR 0.5 0.25 x\nFAZOO nope\nDEFAULT END\n"
        "HIDDENLINE START\nCOLOR 0.1 0.2 0.3\nHIDDENLINE END\nLABEL START\nNODES 1 0 0\n",
        "vyk.fcd");
    ASSERT_TRUE(file.ok());
    const DisplaySettings& s = file->settings;
    EXPECT_FALSE(file->complete);  // it ends inside the LABEL block
    // Both widths stood in the wrong place, so the starting value 0 is still there.
    EXPECT_EQ(s.draw_area_width, 0);
    EXPECT_FLOAT_EQ(s.background_color[0], 0.5f);
    EXPECT_FLOAT_EQ(s.background_color[1], 0.25f);
    // The third word of that COLOR is x: the two components before it are set and this one keeps
    // its starting value.
    EXPECT_FLOAT_EQ(s.background_color[2], 0.0f);
    // FAZOO nope sets nothing, which leaves the default 0.1.
    EXPECT_DOUBLE_EQ(s.fazoo, 0.1);
    EXPECT_FLOAT_EQ(s.hidden_line_color[2], 0.3f);
    EXPECT_FLOAT_EQ(s.node_label_color[0], 1.0f);
}

// A key whose value is there but no number sets nothing, and the reader names the
// file, the line, the key and the value, so that the program can say so.
TEST(DisplaySettingsFormat, AValueThatIsNoNumberIsNamedWithItsLine) {
    // The rows cover words that a lenient parser would take: 1.5 is not cut to 1 for a
    // whole-number key, and the hexadecimal 0x1p-1, which strtod reads as 0.5, is refused too.
    const struct {
        const char* text;
        long line;
        const char* said;
    } rows[] = {
        {"VYKO START\nWINDOW START\nIW_DRAWAR nan\nIH_DRAWAR 500\nWINDOW END\nVYKO END\n", 3,
         "IW_DRAWAR value \"nan\" is no number: it sets nothing"},
        {"VYKO START\nWINDOW START\nIW_DRAWAR 1.5\n", 3, "IW_DRAWAR value \"1.5\" is no number: it sets nothing"},
        {"VYKO START\nOPENGL START\nDEFAULT START\nFAZOO nope\n", 4,
         "FAZOO value \"nope\" is no number: it sets nothing"},
        {"VYKO START\nOPENGL START\nDEFAULT START\nCOLOR 0.5 0x1p-1 0 1\n", 4,
         "COLOR value \"0x1p-1\" is no number: it sets nothing"},
    };
    // The caller's starting settings show through wherever nothing is set. 600 differs from the
    // default 0, so a refused width that reset the field would be noticed.
    DisplaySettings start;
    start.draw_area_width = 600;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const ReadResult<DisplaySettingsFile> file = parse_display_settings(row.text, "vyk.fcd", start);
        ASSERT_TRUE(file.ok()) << file.error().text();
        // Exactly one entry: the valid IH_DRAWAR line after the refused width in the first row
        // must not add another.
        ASSERT_EQ(file->refused.size(), 1u);
        EXPECT_EQ(file->refused[0].text(), "vyk.fcd:" + std::to_string(row.line) + ": " + row.said);
        EXPECT_EQ(file->settings.draw_area_width, 600);
    }
    // The shipped file has none.
    const ReadResult<DisplaySettingsFile> shipped =
        load_display_settings(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd");
    ASSERT_TRUE(shipped.ok());
    EXPECT_TRUE(shipped->refused.empty());
}

TEST(DisplaySettingsFormat, ReplacingAKeyValueKeepsItsColumn) {
    TempFolder folder;
    const std::string path = folder.file("vyk.fcd");
    // The word old behind the value belongs to what is replaced: everything from the value's
    // column to the line end goes, and the neighbouring line stays as it is.
    write_text_file(path, "VYKO START\n    IW_DRAWAR    960 old\n    IH_DRAWAR    500\n");
    EXPECT_EQ(replace_key_value_in_file(path, "IW_DRAWAR", "800"), 0);
    EXPECT_EQ(read_text_file(path), "VYKO START\n    IW_DRAWAR    800\n    IH_DRAWAR    500\n");
    // Writing the value that is already there also returns 0 and changes no byte.
    EXPECT_EQ(replace_key_value_in_file(path, "IW_DRAWAR", "800"), 0);
    EXPECT_EQ(read_text_file(path), "VYKO START\n    IW_DRAWAR    800\n    IH_DRAWAR    500\n");
    // read_text_file gives the text <missing> for a file that does not exist, so this shows that
    // no work file is left beside the original.
    EXPECT_EQ(read_text_file(path + "_tmp.txt"), "<missing>");
    EXPECT_EQ(replace_key_value_in_file(folder.file("none.fcd"), "IW_DRAWAR", "800"), 1);
}

}  // namespace
