// The logic of the postprocessor panel and the colour-scale commands without a
// display: the range entries, the "Range of Results" switch, the force sum of a
// selection, the rows of the panel's lists, the maximum factor, the load-case choice
// of the results and the display mode shared by the two views.
#include "result_test_support.h"
#include "formats/text_lines.h"
#include "formats/vibration_results.h"
#include "model_test_support.h"

#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/loadcase_rows.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/post/postprocessor_choice.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/post/result_range.h"
#include "vykorvane/view/view_sharing.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/result_legend_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// --- range entries ---

struct EntryRow {
    // The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    RangeEntry verdict;
    double value;  // the value stored (the old value 99 when refused)
};

class RangeEntryTable : public ::testing::TestWithParam<EntryRow> {};

// The value starts at 99, a number no row enters, so a refused entry that still wrote something
// would be noticed.
TEST_P(RangeEntryTable, FirstWordIsTakenOrRefused) {
    const EntryRow& row = GetParam();
    double value = 99.0;
    EXPECT_EQ(parse_range_entry(row.text, value), row.verdict);
    EXPECT_DOUBLE_EQ(value, row.value);
}

// The first word must start with a digit after an optional sign, which is why ".5" is refused and
// "12abc" gives 12. A comma in the word has its own verdict, even behind a complete number as in
// "-3,". The last two rows fix the length limit: a word of 255 characters is taken, one of 256 is
// not.
INSTANTIATE_TEST_SUITE_P(
    Entries, RangeEntryTable,
    ::testing::Values(EntryRow{"Zero", "0", RangeEntry::accepted, 0.0},
                      EntryRow{"Integer", "250", RangeEntry::accepted, 250.0},
                      EntryRow{"PlusSign", "+3", RangeEntry::accepted, 3.0},
                      EntryRow{"Exponent", "-2.5e1", RangeEntry::accepted, -25.0},
                      EntryRow{"TrailingLetters", "12abc", RangeEntry::accepted, 12.0},
                      EntryRow{"LeadingBlanks", "   7", RangeEntry::accepted, 7.0},
                      EntryRow{"SecondWordIgnored", "0.5 8", RangeEntry::accepted, 0.5},
                      EntryRow{"LeadingPoint", ".5", RangeEntry::not_a_number, 99.0},
                      EntryRow{"Empty", "", RangeEntry::not_a_number, 99.0},
                      EntryRow{"OnlyBlanks", "   ", RangeEntry::not_a_number, 99.0},
                      EntryRow{"Letters", "abc", RangeEntry::not_a_number, 99.0},
                      EntryRow{"LoneMinus", "-", RangeEntry::not_a_number, 99.0},
                      EntryRow{"SignBeforeLetter", "+x", RangeEntry::not_a_number, 99.0},
                      EntryRow{"DecimalComma", "1,5", RangeEntry::comma, 99.0},
                      EntryRow{"CommaAfterNumber", "-3,", RangeEntry::comma, 99.0},
                      EntryRow{"OverlongWord", std::string(256, '1'), RangeEntry::not_a_number, 99.0},
                      EntryRow{"LongestWord", "1" + std::string(254, '0'), RangeEntry::accepted, 1e254}),
    [](const ::testing::TestParamInfo<EntryRow>& info) { return info.param.name; });

// Gives each test a switched-off range item, stale nodal forces and a legend without a force sum.
// These are globals, so without the reset a test would see what the one before it left.
class RangeDialog : public LoadedModel {
protected:
    void SetUp() override {
        LoadedModel::SetUp();
        g_result_menu_state = range_item_off;
        g_nodal_forces_state = nodal_forces_stale;
        g_legend_selected_forces = 0;
    }
    void TearDown() override {
        // Tests in this program compare texts in a fixed language, so the language goes back to
        // German before the model is torn down.
        g_language = language_german;
        LoadedModel::TearDown();
    }
};

TEST_F(RangeDialog, SixNumbersSwitchTheRangeOn) {
    // The fields come in pairs of minimum and maximum: displacement, stress, force. Every message
    // and index below relies on this order.
    const std::array<std::string, range_field_count> texts = {"-1", "1", "0", "250", "+3", "12abc"};
    // The result is the index of the first refused field, or -1 when all six were taken. Only in
    // the latter case is the range switched on.
    EXPECT_EQ(apply_range_entries(texts), -1);
    EXPECT_EQ(g_user_range_enabled, flag_on);
    EXPECT_DOUBLE_EQ(g_user_disp_range_min, -1);
    EXPECT_DOUBLE_EQ(g_user_disp_range_max, 1);
    EXPECT_DOUBLE_EQ(g_user_range_min, 0);
    EXPECT_DOUBLE_EQ(g_user_range_max, 250);
    EXPECT_DOUBLE_EQ(g_user_force_range_min, 3);
    EXPECT_DOUBLE_EQ(g_user_force_range_max, 12);
    EXPECT_TRUE(status_lines().empty());
    // A stored number goes back into its field in short form, "250" rather than "250.000000".
    EXPECT_EQ(range_field_text(3), "250");
    EXPECT_EQ(range_field_text(1), "1");
}

TEST_F(RangeDialog, ARefusedFieldStopsTheEntryAndKeepsTheSwitch) {
    // The German message is expected below, so the language has to be set before the entry is
    // applied.
    g_language = language_german;
    // Known old values in the refused field and in a field behind it show that neither is written.
    g_user_range_min = 7;
    g_user_force_range_max = 8;
    const std::array<std::string, range_field_count> texts = {"0.5", "2", "1,5", "250", "1", "2"};
    EXPECT_EQ(apply_range_entries(texts), 2);
    // The fields before the refused one are stored at once; the rest keep their values.
    EXPECT_DOUBLE_EQ(g_user_disp_range_min, 0.5);
    EXPECT_DOUBLE_EQ(g_user_disp_range_max, 2);
    EXPECT_DOUBLE_EQ(g_user_range_min, 7);
    EXPECT_DOUBLE_EQ(g_user_force_range_max, 8);
    // Two limits have already changed at this point, but the switch stays off, so the half-entered
    // range does not take effect.
    EXPECT_EQ(g_user_range_enabled, flag_off);
    ASSERT_EQ(status_lines().size(), 1u);
    EXPECT_EQ(status_lines()[0], "Bitte Gleitkomma mit \".\" bei \"minimale Spannung\"");
}

struct RefusalRow {
    const char* name;
    // Language 1 selects the German text and 2 the English one.
    int language;
    int field;
    RangeEntry verdict;
    const char* message;
};

// The parameter comes in through WithParamInterface because the fixture already brings
// GoogleTest's Test base; TestWithParam would add that base a second time.
class RefusalTable : public RangeDialog, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(RefusalTable, EachFieldNamesItself) {
    const RefusalRow& row = GetParam();
    g_language = row.language;
    EXPECT_EQ(range_refusal_message(row.field, row.verdict), row.message);
}

// The six rows name each field from 0 to 5 once, so a swapped field name fails in at least one of
// them. A comma gets a different sentence from a missing number, in either language.
INSTANTIATE_TEST_SUITE_P(Messages, RefusalTable,
                         ::testing::Values(RefusalRow{"GermanMinDisplacement", 1, 0, RangeEntry::not_a_number,
                                                      "Bitte Zahl angeben bei \"minimale Verschiebung\""},
                                           RefusalRow{"EnglishMaxDisplacement", 2, 1, RangeEntry::not_a_number,
                                                      "please insert number at \"maximum displacement\""},
                                           RefusalRow{"EnglishMinStressComma", 2, 2, RangeEntry::comma,
                                                      "please insert floatingpoint at \"minimal stress\""},
                                           RefusalRow{"GermanMaxStress", 1, 3, RangeEntry::not_a_number,
                                                      "Bitte Zahl angeben bei \"maximale Spannung\""},
                                           RefusalRow{"GermanMinForceComma", 1, 4, RangeEntry::comma,
                                                      "Bitte Gleitkomma mit \".\" bei \"minimale Kraft\""},
                                           RefusalRow{"EnglishMaxForce", 2, 5, RangeEntry::not_a_number,
                                                      "please insert number at \"maximum force\""}),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return info.param.name; });

TEST_F(RangeDialog, TheEnteredStressRangeBandsTheStressesOnly) {
    // 0 to 250 for the stresses: a corner value of 300 lies outside (band 0, white);
    // the displacement range stays 0 to 0, so displacements band by their values.
    const std::array<std::string, range_field_count> texts = {"0", "0", "0", "250", "0", "0"};
    // A pair with equal limits, such as 0 and 0, does not act as an entered range. This lets one
    // dialog fix the stresses and leave displacements and forces automatic.
    ASSERT_EQ(apply_range_entries(texts), -1);
    g_corner_stress_count = 2;
    // The stress entries are numbered on their own and name their node here, while the bands are
    // stored by node. The example uses nodes 1 and 2 for entries 1 and 2.
    g_corner_stress_nodes[1] = 1;
    g_node_stress[1] = 25;
    g_corner_stress_nodes[2] = 2;
    g_node_stress[2] = 300;
    classify_corner_stress_bands();
    EXPECT_EQ(g_node_band[1], 2);
    EXPECT_EQ(g_node_band[2], 0);
    EXPECT_EQ(g_band_color_red[0], 1.0f);
    // The x displacement equals the node number, so the automatic range must run from 1 to the
    // node count. If the stress range leaked in, the last limit would be 250.
    for (std::int32_t n = 1; n <= g_node_count; ++n) g_disp_x[n] = n;
    classify_displacement_x_bands();
    EXPECT_DOUBLE_EQ(g_band_limits[1], 1);
    EXPECT_DOUBLE_EQ(g_band_limits[12], g_node_count);
}

// The "Range of Results" item, toggled by the user or set by a command.
TEST_F(RangeDialog, TheItemSwitchesBetweenDialogAndAutomaticRange) {
    // One row is one toggle: the item's state before it, the action the caller has to carry out
    // and the state afterwards.
    struct Step {
        int before;
        RangeItemAction action;
        int after;
    };
    // The third state marks an item that a command is setting. The toggle it causes must neither
    // open the dialog nor clear the range, and the state is left for the command to end.
    const Step steps[] = {
        {range_item_off, RangeItemAction::open_dialog, range_item_on},
        {range_item_on, RangeItemAction::clear_range, range_item_off},
        {range_item_being_set, RangeItemAction::nothing, range_item_being_set},
    };
    for (const Step& step : steps) {
        g_result_menu_state = step.before;
        // The call changes the state as well as returning the action, so it is made once per row
        // and the state is read after it.
        EXPECT_EQ(range_item_toggled(), step.action) << "state " << step.before;
        EXPECT_EQ(g_result_menu_state, step.after) << "state " << step.before;
    }
}

// --- force sum ---

TEST_F(RangeDialog, ForceSumIsRefusedBeforeTheForcesAreLoaded) {
    g_language = language_english;
    // Sums of an earlier selection are planted here, because a refusal must clear them too;
    // otherwise old forces could be shown as the new result.
    g_selection_force_sum[0] = g_selection_force_sum[3] = 5;
    // Node 1 is selected, so the refusal can only come from the forces that are not loaded and not
    // from an empty selection.
    g_node_picked[0] = 1;
    EXPECT_FALSE(sum_selected_nodal_forces());
    for (double sum : g_selection_force_sum) EXPECT_EQ(sum, 0.0);
    EXPECT_EQ(g_legend_selected_forces, 0);
    ASSERT_EQ(status_lines().size(), 1u);
    EXPECT_EQ(status_lines()[0], "Node force not loaded");
    g_node_picked[0] = 0;
}

TEST_F(RangeDialog, ForceSumAddsTheForcesOfTheSelectedNodesAndGivesTheLengthOfTheSum) {
    g_language = language_english;
    // The reader takes its input from this global, so it is set before the call and cleared after
    // it.
    g_o4_file = open_fixture("vyko4.txt");
    ASSERT_EQ(read_nodal_forces(), result_read);
    g_o4_file = nullptr;
    // The sum looks only at this state to decide whether forces exist, so the test sets it once
    // the read has succeeded.
    g_nodal_forces_state = nodal_forces_loaded;
    // Node 1 carries (1, 2, 2), magnitude 3; node 5 (3, 4, 0), magnitude 5.
    for (std::int32_t n = 0; n < g_node_count; ++n) g_node_picked[n] = 0;
    // Byte 0 stands for node 1 and byte 4 for node 5; a stray selection left in the array would
    // add its force to the sum.
    g_node_picked[0] = 1;
    g_node_picked[4] = 1;
    // Only the value 1 counts as selected, so node 3 with a 2 must add nothing.
    g_node_picked[2] = 2;  // not a selection byte of 1
    EXPECT_TRUE(sum_selected_nodal_forces());
    EXPECT_DOUBLE_EQ(g_selection_force_sum[0], 4);
    EXPECT_DOUBLE_EQ(g_selection_force_sum[1], 6);
    EXPECT_DOUBLE_EQ(g_selection_force_sum[2], 2);
    // The components are added first and the length is taken last: 16 + 36 + 4 = 56, whose root is
    // 7.48331 in the six digits of the status line.
    EXPECT_DOUBLE_EQ(g_selection_force_sum[3], std::sqrt(56.0));  // |(4, 6, 2)|, not 3 + 5
    EXPECT_EQ(g_legend_selected_forces, 1);
    ASSERT_EQ(status_lines().size(), 1u);
    EXPECT_EQ(status_lines()[0], "Calculated force nodes of selection: x = 4; y = 6; z = 2; Magnitude = 7.48331");
    for (std::int32_t n = 0; n < g_node_count; ++n) g_node_picked[n] = 0;
}

// An empty selection is a valid result, unlike missing forces: the call succeeds, the sums are 0
// and the legend shows them.
TEST_F(RangeDialog, ForceSumOfNoSelectionIsZeroAndShown) {
    g_language = language_german;
    g_nodal_forces_state = nodal_forces_loaded;
    for (std::int32_t n = 0; n < g_node_count; ++n) g_node_picked[n] = 0;
    EXPECT_TRUE(sum_selected_nodal_forces());
    for (double sum : g_selection_force_sum) EXPECT_EQ(sum, 0.0);
    EXPECT_EQ(g_legend_selected_forces, 1);
    EXPECT_EQ(status_lines().back(), "Berechnete Knotenkraft der Selektion: x = 0; y = 0; z = 0; Betrag = 0");
}

TEST(ForceSumLine, TwoPerpendicularForces) {
    g_language = language_english;
    // The line prints the four numbers as they are given. The fourth is not worked out from the
    // first three, whose length would be about 141.4.
    const double sums[4] = {100, 100, 0, 200};
    EXPECT_EQ(force_sum_status_line(sums),
              "Calculated force nodes of selection: x = 100; y = 100; z = 0; Magnitude = 200");
    // Numbers appear with no padding zeros, and very small ones in exponent form, so 1e-7 reads
    // 1e-07.
    const double small[4] = {0.25, -1500, 1e-7, 3};
    EXPECT_EQ(force_sum_status_line(small),
              "Calculated force nodes of selection: x = 0.25; y = -1500; z = 1e-07; Magnitude = 3");
    g_language = language_german;
}

// --- rows of the panel's lists ---

TEST(ResultRows, EveryRowFindsItsOwnModeInBothLanguages) {
    // The lookup is compared by display mode, in both languages, because the mode is what a chosen
    // text finally selects.
    for (const ResultRow& row : result_rows) {
        EXPECT_EQ(result_rows[result_row_for_text(row.german)].display_mode, row.display_mode) << row.german;
        EXPECT_EQ(result_rows[result_row_for_text(row.english)].display_mode, row.display_mode) << row.english;
    }
    // A text that matches no row gives -1, so a caller has to test the result before using it as
    // an index.
    EXPECT_EQ(result_row_for_text("something else"), -1);
}

TEST(ResultRows, ModesAndMenuItemsFollowTheFixedOrder) {
    // The modes do not rise with the rows: 140 stands before 133. The order has to be kept as a
    // table and cannot be worked out from the mode numbers.
    const int modes[result_row_count] = {130, 136, 137, 138, 140, 133, 134, 135, 144, 145, 146, 147};
    for (int row = 0; row < result_row_count; ++row) {
        EXPECT_EQ(result_rows[row].display_mode, modes[row]) << row;
        // The menu item trails the row by one, so row 1 is item 0, and row 0 with mode 130 gets
        // -1.
        EXPECT_EQ(result_rows[row].menu_item, row - 1) << row;
    }
}

struct ViewTextRow {
    const char* name;
    const char* text;
    // The expected mode is 0 for a text that names no view.
    int mode;
};

class ViewTexts : public ::testing::TestWithParam<ViewTextRow> {};

// "unverformt" contains "verformt" and "undeflected" contains "deflected". A search that looked
// for the deformed view first would return 122 for both instead of 120.
TEST_P(ViewTexts, UndeformedIsTestedBeforeDeformed) { EXPECT_EQ(view_mode_for_text(GetParam().text), GetParam().mode); }

INSTANTIATE_TEST_SUITE_P(Views, ViewTexts,
                         ::testing::Values(ViewTextRow{"GermanUndeformed", "unverformt", 120},
                                           ViewTextRow{"EnglishUndeformed", "undeflected", 120},
                                           ViewTextRow{"GermanDeformed", "verformt", 122},
                                           ViewTextRow{"EnglishDeformed", "deflected", 122},
                                           ViewTextRow{"GermanBoth", "beides", 123},
                                           ViewTextRow{"EnglishBoth", "both", 123}, ViewTextRow{"Other", "--", 0}),
                         [](const ::testing::TestParamInfo<ViewTextRow>& info) { return info.param.name; });

// Types 1 and 2 share the displacement file. A type outside 1 to 4 gives -1, which is no slot of
// the path table.
TEST(ResultFile, EachSimulationTypeNamesItsFile) {
    EXPECT_EQ(result_file_slot(1), path_displacements);
    EXPECT_EQ(result_file_slot(2), path_displacements);
    EXPECT_EQ(result_file_slot(3), path_eigen_results);
    EXPECT_EQ(result_file_slot(4), path_thermal_results);
    EXPECT_EQ(result_file_slot(0), -1);
    EXPECT_EQ(result_file_slot(5), -1);
}

TEST(StructureViewCodes, GaussDisplayPutsTheViewAsideAndBack) {
    // A view is turned into a small code when it is put aside and must come back unchanged; the
    // three structure views are each sent through both functions.
    for (int view : {120, 122, 123}) EXPECT_EQ(structure_view_for_code(saved_view_code(view)), view);
    EXPECT_EQ(saved_view_code(121), 3);
}

// --- maximum factor ---

struct FactorRow {
    const char* name;
    const char* text;
    MaxFactor outcome;
    // The bound is one more than the factor, so 250 gives 251. A refused text leaves the bound at
    // 1001.
    double bound;  // the slider bound afterwards, from 1001
};

class MaxFactors : public ::testing::TestWithParam<FactorRow> {};

// The text shown is the bound minus 1, which is why 1001 reads "1000". The bound is global, so it
// is set before each row and put back after it.
TEST_P(MaxFactors, OnlyAFactorAboveZeroIsTaken) {
    const FactorRow& row = GetParam();
    g_scale_upper_bound = 1001;
    EXPECT_EQ(max_factor_text(), "1000");
    EXPECT_EQ(apply_max_factor(row.text), row.outcome);
    EXPECT_DOUBLE_EQ(g_scale_upper_bound, row.bound);
    g_scale_upper_bound = 1001;
}

// Text without a number gets the same verdict as 0. "nan" needs care because every comparison with
// it is false: a test for "not above 0" must refuse it, where "0 or below" would let it pass.
// Factors too large for a 32-bit integer, infinity included, are capped at INT32_MAX.
INSTANTIATE_TEST_SUITE_P(Factors, MaxFactors,
                         ::testing::Values(FactorRow{"Zero", "0", MaxFactor::too_small, 1001},
                                           FactorRow{"Negative", "-5", MaxFactor::too_small, 1001},
                                           FactorRow{"NoNumber", "abc", MaxFactor::too_small, 1001},
                                           FactorRow{"Empty", "", MaxFactor::too_small, 1001},
                                           FactorRow{"One", "1", MaxFactor::updated, 2},
                                           FactorRow{"Half", "0.5", MaxFactor::updated, 1.5},
                                           FactorRow{"Hundredth", "0.01", MaxFactor::updated, 1.01},
                                           FactorRow{"NotANumber", "nan", MaxFactor::too_small, 1001},
                                           FactorRow{"TwoHundredFifty", "250", MaxFactor::updated, 251},
                                           FactorRow{"TrailingText", "40x", MaxFactor::updated, 41},
                                           FactorRow{"BeyondInt32", "99999999999", MaxFactor::updated, INT32_MAX},
                                           FactorRow{"Infinite", "1e400", MaxFactor::updated, INT32_MAX}),
                         [](const ::testing::TestParamInfo<FactorRow>& info) { return info.param.name; });

// A small factor keeps a step and decimal places of its own size, so the slider can
// reach the factors between 0 and it.
TEST(MaxFactors, TheSliderStepsFitTheLargestFactor) {
    // For factors up to 10 the step is a tenth of the factor; at 1000 it is 10, a hundredth. The
    // decimal places are one more than the step needs: 0.05 has two, so three are shown, and whole
    // steps show one.
    const struct {
        double factor, step;
        int digits;
    } rows[] = {{1000, 10, 1}, {10, 1, 1}, {1, 0.1, 2}, {0.5, 0.05, 3}, {0.02, 0.002, 4}};
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(scale_step_for(row.factor), row.step) << row.factor;
        EXPECT_EQ(scale_digits_for(row.factor), row.digits) << row.factor;
        g_scale_upper_bound = row.factor + 1;
        // Taking 1 from the bound leaves rounding noise: 1.02 - 1 is 0.020000000000000018 in
        // double precision. The text has to round this away to give 0.02 again.
        EXPECT_DOUBLE_EQ(std::stod(max_factor_text()), row.factor);
    }
    g_scale_upper_bound = 1001;
}

// --- load-case list of the results ---

std::string manage_text(const std::string& keys) {
    // The keys go into the GLOBAL block as complete lines, so each needs its own line end. SIMCASE
    // stays 1 even where a test asks for type 2 or 3, because the type is handed to the row
    // builder as an argument.
    return "DYNAMIC START\nGLOBAL START\n   SIMCASE          1\n" + keys + "GLOBAL END\nDYNAMIC END\n";
}

class ResultLoadcases : public LoadedModel {
protected:
    // The constraints file is copied into the test's own folder, so a test may overwrite it
    // without touching the fixture. Each test writes the management file itself.
    void SetUp() override {
        LoadedModel::SetUp();
        g_language = language_english;
        g_project_dir = folder.path();
        g_project_paths[path_constraints] = folder.file("vyki2.txt");
        write_text_file(folder.file("vyki2.txt"), read_text_file(result_fixture("vyki2.txt")));
    }
    void TearDown() override {
        g_language = language_german;
        LoadedModel::TearDown();
    }
};

TEST_F(ResultLoadcases, LoadCasesCarryTheNamesOfTheirBlocks) {
    write_text_file(folder.file("vykmanage.txt"), manage_text("   LOADCASE         2\n   LOADSELECT       0\n"));
    // A case is chosen beforehand so that the reset checked at the end has something to undo.
    g_selected_loadcase = 2;
    std::vector<LoadcaseRow> rows;
    // The start value is not a possible answer here, so the 0 checked below must have come from
    // the file.
    long select = -1;
    // The result is 0 for a built list, so the rows are looked at only after this check.
    ASSERT_EQ(result_loadcase_rows(1, rows, select), 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "loadcase 1");
    EXPECT_EQ(rows[0].name, "Lastfall_1");
    EXPECT_EQ(rows[1].label, "loadcase 2");
    EXPECT_EQ(rows[1].name, "Lastfall_2");
    EXPECT_EQ(rows[1].number, 2);
    // The line counts are indexed by the case number, with the first case at 1.
    EXPECT_EQ(g_load_case_line_counts[1], 4);
    EXPECT_EQ(g_load_case_line_counts[2], 3);
    EXPECT_EQ(select, 0);
    EXPECT_EQ(g_selected_loadcase, no_loadcase_chosen);  // every build starts without a chosen case
    // A selection of 0 stands for all load cases and any other number for that single case.
    EXPECT_EQ(load_select_label(simulation_linear_strength, select), "calculate loadcases: all");
    EXPECT_EQ(load_select_label(simulation_linear_strength, 2), "to calculate: loadcase 2");
}

TEST_F(ResultLoadcases, AHeaderWithoutNameShowsTheNumber) {
    write_text_file(folder.file("vyki2.txt"), "1 1\n1 1 2 0.0\n3 2\n");
    // The management file sets the number of rows: three cases are listed although the constraints
    // file has headers for only two.
    write_text_file(folder.file("vykmanage.txt"), manage_text("   LOADCASE         3\n   LOADSELECT       1\n"));
    std::vector<LoadcaseRow> rows;
    long select = 0;
    ASSERT_EQ(result_loadcase_rows(1, rows, select), 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "1");
    EXPECT_EQ(rows[1].name, "2");
    // The file ends before case 3's header: its number stays the name.
    EXPECT_EQ(rows[2].name, "3");
}

TEST_F(ResultLoadcases, LoadStepsShowTheirCumulatedPercentage) {
    g_language = language_german;
    write_text_file(folder.file("vykmanage.txt"), manage_text("   NLAERH           3\n   LOADSELECT       0\n"));
    std::vector<LoadcaseRow> rows;
    long select = 0;
    // Type 2 takes the number of rows from NLAERH instead of LOADCASE. With three steps each
    // counts as a whole 33 per cent, so the last row shows 99 and not 100.
    ASSERT_EQ(result_loadcase_rows(2, rows, select), 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "Lastschritt 1");
    EXPECT_EQ(rows[0].name, "33 [proz.]");
    EXPECT_EQ(rows[2].name, "99 [proz.]");
}

// "vykeio0.txt" as the add-on vykei wrote it for the example cantilever (four modes):
// the list reads each mode's frequency from it; a mode beyond the file has none.
TEST_F(ResultLoadcases, EigenfrequenciesComeFromTheFreeVibrationResults) {
    // The same recorded file is read twice, by the test's own reader and by the list, so the
    // expected frequencies need not be typed in here.
    const std::string recorded = fixture_path("results/cantilever_vibration/vykeio0.txt");
    const ReadResult<EigenfrequencyFile> file = read_eigenfrequency_file(recorded);
    // The result is dereferenced below, which is allowed only after a successful read.
    ASSERT_TRUE(file);
    ASSERT_EQ(file->frequencies.size(), 4u);
    g_project_paths[path_eigen_results] = folder.file("vykeio0.txt");
    write_text_file(folder.file("vykeio0.txt"), read_text_file(recorded));
    // Five modes are asked for but the file holds four, so the fifth row exists without a
    // frequency.
    write_text_file(folder.file("vykmanage.txt"), manage_text("   EIGNUM           5\n   LOADSELECT       0\n"));
    std::vector<LoadcaseRow> rows;
    long select = 0;
    ASSERT_EQ(result_loadcase_rows(3, rows, select), 0);
    ASSERT_EQ(rows.size(), 5u);
    // Labels count the modes from 1, while the frequency array starts at 0: mode 1 is
    // g_eigenfrequencies[0].
    for (std::size_t m = 0; m < 4; ++m) {
        EXPECT_EQ(rows[m].label, "frequency " + std::to_string(m + 1));
        EXPECT_EQ(rows[m].name, format_lg(file->frequencies[m]));
        EXPECT_EQ(g_eigenfrequencies[m], file->frequencies[m]);
    }
    EXPECT_EQ(rows[4].name, "--");
    // Modes are computed, not load cases: the list has no label of cases to calculate.
    EXPECT_EQ(load_select_label(simulation_free_vibration, select), "");
    // Without results no mode has a frequency to show.
    std::filesystem::remove(folder.file("vykeio0.txt"));
    // The second build uses the same vector and the same globals, so frequencies kept from the
    // first build would show up here.
    ASSERT_EQ(result_loadcase_rows(3, rows, select), 0);
    for (const LoadcaseRow& row : rows) EXPECT_EQ(row.name, "--");
}

// The codes differ by cause: 1 when there is no management file or the type has no list, 2 when a
// key is missing.
TEST_F(ResultLoadcases, MissingFileOrKeyBuildsNoList) {
    std::vector<LoadcaseRow> rows;
    long select = 0;
    EXPECT_EQ(result_loadcase_rows(1, rows, select), 1);  // no management file
    write_text_file(folder.file("vykmanage.txt"), manage_text("   LOADSELECT       0\n"));
    EXPECT_EQ(result_loadcase_rows(1, rows, select), 2);
    // The selection key is needed as well as the number of cases; either one alone gives 2.
    write_text_file(folder.file("vykmanage.txt"), manage_text("   LOADCASE         2\n"));
    EXPECT_EQ(result_loadcase_rows(1, rows, select), 2);
    // The management file exists by now, so this 1 comes from type 4 itself.
    EXPECT_EQ(result_loadcase_rows(4, rows, select), 1);
    EXPECT_TRUE(rows.empty());
}

// Everything is marked loaded or switched on first, so each check below sees a real change. A
// state left out of the reset would keep showing the previous case's data under the new number.
TEST_F(ResultLoadcases, ChoosingACaseMarksItsDataStaleAndReadsThatCase) {
    g_displacements_state = displacements_loaded;
    g_o8_stresses_state = o8_stresses_loaded;
    g_gauss_stresses_state = gauss_stresses_loaded;
    g_nodal_forces_state = nodal_forces_loaded;
    g_constraints_state = constraints_loaded;
    g_surface_loads_state = surface_loads_loaded;
    g_loadcase_constraints_read = g_surface_loads_read = flag_on;
    g_combination_display = flag_on;
    g_condition_tables_state = condition_tables_ready;
    choose_result_loadcase(2);
    EXPECT_EQ(g_selected_loadcase, 2);
    // Choosing a single case also ends the display of a combination.
    EXPECT_EQ(g_combination_display, flag_off);
    EXPECT_EQ(g_displacements_state, displacements_stale);
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_stale);
    EXPECT_EQ(g_gauss_stresses_state, gauss_stresses_stale);
    EXPECT_EQ(g_nodal_forces_state, nodal_forces_stale);
    EXPECT_EQ(g_constraints_state, constraints_stale);
    EXPECT_EQ(g_surface_loads_state, surface_loads_stale);
    EXPECT_EQ(g_loadcase_constraints_read, flag_off);
    EXPECT_EQ(g_surface_loads_read, flag_off);
    // The condition tables depend on the case as well, so they must be built again before use.
    EXPECT_EQ(g_condition_tables_state, condition_tables_reset);

    // The readers then take the chosen case: node 1 of case 2 is displaced by (-1, 2, 0.75).
    ResultContext context = whole_model_context();
    // The readers get no case number; they take the one chosen above and their input from the
    // global file handles.
    g_o2_file = open_fixture("vyko2.txt");
    EXPECT_EQ(read_displacements(0, context), result_read);
    EXPECT_DOUBLE_EQ(g_disp_x[1], -1.0);
    EXPECT_DOUBLE_EQ(g_disp_y[1], 2.0);
    g_o8_file = open_fixture("vyko8.txt");
    EXPECT_EQ(read_o8_stresses(context), result_read);
    EXPECT_DOUBLE_EQ(g_node_stress[1], -1.0);
    g_o2_file = g_o8_file = nullptr;
}

TEST_F(ResultLoadcases, ACaseMissingFromTheResultsGivesElevenAndTheStatusText) {
    choose_result_loadcase(3);
    ResultContext context = whole_model_context();
    // A value from an earlier case is planted in node 1. When the chosen case is missing it must
    // become 0, so that old displacements are not taken for results of case 3.
    g_disp_x[1] = 5;
    g_o2_file = open_fixture("vyko2.txt");
    EXPECT_EQ(read_displacements(0, context), result_case_missing);
    EXPECT_EQ(g_disp_x[1], 0.0);
    ASSERT_FALSE(status_lines().empty());
    EXPECT_EQ(status_lines().back(), "No results were found");
    // The stress reader reports a missing case with the same code as the displacement reader.
    g_o8_file = open_fixture("vyko8.txt");
    EXPECT_EQ(read_o8_stresses(context), result_case_missing);
    g_o2_file = g_o8_file = nullptr;
}

// --- the display mode shared by the two views ---

TEST(ViewSharing, EachViewDrawsWithItsOwnMode) {
    // The exchange works on three globals: the view drawn last, the current mode and the mode kept
    // for the other view. All are set here, so the order of tests does not matter.
    g_last_drawn_view = main_view_number;
    g_display_mode = display_stress_corner_nodes;
    g_other_view_display_mode = display_shaded;
    take_display_mode_for_view(main_view_number);  // the main view again: nothing to swap
    EXPECT_EQ(g_display_mode, display_stress_corner_nodes);
    // A change of view swaps the two modes and notes the new view. The swap happens only on a
    // change; otherwise two redraws of one view would hand it the other view's mode.
    take_display_mode_for_view(second_view_number);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_other_view_display_mode, display_stress_corner_nodes);
    EXPECT_EQ(g_last_drawn_view, second_view_number);
    g_display_mode = display_temperatures;  // the second view changes its own mode
    // The second view draws again after changing its mode, and the change has to survive because
    // the view is the same.
    take_display_mode_for_view(second_view_number);
    EXPECT_EQ(g_display_mode, display_temperatures);
    take_display_mode_for_view(main_view_number);
    EXPECT_EQ(g_display_mode, display_stress_corner_nodes);
    // The second view's new mode is now kept aside and would return with its next drawing.
    EXPECT_EQ(g_other_view_display_mode, display_temperatures);
    EXPECT_EQ(g_last_drawn_view, main_view_number);
    // Both modes go back to shaded, since later tests share these globals.
    g_display_mode = display_shaded;
    g_other_view_display_mode = display_shaded;
}

}  // namespace
