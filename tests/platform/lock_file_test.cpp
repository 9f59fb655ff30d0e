// The lock files of the project folder and the working folder: held through the kernel,
// so that one named by a program that is gone is taken over, one held by a running
// program is refused with its holder named, and one handed down to started programs
// stays held while any of them lives.
#include "platform/lock_file.h"
#include "platform/process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::LockFile;

namespace {

// A child process that holds the lock of `folder` until it is killed.
pid_t hold_in_child(const std::string& folder) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        LockFile lock;
        const char taken = lock.take(folder, "vyk.lock") == LockFile::State::taken ? 1 : 0;
        if (write(ready[1], &taken, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char taken = 0;
    const bool told = read(ready[0], &taken, 1) == 1 && taken == 1;
    close(ready[0]);
    return told ? pid : -1;
}

void end_child(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

struct LockCase {
    const char* name;
    std::function<pid_t(const std::string& folder)> before;  // a child to end afterwards, or 0
    LockFile::State state;
    std::function<std::string(pid_t child)> holder;
};
std::ostream& operator<<(std::ostream& out, const LockCase& c) { return out << c.name; }

const LockCase lock_cases[] = {
    {"no_lock_file", [](const std::string&) { return pid_t(0); }, LockFile::State::taken,
     [](pid_t) { return std::string(); }},
    {"own_earlier_lock_file",
     [](const std::string& folder) {
         write_text_file(folder + "/vyk.lock", LockFile::this_holder() + "\n");
         return pid_t(0);
     },
     LockFile::State::taken, [](pid_t) { return LockFile::this_holder(); }},
    {"named_program_is_gone",
     [](const std::string& folder) {
         write_text_file(folder + "/vyk.lock", "elsewhere 999999\n");
         return pid_t(0);
     },
     LockFile::State::taken_over, [](pid_t) { return std::string("elsewhere 999999"); }},
    {"held_by_a_running_program", hold_in_child, LockFile::State::held,
     [](pid_t child) {
         const std::string mine = LockFile::this_holder();
         return mine.substr(0, mine.rfind(' ') + 1) + std::to_string(child);
     }},
};

class LockFiles : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockFiles, TakeSaysWhoHeldIt) {
    const LockCase& c = GetParam();
    TempFolder folder;
    const pid_t child = c.before(folder.path());
    ASSERT_GE(child, 0) << "the holding child did not take the lock";
    LockFile lock;
    const LockFile::State state = lock.take(folder.path(), "vyk.lock");
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(lock.holder(), c.holder(child));
    EXPECT_EQ(lock.held_here(), state != LockFile::State::held);
    if (lock.held_here()) {
        EXPECT_EQ(read_text_file(folder.file("vyk.lock")), LockFile::this_holder() + "\n");
    }
    if (child > 0) {
        // The holder gone, the lock is free and names the gone one.
        end_child(child);
        EXPECT_EQ(lock.take(folder.path(), "vyk.lock"), LockFile::State::taken_over);
    }
    lock.release(true);
    EXPECT_FALSE(fs::exists(folder.file("vyk.lock")));
}

INSTANTIATE_TEST_SUITE_P(Holders, LockFiles, ::testing::ValuesIn(lock_cases),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST(LockFile, ALinkUnderTheNameIsNeverWrittenThrough) {
    TempFolder folder;
    write_text_file(folder.file("elsewhere.txt"), "keep\n");
    fs::create_symlink(folder.file("elsewhere.txt"), folder.file("vyk.lock"));
    LockFile lock;
    EXPECT_EQ(lock.take(folder.path(), "vyk.lock"), LockFile::State::unavailable);
    EXPECT_EQ(read_text_file(folder.file("elsewhere.txt")), "keep\n");
}

// A lock handed down stays held by the started program after this process lets go,
// as it does when this process is killed, until the program ends.
TEST(LockFile, AHandedDownLockLivesAsLongAsTheProgram) {
    TempFolder folder;
    LockFile mine;
    ASSERT_EQ(mine.take(folder.path(), "vyk.lock"), LockFile::State::taken);
    platform::hand_down_to_programs(mine.descriptor());
    const int pid = platform::start_program_group({"sleep", {"30"}, "", ""});
    platform::stop_handing_down(mine.descriptor());
    ASSERT_GT(pid, 0);
    mine.release();

    LockFile other;
    EXPECT_EQ(other.take(folder.path(), "vyk.lock"), LockFile::State::held);
    platform::end_program_group(pid, 100);
    // Free again; the file named this process, so nothing was taken over.
    EXPECT_EQ(other.take(folder.path(), "vyk.lock"), LockFile::State::taken);

    // Handed down no more: a program started now does not hold it.
    other.release();
    const int second = platform::start_program_group({"sleep", {"30"}, "", ""});
    ASSERT_GT(second, 0);
    LockFile third;
    EXPECT_NE(third.take(folder.path(), "vyk.lock"), LockFile::State::held);
    platform::end_program_group(second, 100);
}

// Whether a child process holds the lock of `folder` through what it inherited.
bool child_holds_by_inheritance(const std::string& folder) {
    const pid_t pid = fork();
    if (pid == 0) _exit(LockFile::held_by_inheritance(folder, "vyk.lock") ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A program started under a lock its starter handed down works under it; one that
// inherited nothing of a held lock (or finds no lock) does not hold it.
TEST(LockFile, HeldByInheritanceOnlyThroughTheStartersOpenLock) {
    TempFolder folder;
    EXPECT_FALSE(child_holds_by_inheritance(folder.path()));
    LockFile mine;
    ASSERT_EQ(mine.take(folder.path(), "vyk.lock"), LockFile::State::taken);
    EXPECT_TRUE(child_holds_by_inheritance(folder.path()));
    mine.release(true);
    const pid_t holder = hold_in_child(folder.path());
    ASSERT_GT(holder, 0);
    EXPECT_FALSE(child_holds_by_inheritance(folder.path()));
    EXPECT_FALSE(LockFile::held_by_inheritance(folder.path(), "vyk.lock"));
    end_child(holder);
}

// A refused run names the program that holds the lock, where it runs on this host.
TEST(LockFile, NamesTheHoldersProgram) {
    EXPECT_EQ(LockFile::holder_program(LockFile::this_holder()), "platform_test");
    EXPECT_EQ(LockFile::holder_program("elsewhere " + std::to_string(getpid())), "");
    EXPECT_EQ(LockFile::holder_program("no-process-number"), "");
}

}  // namespace
