/*
 * Tests the material database kept as one index file plus one value file per material, through
 * reading, appending, editing, deleting and sorting. A DatabaseFolder sets up both in a folder of
 * its own, and after a change the tests compare whole file texts, so an unintended change to
 * another line is noticed. Several tests block writing to the index, the material files or both
 * and expect a failed operation to leave the files as they were. The sorting tests need no files
 * and work on entries in memory.
 */
#include "vykorvane/material/material_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "material_test_support.h"

namespace {

// Serves both as the starting index and as the base of the expected texts, so a change to the
// fixture file moves several expectations at once.
std::string irregular_index() { return read_text_file(fixture_path("material/irregular_index.csv")); }

TEST(MaterialDatabase, IrregularIndexGivesEveryRecordAndClearsShortOnes) {
    DatabaseFolder db(irregular_index());
    // A record holds the German name in its fifth field and the English one in its sixth; the
    // language selects which of them becomes the entry's name.
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        const auto entries = read_material_database(db.data(), language);
        ASSERT_TRUE(entries.ok());
        ASSERT_EQ(entries->size(), 4u);
        EXPECT_EQ((*entries)[0].name, language == 1 ? "Baustahl" : "Structural steel");
        EXPECT_EQ((*entries)[1].notice, "T6");
        // The record without its sixth ";" has no English name, never the one before.
        EXPECT_EQ((*entries)[2].name, language == 1 ? "Kupfer" : "");
        // The last record has no line end and is read all the same.
        EXPECT_EQ((*entries)[3].number, 4);
        EXPECT_EQ((*entries)[3].name, language == 1 ? "Titan" : "Titanium");
    }
}

TEST(MaterialDatabase, MissingIndexIsAnError) {
    DatabaseFolder db("");
    // Removing the file makes this a missing index. An index that exists without any records is a
    // different case and is accepted, as the append test with a lone line end shows.
    std::remove(db.index().c_str());
    EXPECT_FALSE(read_material_database(db.data(), 1).ok());
}

TEST(MaterialDatabase, AppendTakesTheNextNumberAndEndsTheLastLineFirst) {
    DatabaseFolder db(irregular_index());
    // The highest number in the index is 4, so the new one is 5. Empty second and third fields are
    // written as "-", while an empty notice stays empty. The single name given fills both language
    // fields, and the missing density leaves nothing after the last ";" in the material file.
    const AddedMaterial added = append_material(db.data(), {"Messing", "", "", "", "100000", "0.35", ""});
    ASSERT_EQ(added.result, DatabaseChange::done);
    EXPECT_EQ(added.number, 5);
    EXPECT_EQ(read_text_file(db.index()), irregular_index() + "\n5;-;-;;Messing;Messing;\n");
    EXPECT_EQ(read_text_file(db.material(5)), "100000;0.35;\n");
}

// With no record to count from, numbering starts at 1. The empty name is written as "-" in both
// language fields.
TEST(MaterialDatabase, AppendToAnIndexWithoutRecordsGivesNumberOne) {
    DatabaseFolder db("\n");
    const AddedMaterial added = append_material(db.data(), {"", "", "", "", "1", "0.3", "1e-9"});
    EXPECT_EQ(added.number, 1);
    EXPECT_EQ(read_text_file(db.index()), "\n1;-;-;;-;-;\n");
}

TEST(MaterialDatabase, EnglishEditKeepsTheGermanNameAndTheRestOfTheFile) {
    DatabaseFolder db(irregular_index());
    db.write_material(2, "70000;0.33;2.7e-9\n170;2.3e-5\n");
    ASSERT_EQ(edit_material(db.data(), 2, {"Aluminium 6082", "AlMgSi", "3.2315", "", "69000", "0.33", "2.7e-9"}, 2),
              DatabaseChange::done);
    std::string expected = irregular_index();
    // 35 is the length of the searched record including its last ";", so the two must be changed
    // together. The line end added to the expected text below comes from the rewrite, which ends
    // the last line of the index.
    expected.replace(expected.find("2;Al;3.2315;T6;Aluminium;Aluminium;"), 35,
                     "2;AlMgSi;3.2315;;Aluminium;Aluminium 6082;");
    EXPECT_EQ(read_text_file(db.index()), expected + "\n");
    EXPECT_EQ(read_text_file(db.material(2)), "69000;0.33;2.7e-9\n170;2.3e-5\n");
}

TEST(MaterialDatabase, GermanEditReplacesTheGermanNameOnly) {
    DatabaseFolder db("1;St;1.0038;;Stahl;Steel;\n");
    db.write_material(1, "1;2;3\n");
    ASSERT_EQ(edit_material(db.data(), 1, {"Baustahl", "St", "1.0038", "", "1", "2", "3"}, 1), DatabaseChange::done);
    EXPECT_EQ(read_text_file(db.index()), "1;St;1.0038;;Baustahl;Steel;\n");
}

// The file helper returns "<missing>" for a file that does not exist, so the last check shows that
// the refused edit created no material file for 9.
TEST(MaterialDatabase, EditOfANumberWithoutRecordChangesNothing) {
    DatabaseFolder db("1;St;1.0038;;Stahl;Steel;\n");
    EXPECT_EQ(edit_material(db.data(), 9, {"X", "", "", "", "1", "2", "3"}, 1), DatabaseChange::no_such_material);
    EXPECT_EQ(read_text_file(db.index()), "1;St;1.0038;;Stahl;Steel;\n");
    EXPECT_EQ(read_text_file(db.material(9)), "<missing>");
}

TEST(MaterialDatabase, DeleteRemovesRecordAndFileAndKeepsOtherLines) {
    DatabaseFolder db(irregular_index());
    db.write_material(2, "1;2;3\n");
    db.write_material(3, "4;5;6\n");
    ASSERT_EQ(delete_material(db.data(), 2), DatabaseChange::done);
    // Only the line of record 2 disappears. The empty lines around it remain, record 3 still lacks
    // its closing ";", and the last line gains a line end.
    EXPECT_EQ(
        read_text_file(db.index()),
        "1;Stahl;1.0038;;Baustahl;Structural steel;\n\n\n3;Cu;2.0065;x;Kupfer;Copper\n4;Ti;3.7165;;Titan;Titanium;\n");
    EXPECT_EQ(read_text_file(db.material(2)), "<missing>");
    EXPECT_EQ(read_text_file(db.material(3)), "4;5;6\n");
    // Deleting the same number again finds nothing and changes nothing.
    EXPECT_EQ(delete_material(db.data(), 2), DatabaseChange::no_such_material);
}

// The next number is the highest one left plus one: after 2 is deleted, 1 remains and 2 is given
// out again. The test writes no material file for 2, and the deletion still reports done.
TEST(MaterialDatabase, DeleteOfTheHighestNumberGivesItToTheNextAppend) {
    DatabaseFolder db("1;a;1;;A;A;\n2;b;2;;B;B;\n");
    ASSERT_EQ(delete_material(db.data(), 2), DatabaseChange::done);
    EXPECT_EQ(append_material(db.data(), {"C", "c", "3", "", "1", "0.3", ""}).number, 2);
}

// The name becomes part of the test's name, where GoogleTest accepts no blanks or punctuation,
// hence the joined words.
struct BlockedCase {
    const char* name;
    bool index_blocked;
    bool materials_blocked;
};

class UnwritableDatabase : public ::testing::TestWithParam<BlockedCase> {};

// With only the index blocked, the material files could still be written, so this case catches an
// operation that changes them and then fails at the index. The values of 1, the file of 2 and the
// absence of a file for 3 cover edit, delete and append in turn.
TEST_P(UnwritableDatabase, EditDeleteAndAppendKeepEveryFileAndSaySo) {
    const std::string index_text = "1;St;1.0038;;Stahl;Steel;\n2;Al;3.2315;;Aluminium;Aluminium;\n";
    DatabaseFolder db(index_text);
    db.write_material(1, "210000;0.3;7.85e-9\n50;1.2e-5\n");
    db.write_material(2, "70000;0.33;2.7e-9\n");
    db.block_writes(GetParam().index_blocked, GetParam().materials_blocked);

    const DatabaseChange edit = edit_material(db.data(), 1, {"Baustahl", "St", "1.0038", "", "1", "2", "3"}, 1);
    const DatabaseChange removal = delete_material(db.data(), 2);
    const AddedMaterial added = append_material(db.data(), {"Neu", "", "", "", "1", "0.3", ""});
    for (DatabaseChange change : {edit, removal, added.result}) {
        EXPECT_NE(change, DatabaseChange::done);
        EXPECT_FALSE(database_change_text(change, 2).empty());
    }
    EXPECT_EQ(read_text_file(db.index()), index_text);
    EXPECT_EQ(read_text_file(db.material(1)), "210000;0.3;7.85e-9\n50;1.2e-5\n");
    EXPECT_EQ(read_text_file(db.material(2)), "70000;0.33;2.7e-9\n");
    EXPECT_EQ(read_text_file(db.material(3)), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(MaterialDatabase, UnwritableDatabase,
                         ::testing::Values(BlockedCase{"WholeDataFolder", true, true},
                                           BlockedCase{"IndexOnly", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The number is the largest signed 64-bit value, so adding one for the next record would overflow.
// The append has to refuse before it writes anything, which the empty folder confirms.
TEST(MaterialDatabase, AnIndexAtTheLargestNumberTakesNoMoreAndSaysSo) {
    const std::string index_text = "9223372036854775807;St;1.0038;;Stahl;Steel;\n";
    DatabaseFolder db(index_text);
    const AddedMaterial added = append_material(db.data(), {"Neu", "", "", "", "1", "0.3", ""});
    EXPECT_EQ(added.result, DatabaseChange::no_number_left);
    EXPECT_EQ(database_change_text(added.result, 2), "Material database not changed: no material number is left");
    EXPECT_EQ(read_text_file(db.index()), index_text);
    EXPECT_TRUE(std::filesystem::is_empty(db.data() + "/mat")) << "no material file is written";
}

// The opposite of the case with only the index blocked: the index could be written, yet it must
// stay unchanged, or it would list a material whose values were not stored.
TEST(MaterialDatabase, UnwritableMaterialFilesStopEditAndAppendBeforeTheIndex) {
    const std::string index_text = "1;St;1.0038;;Stahl;Steel;\n";
    DatabaseFolder db(index_text);
    db.write_material(1, "210000;0.3;7.85e-9\n");
    db.block_writes(false, true);
    EXPECT_EQ(edit_material(db.data(), 1, {"Baustahl", "St", "1", "", "1", "2", "3"}, 1),
              DatabaseChange::file_unwritable);
    EXPECT_EQ(append_material(db.data(), {"Neu", "", "", "", "1", "0.3", ""}).result, DatabaseChange::file_unwritable);
    EXPECT_EQ(read_text_file(db.index()), index_text);
    EXPECT_EQ(read_text_file(db.material(1)), "210000;0.3;7.85e-9\n");
}

TEST(MaterialDatabase, UnreadableMaterialFileGivesEmptyValues) {
    DatabaseFolder db("1;a;1;;A;A;\n");
    // Starts as true so that the check below passes only if the call itself sets it to false.
    bool found = true;
    const MaterialFile values = read_material_values(db.data(), 1, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(values.young, "");
    EXPECT_TRUE(values.pairs.empty());
    for (const auto& law : values.laws) EXPECT_TRUE(law.empty());
}

// --- sorting ---

struct ToggleCase {
    // A mode below 5 sorts by that column upwards, and the same column plus 5 sorts downwards.
    int mode;
    int column;
    int expected;
};

TEST(MaterialSort, HeaderClicksToggleTheMode) {
    // A click on the column already sorted upwards turns it round, 3 to 8, and another click turns
    // 8 back to 3. A click on a different column starts upwards: mode 7 is column 2 downwards, so
    // column 3 gives 3. The start value -1 counts as no column.
    const ToggleCase cases[] = {{0, 0, 5}, {5, 0, 0}, {7, 3, 3}, {3, 3, 8}, {8, 3, 3}, {2, 1, 1}, {-1, 2, 2}};
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " column " + std::to_string(c.column));
        EXPECT_EQ(toggled_material_sort_mode(c.mode, c.column), c.expected);
    }
}

// Each text column gets the same word, so one expected order can serve several sort columns. The
// numbers run from 1 in the order given.
std::vector<MaterialEntry> entries_named(std::initializer_list<const char*> names) {
    std::vector<MaterialEntry> entries;
    long n = 0;
    for (const char* name : names) entries.push_back({++n, name, name, name, name});
    return entries;
}

std::string order_of(const std::vector<MaterialEntry>& entries) {
    std::string text;
    for (const MaterialEntry& e : entries) text += (text.empty() ? "" : ",") + e.name;
    return text;
}

struct SortCase {
    int mode;
    const char* expected;
};

TEST(MaterialSort, BytesCompareWithoutCaseOrLocale) {
    // Capital letters come before small ones, and a name starting with byte 0xc3 comes last, which
    // needs bytes compared as unsigned. Modes 4 and 9 are expected to keep the input order.
    const SortCase cases[] = {
        {0, "Aluminium,Zink,aluminium,\xc3\x84tzstahl"}, {5, "\xc3\x84tzstahl,aluminium,Zink,Aluminium"},
        {1, "Aluminium,Zink,aluminium,\xc3\x84tzstahl"}, {8, "\xc3\x84tzstahl,aluminium,Zink,Aluminium"},
        {4, "Zink,aluminium,\xc3\x84tzstahl,Aluminium"}, {9, "Zink,aluminium,\xc3\x84tzstahl,Aluminium"},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.mode);
        auto entries = entries_named({"Zink", "aluminium", "\xc3\x84tzstahl", "Aluminium"});
        sort_material_entries(entries, c.mode);
        EXPECT_EQ(order_of(entries), c.expected);
    }
}

TEST(MaterialSort, EmptyNoticesComeFirstAndEveryRecordStays) {
    std::vector<MaterialEntry> entries = {{1, "A", "a", "1", "z"}, {2, "B", "b", "2", ""}, {3, "C", "c", "3", ""}};
    // The two entries with an empty notice compare equal, so the test does not say which of them
    // comes first. Entry 1 with the notice "z" must be last.
    sort_material_entries(entries, 3);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].notice, "");
    EXPECT_EQ(entries[1].notice, "");
    EXPECT_EQ(entries[2].number, 1);
    std::vector<MaterialEntry> none;
    sort_material_entries(none, 0);
    EXPECT_TRUE(none.empty());
}

}  // namespace
