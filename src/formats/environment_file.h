// The environment file "vykenviro.dyn": the last project folder (WORKPATH), the
// add-on folders (ADDONS), the option flags (FLAG) and the paths of outside programs
// (PATH), one entry a line. A line beginning with "#" is a comment for the lookups;
// the rewrites do not skip comments. Keys are found as substrings of a line. The file
// is kept as its lines, so that a rewrite changes only the lines of its key.
#pragma once

#include "formats/format_error.h"

#include <optional>
#include <string>
#include <vector>

struct EnvironmentFile {
    std::string name;                // the path it was read from, for errors
    std::vector<std::string> lines;  // each line as read, its line break included
};

// Reads an environment file; the only error is a file that cannot be opened (line 0).
ReadResult<EnvironmentFile> load_environment_file(const std::string& path);
EnvironmentFile parse_environment_file(const std::string& text, const std::string& name);

bool is_environment_comment(const std::string& line);

// The value of the first line that holds both words ("FLAG", "SCROLLER"): from its
// third word to the end of the line, trailing blanks cut.
std::optional<std::string> environment_flag(const EnvironmentFile& file, const std::string& first,
                                            const std::string& second);

// The same value from the last line that holds both words.
std::optional<std::string> environment_last_flag(const EnvironmentFile& file, const std::string& first,
                                                 const std::string& second);

// true when an ADDONS line names `name`; the folder runs from that line's third
// word to its end, trailing blanks cut (a folder may hold blanks).
bool has_environment_addon(const EnvironmentFile& file, const std::string& name);
std::optional<std::string> environment_addon_folder(const EnvironmentFile& file, const std::string& name);

// Everything from the third word to the end of the last PATH line with `key` (a path
// may hold blanks), without its line break.
std::optional<std::string> environment_path(const EnvironmentFile& file, const std::string& key);

// The text after "WORKPATH" on the first WORKPATH line, without the blanks around it
// (a folder with blanks stays whole).
std::optional<std::string> environment_workpath(const EnvironmentFile& file);

// Replaces every line that holds `key` by the key, three blanks and the value; a key
// that no line holds is not added. false when no line was replaced.
bool set_environment_key(EnvironmentFile& file, const std::string& key, const std::string& value);

// Replaces every line that holds both words by first, three blanks, second, three
// blanks and the value; when no line holds them, that line is appended. true when
// a line was replaced, false when one was appended.
bool set_environment_flag(EnvironmentFile& file, const std::string& first, const std::string& second,
                          const std::string& value);

// The file written at the first start, with `language` on its LANG line.
std::string default_environment_text(int language);

// The environment file a fresh installation starts with, in `language`: the default
// text, and an ADDONS line for each add-on program the installation ships (vykei), so
// that its simulation type is offered. The program's first start and vykenviro both
// write it.
std::string installation_environment_text(int language);

// The text of the file's lines.
std::string environment_file_text(const EnvironmentFile& file);

// Writes the lines or a text whole, through "vykenviro.tmp"-style temporary files
// beside the target.
bool save_environment_file(const std::string& path, const EnvironmentFile& file, const std::string& temporary);
bool save_environment_text(const std::string& path, const std::string& text);
