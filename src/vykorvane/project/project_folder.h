// Making a folder the current project, loading its structure, and tidying the
// program's working directory (its program folder) around it.
#pragma once

#include "platform/file_commands.h"

#include <string>
#include <vector>

// Takes `folder` (a native absolute path, as a folder chooser gives it) as kind asks.
// Kind 1 only tests it: 0 empty, 1 it has entries, 2 it is no usable folder.
// Kind 0 and 2 make it the project: WORKPATH in "vykenviro.dyn", both project flags,
// the simulation type from its "vykmanage.txt" (1 when that file has none: kept when
// the key is missing), the path table and the condition state (reset_condition_state,
// which reads the folder's load-case count); the result is 1 for kind 2 when the folder
// has no "vykmanage.txt", 2 when it is no usable folder, otherwise 0.
// A path that is empty, relative or not an existing folder shows error 3350; the
// program folder is refused with a message on the status bar. Neither changes
// anything.
int set_project_folder(int kind, const std::string& folder);

// Why set_project_folder of `kind` refuses an existing folder: the program folder,
// or for kind 1 a folder that cannot be written; empty when it takes the folder.
std::string project_folder_refusal(int kind, const std::string& folder);

// true when the folder holds a structure file or a management file: a project, not
// just any folder with entries.
bool holds_project_files(const std::string& folder);

// Shows the folder on the path status bar, removes the working copies of the input
// files from the working directory, and reads the folder's "vyki1.txt" into the
// model: 0 when the structure file was there, 1 when the folder has none (its files
// are then brought to the current layout).
int load_project_structure();

// The working-directory clean-up of Close, Remove project data and the program's
// end: closes the log, copies it into the project folder while a structure is
// loaded, deletes every file with one of the fifteen extensions and "vykr.dyn", and
// opens a fresh log with its first line. It runs only when the current folder is
// the program folder: 0 done, 1 refused (nothing touched, the reason on standard
// error and the status bar), 2 the log could not be opened again.
int cleanup_work_dir();

// The project lock ("vykproject.lock" in the project folder, naming host and
// process): held while the project is open here and while any run started from here
// lives, so that another installation asks before it opens the same project.
enum class ProjectLock {
    taken,       // held here now
    taken_over,  // held here now; it named a program that is gone (`holder`)
    held,        // another program holds it (`holder`): not held here
    unavailable  // no lock can be made there (project_lock_failure says why): none held
};
// Takes the lock of `folder` (letting go of the one held for another folder);
// `holder` receives "host process" of the program named in the lock file.
ProjectLock take_project_lock(const std::string& folder, std::string& holder);
// Lets the held lock go and removes its file (a project closed leaves none behind).
void release_project_lock();
// Why the last take (or look) found a project lock unavailable, in the language of
// g_language: a link planted under its name, a full disk, a folder that cannot be
// written.
std::string project_lock_failure();
// Whether the last take found something else in the lock's place (a link, a folder,
// another user's file): unlike a folder that cannot be written or a full disk, which
// leave nothing in the way, that project is not opened at all.
bool project_lock_in_the_way();

// Save project as: the lock of the target folder, taken while the project's own
// stays held, so that nothing is deleted in or copied into a folder that another
// program has open. `holder` as for take_project_lock.
ProjectLock take_target_project_lock(const std::string& folder, std::string& holder);
// The project has moved into the target: the target's lock becomes the project lock
// (handed down to started programs) and the old folder's goes with its file.
void move_project_lock_to_target();
// The project stays (or no project is open here): the target's lock goes with its file.
void release_target_project_lock();
// The refusal of a folder a project is to move into whose lock is held elsewhere or
// cannot be made, naming the folder and the holder or the reason; empty when the lock
// is free or was taken here.
std::string project_lock_refusal(const std::string& target, ProjectLock lock, const std::string& holder);
// Looks at the lock of `folder` without taking it or writing there: held (`holder`
// names the program), unavailable (a link or no plain file under its name), or taken,
// which here means that nobody holds it.
ProjectLock probe_project_lock(const std::string& folder, std::string& holder);
// The files of a project folder that are no project data: its locks. No copy of a
// project takes them along and no delete of its files takes them away.
const std::vector<std::string>& project_lock_files();

// Takes every project file out of a working folder (model files, material files,
// results, the decks of the imports), so that nothing a run left there (one killed
// half-way, one of another project) is taken by the next run, import or mesh. Only
// when no run works there: false (nothing removed) while another one holds the
// folder's run lock or when that lock cannot be taken (refused_run_text says which).
bool clear_working_project_files(const std::string& folder);

// The extensions of the clean-up, in the order they are deleted.
extern const char* const work_dir_cleanup_extensions[15];

// true when the current folder is the program folder, the only place where the
// working copies and the leftovers of outside programs may be deleted.
bool in_working_directory();

// The folder of the WORKPATH line of "vykenviro.dyn" (blanks in it kept) when it is
// an existing folder, otherwise the user's home: where a folder chooser opens.
std::string read_workpath_folder();

// Shows a refusal: on standard error and on the message status bar.
void report_refusal(const std::string& text);

// The text of a platform status in the language of g_language.
const std::string& status_text(const platform::CommandStatus& status);
