#include "vykorvane/shell/message_boxes.h"

#include "vykorvane/model/user_interface.h"
#include "vykorvane/shell/first_start_dialog.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/modal.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/solver_page.h"
#include "vykorvane/view/gl_area.h"

GtkWidget* g_main_window = nullptr;

namespace {

void gtk_message_box(MessageBoxKind kind, const char* title, const char* text) {
    const GtkMessageType type = kind == MessageBoxKind::error     ? GTK_MESSAGE_ERROR
                                : kind == MessageBoxKind::warning ? GTK_MESSAGE_WARNING
                                                                  : GTK_MESSAGE_INFO;
    GtkWidget* box = gtk_message_dialog_new(
        g_main_window ? GTK_WINDOW(g_main_window) : nullptr,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
        GTK_BUTTONS_OK, "%s", text);
    if (title && *title) gtk_window_set_title(GTK_WINDOW(box), title);
    if (kind == MessageBoxKind::warning) {
        // A missing icon is not reported.
        GError* error = nullptr;
        if (!gtk_window_set_icon_from_file(GTK_WINDOW(box), "../../ico/orvane.png", &error) && error)
            g_error_free(error);
    }
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_urgency_hint(GTK_WINDOW(box), TRUE);
    run_modal_dialog(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void gtk_quit_main_loop() {
    if (gtk_main_level() > 0) gtk_main_quit();
}

void gtk_destroy_main_notebook() {
    // The notebook and the GL area inside it clear their globals as they go.
    if (g_main_notebook) gtk_widget_destroy(g_main_notebook);
}

bool gtk_main_view_exists() { return g_main_gl_widget != nullptr; }

void gtk_show_main_window_again() {
    if (!g_main_window) return;
    gtk_widget_show_all(g_main_window);
    redraw_main_view();
}

}  // namespace

void install_gtk_user_interface() {
    UserInterface ui = console_user_interface();
    ui.show_message_box = gtk_message_box;
    ui.quit_main_loop = gtk_quit_main_loop;
    ui.show_first_start_dialog = show_first_start_dialog;
    ui.destroy_main_notebook = gtk_destroy_main_notebook;
    ui.push_status_text = push_status_text;
    ui.main_view_exists = gtk_main_view_exists;
    ui.show_main_window_again = gtk_show_main_window_again;
    ui.remove_project_pages = remove_project_side_panel;
    ui.redraw_main_view = redraw_main_view;
    ui.ask_solver_start = ask_solver_start_in_box;
    ui.close_solver_start_box = close_solver_start_in_box;
    install_user_interface(ui);
}

bool start_toolkit(int* argc, char*** argv) {
    if (!gtk_init_check(argc, argv)) return false;
    install_gtk_user_interface();
    return true;
}
