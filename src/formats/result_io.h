// Shared steps of the result-file readers and writers: numbered lines with errors
// that name them, little-endian binary fields, and text written in pieces so that a
// result file of a large model never needs to be held whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <string_view>

#include "formats/format_error.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"

namespace result_io {

// The lines of a result file with their numbers, for errors that point at them.
class NumberedLines {
public:
    NumberedLines(FILE* file, std::string name) : source_(file), name_(std::move(name)) {}

    // The next line without its line break; false at the end of the file.
    bool next(std::string_view& line) { return source_.next(line); }

    // The number of the line last handed out (0 before the first).
    long line_number() const { return source_.line_number(); }
    const std::string& name() const { return name_; }

    // true when the file's last line has no line break (see LineSource).
    bool ended_mid_line() const { return source_.ended_mid_line(); }

    // An error at the line last handed out.
    FormatError error(const std::string& message) const { return {name_, line_number(), message}; }
    // An error at the end of the file: the line after the last one.
    FormatError cut_short(const std::string& message) const { return {name_, line_number() + 1, message}; }

private:
    LineSource source_;
    std::string name_;
};

inline bool is_blank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') return false;
    return true;
}

// The text of a file, handed to the atomic writer in pieces of about a megabyte.
class TextSink {
public:
    // Collects the whole text in memory.
    TextSink() = default;
    // Streams into `path`; the target appears only when commit succeeds.
    explicit TextSink(const std::string& path) : streaming_(true) { writer_.open(path); }

    std::string& text() { return text_; }

    // Call after each line: passes the text on when enough has gathered.
    void line_done() {
        if (streaming_ && text_.size() >= (1u << 20)) {
            writer_.write(text_);
            text_.clear();
        }
    }

    bool commit() {
        if (!streaming_) return false;
        writer_.write(text_);
        text_.clear();
        return writer_.commit();
    }

private:
    bool streaming_ = false;
    AtomicFileWriter writer_;
    std::string text_;
};

// Appends a number right-aligned in a column of `width` characters (at least one
// blank before it), in its shortest round-trip form.
void append_column(std::string& out, double value, std::size_t width);

// Appends a number in its shortest round-trip form after one blank.
void append_field(std::string& out, double value);
void append_field(std::string& out, long value);

// Little-endian binary fields.
void append_int32(std::string& out, std::int32_t value);
void append_binary_double(std::string& out, double value);
std::int32_t int32_at(const unsigned char* bytes);
double double_at(const unsigned char* bytes);

// The x, y and z runs of n doubles each that a binary record holds one after the
// other, and their bytes in the same order.
void read_xyz_runs(const unsigned char* bytes, std::size_t n, std::vector<double>& x, std::vector<double>& y,
                   std::vector<double>& z);
void append_xyz_runs(std::string& out, const std::vector<double>& x, const std::vector<double>& y,
                     const std::vector<double>& z);

// Opens `path` for reading; on failure the error names the file at line 0.
FILE* open_for_reading(const std::string& path, const char* mode, FormatError& error);

// Opens `path` and hands the open file to `read`, which returns a ReadResult; the
// file is closed whatever it returns. A file that cannot be opened is an error of
// line 0.
template <class Read>
auto read_from_path(const std::string& path, const char* mode, Read read) -> decltype(read(nullptr)) {
    FormatError error;
    FILE* file = open_for_reading(path, mode, error);
    if (!file) return error;
    auto result = read(file);
    std::fclose(file);
    return result;
}

}  // namespace result_io
