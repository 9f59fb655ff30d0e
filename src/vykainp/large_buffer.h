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
    bool operator==(const LargeAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const LargeAllocator<U>&) const { return false; }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// A text in huge-page memory that grows without filling its new room first.
class LargeText {
public:
    LargeText() = default;
    ~LargeText() { release_large(data_, capacity_); }
    LargeText(const LargeText&) = delete;
    LargeText& operator=(const LargeText&) = delete;

    // Room for `needed` bytes keeping the first `used`; nullptr when there is none.
    char* grow(std::size_t used, std::size_t needed);
    void set_size(std::size_t size) { size_ = size; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

}  // namespace vykainp
