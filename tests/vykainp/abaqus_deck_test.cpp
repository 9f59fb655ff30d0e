#include "vykainp/abaqus_deck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vykainp {
namespace {

std::vector<std::string> data_lines(const AbaqusDeck& deck, const Keyword& keyword) {
    std::vector<std::string> lines;
    DataLines data(deck, keyword);
    std::string_view line;
    std::size_t offset = 0;
    while (data.next(line, offset)) lines.emplace_back(trim(line));
    return lines;
}

TEST(AbaqusDeck, IndexesKeywordsOptionsAndDataLines) {
    AbaqusDeck deck;
    deck.set_text("*Heading\r\n** a comment\r\n*Nset, nset=Set-1, internal, instance=P-1, generate\r\n"
                  " 1, 10, 3\r\n**\r\n\r\n*End Step");
    ASSERT_EQ(deck.keywords().size(), 3u);
    const Keyword& set = deck.keywords()[1];
    EXPECT_EQ(set.name, "Nset");
    ASSERT_NE(set.option("nset"), nullptr);
    EXPECT_EQ(*set.option("nset"), "Set-1");
    EXPECT_TRUE(set.has_option("internal"));
    EXPECT_TRUE(set.has_option("generate"));
    EXPECT_EQ(*set.option("instance"), "P-1");
    EXPECT_EQ(data_lines(deck, set), std::vector<std::string>{"1, 10, 3"});
    EXPECT_EQ(deck.keywords()[2].name, "End Step");
    EXPECT_EQ(deck.line_number(set.offset), 3u);
    EXPECT_TRUE(data_lines(deck, deck.keywords()[0]).empty());
}

TEST(AbaqusDeck, ReportsKeywordsInAnotherLetterCase) {
    AbaqusDeck deck;
    deck.set_text("*NODE\n1, 0., 0., 0.\n*Node Output\nU\n");
    EXPECT_EQ(deck.first("Node"), nullptr);
    ASSERT_NE(deck.case_variant("Node"), nullptr);
    EXPECT_EQ(deck.case_variant("Node")->name, "NODE");
    EXPECT_EQ(deck.case_variant("Element"), nullptr);
}

TEST(AbaqusDeck, StarInsideALineIsNoKeyword) {
    AbaqusDeck deck;
    deck.set_text("*Node\n1, 2*3, 0., 0.\n  *Element, type=C3D4\n");
    ASSERT_EQ(deck.keywords().size(), 2u);
    EXPECT_EQ(deck.keywords()[1].name, "Element");
}

TEST(FieldReader, SplitsAtCommasAndTrims) {
    struct Row { const char* line; std::vector<std::string> fields; };
    const Row rows[] = {{"1, 2.5,\t3", {"1", "2.5", "3"}},
                        {" 5,", {"5"}},
                        {"a,,b", {"a", "", "b"}},
                        {"", {""}}};
    for (const Row& row : rows) {
        FieldReader reader(row.line);
        std::vector<std::string> fields;
        std::string_view field;
        while (reader.next(field)) fields.emplace_back(field);
        EXPECT_EQ(fields, row.fields) << row.line;
    }
}

}  // namespace
}  // namespace vykainp
