#include "platform/atomic_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string path = folder.file("vyki2.txt");
    write_text_file(path, "old content that is longer than the new one\n");
    ASSERT_TRUE(write_file_atomically(path, "new\n"));
    EXPECT_EQ(read_text_file(path), "new\n");
    EXPECT_FALSE(exists(path + ".tmp"));
}

TEST(AtomicFile, AFailedRenameRemovesTheTemporaryFile) {
    // A folder in the target's place cannot be replaced by a file: the rename is
    // the step that fails, after the temporary file was written whole.
    TempFolder folder;
    const std::string path = folder.file("vyki2.txt");
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    write_text_file(path + "/inside", "kept\n");
    EXPECT_FALSE(write_file_atomically(path, "new\n"));
    EXPECT_FALSE(exists(path + ".tmp"));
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
    EXPECT_FALSE(exists(path + ".tmp"));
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
    EXPECT_FALSE(exists(path + ".tmp"));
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

}  // namespace
