// The rules of the element drawing as data: families, corners, faces per pass,
// outlines and label positions of every element type.
#include "formats/element_types.h"
#include "vykorvane/view/element_drawing_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sets are disjoint and together hold the types 1 to 24, so finding a type in the set of its
// reported family proves the whole assignment.
TEST(ElementFamilies, EveryTypeBelongsToOneFamily) {
    const std::map<ElementFamily, std::set<int>> families = {
        {ElementFamily::line, {2, 4, 5, 9, 13}},           {ElementFamily::quadrilateral, {7, 8, 11, 12, 19, 20, 23}},
        {ElementFamily::triangle, {3, 6, 14, 15, 18, 24}}, {ElementFamily::tetrahedron, {16, 17}},
        {ElementFamily::hexahedron, {1, 10, 21}},          {ElementFamily::wedge, {22}},
    };
    for (int type = 1; type <= 24; ++type) {
        const ElementFamily family = element_family(type);
        // Must stop the test: the map has no entry for none, and the lookup in the next line would
        // throw.
        ASSERT_NE(family, ElementFamily::none) << type;
        EXPECT_EQ(families.at(family).count(type), 1u) << type;
    }
    // Numbers on either side of the valid range 1 to 24 give none rather than a neighbouring
    // family.
    for (int type : {0, -1, 25, 100}) EXPECT_EQ(element_family(type), ElementFamily::none) << type;
}

TEST(ElementFamilies, CornerNodes) {
    struct Case {
        int type;
        std::vector<int> corners;
    };
    // Corners are numbers within the element, listed in the order the faces use, and need not be
    // the first nodes: type 19 has its corners at 1, 13, 16 and 4, type 21 has its second layer at
    // 9 to 12. An unknown type yields no corners.
    const Case cases[] = {
        {2, {1, 2}},
        {7, {1, 2, 3, 4}},
        {19, {1, 13, 16, 4}},
        {6, {1, 2, 3}},
        {17, {1, 2, 3, 4}},
        {16, {1, 2, 3, 4}},
        {1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {10, {1, 2, 3, 4, 5, 6, 7, 8}},
        {21, {1, 2, 3, 4, 9, 10, 11, 12}},
        {22, {1, 2, 3, 7, 8, 9}},
        {0, {}},
    };
    for (const auto& c : cases) {
        // Eight is the largest corner count, that of the hexahedra. The entries past the returned
        // count stay unset and must not be read.
        int corners[8];
        const int count = element_corner_nodes(c.type, corners);
        EXPECT_EQ(std::vector<int>(corners, corners + count), c.corners) << "type " << c.type;
        // A corner is always a node of the element.
        for (int k = 0; k < count; ++k) EXPECT_LE(corners[k], element_node_count(c.type)) << c.type;
    }
}

// What one pass draws for a type: primitive kind and face count per group.
std::string describe_faces(int type, ElementPass pass) {
    // Two groups suffice because a group holds one primitive kind, and the wedge's mesh pass, with
    // its triangles and quadrilaterals, needs the most.
    FaceGroup groups[2];
    const int count = element_face_groups(type, pass, groups);
    std::string text;
    for (int g = 0; g < count; ++g) {
        // Indexed by the numeric value of PrimitiveKind, so the order must follow the enumerators.
        // A kind added or moved there needs the same change here.
        static const char* const kinds[] = {"lines", "strip", "triangles", "quads"};
        text += (text.empty() ? "" : " + ") + std::to_string(groups[g].face_count) + " " +
            kinds[static_cast<int>(groups[g].kind)];
    }
    return text;
}

// The mesh pass keeps quadrilaterals whole, while the shaded and band passes split those of volume
// elements in two: the hexahedron's 6 become 12 triangles, and the wedge has 2 + 3 * 2 = 8. Flat
// elements keep their single face in all passes.
TEST(ElementFaces, PrimitivesPerFamilyAndPass) {
    struct Case {
        const char* name;
        int type;
        const char* shaded;
        const char* mesh;
    };
    const Case cases[] = {
        {"beam", 2, "1 lines", "1 lines"},
        {"plane stress", 7, "1 quads", "1 quads"},
        {"plate 16", 19, "1 quads", "1 quads"},
        {"triangle", 3, "1 triangles", "1 triangles"},
        {"tetrahedron", 17, "4 triangles", "4 triangles"},
        {"hexahedron", 1, "12 triangles", "6 quads"},
        {"hexahedron 20", 10, "12 triangles", "6 quads"},
        {"shell 16", 21, "12 triangles", "6 quads"},
        {"wedge", 22, "8 triangles", "2 triangles + 3 quads"},
        {"no type", 30, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe_faces(c.type, ElementPass::shaded), c.shaded) << c.name;
        EXPECT_EQ(describe_faces(c.type, ElementPass::bands), c.shaded) << c.name;
        EXPECT_EQ(describe_faces(c.type, ElementPass::mesh), c.mesh) << c.name;
    }
}

// Directed edges of a set of faces.
std::map<std::pair<int, int>, int> directed_edges(int type, ElementPass pass) {
    std::map<std::pair<int, int>, int> edges;
    FaceGroup groups[2];
    const int count = element_face_groups(type, pass, groups);
    for (int g = 0; g < count; ++g)
        for (int f = 0; f < groups[g].face_count; ++f) {
            // The corners of a group lie in one flat array, face after face: with four vertices
            // per face, face 2 starts at entry 8.
            const int* face = groups[g].corners + f * groups[g].vertices_per_face;
            // The modulo closes the face, so a triangle a, b, c gives a-b, b-c and c-a. Direction
            // is kept, and an edge run twice the same way counts 2.
            for (int v = 0; v < groups[g].vertices_per_face; ++v)
                ++edges[{face[v], face[(v + 1) % groups[g].vertices_per_face]}];
        }
    return edges;
}

// A count of 1 would mean a hole and 3 or more a doubled face. The tetrahedron's 4 triangles have
// 12 sides, which pair up into its 6 edges; the diagonals of split quadrilaterals pair up in the
// same way.
TEST(ElementFaces, VolumeFacesCloseTheElement) {
    // Every edge of a volume element's faces is shared by exactly two faces.
    for (int type : {1, 17, 22})
        for (ElementPass pass : {ElementPass::shaded, ElementPass::mesh}) {
            std::map<std::pair<int, int>, int> undirected;
            // Ordering the two ends makes 1-2 and 2-1 the same key. The counts are added, so a
            // direction that occurs twice is not lost.
            for (const auto& [edge, n] : directed_edges(type, pass))
                undirected[{std::min(edge.first, edge.second), std::max(edge.first, edge.second)}] += n;
            for (const auto& [edge, n] : undirected)
                EXPECT_EQ(n, 2) << "type " << type << " edge " << edge.first << "-" << edge.second;
        }
}

// Two neighbouring faces turned alike run their common edge in opposite directions. One flipped
// triangle would repeat a direction its neighbour already has, and the count would be 2.
TEST(ElementFaces, LitFacesAreTurnedAlike) {
    // Each directed edge once: all triangles turn the same way, so every lit face's
    // normal lies on the same side (the wedge's second end included).
    for (int type : {1, 17, 22})
        for (const auto& [edge, n] : directed_edges(type, ElementPass::shaded))
            EXPECT_EQ(n, 1) << "type " << type << " edge " << edge.first << "-" << edge.second;
}

// The normal is (b - a) x (c - a), so its length is twice the triangle's area: legs of 2 and 3
// give 6. Swapping b and c reverses it. In the second triangle (0, 0, 1) x (0, 2, 0) = (-2, 0, 0),
// which also covers a corner a away from the origin.
TEST(ElementFaces, NormalIsTheUnnormalisedCrossProduct) {
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 3, 0};
    double n[3];
    face_normal(a, b, c, n);
    EXPECT_DOUBLE_EQ(n[0], 0);
    EXPECT_DOUBLE_EQ(n[1], 0);
    EXPECT_DOUBLE_EQ(n[2], 6);
    const double p[3] = {1, 1, 1}, q[3] = {1, 1, 2}, r[3] = {1, 3, 1};
    face_normal(p, q, r, n);
    EXPECT_DOUBLE_EQ(n[0], -2);
    EXPECT_DOUBLE_EQ(n[1], 0);
    EXPECT_DOUBLE_EQ(n[2], 0);
}

std::string describe_outline(int type) {
    // Six runs are the most a type needs: type 10 has two closed rings and four uprights. An
    // outline with more runs needs a larger array here and at the other callers.
    OutlineRun runs[6];
    const int count = element_outline(type, runs);
    std::string text;
    for (int p = 0; p < count; ++p) {
        text += text.empty() ? "" : "; ";
        // L takes its nodes in pairs, each a separate segment; S joins each node to the next, so n
        // nodes give n - 1 segments and a closed ring repeats its first node.
        text += runs[p].kind == PrimitiveKind::lines ? "L" : "S";
        for (int k = 0; k < runs[p].count; ++k) text += " " + std::to_string(runs[p].nodes[k]);
    }
    return text;
}

TEST(ElementOutlines, OutlinesOfTheTypes) {
    // The nodes follow the edge, mid-side nodes included, so curved edges bend. Type 1 has 4 + 4 +
    // 4 = 12 segments. Type 17 also has 12 although it has six edges, as its four closed triangles
    // draw each edge twice.
    const std::pair<int, const char*> cases[] = {
        {1, "S 1 2 3 4 1; S 5 6 7 8 5; L 5 1 6 2 7 3 8 4"},
        {17, "S 1 3 4 1; S 1 2 4 1; S 1 2 3 1; S 4 2 3 4"},
        {16, "S 1 7 3 9 4 10 1; S 1 5 2 8 4 10 1; S 1 5 2 6 3 7 1; S 4 8 2 6 3 9 4"},
        {10, "S 1 9 2 10 3 11 4 12 1; S 5 13 6 14 7 15 8 16 5; S 5 17 1; S 6 18 2; S 7 19 3; S 8 20 4"},
        {22, "S 1 4 2 5 3 6 1; S 7 10 8 11 9 12 7; L 1 7 2 8 3 9"},
        {21, "S 1 5 2 6 3 7 4 8 1; S 9 13 10 14 11 15 12 16 9; L 1 9 2 10 3 11 4 12"},
        {19, "S 1 5 9 13 14 15 16 12 8 4 3 2 1"},
        {11, "S 1 5 6 2 7 8 3 9 10 4 11 12 1"},
        {8, "S 1 5 2 6 3 7 4 8 1"},
        {14, "S 1 4 2 5 3 6 1"},
        {6, "S 1 2 3 1"},
        {9, "L 1 2"},
        {25, ""},
    };
    for (const auto& [type, outline] : cases) EXPECT_EQ(describe_outline(type), outline) << "type " << type;
}

TEST(ElementOutlines, EveryTypeHasAnOutlineWithinItsNodes) {
    for (int type = 1; type <= 24; ++type) {
        OutlineRun runs[6];
        const int count = element_outline(type, runs);
        ASSERT_GT(count, 0) << type;
        // Collects the nodes of all runs, since a corner may appear in any of them.
        std::set<int> seen;
        for (int p = 0; p < count; ++p)
            for (int k = 0; k < runs[p].count; ++k) {
                EXPECT_GE(runs[p].nodes[k], 1) << type;
                EXPECT_LE(runs[p].nodes[k], element_node_count(type)) << type;
                seen.insert(runs[p].nodes[k]);
            }
        // Every outline runs through all corners (type 19 leaves its four inner nodes
        // out, which are no corners).
        int corners[8];
        const int corner_count = element_corner_nodes(type, corners);
        for (int k = 0; k < corner_count; ++k) EXPECT_EQ(seen.count(corners[k]), 1u) << type;
    }
}

TEST(ElementLabels, LabelPositions) {
    // Node n of the element sits at x = n, y = 10 n, z = 100 n.
    double x[21], y[21], z[21];
    // The connectivity holds model node numbers from 1, while its own index starts at 0. Entry 0
    // of the coordinate arrays belongs to no node of the element.
    std::int32_t nodes[20];
    for (int n = 0; n <= 20; ++n) {
        x[n] = n;
        y[n] = 10.0 * n;
        z[n] = 100.0 * n;
        if (n < 20) nodes[n] = n + 1;
    }
    // As x equals the node number, the expected x is the average of the numbers used. Triangles
    // weight by 0.333, not by a third: nodes 1, 2 and 3 give 1.998, and an exact 2 would fail. The
    // wedge averages its two end triangles, (1.998 + 7.992) * 0.5 = 4.995.
    const std::pair<int, double> cases[] = {
        {1, (1 + 7) * 0.5},   // hexahedron 8: midpoint of 1 and 7
        {10, (1 + 8) * 0.5},  // hexahedron 20: midpoint of 1 and 8
        {2, (1 + 2) * 0.5},           {7, (1 + 3) * 0.5},
        {12, (1 + 3) * 0.5},          {21, (1 + 11) * 0.5},
        {19, (1 + 16) * 0.5},         {3, (1 + 2 + 3) * 0.333},
        {6, (1 + 2 + 3) * 0.333},     {22, ((1 + 2 + 3) * 0.333 + (7 + 8 + 9) * 0.333) * 0.5},
        {16, (1 + 2 + 3 + 4) * 0.25}, {17, (1 + 2 + 3 + 4) * 0.25},
    };
    for (const auto& [type, expected] : cases) {
        // No expected position is negative, so a coordinate left unwritten is noticed.
        double position[3] = {-1, -1, -1};
        ASSERT_TRUE(element_label_position(type, nodes, x, y, z, position)) << type;
        EXPECT_DOUBLE_EQ(position[0], expected) << type;
        EXPECT_DOUBLE_EQ(position[1], 10 * expected) << type;
        EXPECT_DOUBLE_EQ(position[2], 100 * expected) << type;
    }
    for (int type = 1; type <= 24; ++type) {
        double position[3];
        EXPECT_TRUE(element_label_position(type, nodes, x, y, z, position)) << type;
    }
    // For an unknown type the result is false and the output keeps its old value, so a caller must
    // test the result before using the position.
    double untouched[3] = {7, 7, 7};
    EXPECT_FALSE(element_label_position(0, nodes, x, y, z, untouched));
    EXPECT_EQ(untouched[0], 7);
}

TEST(ElementLabels, MeshCheckFilter) {
    struct Case {
        int filter;
        unsigned char mark;
        bool drawn;
    };
    // Filter 0 draws everything, 1 hides the marked elements and 2 keeps just those. The value 3
    // is outside these and still draws a marked element.
    const Case cases[] = {{0, 0, true},  {0, 1, true}, {1, 0, true}, {1, 1, false},
                          {2, 0, false}, {2, 1, true}, {3, 1, true}};
    for (const auto& c : cases)
        EXPECT_EQ(element_passes_filter(c.filter, c.mark), c.drawn) << "filter " << c.filter << " mark " << int(c.mark);
}

TEST(ElementLabels, LabelRangeClamping) {
    struct Case {
        const char* name;
        std::int32_t first, last, count;
        std::int32_t want_first, want_last;
    };
    // Reversed ends are swapped and ends beyond the count are pulled back to it: 50 to 3 of 10
    // becomes 3 to 10. A range wholly beyond the model ends on the last number, 20 to 50 becoming
    // 10 to 10, while 0 to 0 stays as it is and labels nothing.
    const Case cases[] = {
        {"inside", 2, 5, 10, 2, 5},   {"last beyond", 2, 50, 10, 2, 10},     {"both beyond", 20, 50, 10, 10, 10},
        {"reversed", 8, 3, 10, 3, 8}, {"reversed beyond", 50, 3, 10, 3, 10}, {"none", 0, 0, 10, 0, 0},
    };
    for (const auto& c : cases) {
        // Both ends are changed in place, so the constant case is copied first.
        std::int32_t first = c.first, last = c.last;
        clamp_label_range(first, last, c.count);
        EXPECT_EQ(first, c.want_first) << c.name;
        EXPECT_EQ(last, c.want_last) << c.name;
    }
}

}  // namespace
