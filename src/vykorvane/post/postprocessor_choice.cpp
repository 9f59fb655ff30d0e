/*
 * Translates between the texts of the result and view lists, display mode numbers and menu items,
 * and keeps the scale factor and the chosen load case. A list text is matched by substring to a
 * row index, which then picks the display mode and menu item from result_rows. The scale bound is
 * stored as the factor plus 1, so reading and writing it must apply the same offset. Structure
 * views are put aside as small codes and turned back by the matching function.
 */
#include "vykorvane/post/postprocessor_choice.h"

#include "formats/result_kinds.h"
#include "platform/file_commands.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdlib>

// Factor 1000 plus 1.
double g_scale_upper_bound = 1001;
std::int32_t g_saved_structure_view = no_view_put_aside;

// The last column is the item's index in the results menu; -1 matches no item, so choosing that
// row unchecks them all.
const ResultRow result_rows[result_row_count] = {
    {"--", "--", 130, -1},
    {"Verschiebungen X", "Displacements X", 136, 0},
    {"Verschiebungen Y", "Displacements Y", 137, 1},
    {"Verschiebungen Z", "Displacements Z", 138, 2},
    {"Verschiebungen Betrag", "Magnitude of displacements", 140, 3},
    {"Spannungen an den Eckknoten", "Stress at corner nodes", 133, 4},
    {"Spannungen pro Element", "Stress per element", 134, 5},
    {"Spannungen an den Gausspunkten", "Stress at Gauss points", 135, 6},
    {"Knotenkraefte X", "Nodal forces X", 144, 7},
    {"Knotenkraefte Y", "Nodal forces Y", 145, 8},
    {"Knotenkraefte Z", "Nodal forces Z", 146, 9},
    {"Knotenkraefte Betrag", "Magnitude of nodal forces", 147, 10},
};

const ViewRow view_rows[view_row_count] = {
    {"unverformt", "undeflected", 120},
    {"verformt", "deflected", 122},
    {"beides", "both", 123},
};

namespace {

bool holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The substrings that find each result row, in the order of the list.
struct RowKeys {
    const char* first;
    const char* second;
};
// Must keep the order of result_rows, since the index found here is used there. The first match
// wins: any hyphen gives row 0, and no other label contains one.
const RowKeys row_keys[result_row_count] = {
    {"-", "-"},
    {"Verschiebungen X", "Displacements X"},
    {"Verschiebungen Y", "Displacements Y"},
    {"Verschiebungen Z", "Displacements Z"},
    {"Verschiebungen Betrag", "Magnitude of displacements"},
    {"Ec", "corner"},
    {"El", "element"},
    {"Ga", "Ga"},
    {"Knotenkraefte X", "Nodal forces X"},
    {"Knotenkraefte Y", "Nodal forces Y"},
    {"Knotenkraefte Z", "Nodal forces Z"},
    {"Knotenkraefte Betrag", "Magnitude of nodal forces"},
};

}  // namespace

int result_row_for_text(const std::string& text) {
    for (int row = 0; row < result_row_count; ++row)
        if (holds(text, row_keys[row].first) || holds(text, row_keys[row].second)) return row;
    return -1;
}

int view_mode_for_text(const std::string& text) {
    // Tested first because "unverformt" contains "verformt" and "undeflected" contains
    // "deflected".
    if (holds(text, "unverformt") || holds(text, "undeflected")) return 120;
    if (holds(text, "verformt") || holds(text, "deflected")) return 122;
    if (holds(text, "beides") || holds(text, "both")) return 123;
    return 0;
}

int result_file_slot(int simulation_type) { return results_marker_slot(simulation_type); }

bool project_has_results() {
    const int slot = results_marker_slot(g_simulation_type);
    // A negative slot must not index the path table.
    if (slot < 0) return false;
    return platform::file_exists(g_project_paths[slot]);
}

MaxFactor apply_max_factor(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    // Refused text leaves the old bound in place. Trailing characters are ignored, so "50x" counts
    // as 50.
    if (end == start || std::isnan(value) || value <= 0.0) return MaxFactor::too_small;
    // The bound is the factor plus 1 and stays within the 32-bit range.
    if (value > INT32_MAX - 1.0) value = INT32_MAX - 1.0;
    g_scale_upper_bound = value + 1.0;
    return MaxFactor::updated;
}

std::string max_factor_text() {
    char text[32];
    // Ten significant digits are enough to write the largest factor, 2147483646, in full.
    std::snprintf(text, sizeof text, "%.10g", g_scale_upper_bound - 1.0);
    return text;
}

// Factor 50 gives a step of 5; from 100 upwards the step stays at 10.
double scale_step_for(double factor) { return std::min(10.0, factor / 10.0); }

int scale_digits_for(double factor) {
    int digits = 1;
    // Factor 0.5 has step 0.05, so 1 and 0.1 are passed and the result is 3 digits. The cap of 10
    // ends the loop for a factor of 0.
    for (double step = 1.0; step > scale_step_for(factor) && digits < 10; step /= 10.0) ++digits;
    return digits;
}

std::int32_t saved_view_code(int structure_view_mode) {
    if (structure_view_mode == view_undeformed) return 1;
    if (structure_view_mode == view_deformed) return 2;
    return 3;
}

// Reverses saved_view_code; any code other than 1 or 2 gives the combined view.
int structure_view_for_code(std::int32_t code) {
    if (code == 1) return 120;
    if (code == 2) return 122;
    return 123;
}

// Stores the number without a range check, so the caller must pass an existing case.
void choose_result_loadcase(std::int32_t number) {
    g_selected_loadcase = number;
    g_combination_display = flag_off;
    mark_loadcase_data_stale();
}
