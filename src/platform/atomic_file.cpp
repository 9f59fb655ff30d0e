#include "platform/atomic_file.h"

#include <sys/stat.h>

bool replace_with_temporary(const std::string& temporary, const std::string& path) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

bool write_file_atomically(const std::string& path, std::string_view text) {
    return write_file_atomically(path, text, path + ".tmp");
}

bool write_file_atomically(const std::string& path, std::string_view text,
                           const std::string& temporary) {
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return false;
    const bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const bool flushed = std::fflush(out) == 0;
    const bool closed = std::fclose(out) == 0;
    if (!written || !flushed || !closed) {
        std::remove(temporary.c_str());
        return false;
    }
    return replace_with_temporary(temporary, path);
}

bool read_whole_file(const std::string& path, std::string& text) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    // A folder opens for reading too, but holds no text: its "size" would ask
    // for more memory than any string may have.
    struct stat status;
    if (fstat(fileno(in), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::fclose(in);
        return false;
    }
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
    temporary_ = path + ".tmp";
    file_ = std::fopen(temporary_.c_str(), "wb");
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
