#include "vykorvane/view/visible_faces.h"

#include "formats/element_types.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/face_table.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int hexahedron_faces[6][4] = {{1, 2, 3, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                                        {5, 6, 7, 8}, {3, 4, 8, 7}, {1, 4, 8, 5}};
constexpr int wedge_faces[5][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {1, 2, 5, 4}, {2, 3, 6, 5}, {1, 3, 6, 4}};
constexpr int tetrahedron_faces[4][4] = {{1, 3, 2, 0}, {1, 2, 4, 0}, {1, 4, 3, 0}, {2, 3, 4, 0}};

int volume_face_count(int type) {
    switch (element_family(type)) {
    case ElementFamily::hexahedron: return 6;
    case ElementFamily::wedge: return 5;
    case ElementFamily::tetrahedron: return 4;
    case ElementFamily::none:
    case ElementFamily::line:
    case ElementFamily::quadrilateral:
    case ElementFamily::triangle: break;
    }
    return 0;
}

bool drawn(const DrawnElement& element, bool filtered) {
    return !filtered || element_passes_filter(g_bad_element_filter, g_element_selected[element.number - 1]);
}

// Calls visit(element) for every drawable element of the set, in the order the
// element passes walk it.
template <class Visit>
void for_each_drawable(bool filtered, Visit visit) {
    test_drawn_element_count();
    DrawnElement element{};
    for (std::int32_t i = 1; i <= g_element_count; ++i)
        if (take_drawn_element(i, element) && drawn(element, filtered)) visit(element);
}

using FaceKey = std::array<std::int32_t, 4>;

// Where the corners of an element type and the corners of each of its volume faces
// stand in its node list (from 0): looked up for every face instead of walking the
// tables of the type each time.
struct TypeFaceNodes {
    int corner_count = 0;
    int corner_at[8] = {};
    int face_count = 0;
    int face_size[6] = {};
    int face_at[6][4] = {};
};

const TypeFaceNodes& type_face_nodes(int type) {
    static const std::array<TypeFaceNodes, 32> table = [] {
        std::array<TypeFaceNodes, 32> all{};
        for (int t = 0; t < 32; ++t) {
            TypeFaceNodes& entry = all[static_cast<std::size_t>(t)];
            int corners[8];
            entry.corner_count = element_corner_nodes(t, corners);
            for (int k = 0; k < entry.corner_count; ++k) entry.corner_at[k] = corners[k] - 1;
            entry.face_count = entry.corner_count > 0 ? volume_face_count(t) : 0;
            for (int f = 0; f < entry.face_count; ++f) {
                int local[4];
                entry.face_size[f] = volume_face_corners(t, f, local);
                for (int v = 0; v < entry.face_size[f]; ++v) entry.face_at[f][v] = corners[local[v] - 1] - 1;
            }
        }
        return all;
    }();
    return table[type >= 0 && type < 32 ? static_cast<std::size_t>(type) : 0];
}

// The node numbers of volume face `face` of an element with nodes `nodes` (node k at
// nodes[k - 1]), ascending; a triangle's fourth slot is 0.
FaceKey face_key(const std::int32_t* nodes, const TypeFaceNodes& type, int face) {
    FaceKey key{0, 0, 0, 0};
    const int count = type.face_size[face];
    for (int v = 0; v < count; ++v) {
        // Insertion into the sorted front: at most four nodes.
        const std::int32_t node = nodes[type.face_at[face][v]];
        int k = v;
        for (; k > 0 && key[k - 1] > node; --k) key[k] = key[k - 1];
        key[k] = node;
    }
    return key;
}

std::uint64_t packed_pair(std::int32_t a, std::int32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

std::vector<std::int32_t> unpacked_unique(std::vector<std::uint64_t>& packed) {
    std::sort(packed.begin(), packed.end());
    packed.erase(std::unique(packed.begin(), packed.end()), packed.end());
    std::vector<std::int32_t> pairs;
    pairs.reserve(2 * packed.size());
    for (std::uint64_t p : packed) {
        pairs.push_back(static_cast<std::int32_t>(p >> 32));
        pairs.push_back(static_cast<std::int32_t>(p & 0xffffffffu));
    }
    return pairs;
}

// Whether the elements of faces a and b (element * 8 + face, both drawable) lie on
// opposite sides of their common face: neither holds a corner of the other off that
// face.
bool opposite_sides(std::uint32_t a, std::uint32_t b) {
    const std::int32_t first = static_cast<std::int32_t>(a / 8), second = static_cast<std::int32_t>(b / 8);
    const TypeFaceNodes& first_type = type_face_nodes(g_element_types[first]);
    const TypeFaceNodes& second_type = type_face_nodes(g_element_types[second]);
    const std::int32_t* first_nodes = g_connectivity + g_connectivity_start[first];
    const std::int32_t* second_nodes = g_connectivity + g_connectivity_start[second];
    const FaceKey face = face_key(first_nodes, first_type, static_cast<int>(a % 8));
    for (int k = 0; k < first_type.corner_count; ++k) {
        const std::int32_t node = first_nodes[first_type.corner_at[k]];
        if (node == face[0] || node == face[1] || node == face[2] || node == face[3]) continue;
        for (int m = 0; m < second_type.corner_count; ++m)
            if (second_nodes[second_type.corner_at[m]] == node) return false;
    }
    return true;
}

// The surface set draws owner k once for each outer face k - 1 it has: that face is
// the one entry k shows. Its other faces lie inside the model, behind the outer faces
// the other entries show, and no entry shares a face with another from the other
// side: no partners.
std::vector<std::uint8_t> seen_surface_set_faces(bool filtered) {
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(std::max(0, g_element_count)) + 1, 0xff);
    const std::int32_t entries = std::min(g_element_count, g_surface_face_count);
    for_each_drawable(filtered, [&](const DrawnElement& element) {
        const int faces = volume_face_count(element.type);
        if (faces == 0 || element.number > entries) return;
        const SurfaceFace& outer = g_surface_faces[element.number - 1];
        const TypeFaceNodes& type = type_face_nodes(element.type);
        FaceKey wanted{0, 0, 0, 0};
        std::copy(outer.node, outer.node + std::clamp(outer.node_count, 0, 4), wanted.begin());
        std::sort(wanted.begin(), wanted.begin() + std::clamp(outer.node_count, 0, 4));
        std::uint8_t bits = 0;
        for (int f = 0; f < faces; ++f)
            if (face_key(element.nodes, type, f) == wanted) bits = static_cast<std::uint8_t>(1u << f);
        // A face the tables do not match is drawn whole, as before.
        seen[static_cast<std::size_t>(element.number)] = bits ? bits : 0xff;
    });
    return seen;
}

}  // namespace

void test_drawn_element_count() {
    if (!fits_limit(g_element_count, allocated_limits().MAXE)) report_memory_overflow(2);
}

bool take_drawn_element(std::int32_t i, DrawnElement& element) {
    const DimensionLimits& limits = allocated_limits();
    element.number = i;
    element.type = g_element_types[i];
    const int node_count = element_node_count(element.type);
    if (node_count == 0) return false;
    const std::int32_t start = g_connectivity_start[i];
    if (start < 1) return false;
    if (!fits_limit(static_cast<long>(start) + node_count - 1, limits.MAXKOI)) report_memory_overflow(3);
    element.nodes = g_connectivity + start;
    for (int k = 0; k < node_count; ++k) {
        if (element.nodes[k] < 1) return false;
        if (!fits_limit(element.nodes[k], limits.MAXK)) report_memory_overflow(1);
    }
    return true;
}

int volume_face_corners(int type, int face, int corners[4]) {
    const int(*table)[4] = nullptr;
    switch (element_family(type)) {
    case ElementFamily::hexahedron: table = hexahedron_faces; break;
    case ElementFamily::wedge: table = wedge_faces; break;
    case ElementFamily::tetrahedron: table = tetrahedron_faces; break;
    case ElementFamily::none:
    case ElementFamily::line:
    case ElementFamily::quadrilateral:
    case ElementFamily::triangle: return 0;
    }
    if (face < 0 || face >= volume_face_count(type)) return 0;
    int count = 0;
    for (int v = 0; v < 4 && table[face][v] != 0; ++v) corners[count++] = table[face][v];
    return count;
}

int primitive_volume_face(int type, ElementPass pass, int group, int primitive) {
    FaceGroup groups[2];
    const int group_count = element_face_groups(type, pass, groups);
    if (group < 0 || group >= group_count || primitive < 0 || primitive >= groups[group].face_count) return -1;
    const FaceGroup& g = groups[group];
    if (g.kind == PrimitiveKind::lines) return -1;
    const int* corners = g.corners + primitive * g.vertices_per_face;
    for (int face = 0; face < volume_face_count(type); ++face) {
        int local[4];
        const int count = volume_face_corners(type, face, local);
        bool inside = true;
        for (int v = 0; v < g.vertices_per_face && inside; ++v)
            inside = std::find(local, local + count, corners[v]) != local + count;
        if (inside) return face;
    }
    return -1;
}

std::vector<std::uint8_t> seen_volume_faces(bool filtered, std::vector<std::int32_t>* partners) {
    if (g_surface_view_state == surface_view_surface) {
        if (partners) partners->assign(8 * (static_cast<std::size_t>(std::max(0, g_element_count)) + 1), 0);
        return seen_surface_set_faces(filtered);
    }
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(std::max(0, g_element_count)) + 1, 0xff);
    if (partners) partners->assign(8 * seen.size(), 0);
    test_drawn_element_count();
    std::size_t face_count = 0;
    for (std::int32_t i = 1; i <= g_element_count; ++i)
        face_count += static_cast<std::size_t>(volume_face_count(g_element_types[i]));
    // Each face key is made once as the elements are walked; the table makes it again
    // only for the face a later one is compared with. A face is numbered 8 element +
    // face, below 2^30 for every model that fits memory.
    auto key_of = [](std::uint32_t number) {
        const std::int32_t element = static_cast<std::int32_t>(number / 8);
        return face_key(g_connectivity + g_connectivity_start[element], type_face_nodes(g_element_types[element]),
                        static_cast<int>(number % 8));
    };
    auto places = corner_places(g_node_count, [](auto mark) {
        for (std::int32_t i = 1; i <= g_element_count; ++i) {
            const TypeFaceNodes& type = type_face_nodes(g_element_types[i]);
            if (type.face_count == 0) continue;
            const std::int32_t* nodes = g_connectivity + g_connectivity_start[i];
            for (int k = 0; k < type.corner_count; ++k) mark(nodes[type.corner_at[k]]);
        }
    });
    auto table = make_face_table<FaceKey>(face_count, std::move(places), key_of);
    // The second of two faces met on one key whose elements lie on either side of it,
    // with the slot of the key: checked while both elements are at hand, kept unless a
    // third face comes to the key.
    // Reserved at once: growing it would copy it, into fresh pages each time.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seconds;
    seconds.reserve(face_count / 2 + 1);
    for_each_drawable(filtered, [&](const DrawnElement& element) {
        const TypeFaceNodes& type = type_face_nodes(element.type);
        for (int f = 0; f < type.face_count; ++f) {
            const std::uint32_t number = 8 * static_cast<std::uint32_t>(element.number) + static_cast<std::uint32_t>(f);
            int meetings = 0;
            const std::size_t at = table.add(number, face_key(element.nodes, type, f), meetings);
            if (meetings == 2 && opposite_sides(table.first(at), number))
                seconds.emplace_back(static_cast<std::uint32_t>(at), number);
        }
    });
    for (const auto& [at, second] : seconds) {
        // Three or more elements on one face is no sound mesh, and two that lie on the
        // same side of it (an element drawn twice) cover nothing: all stay drawn.
        if (table.meetings(at) != 2) continue;
        const std::uint32_t first = table.first(at);
        for (const std::uint32_t face : {first, second})
            seen[face / 8] &= static_cast<std::uint8_t>(~(1u << (face % 8)));
        if (partners) {
            (*partners)[first] = static_cast<std::int32_t>(second / 8);
            (*partners)[second] = static_cast<std::int32_t>(first / 8);
        }
    }
    return seen;
}

int primitive_vertex_count(PrimitiveKind kind) {
    switch (kind) {
    case PrimitiveKind::lines: return 2;
    case PrimitiveKind::triangles: return 3;
    case PrimitiveKind::quads: return 4;
    case PrimitiveKind::line_strip: break;
    }
    return 2;
}

namespace {

// The volume face of each primitive, which depends only on type, group and primitive.
struct PrimitiveFaces {
    explicit PrimitiveFaces(ElementPass pass) {
        for (int type = 0; type < element_type::slots; ++type)
            for (int g = 0; g < 2; ++g)
                for (int p = 0; p < 12; ++p)
                    face[type][g][p] = static_cast<std::int8_t>(primitive_volume_face(type, pass, g, p));
    }
    std::int8_t face[element_type::slots][2][12];
};

// Appends the primitives of `pass` of `element` that lie in a volume face whose bit is
// set in `mask`, and with `others` those in no volume face (plates, lines).
void append_element_primitives(FaceStream& stream, ElementPass pass, const PrimitiveFaces& faces,
                               const DrawnElement& element, std::uint8_t mask, bool others) {
    int corners[8];
    if (element_corner_nodes(element.type, corners) == 0) return;
    FaceGroup groups[2];
    const int group_count = element_face_groups(element.type, pass, groups);
    for (int g = 0; g < group_count; ++g) {
        const FaceGroup& group = groups[g];
        for (int f = 0; f < group.face_count; ++f) {
            const int face = faces.face[element.type][g][f];
            if (face >= 0 ? !(mask & (1u << face)) : !others) continue;
            if (stream.runs.empty() || stream.runs.back().kind != group.kind)
                stream.runs.push_back({group.kind, static_cast<std::int32_t>(stream.nodes.size()), 0});
            const int* corner = group.corners + f * group.vertices_per_face;
            for (int v = 0; v < group.vertices_per_face; ++v) {
                stream.nodes.push_back(element.nodes[corners[corner[v] - 1] - 1]);
                stream.elements.push_back(element.number);
            }
            stream.runs.back().count += group.vertices_per_face;
        }
    }
}

}  // namespace

FaceStream build_face_stream(ElementPass pass, bool filtered, const std::vector<std::uint8_t>& seen,
                             const std::uint8_t* opened) {
    FaceStream stream;
    const PrimitiveFaces faces(pass);
    for_each_drawable(filtered, [&](const DrawnElement& element) {
        std::uint8_t mask = element.number < static_cast<std::int32_t>(seen.size()) ? seen[element.number] : 0xff;
        if (opened) mask |= opened[element.number];
        append_element_primitives(stream, pass, faces, element, mask, true);
    });
    return stream;
}

FaceStream build_opened_face_stream(ElementPass pass, bool filtered, const std::vector<std::uint8_t>& seen,
                                    const std::vector<std::uint8_t>& opened) {
    FaceStream stream;
    const PrimitiveFaces faces(pass);
    test_drawn_element_count();
    const std::int32_t last = std::min<std::int32_t>(g_element_count, static_cast<std::int32_t>(opened.size()) - 1);
    DrawnElement element{};
    for (std::int32_t i = 1; i <= last; ++i) {
        const std::uint8_t seen_faces = i < static_cast<std::int32_t>(seen.size()) ? seen[i] : 0xff;
        const std::uint8_t mask = static_cast<std::uint8_t>(opened[i] & ~seen_faces);
        if (mask == 0) continue;
        if (take_drawn_element(i, element) && drawn(element, filtered))
            append_element_primitives(stream, pass, faces, element, mask, false);
    }
    return stream;
}

void stream_positions_and_normals(const FaceStream& stream, std::vector<float>& positions,
                                  std::vector<float>* normals) {
    positions.resize(3 * stream.nodes.size());
    for (std::size_t v = 0; v < stream.nodes.size(); ++v) {
        const std::int32_t node = stream.nodes[v];
        positions[3 * v] = static_cast<float>(g_draw_x[node]);
        positions[3 * v + 1] = static_cast<float>(g_draw_y[node]);
        positions[3 * v + 2] = static_cast<float>(g_draw_z[node]);
    }
    if (!normals) return;
    normals->assign(3 * stream.nodes.size(), 0.0f);
    for (const FaceRun& run : stream.runs) {
        if (run.kind == PrimitiveKind::lines) continue;
        const int per = primitive_vertex_count(run.kind);
        for (std::int32_t first = run.first; first < run.first + run.count; first += per) {
            const std::int32_t* node = &stream.nodes[first];
            const std::int32_t last = node[per == 4 ? 3 : 2];
            const double a[3] = {g_draw_x[node[0]], g_draw_y[node[0]], g_draw_z[node[0]]};
            const double b[3] = {g_draw_x[node[1]], g_draw_y[node[1]], g_draw_z[node[1]]};
            const double c[3] = {g_draw_x[last], g_draw_y[last], g_draw_z[last]};
            double normal[3];
            face_normal(a, b, c, normal);
            for (int v = 0; v < per; ++v)
                for (int k = 0; k < 3; ++k) (*normals)[3 * (first + v) + k] = static_cast<float>(normal[k]);
        }
    }
}

std::vector<std::int32_t> stream_edges(const FaceStream& stream) {
    std::vector<std::uint64_t> packed;
    packed.reserve(stream.nodes.size());
    for (const FaceRun& run : stream.runs) {
        const int per = primitive_vertex_count(run.kind);
        for (std::int32_t first = run.first; first < run.first + run.count; first += per) {
            const std::int32_t* node = &stream.nodes[first];
            if (per == 2) {
                packed.push_back(packed_pair(node[0], node[1]));
                continue;
            }
            for (int v = 0; v < per; ++v) packed.push_back(packed_pair(node[v], node[(v + 1) % per]));
        }
    }
    return unpacked_unique(packed);
}

std::vector<std::int32_t> outline_edges(bool filtered) {
    std::vector<std::uint64_t> packed;
    for_each_drawable(filtered, [&](const DrawnElement& element) {
        OutlineRun runs[6];
        const int run_count = element_outline(element.type, runs);
        for (int r = 0; r < run_count; ++r) {
            const OutlineRun& run = runs[r];
            const int step = run.kind == PrimitiveKind::lines ? 2 : 1;
            for (int k = 0; k + 1 < run.count; k += step)
                packed.push_back(packed_pair(element.nodes[run.nodes[k] - 1], element.nodes[run.nodes[k + 1] - 1]));
        }
    });
    return unpacked_unique(packed);
}

bool elements_cut_by_plane(const double plane[4], double margin, bool filtered, std::vector<std::uint8_t>& cut) {
    cut.assign(static_cast<std::size_t>(std::max(0, g_element_count)) + 1, 0);
    bool any = false;
    for_each_drawable(filtered, [&](const DrawnElement& element) {
        int corners[8];
        const int count = element_corner_nodes(element.type, corners);
        bool below = false, above = false;
        for (int k = 0; k < count; ++k) {
            const std::int32_t n = element.nodes[corners[k] - 1];
            const double d = plane[0] * g_draw_x[n] + plane[1] * g_draw_y[n] + plane[2] * g_draw_z[n] + plane[3];
            below = below || d < margin;
            above = above || d > -margin;
        }
        if (below && above) {
            cut[element.number] = 1;
            any = true;
        }
    });
    return any;
}

FaceStream line_stream(const std::vector<std::int32_t>& pairs) {
    FaceStream stream;
    stream.nodes = pairs;
    if (!pairs.empty()) stream.runs.push_back({PrimitiveKind::lines, 0, static_cast<std::int32_t>(pairs.size())});
    return stream;
}

std::vector<std::uint8_t> faces_opened_by_cut(const std::vector<std::uint8_t>& cut,
                                              const std::vector<std::int32_t>& partners) {
    std::vector<std::uint8_t> opened(cut.size(), 0);
    // The surface set is a hollow shell: a cut opens it to the inner faces of owners
    // it does not cut, so every face of every entry is drawn, as the element passes do.
    if (g_surface_view_state == surface_view_surface) {
        if (std::find(cut.begin() + (cut.empty() ? 0 : 1), cut.end(), 1) != cut.end())
            std::fill(opened.begin() + 1, opened.end(), 0xff);
        return opened;
    }
    for (std::size_t e = 1; e < cut.size(); ++e) {
        if (!cut[e]) continue;
        opened[e] = 0xff;
        for (std::size_t f = 0; f < 8; ++f) {
            const std::size_t id = 8 * e + f;
            if (id >= partners.size() || partners[id] == 0) continue;
            const std::size_t partner = static_cast<std::size_t>(partners[id]);
            // The partner's face towards e is the one whose partner is e.
            for (std::size_t g = 0; g < 8; ++g)
                if (partners[8 * partner + g] == static_cast<std::int32_t>(e))
                    opened[partner] |= static_cast<std::uint8_t>(1u << g);
        }
    }
    return opened;
}

namespace {

// The direction cube of the bins: each of its six sides split into cells x cells.
constexpr int facing_cells = 16;
constexpr int facing_bins = 6 * facing_cells * facing_cells;
// How far (radians) every normal of a bin must look away beyond edge-on before its
// faces count as looking away: far above the rounding of positions to float.
constexpr double facing_margin = 1e-3;
const FacingKey no_bins{-1, -1, -1, -1};

int direction_bin(const double n[3]) {
    int a = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(n[k]) > std::fabs(n[a])) a = k;
    const double m = std::fabs(n[a]);
    auto cell = [](double t) {
        return std::clamp(static_cast<int>((t + 1.0) * 0.5 * facing_cells), 0, facing_cells - 1);
    };
    const int side = 2 * a + (n[a] < 0 ? 1 : 0);
    return (side * facing_cells + cell(n[(a + 1) % 3] / m)) * facing_cells + cell(n[(a + 2) % 3] / m);
}

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void drawn_point(std::int32_t node, double p[3]) {
    p[0] = g_draw_x[node];
    p[1] = g_draw_y[node];
    p[2] = g_draw_z[node];
}

// The unit normal of the triangle (a, b, c) at the drawn coordinates; false for a
// triangle without area.
bool triangle_normal(std::int32_t a, std::int32_t b, std::int32_t c, double n[3], double corner[3]) {
    double q[3], r[3];
    drawn_point(a, corner);
    drawn_point(b, q);
    drawn_point(c, r);
    const double ab[3] = {q[0] - corner[0], q[1] - corner[1], q[2] - corner[2]};
    const double ac[3] = {r[0] - corner[0], r[1] - corner[1], r[2] - corner[2]};
    n[0] = ab[1] * ac[2] - ab[2] * ac[1];
    n[1] = ab[2] * ac[0] - ab[0] * ac[2];
    n[2] = ab[0] * ac[1] - ab[1] * ac[0];
    const double length = std::sqrt(dot3(n, n));
    const double size = std::max(dot3(ab, ab), dot3(ac, ac));
    if (!(size > 0) || !(length > 1e-12 * size)) return false;
    for (int k = 0; k < 3; ++k) n[k] /= length;
    return true;
}

constexpr int corner_triangles[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};

// The unit normals of the triangles of a face of `element` through `nodes` (three, or
// four for a quadrilateral: its four corner triangles), each turned away from the
// element: every corner of the element off the face lies on its back side, at least
// one strictly. False when that does not hold for some triangle (a flat or tangled
// element, a face not of this element). Triangles without area give no normal.
bool outward_normals(const std::int32_t* nodes, int count, const DrawnElement& element, double normals[4][3],
                     int& normal_count) {
    int corners[8];
    const int corner_count = element_corner_nodes(element.type, corners);
    double off[8][3];
    int off_count = 0;
    for (int k = 0; k < corner_count; ++k) {
        const std::int32_t node = element.nodes[corners[k] - 1];
        if (std::find(nodes, nodes + count, node) == nodes + count) drawn_point(node, off[off_count++]);
    }
    if (off_count == 0) return false;
    normal_count = 0;
    for (int t = 0; t < (count == 4 ? 4 : 1); ++t) {
        double n[3], a[3];
        if (!triangle_normal(nodes[corner_triangles[t][0]], nodes[corner_triangles[t][1]],
                             nodes[corner_triangles[t][2]], n, a))
            continue;
        // Heights of the element's other corners over the triangle's plane.
        double lowest = 0, highest = 0, reach = 0;
        for (int k = 0; k < off_count; ++k) {
            const double d[3] = {off[k][0] - a[0], off[k][1] - a[1], off[k][2] - a[2]};
            const double h = dot3(d, n);
            lowest = k == 0 ? h : std::min(lowest, h);
            highest = k == 0 ? h : std::max(highest, h);
            reach = std::max(reach, std::sqrt(dot3(d, d)));
        }
        const double tolerance = 1e-9 * reach;
        if (highest <= tolerance && lowest < -tolerance) {
            // Already outward.
        } else if (lowest >= -tolerance && highest > tolerance) {
            for (double& v : n) v = -v;
        } else {
            return false;
        }
        std::copy(n, n + 3, normals[normal_count++]);
    }
    return true;
}

// The bins of every primitive of a stream, in stream order, and the bins' cones.
struct PrimitiveBins {
    DirectionBins bins;
    std::vector<FacingKey> keys;
    bool any_bins = false;
};

PrimitiveBins primitive_bins(const FaceStream& faces) {
    PrimitiveBins result;
    std::vector<double> normals;
    std::vector<std::int32_t> normal_bins;
    DrawnElement element{};
    std::int32_t element_number = 0;
    bool volume = false;
    for (const FaceRun& run : faces.runs) {
        const int per = primitive_vertex_count(run.kind);
        for (std::int32_t first = run.first; first < run.first + run.count; first += per) {
            FacingKey key = no_bins;
            result.keys.push_back(key);
            if (per == 2) continue;
            const std::int32_t number = faces.elements[first];
            if (number != element_number) {
                element_number = number;
                volume = take_drawn_element(number, element) && volume_face_count(element.type) > 0;
            }
            double n[4][3];
            int normal_count = 0;
            if (!volume || !outward_normals(&faces.nodes[first], per, element, n, normal_count) || normal_count == 0)
                continue;
            int bins = 0;
            for (int k = 0; k < normal_count; ++k) {
                normals.insert(normals.end(), n[k], n[k] + 3);
                const std::int32_t bin = direction_bin(n[k]);
                normal_bins.push_back(bin);
                if (std::find(key.begin(), key.begin() + bins, bin) == key.begin() + bins) key[bins++] = bin;
            }
            for (int k = 1; k < bins; ++k)
                for (int m = k; m > 0 && key[m - 1] > key[m]; --m) std::swap(key[m - 1], key[m]);
            result.keys.back() = key;
            result.any_bins = true;
        }
    }
    // The cone of each bin: the mean direction of its normals, and the largest angle
    // between it and one of them, widened by the margin.
    DirectionBins& cones = result.bins;
    cones.axes.assign(3 * facing_bins, 0.0);
    cones.reach.assign(facing_bins, 2.0);
    for (std::size_t k = 0; k < normal_bins.size(); ++k)
        for (int a = 0; a < 3; ++a) cones.axes[3 * normal_bins[k] + a] += normals[3 * k + a];
    for (int b = 0; b < facing_bins; ++b) {
        double* axis = &cones.axes[3 * b];
        const double length = std::sqrt(dot3(axis, axis));
        if (length > 0)
            for (int a = 0; a < 3; ++a) axis[a] /= length;
    }
    std::vector<double> least_cosine(facing_bins, 2.0);
    for (std::size_t k = 0; k < normal_bins.size(); ++k) {
        const std::int32_t b = normal_bins[k];
        least_cosine[b] = std::min(least_cosine[b], dot3(&cones.axes[3 * b], &normals[3 * k]));
    }
    for (int b = 0; b < facing_bins; ++b) {
        if (least_cosine[b] > 1.5) continue;  // an empty bin
        const double spread = std::acos(std::clamp(least_cosine[b], -1.0, 1.0)) + facing_margin;
        cones.reach[b] = spread < 1.5 ? std::sin(spread) : 2.0;
    }
    return result;
}

}  // namespace

void bins_facing_away(const DirectionBins& bins, const double toward[3], std::vector<std::uint8_t>& away) {
    const std::size_t count = bins.reach.size();
    away.assign(count, 0);
    const double length = std::sqrt(dot3(toward, toward));
    if (!(length > 0) || !std::isfinite(length)) return;
    const double unit[3] = {toward[0] / length, toward[1] / length, toward[2] / length};
    for (std::size_t b = 0; b < count; ++b)
        away[b] = bins.reach[b] <= 1.0 && dot3(&bins.axes[3 * b], unit) < -bins.reach[b];
}

bool may_be_seen(const FacingKey& key, const std::vector<std::uint8_t>& away) {
    if (key[0] < 0) return true;
    for (std::int32_t bin : key)
        if (bin >= 0 && (static_cast<std::size_t>(bin) >= away.size() || !away[static_cast<std::size_t>(bin)]))
            return true;
    return false;
}

FaceFacing face_facing(const FaceStream& faces) {
    PrimitiveBins bins = primitive_bins(faces);
    FaceFacing facing;
    facing.bins = std::move(bins.bins);
    facing.primitives = std::move(bins.keys);
    facing.any_bins = bins.any_bins;
    return facing;
}

EdgeFacing edge_facing(const FaceStream& faces, const std::vector<std::int32_t>& pairs) {
    const PrimitiveBins bins = primitive_bins(faces);
    EdgeFacing facing;
    facing.bins = bins.bins;
    // (side of a primitive as a node pair, one of its bins or -1: always drawn).
    std::vector<std::pair<std::uint64_t, std::int32_t>> sides;
    std::size_t primitive = 0;
    for (const FaceRun& run : faces.runs) {
        const int per = primitive_vertex_count(run.kind);
        for (std::int32_t first = run.first; first < run.first + run.count; first += per, ++primitive) {
            const std::int32_t* node = &faces.nodes[first];
            const FacingKey& key = bins.keys[primitive];
            for (int v = 0; v < (per == 2 ? 1 : per); ++v) {
                const std::uint64_t side = packed_pair(node[v], node[(v + 1) % per]);
                if (key[0] < 0) {
                    sides.emplace_back(side, -1);
                    continue;
                }
                for (std::int32_t bin : key)
                    if (bin >= 0) sides.emplace_back(side, bin);
            }
        }
    }
    std::sort(sides.begin(), sides.end());
    const std::size_t edge_count = pairs.size() / 2;
    std::vector<std::pair<std::uint64_t, std::int32_t>> edges(edge_count);
    for (std::size_t k = 0; k < edge_count; ++k)
        edges[k] = {packed_pair(pairs[2 * k], pairs[2 * k + 1]), static_cast<std::int32_t>(k)};
    std::sort(edges.begin(), edges.end());
    // Each edge keyed by its bins (unused slots past the last bin, so that they sort
    // after it), edges without bins first.
    std::vector<std::pair<FacingKey, std::int32_t>> keyed(edge_count);
    std::size_t s = 0;
    for (std::size_t e = 0; e < edge_count; ++e) {
        const std::uint64_t edge = edges[e].first;
        while (s < sides.size() && sides[s].first < edge) ++s;
        FacingKey key{facing_bins, facing_bins, facing_bins, facing_bins};
        int count = 0;
        bool always = s == sides.size() || sides[s].first != edge;
        for (std::size_t k = s; k < sides.size() && sides[k].first == edge && !always; ++k) {
            const std::int32_t bin = sides[k].second;
            if (count > 0 && key[count - 1] == bin) continue;
            if (bin < 0 || count == 4)
                always = true;
            else
                key[count++] = bin;
        }
        keyed[e] = {always ? no_bins : key, edges[e].second};
    }
    std::sort(keyed.begin(), keyed.end());
    facing.order.resize(edge_count);
    for (std::size_t e = 0; e < edge_count; ++e) {
        facing.order[e] = keyed[e].second;
        if (e > 0 && keyed[e].first == keyed[e - 1].first) {
            ++facing.groups.back().count;
            continue;
        }
        EdgeFacing::Group group;
        group.first = static_cast<std::int32_t>(e);
        group.count = 1;
        if (keyed[e].first[0] >= 0) {
            for (int k = 0; k < 4; ++k) group.bins[k] = keyed[e].first[k] < facing_bins ? keyed[e].first[k] : -1;
            facing.any_bins = true;
        }
        facing.groups.push_back(group);
    }
    return facing;
}

bool shared_faces_separate(const std::vector<std::int32_t>& partners) {
    test_drawn_element_count();
    const std::int32_t last =
        std::min<std::int32_t>(g_element_count, static_cast<std::int32_t>(partners.size() / 8) - 1);
    if (last < 1) return true;
    // The corners and volume faces of each type, looked up once.
    struct TypeFaces {
        bool known = false;
        int corner_count = 0, corners[8] = {};
        int face_count = 0, sizes[6] = {}, faces[6][4] = {};
    };
    TypeFaces types[32];
    auto type_faces = [&](int type) -> const TypeFaces& {
        TypeFaces& t = types[type >= 0 && type < 32 ? type : 0];
        if (!t.known) {
            t.corner_count = element_corner_nodes(type, t.corners);
            t.face_count = volume_face_count(type);
            for (int f = 0; f < t.face_count; ++f) t.sizes[f] = volume_face_corners(type, f, t.faces[f]);
            t.known = true;
        }
        return t;
    };
    // The centre of the corners of every element with a partner.
    std::vector<double> centres(3 * (static_cast<std::size_t>(last) + 1), 0.0);
    DrawnElement element{};
    for (std::int32_t e = 1; e <= last; ++e) {
        const std::int32_t* partner = &partners[8 * static_cast<std::size_t>(e)];
        if (std::all_of(partner, partner + 8, [](std::int32_t p) { return p == 0; })) continue;
        if (!take_drawn_element(e, element) || element.type < 0 || element.type >= 32) return false;
        const TypeFaces& t = type_faces(element.type);
        double* c = &centres[3 * static_cast<std::size_t>(e)];
        for (int k = 0; k < t.corner_count; ++k) {
            const std::int32_t node = element.nodes[t.corners[k] - 1];
            c[0] += g_draw_x[node];
            c[1] += g_draw_y[node];
            c[2] += g_draw_z[node];
        }
        for (int a = 0; a < 3 && t.corner_count > 0; ++a) c[a] /= t.corner_count;
    }
    // Each shared face once: the two centres on either side of its plane (the plane
    // through its corners by Newell's normal, which a warped quadrilateral has too).
    for (std::int32_t e = 1; e <= last; ++e) {
        const std::int32_t* partner = &partners[8 * static_cast<std::size_t>(e)];
        bool any = false;
        for (int f = 0; f < 8; ++f) any = any || (partner[f] > e && partner[f] <= last);
        if (!any) continue;
        take_drawn_element(e, element);
        const TypeFaces& t = type_faces(element.type);
        for (int f = 0; f < t.face_count && f < 8; ++f) {
            const std::int32_t other = partner[f];
            if (other <= e || other > last) continue;
            double p[4][3], n[3] = {0, 0, 0}, middle[3] = {0, 0, 0};
            const int count = t.sizes[f];
            for (int v = 0; v < count; ++v) drawn_point(element.nodes[t.corners[t.faces[f][v] - 1] - 1], p[v]);
            for (int v = 0; v < count; ++v) {
                const double* a = p[v];
                const double* b = p[(v + 1) % count];
                n[0] += (a[1] - b[1]) * (a[2] + b[2]);
                n[1] += (a[2] - b[2]) * (a[0] + b[0]);
                n[2] += (a[0] - b[0]) * (a[1] + b[1]);
                for (int k = 0; k < 3; ++k) middle[k] += a[k] / count;
            }
            const double* mine = &centres[3 * static_cast<std::size_t>(e)];
            const double* theirs = &centres[3 * static_cast<std::size_t>(other)];
            const double d1[3] = {mine[0] - middle[0], mine[1] - middle[1], mine[2] - middle[2]};
            const double d2[3] = {theirs[0] - middle[0], theirs[1] - middle[1], theirs[2] - middle[2]};
            if (!(dot3(d1, n) * dot3(d2, n) < 0)) return false;
        }
    }
    return true;
}
