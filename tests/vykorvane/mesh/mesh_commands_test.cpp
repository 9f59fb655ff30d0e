// The free mesher's Create without a window: the panel's entries reach the request's
// check, and an entry that is no number keeps the value read last. A refused request
// runs nothing and leaves the project as it was.
#include "vykorvane/mesh/mesh_commands.h"

#include <gtest/gtest.h>

#include "project_test_support.h"
#include "vykorvane/model/language.h"

namespace {

TEST(MeshCommands, EntriesReachTheCheckAndANonNumberKeepsTheValueReadLast) {
    ProjectFolderTest folder;
    g_language = language_english;
    write_text_file(folder.project_file("vyki1.txt"), "model\n");
    g_mesh_size = 0;
    g_mesh_fineness = 0;
    const struct {
        const char* name;
        FreeMeshEntries entries;
        double size, fineness;  // kept afterwards
    } rows[] = {
        {"fineness above one", {FreeMesher::netgen, "2", "1.5", false}, 2, 1.5},
        {"no number keeps the last", {FreeMesher::netgen, "size", "-1", false}, 2, -1},
        {"TetGen has no fineness", {FreeMesher::tetgen, "-3", "0.5", true}, -3, -1},
    };
    for (const auto& row : rows) {
        const FreeMeshResult result = create_free_mesh(row.entries, {});
        EXPECT_EQ(result.step, FreeMeshStep::refused) << row.name;
        EXPECT_FALSE(result.message.empty()) << row.name;
        EXPECT_DOUBLE_EQ(g_mesh_size, row.size) << row.name;
        EXPECT_DOUBLE_EQ(g_mesh_fineness, row.fineness) << row.name;
    }
    EXPECT_EQ(read_text_file(folder.project_file("vyki1.txt")), "model\n");
    g_mesh_size = 0;
    g_mesh_fineness = 0;
    reset_project_globals();
}

}  // namespace
