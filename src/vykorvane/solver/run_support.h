// What the linear and the free-vibration run share: status lines in both languages,
// the copies between the project folder and the working directory, and the start
// of an outside program judged by its exit status, its log and its result files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace solver_run_support {

// Pushes the text of the current language onto the status bar and returns it.
std::string say(const char* german, const char* english);
std::string say(const std::string& text);

// The characters of one status-bar line: about 700 pixels in the toolkit's default
// font, within the main window's default width for every screen setting from
// 1024 x 768 up. The window's edge cuts off what is longer.
constexpr std::size_t status_line_limit = 100;

// `text` as one line of at most `limit` characters: the whole when it fits, otherwise
// its first clauses (parted by ": " or "; ") that fit, and " ..." behind them. A text
// that holds the "###" of a failing program keeps that program's first clause; a clause
// longer than the line is cut at a blank.
std::string status_bar_line(const std::string& text, std::size_t limit = status_line_limit);

// Says why a run failed: the whole text on the status bar when it fits there,
// otherwise status_bar_line of it there and the whole text in an error box. Returns
// the line the status bar shows.
std::string say_failure(const std::string& text);

// Copies the named file of one folder into the other, replacing it.
bool copy_between(const std::string& from_folder, const std::string& to_folder, const std::string& name);

// Copies the named files of the working directory into the project folder as one
// set: every copy is complete before any project file is replaced, so a failed copy
// never leaves new results beside old ones. "" when done, otherwise the name of the
// file that could not be copied and why (the target and the system's reason, "No
// space left on device" on a full disk); the project's files are then as they were.
// A set of results is marked as incomplete while its files are renamed into place
// (see results_incomplete), so that one a kill left half replaced is never drawn.
std::string copy_back_as_set(const std::string& working_folder, const std::string& project_folder,
                             const std::vector<std::string>& names, bool results = false);

// Copies every ".csv" file (the material files) of the project folder into the
// working directory; false when one cannot be copied.
bool copy_material_files(const std::string& project_folder, const std::string& working_folder);

// Deletes the named files of the working directory (a missing one is no error).
void delete_working_files(const std::string& working_folder, const std::vector<std::string>& names);

// Deletes the binary twins of text results (result_kinds.h) from the project folder.
// The view takes a twin before its text file; no run writes one, so a twin left
// from an older run or copied along with the project would hide the new results.
void delete_project_binary_twins(const std::string& project_folder);

// What the copy-back of a run of `simulation_type` takes into the project, in the
// order of its results: every file the run must leave, and those it may leave (its
// log, its record) that stand in the working folder.
std::vector<std::string> run_files_left(int simulation_type, const std::string& working_folder);

// Deletes the material files (".csv") of the working directory: every one when it is
// the program folder, otherwise only those named like the project's own.
void delete_working_material_files(const std::string& working_folder, const std::string& project_folder);

// The first line of the file that holds "###" (without its line break), or "".
std::string first_failure_line(const std::string& path);

// Starts `program` with `args` in the working directory behind the run box (its
// log's last line shown there) and judges it: a "###" line of `log_name` in the
// working directory (the caller removes an old log first), then its exit status, then
// each of `results` there. "" when it succeeded, otherwise why not (current language).
// A run the user cancelled sets `cancelled` and says so.
std::string run_and_judge(const std::string& program, const std::vector<std::string>& args,
                          const std::string& working_folder, const std::string& log_name,
                          const std::vector<std::string>& results, bool& cancelled);

// The name a program is reported by: its last path component.
std::string program_name(const std::string& program);

}  // namespace solver_run_support
