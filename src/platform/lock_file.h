// A lock file in a folder, held through flock: the kernel lets it go when the last
// process holding it ends, so a lock is never left held by a process that is gone,
// and a lock handed down to started programs stays held while any of them lives.
// The file names its holder ("host process") for the one who finds it held.
#pragma once

#include <string>

namespace platform {

class LockFile {
public:
    enum class State {
        taken,        // held by this process now; nobody held it before
        taken_over,   // held now; the file named a holder that is gone (see holder())
        held,         // another process holds it (see holder())
        unavailable,  // the lock file cannot be made: nothing is held (see failure())
        gone,         // (inside take only) the file was removed while it was taken
    };

    // Why the last take found the lock unavailable.
    enum class Failure {
        none,
        not_a_plain_file,  // a link (symbolic or hard) or no regular file stands under the name
        foreign_owner,     // the file under the name belongs to another user (see failure_owner())
        no_space,          // the disk is full (or the file may not grow)
        not_writable,      // the folder or the file cannot be written
        other,             // see failure_errno()
    };

    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    // A held lock changes hands with its descriptor (a project moved to another folder).
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;

    // Tries to take the lock file `name` of `folder` without waiting. On taken and
    // taken_over the file names this host and process. A link or anything but a
    // plain file under the name is never opened through nor written, and a file of
    // another user nobody holds is no lock of this process's either; a lock whose
    // name cannot be written (a full disk) is no lock: it is unavailable and the
    // empty file it would leave is taken away again.
    State take(const std::string& folder, const std::string& name);

    // Looks at the lock file `name` of `folder` without taking it and without writing:
    // held (another process holds it, see `holder`), unavailable (a link or anything
    // but a plain file stands under the name), otherwise taken, which here means that
    // nobody is seen holding it (missing, left by a program that is gone, or not
    // readable: only a take tells then).
    static State probe(const std::string& folder, const std::string& name, std::string& holder);

    // Lets the lock go; `remove_file` takes the file away too (a project closed
    // leaves no lock behind), unless a program the descriptor was handed down to still
    // holds the lock: then the file stays and keeps others out until that one ends.
    void release(bool remove_file = false);

    bool held_here() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // "host process" of the holder found by the last take (empty when none was named),
    // also of another user's lock file that could not be taken.
    const std::string& holder() const { return holder_; }
    Failure failure() const { return failure_; }
    int failure_errno() const { return failure_errno_; }
    // The user id that owns the file of a foreign_owner failure.
    unsigned failure_owner() const { return failure_owner_; }
    // Why the last take found the lock unavailable, in German or English, naming the
    // lock file where the file is at fault: "a link or no plain file stands under the
    // name vykrun.lock", "vykrun.lock belongs to another user (user id 1000)", "the disk
    // is full", "the folder cannot be written", "the lock file cannot be made (reason)".
    std::string failure_text(bool german) const;
    static std::string failure_text(Failure failure, int error, unsigned owner, const std::string& name, bool german);

    // The text this process writes: "host process".
    static std::string this_holder();

    // Whether this process holds the lock file `name` of `folder` through a descriptor
    // it inherited from the program that started it (see hand_down_to_programs): the
    // window takes the run lock and hands it down to what it starts, which then works
    // under that lock instead of refusing itself.
    static bool held_by_inheritance(const std::string& folder, const std::string& name);

    // The program name of a holder ("host process") that runs on this host, read from
    // the system ("vykr"); empty when it is gone or runs elsewhere.
    static std::string holder_program(const std::string& holder);

private:
    State take_file(const std::string& path);
    State fail(int fd, Failure failure, int error);

    int fd_ = -1;
    std::string path_;
    std::string holder_;
    Failure failure_ = Failure::none;
    int failure_errno_ = 0;
    unsigned failure_owner_ = 0;
    std::string name_;
};

}  // namespace platform
