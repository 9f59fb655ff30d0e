// Reading an ANSYS command file (MP, MPDATA, ET, N, EN, E, EMORE, TYPE, MAT, D, F, SF,
// SFE, ACEL and NSEL lines, and the node and element blocks NBLOCK and EBLOCK that
// ANSYS itself writes) into an AnsysModel and AnsysLoads. Every other command that
// holds model data is named with its line as not imported; commands of sessions,
// display, lists and output pass without a word. The file is read in blocks, and the
// lists are sized from its length before they fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "vykans/ansys_model.h"

namespace vykans {

// read_ansys_file: no line held a command of the table.
constexpr int ansys_nothing_recognised = -7777;
// read_ansys_file: the file could not be opened or read; its message has been printed.
constexpr int ansys_input_file_error = -1;

// From this size on, a file is read on two threads (see read_ansys_file): below it a
// second thread costs more than it saves.
constexpr std::size_t ansys_two_thread_bytes = std::size_t(4) << 20;

// State of one read: the element type and material chosen by the last TYPE and MAT
// lines (no_entry when none is in force) and the number of refused lines.
extern EntryIndex g_current_element_type;
extern EntryIndex g_current_material;
extern std::int32_t g_read_errors;
// Commands of the file that are not imported (each named on the console with its line,
// "Warning: <file>, line <n>: ..."): the model is converted without them.
extern std::int32_t g_read_warnings;
// Set by ansys_real when a token gives no finite number; the reader refuses the line.
extern bool g_line_has_non_finite;
// The highest element number so far: an E line's element takes the next one.
extern std::int32_t g_highest_element_number;

// The fields of a line. Commas separate fields; blanks, tabs and line ends separate
// words inside a field. A field left empty between two commas stays an empty token,
// so the fields after it keep their positions; empty fields at the end of the line
// are dropped.
std::vector<std::string> split_tokens(std::string_view line);

// Integer and real fields: leading blanks skipped, the number ends at the first
// character that cannot continue it, no number gives 0. Integers outside 32 bits are
// held at the nearest 32-bit value; a real that is not finite is returned but marks
// its line as refused.
std::int32_t ansys_integer(const std::string& token);
double ansys_real(const std::string& token);

// A block is read by the widths of its format line ("(3i9,6e21.13e3)", "(19i9)") up
// to its end line ("-1", or "N,R5.3,LOC,-1," after the nodes); an EBLOCK's elements
// take the element type and material of their numbers once the whole file is read.
// A block that cannot be read (an EBLOCK without the key SOLID, a format line of no
// widths, a line without its numbers, no end line) is named with its line and the
// reason and counts as an error.
//
// Reads the file at `path` into `model` and `loads`: 0 when at least one command was
// recognised and no line was refused, ansys_nothing_recognised when no command was
// found, ansys_input_file_error when the file could not be read (the message goes to
// `console`), otherwise the number of errors.
//
// A file of at least `two_thread_bytes` has the node and element lines of its second
// half read on a second thread where the process may use two processors; the result
// is the same to the byte. `lines_read_beside`, where given, receives how many lines
// the second thread read and the reader took over.
int read_ansys_file(const std::string& path, AnsysModel* model, AnsysLoads* loads, std::FILE* console = stdout,
                    std::size_t two_thread_bytes = ansys_two_thread_bytes, long* lines_read_beside = nullptr);

}  // namespace vykans
