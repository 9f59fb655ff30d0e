/*
 * Bounds waits by a steady clock and records them, so that a watchdog thread can say where a stuck
 * test stood. Each Wait enters open_steps when made and becomes last_step when destroyed;
 * wait_step turns that record into text. The watchdog's thread sleeps until it is stopped or the
 * time is up, and in the latter case reports, kills the descendants and ends the process. Where
 * locks are nested, watching_mutex is taken first, then mutex_, then steps_mutex; another order
 * could deadlock.
 */
#include "waits.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Step {
    // Serves only to recognise the entry again and is never followed; the texts are copies, so
    // they outlast the Wait.
    const Wait* wait;
    std::string what, place;
    Clock::time_point start;
};

// The waits in progress, innermost last, and the one that ended last. The watchdog
// reads them from its own thread.
std::mutex steps_mutex;
std::vector<Step> open_steps;
Step last_step{nullptr, "", "", {}};
// Means something only while last_step has a place, which is why forget_wait_steps can leave it as
// it is.
Clock::time_point last_end;

// "12.3 s"
std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

}  // namespace

std::string WaitPlace::text() const {
    std::string path = file ? file : "?";
    const std::string::size_type slash = path.find_last_of('/');
    if (slash != std::string::npos) path.erase(0, slash + 1);
    return path + ":" + std::to_string(line);
}

// end_ is computed from start_, which the class declares first and which is therefore initialised
// first.
Wait::Wait(std::string what, int ms, WaitPlace place)
    : what_(std::move(what)), place_(place), start_(Clock::now()), end_(start_ + std::chrono::milliseconds(ms)) {
    std::lock_guard<std::mutex> lock(steps_mutex);
    open_steps.push_back({this, what_, place_.text(), start_});
}

Wait::~Wait() {
    std::lock_guard<std::mutex> lock(steps_mutex);
    // Searched from the innermost wait, which normally ends first; comparing the pointer still
    // finds the right entry if waits end in another order.
    for (auto step = open_steps.rbegin(); step != open_steps.rend(); ++step)
        if (step->wait == this) {
            last_step = *step;
            last_step.wait = nullptr;
            last_end = Clock::now();
            // A reverse iterator's base() points one element further on, so the base of the next
            // one is the entry itself.
            open_steps.erase(std::next(step).base());
            break;
        }
}

bool Wait::time_left() const { return Clock::now() < end_; }

double Wait::seconds() const { return seconds_since(start_); }

bool Wait::give_up() {
    std::fprintf(stderr, "wait at %s for %s gave up after %.1f s\n", place_.text().c_str(), what_.c_str(), seconds());
    std::fflush(stderr);
    return false;
}

bool wait_until(const std::function<bool()>& done, int ms, const std::string& what, int pause_ms, WaitPlace place) {
    Wait wait(what, ms, place);
    while (true) {
        if (done()) return true;
        // Checked after asking, so even 0 ms asks once. With 250 ms, pauses of 100 and a quick
        // `done`, it asks at about 0, 100, 200 and 300 ms and then gives up; a slow `done`
        // stretches the wait further.
        if (!wait.time_left()) return wait.give_up();
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
}

std::string wait_step() {
    std::lock_guard<std::mutex> lock(steps_mutex);
    if (!open_steps.empty()) {
        std::string text;
        // Goes from the innermost wait outwards; only the first one named carries its time so far.
        for (auto step = open_steps.rbegin(); step != open_steps.rend(); ++step)
            text += (text.empty() ? "in the wait at " : ", within the wait at ") + step->place + " for " + step->what +
                (text.empty() ? " (" + seconds_text(seconds_since(step->start)) + " so far)" : "");
        return text;
    }
    if (!last_step.place.empty())
        return "after the wait at " + last_step.place + " for " + last_step.what + ", which ended " +
            seconds_text(seconds_since(last_end)) + " ago";
    return "in none of the waits";
}

void forget_wait_steps() {
    std::lock_guard<std::mutex> lock(steps_mutex);
    last_step = {nullptr, "", "", {}};
}

namespace {

// Kills the processes this one started, and theirs. A program a stuck test started
// would outlive it holding the output ctest reads, and ctest would wait for its own
// limit after all.
void end_descendants() {
    std::map<long, std::vector<long>> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // "pid (name) state parent ...": the name may hold spaces and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        long parent = 0;
        // atol stops at the space after the leading number, which is the process's own id.
        if (fields >> state >> parent) children[parent].push_back(std::atol(stat.c_str()));
    }
    std::vector<long> ending = {static_cast<long>(getpid())};
    // `ending` grows while it is walked, so children, grandchildren and so on are all reached; the
    // index stays valid when the vector moves its storage. This process is only the root and is
    // not killed here.
    for (std::size_t next = 0; next < ending.size(); ++next)
        for (long child : children[ending[next]]) {
            kill(static_cast<pid_t>(child), SIGKILL);
            ending.push_back(child);
        }
}

// The watchdog whose test is running, for the fork handlers; guarded by `watching_mutex`,
// which a fork holds from before to after, so no watch starts or stops in between.
std::mutex watching_mutex;
TestWatchdog* watching = nullptr;

}  // namespace

void TestWatchdog::start(const std::string& test) {
    // Fork handlers cannot be taken back, so the static registers them once for all watchdogs.
    static const int registered = pthread_atfork(pause_for_fork, resume_after_fork, forget_in_child);
    (void)registered;
    // Must come before the lock, as stop() takes the same mutex, which is not recursive.
    stop();
    std::lock_guard<std::mutex> lock(watching_mutex);
    test_ = test;
    start_ = Clock::now();
    watching = this;
    launch();
}

void TestWatchdog::stop() {
    std::lock_guard<std::mutex> lock(watching_mutex);
    // Another watchdog may have started since; its entry is left alone.
    if (watching == this) watching = nullptr;
    halt();
}

void TestWatchdog::launch() {
    // Written without mutex_, because no watch thread exists at this point.
    ended_ = false;
    thread_ = std::thread(&TestWatchdog::watch, this);
}

void TestWatchdog::halt() {
    // Not joinable means never started or already halted, so stopping twice does no harm.
    if (!thread_.joinable()) return;
    {
        // The lock ends with this block: the thread needs mutex_ to wake up, and joining it while
        // holding the lock would hang.
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TestWatchdog::pause_for_fork() {
    watching_mutex.lock();
    if (watching) watching->halt();
}

void TestWatchdog::resume_after_fork() {
    if (watching) watching->launch();
    watching_mutex.unlock();
}

void TestWatchdog::forget_in_child() {
    // The thread was joined before the fork, so the child's copy of thread_ holds no thread and
    // can be destroyed.
    watching = nullptr;
    watching_mutex.unlock();
}

void TestWatchdog::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The earlier limit wins: a test started at 100 s with a bound of 60 s would end at 160 s, but
    // with run_end_ at 130 s it ends at 130 s and the report names the program's time instead.
    const bool bounded = start_ + bound_ <= run_end_;
    // The condition is tested before sleeping as well, so a halt that comes before the thread gets
    // here is not missed.
    if (changed_.wait_until(lock, bounded ? start_ + bound_ : run_end_, [this] { return ended_; })) return;
    // Another thread's stack cannot be unwound from here: the report, then the end.
    char bound[32];
    std::snprintf(bound, sizeof bound, "%g", std::chrono::duration<double>(bound_).count());
    const std::string limit =
        bounded ? std::string("its bound of ") + bound + " s" : "the time left to the tests of this program";
    const std::string step = wait_step();
    std::fprintf(stderr, "watchdog: %s ran %.1f s, past %s; it was %s. The test program ends here.\n", test_.c_str(),
                 seconds_since(start_), limit.c_str(), step.c_str());
    end_descendants();
    // _Exit below runs no destructors or exit handlers and need not flush, so the output is
    // written out by hand.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}
