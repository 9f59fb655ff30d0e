// The vykg program's larger blocks (its model and structure arrays, the buffers of
// its pieces of text and of its output) come from stretches of addresses marked for
// transparent huge pages, placed one behind the other. The kernel clears every page
// it hands out, a huge page as a whole, and on machines where that is dear a model
// of a million elements otherwise spends more of its conversion there than in its
// own work: blocks that share their huge pages have the fewest cleared, and room
// given back (joined with its neighbours) serves the next blocks that fit in it
// instead of fresh memory. Nothing is written into a block when it is made, so room
// reserved but never used costs no memory. Smaller blocks stay with malloc. Linked
// into the program only, not into vykg_lib.
#include "platform/mapped_memory.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// From this size on a block comes from the stretches.
constexpr std::size_t pooled_block = std::size_t(16) << 10;
// From this size on a block starts on a huge page of its own.
constexpr std::size_t aligned_block = std::size_t(16) << 20;
// Each block is preceded by its length; blocks are placed on this bound.
constexpr std::size_t block_header = 64;
// Addresses are reserved in stretches of this size at least; they cost no memory
// until they are written.
constexpr std::size_t stretch_size = std::size_t(1) << 30;
constexpr std::size_t most_stretches = 64;

struct FreeBlock {
    std::uintptr_t begin;
    std::size_t length;
};

// Blocks given back wait here for new ones, which they serve from their front; a
// full table leaves a block unused.
constexpr std::size_t free_table_size = 1024;

class Blocks {
public:
    // Null when no stretch can be had: the block then comes from malloc.
    void* allocate(std::size_t size) {
        if (size > (std::size_t(1) << 46)) return nullptr;
        const std::size_t length = round_up(size + block_header);
        std::lock_guard<std::mutex> lock(mutex_);
        // The smallest room given back that holds the block: its front serves, the
        // rest stays given back.
        std::size_t best = free_count_;
        for (std::size_t k = 0; k < free_count_; ++k) {
            if (free_[k].length >= length && (best == free_count_ || free_[k].length < free_[best].length)) best = k;
        }
        std::uintptr_t at = 0;
        std::size_t taken = length;
        if (best < free_count_) {
            FreeBlock& b = free_[best];
            at = b.begin;
            if (b.length - length >= pooled_block) {
                b.begin += length;
                b.length -= length;
            } else {
                taken = b.length;
                std::copy(free_ + best + 1, free_ + free_count_, free_ + best);
                --free_count_;
            }
        } else {
            // Large blocks, mostly room reserved for arrays that use only their front,
            // start on a huge page, so that the pages in front of what they use are
            // not cleared for them; smaller ones fill the pages their neighbours share.
            const bool large = length >= aligned_block;
            at = carve(large ? large_ : small_, length, large ? platform::huge_page_size : block_header);
            if (at == 0) return nullptr;
        }
        *reinterpret_cast<std::size_t*>(at) = taken;
        return reinterpret_cast<void*>(at + block_header);
    }

    // False for a block that comes from no stretch.
    bool release(void* p) {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
        // Stretches are only ever added, each entry written before the count shows it.
        const std::size_t count = count_.load(std::memory_order_acquire);
        bool inside = false;
        for (std::size_t k = 0; k < count && !inside; ++k)
            inside = at >= stretches_[k].begin + block_header && at < stretches_[k].begin + stretches_[k].length;
        if (!inside) return false;
        const std::uintptr_t block = at - block_header;
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t length = *reinterpret_cast<const std::size_t*>(block);
        // Kept in the order of their addresses, neighbours joined into one.
        const std::size_t k = static_cast<std::size_t>(
            std::lower_bound(free_, free_ + free_count_, block,
                             [](const FreeBlock& f, std::uintptr_t b) { return f.begin < b; }) -
            free_);
        const bool joins_before = k > 0 && free_[k - 1].begin + free_[k - 1].length == block;
        const bool joins_after = k < free_count_ && block + length == free_[k].begin;
        if (joins_before && joins_after) {
            free_[k - 1].length += length + free_[k].length;
            std::copy(free_ + k + 1, free_ + free_count_, free_ + k);
            --free_count_;
        } else if (joins_before) {
            free_[k - 1].length += length;
        } else if (joins_after) {
            free_[k].begin = block;
            free_[k].length += length;
        } else if (free_count_ < free_table_size) {
            std::copy_backward(free_ + k, free_ + free_count_, free_ + free_count_ + 1);
            free_[k] = {block, length};
            ++free_count_;
        }
        return true;
    }

private:
    // Where new blocks of one kind go: behind the last one in its stretch.
    struct Cursor {
        std::uintptr_t begin = 0;  // of the stretch; 0: none yet
        std::size_t length = 0;
        std::size_t used = 0;
    };

    static std::size_t round_up(std::size_t bytes) { return (bytes + block_header - 1) & ~(block_header - 1); }

    // The start of `length` bytes on an `align` bound behind the cursor's last block,
    // in a new stretch where they do not fit; 0 when none can be had.
    std::uintptr_t carve(Cursor& c, std::size_t length, std::size_t align) {
        std::uintptr_t at = ((c.begin + c.used + align - 1) & ~(align - 1));
        if (c.begin == 0 || at + length > c.begin + c.length) {
            const std::size_t count = count_.load(std::memory_order_relaxed);
            if (count == most_stretches) return 0;
            const std::size_t reserved = platform::whole_huge_pages(std::max(stretch_size, length));
            void* stretch = platform::map_huge_pages(reserved);
            if (stretch == nullptr) return 0;
            stretches_[count] = {reinterpret_cast<std::uintptr_t>(stretch), reserved};
            count_.store(count + 1, std::memory_order_release);
            c = {reinterpret_cast<std::uintptr_t>(stretch), reserved, 0};
            at = c.begin;
        }
        c.used = at + length - c.begin;
        return at;
    }

    std::mutex mutex_;
    FreeBlock stretches_[most_stretches] = {};
    std::atomic<std::size_t> count_{0};
    Cursor small_, large_;
    FreeBlock free_[free_table_size] = {};  // the first free_count_, by address
    std::size_t free_count_ = 0;
};

// Made at its first use and never destroyed: blocks are given back up to the end.
Blocks& blocks() {
    alignas(Blocks) static unsigned char room[sizeof(Blocks)];
    static Blocks* const b = new (room) Blocks;
    return *b;
}

void* allocate(std::size_t size) {
    if (size >= pooled_block) {
        if (void* block = blocks().allocate(size)) return block;
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

void release(void* p) noexcept {
    if (p == nullptr) return;
    if (!blocks().release(p)) std::free(p);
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
