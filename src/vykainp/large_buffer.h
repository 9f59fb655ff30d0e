// Memory for the few large arrays of a run (the deck text, the connectivity). A
// fresh page costs a fault on first touch; asking for huge pages turns hundreds of
// thousands of faults on a large deck into a few hundred.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace vykainp {

void* allocate_large(std::size_t bytes);
void release_large(void* memory, std::size_t bytes);

// std::allocator for small requests; huge-page backed memory for large ones.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t count) {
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

}  // namespace vykainp
