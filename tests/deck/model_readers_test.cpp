/*
 * Reads small model folders through the readers and checks what lands in ExportLimits and
 * ExportModel, or which code refuses the input. The order of steps is fixed: the limits of
 * "vyk.dyn" come first, then the structure in "vyki1.txt", which is checked against them, then the
 * constraints in "vyki2.txt" and the surface loads in "vyki5.txt", which refer to the nodes and
 * elements of the structure. The Readers fixture puts a valid two-element model into a scratch
 * folder, and a test may then overwrite single files before it reads. The parameter tables pair a
 * spoiled text with the refusal it must cause.
 */
#include "deck/model_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_models.h"

using namespace vykaexp;
using namespace vykaexp_test;

namespace {

TEST(DimensionFile, KeysAreTakenFromTheCommonBlock) {
    ScratchFolder folder;
    // Six different values, so that a key stored in the wrong limit shows up. The arguments stand
    // in the order MAXKOI, MAXK, MAXE, MAXNFG, MAXNEG, MAXPR.
    write_text(folder.file("vyk.dyn"), dimension_file(500, 40, 30, 120, 4, 9));
    ExportLimits limits;
    ASSERT_EQ(read_export_limits(folder.path(), limits, quiet), read_ok);
    EXPECT_EQ(limits.maxkoi, 500);
    EXPECT_EQ(limits.maxk, 40);
    EXPECT_EQ(limits.maxe, 30);
    EXPECT_EQ(limits.maxnfg, 120);
    EXPECT_EQ(limits.maxneg, 4);
    EXPECT_EQ(limits.maxpr, 9);  // the MAXPRT line after it does not count
}

// The order of the two keys matters because "MAXKOI" begins with "MAXK": with MAXK 40 first and
// MAXKOI 500 after it, maxk ends as 500, not 40. The case pins this behaviour, so a stricter key
// match in the reader would fail here.
TEST(DimensionFile, MaxkBeforeMaxkoiTakesTheMaxkoiValue) {
    ScratchFolder folder;
    write_text(folder.file("vyk.dyn"),
               "DYNAMIC START\n COMMON START\n\tMAXK            40\n\tMAXKOI          500\n"
               "\tMAXE 3\n\tMAXNFG 3\n\tMAXNEG 3\n\tMAXPR  3\n COMMON END\nDYNAMIC END\n");
    ExportLimits limits;
    ASSERT_EQ(read_export_limits(folder.path(), limits, quiet), read_ok);
    EXPECT_EQ(limits.maxk, 500);
}

struct DynCase {
    const char* name;
    const char* text;  // nullptr: no file
    // An absent file and a file that yields no usable limits have different codes, so a case has
    // to name the one it expects.
    int code;
};

class UnusableDimensionFile : public ::testing::TestWithParam<DynCase> {};

TEST_P(UnusableDimensionFile, IsRefused) {
    ScratchFolder folder;
    // Without a text nothing is written, and the reader meets a folder that has no "vyk.dyn". An
    // empty text still creates the file, which is why "empty" expects dyn_unusable and "missing"
    // expects dyn_missing.
    if (GetParam().text != nullptr) {
        write_text(folder.file("vyk.dyn"), GetParam().text);
    }
    ExportLimits limits;
    EXPECT_EQ(read_export_limits(folder.path(), limits, quiet), GetParam().code);
}

// One bad limit is enough: "limit_zero" has five limits of 5 and only MAXE at 0. "beyond_32_bits"
// gives MAXE 99999999999, above the 32-bit maximum of 2147483647, and must be refused rather than
// wrapped. The lambda turns the case name into the test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableDimensionFile,
    ::testing::Values(DynCase{"missing", nullptr, dyn_missing},
                      DynCase{"comment_first", "# settings\nDYNAMIC START\nDYNAMIC END\n", dyn_unusable},
                      DynCase{"empty", "", dyn_unusable},
                      DynCase{"limit_zero",
                              "DYNAMIC START\n COMMON START\n MAXKOI 5\n MAXK 5\n MAXE 0\n MAXNFG 5\n"
                              " MAXNEG 5\n MAXPR  5\n COMMON END\nDYNAMIC END\n",
                              dyn_unusable},
                      // Ends without "COMMON END" and "DYNAMIC END": no hang, the limits decide.
                      DynCase{"cut_short", "DYNAMIC START\n COMMON START\n MAXKOI 5\n MAXK 5\n", dyn_unusable},
                      DynCase{"beyond_32_bits",
                              "DYNAMIC START\n COMMON START\n MAXKOI 5\n MAXK 5\n MAXE 99999999999\n"
                              " MAXNFG 5\n MAXNEG 5\n MAXPR  5\n COMMON END\nDYNAMIC END\n",
                              dyn_unusable},
                      // Outside the COMMON block a key means nothing.
                      DynCase{"outside_common",
                              "DYNAMIC START\n MAXKOI 5\n MAXK 5\n MAXE 5\n MAXNFG 5\n MAXNEG 5\n MAXPR  5\n"
                              "DYNAMIC END\n",
                              dyn_unusable}),
    [](const ::testing::TestParamInfo<DynCase>& info) { return std::string(info.param.name); });

// A folder with a valid small model that a case then spoils.
class Readers : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Two 8-node elements side by side have 3 x 2 x 2 = 12 nodes. The unknown numbers in the
    // tables below rest on this: node 13 and element 3 are the first that do not exist.
    TestModel model = block_model(1, 2, 1, 1, 2.0, 1.0, 1.0);
    ExportModel loaded;

    // Later changes to the member model do not reach the folder unless it is written again, so the
    // tests replace files directly.
    void SetUp() override { model.write(folder.path()); }

    // Runs the steps in their required order and stops at the first code that is not 0, so a test
    // sees the code of the step that failed. Surface loads are only read here, not converted into
    // nodal forces.
    int read_all() {
        int code = read_export_dimensions(folder.path(), loaded, quiet);
        if (code == 0) code = load_export_structure(folder.path(), loaded);
        if (code == 0) code = load_export_constraints(folder.path(), loaded);
        if (code == 0) code = load_export_surface_loads(folder.path(), loaded, quiet);
        return code;
    }
};

TEST_F(Readers, ValidModelIsRead) {
    ASSERT_EQ(read_all(), 0);
    EXPECT_EQ(loaded.header.node_count, 12);
    EXPECT_EQ(loaded.header.element_count, 2);
    // The loaded model counts elements and nodes from 1, the vectors of the test model from 0.
    EXPECT_EQ(loaded.element_node(2, 1), model.elements[1].nodes[0]);
    // DOF numbers start at 1 and each node has three: the 11 nodes before node 12 take 1 to 33, so
    // its first is 34.
    EXPECT_EQ(loaded.first_dof[12], 34);
    EXPECT_EQ(loaded.intord[1], 2);
}

TEST_F(Readers, ExactlyMaxkNodesAreAcceptedAndOneMoreIsNot) {
    write_text(folder.file("vyk.dyn"), dimension_file(10000, 12));
    EXPECT_EQ(read_all(), 0);
    ExportModel again;
    write_text(folder.file("vyk.dyn"), dimension_file(10000, 11));
    // The limits file itself is still valid, so this step succeeds; the 12 nodes break MAXK 11
    // only when the structure is read.
    ASSERT_EQ(read_export_dimensions(folder.path(), again, quiet), 0);
    EXPECT_EQ(load_export_structure(folder.path(), again), too_many_nodes);
}

// The sixth header value, 1, marks cylindrical coordinates, so the node line holds radius 2, angle
// 90 degrees and height 5.
TEST_F(Readers, CylindricalNodesAreConverted) {
    write_text(folder.file("vyki1.txt"), "3 1 0 3 0 1 0 0 0\n1 3 2 90 5\n");
    ASSERT_EQ(read_all(), 0);
    // The degree factor in the next check is slightly larger than pi/180, so x comes out near
    // -3.5e-7 instead of 0. The tolerance of 1e-15 ties the reader to exactly this factor; a more
    // precise pi would fail.
    EXPECT_NE(loaded.x[1], 0.0);
    EXPECT_NEAR(loaded.x[1], 2 * std::cos(90 * 0.017453294444444444), 1e-15);
    EXPECT_NEAR(loaded.y[1], 2.0, 1e-9);
    EXPECT_EQ(loaded.z[1], 5.0);
}

struct DofCase {
    const char* name;
    // Must hold exactly two lines, since the test puts a count of 2 in front. A line gives node,
    // direction, kind (1 force, 2 displacement) and value.
    const char* lines;
    int state;
    double value;
};

// Readers already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SameDofTwice : public Readers, public ::testing::WithParamInterface<DofCase> {};

// Two rules meet here: a displacement wins over a force in either order, and among equals the
// first displacement but the last force is kept. Two forces of 1.0 and 2.0 therefore give 2.0, not
// their sum of 3.0.
TEST_P(SameDofTwice, KeepsTheRightLine) {
    write_text(folder.file("vyki2.txt"), std::string("2 1 0 0 0 0 case_1\n") + GetParam().lines);
    ASSERT_EQ(read_all(), 0);
    // Node 4 starts at DOF 1 + 3 * 3 = 10, so its y direction is 11.
    const int g = loaded.first_dof[4] + 1;
    EXPECT_EQ(loaded.dof_state[g], GetParam().state);
    EXPECT_DOUBLE_EQ(loaded.dof_value[g], GetParam().value);
}

// A held DOF stays held whatever force the file puts on it: the support carries the
// force, as every solver takes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameDofTwice,
    ::testing::Values(DofCase{"displacement_then_force", "4 2 2 0.5\n4 2 1 7.0\n", dof_displacement, 0.5},
                      DofCase{"force_then_displacement", "4 2 1 7.0\n4 2 2 0.5\n", dof_displacement, 0.5},
                      DofCase{"two_displacements", "4 2 2 0.5\n4 2 2 0.7\n", dof_displacement, 0.5},
                      DofCase{"two_forces", "4 2 1 1.0\n4 2 1 2.0\n", dof_force, 2.0}),
    [](const ::testing::TestParamInfo<DofCase>& info) { return std::string(info.param.name); });

TEST_F(Readers, OnlyTheFirstLoadCaseIsRead) {
    write_text(folder.file("vyki2.txt"), "1 1 0 0 0 0 case_1\n3 1 1 5.0\n1 2 0 0 0 0 case_2\n4 1 1 9.0\n");
    write_text(folder.file("vyki5.txt"), "0 1 case_1\n1 2 case_2\n1 9.0 0.0 0.0 1 2 3 4\n");
    ASSERT_EQ(read_all(), 0);
    EXPECT_DOUBLE_EQ(loaded.dof_value[loaded.first_dof[3]], 5.0);
    // The force of 9.0 on node 4 belongs to case_2; a reader that ran on into the second block
    // would leave this DOF loaded.
    EXPECT_EQ(loaded.dof_state[loaded.first_dof[4]], dof_free);
    EXPECT_EQ(loaded.load_count, 0);
}

TEST_F(Readers, BareCountLinesAreReadToo) {
    write_text(folder.file("vyki2.txt"), "1\n3 1 1 5.0\n");
    // The lower face of the second element.
    write_text(folder.file("vyki5.txt"), "1\n2 1.5 0.0 0.0 4 3 9 10\n");
    ASSERT_EQ(read_all(), 0);
    EXPECT_DOUBLE_EQ(loaded.dof_value[loaded.first_dof[3]], 5.0);
    ASSERT_EQ(loaded.load_count, 1);
    EXPECT_EQ(loaded.load_element[1], 2);
    EXPECT_DOUBLE_EQ(loaded.pressure[1], 1.5);
    // face_node_start gives the position of the load's first node, so an offset of 3 reaches the
    // fourth one, node 10.
    EXPECT_EQ(loaded.face_nodes[loaded.face_node_start[1] + 3], 10);
}

// Input that would make the converter read or write outside its arrays, or pass
// a cut file for a whole one, is refused with the code of its step.
struct BadFileCase {
    const char* name;
    const char* text;
    int code;
};

// 1001 rows of the first element, one more than MAXPR of the test's dimension file.
std::string more_loads_than_maxpr() {
    std::string text = "1001\n";
    // The rows exceed a MAXPR of 1000 both by their number and by their 1001 * 4 = 4004 face
    // nodes.
    for (int i = 0; i < 1001; ++i) text += "1 1.0 0.0 0.0 1 2 3 4\n";
    return text;
}

// A structure of 1001 two-node elements, one more than MAXE of the test's dimension
// file; the file holds every element its header counts, as a model beyond the limit
// does (a header alone is a damaged file, whatever it counts).
const char* more_elements_than_maxe() {
    // The table below keeps the bare pointer, so the string has to outlive this call. As a local
    // static it is built on the first call, even when that happens while the table itself is being
    // initialised.
    static const std::string text = [] {
        std::string t = "3 2 1001 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n";
        for (int e = 1; e <= 1001; ++e) t += std::to_string(e) + " 4\n1 2\n";
        return t;
    }();
    return text.c_str();
}

class BadStructureFile : public Readers, public ::testing::WithParamInterface<BadFileCase> {};

// Only the structure file is spoiled; the other files stay as SetUp wrote them, so the expected
// code has to come from the structure step.
TEST_P(BadStructureFile, IsRefused) {
    write_text(folder.file("vyki1.txt"), GetParam().text);
    EXPECT_EQ(read_all(), GetParam().code);
}

// The header starts with dimension, node count, element count, DOF count, number of material sets
// and coordinate flag. Most cases break one rule: in "dofs_beyond_maxnfg" the nodes claim 3000 + 3
// = 3003 DOFs, and in "element_node_unknown" an element names node 5 of 4. A negative node count
// is answered with the same code as too many nodes.
const BadFileCase structure_faults[] = {
    {"dimension_four", "4 1 0 3 0 0 0 0 0\n1 3 0 0 0\n", bad_dimension},
    {"negative_node_count", "3 -1 0 3 0 0 0 0 0\n", too_many_nodes},
    {"too_many_elements", more_elements_than_maxe(), too_many_elements},
    {"too_many_sets", "3 1 0 3 11 0 0 0 0\n1 3 0 0 0\n", too_many_material_sets},
    {"coordinate_flag_two", "3 1 0 3 0 2 0 0 0\n1 3 0 0 0\n", bad_coordinate_flag},
    {"structure_cut_short", "3 3 0 9 0 0 0 0 0\n1 3 0 0 0\n", bad_node_line},
    {"node_without_z", "3 1 0 3 0 0 0 0 0\n1 3 0 0\n", bad_node_line},
    {"node_not_a_number", "3 1 0 3 0 0 0 0 0\n1 3 0 nan 0\n", bad_node_line},
    {"dofs_beyond_maxnfg", "3 2 0 6 0 0 0 0 0\n1 3000 0 0 0\n2 3 0 0 0\n", too_many_dofs},
    {"element_line_missing", "3 1 1 3 0 0 0 0 0\n1 3 0 0 0\n1 17\n", bad_element_line},
    {"element_node_unknown", "3 4 1 12 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 0 1 0\n4 3 0 0 1\n1 17\n1 2 3 5\n",
     bad_element_node},
    {"material_line_missing", "3 4 1 12 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n3 3 0 1 0\n4 3 0 0 1\n1 17\n1 2 3 4\n",
     bad_material_line},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadStructureFile, ::testing::ValuesIn(structure_faults),
                         [](const ::testing::TestParamInfo<BadFileCase>& info) {
                             return std::string(info.param.name);
                         });

// Every fault of the constraint file is refused with one code, and every fault of the
// surface-load file with another.
struct ConditionFault {
    const char* name;
    const char* file;
    const char* text;
};

class BadConditionFile : public Readers, public ::testing::WithParamInterface<ConditionFault> {};

TEST_P(BadConditionFile, IsRefused) {
    const std::string file = GetParam().file;
    write_text(folder.file(file), GetParam().text);
    // The file name decides the expected code. It is held as a std::string so that == compares the
    // characters and not two pointers.
    EXPECT_EQ(read_all(), file == "vyki2.txt" ? constraints_unusable : surface_loads_unusable);
}

// A count larger than the rows that follow is a fault too: "constraints_cut_short" and
// "loads_cut_short" announce 2 rows and give 1.
const ConditionFault condition_faults[] = {
    {"constraint_node_unknown", "vyki2.txt", "1\n13 1 1 5.0\n"},
    {"constraint_node_zero", "vyki2.txt", "1\n0 1 1 5.0\n"},
    {"constraint_dof_four", "vyki2.txt", "1\n3 4 1 5.0\n"},
    {"constraints_cut_short", "vyki2.txt", "2\n3 1 1 5.0\n"},
    {"constraint_short_line", "vyki2.txt", "1\n3 1 1\n"},
    {"load_element_unknown", "vyki5.txt", "1\n3 1.0 0.0 0.0 1 2 3 4\n"},
    {"load_face_node_unknown", "vyki5.txt", "1\n1 1.0 0.0 0.0 1 2 3 99\n"},
    {"load_row_short", "vyki5.txt", "1\n1 1.0 0.0 0.0 1 2 3\n"},
    // Nodes of the element that make no face of it.
    {"load_nodes_of_no_face", "vyki5.txt", "1\n1 1.0 0.0 0.0 1 1 2 2\n"},
    {"loads_cut_short", "vyki5.txt", "2\n1 1.0 0.0 0.0 1 2 3 4\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadConditionFile, ::testing::ValuesIn(condition_faults),
                         [](const ::testing::TestParamInfo<ConditionFault>& info) {
                             return std::string(info.param.name);
                         });

// The two 8-node elements need 16 connectivity entries, twice the MAXKOI of 8, while the other
// limits leave ample room and cannot be the cause.
TEST_F(Readers, ConnectivityBeyondMaxkoiIsRefused) {
    write_text(folder.file("vyk.dyn"),
               "DYNAMIC START\n COMMON START\n MAXKOI 8\n MAXK 1000\n MAXE 1000\n"
               " MAXNFG 3000\n MAXNEG 10\n MAXPR  1000\n COMMON END\nDYNAMIC END\n");
    EXPECT_EQ(read_all(), connectivity_full);
}

TEST_F(Readers, MoreLoadRowsThanMaxprAreRefused) {
    write_text(folder.file("vyki5.txt"), more_loads_than_maxpr());
    EXPECT_EQ(read_all(), too_many_face_nodes);
}

// A row whose nodes are a face in another turn is taken; one that names no face of
// its element is refused with its line.
TEST_F(Readers, SurfaceLoadRowsMustNameAFaceOfTheirElement) {
    write_text(folder.file("vyki5.txt"), "2\n1 1.0 0.0 0.0 4 3 2 1\n1 1.0 0.0 0.0 1 2 3 12\n");
    const CapturedConsole console;
    // The steps are written out because read_all passes the quiet console, and the message has to
    // be captured. The constraint step is left out, as the surface loads need only the limits and
    // the structure.
    int code = read_export_dimensions(folder.path(), loaded, quiet);
    if (code == 0) code = load_export_structure(folder.path(), loaded);
    if (code == 0) code = load_export_surface_loads(folder.path(), loaded, console.console());
    EXPECT_EQ(code, surface_loads_unusable);
    EXPECT_EQ(console.text(), "vyki5.txt, Zeile 3: die Knoten sind keine Seite des Elements 1\n");
}

TEST_F(Readers, FaceNodesBeyondMaxprAreRefused) {
    // Four 4-node faces need entries 1 to 16; with MAXPR 16 the last one is refused.
    write_text(folder.file("vyk.dyn"), dimension_file(10000, 1000, 1000, 3000, 10, 16));
    write_text(folder.file("vyki5.txt"), "4\n1 1 0 0 1 2 3 4\n1 1 0 0 1 2 3 4\n1 1 0 0 1 2 3 4\n1 1 0 0 1 2 3 4\n");
    EXPECT_EQ(read_all(), too_many_face_nodes);
    write_text(folder.file("vyki5.txt"), "3\n1 1 0 0 1 2 3 4\n1 1 0 0 1 2 3 4\n1 1 0 0 1 2 3 4\n");
    // A fresh model, so that nothing left from the refused read can affect this one. Three faces
    // use 12 entries and fit, and naming the same face repeatedly is no fault.
    ExportModel again;
    ASSERT_EQ(read_export_dimensions(folder.path(), again, quiet), 0);
    ASSERT_EQ(load_export_structure(folder.path(), again), 0);
    EXPECT_EQ(load_export_surface_loads(folder.path(), again, quiet), 0);
}

TEST_F(Readers, LongLinesAreReadWhole) {
    // A constraint line padded far beyond 256 characters is still one line.
    write_text(folder.file("vyki2.txt"), "1\n3 1 1 5.0" + std::string(600, ' ') + "\n");
    // The row is 9 characters plus 600 blanks. The blanks add no field, and the single line
    // satisfies the count of 1.
    ASSERT_EQ(read_all(), 0);
    EXPECT_DOUBLE_EQ(loaded.dof_value[loaded.first_dof[3]], 5.0);
}

}  // namespace
