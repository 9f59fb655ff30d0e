// The facts of every element type agree with each other: a new type with a half-filled
// row of the table fails here before a drawing, a check or the solver meets it.
#include "formats/element_types.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

int family_corners(ElementFamily family) {
    switch (family) {
    case ElementFamily::line: return 2;
    case ElementFamily::triangle: return 3;
    case ElementFamily::quadrilateral:
    case ElementFamily::tetrahedron: return 4;
    case ElementFamily::wedge: return 6;
    case ElementFamily::hexahedron: return 8;
    case ElementFamily::none: break;
    }
    return 0;
}

TEST(ElementTypeFacts, EveryTypeIsDescribedWhole) {
    for (int type = element_type::first; type <= element_type::last; ++type) {
        SCOPED_TRACE(type);
        const ElementTypeFacts& facts = element_type_facts(type);
        ASSERT_GT(facts.node_count, 0);
        ASSERT_LE(facts.node_count, max_element_nodes);
        EXPECT_EQ(facts.corner_count, family_corners(facts.family));
        const std::set<int> corners(facts.corner_nodes, facts.corner_nodes + facts.corner_count);
        EXPECT_EQ(corners.size(), static_cast<std::size_t>(facts.corner_count));
        EXPECT_GE(*corners.begin(), 1);
        EXPECT_LE(*corners.rbegin(), facts.node_count);
        // Every row of an assignment carries an order the solver's check accepts.
        EXPECT_GE(facts.default_integration_order, 1);
        EXPECT_GE(facts.mixed_integration_order, 1);
        EXPECT_LE(facts.mixed_integration_order, facts.default_integration_order);
        // The solver computes exactly the types it has a CalculiX element for.
        EXPECT_EQ(std::string(facts.calculix_name).empty(), solver_gauss_point_count(type, 2) == 0);
        for (const ElementFace& face : element_faces(type))
            for (int node : face.nodes) EXPECT_LT(node, facts.node_count) << "face " << face.number;
    }
}

// An import takes another program's element as a type by its whole name in any case;
// one name may stand for several types (the model decides between them).
TEST(ElementTypeFacts, ImportsKnowATypeByAnyOfItsWholeNames) {
    struct Case {
        const char* name;
        int type;
        bool imported;
    };
    const Case cases[] = {
        {"C3D10", element_type::tetrahedron10, true},
        {"c3d10", element_type::tetrahedron10, true},
        {"CTETRA", element_type::tetrahedron10, true},
        {"CTETRA", element_type::tetrahedron4, true},
        {"SOLID92", element_type::tetrahedron4, true},
        {"CHEXA", element_type::hexahedron20, true},
        {"CQUAD4", element_type::plate8, true},
        {"C3D10", element_type::tetrahedron4, false},
        {"C3D1", element_type::tetrahedron10, false},      // the start of a name is no name
        {"C3D10R", element_type::tetrahedron10, false},    // nor is a name with more behind it
        {"C3D8 CHEXA", element_type::hexahedron8, false},  // nor are two names
        {"", element_type::hexahedron8, false},
        {"CQUAD4", element_type::plate16, false},  // a type that no import brings in
        {"C3D4", 0, false},
        {"C3D4", element_type::last + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " as type " + std::to_string(c.type));
        EXPECT_EQ(is_imported_as(c.name, c.type), c.imported);
    }
}

TEST(ElementTypeFacts, ANumberThatIsNoTypeHasNoFacts) {
    for (int number : {0, -1, element_type::last + 1, 100}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(is_element_type(number));
        EXPECT_EQ(element_node_count(number), 0);
        EXPECT_EQ(element_family(number), ElementFamily::none);
        EXPECT_EQ(element_type_facts(number).corner_count, 0);
        EXPECT_EQ(element_type_facts(number).default_integration_order, 1);
        EXPECT_STREQ(element_type_facts(number).calculix_name, "");
        EXPECT_FALSE(is_solid_type(number));
    }
}

// The window draws a solid's outer faces in an order of its own: each drawn face is
// the face of the same number in the face table, its reference node lies off it, and
// its triangles use the element's own nodes.
TEST(ElementTypeFacts, TheDrawnSurfaceOfASolidIsItsFaces) {
    for (int type = element_type::first; type <= element_type::last; ++type) {
        SCOPED_TRACE(type);
        const SurfaceDrawing& drawing = element_type_facts(type).surface_drawing;
        ASSERT_EQ(drawing.face_count > 0, is_solid_type(type));
        for (int f = 0; f < drawing.face_count; ++f) {
            SCOPED_TRACE("face " + std::to_string(f));
            const ElementFace& face = element_faces(type)[static_cast<std::size_t>(f)];
            ASSERT_FALSE(face.edge);
            std::set<int> table;
            for (int k = 0; k < face.corner_count; ++k) table.insert(face.nodes[static_cast<std::size_t>(k)] + 1);
            const int* corners = drawing.corners + f * drawing.face_corners;
            EXPECT_EQ(std::set<int>(corners, corners + drawing.face_corners), table);
            EXPECT_EQ(table.count(drawing.reference[f]), 0u);
            EXPECT_GE(drawing.reference[f], 1);
            const int* triangles = drawing.triangles + f * drawing.triangles_per_face * 3;
            for (int k = 0; k < drawing.triangles_per_face * 3; ++k) {
                EXPECT_GE(triangles[k], 1);
                EXPECT_LE(triangles[k], element_node_count(type));
            }
        }
    }
}

// The mapped mesher places nodes by the grid of a type: every edge of the face table
// runs straight across that grid, its inner nodes evenly between its two ends.
TEST(ElementTypeFacts, TheNodeGridAgreesWithTheEdges) {
    int gridded = 0;
    for (int type = element_type::first; type <= element_type::last; ++type) {
        SCOPED_TRACE(type);
        const NodeGrid& grid = element_type_facts(type).node_grid;
        if (grid.places.empty()) continue;
        ++gridded;
        ASSERT_EQ(static_cast<int>(grid.places.size()), element_node_count(type));
        const std::set<std::array<int, 3>> places(grid.places.begin(), grid.places.end());
        EXPECT_EQ(places.size(), grid.places.size()) << "two nodes at one place";
        for (const std::array<int, 3>& place : grid.places)
            for (int d = 0; d < 3; ++d) {
                EXPECT_GE(place[static_cast<std::size_t>(d)], 0);
                EXPECT_LE(place[static_cast<std::size_t>(d)], grid.steps[d]);
            }
        // The corners stand at the ends of the grid.
        const ElementTypeFacts& facts = element_type_facts(type);
        for (int k = 0; k < facts.corner_count; ++k)
            for (int d = 0; d < 3; ++d) {
                const int at =
                    grid.places[static_cast<std::size_t>(facts.corner_nodes[k] - 1)][static_cast<std::size_t>(d)];
                EXPECT_TRUE(at == 0 || at == grid.steps[d]) << "corner " << facts.corner_nodes[k];
            }
        for (const ElementFace& edge : element_faces(type)) {
            if (!edge.edge) continue;
            // The inner nodes are the grid points that divide the edge evenly (in either
            // direction: the 12-node quadrilateral lists those of its side 4-1 from 4).
            const int steps = static_cast<int>(edge.nodes.size()) - 1;
            const auto& a = grid.places[static_cast<std::size_t>(edge.nodes[0])];
            const auto& b = grid.places[static_cast<std::size_t>(edge.nodes[1])];
            std::set<std::array<int, 3>> even, inner;
            for (int i = 1; i < steps; ++i) {
                std::array<int, 3> point{};
                for (std::size_t d = 0; d < 3; ++d) {
                    EXPECT_EQ(((steps - i) * a[d] + i * b[d]) % steps, 0) << "edge " << edge.number;
                    point[d] = ((steps - i) * a[d] + i * b[d]) / steps;
                }
                even.insert(point);
                inner.insert(grid.places[static_cast<std::size_t>(edge.nodes[static_cast<std::size_t>(i + 1)])]);
            }
            EXPECT_EQ(inner, even) << "edge " << edge.number;
        }
    }
    // Every superelement and every target of the mapped mesher has its grid.
    for (int type = element_type::first; type <= element_type::last; ++type) {
        const ElementTypeFacts& facts = element_type_facts(type);
        if (!is_superelement(type)) continue;
        EXPECT_FALSE(facts.node_grid.places.empty()) << type;
        for (int k = 0; k < facts.mesh_target_count; ++k)
            EXPECT_FALSE(element_type_facts(facts.mesh_targets[k]).node_grid.places.empty()) << facts.mesh_targets[k];
    }
    EXPECT_GT(gridded, 0);
}

}  // namespace
