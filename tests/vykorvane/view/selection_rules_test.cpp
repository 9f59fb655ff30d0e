// The rules of the selection popup on small hand-made models, and the items it offers.
#include "vykorvane/view/node_string_search.h"
#include "vykorvane/view/selection_rules.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A model of elements given by type and node list; arrays from index 1 like the program's.
struct Model {
    std::vector<std::int32_t> types{0}, starts{0}, connectivity{0};
    std::vector<unsigned char> picked, marks;
    std::int32_t node_count = 0;
    void element(int type, std::vector<std::int32_t> nodes) {
        types.push_back(type);
        starts.push_back(static_cast<std::int32_t>(connectivity.size()));
        connectivity.insert(connectivity.end(), nodes.begin(), nodes.end());
        for (std::int32_t n : nodes) node_count = std::max(node_count, n);
    }
    SelectionModel selection(bool mid_side) {
        picked.resize(node_count, 0);
        marks.resize(types.size(), 0);
        SelectionModel m;
        m.element_types = types.data();
        m.connectivity_start = starts.data();
        m.connectivity = connectivity.data();
        m.element_count = static_cast<std::int32_t>(types.size()) - 1;
        m.node_count = node_count;
        m.mid_side_nodes = mid_side;
        m.node_picked = picked.data();
        m.element_selected = marks.data();
        return m;
    }
    void pick(std::initializer_list<int> nodes) {
        for (int n : nodes) picked[n - 1] = 1;
    }
    std::vector<unsigned char> element_marks() const { return {marks.begin(), marks.end() - 1}; }
};

// Two tetrahedra sharing the face 2-3-4, and an 8-node hexahedron on its own.
Model solids() {
    Model m;
    m.element(17, {1, 2, 3, 4});
    m.element(17, {2, 3, 4, 5});
    m.element(1, {6, 7, 8, 9, 10, 11, 12, 13});
    return m;
}

struct RuleCase {
    const char* name;
    void (*rule)(SelectionModel&);
    bool mid_side;
    std::vector<int> picked;
    std::vector<unsigned char> before, after;
};

class ElementRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ElementRules, MarkElementsFromTheSelectedNodes) {
    Model m = solids();
    SelectionModel s = m.selection(GetParam().mid_side);
    for (int n : GetParam().picked) m.picked[n - 1] = 1;
    std::copy(GetParam().before.begin(), GetParam().before.end(), m.marks.begin());
    GetParam().rule(s);
    EXPECT_EQ(m.element_marks(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ElementRules,
    ::testing::Values(
        RuleCase{"a_one_node_is_enough", mark_elements_by_rule_a, false, {5}, {1, 0, 1}, {0, 1, 0}},
        RuleCase{"a_shared_node_marks_both", mark_elements_by_rule_a, false, {3, 6}, {0, 0, 0}, {1, 1, 1}},
        RuleCase{"b_needs_every_pick_node", mark_elements_by_rule_b, false, {2, 3, 4, 5, 6, 7}, {1, 0, 1}, {0, 1, 0}},
        RuleCase{"c_tetrahedron_with_three_corners", mark_elements_by_rule_c, false, {2, 3, 4}, {0, 0, 0}, {1, 1, 0}},
        RuleCase{"c_tetrahedron_with_four_corners_is_not",
                 mark_elements_by_rule_c,
                 false,
                 {1, 2, 3, 4},
                 {0, 0, 0},
                 {0, 1, 0}},
        RuleCase{"c_tetrahedron_never_with_mid_side_picking",
                 mark_elements_by_rule_c,
                 true,
                 {1, 2, 3, 4, 5},
                 {1, 1, 0},
                 {0, 0, 0}},
        RuleCase{
            "c_hexahedron_with_four_corners", mark_elements_by_rule_c, false, {6, 7, 10, 11}, {0, 0, 0}, {0, 0, 1}},
        RuleCase{"c_hexahedron_with_mid_side_picking_needs_eight",
                 mark_elements_by_rule_c,
                 true,
                 {6, 7, 8, 9, 10, 11, 12},
                 {0, 0, 1},
                 {0, 0, 0}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(ElementRules, TypesWithoutPickNodesStayUnmarkedByAAndKeepTheirMarkWithB) {
    Model m;
    m.element(3, {1, 2, 3});
    m.element(99, {1, 2, 3});
    SelectionModel s = m.selection(false);
    m.pick({1, 2, 3});
    m.marks[1] = 1;
    mark_elements_by_rule_b(s);
    EXPECT_EQ(m.element_marks(), (std::vector<unsigned char>{1, 1}));
    mark_elements_by_rule_a(s);
    EXPECT_EQ(m.element_marks(), (std::vector<unsigned char>{1, 0}));
}

TEST(GrowNodes, RuleASelectsThePickNodesOfMarkedElements) {
    Model m;
    m.element(8, {1, 2, 3, 4, 5, 6, 7, 8});  // 8-node quadrilateral
    m.element(3, {9, 10, 11, 12, 13, 14});
    for (bool mid_side : {false, true}) {
        SelectionModel s = m.selection(mid_side);
        std::fill(m.picked.begin(), m.picked.end(), 0);
        m.marks[0] = 1;
        m.marks[1] = 0;
        grow_nodes_by_rule_a(s);
        const std::vector<unsigned char> corners_only = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        const std::vector<unsigned char> all_eight = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(m.picked, mid_side ? all_eight : corners_only);
    }
}

// Rule B's pass over the outer faces: a face of a marked solid's owner with a selected
// corner selects all its corners, and a corner selected on the way counts for the faces
// after it; faces of other owners and unmarked elements change nothing.
TEST(GrowNodes, RuleBSelectsTheCornersOfTouchedSurfaceFaces) {
    Model m = solids();
    const SurfaceFace faces[] = {
        {{1, 2, 3, 0}, 3, 1, 0}, {{3, 4, 5, 0}, 3, 1, 1}, {{5, 6, 7, 0}, 3, 2, 0}, {{6, 7, 8, 9}, 4, 3, 0}};
    const std::int32_t owners[] = {1, 1, 2, 3};
    SelectionModel s = m.selection(false);
    m.marks[0] = 1;
    m.pick({1, 9});
    grow_nodes_over_surface_faces(s, faces, owners, 4, false);
    EXPECT_EQ(m.picked, (std::vector<unsigned char>{1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0}));

    // In the surface view element e stands for face record e - 1, whose owner counts.
    std::fill(m.picked.begin(), m.picked.end(), 0);
    m.marks[0] = 0;
    m.marks[2] = 1;
    m.pick({6});
    grow_nodes_over_surface_faces(s, faces, owners, 4, true);
    EXPECT_EQ(m.picked, (std::vector<unsigned char>{0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}))
        << "marked element 3 takes the faces of record 2's owner";
}

TEST(LabelRange, SelectsTheNumbersWithinTheModelOnly) {
    std::vector<unsigned char> bytes = {1, 1, 1, 1, 1};
    select_number_range(bytes.data(), 5, 4, 9);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 0, 0, 1, 1}));
    select_number_range(bytes.data(), 5, 0, 0);
    EXPECT_EQ(bytes, (std::vector<unsigned char>(5, 0))) << "the range 0 to 0 selects nothing";
}

struct PopupCase {
    const char* name;
    int first_type;
    bool surface_view, rule_ran, german;
    std::vector<std::string> items;
};

class PopupItems : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupItems, FollowTheModel) {
    EXPECT_EQ(
        selection_popup_items(GetParam().first_type, GetParam().surface_view, GetParam().rule_ran, GetParam().german),
        GetParam().items);
}

const std::vector<std::string> head = {"Deselect: Nodes", "Deselect: Elements", "Deselect: All", "-"};
const std::vector<std::string> tail = {
    "Label -> picking (node)",       "Label -> picking (elements)",    "-",
    "Elementselection: Rule A (or)", "Elementselection: Rule B (and)", "Elementselection: Rule C (surface)"};
const std::vector<std::string> labels = {"-", "Label nodes", "Label elements"};
const std::vector<std::string> masks = {"-", "Maske: Select elements", "Maske: Not selected elements"};

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Models, PopupItems,
    ::testing::Values(
        PopupCase{"beam", 2, false, false, false, join({head, {"Nodesgrowing: Rule A (all)"}, tail, labels})},
        PopupCase{"plate", 7, false, false, false,
                  join({head,
                        {"String of nodes: Start", "String of nodes: Change", "Nodesgrowing: Rule A (all)"},
                        tail,
                        labels})},
        PopupCase{"solid_without_surface_view", 10, false, true, false,
                  join({head, {"Nodesgrowing: Rule A (all)"}, tail, masks, labels})},
        PopupCase{"solid_in_surface_view", 17, true, false, false,
                  join({head,
                        {"String of nodes: Start", "String of nodes: Change", "Nodes onto a surface ...",
                         "Nodesgrowing: Rule A (all)", "Nodesgrowing: Rule B (surface)", "Choose all surface nodes"},
                        tail,
                        labels})},
        PopupCase{"no_elements", 0, false, false, false, join({head, {"Nodesgrowing: Rule A (all)"}, tail, labels})},
        PopupCase{
            "plate_german",
            3,
            false,
            true,
            true,
            {"Abwaehlen: Knoten", "Abwaehlen: Elemente", "Abwaehlen: Alles", "-", "Knotenkette: Start",
             "Knotenkette: Aendern", "Knotenwachstum: Regel A (alle)", "Label -> picking (Knoten)",
             "Label -> picking (Elemente)", "-", "Elementauswahl: Regel A (oder)", "Elementauswahl: Regel B (und)",
             "Elementauswahl: Regel C (Flaeche)", "-", "Ausblenden: Gewaehlte Elemente",
             "Ausblenden: Nicht gewaehlte Elemente", "-", "Knoten nummerieren", "Elemente nummerieren"}}),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return info.param.name; });

// --- string of nodes ---

// A plate of nx x ny 4-node quadrilaterals (type 7), nodes numbered row by row from 1;
// optionally with 8-node quadrilaterals (type 8) whose mid-side nodes follow the corners.
struct Plate {
    Model model;
    std::vector<double> x{0}, y{0}, z{0};
    std::vector<unsigned char> node_marks;
    std::vector<std::string> statuses;
    int nx, ny;
    int corner(int i, int j) const { return j * (nx + 1) + i + 1; }
    Plate(int nx_, int ny_, bool eight_nodes, const std::vector<std::pair<int, int>>& holes = {}) : nx(nx_), ny(ny_) {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                x.push_back(i);
                y.push_back(j);
                z.push_back(0);
            }
        int next = (nx + 1) * (ny + 1);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                if (std::find(holes.begin(), holes.end(), std::make_pair(i, j)) != holes.end()) continue;
                std::vector<std::int32_t> nodes = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1),
                                                   corner(i, j + 1)};
                if (eight_nodes)
                    for (int k = 0; k < 4; ++k) nodes.push_back(++next);  // own mid-side nodes: enough here
                model.element(eight_nodes ? 8 : 7, nodes);
            }
        node_marks.assign(static_cast<std::size_t>(std::max(next, model.node_count)), 0);
        model.node_count = std::max(next, model.node_count);
        x.resize(model.node_count + 1, 0);
        y.resize(model.node_count + 1, 0);
        z.resize(model.node_count + 1, 0);
    }
    NodeStringModel search(bool mid_side) {
        NodeStringModel m;
        m.selection = model.selection(mid_side);
        m.x = x.data();
        m.y = y.data();
        m.z = z.data();
        m.node_marks = node_marks.data();
        m.status = [this](const char*, const char* english) { statuses.push_back(english); };
        return m;
    }
    std::vector<int> selected() const {
        std::vector<int> out;
        for (std::size_t n = 1; n <= model.picked.size(); ++n)
            if (model.picked[n - 1]) out.push_back(static_cast<int>(n));
        return out;
    }
};

TEST(NodeString, StartChangeChangeGiveChainReverseChain) {
    Plate plate(2, 2, false);
    // Nodes 1 2 3 / 4 5 6 / 7 8 9: start 2 (bottom middle), end 6 (right middle).
    NodeStringModel m = plate.search(false);
    plate.model.pick({2, 6});
    NodeStringState state;
    EXPECT_EQ(node_string_start(m, state), 0);
    // From 2 towards its lower-numbered free-edge neighbour 1, round to 6.
    EXPECT_EQ(plate.selected(), (std::vector<int>{1, 2, 4, 6, 7, 8, 9}));
    EXPECT_EQ(plate.statuses.back(), "") << "the status bar ends empty";
    EXPECT_NE(std::find(plate.statuses.begin(), plate.statuses.end(), "Found end node"), plate.statuses.end());
    node_string_change(m, state);
    EXPECT_EQ(plate.selected(), (std::vector<int>{2, 3, 6}));
    node_string_change(m, state);
    EXPECT_EQ(plate.selected(), (std::vector<int>{1, 2, 4, 6, 7, 8, 9}));
}

TEST(NodeString, MidSidePickingAddsTheMidSideNodesOfTheChain) {
    Plate plate(2, 2, true);
    NodeStringModel m = plate.search(true);
    plate.model.pick({2, 6});
    NodeStringState state;
    node_string_start(m, state);
    node_string_change(m, state);
    // The short way 2-3-6 runs along element 2 (nodes 2, 3, 6, 5; mid-side 14 to 17):
    // the edges 2-3 (mid-side 14) and 3-6 (15).
    EXPECT_EQ(plate.selected(), (std::vector<int>{2, 3, 6, 14, 15}));
}

TEST(NodeString, AClosedFreeEdgeWithoutTheEndNodeFindsNoWay) {
    // A 3 x 3 plate without its middle cell: the hole's edge is a closed free edge.
    Plate plate(3, 3, false, {{1, 1}});
    NodeStringModel m = plate.search(false);
    const int on_hole = plate.corner(1, 1), on_outside = plate.corner(0, 3);
    plate.model.pick({on_hole, on_outside});
    NodeStringState state;
    EXPECT_EQ(node_string_start(m, state), 0);
    EXPECT_EQ(plate.statuses.back(), "Found no way");
    // The nodes traced so far stay selected: round the hole from its lowest node.
    EXPECT_GE(plate.selected().size(), 4u);
}

TEST(NodeString, EachChangeTakesTheNextBranchOfTheLastCrossing) {
    // Two squares touching at node 3 (a bow tie): 1 2 3 4 and 3 5 6 7.
    Model model;
    model.element(7, {1, 2, 3, 4});
    model.element(7, {3, 5, 6, 7});
    std::vector<double> coordinates(8, 0.0);
    std::vector<unsigned char> node_marks(7, 0);
    std::vector<std::string> statuses;
    NodeStringModel m;
    m.selection = model.selection(false);
    m.x = m.y = m.z = coordinates.data();
    m.node_marks = node_marks.data();
    m.status = [&](const char*, const char* english) { statuses.push_back(english); };
    auto selected = [&] {
        std::vector<int> out;
        for (int n = 1; n <= 7; ++n)
            if (model.picked[n - 1]) out.push_back(n);
        return out;
    };
    model.pick({1, 6});
    NodeStringState state;
    node_string_start(m, state);
    // 1 -> 2 -> 3, where the first branch (4) runs back to the start: no way.
    EXPECT_EQ(statuses.back(), "Found no way");
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_EQ(state.crossing_count, 2);
    node_string_change(m, state);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(statuses.back(), "");
    node_string_change(m, state);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 6, 7}));
}

TEST(NodeString, AStringThatRunsBackToItsCrossingInEveryCombinationEndsWithNoWay) {
    // A strip of three cells, bottom nodes 1 to 4 and top nodes 5 to 8, each cell a
    // 6-node plane triangle (type 3) and a 6-node plate (type 18). The plates have no
    // free-edge corners, so the string finds crossings on the strip's inside edges and
    // every combination of branches leads back to the last one.
    Model model;
    std::int32_t next = 8;
    auto triangle = [&](int type, std::int32_t a, std::int32_t b, std::int32_t c) {
        model.element(type, {a, b, c, next + 1, next + 2, next + 3});
        next += 3;
    };
    for (std::int32_t i = 0; i < 3; ++i) {
        triangle(3, 1 + i, 2 + i, 5 + i);
        triangle(18, 2 + i, 6 + i, 5 + i);
    }
    std::vector<double> x(next + 1, 0.0), y(next + 1, 0.0), z(next + 1, 0.0);
    for (int i = 0; i < 4; ++i) {
        x[1 + i] = x[5 + i] = i;
        y[5 + i] = 1;
    }
    std::vector<unsigned char> node_marks(next, 0);
    std::vector<std::string> statuses;
    NodeStringModel m;
    m.selection = model.selection(false);
    m.x = x.data();
    m.y = y.data();
    m.z = z.data();
    m.node_marks = node_marks.data();
    // An endless search shows as a failure rather than a hang.
    m.status = [&](const char*, const char* english) {
        statuses.push_back(english);
        if (statuses.size() > 100000) throw std::runtime_error("the search does not end");
    };
    model.pick({6, 8});
    NodeStringState state;
    EXPECT_NO_THROW(EXPECT_EQ(node_string_start(m, state), 0));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Found no way");
    statuses.clear();
    EXPECT_NO_THROW(node_string_change(m, state));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Found no way");
}

TEST(NodeString, MoreThanTwoOrNoSelectedNodes) {
    Plate plate(2, 2, false);
    NodeStringModel m = plate.search(false);
    NodeStringState state;
    EXPECT_EQ(node_string_start(m, state), 0);
    EXPECT_EQ(plate.statuses.back(), "No node selected");
    plate.model.pick({1, 5, 9});
    EXPECT_EQ(node_string_start(m, state), 1);
    EXPECT_EQ(plate.statuses.back(), "Do not select more than two nodes!");
    EXPECT_TRUE(plate.selected().empty());
}

TEST(NodeString, TheFaceTableTakesThirtyRecordsAndNoMore) {
    NodeStringFace faces[node_string_max_faces];
    int count = 0;
    NodeStringFace face;
    for (int k = 0; k < node_string_max_faces; ++k) {
        face.nodes[0] = k + 1;
        EXPECT_TRUE(add_node_string_face(faces, count, face));
    }
    face.nodes[0] = 99;
    EXPECT_FALSE(add_node_string_face(faces, count, face));
    EXPECT_EQ(count, node_string_max_faces);
    EXPECT_EQ(faces[node_string_max_faces - 1].nodes[0], node_string_max_faces);
}

TEST(NodeString, MoreFacesAtANodeThanTheTableHoldsEndTheSearch) {
    // 31 surface faces of one solid element meet at node 1.
    Model model;
    model.element(17, {1, 2, 3, 4});
    std::vector<SurfaceFace> faces;
    std::vector<std::int32_t> owners;
    for (int f = 0; f < 31; ++f) {
        faces.push_back(SurfaceFace{{1, 2 + (f % 3), 3, 0}, 3, 1, f});
        owners.push_back(1);
    }
    std::vector<double> coordinates = {0, 0, 1, 0, 0};
    std::vector<unsigned char> node_marks(4, 0);
    std::vector<std::string> statuses;
    NodeStringModel m;
    m.selection = model.selection(false);
    m.x = m.y = m.z = coordinates.data();
    m.node_marks = node_marks.data();
    m.surface_faces = faces.data();
    m.surface_face_owners = owners.data();
    m.surface_face_count = 31;
    m.surface_view = true;
    m.status = [&](const char*, const char* english) { statuses.push_back(english); };
    model.pick({1, 4});
    NodeStringState state;
    node_string_start(m, state);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Found too many possibilities");
}

}  // namespace
