#include "vykainp/text_output.h"

#include <charconv>
#include <cstdarg>
#include <cstring>

namespace vykainp {

std::string text_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

void append_fixed6(std::string& out, double value) {
    char digits[400];
    auto result = std::to_chars(digits, digits + sizeof digits, value,
                                std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        // Only non-finite values can get here; keep the C library's spelling.
        int n = std::snprintf(digits, sizeof digits, "%f", value);
        out.append(digits, static_cast<size_t>(n));
        return;
    }
    out.append(digits, result.ptr);
}

void append_int(std::string& out, long long value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void append_int_right(std::string& out, long long value, int width) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    int length = static_cast<int>(result.ptr - digits);
    if (length < width) out.append(static_cast<size_t>(width - length), ' ');
    out.append(digits, result.ptr);
}

void append_left(std::string& out, std::string_view text, int width) {
    out.append(text);
    if (static_cast<int>(text.size()) < width)
        out.append(static_cast<size_t>(width) - text.size(), ' ');
}

void append_right(std::string& out, std::string_view text, int width) {
    if (static_cast<int>(text.size()) < width)
        out.append(static_cast<size_t>(width) - text.size(), ' ');
    out.append(text);
}

void append_code_zero_padded(std::string& out, long long node, int dof) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, node);
    int length = static_cast<int>(result.ptr - digits);
    // Twelve characters in all: the integer part, the point and the digit.
    if (length < 10) out.append(static_cast<size_t>(10 - length), '0');
    out.append(digits, result.ptr);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + dof));
}

TextFileWriter::~TextFileWriter() { close(); }

bool TextFileWriter::open_atomic(const std::string& path) {
    if (!open(path + ".tmp")) return false;
    target_ = path;
    return true;
}

bool TextFileWriter::open(const std::string& path) {
    close();
    failed_ = false;
    target_.clear();
    file_ = std::fopen(path.c_str(), "wb");
    pending_.clear();
    return file_ != nullptr;
}

void TextFileWriter::write(std::string_view text) {
    pending_.append(text);
    flush_if_large();
}

void TextFileWriter::flush_if_large() {
    if (pending_.size() < (1u << 20) || file_ == nullptr) return;
    if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size())
        failed_ = true;
    pending_.clear();
}

bool TextFileWriter::close() {
    if (file_ == nullptr) return !failed_;
    if (!pending_.empty() &&
        std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size())
        failed_ = true;
    pending_.clear();
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (!target_.empty()) {
        std::string temporary = target_ + ".tmp";
        if (failed_ || std::rename(temporary.c_str(), target_.c_str()) != 0) {
            std::remove(temporary.c_str());
            failed_ = true;
        }
        target_.clear();
    }
    return !failed_;
}

bool read_whole_file(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    text.clear();
    bool ok = true;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);
    if (size >= 0) {
        text.resize(static_cast<size_t>(size));
        size_t got = size > 0 ? std::fread(text.data(), 1, text.size(), file) : 0;
        text.resize(got);
    }
    // Whatever a stat-less stream still holds (or a file that grew meanwhile).
    char chunk[1 << 16];
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, file);
        text.append(chunk, n);
        if (n < sizeof chunk) break;
    }
    if (std::ferror(file)) ok = false;
    std::fclose(file);
    return ok;
}

}  // namespace vykainp
