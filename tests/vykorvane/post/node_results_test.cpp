// The node results list: the selected nodes in ascending order with their values,
// the node-number entry, and the clearing of the selection.
#include "result_test_support.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/node_results.h"

#include <climits>
#include <string>

class NodeResults : public LoadedModel {};

TEST_F(NodeResults, EntryTakesOnlyNodesOfTheModel) {
    g_language = language_english;
    // The refusal text and the rows below are written for exactly 12 nodes, so another model would
    // make them meaningless.
    ASSERT_EQ(g_node_count, 12);
    const std::string refused = "Please insert a node number from 1 to 12";
    struct Row {
        std::string text;
        // Node 0 means that nothing was taken. The message then tells the two cases apart: empty
        // text, letters and 0 pass silently, while a negative number or one above the node count
        // is refused aloud.
        long node;
        std::string message;
    };
    const Row rows[] = {
        {"12abc", 12, ""},
        {"  7", 7, ""},
        {"+3", 3, ""},
        {"1", 1, ""},
        {"", 0, ""},
        {"abc", 0, ""},
        {"0", 0, ""},
        {"-3", 0, refused},
        {"13", 0, refused},  // the node count + 1
        {std::to_string(allocated_limits().MAXK), 0, refused},
        {std::to_string(LONG_MAX) + "0", 0, refused},
    };
    for (const Row& r : rows) {
        const NodeEntry entry = parse_node_entry(r.text, g_node_count);
        EXPECT_EQ(entry.node, r.node) << '"' << r.text << '"';
        EXPECT_EQ(entry.message, r.message) << '"' << r.text << '"';
        // Only an accepted node changes the selection, and only its own byte.
        for (long i = 0; i <= allocated_limits().MAXK; ++i) g_node_picked[i] = 0;
        EXPECT_EQ(select_entry_node(entry), r.node != 0) << r.text;
        // Node n owns byte n - 1, so "12abc" sets byte 11. The loop covers the whole array to
        // catch a write to any other byte.
        for (long i = 0; i <= allocated_limits().MAXK; ++i)
            EXPECT_EQ(g_node_picked[i], r.node != 0 && i == r.node - 1 ? 1 : 0) << r.text << " byte " << i;
    }
    g_language = language_german;
    EXPECT_EQ(parse_node_entry("99", 12).message, "Bitte Knotennummer von 1 bis 12 angeben");
}

TEST_F(NodeResults, ListsTheSelectedNodesInAscendingOrderWithTheirValues) {
    EXPECT_TRUE(selected_node_rows().empty());
    // The bytes are set out of order, node 12 before node 3, but the rows must follow the node
    // number.
    g_node_picked[11] = 1;  // node 12
    g_node_picked[2] = 1;   // node 3
    g_node_picked[12] = 1;  // no node 13 in the model
    g_disp_x[12] = 0.0125;
    g_disp_y[12] = -0.003;
    g_disp_magnitude[12] = 0.012855;
    const std::vector<NodeResultRow> rows = selected_node_rows();
    // Three bytes are set but only two rows appear, because the list ends at the model's node
    // count.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].node, 3);
    EXPECT_EQ(rows[0].x, g_node_x[3]);
    EXPECT_EQ(rows[1].node, 12);
    EXPECT_EQ(rows[1].z, g_node_z[12]);
    EXPECT_EQ(rows[1].ux, 0.0125);
    EXPECT_EQ(rows[1].uy, -0.003);
    EXPECT_EQ(rows[1].uz, 0.0);
    EXPECT_EQ(rows[1].magnitude, 0.012855);

    // Clearing the node results also drops the element selection, not just the picked nodes.
    g_element_selected[1] = 1;
    clear_node_results_selection();
    EXPECT_TRUE(selected_node_rows().empty());
    EXPECT_EQ(g_element_selected[1], 0);
}
