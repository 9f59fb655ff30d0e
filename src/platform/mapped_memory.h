// Memory straight from the kernel: large arrays whose pages cost nothing until they
// are touched, blocks on huge-page bounds that the kernel may back with transparent
// huge pages (a large model otherwise spends much of its reading in page faults),
// and files mapped for reading without a copy.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

constexpr std::size_t huge_page_size = std::size_t(2) << 20;

// `bytes` rounded up to whole huge pages.
std::size_t whole_huge_pages(std::size_t bytes);

// Zero-filled anonymous memory of `bytes` (more than 0), or nullptr when the system
// refuses. Given back with unmap_memory and the same size.
void* map_memory(std::size_t bytes);

// Zero-filled memory of whole_huge_pages(bytes) on a huge-page bound, marked for
// huge pages, or nullptr. Only aligned stretches can get huge pages, so one page
// more is mapped and the unaligned ends are given back at once. Given back with
// unmap_memory(block, whole_huge_pages(bytes)).
void* map_huge_pages(std::size_t bytes);

void unmap_memory(void* memory, std::size_t bytes);

// Marks the huge-page aligned stretch inside [data, data + bytes) for huge pages;
// a range holding no whole huge page is left alone.
void advise_huge_pages(const void* data, std::size_t bytes);

// Hands the pages of mapped memory back to the kernel, which then reads as zeros:
// false where it cannot (memory that was not mapped, bounds off a page).
bool drop_pages(void* memory, std::size_t bytes);

// Faults in [data, data + bytes) for writing in one call (the bounds on whole
// pages); a kernel older than 5.14 refuses, and the pages then fault as before.
void populate_for_writing(const void* data, std::size_t bytes);

// A file mapped for reading. An empty file is read (ok, no bytes); a file that
// cannot be opened or mapped is not ok.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool ok() const { return ok_; }
    const char* begin() const { return data_ ? data_ : ""; }
    const char* end() const { return begin() + size(); }
    std::size_t size() const { return data_ ? size_ : 0; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

}  // namespace platform
