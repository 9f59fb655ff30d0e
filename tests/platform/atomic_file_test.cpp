#include "platform/atomic_file.h"

#include "temp_folder.h"

#include "platform/file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string path = folder.file("vyki2.txt");
    write_text_file(path, "old content that is longer than the new one\n");
    ASSERT_TRUE(write_file_atomically(path, "new\n"));
    EXPECT_EQ(read_text_file(path), "new\n");
    EXPECT_EQ(folder_entries(folder.path()), Names{"vyki2.txt"});
}

TEST(AtomicFile, AFailedRenameRemovesTheTemporaryFile) {
    // A folder in the target's place cannot be replaced by a file: the rename is
    // the step that fails, after the temporary file was written whole.
    TempFolder folder;
    const std::string path = folder.file("vyki2.txt");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    write_text_file(path + "/inside", "kept\n");
    EXPECT_FALSE(write_file_atomically(path, "new\n"));
    EXPECT_EQ(folder_entries(folder.path()), Names{"vyki2.txt"});
    EXPECT_EQ(read_text_file(path + "/inside"), "kept\n");
}

TEST(AtomicFile, AFileIntoAMissingFolderFailsWithoutATrace) {
    TempFolder folder;
    EXPECT_FALSE(write_file_atomically(folder.file("no/such/vyki1.txt"), "x"));
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.open(folder.file("no/such/vyki1.txt")));
    writer.write("x");
    EXPECT_FALSE(writer.commit());
}

TEST(AtomicFileWriter, TheTargetAppearsOnlyOnCommit) {
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    write_text_file(path, "old\n");
    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.is_open());
    writer.write("first ");
    writer.write(std::string_view("second\n"));
    EXPECT_EQ(read_text_file(path), "old\n");
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(read_text_file(path), "first second\n");
    EXPECT_EQ(folder_entries(folder.path()), Names{"vyki1.txt"});
}

TEST(AtomicFileWriter, AnUncommittedWriterLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    write_text_file(path, "old\n");
    {
        AtomicFileWriter writer(path);
        writer.write("half a file");
    }
    EXPECT_EQ(read_text_file(path), "old\n");
    EXPECT_EQ(folder_entries(folder.path()), Names{"vyki1.txt"});
}

TEST(AtomicFile, ReadWholeFileReadsEveryByte) {
    TempFolder folder;
    std::string big(200000, 'a');
    big[123456] = '\0';
    ASSERT_TRUE(write_file_atomically(folder.file("big"), big));
    std::string back;
    ASSERT_TRUE(read_whole_file(folder.file("big"), back));
    EXPECT_EQ(back, big);
    EXPECT_FALSE(read_whole_file(folder.file("missing"), back));
    // A folder in the file's place is no file to read, not a request for all memory.
    EXPECT_FALSE(read_whole_file(folder.path(), back));
}

// A library that writes a file by name itself and tells of no failed write.
void library_writes(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
}

// Every way the platform layer writes or copies a file into a project folder.
struct Writer {
    const char* name;
    std::function<bool(const std::string& target)> write;
};

const Writer writers[] = {
    {"write_file_atomically", [](const std::string& t) { return write_file_atomically(t, "new\n"); }},
    {"write_file_atomically_named", [](const std::string& t) { return write_file_atomically(t, "new\n", t + ".tmp"); }},
    {"AtomicFileWriter",
     [](const std::string& t) {
         AtomicFileWriter writer(t);
         writer.write("new\n");
         return writer.commit();
     }},
    {"copy_file",
     [](const std::string& t) {
         const std::string source = fs::path(t).parent_path().parent_path().string() + "/source.txt";
         write_text_file(source, "new\n");
         return platform::copy_file(source, t).ok();
     }},
    {"StagedFiles",
     [](const std::string& t) {
         StagedFiles set;
         return write_file_atomically(set.stage(t), "new\n") && set.commit();
     }},
    {"CheckedNamedWrite",
     [](const std::string& t) {
         CheckedNamedWrite file(t);
         if (!file.is_open()) return false;
         library_writes(file.name(), "new\n");
         return file.commit();
     }},
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

class EveryWriter : public ::testing::TestWithParam<Writer> {};

bool is_plain_file(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A project unpacked from someone else's archive may hold a link under the name of a
// temporary file, pointing at a file of the user's: writing the project must never
// write through it.
TEST_P(EveryWriter, NeverWritesThroughALinkPlantedUnderTheTemporaryName) {
    TempFolder root;
    fs::create_directory(root.file("project"));
    const std::string outside = root.file("outside.txt");
    write_text_file(outside, "the user's own file\n");
    const std::string target = root.file("project/vyki3.txt");
    write_text_file(target, "old\n");
    ASSERT_EQ(::symlink(outside.c_str(), (target + ".tmp").c_str()), 0);

    ASSERT_TRUE(GetParam().write(target));
    EXPECT_EQ(read_text_file(outside), "the user's own file\n");
    EXPECT_TRUE(is_plain_file(target));
    EXPECT_EQ(read_text_file(target), "new\n");
}

// A link in the target's own place is replaced by the new file; what it pointed to
// stays as it was.
TEST_P(EveryWriter, ReplacesALinkInTheTargetsPlaceInsteadOfFollowingIt) {
    TempFolder root;
    fs::create_directory(root.file("project"));
    const std::string outside = root.file("outside.txt");
    write_text_file(outside, "the user's own file\n");
    const std::string target = root.file("project/vyko2.txt");
    ASSERT_EQ(::symlink(outside.c_str(), target.c_str()), 0);

    ASSERT_TRUE(GetParam().write(target));
    EXPECT_EQ(read_text_file(outside), "the user's own file\n");
    EXPECT_TRUE(is_plain_file(target));
    EXPECT_EQ(read_text_file(target), "new\n");
    EXPECT_EQ(folder_entries(root.file("project")), Names{"vyko2.txt"});
}

// The written file gets the permissions of any file the program creates (the umask's),
// not the private ones of a temporary file.
TEST_P(EveryWriter, GivesTheFileTheUsualPermissions) {
    TempFolder root;
    fs::create_directory(root.file("project"));
    const std::string plain = root.file("project/plain.txt");
    write_text_file(plain, "x");
    const std::string target = root.file("project/vyki1.txt");
    ASSERT_TRUE(GetParam().write(target));
    struct stat expected, written;
    ASSERT_EQ(::stat(plain.c_str(), &expected), 0);
    ASSERT_EQ(::stat(target.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, expected.st_mode & 0777);
}

INSTANTIATE_TEST_SUITE_P(Platform, EveryWriter, ::testing::ValuesIn(writers),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that is full after 4 kB: every writer fails, says why (EFBIG under the limit,
// ENOSPC on a real disk), keeps the old file byte for byte and leaves no temporary
// file. The flushed buffer fails as well as a write that does not fit at once.
struct FullDiskWriter {
    const char* name;
    std::function<bool(const std::string& target, const std::string& text)> write;
};

void PrintTo(const FullDiskWriter& writer, std::ostream* out) { *out << writer.name; }

const FullDiskWriter full_disk_writers[] = {
    {"write_file_atomically", [](const std::string& t, const std::string& x) { return write_file_atomically(t, x); }},
    {"write_file_atomically_named",
     [](const std::string& t, const std::string& x) { return write_file_atomically(t, x, t + "_tmp"); }},
    {"AtomicFileWriter_in_small_writes",
     [](const std::string& t, const std::string& x) {
         AtomicFileWriter writer(t);
         for (std::size_t at = 0; at < x.size(); at += 100) writer.write(std::string_view(x).substr(at, 100));
         return writer.commit();
     }},
    {"AtomicFileWriter_stream",
     [](const std::string& t, const std::string& x) {
         AtomicFileWriter writer(t);
         std::fputs(x.c_str(), writer.stream());
         return writer.commit();
     }},
    // The text written on another thread, whose errno this one does not see, then the
    // header put in place and the file committed here.
    {"AtomicFileWriter_other_thread_then_overwrite",
     [](const std::string& t, const std::string& x) {
         AtomicFileWriter writer(t);
         std::thread([&] { writer.write(x); }).join();
         errno = 0;
         if (!writer.overwrite(0, "head")) return false;
         return writer.commit();
     }},
    {"StagedFiles",
     [](const std::string& t, const std::string& x) {
         StagedFiles set;
         if (!write_file_atomically(set.stage(t), x)) return false;
         return set.commit();
     }},
    {"CheckedNamedWrite",
     [](const std::string& t, const std::string& x) {
         CheckedNamedWrite file(t);
         if (!file.is_open()) return false;
         library_writes(file.name(), x);
         if (file.commit()) return true;
         errno = file.error();
         return false;
     }},
};

class FullDisk : public ::testing::TestWithParam<FullDiskWriter> {};

TEST_P(FullDisk, FailsWithTheReasonAndKeepsTheOldFile) {
    TempFolder folder;
    const std::string target = folder.file("vyki1.txt");
    const std::string old = "the old file, written whole\n";
    write_text_file(target, old);
    const std::string text(64 * 1024, 'n');
    // 0: failed with EFBIG; 1: reported success; 2: failed for another reason.
    const int outcome = run_on_full_disk(4096, [&] {
        errno = 0;
        if (GetParam().write(target, text)) return 1;
        return errno == EFBIG ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(read_text_file(target), old);
    EXPECT_EQ(folder_entries(folder.path()), Names{"vyki1.txt"});
    EXPECT_EQ(error_reason(EFBIG), "File too large");
}

INSTANTIATE_TEST_SUITE_P(Platform, FullDisk, ::testing::ValuesIn(full_disk_writers),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that belong together go in place together: one that could not be written
// keeps every target of the set as it was.
TEST(StagedFiles, PutsTheSetInPlaceOnlyWhenEveryFileStandsWhole) {
    TempFolder folder;
    const std::string one = folder.file("vyki1.txt"), two = folder.file("vyki2.txt");
    write_text_file(one, "old 1\n");
    write_text_file(two, "old 2\n");
    {
        StagedFiles set;
        ASSERT_TRUE(write_file_atomically(set.stage(one), "new 1\n"));
        set.stage(two);  // its writer failed: nothing stands under the staging name
        EXPECT_FALSE(set.commit());
        EXPECT_EQ(set.failed(), two);
        EXPECT_EQ(set.error(), ENOENT);
    }
    EXPECT_EQ(read_text_file(one), "old 1\n");
    EXPECT_EQ(read_text_file(two), "old 2\n");
    EXPECT_EQ(folder_entries(folder.path()), (Names{"vyki1.txt", "vyki2.txt"}));
    {
        StagedFiles set;
        ASSERT_TRUE(write_file_atomically(set.stage(one), "new 1\n"));
        ASSERT_TRUE(write_file_atomically(set.stage(two), "new 2\n"));
        EXPECT_EQ(read_text_file(one), "old 1\n");
        EXPECT_TRUE(set.commit());
    }
    EXPECT_EQ(read_text_file(one), "new 1\n");
    EXPECT_EQ(read_text_file(two), "new 2\n");
    EXPECT_EQ(folder_entries(folder.path()), (Names{"vyki1.txt", "vyki2.txt"}));
}

// A file its user made read-only is not replaced by a write: every whole-file writer
// fails with "Permission denied", keeps the file byte for byte with its mode, and
// leaves no temporary file; a set of files with one read-only member changes none. The
// folder itself may be written (a rename would replace the file all the same): as the
// superuser a file nobody may write counts, as an ordinary user the file's mode for it.
struct ReadOnlyWriter {
    const char* name;
    std::function<bool(const std::string& target, const std::string& beside)> write;  // errno on false
};

void PrintTo(const ReadOnlyWriter& writer, std::ostream* out) { *out << writer.name; }

const ReadOnlyWriter read_only_writers[] = {
    {"write_file_atomically",
     [](const std::string& t, const std::string&) { return write_file_atomically(t, "new\n"); }},
    {"write_file_atomically_named",
     [](const std::string& t, const std::string&) { return write_file_atomically(t, "new\n", t + "_tmp"); }},
    {"AtomicFileWriter",
     [](const std::string& t, const std::string&) {
         AtomicFileWriter writer(t);
         writer.write("new\n");
         return writer.commit();
     }},
    {"StagedFiles_with_a_writable_member",
     [](const std::string& t, const std::string& beside) {
         StagedFiles set;
         if (!write_file_atomically(set.stage(beside), "new\n") || !write_file_atomically(set.stage(t), "new\n"))
             return false;
         if (set.commit()) return true;
         // Only the read-only member may stop the set.
         if (set.failed() != t) errno = 0;
         return false;
     }},
    {"CheckedNamedWrite",
     [](const std::string& t, const std::string&) {
         CheckedNamedWrite file(t);
         if (!file.is_open()) return false;
         library_writes(file.name(), "new\n");
         if (file.commit()) return true;
         errno = file.error();
         return false;
     }},
};

class ReadOnlyTarget : public ::testing::TestWithParam<ReadOnlyWriter> {};

TEST_P(ReadOnlyTarget, IsNotReplacedAndTheWriteSaysWhy) {
    const struct {
        const char* who;
        mode_t mode;
        bool unprivileged;
    } rows[] = {
        {"the superuser, a file nobody may write", 0444, false},
        {"an ordinary user, the superuser's file", 0644, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.who);
        TempFolder folder;
        ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
        const std::string target = folder.file("vyk.dyn"), beside = folder.file("vyk.fcd");
        write_text_file(target, "old\n");
        write_text_file(beside, "old beside\n");
        ASSERT_EQ(::chmod(target.c_str(), row.mode), 0);
        ASSERT_EQ(::chmod(beside.c_str(), 0666), 0);
        const auto write = [&] {
            errno = 0;
            const bool written = GetParam().write(target, beside);
            return std::string(written ? "written" : error_reason(errno));
        };
        EXPECT_EQ(row.unprivileged ? run_as_unprivileged_user(write) : write(), "Permission denied");
        EXPECT_EQ(read_text_file(target), "old\n");
        EXPECT_EQ(read_text_file(beside), "old beside\n");
        struct stat kept;
        ASSERT_EQ(::stat(target.c_str(), &kept), 0);
        EXPECT_EQ(kept.st_mode & 0777, row.mode);
        EXPECT_EQ(folder_entries(folder.path()), (Names{"vyk.dyn", "vyk.fcd"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Platform, ReadOnlyTarget, ::testing::ValuesIn(read_only_writers),
                         [](const auto& info) { return std::string(info.param.name); });

// What a library wrote is dropped when the library said it failed: the old file stays.
TEST(CheckedNamedWrite, ADiscardedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string target = folder.file("vykx.dxf");
    write_text_file(target, "old drawing\n");
    {
        CheckedNamedWrite file(target);
        ASSERT_TRUE(file.is_open());
        library_writes(file.name(), "half a drawing");
        file.discard();
    }
    EXPECT_EQ(read_text_file(target), "old drawing\n");
    EXPECT_EQ(folder_entries(folder.path()), Names{"vykx.dxf"});
}

}  // namespace
