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

// true when `line` contains `word` anywhere (the key search of every settings file).
inline bool contains(std::string_view line, std::string_view word) {
    return line.find(word) != std::string_view::npos;
}

// The whitespace-separated words of a line.
std::vector<std::string> split_words(std::string_view line);

// The n-th word (from 0) of a line, or empty.
std::string word_at(std::string_view line, std::size_t n);

// Parses a whole decimal integer of `text` that fits in 32 bits; false otherwise.
bool parse_int32(std::string_view text, int& value);

// Parses a whole floating-point number of `text`; false otherwise.
bool parse_double(std::string_view text, double& value);

// Fast field scanning over one line, for the large model files.
class FieldScanner {
public:
    explicit FieldScanner(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}

    bool next_int(int& value);
    bool next_long(long& value);
    bool next_double(double& value);
    bool at_end();  // true when only blanks remain

private:
    void skip_blanks();
    const char* p_;
    const char* end_;
};

// Reads a file block by block and hands out its lines without their line breaks.
class LineSource {
public:
    explicit LineSource(FILE* file, std::size_t block = 1 << 20);

    // The next line, valid until the next call; false at the end of the file.
    bool next(std::string_view& line);

    // Number of lines handed out so far.
    long line_number() const { return line_number_; }

private:
    bool refill();
    FILE* file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    long line_number_ = 0;
};
