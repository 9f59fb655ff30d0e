/*
 * Checks how the file with the program's size limits and its language is read, changed and written
 * back. Parsing keeps the lines of the text as well as the values, so a change to limits or
 * language leaves the other lines as they were. The same file is also read by the converter's
 * looser rules, which give different numbers for some spellings. A key that is absent or not
 * readable by the rules in force shows up as -1.
 */
#include "formats/dimension_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string shipped_limits_path() { return std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn"; }

const std::string small_file =
    "DYNAMIC START\nLanguage\n(GERMAN or ENGLISH)\nGERMAN\n  COMMON START\n"
    "\tMAXKOI          90\n\tMAXK            11\n\tMAXE            10\n  COMMON END\nDYNAMIC END\n";

TEST(DimensionFileFormat, ShippedFileReadsAndWritesBackByteForByte) {
    ReadResult<DimensionFile> file = load_dimension_file(shipped_limits_path());
    ASSERT_TRUE(file.ok()) << file.error().text();
    EXPECT_EQ(file->language, language_english);
    EXPECT_EQ(file->limits.MAXKOI, 9000000);
    EXPECT_EQ(file->limits.MAXPRT, 1000);
    EXPECT_EQ(first_unusable_limit(file->limits), nullptr);

    TempFolder folder;
    ASSERT_TRUE(save_dimension_file(folder.file("vyk.dyn"), *file, folder.file("vykdyn.tmp")));
    EXPECT_EQ(read_text_file(folder.file("vyk.dyn")), read_text_file(shipped_limits_path()));
    // The last argument of the save names the file written on the way. After a successful save it
    // must be gone, which the helper reports as <missing>.
    EXPECT_EQ(read_text_file(folder.file("vykdyn.tmp")), "<missing>");

    // The limits block written anew from the values read is the shipped block.
    DimensionFile rewritten = *file;
    // The limits are set on a copy, so the comparison shows that rebuilding the block from numbers
    // alone gives the shipped spacing and order.
    ASSERT_TRUE(set_dimension_limits(rewritten, file->limits));
    EXPECT_EQ(dimension_file_text(rewritten), read_text_file(shipped_limits_path()));
}

TEST(DimensionFileFormat, ChangedLimitsAndLanguageReadBack) {
    ReadResult<DimensionFile> file = parse_dimension_file(small_file, "vyk.dyn");
    ASSERT_TRUE(file.ok());
    DimensionLimits limits = file->limits;
    limits.MAXK = 123456;
    // The small file has no line for MAXPR, so this shows that a limit gets written even where the
    // text did not list it, and that 0 is kept apart from the -1 of an absent key.
    limits.MAXPR = 0;
    ASSERT_TRUE(set_dimension_limits(*file, limits));
    set_dimension_language(*file, language_english);
    const ReadResult<DimensionFile> again = parse_dimension_file(dimension_file_text(*file), "vyk.dyn");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->limits == limits);
    EXPECT_EQ(again->language, language_english);
    // The comment line between heading and word stays as it was.
    EXPECT_NE(dimension_file_text(*file).find("Language\n(GERMAN or ENGLISH)\nENGLISH\n"), std::string::npos);
}

struct LimitsErrorCase {
    const char* name;
    const char* text;  // nullptr: no file
    // The line is 0 when there is no file at all, and 1 for an empty file or one that does not
    // begin with the start marker.
    long line;
};

class DimensionFileErrors : public ::testing::TestWithParam<LimitsErrorCase> {};

TEST_P(DimensionFileErrors, NameFileAndLine) {
    TempFolder folder;
    const std::string path = folder.file("vyk.dyn");
    // With a null text nothing is written, so the path names a file that does not exist.
    if (GetParam().text) write_text_file(path, GetParam().text);
    const ReadResult<DimensionFile> file = load_dimension_file(path);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().file, path);
    EXPECT_EQ(file.error().line, GetParam().line);
    // A search from the end limited to position 0 finds the path only at the very start, so the
    // message has to begin with it.
    EXPECT_EQ(file.error().text().rfind(path, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DimensionFileErrors,
                         ::testing::Values(LimitsErrorCase{"Missing", nullptr, 0}, LimitsErrorCase{"Empty", "", 1},
                                           LimitsErrorCase{"NoStartMarker", "COMMON START\n\tMAXK 5\n", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* name;
    const char* text;
    // Both words on one line count as English, so the comment line alone would give English; the
    // separate GERMAN line after it decides. Only capitals count, and nothing behind DYNAMIC END
    // does.
    int language;
};

class DimensionLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(DimensionLanguage, LastWordOfTheBlockCounts) {
    const ReadResult<DimensionFile> file = parse_dimension_file(GetParam().text, "vyk.dyn");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->language, GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DimensionLanguage,
    ::testing::Values(
        LanguageCase{"CommentThenGerman", "DYNAMIC START\nSPRACHE\n(GERMAN or ENGLISH)\nGERMAN\nDYNAMIC END\n",
                     language_german},
        LanguageCase{"CommentThenEnglish", "DYNAMIC START\nSPRACHE\n(GERMAN or ENGLISH)\nENGLISH\nDYNAMIC END\n",
                     language_english},
        LanguageCase{"BothOnOneLineIsEnglish", "DYNAMIC START\nGERMAN ENGLISH\nDYNAMIC END\n", language_english},
        LanguageCase{"LowerCaseIsNoWord", "DYNAMIC START\nenglish\nDYNAMIC END\n", language_unset},
        LanguageCase{"AfterTheBlockIsIgnored", "DYNAMIC START\nGERMAN\nDYNAMIC END\nENGLISH\n", language_german}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DimensionFileFormat, ProgramsFollowingTheFileDefaultToEnglish) {
    TempFolder folder;
    EXPECT_EQ(dimension_file_language(folder.file("vyk.dyn")), language_english);
    write_text_file(folder.file("vyk.dyn"), small_file);
    EXPECT_EQ(dimension_file_language(folder.file("vyk.dyn")), language_german);
    // The word alone is not enough: without the DYNAMIC START marker the file counts as unreadable
    // and the language falls back to English.
    write_text_file(folder.file("vyk.dyn"), "GERMAN\n");
    EXPECT_EQ(dimension_file_language(folder.file("vyk.dyn")), language_english);
}

TEST(DimensionFileFormat, KeyRulesOfTheProgramAndTheConverter) {
    // A tab right after MAXK hides it from the program's reader but not from the
    // converter's; a MAXKOI line gives the converter's MAXK until the MAXK line.
    const std::string text =
        "DYNAMIC START\nCOMMON START\n\tMAXK\t40\n\tMAXKOI          500\n\tMAXMAPAR\t7\n"
        "\tMAXPRT 9\n\tMAXE 12abc\nCOMMON END\n\tMAXNEG 4\nDYNAMIC END\n";
    const ReadResult<DimensionFile> file = parse_dimension_file(text, "vyk.dyn");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->limits.MAXK, -1);
    EXPECT_EQ(file->limits.MAXKOI, 500);
    EXPECT_EQ(file->limits.MAXMAPAR, 7);
    EXPECT_EQ(file->limits.MAXPRT, 9);
    // MAXPRT begins with the same letters as MAXPR, yet its 9 must not end up here.
    EXPECT_EQ(file->limits.MAXPR, -1);
    EXPECT_EQ(file->limits.MAXE, -1);    // not a whole number
    EXPECT_EQ(file->limits.MAXNEG, -1);  // outside the limits block
    // The answer is the name of the first limit that cannot be used, and a null pointer when all
    // are usable, as with the shipped file.
    EXPECT_STREQ(first_unusable_limit(file->limits), "MAXK");

    const DimensionLimits converter = converter_limits(*file);
    // The converter first takes 40 from the MAXK line; the MAXKOI line comes later and overwrites
    // it with 500.
    EXPECT_EQ(converter.MAXK, 500);
    EXPECT_EQ(converter.MAXKOI, 500);
    // The converter takes the leading digits of 12abc, where the program's reader rejects the
    // whole word.
    EXPECT_EQ(converter.MAXE, 12);
    EXPECT_EQ(converter.MAXPR, -1);
}

TEST(DimensionFileFormat, RewritesNeedTheirAnchors) {
    // The text has a language heading but no line for the word and no COMMON START block. Neither
    // rewrite finds its place, so the text stays as it is; only the limits rewrite reports this,
    // by returning false.
    DimensionFile file = dimension_file_lines("DYNAMIC START\nLanguage\nx\n");
    set_dimension_language(file, language_german);  // the word's line is missing
    EXPECT_EQ(dimension_file_text(file), "DYNAMIC START\nLanguage\nx\n");
    EXPECT_FALSE(set_dimension_limits(file, DimensionLimits{}));
    EXPECT_EQ(dimension_file_text(file), "DYNAMIC START\nLanguage\nx\n");
}

}  // namespace
