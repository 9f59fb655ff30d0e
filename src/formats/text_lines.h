// Line-oriented reading of the program's text files, and the small parsing steps
// that every reader shares.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Reads one line of `file` into `line`, its line break included (as fgets keeps it);
// false at the end of the file. Lines of any length are read whole.
bool read_text_line(FILE* file, std::string& line);

// The reason a line is refused when it holds a NUL byte, or nullptr: no writer of the
// system puts one into a text file, so the file was spoilt (a crash while it was
// written, another file's bytes under its name).
inline const char* nul_byte_refusal(std::string_view line) {
    return line.find('\0') == std::string_view::npos ? nullptr : "the line holds a NUL byte: the file is no text";
}

// true when `line` contains `word` anywhere (the key search of every settings file).
inline bool contains(std::string_view line, std::string_view word) { return line.find(word) != std::string_view::npos; }

// The lines of a text, each with its line break (the last one without, when the
// text does not end in one): joined again they give the text back byte for byte.
std::vector<std::string> lines_with_breaks(const std::string& text);

// Line breaks of a writer whose layout puts each break either after its line or,
// for files that end without one, before every line but the first.
class LineBreaks {
public:
    LineBreaks(std::string& out, bool before_each_line) : out_(out), before_(before_each_line) {}
    // Call before a line's text.
    void begin_line() {
        if (before_ && !first_) out_ += '\n';
        first_ = false;
    }
    // Call after a line's text.
    void end_line() {
        if (!before_) out_ += '\n';
    }

private:
    std::string& out_;
    bool before_;
    bool first_ = true;
};

// The whitespace-separated words of a line.
std::vector<std::string> split_words(std::string_view line);

// The n-th word (from 0) of a line, or empty.
std::string word_at(std::string_view line, std::size_t n);

// Parses a whole decimal integer of `text` that fits in 32 bits; false otherwise.
bool parse_int32(std::string_view text, int& value);

// Every number of a project file is read here, one way for all readers: a decimal
// number ("12", "-0.5", "+7.85e-9"), never a hexadecimal one ("0x1p3") as strtod
// would take it. parse_double takes "inf" and "nan" too, for readers that name such
// a value themselves; parse_finite_double refuses them as no number.
//
// Parses a whole floating-point number of `text`; false otherwise.
bool parse_double(std::string_view text, double& value);

// Parses a whole finite decimal number of `text`; false for anything else.
bool parse_finite_double(std::string_view text, double& value);

// The leading number of `text`, blanks before it skipped, for the places that have
// always taken a value's leading number as strtod reads it ("12abc" gives 12): a
// finite decimal one only. false, `value` untouched, when the text begins with no
// such number ("abc", "0x1p3", "inf", "nan", "1e400").
bool leading_finite_double(std::string_view text, double& value);

// A number as "%lg" writes it: six significant digits, no trailing zeros.
std::string format_lg(double value);

// Fast field scanning over one line, for the large model files. A field ends at a
// blank or at the end of the line: "12abc" is not a number.
class FieldScanner {
public:
    explicit FieldScanner(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}
    // The scanner keeps a view of its text: a temporary string would be gone
    // before the first field is read.
    explicit FieldScanner(std::string&&) = delete;

    bool next_long(long& value) {
        skip_blanks();
        // The common case: a short unsigned number, parsed without overflow tests.
        const char* q = p_;
        unsigned long magnitude = 0;
        int digits = 0;
        while (q < end_) {
            const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*q)) - '0';
            if (digit > 9) break;
            magnitude = magnitude * 10 + digit;
            ++q;
            ++digits;
        }
        if (digits == 0 || digits > 18) return next_long_checked(value);
        if (!ends_field(q)) return false;
        value = static_cast<long>(magnitude);
        p_ = q;
        return true;
    }

    bool next_int(int& value) {
        const char* saved = p_;
        long v = 0;
        if (!next_long(v) || v < -2147483648L || v > 2147483647L) {
            p_ = saved;
            return false;
        }
        value = static_cast<int>(v);
        return true;
    }

    // A decimal number ("inf" and "nan" included; see parse_double).
    bool next_double(double& value);
    // A finite decimal number; the position stays where it was when the field is none.
    bool next_finite(double& value);

    // true when only blanks remain
    bool at_end() {
        skip_blanks();
        return p_ == end_;
    }

private:
    static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
    bool ends_field(const char* q) const { return q == end_ || is_blank(*q); }
    void skip_blanks() {
        while (p_ < end_ && is_blank(*p_)) ++p_;
    }
    bool next_long_checked(long& value);

    const char* p_;
    const char* end_;
};

// The bytes from the current position to the end of a regular file; SIZE_MAX when the
// file's size is not known (a pipe, a terminal).
std::size_t bytes_left(FILE* file);

// Reads a file block by block and hands out its lines without their line breaks.
class LineSource {
public:
    explicit LineSource(FILE* file, std::size_t block = 1 << 20);

    // The next line, valid until the next call; false at the end of the file.
    bool next(std::string_view& line);

    // Number of lines handed out so far.
    long line_number() const { return line_number_; }

    // true once the last line handed out ended at the end of the file without a
    // line break: the writers end every line, so such a file was cut short.
    bool ended_mid_line() const { return ended_mid_line_; }

private:
    bool refill();
    FILE* file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool ended_mid_line_ = false;
    long line_number_ = 0;
};
