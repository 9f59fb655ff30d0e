#include "vykorvane/post/postprocessor_choice.h"

#include "formats/result_kinds.h"
#include "formats/text_lines.h"
#include "formats/vibration_results.h"
#include "platform/file_commands.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdlib>

double g_scale_upper_bound = 1001;
std::int32_t g_saved_structure_view = no_view_put_aside;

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

bool read_count_key(const char* key, long& value) {
    std::string text;
    const int result = get_manage_value(key, text);
    if (result != 0) return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

// The names of the load cases from the block headers of "vyki2.txt" ("count case
// massflag gx gy gz name"); a header without a name keeps the number as name. Each
// block is passed over by its own line count; the file ending early stops the search.
void read_loadcase_names(std::vector<LoadcaseRow>& rows) {
    std::vector<LoadCaseHeaderInfo> headers;
    if (!read_loadcase_headers(g_project_paths[path_constraints], static_cast<long>(rows.size()), headers)) return;
    const long limit = allocated_limits().MAXLASTF;
    for (std::size_t k = 0; k < rows.size() && k < headers.size(); ++k) {
        LoadcaseRow& row = rows[k];
        if (!headers[k].name.empty()) row.name = headers[k].name;
        if (g_load_case_line_counts && row.number <= limit) g_load_case_line_counts[row.number] = headers[k].line_count;
    }
}

// The eigenfrequencies of the project's free-vibration results into
// g_eigenfrequencies (mode m at m - 1, at most `count` of them); the number read, 0
// when the results cannot be read.
long read_eigenfrequencies(long count) {
    const ReadResult<EigenfrequencyFile> file = read_eigenfrequency_file(g_project_paths[path_eigen_results]);
    if (!file || !g_eigenfrequencies) return 0;
    const long read = std::min<long>(count, static_cast<long>(file->frequencies.size()));
    for (long i = 0; i < read; ++i) g_eigenfrequencies[i] = file->frequencies[static_cast<std::size_t>(i)];
    return read;
}

}  // namespace

int result_row_for_text(const std::string& text) {
    for (int row = 0; row < result_row_count; ++row)
        if (holds(text, row_keys[row].first) || holds(text, row_keys[row].second)) return row;
    return -1;
}

int view_mode_for_text(const std::string& text) {
    if (holds(text, "unverformt") || holds(text, "undeflected")) return 120;
    if (holds(text, "verformt") || holds(text, "deflected")) return 122;
    if (holds(text, "beides") || holds(text, "both")) return 123;
    return 0;
}

int result_file_slot(int simulation_type) { return results_marker_slot(simulation_type); }

bool project_has_results() {
    const int slot = results_marker_slot(g_simulation_type);
    if (slot < 0) return false;
    return platform::file_exists(g_project_paths[slot]);
}

MaxFactor apply_max_factor(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    if (end == start || std::isnan(value) || value <= 0.0) return MaxFactor::too_small;
    // The bound is the factor plus 1 and stays within the 32-bit range.
    if (value > INT32_MAX - 1.0) value = INT32_MAX - 1.0;
    g_scale_upper_bound = value + 1.0;
    return MaxFactor::updated;
}

std::string max_factor_text() {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", g_scale_upper_bound - 1.0);
    return text;
}

double scale_step_for(double factor) { return std::min(10.0, factor / 10.0); }

int scale_digits_for(double factor) {
    int digits = 1;
    for (double step = 1.0; step > scale_step_for(factor) && digits < 10; step /= 10.0) ++digits;
    return digits;
}

std::int32_t saved_view_code(int structure_view_mode) {
    if (structure_view_mode == view_undeformed) return 1;
    if (structure_view_mode == view_deformed) return 2;
    return 3;
}

int structure_view_for_code(std::int32_t code) {
    if (code == 1) return 120;
    if (code == 2) return 122;
    return 123;
}

int result_loadcase_rows(int simulation_type, std::vector<LoadcaseRow>& rows, long& load_select) {
    rows.clear();
    const char* key = simulation_type == 1 ? "LOADCASE"
        : simulation_type == 2             ? "NLAERH"
        : simulation_type == 3             ? "EIGNUM"
                                           : nullptr;
    if (!key) return 1;
    std::string text;
    const int found = get_manage_value(key, text);
    if (found == 1) return 1;
    if (found == 2) return 2;
    long count = std::strtol(text.c_str(), nullptr, 10);
    if (count < 0) count = 0;
    if (!read_count_key("LOADSELECT", load_select)) return 2;
    g_selected_loadcase = no_loadcase_chosen;

    const long limit = simulation_type == 3 ? allocated_limits().MAXFREQ : allocated_limits().MAXLASTF;
    if (simulation_type == 3 && !fits_limit(count, limit)) report_memory_overflow(15);
    if (simulation_type != 3 && count > limit) report_memory_overflow(12);

    const long step = count > 0 ? 100 / count : 0;
    // A mode the results do not hold has no frequency to show.
    const long frequencies = simulation_type == 3 ? read_eigenfrequencies(count) : 0;
    const CaseListWords& words = simulation_results(simulation_type).cases;
    for (long i = 1; i <= count; ++i) {
        LoadcaseRow row;
        row.number = static_cast<std::int32_t>(i);
        row.label = std::string(in_language(words.german_row, words.english_row)) + std::to_string(i);
        if (simulation_type == 1) {
            row.name = std::to_string(i);
        } else if (simulation_type == 2) {
            // The running total of the integer step: three steps give 33, 66, 99.
            row.name = format_lg(static_cast<double>(step * i)) + " [proz.]";
        } else {
            row.name = i <= frequencies ? format_lg(g_eigenfrequencies[i - 1]) : "--";
        }
        rows.push_back(row);
    }
    if (simulation_type == 1) read_loadcase_names(rows);
    return 0;
}

std::array<std::string, 2> loadcase_list_titles(int simulation_type) {
    const CaseListWords& words = simulation_results(simulation_type).cases;
    return {in_language(words.german_title, words.english_title),
            in_language(words.german_value_title, words.english_value_title)};
}

std::string load_select_label(long load_select) {
    if (load_select == 0) return in_language("zu berechnende Lastfaelle: alle", "calculate loadcases: all");
    return std::string(in_language("zu berechnen: Lastfall ", "to calculate: loadcase ")) + std::to_string(load_select);
}

void choose_result_loadcase(std::int32_t number) {
    g_selected_loadcase = number;
    g_combination_display = flag_off;
    mark_loadcase_data_stale();
}
