// The user range of the colour scale and the force sum of a node selection, without
// the toolkit: how the six entries of the range dialog are taken, how the "Range of
// Results" item switches between the dialog and the automatic range, and what the
// sum over the selected nodes gives.
#pragma once

#include <array>
#include <string>

// The state of the "Range of Results" item as the commands keep it: 0 off, 1 on,
// 2 while a command itself changes the item's check state (its handler then does
// nothing).
extern int g_result_menu_state;
constexpr int range_item_off = 0;
constexpr int range_item_on = 1;
constexpr int range_item_being_set = 2;

// The six fields of the dialog, in the order they are taken: displacement minimum and
// maximum, stress minimum and maximum, force minimum and maximum.
constexpr int range_field_count = 6;

// What one entry of the dialog gives.
enum class RangeEntry {
    accepted,      // the leading number of the first word was stored
    not_a_number,  // empty, not beginning with a digit or sign, or a sign without digits
    comma,         // a decimal comma instead of a point
};

// Takes the first word of `text` (leading blanks skipped): refused when it is empty,
// longer than 255 characters, does not begin with a digit, "-" or "+", or holds no
// number after its sign; refused as a comma when it holds ","; otherwise its leading
// number goes into `value` ("12abc" gives 12, "-2.5e1" gives -25).
RangeEntry parse_range_entry(const std::string& text, double& value);

// The value a field writes: g_user_disp_range_min ... g_user_force_range_max.
double& range_field_value(int field);

// The status-bar line for a refused field, in the current language.
std::string range_refusal_message(int field, RangeEntry verdict);

// Takes the six entries in order, storing each accepted value at once. At the first
// refused field its message goes to the message status bar and the result is that
// field's index (the fields before it keep the values just stored, the switch is
// unchanged). When all six are accepted the user range is switched on and the result
// is -1.
int apply_range_entries(const std::array<std::string, range_field_count>& texts);

// The six stored values as the dialog shows them ("%lg").
std::string range_field_text(int field);

// What a "toggled" of the "Range of Results" item asks for, and the item state it
// leaves: from off the dialog (state on), from on the automatic range (state off),
// while a command sets the item nothing.
enum class RangeItemAction { open_dialog, clear_range, nothing };
RangeItemAction range_item_toggled();

// Sums force x, y, z of the selected nodes into g_selection_force_sum, with the
// length of that summed force as its fourth value, and has the nodal-force legend show them. Refused, with the
// four sums 0, while the nodal forces are not loaded. The outcome goes to the message
// status bar. Returns true when summed.
bool sum_selected_nodal_forces();

// The status line of a sum: "... x = 100; y = 0; z = 0; Betrag = 100" in the current
// language.
std::string force_sum_status_line(const double sums[4]);
