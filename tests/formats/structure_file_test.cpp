/*
 * Checks the text file that describes a finite element structure: a header line, node lines, two
 * lines per element and material set lines. It is read from memory, from disk or record by record
 * into a sink, and the tests require matching results and error lines of these ways. The writers
 * are held to one reference, the text made from a whole StructureFile, which must parse back to an
 * equal value. Further tests cover damaged input, announced counts beyond the file, a size limit
 * derived from the header and the change of one header flag.
 */
#include "formats/element_types.h"
#include "formats/input_bounds.h"
#include "formats/structure_file.h"
#include "platform/atomic_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string fixture(const std::string& name) { return std::string(VYK_SOURCE_DIR) + "/" + name; }

ReadResult<StructureFile> parse(const std::string& text) { return parse_structure_file(text, "vyki1.txt"); }

// --- round trip ---------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    const char* text;  // already in the writer's layout
};

// The header starts with the dimension, the node, element and degree of freedom counts and the
// number of material sets. Its seventh value is the beam flag, its ninth the surface load flag,
// and a tenth may be absent. Other tests take rows by index, 0 for the hexahedron, 5 for the beam
// sections and 6 for the shell types, so new rows belong at the end.
const RoundTripCase round_trip_cases[] = {
    {"hexahedron_in_space",
     "3 8 1 24 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 1 1 0\n4 3 0 1 0\n5 3 0 0 1\n6 3 1 0 1\n7 3 1 1 1\n"
     "8 3 0 1 1\n1 1\n1 2 3 4 5 6 7 8\n1 1 210000 0.3 2\n"},
    {"plane_model_without_z", "2 3 1 6 1 0 0 0 0\n1 2 0 0\n2 2 1.5 0\n3 2 0 2.25\n1 6\n1 2 3\n1 1 70000 0.33 1\n"},
    {"cylindrical_input_kept_as_written", "3 2 1 6 1 1 0 0 0\n1 3 10 90 0\n2 3 10 0 5\n1 2\n1 2\n1 1 1 0.3 1\n"},
    {"force_3d_plane_file", "2 2 1 4 1 0 0 1 0\n1 2 0 0\n2 2 1 0\n1 9\n1 2\n1 1 210000 0.3 2 10 0.5\n"},
    {"tenth_header_value", "3 1 0 3 0 0 0 0 1 0\n1 3 0.0172413793 -2.5e+20 7.85e-09\n"},
    {"beam_sections_and_short_set_lines",
     "3 2 1 12 3 0 1 0 0\n1 6 0 0 0\n2 6 1000 0 0\n1 2\n1 2\n"
     "1 1 210000 0.3 1 100 833.3 5 833.3 5 1406 281\n1 1 210000 0.3\n1 1\n"},
    {"shell_and_solid_types_21_to_24",
     "3 16 4 48 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 2 0 0\n4 3 3 0 0\n5 3 4 0 0\n6 3 5 0 0\n7 3 6 0 0\n"
     "8 3 7 0 0\n9 3 8 0 0\n10 3 9 0 0\n11 3 10 0 0\n12 3 11 0 0\n13 3 12 0 0\n14 3 13 0 0\n15 3 14 0 0\n"
     "16 3 15 0 0\n1 21\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n2 22\n1 2 3 4 5 6 7 8 9 10 11 12\n"
     "3 23\n1 2 3 4 5 6 7 8\n4 24\n1 2 3 4 5 6\n"},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, TextValueTextIsIdentical) {
    const ReadResult<StructureFile> read = parse(GetParam().text);
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(structure_file_text(*read), GetParam().text);
    const ReadResult<StructureFile> again = parse(structure_file_text(*read));
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(*again == *read);
    // The header alone, as the solver, the mapped mesher and the project information
    // read it from the file written.
    TempFolder folder;
    ASSERT_TRUE(write_structure_file(folder.file("vyki1.txt"), *read));
    const ReadResult<StructureHeaderLine> header = read_structure_header(folder.file("vyki1.txt"));
    ASSERT_TRUE(header.ok()) << header.error().text();
    EXPECT_TRUE(header->header == read->header);
}

// GoogleTest accepts letters, digits and underscores in these names and refuses duplicates, so the
// name in a row must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip, ::testing::ValuesIn(round_trip_cases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST(StructureFileValue, FieldsAreTakenAsTheReadersNeedThem) {
    const ReadResult<StructureFile> read = parse(round_trip_cases[5].text);
    ASSERT_TRUE(read.ok());
    const StructureFile& f = *read;
    EXPECT_EQ(f.header.beam_flag, 1);
    EXPECT_EQ(f.node_dofs[1], 6);
    EXPECT_EQ(f.element_type[0], 2);
    ASSERT_EQ(f.material_sets.size(), 3u);
    EXPECT_EQ(f.material_sets[0].integration_order, 1);
    // The line has twelve fields. The first five are the element range, 210000, 0.3 and the
    // integration order, and more_value counts from 0 behind them, so index 6 is the twelfth
    // field, 281.
    EXPECT_DOUBLE_EQ(f.material_sets[0].more_value(6), 281.0);
    EXPECT_FALSE(f.material_sets[1].has_integration_order());
    EXPECT_TRUE(f.material_sets[2].has_last_element());
    EXPECT_EQ(f.material_sets[2].fields, 2);

    const ReadResult<StructureFile> shells = parse(round_trip_cases[6].text);
    ASSERT_TRUE(shells.ok());
    // Offsets into connectivity: the types have 16, 12, 8 and 6 nodes, so the elements start at 0,
    // 16, 28 and 36 and the array ends at 42. The list has one entry per element and no closing
    // entry, so the end of the last element must come from its node count or the array's size.
    EXPECT_EQ(shells->element_start, (std::vector<std::int32_t>{0, 16, 28, 36}));
    EXPECT_EQ(shells->connectivity.size(), 42u);
}

TEST(StructureFileValue, NumbersReadBackToTheSameDouble) {
    // The values include a third, which has no finite decimal form, and 5e-324, the smallest
    // positive double. The vectors are compared exactly, so the writer must give enough digits;
    // the search for 0.0172413793 also demands that it gives no superfluous ones.
    const double values[] = {0.0172413793, 1.0 / 3.0, 0.1, -1e-300, 2.5e20, 123456.789012345, 5e-324};
    StructureFile file;
    file.header.dimension = 3;
    std::int32_t number = 0;
    for (double v : values) file.add_node(++number, 3, v, -v, v * 7);
    file.count_from_arrays();
    const std::string text = structure_file_text(file);
    EXPECT_NE(text.find("1 3 0.0172413793 -0.0172413793 "), std::string::npos) << text;
    const ReadResult<StructureFile> read = parse(text);
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->x, file.x);
    EXPECT_EQ(read->y, file.y);
    EXPECT_EQ(read->z, file.z);
}

TEST(StructureFileValue, PlaneNodesCarryZOnlyWhenTheLayoutAsks) {
    StructureFile file;
    file.header.dimension = 2;
    file.add_node(1, 2, 1.5, -2, 0);
    file.count_from_arrays();
    EXPECT_EQ(structure_file_text(file), "2 1 0 0 0 0 0 0 0\n1 2 1.5 -2\n");
    StructureLayout layout;
    // In a plane model z is left out by default although the node holds one; plane_z adds it as a
    // fifth column, and the header stays the same.
    layout.plane_z = true;
    EXPECT_EQ(structure_file_text(file, layout), "2 1 0 0 0 0 0 0 0\n1 2 1.5 -2 0\n");
}

// Every structure file shipped with the examples and the test fixtures reads back
// to the same value; those whose writer's layout is fixed come back byte for byte.
struct ShippedCase {
    const char* path;
    int layout;  // 0 plain, 1 the ABAQUS importer's columns, 2 without a final line break
    bool identical;
};

// For kind 1 the widths depend on the element as well: files of four-node elements have no padded
// numbers. The hex8 file thus gets 8 and 6 columns, the tet4 file 0 and 6. Only kind 0 ends with a
// line break.
StructureLayout layout_of(int kind, int nodes_per_element) {
    StructureLayout layout;
    if (kind == 1) {
        layout.header_count_width = 10;
        layout.header_width = 64;
        layout.number_width = nodes_per_element == 4 ? 0 : 8;
        layout.type_width = nodes_per_element == 10 ? 5 : 6;
    }
    layout.final_line_break = kind == 0;
    return layout;
}

const ShippedCase shipped_cases[] = {
    {"examples/cantilever/vyki1.txt", 0, true},
    {"tests/fixtures/vykaexp/hexahedron8/vyki1.txt", 0, true},
    {"tests/fixtures/vykaexp/hexahedron20/vyki1.txt", 0, true},
    {"tests/fixtures/vykaexp/tetrahedron10/vyki1.txt", 0, true},
    {"tests/fixtures/vykaexp/mixed/vyki1.txt", 0, true},
    {"tests/fixtures/vykainp/hex8/vyki1.txt", 1, true},
    {"tests/fixtures/vykainp/tet4/vyki1.txt", 1, true},
    {"tests/fixtures/vykans/two_materials_expected/vyki1.txt", 2, true},
    // Written by hand ("0.0", "210000.0"): the same value, not the same text.
    {"tests/fixtures/project/beam_sections/input/vyki1.txt", 0, false},
    {"tests/fixtures/project/old_single_case/input/vyki1.txt", 0, false},
    {"tests/fixtures/project/plate_pressure/input/vyki1.txt", 0, false},
    {"tests/fixtures/results/two_hexahedra/vyki1.txt", 0, false},
};

class ShippedFiles : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedFiles, ReadBack) {
    const std::string path = fixture(GetParam().path);
    std::string original;
    ASSERT_TRUE(read_whole_file(path, original)) << path;
    const ReadResult<StructureFile> read = read_structure_file(path);
    ASSERT_TRUE(read.ok()) << read.error().text();
    // The layout needs the node count of the file's first element. A file without elements has no
    // element_type[0], so 0 is passed instead of reading past the empty array.
    const int nodes = read->element_total() > 0 ? element_node_count(read->element_type[0]) : 0;
    const std::string text = structure_file_text(*read, layout_of(GetParam().layout, nodes));
    if (GetParam().identical) {
        EXPECT_EQ(text, original);
    }
    const ReadResult<StructureFile> again = parse(text);
    ASSERT_TRUE(again.ok()) << again.error().text();
    EXPECT_TRUE(*again == *read);
}

INSTANTIATE_TEST_SUITE_P(Projects, ShippedFiles, ::testing::ValuesIn(shipped_cases),
                         [](const ::testing::TestParamInfo<ShippedCase>& info) {
                             std::string name = info.param.path;
                             // A path holds slashes and dots, which GoogleTest does not allow in a
                             // test name. The cast matters because std::isalnum is undefined for
                             // negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// --- edge cases ----------------------------------------------------------------

TEST(StructureFileEdges, CylindricalNodeWithTheShortPi) {
    // The two arguments are radius and angle in degrees, replaced in place by x and y. The
    // expected x matches pi rounded to 3.141593, which is 3.464e-7 too large: 90 degrees become
    // pi/2 + 1.732e-7, and 10 times the cosine is -1.732e-6. With a full-length pi x would be
    // about 6e-16 and the test would fail.
    double x = 10, y = 90;
    cylindrical_to_cartesian(x, y);
    EXPECT_NEAR(x, -1.732e-6, 1e-9);
    EXPECT_NEAR(y, 9.99999999999985, 1e-13);
}

TEST(StructureFileEdges, FewerSetLinesThanCountedAndTextBehindTheSets) {
    const char* fewer = "3 1 0 3 4 0 0 0 0\n1 3 0 0 0\n1 1 210000 0.3 2\n";
    ReadResult<StructureFile> read = parse(fewer);
    ASSERT_TRUE(read.ok()) << read.error().text();
    // The header keeps the announced 4 although one set was found, so code that walks the sets
    // must go by material_sets.size().
    EXPECT_EQ(read->header.material_set_count, 4);
    EXPECT_EQ(read->material_sets.size(), 1u);

    // One set is announced, and the words behind it end the list; the numbers "7 7" after them are
    // not taken as a further set. A line without numbers inside the announced count is an error
    // instead, as the row counted_set_line_no_number shows.
    const char* behind = "3 1 0 3 1 0 0 0 0\n1 3 0 0 0\n1 1 210000 0.3 2\nend of model\n7 7\n";
    read = parse(behind);
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(read->material_sets.size(), 1u);
}

TEST(StructureFileEdges, TwoLinesPerSetOfABeamModelHeldIn3d) {
    const char* text = "3 1 0 6 1 0 1 1 0\n1 6 0 0 0\n1 1 210000 0.3 1 0 0.5\n1 1 210000 0.3 1 0 0 1 2 3 4 5 6\n";
    const ReadResult<StructureFile> read = parse(text);
    ASSERT_TRUE(read.ok()) << read.error().text();
    // The header counts one set, but with its seventh and eighth values set there are two lines,
    // and both are kept as entries of their own. The second has 13 fields: the five leading ones,
    // then 0 0 and 1 to 6.
    ASSERT_EQ(read->material_sets.size(), 2u);
    EXPECT_EQ(read->material_sets[1].fields, 13);
}

TEST(StructureFileEdges, HeaderAloneAndMissingFile) {
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    // The counts announce 1200 nodes while one follows: the header reader does not compare the
    // first line with the rest. Of the ten values nine are counted in fields, and the tenth comes
    // back in ihflag.
    ASSERT_TRUE(write_file_atomically(path, "3 1200 310 297 1 0 0 0 1 0\n1 3 0 0 0\n"));
    const ReadResult<StructureHeaderLine> header = read_structure_header(path);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->fields, 9);
    EXPECT_EQ(header->header.node_count, 1200);
    EXPECT_EQ(header->header.surface_load_flag, 1);
    EXPECT_EQ(header->ihflag, 0);

    const ReadResult<StructureHeaderLine> missing = read_structure_header(folder.file("none.txt"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().line, 0);
    const ReadResult<StructureFile> whole = read_structure_file(folder.file("none.txt"));
    ASSERT_FALSE(whole.ok());
    EXPECT_EQ(whole.error().file, folder.file("none.txt"));
    EXPECT_EQ(whole.error().line, 0);
}

// --- errors ------------------------------------------------------------------------

struct StructureErrorCase {
    const char* name;
    const char* text;
    StructureFault fault;
    long line;
    const char* says;
};

const StructureErrorCase error_cases[] = {
    {"empty_file", "", StructureFault::bad_header, 1, "empty"},
    {"header_too_short", "3 4\n", StructureFault::bad_header, 1, "node and element counts"},
    {"dimension_four", "4 1 0 3 0 0 0 0 0\n1 3 0 0 0\n", StructureFault::bad_header, 1, "dimension 4"},
    {"negative_count", "3 -1 0 3 0 0 0 0 0\n", StructureFault::bad_header, 1, "negative"},
    {"nodes_beyond_the_file", "3 3 0 9 0 0 0 0 0\n1 3 0 0 0\n", StructureFault::bad_node_line, 3,
     "ends before node 2 of 3"},
    {"coordinate_no_number", "3 2 0 6 0 0 0 0 0\n1 3 0 0 0\n2 3 0 1,5 0\n", StructureFault::bad_node_line, 3,
     "as numbers"},
    {"node_without_z", "3 1 0 3 0 0 0 0 0\n1 3 0 0\n", StructureFault::bad_node_line, 2, "x, y, z"},
    {"coordinate_not_finite", "3 1 0 3 0 0 0 0 0\n1 3 0 nan 0\n", StructureFault::bad_node_line, 2, "numbers"},
    {"elements_beyond_the_file", "3 2 2 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 2\n1 2\n",
     StructureFault::bad_element_line, 6, "ends before element 2 of 2"},
    {"element_nodes_missing", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 2\n", StructureFault::bad_element_line, 5,
     "nodes of element 1"},
    {"too_few_element_nodes", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 2\n1\n", StructureFault::bad_element_line, 5,
     "needs 2 node numbers"},
    {"unknown_element_type", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 99\n1 2\n",
     StructureFault::unknown_element_type, 4, "element type 99"},
    {"node_out_of_range", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 2\n1 3\n", StructureFault::node_out_of_range, 5,
     "node 3"},
    {"node_zero", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 2\n0 2\n", StructureFault::node_out_of_range, 5,
     "node 0"},
    {"counted_set_line_no_number", "3 1 0 3 2 0 0 0 0\n1 3 0 0 0\n1 1 1 0.3 2\nE=210000\n",
     StructureFault::bad_material_line, 4, "first element"},
};

class Errors : public ::testing::TestWithParam<StructureErrorCase> {};

// A sink that keeps nothing, to see the fault kind the streaming read gives.
class NullSink : public StructureSink {
public:
    bool on_header(const StructureHeader&, int, std::optional<std::int32_t>) override { return true; }
    bool on_node(std::int32_t, std::int32_t, std::int32_t, double, double, double) override { return true; }
    bool on_element(std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, int) override { return true; }
    bool on_material_set(std::int32_t, const MaterialSetLine&) override { return true; }
};

TEST_P(Errors, NameFileAndLine) {
    const StructureErrorCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    ASSERT_TRUE(write_file_atomically(path, c.text));

    const ReadResult<StructureFile> read = read_structure_file(path);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().file, path);
    EXPECT_EQ(read.error().line, c.line);
    EXPECT_NE(read.error().message.find(c.says), std::string::npos) << read.error().message;

    NullSink sink;
    EXPECT_EQ(read_structure_file(path, sink).fault, c.fault);

    const ReadResult<StructureFile> from_memory = parse(c.text);
    ASSERT_FALSE(from_memory.ok());
    EXPECT_EQ(from_memory.error().line, c.line);
}

INSTANTIATE_TEST_SUITE_P(Files, Errors, ::testing::ValuesIn(error_cases),
                         [](const ::testing::TestParamInfo<StructureErrorCase>& info) { return info.param.name; });

TEST(StructureSinks, AStoppingSinkEndsTheReadWithoutError) {
    class StopAtNodes : public NullSink {
    public:
        int nodes = 0;
        // True for the first node, false for the second, so the count stops at 2 of the 8 nodes.
        // The status then is stopped, a value apart from the faults, by which a caller can tell
        // its own wish from a damaged file.
        bool on_node(std::int32_t, std::int32_t, std::int32_t, double, double, double) override { return ++nodes < 2; }
    };
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    ASSERT_TRUE(write_file_atomically(path, round_trip_cases[0].text));
    StopAtNodes sink;
    const StructureReadStatus status = read_structure_file(path, sink);
    EXPECT_EQ(status.fault, StructureFault::stopped);
    EXPECT_EQ(sink.nodes, 2);
}

// --- writers -----------------------------------------------------------------------

// A grid large enough that the streaming writer passes its buffer several times.
StructureFile grid(int cells) {
    StructureFile file;
    file.header.dimension = 3;
    file.header.material_set_count = 1;
    const int n = cells + 1;
    std::int32_t number = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) file.add_node(++number, 3, i / 7.0, j / 3.0, 0.1 * i * j);
    number = 0;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Nodes are numbered from 1, row by row with n per row. For cells = 2, n is 3, and the
            // element at i = 1, j = 1 has a = 1 + 1 + 3 = 5 and the nodes 5, 6, 9, 8, once round
            // the cell.
            const std::int32_t a = 1 + i + n * j;
            const std::int32_t nodes[4] = {a, a + 1, a + n + 1, a + n};
            file.add_element(++number, 17, nodes, 4);
        }
    file.count_from_arrays();
    // Set by hand because count_from_arrays does not fill this value: in the plane node test the
    // header written after it has 0 here for a node with two degrees of freedom.
    file.header.dof_count = 3 * file.header.node_count;
    MaterialSetLine set;
    set.fields = 5;
    set.first_element = 1;
    set.last_element = file.header.element_count;
    set.young = 210000;
    set.poisson = 0.3;
    set.integration_order = 2;
    file.material_sets.push_back(set);
    return file;
}

// The streaming writer, record by record or in runs made side by side (past 200,000
// nodes and elements on several threads), writes the text of the whole file: in
// space, and in the plane where the node lines leave z out.
struct StreamingCase {
    const char* name;
    int cells;
    bool runs;
    int dimension;
};

// A grid of 320 cells has 321 x 321 = 103,041 nodes and 102,400 elements, together 205,441 and so
// past the 200,000 from which threads are used; 20 cells give 841 and stay below. A smaller grid
// would silently leave the threaded path untested.
const StreamingCase streaming_cases[] = {
    {"record_by_record", 200, false, 3},
    {"runs_of_a_small_model", 20, true, 3},
    {"runs_on_several_threads", 320, true, 3},
    {"runs_of_a_plane_model", 320, true, 2},
};

class StreamingWriter : public ::testing::TestWithParam<StreamingCase> {};

TEST_P(StreamingWriter, WritesWhatTheTextHolds) {
    const StreamingCase& c = GetParam();
    StructureFile file = grid(c.cells);
    file.header.dimension = c.dimension;
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    StructureLayout layout;
    layout.number_width = 8;
    layout.final_line_break = false;
    StructureFileWriter writer;
    ASSERT_TRUE(writer.open(path, file.header, std::nullopt, layout));
    // Runs are made side by side, so this may be called from several threads at once: it reads the
    // captured file by index and writes to nothing but the text writer handed in.
    const auto node = [&file](std::size_t k, StructureTextWriter& text) {
        text.node(file.node_number[k], file.node_dofs[k], file.x[k], file.y[k], file.z[k]);
    };
    const auto element = [&file](std::size_t e, StructureTextWriter& text) {
        text.element(file.element_number[e], 17, file.connectivity.data() + file.element_start[e], 4);
    };
    if (c.runs) {
        writer.lines_in_runs(file.node_total(), node, file.element_total(), element);
    } else {
        for (std::size_t k = 0; k < file.node_total(); ++k)
            writer.node(file.node_number[k], file.node_dofs[k], file.x[k], file.y[k], file.z[k]);
        for (std::size_t e = 0; e < file.element_total(); ++e)
            writer.element(file.element_number[e], 17, file.connectivity.data() + file.element_start[e], 4);
    }
    writer.material_set(file.material_sets[0]);
    // Until commit the path keeps its old content; a writer destroyed without it changes nothing,
    // as DiscardedWriterLeavesTheOldFile shows.
    ASSERT_TRUE(writer.commit());

    std::string written;
    ASSERT_TRUE(read_whole_file(path, written));
    EXPECT_GT(written.size(), std::size_t(c.cells * c.cells * 40));
    EXPECT_EQ(written, structure_file_text(file, layout));
    const ReadResult<StructureFile> read = read_structure_file(path);
    ASSERT_TRUE(read.ok()) << read.error().text();
    // The plane file has lost the z that grid gave its nodes, so it cannot be equal to the source;
    // there the comparison of the text and the totals has to do.
    if (c.dimension == 3) {
        EXPECT_TRUE(*read == file);
    } else {
        EXPECT_EQ(read->node_total(), file.node_total());
        EXPECT_EQ(read->element_total(), file.element_total());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, StreamingWriter, ::testing::ValuesIn(streaming_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Room made before the text (never written until the text is) holds the same text as
// a writer without it, also when the lines outgrow it, and hands it on whole.
TEST(StructureTextWriter, TextIsTheSameWithAnyRoomMadeBefore) {
    const StructureFile file = grid(6);
    const std::string expected = structure_file_text(file);
    // The text of 49 nodes and 36 elements is far longer than 64 bytes, so the first three rooms
    // are outgrown, while 1 << 20, one mebibyte, is not.
    for (const std::size_t room : {std::size_t(0), std::size_t(1), std::size_t(64), std::size_t(1) << 20}) {
        SCOPED_TRACE(room);
        StructureTextWriter text;
        text.reserve(room);
        text.header(file.header, file.ihflag);
        for (std::size_t n = 0; n < file.node_total(); ++n)
            text.node(file.node_number[n], file.node_dofs[n], file.x[n], file.y[n], file.z[n]);
        for (std::size_t e = 0; e < file.element_total(); ++e)
            text.element(file.element_number[e], file.element_type[e], file.connectivity.data() + file.element_start[e],
                         4);
        for (const MaterialSetLine& set : file.material_sets) text.material_set(set);
        text.finish();
        EXPECT_EQ(text.text(), expected);
        // take hands the text over and empties the writer, so text has to be compared first.
        EXPECT_EQ(text.take(), expected);
        EXPECT_EQ(text.size(), 0u);
    }
}

// --- the surface-load flag of a written file ------------------------------------

struct FlagCase {
    const char* name;
    const char* before;
    std::int32_t flag;
    const char* after;  // nullptr: refused, the file as it was
};

// In the padded row the value is exchanged without moving anything, and the blanks, the tenth
// value, the carriage return and the missing last line break stay. Eight values get a ninth
// appended; five are too few, and the file is left as it was.
const FlagCase flag_cases[] = {
    {"set", "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n", 1, "3 2 1 6 1 0 0 0 1\n1 3 0 0 0\n2 3 1 0 0\n"},
    {"cleared", "3 2 1 6 1 0 0 0 1\n1 3 0 0 0\n", 0, "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n"},
    {"already_set", "3 2 1 6 1 0 0 0 1\n", 1, "3 2 1 6 1 0 0 0 1\n"},
    {"tenth_value_and_padding_kept", "3          2  1  6 1 0 0 0 0 0      \r\n1 3 0 0 0", 1,
     "3          2  1  6 1 0 0 0 1 0      \r\n1 3 0 0 0"},
    {"eight_values_get_a_ninth", "2 2 1 4 1 0 0 0\n1 2 0 0\n", 1, "2 2 1 4 1 0 0 0 1\n1 2 0 0\n"},
    {"short_header_refused", "3 2 1 6 1\n", 1, nullptr},
};

class SurfaceLoadFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(SurfaceLoadFlag, OnlyTheNinthHeaderValueChanges) {
    const FlagCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    write_text_file(path, c.before);
    EXPECT_EQ(set_structure_surface_load_flag(path, c.flag), c.after != nullptr);
    EXPECT_EQ(read_text_file(path), c.after ? c.after : c.before);
    if (c.after) {
        EXPECT_EQ(read_structure_header(path)->header.surface_load_flag, c.flag);
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, SurfaceLoadFlag, ::testing::ValuesIn(flag_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceLoadFlagFile, AMissingFileIsRefused) {
    TempFolder folder;
    EXPECT_FALSE(set_structure_surface_load_flag(folder.file("vyki1.txt"), 1));
    // read_text_file answers with this word for a file that is not there, so the call has not
    // created one.
    EXPECT_EQ(read_text_file(folder.file("vyki1.txt")), "<missing>");
}

TEST(StructureWriters, DiscardedWriterLeavesTheOldFile) {
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    ASSERT_TRUE(write_structure_file(path, grid(2)));
    std::string before;
    ASSERT_TRUE(read_whole_file(path, before));
    {
        // The inner block ends the writer's life without commit before the file is read again. It
        // had already taken one node of the 16 its header announces, and none of that may reach
        // the old file.
        StructureFileWriter writer;
        ASSERT_TRUE(writer.open(path, grid(3).header));
        writer.node(1, 3, 0, 0, 0);
    }
    std::string after;
    ASSERT_TRUE(read_whole_file(path, after));
    EXPECT_EQ(after, before);
}

TEST(StructureWriters, ImporterColumns) {
    StructureFile file;
    file.header = {3, 2, 1, 6, 1, 0, 0, 0, 1};
    file.ihflag = 0;
    file.add_node(1, 3, 0, 0, 0);
    file.add_node(2, 3, 0.5, 0, 0);
    const std::int32_t nodes[2] = {1, 2};
    file.add_element(1, 2, nodes, 2);
    StructureLayout layout;
    layout.header_count_width = 10;
    layout.header_width = 64;
    layout.number_width = 8;
    layout.type_width = 6;
    layout.final_line_break = false;
    // After the dimension come three counts, each a blank and 10 columns; the ten values take 46
    // characters and blanks fill the line to 64. Numbers are set right in 8 columns, and the
    // type's 6 columns follow without a separating blank, whereas the second node number has one
    // before its 8 columns.
    EXPECT_EQ(structure_file_text(file, layout),
              "3          2          1          6 1 0 0 0 1 0                  \n"
              "       1 3 0 0 0\n       2 3 0.5 0 0\n       1     2\n       1        2");
}

// A header may announce billions of nodes and elements in a file of two lines: the
// reader refuses the file without first claiming room for what it announces. The
// read runs in a child whose address space is too small for that room.
TEST(StructureFileEdges, AnnouncedCountsClaimNoRoomTheFileCannotHold) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the child may have";
#else
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    // 2147483647 is the largest 32-bit signed integer. The x coordinates of that many nodes alone
    // would take 16 GiB as doubles, against the 256 MiB the child is allowed.
    const std::string text = "3 2147483647 2147483647 24 1 0 0 0 0\n1 3 0 0 0\n";
    ASSERT_TRUE(write_file_atomically(path, text));
    // EXPECT_EXIT runs this in a child process, so the limit does not bind the test program
    // itself. It must be set before the read. The exit code is 0 when the read came back with a
    // refusal; a std::bad_alloc that escapes would fail the test.
    const auto refused_within_limit = [&](auto read) {
        const rlimit limit{rlim_t(256) << 20, rlim_t(256) << 20};
        setrlimit(RLIMIT_AS, &limit);
        std::_Exit(read().ok() ? 1 : 0);
    };
    EXPECT_EXIT(refused_within_limit([&] { return read_structure_file(path); }), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(refused_within_limit([&] { return parse(text); }), ::testing::ExitedWithCode(0), "");
#endif
}

// A file larger than its header's counts can need is no model of them: it is refused
// at the header line, naming what the header counts, before a sink makes room; text
// behind the sets up to the bound is read as before. Each model is padded to exactly
// its bound by a line of text behind its sets, and then to one byte more.
struct BoundCase {
    const char* name;
    const char* model;
    std::int64_t nodes, elements, sets;
    const char* expected;
};

const BoundCase bound_cases[] = {
    {"one_hexahedron",
     "3 8 1 24 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 1 1 0\n4 3 0 1 0\n5 3 0 0 1\n6 3 1 0 1\n7 3 1 1 1\n"
     "8 3 0 1 1\n1 1\n1 2 3 4 5 6 7 8\n1 1 210000 0.3 2\n",
     8, 1, 1, "the header's 8 nodes, 1 element and 1 material set"},
    {"nodes_alone", "3 1 0 3 0 0 0 0 0\n1 3 0 0 0\n", 1, 0, 0, "the header's 1 node, 0 elements and 0 material sets"},
};

class StructureBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(StructureBound, AFileBeyondWhatItsHeaderCountsCanNeedIsRefusedAtTheHeader) {
    const BoundCase& c = GetParam();
    const std::uintmax_t bound = input_bounds::structure_file_bound(c.nodes, c.elements, c.sets).bytes;
    const std::string model = c.model;
    // size - model.size() - 1 is unsigned and would wrap to a huge count if the model filled its
    // bound, so room for the filling line is checked first.
    ASSERT_LT(model.size() + 2, bound);
    TempFolder folder;
    const std::string path = folder.file("vyki1.txt");
    for (const std::uintmax_t size : {bound, bound + 1}) {
        SCOPED_TRACE(size);
        const std::string text = model + std::string(size - model.size() - 1, 'x') + "\n";
        ASSERT_TRUE(write_file_atomically(path, text));
        const bool within = size == bound;
        // The file and the text in memory are held to the same bound: accepted at exactly that
        // size, refused with one byte more. The message gives both sizes, so a wrong limit shows
        // in the text.
        for (const ReadResult<StructureFile>& read : {read_structure_file(path), parse(text)}) {
            EXPECT_EQ(read.ok(), within) << (read.ok() ? "" : read.error().text());
            if (read.ok()) {
                EXPECT_EQ(read->node_total(), static_cast<std::size_t>(c.nodes));
                EXPECT_EQ(read->element_total(), static_cast<std::size_t>(c.elements));
            } else {
                EXPECT_EQ(read.error().line, 1);
                EXPECT_EQ(read.error().message,
                          "the file is larger than " + std::string(c.expected) + " can need (" + std::to_string(size) +
                              " bytes, at most " + std::to_string(bound) + ")");
            }
        }
        // A sink hears of nothing of a refused file: it makes no room for its counts.
        class CountingSink : public NullSink {
        public:
            int headers = 0;
            bool on_header(const StructureHeader&, int, std::optional<std::int32_t>) override {
                ++headers;
                return true;
            }
        } sink;
        const StructureReadStatus status = read_structure_file(path, sink);
        EXPECT_EQ(status.ok(), within);
        EXPECT_EQ(sink.headers, within ? 1 : 0);
        if (!within) {
            EXPECT_EQ(status.fault, StructureFault::bad_header);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, StructureBound, ::testing::ValuesIn(bound_cases),
                         [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// Every structure the suite ships stays within the bound its header sets.
TEST(StructureBound, EveryShippedExampleIsWithinItsBound) {
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixture("examples"))) {
        const std::filesystem::path path = entry.path() / "vyki1.txt";
        // Examples without this file are passed over, so the count at the end is needed: with none
        // read the loop would pass without having checked anything.
        if (!std::filesystem::exists(path)) continue;
        const ReadResult<StructureFile> file = read_structure_file(path.string());
        EXPECT_TRUE(file.ok()) << file.error().text();
        ++read;
    }
    EXPECT_GT(read, 0);
}

}  // namespace
