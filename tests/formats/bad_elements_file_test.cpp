/*
 * Pins down the text line written for one faulty element and the saving of that text to disk. The
 * first test compares each line with one built by hand from the node count of its type; the second
 * works on files in a temporary folder.
 */
#include "formats/bad_elements_file.h"
#include "formats/element_types.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

TEST(BadElementsFile, EachTypeWritesItsNodesAndEveryNumberEndsWithABlank) {
    const struct {
        int type;
        int nodes;
    } rows[] = {{2, 2},   {4, 2},   {5, 2},   {9, 2},   {13, 2},  {6, 3},   {17, 4}, {3, 6},  {14, 6},
                {15, 6},  {18, 6},  {24, 6},  {1, 8},   {7, 8},   {8, 8},   {20, 8}, {23, 8}, {16, 10},
                {11, 12}, {12, 12}, {22, 12}, {19, 16}, {21, 16}, {10, 20}, {0, 0},  {25, 0}, {-1, 0}};
    // Twenty nodes serve the largest type in the table, type 10, and their distinct numbers reveal
    // a wrong count or order.
    std::vector<std::int32_t> nodes(20);
    std::iota(nodes.begin(), nodes.end(), 101);
    for (const auto& r : rows) {
        EXPECT_EQ(element_node_count(r.type), r.nodes) << r.type;
        // The leading x shows that the line is appended, and that types 0, 25 and -1 leave the
        // text untouched.
        std::string text = "x";
        const bool written = append_bad_element_line(text, 7, r.type, nodes.data());
        EXPECT_EQ(written, r.nodes > 0) << r.type;
        std::string expected = "x";
        if (r.nodes > 0) {
            expected += "7 " + std::to_string(r.type) + " ";
            for (int k = 0; k < r.nodes; ++k) expected += std::to_string(101 + k) + " ";
            expected += "\n";
        }
        EXPECT_EQ(text, expected) << r.type;
    }
}

TEST(BadElementsFile, WritesWholeAndFailsWithoutAFolder) {
    TempFolder folder;
    const std::string path = folder.file("bad.txt");
    ASSERT_TRUE(write_bad_elements_file(path, "1 17 1 2 3 4 \n"));
    EXPECT_EQ(read_text_file(path), "1 17 1 2 3 4 \n");
    ASSERT_TRUE(write_bad_elements_file(path, ""));
    EXPECT_EQ(read_text_file(path), "");
    EXPECT_FALSE(write_bad_elements_file(folder.file("missing/bad.txt"), "x"));
}

}  // namespace
