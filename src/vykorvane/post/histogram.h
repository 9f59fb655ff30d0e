// The stress histogram: the range of the shown stresses cut into classes of equal
// width, with the share (relative frequency) or the count (absolute frequency) of
// the values that fall into each class. The class values are kept as the fraction
// of all values (relative) or as the count divided by 100 (absolute), so whatever
// shows a class value multiplies it by 100.
#pragma once

#include "formats/csv_exports.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int relative_frequency = 1;
constexpr int absolute_frequency = 2;

// The histogram state that outlives the statistics page.
extern std::int32_t g_stats_class_count;     // n, initially 11
extern std::int32_t g_stats_frequency_kind;  // relative_frequency or absolute_frequency
extern double g_stats_min;                   // lower end of class 1
extern double g_stats_max;                   // upper end of class n
extern double g_stats_class_width;           // (max - min) / n
// The class values (class k in entry k - 1) are g_histogram_classes of the model.
// 1: the step before the histogram's next frame reads the stresses of the chosen load
// case.
extern std::int32_t g_stats_reload_pending;

// A value below the upper end of a class plus this tolerance (in stress units)
// belongs to it, so a value on a boundary counts in the lower class.
constexpr double class_boundary_tolerance = 1e-5;

struct HistogramClasses {
    double min = 0.0, max = 0.0, width = 0.0;
    std::vector<double> values;  // n class values
};

// The classes of `values`: minimum and maximum start at 0 (so the range always
// holds 0), width (max - min) / n, each value in the first class whose upper end
// plus the tolerance lies above it; a value that rounding puts above every class
// counts in the last one, so every value is counted once. Relative frequency
// divides by the number of values (no values: every class 0), absolute by 100.
// n below 1 gives no classes.
HistogramClasses compute_histogram(const std::vector<double>& values, int class_count, int frequency_kind);

// Recomputes g_stats_min, g_stats_max, g_stats_class_width and the class values
// for the stresses of the current display mode: corner nodes (133), elements (134)
// or Gauss points (135). Any other mode, stresses marked stale, no values, or a
// class count outside 1 to MAXSTAT leave every class 0. Returns 0.
int compute_histogram_classes();
// Minimum, maximum, width and the n class values 0.
void reset_histogram_classes();

// The rows of the class table and the CSV export from the last computation.
std::vector<HistogramClassRow> histogram_class_rows();

// The class-count entry. Refused with the status text of `message`: a first word
// that does not begin with a digit 1 to 9 ("Bitte Ganzzahl angeben" / "Please
// insert number"), or a count above MAXSTAT (naming it). Else its leading digits.
struct ClassCountEntry {
    bool accepted = false;
    long count = 0;
    std::string message;
};
ClassCountEntry parse_class_count(const std::string& text, long maxstat);

// The title of the diagram for a display mode: the reduced stress of "ISFLAG" (1
// von Mises, 2 Rankine, 3 Tresca, anything else or unreadable: unknown) and where
// it was computed. Empty for modes other than 133 to 135.
std::string histogram_title(int display_mode, const std::string& isflag_text);

// One bar of the diagram in the histogram's coordinates (half-width 75, half-height
// 70): class k from its left edge to its right edge, from the class axis up to its
// top; the highest class reaches the ninth of ten ticks. No bars while the largest
// class value is not above 1e-10.
struct HistogramBar {
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
};
std::vector<HistogramBar> histogram_bars(const std::vector<double>& class_values);

constexpr double histogram_half_width = 75.0;
constexpr double histogram_half_height = 70.0;
constexpr int histogram_ticks = 10;
