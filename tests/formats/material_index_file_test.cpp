/*
 * Checks how the material index is read, queried, edited and written as text. The tests put a
 * small index into vykmat.csv, read it into a MaterialIndex and compare the outcome with literal
 * text, so that a lost blank, blank line or line order shows. Lines that give no record stay in
 * the index, and edits go by material number, not by position. A failed read yields an error with
 * file and line instead of an index.
 */
#include "formats/material_index_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

// Three records in five lines: the two blank ones give no record but have to survive writing. The
// numbers 1, 4 and 17 leave gaps, so highest number and record count differ.
const char index_text[] =
    "1;S235JR;1.0038;;Baustahl;structural steel;\n"
    "\n"
    "4; AlMg3 ;EN AW-5754;weich;Aluminium;aluminium;\n"
    "17;C45;1.0503;vergütet;Vergütungsstahl;quenched and tempered steel;\n"
    "\n";

TEST(MaterialIndex, ReadsRecordsKeepsOtherLinesAndWritesBackByteIdentical) {
    TempFolder folder;
    write_text_file("vykmat.csv", index_text);
    ReadResult<MaterialIndex> index = read_material_index("vykmat.csv");
    ASSERT_TRUE(index) << index.error().text();
    const std::vector<MaterialIndexRecord> records = index->records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].number, 4);
    EXPECT_EQ(records[1].short_name, " AlMg3 ");  // blanks belong to the field
    EXPECT_EQ(records[1].designation, "EN AW-5754");
    EXPECT_EQ(records[0].notice, "");
    EXPECT_EQ(records[2].german_name, "Vergütungsstahl");
    EXPECT_EQ(records[2].english_name, "quenched and tempered steel");
    EXPECT_EQ(format_material_index(*index), index_text);
    ASSERT_TRUE(write_material_index("copy.csv", *index));
    EXPECT_EQ(read_text_file("copy.csv"), index_text);
}

TEST(MaterialIndex, AFieldWithoutItsClosingSeparatorStaysEmptyAndTextAfterTheSixthIsIgnored) {
    TempFolder folder;
    // The first line has five separators, so its english name is never closed. The second has all
    // six, and the words behind the last reach no field, yet writing keeps them.
    write_text_file("vykmat.csv", "3;a;b;c;deutsch;english\n5;a;b;c;d;e;trailing words");
    ReadResult<MaterialIndex> index = read_material_index("vykmat.csv");
    ASSERT_TRUE(index) << index.error().text();
    const std::vector<MaterialIndexRecord> records = index->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].german_name, "deutsch");
    EXPECT_EQ(records[0].english_name, "");
    EXPECT_EQ(records[1].english_name, "e");
    // A last line without a line break is read like any other and gets one on writing.
    EXPECT_EQ(format_material_index(*index), "3;a;b;c;deutsch;english\n5;a;b;c;d;e;trailing words\n");
}

TEST(MaterialIndex, AppendTakesTheNextNumberAfterTheHighest) {
    MaterialIndex index;
    EXPECT_EQ(index.next_number(), 1);
    TempFolder folder;
    write_text_file("vykmat.csv", index_text);
    index = *read_material_index("vykmat.csv");
    EXPECT_EQ(index.next_number(), 18);
    // The members are filled in the order of the columns; the empty fourth one becomes the ;; of
    // the written line.
    MaterialIndexRecord added{index.next_number(), "-", "-", "", "-", "-"};
    index.append(added);
    EXPECT_EQ(format_material_index(index), std::string(index_text) + "18;-;-;;-;-;\n");
    // Numbers need not be consecutive: with 18 gone, 18 is the next one again.
    EXPECT_EQ(index.remove(18), 1);
    EXPECT_EQ(index.next_number(), 18);
    // After the largest long no number is left (not one past it, wrapped round).
    write_text_file("vykmat.csv", "9223372036854775807;a;b;;c;d;\n");
    EXPECT_EQ(read_material_index("vykmat.csv")->next_number(), 0);
}

TEST(MaterialIndex, ReplaceAndRemoveTouchEveryLineOfTheNumberAndNothingElse) {
    TempFolder folder;
    // Number 2 stands on two lines, with a blank line between them and a line without a number
    // after them. replace tells whether it met the number, remove how many lines it took out.
    write_text_file("vykmat.csv", "2;a;b;;x;y;\n\n2;c;d;;x;y;\nnote\n3;e;f;;g;h;\n");
    MaterialIndex index = *read_material_index("vykmat.csv");
    ASSERT_TRUE(index.replace({2, "S", "D", "N", "de", "en"}));
    EXPECT_EQ(format_material_index(index), "2;S;D;N;de;en;\n\n2;S;D;N;de;en;\nnote\n3;e;f;;g;h;\n");
    EXPECT_FALSE(index.replace({9, "", "", "", "", ""}));
    EXPECT_EQ(index.remove(2), 2);
    EXPECT_EQ(format_material_index(index), "\nnote\n3;e;f;;g;h;\n");
    ASSERT_NE(index.find(3), nullptr);
    EXPECT_EQ(index.find(3)->english_name, "h");
    EXPECT_EQ(index.find(2), nullptr);
}

TEST(MaterialIndex, AnIndexWithoutRecordsIsAnEmptyDatabase) {
    TempFolder folder;
    write_text_file("vykmat.csv", "\n\n");
    ReadResult<MaterialIndex> index = read_material_index("vykmat.csv");
    ASSERT_TRUE(index) << index.error().text();
    EXPECT_TRUE(index->records().empty());
    EXPECT_EQ(index->next_number(), 1);
}

TEST(MaterialIndex, ErrorsNameFileAndLine) {
    TempFolder folder;
    ReadResult<MaterialIndex> missing = read_material_index("vykmat.csv");
    ASSERT_FALSE(missing);
    // A missing file has no line to name, so the error carries 0.
    EXPECT_EQ(missing.error().line, 0);
    EXPECT_EQ(missing.error().file, "vykmat.csv");
    // The second number is too large for a long and is refused, not clamped; the good first line
    // shows that lines are counted from 1.
    write_text_file("vykmat.csv", "1;a;b;;c;d;\n99999999999999999999999;a;b;;c;d;\n");
    ReadResult<MaterialIndex> huge = read_material_index("vykmat.csv");
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error().line, 2);
}

TEST(MaterialIndex, TheFileOfAMaterialLiesInTheMatFolder) {
    EXPECT_EQ(database_material_file_path("../../data", 17), "../../data/mat/17.csv");
}

}  // namespace
