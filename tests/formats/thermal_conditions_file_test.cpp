#include "formats/thermal_conditions_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ThermalConditionsFile, CountLineThenOneCelsiusLinePerNode) {
    struct Case {
        std::vector<ThermalConditionLine> lines;
        const char* text;
    };
    const Case cases[] = {
        {{}, "0\n"},
        {{{3, 20.0, "Rand"}, {5, -12.5, ""}}, "2\n3 12 20 Rand\n5 12 -12.5\n"},
        {{{7, 0.1, "outer wall"}}, "1\n7 12 0.1 outer_wall\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(thermal_conditions_text(c.lines), c.text);
}

TEST(ThermalConditionsFile, AFileThatCannotBeReplacedIsKept) {
    TempFolder folder;
    const std::string path = folder.file("vykti1.txt");
    write_text_file(path, "0\n");
    mkdir((path + ".tmp").c_str(), 0755);
    EXPECT_FALSE(write_thermal_conditions(path, {{3, 20.0, "Rand"}}));
    EXPECT_EQ(read_text_file(path), "0\n");
    rmdir((path + ".tmp").c_str());
    EXPECT_TRUE(write_thermal_conditions(path, {{3, 20.0, "Rand"}}));
    EXPECT_EQ(read_text_file(path), "1\n3 12 20 Rand\n");
}

}  // namespace
