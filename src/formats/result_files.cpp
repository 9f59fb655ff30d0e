#include "formats/result_files.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "formats/numbers.h"
#include "formats/result_io.h"
#include "formats/text_lines.h"

using result_io::append_column;
using result_io::append_field;
using result_io::is_blank;
using result_io::NumberedLines;
using result_io::TextSink;

namespace {

constexpr std::size_t column = result_column_width;

void append_node_number(std::string& out, long node) {
    char text[24];
    std::snprintf(text, sizeof text, "%7ld", node);
    out += text;
}

template <class Write>
bool write_streamed(const std::string& path, Write write) {
    TextSink sink(path);
    write(sink);
    return sink.commit();
}

template <class Write>
std::string collected(Write write) {
    TextSink sink;
    write(sink);
    return std::move(sink.text());
}

// true when no line but blank ones is left (a file may close with blank lines).
bool rest_is_blank(NumberedLines& lines) {
    std::string_view line;
    while (lines.next(line))
        if (!is_blank(line)) return false;
    return true;
}

bool parse_long(std::string_view text, long& value) {
    FieldScanner scan(text);
    long v = 0;
    if (!scan.next_long(v) || !scan.at_end()) return false;
    value = v;
    return true;
}

// ---- file_name::displacements ----

void put_displacements(const DisplacementFile& value, TextSink& sink) {
    std::string& out = sink.text();
    for (const DisplacementBlock& block : value.blocks) {
        for (const std::string& line : block.header) out += line + '\n';
        const std::size_t n = block.z.size();
        for (std::size_t i = 0; i < n; ++i) {
            append_node_number(out, static_cast<long>(i + 1));
            if (!value.plate) {
                append_column(out, block.x[i], column);
                append_column(out, block.y[i], column);
            }
            append_column(out, block.z[i], column);
            out += '\n';
            sink.line_done();
        }
    }
}

// ---- file_name::nodal_forces ----

void put_nodal_forces(const NodalForceFile& value, TextSink& sink) {
    std::string& out = sink.text();
    for (const std::string& line : value.head) out += line + '\n';
    for (std::size_t i = 0; i < value.forces.size(); ++i) {
        append_node_number(out, static_cast<long>(i + 1));
        for (double f : value.forces[i]) append_column(out, f, column);
        out += '\n';
        sink.line_done();
    }
    for (const std::string& line : value.tail) out += line + '\n';
}

// ---- file_name::gauss_stresses ----

void put_gauss_stresses(const GaussStressFile& value, TextSink& sink) {
    std::string& out = sink.text();
    for (const GaussStressBlock& block : value.blocks) {
        out += std::to_string(block.layout) + ' ' + std::to_string(block.integration_order) + ' ' +
            std::to_string(block.criterion);
        if (!block.case_word.empty()) out += ' ' + block.case_word;
        if (block.load_case) append_field(out, *block.load_case);
        out += '\n';
        for (const GaussPoint& p : block.points) {
            append_double(out, p.x);
            append_field(out, p.y);
            if (block.layout != 2) append_field(out, p.z);
            append_field(out, p.stress);
            out += '\n';
            sink.line_done();
        }
    }
}

// ---- file_name::stresses ----

void put_corner_stresses(const CornerStressFile& value, TextSink& sink) {
    std::string& out = sink.text();
    for (const CornerStressBlock& block : value.blocks) {
        out += std::to_string(block.corners.size()) + ' ' + std::to_string(block.criterion);
        if (!block.case_word.empty()) out += ' ' + block.case_word;
        if (block.load_case) append_field(out, *block.load_case);
        out += '\n';
        for (const CornerStress& c : block.corners) {
            out += std::to_string(c.node) + ' ' + std::to_string(c.element);
            append_field(out, c.stress);
            out += '\n';
            sink.line_done();
        }
        out += std::to_string(block.elements.size()) + '\n';
        for (const ElementStress& e : block.elements) {
            out += std::to_string(e.element);
            append_field(out, e.stress);
            out += '\n';
            sink.line_done();
        }
    }
}

// "word case" after the numbers of a stress header: the word alone is no case.
bool header_case(const std::vector<std::string>& words, std::size_t at, std::string& word,
                 std::optional<long>& load_case) {
    if (words.size() <= at) return true;
    word = words[at];
    if (words.size() <= at + 1) return true;
    long number = 0;
    if (!parse_long(words[at + 1], number)) return false;
    load_case = number;
    return true;
}

bool is_gauss_header(std::string_view line) {
    const std::string word = word_at(line, 3);
    double value = 0.0;
    return !word.empty() && !parse_double(word, value);
}

// Results are numbers: "nan" or "inf" in a file is a damage, not a value to draw.
bool all_finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

const char* const not_finite = "a value is not a finite number";

// A read that reached the end of its lines, unless the last of them lacks its line
// break: every writer ends its lines, so the file was cut off there.
template <class T>
ReadResult<T> whole(const NumberedLines& lines, ReadResult<T> result) {
    if (result.ok() && lines.ended_mid_line())
        return lines.error("the last line has no line end: the file is cut short");
    return result;
}

}  // namespace

std::optional<long> displacement_block_case(const DisplacementBlock& block) {
    long value = 0;
    if (!parse_long(word_at(block.header[2], 1), value)) return std::nullopt;
    return value;
}

std::optional<double> displacement_block_frequency(const DisplacementBlock& block) {
    double value = 0.0;
    if (!parse_double(word_at(block.header[2], 1), value)) return std::nullopt;
    return value;
}

static ReadResult<DisplacementFile> displacement_lines(NumberedLines& lines, long node_count, bool plate) {
    DisplacementFile value;
    value.plate = plate;
    const std::size_t n = node_count > 0 ? static_cast<std::size_t>(node_count) : 0;
    std::string_view line;
    while (lines.next(line)) {
        // Blank lines where a block would begin may close the file.
        bool blank = is_blank(line);
        DisplacementBlock block;
        const std::size_t number = value.blocks.size() + 1;
        block.header[0] = std::string(line);
        for (std::size_t h = 1; h < 5; ++h) {
            if (!lines.next(line)) {
                if (blank) return value;
                return lines.cut_short("block " + std::to_string(number) + " ends in its header");
            }
            blank = blank && is_blank(line);
            block.header[h] = std::string(line);
        }
        block.x.assign(n, 0.0);
        block.y.assign(n, 0.0);
        block.z.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            if (!lines.next(line)) {
                if (blank) return value;
                return lines.cut_short("block " + std::to_string(number) + " ends after " + std::to_string(i) + " of " +
                                       std::to_string(n) + " node lines");
            }
            FieldScanner scan(line);
            long node = 0;
            const bool ok = plate ? scan.next_long(node) && scan.next_double(block.z[i])
                                  : scan.next_long(node) && scan.next_double(block.x[i]) &&
                    scan.next_double(block.y[i]) && scan.next_double(block.z[i]);
            if (!ok) {
                const FormatError error =
                    lines.error(plate ? "a node line needs the node number and the deflection"
                                      : "a node line needs the node number and three displacements");
                if (blank && is_blank(line) && rest_is_blank(lines)) return value;
                return error;
            }
            if (!all_finite({block.x[i], block.y[i], block.z[i]})) return lines.error(not_finite);
        }
        value.blocks.push_back(std::move(block));
    }
    return value;
}

ReadResult<DisplacementFile> read_displacement_file(FILE* file, const std::string& name, long node_count, bool plate) {
    NumberedLines lines(file, name);
    return whole(lines, displacement_lines(lines, node_count, plate));
}

ReadResult<DisplacementFile> read_displacement_file(const std::string& path, long node_count, bool plate) {
    return result_io::read_from_path(path, "rb",
                                     [&](FILE* file) { return read_displacement_file(file, path, node_count, plate); });
}

std::string displacement_file_text(const DisplacementFile& value) {
    return collected([&](TextSink& sink) { put_displacements(value, sink); });
}

bool write_displacement_file(const std::string& path, const DisplacementFile& value) {
    return write_streamed(path, [&](TextSink& sink) { put_displacements(value, sink); });
}

ReadResult<std::vector<DisplacementRecord>> read_displacement_binary(FILE* file, const std::string& name,
                                                                     long node_count) {
    const std::size_t n = node_count > 0 ? static_cast<std::size_t>(node_count) : 0;
    const std::size_t size = 4 + 24 * n;
    std::vector<DisplacementRecord> records;
    std::vector<unsigned char> bytes(size);
    for (;;) {
        const std::size_t got = std::fread(bytes.data(), 1, size, file);
        if (got == 0) break;
        if (got < size)
            return FormatError{name, 0,
                               "record " + std::to_string(records.size() + 1) + " is cut short after " +
                                   std::to_string(got) + " of " + std::to_string(size) + " bytes"};
        DisplacementRecord record;
        record.load_case = result_io::int32_at(bytes.data());
        result_io::read_xyz_runs(bytes.data() + 4, n, record.x, record.y, record.z);
        for (const std::vector<double>* run : {&record.x, &record.y, &record.z})
            for (double v : *run)
                if (!std::isfinite(v))
                    return FormatError{name, 0, "record " + std::to_string(records.size() + 1) + ": " + not_finite};
        records.push_back(std::move(record));
    }
    if (std::ferror(file)) return FormatError{name, 0, "cannot be read"};
    return records;
}

ReadResult<std::vector<DisplacementRecord>> read_displacement_binary(const std::string& path, long node_count) {
    return result_io::read_from_path(path, "rb",
                                     [&](FILE* file) { return read_displacement_binary(file, path, node_count); });
}

std::string displacement_binary_bytes(const std::vector<DisplacementRecord>& records) {
    std::string bytes;
    for (const DisplacementRecord& record : records) {
        result_io::append_int32(bytes, record.load_case);
        result_io::append_xyz_runs(bytes, record.x, record.y, record.z);
    }
    return bytes;
}

bool write_displacement_binary(const std::string& path, const std::vector<DisplacementRecord>& records) {
    return write_file_atomically(path, displacement_binary_bytes(records));
}

static ReadResult<NodalForceFile> nodal_force_lines(NumberedLines& lines, long node_count) {
    NodalForceFile value;
    std::string_view line;
    int dashed = 0;
    while (dashed < 2) {
        if (!lines.next(line))
            return lines.cut_short(dashed == 0 ? "no line of dashes before the node lines"
                                               : "no second line of dashes before the node lines");
        value.head.emplace_back(line);
        if (contains(line, "-------")) ++dashed;
    }
    for (int skipped = 0; skipped < 3; ++skipped) {
        if (!lines.next(line)) return lines.cut_short("the file ends before its node lines");
        value.head.emplace_back(line);
    }
    const std::size_t n = node_count > 0 ? static_cast<std::size_t>(node_count) : 0;
    value.forces.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!lines.next(line))
            return lines.cut_short("the file ends after " + std::to_string(i) + " of " + std::to_string(n) +
                                   " node lines");
        FieldScanner scan(line);
        long node = 0;
        std::array<double, 3>& f = value.forces[i];
        if (!scan.next_long(node) || !scan.next_double(f[0]) || !scan.next_double(f[1]) || !scan.next_double(f[2]))
            return lines.error("a node line needs the node number and three forces");
        if (!all_finite({f[0], f[1], f[2]})) return lines.error(not_finite);
    }
    while (lines.next(line)) value.tail.emplace_back(line);
    return value;
}

ReadResult<NodalForceFile> read_nodal_force_file(FILE* file, const std::string& name, long node_count) {
    NumberedLines lines(file, name);
    return whole(lines, nodal_force_lines(lines, node_count));
}

ReadResult<NodalForceFile> read_nodal_force_file(const std::string& path, long node_count) {
    return result_io::read_from_path(path, "rb",
                                     [&](FILE* file) { return read_nodal_force_file(file, path, node_count); });
}

std::string nodal_force_file_text(const NodalForceFile& value) {
    return collected([&](TextSink& sink) { put_nodal_forces(value, sink); });
}

bool write_nodal_force_file(const std::string& path, const NodalForceFile& value) {
    return write_streamed(path, [&](TextSink& sink) { put_nodal_forces(value, sink); });
}

// A block of fewer points than the structure's elements have was cut off after its
// last line `last_line`.
static std::optional<FormatError> gauss_block_short(const NumberedLines& lines, const GaussStressBlock& block,
                                                    std::size_t number, long last_line,
                                                    const GaussPointCount& points_of) {
    if (!points_of || block.integration_order == 0) return std::nullopt;
    const std::optional<long> expected = points_of(block.integration_order);
    const long found = static_cast<long>(block.points.size());
    if (!expected || found >= *expected) return std::nullopt;
    return FormatError{lines.name(), last_line + 1,
                       "block " + std::to_string(number) + " ends after " + std::to_string(found) + " of the " +
                           std::to_string(*expected) +
                           " Gauss points of the structure's elements: the file is cut short"};
}

static ReadResult<GaussStressFile> gauss_stress_lines(NumberedLines& lines, const GaussPointCount& points_of) {
    GaussStressFile value;
    std::string_view line;
    long last_line = 0;  // the current block's last line
    while (lines.next(line)) {
        if (is_blank(line)) continue;
        if (value.blocks.empty() || is_gauss_header(line)) {
            if (!value.blocks.empty()) {
                if (auto error =
                        gauss_block_short(lines, value.blocks.back(), value.blocks.size(), last_line, points_of))
                    return *error;
            }
            const std::vector<std::string> words = split_words(line);
            GaussStressBlock block;
            if (words.size() < 3 || !parse_int32(words[0], block.layout) ||
                !parse_int32(words[1], block.integration_order) || !parse_int32(words[2], block.criterion) ||
                !header_case(words, 3, block.case_word, block.load_case))
                return lines.error(
                    "a block header needs layout, integration order, criterion, a word and "
                    "the load case");
            value.blocks.push_back(std::move(block));
            last_line = lines.line_number();
            continue;
        }
        GaussStressBlock& block = value.blocks.back();
        GaussPoint p;
        FieldScanner scan(line);
        const bool ok = block.layout == 2
            ? scan.next_double(p.x) && scan.next_double(p.y) && scan.next_double(p.stress)
            : scan.next_double(p.x) && scan.next_double(p.y) && scan.next_double(p.z) && scan.next_double(p.stress);
        // A last line that lost its end lost its fields with it: name the cut, not the fields.
        if (!ok && lines.ended_mid_line()) return lines.error("the last line has no line end: the file is cut short");
        if (!ok)
            return lines.error(block.layout == 2 ? "a point line needs x, y and the stress"
                                                 : "a point line needs x, y, z and the stress");
        if (!all_finite({p.x, p.y, p.z, p.stress})) return lines.error(not_finite);
        block.points.push_back(p);
        last_line = lines.line_number();
    }
    // A last line without its line break is the damage to name (see whole()).
    if (!value.blocks.empty() && !lines.ended_mid_line()) {
        if (auto error = gauss_block_short(lines, value.blocks.back(), value.blocks.size(), last_line, points_of))
            return *error;
    }
    return value;
}

ReadResult<GaussStressFile> read_gauss_stress_file(FILE* file, const std::string& name,
                                                   const GaussPointCount& points_of) {
    NumberedLines lines(file, name);
    return whole(lines, gauss_stress_lines(lines, points_of));
}

ReadResult<GaussStressFile> read_gauss_stress_file(const std::string& path, const GaussPointCount& points_of) {
    return result_io::read_from_path(path, "rb",
                                     [&](FILE* file) { return read_gauss_stress_file(file, path, points_of); });
}

std::string gauss_stress_file_text(const GaussStressFile& value) {
    return collected([&](TextSink& sink) { put_gauss_stresses(value, sink); });
}

bool write_gauss_stress_file(const std::string& path, const GaussStressFile& value) {
    return write_streamed(path, [&](TextSink& sink) { put_gauss_stresses(value, sink); });
}

static ReadResult<CornerStressFile> corner_stress_lines(NumberedLines& lines, const CornerBlockCheck& before_lines) {
    CornerStressFile value;
    std::string_view line;
    while (lines.next(line)) {
        if (is_blank(line)) {
            const FormatError error = lines.error("a blank line where a block header belongs");
            if (rest_is_blank(lines)) break;
            return error;
        }
        const std::string number = std::to_string(value.blocks.size() + 1);
        const std::vector<std::string> words = split_words(line);
        CornerStressBlock block;
        int corners = 0;
        if (words.size() < 2 || !parse_int32(words[0], corners) || corners < 0 ||
            !parse_int32(words[1], block.criterion) || !header_case(words, 2, block.case_word, block.load_case))
            return lines.error("a block header needs the corner count, the criterion and the load case");
        if (before_lines) before_lines(block, corners);
        // The counts come from the file: the vectors grow with the lines really there.
        for (int i = 0; i < corners; ++i) {
            if (!lines.next(line)) return lines.cut_short("block " + number + " ends in its corner lines");
            FieldScanner scan(line);
            CornerStress c;
            if (!scan.next_int(c.node) || !scan.next_int(c.element) || !scan.next_double(c.stress))
                return lines.error("a corner line needs node, element and stress");
            if (!std::isfinite(c.stress)) return lines.error(not_finite);
            block.corners.push_back(c);
        }
        int elements = 0;
        if (!lines.next(line)) return lines.cut_short("block " + number + " has no element count");
        FieldScanner count(line);
        if (!count.next_int(elements) || elements < 0) return lines.error("the element count is no number");
        for (int i = 0; i < elements; ++i) {
            if (!lines.next(line)) return lines.cut_short("block " + number + " ends in its element lines");
            FieldScanner scan(line);
            ElementStress e;
            if (!scan.next_int(e.element) || !scan.next_double(e.stress))
                return lines.error("an element line needs element and stress");
            if (!std::isfinite(e.stress)) return lines.error(not_finite);
            block.elements.push_back(e);
        }
        value.blocks.push_back(std::move(block));
    }
    return value;
}

ReadResult<CornerStressFile> read_corner_stress_file(FILE* file, const std::string& name,
                                                     const CornerBlockCheck& before_lines) {
    NumberedLines lines(file, name);
    return whole(lines, corner_stress_lines(lines, before_lines));
}

ReadResult<CornerStressFile> read_corner_stress_file(const std::string& path) {
    return result_io::read_from_path(path, "rb", [&](FILE* file) { return read_corner_stress_file(file, path); });
}

std::string corner_stress_file_text(const CornerStressFile& value) {
    return collected([&](TextSink& sink) { put_corner_stresses(value, sink); });
}

bool write_corner_stress_file(const std::string& path, const CornerStressFile& value) {
    return write_streamed(path, [&](TextSink& sink) { put_corner_stresses(value, sink); });
}
