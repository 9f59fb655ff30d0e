// The section values of six standard profiles of a beam: area, second moments of
// area with their extreme fibre distances, and the torsion values. y runs along the
// width (D or B), z along the height (D or H); Iyy is taken over y.
#pragma once

#include <string>

enum class Profile { none = 0, circle, tube, rectangle, hollow_rectangle, i_profile, cross };

// The six dimensions in the calculator's order D, d, B, b, H, h.
constexpr int cross_section_input_count = 6;
extern const char cross_section_input_letters[cross_section_input_count];  // 'D','d','B','b','H','h'

// true when `profile` (0 to 6) takes input `input` (0 D ... 5 h).
bool profile_uses_input(int profile, int input);

struct CrossSectionValues {
    double area = 0, iyy = 0, ymax = 0, izz = 0, zmax = 0, it = 0, wt = 0;
};

// The values of a profile from the six dimensions (those it does not use are ignored).
// pi is the program's short constant 3.141593, which stored models were built with.
CrossSectionValues compute_cross_section(int profile, const double inputs[cross_section_input_count]);

// The message for a dimension entry ("" when it passes, `value` then set): the first
// word must be a whole number above 0 without a comma. `input` is 0 (D) to 5 (h).
std::string cross_section_input_message(const std::string& text, int input, double& value);

// The message for dimensions that contradict each other ("" when they fit): a tube
// needs D > d, the hollow, I and cross profiles H > h and B > b, the I-profile
// also H > 2h (else its web would have no height).
std::string cross_section_relation_message(int profile, const double inputs[cross_section_input_count]);

// A value as the dialog and the page show it: six significant digits.
std::string cross_section_text(double value);

// A value as it goes into an entry of the element-parameter page: fifteen significant
// digits, all that a double holds for certain. The arithmetic's last bits go, so a
// value reads as a user would type it (65.973453, not 65.97345299999999).
std::string cross_section_entry_text(double value);
