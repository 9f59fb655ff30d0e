// The facts of every element type agree with each other: a new type with a half-filled
// row of the table fails here before a drawing, a check or the solver meets it.
#include "formats/element_types.h"

#include <gtest/gtest.h>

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

}  // namespace
