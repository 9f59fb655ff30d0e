/*
 * Writes each report to the console's stream and flushes it, and picks message texts by one
 * language flag shared by the whole process, so a text chosen before the flag changes keeps its
 * old language.
 */
#include "deck/export_console.h"

#include <unistd.h>

#include "platform/input_file.h"

namespace vykaexp {

namespace {

bool german_language = true;

}  // namespace

void set_german_messages(bool german) { german_language = german; }

bool german_messages() { return german_language; }

const char* said(const char* german, const char* english) { return german_language ? german : english; }

bool standard_input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

void report_text(const ExportConsole& console, const char* text) {
    if (console.out == nullptr) {
        return;
    }
    std::fputs(text, console.out);
    // Flushed at once so that a marker is on the screen before report_marker blocks in getchar.
    std::fflush(console.out);
}

void report_refused_input(const ExportConsole& console, const std::string& path, const char* name) {
    if (!platform::input_present(path)) return;
    const std::string refused = platform::input_refusal_line(path, name, german_language);
    if (!refused.empty()) report_text(console, ("### " + refused + "\n").c_str());
}

void report_marker(const ExportConsole& console, const char* text) {
    report_text(console, text);
    // The wait depends on this flag alone; a null out does not suppress it.
    if (console.wait_for_key) {
        std::getchar();
    }
}

}  // namespace vykaexp
