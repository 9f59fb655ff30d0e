/*
 * Reads and writes the two result files of a free-vibration run, one as text and one as binary
 * records. The path overloads open the file and hand it to the FILE* overloads, which do the
 * parsing and use the name only in errors. Writing goes the other way: the whole content is built
 * in memory first, then handed to the atomic write. In both formats the position in a vector
 * stands for the number, so order must be kept.
 */
#include "formats/vibration_results.h"

#include "formats/numbers.h"
#include "formats/result_io.h"
#include "formats/text_lines.h"

using result_io::NumberedLines;

ReadResult<EigenfrequencyFile> read_eigenfrequency_file(FILE* file, const std::string& name) {
    NumberedLines lines(file, name);
    EigenfrequencyFile value;
    std::string_view line;
    if (!lines.next(line)) return lines.cut_short("the file has no title");
    value.title = std::string(line);
    if (!lines.next(line)) return lines.cut_short("the count of frequencies is missing");
    FieldScanner count_field(line);
    long count = 0;
    if (!count_field.next_long(count) || count < 0) return lines.error("the count of frequencies is no number");
    for (long m = 1; m <= count; ++m) {
        // With m = 3 of 5 missing, the message says the file ends after 2 of 5.
        if (!lines.next(line))
            return lines.cut_short("the file ends after " + std::to_string(m - 1) + " of " + std::to_string(count) +
                                   " frequencies");
        FieldScanner scan(line);
        long mode = 0;
        double frequency = 0.0;
        if (!scan.next_long(mode) || !scan.next_double(frequency))
            return lines.error("a line needs the mode number and its frequency");
        // Modes must run 1, 2, 3 without a gap, because only the index keeps the mode number
        // afterwards. A file with modes 1, 2, 4 fails on its third mode line with "mode 3
        // expected".
        if (mode != m) return lines.error("mode " + std::to_string(m) + " expected");
        value.frequencies.push_back(frequency);
    }
    return value;
}

ReadResult<EigenfrequencyFile> read_eigenfrequency_file(const std::string& path) {
    return result_io::read_from_path(path, "rb", [&](FILE* file) { return read_eigenfrequency_file(file, path); });
}

std::string eigenfrequency_file_text(const EigenfrequencyFile& value) {
    std::string out = value.title + '\n' + std::to_string(value.frequencies.size()) + '\n';
    for (std::size_t i = 0; i < value.frequencies.size(); ++i) {
        out += std::to_string(i + 1);
        result_io::append_field(out, value.frequencies[i]);
        out += '\n';
    }
    return out;
}

bool write_eigenfrequency_file(const std::string& path, const EigenfrequencyFile& value) {
    return write_file_atomically(path, eigenfrequency_file_text(value));
}

ReadResult<std::vector<ModeShape>> read_mode_shape_file(FILE* file, const std::string& name, long node_count) {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const std::size_t n = node_count > 0 ? static_cast<std::size_t>(node_count) : 0;
    // The file does not store its node count, so the caller's must match the run: 72 bytes are two
    // records of 36 for one node, but six of 12 for none.
    const std::size_t size = 4 + 8 + 24 * n;
    std::vector<ModeShape> shapes;
    std::vector<unsigned char> bytes(size);
    for (;;) {
        const std::size_t got = std::fread(bytes.data(), 1, size, file);
        // Nothing read means either the end after a whole record or a read error; ferror below
        // tells them apart.
        if (got == 0) break;
        if (got < size)
            return FormatError{name, 0,
                               "mode record " + std::to_string(shapes.size() + 1) + " is cut short after " +
                                   std::to_string(got) + " of " + std::to_string(size) + " bytes"};
        ModeShape shape;
        shape.mode = result_io::int32_at(bytes.data());
        shape.frequency = result_io::double_at(bytes.data() + 4);
        // With 10 nodes a record has 252 bytes: x starts at byte 12, y at 92 and z at 172.
        result_io::read_xyz_runs(bytes.data() + 12, n, shape.x, shape.y, shape.z);
        shapes.push_back(std::move(shape));
    }
    if (std::ferror(file)) return FormatError{name, 0, "cannot be read"};
    return shapes;
}

ReadResult<std::vector<ModeShape>> read_mode_shape_file(const std::string& path, long node_count) {
    return result_io::read_from_path(path, "rb",
                                     [&](FILE* file) { return read_mode_shape_file(file, path, node_count); });
}

// Each of x, y and z needs one value per node in every shape, since the reader steps through the
// file by one fixed record size.
std::string mode_shape_file_bytes(const std::vector<ModeShape>& shapes) {
    std::string bytes;
    for (const ModeShape& shape : shapes) {
        result_io::append_int32(bytes, shape.mode);
        result_io::append_binary_double(bytes, shape.frequency);
        result_io::append_xyz_runs(bytes, shape.x, shape.y, shape.z);
    }
    return bytes;
}

bool write_mode_shape_file(const std::string& path, const std::vector<ModeShape>& shapes) {
    return write_file_atomically(path, mode_shape_file_bytes(shapes));
}
