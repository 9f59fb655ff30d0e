/*
 * Writes marker and message texts to the stream an ExportConsole carries, flushes after each, and
 * after a marker can wait for a character on standard input.
 */
#include "vykaexp/export_console.h"

#include <unistd.h>

namespace vykaexp {

bool standard_input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

void report_text(const ExportConsole& console, const char* text) {
    if (console.out == nullptr) {
        return;
    }
    std::fputs(text, console.out);
    std::fflush(console.out);
}

void report_marker(const ExportConsole& console, const char* text) {
    report_text(console, text);
    if (console.wait_for_key) {
        std::getchar();
    }
}

}  // namespace vykaexp
