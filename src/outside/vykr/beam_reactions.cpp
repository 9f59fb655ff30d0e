/*
 * Replaces printed forces at beam nodes by forces taken from section values or from equilibrium.
 * One path scans a result file into a table of six section forces per node and turns the entry of
 * a held node with a single beam into a force in global axes. The other marks the joined nodes
 * from the model, then works out their forces axis by axis from the loads and the remaining held
 * forces. Both overwrite the caller's force table in place, and the second adds up entries of
 * other held nodes, so those need their final values before it runs.
 */
#include "vykr/beam_reactions.h"

#include "platform/input_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "vykaexp/solver_deck.h"

namespace vykr {

namespace {

// A fixed-width field of the result file: the numbers may touch ("1.0E+00-2.0E+00").
bool field_number(const std::string& line, std::size_t start, std::size_t width, double& value) {
    // A field that the line does not fill to its full width is refused, so a line cut short cannot
    // yield a number with digits missing.
    if (line.size() < start + width) {
        return false;
    }
    // strtod would read on past the field, so the field is copied out and terminated first. The
    // buffer takes at most 31 characters; the widths used here are 10 and 12.
    char text[32];
    std::memcpy(text, line.data() + start, width);
    text[width] = '\0';
    char* end = nullptr;
    value = std::strtod(text, &end);
    if (end == text) {
        return false;
    }
    while (*end == ' ' || *end == '\r') ++end;
    // Only blanks and a carriage return may follow the number. The finite test refuses "inf" and
    // "nan", which strtod accepts, and values too large for a double, which it turns into
    // infinity.
    return *end == '\0' && std::isfinite(value);
}

// Stricter than field_number at the end of the field: strtol skips blanks before the digits, but
// nothing may follow them, so a right-aligned 12 is read and a left-aligned one is refused.
bool field_int(const std::string& line, std::size_t start, std::size_t width, long& value) {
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

bool starts_with(const std::string& line, const char* word) { return line.compare(0, std::strlen(word), word) == 0; }

}  // namespace

bool read_section_forces(std::istream& in, int32_t node_count, SectionForceTable& table) {
    // Sized before the search for the block, so the arrays fit node_count even after a failure;
    // they may then hold the rows read up to the damage.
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
            // The end mark is the one way to succeed. A block that stops without it falls out of
            // the loop and counts as damaged, as does a file in which no block was found.
            return true;
        }
        // " -1", the node in 10 columns, then six values of 12 columns each.
        long node = 0;
        if (!starts_with(line, " -1") || !field_int(line, 3, 10, node) || node < 1 || node > node_count) {
            return false;
        }
        const std::size_t i = static_cast<std::size_t>(node);
        for (std::size_t k = 0; k < 6; ++k) {
            // The fields start at columns 13, 25, 37, 49, 61 and 73, so a complete row has at
            // least 85 characters.
            if (!field_number(line, 13 + 12 * k, 12, table.values[6 * i + k])) {
                return false;
            }
        }
        // Set after all six values were read, so a row that fails midway does not mark its node.
        // If a node occurs twice, the later row overwrites the earlier one.
        table.present[i] = 1;
    }
    return false;
}

bool read_section_forces_file(const std::string& path, int32_t node_count, SectionForceTable& table) {
    if (!platform::input_file_refusal(path).empty()) return false;
    std::ifstream in(path, std::ios::binary);
    return in && read_section_forces(in, node_count, table);
}

bool correct_held_beam_reactions(const vykaexp::ExportModel& model, const std::vector<uint8_t>& held,
                                 const SectionForceTable& table, NodeVectorTable& forces, std::vector<int32_t>& shared,
                                 int32_t& missing) {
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
            // With element 4 on nodes 1 and 2 and element 7 on nodes 2 and 3, node 1 keeps 4, node
            // 3 keeps 7 and node 2 goes from 4 to -1. A third beam leaves -1 as it is. The place
            // in `end` has a meaning only where one beam remains.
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
        // Stops at the first node without section forces. Nodes with lower numbers may have been
        // changed by then, so after false the force table can be partly corrected.
        if (n >= table.present.size() || table.present[n] == 0) {
            missing = i;
            return false;
        }
        const int32_t e = beam[n];
        const int32_t a = model.element_node(e, 1);
        const int32_t b = model.element_node(e, 2);
        double t[3] = {model.x[b] - model.x[a], model.y[b] - model.y[a], model.z[b] - model.z[a]};
        const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        double n1[3], n2[3];
        // Without a length or section directions there are no axes to turn the section forces
        // into, so the node keeps its printed force. The negated comparison also catches a length
        // that is not a number.
        if (!(length > 0.0) || !vykaexp::beam_directions(model, e, n1, n2)) {
            continue;
        }
        for (double& v : t) v /= length;
        // The section's forces across (directions 1 and 2) and along the beam, taken
        // with the sign of the element's end.
        const double* section = &table.values[6 * n];
        // A tension of 500 in a beam along x gives -500 in x at its first node and +500 at its
        // second: the two ends are pulled apart.
        const double sign = end[n] == 1 ? -1.0 : 1.0;
        double* f = &forces.values[3 * n];
        for (int k = 0; k < 3; ++k) {
            // Assigned, not added: the printed force is discarded, which is right because a single
            // beam meets the node.
            f[k] = sign * (section[0] * n1[k] + section[1] * n2[k] + section[2] * t[k]);
        }
    }
    return true;
}

namespace {

constexpr int32_t plane_beam = 13;

// The structure's degree of freedom c (1 to 6) of a beam node, or -1 beyond its count.
int32_t node_dof(const vykaexp::ExportModel& model, int32_t node, int c) {
    // With six freedoms starting at 13, component 4 is freedom 16. A node with three freedoms
    // gives -1 for components 4 to 6, so callers must test the sign before indexing.
    return c <= model.dof_count[node] ? model.first_dof[node] + c - 1 : -1;
}

}  // namespace

std::vector<uint8_t> rigidly_joined_beam_nodes(const vykaexp::ExportModel& model) {
    const int32_t node_count = model.header.node_count;
    const std::size_t slots = static_cast<std::size_t>(node_count) + 1;
    // Per node the axis of the first beam there, and whether a second one turns.
    std::vector<double> axis(3 * slots, 0.0);
    std::vector<uint8_t> beam(slots, 0), joined(slots, 0);
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (!vykaexp::is_beam_type(type) && !vykaexp::is_shaft_type(type)) continue;
        const int32_t a = model.element_node(e, 1), b = model.element_node(e, 2);
        // Done before the length test, so the nodes of a plane beam are marked whatever its
        // geometry.
        if (type == plane_beam) joined[a] = joined[b] = 1;
        double t[3] = {model.x[b] - model.x[a], model.y[b] - model.y[a], model.z[b] - model.z[a]};
        const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (!(length > 0.0)) continue;
        for (double& v : t) v /= length;
        for (const int32_t n : {a, b}) {
            double* first = &axis[3 * static_cast<std::size_t>(n)];
            // The first beam with a length sets the reference axis of the node, and later ones are
            // compared with it.
            if (!beam[n]) {
                std::copy(t, t + 3, first);
                beam[n] = 1;
                continue;
            }
            const double c[3] = {first[1] * t[2] - first[2] * t[1], first[2] * t[0] - first[0] * t[2],
                                 first[0] * t[1] - first[1] * t[0]};
            // For unit vectors the length of the cross product is the sine of the angle between
            // them. Beams along +x and -x give 0 and count as one direction, so a straight run
            // drawn in either sense is not joined; x and y give 1. The tolerance absorbs rounding
            // in the normalised axes.
            if (std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) > 1e-9) joined[n] = 1;
        }
    }
    for (int32_t i = 1; i <= node_count; ++i) {
        if (!beam[i]) continue;
        // The rotations of a beam in space: a plane beam's node is joined already.
        for (int c = 4; c <= 6; ++c) {
            const int32_t g = node_dof(model, i, c);
            if (g < 0) continue;
            const bool fixed = model.dof_state[g] == vykaexp::dof_displacement;
            // A rotation that is free with a zero moment does not join the node.
            const bool loaded = model.dof_state[g] == vykaexp::dof_force && model.dof_value[g] != 0.0;
            if (fixed || loaded) joined[i] = 1;
        }
    }
    return joined;
}

std::vector<int32_t> balance_joined_beam_reactions(const vykaexp::ExportModel& model,
                                                   const std::vector<uint8_t>& joined, NodeVectorTable& forces) {
    const int32_t node_count = model.header.node_count;
    const vykaexp::DeckTranslations deck = vykaexp::deck_translations(model);
    std::vector<uint8_t> in_plane(static_cast<std::size_t>(node_count) + 1, 0);
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        if (model.element_type[e] != plane_beam) continue;
        in_plane[model.element_node(e, 1)] = in_plane[model.element_node(e, 2)] = 1;
    }
    // Takes the direction as 1 to 3, as the deck's tests do, and returns a reference so that the
    // same helper reads and writes the table.
    auto force = [&forces](int32_t node, int d) -> double& {
        return forces.values[3 * static_cast<std::size_t>(node) + d - 1];
    };
    std::vector<uint8_t> unsplit(static_cast<std::size_t>(node_count) + 1, 0);
    for (int d = 1; d <= 3; ++d) {
        std::vector<int32_t> held;
        for (int32_t i = 1; i <= node_count; ++i) {
            if (!joined[i]) continue;
            if (d == 3 && in_plane[i]) {
                force(i, d) = 0.0;
            } else if (!deck.is_held(i, d)) {
                const int32_t g = node_dof(model, i, d);
                // A joined node that is free along this axis gets its applied load, or 0 where it
                // has no such freedom or no force is prescribed.
                force(i, d) = g >= 0 && model.dof_state[g] == vykaexp::dof_force ? model.dof_value[g] : 0.0;
            } else {
                held.push_back(i);
            }
        }
        // One balance equation cannot settle two or more unknowns, so this axis is left alone; the
        // other axes may still be solved for the same nodes.
        if (held.size() > 1) {
            for (int32_t i : held) unsplit[i] = 1;
            continue;
        }
        if (held.empty()) continue;
        // The remaining unknown closes the sum to zero: with a load of -100 and another held node
        // carrying 40, rest is -60 and the node gets 60. The loop above has already set the joined
        // plane-beam nodes to 0 along axis 3, so their printed values do not enter this sum.
        double rest = deck.load[d - 1];
        for (int32_t i = 1; i <= node_count; ++i) {
            if (i != held.front() && deck.is_held(i, d)) rest += force(i, d);
        }
        force(held.front(), d) = -rest;
    }
    // Gathered from the marks, so a node left open along several axes is listed once, in ascending
    // order.
    std::vector<int32_t> nodes;
    for (int32_t i = 1; i <= node_count; ++i) {
        if (unsplit[i]) nodes.push_back(i);
    }
    return nodes;
}

}  // namespace vykr
