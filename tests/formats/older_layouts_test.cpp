#include "formats/older_layouts.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Rewrite = std::optional<long> (*)(const std::string& path, const std::string& temporary);

// Constraints tell the number of blocks (0 for a file that cannot be read).
std::optional<long> constraints(const std::string& path, const std::string& temporary) {
    return upgrade_constraints_layout(path, temporary);
}

// One file before and after its rewrite, with what the rewrite tells; a file in the
// current layout stays byte for byte and no temporary is left beside it.
struct OlderLayoutCase {
    const char* name;
    Rewrite rewrite;
    const char* before;
    const char* after;
    std::optional<long> told;  // constraints: blocks; surface loads: surface loads exist
};

TEST(OlderLayouts, SingleCaseFilesBecomeLoadCaseOne) {
    const Rewrite loads = upgrade_surface_loads_layout;
    const OlderLayoutCase rows[] = {
        {"constraints_bare", constraints, "2\n1 1 1 1 0 0 0\n2 1 1 1 0 0 0\n",
         "2 1 0 0 0 0 case_1\n1 1 1 1 0 0 0\n2 1 1 1 0 0 0\n", 1},
        {"constraints_crlf_kept", constraints, "1\r\n1 1 1 1 0 0 0\r\n", "1 1 0 0 0 0 case_1\r\n1 1 1 1 0 0 0\r\n", 1},
        {"constraints_header_kept", constraints, "1 1 1 0 0 -9.81 own\n1 1 1 1 0 0 0\n",
         "1 1 1 0 0 -9.81 own\n1 1 1 1 0 0 0\n", 1},
        {"constraints_two_blocks", constraints, "1 1 0 0 0 0 a\n1 1 1 1 0 0 0\n0 2 0 0 0 0 b\n",
         "1 1 0 0 0 0 a\n1 1 1 1 0 0 0\n0 2 0 0 0 0 b\n", 2},
        {"constraints_one_line", constraints, "0\n", "0\n", 0},
        {"loads_bare", loads, "1\n1 1 2 3 4 0.5\n", "1 1\n1 1 2 3 4 0.5\n", 1},
        {"loads_bare_zero", loads, "0 \n", "0 1\n", 0},
        {"loads_written_by_vykg", loads, "1 loads via VYKG\r\nrow\r\n", "1 1\r\nrow\r\n", 1},
        {"loads_in_blocks", loads, "2 1\nrow\nrow\n", "2 1\nrow\nrow\n", 1},
        {"loads_empty_block", loads, "0 1\n", "0 1\n", 0},
        {"loads_empty_file", loads, "", "", std::nullopt},
    };
    for (const OlderLayoutCase& r : rows) {
        TempFolder folder;
        write_text_file(folder.file("file.txt"), r.before);
        EXPECT_EQ(r.rewrite(folder.file("file.txt"), folder.file("file.tmp")), r.told) << r.name;
        EXPECT_EQ(read_text_file(folder.file("file.txt")), r.after) << r.name;
        EXPECT_EQ(read_text_file(folder.file("file.tmp")), "<missing>") << r.name;
    }
    TempFolder folder;
    EXPECT_EQ(constraints(folder.file("none.txt"), folder.file("none.tmp")), 0) << "no file";
    EXPECT_EQ(loads(folder.file("none.txt"), folder.file("none.tmp")), std::nullopt) << "no file";
}

// The old solver line stops at the first value that does not fit; the rest keep theirs.
TEST(OlderLayouts, OldSolverParametersFillTheManagementValuesUpToTheFirstMisfit) {
    TempFolder folder;
    write_text_file(folder.file("vyki4.txt"), "500 1e-9 2e-4 1.3 4 7 \"./ooc/\"\nsecond line\n");
    FullManageValues values;
    ASSERT_TRUE(read_old_solver_parameters(folder.file("vyki4.txt"), values));
    EXPECT_EQ(values.MAXIT, 500);
    EXPECT_EQ(values.EPS, 1e-9);
    EXPECT_EQ(values.ROMEGA, 1.3);
    EXPECT_EQ(values.DUMPMAX, 7);
    EXPECT_EQ(values.OUTPATH, "\"./ooc/\"");

    write_text_file(folder.file("vyki4.txt"), "600 x 3e-4\n");
    FullManageValues partial;
    ASSERT_TRUE(read_old_solver_parameters(folder.file("vyki4.txt"), partial));
    EXPECT_EQ(partial.MAXIT, 600);
    EXPECT_EQ(partial.EPS, FullManageValues{}.EPS);
    EXPECT_EQ(partial.RALPHA, FullManageValues{}.RALPHA) << "read no further than the misfit";
    EXPECT_FALSE(read_old_solver_parameters(folder.file("none.txt"), partial));
}

}  // namespace
