/*
 * Loads small meshes whose outer surface is known in advance and checks what extract_surface and
 * switch_surface_set leave in the model's global arrays. In the mesh tests the text goes through
 * load_structure, then the extraction or the switch runs, and faces, triangles, normals and node
 * lists are compared with counts, areas or a second, plainer computation. Those globals outlive a
 * test, so the fixture resets the flags before it and swaps the arrays back after it. The helpers
 * for sorted integer lists and for normals are also called directly, and the last tests check that
 * limits set too small end the program with a message.
 */
#include "view_test_support.h"

#include "../model/model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

class SurfaceModel : public ::testing::Test {
protected:
    // The flags are globals that an earlier test may have changed. With the view state at not
    // built, the first switch_surface_set in a test has to build the surface instead of swapping
    // in arrays of an earlier mesh.
    void SetUp() override {
        set_up_view_model();
        g_surface_extracted = flag_off;
        g_surface_view_state = surface_view_not_built;
        g_surface_view_initialized = flag_off;
        g_mesh_check_open = flag_off;
    }
    void TearDown() override {
        // A test that switched to the surface set leaves the model's arrays in place.
        if (g_surface_view_state == surface_view_surface) switch_surface_set();
        // This reset has to follow the swap above, whose condition reads the same state.
        g_surface_view_state = surface_view_not_built;
        // A test may have installed the capturing interface; putting the console one back keeps
        // later tests from writing into status_lines.
        install_user_interface(console_user_interface());
        close_program_log();
    }
    TempFolder folder;
};

// Node numbers start at 1 and index the coordinate arrays directly, without subtracting 1.
std::array<double, 3> point(std::int32_t node) { return {g_node_x[node], g_node_y[node], g_node_z[node]}; }

// The corners of triangle t as node numbers, through the surface node list.
std::array<std::int32_t, 3> triangle_nodes(std::int32_t t) {
    std::array<std::int32_t, 3> n{};
    // g_surface_triangles holds positions in the surface node list, three per triangle, not node
    // numbers. Triangle 2 has its corners at entries 6, 7 and 8, and each one needs the second
    // lookup to become a node number.
    for (int k = 0; k < 3; ++k) n[k] = g_surface_node_list[g_surface_triangles[3 * t + k]];
    return n;
}

// A mesh together with the results expected from it. The mesh is a function, so its text is made
// when the test runs and not when the cases are registered.
struct MeshCase {
    const char* name;
    std::function<std::string()> mesh;
    int faces;
    int triangles;
    // This can be smaller than owner_nodes: in the 2x2x2 block the centre node belongs to the
    // owners of outer faces but lies on no outer face, which gives 26 here and 27 there.
    int triangle_nodes;            // entries of the surface node list
    int owner_nodes;               // entries of the owners' node list
    double area;                   // surface area of the mesh
    // The outward test takes the direction from this point to each triangle, which only tells
    // outside from inside if the mesh is convex and the point lies within it.
    std::array<double, 3> inside;  // a point inside the (convex) mesh
};

std::ostream& operator<<(std::ostream& out, const MeshCase& c) { return out << c.name; }

class SurfaceOfMesh : public SurfaceModel, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(SurfaceOfMesh, CountsAreaAndOutwardNormals) {
    const MeshCase& c = GetParam();
    ASSERT_EQ(load_structure(c.mesh()), 0);
    extract_surface();
    EXPECT_EQ(g_surface_extracted, flag_on);
    EXPECT_EQ(g_surface_face_count, c.faces);
    EXPECT_EQ(g_alt_element_count, c.faces);
    EXPECT_EQ(g_surface_triangle_count, c.triangles);
    EXPECT_EQ(g_surface_node_count, c.triangle_nodes);
    EXPECT_EQ(g_alt_node_count, c.owner_nodes);
    // Strictly ascending means sorted and without repeats. Starting at 1 lets a list of one entry
    // pass.
    for (std::int32_t i = 1; i < g_surface_node_count; ++i)
        EXPECT_LT(g_surface_node_list[i - 1], g_surface_node_list[i]);
    for (std::int32_t i = 1; i < g_alt_node_count; ++i) EXPECT_LT(g_surface_face_nodes[i - 1], g_surface_face_nodes[i]);

    // The triangles tile the outer surface: their areas add up to it, and on a closed
    // surface the area-weighted outward normals cancel.
    double area = 0.0;
    // Sum of area times normal over all triangles. On the unit cube the two triangles at x = 1 add
    // 0.5 + 0.5 along +x, and those at x = 0 take the same amount away.
    double flux[3] = {0, 0, 0};
    for (std::int32_t t = 0; t < g_surface_triangle_count; ++t) {
        const auto n = triangle_nodes(t);
        const auto p0 = point(n[0]), p1 = point(n[1]), p2 = point(n[2]);
        const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        // Half the length of this cross product is the triangle's area. It comes from the
        // coordinates alone, so the area check does not depend on the stored normals.
        const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double triangle_area = 0.5 * std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
        area += triangle_area;
        const double* normal = g_surface_triangle_normals + 3 * t;
        EXPECT_NEAR(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2], 1.0, 1e-12)
            << "triangle " << t;
        double outward = 0.0;
        for (int k = 0; k < 3; ++k) {
            // Dot product of the normal with the way from the inside point to the triangle's
            // centroid. For the top of the unit cube the centroid is 0.5 above the inside point
            // and the normal is (0, 0, 1), so the sum is 0.5; a flipped normal would give -0.5.
            outward += ((p0[k] + p1[k] + p2[k]) / 3.0 - c.inside[k]) * normal[k];
            flux[k] += triangle_area * normal[k];
        }
        EXPECT_GT(outward, 0.0) << "triangle " << t << " points into the mesh";
    }
    EXPECT_NEAR(area, c.area, 1e-9);
    for (double f : flux) EXPECT_NEAR(f, 0.0, 1e-9);
}

// The counts follow from the grid. A 2x2x2 block of hexahedra has 6 sides of 4 faces, so 24 faces
// and 48 triangles. The expected triangles per face are 2 for an 8-node hexahedron, 6 for a
// 20-node one, 1 for a 4-node tetrahedron and 4 for a 10-node one. The area 6 + 2 sqrt(3) is that
// of a corner tetrahedron with legs of 2: three right triangles of 2 each and a slanted one of 2
// sqrt(3).
INSTANTIATE_TEST_SUITE_P(
    Meshes, SurfaceOfMesh,
    ::testing::Values(
        MeshCase{"OneHexahedron", [] { return hexahedron_grid(1, 1, 1); }, 6, 12, 8, 8, 6.0, {0.5, 0.5, 0.5}},
        MeshCase{
            "TwoHexahedraShareAFace", [] { return hexahedron_grid(2, 1, 1); }, 10, 20, 12, 12, 10.0, {1, 0.5, 0.5}},
        MeshCase{"HexahedronBlock2x2x2", [] { return hexahedron_grid(2, 2, 2); }, 24, 48, 26, 27, 24.0, {1, 1, 1}},
        MeshCase{"HexahedronBlock3x3x3",
                 [] { return hexahedron_grid(3, 3, 3); },
                 54,
                 108,
                 56,
                 64 - 0,
                 54.0,
                 {1.5, 1.5, 1.5}},
        MeshCase{"OneCubeOfTetrahedra", [] { return tetrahedron_grid(1); }, 12, 12, 8, 8, 6.0, {0.5, 0.5, 0.5}},
        MeshCase{"TetrahedronBlock2x2x2", [] { return tetrahedron_grid(2); }, 48, 48, 26, 27, 24.0, {1, 1, 1}},
        MeshCase{"Hexahedron20", hexahedron20_cube, 6, 36, 20, 20, 6.0, {0.5, 0.5, 0.5}},
        MeshCase{"Tetrahedron10", tetrahedron10_single, 4, 16, 10, 10, 6.0 + 2.0 * std::sqrt(3.0), {0.4, 0.4, 0.4}}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return std::string(info.param.name); });

TEST_F(SurfaceModel, FaceRecordsKeepTableOrderAndAscendingFaces) {
    ASSERT_EQ(load_structure(hexahedron_grid(1, 1, 1)), 0);
    extract_surface();
    ASSERT_EQ(g_surface_face_count, 6);
    // Ascending by sorted corners: bottom, front (y 0), left (x 0), right (x 1), back
    // (y 1), top; each keeps the corner order of its face in the element.
    const int faces[6] = {3, 0, 4, 2, 5, 1};
    // Corner positions within the element, counted from 1. They are added to the element's start
    // in g_connectivity, less 1, to reach the node number.
    const int local[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {1, 5, 8, 4}, {3, 7, 6, 2}, {8, 7, 3, 4}, {5, 6, 7, 8}};
    for (int i = 0; i < 6; ++i) {
        const SurfaceFace& r = g_surface_faces[i];
        EXPECT_EQ(r.face, faces[i]) << "record " << i;
        EXPECT_EQ(r.element, 1);
        EXPECT_EQ(r.node_count, 4);
        // The separate list of owners runs parallel to the records, so entry i names the same
        // element as record i.
        EXPECT_EQ(g_surface_face_elements[i], 1);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(r.node[k], g_connectivity[g_connectivity_start[1] + local[i][k] - 1])
                << "record " << i << " corner " << k;
    }
}

TEST_F(SurfaceModel, SharedFaceListedInAnotherOrderIsInner) {
    // Two tetrahedra on the triangle 2 3 4, which the second lists as 4 2 3.
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(1, 0, 0);
    mesh.node(0, 1, 0);
    mesh.node(0, 0, 1);
    mesh.node(1, 1, 1);
    mesh.element(17, {1, 2, 3, 4});
    mesh.element(17, {4, 2, 3, 5});
    ASSERT_EQ(load_structure(mesh.text()), 0);
    extract_surface();
    // Two tetrahedra have 8 faces; both copies of the shared one go, which leaves 6.
    EXPECT_EQ(g_surface_face_count, 6);
    for (std::int32_t i = 0; i < g_surface_face_count; ++i) {
        // A set ignores the order of the corners, so the shared face would be found however it is
        // listed. Only three of the four node slots are read, since these faces are triangles.
        std::set<std::int32_t> corners(g_surface_faces[i].node, g_surface_faces[i].node + 3);
        EXPECT_NE(corners, (std::set<std::int32_t>{2, 3, 4})) << "the shared face stayed as record " << i;
    }
}

TEST_F(SurfaceModel, OnlyVolumeElementsGiveFaces) {
    MeshText mesh;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i) mesh.node(i, j, k);
    // This node belongs to the beam alone, so it must not turn up in the owners' node list, whose
    // expected length is 8.
    const int far = mesh.node(5, 5, 5);
    mesh.element(2, {1, far});                   // beam
    // The beam comes first so that the hexahedron is element 2: the owner of a face must be the
    // element's number in the whole model, not its place among the volume elements.
    mesh.element(1, {1, 2, 4, 3, 5, 6, 8, 7});   // hexahedron
    // If plates gave faces too, this one could meet the hexahedron's bottom as a second copy and
    // remove it from the surface.
    mesh.element(20, {1, 2, 4, 3, 1, 2, 4, 3});  // plate on the bottom face
    ASSERT_EQ(load_structure(mesh.text()), 0);
    extract_surface();
    EXPECT_EQ(g_surface_face_count, 6);
    for (std::int32_t i = 0; i < g_surface_face_count; ++i) EXPECT_EQ(g_surface_face_elements[i], 2);
    EXPECT_EQ(g_alt_node_count, 8);
}

TEST_F(SurfaceModel, ModelWithoutVolumeElementsLeavesNothing) {
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(1, 0, 0);
    mesh.element(4, {1, 2});
    ASSERT_EQ(load_structure(mesh.text()), 0);
    extract_surface();
    // The flag is turned on only by an extraction that finds faces, so here it keeps the value
    // from SetUp.
    EXPECT_EQ(g_surface_extracted, flag_off);
    EXPECT_EQ(g_surface_face_count, 0);
    EXPECT_EQ(g_surface_triangle_count, 0);
    EXPECT_EQ(g_surface_node_count, 0);
    EXPECT_EQ(g_alt_element_count, 0);
}

TEST_F(SurfaceModel, TriangleAndQuadrilateralWithCommonCornersStayApart) {
    // The order must be strict for the sort, and a triangle is never the same face as a
    // quadrilateral that begins with its corners.
    SurfaceFace records[4] = {
        {{4, 2, 3, 1}, 4, 1, 0}, {{3, 1, 2, 0}, 3, 2, 0}, {{2, 1, 3, 9}, 3, 3, 1}, {{7, 8, 9, 0}, 3, 4, 2}};
    // The count goes in as the number of records and comes back as the number kept. The records
    // with corners 1 2 3 drop out as a pair although their fourth slots hold 0 and 9, because a
    // triangle's fourth slot does not count.
    std::int32_t count = 4;
    remove_shared_faces(records, count, 9);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(records[0].element, 1);  // 1 2 3 4
    EXPECT_EQ(records[1].element, 4);  // 7 8 9
    // The record went in as 4 2 3 1, so a 4 in the last place shows that remove_shared_faces
    // leaves the corners sorted. After extract_surface the records have the order of the element's
    // face again.
    EXPECT_EQ(records[0].node[3], 4);
}

// The outer faces found the plain way: every face of every volume element keyed by
// its sorted corners, all keys sorted, and those met once kept in that order.
std::vector<std::array<std::int32_t, 2>> faces_met_once_by_sorting() {
    // Each entry pairs a key of four corners and their count with the element and face it came
    // from.
    std::vector<std::pair<std::array<std::int32_t, 5>, std::array<std::int32_t, 2>>> all;
    for (std::int32_t e = 1; e <= g_element_count; ++e)
        for (int f = 0; f < 6; ++f) {
            int count = 0;
            const int* corners = surface_face_corners(g_element_types[e], f, count);
            // Null means that this element type has no such face, which skips beams and plates
            // altogether and lets tetrahedra run through the same loop of six.
            if (!corners) continue;
            // A triangle keeps 0 in the fourth place and 3 in the last: corners 1 2 3 give 1 2 3 0
            // 3, while the quadrilateral 1 2 3 4 gives 1 2 3 4 4. The two keys differ, and the
            // triangle sorts first.
            std::array<std::int32_t, 5> key{0, 0, 0, 0, count};
            for (int k = 0; k < count; ++k) key[k] = g_connectivity[g_connectivity_start[e] + corners[k] - 1];
            // Only the corners in use are sorted; with the fourth place included, a triangle's 0
            // would move to the front and shift its corners.
            std::sort(key.begin(), key.begin() + count);
            all.push_back({key, {e, f}});
        }
    std::sort(all.begin(), all.end());
    std::vector<std::array<std::int32_t, 2>> once;
    for (std::size_t a = 0; a < all.size();) {
        std::size_t b = a + 1;
        while (b < all.size() && all[b].first == all[a].first) ++b;
        // The run of equal keys from a to b is judged as a whole, so a face met three times is
        // dropped entirely. Cancelling copies two at a time would leave one of them behind.
        if (b - a == 1) once.push_back(all[a].second);
        a = b;
    }
    return once;
}

// Cubes of a grid in four kinds by position: 8- and 20-node hexahedra, six 4- or six
// 10-node tetrahedra (the extra nodes of the higher orders stand apart, only the
// corners make a face), the grid's node numbers shuffled by a stride through them.
// Optionally plates on the bottom of every cube and beams along its first edge.
std::string mixed_volume_grid(int n, bool shells_and_beams) {
    MeshText mesh;
    const int points = (n + 1) * (n + 1) * (n + 1);
    std::vector<int> number(static_cast<std::size_t>(points));
    for (int q = 0; q < points; ++q) {
        // The stride visits each grid point once only while 7919, a prime, does not divide the
        // number of points. For n = 4 there are 125 points, and the second node written (q = 1) is
        // point 7919 % 125 = 44, which is i = 4, j = 3, k = 1.
        const int p = static_cast<int>((static_cast<long>(q) * 7919) % points);
        number[static_cast<std::size_t>(p)] = mesh.node(p % (n + 1), p / (n + 1) % (n + 1), p / (n + 1) / (n + 1));
    }
    // Turns a grid position into its shuffled node number; the index is the inverse of the split
    // of p above.
    auto at = [&](int i, int j, int k) { return number[static_cast<std::size_t>(i + (n + 1) * (j + (n + 1) * k))]; };
    // Each call makes new nodes. Elements therefore get extra nodes at the same places but under
    // different numbers and share none of them.
    auto extra = [&mesh](int count) {
        std::vector<int> nodes;
        for (int m = 0; m < count; ++m) nodes.push_back(mesh.node(-1 - m, -1, -1));
        return nodes;
    };
    // The six orders in which one can step along the three axes, one for each tetrahedron of a
    // cube.
    static const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int c[8] = {at(i, j, k),     at(i + 1, j, k),     at(i + 1, j + 1, k),     at(i, j + 1, k),
                                  at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
                // A step along i, j or k changes the sum by 1, 2 or 3, so cubes that share a side
                // differ in kind. Where a hexahedron meets tetrahedra, a quadrilateral faces two
                // triangles and all three stay outer, so the surface is larger than that of the
                // block.
                const int kind = (i + 2 * j + 3 * k) % 4;
                if (kind == 0) mesh.element(1, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
                if (kind == 1) {
                    const std::vector<int> m = extra(12);
                    mesh.element(10, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], m[0],  m[1],
                                      m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]});
                }
                for (const auto& order : axes) {
                    // The two hexahedron kinds were written above, so they leave this loop at
                    // once.
                    if (kind < 2) break;
                    int p[3] = {i, j, k};
                    int corner[4];
                    corner[0] = at(p[0], p[1], p[2]);
                    for (int s = 0; s < 3; ++s) {
                        // The corners are a walk from the cube's lowest to its highest point, one
                        // axis at a time. The order 0, 1, 2 gives (0,0,0), (1,0,0), (1,1,0),
                        // (1,1,1). Since all cubes are cut this way, the triangles on a side
                        // shared by two cubes of tetrahedra match.
                        ++p[order[s]];
                        corner[s + 1] = at(p[0], p[1], p[2]);
                    }
                    if (kind == 2) mesh.element(17, {corner[0], corner[1], corner[2], corner[3]});
                    if (kind == 3) {
                        const std::vector<int> m = extra(6);
                        mesh.element(16,
                                     {corner[0], corner[1], corner[2], corner[3], m[0], m[1], m[2], m[3], m[4], m[5]});
                    }
                }
                // Plates and beams are written between the cubes' volumes, so the owner numbers of
                // later faces have gaps that the extraction must respect.
                if (!shells_and_beams) continue;
                mesh.element(20, {c[0], c[1], c[2], c[3], c[0], c[1], c[2], c[3]});
                mesh.element(2, {c[0], c[1]});
            }
    return mesh.text();
}

// Three tetrahedra on the triangle 1 2 3 (none of its copies is outer), one of them
// listed twice (so all its faces are shared), and a hexahedron whose bottom has the
// corners of two triangles of two further tetrahedra: a quadrilateral and a triangle
// are never one face.
std::string faces_met_three_times() {
    MeshText mesh;
    for (const auto& p : {std::array<double, 3>{0, 0, 0},
                          {1, 0, 0},
                          {0, 1, 0},
                          {0, 0, 1},
                          {0, 0, -1},
                          {1, 1, 1},
                          {0, 0, 3},
                          {1, 0, 3},
                          {1, 1, 3},
                          {0, 1, 3},
                          {0, 0, 4},
                          {1, 0, 4},
                          {1, 1, 4},
                          {0, 1, 4}})
        mesh.node(p[0], p[1], p[2]);
    mesh.element(17, {1, 2, 3, 4});
    mesh.element(17, {3, 2, 1, 5});
    mesh.element(17, {2, 3, 1, 6});
    mesh.element(17, {2, 3, 1, 6});
    mesh.element(1, {7, 8, 9, 10, 11, 12, 13, 14});
    // This tetrahedron and the next share the triangle 1 7 9, so each of them keeps three outer
    // faces, among them 7 8 9 and 7 9 10 under the hexahedron's bottom 7 8 9 10.
    mesh.element(17, {7, 8, 9, 1});
    mesh.element(17, {7, 9, 10, 1});
    return mesh.text();
}

struct ExtractionCase {
    const char* name;
    std::function<std::string()> mesh;
    // A negative value means that no count is known beforehand and the sorted reference alone
    // decides.
    std::int32_t faces;
};

TEST_F(SurfaceModel, OuterFacesAreThoseMetOnceInAscendingOrder) {
    // In the last case the two single tetrahedra keep 3 faces each, the doubled one keeps none,
    // the hexahedron keeps 6 and the pair beneath it 2 * 3, together 18. The block of 4 by 3 by 2
    // has sides of 12, 8 and 6 faces, each twice, which makes 52.
    const ExtractionCase cases[] = {
        {"HexahedronBlock", [] { return hexahedron_grid(4, 3, 2); }, 2 * (12 + 8 + 6)},
        {"MixedVolumesShuffled", [] { return mixed_volume_grid(5, false); }, -1},
        {"VolumesWithShellsAndBeams", [] { return mixed_volume_grid(4, true); }, -1},
        {"FacesMetThreeTimes", faces_met_three_times, 3 + 3 + 6 + 2 * 3},
    };
    for (const ExtractionCase& c : cases) {
        close_program_log();
        set_up_view_model(100000, 10000, 100000, 10000);
        ASSERT_EQ(load_structure(c.mesh()), 0) << c.name;
        const std::vector<std::array<std::int32_t, 2>> expected = faces_met_once_by_sorting();
        if (c.faces >= 0) {
            EXPECT_EQ(static_cast<std::int32_t>(expected.size()), c.faces) << c.name;
        }
        g_surface_extracted = flag_off;
        extract_surface();
        ASSERT_EQ(g_surface_face_count, static_cast<std::int32_t>(expected.size())) << c.name;
        for (std::int32_t i = 0; i < g_surface_face_count; ++i) {
            const SurfaceFace& r = g_surface_faces[i];
            // Comparing element and face position by position checks the order as well as the
            // choice of faces.
            EXPECT_EQ((std::array<std::int32_t, 2>{r.element, r.face}), expected[static_cast<std::size_t>(i)])
                << c.name << " record " << i;
            EXPECT_EQ(g_surface_face_elements[i], r.element) << c.name << " record " << i;
        }
    }
}

struct IntListCase {
    const char* name;
    std::vector<std::int32_t> values;
    std::vector<std::int32_t> expected;
};

TEST_F(SurfaceModel, SortUniqueInts) {
    const IntListCase cases[] = {
        {"Empty", {}, {}}, {"One", {5}, {5}}, {"Repeats", {4, 1, 4, 4, 2, 1}, {1, 2, 4}}, {"AllEqual", {3, 3, 3}, {3}}};
    for (const IntListCase& c : cases) {
        std::vector<std::int32_t> list = c.values;
        // In and out: the length of the list before the call and the number of distinct values
        // after it. For the empty case data() may be null, so a count of 0 has to be accepted with
        // such a pointer.
        std::int32_t count = static_cast<std::int32_t>(list.size());
        sort_unique_ints(list.data(), count, 10);
        // Entries beyond the new count are leftovers and are cut off before the comparison.
        list.resize(static_cast<std::size_t>(count));
        EXPECT_EQ(list, c.expected) << c.name;
    }
}

TEST_F(SurfaceModel, FindInSortedInts) {
    const std::int32_t list[] = {2, 5, 9, 14, 20};
    struct Case {
        const char* name;
        const std::int32_t* list;
        std::int32_t count, value;
        int found;
        std::int32_t position;
    } cases[] = {{"First", list, 5, 2, 1, 0},      {"Last", list, 5, 20, 1, 4},     {"Middle", list, 5, 9, 1, 2},
                 {"Between", list, 5, 6, 0, -1},   {"Below", list, 5, 1, 0, -1},    {"Above", list, 5, 21, 0, -1},
                 {"NoList", nullptr, 5, 2, 0, -1}, {"EmptyList", list, 0, 2, 0, -1}};
    for (const Case& c : cases) {
        // A miss must leave the position untouched, so -1 is what the cases without a match
        // expect. Positions count from 0.
        std::int32_t position = -1;
        EXPECT_EQ(find_in_sorted_ints(c.list, c.count, c.value, &position), c.found) << c.name;
        EXPECT_EQ(position, c.position) << c.name;
    }
}

TEST_F(SurfaceModel, MapNodesToListPositionsStopsAtAMissingValue) {
    const std::int32_t list[] = {3, 7, 11};
    std::int32_t values[] = {11, 3, 7, 7};
    EXPECT_EQ(map_nodes_to_list_positions(list, values, 4, 3), 0);
    // Each value is overwritten by its place in the list: 11 becomes 2, 3 becomes 0, and both 7s
    // become 1.
    EXPECT_EQ(std::vector<std::int32_t>(values, values + 4), (std::vector<std::int32_t>{2, 0, 1, 1}));
    std::int32_t missing[] = {7, 8, 11};
    EXPECT_EQ(map_nodes_to_list_positions(list, missing, 3, 3), 49);
    // The failing call leaves the array half converted: 7 is already position 1, while 8, which is
    // not in the list, and the 11 after it are still node numbers. A caller must not use the array
    // after a result other than 0.
    EXPECT_EQ(std::vector<std::int32_t>(missing, missing + 3), (std::vector<std::int32_t>{1, 8, 11}));
}

TEST_F(SurfaceModel, DegenerateTriangleHasZeroNormal) {
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(1, 0, 0);
    mesh.node(2, 0, 0);
    mesh.node(0, 1, 1);
    mesh.element(17, {1, 2, 3, 4});
    ASSERT_EQ(load_structure(mesh.text()), 0);
    // Nodes 1, 2 and 3 lie on one line, so their cross product has no length to divide by.
    // Starting from 9 shows that the zeros are really written and not just left over.
    double normal[3] = {9, 9, 9};
    compute_oriented_triangle_normal(normal, 1, 2, 3, 4);
    EXPECT_EQ(normal[0], 0.0);
    EXPECT_EQ(normal[1], 0.0);
    EXPECT_EQ(normal[2], 0.0);
}

// --- the surface/solid switch ---

std::vector<std::string>& status_lines() {
    // The interface takes a plain function pointer, which cannot carry a test's own data, so the
    // captured lines are kept in one static list shared by the tests.
    static std::vector<std::string> lines;
    return lines;
}

void capture_status_text(const char* text) { status_lines().push_back(text); }

void install_capturing_interface() {
    // The list still holds what an earlier test captured.
    status_lines().clear();
    // Starting from the console interface leaves its other functions in place; only the status
    // text is diverted.
    UserInterface ui = console_user_interface();
    ui.push_status_text = capture_status_text;
    install_user_interface(ui);
}

TEST_F(SurfaceModel, SwitchDrawsOwnersWithTheirTypesAndSwapsBack) {
    // A 20-node hexahedron beside a four-node tetrahedron: the surface entries must
    // carry their owner's type, and the model's types must come back unchanged.
    MeshText mesh;
    const double corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& c : corner) mesh.node(c[0], c[1], c[2]);
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    // One node at the middle of each of the twelve edges, which become nodes 9 to 20 after the
    // eight corners.
    for (const auto& e : edges)
        mesh.node((corner[e[0]][0] + corner[e[1]][0]) / 2, (corner[e[0]][1] + corner[e[1]][1]) / 2,
                  (corner[e[0]][2] + corner[e[1]][2]) / 2);
    const int a = mesh.node(5, 0, 0), b = mesh.node(6, 0, 0), c = mesh.node(5, 1, 0), d = mesh.node(5, 0, 1);
    mesh.element(10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    mesh.element(17, {a, b, c, d});
    ASSERT_EQ(load_structure(mesh.text()), 0);
    install_capturing_interface();
    // Both values are set to the opposite of what the switch should leave, so the checks below
    // fail if it does not touch them.
    g_element_selected[0] = 1;
    g_flag_randstart = flag_off;

    EXPECT_EQ(switch_surface_set(), surface_switch_built);
    EXPECT_EQ(status_lines(), (std::vector<std::string>{"surface calculation finished"}));
    EXPECT_EQ(g_surface_view_state, surface_view_surface);
    EXPECT_EQ(g_flag_randstart, flag_on);
    // Six faces of the hexahedron and four of the tetrahedron are drawn as elements, while the two
    // real elements move to the alternate arrays.
    ASSERT_EQ(g_element_count, 10);
    EXPECT_EQ(g_alt_element_count, 2);
    EXPECT_EQ(g_element_selected[0], 0);
    int hexahedron_faces = 0;
    for (std::int32_t k = 1; k <= g_element_count; ++k) {
        const std::int32_t owner = drawn_element_owner(k);
        EXPECT_EQ(g_element_types[k], owner == 1 ? 10 : 17) << "drawn element " << k;
        // A drawn face has no connectivity of its own; it points at the start of its owner's
        // nodes, which is found in the alternate arrays while the surface is shown.
        EXPECT_EQ(g_connectivity_start[k], g_alt_connectivity_start[owner]) << "drawn element " << k;
        hexahedron_faces += owner == 1;
    }
    EXPECT_EQ(hexahedron_faces, 6);

    EXPECT_EQ(switch_surface_set(), surface_switch_swapped);
    EXPECT_EQ(g_surface_view_state, surface_view_whole_model);
    EXPECT_EQ(g_element_count, 2);
    EXPECT_EQ(g_element_types[1], 10);
    EXPECT_EQ(g_element_types[2], 17);
    // Starts count from 1, and the hexahedron's 20 nodes come first.
    EXPECT_EQ(g_connectivity_start[2], 21);
    // In the whole model a drawn element is its own owner.
    EXPECT_EQ(drawn_element_owner(2), 2);

    EXPECT_EQ(switch_surface_set(), surface_switch_swapped);
    EXPECT_EQ(g_surface_view_state, surface_view_surface);
    EXPECT_EQ(g_element_count, 10);
    // Still the one line from the first call: the later switches swap the arrays without computing
    // the surface again.
    EXPECT_EQ(status_lines().size(), 1u);
}

TEST_F(SurfaceModel, SwitchWithoutVolumeElementsStaysInWholeModel) {
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(1, 0, 0);
    mesh.element(4, {1, 2});
    ASSERT_EQ(load_structure(mesh.text()), 0);
    install_capturing_interface();
    EXPECT_EQ(switch_surface_set(), surface_switch_nothing);
    EXPECT_EQ(g_surface_view_state, surface_view_not_built);
    EXPECT_EQ(g_element_count, 1);
    g_language = language_german;
    // The failed attempt left the state at not built, so this call goes through the same refusal
    // and reports it again, now in German.
    EXPECT_EQ(switch_surface_set(), surface_switch_nothing);
    // The language is a global that the fixture does not reset, so it is put back here.
    g_language = language_english;
    EXPECT_EQ(status_lines(),
              (std::vector<std::string>{"boundary view not possible or not useful",
                                        "Randdarstellung nicht moeglich oder unnoetig"}));
}

TEST_F(SurfaceModel, SwitchDoesNothingWhileTheMeshCheckIsOpen) {
    ASSERT_EQ(load_structure(hexahedron_grid(1, 1, 1)), 0);
    install_capturing_interface();
    g_mesh_check_open = flag_on;
    EXPECT_EQ(switch_surface_set(), surface_switch_nothing);
    EXPECT_EQ(g_surface_view_state, surface_view_not_built);
    // This refusal is silent, unlike the one for a model without volume elements.
    EXPECT_TRUE(status_lines().empty());
    g_mesh_check_open = flag_off;
}

TEST_F(SurfaceModel, LaterSwitchNeedsALoadedStructure) {
    ASSERT_EQ(load_structure(hexahedron_grid(2, 1, 1)), 0);
    ASSERT_EQ(switch_surface_set(), surface_switch_built);
    g_structure_loaded = flag_off;
    EXPECT_EQ(switch_surface_set(), surface_switch_nothing);
    EXPECT_EQ(g_surface_view_state, surface_view_surface);
    // TearDown has to swap the surface arrays back, and the switch refuses to do so while no
    // structure counts as loaded.
    g_structure_loaded = flag_on;
}

// --- limits ---

using SurfaceModelDeath = SurfaceModel;

TEST_F(SurfaceModelDeath, OwnerNodesBeyondMaxoteEndTheProgram) {
    close_program_log();
    // 24 faces of 8-node owners need 192 entries; MAXOTE 5 leaves room for 97.
    set_up_view_model(1000, 1000, 4000, 5);
    ASSERT_EQ(load_structure(hexahedron_grid(2, 2, 2)), 0);
    // The statement runs in a child process, so the exit does not end the test run and the
    // parent's globals stay as they were. The last argument is matched against what the child
    // writes to the error stream.
    EXPECT_EXIT(extract_surface(), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXOTE!");
}

TEST_F(SurfaceModelDeath, TrianglesBeyondMaxoteEndTheProgram) {
    close_program_log();
    // One 20-node hexahedron: 20 owner nodes fit, its 36 triangles (108 entries) do not.
    set_up_view_model(1000, 1000, 4000, 2);
    ASSERT_EQ(load_structure(hexahedron20_cube()), 0);
    EXPECT_EXIT(extract_surface(), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXOTE!");
}

TEST_F(SurfaceModelDeath, MoreFacesThanElementsAllowEndTheProgram) {
    close_program_log();
    // Eight elements fit MAXE 20, their 24 outer faces do not.
    set_up_view_model(1000, 20, 4000, 1000);
    ASSERT_EQ(load_structure(hexahedron_grid(2, 2, 2)), 0);
    // The last limit was set to 1000, well above what this mesh needs, so that the message names
    // MAXE and not MAXOTE.
    EXPECT_EXIT(extract_surface(), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXE!");
}

}  // namespace
