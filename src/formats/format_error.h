// What a reader of a project file returns: the file's value, or an error that names
// the file and the line where its layout breaks.
#pragma once

#include <string>
#include <utility>
#include <variant>

struct FormatError {
    std::string file;     // the path as the caller gave it
    long line = 0;        // 1-based; 0 when the file cannot be opened at all
    std::string message;  // what is wrong, in English; programs map it to their own texts

    // "file:line: message", or "file: message" for line 0.
    std::string text() const {
        if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
        return file + ": " + message;
    }
};

// A block whose header announces more records than the file holds.
inline FormatError block_cut_short(const std::string& file, long line, long header_line, long announced,
                                   const char* records, long found) {
    return FormatError{file, line,
                       "the block header in line " + std::to_string(header_line) + " announces " +
                           std::to_string(announced) + " " + records + " but the file ends after " +
                           std::to_string(found)};
}

// A value read from a file, or the error that stopped the read.
template <typename T>
class ReadResult {
public:
    ReadResult(T value) : content_(std::move(value)) {}
    ReadResult(FormatError error) : content_(std::move(error)) {}

    bool ok() const { return content_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<0>(content_); }
    const T& value() const { return std::get<0>(content_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const FormatError& error() const { return std::get<1>(content_); }

private:
    std::variant<T, FormatError> content_;
};
