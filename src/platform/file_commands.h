// Typed file commands of the program: every copy, delete and folder test that the
// program once ran through a command interpreter goes through these functions.
// No shell is involved and no command line is built from file or user text.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class CommandResult { ok, refused, failed };

// The language a caller shows a status in; this layer knows no program settings.
enum class Language { german, english };

struct CommandStatus {
    CommandResult result = CommandResult::ok;
    std::string message;  // why a command was refused or failed, in English; empty on success
    std::string german;   // the same in German

    bool ok() const { return result == CommandResult::ok; }
    const std::string& text(Language language) const { return language == Language::german ? german : message; }
};

// Which folder a delete may touch. Deletes in the program folder are allowed only
// when the caller means the working directory, which is the program folder.
enum class DeleteScope { project_folder, working_directory };

// Refuses a delete in any folder that is empty, blank, relative, missing, "/", the
// user's home, or (for project_folder) the program folder; for working_directory
// the folder must be the program folder itself.
CommandStatus check_delete_folder(const std::string& folder, DeleteScope scope);

// "copy /Y source target" (and plain "copy", which overwrites on Linux too).
// Writes to a temporary name beside the target and renames, so a reader never sees
// half a file. The copy keeps the source's modification time, as the copy command
// did: readers that choose the newer of two result files still choose the same one.
CommandStatus copy_file(const std::string& source, const std::string& target);

// Copies the named files of one folder into another as one set: every file is copied
// beside its target first ("<name>.tmp"), and only when all copies are complete are
// they renamed into place, each old file moved aside first ("<name>.old.tmp", the saved
// copy of the old set). On failure (a full disk, a folder under one of the names, a
// rename refused) every target is as it was, no temporary file is left, and
// `failed_name` names the file that could not be copied. A `marker` file stands in the
// target folder while the renames run, listing each name and whether an old file stood
// under it: when the process is killed between two renames, it stays, tells readers
// the set is incomplete, and lets restore_cut_file_set put the old set back. The saved
// copies go only once the new set stands whole and the marker is gone.
CommandStatus copy_file_set(const std::string& source_folder, const std::string& target_folder,
                            const std::vector<std::string>& names, std::string& failed_name,
                            const std::string& marker = {});

// What restore_cut_file_set found in a folder.
enum class CutFileSet {
    none,      // no marker: no copy was cut off there
    restored,  // the old set is back as it was; the marker and the copy's temporaries are gone
    kept,      // the old set cannot be put back whole (a saved copy is gone): nothing was touched
};

// Puts back the set that a copy_file_set with `marker` left half replaced in
// `target_folder` (the process was killed between two renames): every saved copy goes
// back under its name, a new file that stood where no old one did goes, and the
// marker and the staged copies are removed.
CutFileSet restore_cut_file_set(const std::string& target_folder, const std::string& marker);

// Removes what an interrupted write left in a folder: files (or links) named
// "<name>.tmp". While a `marker` of copy_file_set stands there, the saved copies and
// the staged files of the names it lists stay: they are what can put the old set back.
CommandStatus remove_stale_temporaries(const std::string& folder, const std::string& marker = {});

// "copy /Y source\*.* target": every regular file of one folder into another, but
// those named in `leave_out`. On failure the files this call created are removed
// again (a file it replaced stays replaced).
CommandStatus copy_folder_files(const std::string& source_folder, const std::string& target_folder,
                                const std::vector<std::string>& leave_out = {});

// "del /Q *.ext" in a folder: every regular file whose name ends in "." + extension.
CommandStatus delete_files_with_extension(const std::string& folder, const std::string& extension, DeleteScope scope);

// "del /Q /F folder\*.*": every regular file of a folder (sub-folders stay) but those
// named in `leave_out`.
CommandStatus delete_folder_files(const std::string& folder, DeleteScope scope,
                                  const std::vector<std::string>& leave_out = {});

// "del file": one file; a missing file is not an error.
CommandStatus delete_file(const std::string& path);

// true when a file can be created in the folder: a probe file is made and removed
// again. Permission bits alone do not tell (root writes anywhere they allow).
bool folder_is_writable(const std::string& folder);

// "if exist folder dir": true for an existing folder.
bool folder_exists(const std::string& path);

// true for an existing regular file.
bool file_exists(const std::string& path);

// The file `name` of `folder`: the name alone for an empty folder (the current
// one), without a second "/" behind a folder that ends in one.
std::string in_folder(const std::string& folder, const std::string& name);

// "cd > file": the current folder as an absolute path.
std::string current_folder();

}  // namespace platform
