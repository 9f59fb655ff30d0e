// Vectors for the few large arrays of a converter run (a deck's text, the nodes and
// elements of a million-element model). A fresh page costs a fault on first touch,
// and on a virtual machine each fault is dear: memory of a quarter megabyte and more is
// taken on huge-page bounds and marked for huge pages, which turns the hundreds of
// thousands of faults of a large model into a few hundred. Room reserved but never
// written costs no memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/mapped_memory.h"

namespace platform {

// From here on a block is worth a huge page of its own: a quarter of a megabyte in
// small pages costs 64 faults, one huge page one.
constexpr std::size_t large_allocation = std::size_t(1) << 18;

// Memory of `bytes`: from malloc below large_allocation, else whole huge pages.
inline void* allocate_large(std::size_t bytes) {
    if (bytes < large_allocation) return std::malloc(bytes > 0 ? bytes : 1);
    return map_huge_pages(bytes);
}

// Gives back memory of allocate_large with the same size.
inline void release_large(void* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    if (bytes < large_allocation) {
        std::free(memory);
        return;
    }
    unmap_memory(memory, whole_huge_pages(bytes));
}

template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        void* memory = allocate_large(count * sizeof(T));
        if (memory == nullptr) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t count) { release_large(memory, count * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const LargeAllocator<U>&) const {
        return false;
    }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// LargeAllocator whose resize leaves the new elements of a trivial type unwritten:
// room that threads fill side by side at known places is sized before they start,
// without writing every byte once for nothing (the first touch of fresh memory is
// the dear part). An element made with a value is made with it, as always.
template <class T>
struct UnsetLargeAllocator : LargeAllocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetLargeAllocator<U>;
    };
    UnsetLargeAllocator() = default;
    template <class U>
    UnsetLargeAllocator(const UnsetLargeAllocator<U>&) {}
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using UnsetLargeVector = std::vector<T, UnsetLargeAllocator<T>>;

}  // namespace platform
