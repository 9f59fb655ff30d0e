// The topology view: a density file brings the message once and the unoptimised
// view, a missing one a status line; the limit entries of the panel.
#include "result_test_support.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/topology_view.h"
#include "vykorvane/model/display_state.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_boxes;

void keep_box(MessageBoxKind, const char*, const char* text) { g_boxes.emplace_back(text); }

}  // namespace

class TopologyView : public LoadedModel {
protected:
    void SetUp() override {
        LoadedModel::SetUp();
        UserInterface ui = user_interface();
        ui.show_message_box = keep_box;
        install_user_interface(ui);
        g_boxes.clear();
        g_language = language_english;
        g_project_dir = folder.path();
        g_simulation_type = simulation_topology_optimisation;
        g_topology_step = 0;
    }
    void TearDown() override {
        g_language = language_german;
        g_simulation_type = simulation_linear_strength;
        LoadedModel::TearDown();
    }
    void ask_for_densities() {
        g_topology_view = topology_optimised;
        g_topology_state = topology_to_read;
        g_topology_read_once = flag_off;
        g_display_mode = display_topology;
    }
};

TEST_F(TopologyView, ADensityFileIsSaidOnceAndTheUnoptimisedViewReturns) {
    EXPECT_EQ(topology_density_path(folder.path(), 0), folder.path() + "/vyktoo1_0.txt");
    // Missing: a status line, the view stays as the panel asked.
    ask_for_densities();
    prepare_topology_view();
    EXPECT_EQ(status_lines().back(), "no topologyfile found");
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(g_topology_state, topology_read);
    EXPECT_EQ(g_topology_read_once, flag_on);
    prepare_topology_view();  // once per run
    EXPECT_EQ(status_lines().size(), 1u);

    // Present: the message, the unoptimised shaded view, and the program runs on.
    write_text_file(folder.file("vyktoo1_3.txt"), "0.5\n1\n");
    g_topology_step = 3;
    ask_for_densities();
    prepare_topology_view();
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Optimizing of topology not available! STOP !"}));
    EXPECT_EQ(g_topology_view, topology_unoptimised);
    EXPECT_EQ(g_display_mode, display_shaded);
    // Asked again by the panel: the view returns without a second box.
    ask_for_densities();
    prepare_topology_view();
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_topology_view, topology_unoptimised);

    // Other simulation types never look.
    g_simulation_type = simulation_linear_strength;
    ask_for_densities();
    prepare_topology_view();
    EXPECT_EQ(g_topology_read_once, flag_off);
}

TEST_F(TopologyView, LimitEntriesTakeNumbersWithAPoint) {
    struct Row {
        const char* text;
        bool upper;
        bool accepted;
        double value;
        const char* message;
    };
    const Row rows[] = {
        {"0.9", true, true, 0.9, ""},
        {"0.05 lower", false, true, 0.05, ""},
        {"1e-2", false, true, 0.01, ""},
        {"0,9", true, false, 0, "please insert float with . at \"high border\""},
        {".9", true, false, 0, "please insert number at \"high border\""},
        {"", false, false, 0, "please insert number at \"lower border\""},
        {"0,1", false, false, 0, "please insert float with . at \"lower border\""},
    };
    for (const Row& r : rows) {
        const TopologyLimit limit = parse_topology_limit(r.text, r.upper);
        EXPECT_EQ(limit.accepted, r.accepted) << r.text;
        EXPECT_DOUBLE_EQ(limit.value, r.value) << r.text;
        EXPECT_EQ(limit.message, r.message) << r.text;
    }
}

TEST_F(TopologyView, DensityPassesTurnBackToTheUnoptimisedModel) {
    struct Row {
        int simulation_type;
        int view;
        int mode;
        bool diverted;
    };
    const Row rows[] = {
        {5, topology_optimised, display_topology, true},
        {5, topology_optimised, display_topology, true},  // again: a status line, no second box
        {5, topology_unoptimised, display_topology, false},
        {5, topology_optimised, display_shaded, false},
        {1, topology_optimised, display_topology, false},
    };
    std::size_t lines = status_lines().size();
    for (const Row& r : rows) {
        g_simulation_type = r.simulation_type;
        g_topology_view = r.view;
        g_display_mode = r.mode;
        EXPECT_EQ(divert_topology_passes(), r.diverted) << r.simulation_type << " " << r.view << " " << r.mode;
        if (r.diverted) {
            EXPECT_EQ(g_topology_view, topology_unoptimised);
            EXPECT_EQ(g_display_mode, display_shaded);
            ASSERT_EQ(status_lines().size(), ++lines);
            EXPECT_EQ(status_lines().back(), "Optimizing of topology not available! STOP !");
        } else {
            EXPECT_EQ(g_topology_view, r.view);
            EXPECT_EQ(g_display_mode, r.mode);
            EXPECT_EQ(status_lines().size(), lines);
        }
    }
    EXPECT_LE(g_boxes.size(), 1u);
}

// Which elements the density passes fill and outline: the lower limit and the display
// limit both bound the filled ones, the upper limit splits their two colours.
TEST(TopologyLimits, ElementsAreFilledAndOutlinedByTheirDensity) {
    struct Row {
        double density;
        double lower, upper, display;
        bool outline_all;
        int band;
        bool outlined;
    };
    const Row rows[] = {
        {1.0, 0.03, 0.97, 0.5, false, 1, true},
        {0.97, 0.03, 0.97, 0.5, false, 1, true},  // the upper limit belongs to band 1
        {0.6, 0.03, 0.97, 0.5, false, 6, true},
        {0.5, 0.03, 0.97, 0.5, false, 6, true},    // the display limit itself is filled
        {0.49, 0.03, 0.97, 0.5, false, 0, true},   // under the display limit: outlined only
        {0.2, 0.03, 0.97, 0.0, false, 6, true},    // slider at 0: every element from the lower limit on
        {0.02, 0.03, 0.97, 0.0, false, 0, false},  // under the lower limit: left out
        {0.02, 0.03, 0.97, 0.0, true, 0, true},    // unless every element is outlined
        {1.0, 0.03, 0.97, 1.01, false, 0, true},   // slider at its end: nothing filled
        {0.04, 0.05, 0.97, 0.0, false, 0, false},  // a raised lower limit bounds both
    };
    for (const Row& r : rows) {
        TopologyLimits limits;
        limits.lower = r.lower;
        limits.upper = r.upper;
        limits.display = r.display;
        limits.outline_all = r.outline_all;
        EXPECT_EQ(topology_fill_band(r.density, limits), r.band) << r.density << " " << r.display;
        EXPECT_EQ(topology_outlined(r.density, limits), r.outlined) << r.density << " " << r.outline_all;
    }
}

// The passes take the panel's values: the slider's display limit, and every element
// outlined with the check box or with both models shown.
TEST(TopologyLimits, CurrentLimitsAreThePanelsValues) {
    struct Row {
        int plot_all, show_both;
        bool outline_all;
    };
    const Row rows[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    g_topology_lower_limit = 0.1;
    g_topology_upper_limit = 0.8;
    g_topology_display_limit = 0.3;
    for (const Row& r : rows) {
        g_topology_plot_all = r.plot_all;
        g_topology_show_both = r.show_both;
        const TopologyLimits limits = current_topology_limits();
        EXPECT_DOUBLE_EQ(limits.lower, 0.1);
        EXPECT_DOUBLE_EQ(limits.upper, 0.8);
        EXPECT_DOUBLE_EQ(limits.display, 0.3);
        EXPECT_EQ(limits.outline_all, r.outline_all) << r.plot_all << " " << r.show_both;
    }
    g_topology_lower_limit = 0.03;
    g_topology_upper_limit = 0.97;
    g_topology_display_limit = 0.5;
    g_topology_plot_all = flag_off;
    g_topology_show_both = flag_off;
}
