// Whole-file writes: a file of the project is never edited in place and never
// deleted before its replacement is complete.
#pragma once

#include <string>

// Writes `text` into `path` through "`path`.tmp" beside it, flushed and closed
// before it is renamed over `path`: true when the file was replaced whole. On
// failure `path` is as it was and the temporary file is gone.
bool write_file_atomically(const std::string& path, const std::string& text);

// The same through a temporary file of the caller's choice (in the same folder).
bool write_file_atomically(const std::string& path, const std::string& text,
                           const std::string& temporary);

// Puts a complete temporary file in place of `path` by renaming it; on failure the
// temporary file is removed and `path` is as it was.
bool replace_with_temporary(const std::string& temporary, const std::string& path);

// The whole content of a file; false when it cannot be read.
bool read_whole_file(const std::string& path, std::string& text);
