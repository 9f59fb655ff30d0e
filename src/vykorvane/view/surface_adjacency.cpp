/*
 * Links each node to the surface faces around it and uses these links to grow a patch of faces
 * from a start node. The lists must be built from the current surface faces before a search, and
 * cleared before they are built again. A search spreads level by level, comparing unit normals at
 * shared nodes, and uses the global visited bytes and face queue as scratch space, so two searches
 * must not overlap. The vector helpers at the end supply the normals and products for it.
 */
#include "vykorvane/view/surface_adjacency.h"

#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

// Each call of compute_vector_angle overwrites this value, so read it before the next call.
double g_vector_angle = 0.0;

namespace {

// Unit normal of a face from its first three corners, (P2 - P0) x (P1 - P0).
void face_unit_normal(const SurfaceFace& face, double n[3]) {
    // Coordinates are indexed by the node number itself, whereas the list heads sit one place
    // lower.
    const std::int32_t a = face.node[0], b = face.node[1], c = face.node[2];
    const double to_b[3] = {g_node_x[b] - g_node_x[a], g_node_y[b] - g_node_y[a], g_node_z[b] - g_node_z[a]};
    const double to_c[3] = {g_node_x[c] - g_node_x[a], g_node_y[c] - g_node_y[a], g_node_z[c] - g_node_z[a]};
    compute_cross_product(n, to_c, to_b);
    // A face without area keeps a zero normal. Its product with any normal is 0, so the search
    // does not reach it by angle at limits such as 30 degrees.
    normalize_vector(n);
}

// Returns the head by reference so that the builder can write through it. The node number must be
// at least 1.
NodeFaceEntry*& list_head(std::int32_t node) { return g_node_face_lists[node - 1]; }

// The degree-to-radian factor of the angle search (3.141579 / 180).
constexpr double angle_search_radians = 0.017453216666666667;

// How far below the cosine limit the product of two unit normals computed from node
// coordinates may fall by rounding alone (a few units in the last place).
constexpr double coplanar_rounding = 1e-12;

}  // namespace

// The array of list heads must exist before this call, as it is written without a check.
int build_node_face_adjacency() {
    const DimensionLimits& limits = allocated_limits();
    if (g_surface_face_count > 6L * limits.MAXE - 18) report_memory_overflow(2);
    for (std::int32_t i = 0; i < g_surface_face_count; ++i) {
        const SurfaceFace& face = g_surface_faces[i];
        for (int k = 0; k < face.node_count; ++k) {
            auto* entry = static_cast<NodeFaceEntry*>(std::malloc(sizeof(NodeFaceEntry)));
            if (!entry) return 2;
            entry->face = i;
            entry->next = nullptr;
            // Walking to the tail keeps the faces ascending, and the search relies on that order
            // when it takes the first face of a list.
            NodeFaceEntry** tail = &list_head(face.node[k]);
            while (*tail) tail = &(*tail)->next;
            *tail = entry;
            g_surface_memory_bytes += static_cast<std::int32_t>(sizeof(NodeFaceEntry));
        }
    }
    return 0;
}

void clear_node_face_adjacency() {
    if (!g_node_face_lists) return;
    // The loop runs over the allocated heads, not the current node count, so it does not depend on
    // how many nodes the model has now.
    const std::int32_t heads = allocated_limits().MAXK;
    for (std::int32_t n = 0; n < heads; ++n) {
        NodeFaceEntry* entry = g_node_face_lists[n];
        while (entry) {
            // The link has to be read before its entry is freed.
            NodeFaceEntry* next = entry->next;
            std::free(entry);
            entry = next;
        }
        g_node_face_lists[n] = nullptr;
    }
}

int find_neighbour_faces_by_angle(std::int32_t start_node, std::vector<std::int32_t>& nodes,
                                  std::vector<std::int32_t>& owners, std::vector<std::int32_t>& local_faces,
                                  double angle) {
    nodes.clear();
    owners.clear();
    local_faces.clear();
    const DimensionLimits& limits = allocated_limits();
    // One accepted byte per face and four frontier nodes per face are all the room
    // the search has.
    if (!fits_limit(g_surface_face_count, limits.MAXOTE)) report_memory_overflow(16);
    std::memset(g_face_visited, 0, static_cast<std::size_t>(g_surface_face_count));
    std::memset(g_face_work_records, 0, sizeof(FaceWorkRecord) * static_cast<std::size_t>(g_surface_face_count));
    // The results are already empty here, so a bad start node returns 0 with no faces. The range
    // tests must come first, because list_head does not check its index.
    if (start_node < 1 || start_node > g_node_count || !list_head(start_node)) return 0;

    // Normals are compared by cosine: at 30 degrees the limit is about 0.866, so faces meeting at
    // 20 degrees (0.94) pass and at 45 (0.71) fail.
    const double limit = std::cos(angle * angle_search_radians);
    std::int32_t* frontier = g_face_queue;
    std::int32_t frontier_count = 1;
    frontier[0] = start_node;
    std::vector<std::vector<std::int32_t>> levels;
    try {
        bool first_node = true;
        while (frontier_count > 0) {
            levels.emplace_back();
            std::vector<std::int32_t>& level = levels.back();
            for (std::int32_t f = 0; f < frontier_count; ++f) {
                const NodeFaceEntry* head = list_head(frontier[f]);
                // The reference is the first taken face at this node, not the start face, so bends
                // can add up: with a limit of 15 degrees, a strip turning 10 degrees per face is
                // followed even where it has turned 40 in all.
                const NodeFaceEntry* reference = head;
                if (!first_node)
                    while (reference && g_face_visited[reference->face] != 1) reference = reference->next;
                if (!reference) continue;
                if (first_node) {
                    // The face the search starts from is taken whatever the angle: at 0
                    // degrees rounding can put its normal's product with itself just below 1.
                    g_face_visited[reference->face] = 1;
                    level.push_back(reference->face);
                    first_node = false;
                }
                double r[3];
                face_unit_normal(g_surface_faces[reference->face], r);
                for (const NodeFaceEntry* e = head; e; e = e->next) {
                    // Faces are marked as soon as they are taken, so each enters one level only.
                    // That bounds the frontier and ends the search.
                    if (g_face_visited[e->face] == 1) continue;
                    double n[3];
                    face_unit_normal(g_surface_faces[e->face], n);
                    // Faces in one plane meet at 0 degrees up to rounding.
                    if (std::fabs(compute_dot_product(n, r)) >= limit - coplanar_rounding) {
                        // A rejected face stays unmarked and can still be taken at another node
                        // with a different reference.
                        g_face_visited[e->face] = 1;
                        level.push_back(e->face);
                    }
                }
            }
            // The old frontier is finished with and the level holds its own face numbers, so the
            // queue can be refilled in place.
            frontier_count = 0;
            for (std::int32_t face : level) {
                const SurfaceFace& s = g_surface_faces[face];
                for (int k = 0; k < s.node_count; ++k) frontier[frontier_count++] = s.node[k];
            }
            // Two quadrilaterals sharing an edge write 8 entries, of which 6 remain.
            sort_unique_ints(frontier, frontier_count, g_node_count);
        }
        for (const std::vector<std::int32_t>& level : levels) {
            for (std::int32_t face : level) {
                const SurfaceFace& s = g_surface_faces[face];
                nodes.insert(nodes.end(), s.node, s.node + s.node_count);
                // Owners and local faces stay parallel, one pair per face, so an element with two
                // faces taken appears twice.
                owners.push_back(s.element);
                local_faces.push_back(s.face);
            }
        }
    } catch (const std::bad_alloc&) {
        // If memory runs out while the results are being copied, they may be partly filled; use
        // them only after a return of 0.
        return 14;
    }
    std::int32_t count = static_cast<std::int32_t>(nodes.size());
    sort_unique_ints(nodes.data(), count, g_node_count + 1);
    nodes.resize(static_cast<std::size_t>(count));
    return 0;
}

// The components are computed before any is stored, so out may be the same array as a or b.
void compute_cross_product(double out[3], const double a[3], const double b[3]) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void normalize_vector(double v[3]) {
    const double length = std::sqrt(compute_dot_product(v, v));
    // Returning here avoids dividing by zero. For comparison, (3, 0, 4) has length 5 and becomes
    // (0.6, 0, 0.8).
    if (length == 0.0) return;
    const double factor = 1.0 / length;
    for (int k = 0; k < 3; ++k) v[k] *= factor;
}

double compute_dot_product(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void compute_vector_angle(const double a[3], const double b[3]) {
    // Set before the length test, so a zero vector does not leave the previous angle standing.
    g_vector_angle = 0.0;
    const double lengths = std::sqrt(compute_dot_product(a, a)) * std::sqrt(compute_dot_product(b, b));
    if (lengths == 0.0) return;
    // Rounding can push the cosine of (anti)parallel vectors just past 1.
    const double cosine = std::clamp(compute_dot_product(a, b) / lengths, -1.0, 1.0);
    // For (1, 0, 0) and (1, 1, 0) the cosine is about 0.7071, which gives 45 degrees.
    g_vector_angle = std::acos(cosine) * 180.0 / 3.141592653589793;
}
