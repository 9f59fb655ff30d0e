/*
 * Writes and reads a list of node temperatures: a count line, then one line per condition with
 * node, fixed kind number, temperature and optional label. The reader holds each line to the form
 * the writer gives it and returns either the full list or the first error with its line number,
 * not a partial list.
 */
#include "formats/thermal_conditions_file.h"

#include "formats/numbers.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The second field of a Celsius line: the kind 1 followed by the kind plus one.
constexpr long celsius_kind_digits = 12;

// These are the characters at which the readers split words, so replacing them keeps a label in
// one piece.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Lets unique_ptr close the file on every return of the reader; it does not call the deleter for a
// null pointer.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string thermal_conditions_text(const std::vector<ThermalConditionLine>& lines) {
    std::string out = std::to_string(lines.size());
    out += '\n';
    for (const ThermalConditionLine& line : lines) {
        out += std::to_string(line.node);
        out += ' ';
        out += std::to_string(celsius_kind_digits);
        out += ' ';
        append_double(out, line.celsius);
        if (!line.label.empty()) {
            out += ' ';
            // The label "hot end" goes out as "hot_end" and reads back that way, so blanks and
            // anything past the length limit do not survive a round trip.
            for (char c : line.label.substr(0, thermal_condition_label_length)) out += is_blank(c) ? '_' : c;
        }
        out += '\n';
    }
    return out;
}

bool write_thermal_conditions(const std::string& path, const std::vector<ThermalConditionLine>& lines) {
    return write_file_atomically(path, thermal_conditions_text(lines));
}

ReadResult<std::vector<ThermalConditionLine>> read_thermal_conditions_file(const std::string& path) {
    std::unique_ptr<FILE, FileCloser> file(platform::open_input_file(path, "r"));
    if (!file) return FormatError{path, 0, platform::unreadable_input_text(path)};
    // An empty file has lost even its count line, which the writer always writes.
    long number = 1;
    std::string line;
    if (!read_text_line(file.get(), line)) return FormatError{path, number, "the file is empty"};
    FieldScanner head(line);
    long count = 0;
    if (!head.next_long(count) || count < 0) return FormatError{path, number, "expected the number of conditions"};
    std::vector<ThermalConditionLine> conditions;
    for (long i = 0; i < count; ++i) {
        // `number` still names the last line that was read, and the 1 is the count line.
        if (!read_text_line(file.get(), line)) return block_cut_short(path, number, 1, count, "conditions", i);
        ++number;
        // Index 4 is the fifth word: "7 12 20.5 hot end" is refused here, where taking the fourth
        // word alone would silently shorten the label.
        if (!word_at(line, 4).empty())
            return FormatError{path, number, "more than the four fields \"node 12 temperature label\""};
        FieldScanner scan(line);
        ThermalConditionLine c;
        long kind = 0;
        if (!scan.next_long(c.node) || !scan.next_long(kind) || !scan.next_double(c.celsius))
            return FormatError{path, number, "expected \"node 12 temperature label\""};
        if (kind != celsius_kind_digits)
            return FormatError{path, number,
                               "the second field is " + std::to_string(kind) + ", not 12 (a temperature in Celsius)"};
        // next_double lets inf and nan through, so they are caught here.
        if (!std::isfinite(c.celsius)) return FormatError{path, number, "the temperature is no finite number"};
        // A line of three fields gives an empty label, matching the writer, which leaves an empty
        // one out.
        c.label = word_at(line, 3).substr(0, thermal_condition_label_length);
        conditions.push_back(c);
    }
    // Lines behind the counted ones are not looked at.
    return conditions;
}
