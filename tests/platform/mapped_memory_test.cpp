/*
 * Exercises page-level memory blocks and read-only file views against the real kernel, through the
 * functions and the class of platform/mapped_memory.h. The memory tests map a block, check its
 * bytes, change or advise it, check again and unmap it with the length it really spans. The file
 * tests write a file into a temporary folder, or leave it out, and compare the mapped bytes with
 * what was written.
 */
#include "platform/mapped_memory.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t huge = platform::huge_page_size;

// Samples the first byte of each 4096-byte step and the very last byte, so a stray value elsewhere
// goes unseen. `bytes` must not be 0, or `bytes - 1` wraps around.
bool all_zero(const unsigned char* p, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 4096)
        if (p[i] != 0) return false;
    return p[bytes - 1] == 0;
}

struct HugeBlockCase {
    const char* name;
    std::size_t bytes;
    std::size_t length;  // what the block spans
};

class HugeBlock : public testing::TestWithParam<HugeBlockCase> {};

TEST_P(HugeBlock, IsAlignedZeroFilledAndWritableToItsLastByte) {
    const HugeBlockCase& c = GetParam();
    EXPECT_EQ(platform::whole_huge_pages(c.bytes), c.length);
    auto* block = static_cast<unsigned char*>(platform::map_huge_pages(c.bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % huge, 0u);
    EXPECT_TRUE(all_zero(block, c.length));
    block[0] = 1;
    // This byte lies in the rounded-up part: for one_byte it is offset huge - 1, though a single
    // byte was asked for.
    block[c.length - 1] = 2;
    EXPECT_EQ(block[c.length - 1], 2);
    platform::unmap_memory(block, c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HugeBlock,
    testing::Values(HugeBlockCase{"one_byte", 1, huge}, HugeBlockCase{"just_under_a_page", huge - 1, huge},
                    HugeBlockCase{"one_page", huge, huge}, HugeBlockCase{"just_over_a_page", huge + 1, 2 * huge},
                    HugeBlockCase{"several_pages", 3 * huge + 5, 4 * huge}),
    [](const testing::TestParamInfo<HugeBlockCase>& info) { return std::string(info.param.name); });

TEST(HugeBlock, RefusesNothingAndTheImpossible) {
    EXPECT_EQ(platform::map_huge_pages(0), nullptr);
    // 2^62 bytes exceed any 64-bit user address space, so the mapping itself has to fail and come
    // back as null.
    EXPECT_EQ(platform::map_huge_pages(std::size_t(1) << 62), nullptr);
}

TEST(MappedMemory, DroppedPagesReadAsZeros) {
    const std::size_t bytes = 3 * 4096;
    auto* memory = static_cast<unsigned char*>(platform::map_memory(bytes));
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(all_zero(memory, bytes));
    // Without this fill the zero check after the drop would pass on untouched memory.
    std::memset(memory, 7, bytes);
    ASSERT_TRUE(platform::drop_pages(memory, bytes));
    EXPECT_TRUE(all_zero(memory, bytes));
    // Off a page bound the kernel refuses, and the caller clears the memory itself.
    EXPECT_FALSE(platform::drop_pages(memory + 1, 4096));
    platform::unmap_memory(memory, bytes);
}

TEST(MappedMemory, AdviceAndFaultingInKeepTheContent) {
    const std::size_t bytes = 2 * huge;
    auto* memory = static_cast<unsigned char*>(platform::map_huge_pages(bytes));
    ASSERT_NE(memory, nullptr);
    memory[100] = 9;
    // Ranges with no whole (huge) page inside, and a null range, are left alone.
    platform::advise_huge_pages(memory + 1, huge);
    platform::advise_huge_pages(nullptr, bytes);
    // Covers offsets 1 to 100, so the marker at offset 100 is the last byte of this range.
    platform::populate_for_writing(memory + 1, 100);
    platform::populate_for_writing(nullptr, bytes);
    platform::advise_huge_pages(memory, bytes);
    platform::populate_for_writing(memory, bytes);
    EXPECT_EQ(memory[100], 9);
    // Never written by the test, so it must still read as zero after being faulted in.
    EXPECT_EQ(memory[bytes - 1], 0);
    platform::unmap_memory(memory, bytes);
}

struct MappedFileCase {
    const char* name;
    const char* content;  // nullptr: no file by that name
    bool ok;
};

class MappedFileRead : public testing::TestWithParam<MappedFileCase> {};

TEST_P(MappedFileRead, HoldsTheFileOrSaysItCannot) {
    const MappedFileCase& c = GetParam();
    TempFolder folder;
    // An empty string still creates a file, of length 0; only nullptr leaves it missing.
    if (c.content) write_text_file(folder.file("data.txt"), c.content);
    const platform::MappedFile file(folder.file("data.txt"));
    EXPECT_EQ(file.ok(), c.ok);
    // A missing file must also give an empty range, so only ok() tells it from an empty one.
    EXPECT_EQ(std::string(file.begin(), file.end()), c.content ? c.content : "");
    EXPECT_EQ(file.size(), c.content ? std::strlen(c.content) : 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, MappedFileRead,
                         testing::Values(MappedFileCase{"text", "1 0.0 1.5 2\n2 3 4 5\n", true},
                                         MappedFileCase{"empty", "", true}, MappedFileCase{"missing", nullptr, false}),
                         [](const testing::TestParamInfo<MappedFileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MappedFileRead, RefusesAFolder) {
    TempFolder folder;
    // Linux lets a folder be opened for reading, so a successful open alone does not prove there
    // is content to map.
    const platform::MappedFile file(folder.path());
    EXPECT_FALSE(file.ok());
    EXPECT_EQ(file.size(), 0u);
}

}  // namespace
