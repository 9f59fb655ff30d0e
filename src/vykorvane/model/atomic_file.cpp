#include "vykorvane/model/atomic_file.h"

#include <cstdio>

bool replace_with_temporary(const std::string& temporary, const std::string& path) {
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}

bool write_file_atomically(const std::string& path, const std::string& text) {
    return write_file_atomically(path, text, path + ".tmp");
}

bool write_file_atomically(const std::string& path, const std::string& text,
                           const std::string& temporary) {
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        return false;
    }
    return replace_with_temporary(temporary, path);
}

bool read_whole_file(const std::string& path, std::string& text) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    text.clear();
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}
