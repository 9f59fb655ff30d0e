// The project commands without their dialogs: Close, Save project as and Remove
// project data. The dialogs read the user's choice and call these; every rule of
// the operation (what is refused, what is deleted, what is reset) lives here.
#pragma once

#include <string>

// Closes the project: the side panel and result pages go, the model is zeroed, the
// zoom and the project state are reset, RANDSTART is read again, the status bars say so, and the working directory is cleaned up (the log is not copied).
void close_project();

// What a folder chosen as the target of Save project as is.
enum class SaveTargetKind {
    empty,      // the project's files can be copied at once
    has_files,  // its files must be deleted first: ask the user
    refused,    // never a target; `message` says why
};

struct SaveTargetCheck {
    SaveTargetKind kind = SaveTargetKind::refused;
    std::string message;  // the refusal in the current language
};

// Tests a target folder for Save project as. Refused: no project folder to copy, a
// path that is empty, relative or not an existing folder, the project's own folder,
// the program folder, a folder with files whose delete the guard refuses ("/", the
// home folder), a folder that cannot be written, and one whose project lock another
// program holds (named) or that cannot be locked (a link under the lock's name).
SaveTargetCheck check_save_project_as_target(const std::string& target);

// Takes the target's project lock, then copies every file of the project folder but
// its locks into `target` and makes it the project (path status bar, WORKPATH, path
// table; the simulation type is kept and nothing is loaded again). The lock of an
// open project moves with it: the target's is kept and the old folder's goes. A
// target with files is emptied first (its locks stay) only when
// `delete_target_files` is true (the user said Yes). Returns 0 when the project
// moved, 1 when refused (the reason on the status bar; a target whose lock another
// program holds keeps every file), 2 when a delete or the copy failed (the project
// stays where it was).
int save_project_as(const std::string& target, bool delete_target_files);

// The number of files that Remove project data would delete from the project folder
// (its locks stay).
int project_file_count();

// The question that Remove project data asks first: the folder and its file count.
std::string remove_project_data_question();

// Deletes every file of the open project's folder but its locks (the project stays
// locked), resets the project state, cleans the working directory, zeroes the model
// and writes a fresh management file and an empty material assignment into the
// folder. The project stays open.
// Returns 0 when done, 1 when refused (no open project, the guard refused the folder
// or it cannot be written; nothing changed, the reason on the status bar), 2 when a
// delete failed (the model and state stay, the reason stays on the status bar).
int remove_project_data();
