// The central error box: a numbered error or hint in the current language. The
// fatal codes end the program with exit code 1 after the box.
#pragma once

#include <string>

// Shows the box for `code`; returns 0 for a code that is not fatal.
int show_error_message(int code);

// The same box with `detail` (the file and line a reader stopped at) on its own line
// below the code's text, so the user need not look for it in a log.
int show_error_message(int code, const std::string& detail);

// true for the codes that end the program.
bool is_fatal_error(int code);

// The text the box shows for `code` in the current language.
const char* error_message_text(int code);

// A write that failed, with the file and the system's reason for it (`error` is the
// errno the write left; ENOSPC on a full disk): "Kann <file> nicht schreiben (<reason>)"
// or "Cannot write <file> (<reason>)". The old file is still there: every writer replaces
// a file whole or not at all.
std::string write_failure_text(const std::string& file, int error);

// Shows that text in an error box and on the status bar, for a write that no button of
// the user's asked for (a key of the management file, a file a step writes on the way).
void show_write_failure(const std::string& file, int error);
