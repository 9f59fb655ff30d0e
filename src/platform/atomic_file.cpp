#include "platform/atomic_file.h"

#include "platform/input_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens `name` as a new file: O_EXCL fails on any entry already there, a link
// included, so nothing outside the folder can be reached through it. The mode is
// that of any file the program writes (0666 less the umask), which mkstemp's 0600
// would not keep.
int create_new_file(const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Creates "`path`.tmp" anew. Whatever stands under that name first (a leftover of
// an interrupted write, or a link) is removed: unlink takes away a link itself, never
// what it points to. A folder under that name cannot be removed, and the write fails.
int create_beside(const std::string& path, std::string& temporary) {
    std::string name = path + ".tmp";
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) return -1;
    const int fd = create_new_file(name);
    if (fd >= 0) temporary = std::move(name);
    return fd;
}

std::FILE* stream_of(int fd) {
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) ::close(fd);
    return file;
}

// The errno of the first failed step survives the clean-up after it.
struct FirstError {
    int error = 0;
    bool take(bool ok) {
        if (!ok && error == 0) error = errno != 0 ? errno : EIO;
        return ok;
    }
};

// Writes and closes `out`; on any failure the temporary file is removed and errno
// tells why.
bool finish_temporary(std::FILE* out, std::string_view text, const std::string& temporary) {
    FirstError first;
    errno = 0;
    const bool written = first.take(text.empty() || std::fwrite(text.data(), 1, text.size(), out) == text.size());
    const bool flushed = first.take(std::fflush(out) == 0);
    const bool closed = first.take(std::fclose(out) == 0);
    if (!written || !flushed || !closed) {
        std::remove(temporary.c_str());
        errno = first.error;
        return false;
    }
    return true;
}

// A file its user made read-only keeps its content. The rename would replace it all
// the same (only the folder's permission counts for it), so the file's own mode is
// asked first and the write fails with EACCES, as writing into the file would. The
// superuser may write any file: for it a file that nobody may write is read-only. A
// link in the target's place is replaced, never written through, and is not asked.
bool read_only_target(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (::geteuid() == 0) return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

}  // namespace

std::FILE* open_temporary_beside(const std::string& path, std::string& temporary) {
    std::string name;
    std::FILE* file = stream_of(create_beside(path, name));
    if (file != nullptr) temporary = std::move(name);
    return file;
}

std::string create_temporary_beside(const std::string& path) {
    std::string name;
    const int fd = create_beside(path, name);
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

bool replace_with_temporary(const std::string& temporary, const std::string& path) {
    int error = EACCES;
    if (!read_only_target(path)) {
        if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
        error = errno;
    }
    std::remove(temporary.c_str());
    errno = error;
    return false;
}

bool write_file_atomically(const std::string& path, std::string_view text) {
    std::string temporary;
    std::FILE* out = open_temporary_beside(path, temporary);
    if (!out) return false;
    return finish_temporary(out, text, temporary) && replace_with_temporary(temporary, path);
}

bool write_file_atomically(const std::string& path, std::string_view text, const std::string& temporary) {
    // unlink takes away a link itself, never what it points to.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
    errno = 0;
    std::FILE* out = stream_of(create_new_file(temporary));
    if (!out) return false;
    return finish_temporary(out, text, temporary) && replace_with_temporary(temporary, path);
}

bool read_whole_file(const std::string& path, std::string& text) {
    // Only a regular file within the limit: a folder, a device that never ends or a
    // FIFO would ask for more memory than any string may have, or wait forever.
    std::FILE* in = platform::open_input_file(path, "rb");
    if (!in) return false;
    text.clear();
    // One read of the whole size where the stream tells it; the loop below takes
    // what a stat-less stream (or a file that grew meanwhile) still holds.
    if (std::fseek(in, 0, SEEK_END) == 0) {
        const long size = std::ftell(in);
        std::rewind(in);
        if (size > 0) {
            text.resize(static_cast<std::size_t>(size));
            text.resize(std::fread(text.data(), 1, text.size(), in));
        }
    }
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

std::string error_reason(int error) { return error == 0 ? "unknown error" : std::strerror(error); }

bool AtomicFileWriter::open(const std::string& path) {
    discard();
    failed_ = false;
    error_ = 0;
    target_ = path;
    file_ = open_temporary_beside(path, temporary_);
    if (file_ == nullptr) fail(errno);
    return file_ != nullptr;
}

void AtomicFileWriter::fail(int error) {
    if (!failed_ || error_ == 0) error_ = error != 0 ? error : EIO;
    failed_ = true;
}

void AtomicFileWriter::write(const void* data, std::size_t size) {
    if (file_ == nullptr) {
        fail(error_ != 0 ? error_ : EBADF);
        return;
    }
    errno = 0;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) fail(errno);
}

bool AtomicFileWriter::overwrite(std::size_t offset, std::string_view text) {
    // A write that failed before (perhaps on another thread, whose errno this one
    // does not see) still tells why.
    if (file_ == nullptr || failed_) {
        errno = error_ != 0 ? error_ : EBADF;
        return false;
    }
    errno = 0;
    const long end = std::ftell(file_);
    if (end < 0 || offset + text.size() > static_cast<std::size_t>(end) ||
        std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        fail(errno != 0 ? errno : EINVAL);
        return false;
    }
    write(text);
    if (std::fseek(file_, 0, SEEK_END) != 0) fail(errno);
    return !failed_;
}

bool AtomicFileWriter::commit() {
    if (file_ == nullptr) {
        if (error_ == 0) error_ = EBADF;
        errno = error_;
        return false;
    }
    errno = 0;
    // A write the buffer took may fail only now; a stream's error flag catches
    // what printing into stream() could not write.
    if (std::fflush(file_) != 0) {
        fail(errno);
    } else if (std::ferror(file_)) {
        // The stream keeps no errno of the print that failed: one byte more, into a
        // file that is dropped anyway, tells why (a disk still full).
        std::clearerr(file_);
        errno = 0;
        const bool taken = std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
        fail(!taken && errno != 0 ? errno : EIO);
    }
    if (std::fclose(file_) != 0) fail(errno);
    file_ = nullptr;
    if (failed_) {
        std::remove(temporary_.c_str());
        errno = error_;
        return false;
    }
    if (replace_with_temporary(temporary_, target_)) return true;
    fail(errno);
    return false;
}

void AtomicFileWriter::discard() {
    if (file_ == nullptr) return;
    const int error = errno;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temporary_.c_str());
    errno = error;
}

std::string StagedFiles::stage(const std::string& target) {
    std::string name = target + ".tmp";
    // A leftover of a killed run (or a link) under the name goes; a writer then
    // creates the file anew.
    ::unlink(name.c_str());
    staged_.emplace_back(target, name);
    return name;
}

bool StagedFiles::commit() {
    failed_.clear();
    error_ = 0;
    // Every file must stand complete before the first target is touched.
    for (const auto& [target, name] : staged_) {
        struct stat st {};
        const bool present = ::lstat(name.c_str(), &st) == 0;
        const bool read_only = present && S_ISREG(st.st_mode) && read_only_target(target);
        if (!present || !S_ISREG(st.st_mode) || read_only) {
            failed_ = target;
            error_ = read_only ? EACCES : present ? EISDIR : errno;
            discard();
            errno = error_;
            return false;
        }
    }
    for (const auto& [target, name] : staged_) {
        if (failed_.empty() && std::rename(name.c_str(), target.c_str()) != 0) {
            failed_ = target;
            error_ = errno;
        }
    }
    discard();
    if (failed_.empty()) return true;
    errno = error_;
    return false;
}

void StagedFiles::discard() {
    const int error = errno;
    for (const auto& entry : staged_) ::unlink(entry.second.c_str());
    staged_.clear();
    errno = error;
}

CheckedNamedWrite::CheckedNamedWrite(const std::string& path) {
    if (!out_.open(path)) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error_ = errno;
        out_.discard();
        return;
    }
    write_end_ = ends[1];
    name_ = "/proc/self/fd/" + std::to_string(write_end_);
    // The pipe is drained to its end whatever happens to the file, so the library
    // never waits on a full pipe; a failed write is remembered by the writer.
    reader_ = std::thread([this, source = ends[0]] {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(source, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) error_ = errno;
            if (got <= 0) break;
            out_.write(buffer, static_cast<std::size_t>(got));
        }
        ::close(source);
    });
}

CheckedNamedWrite::~CheckedNamedWrite() { discard(); }

void CheckedNamedWrite::finish_reading() {
    if (write_end_ >= 0) {
        ::close(write_end_);
        write_end_ = -1;
    }
    if (reader_.joinable()) reader_.join();
}

bool CheckedNamedWrite::commit() {
    if (!is_open()) {
        errno = error();
        return false;
    }
    finish_reading();
    name_.clear();
    if (error_ != 0) {
        out_.discard();
        errno = error_;
        return false;
    }
    return out_.commit();
}

void CheckedNamedWrite::discard() {
    finish_reading();
    name_.clear();
    out_.discard();
}
