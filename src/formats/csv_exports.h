// The two CSV tables a user exports from the postprocessor: the node results list
// and the classes of the stress histogram. Fields end with ";" (the last one too)
// and lines with a line feed. Numbers are written the way C's printf writes them in
// the "C" locale, so the decimal separator is a point whatever locale the toolkit
// chose for the program.
//
// node results: a header line "Knoten;x;y;z;ux;uy;uz;umag;" and then per node
//   "node;x;y;z;ux;uy;uz;umag;" with every value as "%lg"
// histogram classes: no header; per class "k;lower;-;upper;value;" with the ends as
//   "%6.3E" and the value (100 x the class share or count) as "%.2lf" for relative
//   and "%.0lf" for absolute frequencies
#pragma once

#include <string>
#include <vector>

// printf's "%g" (six significant digits, the shorter of fixed and exponential form),
// "%.<decimals>E" and "%.<decimals>f", always with a decimal point.
std::string c_format_general(double value);
std::string c_format_scientific(double value, int decimals);
std::string c_format_fixed(double value, int decimals);

struct NodeResultRow {
    long node = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    double ux = 0.0, uy = 0.0, uz = 0.0, magnitude = 0.0;
};

// Without `displacements` (none are loaded) the four displacement fields stay empty.
std::string node_results_csv_text(const std::vector<NodeResultRow>& rows, bool displacements = true);
// Replaces `path` whole; false, with `path` as it was, when it cannot be written.
bool write_node_results_csv(const std::string& path, const std::vector<NodeResultRow>& rows, bool displacements = true);

struct HistogramClassRow {
    int number = 0;  // 1-based class number
    double lower = 0.0, upper = 0.0;
    double shown_value = 0.0;  // 100 x the class value: percent or count
};

std::string histogram_csv_text(const std::vector<HistogramClassRow>& rows, bool absolute);
bool write_histogram_csv(const std::string& path, const std::vector<HistogramClassRow>& rows, bool absolute);
