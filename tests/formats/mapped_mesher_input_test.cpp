/*
 * Checks the mesher input made of a structure text followed by mesh rules. The writer copies the
 * structure as it stands and spreads each rule over its element range, giving two lines per
 * element and rule; the parser turns the result back into a structure and one rule per element.
 */
#include "formats/mapped_mesher_input.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the texts in the order in which they appear in the file: element range, target type, then
// a count and a division letter for each of three directions. They remain texts, so a lower-case
// "l" is written as given.
MeshRuleText rule(const char* from, const char* till, const char* type, const char* x, const char* dx, const char* y,
                  const char* dy, const char* z, const char* dz) {
    MeshRuleText r;
    r.from = from;
    r.till = till;
    r.target_type = type;
    r.count[0] = x, r.division[0] = dx;
    r.count[1] = y, r.division[1] = dy;
    r.count[2] = z, r.division[2] = dz;
    return r;
}

// Sixteen node lines, two elements of eight nodes each and one material line. The second and third
// numbers of the first line must agree with these counts when the text is changed.
const char* const two_superelements =
    "3 16 2 48 1 0 0 0 0\n"
    "1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n5 3 1 1 0\n6 3 0 1 0\n7 3 0 0 0\n8 3 1 0 0\n"
    "9 3 2 1 1\n10 3 1 1 1\n11 3 1 0 1\n12 3 2 0 1\n13 3 2 1 0\n14 3 1 1 0\n15 3 1 0 0\n16 3 2 0 0\n"
    "1 1\n1 2 3 4 5 6 7 8\n2 1\n9 10 11 12 13 14 15 16\n1 2 206000 0.3 2\n";

// Output runs by element first and by rule second. With a rule for 2 to 2 added before one for 1
// to 2, element 1 gets only the second rule, and element 2 gets both in the order added. The
// structure "x" shows that the writer does not parse what it copies.
TEST(MappedMesherInput, TheStructureByteForByteThenThePairsOfEachElement) {
    const struct {
        const char* name;
        std::string structure;
        std::vector<MeshRuleText> rules;
        long elements;
        std::string appended;
    } rows[] = {
        {"one_rule_over_both",
         two_superelements,
         {rule("1", "2", "10", "4", "E", "4", "E", "2", "L")},
         2,
         "1 10\n4 E 4 E 2 L\n2 10\n4 E 4 E 2 L\n"},
        {"two_rules_over_one_element_in_the_order_added",
         two_superelements,
         {rule("2", "2", "1", "2", "E", "2", "E", "2", "E"), rule("1", "2", "10", "3", "l", "3", "L", "1", "E")},
         2,
         "1 10\n3 l 3 L 1 E\n2 1\n2 E 2 E 2 E\n2 10\n3 l 3 L 1 E\n"},
        {"elements_in_ascending_order",
         "x\n",
         {rule("7", "8", "7", "1", "E", "1", "E", "1", "E"), rule("5", "6", "7", "2", "E", "2", "E", "1", "E")},
         10,
         "5 7\n2 E 2 E 1 E\n6 7\n2 E 2 E 1 E\n7 7\n1 E 1 E 1 E\n8 7\n1 E 1 E 1 E\n"},
        {"no_rule", two_superelements, {}, 2, ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(mapped_mesher_input_text(r.structure, r.rules, r.elements), r.structure + r.appended) << r.name;
    }
}

TEST(MappedMesherInput, ALastLineWithoutItsBreakGetsOneBeforeTheRules) {
    const std::vector<MeshRuleText> rules = {rule("1", "1", "1", "2", "E", "2", "E", "2", "E")};
    EXPECT_EQ(mapped_mesher_input_text("3 0 1 0 0 0 0 0 0\n1 1 206000 0.3 2", rules, 1),
              "3 0 1 0 0 0 0 0 0\n1 1 206000 0.3 2\n1 1\n2 E 2 E 2 E\n");
    TempFolder folder;
    EXPECT_TRUE(write_mapped_mesher_input(folder.file("vykni.txt"), "a", rules, 1));
    EXPECT_EQ(read_text_file(folder.file("vykni.txt")), "a\n1 1\n2 E 2 E 2 E\n");
    // The folder does not exist, so the write must report false.
    EXPECT_FALSE(write_mapped_mesher_input(folder.file("missing/vykni.txt"), "a", rules, 1));
}

// One rule over elements 1 to 2 comes back as two rules, one for each element, so index 1 is
// element 2 with the same counts and divisions.
TEST(MappedMesherInput, WhatIsWrittenReadsBackWithItsRules) {
    const std::string text =
        mapped_mesher_input_text(two_superelements, {rule("1", "2", "10", "4", "E", "4", "E", "2", "L")}, 2);
    auto input = parse_mapped_mesher_input(text, "vykni.txt");
    ASSERT_TRUE(input.ok()) << input.error().text();
    EXPECT_EQ(input->structure.element_total(), 2u);
    ASSERT_EQ(input->structure.material_sets.size(), 1u);
    ASSERT_EQ(input->rules.size(), 2u);
    EXPECT_EQ(input->rules[1].element, 2);
    EXPECT_EQ(input->rules[1].target_type, 10);
    EXPECT_EQ(input->rules[1].count[0], 4);
    EXPECT_EQ(input->rules[1].count[2], 2);
    EXPECT_EQ(input->rules[1].division[2], 'L');
}

}  // namespace
