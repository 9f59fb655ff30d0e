/*
 * Sorts stresses into classes of equal width and prepares the result for a table and a bar
 * diagram. compute_histogram_classes selects the stress array by display mode, lets
 * compute_histogram do the counting and stores the outcome in the g_stats_ variables and
 * g_histogram_classes. histogram_class_rows reads that shared state, so it reflects the last
 * computation or reset. The parser, the title and the bars work from their arguments, apart from
 * the language setting.
 */
#include "vykorvane/post/histogram.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

std::int32_t g_stats_class_count = 11;
std::int32_t g_stats_frequency_kind = relative_frequency;
double g_stats_min = 0.0;
double g_stats_max = 0.0;
double g_stats_class_width = 0.0;
std::int32_t g_stats_reload_pending = flag_off;

namespace {

// The class values live in the model's histogram array (MAXSTAT + 1 entries).
long class_capacity() { return g_histogram_classes ? allocated_limits().MAXSTAT : 0; }

// The capacity is 0 while the histogram array is not allocated, so no count fits then. Passing
// this test is what permits access to entries 0 to n - 1.
bool class_count_fits(long n) { return n >= 1 && n <= class_capacity(); }

// The model arrays count from 1, so entry 0 is skipped. A null array or a count of 0 or less gives
// an empty vector.
std::vector<double> values_of(const double* array, long count) {
    if (!array || count <= 0) return {};
    return std::vector<double>(array + 1, array + 1 + count);
}

}  // namespace

HistogramClasses compute_histogram(const std::vector<double>& values, int class_count, int frequency_kind) {
    HistogramClasses h;
    if (class_count < 1) return h;
    h.values.assign(static_cast<std::size_t>(class_count), 0.0);
    // Both ends start at 0, so stresses from 20 to 50 give the range 0 to 50, not 20 to 50.
    for (double v : values) {
        h.max = std::max(h.max, v);
        h.min = std::min(h.min, v);
    }
    h.width = (h.max - h.min) / class_count;
    for (double v : values) {
        // With range 0 to 110 and 11 classes the width is 10: the value 10 stays in class 1, since
        // 10 - 10 is below the tolerance, while 10.5 moves on to class 2. The bound on k keeps the
        // index valid and sends whatever passes every test, NaN included, to the last class.
        int k = 1;
        while (k < class_count && !(v - (h.min + k * h.width) < class_boundary_tolerance)) ++k;
        h.values[static_cast<std::size_t>(k - 1)] += 1.0;
    }
    // Three of twelve values give 0.25 as relative and 0.03 as absolute frequency, which readers
    // multiply to 25 and 3. Without values the relative divisor is 0 and the division is skipped.
    const double divisor = frequency_kind == absolute_frequency ? 100.0 : static_cast<double>(values.size());
    if (divisor > 0.0)
        for (double& c : h.values) c /= divisor;
    return h;
}

void reset_histogram_classes() {
    g_stats_min = g_stats_max = g_stats_class_width = 0.0;
    // Clamped to the array, since this also runs before the class count has been checked.
    const long n = std::min<long>(g_stats_class_count, class_capacity());
    for (long k = 0; k < n; ++k) g_histogram_classes[k] = 0.0;
}

int compute_histogram_classes() {
    std::vector<double> values;
    switch (g_display_mode) {
    case display_stress_corner_nodes:
        // Leaving the switch with no values leads to the reset below, so stale stresses show as
        // empty classes. The other stress modes do the same with their own state.
        if (g_o8_stresses_state == o8_stresses_stale) break;
        values = values_of(g_node_stress, std::min<long>(g_corner_stress_count, allocated_limits().MAXKOI));
        break;
    case display_stress_per_element:
        if (g_o8_stresses_state == o8_stresses_stale) break;
        values = values_of(g_element_stress,
                           std::min<long>(std::max(g_element_count, g_alt_element_count), allocated_limits().MAXE));
        break;
    case display_stress_gauss_points:
        if (g_gauss_stresses_state == gauss_stresses_stale) break;
        values = values_of(g_gauss_stress, std::min<long>(g_gauss_point_count, allocated_limits().MAXGP));
        break;
    default: break;
    }
    // Comes before the checks so that an early return leaves zeros rather than the classes of an
    // earlier computation.
    reset_histogram_classes();
    if (values.empty() || !class_count_fits(g_stats_class_count)) return 0;
    const HistogramClasses h = compute_histogram(values, g_stats_class_count, g_stats_frequency_kind);
    g_stats_min = h.min;
    g_stats_max = h.max;
    g_stats_class_width = h.width;
    // Fits because there are exactly g_stats_class_count values and that count was checked against
    // MAXSTAT above.
    std::copy(h.values.begin(), h.values.end(), g_histogram_classes);
    return 0;
}

std::vector<HistogramClassRow> histogram_class_rows() {
    std::vector<HistogramClassRow> rows;
    if (!class_count_fits(g_stats_class_count)) return rows;
    for (int k = 1; k <= g_stats_class_count; ++k)
        rows.push_back({k, g_stats_min + (k - 1) * g_stats_class_width, g_stats_min + k * g_stats_class_width,
                        100.0 * g_histogram_classes[k - 1]});
    return rows;
}

ClassCountEntry parse_class_count(const std::string& text, long maxstat) {
    ClassCountEntry entry;
    std::size_t start = text.find_first_not_of(" \t");
    // The first digit must be 1 to 9, which rules out signs, 0 and leading zeros, so the number
    // read below is positive. Trailing text is ignored: "12abc" gives 12.
    if (start == std::string::npos || text[start] < '1' || text[start] > '9') {
        entry.message = in_language("Bitte Ganzzahl angeben", "Please insert number");
        return entry;
    }
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a valid
    // count.
    errno = 0;
    const long n = std::strtol(text.c_str() + start, nullptr, 10);
    if (errno == ERANGE || n > maxstat) {
        const std::string limit = std::to_string(maxstat);
        entry.message = is_german() ? "Hoechstens " + limit + " Unterteilungen (MAXSTAT)"
                                    : "At most " + limit + " divisions (MAXSTAT)";
        return entry;
    }
    entry.accepted = true;
    entry.count = n;
    return entry;
}

std::string histogram_title(int display_mode, const std::string& isflag_text) {
    const char* where = nullptr;
    switch (display_mode) {
    case display_stress_corner_nodes:
        where = in_language(" berechnet in den Eckknoten", " calculated in corner nodes");
        break;
    case display_stress_per_element: where = in_language(" elementweise berechnet", " calculated per element"); break;
    case display_stress_gauss_points:
        where = in_language(" berechnet in den Integrationspunkten", " calculated in Gauss points");
        break;
    default: return "";
    }
    // The value must be a whole number on its own; the key left in the text, or any
    // other word, names no criterion.
    char* end = nullptr;
    const long flag = std::strtol(isflag_text.c_str(), &end, 10);
    // "2" and "2 " count as read, "2x" does not; an unread value enters the switch as 0 and ends
    // at the unknown stress.
    const bool read = end != isflag_text.c_str() && (*end == '\0' || std::isspace(static_cast<unsigned char>(*end)));
    std::string first;
    switch (read ? flag : 0) {
    case 1: first = in_language("Vergleichsspannung nach von Mises,", "von Mises stresses,"); break;
    case 2: first = in_language("Vergleichsspannung nach Rankine,", "Principal stresses (Rankine),"); break;
    case 3: first = in_language("Vergleichsspannung nach Tresca,", "Tresca stresses,"); break;
    default: first = in_language("Unbekannte Spannung,", "Unknown stresses,"); break;
    }
    return first + where;
}

std::vector<HistogramBar> histogram_bars(const std::vector<double>& class_values) {
    std::vector<HistogramBar> bars;
    if (class_values.empty()) return bars;
    const double m = *std::max_element(class_values.begin(), class_values.end());
    // Protects the division by m below; written as a negation so that a NaN maximum also gives no
    // bars.
    if (!(std::fabs(m) > 1e-10)) return bars;
    const double w = histogram_half_width, h = histogram_half_height, t = histogram_ticks;
    const int n = static_cast<int>(class_values.size());
    // n bars and n + 1 gaps of 2 fill the full width of 150. Four classes give (150 - 10) / 4 =
    // 35, with the first bar from -73 to -38 and the last from 38 to 73.
    const double b = (2 * w - (n + 1) * 2.0) / n;
    for (int i = 0; i < n; ++i) {
        // The highest class has q = 1 and its top at 140 - 70 - 14 = 56, nine tenths of the height
        // above the axis at -70; half of that value ends at 70 - 70 - 7 = -7.
        const double q = class_values[static_cast<std::size_t>(i)] / m;
        bars.push_back({b * i + 2.0 * (i + 1) - w, b * (i + 1) + 2.0 * (i + 1) - w, -h, q * 2 * h - h - q * 2 * h / t});
    }
    return bars;
}
