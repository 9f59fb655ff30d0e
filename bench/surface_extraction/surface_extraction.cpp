// Extracts the outer surface of a generated model of more than a million four-node
// tetrahedra (a cube grid, each cube split into six tetrahedra around its diagonal)
// and prints how long extract_surface takes against a plain std::sort of the same
// model's face keys (the sorted corner triple of every tetrahedron face): medians of
// five runs of each.
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/view/surface_model.h"
#include "bench_verdict.h"
#include "cube_model.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Takes its own copy, so sorting leaves the caller's list in run order. With five times the index
// is 5 / 2 = 2, the third smallest; the list must not be empty.
double median_of_five(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using FaceKey = std::array<std::int32_t, 3>;

// Needs a loaded model, since it walks g_connectivity. Elements count from 1, and
// g_connectivity_start[e] is the offset of the first of four corners.
std::vector<FaceKey> face_keys() {
    // Each row leaves out one corner: 3, 2, 0 and 1 in turn.
    static const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    std::vector<FaceKey> keys;
    keys.reserve(4 * static_cast<std::size_t>(g_element_count));
    for (std::int32_t e = 1; e <= g_element_count; ++e) {
        const std::int32_t* corner = g_connectivity + g_connectivity_start[e];
        for (const auto& f : faces) {
            FaceKey key = {corner[f[0]], corner[f[1]], corner[f[2]]};
            // Sorting makes the key independent of corner order, so the two tetrahedra that share
            // a face yield equal keys: (7, 2, 9) and (9, 7, 2) both become (2, 7, 9).
            std::sort(key.begin(), key.end());
            keys.push_back(key);
        }
    }
    return keys;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 56;
    // The cast and the 6L below make the products long from the first factor. For n = 56 they give
    // 185,193 nodes and 1,053,696 tetrahedra.
    const long nodes = static_cast<long>(n + 1) * (n + 1) * (n + 1);
    const long elements = 6L * n * n * n;
    DimensionLimits& limits = g_dimension_limits;
    int count = 0;
    const DimensionKey* keys = dimension_keys(count);
    // Every limit gets a small value first; the four that grow with the grid are raised
    // afterwards, so this loop has to come before them.
    for (int k = 0; k < count; ++k) limits.*(keys[k].member) = 100;
    limits.MAXK = static_cast<std::int32_t>(nodes + 10);
    limits.MAXE = static_cast<std::int32_t>(elements + 10);
    // Four corner entries per tetrahedron.
    limits.MAXKOI = static_cast<std::int32_t>(4 * elements + 10);
    limits.MAXOTE = static_cast<std::int32_t>(12L * n * n + 1000);
    if (alloc_scene_memory(0) != 0) {
        std::fprintf(stderr, "surface_extraction: the model arrays cannot be allocated\n");
        return 1;
    }
    bench::load_tetrahedron_grid(CubeGrid{n, n, n});
    const std::vector<FaceKey> keys_of_model = face_keys();

    std::vector<double> extractions, plains;
    for (int round = 0; round < 5; ++round) {
        // A fresh copy each round, made before the clock starts: sorting in place would otherwise
        // hand later rounds an already ordered list.
        std::vector<FaceKey> sorted = keys_of_model;
        auto start = std::chrono::steady_clock::now();
        std::sort(sorted.begin(), sorted.end());
        plains.push_back(seconds_since(start));

        // Reset outside the timed span, so each round's extraction starts with the surface marked
        // as not extracted.
        g_surface_extracted = flag_off;
        start = std::chrono::steady_clock::now();
        extract_surface();
        extractions.push_back(seconds_since(start));
    }
    const double extraction = median_of_five(extractions), plain = median_of_five(plains);
    // Six sides of n x n squares, two triangles each: 37,632 for n = 56. A wrong count ends the
    // run before any timing is printed.
    const long expected_faces = 12L * n * n;
    if (g_surface_face_count != expected_faces || g_surface_triangle_count != expected_faces) {
        std::fprintf(stderr, "surface_extraction: %d faces, %d triangles; expected %ld\n", g_surface_face_count,
                     g_surface_triangle_count, expected_faces);
        return 1;
    }
    std::printf("surface_extraction: %d nodes, %d tetrahedra, %ld face keys, %d outer faces\n", g_node_count,
                g_element_count, static_cast<long>(keys_of_model.size()), g_surface_face_count);
    std::printf("surface_extraction: extract_surface %.3f s, std::sort of the face keys %.3f s (medians of five)\n",
                extraction, plain);
    bench::ratio_at_most("surface_extraction", extraction / plain, 3.0);
    return bench::exit_status();
}
