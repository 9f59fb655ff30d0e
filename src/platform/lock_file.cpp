#include "platform/lock_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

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

LockFile::Failure failure_of(int error) {
    switch (error) {
    case ELOOP:
    case EISDIR:
    case ENXIO: return LockFile::Failure::not_a_plain_file;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return LockFile::Failure::no_space;
    case EACCES:
    case EPERM:
    case EROFS: return LockFile::Failure::not_writable;
    default: return LockFile::Failure::other;
    }
}

// Only a plain file with no second name may be a lock: through a hard link planted
// under the name, the holder's line would overwrite a file elsewhere.
bool plain_lock_file(const struct stat& opened) { return S_ISREG(opened.st_mode) && opened.st_nlink == 1; }

}  // namespace

LockFile::LockFile(LockFile&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      holder_(std::move(other.holder_)),
      failure_(other.failure_),
      failure_errno_(other.failure_errno_),
      failure_owner_(other.failure_owner_),
      name_(std::move(other.name_)) {
    other.fd_ = -1;
    other.path_.clear();
}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this == &other) return *this;
    release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    holder_ = std::move(other.holder_);
    failure_ = other.failure_;
    failure_errno_ = other.failure_errno_;
    failure_owner_ = other.failure_owner_;
    name_ = std::move(other.name_);
    other.fd_ = -1;
    other.path_.clear();
    return *this;
}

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
    failure_ = Failure::none;
    failure_errno_ = 0;
    failure_owner_ = 0;
    name_ = name;
    const std::string path = folder.empty() ? name : folder + "/" + name;
    // A holder that lets go removes the file while it still holds it; a lock taken
    // on that removed file would be no lock, so the take starts again on the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const State state = take_file(path);
        if (state != State::gone) return state;
    }
    return State::unavailable;
}

LockFile::State LockFile::fail(int fd, Failure failure, int error) {
    if (fd >= 0) close(fd);
    // Another user's lock file still names who wrote it: the one to ask.
    if (failure != Failure::foreign_owner) holder_.clear();
    failure_ = failure;
    failure_errno_ = error;
    return State::unavailable;
}

LockFile::State LockFile::take_file(const std::string& path) {
    // O_NOFOLLOW: a link planted under the name is never written through;
    // O_NONBLOCK: nor does a planted pipe keep the open waiting.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int error = errno;
        // A file of another user that may not be written here: the folder may well be
        // writable, and the one to ask is the file's owner.
        struct stat named {};
        if ((error == EACCES || error == EPERM) && lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
            named.st_uid != geteuid()) {
            failure_owner_ = named.st_uid;
            // The file may still be read: it names the holder for the one to ask.
            const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (reader >= 0) {
                holder_ = first_line_of(reader);
                close(reader);
            }
            return fail(-1, Failure::foreign_owner, error);
        }
        return fail(-1, failure_of(error), error);
    }
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        const int error = errno;
        return fail(fd, Failure::other, error);
    }
    if (!plain_lock_file(opened)) return fail(fd, Failure::not_a_plain_file, 0);
    holder_ = first_line_of(fd);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            close(fd);
            return State::held;
        }
        return fail(fd, Failure::other, error);
    }
    struct stat named {};
    if (fstat(fd, &opened) != 0 || lstat(path.c_str(), &named) != 0 || opened.st_ino != named.st_ino ||
        opened.st_dev != named.st_dev) {
        close(fd);
        return State::gone;
    }
    // A second name may have been given to the file since it was opened.
    if (!plain_lock_file(opened)) return fail(fd, Failure::not_a_plain_file, 0);
    // Another user's file that nobody holds (one a superuser could still write): taking
    // it would hand that user's lock to this process and write over their file.
    if (opened.st_uid != geteuid()) {
        failure_owner_ = opened.st_uid;
        return fail(fd, Failure::foreign_owner, 0);
    }
    const std::string mine = this_holder();
    const bool someone_else = !holder_.empty() && holder_ != mine;
    const std::string line = mine + "\n";
    errno = 0;
    if (ftruncate(fd, 0) != 0 || pwrite(fd, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
        const int error = errno != 0 ? errno : ENOSPC;
        // An empty lock would tell nobody anything; it is still held here, so its
        // file can go without anyone taking a lock on a file about to vanish.
        unlink(path.c_str());
        return fail(fd, failure_of(error), error);
    }
    fd_ = fd;
    path_ = path;
    return someone_else ? State::taken_over : State::taken;
}

LockFile::State LockFile::probe(const std::string& folder, const std::string& name, std::string& holder) {
    holder.clear();
    const std::string path = folder.empty() ? name : folder + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return failure_of(errno) == Failure::not_a_plain_file ? State::unavailable : State::taken;
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !plain_lock_file(opened)) {
        close(fd);
        return State::unavailable;
    }
    holder = first_line_of(fd);
    // A shared lock is refused exactly while another one holds the file; closing the
    // file lets it go again at once.
    State state = State::taken;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) state = State::held;
    close(fd);
    return state;
}

std::string LockFile::failure_text(bool german) const {
    return failure_text(failure_, failure_errno_, failure_owner_, name_, german);
}

std::string LockFile::failure_text(Failure failure, int error, unsigned owner, const std::string& name, bool german) {
    switch (failure) {
    case Failure::not_a_plain_file:
        return german ? "unter dem Namen " + name + " steht ein Verweis oder keine einfache Datei"
                      : "a link or no plain file stands under the name " + name;
    case Failure::foreign_owner:
        return name +
            (german ? " gehoert einem anderen Benutzer (Benutzernummer " : " belongs to another user (user id ") +
            std::to_string(owner) + ")";
    case Failure::no_space: return german ? "der Datentraeger ist voll" : "the disk is full";
    case Failure::not_writable:
        return german ? "das Verzeichnis ist nicht beschreibbar" : "the folder cannot be written";
    case Failure::none:
    case Failure::other: break;
    }
    std::string text = german ? "die Sperrdatei kann nicht angelegt werden" : "the lock file cannot be made";
    if (error != 0) text += std::string(" (") + std::strerror(error) + ")";
    return text;
}

void LockFile::release(bool remove_file) {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    if (remove_file) {
        // A program started with the descriptor handed down still holds the lock after
        // this close: its file stays, else a new file under the name would be taken by
        // another program while that one works. The file goes only under a lock taken
        // anew here, so nobody takes a lock on a file that is about to vanish.
        const int fd = open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            struct stat status;
            if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
                unlink(path_.c_str());
            close(fd);
        }
    }
    path_.clear();
}

}  // namespace platform
