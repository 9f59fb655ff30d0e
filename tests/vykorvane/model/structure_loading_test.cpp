/*
 * Feeds structure files, written as text, to load_structure and checks the return code, the global
 * model arrays and the log. Good files return 0 and fill arrays that count from 1; broken ones
 * return a code and leave the model unloaded; counts beyond an array limit end the process, so
 * those cases run as exit tests. Tests that read vyko.log call close_program_log first, so that
 * its text is complete on disk. Some tests preset an array entry to show whether loading
 * overwrites it.
 */
#include "model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <string>

namespace {

// GoogleTest builds the folder member before SetUp and destroys it after TearDown, so the log is
// closed while the folder object still exists.
class StructureFile : public ::testing::Test {
protected:
    // The StructureLimits tests count against these sizes of 100: 97 nodes load and 98 do not.
    void SetUp() override { set_up_small_model(100, 100, 100); }
    void TearDown() override { close_program_log(); }
    TempFolder folder;
};

// Two hexahedra side by side: 12 nodes, one material set.
const char* two_hexahedra =
    "3 12 2 36 1 0 0 0 0\n"
    "1 3 0 0 0\n2 3 1 0 0\n3 3 1 1 0\n4 3 0 1 0\n5 3 0 0 1\n6 3 1 0 1\n"
    "7 3 1 1 1\n8 3 0 1 1\n9 3 2 0 0\n10 3 2 1 0\n11 3 2 0 1\n12 3 2 1 1\n"
    "1 1\n1 2 3 4 5 6 7 8\n"
    "2 1\n2 9 10 3 6 11 12 7\n"
    "1 2 210000.0 0.3 2\n";

// Element 1 has eight nodes in entries 1 to 8, so element 2 starts at entry 9 with node 2 and ends
// at entry 16 with node 7.
TEST_F(StructureFile, CartesianHexahedra) {
    ASSERT_EQ(load_structure(two_hexahedra), 0);
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(g_dimension, space_model);
    EXPECT_EQ(g_node_count, 12);
    EXPECT_EQ(g_element_count, 2);
    EXPECT_EQ(g_dof_count, 36);
    EXPECT_DOUBLE_EQ(g_node_x[10], 2.0);
    EXPECT_DOUBLE_EQ(g_node_y[10], 1.0);
    EXPECT_DOUBLE_EQ(g_node_z[12], 1.0);
    EXPECT_EQ(g_element_types[2], 1);
    EXPECT_EQ(g_connectivity_start[1], 1);
    EXPECT_EQ(g_connectivity_start[2], 9);
    EXPECT_EQ(g_connectivity[9], 2);
    EXPECT_EQ(g_connectivity[16], 7);
    EXPECT_EQ(g_set_first_element[1], 1);
    EXPECT_EQ(g_set_last_element[1], 2);
    EXPECT_EQ(g_set_integration_order[1], 2);
    close_program_log();
    const std::string log = read_text_file("vyko.log");
    EXPECT_NE(log.find("\nstart reading VYKI1.TXT\nVYKI1.TXT totally read"), std::string::npos);
}

// The node is given as radius 10, angle 90 degrees, z 5. The expected x fits a pi of 3.141593: its
// quarter turn is about 1.732e-7 too large, and 10 times the cosine gives -1.732e-6 where an exact
// pi would give almost 0.
TEST_F(StructureFile, CylindricalNodesUseTheShortPi) {
    ASSERT_EQ(load_structure("3 2 1 6 0 1 0 0 0\n1 3 10 90 5\n2 3 2 0 0\n1 4\n1 2\n"), 0);
    EXPECT_NEAR(g_node_x[1], -1.732e-6, 1e-9);
    EXPECT_NEAR(g_node_y[1], 9.99999999999985, 1e-12);
    EXPECT_DOUBLE_EQ(g_node_z[1], 5.0);
    EXPECT_DOUBLE_EQ(g_node_x[2], 2.0);
    // A second call while loaded reads nothing and leaves the flag at 0.
    EXPECT_EQ(read_structure_file(), 0);
    EXPECT_EQ(g_coordinate_flag, flag_off);
}

// The header says dimension 2, but its eighth value of 1 makes the model a space model. Node lines
// then carry only x and y, and the preset z of 7 must become 0 rather than survive.
TEST_F(StructureFile, PlaneModelHeldInSpace) {
    g_node_z[1] = 7.0;
    ASSERT_EQ(load_structure("2 2 1 4 0 0 0 1 0\n1 2 1.5 2.5\n2 2 3 4\n1 9\n1 2\n"), 0);
    EXPECT_EQ(g_dimension, space_model);
    EXPECT_DOUBLE_EQ(g_node_z[1], 0.0);
    EXPECT_DOUBLE_EQ(g_node_y[1], 2.5);
}

// The leading numbers 17, 5 and 99 are not used as indexes: the first node line fills entry 1, the
// second entry 2. The element's nodes 1 and 2 therefore mean positions in the file.
TEST_F(StructureFile, NodesAreNumberedByTheirLine) {
    ASSERT_EQ(load_structure("3 2 1 6 0 0 0 0 0\n17 3 1 2 3\n5 3 4 5 6\n99 4\n1 2\n"), 0);
    EXPECT_DOUBLE_EQ(g_node_x[1], 1.0);
    EXPECT_DOUBLE_EQ(g_node_x[2], 4.0);
}

// The set line stops after 0.3, without the fifth field, which is the integration order. The
// preset 3 stays, while the element range on the same line is still stored.
TEST_F(StructureFile, ShortMaterialLineKeepsTheOrder) {
    g_set_integration_order[1] = 3;
    ASSERT_EQ(load_structure("3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n1 1 210000 0.3\n"), 0);
    EXPECT_EQ(g_set_integration_order[1], 3);
    EXPECT_EQ(g_set_last_element[1], 1);
}

// The header announces two sets and the file ends after one. That is accepted, unlike a set line
// that is there but unreadable, and set 2 keeps its preset 0.
TEST_F(StructureFile, MissingSetLinesAtTheEndKeepTheMesh) {
    g_set_first_element[2] = 0;
    ASSERT_EQ(load_structure("3 2 1 6 2 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n1 1 210000 0.3 2\n"), 0);
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(g_element_count, 1);
    EXPECT_EQ(g_set_integration_order[1], 2);
    EXPECT_EQ(g_set_first_element[2], 0);
}

// The header values are already stored when the dimension is refused, so dimension 4 and 2 nodes
// remain visible. The preset 42 shows that no node line was taken over.
TEST_F(StructureFile, WrongDimensionStopsAfterTheHeader) {
    g_node_x[1] = 42.0;
    EXPECT_EQ(load_structure("4 2 1 6 0 0 0 0 0\n1 3 1 1 1\n2 3 2 2 2\n1 4\n1 2\n"), 3100);
    EXPECT_EQ(g_structure_loaded, flag_off);
    EXPECT_EQ(g_dimension, 4);
    EXPECT_EQ(g_node_count, 2);
    EXPECT_DOUBLE_EQ(g_node_x[1], 42.0);
    close_program_log();
    EXPECT_NE(read_text_file("vyko.log").find("### wrong dimension in VYKI1.TXT or VYKNI.TXT ###"), std::string::npos);
}

struct DamagedCase {
    const char* name;
    const char* text;
    long line;  // the line that the log names
};
// GoogleTest prints parameters through this operator; without it, a failure would show the bytes
// of the struct.
std::ostream& operator<<(std::ostream& out, const DamagedCase& c) { return out << c.name; }

class DamagedStructure : public StructureFile, public ::testing::WithParamInterface<DamagedCase> {};

// A file that breaks its layout loads nothing and names the line; it never reads on
// from elsewhere or past an array.
TEST_P(DamagedStructure, IsRefused) {
    const DamagedCase& c = GetParam();
    EXPECT_EQ(load_structure(c.text), structure_file_damaged);
    EXPECT_EQ(g_structure_loaded, flag_off);
    // The counts are 0 even where the header itself is readable, as in cut_in_the_nodes with its 3
    // nodes. A wrong dimension, by contrast, leaves the header counts in place.
    EXPECT_EQ(g_node_count, 0);
    EXPECT_EQ(g_element_count, 0);
    close_program_log();
    EXPECT_NE(
        read_text_file("vyko.log").find("### VYKI1.TXT damaged in line " + std::to_string(c.line) + " ..stop ###"),
        std::string::npos)
        << read_text_file("vyko.log");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStructure,
    ::testing::Values(
        DamagedCase{"empty_file", "", 1}, DamagedCase{"header_not_numeric", "three 2 1\n", 1},
        DamagedCase{"negative_count", "3 -2 1 0 0 0 0 0 0\n", 1},
        DamagedCase{"cut_in_the_nodes", "3 3 1 9 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n", 4},
        DamagedCase{"node_field_not_numeric", "3 2 1 6 0 0 0 0 0\n1 3 0 zero 0\n2 3 1 0 0\n1 4\n1 2\n", 2},
        DamagedCase{"node_without_z_in_space", "3 2 1 6 0 0 0 0 0\n1 3 0 0\n2 3 1 0 0\n1 4\n1 2\n", 2},
        DamagedCase{"unknown_element_type", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 25\n1 2\n", 4},
        DamagedCase{"node_number_beyond_the_model", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 3\n", 5},
        DamagedCase{"node_number_zero", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n0 2\n", 5},
        DamagedCase{"too_few_element_nodes", "3 2 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 17\n1 2\n", 5},
        DamagedCase{"cut_in_the_elements", "3 2 2 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n2 4\n", 7},
        DamagedCase{"set_line_not_numeric", "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\nx 1 1 1 1\n", 6},
        // Counts the file has no room for are a damaged header, never a model beyond
        // the limits: no limit box, no options dialog, the program goes on.
        DamagedCase{"header_nodes_beyond_the_file", "3 2000000000 1 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n", 1},
        DamagedCase{"header_elements_beyond_the_file", "3 2 2147483647 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n",
                    1},
        DamagedCase{"header_value_no_number", "3 2 1 6 0x1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n", 1},
        // Beyond a limit, but cut short: the file is damaged, and no limit box comes.
        DamagedCase{"nodes_beyond_the_limit_cut_short",
                    "3 98 0 294 0 0 0 0 0\n1 3 0 0 0\n2 3 0 0 0\n3 3 0 0 0\n"
                    "4 3 0 0 0\n5 3 0 0 0\n6 3 0 0 0\n7 3 0 0 0\n8 3 0 0 0\n9 3 0 0 0\n10 3 0 0 0\n"
                    "11 3 0 0 0\n12 3 0 0 0\n13 3 0 0 0\n14 3 0 0 0\n15 3 0 0 0\n16 3 0 0 0\n17 3 0 0 0\n"
                    "18 3 0 0 0\n19 3 0 0 0\n20 3 0 0 0\n21 3 0 0 0\n22 3 0 0 0\n23 3 0 0 0\n24 3 0 0 0\n"
                    "25 3 0 0 0\n26 3 0 0 0\n27 3 0 0 0\n28 3 0 0 0\n29 3 0 0 0\n30 3 0 0 0\n31 3 0 0 0\n"
                    "32 3 0 0 0\n33 3 0 0 0\n34 3 0 0 0\n35 3 0 0 0\n36 3 0 0 0\n37 3 0 0 0\n38 3 0 0 0\n"
                    "39 3 0 0 0\n40 3 0 0 0\n41 3 0 0 0\n42 3 0 0 0\n43 3 0 0 0\n44 3 0 0 0\n45 3 0 0 0\n"
                    "46 3 0 0 0\n47 3 0 0 0\n48 3 0 0 0\n49 3 0 0 0\n50 3 0 0 0\n51 3 0 0 x\n",
                    52},
        DamagedCase{"set_modulus_hexadecimal", "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n1 1 0x1p3 0.3 2\n",
                    6}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

using StructureLimits = StructureFile;

// MAXK = 100: 97 nodes load, 98 end the program naming MAXK.
TEST_F(StructureLimits, NodeCountAtTheLimit) {
    // Room for the 99 nodes of the largest header: a file that holds fewer nodes than
    // its header counts is damaged, not beyond the limit.
    std::string nodes;
    // With 97 nodes in the header and no elements or sets, the last two of these lines are left
    // over, and the load still succeeds.
    for (int n = 1; n <= 99; ++n) nodes += std::to_string(n) + " 3 0 0 0\n";
    ASSERT_EQ(load_structure("3 97 0 0 0 0 0 0 0\n" + nodes), 0);
    // The load runs in a child process, so its exit does not end this test and its changes to the
    // globals do not reach the next statement.
    EXPECT_EXIT(load_structure("3 98 0 0 0 0 0 0 0\n" + nodes), ::testing::ExitedWithCode(1),
                "Memory overflow! Increase MAXK!");
    EXPECT_EXIT(load_structure("3 99 0 0 0 0 0 0 0\n" + nodes), ::testing::ExitedWithCode(1),
                "Memory overflow! Increase MAXK!");
}

// MAXKOI = 100: entries up to 97 may be filled; an element ending on 98 ends the program.
TEST_F(StructureLimits, ConnectivityAtTheLimit) {
    // Builds a model of two-node elements, all joining nodes 1 and 2, so n elements fill 2n
    // connectivity entries: 48 end on entry 96, 49 on entry 98.
    auto model = [](int elements) {
        std::string text = "3 2 " + std::to_string(elements) + " 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n";
        for (int e = 1; e <= elements; ++e) text += std::to_string(e) + " 4\n1 2\n";
        return text;
    };
    ASSERT_EQ(load_structure(model(48)), 0);
    EXPECT_EQ(g_connectivity[96], 2);
    EXPECT_EXIT(load_structure(model(49)), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXKOI!");
}

// The 98 two-node elements would also need 196 connectivity entries, yet the message must name
// MAXE, so the element count is tested before the connectivity limit. The set case has no set
// lines at all; since those may be absent at the end, the count of 998 alone decides.
TEST_F(StructureLimits, ElementAndSetCounts) {
    // A model of 98 elements that its file holds: a header alone is a damaged file.
    std::string elements = "3 2 98 6 0 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n";
    for (int e = 1; e <= 98; ++e) elements += std::to_string(e) + " 4\n1 2\n";
    EXPECT_EXIT(load_structure(elements), ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXE!");
    // MAXNEG is 1000 here.
    EXPECT_EXIT(load_structure("3 2 1 6 998 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n"), ::testing::ExitedWithCode(1),
                "Memory overflow! Increase MAXNEG!");
}

}  // namespace

namespace {

// The bundled example project loads as it ships.
TEST_F(StructureFile, ExampleCantileverLoads) {
    // SetUp has already run with sizes of 100, where the example's 99 nodes would end the program,
    // so the model is set up again with 1000.
    close_program_log();
    set_up_small_model(1000, 1000, 1000);
    ASSERT_EQ(load_structure(read_text_file(std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vyki1.txt")), 0);
    EXPECT_EQ(g_node_count, 99);
    EXPECT_EQ(g_element_count, 40);
    EXPECT_DOUBLE_EQ(g_node_x[11], 1000.0);
    EXPECT_EQ(g_element_types[40], 1);
}

}  // namespace
