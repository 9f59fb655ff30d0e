/*
 * Checks the error boxes and the program log, the two ways in which numbered messages reach the
 * user. Box tests install a recording function in the user interface, call show_error_message and
 * look at the recorded box or at the view globals the call changed. Fatal codes end the program
 * and therefore run in a child process. Log tests open vyko.log through g_log_file and compare its
 * text. Language, user interface and log file are globals, so the fixtures set them before each
 * test.
 */
#include "temp_folder.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/model/display_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Shown {
    MessageBoxKind kind;
    std::string text;
};
// Kept at namespace scope so that the plain function record_box can reach it; SetUp empties it for
// each test.
std::vector<Shown> g_shown;

void record_box(MessageBoxKind kind, const char*, const char* text) { g_shown.push_back({kind, text}); }

class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override {
        g_shown.clear();
        UserInterface ui = console_user_interface();
        ui.show_message_box = record_box;
        install_user_interface(ui);
        g_language = language_english;
    }
    // The installed interface outlives the fixture. The FatalCode tests expect their text on
    // stderr and install nothing themselves, so the recorder must not stay behind.
    void TearDown() override { install_user_interface(console_user_interface()); }
};

const int fatal_codes[] = {3000, 3010, 3020, 3030, 3055, 3080, 3085, 3090, 3092,
                           3095, 3097, 3100, 3150, 3170, 3190, 3200, 3210};

class FatalCode : public ::testing::TestWithParam<int> {};

// After the box a fatal code ends the program with exit code 1.
TEST_P(FatalCode, EndsTheProgram) {
    g_language = language_english;
    EXPECT_EXIT(show_error_message(GetParam()), ::testing::ExitedWithCode(1), "vykorvane error: ");
}

INSTANTIATE_TEST_SUITE_P(Codes, FatalCode, ::testing::ValuesIn(fatal_codes));

TEST_F(ErrorBox, OtherCodesShowAnInformationBoxAndReturn) {
    // Includes 0 and 9999: a number without a meaning of its own must not end the program either.
    for (int code : {840, 3040, 3050, 3065, 3220, 3230, 3350, 0, 9999}) {
        EXPECT_FALSE(is_fatal_error(code)) << code;
        EXPECT_EQ(show_error_message(code), 0);
        ASSERT_FALSE(g_shown.empty());
        EXPECT_EQ(g_shown.back().kind, MessageBoxKind::information);
    }
}

TEST_F(ErrorBox, TextsInBothLanguages) {
    EXPECT_STREQ(error_message_text(3020), "VYK.DYN is  wrong!");
    EXPECT_STREQ(error_message_text(3230), "Unknown Error detected!");
    EXPECT_STREQ(error_message_text(840),
                 "\nHint: Entering \"value\", except zero, \nhas no influence at \"Encastre\"! ");
    g_language = language_german;
    EXPECT_STREQ(error_message_text(3230), "Unbekannten Fehler endeckt!");
    EXPECT_STREQ(error_message_text(3350), "Das gewaehlte Verzeichnis ist nicht existent!");
}

TEST_F(ErrorBox, MissingResultFilesResetTheView) {
    g_structure_view_mode = view_deformed_over_undeformed;
    g_display_mode = display_displacement_x;
    // 3060 resets both the structure view and the display mode. The codes in the loop below reset
    // the display mode only, so a deformed view must survive them.
    show_error_message(3060);
    EXPECT_EQ(g_structure_view_mode, view_undeformed);
    EXPECT_EQ(g_display_mode, display_shaded);
    for (int code : {3040, 3045, 3070, 3075}) {
        g_structure_view_mode = view_deformed;
        g_display_mode = display_stress_corner_nodes;
        show_error_message(code);
        EXPECT_EQ(g_structure_view_mode, view_deformed) << code;
        EXPECT_EQ(g_display_mode, display_shaded) << code;
    }
}

class ProgramLog : public ::testing::Test {
protected:
    void SetUp() override {
        g_language = language_english;
        g_log_file = std::fopen("vyko.log", "w+");
        ASSERT_NE(g_log_file, nullptr);
    }
    void TearDown() override { close_program_log(); }
    // The log is read through a second opening of the file, so buffered text has to be flushed
    // first. Needs an open log; once it is closed, tests read the file directly.
    std::string log_text() {
        std::fflush(g_log_file);
        return read_text_file("vyko.log");
    }
    TempFolder folder;
};

TEST_F(ProgramLog, ValueTakesThePlaceholderInEitherLanguage) {
    // 4040 takes 7 as "MAXKOI = 7". The second message puts -12 into the German text, which shows
    // that the value is inserted with its sign and without a range check.
    log_message(7, 4040);
    g_language = language_german;
    log_message(-12, 4250);
    EXPECT_EQ(log_text(),
              "\nMAXKOI = 7\n### Mehr als -12 Knoten, zuwenig Memory ###\n"
              "### Abhilfe: MAXK in VYK.DYN erhoehen..Stop ###");
}

TEST_F(ProgramLog, InstallationFolderMessageIgnoresTheValue) {
    g_install_dir = "/opt/vyk";
    // The 99 must appear nowhere: message 4470 takes its text from g_install_dir.
    log_message(99, 4470);
    EXPECT_EQ(log_text(), "\nInstall directory found!\nThe directory is: /opt/vyk");
}

TEST_F(ProgramLog, UnknownNumbersAndAClosedLogWriteNothing) {
    for (int number : {4145, 4147, 4171, 4175, 4195, 4245, 0}) log_message(1, number);
    EXPECT_EQ(log_text(), "");
    close_program_log();
    // 4040 does write a line while the log is open, so the empty file shows that the closed log
    // dropped it. TearDown then closes the log a second time.
    log_message(1, 4040);
    EXPECT_EQ(read_text_file("vyko.log"), "");
}

TEST_F(ProgramLog, MemoryLineEndsWithALineBreak) {
    log_message(0, 4000);
    // Capturing starts after message 4000 and stops before 4010, so only the memory line is
    // compared on stdout. In the log its closing line break meets the leading one of 4010, which
    // gives the blank line in the expected text.
    testing::internal::CaptureStdout();
    log_message(1608, 4430);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nAll memory allocated: 1608 MB\n");
    log_message(0, 4010);
    EXPECT_EQ(log_text(), "start VYKORVANE version 1\nAll memory allocated: 1608 MB\n\nopening file VYK.DYN");
}

}  // namespace
