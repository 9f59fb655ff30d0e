#include "model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class DimensionFile : public ::testing::Test {
protected:
    void SetUp() override { g_language = language_english; }
    void TearDown() override { close_program_log(); }
    TempFolder folder;
};

TEST_F(DimensionFile, ReadsEveryLimitAndLogsTheStartLines) {
    write_text_file("vyk.dyn", dimension_file_text("GERMAN", 50, "MAXK 777\n\tMAXE            888\n"));
    ASSERT_EQ(open_log_and_read_language(), 0);
    EXPECT_EQ(g_language, language_german);
    ASSERT_EQ(read_dimension_file(), 0);
    EXPECT_EQ(g_dimension_limits.MAXK, 777);
    EXPECT_EQ(g_dimension_limits.MAXE, 888);
    EXPECT_EQ(g_dimension_limits.MAXKOI, 50);
    EXPECT_EQ(g_dimension_limits.MAXPRT, 50);
    EXPECT_EQ(g_dimension_limits.MAXPR, 50);
    close_program_log();
    // The first two lines come before the language is known, so they are English.
    EXPECT_EQ(read_text_file("vyko.log"),
              "start VYKORVANE version 1\nopening file VYK.DYN"
              "\nOeffnen der Datei VYK.DYN\nMAXKOI = 50\nMAXE   = 888\nMAXK   = 777"
              "\nDatei VYK.DYN gelesen..scheint formal o.k. zu sein\nDynamisches Memory anlegen:"
              "\nDynamisches Memory total angefordert: 0 Bytes\nVerlassen Speichereinheit DYNVYKO");
}

struct LimitCase {
    const char* name;
    std::string extra;  // lines added to the limits block after every key at 10
    int expected;
};
std::ostream& operator<<(std::ostream& out, const LimitCase& c) { return out << c.name; }

class Limits : public DimensionFile, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, AcceptOrRefuse) {
    const LimitCase& c = GetParam();
    write_text_file("vyk.dyn", dimension_file_text("ENGLISH", 10, c.extra));
    ASSERT_EQ(open_log_and_read_language(), 0);
    EXPECT_EQ(read_dimension_file(), c.expected);
    if (c.expected != 0) {
        EXPECT_EQ(g_log_file, nullptr);
        EXPECT_NE(read_text_file("vyko.log").find("### file VYK.DYN is not correct ..stop ###"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Limits,
                         ::testing::Values(LimitCase{"all_set", "", 0},
                                           LimitCase{"display_only_limits_zero", "MAXNFG 0\nMAXRBD 0\nMAXPR -4\n", 0},
                                           LimitCase{"required_zero", "MAXGP 0\n", 3020},
                                           LimitCase{"required_negative", "MAXOTE -1\n", 3020},
                                           LimitCase{"not_a_number_keeps_last_value", "MAXK abc\n", 0},
                                           LimitCase{"beyond_32_bits_keeps_last_value", "MAXK 99999999999\n", 0},
                                           LimitCase{"last_value_wins", "MAXSTAT 0\n", 3020}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The limit or the value a start is refused for, or that sets nothing, is named with
// the file (and the line) in the log, which the numbered messages never did.
TEST_F(DimensionFile, ARefusedValueIsNamedInTheLog) {
    const struct {
        const char* name;
        std::string extra;  // after every key at 10, from line 26
        int expected;
        const char* said;
    } rows[] = {
        {"no_number", "MAXK abc\n", 0, "vyk.dyn:26: MAXK value \"abc\" is no whole number of 32 bits: it sets nothing"},
        {"beyond_32_bits", "MAXSTAT 99999999999\n", 0,
         "vyk.dyn:26: MAXSTAT value \"99999999999\" is no whole number of 32 bits: it sets nothing"},
        {"required_zero", "MAXGP 0\n", 3020, "vyk.dyn: the limit MAXGP is 0; it must be above 0"},
        {"required_negative", "MAXOTE -7\n", 3020, "vyk.dyn: the limit MAXOTE is -7; it must be above 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        write_text_file("vyk.dyn", dimension_file_text("ENGLISH", 10, row.extra));
        ASSERT_EQ(open_log_and_read_language(), 0);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(read_dimension_file(), row.expected);
        const std::string said = ::testing::internal::GetCapturedStderr();
        close_program_log();
        EXPECT_EQ(said, std::string(row.said) + "\n");
        EXPECT_NE(read_text_file("vyko.log").find(std::string("\n") + row.said), std::string::npos)
            << read_text_file("vyko.log");
    }
}

TEST_F(DimensionFile, MissingKeysAndTabsAfterKeys) {
    // MAXK followed by a tab is not found; MAXMAPAR is taken without a blank.
    std::string text =
        "DYNAMIC START\nENGLISH\nMAXK 99\n  COMMON START\nMAXK\t55\nMAXMAPAR\t66\n"
        "MAXKOI 1\nMAXE 1\nMAXGP 1\nMAXXEPTHE 1\nMAXXEPMAT 1\nMAXMAT 1\nMAXNEG 1\nMAXSTRUGEOELE 1\n"
        "MAXMMREG 1\nMAXLASTF 1\nMAXSTLK 1\nMAXSTAT 1\nMAXFREQ 1\nMAXOTE 1\nMAXPRT 1\n  COMMON END\nDYNAMIC END\n";
    write_text_file("vyk.dyn", text);
    ASSERT_EQ(open_log_and_read_language(), 0);
    EXPECT_EQ(read_dimension_file(), 3020);
    EXPECT_EQ(g_dimension_limits.MAXK, -1);  // the 99 outside the block does not count either
    EXPECT_EQ(g_dimension_limits.MAXMAPAR, 66);
}

TEST_F(DimensionFile, MissingFileAndWrongFirstLine) {
    ASSERT_EQ(open_log_and_read_language(), 3010);
    EXPECT_EQ(g_log_file, nullptr);
    EXPECT_EQ(read_text_file("vyko.log"),
              "start VYKORVANE version 1\nopening file VYK.DYN\n### cannot open VYK.DYN ..stop ###");

    write_text_file("vyk.dyn", "GERMAN\nDYNAMIC START\n");
    g_language = language_german;
    EXPECT_EQ(open_log_and_read_language(), 3020);
    EXPECT_EQ(g_language, language_english);
}

struct LanguageCase {
    const char* name;
    const char* body;
    int expected;
};
std::ostream& operator<<(std::ostream& out, const LanguageCase& c) { return out << c.name; }

class Language : public DimensionFile, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Language, WordDecides) {
    write_text_file("vyk.dyn", std::string("DYNAMIC START\n") + GetParam().body);
    ASSERT_EQ(open_log_and_read_language(), 0);
    EXPECT_EQ(g_language, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Language,
    ::testing::Values(LanguageCase{"german", "Language\nx\nGERMAN\nDYNAMIC END\n", 1},
                      LanguageCase{"lower_case_is_no_word", "Language\nx\ngerman\nDYNAMIC END\n", 2},
                      LanguageCase{"none_is_english", "nothing\nDYNAMIC END\n", 2},
                      LanguageCase{"both_on_one_line_is_english", "GERMAN ENGLISH\nDYNAMIC END\n", 2},
                      LanguageCase{"last_line_wins", "ENGLISH\nGERMAN\nDYNAMIC END\n", 1},
                      LanguageCase{"after_the_end_is_ignored", "ENGLISH\nDYNAMIC END\nGERMAN\n", 2},
                      LanguageCase{"missing_end_marker", "GERMAN\n", 1}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST_F(DimensionFile, LanguageRewriteKeepsEveryOtherLine) {
    const std::string before = dimension_file_text("ENGLISH", 10);
    write_text_file("vyk.dyn", before);
    g_language = language_german;
    ASSERT_EQ(write_language_setting(), 0);
    std::string expected = before;
    expected.replace(expected.find("ENGLISH\n  COMMON"), 7, "GERMAN");
    EXPECT_EQ(read_text_file("vyk.dyn"), expected);
    EXPECT_EQ(read_text_file("vykdyn.tmp"), "<missing>");

    g_language = language_english;
    ASSERT_EQ(write_language_setting(), 0);
    EXPECT_EQ(read_text_file("vyk.dyn"), before);
}

TEST_F(DimensionFile, LanguageRewriteWithoutHeadingOrFile) {
    EXPECT_EQ(write_language_setting(), 1);
    write_text_file("vyk.dyn", "DYNAMIC START\nENGLISH\nDYNAMIC END");
    g_language = language_german;
    ASSERT_EQ(write_language_setting(), 0);
    EXPECT_EQ(read_text_file("vyk.dyn"), "DYNAMIC START\nENGLISH\nDYNAMIC END");
}

TEST_F(DimensionFile, LimitsBlockIsWrittenInItsOrder) {
    write_text_file("vyk.dyn",
                    "DYNAMIC START\nLanguage\n-\nENGLISH\n  COMMON START\nMAXK 5\n  COMMON END\nDYNAMIC END\n");
    DimensionLimits limits;
    int count = 0;
    const DimensionKey* keys = dimension_keys(count);
    for (int k = 0; k < count; ++k) limits.*(keys[k].member) = 100 + k;
    ASSERT_EQ(write_dimension_limits(limits), 0);
    EXPECT_EQ(read_text_file("vyk.dyn"),
              "DYNAMIC START\nLanguage\n-\nENGLISH\n  COMMON START\n"
              "\tMAXKOI          100\n\tMAXK            101\n\tMAXE            102\n\tMAXNEG          103\n"
              "\tMAXGP           104\n\tMAXOTE          105\n\tMAXSTRUGEOELE   106\n\tMAXLASTF        107\n"
              "\tMAXSTLK         108\n\tMAXMAT          109\n\tMAXXEPTHE       110\n\tMAXXEPMAT       111\n"
              "\tMAXMAPAR        112\n\tMAXMMREG        113\n\tMAXSTAT         114\n\tMAXFREQ         115\n"
              "\tMAXNFG          116\n\tMAXRBD          117\n\tMAXPR           118\n\tMAXPRT          119\n"
              "  COMMON END\nDYNAMIC END\n");
    // What was written reads back: the written layout is the one the reader takes.
    ASSERT_EQ(open_log_and_read_language(), 0);
    ASSERT_EQ(read_dimension_file(), 0);
    EXPECT_EQ(g_dimension_limits.MAXK, 101);
    EXPECT_EQ(g_dimension_limits.MAXPRT, 119);
}

TEST_F(DimensionFile, LimitsBlockWithoutCommonStartLeavesTheFile) {
    write_text_file("vyk.dyn", "DYNAMIC START\nENGLISH\nDYNAMIC END\n");
    EXPECT_EQ(write_dimension_limits(DimensionLimits{}), 2);
    EXPECT_EQ(read_text_file("vyk.dyn"), "DYNAMIC START\nENGLISH\nDYNAMIC END\n");
}

}  // namespace
