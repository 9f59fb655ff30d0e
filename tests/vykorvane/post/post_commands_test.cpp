// The postprocessor's commands without a window: a load case and a class count given
// as values reach the stress reader and the histogram, and the topology panel's step
// and limit texts reach the topology view.
#include "result_test_support.h"

#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/post/topology_view.h"

#include <filesystem>
#include <vector>

namespace {

// Absolute counts of the histogram's classes, in class order.
std::vector<double> class_counts() {
    std::vector<double> counts;
    for (const HistogramClassRow& row : histogram_class_rows()) counts.push_back(row.shown_value);
    return counts;
}

}  // namespace

class PostCommands : public LoadedModel {
protected:
    void SetUp() override {
        LoadedModel::SetUp();
        g_language = language_english;
        std::filesystem::copy_file(result_fixture("vyko8.txt"), folder.file("vyko8.txt"));
        g_project_dir = folder.path();
        g_project_paths[path_stresses] = folder.file("vyko8.txt");
        g_simulation_type = simulation_linear_strength;
        g_o8_stresses_state = o8_stresses_stale;
        g_stats_reload_pending = flag_off;
        g_stats_class_count = 11;
        g_stats_frequency_kind = relative_frequency;
    }
    void TearDown() override {
        g_language = language_german;
        g_project_dir.clear();
        g_display_mode = display_shaded;
        g_stats_class_count = 11;
        g_stats_frequency_kind = relative_frequency;
        g_stats_reload_pending = flag_off;
        LoadedModel::TearDown();
    }
};

TEST_F(PostCommands, AChosenLoadCaseAndClassCountReachTheHistogram) {
    g_display_mode = display_stress_corner_nodes;
    ASSERT_TRUE(post_choose_result_loadcase(1));  // a strength project's histogram shows the case
    EXPECT_EQ(g_selected_loadcase, 1);
    EXPECT_FALSE(post_histogram_ready());

    // The reading step reads case 1 and has the page's settings applied again.
    int reapplied = 0;
    EXPECT_TRUE(post_read_histogram_stresses([&] {
        ++reapplied;
        EXPECT_TRUE(post_apply_statistics(absolute_frequency, "4").accepted);
    }));
    EXPECT_EQ(reapplied, 1);
    EXPECT_TRUE(post_histogram_ready());
    EXPECT_EQ(g_stats_class_count, 4);
    // The 16 corner stresses 10 to 120 of case 1 in classes 30 wide.
    EXPECT_EQ(class_counts(), (std::vector<double>{4, 4, 5, 3}));

    // Another view takes the main display (the picking of the node results): the
    // histogram keeps the stress display chosen last and counts case 2 there.
    g_display_mode = display_picking;
    post_choose_result_loadcase(2);
    EXPECT_TRUE(post_read_histogram_stresses([&] { ++reapplied; }));
    EXPECT_EQ(reapplied, 2);
    EXPECT_EQ(g_display_mode, display_picking);
    EXPECT_EQ(post_histogram_display_mode(), display_stress_corner_nodes);
    ASSERT_EQ(class_counts(), (std::vector<double>{4, 5, 4, 3}));
    EXPECT_DOUBLE_EQ(histogram_class_rows()[0].lower, -12.0);

    // A refused count is said; the kind is taken, the count and classes stay.
    const ClassCountEntry refused = post_apply_statistics(relative_frequency, "x4");
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.message, "Please insert number");
    EXPECT_EQ(g_stats_frequency_kind, relative_frequency);
    EXPECT_EQ(g_stats_class_count, 4);
}

TEST_F(PostCommands, TheTopologyStepAndLimitTextsReachTheTopologyView) {
    g_topology_step = 0;
    g_topology_upper_limit = 0.97;
    g_topology_lower_limit = 0.03;
    g_topology_plot_all = flag_off;
    g_display_mode = display_shaded;
    g_topology_view = topology_unoptimised;

    // A refused lower limit: the step and the upper limit are taken, the view stays.
    TopologyChoice choice = post_choose_topology_step(3, {true, "0.9", "0,1"});
    EXPECT_FALSE(choice.show);
    EXPECT_EQ(choice.refusal, "please insert float with . at \"lower border\"");
    EXPECT_EQ(g_topology_step, 3);
    EXPECT_EQ(g_topology_plot_all, 1);
    EXPECT_DOUBLE_EQ(g_topology_upper_limit, 0.9);
    EXPECT_DOUBLE_EQ(g_topology_lower_limit, 0.03);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_topology_view, topology_unoptimised);

    // Both limits taken: the optimised view of the step, its densities to be read.
    choice = post_choose_topology_step(topology_step_kept, {false, "0.8", "0.1"});
    EXPECT_TRUE(choice.show);
    EXPECT_TRUE(choice.refusal.empty());
    EXPECT_EQ(g_topology_step, 3);
    EXPECT_EQ(g_topology_plot_all, 0);
    EXPECT_DOUBLE_EQ(g_topology_lower_limit, 0.1);
    EXPECT_EQ(g_display_mode, display_topology);
    EXPECT_EQ(g_topology_view, topology_optimised);
    EXPECT_EQ(g_topology_state, topology_to_read);

    // The original row shows the unoptimised model without looking at the limits.
    choice = post_choose_topology_step(topology_original_row, {false, "", ""});
    EXPECT_TRUE(choice.show);
    EXPECT_EQ(g_topology_view, topology_unoptimised);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_DOUBLE_EQ(g_topology_upper_limit, 0.8);
}
