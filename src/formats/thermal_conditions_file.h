// The thermal condition file "vykti1.txt" of a static temperature analysis: a count
// line, then one line per node temperature "node 12 temperature label", the
// temperature in degrees Celsius (the digits 12 are the kind 1 followed by 2).
#pragma once

#include <string>
#include <vector>

struct ThermalConditionLine {
    long node = 0;
    double celsius = 0.0;
    std::string label;  // one word; empty for none
};

// The file's text; a label's blanks become "_" so that it stays one field.
std::string thermal_conditions_text(const std::vector<ThermalConditionLine>& lines);

// Writes the file whole through the atomic write; false (and the old file kept) when
// it cannot be written.
bool write_thermal_conditions(const std::string& path, const std::vector<ThermalConditionLine>& lines);
