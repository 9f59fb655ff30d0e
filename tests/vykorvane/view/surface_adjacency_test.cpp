#include "view_test_support.h"

#include "../model/model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/view/surface_adjacency.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

class SurfaceAdjacency : public ::testing::Test {
protected:
    void SetUp() override {
        set_up_view_model();
        g_surface_extracted = flag_off;
    }
    void TearDown() override {
        clear_node_face_adjacency();
        close_program_log();
    }
    void load_surface(const std::string& mesh) {
        ASSERT_EQ(load_structure(mesh), 0);
        extract_surface();
        ASSERT_EQ(build_node_face_adjacency(), 0);
    }
    TempFolder folder;
};

std::vector<std::int32_t> faces_of(std::int32_t node) {
    std::vector<std::int32_t> faces;
    for (const NodeFaceEntry* e = g_node_face_lists[node - 1]; e; e = e->next) faces.push_back(e->face);
    return faces;
}

TEST_F(SurfaceAdjacency, EveryCornerListsItsFacesInAscendingOrder) {
    load_surface(hexahedron_grid(2, 1, 1));
    // Records of two hexahedra side by side (x 0..2): every surface node is on 3 faces,
    // except the four nodes in the middle plane, which are on 2 (the inner face went).
    for (std::int32_t node = 1; node <= g_node_count; ++node) {
        const std::vector<std::int32_t> faces = faces_of(node);
        const bool middle = g_node_x[node] == 1.0;
        EXPECT_EQ(faces.size(), middle ? 4u : 3u) << "node " << node;
        for (std::size_t k = 1; k < faces.size(); ++k) EXPECT_LT(faces[k - 1], faces[k]);
        for (std::int32_t f : faces) {
            const SurfaceFace& s = g_surface_faces[f];
            EXPECT_NE(std::find(s.node, s.node + s.node_count, node), s.node + s.node_count);
        }
    }
}

// Zeroing the model (a project closes) frees the face lists instead of dropping
// their heads, so no closed project leaves memory behind.
TEST_F(SurfaceAdjacency, ZeroingTheModelFreesTheLists) {
    load_surface(hexahedron_grid(3, 3, 3));
    ASSERT_EQ(zero_surface_work_arrays(), 0);
    const std::size_t before = heap_bytes_in_use();
    ASSERT_EQ(build_node_face_adjacency(), 0);
    EXPECT_GT(heap_bytes_in_use(), before);
    ASSERT_EQ(alloc_scene_memory(1), 0);
    EXPECT_EQ(heap_bytes_in_use(), before);
    EXPECT_EQ(g_node_face_lists[0], nullptr);
}

TEST_F(SurfaceAdjacency, ClearingEmptiesTheLists) {
    load_surface(hexahedron_grid(1, 1, 1));
    ASSERT_FALSE(faces_of(1).empty());
    clear_node_face_adjacency();
    for (std::int32_t node = 1; node <= g_node_count; ++node) EXPECT_TRUE(faces_of(node).empty());
    // Built again after clearing, each face stands once.
    ASSERT_EQ(build_node_face_adjacency(), 0);
    EXPECT_EQ(faces_of(1).size(), 3u);
}

struct AngleCase {
    const char* name;
    std::string (*mesh)();
    std::int32_t start_node;
    double angle;
    std::size_t faces;
    std::size_t nodes;
};

std::ostream& operator<<(std::ostream& out, const AngleCase& c) { return out << c.name; }

std::string cube() { return hexahedron_grid(1, 1, 1); }
std::string plate() { return hexahedron_grid(3, 3, 1); }
std::string block() { return hexahedron_grid(3, 3, 3); }
// Its side i = 0 lies in the plane x = 0.1 y + 0.3 z, where the unit normals computed
// from the coordinates meet themselves at just below 1.
std::string tilted_tetrahedra() { return tetrahedron_grid(2, 0.1, 0.3); }

class AngleSearch : public SurfaceAdjacency, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(AngleSearch, TakesTheFacesWithinTheAngle) {
    const AngleCase& c = GetParam();
    load_surface(c.mesh());
    std::vector<std::int32_t> nodes, owners, local_faces;
    ASSERT_EQ(find_neighbour_faces_by_angle(c.start_node, nodes, owners, local_faces, c.angle), 0);
    EXPECT_EQ(owners.size(), c.faces);
    EXPECT_EQ(local_faces.size(), c.faces);
    EXPECT_EQ(nodes.size(), c.nodes);
    for (std::size_t k = 1; k < nodes.size(); ++k) EXPECT_LT(nodes[k - 1], nodes[k]);
    // Each face taken once.
    std::set<std::pair<std::int32_t, std::int32_t>> taken;
    for (std::size_t k = 0; k < owners.size(); ++k) taken.insert({owners[k], local_faces[k]});
    EXPECT_EQ(taken.size(), c.faces);
}

// Node 1 of the cube is a corner; node 22 is grid point (1, 1, 1): on the top of the
// 3x3x1 plate away from its rim, inside the 3x3x3 block.
INSTANTIATE_TEST_SUITE_P(Cases, AngleSearch,
                         ::testing::Values(AngleCase{"CubeCornerTenDegrees", cube, 1, 10.0, 1, 4},
                                           AngleCase{"CubeCornerNinetyDegreesStillOneFace", cube, 1, 90.0, 1, 4},
                                           AngleCase{"CubeCornerJustAboveNinetyTakesAll", cube, 1, 90.001, 6, 8},
                                           AngleCase{"PlateTopFromATopNode", plate, 22, 5.0, 9, 16},
                                           AngleCase{"InnerNodeHasNoFaces", block, 22, 45.0, 0, 0},
                                           // Node 13 is grid point (0, 1, 1): the middle of the tilted side.
                                           AngleCase{"TiltedFlatSideAtZeroDegrees", tilted_tetrahedra, 13, 0.0, 8, 9},
                                           AngleCase{"NodeOutOfRange", cube, 99, 45.0, 0, 0}),
                         [](const ::testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

TEST_F(SurfaceAdjacency, PlateSearchReportsOwnersAndLocalFaces) {
    load_surface(hexahedron_grid(3, 3, 1));
    std::vector<std::int32_t> nodes, owners, local_faces;
    ASSERT_EQ(find_neighbour_faces_by_angle(22, nodes, owners, local_faces, 5.0), 0);
    ASSERT_EQ(owners.size(), 9u);
    // The top of every one of the nine hexahedra: local face 1 (5 6 7 8).
    EXPECT_EQ(std::set<std::int32_t>(owners.begin(), owners.end()),
              (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (std::int32_t face : local_faces) EXPECT_EQ(face, 1);
    for (std::int32_t node : nodes) EXPECT_EQ(g_node_z[node], 1.0) << "node " << node;
}

TEST_F(SurfaceAdjacency, SearchFollowsAGentleBend) {
    // A strip of three segments, two hexahedra wide, whose top turns by 5 degrees at
    // each joint. From a node on the first joint, 6 degrees walk the whole top (the
    // last segment is 10 degrees off the first, but only 5 off its neighbour); 4
    // degrees keep the faces of one segment.
    MeshText mesh;
    const double pi = 3.141592653589793;
    double x[4] = {0, 0, 0, 0}, z[4] = {1, 1, 1, 1};
    for (int s = 0; s < 3; ++s) {
        x[s + 1] = x[s] + std::cos(s * 5.0 * pi / 180.0);
        z[s + 1] = z[s] + std::sin(s * 5.0 * pi / 180.0);
    }
    for (int i = 0; i <= 3; ++i)
        for (int top = 0; top <= 1; ++top)
            for (int j = 0; j <= 2; ++j) mesh.node(x[i], j, top ? z[i] : 0.0);
    auto id = [](int i, int j, int top) { return 1 + 6 * i + 3 * top + j; };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            mesh.element(1,
                         {id(i, j, 0), id(i + 1, j, 0), id(i + 1, j + 1, 0), id(i, j + 1, 0), id(i, j, 1),
                          id(i + 1, j, 1), id(i + 1, j + 1, 1), id(i, j + 1, 1)});
    load_surface(mesh.text());
    std::vector<std::int32_t> nodes, owners, local_faces;
    ASSERT_EQ(find_neighbour_faces_by_angle(id(1, 1, 1), nodes, owners, local_faces, 6.0), 0);
    EXPECT_EQ(std::set<std::int32_t>(owners.begin(), owners.end()), (std::set<std::int32_t>{1, 2, 3, 4, 5, 6}));
    for (std::int32_t face : local_faces) EXPECT_EQ(face, 1);
    EXPECT_EQ(nodes.size(), 12u);
    ASSERT_EQ(find_neighbour_faces_by_angle(id(1, 1, 1), nodes, owners, local_faces, 4.0), 0);
    EXPECT_EQ(owners.size(), 2u);
    EXPECT_EQ(nodes.size(), 6u);
}

using SurfaceAdjacencyDeath = SurfaceAdjacency;

TEST_F(SurfaceAdjacencyDeath, MoreFacesThanTheSearchHoldsEndTheProgram) {
    close_program_log();
    // Ten outer faces; MAXOTE 12 holds the search's marks of nine.
    set_up_view_model(1000, 1000, 4000, 12);
    ASSERT_EQ(load_structure(hexahedron_grid(2, 1, 1)), 0);
    extract_surface();
    ASSERT_EQ(g_surface_face_count, 10);
    ASSERT_EQ(build_node_face_adjacency(), 0);
    std::vector<std::int32_t> nodes, owners, local_faces;
    EXPECT_EXIT(find_neighbour_faces_by_angle(1, nodes, owners, local_faces, 10.0), ::testing::ExitedWithCode(1),
                "Memory overflow! Increase MAXOTE!");
}

// --- vector operations ---

TEST(VectorOperations, CrossProductMayWriteIntoAnOperand) {
    double a[3] = {1, 0, 0};
    const double b[3] = {0, 1, 0};
    compute_cross_product(a, a, b);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(a[1], 0.0);
    EXPECT_EQ(a[2], 1.0);
    double out[3];
    const double c[3] = {2, 3, 4}, d[3] = {5, 6, 7};
    compute_cross_product(out, c, d);
    EXPECT_EQ(out[0], 3 * 7 - 4 * 6);
    EXPECT_EQ(out[1], 4 * 5 - 2 * 7);
    EXPECT_EQ(out[2], 2 * 6 - 3 * 5);
}

TEST(VectorOperations, NormalizeAndDot) {
    double v[3] = {3, 0, 4};
    normalize_vector(v);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[2], 0.8);
    EXPECT_DOUBLE_EQ(compute_dot_product(v, v), 1.0);
    double zero[3] = {0, 0, 0};
    normalize_vector(zero);
    EXPECT_EQ(zero[0], 0.0);
    EXPECT_EQ(zero[1], 0.0);
    EXPECT_EQ(zero[2], 0.0);
}

TEST(VectorOperations, AngleBetweenVectors) {
    struct Case {
        const char* name;
        double a[3], b[3];
        double degrees;
    } cases[] = {{"Equal", {1, 1, 1}, {1, 1, 1}, 0.0},         {"Parallel", {0.1, 0.2, 0.3}, {1, 2, 3}, 0.0},
                 {"Opposite", {1, 1, 1}, {-2, -2, -2}, 180.0}, {"Perpendicular", {1, 0, 0}, {0, 0, 5}, 90.0},
                 {"FortyFive", {1, 0, 0}, {1, 1, 0}, 45.0},    {"ZeroVector", {0, 0, 0}, {1, 0, 0}, 0.0}};
    for (const Case& c : cases) {
        g_vector_angle = -1.0;
        compute_vector_angle(c.a, c.b);
        EXPECT_NEAR(g_vector_angle, c.degrees, 1e-6) << c.name;
        g_vector_angle = -1.0;
        angle_between_vectors(c.a, c.b);
        EXPECT_NEAR(g_vector_angle, c.degrees, 1e-6) << c.name;
    }
}

}  // namespace
