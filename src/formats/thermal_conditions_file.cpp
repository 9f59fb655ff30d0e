#include "formats/thermal_conditions_file.h"

#include "formats/numbers.h"
#include "platform/atomic_file.h"

std::string thermal_conditions_text(const std::vector<ThermalConditionLine>& lines) {
    std::string out = std::to_string(lines.size());
    out += '\n';
    for (const ThermalConditionLine& line : lines) {
        out += std::to_string(line.node);
        out += " 12 ";
        append_double(out, line.celsius);
        if (!line.label.empty()) {
            out += ' ';
            for (char c : line.label) out += c == ' ' || c == '\t' ? '_' : c;
        }
        out += '\n';
    }
    return out;
}

bool write_thermal_conditions(const std::string& path, const std::vector<ThermalConditionLine>& lines) {
    return write_file_atomically(path, thermal_conditions_text(lines));
}
