/*
 * Builds small meshes as structure-file text and prepares the model arrays they are loaded into. A
 * MeshText collects node and element lines as they are added and puts the header with their counts
 * in front only when the text is asked for. The grid builders lay all points first and then
 * compute each element's node numbers from grid positions. set_up_view_model has to run before a
 * mesh is loaded.
 */
#include "view_test_support.h"

#include "../model/model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/project/scene_memory.h"

#include <cstdio>

#include <gtest/gtest.h>

// The folder is entered before vyk.dyn is written, and the limits are read before the memory is
// allocated. A failed ASSERT leaves only this function, so the calling test goes on unless it
// checks for a fatal failure itself.
void set_up_view_model(long maxk, long maxe, long maxkoi, long maxote) {
    const std::string extra = "MAXK " + std::to_string(maxk) + "\nMAXE " + std::to_string(maxe) + "\nMAXKOI " +
        std::to_string(maxkoi) + "\nMAXOTE " + std::to_string(maxote) + "\n";
    enter_process_folder();
    write_text_file("vyk.dyn", dimension_file_text("ENGLISH", 1000, extra));
    g_language = language_english;
    ASSERT_EQ(open_log_and_read_language(), 0);
    ASSERT_EQ(read_dimension_file(), 0);
    ASSERT_EQ(alloc_scene_memory(0), 0);
}

int MeshText::node(double x, double y, double z) {
    char line[128];
    // 17 significant digits bring a double back unchanged when the text is read, so a sheared
    // coordinate keeps its exact value.
    std::snprintf(line, sizeof line, "%d 3 %.17g %.17g %.17g\n", ++node_count_, x, y, z);
    nodes_ += line;
    return node_count_;
}

void MeshText::element(int type, std::initializer_list<int> nodes) {
    elements_ += std::to_string(++element_count_) + " " + std::to_string(type) + "\n";
    std::string line;
    for (int n : nodes) line += (line.empty() ? "" : " ") + std::to_string(n);
    elements_ += line + "\n";
}

std::string MeshText::text() const {
    return "3 " + std::to_string(node_count_) + " " + std::to_string(element_count_) + " " +
        std::to_string(3 * node_count_) + " 1 0 0 0 0\n" + nodes_ + elements_ + "1 " + std::to_string(element_count_) +
        " 210000.0 0.3 2\n";
}

namespace {

// Node number of grid point (i, j, k) of a grid with nx + 1 by ny + 1 points per layer.
int grid_node(int i, int j, int k, int nx, int ny) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }

// i runs fastest, then j, then k, and grid_node counts on exactly this order: with nx = 2 and ny =
// 1 the point (1, 1, 1) is node 1 + 1 + 3 * (1 + 2 * 1) = 11.
void add_grid_nodes(MeshText& mesh, int nx, int ny, int nz, double x_per_y = 0.0, double x_per_z = 0.0) {
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) mesh.node(i + x_per_y * j + x_per_z * k, j, k);
}

}  // namespace

std::string hexahedron_grid(int nx, int ny, int nz) {
    MeshText mesh;
    add_grid_nodes(mesh, nx, ny, nz);
    auto id = [nx, ny](int i, int j, int k) { return grid_node(i, j, k, nx, ny); };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                mesh.element(1,
                             {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1),
                              id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)});
    return mesh.text();
}

std::string tetrahedron_grid(int n, double x_per_y, double x_per_z) {
    MeshText mesh;
    add_grid_nodes(mesh, n, n, n, x_per_y, x_per_z);
    // Each row is an order of stepping along the axes from (i, j, k) to the opposite corner, and
    // the four points passed form one tetrahedron. For n = 1 the row {0, 1, 2} passes nodes 1, 2,
    // 4 and 8.
    static const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                for (const auto& order : axes) {
                    int p[3] = {i, j, k};
                    int corner[4];
                    corner[0] = grid_node(p[0], p[1], p[2], n, n);
                    for (int s = 0; s < 3; ++s) {
                        ++p[order[s]];
                        corner[s + 1] = grid_node(p[0], p[1], p[2], n, n);
                    }
                    mesh.element(17, {corner[0], corner[1], corner[2], corner[3]});
                }
    return mesh.text();
}

std::string hexahedron20_cube() {
    MeshText mesh;
    const double corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& c : corner) mesh.node(c[0], c[1], c[2]);
    // The order of the edges gives the mid-side numbers: {0, 1} becomes node 9 at (0.5, 0, 0), {3,
    // 7} becomes node 20 at (0, 1, 0.5).
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges)
        mesh.node((corner[e[0]][0] + corner[e[1]][0]) / 2, (corner[e[0]][1] + corner[e[1]][1]) / 2,
                  (corner[e[0]][2] + corner[e[1]][2]) / 2);
    mesh.element(10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    return mesh.text();
}

std::string tetrahedron10_single() {
    MeshText mesh;
    const double corner[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    for (const auto& c : corner) mesh.node(c[0], c[1], c[2]);
    // {0, 3} stands last because its midpoint (0, 0, 1) has to become node 10.
    const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {2, 3}, {0, 3}};
    for (const auto& e : edges)
        mesh.node((corner[e[0]][0] + corner[e[1]][0]) / 2, (corner[e[0]][1] + corner[e[1]][1]) / 2,
                  (corner[e[0]][2] + corner[e[1]][2]) / 2);
    mesh.element(16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    return mesh.text();
}
