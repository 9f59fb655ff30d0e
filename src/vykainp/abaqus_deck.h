// An ABAQUS input deck held in memory as lines, with an index of its keyword lines.
// Keyword names and option keys keep their letters: the importer accepts the
// spelling that ABAQUS/CAE writes ("*Node", "nset=") and nothing else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vykainp {

struct KeywordOption {
    std::string_view key;    // "nset", "generate", "type"
    std::string_view value;  // the text behind "=", empty for a flag
};

struct Keyword {
    std::size_t line = 0;          // index of the keyword line (0-based)
    std::string_view name;         // "Node", "End Step", without the "*"
    std::vector<KeywordOption> options;
    std::size_t data_begin = 0;    // data lines are [data_begin, data_end)
    std::size_t data_end = 0;

    // The value of option key, or nullptr when the option is absent.
    const std::string_view* option(std::string_view key) const;
    bool has_option(std::string_view key) const { return option(key) != nullptr; }
};

class AbaqusDeck {
public:
    // Reads the file; false when it cannot be opened or read.
    bool load(const std::string& path);
    void set_text(std::string text);

    std::size_t line_count() const { return lines_.size(); }
    std::string_view line(std::size_t index) const { return lines_[index]; }
    // False for comment lines ("**") and blank lines inside a data range.
    bool is_data_line(std::size_t index) const;

    const std::vector<Keyword>& keywords() const { return keywords_; }
    // Every keyword spelt exactly name, in deck order.
    std::vector<const Keyword*> find(std::string_view name) const;
    const Keyword* first(std::string_view name) const;
    // The first keyword spelt like name in another letter case ("*NODE" for
    // "Node"), or nullptr.
    const Keyword* case_variant(std::string_view name) const;

private:
    void index_lines();

    std::string text_;
    std::vector<std::string_view> lines_;
    std::vector<Keyword> keywords_;
};

// Splits a data line at its commas and trims blanks, tabs and carriage returns
// from each field. A comma at the end of the line opens no further field.
void split_fields(std::string_view line, std::vector<std::string_view>& fields);

std::string_view trim(std::string_view text);

// Whole-field numbers: the entire field must be the number.
bool parse_int(std::string_view field, long long& value);
bool parse_real(std::string_view field, double& value);

bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace vykainp
