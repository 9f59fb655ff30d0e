// The waits of the window tests and the watchdog of their main, with stand-ins for
// the screenshots: a wait ends when its condition holds, gives up on the clock rather
// than after a number of rounds, and then names its caller's line, what it waited for
// and how long.
#include "program_screen.h"
#include "waits.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

Picture picture_of(int width, unsigned char shade) {
    Picture picture;
    picture.width = width;
    picture.height = 1;
    picture.rgb.assign(3 * static_cast<std::size_t>(width), shade);
    return picture;
}

// Hands out `pictures` one a call, the last one again once they are used up.
struct StandInCamera {
    std::vector<Picture> pictures;
    std::size_t taken = 0;
    Picture operator()() {
        const Picture& next = pictures[std::min(taken, pictures.size() - 1)];
        ++taken;
        return next;
    }
};

// The line a wait prints when it gives up, for a wait called on `line` of this file.
std::regex given_up(int line, const std::string& what) {
    return std::regex("wait at waits_test\\.cpp:" + std::to_string(line) + " for " + what +
                      " gave up after ([0-9]+\\.[0-9]) s\n");
}

TEST(Waits, ConditionMetReturnsAtOnceAndSaysNothing) {
    testing::internal::CaptureStderr();
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(wait_until([] { return true; }, 60000, "a flag"));
    StandInCamera drawn{{picture_of(0, 0), picture_of(4, 0), picture_of(6, 0)}};
    const Picture found =
        wait_for_picture([&] { return drawn(); }, [](const Picture& p) { return p.width == 4; }, 60000);
    StandInCamera settling{{picture_of(4, 1), picture_of(4, 2), picture_of(4, 2)}};
    const Picture still = wait_until_still([&] { return settling(); }, 60000);
    const double seconds = seconds_since(start);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(found.width, 4);
    EXPECT_EQ(drawn.taken, 2u) << "a picture of width 0 is no picture";
    EXPECT_EQ(still, picture_of(4, 2));
    EXPECT_EQ(settling.taken, 3u);
    // A few pauses of a tenth of a second, nowhere near the minute allowed.
    EXPECT_LT(seconds, 10);
}

TEST(Waits, GivingUpNamesTheCallersLineWhatAndHowLong) {
    // A cursor that blinks: never two equal pictures in a row.
    unsigned char frame = 0;
    const auto blinking = [&] { return picture_of(3, ++frame % 2); };
    struct Case {
        const char* name;
        std::function<bool(int& line)> wait;  // sets the line it was called on
        std::string what;
    };
    const std::vector<Case> cases = {
        {"wait_until",
         [](int& line) {
             line = __LINE__ + 1;
             return wait_until([] { return false; }, 300, "the flag");
         },
         "the flag"},
        {"wait_for_picture with its default",
         [&](int& line) {
             line = __LINE__ + 1;
             return wait_for_picture(
                        blinking, [](const Picture&) { return false; }, 300)
                        .width == 3;
         },
         "a picture"},
        {"wait_for_picture described",
         [&](int& line) {
             line = __LINE__ + 1;
             return wait_for_picture(
                        blinking, [](const Picture&) { return false; }, 300, "the legend")
                        .width == 3;
         },
         "the legend"},
        {"wait_until_still",
         [&](int& line) {
             line = __LINE__ + 1;
             return wait_until_still(blinking, 300).width == 3;
         },
         "the picture to stand still"},
    };
    for (const Case& c : cases) {
        int line = 0;
        testing::internal::CaptureStderr();
        const Clock::time_point start = Clock::now();
        const bool result = c.wait(line);
        const double seconds = seconds_since(start);
        const std::string said = testing::internal::GetCapturedStderr();

        std::smatch match;
        ASSERT_TRUE(std::regex_match(said, match, given_up(line, c.what))) << c.name << ": " << said;
        const double reported = std::atof(match[1].str().c_str());
        EXPECT_GE(reported, 0.3) << c.name;
        EXPECT_NEAR(reported, seconds, 0.1) << c.name;
        // wait_until says it did not get its flag; the pictures come back as taken.
        EXPECT_EQ(result, c.what != "the flag") << c.name;
    }
}

// A slow check (a screenshot on a busy machine) uses up the time by itself: the wait
// ends after its time on the clock, not after as many rounds as would fit into it with
// instant checks.
TEST(Waits, TimeIsMeasuredOnTheClockNotInRounds) {
    int calls = 0;
    testing::internal::CaptureStderr();
    const Clock::time_point start = Clock::now();
    const bool done = wait_until(
        [&] {
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            return false;
        },
        1000, "a slow check");
    const double seconds = seconds_since(start);
    testing::internal::GetCapturedStderr();

    EXPECT_FALSE(done);
    EXPECT_GE(seconds, 1.0);
    // Rounds of a tenth of a second would have made ten checks, four seconds.
    EXPECT_LE(calls, 3);
}

TEST(Waits, StepNamesTheOpenWaitsInnermostFirstThenTheLastOne) {
    forget_wait_steps();
    EXPECT_EQ(wait_step(), "in none of the waits");
    {
        const int outer_line = __LINE__ + 1;
        Wait outer("the window", 60000);
        const int inner_line = __LINE__ + 1;
        Wait inner("a picture", 60000);
        const std::regex open("in the wait at waits_test\\.cpp:" + std::to_string(inner_line) +
                              " for a picture \\([0-9.]+ s so far\\), within the wait at waits_test\\.cpp:" +
                              std::to_string(outer_line) + " for the window");
        EXPECT_TRUE(std::regex_match(wait_step(), open)) << wait_step();
    }
    EXPECT_EQ(wait_step().rfind("after the wait at waits_test.cpp:", 0), 0u) << wait_step();
    EXPECT_NE(wait_step().find(" for the window, which ended "), std::string::npos) << wait_step();
    forget_wait_steps();
    EXPECT_EQ(wait_step(), "in none of the waits");
}

// How a test gets stuck under its watchdog.
struct Stuck {
    const char* name;
    bool run_ends_first;  // the end of the whole run comes before the bound of the test
    bool fork_first;      // a child forked and ended on the way must not stop the watch
    bool with_helper;     // a program it started, holding its output, must end with it
    const char* limit;    // as the report names it
};

// Stays in a wait far longer than its watchdog allows. The wait is made for `place`, as
// a helper makes its waits for its caller.
void stuck_under_a_watchdog(const Stuck& how, WaitPlace place) {
    TestWatchdog watchdog(
        std::chrono::milliseconds(how.run_ends_first ? 60000 : 300),
        how.run_ends_first ? Clock::now() + std::chrono::milliseconds(300) : Clock::time_point::max());
    watchdog.start("Stuck.Test");
    if (how.fork_first) {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
    }
    if (how.with_helper && fork() == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        _exit(0);
    }
    Wait wait("the stand-in", 60000, place);
    std::this_thread::sleep_for(std::chrono::seconds(30));
    std::exit(0);
}

TEST(TestWatchdogDeathTest, EndsAStuckTestNamingItsWaitAndEndingWhatItStarted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Stuck cases[] = {
        {"past its bound", false, false, false, "its bound of 0\\.3 s"},
        {"past its bound after a fork", false, true, false, "its bound of 0\\.3 s"},
        {"past the end of the run", true, false, false, "the time left to the tests of this program"},
        {"with a helper program", false, false, true, "its bound of 0\\.3 s"},
    };
    for (const Stuck& how : cases) {
        const WaitPlace here;
        const Clock::time_point start = Clock::now();
        EXPECT_EXIT(stuck_under_a_watchdog(how, here), testing::ExitedWithCode(1),
                    std::string("watchdog: Stuck\\.Test ran [0-9.]+ s, past ") + how.limit +
                        "; it was in the wait at waits_test\\.cpp:" + std::to_string(here.line) +
                        " for the stand-in \\([0-9.]+ s so far\\)\\. The test program ends")
            << how.name;
        // The death test reads the output to its end, as ctest does: a helper left
        // running would hold it for its minute.
        EXPECT_LT(seconds_since(start), 30) << how.name;
    }
}

// A death test's child is a fork of a process whose test is watched; it ends as the
// code it runs ends it, destroying the watchdog on its way out, without the thread that
// only its parent has.
TEST(TestWatchdogDeathTest, ChildOfAWatchedTestEnds) {
    GTEST_FLAG_SET(death_test_style, "fast");
    static TestWatchdog watchdog(std::chrono::minutes(10));
    watchdog.start("Forking.Test");
    EXPECT_EXIT(std::exit(3), testing::ExitedWithCode(3), "");
    watchdog.stop();
}

TEST(TestWatchdog, LetsATestThatEndsGoAndStopsAtOnce) {
    TestWatchdog watchdog(std::chrono::milliseconds(300));
    for (const char* test : {"First.Test", "Second.Test"}) {
        watchdog.start(test);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        watchdog.stop();
    }
    // Past the bound of both: still here.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));

    // A long bound does not hold up the end of a test.
    TestWatchdog patient(std::chrono::minutes(10));
    patient.start("Quick.Test");
    const Clock::time_point start = Clock::now();
    patient.stop();
    EXPECT_LT(seconds_since(start), 5.0);
}

}  // namespace
