#include "vykorvane/view/pick_hits.h"

#include "formats/element_types.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Walks the records; `visit` gets the name count, the minimum depth and the names.
template <class Visit>
void walk_records(const std::uint32_t* buffer, long record_count, std::size_t words, Visit visit) {
    std::size_t i = 0;
    for (long r = 0; r < record_count; ++r) {
        if (i + 3 > words) return;
        const std::uint32_t name_count = buffer[i];
        const std::uint32_t min_depth = buffer[i + 1];
        if (name_count > words - i - 3) return;
        visit(name_count, min_depth, buffer + i + 3);
        i += 3 + name_count;
    }
}

void sort_unique(std::vector<std::int32_t>& names) {
    std::sort(names.begin(), names.end(),
              [](std::int32_t a, std::int32_t b) { return compare_ints_ascending(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace

int compare_ints_ascending(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

ClickHits read_click_hits(const std::uint32_t* buffer, long record_count, std::size_t words) {
    ClickHits hits;
    std::uint32_t nearest_depth = 0xFFFFFFFFu;
    walk_records(buffer, record_count, words,
                 [&](std::uint32_t name_count, std::uint32_t min_depth, const std::uint32_t* names) {
                     if (name_count == 0) return;
                     // Strictly nearer only: the first drawn wins among equal depths,
                     // and a hit at the farthest depth never becomes the nearest.
                     if (min_depth < nearest_depth) {
                         nearest_depth = min_depth;
                         hits.nearest = static_cast<std::int32_t>(names[0]);
                     }
                     for (std::uint32_t k = 0; k < name_count; ++k)
                         hits.names.push_back(static_cast<std::int32_t>(names[k]));
                 });
    sort_unique(hits.names);
    return hits;
}

std::vector<std::int32_t> apply_box_hits(const std::uint32_t* buffer, long record_count, std::size_t words, bool add,
                                         bool remove, unsigned char* picked, std::int32_t node_count) {
    std::vector<std::int32_t> all;
    if (!add && node_count > 0) std::memset(picked, 0, static_cast<std::size_t>(node_count));
    walk_records(buffer, record_count, words,
                 [&](std::uint32_t name_count, std::uint32_t /*min_depth*/, const std::uint32_t* names) {
                     if (name_count == 0) return;
                     if (names[0] < static_cast<std::uint32_t>(std::max(node_count, 0)))
                         picked[names[0]] = remove ? 0 : 1;
                     for (std::uint32_t k = 0; k < name_count; ++k) all.push_back(static_cast<std::int32_t>(names[k]));
                 });
    sort_unique(all);
    return all;
}

void keep_surface_nodes_selected(unsigned char* picked, std::int32_t node_count, const std::int32_t* surface_nodes,
                                 std::int32_t surface_node_count) {
    std::int32_t cursor = 0;
    for (std::int32_t n = 1; n <= node_count; ++n) {
        if (cursor < surface_node_count && surface_nodes[cursor] == n)
            ++cursor;
        else
            picked[n - 1] = 0;
    }
}

PickBox box_pick_region(double pointer_x, double pointer_y, int start_x, int start_y) {
    PickBox box{};
    box.width = static_cast<int>(std::fabs(std::trunc(pointer_x - start_x)));
    box.height = static_cast<int>(std::fabs(std::trunc(pointer_y - start_y)));
    box.centre_x = std::min(pointer_x, static_cast<double>(start_x)) + box.width / 2.0;
    box.centre_y = std::min(pointer_y, static_cast<double>(start_y)) + box.height / 2.0;
    return box;
}

void pixel_to_view_units(double px, double py, int width, int height, double left, double right, double bottom,
                         double top, double& x, double& y) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    x = (px - width / 2.0) / (width / (right - left));
    y = -(py - height / 2.0) / (height / (top - bottom));
}

PickResult process_pick_hits(const std::uint32_t* buffer, long record_count, std::size_t words, const PickPass& pass,
                             unsigned char* picked, std::int32_t node_count) {
    PickResult result;
    if (record_count < 0) {
        result.overflow = true;
        return result;
    }
    if (pass.box) {
        if (pass.degenerate) return result;
        result.names = apply_box_hits(buffer, record_count, words, pass.add, pass.remove, picked, node_count);
        follow_edge_midside_nodes(pass.elements, result.names, pass.remove, picked, node_count);
        if (pass.surface_view)
            keep_surface_nodes_selected(picked, node_count, pass.surface_nodes, pass.surface_node_count);
        return result;
    }
    ClickHits hits = read_click_hits(buffer, record_count, words);
    result.names = std::move(hits.names);
    result.nearest = hits.nearest;
    return result;
}

void follow_edge_midside_nodes(const PickElements& elements, const std::vector<std::int32_t>& hit_names, bool remove,
                               unsigned char* picked, std::int32_t node_count) {
    if (!picked || node_count < 1 || !elements.types || !elements.connectivity_start || !elements.connectivity) return;
    std::vector<char> hit(static_cast<std::size_t>(node_count) + 1, 0);
    for (const std::int32_t name : hit_names)
        if (name >= 0 && name < node_count) hit[static_cast<std::size_t>(name) + 1] = 1;
    for (std::int32_t e = 1; e <= elements.count; ++e) {
        const std::int32_t start = elements.connectivity_start[e];
        if (start < 1) continue;
        const std::int32_t* nodes = elements.connectivity + start;
        auto node_at = [&](int position) -> std::int32_t {
            const std::int32_t node = nodes[position];
            return node >= 1 && node <= node_count ? node : 0;
        };
        for (const ElementFace& edge : element_faces(elements.types[e])) {
            if (!edge.edge || edge.nodes.size() <= 2) continue;
            const std::int32_t a = node_at(edge.nodes[0]), b = node_at(edge.nodes[1]);
            if (a == 0 || b == 0 || !hit[static_cast<std::size_t>(a)] || !hit[static_cast<std::size_t>(b)]) continue;
            for (std::size_t k = 2; k < edge.nodes.size(); ++k)
                if (const std::int32_t mid = node_at(edge.nodes[k])) picked[mid - 1] = remove ? 0 : 1;
        }
    }
}
