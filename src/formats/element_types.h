// Element types are numbered; the number fixes the node count of an element.
#pragma once

// Nodes of an element of `type`, or 0 for a number that is no element type.
int element_node_count(int type);

// The largest node count of any element type.
constexpr int max_element_nodes = 20;
