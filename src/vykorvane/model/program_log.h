// The program log "vyko.log" in the working directory: numbered messages in the
// current language, one per line, flushed after each.
#pragma once

#include <cstdio>

extern FILE* g_log_file;  // nullptr while the log is closed

// Appends message `number` with `value` in place of its "%ld" (4470 prints the
// installation root instead). A number without a text, or a closed log, writes nothing.
void log_message(long value, int number);

// Closes the log and clears the handle.
void close_program_log();
