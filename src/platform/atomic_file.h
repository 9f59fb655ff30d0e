// Whole-file writes: a file of a project is never edited in place and never
// deleted before its replacement is complete. Every writer of a project file goes
// through here: the new content goes to a temporary file in the target's folder
// (so the rename cannot cross file systems), is flushed and closed, and only then
// renamed over the target.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Project folders arrive as archives from other people, so anything in them may be
// a link planted under a name the program writes. A temporary file is therefore
// always created anew, exclusively, after whatever stood under its name was removed,
// and a write never goes through a link: the rename at the end replaces a link in the
// target's place, not the file it points to.

// Creates "`path`.tmp" anew beside `path` and opens it for writing; `temporary`
// receives its name. Null when it cannot be created (a folder under that name, a
// folder that cannot be written).
std::FILE* open_temporary_beside(const std::string& path, std::string& temporary);

// The same for writers that open the file by name themselves: the empty file is
// created and closed, and its name returned (empty when it cannot be created).
std::string create_temporary_beside(const std::string& path);

// Every write below checks each write, the flush and the close before it renames, so a
// full disk never leaves a cut file under the target's name. On failure errno tells
// why (ENOSPC on a full disk), for a message that names the file and the reason.

// Writes `text` into `path` through a new temporary file beside it: true when the file
// was replaced whole. On failure `path` is as it was and the temporary file is gone.
bool write_file_atomically(const std::string& path, std::string_view text);

// The same through a temporary file of the caller's choice (in the same folder). An
// entry already standing under that name (a leftover, or a link) is removed first:
// it is never written through.
bool write_file_atomically(const std::string& path, std::string_view text, const std::string& temporary);

// Puts a complete temporary file in place of `path` by renaming it; on failure the
// temporary file is removed and `path` is as it was.
bool replace_with_temporary(const std::string& temporary, const std::string& path);

// The whole content of a file; false when it cannot be read.
bool read_whole_file(const std::string& path, std::string& text);

// The system's words for an errno value ("No space left on device"), for the end of a
// message that names the file; "unknown error" for 0.
std::string error_reason(int error);

// A file written piece by piece that appears under its name only when complete.
// For large files whose text is produced in parts; small files take
// write_file_atomically.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    explicit AtomicFileWriter(const std::string& path) { open(path); }
    ~AtomicFileWriter() { discard(); }
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Starts a new temporary file beside `path`; false when it cannot be created. An
    // earlier file that was not committed is discarded.
    bool open(const std::string& path);
    bool is_open() const { return file_ != nullptr; }

    // Appends bytes; a failure is remembered and makes commit fail.
    void write(const void* data, std::size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }

    // Replaces bytes already written at `offset` (which must lie inside what was
    // written) by `text` of the same length. The file is not visible under its name
    // yet, so a fixed-width field known only at the end is filled in before commit.
    bool overwrite(std::size_t offset, std::string_view text);

    // Flushes, closes and renames over the target: true when the target now holds
    // everything written. On false the target is as it was and error() tells why.
    bool commit();

    // Drops the temporary file; the target stays as it was.
    void discard();

    const std::string& target() const { return target_; }
    // The errno of the first step that failed (0 while none did).
    int error() const { return error_; }

    // The open temporary file, for writers that print into a stream; null when
    // not open. Errors on it are seen by commit through the stream's error flag.
    std::FILE* stream() { return file_; }

private:
    void fail(int error);

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    int error_ = 0;
    std::string target_;
    std::string temporary_;
};

// Files that belong together (the outputs of one run) put in place as a set: each is
// written whole under a staging name beside its target, by any writer, and only when
// every one is complete are they renamed over their targets. A set given up or not
// committed removes its staged files and leaves every target as it was.
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles() { discard(); }
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // The name to write the file for `target` under ("`target`.tmp", whatever stood
    // there removed first); the writer replaces it as it replaces any file.
    std::string stage(const std::string& target);
    // Renames every staged file over its target: true when all are in place. On false
    // failed() names the target that could not be put in place, error() tells why,
    // and the staged files are gone.
    bool commit();
    // Removes the staged files; every target stays as it was.
    void discard();

    const std::string& failed() const { return failed_; }
    int error() const { return error_; }

private:
    std::vector<std::pair<std::string, std::string>> staged_;  // target, staging name
    std::string failed_;
    int error_ = 0;
};

// A file that a library writes by name itself (opening, writing and closing it
// without telling of a failed write) goes through a checked writer all the same: the
// library is handed the name of a pipe, and every byte it writes is passed on into an
// AtomicFileWriter for `path`. The library must have closed the name before commit.
class CheckedNamedWrite {
public:
    explicit CheckedNamedWrite(const std::string& path);
    ~CheckedNamedWrite();
    CheckedNamedWrite(const CheckedNamedWrite&) = delete;
    CheckedNamedWrite& operator=(const CheckedNamedWrite&) = delete;

    // False when the temporary file or the pipe could not be made (error() tells why).
    bool is_open() const { return !name_.empty(); }
    // The name to hand the library ("/proc/self/fd/N"): plain ASCII whatever `path` is.
    const std::string& name() const { return name_; }
    // Waits for the library's last byte and puts the file in place: true when `path`
    // holds everything the library wrote. On false the target is as it was.
    bool commit();
    // Drops what the library wrote; the target stays as it was.
    void discard();
    int error() const { return error_ != 0 ? error_ : out_.error(); }

private:
    void finish_reading();

    AtomicFileWriter out_;
    int write_end_ = -1;
    std::string name_;
    std::thread reader_;
    int error_ = 0;
};
