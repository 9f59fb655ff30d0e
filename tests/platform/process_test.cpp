#include "platform/process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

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

// A program that did not end by itself is said to have been killed, with the signal,
// never as a bare "status 137".
TEST(ExitStatusText, SaysWhenAProgramWasKilled) {
    using platform::Language;
    const struct {
        int status;
        const char* english;
        const char* german;
    } rows[] = {
        {0, "ended with status 0", "endete mit Status 0"},
        {5, "ended with status 5", "endete mit Status 5"},
        {platform::program_not_started, "ended with status 127", "endete mit Status 127"},
        // A program may end with 137 itself (a shell whose child was killed does).
        {137, "ended with status 137", "endete mit Status 137"},
        {platform::program_killed + SIGKILL, "was killed by signal 9 (SIGKILL)",
         "wurde durch Signal 9 (SIGKILL) beendet"},
        {platform::program_killed + SIGSEGV, "was killed by signal 11 (SIGSEGV)",
         "wurde durch Signal 11 (SIGSEGV) beendet"},
        {platform::program_killed + SIGABRT, "was killed by signal 6 (SIGABRT)",
         "wurde durch Signal 6 (SIGABRT) beendet"},
        {platform::program_killed + SIGXFSZ, "was killed by signal 25 (SIGXFSZ)",
         "wurde durch Signal 25 (SIGXFSZ) beendet"},
        // A real-time signal has a number only.
        {platform::program_killed + 40, "was killed by signal 40 (signal 40)",
         "wurde durch Signal 40 (signal 40) beendet"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(platform::exit_status_text(row.status, Language::english), row.english) << row.status;
        EXPECT_EQ(platform::exit_status_text(row.status, Language::german), row.german) << row.status;
    }
}

TEST(ExitStatusText, NamesTheSignalOfARealKill) {
    const int pid = platform::start_program_group({"sleep", {"30"}, "", ""});
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    const int status = platform::wait_for_program_group(pid);
    EXPECT_EQ(platform::killing_signal(status), SIGKILL);
    EXPECT_EQ(platform::exit_status_text(status, platform::Language::english), "was killed by signal 9 (SIGKILL)");
}

// Whether process `pid` still lives (a zombie has ended).
bool alive(long pid) {
    const std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(") ");
    return close != std::string::npos && stat[close + 2] != 'Z';
}

// A program that starts a grandchild which ignores SIGTERM, writes both process ids and
// sleeps: only an end of its whole group ends both.
std::string stubborn_program(const std::string& folder) {
    return "(trap '' TERM; exec sleep 60) & echo $! > '" + folder + "/grandchild'; echo $$ > '" + folder +
        "/child'; exec sleep 60";
}

TEST(ProgramGroups, TheRunEndsWithItsStarterOrOnRequest) {
    struct Case {
        const char* name;
        bool own_group;        // start_program_group instead of run_program
        int ending;            // 0: SIGTERM to the starter, 1: the starter exits, 2: end_program_group,
                               // 3: SIGKILL to the starter (nothing of it runs to end the child)
        bool grandchild_ends;  // a grandchild that ignores SIGTERM ends too
    };
    for (const Case& c : {Case{"SIGTERM to a waiting starter reaches its child", false, 0, false},
                          Case{"SIGTERM to the starter ends the watched group", true, 0, true},
                          Case{"the starter's exit ends the watched group", true, 1, true},
                          Case{"a cancel ends the watched group", true, 2, true},
                          Case{"SIGKILL to a waiting starter ends its child", false, 3, false},
                          Case{"SIGKILL to the starter of a watched group ends its child", true, 3, false}}) {
        TempFolder folder;
        const platform::ProgramRun run{"sh", {"-c", stubborn_program(folder.path())}, "", ""};
        std::fflush(nullptr);
        const pid_t starter = fork();
        ASSERT_GE(starter, 0);
        if (starter == 0) {
            platform::install_child_termination();
            if (!c.own_group) _exit(platform::run_program(run));
            const int pid = platform::start_program_group(run);
            // Until the child's number stands in its file, not only the file: a group
            // ended between the shell's opening of the file and its write left it empty.
            while (std::atol(read_text_file(folder.file("child")).c_str()) <= 0) usleep(10000);
            if (c.ending == 1) std::exit(0);
            if (c.ending == 2) {
                platform::end_program_group(pid, 1000);
                _exit(0);
            }
            _exit(platform::wait_for_program_group(pid));
        }
        long child = 0, grandchild = 0;
        // Up to 30 s: the shell starts late on a busy machine.
        for (int i = 0; i < 3000 && (child <= 0 || grandchild <= 0); ++i) {
            child = std::atol(read_text_file(folder.file("child")).c_str());
            grandchild = std::atol(read_text_file(folder.file("grandchild")).c_str());
            if (child <= 0 || grandchild <= 0) usleep(10000);
        }
        ASSERT_GT(child, 0) << c.name;
        ASSERT_GT(grandchild, 0) << c.name;
        if (c.ending == 0) kill(starter, SIGTERM);
        if (c.ending == 3) kill(starter, SIGKILL);
        int status = 0;
        waitpid(starter, &status, 0);
        if (c.ending == 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << c.name;
        }
        if (c.ending == 3) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.name;
        }
        bool child_alive = true, grandchild_alive = true;
        // Up to 30 s: a killed process dies when the scheduler gives it its turn, late on a busy machine.
        for (int i = 0; i < 1500 && (child_alive || (c.grandchild_ends && grandchild_alive)); ++i) {
            child_alive = alive(child);
            grandchild_alive = alive(grandchild);
            if (child_alive || grandchild_alive) usleep(20000);
        }
        EXPECT_FALSE(child_alive) << c.name;
        if (c.grandchild_ends) {
            EXPECT_FALSE(grandchild_alive) << c.name;
        }
        if (!c.grandchild_ends && grandchild_alive) kill(grandchild, SIGKILL);
    }
}

// A cancel returns only when nothing of the run runs any more: the caller puts the
// project's files back next, and a member still running could write over them. Many
// members that ignore SIGTERM make a member still waiting for its turn to die likely.
TEST(ProgramGroups, AnEndedGroupHasNoLivingMemberWhenTheCallReturns) {
    TempFolder folder;
    std::string script;
    for (int i = 0; i < 24; ++i)
        script += "(trap '' TERM; exec sleep 60) & echo $! >> '" + folder.file("members") + "'; ";
    script += "echo done > '" + folder.file("started") + "'; exec sleep 60";
    const int pid = platform::start_program_group({"sh", {"-c", script}, "", ""});
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 3000 && read_text_file(folder.file("started")) != "done\n"; ++i) usleep(10000);
    ASSERT_EQ(read_text_file(folder.file("started")), "done\n");
    platform::end_program_group(pid, 100);
    std::istringstream members(read_text_file(folder.file("members")));
    int counted = 0;
    for (long member = 0; members >> member; ++counted) EXPECT_FALSE(alive(member)) << member;
    EXPECT_EQ(counted, 24);
}

TEST(StartDetached, StartsWithoutWaiting) {
    // The child waits for a file only the test creates after the start has
    // returned; a start that waited for the child would see it give up instead.
    TempFolder folder;
    const std::string go = folder.file("go");
    const std::string mark = folder.file("mark");
    const std::string script = "i=0; while [ ! -e '" + go +
        "' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; "
        "if [ -e '" +
        go + "' ]; then echo done; else echo waited; fi > '" + mark + "'";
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
