// The rules of the element-parameter page without the toolkit: the range and value
// checks, which values an element type needs, and the commands on the project's
// "vykelp.txt". Every change goes into an edit copy in the working directory; the
// project's file and the working copy change only at Save, each through a
// temporary file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/element_parameters_file.h"
#include "formats/project_file_names.h"

// 1 for the characters "0" to "9" (low byte), else 0.
int is_digit_char(int c);

// The seven values in file order.
constexpr int element_parameter_value_count = 7;
extern const char* const element_parameter_value_names[element_parameter_value_count];  // "QPARA" ... "Wt"

// Which of the seven values (QPARA, Iyy, ymax, Izz, zmax, It, Wt) a type needs.
struct NeededValues {
    bool value[element_parameter_value_count] = {false, false, false, false, false, false, false};
    bool any() const;
};
NeededValues needed_values(std::int32_t type);

// true when no element 1 to count needs parameters (types 1, 6, 8, 10, 12, 15, 16,
// 17, 21 and 22, or no elements).
bool no_parameters_needed(const std::int32_t* element_types, std::int32_t count);

// The element mixture of a range: all of the first one's type, or not.
constexpr int element_mix_uniform = 820;
constexpr int element_mix_mixed = 830;

struct ElementRangeCheck {
    bool ok = false;
    std::int32_t from = 0, to = 0;
    std::string message;  // empty for a silent refusal (an empty entry)
    int mix_state = 0;
};

// The range of the from and to entries, or of all elements. Each entry must be a
// whole number from 1 (its first word, no comma, no point, nothing behind the digits).
ElementRangeCheck check_element_range(const std::string& from_text, const std::string& to_text, bool all_elements,
                                      const std::int32_t* element_types, std::int32_t element_count);

// The message for a value entry ("" when it passes): its first word must begin with
// a digit and be a finite number as a whole, without a comma. `field` names it.
std::string parameter_value_message(const std::string& text, const std::string& field, double& value);

// The files of the commands: the project's file, the working copy and the edit copy.
struct ElementParameterFiles {
    std::string project_file;                                          // <project folder>/vykelp.txt
    std::string working_copy = file_name::element_parameters;          // in the working directory
    std::string edit_copy = file_name::element_parameters_edit;        // unsaved changes
    std::string scratch_copy = file_name::element_parameters_scratch;  // left by older runs; removed on close
};

// The rows of a file; a missing file holds none. A broken file gives its error text in
// `error` and no rows.
std::vector<ElementParameterRange> read_element_parameter_rows(const std::string& path, std::string* error = nullptr);

// The rows under edit: the edit copy when there is one, else the project's file.
std::vector<ElementParameterRange> current_element_parameter_rows(const ElementParameterFiles& files,
                                                                  std::string* error = nullptr);

struct ElementParameterChange {
    bool done = false;
    std::string message;
    std::vector<ElementParameterRange> rows;  // the rows after the command (when done)
};

// Appends a row when its range shares no element with an existing one.
ElementParameterChange add_element_parameters(const ElementParameterFiles& files, const ElementParameterRange& row);

// Removes the rows of exactly the range from..to; "no parameters deleted" when none.
ElementParameterChange delete_element_parameters(const ElementParameterFiles& files, std::int32_t from,
                                                 std::int32_t to);

// Writes the edit copy over the working copy and the project's file and removes it;
// a write that fails says so and keeps the edit copy.
ElementParameterChange save_element_parameters(const ElementParameterFiles& files);

// Drops the unsaved changes: removes the edit and scratch copies.
void discard_element_parameters(const ElementParameterFiles& files);
