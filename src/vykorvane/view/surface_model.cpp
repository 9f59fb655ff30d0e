#include "vykorvane/view/surface_model.h"

#include "vykorvane/model/model_arrays.h"

#include <cstdlib>

SurfaceFace* g_surface_faces = nullptr;
std::int32_t* g_surface_face_elements = nullptr;
std::int32_t* g_surface_face_nodes = nullptr;
std::int32_t* g_surface_triangles = nullptr;
double* g_surface_triangle_normals = nullptr;
std::int32_t* g_surface_node_list = nullptr;
std::int32_t g_surface_memory_bytes = 0;
void* g_surface_array_table[surface_array_table_size] = {};

namespace {

template <class T>
bool allocate_list(T*& list, std::size_t count, int position) {
    list = static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
    if (!list) return false;
    g_surface_array_table[position] = list;
    g_surface_memory_bytes += static_cast<std::int32_t>(count * sizeof(T));
    return true;
}

}  // namespace

int alloc_surface_lists() {
    for (void*& slot : g_surface_array_table) slot = nullptr;
    const DimensionLimits& limits = allocated_limits();
    const std::size_t elements = static_cast<std::size_t>(limits.MAXE);
    const std::size_t faces = static_cast<std::size_t>(limits.MAXOTE);
    if (!allocate_list(g_surface_face_elements, 6 * elements, 3)) return 4;
    if (!allocate_list(g_surface_face_nodes, 20 * faces, 4)) return 5;
    if (!allocate_list(g_surface_triangles, 18 * faces, 5)) return 6;
    if (!allocate_list(g_surface_node_list, 18 * faces, 6)) return 7;
    if (!allocate_list(g_surface_triangle_normals, 18 * faces, 7)) return 8;
    if (!allocate_list(g_surface_faces, 6 * elements, 8)) return 9;
    return 0;
}
