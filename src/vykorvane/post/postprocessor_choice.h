// The choices of the postprocessor panel without the toolkit: the rows of its result
// and view lists and what each row sets, the result file that must exist before the
// panel opens, the maximum scaling factor, and what choosing a case of the load-case
// list (its rows in conditions/loadcase_rows.h) marks stale.
#pragma once

#include <cstdint>
#include <string>

// Largest scaling factor of the slider plus 1; 1001 at start, kept for the whole run.
// The factor may lie below 1 (a bound below 2), for displacements larger than the model.
extern double g_scale_upper_bound;

// 0 nothing put aside; 1, 2 or 3: the structure view 120, 122 or 123 that the
// Gauss-point display put aside (it always shows the undeformed structure).
extern std::int32_t g_saved_structure_view;
constexpr std::int32_t no_view_put_aside = 0;

// One row of the result list.
struct ResultRow {
    const char* german;
    const char* english;
    int display_mode;
    int menu_item;  // 0 to 10: the result item of the Postprocessor menu; -1 none
};
constexpr int result_row_count = 12;
extern const ResultRow result_rows[result_row_count];

// The three rows of the view list and their structure view modes.
struct ViewRow {
    const char* german;
    const char* english;
    int structure_view_mode;
};
constexpr int view_row_count = 3;
extern const ViewRow view_rows[view_row_count];

// The result row that a list text names, found by the substrings the list has always
// been matched by ("Ec" of "Eckknoten", "El" of "Element", "Ga" of the Gauss rows,
// ...), first match in the order of the list; -1 when none matches.
int result_row_for_text(const std::string& text);

// The structure view mode that a view-list text names: "unverformt"/"undeflected"
// 120, "verformt"/"deflected" 122, "beides"/"both" 123 (tested in this order, since
// "unverformt" holds "verformt"); 0 for any other text.
int view_mode_for_text(const std::string& text);

// The slot of the project path table whose file shows that the project has results:
// the displacements for simulation types 1 and 2, the eigenfrequencies for 3, the
// temperatures for 4 (the marker of the type's results, result_kinds.h); -1 for a
// type without one.
int result_file_slot(int simulation_type);

// true when the project's result file for its simulation type can be opened.
bool project_has_results();

// What the apply button makes of the maximum-factor entry: a factor above 0, also
// below 1 ("0.5"), read from the text's leading number. Text that does not begin with
// a number counts as too small, so a typing slip never rebuilds the panel as if a
// factor had been taken. Factors beyond the 32-bit range are stored as the largest
// factor it holds.
enum class MaxFactor {
    too_small,  // 0 or below, or no number: refused, nothing changes
    updated,    // stored as the new slider bound
};
MaxFactor apply_max_factor(const std::string& text);

// The slider's step and its decimal places for the largest factor `factor`: a tenth
// of the factor (10 at most), with digits enough to show it.
double scale_step_for(double factor);
int scale_digits_for(double factor);

// The entry text of the maximum factor: the bound minus 1 ("1000", "0.5").
std::string max_factor_text();

// The structure view mode that the Gauss-point display put aside, as its code
// (1 for 120, 2 for 122, 3 otherwise), and back.
std::int32_t saved_view_code(int structure_view_mode);
int structure_view_for_code(std::int32_t code);

// Choosing a case in the result list: it becomes g_selected_loadcase, a single case
// is shown (no combination), and every data set that depends on the case is marked
// stale so that the next redraw reads it again.
void choose_result_loadcase(std::int32_t number);
