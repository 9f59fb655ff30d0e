#include "vykorvane/shell/message_boxes.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/shell/first_start_dialog.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/options_dialog.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/run_box.h"
#include "vykorvane/widgets/status_bars.h"

#include <clocale>
#include <deque>
#include <string>

namespace {

// A box raised while the toolkit delivers an expose event (a reader of the view's
// pass that misses its file, a memory overflow) would be built inside that pass: the
// toolkit paints no other window until the pass returns, so the box stood there
// without text or button. Such boxes wait here and are shown after the pass.
struct PendingBox {
    MessageBoxKind kind;
    std::string title;
    std::string text;
};
std::deque<PendingBox> g_pending_boxes;
guint g_pending_source = 0;

bool inside_draw_pass() {
    GdkEvent* event = gtk_get_current_event();
    const bool drawing = event && event->type == GDK_EXPOSE;
    if (event) gdk_event_free(event);
    return drawing;
}

// While a box runs inside a pass that cannot return first (the program ends right
// after it), its window is painted on request, which the pass does not block.
gboolean paint_box_window(gpointer data) {
    GtkWidget* box = GTK_WIDGET(data);
    if (box->window) gdk_window_process_updates(box->window, TRUE);
    return TRUE;
}

void run_message_box(const PendingBox& pending) {
    const MessageBoxKind kind = pending.kind;
    const GtkMessageType type = kind == MessageBoxKind::error ? GTK_MESSAGE_ERROR
        : kind == MessageBoxKind::warning                     ? GTK_MESSAGE_WARNING
                                                              : GTK_MESSAGE_INFO;
    GtkWidget* box =
        gtk_message_dialog_new(g_main_window ? GTK_WINDOW(g_main_window) : nullptr,
                               static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                               GTK_BUTTONS_OK, "%s", pending.text.c_str());
    if (!pending.title.empty()) gtk_window_set_title(GTK_WINDOW(box), pending.title.c_str());
    if (kind == MessageBoxKind::warning) {
        // A missing icon is not reported.
        GError* error = nullptr;
        if (!gtk_window_set_icon_from_file(GTK_WINDOW(box), "../../ico/orvane.png", &error) && error)
            g_error_free(error);
    }
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_urgency_hint(GTK_WINDOW(box), TRUE);
    const guint painter = inside_draw_pass() ? g_timeout_add(50, paint_box_window, box) : 0;
    run_modal_dialog(GTK_DIALOG(box));
    if (painter) g_source_remove(painter);
    gtk_widget_destroy(box);
}

void show_pending_boxes() {
    while (!g_pending_boxes.empty()) {
        const PendingBox pending = g_pending_boxes.front();
        g_pending_boxes.pop_front();
        run_message_box(pending);
    }
}

gboolean show_pending_boxes_when_idle(gpointer) {
    g_pending_source = 0;
    show_pending_boxes();
    return FALSE;
}

void gtk_message_box(MessageBoxKind kind, const char* title, const char* text) {
    PendingBox pending{kind, title ? title : "", text ? text : ""};
    if (!inside_draw_pass()) {
        run_message_box(pending);
        return;
    }
    g_pending_boxes.push_back(std::move(pending));
    if (!g_pending_source) g_pending_source = g_idle_add(show_pending_boxes_when_idle, nullptr);
}

void gtk_reset_zoom() { reset_zoom(); }

void gtk_show_pending_boxes() {
    if (g_pending_source) g_source_remove(g_pending_source);
    g_pending_source = 0;
    show_pending_boxes();
}

void gtk_quit_main_loop() {
    if (gtk_main_level() > 0) gtk_main_quit();
}

void gtk_destroy_main_notebook() {
    // The notebook and the GL area inside it clear their globals as they go.
    if (g_main_notebook) gtk_widget_destroy(g_main_notebook);
}

bool gtk_main_view_exists() { return g_main_gl_widget != nullptr; }

// The whole main window is invalidated, children included; the GL area then gets an
// expose event after the step that reads what the display needs. Nothing is drawn
// before the main window is realised.
void gtk_redraw_main_view() {
    // Whatever asked for this frame may have changed more than the camera, and the
    // results the display shows.
    forget_camera_step();
    read_results_before_next_frame();
    if (!g_main_window) return;
    GdkWindow* window = gtk_widget_get_window(g_main_window);
    if (window) gdk_window_invalidate_rect(window, nullptr, TRUE);
}

void gtk_show_main_window() {
    if (g_main_window) gtk_widget_show_all(g_main_window);
}

void gtk_show_main_window_again() {
    if (!g_main_window) return;
    gtk_widget_show_all(g_main_window);
    redraw_main_view();
}

gboolean on_watch_tick(gpointer poll) { return reinterpret_cast<bool (*)()>(poll)() ? TRUE : FALSE; }

void gtk_watch_until_done(bool (*poll)()) { g_timeout_add(250, on_watch_tick, reinterpret_cast<gpointer>(poll)); }

}  // namespace

void install_gtk_user_interface() {
    // Every hook is set here: one left at its console version would silently write
    // to standard error or do nothing in the window.
    UserInterface ui{};
    ui.show_message_box = gtk_message_box;
    ui.quit_main_loop = gtk_quit_main_loop;
    ui.show_options_dialog = show_options_dialog;
    ui.destroy_main_notebook = gtk_destroy_main_notebook;
    ui.show_first_start_dialog = show_first_start_dialog;
    ui.push_status_text = push_status_text;
    ui.main_view_exists = gtk_main_view_exists;
    ui.show_main_window_again = gtk_show_main_window_again;
    ui.push_path_status_text = push_path_status_text;
    ui.redraw_main_view = gtk_redraw_main_view;
    ui.remove_project_pages = remove_project_side_panel;
    ui.reset_zoom = gtk_reset_zoom;
    ui.ask_solver_start = ask_solver_start_in_box;
    ui.ask_run_start_with_cancel = ask_run_start_with_cancel_in_box;
    ui.close_solver_start_box = close_solver_start_in_box;
    ui.show_pending_boxes = gtk_show_pending_boxes;
    ui.set_menu_check = set_menu_check_item;
    ui.show_main_window = gtk_show_main_window;
    ui.show_main_window_without_side_frame = show_main_window_without_side_frame;
    ui.rebuild_statistics_page = rebuild_statistics_page;
    ui.remove_result_displays = remove_result_displays;
    ui.watch_until_done = gtk_watch_until_done;
    install_user_interface(ui);
    install_program_watcher(watch_program_in_box, close_shared_run_box);
    install_main_loop_turner(turn_main_loop_behind_box);
}

namespace {

// The faces of the toolkit's own buttons in the window's language. The toolkit takes
// them from the user's locale, which need not be the program's language (and the
// German locale need not be installed): every stock button is made in the language
// the window speaks when the button is made.
gchar* stock_label_in_window_language(const gchar* label, gpointer) {
    static const char* const german[][2] = {
        {"_OK", "_OK"},
        {"_Cancel", "_Abbrechen"},
        {"_Yes", "_Ja"},
        {"_No", "_Nein"},
        {"_Close", "_Schliessen"},
        {"_Apply", "_Anwenden"},
        {"_Save", "_Speichern"},
        {"_Open", "Oe_ffnen"},
        {"_Delete", "_Loeschen"},
        {"_Help", "_Hilfe"},
        {"_Quit", "_Beenden"},
        {"_Add", "_Hinzufuegen"},
        {"_Remove", "_Entfernen"},
        {"_Clear", "_Leeren"},
        {"_New", "_Neu"},
        {"_Edit", "_Bearbeiten"},
    };
    if (is_german())
        for (const auto& row : german)
            if (std::string(label) == row[0]) return const_cast<gchar*>(row[1]);
    return const_cast<gchar*>(g_dpgettext2("gtk20", "Stock label", label));
}

}  // namespace

bool start_toolkit(int* argc, char*** argv) {
    if (!gtk_init_check(argc, argv)) return false;
    // The toolkit sets up its stock table, and with it its own translator, on first
    // use: after that ours replaces it.
    GtkStockItem item;
    gtk_stock_lookup(GTK_STOCK_OK, &item);
    gtk_stock_set_translate_func("gtk20", stock_label_in_window_language, nullptr, nullptr);
    // The toolkit takes the user's locale, and with it a decimal comma in German.
    // Project files, solver decks and entries always use the decimal point, so the
    // numeric part of the locale stays "C" for every printf and strtod.
    std::setlocale(LC_NUMERIC, "C");
    install_gtk_user_interface();
    return true;
}
