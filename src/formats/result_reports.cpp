/*
 * Turns three text reports into structs and back. For each report one put_ function appends the
 * lines to a TextSink; collected runs it to get a string and write_streamed to fill a file, so
 * both come from the same code. The readers go through the file once and stop with an error at the
 * first line that does not fit, so a value comes back only when the whole file was read. The
 * layout is held in each put_ function and again in its reader: a change to one needs the matching
 * change in the other.
 */
#include "formats/result_reports.h"

#include "formats/numbers.h"
#include "formats/result_files.h"
#include "formats/result_io.h"
#include "formats/text_lines.h"

using result_io::append_column;
using result_io::append_field;
using result_io::is_blank;
using result_io::NumberedLines;
using result_io::TextSink;

namespace {

// The rows of put_stress_table and the titles of stress_table_column_titles share this width,
// which keeps the titles over their columns.
constexpr std::size_t column = result_column_width;

// Takes one integer and nothing behind it: "12 7" is refused. `value` is set only on success.
bool parse_long(std::string_view text, long& value) {
    FieldScanner scan(text);
    long v = 0;
    if (!scan.next_long(v) || !scan.at_end()) return false;
    value = v;
    return true;
}

// The type of `read` picks the FILE* overload of a reader. The path doubles as the name that
// errors carry.
template <class T>
ReadResult<T> from_path(const std::string& path, ReadResult<T> (*read)(FILE*, const std::string&)) {
    return result_io::read_from_path(path, "rb", [&](FILE* file) { return read(file, path); });
}

// `put` returns nothing, so commit alone tells whether the file was written.
template <class Put, class T>
bool write_streamed(const std::string& path, const T& value, Put put) {
    TextSink sink(path);
    put(value, sink);
    return sink.commit();
}

template <class Put, class T>
std::string collected(const T& value, Put put) {
    TextSink sink;
    put(value, sink);
    // text() gives a reference to the sink's string; without the move the whole report would be
    // copied.
    return std::move(sink.text());
}

// ---- file_name::result0 ----

void put_prepared_input(const PreparedInputFile& value, TextSink& sink) {
    std::string& out = sink.text();
    out += value.title + "\n\n";
    for (const LabelledCount& c : value.counts) out += c.label + ' ' + std::to_string(c.value) + '\n';
    // The line break in front gives the blank line by which table_rows knows that the counts have
    // ended; the later tables are closed in the same way.
    out += '\n' + value.element_type_title + '\n';
    for (const PreparedElementType& t : value.element_types)
        out += std::to_string(t.type) + ' ' + std::to_string(t.count) + ' ' + t.keyword + '\n';
    out += '\n' + value.material_title + '\n';
    for (const PreparedMaterial& m : value.materials) {
        // The file name may hold blanks and is not quoted. The row can still be read because two
        // numbers stand before it and exactly three behind it.
        out += std::to_string(m.first) + ' ' + std::to_string(m.last) + ' ' + m.file;
        append_field(out, m.young);
        append_field(out, m.poisson);
        append_field(out, m.density);
        out += '\n';
    }
    out += '\n' + value.section_title + '\n';
    for (const PreparedSection& s : value.sections) {
        out += std::to_string(s.number) + ' ' + std::to_string(s.material);
        append_field(out, s.value);
        out += '\n';
    }
}

// The lines of a table up to a blank line or the end of the file.
template <class Row>
bool table_rows(NumberedLines& lines, Row row, FormatError& error) {
    // The end of the file also ends a table without an error; a table missing after it is noticed
    // when its title is asked for.
    std::string_view line;
    while (lines.next(line)) {
        // The blank line is used up here, so the caller's next line is the next table's title.
        if (is_blank(line)) return true;
        if (!row(line)) {
            error = lines.error("a table row does not fit its columns");
            return false;
        }
    }
    return true;
}

// ---- file_name::result1 ----

void put_prepared_constraints(const PreparedConstraintsFile& value, TextSink& sink) {
    std::string& out = sink.text();
    // An empty head string still gives a line, so the rows start at line five, where the reader
    // looks for them.
    for (const std::string& line : value.head) out += line + '\n';
    for (const PreparedConstraint& c : value.rows) {
        out += std::to_string(c.node) + ' ' + std::to_string(c.dof) + ' ' + std::to_string(c.kind);
        append_field(out, c.value);
        out += '\n';
        sink.line_done();
    }
}

// ---- file_name::result3 ----

void put_stress_table(const StressTableFile& value, TextSink& sink) {
    std::string& out = sink.text();
    for (const std::string& line : value.head) out += line + '\n';
    char numbers[32];
    for (const StressTableRow& r : value.rows) {
        // Element 12, point 3 gives 13 characters, "     12     3". Two 32-bit numbers take at
        // most 11 characters each with their signs, so with the blank and the closing zero 24 of
        // the 32 bytes are enough.
        std::snprintf(numbers, sizeof numbers, "%7ld %5ld", static_cast<long>(r.element), static_cast<long>(r.point));
        out += numbers;
        for (double v : r.xyz) append_column(out, v, column);
        for (double v : r.stress) append_column(out, v, column);
        append_column(out, r.value, column);
        out += '\n';
        sink.line_done();
    }
}

// The number of lines to read comes from the array's size, so a head of another length only needs
// another array in the struct.
template <std::size_t N>
bool read_head(NumberedLines& lines, std::array<std::string, N>& head, FormatError& error) {
    std::string_view line;
    for (std::string& h : head) {
        if (!lines.next(line)) {
            error = lines.cut_short("the file ends in its head lines");
            return false;
        }
        h = std::string(line);
    }
    return true;
}

}  // namespace

// Parts are told apart by their order and the blank lines between them. Title lines are kept as
// they stand and compared with no wording, so a title in another language reads as well.
ReadResult<PreparedInputFile> read_prepared_input_file(FILE* file, const std::string& name) {
    NumberedLines lines(file, name);
    PreparedInputFile value;
    std::string_view line;
    if (!lines.next(line)) return lines.cut_short("the file has no title");
    value.title = std::string(line);
    // A file that ends right after its title is refused here too.
    if (!lines.next(line) || !is_blank(line)) return lines.error("a blank line belongs after the title");
    FormatError error;
    const auto count_row = [&](std::string_view row) {
        const std::vector<std::string> words = split_words(row);
        LabelledCount c;
        // The last word is the number and the words before it are the label: "integration order 2"
        // gives "integration order" and 2. A lone word is refused, as it would leave no label.
        if (words.size() < 2 || !parse_long(words.back(), c.value)) return false;
        for (std::size_t i = 0; i + 1 < words.size(); ++i) c.label += (i ? " " : "") + words[i];
        value.counts.push_back(c);
        return true;
    };
    if (!table_rows(lines, count_row, error)) return error;
    // False only at the end of the file. It reads into the same `line` as the rest of the
    // function, so the text is copied out at once.
    const auto title = [&](std::string& target) {
        if (!lines.next(line)) return false;
        target = std::string(line);
        return true;
    };
    if (!title(value.element_type_title)) return lines.cut_short("the element-type table is missing");
    const auto type_row = [&](std::string_view row) {
        const std::vector<std::string> words = split_words(row);
        PreparedElementType t;
        // Exactly three words: a keyword can neither be left out nor hold a blank, which is why
        // "-" stands for none.
        if (words.size() != 3 || !parse_int32(words[0], t.type) || !parse_long(words[1], t.count)) return false;
        t.keyword = words[2];
        value.element_types.push_back(t);
        return true;
    };
    if (!table_rows(lines, type_row, error)) return error;
    if (!title(value.material_title)) return lines.cut_short("the material table is missing");
    const auto material_row = [&](std::string_view row) {
        const std::vector<std::string> words = split_words(row);
        PreparedMaterial m;
        if (words.size() < 6 || !parse_int32(words[0], m.first) || !parse_int32(words[1], m.last)) return false;
        // The three numbers are counted from the end. "1 40 my steel.mat 210000 0.3 7.85e-9" has
        // seven words, so k is 4: words 4 to 6 are the numbers and words 2 and 3 the file. Six
        // words at least leave one for the file.
        const std::size_t k = words.size() - 3;
        if (!parse_double(words[k], m.young) || !parse_double(words[k + 1], m.poisson) ||
            !parse_double(words[k + 2], m.density))
            return false;
        // The words are joined by single blanks, so a longer run of blanks inside a file name is
        // not kept.
        for (std::size_t i = 2; i < k; ++i) m.file += (i > 2 ? " " : "") + words[i];
        value.materials.push_back(m);
        return true;
    };
    if (!table_rows(lines, material_row, error)) return error;
    if (!title(value.section_title)) return lines.cut_short("the section table is missing");
    const auto section_row = [&](std::string_view row) {
        FieldScanner scan(row);
        PreparedSection s;
        // Unlike the other tables, this one does not look at what follows the third number of a
        // row.
        if (!scan.next_long(s.number) || !scan.next_long(s.material) || !scan.next_double(s.value)) return false;
        value.sections.push_back(s);
        return true;
    };
    if (!table_rows(lines, section_row, error)) return error;
    // The last table may end with the file or with a blank line; after that only blank lines may
    // come.
    while (lines.next(line))
        if (!is_blank(line)) return lines.error("text after the section table");
    return value;
}

ReadResult<PreparedInputFile> read_prepared_input_file(const std::string& path) {
    return from_path<PreparedInputFile>(path, read_prepared_input_file);
}

std::string prepared_input_file_text(const PreparedInputFile& value) { return collected(value, put_prepared_input); }

bool write_prepared_input_file(const std::string& path, const PreparedInputFile& value) {
    return write_streamed(path, value, put_prepared_input);
}

ReadResult<PreparedConstraintsFile> read_prepared_constraints_file(FILE* file, const std::string& name) {
    NumberedLines lines(file, name);
    PreparedConstraintsFile value;
    FormatError error;
    if (!read_head(lines, value.head, error)) return error;
    std::string_view line;
    // Blank lines are not skipped here: each line behind the head has to scan as a constraint. A
    // file with nothing behind its head gives no rows and no error.
    while (lines.next(line)) {
        PreparedConstraint c;
        FieldScanner scan(line);
        if (!scan.next_int(c.node) || !scan.next_int(c.dof) || !scan.next_int(c.kind) || !scan.next_double(c.value))
            return lines.error("a constraint line needs node, degree of freedom, kind and value");
        value.rows.push_back(c);
    }
    return value;
}

ReadResult<PreparedConstraintsFile> read_prepared_constraints_file(const std::string& path) {
    return from_path<PreparedConstraintsFile>(path, read_prepared_constraints_file);
}

std::string prepared_constraints_file_text(const PreparedConstraintsFile& value) {
    return collected(value, put_prepared_constraints);
}

bool write_prepared_constraints_file(const std::string& path, const PreparedConstraintsFile& value) {
    return write_streamed(path, value, put_prepared_constraints);
}

std::string stress_table_column_titles(bool german) {
    // The first two titles stand over "%7ld %5ld": 13 characters in either language.
    std::string titles = german ? "Element Punkt" : "element point";
    for (const char* name :
         {"x", "y", "z", "SXX", "SYY", "SZZ", "SXY", "SXZ", "SYZ", german ? "Kriterium" : "criterion"}) {
        const std::size_t length = std::char_traits<char>::length(name);
        // Pads on the left, so a title ends where its column ends; "SXX" gets column - 3 blanks.
        // The difference is unsigned, so no title may be longer than the column. The whole line
        // has 13 + 10 * column characters in both languages.
        titles.append(column - length, ' ');
        titles += name;
    }
    return titles;
}

ReadResult<StressTableFile> read_stress_table_file(FILE* file, const std::string& name) {
    NumberedLines lines(file, name);
    StressTableFile value;
    FormatError error;
    if (!read_head(lines, value.head, error)) return error;
    std::string_view line;
    while (lines.next(line)) {
        StressTableRow r;
        FieldScanner scan(line);
        // Once a field fails, `ok` keeps the later ones from being scanned. The twelve fields come
        // in the order in which put_stress_table writes them.
        bool ok = scan.next_int(r.element) && scan.next_int(r.point);
        for (double& v : r.xyz) ok = ok && scan.next_double(v);
        for (double& v : r.stress) ok = ok && scan.next_double(v);
        ok = ok && scan.next_double(r.value);
        if (!ok) return lines.error("a row needs element, point, x, y, z, six stresses and the criterion value");
        value.rows.push_back(r);
    }
    return value;
}

ReadResult<StressTableFile> read_stress_table_file(const std::string& path) {
    return from_path<StressTableFile>(path, read_stress_table_file);
}

// The column titles are not added here: they appear in the text only when the caller has put them
// into value.head.
std::string stress_table_file_text(const StressTableFile& value) { return collected(value, put_stress_table); }

bool write_stress_table_file(const std::string& path, const StressTableFile& value) {
    return write_streamed(path, value, put_stress_table);
}
