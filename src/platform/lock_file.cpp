#include "platform/lock_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string first_line_of(int fd) {
    char buffer[256];
    const ssize_t got = pread(fd, buffer, sizeof buffer - 1, 0);
    if (got <= 0) return {};
    std::string text(buffer, static_cast<std::size_t>(got));
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

std::string LockFile::this_holder() {
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    return std::string(*host ? host : "?") + " " + std::to_string(getpid());
}

bool LockFile::held_by_inheritance(const std::string& folder, const std::string& name) {
    const std::string path = folder.empty() ? name : folder + "/" + name;
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    DIR* descriptors = opendir("/proc/self/fd");
    if (descriptors == nullptr) return false;
    bool held = false;
    while (const dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(descriptors)) continue;
        struct stat opened {};
        if (fstat(static_cast<int>(fd), &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
            continue;
        // The lock belongs to the open file, which the starter shares with this
        // process: taking it again through the same open file succeeds exactly when
        // the starter holds it (or nobody does).
        if (flock(static_cast<int>(fd), LOCK_EX | LOCK_NB) == 0) {
            held = true;
            break;
        }
    }
    closedir(descriptors);
    return held;
}

std::string LockFile::holder_program(const std::string& holder) {
    const std::size_t space = holder.rfind(' ');
    if (space == std::string::npos) return {};
    const std::string mine = this_holder();
    if (holder.compare(0, space, mine, 0, mine.rfind(' ')) != 0 || mine.rfind(' ') != space) return {};
    const std::string pid = holder.substr(space + 1);
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return {};
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

LockFile::State LockFile::take(const std::string& folder, const std::string& name) {
    release();
    holder_.clear();
    const std::string path = folder.empty() ? name : folder + "/" + name;
    // A holder that lets go removes the file while it still holds it; a lock taken
    // on that removed file would be no lock, so the take starts again on the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const State state = take_file(path);
        if (state != State::gone) return state;
    }
    return State::unavailable;
}

LockFile::State LockFile::take_file(const std::string& path) {
    // O_NOFOLLOW: a link planted under the name is never written through.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return State::unavailable;
    holder_ = first_line_of(fd);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? State::held : State::unavailable;
    }
    struct stat opened {
    }, named{};
    if (fstat(fd, &opened) != 0 || lstat(path.c_str(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
        close(fd);
        return State::gone;
    }
    const std::string mine = this_holder();
    const bool someone_else = !holder_.empty() && holder_ != mine;
    const std::string line = mine + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
        close(fd);
        return State::unavailable;
    }
    fd_ = fd;
    path_ = path;
    return someone_else ? State::taken_over : State::taken;
}

void LockFile::release(bool remove_file) {
    if (fd_ < 0) return;
    // The file goes while the lock is still held, so nobody takes a lock on a file
    // that is about to vanish.
    if (remove_file) unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace platform
