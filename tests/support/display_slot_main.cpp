// The main of every window test. The test command starts one virtual display per
// "displays" slot of ctest's resource file, with the slot's id "d" and the
// display number. When ctest hands this test a slot, the test and every program it
// starts draw on that display alone; without one (a run by hand under xvfb-run) the
// display of the environment stays.
//
// A watchdog ends the program when one test runs past a bound below the smallest
// clock bound of a group (a test alone has 3 x 180 s on a quiet machine), or when the
// group of tests in this process comes near its clock bound (VYK_CTEST_TIMEOUT, set
// where the tests are registered), so that the test itself says how long it ran and
// which wait it was in, before the group's bound ends it from outside.
#include <chrono>
#include <cstdlib>
#include <string>

#include <gmock/gmock.h>

#include "waits.h"

namespace {

std::string environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

// The display number of the slot ctest allocated, or "" when it allocated none. The
// slot reads "id:d7,slots:1".
std::string allocated_display() {
    const int groups = std::atoi(environment("CTEST_RESOURCE_GROUP_COUNT").c_str());
    for (int group = 0; group < groups; ++group) {
        const std::string prefix = "CTEST_RESOURCE_GROUP_" + std::to_string(group);
        if (environment(prefix) != "displays") continue;
        const std::string slot = environment(prefix + "_DISPLAYS");
        const std::string::size_type id = slot.find("id:d");
        if (id == std::string::npos) continue;
        const std::string::size_type end = slot.find(',', id);
        return slot.substr(id + 4, end == std::string::npos ? std::string::npos : end - id - 4);
    }
    return "";
}

// The watchdog of each test, from its start to its end.
class WatchEachTest : public testing::EmptyTestEventListener {
public:
    WatchEachTest(std::chrono::milliseconds bound, std::chrono::steady_clock::time_point run_end)
        : watchdog_(bound, run_end) {}

private:
    void OnTestStart(const testing::TestInfo& test) override {
        forget_wait_steps();
        watchdog_.start(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const testing::TestInfo&) override { watchdog_.stop(); }

    TestWatchdog watchdog_;
};

// 150 s on a quiet machine, stretched as the group's clock bound is by the load the
// run started with (VYK_LOAD_PERCENT, scripts/run-suite.sh); VYK_TEST_BOUND_SECONDS
// sets another bound, for a test run by hand in a debugger for instance.
std::chrono::milliseconds test_bound() {
    const double seconds = std::atof(environment("VYK_TEST_BOUND_SECONDS").c_str());
    const double load = std::atof(environment("VYK_LOAD_PERCENT").c_str()) / 100;
    const double quiet = 150 * (load > 1 ? load : 1);
    return std::chrono::milliseconds(static_cast<long long>(1000 * (seconds > 0 ? seconds : quiet)));
}

// Half a minute before the clock bound of the whole group, counted from `started`;
// no end without a limit (a run by hand).
std::chrono::steady_clock::time_point run_end(std::chrono::steady_clock::time_point started) {
    const double limit = std::atof(environment("VYK_CTEST_TIMEOUT").c_str());
    if (limit <= 0) return std::chrono::steady_clock::time_point::max();
    return started + std::chrono::milliseconds(static_cast<long long>(1000 * (limit - 30)));
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    const std::string display = allocated_display();
    if (!display.empty()) setenv("DISPLAY", (":" + display).c_str(), 1);
    testing::InitGoogleMock(&argc, argv);
    // The listeners own what they are given and delete it after the last test.
    testing::UnitTest::GetInstance()->listeners().Append(new WatchEachTest(test_bound(), run_end(started)));
    return RUN_ALL_TESTS();
}
