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
        unavailable,  // the lock file cannot be made (a folder that cannot be written)
        gone,         // (inside take only) the file was removed while it was taken
    };

    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Tries to take the lock file `name` of `folder` without waiting. On taken and
    // taken_over the file names this host and process.
    State take(const std::string& folder, const std::string& name);

    // Lets the lock go; `remove_file` takes the file away too (a project closed
    // leaves no lock behind).
    void release(bool remove_file = false);

    bool held_here() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // "host process" of the holder found by the last take (empty when none was named).
    const std::string& holder() const { return holder_; }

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

    int fd_ = -1;
    std::string path_;
    std::string holder_;
};

}  // namespace platform
