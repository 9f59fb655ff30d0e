#include "vykainp/large_buffer.h"

#include "platform/mapped_memory.h"

#include <cstdlib>

namespace vykainp {

namespace {

constexpr std::size_t large_threshold = std::size_t(1) << 20;

}  // namespace

void* allocate_large(std::size_t bytes) {
    if (bytes < large_threshold) return std::malloc(bytes > 0 ? bytes : 1);
    return platform::map_huge_pages(bytes);
}

void release_large(void* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    if (bytes < large_threshold) {
        std::free(memory);
        return;
    }
    platform::unmap_memory(memory, platform::whole_huge_pages(bytes));
}

}  // namespace vykainp
