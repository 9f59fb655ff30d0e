#include "vykainp/abaqus_deck.h"

#include <charconv>
#include <cstring>

#include "vykainp/text_output.h"

namespace vykainp {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) ++begin;
    while (end > begin && is_blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void split_fields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            std::string_view last = trim(line.substr(start));
            if (!last.empty() || fields.empty()) fields.push_back(last);
            return;
        }
        fields.push_back(trim(line.substr(start, comma - start)));
        start = comma + 1;
    }
}

bool parse_int(std::string_view field, long long& value) {
    const char* first = field.data();
    const char* last = field.data() + field.size();
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

bool parse_real(std::string_view field, double& value) {
    const char* first = field.data();
    const char* last = field.data() + field.size();
    if (first != last && *first == '+') ++first;
    if (first == last || *first == '+') return false;
    auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

const std::string_view* Keyword::option(std::string_view key) const {
    for (const KeywordOption& option : options)
        if (option.key == key) return &option.value;
    return nullptr;
}

bool AbaqusDeck::load(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, text)) return false;
    set_text(std::move(text));
    return true;
}

void AbaqusDeck::set_text(std::string text) {
    text_ = std::move(text);
    index_lines();
}

bool AbaqusDeck::is_data_line(std::size_t index) const {
    std::string_view text = trim(lines_[index]);
    if (text.empty()) return false;
    return !(text.size() >= 2 && text[0] == '*' && text[1] == '*');
}

void AbaqusDeck::index_lines() {
    lines_.clear();
    keywords_.clear();
    const char* data = text_.data();
    const std::size_t size = text_.size();
    std::size_t start = 0;
    while (start < size) {
        const void* found = std::memchr(data + start, '\n', size - start);
        std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
        lines_.emplace_back(data + start, end - start);
        start = end + 1;
    }

    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view text = trim(lines_[i]);
        if (text.empty() || text[0] != '*') continue;
        if (text.size() >= 2 && text[1] == '*') continue;  // comment line
        if (!keywords_.empty()) keywords_.back().data_end = i;
        Keyword keyword;
        keyword.line = i;
        split_fields(text.substr(1), fields);
        keyword.name = fields.empty() ? std::string_view() : fields[0];
        for (std::size_t f = 1; f < fields.size(); ++f) {
            std::string_view field = fields[f];
            if (field.empty()) continue;
            std::size_t equals = field.find('=');
            KeywordOption option;
            if (equals == std::string_view::npos) {
                option.key = field;
            } else {
                option.key = trim(field.substr(0, equals));
                option.value = trim(field.substr(equals + 1));
            }
            keyword.options.push_back(option);
        }
        keyword.data_begin = i + 1;
        keyword.data_end = lines_.size();
        keywords_.push_back(std::move(keyword));
    }
}

std::vector<const Keyword*> AbaqusDeck::find(std::string_view name) const {
    std::vector<const Keyword*> found;
    for (const Keyword& keyword : keywords_)
        if (keyword.name == name) found.push_back(&keyword);
    return found;
}

const Keyword* AbaqusDeck::first(std::string_view name) const {
    for (const Keyword& keyword : keywords_)
        if (keyword.name == name) return &keyword;
    return nullptr;
}

const Keyword* AbaqusDeck::case_variant(std::string_view name) const {
    for (const Keyword& keyword : keywords_)
        if (keyword.name != name && equal_ignoring_case(keyword.name, name)) return &keyword;
    return nullptr;
}

}  // namespace vykainp
