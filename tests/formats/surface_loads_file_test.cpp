/*
 * Checks how surface loads are read from and written to text, first a single row, then the face
 * tables, then whole files made of blocks. The row tests run once per entry of a type table and
 * build their text from its counts. The file tests take a fixture or text from a temporary folder,
 * read it into blocks, write those out and compare bytes, blocks or both. A model travels with
 * these calls, because its element count, node count and type lookup decide how a row is split and
 * which numbers are valid.
 */
#include "formats/element_types.h"
#include "formats/surface_loads_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One element of `type` in a model of 20 nodes.
SurfaceLoadModel one_element(int type) {
    SurfaceLoadModel model;
    model.element_count = 1;
    model.node_count = 20;
    // Captured by value, because the lambda lives on in the returned model after the parameter is
    // gone. The element number is ignored.
    model.element_type = [type](long) { return type; };
    return model;
}

// Puts a blank before each number, so the result can be appended directly: numbers(1, 3) gives " 1
// 2 3". A count of zero or less gives an empty text.
std::string numbers(int from, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += " " + std::to_string(from + k);
    return text;
}

// Every element type with faces and what its surface-load row carries after the
// element number: load values, then node numbers.
struct RowCase {
    int type;
    // At most 3, since values() has three texts to choose from.
    int load_values;
    // At most 20, the node count of one_element(), or the numbers built from it would leave the
    // valid range. With 0 the row ends after its load values.
    int nodes;
};
const RowCase row_cases[] = {
    {1, 3, 4},  {3, 0, 0},  {6, 0, 0},  {7, 2, 3},  {8, 2, 3},  {10, 3, 8}, {11, 2, 4},
    {12, 2, 4}, {14, 2, 3}, {15, 2, 3}, {16, 1, 6}, {17, 1, 3}, {18, 1, 6}, {19, 1, 16},
    {20, 1, 8}, {21, 1, 8}, {22, 1, 6}, {23, 1, 8}, {24, 1, 6},
};

class RowsOfEveryType : public ::testing::TestWithParam<RowCase> {
protected:
    // Parses the line as a row of the current type and also checks that a reason is given exactly
    // when the row is refused, so each call tests both outputs.
    bool accepted(const std::string& line) {
        SurfaceLoadRow row;
        std::string why;
        const bool ok = parse_surface_load_row(line, one_element(GetParam().type), row, why);
        EXPECT_EQ(ok, why.empty()) << line;
        return ok;
    }
    // values(2) gives " 2.5 0.0". The first piece is four characters long with its blank, and the
    // substr(4) calls in the test below rely on that to swap it for something else.
    std::string values(int count) {
        const char* v[] = {" 2.5", " 0.0", " 0.0"};
        std::string text;
        for (int k = 0; k < count; ++k) text += v[k];
        return text;
    }
};

// The accepted and refused shapes of a row: the condition display, the export
// converter and the renumbering all read rows through here.
TEST_P(RowsOfEveryType, AcceptsTheFullRowAndRefusesBrokenOnes) {
    const RowCase& c = GetParam();
    EXPECT_TRUE(accepted("1" + values(c.load_values) + numbers(1, c.nodes) + " \n"));
    // Text behind the last expected node is ignored. The 99 is above the model's 20 nodes and
    // still does no harm, because the row is already complete.
    EXPECT_TRUE(accepted("1" + values(c.load_values) + numbers(1, c.nodes) + " 99 remark\n"));
    // The model has element 1 alone, so 2 and 0 are the nearest numbers outside the range on
    // either side.
    EXPECT_FALSE(accepted("2" + values(c.load_values) + numbers(1, c.nodes) + "\n"));
    EXPECT_FALSE(accepted("0" + values(c.load_values) + numbers(1, c.nodes) + "\n"));
    EXPECT_FALSE(accepted("x 2.5\n"));
    // Types without nodes must stay out of here: numbers(1, -1) is empty, which leaves the bare
    // row "1", and that row is valid for them.
    if (c.nodes > 0) {
        EXPECT_FALSE(accepted("1" + values(c.load_values) + numbers(1, c.nodes - 1) + "\n"));
        // The last node is replaced by 21, one above the node count, then by 0, one below the
        // first node, then by a fraction. The number of entries stays right, so the refusal comes
        // from the value itself.
        EXPECT_FALSE(accepted("1" + values(c.load_values) + numbers(1, c.nodes - 1) + " 21\n"));
        EXPECT_FALSE(accepted("1" + values(c.load_values) + numbers(1, c.nodes - 1) + " 0\n"));
        EXPECT_FALSE(accepted("1" + values(c.load_values) + numbers(1, c.nodes - 1) + " 3.5\n"));
    }
    if (c.load_values > 0) {
        // Replaces the first load and keeps the rest, for type 1 "1 nan 0.0 0.0 1 2 3 4". The
        // usual C++ conversions accept "nan" as a number, so it has to be refused separately.
        EXPECT_FALSE(accepted("1 nan" + values(c.load_values).substr(4) + numbers(1, c.nodes) + "\n"));
        EXPECT_FALSE(accepted("1 p" + values(c.load_values).substr(4) + numbers(1, c.nodes) + "\n"));
        EXPECT_FALSE(accepted("1\n"));
    } else {
        EXPECT_TRUE(accepted("1\n"));
    }
}

// What the writer puts in a row reads back to the same row, for every type.
TEST_P(RowsOfEveryType, WrittenRowReadsBack) {
    const RowCase& c = GetParam();
    SurfaceLoadRow row;
    row.element = 1;
    // Only the loads the type's row carries are set. A tangential value on a type with one load
    // would have no place in the text, and the comparison at the end would fail.
    if (c.load_values > 0) row.pressure = -0.0172413793;
    // Would become zero if written with a fixed six decimals.
    if (c.load_values > 1) row.tangential1 = 1e-12;
    if (c.load_values > 2) row.tangential2 = 3.0;
    // Counts down from the highest valid node, for four nodes 20 19 18 17, so a reader or writer
    // that sorted the nodes would be noticed.
    for (int k = 0; k < c.nodes; ++k) row.nodes.push_back(20 - k);
    SurfaceLoadRow back;
    std::string why;
    ASSERT_TRUE(parse_surface_load_row(surface_load_row_text(row, c.type), one_element(c.type), back, why)) << why;
    EXPECT_EQ(back, row);
}

// The rows carry one face or edge of the type (plates: the whole element).
TEST_P(RowsOfEveryType, RowNodesAreAFaceOrTheElement) {
    const RowCase& c = GetParam();
    const SurfaceRowLayout layout = surface_row_layout(c.type);
    EXPECT_EQ(layout.load_values, c.load_values);
    EXPECT_EQ(layout.node_count, c.nodes);
    ASSERT_FALSE(element_faces(c.type).empty());
    if (c.nodes == 0) return;
    // Here the row lists the nodes of the whole element, so its length is compared with the
    // element and not with a face.
    if (layout.element_nodes) {
        EXPECT_EQ(c.nodes, element_node_count(c.type));
        return;
    }
    // One face or edge of matching size is enough, since the faces of a type may differ in size.
    bool found = false;
    for (const ElementFace& face : element_faces(c.type))
        found = found || static_cast<int>(face.nodes.size()) == c.nodes;
    EXPECT_TRUE(found);
}

// The type number becomes the test name, as in type_10. GoogleTest needs unique names, so a type
// may stand in row_cases only once.
INSTANTIATE_TEST_SUITE_P(Types, RowsOfEveryType, ::testing::ValuesIn(row_cases),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return "type_" + std::to_string(info.param.type);
                         });

// Face node tables: positions lie within the element, are distinct, the corners
// come first and the numbering runs without gaps.
TEST(ElementFaces, TablesAreConsistent) {
    // The range also takes in numbers without faces; their list is empty and the inner loop does
    // nothing.
    for (int type = 0; type <= 30; ++type) {
        const std::vector<ElementFace>& faces = element_faces(type);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const ElementFace& f = faces[i];
            // A face's number is its index in the list, counted from zero.
            EXPECT_EQ(f.number, static_cast<int>(i)) << type;
            EXPECT_GE(static_cast<int>(f.nodes.size()), f.corner_count) << type;
            // An edge of order 1 has two nodes, one of order 2 has three.
            if (f.edge) {
                EXPECT_EQ(static_cast<int>(f.nodes.size()), f.order + 1) << type << " edge " << i;
            }
            // std::unique finds only neighbouring duplicates, so a copy is sorted first; the
            // table's own order carries meaning. If nothing is dropped, unique returns the end.
            std::vector<int> sorted = f.nodes;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << type << " face " << i;
            for (int n : f.nodes) {
                EXPECT_GE(n, 0);
                EXPECT_LT(n, element_node_count(type)) << type << " face " << i;
            }
        }
    }
    // Fixed samples of the order round a face, which the loop above can't check: a swapped pair
    // would still be distinct and in range. Positions count from zero, so {2, 6, 5, 1} means the
    // element's third, seventh, sixth and second node.
    EXPECT_EQ(element_faces(1)[2].nodes, std::vector<int>({2, 6, 5, 1}));
    EXPECT_EQ(element_faces(19)[1].nodes, std::vector<int>({0, 12, 4, 8}));
    EXPECT_EQ(element_faces(22)[8].nodes, std::vector<int>({0, 6}));
    EXPECT_TRUE(element_faces(2).empty());
    EXPECT_TRUE(element_faces(13).empty());
}

// Two hexahedra, the model of the display fixture.
SurfaceLoadModel two_hexahedra() {
    SurfaceLoadModel model;
    model.element_count = 2;
    model.node_count = 12;
    model.element_type = [](long) { return 1; };
    return model;
}

TEST(SurfaceLoadsFile, ReadsBlocksWithTheirCasesAndNames) {
    const auto loads = read_surface_loads(fixture_path("results/two_hexahedra/vyki5.txt"), two_hexahedra());
    ASSERT_TRUE(loads) << loads.error().text();
    ASSERT_EQ(loads->blocks.size(), 2u);
    EXPECT_EQ(loads->blocks[1].load_case, 2);
    EXPECT_EQ(loads->blocks[1].name, "Lastfall_2");
    ASSERT_EQ(loads->blocks[1].rows.size(), 2u);
    EXPECT_EQ(loads->blocks[1].rows[0].nodes, std::vector<long>({1, 4, 8, 5}));
    // The result points into the blocks themselves and isn't a copy; a case that doesn't occur
    // gives a null pointer.
    EXPECT_EQ(loads->find_case(2), &loads->blocks[1]);
    EXPECT_EQ(loads->find_case(3), nullptr);
    // With 1 as the last argument, the same file yields one block instead of two.
    const auto first = read_surface_loads(fixture_path("results/two_hexahedra/vyki5.txt"), two_hexahedra(), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->blocks.size(), 1u);
}

// Files in the writer's own layout read back byte for byte.
TEST(SurfaceLoadsFile, FixturesWriteBackByteIdentical) {
    struct Fixture {
        const char* path;
        int type;
        long nodes;
    } fixtures[] = {{"results/two_hexahedra/vyki5.txt", 1, 12},
                    {"vykaexp/hexahedron8/vyki5.txt", 1, 8},
                    {"vykaexp/hexahedron20/vyki5.txt", 10, 20},
                    {"vykaexp/tetrahedron10/vyki5.txt", 16, 10},
                    {"vykaexp/mixed/vyki5.txt", 1, 9}};
    for (const Fixture& f : fixtures) {
        SurfaceLoadModel model;
        model.element_count = 2;
        model.node_count = f.nodes;
        model.element_type = [&f](long) { return f.type; };
        const auto loads = read_surface_loads(fixture_path(f.path), model);
        ASSERT_TRUE(loads) << loads.error().text();
        TempFolder folder;
        ASSERT_TRUE(write_surface_loads(folder.file("vyki5.txt"), *loads, model));
        EXPECT_EQ(read_text_file(folder.file("vyki5.txt")), read_text_file(fixture_path(f.path))) << f.path;
        const auto again = read_surface_loads(folder.file("vyki5.txt"), model);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->blocks, loads->blocks);
    }
}

TEST(SurfaceLoadsFile, WritesTheLayoutOfEachHeaderAndPlateRow) {
    SurfaceLoadModel model = one_element(20);
    SurfaceLoads loads;
    SurfaceLoadRow row;
    row.element = 1;
    row.pressure = 2.5;
    row.nodes = {1, 2, 3, 4, 5, 6, 7, 8};
    loads.blocks.push_back({0, "", {row}});
    // Case 0 without a name leaves the count alone in the header. This type's row has two blanks
    // before the nodes and none at the end.
    EXPECT_EQ(surface_loads_text(loads, model), "1\n1 2.5  1 2 3 4 5 6 7 8\n");
    loads.blocks[0].load_case = 3;
    loads.blocks[0].name = "Druck";
    // A block without rows still gets its header, "0 4", and the missing name leaves no blank
    // behind the case.
    loads.blocks.push_back({4, "", {}});
    EXPECT_EQ(surface_loads_text(loads, model), "1 3 Druck\n1 2.5  1 2 3 4 5 6 7 8\n0 4\n");
    EXPECT_EQ(surface_loads_text(loads, model, SurfaceLoadsLayout::group_pressures),
              "1  3 Druck\n1 2.5 1 2 3 4 5 6 7 8\n0  4\n");
}

// The converters write six decimals where they are exact, "0." for an unused
// tangential value and no blank behind the last node; every layout reads back to
// the same rows, a tiny pressure included.
TEST(SurfaceLoadsFile, ConverterLayoutsKeepSixDecimalsAndSmallValues) {
    struct Case {
        int type;
        SurfaceLoadsLayout layout;
        const char* text;
    } cases[] = {
        {1, SurfaceLoadsLayout::program, "2\n1 2.5 0.0 0.0 1 2 6 5 \n1 2.5e-09 0.0 0.0 1 2 6 5 \n"},
        {1, SurfaceLoadsLayout::abaqus_import, "2\n1 2.500000 0. 0. 1 2 6 5\n1 2.5e-09 0. 0. 1 2 6 5\n"},
        {17, SurfaceLoadsLayout::abaqus_import, "2\n1 2.500000 1 2 6\n1 2.5e-09 1 2 6\n"},
        {16, SurfaceLoadsLayout::ansys_converter, "2\n1 2.500000 1 2 6 5 9 8\n1 2.5e-09 1 2 6 5 9 8"},
        {18, SurfaceLoadsLayout::group_pressures, "2\n1 2.5 1 2 6 5 9 8\n1 2.5e-09 1 2 6 5 9 8\n"},
    };
    for (const Case& c : cases) {
        const SurfaceLoadModel model = one_element(c.type);
        const std::size_t nodes = static_cast<std::size_t>(surface_row_layout(c.type).node_count);
        SurfaceLoadRow row;
        row.element = 1;
        row.pressure = 2.5;
        row.nodes = {1, 2, 6, 5, 9, 8};
        // Meant to shorten: 4 nodes leave 1 2 6 5 and 3 leave 1 2 6. A type with more than six
        // would be padded with zeros, which are no valid node numbers.
        row.nodes.resize(nodes);  // the first nodes the type's row carries
        SurfaceLoadRow tiny = row;
        // Six decimals would turn this into 0.000000, so the expected texts switch to 2.5e-09 for
        // this row while 2.5 stays 2.500000.
        tiny.pressure = 2.5e-9;
        SurfaceLoads loads;
        loads.blocks.push_back({0, "", {row, tiny}});
        // The bytes differ by layout down to the end of the file: the ansys_converter text has no
        // line break after its last row, and the reader below must still accept that row.
        EXPECT_EQ(surface_loads_text(loads, model, c.layout), c.text);
        TempFolder folder;
        ASSERT_TRUE(write_surface_loads(folder.file("vyki5.txt"), loads, model, c.layout));
        const auto read = read_surface_loads(folder.file("vyki5.txt"), model);
        ASSERT_TRUE(read) << read.error().text();
        EXPECT_EQ(read->blocks, loads.blocks) << c.text;
    }
}

// The solver sizes its arrays by the first block's count before it knows the model:
// in every layout a program writes, that count is the first block's rows, and the
// whole file reads back to the blocks written.
TEST(SurfaceLoadsFile, EveryWrittenLayoutGivesTheSolverItsFirstCount) {
    const SurfaceLoadModel model = one_element(1);
    SurfaceLoadRow row;
    row.element = 1;
    row.pressure = -0.5;
    row.nodes = {1, 2, 6, 5};
    SurfaceLoads loads;
    // Two rows, then one: the expected first count of 2 can't be confused with the total of 3.
    loads.blocks.push_back({3, "Druck", {row, row}});
    loads.blocks.push_back({4, "Sog", {row}});
    SurfaceLoads single;
    single.blocks.push_back({0, "", {row, row, row}});
    for (SurfaceLoadsLayout layout : {SurfaceLoadsLayout::program, SurfaceLoadsLayout::abaqus_import,
                                      SurfaceLoadsLayout::ansys_converter, SurfaceLoadsLayout::group_pressures}) {
        for (const SurfaceLoads* written : {&loads, &single}) {
            const std::string name =
                "layout " + std::to_string(static_cast<int>(layout)) + ", " + std::to_string(written->blocks.size());
            TempFolder folder;
            ASSERT_TRUE(write_surface_loads(folder.file("vyki5.txt"), *written, model, layout)) << name;
            const auto count = read_first_surface_load_count(folder.file("vyki5.txt"));
            ASSERT_TRUE(count) << name << ": " << count.error().text();
            EXPECT_EQ(*count, static_cast<long>(written->blocks[0].rows.size())) << name;
            const auto read = read_surface_loads(folder.file("vyki5.txt"), model);
            ASSERT_TRUE(read) << name << ": " << read.error().text();
            EXPECT_EQ(read->blocks, written->blocks) << name;
        }
    }
}

// The importers' files read back and are written again byte for byte.
TEST(SurfaceLoadsFile, ConverterFixturesWriteBackByteIdentical) {
    struct Fixture {
        const char* path;
        SurfaceLoadsLayout layout;
        std::vector<int> types;  // of elements 1, 2, ...
        long nodes;
    } fixtures[] = {{"vykainp/hex8/vyki5.txt", SurfaceLoadsLayout::abaqus_import, {1, 1}, 12},
                    {"vykainp/tet4/vyki5.txt", SurfaceLoadsLayout::abaqus_import, {17, 17}, 5},
                    {"vykans/two_materials_expected/vyki5.txt", SurfaceLoadsLayout::ansys_converter, {16, 16, 17}, 15}};
    for (const Fixture& f : fixtures) {
        SurfaceLoadModel model;
        model.element_count = static_cast<long>(f.types.size());
        model.node_count = f.nodes;
        // Elements count from 1 and the list from 0, so element 3 takes types[2]. The lookup has
        // no range check and relies on being asked only for elements 1 to element_count.
        model.element_type = [&f](long element) { return f.types[static_cast<std::size_t>(element - 1)]; };
        const auto loads = read_surface_loads(fixture_path(f.path), model);
        ASSERT_TRUE(loads) << loads.error().text();
        EXPECT_EQ(surface_loads_text(*loads, model, f.layout), read_text_file(fixture_path(f.path))) << f.path;
    }
}

TEST(SurfaceLoadsFile, ARemarkAfterTheCountIsNoLoadCase) {
    TempFolder folder;
    // The word after the count is not a number, so the case stays 0 and the name empty. The blank
    // line is skipped, and "0 2" opens a second block without rows for case 2.
    write_text_file(folder.file("vyki5.txt"), "0 surface loads via VYKG\n\n0 2\n");
    const auto loads = read_surface_loads(folder.file("vyki5.txt"), two_hexahedra());
    ASSERT_TRUE(loads);
    ASSERT_EQ(loads->blocks.size(), 2u);
    EXPECT_EQ(loads->blocks[0].load_case, 0);
    EXPECT_EQ(loads->blocks[0].name, "");
    EXPECT_EQ(loads->blocks[1].load_case, 2);
}

TEST(SurfaceLoadsFile, ErrorsNameFileAndLine) {
    struct Case {
        const char* text;
        long line;
        const char* message_part;
    } cases[] = {
        {"2\n1 1.0 0.0 0.0 1 2 3 4\n", 2, "ends after 1"},
        {"1 1 a\n1 1.0 0.0 0.0 1 2 3 4\n1 2 b\n2 1.0 0.0 0.0 1 2 3 99\n", 4, "node 99"},
        {"x\n", 1, "row count"},
        {"-1\n", 1, "row count"},
        {"1\n3 1.0 0.0 0.0 1 2 3 4\n", 2, "element 3"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        write_text_file(folder.file("vyki5.txt"), c.text);
        const auto loads = read_surface_loads(folder.file("vyki5.txt"), two_hexahedra());
        ASSERT_FALSE(loads) << c.text;
        EXPECT_EQ(loads.error().file, folder.file("vyki5.txt"));
        EXPECT_EQ(loads.error().line, c.line) << c.text;
        EXPECT_NE(loads.error().message.find(c.message_part), std::string::npos) << loads.error().message;
    }
    const auto missing = read_surface_loads(folder.file("none.txt"), two_hexahedra());
    ASSERT_FALSE(missing);
    // A file that can't be opened has no line to point to, hence 0.
    EXPECT_EQ(missing.error().line, 0);
}

}  // namespace

namespace {

TEST(SurfaceLoadsFile, FirstCountSizesBeforeTheModelIsKnown) {
    TempFolder folder;
    struct Case {
        const char* text;
        bool ok;
        long count;
    } cases[] = {{"", true, 0}, {"\n3 1 Druck\n", true, 3}, {"7\n", true, 7}, {"x\n", false, 0}, {"-2\n", false, 0}};
    // An empty file counts as zero loads and a leading blank line is skipped, while a word or a
    // negative count is an error.
    for (const Case& c : cases) {
        write_text_file(folder.file("vyki5.txt"), c.text);
        const auto count = read_first_surface_load_count(folder.file("vyki5.txt"));
        ASSERT_EQ(count.ok(), c.ok) << c.text;
        // A failed result holds no count to compare, so it is dereferenced only on success.
        if (c.ok) {
            EXPECT_EQ(*count, c.count) << c.text;
        }
    }
    // Unlike an empty file, a missing one is a failure.
    EXPECT_FALSE(read_first_surface_load_count(folder.file("none.txt")));
}

}  // namespace
