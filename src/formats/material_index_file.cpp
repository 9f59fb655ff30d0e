/*
 * Holds the material index as a list of lines, so that a line which is no record comes through
 * reading, editing and writing unchanged. Reading stores the raw text of each line and, for a
 * record, the fields parsed from it. Appending and replacing build text and fields together from
 * one record, and writing puts out the text alone. A record changed directly in the list therefore
 * reaches the file only when its text is rebuilt too.
 */
#include "formats/material_index_file.h"

#include "platform/input_file.h"

#include <climits>
#include <cstdio>
#include <string_view>

#include "formats/file_reading.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"

namespace {

bool begins_with_digit(std::string_view line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

// Splits a record line at its ";" into the six fields; a field without its closing
// ";" is left empty. The number is the line's leading digits. False when it does
// not fit.
bool parse_record(std::string_view line, MaterialIndexRecord& record) {
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // The scanner gets the digits alone, so what follows them cannot affect the number.
    FieldScanner number(line.substr(0, digits));
    if (!number.next_long(record.number)) return false;
    std::string* const fields[] = {&record.short_name, &record.designation, &record.notice, &record.german_name,
                                   &record.english_name};
    // Fields start after the first ";", so anything between the digits and it is dropped:
    // "12ab;S1;" gives number 12 and short name "S1".
    std::size_t start = line.find(';');
    for (std::string* field : fields) {
        if (start == std::string_view::npos) break;
        const std::size_t end = line.find(';', start + 1);
        if (end == std::string_view::npos) break;
        field->assign(line.substr(start + 1, end - start - 1));
        // The ";" that closes one field opens the next, so "5;;x;" leaves the short name empty and
        // makes "x" the designation.
        start = end;
    }
    return true;
}

}  // namespace

std::vector<MaterialIndexRecord> MaterialIndex::records() const {
    std::vector<MaterialIndexRecord> out;
    for (const MaterialIndexLine& line : lines)
        if (line.is_record) out.push_back(line.record);
    return out;
}

// The pointer leads into the list itself, so it must not be used after lines are appended or
// removed.
const MaterialIndexRecord* MaterialIndex::find(long number) const {
    for (const MaterialIndexLine& line : lines)
        if (line.is_record && line.record.number == number) return &line.record;
    return nullptr;
}

// Gaps are not filled: records 3 and 7 give 8.
long MaterialIndex::next_number() const {
    long highest = 0;
    for (const MaterialIndexLine& line : lines)
        if (line.is_record && line.record.number > highest) highest = line.record.number;
    return highest < LONG_MAX ? highest + 1 : 0;
}

void MaterialIndex::append(const MaterialIndexRecord& record) {
    lines.push_back({material_index_line(record), true, record});
}

bool MaterialIndex::replace(const MaterialIndexRecord& record) {
    bool found = false;
    for (MaterialIndexLine& line : lines) {
        if (!line.is_record || line.record.number != record.number) continue;
        // The line is built anew, so text that stood after its sixth ";" is lost, while its place
        // in the file stays.
        line = {material_index_line(record), true, record};
        found = true;
    }
    return found;
}

int MaterialIndex::remove(long number) {
    int removed = 0;
    // Running from the end keeps the indices still to be visited valid after an erase.
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i].is_record && lines[i].record.number == number) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            ++removed;
        }
    }
    return removed;
}

ReadResult<MaterialIndex> read_material_index(const std::string& path) {
    return read_file_lines(path, [&](LineSource& source) -> ReadResult<MaterialIndex> {
        MaterialIndex index;
        std::string_view line;
        while (source.next(line)) {
            MaterialIndexLine entry;
            entry.text.assign(line);
            if (begins_with_digit(line)) {
                entry.is_record = true;
                if (!parse_record(line, entry.record))
                    return FormatError{path, source.line_number(), "the material number is too large"};
            }
            index.lines.push_back(std::move(entry));
        }
        return index;
    });
}

// Fields are joined as they are, so none may hold a ";" or a line break: a short name "a;b" would
// read back as "a" with "b" as the designation.
std::string material_index_line(const MaterialIndexRecord& record) {
    return std::to_string(record.number) + ';' + record.short_name + ';' + record.designation + ';' + record.notice +
        ';' + record.german_name + ';' + record.english_name + ';';
}

std::string format_material_index(const MaterialIndex& index) {
    std::string text;
    for (const MaterialIndexLine& line : index.lines) text += line.text + '\n';
    return text;
}

bool write_material_index(const std::string& path, const MaterialIndex& index) {
    return write_file_atomically(path, format_material_index(index));
}

std::string database_material_file_path(const std::string& data_folder, long number) {
    return data_folder + "/mat/" + std::to_string(number) + ".csv";
}
