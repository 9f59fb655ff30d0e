#include "vykorvane/model/user_interface.h"

#include <cstdio>
#include <cstdlib>

namespace {

void console_message_box(MessageBoxKind kind, const char* title, const char* text) {
    const char* label = kind == MessageBoxKind::error ? "error"
        : kind == MessageBoxKind::warning             ? "warning"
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
// The camera is the core's to reset; without a window there is no zoom to show.
void no_zoom() {}
// A run asked for without a display was asked for on purpose: it starts.
bool console_solver_start(const char*) { return true; }
void no_solver_start_box() {}
void no_pending_boxes() {}
void no_menu(MenuCheck, bool) {}
void no_statistics_page() {}
void no_result_displays() {}
void no_watch(bool (*)()) {}

UserInterface& current() {
    static UserInterface ui = console_user_interface();
    return ui;
}

}  // namespace

UserInterface console_user_interface() {
    UserInterface ui{};
    ui.show_message_box = console_message_box;
    ui.quit_main_loop = no_main_loop;
    ui.show_options_dialog = no_options_dialog;
    ui.destroy_main_notebook = no_notebook;
    ui.show_first_start_dialog = no_first_start_dialog;
    ui.push_status_text = no_status_bar;
    ui.main_view_exists = no_main_view;
    ui.show_main_window_again = no_main_window;
    ui.push_path_status_text = no_path_status_bar;
    ui.redraw_main_view = no_redraw;
    ui.remove_project_pages = no_pages;
    ui.reset_zoom = no_zoom;
    ui.ask_solver_start = console_solver_start;
    ui.ask_run_start_with_cancel = console_solver_start;
    ui.close_solver_start_box = no_solver_start_box;
    ui.show_pending_boxes = no_pending_boxes;
    ui.set_menu_check = no_menu;
    ui.rebuild_statistics_page = no_statistics_page;
    ui.remove_result_displays = no_result_displays;
    ui.show_main_window = no_main_window;
    ui.show_main_window_without_side_frame = no_main_window;
    ui.watch_until_done = no_watch;
    return ui;
}

const UserInterface& user_interface() { return current(); }

void install_user_interface(const UserInterface& ui) { current() = ui; }

void end_program(int exit_code) {
    if (current().show_pending_boxes) current().show_pending_boxes();
    std::fflush(nullptr);
    std::exit(exit_code);
}
