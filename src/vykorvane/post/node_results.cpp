/*
 * Builds the list of picked nodes and changes the selection behind it. Typed text passes through
 * parse_node_entry, whose result select_entry_node turns into a selection byte; selected_node_rows
 * later reads these bytes and copies coordinates and displacements into rows. Listing, clearing
 * and selecting share one bounded node count.
 */
#include "vykorvane/post/node_results.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/structure_loading.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Nodes with a selection byte: never more than the arrays hold.
long listed_node_count() {
    // Without a selection array the count is 0, so the callers' loops and range checks need no
    // null test of their own.
    if (!g_node_picked) return 0;
    return std::clamp<long>(g_node_count, 0, std::max<long>(allocated_limits().MAXK - 3, 0));
}

}  // namespace

std::vector<NodeResultRow> selected_node_rows() {
    std::vector<NodeResultRow> rows;
    const long n = listed_node_count();
    for (long node = 1; node <= n; ++node) {
        // Selection bytes count from 0, the coordinate and displacement arrays from 1: node 5 has
        // byte 4 but g_node_x[5].
        if (g_node_picked[node - 1] != 1) continue;
        rows.push_back({node, g_node_x[node], g_node_y[node], g_node_z[node], g_disp_x[node], g_disp_y[node],
                        g_disp_z[node], g_disp_magnitude[node]});
    }
    return rows;
}

void clear_node_results_selection() {
    if (g_node_picked) std::fill(g_node_picked, g_node_picked + listed_node_count(), 0);
    if (g_element_selected) {
        const long e = std::clamp<long>(g_element_count, 0, std::max<long>(allocated_limits().MAXE - 3, 0));
        std::fill(g_element_selected, g_element_selected + e, 0);
    }
}

NodeEntry parse_node_entry(const std::string& text, long node_count) {
    NodeEntry entry;
    // strtol leaves errno alone on success, so an old ERANGE would make a good number look
    // overflowed.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // "abc" and "0" return an empty entry; "-3" or an overflowing number goes on to the refusal
    // text.
    if (end == text.c_str() || (number == 0 && errno != ERANGE)) return entry;
    if (errno != ERANGE && number >= 1 && number <= node_count) {
        entry.node = number;
        return entry;
    }
    const std::string count = std::to_string(std::max(node_count, 0L));
    entry.message = is_german() ? "Bitte Knotennummer von 1 bis " + count + " angeben"
                                : "Please insert a node number from 1 to " + count;
    return entry;
}

bool select_entry_node(const NodeEntry& entry) {
    // An unaccepted entry has node 0 and stops here. The upper bound is checked again because the
    // parser's count comes from its caller and may exceed the array limit.
    if (entry.node < 1 || entry.node > listed_node_count()) return false;
    g_node_picked[entry.node - 1] = 1;
    return true;
}
