#include "solver_test_support.h"

#include "formats/text_lines.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/user_interface.h"

namespace {

ShownTexts g_shown;

void keep_status(const char* text) { g_shown.status.push_back(text); }
void keep_box(MessageBoxKind, const char*, const char* text) { g_shown.boxes.push_back(text); }
bool answer_start(const char*) {
    ++g_shown.start_questions;
    return g_shown.start;
}
void count_close() { ++g_shown.start_box_closed; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size() - 1;
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

}  // namespace

ShownTexts& capture_shown_texts() {
    g_shown = ShownTexts{};
    UserInterface ui = console_user_interface();
    ui.push_status_text = keep_status;
    ui.show_message_box = keep_box;
    ui.ask_solver_start = answer_start;
    ui.close_solver_start_box = count_close;
    install_user_interface(ui);
    return g_shown;
}

std::string valid_manage_text() {
    ManageSettings s;
    s.SIMCASE = 1;
    s.NEG = 1;
    s.LOADCASE = 1;
    s.ICFLAG = 1;
    s.MAXIT = 10000;
    s.EPS = 1e-7;
    s.RALPHA = 1e-4;
    s.ROMEGA = 1.1;
    s.ICORE = 1;
    s.OUTPATH = "\"./out_of_core/\"";
    s.DUMPMAX = 1000;
    s.NINTO = 2;
    s.ISFLAG = 1;
    return short_manage_layout(s) + "\n";
}

std::string with_key_line(const std::string& text, const std::string& key, const std::string& line) {
    std::string out;
    for (const std::string& old : lines_of(text)) {
        if (word_at(old, 0) == key) {
            if (!line.empty()) out += line + "\n";
        } else {
            out += old;
        }
    }
    return out;
}

std::string without_lines(const std::string& text, const std::string& marker) {
    std::string out;
    for (const std::string& old : lines_of(text))
        if (!contains(old, marker)) out += old;
    return out;
}

std::string before_dynamic_end(const std::string& text, const std::string& block) {
    const auto at = text.find("DYNAMIC END");
    return text.substr(0, at) + block + text.substr(at);
}
