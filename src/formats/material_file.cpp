/*
 * Reads and writes material files, whose parts are known by position alone: linear values, thermal
 * values, counted temperature pairs, then law blocks. Both readers first run the whole file
 * through a line length check and then read it in a second pass. A file may end after its first or
 * second line, but a later part can only be found behind the earlier ones, so the writer fills in
 * those that are missing. Linear, thermal and pair values stay texts, while law values are held as
 * numbers.
 */
#include "formats/material_file.h"

#include "platform/input_file.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "formats/file_reading.h"
#include "formats/numbers.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"

namespace {

// Limits the headers read, not the laws: only laws 1 to 4 exist, but one may appear again.
// Whatever stands behind the tenth block is not read.
constexpr int max_law_blocks = 10;

// The words of a line whose fields are separated by ";" (read as blanks).
std::vector<std::string> fields_of(std::string_view line) {
    std::string text(line);
    for (char& c : text)
        if (c == ';') c = ' ';
    return split_words(text);
}

// A field that the line does not have comes back empty, so short lines are accepted without a
// check at each call.
std::string field(const std::vector<std::string>& fields, std::size_t n) {
    return n < fields.size() ? fields[n] : std::string();
}

// A thermal value is a number or negative; anything else is not known.
std::string thermal_text(const std::string& text) {
    // Only the first character decides. "--" passes because of its minus sign and so survives
    // reading and writing unchanged, while "+5" and ".5" become "--".
    if (text.empty() || (text[0] != '-' && (text[0] < '0' || text[0] > '9'))) return "--";
    return text;
}

// A line of a material file holds at most 255 characters: its fields are texts of
// that size wherever they are kept. A longer line is no value the program wrote.
constexpr std::size_t max_line_characters = 255;

// The first line of the file longer than a material file's lines may be, as an error;
// nothing when every line fits (or the file cannot be opened, which its reader says).
std::optional<FormatError> overlong_line(const std::string& path) {
    FILE* file = platform::open_input_file(path, "rb");
    if (!file) return std::nullopt;
    LineSource source(file, 4096);
    std::string_view line;
    std::optional<FormatError> found;
    while (!found && source.next(line)) {
        // The carriage return does not count, so the limit is the same for both kinds of line end:
        // 255 characters and a "\r" still fit.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > max_line_characters)
            found = FormatError{path, source.line_number(),
                                "the line holds " + std::to_string(line.size()) + " characters, more than " +
                                    std::to_string(max_line_characters)};
    }
    std::fclose(file);
    return found;
}

}  // namespace

// Takes only the three linear values, but the length check in front still covers every line, so an
// overlong line further down fails this read too.
ReadResult<MaterialLinearTexts> read_material_file_head(const std::string& path) {
    if (std::optional<FormatError> overlong = overlong_line(path)) return *overlong;
    return read_file_lines(path, [&](LineSource& source) -> ReadResult<MaterialLinearTexts> {
        std::string_view line;
        // An empty file gives three empty texts here, whereas the full reader reports it as an
        // error.
        if (!source.next(line)) return MaterialLinearTexts{};
        const std::vector<std::string> words = fields_of(line);
        // Its readers take the values as numbers: one that stands there is read as every
        // reader reads numbers, or the file is damaged ("0x1p3" is no modulus of 8).
        static const char* const names[3] = {"Young's modulus", "Poisson ratio", "density"};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string text = field(words, k);
            double value = 0;
            // A missing value and "--" both pass as not known; any other text has to be a finite
            // number. The parsed number serves only this check, and the caller gets the text as it
            // stood.
            if (!text.empty() && text != "--" && !parse_finite_double(text, value))
                return FormatError{path, 1, std::string(names[k]) + " \"" + text + "\" is no number"};
        }
        return MaterialLinearTexts{field(words, 0), field(words, 1), field(words, 2)};
    });
}

namespace {

// Goes through the parts in file order and returns what it has when the file ends after the first
// or second line, or between law blocks. An end inside a counted list is an error, since the count
// promised more lines.
ReadResult<MaterialFile> read_material_lines(LineSource& source, const std::string& path) {
    MaterialFile file;
    std::string_view line;
    if (!source.next(line)) return FormatError{path, 1, "the file is empty"};
    std::vector<std::string> words = fields_of(line);
    file.young = field(words, 0);
    file.poisson = field(words, 1);
    file.density = field(words, 2);

    if (!source.next(line)) {
        // Remembers that the file had only its first line, so that the formatter can write it back
        // without a thermal line.
        file.thermal_line = false;
        return file;
    }
    words = fields_of(line);
    file.conductivity = thermal_text(field(words, 0));
    file.expansion = thermal_text(field(words, 1));

    if (!source.next(line)) return file;
    FieldScanner count_field(line);
    long pairs = 0;
    // A count of 0 is valid, and the law blocks then follow directly.
    if (!count_field.next_long(pairs) || pairs < 0)
        return FormatError{path, source.line_number(), "no count of temperature pairs"};
    for (long i = 0; i < pairs; ++i) {
        if (!source.next(line))
            return FormatError{path, source.line_number() + 1,
                               "the file ends before temperature pair " + std::to_string(i + 1)};
        words = fields_of(line);
        file.pairs.push_back({field(words, 0), field(words, 1)});
    }

    for (int block = 0; block < max_law_blocks; ++block) {
        // The file may end before any block; that is its normal end.
        if (!source.next(line)) break;
        // `line` is only a view, so the separators are replaced in a copy: "3;2" is scanned as "3
        // 2", law 3 with two values.
        std::string header_text(line);
        for (char& c : header_text)
            if (c == ';') c = ' ';
        FieldScanner scan(header_text);
        long law = 0, count = 0;
        // A header that names no law of 1 to 4 ends the blocks.
        if (!scan.next_long(law) || law < 1 || law > 4) break;
        const long header_line = source.line_number();
        if (!scan.next_long(count) || count < 0)
            return FormatError{path, header_line, "law " + std::to_string(law) + " has no value count"};
        // The law number is the index. Clearing first means that a law given twice keeps the
        // values of its last block instead of joining both.
        std::vector<double>& values = file.laws[law];
        values.clear();
        for (long i = 0; i < count; ++i) {
            if (!source.next(line))
                return FormatError{
                    path, source.line_number() + 1,
                    "the file ends before value " + std::to_string(i + 1) + " of law " + std::to_string(law)};
            FieldScanner value_field(line);
            double value = 0;
            // Each value has a line of its own, and only the first field of that line is read. The
            // second test turns away infinities and NaN, which would otherwise enter the
            // calculation as numbers.
            if (!value_field.next_double(value) || !std::isfinite(value))
                return FormatError{path, source.line_number(), "a law value is no number"};
            values.push_back(value);
        }
    }
    return file;
}

}  // namespace

ReadResult<MaterialFile> read_material_file(const std::string& path) {
    if (std::optional<FormatError> overlong = overlong_line(path)) return *overlong;
    return read_file_lines(path, [&](LineSource& source) { return read_material_lines(source, path); });
}

// Writes the parts in the order in which read_material_lines expects them. The ending affects only
// the very last line break.
std::string format_material_file(const MaterialFile& file, MaterialFileEnding ending) {
    std::string text = file.young + ';' + file.poisson + ';' + file.density + '\n';
    bool has_laws = false;
    for (int k = 1; k <= 4; ++k) has_laws = has_laws || !file.laws[k].empty();
    // Pairs and laws can only be found behind a thermal line, so either of them forces it out even
    // when `thermal_line` is false.
    if (file.thermal_line || has_laws || !file.pairs.empty()) {
        text += file.conductivity + ';' + file.expansion + '\n';
        if (!file.pairs.empty()) {
            text += std::to_string(file.pairs.size()) + '\n';
            for (const MaterialTemperaturePair& pair : file.pairs)
                text += pair.temperature + ';' + pair.strength + '\n';
        } else if (has_laws) {
            text += "1\n--;--\n";
        }
        for (int k = 1; k <= 4; ++k) {
            // A law without values gets no header, so a block read with the count 0 is gone after
            // writing. Law 2 with three values gives "2;3" and three lines.
            if (file.laws[k].empty()) continue;
            text += std::to_string(k) + ';' + std::to_string(file.laws[k].size()) + '\n';
            for (double value : file.laws[k]) {
                append_double(text, value);
                text += '\n';
            }
        }
    }
    if (ending == MaterialFileEnding::none && !text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool write_material_file(const std::string& path, const MaterialFile& file, MaterialFileEnding ending) {
    return write_file_atomically(path, format_material_file(file, ending));
}

std::string material_value_text(double value) { return format_double(value); }

// The limits of the modulus are themselves allowed, those of the Poisson ratio are not: in
// isotropic elasticity the shear modulus E / (2(1 + v)) divides by zero at -1, and the bulk
// modulus E / (3(1 - 2v)) at 0.5. A NaN ratio fails both comparisons.
bool usable_elasticity(double young, double poisson) {
    return std::isfinite(young) && young >= smallest_young_modulus && young <= largest_young_modulus &&
        poisson > -1.0 && poisson < 0.5;
}

// `value` changes only on success, so a caller can set a default beforehand and keep it when the
// text is no finite number.
bool material_value(const std::string& text, double& value) {
    double v = 0;
    if (!parse_finite_double(text, v)) return false;
    value = v;
    return true;
}
