/*
 * Wraps mmap, munmap and madvise for large blocks and for files read in place. Callers keep the
 * length of a block themselves, and a huge-page block goes back with its rounded length, not the
 * one asked for. The advice for huge pages and the faulting in ahead ignore their result, so a
 * refusal costs speed only. A MappedFile holds its mapping until it is destroyed.
 */
#include "platform/mapped_memory.h"

#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

constexpr std::uintptr_t page_size = 4096;

// The mask works only for a unit that is a power of two: with 4096, 5000 goes down to 4096 and up
// to 8192.
std::uintptr_t round_down(std::uintptr_t at, std::uintptr_t unit) { return at & ~(unit - 1); }
std::uintptr_t round_up(std::uintptr_t at, std::uintptr_t unit) { return round_down(at + unit - 1, unit); }

}  // namespace

std::size_t whole_huge_pages(std::size_t bytes) { return round_up(bytes, huge_page_size); }

void* map_memory(std::size_t bytes) {
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void* map_huge_pages(std::size_t bytes) {
    const std::size_t length = whole_huge_pages(bytes);
    // A length of 0 comes from a request for no bytes, and also from one so near SIZE_MAX that the
    // rounding up wrapped round.
    if (length == 0 || length > (std::size_t(1) << 46)) return nullptr;
    void* memory = map_memory(length + huge_page_size);
    if (memory == nullptr) return nullptr;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(memory);
    // With begin at 3 MiB and a length of 2 MiB, 3 to 7 MiB is mapped and aligned is 4 MiB; the
    // ends 3 to 4 and 6 to 7 go back.
    const std::uintptr_t aligned = round_up(begin, huge_page_size);
    const std::uintptr_t end = begin + length + huge_page_size;
    if (aligned > begin) ::munmap(memory, aligned - begin);
    if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void unmap_memory(void* memory, std::size_t bytes) {
    if (memory != nullptr) ::munmap(memory, bytes);
}

void advise_huge_pages(const void* data, std::size_t bytes) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = round_up(at, huge_page_size);
    // Rounding inwards keeps the advice off neighbouring memory: a range from 1 to 5 MiB gives 2
    // to 4 MiB.
    const std::uintptr_t end = round_down(at + bytes, huge_page_size);
    if (data != nullptr && end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

bool drop_pages(void* memory, std::size_t bytes) { return ::madvise(memory, bytes, MADV_DONTNEED) == 0; }

void populate_for_writing(const void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr int populate_write = MADV_POPULATE_WRITE;
#else
    constexpr int populate_write = 23;  // the kernel's number for it, where the headers are older
#endif
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = round_up(at, page_size);
    const std::uintptr_t end = round_down(at + bytes, page_size);
    if (data != nullptr && end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, populate_write);
}

MappedFile::MappedFile(const std::string& path) {
    const int fd = open_input_descriptor(path);
    if (fd < 0) return;
    struct stat status;
    if (::fstat(fd, &status) == 0) {
        size_ = static_cast<std::size_t>(status.st_size);
        // mmap refuses a length of 0, so an empty file counts as ok without a mapping.
        if (size_ == 0) {
            ok_ = true;
        } else {
            void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (data != MAP_FAILED) data_ = static_cast<const char*>(data), ok_ = true;
        }
    }
    ::close(fd);
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

}  // namespace platform
