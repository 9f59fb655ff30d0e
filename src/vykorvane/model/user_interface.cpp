#include "vykorvane/model/user_interface.h"

#include "vykorvane/view/camera.h"

#include <cstdio>
#include <cstdlib>

namespace {

void console_message_box(MessageBoxKind kind, const char* title, const char* text) {
    const char* label = kind == MessageBoxKind::error     ? "error"
                        : kind == MessageBoxKind::warning ? "warning"
                                                          : "information";
    if (title && *title)
        std::fprintf(stderr, "vykorvane %s (%s): %s\n", label, title, text);
    else
        std::fprintf(stderr, "vykorvane %s: %s\n", label, text);
}

void no_main_loop() {}
int no_options_dialog(unsigned) { return 0; }
void no_notebook() {}
// Nobody can answer the welcome dialog without a display: it counts as closed.
int no_first_start_dialog() { return 0; }
void no_status_bar(const char*) {}
bool no_main_view() { return false; }
void no_main_window() {}
void no_path_status_bar(const char*) {}
void no_redraw() {}
void no_pages() {}
void console_reset_zoom() { reset_camera(); }

UserInterface& current() {
    static UserInterface ui = console_user_interface();
    return ui;
}

}  // namespace

UserInterface console_user_interface() {
    return UserInterface{console_message_box, no_main_loop,   no_options_dialog,
                         no_notebook,         no_first_start_dialog, no_status_bar,
                         no_main_view,        no_main_window, no_path_status_bar,
                         no_redraw,           no_pages,       console_reset_zoom};
}

const UserInterface& user_interface() { return current(); }

void install_user_interface(const UserInterface& ui) { current() = ui; }

void end_program(int exit_code) {
    std::fflush(nullptr);
    std::exit(exit_code);
}
