/*
 * Exercises the environment file, which is held as a list of its text lines. Parsing splits the
 * text, the lookups search the lines for a word and a name, the setters rewrite a line in place,
 * and environment_file_text or save_environment_file puts the lines together again. Lookups return
 * an optional, and the tests dereference it where a line must exist. Which of several equal lines
 * counts depends on the lookup used.
 */
#include "formats/environment_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EnvironmentFileFormat, DefaultFileReadsAndWritesBackByteForByte) {
    TempFolder folder;
    const std::string path = folder.file("vykenviro.dyn");
    // The language number passed here comes back as the LANG flag below.
    ASSERT_TRUE(save_environment_text(path, default_environment_text(2)));
    ReadResult<EnvironmentFile> file = load_environment_file(path);
    ASSERT_TRUE(file.ok()) << file.error().text();
    EXPECT_EQ(file->lines.size(), 31u);
    EXPECT_EQ(*environment_flag(*file, "FLAG", "LANG"), "2");
    EXPECT_EQ(*environment_flag(*file, "FLAG", "SCROLLER"), "150");
    EXPECT_EQ(*environment_addon_folder(*file, "A02_TETGEN"), "..\\..\\addons\\tetgen\\");
    EXPECT_EQ(*environment_path(*file, "P02_PLAYER "), "xdg-open");
    EXPECT_EQ(*environment_workpath(*file), "/tmp/");

    // The third argument names a work file. It must be gone after a successful save, which the
    // <missing> check below confirms.
    ASSERT_TRUE(save_environment_file(path, *file, folder.file("vykenviro.tmp")));
    EXPECT_EQ(read_text_file(path), default_environment_text(2));
    EXPECT_EQ(read_text_file(folder.file("vykenviro.tmp")), "<missing>");
}

TEST(EnvironmentFileFormat, RewrittenLinesReadBack) {
    EnvironmentFile file = parse_environment_file(default_environment_text(1), "vykenviro.dyn");
    // The setters return true when they found a line to rewrite. These values hold blanks, so the
    // reader must not stop at the first word.
    EXPECT_TRUE(set_environment_key(file, "WORKPATH", "/home/user/my projects"));
    EXPECT_TRUE(set_environment_flag(file, "FLAG", "ROTATOR", "1.5"));
    EXPECT_TRUE(set_environment_flag(file, "PATH", "P01_ACROBAT", "/usr/bin/pdf viewer"));
    // set_environment_key adds nothing for an unknown key: the line count at the end is still 31.
    // set_environment_flag differs here, as it appends the line.
    EXPECT_FALSE(set_environment_key(file, "NOSUCHKEY", "1"));
    const EnvironmentFile again = parse_environment_file(environment_file_text(file), "vykenviro.dyn");
    EXPECT_EQ(*environment_workpath(again), "/home/user/my projects");
    EXPECT_EQ(*environment_flag(again, "FLAG", "ROTATOR"), "1.5");
    EXPECT_EQ(*environment_path(again, "P01_ACROBAT "), "/usr/bin/pdf viewer");
    EXPECT_EQ(again.lines.size(), 31u);
}

TEST(EnvironmentFileFormat, CommentsAndRepeatedLines) {
    // Lines starting with # are skipped by the lookups, wherever they stand: the one before the
    // flags does not win as first line, and the one after the paths does not win as last. The
    // value /b c keeps its blank and loses the carriage return.
    const EnvironmentFile file = parse_environment_file(
        "#FLAG SCROLLER 7\nFLAG SCROLLER 20\nFLAG SCROLLER 30\n"
        "PATH P03_BROWSER /a\nPATH P03_BROWSER /b c\r\n#PATH P03_BROWSER /comment\n"
        "#ADDONS vykei /x/\nADDONS vykei ../../addons/vykei/\n",
        "vykenviro.dyn");
    EXPECT_EQ(*environment_flag(file, "FLAG", "SCROLLER"), "20");  // the first line counts
    // The name given to the path lookup may be a part of the one in the line: BROWSER finds
    // P03_BROWSER.
    EXPECT_EQ(*environment_path(file, "BROWSER"), "/b c");         // the last line counts
    EXPECT_EQ(*environment_addon_folder(file, "vykei"), "../../addons/vykei/");
    EXPECT_FALSE(environment_flag(file, "FLAG", "NODEPICK").has_value());
    EXPECT_FALSE(environment_path(file, "P02_PLAYER").has_value());
    EXPECT_FALSE(has_environment_addon(file, "vyknl"));
    EXPECT_FALSE(environment_workpath(file).has_value());
}

TEST(EnvironmentFileFormat, MissingFileNamesTheFile) {
    TempFolder folder;
    const ReadResult<EnvironmentFile> file = load_environment_file(folder.file("vykenviro.dyn"));
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().file, folder.file("vykenviro.dyn"));
    EXPECT_EQ(file.error().line, 0);
}

TEST(EnvironmentFileFormat, ACutShortLineGivesNoValue) {
    // Both lines end right after the name. The flag lookup then returns an empty string, so the
    // setting counts as present, whereas the path lookup returns no value at all. Callers have to
    // handle both.
    const EnvironmentFile file = parse_environment_file("FLAG   SCROLLER\nPATH P02_PLAYER", "vykenviro.dyn");
    EXPECT_EQ(*environment_flag(file, "FLAG", "SCROLLER"), "");
    EXPECT_FALSE(environment_path(file, "P02_PLAYER").has_value());
}

// A setting whose line the file lacks is kept all the same: its line is appended,
// also behind a last line without a line break.
struct AppendCase {
    const char* name;
    const char* text;
    // Whole file text after the flag is set, so stray or missing line breaks show up too.
    const char* expected;
};

// after_a_cut_line needs a line break put in first, or the new setting would run on behind LANG 2.
// In the last case the rewrite also drops the #, which turns the comment into a live setting.
const AppendCase append_cases[] = {
    {"after_a_full_line", "FLAG   LANG   2\n", "FLAG   LANG   2\nFLAG   CPU    4x\n"},
    {"after_a_cut_line", "FLAG   LANG   2", "FLAG   LANG   2\nFLAG   CPU    4x\n"},
    {"into_an_empty_file", "", "FLAG   CPU    4x\n"},
    // A comment holding the words is rewritten like any line: nothing is appended.
    {"a_comment_counts_for_the_rewrite", "#FLAG CPU 2\n", "FLAG   CPU    4x\n"},
};

class EnvironmentAppend : public ::testing::TestWithParam<AppendCase> {};

TEST_P(EnvironmentAppend, MissingLineIsAppended) {
    EnvironmentFile file = parse_environment_file(GetParam().text, "vykenviro.dyn");
    // The blank in the name is kept: three blanks follow it before the value, which makes the four
    // between CPU and 4x in the expected text.
    set_environment_flag(file, "FLAG", "CPU ", "4x");
    EXPECT_EQ(environment_file_text(file), GetParam().expected);
    // Parsing the result again proves that the new line can be found by the lookup and not just
    // that it looks right.
    EXPECT_EQ(*environment_flag(parse_environment_file(environment_file_text(file), "e"), "FLAG", "CPU "), "4x");
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentAppend, ::testing::ValuesIn(append_cases),
                         [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

TEST(EnvironmentFileFormat, ReplacedLineIsNotAppendedAgain) {
    EnvironmentFile file = parse_environment_file(default_environment_text(2), "vykenviro.dyn");
    EXPECT_TRUE(set_environment_flag(file, "FLAG", "CPU ", "3"));
    EXPECT_EQ(file.lines.size(), 31u);
    // False means that no line was found to rewrite, not that the setting was lost: the count goes
    // from 31 to 32 and the new line is the last.
    EXPECT_FALSE(set_environment_flag(file, "FLAG", "NOSUCHFLAG", "1"));
    EXPECT_EQ(file.lines.size(), 32u);
    EXPECT_EQ(file.lines.back(), "FLAG   NOSUCHFLAG   1\n");
}

// A fresh installation names Linux folders: no setting starts out on a Windows drive.
TEST(EnvironmentFileFormat, DefaultFoldersAreLinuxFolders) {
    // Runs for both language numbers, because the default text is built separately for each call.
    for (int language : {1, 2}) {
        const EnvironmentFile file = parse_environment_file(default_environment_text(language), "vykenviro.dyn");
        EXPECT_EQ(default_environment_text(language).find("C:"), std::string::npos);
        EXPECT_EQ(*environment_flag(file, "FLAG", "OOC_PATH "), "/tmp/");
    }
}

// FLAG and ADDONS values run to the end of their line like PATH values: a folder
// with blanks reads back as written, without the blanks behind it.
TEST(EnvironmentFileFormat, FolderValuesWithBlanksReadBackWhole) {
    EnvironmentFile file = parse_environment_file(default_environment_text(2), "vykenviro.dyn");
    // The first word selects the kind of line, so the same setter writes FLAG, ADDONS and PATH
    // lines.
    set_environment_flag(file, "FLAG", "OOC_PATH ", "/home/user/swap space/ooc");
    set_environment_flag(file, "ADDONS", "A01_GEOCON", "/opt/vyk addons/geocon");
    set_environment_flag(file, "PATH", "P02_PLAYER", "/opt/my player/play");
    // The line added by hand repeats A02_TETGEN behind the default one, so the file now has two
    // answers for that name. It also ends in two blanks and a carriage return.
    const EnvironmentFile again =
        parse_environment_file(environment_file_text(file) + "ADDONS   A02_TETGEN   /t g/  \r\n", "vykenviro.dyn");
    EXPECT_EQ(*environment_flag(again, "FLAG", "OOC_PATH "), "/home/user/swap space/ooc");
    EXPECT_EQ(*environment_addon_folder(again, "A01_GEOCON"), "/opt/vyk addons/geocon");
    EXPECT_EQ(*environment_path(again, "P02_PLAYER"), "/opt/my player/play");
    // From that last line the blank inside /t g/ is kept, while the blanks and the carriage return
    // behind it are cut.
    EXPECT_EQ(*environment_last_flag(again, "ADDONS", "A02_TETGEN"), "/t g/");
    // The first line counts for the flag lookup, the last for the page's lookup.
    EXPECT_EQ(*environment_addon_folder(again, "A02_TETGEN"), "..\\..\\addons\\tetgen\\");
}

}  // namespace
