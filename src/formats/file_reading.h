// Opening a project file for one of the readers: a file that cannot be opened is an
// error of line 0 that says why, and the file is closed whatever the reader returns.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "formats/format_error.h"
#include "formats/text_lines.h"
#include "platform/input_file.h"

// Opens `path` in `mode` ("r", "rb") and hands the open file to `read`, which returns
// a ReadResult.
template <class Read>
auto read_opened_file(const std::string& path, const char* mode, Read read)
    -> decltype(read(std::declval<std::FILE*>())) {
    std::FILE* file = platform::open_input_file(path, mode);
    if (!file) return FormatError{path, 0, platform::unreadable_input_text(path)};
    struct Closer {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};
    return read(file);
}

// read_opened_file for a reader that takes the file line by line: `read` gets its lines.
template <class Read>
auto read_file_lines(const std::string& path, Read read) -> decltype(read(std::declval<LineSource&>())) {
    return read_opened_file(path, "rb", [&](std::FILE* file) {
        LineSource source(file);
        return read(source);
    });
}
