// The converter's few console reports: short failure markers after which it waits
// for a key, so that a user who started it in a console window can read them.
#pragma once

#include <cstdio>
#include <string>

namespace vykaexp {

struct ExportConsole {
    std::FILE* out = nullptr;   // where texts go; nullptr keeps the library quiet
    bool wait_for_key = false;  // read one character after a marker (a terminal only)
    // Where the file and the reason of a failed write go ("### vyk.inp cannot be
    // written: No space left on device"); nullptr: nowhere. The console texts stay
    // as they are.
    std::FILE* errors = nullptr;
};

// The program waits for a key only when its standard input is a terminal: started
// without one (by another program, under a test) it must never hang.
bool standard_input_is_terminal();

// Prints the text, then reads one character when the console asks for it.
void report_marker(const ExportConsole& console, const char* text);

// Prints the text without waiting.
void report_text(const ExportConsole& console, const char* text);

// The language of the messages: German unless "vyk.dyn" says English, as the
// program always spoke.
void set_german_messages(bool german);
bool german_messages();
// The German or the English text, by the language of the messages.
const char* said(const char* german, const char* english);

// Prints "### <name> ist eine benannte Pipe, keine Datei" (or what else it is, in the
// language of the messages) when something stands at `path` that no reader can take
// as a file: a FIFO, a device, a folder. Nothing for a missing name or a regular file.
void report_refused_input(const ExportConsole& console, const std::string& path, const char* name);

}  // namespace vykaexp
