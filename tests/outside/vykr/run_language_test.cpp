// vykr and vykei write their logs in the language of the dimension file, read as the
// program reads it: the shipped file names both words in a comment line before the
// language word, and that comment must not decide.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/dimension_file.h"
#include "temp_folder.h"

namespace {

struct LanguageCase {
    const char* name;
    int language;
    const char* program;  // "vykr" or "vykei"
    const char* expected;
    const char* foreign;
};

class RunLogLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(RunLogLanguage, FollowsTheLanguageLine) {
    const LanguageCase& c = GetParam();
    TempFolder folder;
    ReadResult<DimensionFile> shipped = load_dimension_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn");
    ASSERT_TRUE(shipped.ok()) << shipped.error().text();
    set_dimension_language(*shipped, c.language);
    write_text_file(folder.file("vyk.dyn"), dimension_file_text(*shipped));

    // No model in the folder: the run stops at its input check and says why.
    const vykr::RunEnvironment environment{folder.path(), "ccx"};
    const std::string program = c.program;
    const int status = program == "vykr" ? vykr::vykr_main({"-t"}, environment) : vykr::vykei_main({}, environment);
    EXPECT_NE(status, 0);
    const std::string log = read_text_file(folder.file(program + ".log"));
    EXPECT_NE(log.find(c.expected), std::string::npos) << log;
    EXPECT_EQ(log.find(c.foreign), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RunLogLanguage,
    ::testing::Values(LanguageCase{"VykrEnglish", language_english, "vykr", "### File ", "### Datei "},
                      LanguageCase{"VykrGerman", language_german, "vykr", "### Datei ", "### File "},
                      LanguageCase{"VykeiEnglish", language_english, "vykei", "### File ", "### Datei "},
                      LanguageCase{"VykeiGerman", language_german, "vykei", "### Datei ", "### File "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
