/*
 * Checks the reading of vyk.fcd into the display globals and the in-place rewriting of one value
 * in such a file. A test writes the file text, calls read_display_settings_file and compares its
 * return code and the globals it fills: 0 for success, 3130 for a file that is not there, 3140 for
 * one that is refused. Those globals outlive a test, so the fixture resets them first. The replace
 * tests work on file text alone and compare it byte for byte.
 */
#include "temp_folder.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class DisplaySettings : public ::testing::Test {
protected:
    // Without the reset, values read by one test would pass for initial values in the next. The
    // language is fixed because the log texts are compared in English.
    void SetUp() override {
        reset_display_settings();
        g_language = language_english;
    }
    // GoogleTest builds a new fixture object for every test, so a vyk.fcd written by one test is
    // not there for the missing-file case.
    TempFolder folder;
};

// Mixes line endings (\r\n and \n), numbers without a leading zero (.1) and keys in places where
// they must not count. IH_DRAWAR 5 in the OPENGL block comes after the 700 of the WINDOW block, so
// a reader that ignored blocks would end with 5.
const char* full_file =
    "IW_DRAWAR 1\n"  // before the start: ignored
    "VYKO START\r\n"
    " WINDOW START\r\n"
    "  IW_DRAWAR    960\r\n"
    "  IH_DRAWAR    700\n"
    "  DEPTH_SIZE   24\n"
    "  VFONT_USE    1\n"
    "  VFONT_SCALE  0.75\n"
    "  VFONT_THICK  2\n"
    " WINDOW END\n"
    "COLOR 9 9 9 9\n"  // outside any block: ignored
    " OPENGL START\n"
    "  IH_DRAWAR 5\n"  // a window key in the GL block: ignored
    "  DEFAULT START\n   FYCOR 1.25\n   COLOR 0.1 0.2 0.3 1.0\n   FAZOO 0.2\n  DEFAULT END\n"
    "  STRESS START\n"
    "   RED   0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 0.95 1\n"
    "   GREEN 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.25\n"
    "   BLUE  1 1 1 1 1 1 1 1 1 1 1 1\n"
    "  STRESS END\n"
    "  LIGHT0 START\n   SPECULA0 1 2 3 4\n   DIFFUSE0 5 6 7 8\n   AMBIENT0 .1 .2 .3 .4\n   POSITIO0 0 0 1 0\n  LIGHT0 END\n"
    "  LIGHT1 START\n   POSITIO1 -1 -2 -3 0\n  LIGHT1 END\n"
    "  LIGHT2 START\n   SPECULA2 0.5 0.5 0.5 1\n  LIGHT2 END\n"
    "  MAT START\n   DIFF_MA 0.4 0.5 0.6 1\n   SHINING 32\n  MAT END\n"
    "  HIDDENLINE START\n   COLOR 0.7 0.8 0.9\n   OFFSET 1 2\n   LINEWI 3\n  HIDDENLINE END\n"
    "  LABEL START\n   NODES 0 0 1\n   ELEMENTS 1 0 0\n  LABEL END\n"
    " OPENGL END\n"
    "VYKO END\n";

TEST_F(DisplaySettings, ReadsEveryBlock) {
    write_text_file("vyk.fcd", full_file);
    ASSERT_EQ(read_display_settings_file(), 0);
    EXPECT_EQ(g_draw_area_width, 960);
    EXPECT_EQ(g_draw_area_height, 700);
    EXPECT_EQ(g_depth_size, 24);
    EXPECT_EQ(g_vfont_use, 1);
    EXPECT_DOUBLE_EQ(g_vfont_scale, 0.75);
    EXPECT_DOUBLE_EQ(g_vfont_thick, 2.0);
    EXPECT_DOUBLE_EQ(g_fycor, 1.25);
    EXPECT_FLOAT_EQ(g_background_color[2], 0.3f);
    EXPECT_DOUBLE_EQ(g_fazoo, 0.2);
    // RED has twelve values, so index 11 is the last one and shows that the whole row was taken.
    EXPECT_FLOAT_EQ(g_band_color_red[11], 1.0f);
    EXPECT_FLOAT_EQ(g_band_color_red[3], 0.3f);
    EXPECT_FLOAT_EQ(g_band_color_green[11], 0.25f);
    EXPECT_FLOAT_EQ(g_light0_ambient[3], 0.4f);
    EXPECT_FLOAT_EQ(g_light1_position[2], -3.0f);
    EXPECT_FLOAT_EQ(g_light2_specular[0], 0.5f);
    EXPECT_FLOAT_EQ(g_material_shininess, 32.0f);
    // "COLOR" is the background in DEFAULT and the edge colour in HIDDENLINE.
    EXPECT_FLOAT_EQ(g_hidden_line_color[0], 0.7f);
    EXPECT_FLOAT_EQ(g_hidden_line_offset[1], 2.0f);
    EXPECT_FLOAT_EQ(g_hidden_line_width, 3.0f);
    EXPECT_FLOAT_EQ(g_element_label_color[0], 1.0f);
}

TEST_F(DisplaySettings, InitialValuesStayForMissingKeys) {
    write_text_file("vyk.fcd", "VYKO START\n WINDOW START\n  IW_DRAWAR abc\n WINDOW END\nVYKO END\n");
    ASSERT_EQ(read_display_settings_file(), 0);
    // A word in place of a number is no reason to refuse the file: the call returns 0 and the
    // width ends as 0, although a numeric value has to lie in [1, 16384].
    EXPECT_EQ(g_draw_area_width, 0);
    EXPECT_DOUBLE_EQ(g_vfont_scale, 0.5);
    EXPECT_DOUBLE_EQ(g_vfont_thick, 1.0);
    EXPECT_DOUBLE_EQ(g_fazoo, 0.1);
    EXPECT_FLOAT_EQ(g_hidden_line_width, 2.0f);
    EXPECT_DOUBLE_EQ(g_fycor, 0.0);
}

// Neither WINDOW END nor VYKO END is present. The end of the file closes the open blocks, and the
// two sizes already read count.
TEST_F(DisplaySettings, ATruncatedFileKeepsWhatWasRead) {
    write_text_file("vyk.fcd", "VYKO START\n WINDOW START\n  IW_DRAWAR 640\n  IH_DRAWAR 480\n");
    ASSERT_EQ(read_display_settings_file(), 0);
    EXPECT_EQ(g_draw_area_width, 640);
    EXPECT_EQ(g_draw_area_height, 480);
}

TEST_F(DisplaySettings, AShortColourGroupSetsWhatItHas) {
    write_text_file("vyk.fcd",
                    "VYKO START\nOPENGL START\nDEFAULT START\nCOLOR 0.5 0.25\nDEFAULT END\nOPENGL END\nVYKO END\n");
    ASSERT_EQ(read_display_settings_file(), 0);
    EXPECT_FLOAT_EQ(g_background_color[0], 0.5f);
    EXPECT_FLOAT_EQ(g_background_color[1], 0.25f);
    // Only two of the colour's numbers are given, so the third component keeps its reset value 0.
    EXPECT_FLOAT_EQ(g_background_color[2], 0.0f);
}

// Both failures run against one log, so the expected text holds their messages in call order. The
// second file has three lines and no VYKO START; the search gives up behind the last one, hence
// the 4 in the message.
TEST_F(DisplaySettings, MissingOrInvalidFile) {
    g_log_file = std::fopen("vyko.log", "w+");
    EXPECT_EQ(read_display_settings_file(), 3130);
    write_text_file("vyk.fcd", "WINDOW START\nIW_DRAWAR 5\nWINDOW END\n");
    EXPECT_EQ(read_display_settings_file(), 3140);
    EXPECT_EQ(g_draw_area_width, 0);
    close_program_log();
    EXPECT_EQ(read_text_file("vyko.log"),
              "\n### cannot open font-color-dim file VYK.FCD ###\n### file missing, locked or wrong ..stop    ###"
              "\n### font-color-dim file VYK.FCD is invalid ..stop ###"
              "vyk.fcd:4: no line holds \"VYKO START\"\n");
}

TEST_F(DisplaySettings, AValueTheWindowSystemCannotTakeIsTheFilesError) {
    g_log_file = std::fopen("vyko.log", "w+");
    write_text_file("vyk.fcd",
                    "VYKO START\n WINDOW START\n  IW_DRAWAR 40000\n  IH_DRAWAR 500\n WINDOW END\nVYKO END\n");
    EXPECT_EQ(read_display_settings_file(), 3140);
    EXPECT_EQ(g_draw_area_width, 0) << "nothing of a refused file is applied";
    close_program_log();
    EXPECT_NE(read_text_file("vyko.log").find("vyk.fcd:3: IW_DRAWAR value 40000 is outside [1, 16384]"),
              std::string::npos)
        << read_text_file("vyko.log");
}

TEST_F(DisplaySettings, ReplaceKeepsTheColumnOfTheValue) {
    // The text after the old value ("old") goes with it, while the four blanks before the value
    // stay, so 800 starts where 960 did.
    write_text_file("vyk.fcd", "WINDOW START\n  IW_DRAWAR    960 old\n  IH_DRAWAR 700\nWINDOW END\n");
    ASSERT_EQ(replace_key_value_in_file("vyk.fcd", "IW_DRAWAR", "800"), 0);
    const std::string once = read_text_file("vyk.fcd");
    EXPECT_EQ(once, "WINDOW START\n  IW_DRAWAR    800\n  IH_DRAWAR 700\nWINDOW END\n");
    // A second replace with the same value must leave the file unchanged, so repeated saving
    // cannot shift the column. The temporary file must be gone as well.
    ASSERT_EQ(replace_key_value_in_file("vyk.fcd", "IW_DRAWAR", "800"), 0);
    EXPECT_EQ(read_text_file("vyk.fcd"), once);
    EXPECT_EQ(read_text_file("vyk.fcd_tmp.txt"), "<missing>");
}

TEST_F(DisplaySettings, ReplaceAfterATabWritesRightAfterTheKey) {
    write_text_file("a.txt", "KEY\t12\n");
    ASSERT_EQ(replace_key_value_in_file("a.txt", "KEY", "34"), 0);
    EXPECT_EQ(read_text_file("a.txt"), "KEY34\n");
}

TEST_F(DisplaySettings, ReplaceOnAMissingFile) {
    // Result 1 reports the missing file, and the call must not create one.
    EXPECT_EQ(replace_key_value_in_file("none.fcd", "IW_DRAWAR", "1"), 1);
    EXPECT_EQ(read_text_file("none.fcd"), "<missing>");
}

}  // namespace
