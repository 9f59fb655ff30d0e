// The hit records of a GL selection pass and what they do to the node selection.
// A record is: name count, minimum depth, maximum depth (unsigned, 0 nearest), then
// the names; the name of node n is n - 1. No GL here, so the rules are tested on
// hand-made buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Words of the selection buffer handed to glSelectBuffer.
constexpr std::size_t select_buffer_words = 250000;

// What a click pass found: the distinct names of all hits in ascending order, and
// the first name of the nearest record, or -1 when nothing with a name was hit. Mesa
// reports the hidden points under the pick region too, so the nearest is the record
// with the smallest minimum depth (the front of what was hit); of equal depths the
// first in the buffer, that is the first drawn, wins.
struct ClickHits {
    std::vector<std::int32_t> names;
    std::int32_t nearest = -1;
};

// Reads `record_count` records from `buffer` (`words` long). Records without names
// are passed over; a record that runs past the end of the buffer ends the reading.
ClickHits read_click_hits(const std::uint32_t* buffer, long record_count, std::size_t words);

// Applies the records of a box pass to the selection bytes (node n at n - 1):
// without `add` the selection is cleared first; the first name of each record is
// selected, or deselected with `remove`. Names outside the model change nothing.
// Returns the distinct names of all hits in ascending order.
std::vector<std::int32_t> apply_box_hits(const std::uint32_t* buffer, long record_count, std::size_t words, bool add,
                                         bool remove, unsigned char* picked, std::int32_t node_count);

// In the surface view only nodes of the outer surface may stay selected: clears the
// byte of every node of 1 to node_count that the ascending surface list lacks.
void keep_surface_nodes_selected(unsigned char* picked, std::int32_t node_count, const std::int32_t* surface_nodes,
                                 std::int32_t surface_node_count);

// The elements whose edges a box pass completes: elements 1 to `count`, their types,
// the start of each one's nodes in `connectivity` (1-based, node k of element e at
// connectivity[start[e] + k - 1]).
struct PickElements {
    std::int32_t count = 0;
    const std::int32_t* types = nullptr;
    const std::int32_t* connectivity_start = nullptr;
    const std::int32_t* connectivity = nullptr;
};

// A box takes whole edges: the mid-side nodes of every edge whose two corners the box
// hit (`hit_names`, node n as n - 1) are selected with them, or deselected with
// `remove`. Only corners are pick targets unless mid-side picking is on, yet a clamp
// boxed on a quadratic mesh must carry the reactions of all its nodes.
void follow_edge_midside_nodes(const PickElements& elements, const std::vector<std::int32_t>& hit_names, bool remove,
                               unsigned char* picked, std::int32_t node_count);

// What a pass is: a click, or a box drag with its modes; in the surface view only
// nodes of the ascending surface list may stay selected after a box.
struct PickPass {
    bool box = false;
    bool degenerate = false;  // the box has no width or no height
    bool add = false;
    bool remove = false;
    bool surface_view = false;
    const std::int32_t* surface_nodes = nullptr;
    std::int32_t surface_node_count = 0;
    PickElements elements;  // the drawn elements, whose edges a box completes
};

// What a pass left: the distinct names hit (ascending), the nearest name of a click
// (-1 for none), and whether the buffer overflowed (a negative record count), in which
// case nothing was read and the caller repeats the pass with a larger buffer.
struct PickResult {
    bool overflow = false;
    std::vector<std::int32_t> names;
    std::int32_t nearest = -1;
};

// Applies `record_count` hit records of `buffer` (`words` long) to the selection bytes
// of nodes 1 to node_count (node n at n - 1): a box changes them by its modes, with
// the mid-side nodes of the edges it took whole (follow_edge_midside_nodes); a click
// changes nothing here (the caller toggles the nearest). A degenerate box changes no
// byte, not even the clearing.
PickResult process_pick_hits(const std::uint32_t* buffer, long record_count, std::size_t words, const PickPass& pass,
                             unsigned char* picked, std::int32_t node_count);

// Comparison of two names for sorting: -1, 0 or 1.
int compare_ints_ascending(std::int32_t a, std::int32_t b);

// The pick box of a box drag in whole pixels from its start (sx, sy) to the pointer
// (px, py), y downwards: its width, height and centre.
struct PickBox {
    int width;
    int height;
    double centre_x;
    double centre_y;
};
PickBox box_pick_region(double pointer_x, double pointer_y, int start_x, int start_y);

// A pointer position (pixels, y downwards, in a view of width x height) in view units
// of the clipping box: x from left to right, y from bottom to top.
void pixel_to_view_units(double px, double py, int width, int height, double left, double right, double bottom,
                         double top, double& x, double& y);
