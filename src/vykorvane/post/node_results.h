// The node results list: number, coordinates and displacements of every selected
// node, as the node results panel shows them and exports them to CSV. The
// selection is one byte per node (node n at n - 1); only nodes 1 to g_node_count
// are listed, in ascending order. The values are those the model arrays hold: the
// displacements of the load case the view read last, or 0 before any was read.
#pragma once

#include "formats/csv_exports.h"

#include <string>
#include <vector>

std::vector<NodeResultRow> selected_node_rows();

// Clears the node selection bytes, the element marks and the picked faces.
void clear_node_results_selection();

// The node-number entry: leading blanks and a sign are taken, the number ends at
// the first character that is no digit. Text that is not a number, or 0, selects
// nothing and says nothing (the panel is only rebuilt); a number outside 1 to the
// node count is refused with `message`.
struct NodeEntry {
    long node = 0;        // 1 to the node count when accepted
    std::string message;  // refusal text for the status bar
};
NodeEntry parse_node_entry(const std::string& text, long node_count);

// Selects the node of an accepted entry; false (nothing changed) otherwise.
bool select_entry_node(const NodeEntry& entry);
