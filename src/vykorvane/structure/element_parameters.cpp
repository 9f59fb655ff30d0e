/*
 * Checks the element range and the parameter values a user enters, and changes the stored rows of
 * such ranges. A command reads the rows afresh from disk, changes them in memory and writes the
 * whole list to the edit copy, so no rows are held between calls. Save then carries the edit copy
 * over to the other two files, and discard removes it. A refused command comes back with done
 * false and a message, and it writes nothing before its checks have passed.
 */
#include "vykorvane/structure/element_parameters.h"
#include "formats/element_types.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "formats/text_lines.h"
#include "platform/file_commands.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/options_settings.h"

// The index is shared with NeededValues::value: 3 is Izz and 4 is zmax, which needed_values relies
// on.
const char* const element_parameter_value_names[element_parameter_value_count] = {"QPARA", "Iyy", "ymax", "Izz",
                                                                                  "zmax",  "It",  "Wt"};

// The mask lets a plain char be passed even where char is signed: a byte that arrives as -28
// becomes 228 and is no digit.
int is_digit_char(int c) {
    const int low = c & 0xff;
    return low >= '0' && low <= '9' ? 1 : 0;
}

bool NeededValues::any() const {
    for (bool needed : value)
        if (needed) return true;
    return false;
}

namespace {
// The types are spelled out without a default, so a compiler can warn when a new one is not sorted
// in. A number that is no type counts as needing parameters: needed_values then asks for QPARA and
// no_parameters_needed returns false.
bool without_parameters(std::int32_t type) {
    switch (static_cast<element_type::Number>(type)) {
    case element_type::hexahedron8:
    case element_type::plane_triangle3:
    case element_type::torus8:
    case element_type::hexahedron20:
    case element_type::torus12:
    case element_type::torus_triangle6:
    case element_type::tetrahedron10:
    case element_type::tetrahedron4:
    case element_type::shell16:
    case element_type::wedge12: return true;
    case element_type::beam_space:
    case element_type::plane_triangle6:
    case element_type::truss_space:
    case element_type::shaft:
    case element_type::plane_stress8:
    case element_type::truss_plane:
    case element_type::plane_stress12:
    case element_type::beam_plane:
    case element_type::plane_stress_triangle6:
    case element_type::plate6:
    case element_type::plate16:
    case element_type::plate8:
    case element_type::shell8:
    case element_type::shell6: return false;
    }
    // A number that is no type.
    return false;
}

// "  12 abc" gives "12"; a text that is empty or all blanks gives an empty string, which callers
// take as "nothing entered".
std::string first_word_of(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    const std::size_t end = text.find_first_of(" \t\r\n", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}
}  // namespace

// Three groups: the space beam needs all seven values, the plane beam QPARA, Izz and zmax, and
// every other type with parameters QPARA alone.
NeededValues needed_values(std::int32_t type) {
    NeededValues needed;
    if (without_parameters(type)) return needed;
    needed.value[0] = true;
    if (type == element_type::beam_space)
        for (bool& value : needed.value) value = true;
    if (type == element_type::beam_plane) needed.value[3] = needed.value[4] = true;
    return needed;
}

// Elements count from 1, so element_types[0] is not read.
bool no_parameters_needed(const std::int32_t* element_types, std::int32_t count) {
    for (std::int32_t e = 1; e <= count; ++e)
        if (!without_parameters(element_types[e])) return false;
    return true;
}

namespace {
// The range entry's number: refused with the number check's message when the word is
// no whole number from 1 ("12abc" included).
bool range_entry(const std::string& text, const char* german, const char* english, std::int32_t& value,
                 std::string& message) {
    const std::string word = first_word_of(text);
    const std::string field = in_language(german, english);
    message = number_entry_message(word, field);
    if (!message.empty()) return false;
    int parsed = 0;
    // Second check, for words that number_entry_message lets through but that do not parse as a
    // whole. The "x" stands in for the word only to obtain the usual message for a non-number;
    // value stays untouched.
    if (!parse_int32(word, parsed)) {
        message = number_entry_message("x", field);
        return false;
    }
    value = parsed;
    return true;
}
}  // namespace

// A blank entry ends the check with ok false and no message, and a blank "from" does so before
// "to" is looked at. mix_state stays 0 until the limits have passed.
ElementRangeCheck check_element_range(const std::string& from_text, const std::string& to_text, bool all_elements,
                                      const std::int32_t* element_types, std::int32_t element_count) {
    ElementRangeCheck check;
    if (all_elements) {
        check.from = 1;
        check.to = element_count;
        // Without this, an empty model would give the range 1 to 0 and be refused below with the
        // message about "from" and "to" instead.
        if (element_count < 1) {
            check.message = is_german() ? "\"bis\" ueberschreitet Elementanzahl" : "\"to\" exceeds number of elements";
            return check;
        }
    } else {
        if (first_word_of(from_text).empty()) return check;
        if (!range_entry(from_text, "von", "from", check.from, check.message)) return check;
        if (first_word_of(to_text).empty()) return check;
        if (!range_entry(to_text, "bis", "to", check.to, check.message)) return check;
    }
    if (check.to < check.from) {
        check.message = is_german() ? "\"von\" groesser als \"bis\"" : "\"from\" bigger than \"to\"";
        return check;
    }
    // Must come before the type comparison: it keeps every index read there within element_count.
    if (check.to > element_count) {
        check.message = is_german() ? "\"bis\" ueberschreitet Elementanzahl" : "\"to\" exceeds number of elements";
        return check;
    }
    check.mix_state = element_mix_uniform;
    // Each type is compared with the first one's. With types 4, 4, 9 the range 1 to 2 is uniform,
    // while 1 to 3 stops at element 3; a single element skips the loop.
    for (std::int32_t e = check.from + 1; e <= check.to; ++e) {
        if (element_types[e] != element_types[check.from]) {
            check.mix_state = element_mix_mixed;
            check.message = is_german() ? "In dem Intervall befinden sich unterschiedliche"
                                          "Elemente oder es wurden zu viele Elemente"
                                          "ausgewaehlt!"
                                        : "The intervall includes different types of elements"
                                          "or to much elements were choosen";
            return check;
        }
    }
    check.ok = true;
    return check;
}

// Because a digit must come first, "-5" and ".5" are refused, and so is "1,5" for its comma; of
// "2.5 mm" only "2.5" is looked at. On refusal value keeps what it held.
std::string parameter_value_message(const std::string& text, const std::string& field, double& value) {
    const std::string word = first_word_of(text);
    double parsed = 0;
    if (!word.empty() && is_digit_char(word[0]) && word.find(',') == std::string::npos && parse_double(word, parsed) &&
        std::isfinite(parsed)) {
        value = parsed;
        return std::string();
    }
    return is_german() ? "Bitte Zahl bei " + field + " angeben" : "Please insert number at " + field;
}

// A missing file leaves error untouched, so a caller that tests it must pass in an empty string.
std::vector<ElementParameterRange> read_element_parameter_rows(const std::string& path, std::string* error) {
    if (!platform::file_exists(path)) return {};
    ReadResult<ElementParameterFile> read = read_element_parameter_file(path);
    if (!read) {
        if (error) *error = read.error().text();
        return {};
    }
    return std::move(read->rows);
}

std::vector<ElementParameterRange> current_element_parameter_rows(const ElementParameterFiles& files,
                                                                  std::string* error) {
    // The edit copy wins even when it holds no rows: after the last row is deleted, the project's
    // rows must not reappear before Save.
    if (platform::file_exists(files.edit_copy)) return read_element_parameter_rows(files.edit_copy, error);
    return read_element_parameter_rows(files.project_file, error);
}

namespace {
ElementParameterChange refusal(std::string message) {
    ElementParameterChange change;
    change.message = std::move(message);
    return change;
}

// The rows to change; false with the message when the source is broken, so that a
// change never writes over rows it could not read.
bool rows_to_change(const ElementParameterFiles& files, std::vector<ElementParameterRange>& rows,
                    std::string& message) {
    std::string error;
    rows = current_element_parameter_rows(files, &error);
    if (error.empty()) return true;
    message = error;
    return false;
}

// Called right after the write failed: errno still tells why.
std::string cannot_write(const std::string& path) { return write_failure_text(path, errno); }
}  // namespace

ElementParameterChange add_element_parameters(const ElementParameterFiles& files, const ElementParameterRange& row) {
    ElementParameterFile file;
    std::string message;
    if (!rows_to_change(files, file.rows, message)) return refusal(message);
    // Both ends belong to a range. Against an existing 5 to 8, a new 8 to 10 is refused (8 <= 8
    // and 5 <= 10), while 9 to 10 passes since 9 > 8.
    for (const ElementParameterRange& existing : file.rows)
        if (row.first <= existing.last && existing.first <= row.last)
            return refusal(is_german() ? "Doppelte Elementparameterzuweisung" : "Illegal assignment");
    file.rows.push_back(row);
    if (!write_element_parameter_file(files.edit_copy, file)) return refusal(cannot_write(files.edit_copy));
    ElementParameterChange change;
    change.done = true;
    change.rows = std::move(file.rows);
    char text[160];
    std::snprintf(text, sizeof text,
                  is_german() ? "Elementparameter fuer Element(e) %ld bis %ld hinzugefuegt"
                              : "Parameters of element(s) %ld to %ld added",
                  static_cast<long>(row.first), static_cast<long>(row.last));
    change.message = text;
    return change;
}

ElementParameterChange delete_element_parameters(const ElementParameterFiles& files, std::int32_t from,
                                                 std::int32_t to) {
    // Missing files read as no rows, so without this test the user would only be told that nothing
    // was deleted.
    if (!platform::file_exists(files.edit_copy) && !platform::file_exists(files.project_file))
        return refusal(is_german() ? "Loeschen nicht moeglich - die Datei vykelp.txt existiert nicht"
                                   : "Cleanup not possible - vykelp.txt does not exist");
    ElementParameterFile file;
    std::string message;
    if (!rows_to_change(files, file.rows, message)) return refusal(message);
    std::vector<ElementParameterRange> kept;
    // Only equal limits match: deleting 1 to 5 leaves a row 1 to 10 whole. If nothing matched, the
    // sizes stay equal and no file is written.
    for (const ElementParameterRange& row : file.rows)
        if (row.first != from || row.last != to) kept.push_back(row);
    if (kept.size() == file.rows.size())
        return refusal(is_german() ? "keine Elementparameter geloescht" : "no parameters deleted");
    file.rows = std::move(kept);
    if (!write_element_parameter_file(files.edit_copy, file)) return refusal(cannot_write(files.edit_copy));
    ElementParameterChange change;
    change.done = true;
    change.rows = std::move(file.rows);
    char text[160];
    std::snprintf(text, sizeof text,
                  is_german() ? "Elementparameter fuer Element(e) %ld bis %ld geloescht"
                              : "Parameters of element(s) %ld to %ld deleted",
                  static_cast<long>(from), static_cast<long>(to));
    change.message = text;
    return change;
}

ElementParameterChange save_element_parameters(const ElementParameterFiles& files) {
    ElementParameterChange change;
    if (platform::file_exists(files.edit_copy)) {
        std::string message;
        if (!rows_to_change(files, change.rows, message)) return refusal(message);
        ElementParameterFile file;
        file.rows = change.rows;
        // The project's file first: it is what the solver run takes.
        if (!write_element_parameter_file(files.project_file, file)) return refusal(cannot_write(files.project_file));
        if (!write_element_parameter_file(files.working_copy, file)) return refusal(cannot_write(files.working_copy));
        // Removed only after both writes succeeded, so a failed Save can be repeated from the same
        // rows.
        platform::delete_file(files.edit_copy);
    } else {
        // Without an edit copy there is nothing unsaved: no file is written, and the rows come
        // from the project's file.
        change.rows = read_element_parameter_rows(files.project_file);
    }
    change.done = true;
    change.message = is_german() ? "Elementparameter gespeichert" : "Parameters of elements saved";
    return change;
}

void discard_element_parameters(const ElementParameterFiles& files) {
    platform::delete_file(files.edit_copy);
    platform::delete_file(files.scratch_copy);
}
