#include "formats/solver_parameters_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(SolverParametersFile, WritesOneLineAndReadsItBack) {
    TempFolder folder;
    const SolverParameters written{3, 0, 2};
    ASSERT_TRUE(write_solver_parameters(folder.file("vyki3.txt"), written));
    EXPECT_EQ(read_text_file(folder.file("vyki3.txt")), "3 0 2\n");
    const auto read = read_solver_parameters(folder.file("vyki3.txt"));
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, written);
    EXPECT_FALSE(write_solver_parameters(folder.file("no/such/folder/vyki3.txt"), written));
}

TEST(SolverParametersFile, ProjectFilesWriteBackByteIdentical) {
    for (const std::string& path : {std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vyki3.txt",
                                    fixture_path("project/old_single_case/input/vyki3.txt")}) {
        const auto read = read_solver_parameters(path);
        ASSERT_TRUE(read) << read.error().text();
        EXPECT_EQ(solver_parameters_text(*read), read_text_file(path)) << path;
    }
}

TEST(SolverParametersFile, TextAfterTheThirdNumberIsIgnored) {
    TempFolder folder;
    write_text_file(folder.file("vyki3.txt"), "-1 0 4 remark\r\nsecond line\n");
    const auto read = read_solver_parameters(folder.file("vyki3.txt"));
    ASSERT_TRUE(read);
    // The parentheses keep the commas inside the braces from being taken as separators of macro
    // arguments.
    EXPECT_EQ(*read, (SolverParameters{-1, 0, 4}));
}

// A line handed over without its file (the drawing exchange keeps one) reads as the
// file's first line does; a refused line leaves the values as they were.
TEST(SolverParametersFile, ALineReadsAsTheFileDoes) {
    const struct {
        const char* line;
        bool ok;
        SolverParameters parameters;
    } rows[] = {
        {"2 0 1", true, {2, 0, 1}}, {"4 1 2 remark\n", true, {4, 1, 2}}, {"  -1 0 4\r\n", true, {-1, 0, 4}},
        {"2 0", false, {7, 7, 7}},  {"2 x 1", false, {7, 7, 7}},         {"2.5 0 1", false, {7, 7, 7}},
        {"", false, {7, 7, 7}},     {"2 0 1x", false, {7, 7, 7}},
    };
    for (const auto& r : rows) {
        // The three sevens are a marker: after "2 x 1" a parser that stored values as it went
        // would leave 2 7 7, and the comparison below would show it.
        SolverParameters parameters{7, 7, 7};
        EXPECT_EQ(parse_solver_parameters(r.line, parameters), r.ok) << r.line;
        EXPECT_EQ(parameters, r.parameters) << r.line;
    }
}

TEST(SolverParametersFile, ErrorsNameFileAndLine) {
    TempFolder folder;
    for (const char* text : {"", "2 0\n", "2 x 1\n", "2.5 0 1\n", "\n2 0 1\n"}) {
        write_text_file(folder.file("vyki3.txt"), text);
        const auto read = read_solver_parameters(folder.file("vyki3.txt"));
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().file, folder.file("vyki3.txt"));
        EXPECT_EQ(read.error().line, 1);
    }
    const auto missing = read_solver_parameters(folder.file("none.txt"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().line, 0);
}

}  // namespace
