// The vykg program's large blocks (its model and structure arrays of a million
// elements) come straight from the kernel, aligned to 2 MB and marked for
// transparent huge pages: on machines where every 4 kB page fault is dear, a
// model's arrays otherwise cost more in faults than its conversion. Nothing is
// written into a block when it is made, so room reserved but never used costs no
// memory; the blocks are listed in a small table of their own. Smaller blocks
// stay with malloc. Linked into the program only, not into vykg_lib.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;
constexpr std::size_t large_block = std::size_t(256) << 10;

struct Block {
    std::uintptr_t begin;  // 0: a free entry
    std::size_t length;
};

// A handful of large blocks live at a time; a full table sends blocks to malloc.
constexpr std::size_t table_size = 1024;
Block blocks[table_size];
std::mutex& table_mutex()
{
    static std::mutex mutex;
    return mutex;
}

void* allocate(std::size_t size)
{
    if (size >= large_block && size < (std::size_t(1) << 46)) {
        const std::size_t length = (size + huge_page - 1) & ~(huge_page - 1);
        void* mapped = ::mmap(nullptr, length + huge_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped != MAP_FAILED) {
            const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(mapped);
            const std::uintptr_t aligned = (begin + huge_page - 1) & ~(huge_page - 1);
            const std::uintptr_t end = begin + length + huge_page;
            if (aligned > begin) ::munmap(mapped, aligned - begin);
            if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
            {
                std::lock_guard<std::mutex> lock(table_mutex());
                for (Block& b : blocks) {
                    if (b.begin == 0) {
                        b = {aligned, length};
                        ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
                        return reinterpret_cast<void*>(aligned);
                    }
                }
            }
            ::munmap(reinterpret_cast<void*>(aligned), length);
        }
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void release(void* p) noexcept
{
    if (p == nullptr) return;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    // Only a pointer on a 2 MB boundary can be a large block.
    if ((at & (huge_page - 1)) == 0) {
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
            ::munmap(p, length);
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
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
