// A cube grid written straight into the model arrays, as a read structure leaves
// them: a node at every grid point (unit spacing) and either one hexahedron (type 1)
// or six four-node tetrahedra (type 17) to a cube. The arrays must be allocated for it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "cube_grid.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"

namespace bench {

namespace detail {

inline void load_grid_nodes(const CubeGrid& grid) {
    grid.for_each_node([](int node, int i, int j, int k) {
        g_node_x[node] = i;
        g_node_y[node] = j;
        g_node_z[node] = k;
    });
    g_node_count = static_cast<std::int32_t>(grid.node_count());
    g_element_count = 0;
}

template <int corner_count>
void append_element(int type, const int (&corners)[corner_count]) {
    const std::int32_t element = ++g_element_count;
    g_element_types[element] = type;
    g_connectivity_start[element] = corner_count * (element - 1) + 1;
    std::copy(corners, corners + corner_count, g_connectivity + g_connectivity_start[element]);
}

// A complete space structure, as the structure reader marks it.
inline void mark_loaded() {
    g_dimension = space_model;
    g_structure_loaded = flag_on;
}

}  // namespace detail

inline void load_hexahedron_grid(const CubeGrid& grid) {
    detail::load_grid_nodes(grid);
    grid.for_each_hexahedron([](const int(&corners)[8]) { detail::append_element(1, corners); });
    detail::mark_loaded();
}

inline void load_tetrahedron_grid(const CubeGrid& grid) {
    detail::load_grid_nodes(grid);
    grid.for_each_tetrahedron([](const int(&corners)[4], bool) { detail::append_element(17, corners); });
    detail::mark_loaded();
}

}  // namespace bench
