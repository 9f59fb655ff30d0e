// The classes of the stress histogram: their ends and counts, the boundary rule,
// shares that add up to 100 %, the class-count entry, the title and the bars.
#include "result_test_support.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/post/histogram.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"

#include <numeric>
#include <vector>

namespace {

// With ten classes from 0 to 120 each is 12 wide: 20 falls into class 2 (12 to 24), no value falls
// into class 4 (36 to 48), and 110 and 120 share class 10 (108 to 120).
std::vector<double> twenty_to_120() { return {20, 35, 50, 65, 80, 95, 110, 120}; }

}  // namespace

// Each row is computed twice from the same values, once as absolute counts and once as relative
// shares, so both kinds are held to the same class boundaries.
TEST(HistogramClasses, StartAtZeroAndCountEveryValueOnce) {
    struct Row {
        const char* name;
        std::vector<double> values;
        int n;
        double min, max;
        std::vector<double> counts;  // absolute counts per class
    };
    // The minimum goes below 0 only for negative values: 3 and 7 still start at 0, while -10 to 10
    // starts at -10. There the width is 5 and -5 ends class 1, so it counts with -10. The boundary
    // row brackets the tolerance: 36.000009 still belongs to the lower class, 36.00002 no longer
    // does.
    const Row rows[] = {
        // Class 1 (0 to 12) is empty: the minimum starts at 0.
        {"20 to 120 in 10", twenty_to_120(), 10, 0, 120, {0, 1, 1, 0, 1, 1, 1, 1, 0, 2}},
        // 36 lies on the boundary of classes 3 and 4: class 3; 36.00001 too.
        {"on a boundary", {36, 36.000009, 36.00002, 120}, 10, 0, 120, {0, 0, 2, 1, 0, 0, 0, 0, 0, 1}},
        {"negative and positive", {-10, -5, 0, 5, 10}, 4, -10, 10, {2, 1, 1, 1}},
        {"all zero", {0, 0, 0}, 5, 0, 0, {3, 0, 0, 0, 0}},
        {"one class", {3, 7}, 1, 0, 7, {2}},
        // Seven widths add up to 1 less than the maximum, far beyond the tolerance:
        // the maximum still counts, in the last class.
        {"rounding at the top", {7972897417889970.0}, 7, 0, 7972897417889970.0, {0, 0, 0, 0, 0, 0, 1}},
        {"no values", {}, 4, 0, 0, {0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        const HistogramClasses absolute = compute_histogram(r.values, r.n, absolute_frequency);
        EXPECT_DOUBLE_EQ(absolute.min, r.min) << r.name;
        EXPECT_DOUBLE_EQ(absolute.max, r.max) << r.name;
        // When all values are 0, or there are none, minimum and maximum coincide and the width is
        // 0. The class of a value then cannot come from a plain division by the width; three zeros
        // must all land in class 1.
        EXPECT_DOUBLE_EQ(absolute.width, (r.max - r.min) / r.n) << r.name;
        ASSERT_EQ(absolute.values.size(), r.counts.size()) << r.name;
        // Absolute counts are held as hundredths, so one value is 0.01. A display that multiplies
        // by 100 thus shows a count of 1 as 1 and a share of 0.25 as 25, without asking for the
        // kind.
        for (std::size_t k = 0; k < r.counts.size(); ++k)
            EXPECT_DOUBLE_EQ(absolute.values[k] * 100, r.counts[k]) << r.name << " class " << k + 1;
        // Relative shares add up to 100 % whenever there are values, else stay 0.
        const HistogramClasses relative = compute_histogram(r.values, r.n, relative_frequency);
        // The start value must be 0.0: with an integer 0 the running sum would be an int and every
        // share below 1 would be cut to 0.
        const double sum = std::accumulate(relative.values.begin(), relative.values.end(), 0.0);
        EXPECT_NEAR(sum, r.values.empty() ? 0.0 : 1.0, 1e-12) << r.name;
    }
    // The width is the span divided by the class count, so a count of 0 has to end with no classes
    // before that division matters.
    EXPECT_TRUE(compute_histogram({1, 2}, 0, relative_frequency).values.empty());
}

// The leading whole number counts and the text after it is ignored. A refusal has one of two
// messages: no number of at least 1, or a number above the limit. A number too long for a long
// belongs to the second kind.
TEST(HistogramClasses, ClassCountEntryTakesOnlyWholeCountsUpToTheLimit) {
    g_language = language_english;
    struct Row {
        const char* text;
        bool accepted;
        long count;
        const char* message;
    };
    const Row rows[] = {
        {"10", true, 10, ""},
        {"12abc", true, 12, ""},
        {"5 classes", true, 5, ""},
        {"  7", true, 7, ""},
        {"1000", true, 1000, ""},
        {"0", false, 0, "Please insert number"},
        {"-3", false, 0, "Please insert number"},
        {"abc", false, 0, "Please insert number"},
        {"", false, 0, "Please insert number"},
        {"1001", false, 0, "At most 1000 divisions (MAXSTAT)"},
        {"99999999999999999999999", false, 0, "At most 1000 divisions (MAXSTAT)"},
    };
    for (const Row& r : rows) {
        // The limit is an argument and also appears in the message, as the call with 50 below
        // shows.
        const ClassCountEntry e = parse_class_count(r.text, 1000);
        EXPECT_EQ(e.accepted, r.accepted) << r.text;
        EXPECT_EQ(e.count, r.count) << r.text;
        EXPECT_EQ(e.message, r.message) << r.text;
    }
    g_language = language_german;
    EXPECT_EQ(parse_class_count("x", 50).message, "Bitte Ganzzahl angeben");
    EXPECT_EQ(parse_class_count("51", 50).message, "Hoechstens 50 Unterteilungen (MAXSTAT)");
}

// The mode selects the place of calculation and the flag text the criterion. Unlike the class
// count, the flag must match as a whole: "1x" is unknown, not 1. A mode outside 133 to 135 has no
// title at all, even with a valid flag.
TEST(HistogramClasses, TitleNamesTheCriterionOrUnknown) {
    g_language = language_english;
    struct Row {
        int mode;
        const char* isflag;
        const char* title;
    };
    const Row rows[] = {
        {133, "1", "von Mises stresses, calculated in corner nodes"},
        {134, "2", "Principal stresses (Rankine), calculated per element"},
        {135, "3", "Tresca stresses, calculated in Gauss points"},
        {133, "ISFLAG", "Unknown stresses, calculated in corner nodes"},
        {133, "", "Unknown stresses, calculated in corner nodes"},
        {133, "1x", "Unknown stresses, calculated in corner nodes"},
        {133, "7", "Unknown stresses, calculated in corner nodes"},
        {130, "1", ""},
        {136, "1", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(histogram_title(r.mode, r.isflag), r.title) << r.mode << " " << r.isflag;
    g_language = language_german;
    EXPECT_EQ(histogram_title(133, "1"), "Vergleichsspannung nach von Mises, berechnet in den Eckknoten");
}

// The plot area is 150 wide and 140 high around the origin, so x runs from -75 to 75 and y from
// -70 to 70. Four bars leave five gaps of 2, one at each end included.
TEST(HistogramClasses, BarsFillTheAxisAndTheHighestReachesTheNinthTick) {
    const std::vector<HistogramBar> bars = histogram_bars({0.25, 0.5, 0.0, 0.25});
    ASSERT_EQ(bars.size(), 4u);
    const double b = (150.0 - 5 * 2.0) / 4;  // 35
    EXPECT_DOUBLE_EQ(bars[0].left, 2 - 75.0);
    EXPECT_DOUBLE_EQ(bars[0].right, b + 2 - 75.0);
    // The last bar ends at 4 * 35 + 8 - 75 = 73, which leaves the closing gap of 2 before the axis
    // ends at 75.
    EXPECT_DOUBLE_EQ(bars[3].right, 4 * b + 8 - 75.0);
    EXPECT_DOUBLE_EQ(bars[1].top, 140 - 70 - 14.0);  // the ninth tick: 56
    // Heights scale with the highest share: 0.5 gets 126 of the 140 units, so 0.25 gets 63 and its
    // top is -70 + 63 = -7.
    EXPECT_DOUBLE_EQ(bars[0].top, (70 - 70 - 7.0));
    EXPECT_DOUBLE_EQ(bars[2].top, -70.0);
    for (const HistogramBar& bar : bars) EXPECT_DOUBLE_EQ(bar.bottom, -70.0);
    // With every share 0 there is no highest bar to scale by, so the result is empty instead of a
    // row of flat bars.
    EXPECT_TRUE(histogram_bars({0, 0, 0}).empty());
    EXPECT_TRUE(histogram_bars({}).empty());
}

class HistogramOfTheModel : public LoadedModel {};

TEST_F(HistogramOfTheModel, CountsTheStressesOfTheDisplayModeAndNothingStale) {
    // Four corner stresses, element stresses of the two elements, no Gauss points.
    const double corners[] = {20, 50, 80, 120};
    // The stress arrays are filled from index 1.
    for (int i = 0; i < 4; ++i) g_node_stress[i + 1] = corners[i];
    g_corner_stress_count = 4;
    g_element_stress[1] = -40;
    g_element_stress[2] = 40;
    g_gauss_point_count = 0;
    g_o8_stresses_state = o8_stresses_loaded;
    g_gauss_stresses_state = gauss_stresses_loaded;
    // The class count, the frequency kind and the display mode are globals that the computation
    // reads, so a change to one shows in the rows only after compute_histogram_classes() has run
    // again.
    g_stats_class_count = 4;
    g_stats_frequency_kind = relative_frequency;

    g_display_mode = display_stress_corner_nodes;
    compute_histogram_classes();
    EXPECT_DOUBLE_EQ(g_stats_max, 120);
    EXPECT_DOUBLE_EQ(g_stats_class_width, 30);
    const std::vector<HistogramClassRow> rows = histogram_class_rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_DOUBLE_EQ(rows[0].shown_value, 25);
    EXPECT_DOUBLE_EQ(rows[1].shown_value, 25);
    EXPECT_DOUBLE_EQ(rows[2].shown_value, 25);
    EXPECT_DOUBLE_EQ(rows[3].shown_value, 25);
    EXPECT_DOUBLE_EQ(rows[3].lower, 90);
    EXPECT_DOUBLE_EQ(rows[3].upper, 120);

    g_display_mode = display_stress_per_element;
    g_stats_frequency_kind = absolute_frequency;
    compute_histogram_classes();
    // The two element stresses -40 and 40 give four classes of 20; one value lies at each end and
    // counts in the first and the last class.
    EXPECT_DOUBLE_EQ(g_stats_min, -40);
    EXPECT_DOUBLE_EQ(histogram_class_rows()[0].shown_value, 1);
    EXPECT_DOUBLE_EQ(histogram_class_rows()[3].shown_value, 1);

    // No Gauss points: every class 0, no division by zero.
    g_display_mode = display_stress_gauss_points;
    g_stats_frequency_kind = relative_frequency;
    compute_histogram_classes();
    for (const HistogramClassRow& row : histogram_class_rows()) EXPECT_EQ(row.shown_value, 0.0);

    // Stale stresses and other modes leave the classes empty.
    g_display_mode = display_stress_corner_nodes;
    g_o8_stresses_state = o8_stresses_stale;
    compute_histogram_classes();
    // The maximum must fall back to 0, since a range left from an earlier computation would label
    // empty classes with old limits.
    EXPECT_DOUBLE_EQ(g_stats_max, 0);
    g_o8_stresses_state = o8_stresses_loaded;
    g_display_mode = display_shaded;
    compute_histogram_classes();
    for (const HistogramClassRow& row : histogram_class_rows()) EXPECT_EQ(row.shown_value, 0.0);

    // More classes than the histogram array holds: nothing computed, nothing written.
    g_display_mode = display_stress_corner_nodes;
    g_stats_class_count = allocated_limits().MAXSTAT + 1;
    compute_histogram_classes();
    EXPECT_TRUE(histogram_class_rows().empty());
    // These settings outlive the test, so the count is put back within the limit.
    g_stats_class_count = 11;
}
