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

namespace {

std::string size_refusal(std::uintmax_t size, const InputBound& bound, bool german) {
    const std::string bytes = std::to_string(size);
    // The reader's own bound names what it expected; it is the smaller one where both hold.
    if (!within_bound(size, bound) && bound.bytes <= size_limit.load()) {
        const std::string expected =
            bound.expected.empty() ? std::string(german ? "sein Modell" : "its model") : bound.expected;
        const std::string most = std::to_string(bound.bytes);
        return german
            ? "ist groesser, als " + expected + " brauchen kann (" + bytes + " Bytes, hoechstens " + most + ")"
            : "is larger than " + expected + " can need (" + bytes + " bytes, at most " + most + ")";
    }
    if (size > size_limit.load()) {
        const std::string most = std::to_string(size_limit.load());
        return german
            ? "ist groesser, als irgendein Modell der Grenzen braucht (" + bytes + " Bytes, hoechstens " + most + ")"
            : "is larger than any model of the limits needs (" + bytes + " bytes, at most " + most + ")";
    }
    return "";
}

// A name that stands for no file is named as what it is: a reader would wait on a FIFO
// for a writer, and read a device or a folder without end or not at all.
std::string kind_refusal(const struct stat& status, bool german) {
    if (S_ISFIFO(status.st_mode)) return german ? "ist eine benannte Pipe, keine Datei" : "is a named pipe, not a file";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return german ? "ist ein Geraet, keine Datei" : "is a device, not a file";
    if (S_ISDIR(status.st_mode)) return german ? "ist ein Verzeichnis, keine Datei" : "is a folder, not a file";
    return german ? "ist keine regulaere Datei" : "is not a regular file";
}

// A file whose mode (or a folder on its way) keeps the user out is no missing or damaged
// file: the user can change the permission and read it again.
std::string permission_refusal(bool german) {
    return german ? "ist nicht lesbar (keine Leseberechtigung)" : "cannot be read (Permission denied)";
}

// Whether a regular file can be opened for reading by this process: a file's mode
// shows nothing of what the process may do, so the open itself is asked.
bool read_permitted(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno != EACCES && errno != EPERM;
}

std::string file_refusal(const std::string& path, const InputBound& bound, bool german) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == EACCES) return permission_refusal(german);
        return german ? "kann nicht geoeffnet werden" : "cannot be opened";
    }
    switch (unfit(status, bound)) {
    case 0: return read_permitted(path) ? "" : permission_refusal(german);
    case EINVAL: return kind_refusal(status, german);
    default: return size_refusal(static_cast<std::uintmax_t>(status.st_size), bound, german);
    }
}

}  // namespace

bool read_permission_denied(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return errno == EACCES;
    return S_ISREG(status.st_mode) && !read_permitted(path);
}

std::string input_size_refusal(std::uintmax_t size, const InputBound& bound) {
    return size_refusal(size, bound, false);
}

std::string input_file_refusal(const std::string& path, const InputBound& bound) {
    return file_refusal(path, bound, false);
}

std::string input_file_refusal_german(const std::string& path, const InputBound& bound) {
    return file_refusal(path, bound, true);
}

std::string unreadable_input_text(const std::string& path, const InputBound& bound) {
    std::string refusal = input_file_refusal(path, bound);
    return refusal.empty() ? std::string("cannot be opened") : refusal;
}

std::string input_refusal_line(const std::string& path, const std::string& name, bool german) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 && errno != EACCES)
        return name + (german ? " nicht gefunden" : " not found");
    const std::string refusal = file_refusal(path, {}, german);
    return refusal.empty() ? refusal : name + " " + refusal;
}

bool input_present(const std::string& path) {
    struct stat status;
    // A folder on the way that may not be searched hides whether the name is there: it
    // is taken as there, and refused as unreadable, rather than gone without.
    return !path.empty() && (::lstat(path.c_str(), &status) == 0 || errno == EACCES);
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
