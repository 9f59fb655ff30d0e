// The bundled example project is a model the solver takes: its deck runs in CalculiX
// and the cantilever bends the way its tip load pushes it.
#include "platform/file_commands.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "vykaexp/vykaexp_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// The displacement of one node in the first displacement table of a .dat file.
bool read_displacement(const std::string& dat, int node, double u[3]) {
    std::istringstream in(dat);
    std::string line;
    bool in_table = false;
    while (std::getline(in, line)) {
        if (line.find("displacements") != std::string::npos) in_table = true;
        if (!in_table) continue;
        std::istringstream fields(line);
        int number = 0;
        if ((fields >> number) && number == node && (fields >> u[0] >> u[1] >> u[2])) return true;
    }
    return false;
}

TEST(ExampleProjects, CantileverRunsInCalculix) {
    TempFolder folder;
    const std::string example = std::string(VYK_SOURCE_DIR) + "/examples/cantilever";
    ASSERT_TRUE(platform::copy_folder_files(example, folder.path()).ok());
    ASSERT_TRUE(
        platform::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", folder.file("vyk.dyn")).ok());
    const char* argv[] = {"vykaexp", "2"};
    ASSERT_EQ(vykaexp::vykaexp_main(2, argv, folder.path(), vykaexp::ExportConsole{}), vykaexp::exit_ok);

    const int status = platform::run_program({VYK_CCX_PROGRAM, {"-i", "vyk"}, folder.path(), folder.file("ccx.log")});
    const std::string log = read_text_file(folder.file("ccx.log"));
    ASSERT_EQ(status, 0) << log;
    ASSERT_EQ(log.find("*ERROR"), std::string::npos) << log;

    // Node 11 is the lower corner of the free end, loaded with -100 in y on each of
    // its nine end nodes: the tip moves down by a fraction of a millimetre.
    double tip[3] = {0, 0, 0};
    ASSERT_TRUE(read_displacement(read_text_file(folder.file("vyk.dat")), 11, tip));
    EXPECT_LT(tip[1], -0.05);
    EXPECT_GT(tip[1], -0.25);
    double root[3] = {1, 1, 1};
    ASSERT_TRUE(read_displacement(read_text_file(folder.file("vyk.dat")), 1, root));
    EXPECT_DOUBLE_EQ(root[1], 0.0);
}

}  // namespace
