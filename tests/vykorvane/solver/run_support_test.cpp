// The line a failed run leaves on the status bar, and the box that holds the whole
// reason when the line cannot.
#include "vykorvane/solver/run_support.h"

#include "solver_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/user_interface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using solver_run_support::status_bar_line;
using solver_run_support::status_line_limit;

// The reason vykr gives for an iterative solution whose reactions miss the loads.
const std::string unbalanced =
    "Calculation failed: vykr: ### The iterative solution is not accurate enough: reactions and loads along z do "
    "not balance (-0.723985 / 0); the direct solver (\"Cholesky: direct\", -choly) solves without iterations";

std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

TEST(StatusBarLine, ALongReasonEndsAfterTheClausesThatFit) {
    const struct {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string line;
    } cases[] = {
        {"fits_whole", "Calculation failed: vykr: ### The model is not held: load along y but no support along it",
         status_line_limit,
         "Calculation failed: vykr: ### The model is not held: load along y but no support along it"},
        {"program_headline", unbalanced, status_line_limit,
         "Calculation failed: vykr: ### The iterative solution is not accurate enough ..."},
        {"two_clauses_fit", unbalanced, 150,
         "Calculation failed: vykr: ### The iterative solution is not accurate enough: reactions and loads along z do "
         "not balance (-0.723985 / 0) ..."},
        // The headline alone is longer than the line: cut at a blank.
        {"headline_cut_at_a_blank", unbalanced, 50, "Calculation failed: vykr: ### The iterative ..."},
        // Without the "###" of a program the run's own clause never ends the line.
        {"without_program_marker", "Calculation failed: Cannot copy back: " + std::string(90, 'x'), 60,
         "Calculation failed: Cannot copy back ..."},
        // A colon inside a word ends no clause.
        {"colon_inside_a_word", "Calculation failed: vykr: ### host:port unreachable " + std::string(20, 'y'), 50,
         "Calculation failed: vykr: ### host:port ..."},
        {"one_long_word", std::string(120, 'z'), 40, std::string(36, 'z') + " ..."},
        // Umlauts take two bytes and one character: 100 characters still fit.
        {"umlauts_count_once", std::string(94, 'a') + "\xc3\xbc\xc3\xa4\xc3\xb6\xc3\x9f\xc3\x9c\xc3\x84",
         status_line_limit, std::string(94, 'a') + "\xc3\xbc\xc3\xa4\xc3\xb6\xc3\x9f\xc3\x9c\xc3\x84"},
        {"umlaut_never_split", std::string(60, 'a') + "\xc3\xbc" + std::string(60, 'b'), 65,
         std::string(60, 'a') + "\xc3\xbc ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = status_bar_line(c.text, c.limit);
        EXPECT_EQ(line, c.line);
        EXPECT_LE(characters(line), c.limit);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST(SayFailure, AReasonTooLongForTheStatusBarGoesWholeIntoAnErrorBox) {
    ShownTexts& shown = capture_shown_texts();
    const std::string fits = "Calculation failed: vykr_silent ended with status 3";
    EXPECT_EQ(solver_run_support::say_failure(fits), fits);
    EXPECT_EQ(shown.status, std::vector<std::string>{fits});
    EXPECT_TRUE(shown.boxes.empty()) << "a reason the status bar shows needs no box";

    const std::string line = solver_run_support::say_failure(unbalanced);
    EXPECT_EQ(line, "Calculation failed: vykr: ### The iterative solution is not accurate enough ...");
    EXPECT_EQ(shown.status.back(), line);
    EXPECT_EQ(shown.boxes, std::vector<std::string>{unbalanced});
    install_user_interface(console_user_interface());
}

// A program that could not write its log (a full disk) leaves an earlier run's log in
// place: its lines never speak for this run, which is judged by its status; and a
// program that was killed is said to be killed, not to have ended with a number.
TEST(RunAndJudge, AnUnwrittenLogNeverSpeaksForTheRun) {
    TempFolder folder;
    g_language = language_english;
    write_text_file(folder.file("vykr.log"), "### an earlier run's reason\n");
    const struct {
        const char* name;
        const char* body;
        const char* says;
    } rows[] = {
        {"log_not_written", "exit 5\n", "solver ended with status 5, its log vykr.log was not written"},
        {"killed", "kill -9 $$\n", "solver was killed by signal 9 (SIGKILL), its log vykr.log was not written"},
        {"log_written", "echo '### its own reason' > vykr.log; exit 5\n", "solver: ### its own reason"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string program = folder.file("solver");
        write_text_file(program, std::string("#!/bin/sh\n") + row.body);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        bool cancelled = true;
        EXPECT_EQ(solver_run_support::run_and_judge(program, {}, folder.path(), "vykr.log", {}, cancelled), row.says);
        EXPECT_FALSE(cancelled);
    }
}

}  // namespace
