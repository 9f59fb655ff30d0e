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

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/stat.h>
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

// What a take that cannot make its lock must do: say so with the reason, hold
// nothing and leave no empty lock file behind, so that nobody takes an empty file
// for a lock; and a second taker is not handed one either.
int expect_no_lock_made(const std::string& folder, LockFile::Failure failure) {
    LockFile first, second;
    if (first.take(folder, "vyk.lock") != LockFile::State::unavailable) return 10;
    if (first.held_here() || first.failure() != failure) return 11;
    if (fs::exists(fs::symlink_status(folder + "/vyk.lock"))) return 12;
    if (second.take(folder, "vyk.lock") != LockFile::State::unavailable || second.failure() != failure) return 13;
    return 0;
}

// A full disk in a child process: `prepare` runs first (false: not possible here),
// `fill` lets the disk run full.
struct LockDiskCase {
    const char* name;
    bool (*prepare)(const std::string& folder);
    void (*fill)(const std::string& folder);
};
std::ostream& operator<<(std::ostream& out, const LockDiskCase& c) { return out << c.name; }

// A small tmpfs at the folder, in a mount namespace of the child's own: a real full
// disk (ENOSPC).
bool mount_small_tmpfs(const std::string& folder) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
}
void fill_tmpfs(const std::string& folder) {
    const int fd = open((folder + "/filling").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {}
    if (fd >= 0) close(fd);
}
// Where no tmpfs can be mounted: files that may not grow (EFBIG).
bool ignore_file_size_signal(const std::string&) {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}
void forbid_growth(const std::string&) {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
}

const LockDiskCase lock_disk_cases[] = {
    {"small_tmpfs", mount_small_tmpfs, fill_tmpfs},
    {"file_size_limit", ignore_file_size_signal, forbid_growth},
};

// The child's exit status, or 77 when its disk could not be prepared.
int run_in_child(const LockDiskCase& c, const std::string& folder, const std::function<int()>& work) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) _exit(c.prepare(folder) ? work() : 77);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class LockOnAFullDisk : public ::testing::TestWithParam<LockDiskCase> {};

TEST_P(LockOnAFullDisk, NoLockIsMadeAndNoneIsLeft) {
    TempFolder folder;
    const LockDiskCase& c = GetParam();
    const int status = run_in_child(c, folder.path(), [&] {
        c.fill(folder.path());
        return expect_no_lock_made(folder.path(), LockFile::Failure::no_space);
    });
    if (status == 77) GTEST_SKIP() << "not possible here";
    EXPECT_EQ(status, 0) << "10 not unavailable, 11 held or another reason, 12 a lock file left, 13 second taker";
}

// A holder that took the lock before the disk ran full stays named to a second
// taker; once it has let go, nobody gets a lock on the disk, full still.
TEST_P(LockOnAFullDisk, AHolderFromBeforeStaysNamed) {
    TempFolder folder;
    const LockDiskCase& c = GetParam();
    const int status = run_in_child(c, folder.path(), [&] {
        LockFile first;
        if (first.take(folder.path(), "vyk.lock") != LockFile::State::taken) return 20;
        c.fill(folder.path());
        LockFile second;
        if (second.take(folder.path(), "vyk.lock") != LockFile::State::held) return 21;
        if (second.holder() != LockFile::this_holder()) return 22;
        first.release(true);
        c.fill(folder.path());  // the holder's file gave its room back
        return expect_no_lock_made(folder.path(), LockFile::Failure::no_space);
    });
    if (status == 77) GTEST_SKIP() << "not possible here";
    EXPECT_EQ(status, 0) << "20 first take, 21 second not refused, 22 holder not named, 1x after the release";
}

INSTANTIATE_TEST_SUITE_P(Ways, LockOnAFullDisk, ::testing::ValuesIn(lock_disk_cases),
                         [](const ::testing::TestParamInfo<LockDiskCase>& info) {
                             return std::string(info.param.name);
                         });

// Whatever stands under the lock's name but a plain file of its own is never opened
// through nor written, and no lock is made: a symbolic link, a hard link to another
// file, a pipe.
TEST(LockFile, NoLockThroughALinkOrAnythingButAPlainFile) {
    const struct {
        const char* name;
        std::function<void(const std::string& folder)> plant;
    } rows[] = {
        {"symbolic link",
         [](const std::string& folder) { fs::create_symlink(folder + "/elsewhere.txt", folder + "/vyk.lock"); }},
        {"symbolic link to nothing",
         [](const std::string& folder) { fs::create_symlink(folder + "/nothing.txt", folder + "/vyk.lock"); }},
        {"hard link",
         [](const std::string& folder) { fs::create_hard_link(folder + "/elsewhere.txt", folder + "/vyk.lock"); }},
        {"pipe", [](const std::string& folder) { mkfifo((folder + "/vyk.lock").c_str(), 0644); }},
        {"folder", [](const std::string& folder) { fs::create_directory(folder + "/vyk.lock"); }},
    };
    for (const auto& row : rows) {
        TempFolder folder;
        write_text_file(folder.file("elsewhere.txt"), "keep\n");
        row.plant(folder.path());
        LockFile lock;
        EXPECT_EQ(lock.take(folder.path(), "vyk.lock"), LockFile::State::unavailable) << row.name;
        EXPECT_EQ(lock.failure(), LockFile::Failure::not_a_plain_file) << row.name;
        EXPECT_FALSE(lock.held_here()) << row.name;
        EXPECT_EQ(read_text_file(folder.file("elsewhere.txt")), "keep\n") << row.name;
        EXPECT_FALSE(fs::exists(folder.file("nothing.txt"))) << row.name;
        std::string holder;
        EXPECT_EQ(LockFile::probe(folder.path(), "vyk.lock", holder), LockFile::State::unavailable) << row.name;
    }
}

// A folder nobody may write gives no lock, and says so.
TEST(LockFile, NoLockInAFolderThatCannotBeWritten) {
    LockFile lock;
    EXPECT_EQ(lock.take("/proc/self", "vyk.lock"), LockFile::State::unavailable);
    EXPECT_NE(lock.failure(), LockFile::Failure::none);
    EXPECT_NE(lock.failure(), LockFile::Failure::not_a_plain_file);
}

// A look at the lock takes nothing and writes nothing: it tells a held lock and its
// holder, and a free one stays free (and missing when it was).
TEST(LockFile, ProbeTellsAHolderAndTakesNothing) {
    TempFolder folder;
    std::string holder = "before";
    EXPECT_EQ(LockFile::probe(folder.path(), "vyk.lock", holder), LockFile::State::taken);
    EXPECT_EQ(holder, "");
    EXPECT_FALSE(fs::exists(folder.file("vyk.lock")));

    const pid_t child = hold_in_child(folder.path());
    ASSERT_GT(child, 0);
    EXPECT_EQ(LockFile::probe(folder.path(), "vyk.lock", holder), LockFile::State::held);
    const std::string mine = LockFile::this_holder();
    EXPECT_EQ(holder, mine.substr(0, mine.rfind(' ') + 1) + std::to_string(child));
    end_child(child);
    const std::string left = read_text_file(folder.file("vyk.lock"));
    EXPECT_EQ(LockFile::probe(folder.path(), "vyk.lock", holder), LockFile::State::taken);
    EXPECT_EQ(read_text_file(folder.file("vyk.lock")), left);
    LockFile lock;
    EXPECT_EQ(lock.take(folder.path(), "vyk.lock"), LockFile::State::taken_over) << "the probe held nothing";
}

// A held lock handed to another owner stays held and goes with that owner.
TEST(LockFile, AMovedLockStaysHeld) {
    TempFolder folder;
    LockFile first;
    ASSERT_EQ(first.take(folder.path(), "vyk.lock"), LockFile::State::taken);
    LockFile moved;
    moved = std::move(first);
    EXPECT_FALSE(first.held_here());
    EXPECT_TRUE(moved.held_here());
    first.release(true);
    EXPECT_TRUE(fs::exists(folder.file("vyk.lock")));
    LockFile other;
    EXPECT_EQ(other.take(folder.path(), "vyk.lock"), LockFile::State::held);
    moved.release(true);
    EXPECT_FALSE(fs::exists(folder.file("vyk.lock")));
    EXPECT_EQ(other.take(folder.path(), "vyk.lock"), LockFile::State::taken);
}

// Starts a program that sleeps for half a minute with the lock handed down to it; its
// process id, or -1.
int start_program_holding(const LockFile& lock) {
    platform::hand_down_to_programs(lock.descriptor());
    const int pid = platform::start_program_group({"sleep", {"30"}, "", ""});
    platform::stop_handing_down(lock.descriptor());
    return pid;
}

// A lock handed down stays held by the started program after this process lets go,
// as it does when this process is killed, until the program ends.
TEST(LockFile, AHandedDownLockLivesAsLongAsTheProgram) {
    TempFolder folder;
    LockFile mine;
    ASSERT_EQ(mine.take(folder.path(), "vyk.lock"), LockFile::State::taken);
    const int pid = start_program_holding(mine);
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

// A project closed while a program it started still works: the file stays and keeps
// a second program out until that one ends; then it goes with the next release.
TEST(LockFile, AHandedDownLockKeepsItsFileWhenLetGoWithRemoval) {
    TempFolder folder;
    LockFile mine;
    ASSERT_EQ(mine.take(folder.path(), "vyk.lock"), LockFile::State::taken);
    const int pid = start_program_holding(mine);
    ASSERT_GT(pid, 0);
    mine.release(true);
    EXPECT_TRUE(fs::exists(folder.file("vyk.lock")));
    LockFile other;
    EXPECT_EQ(other.take(folder.path(), "vyk.lock"), LockFile::State::held);
    platform::end_program_group(pid, 100);
    EXPECT_EQ(other.take(folder.path(), "vyk.lock"), LockFile::State::taken);
    other.release(true);
    EXPECT_FALSE(fs::exists(folder.file("vyk.lock")));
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
