// An ABAQUS input deck held in memory as lines, with an index of its keyword lines.
// Keyword names and option keys are found without regard to their letter case, as
// ABAQUS reads them ("*NODE" and "*Node", "NSET=" and "nset=").
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/mapped_memory.h"
#include "vykainp/large_buffer.h"

namespace vykainp {

struct KeywordOption {
    std::string_view key;    // "nset", "generate", "type"
    std::string_view value;  // the text behind "=", empty for a flag
};

struct Keyword {
    std::size_t offset = 0;  // byte offset of the keyword line
    std::string_view name;   // "Node", "End Step", without the "*"
    std::vector<KeywordOption> options;
    std::size_t data_begin = 0;  // its data lines lie in the bytes [data_begin, data_end)
    std::size_t data_end = 0;
    // The *Part and the *Instance it stands in (indices into the deck's keywords), -1
    // outside: the names it defines or uses belong there.
    int part = -1;
    int instance = -1;

    // The value of option key, or nullptr when the option is absent.
    const std::string_view* option(std::string_view key) const;
    // True when the keyword is wanted, in any letter case and with or without blanks.
    bool is(std::string_view wanted) const;
    bool has_option(std::string_view key) const { return option(key) != nullptr; }
};

class AbaqusDeck {
public:
    AbaqusDeck() = default;
    ~AbaqusDeck();
    AbaqusDeck(const AbaqusDeck&) = delete;
    AbaqusDeck& operator=(const AbaqusDeck&) = delete;

    // The name the messages give the deck: the file the user chose, of which the file
    // read is a working copy. Set before load(); "vyk.inp" when none is given.
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // Reads the file; false when it cannot be opened or read.
    bool load(const std::string& path);
    void set_text(std::string text);

    // The deck's bytes; a zero byte always follows the last, so that scanners may
    // stop at it instead of testing for the end before every byte.
    std::string_view text() const { return std::string_view(data_, size_); }
    // Line number (from 1) of a byte offset, for messages: the line within the file
    // that holds it, the deck or a file it includes.
    std::size_t line_number(std::size_t offset) const;
    // The name of the file that holds a byte offset: the deck's name or an included file.
    const std::string& file_of(std::size_t offset) const;
    // Why an "*Include" of the deck could not be read (its line and name), or "".
    const std::string& include_problem() const { return include_problem_; }

    const std::vector<Keyword>& keywords() const { return keywords_; }
    // Every keyword spelt name in any letter case, in deck order.
    std::vector<const Keyword*> find(std::string_view name) const;
    const Keyword* first(std::string_view name) const;
    // Every keyword whose option key has the value name ("nset=FIX", "name=Surf-1"),
    // both in any letter case, as indices into keywords() in deck order. A keyword that
    // gives the key twice counts by its first, as Keyword::option reads it. Looked up in
    // an index built with the keywords: a deck of many named sets names each of them
    // again in its conditions.
    const std::vector<std::size_t>& defining(std::string_view key, std::string_view name) const;

    // The *Part and *Instance a keyword stands in, or nullptr outside one.
    const Keyword* part_of(const Keyword& keyword) const {
        return keyword.part < 0 ? nullptr : &keywords_[static_cast<std::size_t>(keyword.part)];
    }
    const Keyword* instance_of(const Keyword& keyword) const {
        return keyword.instance < 0 ? nullptr : &keywords_[static_cast<std::size_t>(keyword.instance)];
    }

private:
    void index_keywords();
    void release();
    // Puts the text of every "*Include, input=name" in place of its keyword line. A
    // name is taken relative to the deck's folder and never leads out of it.
    void read_includes(const std::string& folder);
    bool append_with_includes(const std::string& folder, const std::string& file, std::string_view text, int depth,
                              std::string& out);

    // Where the deck's text comes from: from offset begin on, the lines of file,
    // counted from first_line. One piece without includes.
    struct Piece {
        std::size_t begin = 0;
        std::string file;
        std::size_t first_line = 1;
    };
    std::vector<Piece> pieces_;
    std::string include_problem_;
    std::vector<std::string> include_chain_;  // the files being included, outermost first
    std::string name_ = "vyk.inp";

    // A deck file is mapped with all its pages at once: its text is the page cache's,
    // where a copy would take as much fresh memory again, whose first touch on a
    // virtual machine costs from one run to the next between one and six times the
    // mapping. A file whose end is the end of a page (no zero behind its last byte in
    // the mapping) is read into huge-page backed memory instead. Text set by hand
    // lives in owned_.
    const char* data_ = "";
    std::size_t size_ = 0;
    std::unique_ptr<platform::MappedFile> mapped_;
    char* large_ = nullptr;
    std::size_t large_size_ = 0;
    std::string owned_;
    std::vector<Keyword> keywords_;
    // The option values of the keywords: "KEY=VALUE" in upper case (a key holds no "=")
    // to the keywords that give it.
    std::unordered_map<std::string, std::vector<std::size_t>> defined_;
    // The last line number given, where the next count may go on from.
    struct Counted {
        bool valid = false;
        std::size_t piece_begin = 0;
        std::size_t offset = 0;
        std::size_t line = 0;
    };
    mutable Counted counted_;
};

// Walks the data lines of a keyword, passing over comment lines ("**") and blank
// lines.
class DataLines {
public:
    DataLines(const AbaqusDeck& deck, const Keyword& keyword)
        : text_(deck.text()), pos_(keyword.data_begin), end_(keyword.data_end) {}
    // The data lines of the deck's bytes [begin, end), which start and end with lines.
    DataLines(const AbaqusDeck& deck, std::size_t begin, std::size_t end)
        : text_(deck.text()), pos_(begin), end_(end) {}
    // The next data line and its byte offset; false after the last.
    bool next(std::string_view& line, std::size_t& offset);

private:
    std::string_view text_;
    std::size_t pos_;
    std::size_t end_;
};

// The comma-separated fields of one data line, each trimmed of blanks.
class FieldReader {
public:
    explicit FieldReader(std::string_view line) : line_(line) {}
    // The next field; false when the line has no more. A comma at the end of the
    // line opens no further field.
    bool next(std::string_view& field);

private:
    std::string_view line_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

// Splits a data line at its commas and trims blanks, tabs and carriage returns
// from each field. A comma at the end of the line opens no further field.
void split_fields(std::string_view line, std::vector<std::string_view>& fields);

std::string_view trim(std::string_view text);

// The folder part of a path: "." for a bare name.
std::string folder_of(const std::string& path);

// Whole-field numbers: the entire field must be the number; a real must be finite.
bool parse_int(std::string_view field, long long& value);
bool parse_real(std::string_view field, double& value);

bool equal_ignoring_case(std::string_view a, std::string_view b);

// Keyword names compare as CalculiX reads them: in any letter case and without
// their blanks, so that "*ENDSTEP" closes a step as "*End Step" does.
bool same_keyword_name(std::string_view a, std::string_view b);

}  // namespace vykainp
