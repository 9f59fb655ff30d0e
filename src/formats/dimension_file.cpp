/*
 * Reads a text file made of a language word and named integer limits, keeps it in memory as lines,
 * and writes it back. Loading passes the text to the parser, which splits it and then fills the
 * language and the limits from the lines. The two setters edit the lines and the matching values
 * together; assigning to the values alone does not reach the saved text, which is joined from the
 * lines. Nothing is on disk until the save call, so edits come before it. One key table drives
 * parsing, comparing, checking and writing, while converter_limits searches the same lines again
 * by looser rules.
 */
#include "formats/dimension_file.h"

#include "platform/input_file.h"

#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// One argument gives both the text searched for in the file and the member it fills, so the two
// cannot drift apart.
#define VYK_KEY(name, required, code) \
    { #name, &DimensionLimits::name, required, code }
// MAXKOI must stay ahead of MAXK: converter_limits also matches "MAXK" inside a MAXKOI line, and
// the later MAXK line puts the right value back. The last column is independent of the position in
// the table.
const DimensionKey keys_in_write_order[] = {
    VYK_KEY(MAXKOI, true, 3),         VYK_KEY(MAXK, true, 1),      VYK_KEY(MAXE, true, 2),
    VYK_KEY(MAXNEG, true, 9),         VYK_KEY(MAXGP, true, 4),     VYK_KEY(MAXOTE, true, 16),
    VYK_KEY(MAXSTRUGEOELE, true, 10), VYK_KEY(MAXLASTF, true, 12), VYK_KEY(MAXSTLK, true, 13),
    VYK_KEY(MAXMAT, true, 8),         VYK_KEY(MAXXEPTHE, true, 5), VYK_KEY(MAXXEPMAT, true, 6),
    VYK_KEY(MAXMAPAR, true, 7),       VYK_KEY(MAXMMREG, true, 11), VYK_KEY(MAXSTAT, true, 14),
    VYK_KEY(MAXFREQ, true, 15),       VYK_KEY(MAXNFG, false, 0),   VYK_KEY(MAXRBD, false, 0),
    VYK_KEY(MAXPR, false, 0),         VYK_KEY(MAXPRT, true, 17),
};
#undef VYK_KEY

constexpr int key_count = static_cast<int>(sizeof keys_in_write_order / sizeof keys_in_write_order[0]);

// A key is found with one blank after it, so "MAXK" never matches the line of
// "MAXKOI"; only "MAXMAPAR" is taken without the blank.
std::string key_pattern(const DimensionKey& key) {
    std::string pattern = key.name;
    if (pattern != "MAXMAPAR") pattern += ' ';
    return pattern;
}

// "key value": the second word as a 32-bit integer; a value that is no number, or
// does not fit, leaves the limit as it was and is given back in `refused`.
void read_limit_line(const std::string& line, std::int32_t& limit, std::string& refused) {
    refused.clear();
    const std::vector<std::string> words = split_words(line);
    // A key with no value after it is passed over silently: the limit stays and nothing is
    // refused.
    if (words.size() < 2) return;
    int value = 0;
    FieldScanner number(words[1]);
    if (number.next_int(value))
        limit = value;
    else
        refused = words[1];
}

bool is_language_heading(const std::string& line) {
    return contains(line, "LANGUAGE") || contains(line, "SPRACHE") || contains(line, "Language");
}

}  // namespace

bool operator==(const DimensionLimits& a, const DimensionLimits& b) {
    // Equality goes through the table, so a member without a row there would not be compared.
    for (const DimensionKey& key : keys_in_write_order)
        if (a.*(key.member) != b.*(key.member)) return false;
    return true;
}

const DimensionKey* dimension_keys(int& count) {
    count = key_count;
    return keys_in_write_order;
}

ReadResult<DimensionFile> parse_dimension_file(const std::string& text, const std::string& name) {
    DimensionFile file;
    file.lines = lines_with_breaks(text);
    const std::vector<std::string>& lines = file.lines;
    if (lines.empty() || !contains(lines[0], "DYNAMIC START"))
        return FormatError{name, 1, "the first line lacks \"DYNAMIC START\""};

    // The language: the last word of the DYNAMIC block counts, up to and including
    // the line that ends it.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (contains(lines[i], "GERMAN")) file.language = language_german;
        if (contains(lines[i], "ENGLISH")) file.language = language_english;
        // Tested after the two words, so that a word on the closing line still counts. Without a
        // closing line the search runs to the end of the text.
        if (contains(lines[i], "DYNAMIC END")) break;
    }

    // The limits: only lines between "COMMON START" and "COMMON END" count; the
    // line that closes the limits block may also close the file's block.
    std::size_t i = 1;
    bool dynamic_end = false;
    while (!dynamic_end && i < lines.size()) {
        // Both loops advance the same index, so the outer one resumes behind the block. After the
        // increment it is also the line number counted from 1: the line at index 7 is reported as
        // 8.
        const std::string& line = lines[i++];
        if (contains(line, "DYNAMIC END")) break;
        if (!contains(line, "COMMON START")) continue;
        while (i < lines.size()) {
            const std::string& inner = lines[i++];
            if (contains(inner, "COMMON END")) {
                dynamic_end = contains(inner, "DYNAMIC END");
                break;
            }
            // The search goes on after a match. When a key appears on several lines, the last
            // readable value stays.
            for (const DimensionKey& key : keys_in_write_order) {
                if (!contains(inner, key_pattern(key))) continue;
                std::string refused;
                read_limit_line(inner, file.limits.*(key.member), refused);
                if (!refused.empty())
                    file.refused.push_back(FormatError{name, static_cast<long>(i),
                                                       std::string(key.name) + " value \"" + refused +
                                                           "\" is no whole number of 32 bits: it sets nothing"});
            }
        }
    }
    return file;
}

ReadResult<DimensionFile> load_dimension_file(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, platform::unreadable_input_text(path)};
    return parse_dimension_file(text, path);
}

DimensionFile dimension_file_lines(const std::string& text) {
    DimensionFile file;
    file.lines = lines_with_breaks(text);
    return file;
}

const char* first_unusable_limit(const DimensionLimits& limits) {
    // Table order decides which name is returned: with all limits at -1 it is "MAXKOI". Zero is
    // refused like a negative value, and keys not marked required are skipped.
    for (const DimensionKey& key : keys_in_write_order)
        if (key.required && limits.*(key.member) <= 0) return key.name;
    return nullptr;
}

DimensionLimits converter_limits(const DimensionFile& file) {
    struct Key {
        const char* word;
        std::int32_t DimensionLimits::*member;
    };
    // The blank in "MAXPR " keeps a MAXPRT line from setting MAXPR.
    const Key keys[] = {
        {"MAXKOI", &DimensionLimits::MAXKOI}, {"MAXK", &DimensionLimits::MAXK},     {"MAXE", &DimensionLimits::MAXE},
        {"MAXNFG", &DimensionLimits::MAXNFG}, {"MAXNEG", &DimensionLimits::MAXNEG}, {"MAXPR ", &DimensionLimits::MAXPR},
    };
    DimensionLimits limits;
    bool in_common = false;
    for (std::size_t i = 1; i < file.lines.size(); ++i) {
        const std::string& line = file.lines[i];
        if (!in_common) {
            // "DYNAMIC END" stops the search only outside a limits block; inside one, just "COMMON
            // END" is looked for.
            if (contains(line, "COMMON START"))
                in_common = true;
            else if (contains(line, "DYNAMIC END"))
                break;
            continue;
        }
        if (contains(line, "COMMON END")) {
            in_common = false;
            continue;
        }
        for (const Key& key : keys) {
            if (!contains(line, key.word)) continue;
            char word[256];
            long value = 0;
            // The width 255 leaves room for the terminating zero in the buffer. Digits before
            // other text are accepted, so "MAXK 12.7" gives 12; with no number the count is below
            // 2 and the limit stays.
            if (std::sscanf(line.c_str(), "%255s %ld", word, &value) == 2)
                limits.*(key.member) = (value > INT32_MAX || value < INT32_MIN) ? -1 : static_cast<std::int32_t>(value);
        }
    }
    return limits;
}

int dimension_file_language(const std::string& path) {
    const ReadResult<DimensionFile> file = load_dimension_file(path);
    if (file && file->language == language_german) return language_german;
    return language_english;
}

std::string dimension_file_refusal(const std::string& path) {
    if (std::FILE* file = platform::open_input_file(path)) {
        std::fclose(file);
        return "";
    }
    // Saved at once, because later calls may change errno.
    const int error = errno;
    // A folder, a pipe or a file beyond the input limit is named as what it is; the
    // system's words say the rest (a missing file, one without read permission).
    std::string cause = error == EINVAL || error == EFBIG ? platform::input_file_refusal(path) : "";
    // An empty cause, from another error or from the platform call itself, falls back to the
    // system's words.
    cause = cause.empty() ? error_reason(error) : "it " + cause;
    return "cannot read " + path + " (" + cause + ")";
}

void set_dimension_language(DimensionFile& file, int language) {
    std::vector<std::string>& lines = file.lines;
    // The heading, one line of any text, then the word itself.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!is_language_heading(lines[i])) continue;
        // A heading without two lines after it has no place for the word, so the loop ends and the
        // lines stay as they are.
        if (i + 2 >= lines.size()) break;
        lines[i + 2] = language == language_german ? "GERMAN\n" : "ENGLISH\n";
        // With a heading at index 4 the word goes to index 6 and the search resumes at 7, so the
        // word's line is not tested as a heading.
        i += 2;
    }
    // Any value other than German is stored as English, in step with the word written above.
    file.language = language == language_german ? language_german : language_english;
}

bool set_dimension_limits(DimensionFile& file, const DimensionLimits& limits) {
    std::vector<std::string>& lines = file.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!contains(lines[i], "COMMON START")) continue;
        lines.resize(i + 1);
        // A start line that ended the file may lack its break; without this the first key would be
        // glued to it.
        if (lines[i].empty() || lines[i].back() != '\n') lines[i] += '\n';
        for (const DimensionKey& key : keys_in_write_order) {
            char line[64];
            // Padding to 16 leaves at least three blanks after the longest name, MAXSTRUGEOELE
            // with 13 letters. The parser needs a blank behind the key, so a tab there would hide
            // nearly all of them.
            std::snprintf(line, sizeof line, "\t%-16s%ld\n", key.name, static_cast<long>(limits.*(key.member)));
            lines.push_back(line);
        }
        lines.push_back("  COMMON END\n");
        lines.push_back("DYNAMIC END\n");
        file.limits = limits;
        return true;
    }
    return false;
}

std::string dimension_file_text(const DimensionFile& file) {
    std::string text;
    // No separator is added, since the lines carry their own breaks; unedited lines come out as
    // they were held.
    for (const std::string& line : file.lines) text += line;
    return text;
}

bool save_dimension_file(const std::string& path, const DimensionFile& file, const std::string& temporary) {
    return write_file_atomically(path, dimension_file_text(file), temporary);
}
