// The vykg program's large blocks (its model and structure arrays of a million
// elements) come straight from the kernel, aligned to 2 MB and marked for
// transparent huge pages: on machines where every 4 kB page fault is dear, a
// model's arrays otherwise cost more in faults than its conversion. Nothing is
// written into a block when it is made, so room reserved but never used costs no
// memory; the blocks are listed in a small table of their own. Smaller blocks
// stay with malloc. Linked into the program only, not into vykg_lib.
#include "platform/mapped_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t large_block = std::size_t(256) << 10;

struct Block {
    std::uintptr_t begin;  // 0: a free entry
    std::size_t length;
};

// A handful of large blocks live at a time; a full table sends blocks to malloc.
constexpr std::size_t table_size = 1024;
Block blocks[table_size];
std::mutex& table_mutex() {
    static std::mutex mutex;
    return mutex;
}

void* allocate(std::size_t size) {
    if (size >= large_block) {
        if (void* block = platform::map_huge_pages(size)) {
            const std::size_t length = platform::whole_huge_pages(size);
            std::lock_guard<std::mutex> lock(table_mutex());
            for (Block& b : blocks) {
                if (b.begin == 0) {
                    b = {reinterpret_cast<std::uintptr_t>(block), length};
                    return block;
                }
            }
            platform::unmap_memory(block, length);
        }
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void release(void* p) noexcept {
    if (p == nullptr) return;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    // Only a pointer on a 2 MB boundary can be a large block.
    if ((at & (platform::huge_page_size - 1)) == 0) {
        std::size_t length = 0;
        {
            std::lock_guard<std::mutex> lock(table_mutex());
            for (Block& b : blocks) {
                if (b.begin == at) {
                    length = b.length;
                    b = {0, 0};
                    break;
                }
            }
        }
        if (length != 0) {
            platform::unmap_memory(p, length);
            return;
        }
    }
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The library's own nothrow allocations (a sort's temporary buffer, say) are freed by
// the plain delete above, so they must come from the same place.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
