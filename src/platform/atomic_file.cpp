#include "platform/atomic_file.h"

#include "platform/input_file.h"

#include <cerrno>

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

// Writes and closes `out`; on any failure the temporary file is removed.
bool finish_temporary(std::FILE* out, std::string_view text, const std::string& temporary) {
    const bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const bool flushed = std::fflush(out) == 0;
    const bool closed = std::fclose(out) == 0;
    if (!written || !flushed || !closed) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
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
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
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

bool AtomicFileWriter::open(const std::string& path) {
    discard();
    failed_ = false;
    target_ = path;
    file_ = open_temporary_beside(path, temporary_);
    return file_ != nullptr;
}

void AtomicFileWriter::write(const void* data, std::size_t size) {
    if (file_ == nullptr) {
        failed_ = true;
        return;
    }
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

bool AtomicFileWriter::overwrite(std::size_t offset, std::string_view text) {
    if (file_ == nullptr || failed_) return false;
    const long end = std::ftell(file_);
    if (end < 0 || offset + text.size() > static_cast<std::size_t>(end) ||
        std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    write(text);
    if (std::fseek(file_, 0, SEEK_END) != 0) failed_ = true;
    return !failed_;
}

bool AtomicFileWriter::commit() {
    if (file_ == nullptr) return false;
    if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) {
        std::remove(temporary_.c_str());
        return false;
    }
    return replace_with_temporary(temporary_, target_);
}

void AtomicFileWriter::discard() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(temporary_.c_str());
}
