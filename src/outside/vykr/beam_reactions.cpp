#include "vykr/beam_reactions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "vykaexp/solver_deck.h"

namespace vykr {

namespace {

// A fixed-width field of the result file: the numbers may touch ("1.0E+00-2.0E+00").
bool field_number(const std::string& line, std::size_t start, std::size_t width, double& value)
{
    if (line.size() < start + width) {
        return false;
    }
    char text[32];
    std::memcpy(text, line.data() + start, width);
    text[width] = '\0';
    char* end = nullptr;
    value = std::strtod(text, &end);
    if (end == text) {
        return false;
    }
    while (*end == ' ' || *end == '\r') ++end;
    return *end == '\0' && std::isfinite(value);
}

bool field_int(const std::string& line, std::size_t start, std::size_t width, long& value)
{
    if (line.size() < start + width) {
        return false;
    }
    char text[32];
    std::memcpy(text, line.data() + start, width);
    text[width] = '\0';
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

bool starts_with(const std::string& line, const char* word)
{
    return line.compare(0, std::strlen(word), word) == 0;
}

}  // namespace

bool read_section_forces(std::istream& in, int32_t node_count, SectionForceTable& table)
{
    table.values.assign(6 * (static_cast<std::size_t>(node_count) + 1), 0.0);
    table.present.assign(static_cast<std::size_t>(node_count) + 1, 0);
    std::string line;
    bool in_block = false;
    while (std::getline(in, line)) {
        if (!in_block) {
            in_block = starts_with(line, " -4  STRESS");
            continue;
        }
        if (starts_with(line, " -5")) {
            continue;
        }
        if (starts_with(line, " -3")) {
            return true;
        }
        // " -1", the node in 10 columns, then six values of 12 columns each.
        long node = 0;
        if (!starts_with(line, " -1") || !field_int(line, 3, 10, node) || node < 1 ||
            node > node_count) {
            return false;
        }
        const std::size_t i = static_cast<std::size_t>(node);
        for (std::size_t k = 0; k < 6; ++k) {
            if (!field_number(line, 13 + 12 * k, 12, table.values[6 * i + k])) {
                return false;
            }
        }
        table.present[i] = 1;
    }
    return false;
}

bool read_section_forces_file(const std::string& path, int32_t node_count,
                              SectionForceTable& table)
{
    std::ifstream in(path, std::ios::binary);
    return in && read_section_forces(in, node_count, table);
}

bool correct_held_beam_reactions(const vykaexp::ExportModel& model,
                                 const std::vector<uint8_t>& held, const SectionForceTable& table,
                                 NodeVectorTable& forces, std::vector<int32_t>& shared,
                                 int32_t& missing)
{
    const int32_t node_count = model.header.node_count;
    // The one beam at each node (0: none yet, -1: several) and the node's place in it.
    std::vector<int32_t> beam(static_cast<std::size_t>(node_count) + 1, 0);
    std::vector<int> end(static_cast<std::size_t>(node_count) + 1, 0);
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        if (!vykaexp::is_beam_type(model.element_type[e])) {
            continue;
        }
        for (int k = 1; k <= 2; ++k) {
            const std::size_t n = static_cast<std::size_t>(model.element_node(e, k));
            beam[n] = beam[n] == 0 ? e : -1;
            end[n] = k;
        }
    }
    shared.clear();
    missing = 0;
    for (int32_t i = 1; i <= node_count; ++i) {
        const std::size_t n = static_cast<std::size_t>(i);
        if (n >= held.size() || held[n] == 0 || beam[n] == 0) {
            continue;
        }
        if (beam[n] < 0) {
            shared.push_back(i);
            continue;
        }
        if (n >= table.present.size() || table.present[n] == 0) {
            missing = i;
            return false;
        }
        const int32_t e = beam[n];
        const int32_t a = model.element_node(e, 1);
        const int32_t b = model.element_node(e, 2);
        double t[3] = {model.x[b] - model.x[a], model.y[b] - model.y[a], model.z[b] - model.z[a]};
        const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (!(length > 0.0)) {
            continue;
        }
        for (double& v : t) v /= length;
        const double normal = table.values[6 * n + 2];
        const double along = end[n] == 1 ? -normal : normal;
        double* f = &forces.values[3 * n];
        const double printed = f[0] * t[0] + f[1] * t[1] + f[2] * t[2];
        for (int k = 0; k < 3; ++k) {
            f[k] += (along - printed) * t[k];
        }
    }
    return true;
}

}  // namespace vykr
