// The result files of a static temperature analysis: temperatures, strains and forces,
// their cut-short and non-number lines, and the step count of a topology optimisation.
#include "formats/thermal_results.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>

TEST(ThermalResults, ReadTemperaturesStrainsAndForces) {
    TempFolder folder;
    // Five heading lines come before the node lines, and the node count is passed by the caller
    // because the file does not state it.
    write_text_file(folder.file("vykto0.txt"), "h1\nh2\nh3\nh4\nh5\n1 300\n2 273.15\n3 -5.5e1\n");
    const auto temperatures = read_node_temperature_file(folder.file("vykto0.txt"), 3);
    ASSERT_TRUE(temperatures.ok()) << temperatures.error().text();
    EXPECT_EQ(*temperatures, (std::vector<double>{300, 273.15, -55}));

    // The first line holds the number of lines and the flag. The value is the third field, text
    // after it is ignored, and the nodes stay in file order, 3 before 1.
    write_text_file(folder.file("vykto1.txt"), "2 1\n3 0 1.5e-4 extra\n1 0 -2e-5\n");
    const auto strains = read_thermal_strain_file(folder.file("vykto1.txt"));
    ASSERT_TRUE(strains.ok()) << strains.error().text();
    ASSERT_EQ(strains->size(), 2u);
    EXPECT_EQ((*strains)[0].node, 3);
    EXPECT_EQ((*strains)[0].value, 1.5e-4);
    EXPECT_EQ((*strains)[1].value, -2e-5);
    // Without flag 1 the lines are not read.
    write_text_file(folder.file("flag0.txt"), "2 0\nnot read\n");
    ASSERT_TRUE(read_thermal_strain_file(folder.file("flag0.txt")).ok());
    EXPECT_TRUE(read_thermal_strain_file(folder.file("flag0.txt"))->empty());

    // Forces are read although the second number is 0, unlike the strains above. The components
    // follow the second field, so "2 0 1 2 3" gives node 2 a z of 3.
    write_text_file(folder.file("vykto2.txt"), "2 0\n2 0 1 2 3\n1 0 -1 0 0.5\n");
    const auto forces = read_thermal_force_file(folder.file("vykto2.txt"), 2);
    ASSERT_TRUE(forces.ok()) << forces.error().text();
    EXPECT_EQ((*forces)[0].node, 2);
    EXPECT_EQ((*forces)[0].z, 3);
    EXPECT_EQ((*forces)[1].x, -1);
}

TEST(ThermalResults, RefuseFilesCutShortOrWithoutNumbers) {
    TempFolder folder;
    struct Row {
        const char* name;
        std::string text;
        long line;
    };
    // For two nodes a whole file has 5 + 2 = 7 lines. A file cut short reports its last line, 2 or
    // 6, and a bad number its own line, 7.
    const Row temperatures[] = {
        {"header cut short", "h1\nh2\n", 2},
        {"node lines cut short", "h\nh\nh\nh\nh\n1 300\n", 6},
        {"temperature no number", "h\nh\nh\nh\nh\n1 300\n2 warm\n", 7},
    };
    for (const Row& r : temperatures) {
        write_text_file(folder.file("t.txt"), r.text);
        const auto read = read_node_temperature_file(folder.file("t.txt"), 2);
        ASSERT_FALSE(read.ok()) << r.name;
        EXPECT_EQ(read.error().line, r.line) << r.name;
    }
    write_text_file(folder.file("s.txt"), "3 1\n1 0 1e-5\n");
    EXPECT_FALSE(read_thermal_strain_file(folder.file("s.txt")).ok());
    // The node line has two components after its second field where three are needed.
    write_text_file(folder.file("f.txt"), "0 0\n1 0 1 2\n");
    EXPECT_FALSE(read_thermal_force_file(folder.file("f.txt"), 1).ok());
    EXPECT_EQ(read_node_temperature_file(folder.file("missing.txt"), 1).error().line, 0);
}

TEST(ThermalResults, TopologyStepCountFromTheFirstLine) {
    TempFolder folder;
    struct Row {
        const char* text;
        long count;
    };
    // Only the number at the start of the first line counts. Text, a negative number and 100000
    // give 0 without an error, while 99999 is still accepted, even without a line end.
    const Row rows[] = {
        {"12\n1 0.5\n", 12}, {"  7 steps\n", 7}, {"0\n", 0},       {"steps\n", 0},
        {"-3\n", 0},         {"100000\n", 0},    {"99999", 99999},
    };
    for (const Row& r : rows) {
        write_text_file(folder.file("vykto0.txt"), r.text);
        const auto count = read_topology_step_count_file(folder.file("vykto0.txt"));
        ASSERT_TRUE(count.ok()) << r.text;
        EXPECT_EQ(*count, r.count) << r.text;
    }
    // An empty file is an error, unlike a first line without a number, which gives 0.
    write_text_file(folder.file("empty.txt"), "");
    EXPECT_FALSE(read_topology_step_count_file(folder.file("empty.txt")).ok());
    EXPECT_EQ(read_topology_step_count_file(folder.file("missing.txt")).error().line, 0);
}
