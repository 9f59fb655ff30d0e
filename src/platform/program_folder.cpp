#include "platform/program_folder.h"

#include "platform/process.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform {

std::string resolved_path(const std::string& path) {
    if (path.empty()) return {};
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return {};
    return buffer;
}

std::string program_folder() {
    std::string exe = resolved_path("/proc/self/exe");
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

bool change_to_program_folder() {
    const std::string folder = program_folder();
    return !folder.empty() && chdir(folder.c_str()) == 0;
}

FolderLock lock_program_folder(const std::string& folder) {
    // Never through a link: the lock is this folder's own file.
    const int fd = open((folder + "/vykorvane.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return FolderLock::unavailable;
    int locked;
    do {
        locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        // The descriptor stays open for the life of the process, and every program it
        // starts holds it too: a window killed during a run keeps the next one out
        // until nothing of that run lives any more.
        hand_down_to_programs(fd);
        return FolderLock::held;
    }
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? FolderLock::in_use : FolderLock::unavailable;
}

std::string installation_root() {
    const std::string folder = program_folder();
    if (folder.empty()) return {};
    return resolved_path(folder + "/../..");
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return resolved_path(home);
}

}  // namespace platform
