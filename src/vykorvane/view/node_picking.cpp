/*
 * Derives the pick targets from element types and connectivity, and reads or flips the caller's
 * selection bytes. The sequence maps the target positions of each unfiltered element to node
 * numbers, unless the creation marker replaces elements by a plain count. Nothing is kept between
 * calls.
 */
#include "vykorvane/view/node_picking.h"

#include "vykorvane/view/condition_symbol_rules.h"

std::vector<int> pick_target_positions(int type, bool mid_side_nodes) {
    int nodes[20];
    const int count = pick_target_nodes(type, mid_side_nodes, nodes);
    return std::vector<int>(nodes, nodes + count);
}

namespace {

// Without selection bytes the filter has no effect. A mark other than 0 or 1 passes both filter
// settings.
bool filtered_out(const PickTargetModel& m, std::int32_t e) {
    if (!m.element_selected) return false;
    const unsigned char mark = m.element_selected[e - 1];
    return (m.bad_element_filter == 1 && mark == 1) || (m.bad_element_filter == 2 && mark == 0);
}

}  // namespace

std::vector<std::int32_t> pick_target_sequence(const PickTargetModel& m) {
    std::vector<std::int32_t> out;
    if (m.element_types && m.element_types[0] == node_creation_marker) {
        for (std::int32_t n = 1; n < m.created_next_node && n <= m.node_count; ++n) out.push_back(n);
        return out;
    }
    for (std::int32_t e = 1; e <= m.element_count; ++e) {
        if (filtered_out(m, e)) continue;
        const std::int32_t start = m.connectivity_start[e];
        if (start < 1) continue;
        for (int local : pick_target_positions(m.element_types[e], m.mid_side_nodes)) {
            // Both start and local count from 1, hence the - 1: start 9 and local 3 read entry 11.
            const std::int32_t node = m.connectivity[start + local - 1];
            if (node >= 1 && node <= m.node_count) out.push_back(node);
        }
    }
    return out;
}

std::vector<std::int32_t> selected_nodes(const unsigned char* picked, std::int32_t node_count) {
    std::vector<std::int32_t> out;
    for (std::int32_t n = 1; n <= node_count; ++n)
        if (picked[n - 1] != 0) out.push_back(n);
    return out;
}

bool toggle_node_by_name(unsigned char* picked, std::int32_t node_count, std::int32_t name) {
    if (name < 0 || name >= node_count) return false;
    // Any nonzero byte counts as picked and becomes 0.
    picked[name] = picked[name] == 0 ? 1 : 0;
    return true;
}
