#include "formats/text_lines.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

// getline's buffer, kept between the lines of a thread and freed with it.
struct LineBuffer {
    char* data = nullptr;
    std::size_t capacity = 0;
    ~LineBuffer() { std::free(data); }
};

}  // namespace

bool read_text_line(FILE* file, std::string& line) {
    line.clear();
    if (!file) return false;
    // getline hands back every byte of the line, a NUL byte too: fgets would end the
    // text there and join the rest of the file's line to the next one, so that a
    // spoilt line read as a sound one.
    thread_local LineBuffer buffer;
    const ssize_t length = getline(&buffer.data, &buffer.capacity, file);
    if (length <= 0) return false;
    line.assign(buffer.data, static_cast<std::size_t>(length));
    return true;
}

std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

std::string word_at(std::string_view line, std::size_t n) {
    std::vector<std::string> words = split_words(line);
    return n < words.size() ? words[n] : std::string();
}

bool parse_int32(std::string_view text, int& value) {
    FieldScanner scan(text);
    int v = 0;
    if (!scan.next_int(v) || !scan.at_end()) return false;
    value = v;
    return true;
}

bool parse_double(std::string_view text, double& value) {
    FieldScanner scan(text);
    double v = 0;
    if (!scan.next_double(v) || !scan.at_end()) return false;
    value = v;
    return true;
}

bool parse_finite_double(std::string_view text, double& value) {
    FieldScanner scan(text);
    double v = 0;
    if (!scan.next_finite(v) || !scan.at_end()) return false;
    value = v;
    return true;
}

bool leading_finite_double(std::string_view text, double& value) {
    // strtod, so that a decimal number reads as those places have always read it (one
    // below the smallest double too); it takes hexadecimal numbers as well, which the
    // text it read gives away.
    const std::string terminated(text);
    const char* const start = terminated.c_str();
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start || !std::isfinite(v)) return false;
    if (std::string_view(start, static_cast<std::size_t>(end - start)).find_first_of("xX") != std::string_view::npos)
        return false;
    value = v;
    return true;
}

bool FieldScanner::next_finite(double& value) {
    const char* saved = p_;
    double v = 0;
    if (!next_double(v) || !std::isfinite(v)) {
        p_ = saved;
        return false;
    }
    value = v;
    return true;
}

bool FieldScanner::next_long_checked(long& value) {
    const char* q = p_;
    bool negative = false;
    if (q < end_ && (*q == '+' || *q == '-')) negative = *q++ == '-';
    unsigned long magnitude = 0;
    const char* digits = q;
    while (q < end_ && static_cast<unsigned>(*q - '0') < 10u) {
        if (__builtin_mul_overflow(magnitude, 10ul, &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<unsigned long>(*q - '0'), &magnitude))
            return false;
        ++q;
    }
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    if (q == digits || magnitude > limit || !ends_field(q)) return false;
    value = negative ? static_cast<long>(0 - magnitude) : static_cast<long>(magnitude);
    p_ = q;
    return true;
}

bool FieldScanner::next_double(double& value) {
    skip_blanks();
    const char* q = p_;
    // from_chars takes no leading plus sign; the files may carry one.
    if (q < end_ && *q == '+' && q + 1 < end_ && *(q + 1) != '-') ++q;
    double v = 0;
    auto [ptr, ec] = std::from_chars(q, end_, v, std::chars_format::general);
    if (ec != std::errc() || ptr == q || !ends_field(ptr)) return false;
    value = v;
    p_ = ptr;
    return true;
}

std::size_t bytes_left(FILE* file) {
    struct stat status;
    if (file == nullptr || fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return SIZE_MAX;
    const long position = std::ftell(file);
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    if (position <= 0) return size;
    return static_cast<std::size_t>(position) < size ? size - static_cast<std::size_t>(position) : 0;
}

namespace {

// No larger than what is left of a regular file (plus one byte, so that one read also
// finds its end): most project files are small, and a reader that zeroes a whole
// block for each of them spends its time on that.
std::size_t first_block_size(FILE* file, std::size_t block) {
    const std::size_t left = bytes_left(file);
    return left < block ? left + 1 : block;
}

}  // namespace

LineSource::LineSource(FILE* file, std::size_t block) : file_(file), buffer_(first_block_size(file, block)) {}

bool LineSource::refill() {
    if (eof_ || !file_) return false;
    // Keep the unfinished line at the front, and grow for a line longer than a block.
    const std::size_t kept = end_ - begin_;
    if (begin_ > 0 && kept > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    begin_ = 0;
    end_ = kept;
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) {
        eof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool LineSource::next(std::string_view& line) {
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const void* newline = std::memchr(start, '\n', end_ - begin_);
        if (newline) {
            const char* stop = static_cast<const char*>(newline);
            line = std::string_view(start, stop - start);
            begin_ += (stop - start) + 1;
            ++line_number_;
            return true;
        }
        if (!refill()) {
            if (end_ > begin_) {
                // The last line of a file without a final line break.
                line = std::string_view(buffer_.data() + begin_, end_ - begin_);
                begin_ = end_;
                ++line_number_;
                ended_mid_line_ = true;
                return true;
            }
            return false;
        }
    }
}

std::string format_lg(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%lg", value);
    return text;
}

std::vector<std::string> lines_with_breaks(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}
