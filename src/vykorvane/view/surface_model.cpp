#include "vykorvane/view/surface_model.h"
#include "formats/element_types.h"

#include "vykorvane/model/display_state.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/model/result_context.h"
#include "vykorvane/view/face_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

SurfaceFace* g_surface_faces = nullptr;
std::int32_t* g_surface_face_elements = nullptr;
std::int32_t* g_surface_face_nodes = nullptr;
std::int32_t* g_surface_triangles = nullptr;
double* g_surface_triangle_normals = nullptr;
std::int32_t* g_surface_node_list = nullptr;
std::int32_t* g_alt_element_types = nullptr;
std::int32_t g_surface_face_count = 0;
std::int32_t g_surface_triangle_count = 0;
std::int32_t g_surface_node_count = 0;
std::int32_t g_alt_element_count = 0;
std::int32_t g_alt_node_count = 0;
int g_mesh_check_open = flag_off;
std::int32_t g_surface_memory_bytes = 0;
void* g_surface_array_table[surface_array_table_size] = {};

namespace {

// What a volume element type contributes to the surface: how the element table draws
// its faces, with the element's node count.
struct VolumeShape {
    int faces;                  // 0 for a type without faces here
    int corners;                // corner nodes of each face
    int nodes;                  // all nodes of the element
    int triangles;              // triangles of each face
    const int* face_table;      // faces x corners
    const int* reference;       // one per face
    const int* triangle_table;  // faces x triangles x 3
};

VolumeShape volume_shape_of(int type) {
    const SurfaceDrawing& d = element_type_facts(type).surface_drawing;
    if (d.face_count == 0) return {0, 0, 0, 0, nullptr, nullptr, nullptr};
    return {d.face_count, d.face_corners, element_node_count(type), d.triangles_per_face, d.corners,
            d.reference,  d.triangles};
}

// Looked up for every face: a table instead of a switch.
const std::array<VolumeShape, element_type::slots> g_volume_shapes = [] {
    std::array<VolumeShape, element_type::slots> all{};
    for (int t = 0; t < element_type::slots; ++t) all[static_cast<std::size_t>(t)] = volume_shape_of(t);
    return all;
}();

const VolumeShape& volume_shape(int type) {
    return g_volume_shapes[type >= 0 && type < element_type::slots ? static_cast<std::size_t>(type) : 0];
}

template <class T>
bool allocate_list(T*& list, std::size_t count, int position) {
    // A second allocation (limits read again) replaces the list it held.
    std::free(list);
    list = static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
    if (!list) return false;
    if (position >= 0) g_surface_array_table[position] = list;
    g_surface_memory_bytes += static_cast<std::int32_t>(count * sizeof(T));
    return true;
}

// Sorts the first `count` (3 or 4) node numbers of a record ascending.
void sort_corners(std::int32_t* n, int count) {
    auto order = [](std::int32_t& a, std::int32_t& b) {
        if (b < a) std::swap(a, b);
    };
    if (count == 4) {
        order(n[0], n[1]);
        order(n[2], n[3]);
        order(n[0], n[2]);
        order(n[1], n[3]);
        order(n[1], n[2]);
    } else if (count == 3) {
        order(n[0], n[1]);
        order(n[1], n[2]);
        order(n[0], n[1]);
    } else {
        std::sort(n, n + count);
    }
}

bool face_before(const SurfaceFace& a, const SurfaceFace& b) {
    if (a.node[0] != b.node[0]) return a.node[0] < b.node[0];
    if (a.node[1] != b.node[1]) return a.node[1] < b.node[1];
    if (a.node[2] != b.node[2]) return a.node[2] < b.node[2];
    return a.node[3] < b.node[3];
}

// A face by its corner nodes, ascending, unused slots 0, with their count: two faces
// are one when their keys are equal.
struct CornerKey {
    std::int32_t node[4];
    std::int32_t count;
    std::int32_t operator[](int k) const { return node[k]; }
    bool operator==(const CornerKey& other) const {
        return count == other.count && node[0] == other.node[0] && node[1] == other.node[1] &&
            node[2] == other.node[2] && node[3] == other.node[3];
    }
};

CornerKey record_key(const SurfaceFace& r) {
    CornerKey key{{r.node[0], r.node[1], r.node[2], r.node[3]}, r.node_count};
    return key;
}

// The key of face `face` of an element of `shape` with nodes `nodes` (node k at
// nodes[k], from 1).
CornerKey element_face_key(const VolumeShape& shape, const std::int32_t* nodes, int face) {
    CornerKey key{{0, 0, 0, 0}, shape.corners};
    const int* corners = shape.face_table + face * shape.corners;
    for (int k = 0; k < shape.corners; ++k) key.node[k] = nodes[corners[k]];
    sort_corners(key.node, shape.corners);
    return key;
}

}  // namespace

int alloc_surface_lists() {
    for (void*& slot : g_surface_array_table) slot = nullptr;
    const DimensionLimits& limits = allocated_limits();
    const std::size_t elements = static_cast<std::size_t>(limits.MAXE > 0 ? limits.MAXE : 0);
    const std::size_t faces = static_cast<std::size_t>(limits.MAXOTE > 0 ? limits.MAXOTE : 0);
    if (!allocate_list(g_surface_face_elements, 6 * elements, 3)) return 4;
    // The surface set's own element types go with the face owners.
    if (!allocate_list(g_alt_element_types, elements + 1, -1)) return 4;
    if (!allocate_list(g_surface_face_nodes, 20 * faces, 4)) return 5;
    if (!allocate_list(g_surface_triangles, 18 * faces, 5)) return 6;
    if (!allocate_list(g_surface_node_list, 18 * faces, 6)) return 7;
    if (!allocate_list(g_surface_triangle_normals, 18 * faces, 7)) return 8;
    if (!allocate_list(g_surface_faces, 6 * elements, 8)) return 9;
    return 0;
}

int compare_node_numbers(std::int32_t a, std::int32_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

int compare_face_nodes(const SurfaceFace& a, const SurfaceFace& b) {
    for (int k = 0; k < 4; ++k) {
        const int c = compare_node_numbers(a.node[k], b.node[k]);
        if (c != 0) return c;
    }
    return 0;
}

void sort_unique_ints(std::int32_t* list, std::int32_t& count, std::int32_t /*largest*/) {
    if (!list || count <= 0) return;
    std::sort(list, list + count);
    count = static_cast<std::int32_t>(std::unique(list, list + count) - list);
}

void remove_shared_faces(SurfaceFace* records, std::int32_t& count, std::int32_t largest_node) {
    if (!records || count <= 0) return;
    for (std::int32_t i = 0; i < count; ++i) {
        SurfaceFace& r = records[i];
        const int used = std::clamp(r.node_count, 0, 4);
        // Unused slots take part in the order: they must be 0.
        for (int k = used; k < 4; ++k) r.node[k] = 0;
        sort_corners(r.node, used);
        largest_node = std::max(largest_node, r.node[0]);
    }
    auto places = corner_places(largest_node, [records, count](auto mark) {
        for (std::int32_t i = 0; i < count; ++i)
            for (int k = 0; k < std::clamp(records[i].node_count, 0, 4); ++k) mark(records[i].node[k]);
    });
    auto table = make_face_table<CornerKey>(static_cast<std::size_t>(count), std::move(places),
                                            [records](std::uint32_t i) { return record_key(records[i]); });
    int meetings = 0;
    for (std::int32_t i = 0; i < count; ++i) table.add(static_cast<std::uint32_t>(i), record_key(records[i]), meetings);
    // Every copy of a shared face goes; the faces met once keep their records, which
    // only move towards the front, in ascending order of their corners.
    std::vector<std::int32_t> single;
    table.for_each_single([&single](std::uint32_t i) { single.push_back(static_cast<std::int32_t>(i)); });
    std::sort(single.begin(), single.end());
    std::int32_t kept = 0;
    for (std::int32_t i : single) records[kept++] = records[i];
    count = kept;
    std::sort(records, records + count, face_before);
}

void compute_oriented_triangle_normal(double normal[3], std::int32_t n0, std::int32_t n1, std::int32_t n2,
                                      std::int32_t reference) {
    const double p0[3] = {g_node_x[n0], g_node_y[n0], g_node_z[n0]};
    const double p1[3] = {g_node_x[n1], g_node_y[n1], g_node_z[n1]};
    const double p2[3] = {g_node_x[n2], g_node_y[n2], g_node_z[n2]};
    const double r[3] = {g_node_x[reference], g_node_y[reference], g_node_z[reference]};
    const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double inward = 0.0;
    for (int k = 0; k < 3; ++k) inward += (r[k] - (p0[k] + p1[k] + p2[k]) / 3.0) * n[k];
    const double sign = inward > 0.0 ? -1.0 : 1.0;
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area has no direction; it keeps the zero vector.
    const double factor = length > 0.0 ? sign / length : 0.0;
    for (int k = 0; k < 3; ++k) normal[k] = n[k] * factor;
}

int find_in_sorted_ints(const std::int32_t* list, std::int32_t list_count, std::int32_t value, std::int32_t* position) {
    if (!list || list_count <= 0 || value < list[0] || value > list[list_count - 1]) return 0;
    std::int32_t lo = 0, hi = list_count - 1;
    while (lo <= hi) {
        const std::int32_t middle = lo + (hi - lo) / 2;
        if (list[middle] == value) {
            *position = middle;
            return 1;
        }
        if (list[middle] < value)
            lo = middle + 1;
        else
            hi = middle - 1;
    }
    return 0;
}

int map_nodes_to_list_positions(const std::int32_t* list, std::int32_t* values, std::int32_t value_count,
                                std::int32_t list_count) {
    for (std::int32_t i = 0; i < value_count; ++i) {
        std::int32_t position = 0;
        if (!find_in_sorted_ints(list, list_count, values[i], &position)) return 49;
        values[i] = position;
    }
    return 0;
}

const int* surface_face_corners(int type, int face, int& node_count) {
    const VolumeShape& shape = volume_shape(type);
    node_count = 0;
    if (shape.faces == 0 || face < 0 || face >= shape.faces) return nullptr;
    node_count = shape.corners;
    return shape.face_table + face * shape.corners;
}

namespace {

// The records the outer-face search may take: every face of every volume element,
// each checked against the limits.
long count_face_records(std::int32_t element_count, long max_elements, long max_connectivity) {
    const long record_limit = 6 * max_elements - 18;
    long records = 0;
    for (std::int32_t i = 1; i <= element_count; ++i) {
        const VolumeShape& shape = volume_shape(g_element_types[i]);
        if (shape.faces == 0) continue;
        if (static_cast<long>(g_connectivity_start[i]) + shape.nodes - 1 > max_connectivity - 3)
            report_memory_overflow(3);
        if (records + shape.faces > record_limit) report_memory_overflow(2);
        records += shape.faces;
    }
    return records;
}

// Every face of every volume element counted by its corners; those met once are
// the outer faces, taken in ascending order of their corners. Only they get a
// record: the records of the whole model would be the larger part of the memory.
// Returns their count.
std::int32_t find_outer_faces(std::int32_t element_count, long records) {
    // A face is numbered 8 element + face: below 2^30 for every model that fits memory.
    auto key_of = [](std::uint32_t number) {
        const std::int32_t element = static_cast<std::int32_t>(number / 8);
        return element_face_key(volume_shape(g_element_types[element]),
                                g_connectivity + g_connectivity_start[element] - 1, static_cast<int>(number % 8));
    };
    // The corners of every element stand before its mid-side nodes: its nodes up to the
    // highest corner of its faces are marked, each once.
    int last_corner[element_type::slots];
    for (int type = 0; type < element_type::slots; ++type) {
        const VolumeShape& shape = volume_shape(type);
        last_corner[type] = 0;
        for (int k = 0; k < shape.faces * shape.corners; ++k)
            last_corner[type] = std::max(last_corner[type], shape.face_table[k]);
    }
    auto places = corner_places(g_node_count, [element_count, &last_corner](auto mark) {
        for (std::int32_t i = 1; i <= element_count; ++i) {
            const int type = g_element_types[i];
            const int last = type >= 0 && type < element_type::slots ? last_corner[type] : 0;
            const std::int32_t* nodes = g_connectivity + g_connectivity_start[i] - 1;
            for (int k = 1; k <= last; ++k) mark(nodes[k]);
        }
    });
    auto table = make_face_table<CornerKey>(static_cast<std::size_t>(records), std::move(places), key_of);
    int meetings = 0;
    for (std::int32_t i = 1; i <= element_count; ++i) {
        const VolumeShape& shape = volume_shape(g_element_types[i]);
        const std::int32_t* nodes = g_connectivity + g_connectivity_start[i] - 1;
        for (int j = 0; j < shape.faces; ++j)
            table.add(8 * static_cast<std::uint32_t>(i) + static_cast<std::uint32_t>(j),
                      element_face_key(shape, nodes, j), meetings);
    }
    long count_found = 0;
    table.for_each_single([&](std::uint32_t number) {
        const std::int32_t element = static_cast<std::int32_t>(number / 8);
        const int face = static_cast<int>(number % 8);
        const CornerKey key = key_of(number);
        SurfaceFace& r = g_surface_faces[count_found++];
        std::copy(key.node, key.node + 4, r.node);
        r.node_count = key.count;
        r.element = element;
        r.face = face;
    });
    const std::int32_t count = static_cast<std::int32_t>(count_found);
    std::sort(g_surface_faces, g_surface_faces + count, face_before);
    return count;
}

// The owners of the outer faces and every node of them, each node once.
void collect_owner_nodes(std::int32_t count, long max_faces) {
    const long face_node_room = 20 * max_faces - 3;
    long face_nodes = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t owner = g_surface_faces[i].element;
        const VolumeShape& shape = volume_shape(g_element_types[owner]);
        if (face_nodes + shape.nodes > face_node_room) report_memory_overflow(16);
        const std::int32_t* nodes = g_connectivity + g_connectivity_start[owner] - 1;
        for (int k = 1; k <= shape.nodes; ++k) g_surface_face_nodes[face_nodes++] = nodes[k];
        g_surface_face_elements[i] = owner;
    }
    g_alt_element_count = count;
    g_alt_node_count = static_cast<std::int32_t>(face_nodes);
    sort_unique_ints(g_surface_face_nodes, g_alt_node_count, g_node_count);
}

// Corner nodes back in table order, and the outward triangles of every face; returns
// their count.
long build_surface_triangles(std::int32_t count, long max_faces) {
    const long triangle_room = 18 * max_faces - 3;
    long triangles = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        SurfaceFace& r = g_surface_faces[i];
        const VolumeShape& shape = volume_shape(g_element_types[r.element]);
        const std::int32_t* nodes = g_connectivity + g_connectivity_start[r.element] - 1;
        const int* corners = shape.face_table + r.face * shape.corners;
        for (int k = 0; k < shape.corners; ++k) r.node[k] = nodes[corners[k]];
        const std::int32_t reference = nodes[shape.reference[r.face]];
        const int* triangle = shape.triangle_table + r.face * shape.triangles * 3;
        for (int t = 0; t < shape.triangles; ++t, triangle += 3) {
            if (3 * (triangles + 1) > triangle_room) report_memory_overflow(16);
            std::int32_t* entry = g_surface_triangles + 3 * triangles;
            for (int k = 0; k < 3; ++k) entry[k] = nodes[triangle[k]];
            compute_oriented_triangle_normal(g_surface_triangle_normals + 3 * triangles, entry[0], entry[1], entry[2],
                                             reference);
            ++triangles;
        }
    }
    g_surface_triangle_count = static_cast<std::int32_t>(triangles);
    return triangles;
}

// The nodes of the triangles, each once, and the triangles' corners as places in
// that list.
void list_triangle_nodes(long triangles, long max_faces) {
    const std::int32_t entries = static_cast<std::int32_t>(3 * triangles);
    std::copy(g_surface_triangles, g_surface_triangles + entries, g_surface_node_list);
    g_surface_node_count = entries;
    sort_unique_ints(g_surface_node_list, g_surface_node_count, g_node_count);
    if (entries > 18 * max_faces - 54) report_memory_overflow(16);
    map_nodes_to_list_positions(g_surface_node_list, g_surface_triangles, entries, g_surface_node_count);
}

}  // namespace

void extract_surface() {
    // The surface faces and their owners are what element results are shown on.
    note_result_changed();
    g_surface_face_count = 0;
    g_alt_element_count = 0;
    g_alt_node_count = 0;
    g_surface_triangle_count = 0;
    g_surface_node_count = 0;

    const DimensionLimits& limits = allocated_limits();
    const long max_elements = limits.MAXE;
    const long max_connectivity = limits.MAXKOI;
    const long max_faces = limits.MAXOTE;
    const std::int32_t element_count = g_element_count;
    if (!fits_limit(element_count, max_elements)) report_memory_overflow(2);

    for (std::int32_t i = 1; i <= element_count; ++i) {
        if (volume_shape(g_element_types[i]).faces != 0) {
            g_surface_extracted = flag_on;
            break;
        }
    }
    if (g_surface_extracted != flag_on) return;

    const long records = count_face_records(element_count, max_elements, max_connectivity);
    const std::int32_t count = find_outer_faces(element_count, records);
    // The outer faces become the drawn elements of the surface view.
    if (!fits_limit(count, max_elements)) report_memory_overflow(2);
    g_surface_face_count = count;
    collect_owner_nodes(count, max_faces);
    const long triangles = build_surface_triangles(count, max_faces);
    list_triangle_nodes(triangles, max_faces);
}

int switch_surface_set() {
    if (g_mesh_check_open == flag_on) return surface_switch_nothing;
    const long max_elements = allocated_limits().MAXE;
    if (g_surface_view_state == surface_view_not_built) {
        g_surface_memory_bytes = 0;
        extract_surface();
        if (g_surface_face_count == 0 || g_surface_extracted != flag_on) {
            user_interface().push_status_text(in_language("Randdarstellung nicht moeglich oder unnoetig",
                                                          "boundary view not possible or not useful"));
            return surface_switch_nothing;
        }
        g_surface_view_initialized = flag_on;
        const std::int32_t faces = g_alt_element_count;
        if (!fits_limit(faces, max_elements)) report_memory_overflow(2);
        for (std::int32_t k = 1; k <= faces; ++k) {
            const std::int32_t owner = g_surface_face_elements[k - 1];
            if (!fits_limit(owner, max_elements)) report_memory_overflow(2);
            g_alt_connectivity_start[k] = g_connectivity_start[owner];
            g_alt_element_types[k] = g_element_types[owner];
        }
        std::swap(g_connectivity_start, g_alt_connectivity_start);
        std::swap(g_element_types, g_alt_element_types);
        std::swap(g_element_count, g_alt_element_count);
        // Marks belong to drawn element numbers, which now name other elements.
        std::fill(g_element_selected, g_element_selected + g_element_count, 0);
        g_surface_view_state = surface_view_surface;
        g_flag_randstart = flag_on;
        user_interface().push_status_text(in_language("Randberechnung beendet", "surface calculation finished"));
        return surface_switch_built;
    }
    if (g_structure_loaded != flag_on || g_surface_view_initialized != flag_on) return surface_switch_nothing;
    std::swap(g_connectivity_start, g_alt_connectivity_start);
    std::swap(g_element_types, g_alt_element_types);
    std::swap(g_element_count, g_alt_element_count);
    if (!fits_limit(g_element_count, max_elements)) report_memory_overflow(2);
    std::fill(g_element_selected, g_element_selected + g_element_count, 0);
    g_surface_view_state =
        g_surface_view_state == surface_view_surface ? surface_view_whole_model : surface_view_surface;
    return surface_switch_swapped;
}

std::int32_t drawn_element_owner(std::int32_t k) {
    return g_surface_view_state == surface_view_surface ? g_surface_face_elements[k - 1] : k;
}

ResultContext current_result_context() {
    ResultContext context;
    context.simulation_type = g_simulation_type;
    // While the surface view is drawn the model's own arrays are the alternates.
    const bool surface_drawn = g_surface_view_state == surface_view_surface;
    context.model_element_count = surface_drawn ? g_alt_element_count : g_element_count;
    context.model_element_types = surface_drawn ? g_alt_element_types : g_element_types;
    context.model_connectivity_start = surface_drawn ? g_alt_connectivity_start : g_connectivity_start;
    context.project_dir = g_project_dir;
    return context;
}
