/*
 * Turns surface-load text into blocks of rows and back, with the element's type deciding how many
 * load values and node numbers a row carries. Reading goes line by line: a header gives the row
 * count, the row parser checks that many lines against the model, and the first refusal ends the
 * read with file name and line number. Writing walks the same blocks through small append helpers
 * that choose number formats and blanks by layout. The type is not stored in the text, so reader
 * and writer need models that agree on it.
 */
#include "formats/surface_loads_file.h"

#include "platform/input_file.h"

#include "formats/element_types.h"
#include "formats/numbers.h"
#include "formats/file_reading.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// Searches in file order, so the first of several blocks with the same number is found, and 0
// finds the first block without a load case. The pointer refers into `blocks` and may dangle once
// that vector grows.
const SurfaceLoadBlock* SurfaceLoads::find_case(long load_case) const {
    for (const SurfaceLoadBlock& block : blocks)
        if (block.load_case == load_case) return &block;
    return nullptr;
}

namespace {

// True when `nodes` are those of one face or edge of an element of `type` whose node
// numbers are `element`, in any order; a type without faces takes any.
bool names_a_face(int type, const std::int32_t* element, const std::vector<long>& nodes) {
    const std::vector<ElementFace>& faces = element_faces(type);
    // Without listed faces or node numbers there is nothing to compare, so the row passes.
    if (faces.empty() || element == nullptr) return true;
    // Sorts a copy, because the row keeps its own order for writing. With element nodes 10 20 30
    // 40 and a face at positions 0, 1, 2, the row 30 10 20 sorts to 10 20 30 and matches; 10 10 20
    // does not, as repeats count.
    std::vector<long> wanted(nodes);
    std::sort(wanted.begin(), wanted.end());
    std::vector<long> have;
    for (const ElementFace& face : faces) {
        if (face.nodes.size() != wanted.size()) continue;
        have.clear();
        for (int position : face.nodes) have.push_back(element[position]);
        std::sort(have.begin(), have.end());
        if (have == wanted) return true;
    }
    return false;
}

}  // namespace

// Takes the fields from left to right with one scanner. The element is range-checked before its
// type is asked for, and the type then fixes how many fields must follow. After a refusal `row`
// may hold the part read so far.
bool parse_surface_load_row(const std::string& line, const SurfaceLoadModel& model, SurfaceLoadRow& row,
                            std::string& why) {
    // Clears a reused row, whose `nodes` would otherwise keep earlier numbers in front of the new
    // ones.
    row = SurfaceLoadRow{};
    FieldScanner scan(line);
    if (!scan.next_long(row.element)) {
        why = "the row does not begin with an element number";
        return false;
    }
    if (row.element < 1 || row.element > model.element_count) {
        why = "element " + std::to_string(row.element) + " is not in the model";
        return false;
    }
    const int type = model.element_type ? model.element_type(row.element) : 0;
    const SurfaceRowLayout layout = surface_row_layout(type);
    // Slots the type does not fill stay 0, which gives unused tangentials their zero.
    // `load_values` must not exceed these three slots.
    double values[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < layout.load_values; ++k) {
        // next_double accepts inf and nan, so finiteness needs its own test.
        if (!scan.next_double(values[k]) || !std::isfinite(values[k])) {
            why = "a row of element type " + std::to_string(type) + " needs " + std::to_string(layout.load_values) +
                " load values";
            return false;
        }
    }
    row.pressure = values[0];
    row.tangential1 = values[1];
    row.tangential2 = values[2];
    for (int k = 0; k < layout.node_count; ++k) {
        long node = 0;
        if (!scan.next_long(node)) {
            why = "a row of element type " + std::to_string(type) + " needs " + std::to_string(layout.node_count) +
                " node numbers";
            return false;
        }
        if (node < 1 || node > model.node_count) {
            why = "node " + std::to_string(node) + " is not in the model";
            return false;
        }
        row.nodes.push_back(node);
    }
    // Needs the complete node list, hence its place at the end.
    if (model.element_nodes && !layout.element_nodes && layout.node_count > 0 &&
        !names_a_face(type, model.element_nodes(row.element), row.nodes)) {
        why = "the nodes are no face of element " + std::to_string(row.element);
        return false;
    }
    return true;
}

ReadResult<SurfaceLoads> read_surface_loads(FILE* file, const std::string& name, const SurfaceLoadModel& model,
                                            long max_blocks) {
    SurfaceLoads loads;
    std::string line, why;
    long line_number = 0;
    // The limit is tested before a line is taken, so the stream is left right behind the last
    // wanted block.
    while (max_blocks <= 0 || static_cast<long>(loads.blocks.size()) < max_blocks) {
        if (!read_text_line(file, line)) break;
        ++line_number;
        if (const char* why_not = nul_byte_refusal(line)) return FormatError{name, line_number, why_not};
        const std::vector<std::string> words = split_words(line);
        // Blank lines are passed over here only: inside a block one counts as a row and is refused
        // for lack of an element number.
        if (words.empty()) continue;
        SurfaceLoadBlock block;
        long count = 0;
        FieldScanner scan(line);
        if (!scan.next_long(count) || count < 0)
            return FormatError{name, line_number, "a block header must begin with its row count"};
        // Older converters wrote a remark after the count ("1 surface loads via VYKG"):
        // such a block belongs to no load case.
        int number = 0;
        // "3 2 wind" gives three rows of load case 2 named "wind"; further words are dropped. In
        // "3 0 wind" the 0 is no case number, so the name is not taken either.
        if (words.size() >= 2 && parse_int32(words[1], number) && number >= 1) {
            block.load_case = number;
            if (words.size() >= 3) block.name = words[2];
        }
        // `line_number` moves on with the rows, while a block that ends early is reported with its
        // header's line too.
        const long header_line = line_number;
        // Nothing is reserved from `count`, so an overlarge one ends in the cut-short refusal and
        // not in a huge allocation.
        for (long i = 0; i < count; ++i) {
            if (!read_text_line(file, line)) return block_cut_short(name, line_number, header_line, count, "rows", i);
            ++line_number;
            if (const char* why_not = nul_byte_refusal(line)) return FormatError{name, line_number, why_not};
            SurfaceLoadRow row;
            if (!parse_surface_load_row(line, model, row, why)) return FormatError{name, line_number, why};
            block.rows.push_back(std::move(row));
        }
        loads.blocks.push_back(std::move(block));
    }
    return loads;
}

ReadResult<SurfaceLoads> read_surface_loads(const std::string& path, const SurfaceLoadModel& model, long max_blocks) {
    return read_opened_file(path, "r", [&](FILE* file) { return read_surface_loads(file, path, model, max_blocks); });
}

// Stops at the first header, so the count does not promise that the rows follow.
ReadResult<long> read_first_surface_load_count(const std::string& path) {
    FILE* file = platform::open_input_file(path, "r");
    if (!file) return FormatError{path, 0, platform::unreadable_input_text(path)};
    std::string line;
    long line_number = 0;
    // The first line with words holds the count; an empty file holds no load.
    bool found = false;
    bool readable = false;
    long count = 0;
    while (!found && read_text_line(file, line)) {
        ++line_number;
        if (split_words(line).empty() && !nul_byte_refusal(line)) continue;
        found = true;
        FieldScanner scan(line);
        readable = !nul_byte_refusal(line) && scan.next_long(count) && count >= 0;
    }
    // Closed before the outcome is judged, so that the three returns below share one close.
    std::fclose(file);
    if (!found) return 0L;
    if (!readable) return FormatError{path, line_number, "a block header must begin with its row count"};
    return count;
}

namespace {

// Covers group_pressures as well, which therefore shares the importers' tangential format and node
// spacing.
bool is_converter(SurfaceLoadsLayout layout) { return layout != SurfaceLoadsLayout::program; }

// A 64-bit long takes at most 20 characters with its sign, so the conversion cannot run out of
// room and its error code is not tested.
void append_integer(std::string& out, long value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Only group_pressures loses digits: 1234567 becomes 1.23457e+06 and reads back as 1234570.
void append_pressure(std::string& out, double value, SurfaceLoadsLayout layout) {
    if (layout == SurfaceLoadsLayout::program)
        append_double(out, value);
    else if (layout == SurfaceLoadsLayout::group_pressures)
        out += format_lg(value);
    else
        append_fixed_or_shortest(out, value);
}

void append_tangential(std::string& out, double value, SurfaceLoadsLayout layout) {
    // An unused tangential value keeps the zero that the files always showed.
    if (value == 0.0 && !std::signbit(value))
        out += is_converter(layout) ? "0." : "0.0";
    else if (is_converter(layout))
        append_fixed_or_shortest(out, value);
    else
        append_double(out, value);
}

// A row without its line break.
void append_row_fields(std::string& out, const SurfaceLoadRow& row, int element_type, SurfaceLoadsLayout layout) {
    const SurfaceRowLayout row_layout = surface_row_layout(element_type);
    append_integer(out, row.element);
    out += ' ';
    append_pressure(out, row.pressure, layout);
    const double tangential[2] = {row.tangential1, row.tangential2};
    // `load_values` counts the pressure too, so k starts at 1: a type with 3 values writes both
    // tangentials, one with 1 writes neither.
    for (int k = 1; k < row_layout.load_values; ++k) {
        out += ' ';
        append_tangential(out, tangential[k - 1], layout);
    }
    if (is_converter(layout)) {
        for (long node : row.nodes) {
            out += ' ';
            append_integer(out, node);
        }
        return;
    }
    out += ' ';
    // Nodes 5 and 7 come out as " 5 7 " for other types, but as "  5 7" for plate8: two blanks in
    // front, none behind.
    const bool blank_before = element_type == ::element_type::plate8;
    for (long node : row.nodes) {
        if (blank_before) out += ' ';
        append_integer(out, node);
        if (!blank_before) out += ' ';
    }
}

}  // namespace

std::string surface_load_row_text(const SurfaceLoadRow& row, int element_type) {
    std::string out;
    append_row_fields(out, row, element_type, SurfaceLoadsLayout::program);
    out += '\n';
    return out;
}

std::string surface_loads_text(const SurfaceLoads& loads, const SurfaceLoadModel& model, SurfaceLoadsLayout layout) {
    const bool break_before = layout == SurfaceLoadsLayout::ansys_converter;
    std::string out;
    LineBreaks breaks(out, break_before);
    std::size_t rows = 0;
    // Counts the lines, one header per block included. The 48 bytes per line are just an estimate
    // for the reservation; longer lines still fit, as the string grows.
    for (const SurfaceLoadBlock& block : loads.blocks) rows += block.rows.size() + 1;
    out.reserve(rows * 48);
    for (const SurfaceLoadBlock& block : loads.blocks) {
        breaks.begin_line();
        out += std::to_string(block.rows.size());
        // A name goes out only behind a load case, since the reader would not take it from a bare
        // count line.
        if (block.load_case > 0) {
            out += layout == SurfaceLoadsLayout::group_pressures ? "  " : " ";
            out += std::to_string(block.load_case);
            if (!block.name.empty()) {
                out += ' ';
                out += block.name;
            }
        }
        breaks.end_line();
        for (const SurfaceLoadRow& row : block.rows) {
            // The writer refuses no row: an element outside the model is written with the layout
            // of type 0, and `element_type` is not called for it.
            const int type = model.element_type && row.element >= 1 && row.element <= model.element_count
                ? model.element_type(row.element)
                : 0;
            breaks.begin_line();
            append_row_fields(out, row, type, layout);
            breaks.end_line();
        }
    }
    return out;
}

bool write_surface_loads(const std::string& path, const SurfaceLoads& loads, const SurfaceLoadModel& model,
                         SurfaceLoadsLayout layout) {
    return write_file_atomically(path, surface_loads_text(loads, model, layout));
}
