// The simulation-type commands without a window: a type chosen in the dialog is the
// project's only once its management file took it.
#include "vykorvane/solver/solver_commands.h"

#include <gtest/gtest.h>

#include "project_test_support.h"
#include "solver_test_support.h"
#include "formats/management_file.h"
#include "vykorvane/model/project_paths.h"

namespace {

TEST(SolverCommands, AChangedTypeIsTheProjectsOnceItsFileTookIt) {
    ProjectFolderTest folder;
    const std::string manage = valid_manage_text();
    write_text_file(folder.project_file("vykmanage.txt"), manage);
    EXPECT_EQ(change_simulation_type(folder.project(), 3), 0);
    EXPECT_EQ(g_simulation_type, 3);
    EXPECT_EQ(read_text_file(folder.project_file("vykmanage.txt")),
              with_key_line(manage, "SIMCASE", manage_key_line("SIMCASE", "3")));

    // A folder that is none refuses: the project keeps its type and its file.
    EXPECT_EQ(change_simulation_type(folder.work() + "/missing", 4), 1);
    EXPECT_EQ(g_simulation_type, 3);
    EXPECT_EQ(read_text_file(folder.project_file("vykmanage.txt")),
              with_key_line(manage, "SIMCASE", manage_key_line("SIMCASE", "3")));
    reset_project_globals();
}

}  // namespace
