#include "vykainp/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vykainp {

namespace {

constexpr std::size_t large_threshold = std::size_t(1) << 20;
constexpr std::size_t huge_page = std::size_t(2) << 20;

std::size_t whole_huge_pages(std::size_t bytes) { return (bytes + huge_page - 1) / huge_page * huge_page; }

}  // namespace

void* allocate_large(std::size_t bytes) {
    if (bytes < large_threshold) return std::malloc(bytes > 0 ? bytes : 1);
    // Only huge-page aligned stretches of a mapping get huge pages: map one page
    // more than needed and give back the unaligned ends.
    const std::size_t size = whole_huge_pages(bytes);
    const std::size_t mapped = size + huge_page;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(memory);
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + huge_page - 1) &
                                            ~(static_cast<std::uintptr_t>(huge_page) - 1));
    if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
    char* tail = aligned + size;
    if (tail < start + mapped) munmap(tail, static_cast<std::size_t>(start + mapped - tail));
    madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

void release_large(void* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    if (bytes < large_threshold) {
        std::free(memory);
        return;
    }
    munmap(memory, whole_huge_pages(bytes));
}

}  // namespace vykainp
