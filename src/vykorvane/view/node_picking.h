// Which nodes picking can reach, without GL or GTK: the creation of structures and the
// condition panels use the same rules as the selection pass to know what a user can
// have picked, and read the result from the selection bytes (node n at n - 1).
#pragma once

#include <cstdint>
#include <vector>

// Element slot 0 holds this type while nodes are created one by one: then the pick
// targets are the created nodes 1 to g_created_next_node - 1, whatever elements exist.
constexpr std::int32_t node_creation_marker = 99;

// The model as picking reads it (element e at index e, connectivity from 1).
struct PickTargetModel {
    const std::int32_t* element_types = nullptr;
    const std::int32_t* connectivity_start = nullptr;
    const std::int32_t* connectivity = nullptr;
    std::int32_t element_count = 0;
    std::int32_t node_count = 0;
    std::int32_t created_next_node = 0;
    bool mid_side_nodes = false;                      // NODEPICK 1
    int bad_element_filter = 0;                       // 0 off, 1 marked elements hidden, 2 only marked ones
    const unsigned char* element_selected = nullptr;  // element e at e - 1
};

// The element-local node numbers (from 1) that are pick targets of an element type,
// ascending; empty for a type without targets.
std::vector<int> pick_target_positions(int type, bool mid_side_nodes);

// The node numbers in the order the pass draws them (a node shared by elements comes
// once per element); nodes outside 1 to node_count are left out.
std::vector<std::int32_t> pick_target_sequence(const PickTargetModel& model);

// The selected nodes in ascending order.
std::vector<std::int32_t> selected_nodes(const unsigned char* picked, std::int32_t node_count);

// Toggles the byte of the node named `name` (node number - 1); false when the name
// lies outside the model.
bool toggle_node_by_name(unsigned char* picked, std::int32_t node_count, std::int32_t name);
