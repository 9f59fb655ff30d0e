/*
 * Builds the mesher's input from a structure text and mesh rules, and reads such an input back.
 * Writing matches each element against the rule ranges, puts the resulting line pairs behind the
 * structure text and passes the whole to the atomic writer; the rule texts go out as entered.
 * Reading uses the counts in the structure header to find where the structure ends, hands that
 * part to the structure parser and takes the rest two lines at a time. Element numbers, counts and
 * division kinds are checked on this reading side.
 */
#include "formats/mapped_mesher_input.h"

#include "platform/atomic_file.h"

#include <cstdlib>
#include <sstream>

namespace {

// Both ends belong to the range: "3" till "5" covers 3, 4 and 5. A text without a leading number
// counts as 0, so as `from` it sets no lower limit for elements numbered from 1, and as `till` it
// covers none of them.
bool covers(const MeshRuleText& rule, long element) {
    const long from = std::strtol(rule.from.c_str(), nullptr, 10);
    const long till = std::strtol(rule.till.c_str(), nullptr, 10);
    return from <= element && element <= till;
}

// The lines of a text, without their breaks.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its break. "a\nb" and "a\nb\n" both give two lines, because a
        // start at or beyond the size ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // The carriage return of a Windows line end has to go here: blank() knows only spaces and
        // tabs and would take a lone "\r" for content.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

// Elements form the outer loop, so the output is in element order whatever the order of the rules.
// With 3 elements and the rules 1-2 and 2-3, element 2 gets two pairs and the text has eight
// lines; an element that no rule covers gets none.
std::string mapped_mesher_rule_lines(const std::vector<MeshRuleText>& rules, long element_count) {
    std::string out;
    for (long i = 1; i <= element_count; ++i)
        for (const MeshRuleText& r : rules) {
            if (!covers(r, i)) continue;
            out += std::to_string(i) + " " + r.target_type + "\n";
            // Count and kind alternate, as in "4 E 2 L 1 E", which is the order in which the
            // parser extracts them.
            out += r.count[0] + " " + r.division[0] + " " + r.count[1] + " " + r.division[1] + " " + r.count[2] + " " +
                r.division[2] + "\n";
        }
    return out;
}

std::string mapped_mesher_input_text(const std::string& structure_text, const std::vector<MeshRuleText>& rules,
                                     long element_count) {
    std::string text = structure_text;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text + mapped_mesher_rule_lines(rules, element_count);
}

bool write_mapped_mesher_input(const std::string& path, const std::string& structure_text,
                               const std::vector<MeshRuleText>& rules, long element_count) {
    return write_file_atomically(path, mapped_mesher_input_text(structure_text, rules, element_count));
}

std::string unfit_rule_text(long element, int super_type, int target, bool german) {
    const std::string n = std::to_string(element), type = std::to_string(super_type), into = std::to_string(target);
    return german ? "Element " + n + " vom Typ " + type + " kann nicht in Elemente vom Typ " + into + " vernetzt werden"
                  : "element " + n + " of type " + type + " cannot be meshed into elements of type " + into;
}

ReadResult<MappedMesherInput> parse_mapped_mesher_input(const std::string& text, const std::string& name) {
    const std::vector<std::string> lines = lines_of(text);
    if (lines.empty()) return FormatError{name, 0, "the file is empty"};
    StructureHeader header;
    if (parse_structure_header(lines[0], header) < 5) return FormatError{name, 1, "the structure header is incomplete"};
    const std::size_t structure_lines = 1 + static_cast<std::size_t>(header.node_count) +
        2 * static_cast<std::size_t>(header.element_count) + static_cast<std::size_t>(header.material_set_count);
    if (lines.size() < structure_lines)
        return FormatError{name, static_cast<long>(lines.size()), "the structure ends before its header's count"};
    std::string structure_text;
    for (std::size_t i = 0; i < structure_lines; ++i) structure_text += lines[i] + "\n";
    ReadResult<StructureFile> structure = parse_structure_file(structure_text, name);
    if (!structure) return structure.error();
    MappedMesherInput input;
    input.structure = std::move(*structure);
    std::size_t i = structure_lines;
    while (i < lines.size()) {
        // Blank lines are skipped only between pairs. One that follows a rule line is taken as its
        // division line and ends in the error about three counts.
        if (blank(lines[i])) {
            ++i;
            continue;
        }
        // `i` counts from 0 and error lines from 1; the division line is therefore `at + 1`.
        const long at = static_cast<long>(i + 1);
        MeshRuleLine rule;
        std::istringstream first(lines[i]);
        if (!(first >> rule.element >> rule.target_type))
            return FormatError{name, at, "a rule line needs an element number and a target type"};
        if (rule.element < 1 || rule.element > header.element_count)
            return FormatError{name, at,
                               "the rule names element " + std::to_string(rule.element) + ", which is not there"};
        if (i + 1 >= lines.size()) return FormatError{name, at, "the rule's division line is missing"};
        std::istringstream second(lines[i + 1]);
        for (int d = 0; d < 3; ++d) {
            std::string kind;
            if (!(second >> rule.count[d] >> kind))
                return FormatError{name, at + 1, "a division line needs three counts and three kinds"};
            if (rule.count[d] < 1) return FormatError{name, at + 1, "a division count must be 1 or more"};
            if (kind != "E" && kind != "L" && kind != "l")
                return FormatError{name, at + 1, "the division kind \"" + kind + "\" is not E, L or l"};
            // The check above leaves only one-letter kinds, so the first character is the whole
            // kind.
            rule.division[d] = kind[0];
        }
        input.rules.push_back(rule);
        i += 2;
    }
    return input;
}

ReadResult<MappedMesherInput> read_mapped_mesher_input(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, "cannot be read"};
    return parse_mapped_mesher_input(text, path);
}
