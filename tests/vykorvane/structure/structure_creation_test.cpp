/*
 * Drives the structure creation as a plain value, without a window: entry texts go through the
 * node and element operations into a StructureCreation. The outcome is then checked as lists, as
 * written file text or as model tables. Nodes and elements lie in 0-based vectors, but callers
 * name them by numbers starting at 1, so node 2 is nodes[1]. Table capacities are handed in as
 * CreationLimits, which lets a few rows provoke an overflow. Refusals are compared by wording, so
 * the global language has to be set before each test.
 */
#include "vykorvane/structure/structure_creation.h"

#include "temp_folder.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "formats/structure_file.h"
#include "vykorvane/model/language.h"

namespace {

// Read in binary so that line ends are compared byte for byte. A file that cannot be opened gives
// an empty string, which shows up as a failed comparison with the written text.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VYK_FIXTURES_DIR) + "/structure/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The four limits, in order, are the ones whose overflow is reported with code 10, 1, 2 and 3.
const CreationLimits roomy{1000, 1000, 1000, 1000};

class Creation : public ::testing::Test {
protected:
    void SetUp() override { g_language = language_english; }
    // One test switches to German, so the global language is set back here as well.
    void TearDown() override { g_language = language_english; }

    // Node n gets x = n, so after a delete the x text still tells which original node a row came
    // from.
    StructureCreation with_nodes(int count) {
        StructureCreation c;
        for (int n = 1; n <= count; ++n) EXPECT_TRUE(add_node(c, roomy, std::to_string(n), "0", "0").done);
        return c;
    }
    // Takes the type choice of the entry form, not the element type: choice 1 is stored as type 9.
    // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test runs on
    // after a failure.
    static void add(StructureCreation& c, int choice, int a, int b) {
        ASSERT_TRUE(add_element(c, roomy, choice, std::to_string(a), std::to_string(b)).done);
    }
    static std::vector<std::vector<int>> elements(const StructureCreation& c) {
        std::vector<std::vector<int>> out;
        for (const CreationElement& e : c.elements) out.push_back({e.type, e.node1, e.node2});
        return out;
    }
    static std::vector<std::string> xs(const StructureCreation& c) {
        std::vector<std::string> out;
        for (const CreationNode& n : c.nodes) out.push_back(n.x);
        return out;
    }
};

// --- writer golden files ---

TEST_F(Creation, PlaneTrussIsWrittenAsItsEightLines) {
    StructureCreation c;
    add_node(c, roomy, "0", "0", "0");
    add_node(c, roomy, "1", "0", "0");
    add_node(c, roomy, "0", "1", "0");
    add(c, 1, 1, 2);
    add(c, 1, 2, 3);
    EXPECT_EQ(creation_structure_text(c), fixture("plane_truss.txt"));
}

TEST_F(Creation, SpaceBeamTakesTheFirstElementsTypeForEveryNode) {
    StructureCreation c;
    add_node(c, roomy, "0", "0", "0");
    add_node(c, roomy, "2.5", "0", "0.1234567");
    add_node(c, roomy, "+2.5", "-1", "1e3");
    // The order of these two adds matters: the beam (type 2) has to come first, before the truss
    // (type 4), for the expected file.
    add(c, 4, 1, 2);  // beam in space
    add(c, 2, 2, 3);  // truss in space
    EXPECT_EQ(creation_structure_text(c), fixture("space_beam.txt"));
}

// No element is there to decide between plane and space, so this pins the fallback of the writer.
TEST_F(Creation, NodesOnlyAreWrittenInSpaceWithoutDegreesOfFreedom) {
    StructureCreation c;
    add_node(c, roomy, "0", "0", "0");
    add_node(c, roomy, "-.5", "1", "2");
    EXPECT_EQ(creation_structure_text(c), fixture("nodes_only.txt"));
}

TEST_F(Creation, WrittenFileReadsBackAsTheModel) {
    StructureCreation c;
    add_node(c, roomy, "0.1234567", "0", "0");
    add_node(c, roomy, "1", "0", "0");
    add(c, 1, 1, 2);
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    ASSERT_TRUE(write_creation_structure_file(path, c));
    ReadResult<StructureFile> read = read_structure_file(path);
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->header.dimension, 2);
    // Compared exactly, so the writer may not round to six decimals. The reader's arrays start at
    // 0, unlike the model tables, which start at 1.
    EXPECT_EQ(read->x[0], 0.1234567);
    ASSERT_EQ(read->element_total(), 1u);
    EXPECT_EQ(read->element_type[0], 9);
}

TEST_F(Creation, AFailedWriteReportsFalseAndLeavesNoFile) {
    StructureCreation c = with_nodes(2);
    // The nodes are valid, so the missing folder is the one reason to fail; the failure comes back
    // as false, not as an exception.
    EXPECT_FALSE(write_creation_structure_file("no_such_folder/vyki1.txt", c));
}

// --- loading the model into the tables ---

struct SmallModel {
    // Stand-alone model tables counted from 1: row n is at index n, so 20 slots hold up to 19
    // rows.
    std::vector<double> x, y, z;
    std::vector<std::int32_t> types, starts, connectivity;
    std::int32_t node_count = 0, element_count = 0;
    // Hands out pointers into this object, counts included, so what mirror_creation writes through
    // the view appears here. The object has to outlive the view and its vectors must not be
    // resized meanwhile.
    CreationModel view(std::int32_t dimension = 3) {
        CreationModel m;
        m.x = x.data(), m.y = y.data(), m.z = z.data();
        m.element_types = types.data(), m.connectivity_start = starts.data(), m.connectivity = connectivity.data();
        m.node_count = &node_count, m.element_count = &element_count, m.dimension = dimension;
        return m;
    }
    SmallModel() : x(20), y(20), z(20), types(20), starts(20), connectivity(40) {}
};

TEST_F(Creation, LoadingKeepsEveryDigitOfACoordinate) {
    SmallModel m;
    m.node_count = 2;
    // The third needs sixteen digits to come back as the same double. The z of 9 must be ignored,
    // because the view below is made with dimension 2.
    m.x[1] = 0.1234567, m.y[1] = 1.0 / 3.0, m.z[1] = 9;
    m.x[2] = 1, m.y[2] = 2;
    m.element_count = 1;
    // starts[1] = 1 is an index into connectivity, also counted from 1, so the end nodes are read
    // at 1 and 2.
    m.types[1] = 9, m.starts[1] = 1, m.connectivity[1] = 1, m.connectivity[2] = 2;
    StructureCreation c;
    ASSERT_TRUE(load_creation(m.view(2), roomy, c).done);
    EXPECT_EQ(c.nodes[0].x, "0.1234567");
    EXPECT_EQ(c.nodes[0].y, "0.3333333333333333");
    EXPECT_EQ(c.nodes[0].z, "0");  // plane model
    EXPECT_TRUE(c.active);
    EXPECT_EQ(elements(c), (std::vector<std::vector<int>>{{9, 1, 2}}));
}

TEST_F(Creation, AModelWithAnotherElementTypeIsRefusedWhole) {
    SmallModel m;
    m.node_count = 3, m.element_count = 2;
    // Type 4 can be created, type 10 has no type choice. The bad element comes second, so loading
    // has to check all elements before it replaces the node already in c.
    m.types[1] = 4, m.types[2] = 10;
    StructureCreation c = with_nodes(1);
    const CreationOutcome outcome = load_creation(m.view(), roomy, c);
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, "FE structure creation impossible - mixture of structure and continuous elements");
    EXPECT_EQ(c.nodes.size(), 1u);
}

TEST_F(Creation, TooManyRowsNameTheRowLimit) {
    SmallModel m;
    m.node_count = 7;
    StructureCreation c;
    // Seven nodes and the row after them need 8 rows, but a limit of 10 leaves 10 - 3 = 7; a limit
    // of 11 leaves exactly 8. The expected 10 is the overflow code, not the limit.
    EXPECT_EQ(load_creation(m.view(), CreationLimits{10, 1000, 1000, 1000}, c).overflow, 10u);
    EXPECT_TRUE(load_creation(m.view(), CreationLimits{11, 1000, 1000, 1000}, c).done);
}

TEST_F(Creation, MirrorWritesCountsCoordinatesAndConnectivity) {
    StructureCreation c = with_nodes(3);
    // Choice 3 gives type 13. The nodes run from 3 to 1 to show that the end node order is kept
    // and not sorted.
    add(c, 3, 3, 1);
    SmallModel m;
    ASSERT_TRUE(mirror_creation(c, roomy, m.view()).done);
    EXPECT_EQ(m.node_count, 3);
    EXPECT_EQ(m.element_count, 1);
    EXPECT_EQ(m.x[3], 3.0);
    EXPECT_EQ(m.types[1], 13);
    EXPECT_EQ(m.starts[1], 1);
    EXPECT_EQ(m.connectivity[1], 3);
    EXPECT_EQ(m.connectivity[2], 1);
    // Each call tightens a single limit, so the code tells which table ran out: the nodes (1) or
    // the connectivity (3).
    EXPECT_EQ(mirror_creation(c, CreationLimits{1000, 5, 1000, 1000}, m.view()).overflow, 1u);
    EXPECT_EQ(mirror_creation(c, CreationLimits{1000, 1000, 1000, 4}, m.view()).overflow, 3u);
}

// --- entry checks ---

struct WordCase {
    const char* text;
    bool accepted;
};

// The pairs mark the borders of the rule. A leading point is refused, yet "-.5" passes; 31
// characters pass and 32 do not; "1e999" is well formed but beyond the range of a double. Leading
// blanks and a second word do no harm.
TEST_F(Creation, CoordinateWordsMustBeWholeNumbers) {
    const WordCase cases[] = {{"1,5", false},
                              {"12abc", false},
                              {"-x", false},
                              {"+", false},
                              {".5", false},
                              {"", false},
                              {"-.5", true},
                              {"1e3", true},
                              {"+2", true},
                              {"0", true},
                              {"  7  8", true},
                              {"inf", false},
                              {"1e999", false},
                              {"1234567890123456789012345678901", true},
                              {"12345678901234567890123456789012", false}};
    for (const WordCase& c : cases) {
        // The letter selects the direction named in the message; an empty message means the word
        // is accepted.
        const std::string message = coordinate_message(c.text, 'y');
        EXPECT_EQ(message.empty(), c.accepted) << c.text;
        if (!c.accepted) {
            EXPECT_EQ(message, "please insert number at y-direction") << c.text;
        }
    }
}

// With 12 nodes, 12 is the last valid number and 13 the first one too high. The check is stricter
// than for coordinates: "07" is refused for its leading zero, and "1e1" although it equals 10.
TEST_F(Creation, EndNodeWordsMustNameAnExistingNode) {
    const WordCase cases[] = {{"1,5", false}, {"12abc", false}, {"-x", false}, {"+", false},  {".5", false},
                              {"0", false},   {"07", false},    {"99", false}, {"12", true},  {"1", true},
                              {" 4 7", true}, {"13", false},    {"-3", false}, {"1e1", false}};
    for (const WordCase& c : cases) EXPECT_EQ(end_node_message(c.text, 2, 12, false).empty(), c.accepted) << c.text;
    EXPECT_EQ(end_node_message("99", 1, 12, false), "Please insert first node");
    // The last argument selects the lower-case wording, which edit_element reports; add_element
    // uses the other one.
    EXPECT_EQ(end_node_message("99", 2, 12, true), "please insert second node");
    g_language = language_german;
    EXPECT_EQ(end_node_message("0", 2, 12, false), "Bitte 2. Knoten angeben");
}

// --- node operations ---

TEST_F(Creation, AddRefusesAtTheFirstBadCoordinateAndLeavesNoTrace) {
    StructureCreation c;
    // All three entries are bad and x is reported, so the checks run in axis order and stop at the
    // first failure.
    CreationOutcome outcome = add_node(c, roomy, "", "", "");
    EXPECT_EQ(outcome.message, "please insert number at x-direction");
    outcome = add_node(c, roomy, "1", "1,5", "0");
    EXPECT_EQ(outcome.message, "please insert number at y-direction");
    // The second call had a valid x, so an empty list shows that nothing is stored until every
    // coordinate has passed. Only a successful add sets active.
    EXPECT_TRUE(c.nodes.empty());
    EXPECT_FALSE(c.active);
    outcome = add_node(c, roomy, "1", "2", "3");
    EXPECT_TRUE(outcome.done);
    EXPECT_EQ(outcome.message, "node created");
    EXPECT_TRUE(c.active);
}

TEST_F(Creation, AddNeverWritesPastTheRowsOrTheNodeArrays) {
    StructureCreation c = with_nodes(4);
    // Node 5 and the row after it need 6 rows within MAXSTRUGEOELE - 3.
    EXPECT_EQ(add_node(c, CreationLimits{8, 1000, 1000, 1000}, "1", "1", "1").overflow, 10u);
    // Five nodes are refused at 7 and accepted at 8 in the node arrays; the last call uses the
    // smallest values that pass for both limits.
    EXPECT_EQ(add_node(c, CreationLimits{1000, 7, 1000, 1000}, "1", "1", "1").overflow, 1u);
    EXPECT_EQ(c.nodes.size(), 4u);
    EXPECT_TRUE(add_node(c, CreationLimits{9, 8, 1000, 1000}, "1", "1", "1").done);
}

TEST_F(Creation, EditKeepsBlankCoordinatesAndRefusesWithoutChange) {
    StructureCreation c = with_nodes(3);
    EXPECT_EQ(edit_node(c, 2, "5", "", "6").message, "nodes edited");
    EXPECT_EQ(c.nodes[1].x, "5");
    EXPECT_EQ(c.nodes[1].y, "0");
    EXPECT_EQ(c.nodes[1].z, "6");
    // Only z, the last one checked, is bad here. That x stays "5" and not "7" shows that all three
    // are checked before the first is written.
    EXPECT_EQ(edit_node(c, 2, "7", "7", "-x").message, "please insert number at z-direction");
    EXPECT_EQ(c.nodes[1].x, "5");
    // Valid numbers are 1 to 3, so 0 and 4 are the nearest ones outside.
    EXPECT_EQ(edit_node(c, 0, "1", "1", "1").message, "no nodes selected");
    EXPECT_EQ(edit_node(c, 4, "1", "1", "1").message, "no nodes selected");
}

TEST_F(Creation, HighestSelectedNodeWins) {
    const unsigned char picked[] = {0, 0, 1, 0, 0, 0, 1, 0};
    // Index i stands for node i + 1: the flag at index 6 is node 7. A count of 6 hides it and
    // leaves index 2, node 3; a count of 2 sees no flag and gives 0.
    EXPECT_EQ(highest_selected_node(picked, 8), 7);
    EXPECT_EQ(highest_selected_node(picked, 6), 3);
    EXPECT_EQ(highest_selected_node(picked, 2), 0);
}

struct NodeDeleteCase {
    const char* name;
    int nodes;
    std::vector<std::vector<int>> before;  // type, node 1, node 2
    int deleted;
    std::vector<std::vector<int>> after;
};

// In the first case deleting node 2 drops both elements that touch it, and the element from 3 to 4
// becomes 2 to 3, because every higher node number falls by one.
TEST_F(Creation, DeletingANodeRemovesItsElementsAndClosesTheGaps) {
    const NodeDeleteCase cases[] = {
        {"middle node", 4, {{9, 1, 2}, {4, 2, 3}, {13, 3, 4}}, 2, {{13, 2, 3}}},
        {"last node", 4, {{9, 1, 2}, {4, 2, 3}, {13, 3, 4}}, 4, {{9, 1, 2}, {4, 2, 3}}},
        {"unused first node", 3, {{9, 2, 3}}, 1, {{9, 1, 2}}},
        {"no elements", 3, {}, 2, {}},
    };
    for (const NodeDeleteCase& t : cases) {
        StructureCreation c = with_nodes(t.nodes);
        // The table holds element types while add expects a choice, hence the conversion back.
        for (const auto& e : t.before) add(c, choice_of_type(e[0]), e[1], e[2]);
        ASSERT_TRUE(delete_node(c, t.deleted).done) << t.name;
        EXPECT_EQ(elements(c), t.after) << t.name;
        ASSERT_EQ(c.nodes.size(), static_cast<std::size_t>(t.nodes - 1)) << t.name;
        // The nodes behind the deleted one moved down with their coordinates.
        for (int n = t.deleted; n < t.nodes; ++n) EXPECT_EQ(c.nodes[n - 1].x, std::to_string(n + 1)) << t.name;
    }
}

TEST_F(Creation, AddAfterADeleteNumbersWithoutGaps) {
    StructureCreation c = with_nodes(4);
    delete_node(c, 2);
    add_node(c, roomy, "9", "9", "9");
    // The new node becomes number 4, the end of the closed list; the freed number 2 now belongs to
    // the former node 3.
    EXPECT_EQ(xs(c), (std::vector<std::string>{"1", "3", "4", "9"}));
}

// --- element operations ---

TEST_F(Creation, AddElementChecksBothNodesThenTheType) {
    StructureCreation c = with_nodes(12);
    EXPECT_EQ(add_element(c, roomy, 1, "0", "5").message, "Please insert first node");
    // Node 12 exists, so the refusal shows that the whole word is checked and not just its leading
    // digits.
    EXPECT_EQ(add_element(c, roomy, 1, "12abc", "5").message, "Please insert first node");
    EXPECT_EQ(add_element(c, roomy, 1, "3", "").message, "Please insert second node");
    EXPECT_EQ(add_element(c, roomy, 1, "3", "99").message, "Please insert second node");
    const CreationOutcome none = add_element(c, roomy, 0, "3", "4");
    EXPECT_FALSE(none.done);
    // A missing type is refused without a message, so callers have to test done and not the text.
    EXPECT_TRUE(none.message.empty());
    EXPECT_TRUE(c.elements.empty());
    // Only the first word counts: " 4 7" means node 4.
    EXPECT_EQ(add_element(c, roomy, 1, " 4 7", "3").message, "created element");
    EXPECT_EQ(elements(c), (std::vector<std::vector<int>>{{9, 4, 3}}));
    EXPECT_EQ(c.type_choice, 1);
}

TEST_F(Creation, AddElementNeverWritesPastTheTablesOrTheConnectivity) {
    StructureCreation c = with_nodes(3);
    add(c, 1, 1, 2);
    add(c, 1, 2, 3);
    // A third element brings the connectivity to six entries, which a limit of 8 still refuses.
    // Each case tightens one limit and expects that limit's code.
    const struct {
        CreationLimits limits;
        unsigned code;
    } cases[] = {{{5, 1000, 1000, 1000}, 10}, {{1000, 1000, 5, 1000}, 2}, {{1000, 1000, 1000, 8}, 3}};
    for (const auto& t : cases) EXPECT_EQ(add_element(c, t.limits, 1, "1", "3").overflow, t.code);
    EXPECT_EQ(c.elements.size(), 2u);
}

TEST_F(Creation, DeleteAndEditNeedAnElementInsideTheList) {
    StructureCreation c = with_nodes(3);
    add(c, 1, 1, 2);
    // Elements count from 1, so 0 means none chosen, and 2 lies just behind the single element.
    for (std::int32_t selected : {0, 2, -1}) {
        c.selected_element = selected;
        EXPECT_EQ(delete_element(c).message, "no element choosen") << selected;
        EXPECT_EQ(edit_element(c, 1, "1", "2").message, "no element choosen") << selected;
    }
    EXPECT_EQ(c.elements.size(), 1u);
}

TEST_F(Creation, DeleteMovesLaterElementsUpAndClearsTheChoice) {
    StructureCreation c = with_nodes(4);
    add(c, 1, 1, 2);
    add(c, 2, 2, 3);
    add(c, 3, 3, 4);
    c.selected_element = 2;
    EXPECT_EQ(delete_element(c).message, "deleted element");
    EXPECT_EQ(elements(c), (std::vector<std::vector<int>>{{9, 1, 2}, {13, 3, 4}}));
    // Without this reset the choice would now point at the element that moved up into place 2, and
    // a repeated delete would remove it.
    EXPECT_EQ(c.selected_element, 0);
    // A second delete without a new choice takes nothing.
    EXPECT_EQ(delete_element(c).message, "no element choosen");
    EXPECT_EQ(c.elements.size(), 2u);
}

TEST_F(Creation, EditReplacesTypeAndNodesOfTheChosenElement) {
    StructureCreation c = with_nodes(4);
    add(c, 1, 1, 2);
    c.selected_element = 1;
    // Type and first node are valid, so the unchanged element below shows that nothing is written
    // before the second node has passed.
    EXPECT_EQ(edit_element(c, 4, "3", "x").message, "please insert second node");
    EXPECT_EQ(elements(c), (std::vector<std::vector<int>>{{9, 1, 2}}));
    EXPECT_EQ(edit_element(c, 4, "3", "4").message, "element edited");
    EXPECT_EQ(elements(c), (std::vector<std::vector<int>>{{2, 3, 4}}));
}

TEST_F(Creation, TypeChoicesMapBothWays) {
    // The index is the choice. Values without a partner on the other side map to 0, which is how
    // type 10 is recognised as not creatable.
    const int types[] = {0, 9, 4, 13, 2, 5};
    for (int choice = 0; choice <= 5; ++choice) {
        EXPECT_EQ(type_of_choice(choice), types[choice]);
        EXPECT_EQ(choice_of_type(types[choice]), choice);
    }
    EXPECT_EQ(type_of_choice(6), 0);
    EXPECT_EQ(choice_of_type(10), 0);
}

}  // namespace
