#include "vykainp/large_buffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace vykainp {

namespace {

constexpr std::size_t large_threshold = std::size_t(4) << 20;

}  // namespace

void* allocate_large(std::size_t bytes) {
    if (bytes < large_threshold) return std::malloc(bytes > 0 ? bytes : 1);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

void release_large(void* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    if (bytes < large_threshold) {
        std::free(memory);
        return;
    }
    munmap(memory, bytes);
}

}  // namespace vykainp
