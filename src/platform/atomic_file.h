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
    // everything written. On false the target is as it was.
    bool commit();

    // Drops the temporary file; the target stays as it was.
    void discard();

    const std::string& target() const { return target_; }

    // The open temporary file, for writers that print into a stream; null when
    // not open. Errors on it are seen by commit through the stream's error flag.
    std::FILE* stream() { return file_; }

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string target_;
    std::string temporary_;
};
