// The thermal condition file "vykti1.txt" of a static temperature analysis, written by
// the thermal condition panel and read by the temperature page: a count line, then one
// line per node temperature
//
//   node 12 temperature label
//
// the temperature in degrees Celsius (the digits 12 are the kind 1 followed by 2) and
// the label one word, left out when there is none.
//
// The reader is strict: a file cut short, a field that is no number, a second field
// other than 12 or a fifth field is an error naming the file and the line. The label
// is one word, so a fifth field means a line of another layout, whose value would
// otherwise be taken from the wrong column.
#pragma once

#include "formats/format_error.h"

#include <cstddef>
#include <string>
#include <vector>

struct ThermalConditionLine {
    long node = 0;
    double celsius = 0.0;
    std::string label;  // one word of at most thermal_condition_label_length characters; empty for none
};

// The longest label the file keeps.
constexpr std::size_t thermal_condition_label_length = 83;

// The file's text; a label's blanks become "_" so that it stays one field, and a label
// is cut to its first 83 characters.
std::string thermal_conditions_text(const std::vector<ThermalConditionLine>& lines);

// Writes the file whole through the atomic write; false (and the old file kept) when
// it cannot be written.
bool write_thermal_conditions(const std::string& path, const std::vector<ThermalConditionLine>& lines);

// The conditions of the file, in its order. A longer label is cut to its first 83
// characters.
ReadResult<std::vector<ThermalConditionLine>> read_thermal_conditions_file(const std::string& path);
