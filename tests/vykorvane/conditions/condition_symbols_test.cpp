// The switch of the condition symbols and the block headers that name the load cases.
#include "model_test_support.h"
#include "result_test_support.h"

#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the globals as they stand before toggle_constraint_symbols() runs, then
// the values expected in them after it.
struct ToggleCase {
    const char* name;
    int display_mode;
    int shown_before;
    int constraints_read, surface_loads_read;
    int shown_after;
    int constraints_state_after, surface_loads_state_after;
};

class ToggleSymbols : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleSymbols, SwitchesAndMarksWhatIsNotReadYet) {
    const ToggleCase& c = GetParam();
    g_display_mode = c.display_mode;
    g_constraints_shown = c.shown_before;
    g_loadcase_constraints_read = c.constraints_read;
    g_surface_loads_read = c.surface_loads_read;
    // Both states start as loaded, so a row's 80 or 85 can only come from the call itself.
    g_constraints_state = constraints_loaded;
    g_surface_loads_state = surface_loads_loaded;
    // The result is 0 even in the modes where the switch does nothing, so only the globals tell
    // the two outcomes apart.
    EXPECT_EQ(toggle_constraint_symbols(), 0);
    EXPECT_EQ(g_constraints_shown, c.shown_after);
    EXPECT_EQ(g_constraints_state, c.constraints_state_after);
    EXPECT_EQ(g_surface_loads_state, c.surface_loads_state_after);
    // These globals outlive the test, so the mode and read flags are put back for whichever test
    // runs next.
    g_display_mode = display_shaded;
    g_loadcase_constraints_read = g_surface_loads_read = flag_off;
}

// Showing turns 212 into 210 and marks only unread data: with constraints read and surface loads
// not, the states end as 81 and 85. Modes 133 and 137 leave all three values alone, although
// nothing is read there.
INSTANTIATE_TEST_SUITE_P(Table, ToggleSymbols,
                         ::testing::Values(ToggleCase{"show_and_read_both", 130, 212, 0, 0, 210, 80, 85},
                                           ToggleCase{"hide_keeps_read_data", 131, 210, 1, 1, 212, 81, 86},
                                           ToggleCase{"show_reads_only_the_surface_loads", 132, 212, 1, 0, 210, 81, 85},
                                           ToggleCase{"over_nodal_forces_too", 145, 212, 1, 1, 210, 81, 86},
                                           ToggleCase{"not_over_stresses", 133, 212, 0, 0, 212, 81, 86},
                                           ToggleCase{"not_over_displacements", 137, 210, 0, 0, 210, 81, 86}),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) { return info.param.name; });

TEST(LoadCaseHeaders, NamesAndLineCountsFromTheBlockHeaders) {
    std::vector<LoadCaseHeaderInfo> headers;
    // The count passed in, not the file, sets how many entries come back.
    ASSERT_TRUE(read_loadcase_headers(result_fixture("vyki2.txt"), 3, headers));
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0].line_count, 4);
    EXPECT_EQ(headers[0].name, "Lastfall_1");
    EXPECT_EQ(headers[1].line_count, 3);
    EXPECT_EQ(headers[1].name, "Lastfall_2");
    // A third case the file does not hold: no name, no lines.
    EXPECT_EQ(headers[2].line_count, 0);
    EXPECT_EQ(headers[2].name, "");
}

TEST(LoadCaseHeaders, AHeaderWithoutNameAndAMissingFile) {
    TempFolder folder;
    // A header's first number is its line count: "1 1" covers one line, so "2 2 0 0 0 0" is the
    // next header, with two lines.
    write_text_file("vyki2.txt", "1 1\n5 1 2 0\n2 2 0 0 0 0\n1 1 2 0\n1 2 2 0\n");
    std::vector<LoadCaseHeaderInfo> headers;
    ASSERT_TRUE(read_loadcase_headers("vyki2.txt", 2, headers));
    EXPECT_EQ(headers[0].name, "");
    EXPECT_EQ(headers[1].line_count, 2);
    EXPECT_FALSE(read_loadcase_headers("missing.txt", 2, headers));
    // The failed read still leaves two entries in the vector.
    EXPECT_EQ(headers.size(), 2u);
}

}  // namespace
