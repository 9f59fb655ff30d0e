#include "vykorvane/view/visible_faces.h"

#include "formats/element_types.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_file.h"

#include <algorithm>
#include <array>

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
    default: return 0;
    }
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

// The node numbers of volume face `face`, ascending; a triangle's fourth slot is 0.
FaceKey face_key(const DrawnElement& element, const int* corners, int face) {
    int local[4];
    const int count = volume_face_corners(element.type, face, local);
    FaceKey key{0, 0, 0, 0};
    for (int v = 0; v < count; ++v) {
        // Insertion into the sorted front: at most four nodes.
        const std::int32_t node = element.nodes[corners[local[v] - 1] - 1];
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

// Whether the elements of faces a and b (element * 8 + face) lie on opposite sides of
// their common face: neither holds a corner of the other off that face.
bool opposite_sides(std::uint64_t a, std::uint64_t b) {
    DrawnElement first{}, second{};
    take_drawn_element(static_cast<std::int32_t>(a / 8), first);
    take_drawn_element(static_cast<std::int32_t>(b / 8), second);
    int corners[8], other[8];
    const int count = element_corner_nodes(first.type, corners);
    const int other_count = element_corner_nodes(second.type, other);
    const FaceKey face = face_key(first, corners, static_cast<int>(a % 8));
    for (int k = 0; k < count; ++k) {
        const std::int32_t node = first.nodes[corners[k] - 1];
        if (std::find(face.begin(), face.end(), node) != face.end()) continue;
        for (int m = 0; m < other_count; ++m)
            if (second.nodes[other[m] - 1] == node) return false;
    }
    return true;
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
    default: return 0;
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
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(std::max(0, g_element_count)) + 1, 0xff);
    if (partners) partners->assign(8 * seen.size(), 0);
    // Faces gathered by their lowest node, so that equal faces meet in one small bucket:
    // linear in the face count, whatever the numbering.
    std::vector<std::int32_t> bucket_start;
    auto for_each_face = [&](auto visit) {
        for_each_drawable(filtered, [&](const DrawnElement& element) {
            const int faces = volume_face_count(element.type);
            if (faces == 0) return;
            int corners[8];
            element_corner_nodes(element.type, corners);
            for (int f = 0; f < faces; ++f) visit(element, f, face_key(element, corners, f));
        });
    };
    std::int32_t largest = 0;
    for_each_face([&](const DrawnElement&, int, const FaceKey& key) {
        largest = std::max(largest, key[0]);
    });
    bucket_start.assign(static_cast<std::size_t>(largest) + 2, 0);
    for_each_face([&](const DrawnElement&, int, const FaceKey& key) { ++bucket_start[key[0] + 1]; });
    for (std::size_t n = 1; n < bucket_start.size(); ++n) bucket_start[n] += bucket_start[n - 1];
    std::vector<std::uint64_t> faces(static_cast<std::size_t>(bucket_start.back()));
    std::vector<std::int32_t> fill(bucket_start.begin(), bucket_start.end() - 1);
    for_each_face([&](const DrawnElement& element, int f, const FaceKey& key) {
        faces[fill[key[0]]++] = static_cast<std::uint64_t>(element.number) * 8 + static_cast<std::uint64_t>(f);
    });
    std::vector<std::pair<FaceKey, std::uint64_t>> bucket;
    for (std::size_t n = 0; n + 1 < bucket_start.size(); ++n) {
        const std::int32_t first = bucket_start[n], last = bucket_start[n + 1];
        if (last - first < 2) continue;
        bucket.clear();
        for (std::int32_t k = first; k < last; ++k) {
            DrawnElement element{};
            take_drawn_element(static_cast<std::int32_t>(faces[k] / 8), element);
            int corners[8];
            element_corner_nodes(element.type, corners);
            bucket.emplace_back(face_key(element, corners, static_cast<int>(faces[k] % 8)), faces[k]);
        }
        std::sort(bucket.begin(), bucket.end());
        for (std::size_t a = 0; a < bucket.size();) {
            std::size_t b = a + 1;
            while (b < bucket.size() && bucket[b].first == bucket[a].first) ++b;
            // Three or more elements on one face is no sound mesh, and two that lie on
            // the same side of it (an element drawn twice, as the surface view draws an
            // owner once for each of its outer faces) cover nothing: all stay drawn.
            if (b - a == 2 && opposite_sides(bucket[a].second, bucket[a + 1].second)) {
                for (std::size_t k = a; k < b; ++k)
                    seen[bucket[k].second / 8] &= static_cast<std::uint8_t>(~(1u << (bucket[k].second % 8)));
                if (partners) {
                    (*partners)[bucket[a].second] = static_cast<std::int32_t>(bucket[a + 1].second / 8);
                    (*partners)[bucket[a + 1].second] = static_cast<std::int32_t>(bucket[a].second / 8);
                }
            }
            a = b;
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
        for (int type = 0; type < 25; ++type)
            for (int g = 0; g < 2; ++g)
                for (int p = 0; p < 12; ++p) face[type][g][p] = static_cast<std::int8_t>(primitive_volume_face(type, pass, g, p));
    }
    std::int8_t face[25][2][12];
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

void stream_positions_and_normals(const FaceStream& stream, std::vector<float>& positions, std::vector<float>* normals) {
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
    for (std::size_t e = 1; e < cut.size(); ++e) {
        if (!cut[e]) continue;
        opened[e] = 0xff;
        for (std::size_t f = 0; f < 8; ++f) {
            const std::size_t id = 8 * e + f;
            if (id >= partners.size() || partners[id] == 0) continue;
            const std::size_t partner = static_cast<std::size_t>(partners[id]);
            // The partner's face towards e is the one whose partner is e.
            for (std::size_t g = 0; g < 8; ++g)
                if (partners[8 * partner + g] == static_cast<std::int32_t>(e)) opened[partner] |= static_cast<std::uint8_t>(1u << g);
        }
    }
    return opened;
}
