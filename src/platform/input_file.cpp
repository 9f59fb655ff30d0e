#include "platform/input_file.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<std::uintmax_t> size_limit{default_input_size_limit};

bool within_bound(std::uintmax_t size, const InputBound& bound) { return bound.bytes == 0 || size <= bound.bytes; }

// EINVAL for anything but a regular file, EFBIG beyond the limit or the bound, 0 when fit.
int unfit(const struct stat& status, const InputBound& bound) {
    if (!S_ISREG(status.st_mode)) return EINVAL;
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > size_limit.load() || !within_bound(size, bound)) return EFBIG;
    return 0;
}

}  // namespace

void set_input_size_limit(std::uintmax_t bytes) { size_limit = bytes == 0 ? default_input_size_limit : bytes; }

std::uintmax_t input_size_limit() { return size_limit.load(); }

std::string input_size_refusal(std::uintmax_t size, const InputBound& bound) {
    // The reader's own bound names what it expected; it is the smaller one where both hold.
    if (!within_bound(size, bound) && bound.bytes <= size_limit.load())
        return "is larger than " + (bound.expected.empty() ? std::string("its model") : bound.expected) +
            " can need (" + std::to_string(size) + " bytes, at most " + std::to_string(bound.bytes) + ")";
    if (size > size_limit.load())
        return "is larger than any model of the limits needs (" + std::to_string(size) + " bytes, at most " +
            std::to_string(size_limit.load()) + ")";
    return "";
}

std::string input_file_refusal(const std::string& path, const InputBound& bound) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return "cannot be opened";
    switch (unfit(status, bound)) {
    case 0: return "";
    case EINVAL: return "is not a regular file";
    default: return input_size_refusal(static_cast<std::uintmax_t>(status.st_size), bound);
    }
}

std::string unreadable_input_text(const std::string& path, const InputBound& bound) {
    std::string refusal = input_file_refusal(path, bound);
    return refusal.empty() ? std::string("cannot be opened") : refusal;
}

bool input_present(const std::string& path) {
    struct stat status;
    return !path.empty() && ::lstat(path.c_str(), &status) == 0;
}

int open_input_descriptor(const std::string& path, const InputBound& bound) {
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status;
    int error = ::fstat(fd, &status) == 0 ? unfit(status, bound) : errno;
    // A regular file reads the same without the flag; take it off for plain reads.
    if (error == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::FILE* open_input_file(const std::string& path, const char* mode, const InputBound& bound) {
    const int fd = open_input_descriptor(path, bound);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace platform
