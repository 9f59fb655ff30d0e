// The waits of the window tests, bounded by real time. On a busy machine one
// screenshot or X round trip can take a second, so a wait counted in rounds stretches
// from seconds to minutes and ctest ends the test without a word. A wait here gives up
// after its time on the clock and then says on stderr what it waited for, where it was
// called and how long it waited; while it lasts it is the step the test's watchdog
// names if the test runs past its bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Where a wait was called. As a defaulted last parameter it takes the file and line of
// the call, so the call sites need not pass them; a helper that waits for its caller
// passes its own WaitPlace on.
struct WaitPlace {
    const char* file;
    int line;
    WaitPlace(const char* file = __builtin_FILE(), int line = __builtin_LINE()) : file(file), line(line) {}
    // "file.cpp:12", the file without its folders.
    std::string text() const;
};

// One wait of at most `ms` milliseconds for `what` ("a picture", "the program to
// end"). A loop that waits its own way runs while time_left() and calls give_up() when
// it stops without what it waited for.
class Wait {
public:
    Wait(std::string what, int ms, WaitPlace place = {});
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

    bool time_left() const;
    // The seconds since the wait began.
    double seconds() const;
    // Prints "wait at file.cpp:12 for what gave up after 10.0 s" on stderr; false, for
    // `return wait.give_up();`.
    bool give_up();

private:
    std::string what_;
    WaitPlace place_;
    std::chrono::steady_clock::time_point start_, end_;
};

// Asks `done` every `pause_ms` until it says yes or `ms` have passed; whether it said
// yes. It is asked at least once, the last time when the time is up.
bool wait_until(const std::function<bool()>& done, int ms, const std::string& what, int pause_ms = 100,
                WaitPlace place = {});

// The wait the running test is in, the one it was last in, or that it waited for
// nothing, for the watchdog's report.
std::string wait_step();
// Forgets the wait last ended: a new test begins.
void forget_wait_steps();

// Ends the process when one test runs longer than its bound: a test stuck somewhere
// reports its name, its time and its wait step before the group's bound ends it from
// outside. That clock bound covers a group of tests in one process as a whole:
// `run_end` ends the test running then too, when the group is about to reach it. The
// processes the test started end with it. The watch runs on a thread of its own from start() to stop();
// stop() joins it, so none is left running at the process's end.
//
// A fork (a death test's child) copies a thread's mutex and condition but not the
// thread: the child would hang in destroying them as it exits. So the watch pauses
// over each fork; the parent's goes on with the time its test has used, the child
// has none.
class TestWatchdog {
public:
    explicit TestWatchdog(std::chrono::milliseconds bound,
                          std::chrono::steady_clock::time_point run_end = std::chrono::steady_clock::time_point::max())
        : bound_(bound), run_end_(run_end) {}
    ~TestWatchdog() { stop(); }
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

    void start(const std::string& test);
    void stop();

private:
    void launch();
    void halt();
    void watch();
    static void pause_for_fork();
    static void resume_after_fork();
    static void forget_in_child();

    std::chrono::milliseconds bound_;
    std::chrono::steady_clock::time_point run_end_;
    std::string test_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    std::thread thread_;
};
