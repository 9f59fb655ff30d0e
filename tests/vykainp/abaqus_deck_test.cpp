/*
 * Tests how the text of an input deck is turned into keywords with options, data lines and line
 * numbers, and how large arrays keep their elements. Text enters an AbaqusDeck through set_text
 * or, from a file, through load; the tests then ask for keywords by position, name or option
 * value. The offsets a keyword carries count bytes in the deck's text, so data_lines needs a
 * keyword together with the deck it came from. The number test instead sends whole decks through
 * the import and judges them by the log. Decks and folders are local to a test; the one setting
 * outside them is VYK_THREADS, bound while a large deck is searched.
 */
#include "vykainp/abaqus_deck.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "environment_setting.h"
#include "import_support.h"
#include "vykainp/large_buffer.h"

namespace vykainp {
namespace {

// Copies the trimmed lines into strings, so the result stays usable after the deck has gone or has
// taken a new text. The keyword must belong to the deck passed with it, because its data range is
// looked up in that deck's text.
std::vector<std::string> data_lines(const AbaqusDeck& deck, const Keyword& keyword) {
    std::vector<std::string> lines;
    DataLines data(deck, keyword);
    std::string_view line;
    // next() requires somewhere to put the line's offset; the callers here compare only the text.
    std::size_t offset = 0;
    while (data.next(line, offset)) lines.emplace_back(trim(line));
    return lines;
}

// The text mixes CRLF line ends, a comment, a blank line and a last line without a line end. The
// *Nset line is the third line of the text although it is the second keyword, so comment lines
// must count towards line numbers. The "**" and blank lines after " 1, 10, 3" must not show up as
// data, nor may the comment below *Heading.
TEST(AbaqusDeck, IndexesKeywordsOptionsAndDataLines) {
    AbaqusDeck deck;
    deck.set_text(
        "*Heading\r\n** a comment\r\n*Nset, nset=Set-1, internal, instance=P-1, generate\r\n"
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

// A deck of more than 4 MB is searched for its keyword lines in two halves side by side;
// the keywords are those of one search, whatever line stands where the halves meet and
// wherever the middle falls in it.
struct KeywordSummary {
    // The strings are owned copies because keywords_with_threads returns the summary after its
    // local deck is destroyed.
    std::size_t offset, data_begin, data_end;
    std::string name, options;
    bool operator==(const KeywordSummary& other) const {
        return offset == other.offset && data_begin == other.data_begin && data_end == other.data_end &&
            name == other.name && options == other.options;
    }
};

// The inner block limits the thread setting to set_text; the keywords are summarised after it has
// ended. Options are joined in their order as "key=value;", so a lost, added or swapped option
// changes the string and fails the comparison.
std::vector<KeywordSummary> keywords_with_threads(const std::string& text, const char* threads) {
    AbaqusDeck deck;
    {
        const EnvironmentSetting bound("VYK_THREADS", threads);
        deck.set_text(text);
    }
    std::vector<KeywordSummary> summary;
    for (const Keyword& k : deck.keywords()) {
        std::string options;
        for (const KeywordOption& o : k.options) options += std::string(o.key) + "=" + std::string(o.value) + ";";
        summary.push_back({k.offset, k.data_begin, k.data_end, std::string(k.name), options});
    }
    return summary;
}

TEST(AbaqusDeck, SearchesALargeDeckInHalvesAsInOne) {
    // Each entry is a different thing to meet at the middle: a keyword, a keyword after blanks, a
    // comment and a data line that contain a star without being keywords, a keyword with a data
    // line of its own, and an empty line before a keyword.
    const char* const middle_lines[] = {
        "*Element, type=C3D4, elset=Mid\n",
        "   *Nset, nset=Blanks\n",
        "** a comment *Node\n",
        "1, 2, *3\n",
        "*Elset, elset=Next\n1,\n",
        "\n*Node\n",
    };
    const std::string filler = "1234567, 1, 2, 3, 4\n";
    for (const char* line : middle_lines) {
        // The middle of 5 MB is byte 2621440. A negative shift wraps when it is converted to
        // std::size_t, but the sum wraps back: -25 gives 2621415, where the line under test then
        // begins, ahead of the middle; with 30 it begins behind it.
        for (const int shift : {-25, -3, 0, 1, 7, 30}) {
            SCOPED_TRACE(std::string(line) + " shifted by " + std::to_string(shift));
            std::string text = "*Heading\n*Node\n";
            while (text.size() < (std::size_t(5) << 20) / 2 + shift) text += filler;
            text += line;
            text += "*Element, type=C3D4\n";
            while (text.size() < (std::size_t(5) << 20)) text += filler;
            text += "*End Step";
            // The search with one thread is the reference for the search with two.
            const std::vector<KeywordSummary> one = keywords_with_threads(text, "1");
            EXPECT_EQ(keywords_with_threads(text, "2"), one);
            // Equal summaries could both be empty. *Heading, the first *Node, the *Element after
            // the middle line and *End Step are there in each case, even when the middle line is a
            // comment or data, hence at least four.
            EXPECT_GE(one.size(), 4u);
        }
    }
}

// Letter case is ignored in the search, but name keeps the spelling of the deck. The whole name
// has to match: "Node" finds two keywords here and leaves out "*Node Output".
TEST(AbaqusDeck, FindsKeywordsAndOptionsInAnyLetterCase) {
    AbaqusDeck deck;
    deck.set_text("*NODE, NSET=NALL\n1, 0., 0., 0.\n*Node Output\nU\n*node\n");
    ASSERT_EQ(deck.find("Node").size(), 2u);
    EXPECT_EQ(deck.first("Node")->name, "NODE");
    EXPECT_EQ(deck.find("Node")[1]->name, "node");
    ASSERT_NE(deck.first("Node")->option("nset"), nullptr);
    EXPECT_EQ(*deck.first("Node")->option("nset"), "NALL");
    EXPECT_EQ(deck.find("NODE OUTPUT").size(), 1u);
    EXPECT_EQ(deck.first("Element"), nullptr);
}

// The index of names answers as Keyword::option does: in any letter case, by the
// first of a repeated key, in deck order, and again after new text.
TEST(AbaqusDeck, FindsTheKeywordsDefiningAName) {
    // The results are positions in keywords(), counted from 0. Keyword 1 carries nset=Fix and then
    // nset=Other, so it answers to "fix" only, and "other" yields just keyword 2. Part of a name
    // ("Fi") matches nothing, and *Elset with the same name is kept apart by its key. After the
    // second set_text an index left from the old text would still find "Fix".
    AbaqusDeck deck;
    deck.set_text(
        "*Node, NSET=fix\n1, 0., 0., 0.\n*Nset, nset=Fix, nset=Other\n1,\n*Nset, nset=Other\n1,\n"
        "*nset, Nset = FIX , generate\n1, 1, 1\n*Elset, elset=Fix\n1,\n");
    EXPECT_EQ(deck.defining("nset", "FIX"), (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_EQ(deck.defining("NSET", "other"), std::vector<std::size_t>{2});
    EXPECT_EQ(deck.defining("elset", "fix"), std::vector<std::size_t>{4});
    EXPECT_TRUE(deck.defining("nset", "Fi").empty());
    EXPECT_TRUE(deck.defining("name", "Fix").empty());
    deck.set_text("*Nset, nset=Tip\n2,\n");
    EXPECT_TRUE(deck.defining("nset", "Fix").empty());
    EXPECT_EQ(deck.defining("nset", "tip"), std::vector<std::size_t>{0});
}

// A star starts a keyword only as the first character after leading blanks: "2*3" stays data,
// while the indented *Element counts.
TEST(AbaqusDeck, StarInsideALineIsNoKeyword) {
    AbaqusDeck deck;
    deck.set_text("*Node\n1, 2*3, 0., 0.\n  *Element, type=C3D4\n");
    ASSERT_EQ(deck.keywords().size(), 2u);
    EXPECT_EQ(deck.keywords()[1].name, "Element");
}

TEST(FieldReader, SplitsAtCommasAndTrims) {
    struct Row {
        const char* line;
        std::vector<std::string> fields;
    };
    // A comma at the end adds no empty field, so " 5," has one field, but two commas in a row
    // enclose an empty one. An empty line still gives one empty field, not none.
    const Row rows[] = {{"1, 2.5,\t3", {"1", "2.5", "3"}}, {" 5,", {"5"}}, {"a,,b", {"a", "", "b"}}, {"", {""}}};
    for (const Row& row : rows) {
        FieldReader reader(row.line);
        std::vector<std::string> fields;
        std::string_view field;
        while (reader.next(field)) fields.emplace_back(field);
        EXPECT_EQ(fields, row.fields) << row.line;
    }
}

// Decks from a few bytes to several huge pages are read whole, to their last byte,
// whether or not their size is a multiple of a page, with the zero after their last byte
// that the scanners stop at.
TEST(AbaqusDeck, LoadsDeckFilesOfEverySizeWhole) {
    struct Row {
        const char* name;
        std::size_t node_lines;
        bool final_newline;
    };
    const Row rows[] = {{"one node", 1, true},
                        {"below the large-memory threshold", 20000, true},
                        {"several huge pages", 150000, true},
                        {"several huge pages, no closing newline", 150001, false},
                        {"ending on a page bound", 200, true},
                        {"ending on a page bound, no closing newline", 200, false}};
    for (const Row& row : rows) {
        vykainp_test::TempFolder folder;
        std::string text = "*Heading\n*Node\n";
        for (std::size_t n = 1; n <= row.node_lines; ++n) text += std::to_string(n) + ", 1.5, -2.25, 3.\n";
        if (std::string_view(row.name).find("page bound") != std::string_view::npos) {
            // A comment line fills the deck to a whole number of pages: no byte of the
            // file's last page is left over for the closing zero.
            const std::size_t rest = 9 + (row.final_newline ? 1 : 0) + 3;
            // The reserved bytes are "*End Step" (9), its newline if there is one, and 3 for "**"
            // and the newline of this comment. With 200 nodes the text has 3907 bytes; adding 13
            // makes 3920, so 176 dashes bring the file to 4096. The outer remainder gives no
            // dashes, instead of 4096, when the size already fits.
            text += "**" + std::string((4096 - (text.size() + rest) % 4096) % 4096, '-') + "\n";
        }
        text += "*End Step";
        if (row.final_newline) text += "\n";
        if (std::string_view(row.name).find("page bound") != std::string_view::npos) {
            ASSERT_EQ(text.size() % 4096, 0u) << row.name;
        }
        vykainp_test::write_text(folder.path() / "vyk.inp", text);
        AbaqusDeck deck;
        ASSERT_TRUE(deck.load((folder.path() / "vyk.inp").string())) << row.name;
        // Compared inside EXPECT_TRUE, so a mismatch prints the row's name and not megabytes of
        // deck.
        EXPECT_TRUE(deck.text() == text) << row.name;
        EXPECT_EQ(deck.text().data()[deck.text().size()], '\0') << row.name;
        ASSERT_EQ(deck.keywords().size(), 3u) << row.name;
        EXPECT_EQ(deck.keywords()[2].name, "End Step") << row.name;
        // The data of *Node end where "*End Step" begins, 10 bytes before the end with the newline
        // and 9 without. A filling comment line therefore lies inside the data range.
        EXPECT_EQ(deck.keywords()[1].data_end, text.size() - (row.final_newline ? 10 : 9)) << row.name;
    }
}

// A line is counted within the file that holds it, the deck or an included file, and
// the answer does not depend on the order of the questions.
TEST(AbaqusDeck, NamesTheLineWithinTheFileThatHoldsIt) {
    vykainp_test::TempFolder folder;
    vykainp_test::write_text(folder.path() / "vyk.inp",
                             "*Heading\n*Include, input=mesh.inp\n*Material, name=Steel\n*Elastic\n210000., 0.3\n");
    vykainp_test::write_text(folder.path() / "mesh.inp", "** mesh\n*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n");
    AbaqusDeck deck;
    ASSERT_TRUE(deck.load((folder.path() / "vyk.inp").string()));
    ASSERT_TRUE(deck.include_problem().empty()) << deck.include_problem();
    const std::string_view text = deck.text();
    struct Row {
        const char* what;  // the start of the line asked for
        const char* file;
        std::size_t line;
    };
    const Row rows[] = {{"*Heading", "vyk.inp", 1},
                        {"** mesh", "mesh.inp", 1},
                        {"2, 1.", "mesh.inp", 4},
                        {"*Material", "vyk.inp", 3},
                        {"210000.", "vyk.inp", 5}};
    // Both passes ask the same deck, so an answer that relies on the position of the previous
    // question has to cope with going back as well as forward.
    for (const bool backwards : {false, true}) {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const Row& row = rows[backwards ? std::size(rows) - 1 - i : i];
            const std::size_t offset = text.find(row.what);
            ASSERT_NE(offset, std::string_view::npos) << row.what;
            EXPECT_EQ(deck.file_of(offset), row.file) << row.what;
            EXPECT_EQ(deck.line_number(offset), row.line) << row.what << (backwards ? ", asked backwards" : "");
        }
    }
    // Past the end: the last line.
    EXPECT_EQ(deck.line_number(text.size() + 100), 6u);
}

// An empty file is a valid deck without keywords; only the missing file makes load return false.
TEST(AbaqusDeck, LoadsAnEmptyFileAndRefusesAMissingOne) {
    vykainp_test::TempFolder folder;
    vykainp_test::write_text(folder.path() / "vyk.inp", "");
    AbaqusDeck deck;
    EXPECT_TRUE(deck.load((folder.path() / "vyk.inp").string()));
    EXPECT_TRUE(deck.text().empty());
    EXPECT_TRUE(deck.keywords().empty());
    EXPECT_FALSE(deck.load((folder.path() / "missing.inp").string()));
    EXPECT_TRUE(deck.text().empty());
}

// Large arrays take whole huge pages: every element of any length stays usable.
// A number of the deck is decimal and finite, as every reader of the project takes it:
// a hexadecimal number ("0x1p3", which strtod takes as 8), "inf" and "nan" refuse the
// import at their line, wherever they stand.
TEST(DeckNumbers, HexadecimalInfiniteAndNotANumberAreRefusedAtTheirLine) {
    const std::string head = "*NODE\n1,0,0,0\n2,@x,0,0\n3,0,1,0\n4,0,0,1\n*ELEMENT,TYPE=C3D4,ELSET=Eall\n1,1,2,3,4\n";
    const std::string material = "*MATERIAL,NAME=EL\n*ELASTIC\n@E,0.3\n*SOLID SECTION,ELSET=Eall,MATERIAL=EL\n";
    const std::string step = "*STEP\n*STATIC\n*BOUNDARY\n1,1,3\n*CLOAD\n4,3,@F\n*END STEP\n";
    const struct {
        const char* mark;
        const char* refusal;
    } places[] = {
        {"@x", "Zeile 3: Knotenzeile ist fehlerhaft."},
        {"@E", "vyk.inp, Zeile 10: Elastizitaetsmodul und Querkontraktionszahl fehlen oder sind fehlerhaft."},
        {"@F", "Zeile 17: Einzelkraft braucht Menge, Freiheitsgrad und Wert."},
    };
    for (const auto& place : places) {
        // "8" is the counter-check: the same deck with a plain number must import without an error
        // line, so the refusals come from the number's form and not from the deck around it.
        for (const char* number : {"0x1p3", "0X10", "-0x1.8p1", "inf", "-inf", "nan", "8"}) {
            SCOPED_TRACE(std::string(place.mark) + " " + number);
            std::string deck = head + material + step;
            // The mark under test gets the number and the other two get "1", so just one place can
            // be refused.
            for (const char* mark : {"@x", "@E", "@F"})
                deck.replace(deck.find(mark), 2, mark == std::string(place.mark) ? number : "1");
            const vykainp_test::ImportResult result = vykainp_test::import_deck(deck, "GERMAN");
            // The status is 0 for a refused deck too; only the log tells refusal from success.
            EXPECT_EQ(result.status, 0);
            if (std::string(number) == "8") {
                EXPECT_FALSE(result.has_error_line()) << result.log;
            } else {
                EXPECT_NE(result.log.find(place.refusal), std::string::npos) << result.log;
            }
        }
    }
}

TEST(LargeVector, HoldsEveryElementAcrossHugePageBoundaries) {
    // With 4 bytes per element, the lengths are a single element, one element short of 1 MiB,
    // exactly 1 MiB, and 28 bytes past 6 MiB.
    const std::size_t lengths[] = {1, (std::size_t(1) << 18) - 1, std::size_t(1) << 18, (std::size_t(3) << 19) + 7};
    for (std::size_t length : lengths) {
        LargeVector<std::int32_t> values;
        values.reserve(length);
        for (std::size_t k = 0; k < length; ++k) values.push_back(static_cast<std::int32_t>(k * 7));
        // Gathers the comparisons in one flag, so a damaged array gives one failure instead of up
        // to a million and more.
        bool all = true;
        for (std::size_t k = 0; k < length; ++k) all = all && values[k] == static_cast<std::int32_t>(k * 7);
        EXPECT_TRUE(all) << length;
        // Filled without reserve, so the storage has to grow while it already holds elements.
        LargeVector<std::int32_t> grown;
        for (std::size_t k = 0; k < length; ++k) grown.push_back(static_cast<std::int32_t>(k));
        EXPECT_EQ(grown.back(), static_cast<std::int32_t>(length - 1)) << length;
    }
}

}  // namespace
}  // namespace vykainp
