#include "platform/process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(RunProgram, ReturnsTheExitStatus) {
    EXPECT_EQ(platform::run_program({"true", {}, "", ""}), 0);
    EXPECT_EQ(platform::run_program({"false", {}, "", ""}), 1);
    EXPECT_EQ(platform::run_program({"sh", {"-c", "exit 201"}, "", ""}), 201);
}

TEST(RunProgram, ReportsAProgramThatCannotStart) {
    EXPECT_EQ(platform::run_program({"/nonexistent/vyk-program", {}, "", ""}), platform::program_not_started);
    EXPECT_EQ(platform::run_program({"", {}, "", ""}), platform::program_not_started);
}

TEST(RunProgram, RunsInItsFolderWithOutputInTheLog) {
    TempFolder folder;
    fs::create_directory(folder.file("work"));
    const int status = platform::run_program({"pwd", {}, folder.file("work"), folder.file("run.log")});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_text_file(folder.file("run.log")), fs::canonical(folder.file("work")).string() + "\n");
}

TEST(RunProgram, ArgumentsAreWordsNotACommandLine) {
    TempFolder folder;
    // A word with blanks, quotes and a semicolon arrives as one argument.
    const std::string word = "a b; rm -rf \"x\"";
    ASSERT_EQ(platform::run_program({"printf", {"%s", word}, "", folder.file("out.log")}), 0);
    EXPECT_EQ(read_text_file(folder.file("out.log")), word);
}

TEST(RunProgram, AppendsWhenAsked) {
    TempFolder folder;
    platform::ProgramRun run{"echo", {"one"}, "", folder.file("log.txt")};
    platform::run_program(run);
    run.args = {"two"};
    run.append_output = true;
    platform::run_program(run);
    EXPECT_EQ(read_text_file(folder.file("log.txt")), "one\ntwo\n");
}

TEST(StartDetached, StartsWithoutWaiting) {
    // The child waits for a file only the test creates after the start has
    // returned; a start that waited for the child would see it give up instead.
    TempFolder folder;
    const std::string go = folder.file("go");
    const std::string mark = folder.file("mark");
    const std::string script = "i=0; while [ ! -e '" + go + "' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; "
                               "if [ -e '" + go + "' ]; then echo done; else echo waited; fi > '" + mark + "'";
    ASSERT_TRUE(platform::start_detached({"sh", "-c", script}));
    EXPECT_FALSE(std::filesystem::exists(mark));
    write_text_file(go, "");
    for (int i = 0; i < 600 && read_text_file(mark) != "done\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_text_file(mark), "done\n");
}

TEST(StartDetached, NothingToStart) {
    EXPECT_FALSE(platform::start_detached({}));
    EXPECT_FALSE(platform::start_detached({"vyk-no-such-program-4711"}));
}

}  // namespace
