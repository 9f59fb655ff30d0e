#include "formats/material_assignment_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

TEST(MaterialAssignmentFile, ReadsRowsAsTextsAndWritesThemBackUnchanged) {
    TempFolder folder;
    // Overlapping, backward and repeated ranges are the page's business, not the file's.
    const std::string text = "4\n1 100 2 1 0 17.csv\n50 150 2 1 0 4.csv\n251 30 2 1 0 17.csv\n1 500 5 1 0 mat1.csv\n";
    write_text_file("vykmat.txt", text);
    ReadResult<MaterialAssignmentFile> file = read_material_assignment_file("vykmat.txt");
    ASSERT_TRUE(file) << file.error().text();
    ASSERT_EQ(file->lines.size(), 4u);
    const MaterialAssignmentLine& row = file->lines[3];
    EXPECT_EQ(row.first_element, "1");
    EXPECT_EQ(row.last_element, "500");
    EXPECT_EQ(row.integration_order, "5");
    EXPECT_EQ(row.part, "1");
    EXPECT_EQ(row.law, "0");
    EXPECT_EQ(row.material_file, "mat1.csv");
    EXPECT_EQ(format_material_assignment_file(*file), text);

    ASSERT_TRUE(write_material_assignment_file("copy.txt", *file));
    EXPECT_EQ(read_text_file("copy.txt"), text);
}

// The leading "../../" climbs from the fixture folder to the bundled examples. A file that cannot
// be read ends the test at once, while a difference in bytes is reported by name and the loop goes
// on.
TEST(MaterialAssignmentFile, BundledAndFixtureProjectsReadBackByteIdentical) {
    for (const char* relative : {"../../examples/cantilever/vykmat.txt", "project/beam_sections/expected/vykmat.txt",
                                 "project/empty/expected/vykmat.txt", "project/old_single_case/expected/vykmat.txt"}) {
        const std::string path = fixture_path(relative);
        ReadResult<MaterialAssignmentFile> file = read_material_assignment_file(path);
        ASSERT_TRUE(file) << file.error().text();
        EXPECT_EQ(format_material_assignment_file(*file), read_text_file(path)) << relative;
    }
}

// The reader must accept both departures from the usual layout. Writing the result back takes the
// same layout argument again, as the default layout ends its last line with a break.
TEST(MaterialAssignmentFile, TheConverterLayoutHasABlankAfterTheCountAndNoFinalLineBreak) {
    MaterialAssignmentFile file;
    file.lines = {{"1", "1", "5", "1", "0", "mat1.csv"}, {"2", "3", "5", "1", "0", "mat2.csv"}};
    const std::string text = format_material_assignment_file(file, MaterialAssignmentLayout::ansys_converter);
    EXPECT_EQ(text, "2 \n1 1 5 1 0 mat1.csv\n2 3 5 1 0 mat2.csv");
    TempFolder folder;
    write_text_file("vykmat.txt", text);
    ReadResult<MaterialAssignmentFile> back = read_material_assignment_file("vykmat.txt");
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(format_material_assignment_file(*back, MaterialAssignmentLayout::ansys_converter), text);
    // An empty table is the single line "0".
    EXPECT_EQ(format_material_assignment_file(MaterialAssignmentFile{}), "0\n");
}

TEST(MaterialAssignmentFile, ExtraWordsAndLinesAreIgnored) {
    TempFolder folder;
    write_text_file("vykmat.txt", "1 rows\n1 10 2 1 0 m.csv extra\nmore text\n");
    ReadResult<MaterialAssignmentFile> file = read_material_assignment_file("vykmat.txt");
    ASSERT_TRUE(file) << file.error().text();
    ASSERT_EQ(file->lines.size(), 1u);
    EXPECT_EQ(file->lines[0].material_file, "m.csv");
}

// A broken table with everything the reader must report about it: the fault, its line and how far
// reading had come.
struct BrokenAssignmentCase {
    const char* name;
    const char* text;  // nullptr: no file
    MaterialAssignmentFault fault;
    long line;
    // Complete rows read before the fault; the broken row itself is not counted.
    std::size_t rows_before;
    long count;  // the row count of line 1, 0 when none was read
};

class BrokenAssignment : public ::testing::TestWithParam<BrokenAssignmentCase> {};

// The error must repeat the path exactly as it was passed in. The stop is filled through an
// optional pointer, and the other tests read without it.
TEST_P(BrokenAssignment, NamesFileLineAndFault) {
    const BrokenAssignmentCase& c = GetParam();
    TempFolder folder;
    if (c.text) write_text_file("vykmat.txt", c.text);
    MaterialAssignmentStop stop;
    ReadResult<MaterialAssignmentFile> file = read_material_assignment_file("vykmat.txt", &stop);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().file, "vykmat.txt");
    EXPECT_EQ(file.error().line, c.line);
    EXPECT_EQ(stop.fault, c.fault);
    EXPECT_EQ(stop.lines_before.size(), c.rows_before);
    EXPECT_EQ(stop.count, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenAssignment,
    ::testing::Values(BrokenAssignmentCase{"missing", nullptr, MaterialAssignmentFault::missing_or_empty, 0, 0, 0},
                      BrokenAssignmentCase{"empty", "", MaterialAssignmentFault::missing_or_empty, 1, 0, 0},
                      BrokenAssignmentCase{"no_count", "rows\n1 10 2 1 0 m.csv\n", MaterialAssignmentFault::no_count, 1,
                                           0, 0},
                      BrokenAssignmentCase{"negative_count", "-1\n", MaterialAssignmentFault::no_count, 1, 0, 0},
                      BrokenAssignmentCase{"cut_short", "3\n1 5 2 1 0 m.csv\n6 9 2 1 0 m.csv\n",
                                           MaterialAssignmentFault::cut_short, 4, 2, 3},
                      BrokenAssignmentCase{"five_fields", "2\n1 5 2 1 0 m.csv\n6 10 2 1 0\n",
                                           MaterialAssignmentFault::short_row, 3, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialRanges, ReadsTheNumbersOfEveryRow) {
    TempFolder folder;
    write_text_file("vykmat.txt", "2\n1 100 2 1 0 17.csv\n101 250 3 2 1 4.csv\n");
    ReadResult<std::vector<MaterialRange>> ranges = read_material_ranges("vykmat.txt");
    ASSERT_TRUE(ranges) << ranges.error().text();
    ASSERT_EQ(ranges->size(), 2u);
    const MaterialRange& r = (*ranges)[1];
    EXPECT_EQ(r.first, 101);
    EXPECT_EQ(r.last, 250);
    EXPECT_EQ(r.integration_order, 3);
    EXPECT_EQ(r.part, 2);
    EXPECT_EQ(r.law, 1);
    EXPECT_EQ(r.material_file, "4.csv");
}

TEST(MaterialRanges, AFieldThatIsNoWholeNumberNamesItsLine) {
    TempFolder folder;
    for (const char* bad : {"x", "2.5", "99999999999"}) {
        write_text_file("vykmat.txt", std::string("2\n1 10 2 1 0 a.csv\n11 20 ") + bad + " 1 0 b.csv\n");
        ReadResult<std::vector<MaterialRange>> ranges = read_material_ranges("vykmat.txt");
        ASSERT_FALSE(ranges) << bad;
        EXPECT_EQ(ranges.error().line, 3) << bad;
        EXPECT_NE(ranges.error().text().find("vykmat.txt:3:"), std::string::npos) << ranges.error().text();
    }
}

// The extension is optional, so "4" counts as well as "17.csv". Digits in front are not enough:
// "17mat.csv" is refused.
TEST(DatabaseMaterialNumber, OnlyADecimalNameWithoutMatIsADatabaseMaterial) {
    struct Case {
        const char* name;
        bool database;
        long number;
    };
    for (const Case& c : {Case{"17.csv", true, 17}, Case{"4", true, 4}, Case{"mat1.csv", false, 0},
                          Case{"17mat.csv", false, 0}, Case{"steel.csv", false, 0}, Case{"", false, 0}}) {
        long number = 0;
        EXPECT_EQ(database_material_number(c.name, number), c.database) << c.name;
        // The number means something only when the call returned true, so it is not checked for
        // refused names.
        if (c.database) {
            EXPECT_EQ(number, c.number) << c.name;
        }
    }
}

}  // namespace
