/*
 * Exercises the reading and writing of constraint blocks and of load case combinations, mostly as
 * round trips: a text or a set of blocks is written to a temporary folder, read again and
 * compared. Comparing bytes protects the layout of each writer, while comparing blocks protects
 * the values whatever the spacing. A constraint line holds node, DOF, kind and value in that
 * order, and one test checks how several lines on the same DOF are settled. Faulty input has to
 * come back as an error with file, line and message.
 */
#include "formats/constraints_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Files in the writer's own layout read back byte for byte.
TEST(ConstraintsFile, FixturesWriteBackByteIdentical) {
    for (const std::string& path :
         {std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vyki2.txt",
          fixture_path("results/two_hexahedra/vyki2.txt"), fixture_path("vykaexp/hexahedron8/vyki2.txt"),
          fixture_path("vykaexp/mixed/vyki2.txt")}) {
        const auto read = read_constraints(path);
        ASSERT_TRUE(read) << read.error().text();
        // This fixture holds a hand-written "0.00000005", which reads back as the same value.
        if (path.find("hexahedron8") == std::string::npos) {
            EXPECT_EQ(constraints_text(*read), read_text_file(path)) << path;
        }
        // The second round goes through a file and compares blocks instead of bytes, so it also
        // covers the fixture left out of the byte comparison above.
        TempFolder folder;
        ASSERT_TRUE(write_constraints(folder.file("vyki2.txt"), *read));
        const auto again = read_constraints(folder.file("vyki2.txt"));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->blocks, read->blocks);
    }
}

TEST(ConstraintsFile, ReadsHeadersOfLoadCases) {
    const auto read = read_constraints(fixture_path("project/one_block_header/input/vyki2.txt"));
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->blocks.size(), 1u);
    const ConstraintBlock& block = read->blocks[0];
    EXPECT_TRUE(block.has_header);
    EXPECT_EQ(block.load_case, 1);
    EXPECT_EQ(block.mass_flag, 1);
    EXPECT_EQ(block.gravity[1], -9.81);
    EXPECT_EQ(block.name, "Eigengewicht");
    ASSERT_EQ(block.lines.size(), 2u);
    EXPECT_EQ(block.lines[1], (ConstraintLine{1, 2, 2, 0.0}));
    // The header gives the number of lines first, then load case, mass flag, the three gravity
    // components and the name. The 2 is counted from the block's lines.
    EXPECT_EQ(constraint_header_text(block), "2 1 1 0 -9.81 0 Eigengewicht\n");

    const auto two = read_constraints(fixture_path("results/two_hexahedra/vyki2.txt"), 1);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->blocks.size(), 1u);
}

// Six decimals where they give the value back exactly, else the shortest text that does.
TEST(ConstraintsFile, ValuesNeverLoseDigits) {
    // Six decimals would turn 1e-7 into 0.000000 and cut 1.23456789 to 1.234568, so both take the
    // shortest exact text. -2.5e20 is a whole number and keeps the six decimals, however long it
    // gets. Negative zero is written as -0.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{0.0, "7 2 1 0.000000\n"},
                 {100.0, "7 2 1 100.000000\n"},
                 {-0.5, "7 2 1 -0.500000\n"},
                 {0.1, "7 2 1 0.100000\n"},
                 {1e-7, "7 2 1 1e-07\n"},
                 {1.23456789, "7 2 1 1.23456789\n"},
                 {-2.5e20, "7 2 1 -250000000000000000000.000000\n"},
                 {-0.0, "7 2 1 -0\n"}};
    for (const Case& c : cases) {
        const ConstraintLine line{7, 2, 1, c.value};
        EXPECT_EQ(constraint_line_text(line), c.text);
        TempFolder folder;
        Constraints constraints;
        constraints.blocks.push_back(ConstraintBlock{});
        constraints.blocks[0].lines.push_back(line);
        ASSERT_TRUE(write_constraints(folder.file("vyki2.txt"), constraints));
        const auto read = read_constraints(folder.file("vyki2.txt"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->blocks[0].lines[0], line);
        // The sign is checked separately because -0.0 and 0.0 compare equal, so the line
        // comparison above would not notice a lost minus.
        EXPECT_EQ(std::signbit(read->blocks[0].lines[0].value), std::signbit(c.value));
    }
}

// The converters' layouts differ from the program's only in spacing and line
// breaks; every layout reads back to the same lines, small values included.
TEST(ConstraintsFile, ConverterLayoutsKeepTheirColumnsAndLineBreaks) {
    Constraints constraints;
    constraints.blocks.emplace_back();
    constraints.blocks[0].lines = {{3, 1, 2, 0.0}, {12, 2, 1, -100.0}, {5, 3, 1, 1e-7}};
    struct Case {
        // The abaqus_import layout right-aligns node, DOF and kind in columns of 8, 9 and 9
        // characters. The ansys_converter layout puts single blanks between the fields and leaves
        // out the line break after the last line. The value is spelled alike in all three.
        ConstraintsLayout layout;
        const char* text;
    } cases[] = {
        {ConstraintsLayout::program, "3\n3 1 2 0.000000\n12 2 1 -100.000000\n5 3 1 1e-07\n"},
        {ConstraintsLayout::abaqus_import,
         "3\n       3        1        2 0.000000\n      12        2        1 -100.000000\n"
         "       5        3        1 1e-07\n"},
        {ConstraintsLayout::ansys_converter, "3\n3 1 2 0.000000\n12 2 1 -100.000000\n5 3 1 1e-07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(constraints_text(constraints, c.layout), c.text);
        TempFolder folder;
        ASSERT_TRUE(write_constraints(folder.file("vyki2.txt"), constraints, c.layout));
        const auto read = read_constraints(folder.file("vyki2.txt"));
        ASSERT_TRUE(read) << read.error().text();
        EXPECT_EQ(read->blocks, constraints.blocks) << c.text;
    }
}

// An importer keeps the spelling of its input; lines without a text take the value.
TEST(ConstraintsFile, ValueTextsStandInPlaceOfTheirValues) {
    Constraints constraints;
    constraints.blocks.emplace_back();
    ConstraintBlock& block = constraints.blocks[0];
    block.lines = {{1, 1, 2, 0.0}, {12, 1, 1, 25.0}, {12, 3, 1, 0.5}};
    // Two texts stand for three lines: they belong to the lines by position, so the third line has
    // none and its 0.5 is written as 0.500000.
    block.value_texts = {"0", "25."};
    EXPECT_EQ(constraints_text(constraints, ConstraintsLayout::abaqus_import),
              "3\n       1        1        2 0\n      12        1        1 25.\n"
              "      12        3        1 0.500000\n");
    TempFolder folder;
    ASSERT_TRUE(write_constraints(folder.file("vyki2.txt"), constraints, ConstraintsLayout::abaqus_import));
    const auto read = read_constraints(folder.file("vyki2.txt"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->blocks, constraints.blocks);
    // Reading fills in values only, not their spelling. The blocks above still compare equal
    // although one side carries texts, so block equality does not take value_texts into account.
    EXPECT_TRUE(read->blocks[0].value_texts.empty());
}

// The ANSYS conversion's file reads back and is written again byte for byte.
TEST(ConstraintsFile, ConverterFixtureWritesBackByteIdentical) {
    const std::string path = fixture_path("vykans/two_materials_expected/vyki2.txt");
    const auto read = read_constraints(path);
    ASSERT_TRUE(read) << read.error().text();
    // The layout has to be named here: the default one would end the last line with a break that
    // this file does not have.
    EXPECT_EQ(constraints_text(*read, ConstraintsLayout::ansys_converter), read_text_file(path));
}

// Every reader takes a block's lines on one DOF alike: a held DOF stays held whatever
// force stands beside it, before or after (the support carries the force), the
// first of two displacements stays and the later of two forces replaces the earlier.
TEST(ConstraintsFile, EachDofGetsOneConditionAndAHeldOneNoForce) {
    struct Case {
        const char* name;
        std::vector<ConstraintLine> lines;
        std::vector<ConstraintLine> conditions;
        // Forces that fall on a held DOF are not lost but collected here, one per DOF. With forces
        // 1.0 and 2.0 around a support only 2.0 remains, since the later force replaces the
        // earlier one. A second displacement, such as the 0.7 below, is dropped and appears in
        // neither list.
        std::vector<ConstraintLine> held_loads;
    } const cases[] = {
        {"displacement_then_force", {{4, 2, 2, 0.5}, {4, 2, 1, 7.0}}, {{4, 2, 2, 0.5}}, {{4, 2, 1, 7.0}}},
        {"force_then_fixed", {{4, 2, 1, 7.0}, {4, 2, 2, 0.0}}, {{4, 2, 2, 0.0}}, {{4, 2, 1, 7.0}}},
        {"two_forces_on_a_held_dof",
         {{4, 2, 1, 1.0}, {4, 2, 3, 0.0}, {4, 2, 1, 2.0}},
         {{4, 2, 3, 0.0}},
         {{4, 2, 1, 2.0}}},
        {"two_displacements", {{4, 2, 2, 0.5}, {4, 2, 2, 0.7}}, {{4, 2, 2, 0.5}}, {}},
        {"two_forces", {{4, 2, 1, 1.0}, {4, 2, 1, 2.0}}, {{4, 2, 1, 2.0}}, {}},
        // Other DOFs and nodes keep their own conditions, by node and DOF.
        {"neighbours",
         {{9, 1, 1, 3.0}, {4, 3, 2, 0.0}, {4, 1, 1, 5.0}, {9, 1, 2, 0.0}, {4, 3, 1, 6.0}},
         {{4, 1, 1, 5.0}, {4, 3, 2, 0.0}, {9, 1, 2, 0.0}},
         {{4, 3, 1, 6.0}, {9, 1, 1, 3.0}}},
        {"empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConstraintBlock block;
        block.lines = c.lines;
        // Both lists come out ordered by node and DOF, not in file order. In the neighbours case
        // the input starts with node 9, yet node 4 leads both results; its DOF 1 keeps the force
        // 5.0 because only its DOF 3 is held.
        const DofConditions resolved = dof_conditions(block);
        EXPECT_EQ(resolved.lines, c.conditions);
        EXPECT_EQ(resolved.held_loads, c.held_loads);
    }
}

TEST(ConstraintsFile, ErrorsNameFileAndLine) {
    struct Case {
        const char* text;
        long line;
        const char* message_part;
    } cases[] = {
        {"2\n1 1 2 0.0\n", 2, "ends after 1"},
        {"1 1 0 0 0 0 a\n1 1 2 0.0\n1 2 0 0 0 0 b\n1 7 2 0.0\n", 4, "DOF 7"},
        {"1\n0 1 2 0.0\n", 2, "node 0"},
        {"1\n3 1\n", 2, "node, DOF, kind and value"},
        {"1\n3 1 1 inf\n", 2, "finite"},
        {"x\n", 1, "header"},
        {"1 1 0 x 0 0 a\n1 1 2 0.0\n", 1, "header"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        write_text_file(folder.file("vyki2.txt"), c.text);
        const auto read = read_constraints(folder.file("vyki2.txt"));
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().file, folder.file("vyki2.txt"));
        EXPECT_EQ(read.error().line, c.line) << c.text;
        EXPECT_NE(read.error().message.find(c.message_part), std::string::npos) << read.error().message;
    }
    EXPECT_EQ(read_constraints(folder.file("none.txt")).error().line, 0);
    // The converters' single-case layout ends without a line break: still read whole.
    const auto converted = read_constraints(fixture_path("vykans/two_materials_expected/vyki2.txt"));
    ASSERT_TRUE(converted) << converted.error().text();
    EXPECT_EQ(converted->blocks.at(0).lines.size(), 6u);
}

TEST(LoadCaseCombinations, ReadsEachCombinationInItsOrder) {
    const auto read = read_load_case_combinations(fixture_path("results/two_hexahedra/vykloadcase.txt"));
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, (LoadCaseCombinations{{1}, {2, 1}}));
    TempFolder folder;
    write_text_file(folder.file("vykloadcase.txt"), "2\n1\n");
    const auto cut = read_load_case_combinations(folder.file("vykloadcase.txt"));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().line, 2);
}

TEST(LoadCaseCombinations, WrittenOneNumberALineAndReadBack) {
    TempFolder folder;
    const std::string path = folder.file("vykloadcase.txt");
    // The empty combination is written as a lone 0. It therefore keeps its place and reads back as
    // a second, empty entry.
    const LoadCaseCombinations combinations{{1, 3}, {}};
    ASSERT_TRUE(write_load_case_combinations(path, combinations));
    EXPECT_EQ(read_text_file(path), "2\n1\n3\n0\n");
    const auto read = read_load_case_combinations(path);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, combinations);
    EXPECT_EQ(load_case_combinations_text({}), "");
}

}  // namespace
