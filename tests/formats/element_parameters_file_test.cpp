/*
 * Checks the text form of element parameters: a count line, then that many rows of first element,
 * last element and seven values. Text is read into an ElementParameterFile and formatted again,
 * and the two texts or the single values are compared. Broken input must give an error with file
 * and line.
 */
#include "formats/element_parameters_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

TEST(ElementParameterFile, FixtureProjectsReadBackByteIdentical) {
    for (const char* relative :
         {"project/beam_sections/expected/vykelp.txt", "project/plate_pressure/expected/vykelp.txt"}) {
        const std::string path = fixture_path(relative);
        ReadResult<ElementParameterFile> file = read_element_parameter_file(path);
        ASSERT_TRUE(file) << file.error().text();
        // Comparing the text rather than the numbers also fixes the spacing and number style of
        // the writer.
        EXPECT_EQ(format_element_parameter_file(*file), read_text_file(path)) << relative;
    }
}

TEST(ElementParameterFile, ValuesKeepEveryDigitThroughAWriteAndARead) {
    ElementParameterFile file;
    ElementParameterRange beam;
    beam.first = 1;
    beam.last = 10;
    // One third needs 16 digits to come back as the same double, while 833.3 must not grow into
    // 833.29999999999995. The writer therefore has to use as few digits as still read back
    // exactly.
    const double values[7] = {12.3456789, 1.0 / 3.0, 2.5e-7, 833.3, 5, 1406.25, 0};
    std::copy(values, values + 7, beam.values);
    // A range may cover a single element: first and last are then both 11.
    file.rows = {beam, ElementParameterRange{11, 11, {0.5, 0, 0, 0, 0, 0, 0}}};
    const std::string text = format_element_parameter_file(file);
    EXPECT_EQ(text, "2\n1 10 12.3456789 0.3333333333333333 2.5e-07 833.3 5 1406.25 0\n11 11 0.5 0 0 0 0 0 0\n");

    TempFolder folder;
    ASSERT_TRUE(write_element_parameter_file("vykelp.txt", file));
    ReadResult<ElementParameterFile> back = read_element_parameter_file("vykelp.txt");
    ASSERT_TRUE(back) << back.error().text();
    ASSERT_EQ(back->rows.size(), 2u);
    // Exact comparison on purpose, since a tolerance would hide lost digits.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(back->rows[0].values[i], values[i]) << i;
    EXPECT_EQ(back->rows[1].first, 11);
    EXPECT_EQ(format_element_parameter_file(*back), text);
}

TEST(ElementParameterFile, AnEmptyFileHoldsNoRowsAndLinesAfterTheCountedRowsAreNotRead) {
    TempFolder folder;
    // An empty file is no error but reads as zero rows, although the writer expresses the same
    // state as a count line with 0.
    write_text_file("vykelp.txt", "");
    ReadResult<ElementParameterFile> empty = read_element_parameter_file("vykelp.txt");
    ASSERT_TRUE(empty) << empty.error().text();
    EXPECT_TRUE(empty->rows.empty());
    EXPECT_EQ(format_element_parameter_file(*empty), "0\n");

    // The count rules, not the length of the file: with a count of 2 the third row is ignored.
    write_text_file("vykelp.txt", "2\n1 1 1 0 0 0 0 0 0\n2 2 2 0 0 0 0 0 0\n3 3 3 0 0 0 0 0 0\n");
    ReadResult<ElementParameterFile> two = read_element_parameter_file("vykelp.txt");
    ASSERT_TRUE(two) << two.error().text();
    EXPECT_EQ(two->rows.size(), 2u);
}

struct BrokenCase {
    const char* name;
    const char* text;  // nullptr: no file
    // Line the error must name, with 0 for a file that cannot be opened.
    long line;
};

class BrokenElementParameters : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenElementParameters, NamesFileAndLine) {
    TempFolder folder;
    // A null text skips the write, so the reader finds no file.
    if (GetParam().text) write_text_file("vykelp.txt", GetParam().text);
    ReadResult<ElementParameterFile> file = read_element_parameter_file("vykelp.txt");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().file, "vykelp.txt");
    EXPECT_EQ(file.error().line, GetParam().line) << file.error().text();
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenElementParameters,
                         ::testing::Values(BrokenCase{"missing", nullptr, 0}, BrokenCase{"no_count", "rows\n", 1},
                                           BrokenCase{"cut_short", "2\n1 1 1 0 0 0 0 0 0\n", 3},
                                           BrokenCase{"eight_fields", "1\n1 1 1 0 0 0 0 0\n", 2},
                                           BrokenCase{"value_no_number", "2\n1 1 1 0 0 0 0 0 0\n2 2 x 0 0 0 0 0 0\n",
                                                      3},
                                           BrokenCase{"element_no_integer", "1\n1.5 2 1 0 0 0 0 0 0\n", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
