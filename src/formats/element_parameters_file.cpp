#include "formats/element_parameters_file.h"

#include "platform/input_file.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "formats/file_reading.h"
#include "formats/numbers.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"

ReadResult<ElementParameterFile> read_element_parameter_file(const std::string& path) {
    return read_file_lines(path, [&](LineSource& source) -> ReadResult<ElementParameterFile> {
        ElementParameterFile file;
        std::string_view line;
        if (!source.next(line)) return file;
        FieldScanner count_field(line);
        long count = 0;
        if (!count_field.next_long(count) || count < 0) return FormatError{path, 1, "no row count"};
        for (long i = 0; i < count; ++i) {
            if (!source.next(line))
                return FormatError{
                    path, i + 2, "the file ends before row " + std::to_string(i + 1) + " of " + std::to_string(count)};
            FieldScanner fields(line);
            ElementParameterRange row;
            bool ok = fields.next_int(row.first) && fields.next_int(row.last);
            for (double& value : row.values) ok = ok && fields.next_double(value) && std::isfinite(value);
            if (!ok) return FormatError{path, i + 2, "a row needs two element numbers and seven values"};
            file.rows.push_back(row);
        }
        return file;
    });
}

std::string format_element_parameter_file(const ElementParameterFile& file) {
    std::string text = std::to_string(file.rows.size()) + '\n';
    for (const ElementParameterRange& row : file.rows) {
        text += std::to_string(row.first) + ' ' + std::to_string(row.last);
        for (double value : row.values) {
            text += ' ';
            append_double(text, value);
        }
        text += '\n';
    }
    return text;
}

bool write_element_parameter_file(const std::string& path, const ElementParameterFile& file) {
    return write_file_atomically(path, format_element_parameter_file(file));
}
