// The files the imports take over line for line, read by the readers of the files
// they become: a single-case constraints or surface-load file as load case 1, and the
// structure part of a mapped-mesher input as a structure file.
#include "formats/block_copies.h"

#include "formats/constraints_file.h"
#include "formats/mapped_mesher_input.h"
#include "formats/structure_file.h"
#include "formats/surface_loads_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BlockCopies, ASingleCaseConstraintsFileReadsBackAsLoadCaseOne) {
    struct Case {
        const char* name;
        const char* single;
        std::vector<ConstraintLine> lines;
    };
    // The count on the first line decides how much belongs to the load case: with a count of 1 the
    // word "rest" behind the last line is dropped. A count of 0 still has to give a block with a
    // header, only without lines.
    const Case cases[] = {
        {"three lines", "3\n1 1 2 0.0\n1 2 2 0\n7 2 1 100.5\n", {{1, 1, 2, 0}, {1, 2, 2, 0}, {7, 2, 1, 100.5}}},
        {"no lines", "0\n", {}},
        {"a last line without a break, lines behind the count", "1\n4 3 1 -2.5e-3\nrest", {{4, 3, 1, -2.5e-3}}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        write_text_file(folder.file("in.txt"), c.single);
        const BlockCopy copy = copy_single_case_as_load_case(folder.file("in.txt"), folder.file("vyki2.txt"),
                                                             SingleCaseKind::constraints, "Loadcase_1");
        ASSERT_EQ(copy.fault, BlockCopyFault::none) << c.name;
        // The single-case input has no load case header, so the number 1 and the name checked
        // below can only come from the copy.
        const ReadResult<Constraints> read = read_constraints(folder.file("vyki2.txt"));
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().text();
        ASSERT_EQ(read->blocks.size(), 1u) << c.name;
        const ConstraintBlock& block = read->blocks[0];
        EXPECT_TRUE(block.has_header) << c.name;
        EXPECT_EQ(block.load_case, 1) << c.name;
        EXPECT_EQ(block.name, "Loadcase_1") << c.name;
        EXPECT_EQ(block.lines, c.lines) << c.name;
    }
}

TEST(BlockCopies, ASingleCaseSurfaceLoadFileReadsBackAsLoadCaseOne) {
    // The surface-load reader takes the model's sizes along with the file. Elements 3 and 4 and
    // nodes 1 to 8 in the input lie within the 4 elements and 12 nodes given here.
    SurfaceLoadModel model;
    model.element_count = 4;
    model.node_count = 12;
    model.element_type = [](long) { return 1; };
    TempFolder folder;
    // The input is deliberately uneven: a remark behind the count and a trailing blank on just one
    // row must not change what is read.
    write_text_file(folder.file("in.txt"), "2 remark\n4 2.5 0.0 0.0 1 2 6 5 \n3 -1e-06 0.5 0 5 6 7 8\n");
    const BlockCopy copy = copy_single_case_as_load_case(folder.file("in.txt"), folder.file("vyki5.txt"),
                                                         SingleCaseKind::surface_loads, "Lastfall_1");
    ASSERT_EQ(copy.fault, BlockCopyFault::none);
    const auto read = read_surface_loads(folder.file("vyki5.txt"), model);
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->blocks.size(), 1u);
    EXPECT_EQ(read->blocks[0].load_case, 1);
    EXPECT_EQ(read->blocks[0].name, "Lastfall_1");
    ASSERT_EQ(read->blocks[0].rows.size(), 2u);
    // Exact comparison holds because the same decimal text converts to the same double; a copy
    // that rounded the value would fail here.
    EXPECT_EQ(read->blocks[0].rows[1].pressure, -1e-06);
    EXPECT_EQ(read->blocks[0].rows[1].tangential1, 0.5);
    EXPECT_EQ(read->blocks[0].rows[1].nodes, (std::vector<long>{5, 6, 7, 8}));
    // The count is also read on its own from the copied file, and has to find the 2 behind the
    // header the copy put in.
    const auto first = read_first_surface_load_count(folder.file("vyki5.txt"));
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 2);
}

// What the mapped mesher's panel writes, cut back to its structure by the import of
// superelements, is the structure it was written from.
TEST(BlockCopies, TheStructureOfAWrittenMappedMesherInputReadsBackWhole) {
    // Two hexahedra share the face of nodes 2, 3, 6 and 7. The 36 in the first line matches 12
    // nodes with 3 degrees of freedom each.
    const std::string structure =
        "3 12 2 36 1 0 0 0 0\n"
        "1 3 0 0 0\n2 3 1 0 0\n3 3 1 1 0\n4 3 0 1 0\n5 3 0 0 1\n6 3 1 0 1\n7 3 1 1 1\n8 3 0 1 1\n"
        "9 3 2 0 0\n10 3 2 1 0\n11 3 2 0 1\n12 3 2 1 1\n"
        "1 1\n1 2 3 4 5 6 7 8\n2 1\n2 9 10 3 6 11 12 7\n1 2 210000 0.3 2\n";
    // One rule spans elements 1 to 2. Its text goes into the mesher input behind the structure,
    // and none of it may turn up in the file cut back below.
    std::vector<MeshRuleText> rules(1);
    rules[0].from = "1";
    rules[0].till = "2";
    rules[0].target_type = "1";
    for (int d = 0; d < 3; ++d) {
        rules[0].count[d] = "2";
        rules[0].division[d] = "E";
    }
    TempFolder folder;
    ASSERT_TRUE(write_mapped_mesher_input(folder.file("vykni.txt"), structure, rules, 2));
    const BlockCopy copy = copy_mapped_mesher_structure(folder.file("vykni.txt"), folder.file("vyki1.txt"));
    ASSERT_EQ(copy.fault, BlockCopyFault::none);
    // The byte comparison catches changes in spacing or line breaks that the comparison of parsed
    // structures further down would not notice.
    EXPECT_EQ(read_text_file(folder.file("vyki1.txt")), structure);
    const ReadResult<StructureFile> read = read_structure_file(folder.file("vyki1.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    const ReadResult<StructureFile> original = parse_structure_file(structure, "vyki1.txt");
    ASSERT_TRUE(original.ok());
    EXPECT_TRUE(*read == *original);
}

}  // namespace
