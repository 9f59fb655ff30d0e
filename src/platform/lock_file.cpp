#include "platform/lock_file.h"

#include <cerrno>
#include <climits>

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
