#include "formats/material_assignment_file.h"

#include "platform/input_file.h"

#include <cstdio>
#include <string_view>

#include "formats/text_lines.h"
#include "platform/atomic_file.h"

namespace {

// Moves the rows out of `lines` when `stop` is given, so the caller has to return at once and not
// use them again. Without `stop` the rows are left alone and go with the caller's local file.
FormatError stopped(const std::string& path, long line, const std::string& message, MaterialAssignmentFault fault,
                    std::vector<MaterialAssignmentLine>& lines, MaterialAssignmentStop* stop) {
    if (stop) {
        stop->fault = fault;
        stop->lines_before = std::move(lines);
    }
    return FormatError{path, line, message};
}

}  // namespace

ReadResult<MaterialAssignmentFile> read_material_assignment_file(const std::string& path,
                                                                 MaterialAssignmentStop* stop) {
    MaterialAssignmentFile file;
    FILE* in = platform::open_input_file(path, "rb");
    if (!in)
        return stopped(path, 0, platform::unreadable_input_text(path), MaterialAssignmentFault::missing_or_empty,
                       file.lines, stop);
    LineSource source(in);
    std::string_view line;
    if (!source.next(line)) {
        std::fclose(in);
        // An empty file shares its fault with one that cannot be opened; the line tells them
        // apart, 1 here and 0 there.
        return stopped(path, 1, "the file is empty", MaterialAssignmentFault::missing_or_empty, file.lines, stop);
    }
    FieldScanner count_field(line);
    long count = 0;
    // A count of 0 is valid and gives a file without rows; a negative one is treated like a
    // missing one.
    if (!count_field.next_long(count) || count < 0) {
        std::fclose(in);
        return stopped(path, 1, "no row count", MaterialAssignmentFault::no_count, file.lines, stop);
    }
    // Set before the rows are read, so that a stop at a later row can also tell how many rows were
    // announced.
    if (stop) stop->count = count;
    // The rows are added as their lines arrive and no room is reserved from the count, so a huge
    // count in a short file ends at the first missing line.
    for (long i = 0; i < count; ++i) {
        if (!source.next(line)) {
            std::fclose(in);
            return stopped(path, i + 2,
                           "the file ends before row " + std::to_string(i + 1) + " of " + std::to_string(count),
                           MaterialAssignmentFault::cut_short, file.lines, stop);
        }
        std::vector<std::string> words = split_words(line);
        if (words.size() < 6) {
            std::fclose(in);
            return stopped(path, i + 2, "a row needs six fields", MaterialAssignmentFault::short_row, file.lines, stop);
        }
        // The words are assigned by position, so their order must match the member order of
        // MaterialAssignmentLine.
        file.lines.push_back({std::move(words[0]), std::move(words[1]), std::move(words[2]), std::move(words[3]),
                              std::move(words[4]), std::move(words[5])});
    }
    std::fclose(in);
    return file;
}

ReadResult<std::vector<MaterialRange>> read_material_ranges(const std::string& path) {
    ReadResult<MaterialAssignmentFile> file = read_material_assignment_file(path);
    if (!file) return file.error();
    std::vector<MaterialRange> ranges;
    long line_number = 1;
    for (const MaterialAssignmentLine& line : file->lines) {
        ++line_number;
        MaterialRange range;
        // Pairs each text with the number it fills, so that one loop checks all five alike. They
        // stand in file order, so the leftmost bad field of a row is the one reported.
        const std::pair<const std::string*, std::int32_t*> fields[] = {
            {&line.first_element, &range.first},
            {&line.last_element, &range.last},
            {&line.integration_order, &range.integration_order},
            {&line.part, &range.part},
            {&line.law, &range.law}};
        for (const auto& [text, value] : fields) {
            int number = 0;
            if (!parse_int32(*text, number))
                return FormatError{path, line_number, "\"" + *text + "\" is no whole number"};
            *value = number;
        }
        range.material_file = line.material_file;
        ranges.push_back(std::move(range));
    }
    return ranges;
}

std::optional<FormatError> material_range_beyond_model(const std::string& path,
                                                       const std::vector<MaterialRange>& ranges, long element_count) {
    // A model without elements (a project still being built) takes any rows.
    if (element_count < 1) return std::nullopt;
    long line = 1;
    for (const MaterialRange& range : ranges) {
        ++line;
        // Both ends count as inside: in a model of 10 elements the row 1 to 10 fits, while 0 to 4
        // and 8 to 11 are reported.
        const auto inside = [element_count](long element) { return element >= 1 && element <= element_count; };
        if (inside(range.first) && inside(range.last)) continue;
        return FormatError{path, line,
                           "elements " + std::to_string(range.first) + " to " + std::to_string(range.last) +
                               " do not lie among the " + std::to_string(element_count) + " elements of the model"};
    }
    return std::nullopt;
}

std::string format_material_assignment_file(const MaterialAssignmentFile& file, MaterialAssignmentLayout layout) {
    const bool converter = layout == MaterialAssignmentLayout::ansys_converter;
    // The count comes from the rows themselves, so it cannot disagree with what follows.
    std::string text = std::to_string(file.lines.size()) + (converter ? " \n" : "\n");
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const MaterialAssignmentLine& line = file.lines[i];
        // The converter layout puts the break before a row instead of behind it. The first row
        // needs none because the count line already ends with one, and so the last row stays open:
        // "2 \n", row, "\n", row.
        if (converter && i > 0) text += '\n';
        text += line.first_element + ' ' + line.last_element + ' ' + line.integration_order + ' ' + line.part + ' ' +
            line.law + ' ' + line.material_file;
        if (!converter) text += '\n';
    }
    return text;
}

bool write_material_assignment_file(const std::string& path, const MaterialAssignmentFile& file,
                                    MaterialAssignmentLayout layout) {
    return write_file_atomically(path, format_material_assignment_file(file, layout));
}

// "mat" anywhere in the name rules it out, not only at its start. `number` is written only on
// success, so a caller's earlier value survives a false. A name without a "." is scanned whole.
bool database_material_number(const std::string& material_file, long& number) {
    if (contains(material_file, "mat")) return false;
    // The number stands before the first ".": "17.csv".
    FieldScanner scan(std::string_view(material_file).substr(0, material_file.find('.')));
    long value = 0;
    if (!scan.next_long(value)) return false;
    number = value;
    return true;
}
