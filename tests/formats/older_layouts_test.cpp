#include "formats/older_layouts.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One file before and after its rewrite, with what the rewrite tells; a file in the
// current layout stays byte for byte.
struct LayoutCase {
    const char* name;
    const char* before;
    const char* after;
    long told;  // constraints: blocks; surface loads: surface loads exist
};

TEST(OlderLayouts, ConstraintsOfOneBareBlockBecomeLoadCaseOne) {
    const LayoutCase rows[] = {
        {"bare_count", "2\n1 1 1 1 0 0 0\n2 1 1 1 0 0 0\n", "2 1 0 0 0 0 case_1\n1 1 1 1 0 0 0\n2 1 1 1 0 0 0\n", 1},
        {"crlf_kept", "1\r\n1 1 1 1 0 0 0\r\n", "1 1 0 0 0 0 case_1\r\n1 1 1 1 0 0 0\r\n", 1},
        {"header_kept", "1 1 1 0 0 -9.81 own\n1 1 1 1 0 0 0\n", "1 1 1 0 0 -9.81 own\n1 1 1 1 0 0 0\n", 1},
        {"two_blocks", "1 1 0 0 0 0 a\n1 1 1 1 0 0 0\n0 2 0 0 0 0 b\n", "1 1 0 0 0 0 a\n1 1 1 1 0 0 0\n0 2 0 0 0 0 b\n", 2},
        {"one_line", "0\n", "0\n", 0},
    };
    for (const LayoutCase& r : rows) {
        TempFolder folder;
        write_text_file(folder.file("vyki2.txt"), r.before);
        EXPECT_EQ(upgrade_constraints_layout(folder.file("vyki2.txt"), folder.file("vyki2.tmp")), r.told) << r.name;
        EXPECT_EQ(read_text_file(folder.file("vyki2.txt")), r.after) << r.name;
        EXPECT_EQ(read_text_file(folder.file("vyki2.tmp")), "<missing>") << r.name;
    }
    TempFolder folder;
    EXPECT_EQ(upgrade_constraints_layout(folder.file("vyki2.txt"), folder.file("vyki2.tmp")), 0) << "no file";
}

TEST(OlderLayouts, SurfaceLoadsOfOneBareCountBecomeLoadCaseOne) {
    const LayoutCase rows[] = {
        {"bare_count", "1\n1 1 2 3 4 0.5\n", "1 1\n1 1 2 3 4 0.5\n", 1},
        {"bare_zero", "0 \n", "0 1\n", 0},
        {"written_by_vykg", "1 loads via VYKG\r\nrow\r\n", "1 1\r\nrow\r\n", 1},
        {"in_blocks", "2 1\nrow\nrow\n", "2 1\nrow\nrow\n", 1},
        {"empty_block", "0 1\n", "0 1\n", 0},
    };
    for (const LayoutCase& r : rows) {
        TempFolder folder;
        write_text_file(folder.file("vyki5.txt"), r.before);
        const std::optional<long> told = upgrade_surface_loads_layout(folder.file("vyki5.txt"), folder.file("vyki5.tmp"));
        EXPECT_EQ(told, std::optional<long>(r.told)) << r.name;
        EXPECT_EQ(read_text_file(folder.file("vyki5.txt")), r.after) << r.name;
    }
    TempFolder folder;
    EXPECT_EQ(upgrade_surface_loads_layout(folder.file("vyki5.txt"), folder.file("vyki5.tmp")), std::nullopt);
    write_text_file(folder.file("vyki5.txt"), "");
    EXPECT_EQ(upgrade_surface_loads_layout(folder.file("vyki5.txt"), folder.file("vyki5.tmp")), std::nullopt);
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
