/*
 * Turns the text of the constraints file into blocks and back, and does the same for the load-case
 * combinations. Reading goes line by line: a header gives the count, that many lines are parsed
 * and checked, and the first fault ends the read with the file's name and a line number, so a
 * caller gets either the blocks or an error. Writing builds the whole text in memory with shared
 * append helpers and hands it to the atomic write in one piece. Between the two, dof_conditions
 * reduces a block's lines to one condition per node and DOF.
 */
#include "formats/constraints_file.h"

#include "platform/input_file.h"

#include "formats/numbers.h"
#include "formats/file_reading.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

// The header of a block; false when it is faulty.
bool parse_header(const std::string& line, ConstraintBlock& block, long& count) {
    // The number of words decides the form: one is a bare count, two to five give at most the
    // case, six or more must hold numbers up to the gravity. "2 5" sets load_case to 5 and leaves
    // mass flag and gravity at their defaults; a second word that is no number leaves load_case at
    // 1.
    FieldScanner scan(line);
    if (!scan.next_long(count) || count < 0) return false;
    const std::vector<std::string> words = split_words(line);
    if (words.size() < 2) return true;
    block.has_header = true;
    int number = 0;
    if (words.size() < 6) {
        // A short header names at most its case.
        if (parse_int32(words[1], number)) block.load_case = number;
        return true;
    }
    int mass = 0;
    if (!parse_int32(words[1], number) || !parse_int32(words[2], mass)) return false;
    block.load_case = number;
    block.mass_flag = mass;
    for (int k = 0; k < 3; ++k) {
        // g refers into the block, so a refused header may leave it partly filled;
        // read_constraints drops such a block.
        double& g = block.gravity[k];
        if (!parse_double(words[static_cast<std::size_t>(3 + k)], g) || !std::isfinite(g)) return false;
    }
    if (words.size() >= 7) block.name = words[6];
    return true;
}

// Checks that all four fields are there before it checks their ranges, so a short line is reported
// as short. `why` is set only when the result is false.
bool parse_line(const std::string& text, ConstraintLine& line, std::string& why) {
    FieldScanner scan(text);
    if (!scan.next_long(line.node) || !scan.next_int(line.dof) || !scan.next_int(line.kind) ||
        !scan.next_double(line.value)) {
        why = "a constraint line needs node, DOF, kind and value";
        return false;
    }
    if (line.node < 1) {
        why = "node " + std::to_string(line.node) + " is no node number";
        return false;
    }
    if (line.dof < 1 || line.dof > 6) {
        why = "DOF " + std::to_string(line.dof) + " is not 1 to 6";
        return false;
    }
    if (!std::isfinite(line.value)) {
        why = "the value is not a finite number";
        return false;
    }
    return true;
}

}  // namespace

DofConditions dof_conditions(const ConstraintBlock& block) {
    const std::vector<ConstraintLine>& all = block.lines;
    // The lines of one DOF together, each DOF's in file order.
    std::vector<std::size_t> order(all.size());
    // Indices are sorted instead of lines, so the block stays as it is. The sort must be stable:
    // the rules "first displacement" and "last force" below rest on file order within a DOF.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&all](std::size_t a, std::size_t b) {
        return all[a].node != all[b].node ? all[a].node < all[b].node : all[a].dof < all[b].dof;
    });
    DofConditions result;
    result.lines.reserve(all.size());
    for (std::size_t k = 0; k < order.size();) {
        const ConstraintLine& first = all[order[k]];
        const ConstraintLine* held = nullptr;
        const ConstraintLine* force = nullptr;
        // Takes one group of equal node and DOF and moves k past it; the group's first line
        // matches itself, so k advances each time. Forces 10 and 25 with a displacement 0 between
        // them end as held = 0 and force = 25.
        for (; k < order.size() && all[order[k]].node == first.node && all[order[k]].dof == first.dof; ++k) {
            const ConstraintLine& line = all[order[k]];
            if (line.kind == 1)
                force = &line;
            else if (!held)
                held = &line;
        }
        if (held) {
            result.lines.push_back(*held);
            if (force) result.held_loads.push_back(*force);
        } else {
            // A group has at least one line, so without a displacement there is a force and the
            // pointer is not null.
            result.lines.push_back(*force);
        }
    }
    return result;
}

ReadResult<Constraints> read_constraints(FILE* file, const std::string& name, long max_blocks) {
    Constraints constraints;
    std::string text, why;
    long line_number = 0;
    while (max_blocks <= 0 || static_cast<long>(constraints.blocks.size()) < max_blocks) {
        // The end of the file is a normal end only here, between blocks; inside a block it is an
        // error.
        if (!read_text_line(file, text)) break;
        ++line_number;
        if (const char* why_not = nul_byte_refusal(text)) return FormatError{name, line_number, why_not};
        // Blank lines between blocks are skipped but counted, so that later errors name the right
        // line. Within a block they are not skipped.
        if (split_words(text).empty()) continue;
        ConstraintBlock block;
        long count = 0;
        if (!parse_header(text, block, count))
            return FormatError{name, line_number, "a block header must be \"count [case massflag gx gy gz name]\""};
        // Kept because line_number moves on with the block's lines, while the error for a block
        // cut short also needs the line of its header.
        const long header_line = line_number;
        for (long i = 0; i < count; ++i) {
            if (!read_text_line(file, text)) return block_cut_short(name, line_number, header_line, count, "lines", i);
            ++line_number;
            if (const char* why_not = nul_byte_refusal(text)) return FormatError{name, line_number, why_not};
            ConstraintLine line;
            if (!parse_line(text, line, why)) return FormatError{name, line_number, why};
            // The list grows with the lines really read; the count from the file reserves no
            // memory in advance.
            block.lines.push_back(line);
        }
        constraints.blocks.push_back(std::move(block));
    }
    return constraints;
}

ReadResult<Constraints> read_constraints(const std::string& path, long max_blocks) {
    return read_opened_file(path, "r", [&](FILE* file) { return read_constraints(file, path, max_blocks); });
}

std::optional<FormatError> missing_load_cases(const std::string& path, const Constraints& constraints,
                                              long load_cases) {
    const long held = static_cast<long>(constraints.blocks.size());
    if (held >= load_cases) return std::nullopt;
    const std::string counted =
        "vykmanage.txt counts " + std::to_string(load_cases) + (load_cases == 1 ? " load case" : " load cases");
    if (held == 0) return FormatError{path, 1, "the file is empty, but " + counted};
    // The file ends after its last block: a header line and its lines each.
    long lines = 0;
    for (const ConstraintBlock& block : constraints.blocks) lines += 1 + static_cast<long>(block.lines.size());
    return FormatError{path, lines,
                       "the file ends here after " + std::to_string(held) +
                           (held == 1 ? " load case, but " : " load cases, but ") + counted};
}

namespace {

// Appends `value`, right-aligned in `width` columns (0: as it is; wider numbers whole).
void append_integer(std::string& out, long value, int width) {
    // A 64-bit long needs at most 20 characters with its sign, so the conversion always fits and
    // its error code needs no check.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const long length = end - digits;
    // 42 in width 8 gets six blanks in front; width 0 never pads.
    if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
    out.append(digits, end);
}

// The fields of a line without its line break.
void append_line_fields(std::string& out, const ConstraintLine& line, const std::string* value_text,
                        ConstraintsLayout layout) {
    // The ABAQUS import's "%8ld %8d %8d ".
    const int width = layout == ConstraintsLayout::abaqus_import ? 8 : 0;
    append_integer(out, line.node, width);
    out += ' ';
    append_integer(out, line.dof, width);
    out += ' ';
    append_integer(out, line.kind, width);
    out += ' ';
    if (value_text != nullptr && !value_text->empty())
        out += *value_text;
    else
        append_fixed_or_shortest(out, line.value);
}

// The fields of a block header without its line break.
void append_header_fields(std::string& out, const ConstraintBlock& block) {
    // The count is taken from the lines themselves, so it always matches what constraints_text
    // writes after the header.
    out += std::to_string(block.lines.size());
    if (!block.has_header) return;
    out += ' ';
    out += std::to_string(block.load_case);
    out += ' ';
    out += std::to_string(block.mass_flag);
    for (double g : block.gravity) {
        out += ' ';
        append_double(out, g);
    }
    // Without a name the header still has six words, which parse_header takes as the full form.
    if (!block.name.empty()) {
        out += ' ';
        out += block.name;
    }
}

}  // namespace

ConstraintBlock empty_load_case(long load_case, const std::string& name) {
    ConstraintBlock block;
    // Makes the writer put out the full header, not a bare count of 0.
    block.has_header = true;
    block.load_case = load_case;
    block.name = name;
    return block;
}

std::string constraint_line_text(const ConstraintLine& line) {
    std::string out;
    append_line_fields(out, line, nullptr, ConstraintsLayout::program);
    out += '\n';
    return out;
}

std::string constraint_header_text(const ConstraintBlock& block) {
    std::string out;
    append_header_fields(out, block);
    out += '\n';
    return out;
}

std::string constraints_text(const Constraints& constraints, ConstraintsLayout layout) {
    const bool break_before = layout == ConstraintsLayout::ansys_converter;
    std::string out;
    LineBreaks breaks(out, break_before);
    std::size_t lines = 0;
    for (const ConstraintBlock& block : constraints.blocks) lines += block.lines.size() + 1;
    // 32 characters per line is only an estimate to save reallocations; longer lines still fit, as
    // the string grows.
    out.reserve(lines * 32);
    for (const ConstraintBlock& block : constraints.blocks) {
        breaks.begin_line();
        append_header_fields(out, block);
        breaks.end_line();
        for (std::size_t k = 0; k < block.lines.size(); ++k) {
            breaks.begin_line();
            // value_texts may be shorter than the lines or empty; a line without an entry gets its
            // number formatted.
            append_line_fields(out, block.lines[k], k < block.value_texts.size() ? &block.value_texts[k] : nullptr,
                               layout);
            breaks.end_line();
        }
    }
    return out;
}

bool write_constraints(const std::string& path, const Constraints& constraints, ConstraintsLayout layout) {
    return write_file_atomically(path, constraints_text(constraints, layout));
}

ReadResult<LoadCaseCombinations> read_load_case_combinations(const std::string& path) {
    FILE* file = platform::open_input_file(path, "r");
    if (!file) return FormatError{path, 0, platform::unreadable_input_text(path)};
    LoadCaseCombinations combinations;
    std::string text;
    long line_number = 0;
    // Starts as a success holding an empty list; an error replaces it, and the loops test it to
    // know when to stop.
    ReadResult<LoadCaseCombinations> result = combinations;
    while (read_text_line(file, text)) {
        ++line_number;
        if (split_words(text).empty()) continue;
        long count = 0;
        FieldScanner head(text);
        if (!head.next_long(count) || count < 0) {
            result = FormatError{path, line_number, "a combination must begin with its number of load cases"};
            break;
        }
        std::vector<long> cases;
        // The lines "2", "1", "3" give the combination {1, 3}; a count of 0 gives an empty one.
        for (long i = 0; i < count; ++i) {
            long number = 0;
            if (!read_text_line(file, text)) {
                result = FormatError{path, line_number, "the file ends inside a combination"};
                break;
            }
            ++line_number;
            FieldScanner scan(text);
            if (!scan.next_long(number)) {
                result = FormatError{path, line_number, "a load-case number is expected"};
                break;
            }
            cases.push_back(number);
        }
        // The breaks above leave only the inner loop; this one ends the reading, so a partly read
        // combination is never added.
        if (!result) break;
        combinations.push_back(std::move(cases));
    }
    // Errors found while reading break out of the loops instead of returning, so that the file is
    // closed here in every case.
    std::fclose(file);
    if (!result) return result;
    return combinations;
}

std::string load_case_combinations_text(const LoadCaseCombinations& combinations) {
    std::string out;
    for (const std::vector<long>& cases : combinations) {
        out += std::to_string(cases.size());
        out += '\n';
        for (long number : cases) {
            out += std::to_string(number);
            out += '\n';
        }
    }
    return out;
}

bool write_load_case_combinations(const std::string& path, const LoadCaseCombinations& combinations) {
    return write_file_atomically(path, load_case_combinations_text(combinations));
}
