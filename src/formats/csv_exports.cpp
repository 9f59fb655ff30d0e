/*
 * Formats numbers independently of the locale and builds the two CSV tables from them. The three
 * c_format functions share one conversion helper, the text functions join their results row by
 * row, and the write functions pass the finished text to the atomic write.
 */
#include "formats/csv_exports.h"

#include "platform/atomic_file.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// std::to_chars is specified as printf in the "C" locale, never the user's locale.
std::string to_chars_text(double value, std::chars_format format, int precision) {
    // Handled before the conversion so that the spelling is fixed here, with the sign kept.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    // The largest double in fixed form with 2 decimals takes 313 characters: sign, 309 digits,
    // point and decimals.
    char buffer[400];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (r.ec != std::errc()) return "nan";
    return std::string(buffer, r.ptr);
}

}  // namespace

std::string c_format_general(double value) { return to_chars_text(value, std::chars_format::general, 6); }

std::string c_format_scientific(double value, int decimals) {
    std::string text = to_chars_text(value, std::chars_format::scientific, decimals);
    // Raises the exponent's "e", so 1250 with 3 decimals becomes "1.250E+03". The cast is needed
    // because toupper is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string c_format_fixed(double value, int decimals) {
    return to_chars_text(value, std::chars_format::fixed, decimals);
}

std::string node_results_csv_text(const std::vector<NodeResultRow>& rows, bool displacements) {
    std::string out = "Knoten;x;y;z;ux;uy;uz;umag;\n";
    for (const NodeResultRow& row : rows) {
        out += std::to_string(row.node);
        out += ';';
        for (double v : {row.x, row.y, row.z}) {
            out += c_format_general(v);
            out += ';';
        }
        for (double v : {row.ux, row.uy, row.uz, row.magnitude}) {
            if (displacements) out += c_format_general(v);
            // The separator is written even for an empty field, so the columns keep their places:
            // "5;1;2;3;;;;;".
            out += ';';
        }
        out += '\n';
    }
    return out;
}

bool write_node_results_csv(const std::string& path, const std::vector<NodeResultRow>& rows, bool displacements) {
    return write_file_atomically(path, node_results_csv_text(rows, displacements));
}

std::string histogram_csv_text(const std::vector<HistogramClassRow>& rows, bool absolute) {
    std::string out;
    for (const HistogramClassRow& row : rows) {
        out += std::to_string(row.number) + ';';
        out += c_format_scientific(row.lower, 3) + ';';
        out += "-;";
        out += c_format_scientific(row.upper, 3) + ';';
        // The value is printed as it comes, already scaled: 12.5 gives "12.50" as a relative
        // frequency, 300 gives "300" as an absolute one.
        out += c_format_fixed(row.shown_value, absolute ? 0 : 2) + ";\n";
    }
    return out;
}

bool write_histogram_csv(const std::string& path, const std::vector<HistogramClassRow>& rows, bool absolute) {
    return write_file_atomically(path, histogram_csv_text(rows, absolute));
}
