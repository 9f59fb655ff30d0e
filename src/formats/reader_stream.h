// A project file opened for a reader that takes it through a FILE* the program keeps
// (the structure and result readers fill the model from such a handle): rewound, and
// closed again however the reader ends. `bound` is what the model the reader fills
// can need at most: a larger file is not opened.
#pragma once

#include "platform/input_file.h"

#include <cstdio>
#include <string>

class ReaderStream {
public:
    ReaderStream(FILE*& handle, const std::string& path, const char* mode = "r", const platform::InputBound& bound = {})
        : handle_(handle) {
        handle_ = platform::open_input_file(path, mode, bound);
        if (handle_) std::rewind(handle_);
    }
    ~ReaderStream() {
        if (handle_) std::fclose(handle_);
        handle_ = nullptr;
    }
    ReaderStream(const ReaderStream&) = delete;
    ReaderStream& operator=(const ReaderStream&) = delete;
    bool is_open() const { return handle_ != nullptr; }

private:
    FILE*& handle_;
};
