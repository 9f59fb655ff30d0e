/*
 * Turns a box into one hexahedral element at the end of the model arrays. Each generator fills the
 * scratch points in g_box_corners, or takes them as the caller left them when the box flag is not
 * on, then maps each point to a matching or new node number and writes the element's type,
 * connectivity start and node list. Points, nodes and elements count from 1. The points and counts
 * are globals, so a call builds on what the previous one left there.
 */
#include "vykorvane/view/box_elements.h"

#include "formats/element_types.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"

std::int32_t g_box_enabled = flag_off;
double g_box_size[3] = {0.0, 0.0, 0.0};
std::int32_t g_box_origin_node = 0;
BoxPoints g_box_corners = {};

namespace {

void set_point(int k, double x, double y, double z) {
    g_box_corners.x[k] = x;
    g_box_corners.y[k] = y;
    g_box_corners.z[k] = z;
}

// The node with exactly the coordinates of scratch point k (the last such node), or 0.
std::int32_t find_equal_node(int k) {
    // The comparison has no tolerance: a point computed as 0.1 + 0.2 does not match a node stored
    // as 0.3 and becomes a new node.
    std::int32_t found = 0;
    for (std::int32_t i = 1; i <= g_node_count; ++i)
        if (g_node_x[i] == g_box_corners.x[k] && g_node_y[i] == g_box_corners.y[k] && g_node_z[i] == g_box_corners.z[k])
            found = i;
    return found;
}

std::int32_t append_node(int k) {
    if (!fits_limit(static_cast<long>(g_node_count) + 1, allocated_limits().MAXK)) report_memory_overflow(1);
    const std::int32_t n = ++g_node_count;
    g_node_x[n] = g_box_corners.x[k];
    g_node_y[n] = g_box_corners.y[k];
    g_node_z[n] = g_box_corners.z[k];
    return n;
}

// The connectivity index where the next element begins: after the last element's
// nodes, whatever node counts the elements so far have.
long next_connectivity_start() {
    if (g_element_count <= 0) {
        g_element_types[0] = 0;
        return 1;
    }
    // Connectivity is packed without gaps, so a last element of 8 nodes starting at 17 puts the
    // next start at 25.
    const std::int32_t last = g_element_count;
    return static_cast<long>(g_connectivity_start[last]) + element_node_count(g_element_types[last]);
}

// Writes element g_element_count + 1 of `type` with `nodes` (from index 1) and counts it.
void append_element(int type, const std::int32_t* nodes, int node_count) {
    const DimensionLimits& limits = allocated_limits();
    const std::int32_t n = g_element_count + 1;
    if (!fits_limit(n, limits.MAXE)) report_memory_overflow(2);
    const long start = next_connectivity_start();
    // The last index written is tested, not the next free one: start 17 with 8 nodes needs room up
    // to 24.
    if (!fits_limit(start + node_count - 1, limits.MAXKOI)) report_memory_overflow(3);
    g_element_types[n] = type;
    g_connectivity_start[n] = static_cast<std::int32_t>(start);
    for (int k = 1; k <= node_count; ++k) g_connectivity[start + k - 1] = nodes[k];
    // The count goes up last because next_connectivity_start reads it as the number of the last
    // complete element.
    g_element_count = n;
}

}  // namespace

int is_positive_orientation(int p1, int p2, int p3, int p4) {
    const BoxPoints& p = g_box_corners;
    const double a[3] = {p.x[p2] - p.x[p1], p.y[p2] - p.y[p1], p.z[p2] - p.z[p1]};
    const double b[3] = {p.x[p3] - p.x[p1], p.y[p3] - p.y[p1], p.z[p3] - p.z[p1]};
    const double c[3] = {p.x[p4] - p.x[p1], p.y[p4] - p.y[p1], p.z[p4] - p.z[p1]};
    const double cross[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
    // Edges (1,0,0), (0,1,0) and (0,0,1) give 1; reversing one of them gives 0, and so do four
    // points in one plane.
    return a[0] * cross[0] + a[1] * cross[1] + a[2] * cross[2] > 0.0 ? 1 : 0;
}

int add_box_hexahedron8() {
    if (g_box_enabled == flag_on) {
        const double a = g_box_size[0], b = g_box_size[1], c = g_box_size[2];
        // Negative lengths pass and extend the box the other way along that axis.
        if (a * b * c == 0.0) return 0;
        const std::int32_t o = g_box_origin_node;
        if (o < 1 || o > g_node_count) return 0;
        const double x = g_node_x[o], y = g_node_y[o], z = g_node_z[o];
        set_point(1, x, y, z);
        set_point(2, x + a, y, z);
        set_point(3, x + a, y, z + c);
        set_point(4, x, y, z + c);
        set_point(5, x, y + b, z);
        set_point(6, x + a, y + b, z);
        set_point(7, x + a, y + b, z + c);
        set_point(8, x, y + b, z + c);
    }
    std::int32_t nodes[9] = {};
    for (int k = 1; k <= 8; ++k) {
        // Lookup and append alternate, so points of the box that coincide share the node made for
        // the first of them.
        nodes[k] = find_equal_node(k);
        if (nodes[k] == 0) nodes[k] = append_node(k);
    }
    append_element(1, nodes, 8);
    return 0;
}

int add_box_hexahedron20() {
    if (g_box_enabled == flag_on) {
        const double a = g_box_size[0], b = g_box_size[1], c = g_box_size[2];
        if (a * b * c == 0.0) return 0;
        // The caller sets scratch corner 1 beforehand; g_box_origin_node is not read here. The
        // reordering below puts another corner into point 1, so it must be set again before the
        // next box.
        const double x = g_box_corners.x[1], y = g_box_corners.y[1], z = g_box_corners.z[1];
        set_point(2, x + a, y, z);
        set_point(3, x, y + b, z);
        set_point(4, x, y, z + c);
        set_point(5, x + a, y + b, z);
        set_point(6, x + a, y, z + c);
        set_point(7, x, y + b, z + c);
        set_point(8, x + a, y + b, z + c);
        static const int positive[8] = {8, 7, 4, 6, 5, 3, 1, 2};
        static const int negative[8] = {5, 3, 1, 2, 8, 7, 4, 6};
        // Old corners 8, 7, 4, 6 form the face z + c and 5, 3, 1, 2 the face z; one negative
        // length flips the sign and so swaps which face comes first.
        const int* order = is_positive_orientation(1, 2, 3, 4) == 1 ? positive : negative;
        // The copy is needed because the loop overwrites points it reads later: point 1 is
        // replaced at k = 1 but wanted again as a source.
        const BoxPoints old = g_box_corners;
        for (int k = 1; k <= 8; ++k) set_point(k, old.x[order[k - 1]], old.y[order[k - 1]], old.z[order[k - 1]]);
        static const int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                         {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
        for (int e = 0; e < 12; ++e) {
            const int p = edges[e][0], q = edges[e][1];
            set_point(9 + e, (g_box_corners.x[p] + g_box_corners.x[q]) / 2.0,
                      (g_box_corners.y[p] + g_box_corners.y[q]) / 2.0, (g_box_corners.z[p] + g_box_corners.z[q]) / 2.0);
        }
    }
    std::int32_t nodes[21] = {};
    int found = 0;
    for (int k = 1; k <= 20; ++k) {
        nodes[k] = find_equal_node(k);
        if (nodes[k] != 0) ++found;
    }
    // Test every limit before the model changes.
    const DimensionLimits& limits = allocated_limits();
    // Matched points need no room: 100 nodes with 8 points found require a limit of at least 112.
    if (!fits_limit(static_cast<long>(g_node_count) + 20 - found, limits.MAXK)) report_memory_overflow(1);
    if (!fits_limit(static_cast<long>(g_element_count) + 1, limits.MAXE)) report_memory_overflow(2);
    for (int k = 1; k <= 20; ++k)
        if (nodes[k] == 0) nodes[k] = append_node(k);
    append_element(10, nodes, 20);
    return 0;
}
