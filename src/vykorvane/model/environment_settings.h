// The environment file "vykenviro.dyn" of the working directory: the last project
// folder (WORKPATH), the add-on folders (ADDONS), the option flags (FLAG) and the
// paths of outside programs (PATH). Lines beginning with "#" are comments.
#pragma once

#include "formats/environment_file.h"

#include <string>

extern int g_flag_nodepick;                     // picking also takes mid-side nodes
extern int g_flag_randstart;                    // a loaded volume model starts in the surface view
extern int g_toolbar_imp;                       // the import/export toolbar is shown
extern int g_toolbar_view;                      // the view toolbar is shown
extern int g_toolbar_pre;                       // the preprocessor toolbar is shown
extern int g_scroller;                          // zoom step of the mouse wheel, 1 to 299
extern double g_rotator;                        // rotation speed factor, 0 to 2
extern double g_translator;                     // pan speed factor, 0 to 2
extern int g_first_start;                       // 1 while the first start runs the options dialog
extern std::string g_install_dir;               // the installation root
extern std::string g_video_player_command;      // quoted player path and a blank
extern std::string g_environment_value_buffer;  // result of lookup_environment_path

// Reads the flags, the video player and the installation root; runs the first start
// when the file is missing. A file that is there but cannot be read is named with the
// reason, left as it is, and ends the program with exit code 1. Returns 0.
int load_environment();

// The first start: the welcome dialog, the default file, the options dialog on its
// paths page and the restart request; ends the program with exit code 1.
[[noreturn]] void write_default_environment();

// Rewrites every line that contains `key` as key, three blanks, value: 0 rewritten,
// 1 the temporary file cannot be written, 2 the file was missing and was created.
int write_environment_key(const std::string& key, const std::string& value);

// Rewrites every line that contains both words as first, blanks, second, blanks,
// value, and appends that line when none holds them: 0 rewritten, 1 temporary file
// not writable, 2 no file.
int write_environment_flag(const std::string& first, const std::string& second, const std::string& value);

// The third word of the first non-comment line with both words: 0 found, 1 not
// found, 2 no file.
int read_environment_flag(const std::string& first, const std::string& second, std::string& value);

// 1 when an ADDONS line names `name`, 2 otherwise or without a file.
int has_environment_addon(const std::string& name);

// The folder (third word) of the first ADDONS line that holds `name`: 1 found,
// 2 not found or no file.
int read_environment_value(const std::string& name, int mode, std::string& value);

// The program `program` in an add-on folder as an ADDONS line holds it. The default
// file names its folders the Windows way ("..\..\addons\geocon\"): backslashes
// become "/", trailing separators go, and a relative folder is taken from
// `working_folder` (the program folder). "" when the folder is empty or "0" (off).
std::string addon_program_path(std::string folder, const std::string& working_folder, const std::string& program);

// Everything from the third word to the end of the last PATH line with `key`; when
// no line matches the buffer keeps its previous content.
const std::string& lookup_environment_path(const std::string& key);

// The installation root as the program folder's grandparent ("" when unknown).
std::string find_installation_root();
