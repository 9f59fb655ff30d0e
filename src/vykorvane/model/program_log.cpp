#include "vykorvane/model/program_log.h"

#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/message_tables.h"

#include <cstring>
#include <string>

FILE* g_log_file = nullptr;

namespace {

// The text with its one placeholder filled; the tables hold no other "%".
std::string fill_placeholder(const char* text, long value) {
    std::string out = text;
    const auto at_long = out.find("%ld");
    if (at_long != std::string::npos) {
        out.replace(at_long, 3, std::to_string(value));
        return out;
    }
    const auto at_text = out.find("%s");
    if (at_text != std::string::npos) out.replace(at_text, 2, g_install_dir);
    return out;
}

}  // namespace

void log_message(long value, int number) {
    if (!g_log_file) return;
    const MessageRow* row = find_log_row(number);
    if (!row) return;
    const std::string text = fill_placeholder(row->text(g_language), value);
    std::fputs(text.c_str(), g_log_file);
    std::fflush(g_log_file);
    if (row->flag) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
}

void close_program_log() {
    if (g_log_file) std::fclose(g_log_file);
    g_log_file = nullptr;
}
