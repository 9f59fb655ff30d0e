// The thermal condition file: the panel's writer, the page's reader, what one writes
// the other reads back, and the lines the reader refuses with their line number.
#include "formats/thermal_conditions_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The whole text is compared: a count, then node, the constant 12, temperature and label. An empty
// label leaves no trailing blank, and a blank inside a label becomes an underscore so that the
// label stays one field.
TEST(ThermalConditionsFile, CountLineThenOneCelsiusLinePerNode) {
    struct Case {
        std::vector<ThermalConditionLine> lines;
        std::string text;
    };
    // Temperatures come out in short form, 20.0 as 20 and 0.1 as 0.1. The 90-character label is
    // cut to 83.
    const Case cases[] = {
        {{}, "0\n"},
        {{{3, 20.0, "Rand"}, {5, -12.5, ""}}, "2\n3 12 20 Rand\n5 12 -12.5\n"},
        {{{7, 0.1, "outer wall"}}, "1\n7 12 0.1 outer_wall\n"},
        {{{8, 1.0, std::string(90, 'L')}}, "1\n8 12 1 " + std::string(83, 'L') + "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(thermal_conditions_text(c.lines), c.text);
}

TEST(ThermalConditionsFile, AFileThatCannotBeReplacedIsKept) {
    TempFolder folder;
    const std::string path = folder.file("vykti1.txt");
    write_text_file(path, "0\n");
    // A folder standing at the ".tmp" name makes the write fail, and the text already at the path
    // has to survive that failure.
    mkdir((path + ".tmp").c_str(), 0755);
    EXPECT_FALSE(write_thermal_conditions(path, {{3, 20.0, "Rand"}}));
    EXPECT_EQ(read_text_file(path), "0\n");
    // rmdir removes only an empty folder, so this also relies on the failed write having left
    // nothing inside.
    rmdir((path + ".tmp").c_str());
    EXPECT_TRUE(write_thermal_conditions(path, {{3, 20.0, "Rand"}}));
    EXPECT_EQ(read_text_file(path), "1\n3 12 20 Rand\n");
}

// Whatever the writer puts into the file, the reader gives back: every digit of the
// temperature, the label as one word.
TEST(ThermalConditionsFile, WhatTheWriterWritesTheReaderReadsBack) {
    // The two lists differ only where the writer changes a label: a blank or tab becomes an
    // underscore, and 100 characters become 83.
    struct Case {
        const char* name;
        std::vector<ThermalConditionLine> written;
        std::vector<ThermalConditionLine> read;
    };
    const std::string long_label(100, 'T');
    // One third needs more than six digits, since 0.333333 would read back as another double. The
    // label "12" equals the constant of the second field and must still arrive as a label.
    const Case cases[] = {
        {"none", {}, {}},
        {"the panel's example", {{3, 20, "Rand"}, {5, 20, "Rand"}}, {{3, 20, "Rand"}, {5, 20, "Rand"}}},
        {"without a label", {{4, -12.5, ""}}, {{4, -12.5, ""}}},
        {"digits kept",
         {{1, 0.1, "a"}, {2, 1.0 / 3.0, "b"}, {3, -1e-300, "c"}, {4, 1234567.875, "d"}},
         {{1, 0.1, "a"}, {2, 1.0 / 3.0, "b"}, {3, -1e-300, "c"}, {4, 1234567.875, "d"}}},
        {"blanks in the label", {{9, 7, "outer wall\tleft"}}, {{9, 7, "outer_wall_left"}}},
        {"a label that is a number", {{9, 7, "12"}}, {{9, 7, "12"}}},
        {"a long label", {{2, 0, long_label}}, {{2, 0, std::string(83, 'T')}}},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // The path is the same for each case, so from the second case on the write also replaces
        // an existing file.
        const std::string path = folder.file("vykti1.txt");
        ASSERT_TRUE(write_thermal_conditions(path, c.written)) << c.name;
        const auto read = read_thermal_conditions_file(path);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.error().text();
        // Stops here on a different size, because the loop below indexes the read list by the
        // expected count.
        ASSERT_EQ(read->size(), c.read.size()) << c.name;
        for (std::size_t i = 0; i < c.read.size(); ++i) {
            EXPECT_EQ((*read)[i].node, c.read[i].node) << c.name << " " << i;
            // The comparison is exact, without a tolerance, so the text has to carry enough digits
            // to restore the same double.
            EXPECT_EQ((*read)[i].celsius, c.read[i].celsius) << c.name << " " << i;
            EXPECT_EQ((*read)[i].label, c.read[i].label) << c.name << " " << i;
        }
    }
}

TEST(ThermalConditionsFile, ConditionsKeepAtMost83CharactersOfLabel) {
    TempFolder folder;
    const std::string long_text(100, 'T');
    // The text is written by hand so that the 100 characters reach the reader uncut; the writer
    // would have shortened them to 83 beforehand.
    write_text_file(folder.file("vykti1.txt"), "3\n4 12 -20 cold\n9 12 20 " + long_text + "\n2 12 20.5\n");
    const auto read = read_thermal_conditions_file(folder.file("vykti1.txt"));
    ASSERT_TRUE(read.ok()) << read.error().text();
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ((*read)[0].node, 4);
    EXPECT_EQ((*read)[0].celsius, -20);
    EXPECT_EQ((*read)[0].label, "cold");
    EXPECT_EQ((*read)[1].label, std::string(83, 'T'));
    EXPECT_EQ((*read)[2].celsius, 20.5);
    EXPECT_EQ((*read)[2].label, "");
    write_text_file(folder.file("short.txt"), "2\n4 12 -20 cold\n");
    EXPECT_EQ(read_thermal_conditions_file(folder.file("short.txt")).error().line, 2);
}

// A line the writer never writes is refused with its number, so that no value is taken
// from the wrong column: "node number number value text" puts the value in the label.
TEST(ThermalConditionsFile, LinesOfAnotherLayoutAreRefusedWithTheirLine) {
    struct Case {
        const char* name;
        const char* text;
        long line;
        const char* message;
    };
    const Case cases[] = {
        {"five fields", "2\n3 12 20 Rand\n5 1 0 20 Rand\n", 3, "more than the four fields"},
        {"four numbers of five fields", "1\n2 1 0 20.5\n", 2, "the second field is 1, not 12"},
        {"a kelvin kind", "1\n2 23 293.15 Rand\n", 2, "the second field is 23, not 12"},
        {"a temperature that is no number", "1\n2 12 warm\n", 2, "expected \"node 12 temperature label\""},
        {"no finite temperature", "1\n2 12 nan\n", 2, "no finite number"},
        {"a node that is no number", "1\nx 12 20\n", 2, "expected \"node 12 temperature label\""},
        {"no count", "three\n", 1, "expected the number of conditions"},
        {"a negative count", "-1\n", 1, "expected the number of conditions"},
        {"empty", "", 1, "the file is empty"},
        {"cut short", "3\n3 12 20 Rand\n", 2, "announces 3 conditions but the file ends after 1"},
    };
    TempFolder folder;
    const std::string path = folder.file("vykti1.txt");
    for (const Case& c : cases) {
        write_text_file(path, c.text);
        const auto read = read_thermal_conditions_file(path);
        ASSERT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.error().file, path) << c.name;
        EXPECT_EQ(read.error().line, c.line) << c.name;
        // Only a fragment has to occur in the message, so the wording around it may change.
        EXPECT_NE(read.error().message.find(c.message), std::string::npos) << c.name << ": " << read.error().message;
    }
    const auto missing = read_thermal_conditions_file(folder.file("missing.txt"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().line, 0);
}

}  // namespace
