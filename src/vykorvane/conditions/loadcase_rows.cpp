#include "vykorvane/conditions/loadcase_rows.h"

#include "formats/result_kinds.h"
#include "formats/text_lines.h"
#include "formats/vibration_results.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"

#include <algorithm>
#include <cstdlib>

namespace {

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

int result_loadcase_rows(int simulation_type, std::vector<LoadcaseRow>& rows, long& load_select) {
    rows.clear();
    const char* key = simulation_type == simulation_linear_strength ? "LOADCASE"
        : simulation_type == simulation_nonlinear_strength          ? "NLAERH"
        : simulation_type == simulation_free_vibration              ? "EIGNUM"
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

    const long limit =
        simulation_type == simulation_free_vibration ? allocated_limits().MAXFREQ : allocated_limits().MAXLASTF;
    if (simulation_type == simulation_free_vibration && !fits_limit(count, limit)) report_memory_overflow(15);
    if (simulation_type != simulation_free_vibration && count > limit) report_memory_overflow(12);

    const long step = count > 0 ? 100 / count : 0;
    // A mode the results do not hold has no frequency to show.
    const long frequencies = simulation_type == simulation_free_vibration ? read_eigenfrequencies(count) : 0;
    const CaseListWords& words = simulation_results(simulation_type).cases;
    for (long i = 1; i <= count; ++i) {
        LoadcaseRow row;
        row.number = static_cast<std::int32_t>(i);
        row.label = std::string(in_language(words.german_row, words.english_row)) + std::to_string(i);
        if (simulation_type == simulation_linear_strength) {
            row.name = std::to_string(i);
        } else if (simulation_type == simulation_nonlinear_strength) {
            // The running total of the integer step: three steps give 33, 66, 99.
            row.name = format_lg(static_cast<double>(step * i)) + " [proz.]";
        } else {
            row.name = i <= frequencies ? format_lg(g_eigenfrequencies[i - 1]) : "--";
        }
        rows.push_back(row);
    }
    if (simulation_type == simulation_linear_strength) read_loadcase_names(rows);
    return 0;
}

std::array<std::string, 2> loadcase_list_titles(int simulation_type) {
    const CaseListWords& words = simulation_results(simulation_type).cases;
    return {in_language(words.german_title, words.english_title),
            in_language(words.german_value_title, words.english_value_title)};
}

std::string load_select_label(int simulation_type, long load_select) {
    if (simulation_type == simulation_free_vibration) return std::string();
    if (load_select == 0) return in_language("zu berechnende Lastfaelle: alle", "calculate loadcases: all");
    return std::string(in_language("zu berechnen: Lastfall ", "to calculate: loadcase ")) + std::to_string(load_select);
}
