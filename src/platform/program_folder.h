// The program folder is the working directory of vykorvane: its settings files,
// its log and the working copies of the outside programs live there.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable (from /proc/self/exe), without a final "/".
std::string program_folder();

// Changes the current folder to the program folder; false when that fails.
bool change_to_program_folder();

// The lock of one program folder's working files, which a single running program
// may use at a time.
enum class FolderLock {
    held,         // this process holds it until it ends
    in_use,       // another running process holds it
    unavailable,  // the lock file cannot be made (a folder that cannot be written)
};

// Takes the lock of `folder` through flock on its "vykorvane.lock". The kernel
// releases it when the last process holding it ends, however it ends: the programs
// started from here (run_program, start_program_group) inherit it, so an instance
// that was killed keeps the next one out only while something of its runs still
// lives, which the kernel ends with it.
FolderLock lock_program_folder(const std::string& folder);

// The installation root: the program folder's grandparent, resolved.
std::string installation_root();

// The user's home folder ($HOME, resolved), or empty when there is none.
std::string home_folder();

// realpath(), or empty for a path that does not exist.
std::string resolved_path(const std::string& path);

}  // namespace platform
