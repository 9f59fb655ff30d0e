#include "vykorvane/widgets/status_bars.h"

#include "vykorvane/model/language.h"

GtkWidget* g_path_status_bar = nullptr;
GtkWidget* g_status_bar = nullptr;

namespace {

guint status_context(GtkWidget* bar) { return gtk_statusbar_get_context_id(GTK_STATUSBAR(bar), "START"); }

}  // namespace

void build_status_bars() {
    g_path_status_bar = gtk_statusbar_new();
    g_status_bar = gtk_statusbar_new();
    gtk_statusbar_push(GTK_STATUSBAR(g_path_status_bar), status_context(g_path_status_bar),
                       in_language("Vyk Orvane V1c: Projektmappe waehlen", "Vyk Orvane V1c: Choose working-directory"));
    status_context(g_status_bar);
}

void push_status_text(const char* text) {
    if (!g_status_bar) return;
    gtk_statusbar_push(GTK_STATUSBAR(g_status_bar), status_context(g_status_bar), text ? text : "");
}

void withdraw_status_text(const std::string& text) {
    if (!g_status_bar) return;
    // The text shown is the label's, whoever pushed it and under whatever context.
    const gchar* shown = gtk_label_get_text(GTK_LABEL(GTK_STATUSBAR(g_status_bar)->label));
    if (shown && text == shown) push_status_text("");
}

void push_path_status_text(const char* text) {
    if (!g_path_status_bar) return;
    gtk_statusbar_push(GTK_STATUSBAR(g_path_status_bar), status_context(g_path_status_bar), text ? text : "");
}

const char* not_implemented_text() {
    return in_language("Dieses Funktionalitaet ist nicht implementiert",
                       "this funktionality does not work at the moment");
}

void on_not_implemented(GtkWidget* /*widget*/, gpointer /*data*/) { push_status_text(not_implemented_text()); }
