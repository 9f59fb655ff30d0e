// The bound every ctest group runs under, run on small shell programs: a computation
// that does not end is ended by its processor time whatever the clock says, a wait
// that never ends by the clock with what it waited for, and the processor time of
// the processes a program leaves behind is counted.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "console_run.h"
#include "environment_setting.h"
#include "temp_folder.h"

namespace {

using testing::HasSubstr;
using testing::Not;

std::string text_of(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Bounded {
    ConsoleOutcome outcome;
    double clock_seconds = 0;
    std::string record;
};

Bounded run_bounded(const TempFolder& folder, const std::string& processor, const std::string& clock,
                    const std::string& script) {
    EnvironmentSetting record("VYK_GROUP_RECORD", folder.file("groups.tsv").c_str());
    const auto start = std::chrono::steady_clock::now();
    Bounded run;
    run.outcome = run_console_program(
        GROUP_BOUND,
        {"--name", "Suite.*", "--processor-seconds", processor, "--clock-seconds", clock, "--", "sh", "-c", script},
        folder.path());
    run.clock_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.record = text_of(folder.file("groups.tsv"));
    return run;
}

// The fields of the one record line: name, processor s, clock s, the two bounds, outcome.
std::vector<std::string> record_fields(const std::string& record) {
    std::vector<std::string> fields;
    std::istringstream line(record.substr(0, record.find('\n')));
    for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
    return fields;
}

TEST(GroupBound, PassesTheProgramsOutputAndStatusAndRecordsTheGroup) {
    TempFolder folder;
    const Bounded run = run_bounded(folder, "60", "600", "echo '[ RUN      ] Suite.First'; echo done; exit 3");
    EXPECT_EQ(run.outcome.status, 3);
    EXPECT_THAT(run.outcome.out, HasSubstr("[ RUN      ] Suite.First\ndone\n"));
    EXPECT_EQ(run.outcome.err, "");
    const std::vector<std::string> fields = record_fields(run.record);
    ASSERT_EQ(fields.size(), 6u) << run.record;
    EXPECT_EQ(fields[0], "Suite.* (sh)");
    EXPECT_EQ(fields[3], "60");
    EXPECT_EQ(fields[4], "600");
    EXPECT_EQ(fields[5], "failed");
}

// A loop in a grandchild uses a processor second in about a second of a quiet
// machine; the clock bound of ten minutes is never reached.
TEST(GroupBound, EndsAComputationThatDoesNotEndByItsProcessorTime) {
    TempFolder folder;
    const Bounded run =
        run_bounded(folder, "1", "600", "echo '[ RUN      ] Suite.Spins'; sh -c 'while :; do :; done'; echo never");
    EXPECT_EQ(run.outcome.status, 124);
    EXPECT_THAT(run.outcome.err, HasSubstr("more than its bound of 1 s"));
    EXPECT_THAT(run.outcome.err, HasSubstr("in test Suite.Spins"));
    EXPECT_THAT(run.outcome.out, Not(HasSubstr("never")));
    EXPECT_LT(run.clock_seconds, 300) << "the clock bound ended it, not its processor time";
    EXPECT_THAT(run.record, HasSubstr("ended by processor time"));
}

TEST(GroupBound, EndsAWaitThatNeverEndsByTheClockNamingWhatItWaitedFor) {
    TempFolder folder;
    const Bounded run =
        run_bounded(folder, "600", "2", "echo '[ RUN      ] Suite.Waits'; sleep 600 & wait; echo never");
    EXPECT_EQ(run.outcome.status, 124);
    EXPECT_THAT(run.outcome.err, HasSubstr("on the clock"));
    EXPECT_THAT(run.outcome.err, HasSubstr("ended in test Suite.Waits, waiting for:"));
    // The shell waits for its child, the child sleeps: both named with what they do.
    EXPECT_THAT(run.outcome.err, HasSubstr(" sleep: sleeping"));
    EXPECT_THAT(run.outcome.err, HasSubstr(" sh: sleeping"));
    EXPECT_LT(run.clock_seconds, 300);
    EXPECT_THAT(run.record, HasSubstr("ended by the clock"));
}

// The orphan works one processor second, says so, and sleeps; its parent ends as soon
// as it has heard. The orphan's second is the group's, and the orphan is ended.
TEST(GroupBound, CountsAndEndsTheProcessesAProgramLeavesBehind) {
    TempFolder folder;
    const std::string orphan =
        "python3 -c 'import time\n"
        "start = time.process_time()\n"
        "while time.process_time() - start < 1: pass\n"
        "open(\"worked\", \"w\").close()\n"
        "time.sleep(600)' &";
    const Bounded run =
        run_bounded(folder, "60", "600", orphan + " while [ ! -e worked ]; do sleep 0.05; done; echo left; exit 0");
    EXPECT_EQ(run.outcome.status, 0);
    EXPECT_THAT(run.outcome.err, HasSubstr("left processes running after its program ended"));
    EXPECT_THAT(run.outcome.err, HasSubstr("python3: sleeping"));
    const std::vector<std::string> fields = record_fields(run.record);
    ASSERT_EQ(fields.size(), 6u) << run.record;
    EXPECT_GE(std::stod(fields[1]), 1.0) << "the orphan's processor second is not counted";
    EXPECT_EQ(fields[5], "passed");
    EXPECT_LT(run.clock_seconds, 300);
}

TEST(GroupBound, RefusesACallWithoutItsBoundsOrProgram) {
    TempFolder folder;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--name", "S.*", "--processor-seconds", "10", "--", "true"},
             {"--name", "S.*", "--processor-seconds", "x", "--clock-seconds", "10", "--", "true"},
             {"--name", "S.*", "--processor-seconds", "10", "--clock-seconds", "10", "--"},
         }) {
        const ConsoleOutcome outcome = run_console_program(GROUP_BOUND, args, folder.path());
        EXPECT_EQ(outcome.status, 64);
        EXPECT_THAT(outcome.err, HasSubstr("usage: group_bound"));
    }
}

}  // namespace
