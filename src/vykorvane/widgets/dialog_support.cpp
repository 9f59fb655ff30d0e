#include "vykorvane/widgets/dialog_support.h"

#include "vykorvane/model/language.h"
#include "vykorvane/widgets/modal.h"

GtkWidget* g_main_window = nullptr;

namespace {

void clear_slot(GtkWidget* widget, gpointer data) {
    GtkWidget** slot = static_cast<GtkWidget**>(data);
    if (*slot == widget) *slot = nullptr;
}

}  // namespace

void track_widget(GtkWidget* widget, GtkWidget** slot) {
    *slot = widget;
    g_signal_connect(G_OBJECT(widget), "destroy", G_CALLBACK(clear_slot), slot);
}

void destroy_tracked(GtkWidget** slot) {
    if (*slot) gtk_widget_destroy(*slot);  // the destroy handler clears the slot
    *slot = nullptr;
}

void set_window_icon(GtkWidget* window, const char* file) {
    // A missing icon leaves the window without one, silently.
    GError* error = nullptr;
    if (!gtk_window_set_icon_from_file(GTK_WINDOW(window), file, &error) && error) g_error_free(error);
}

GtkWindow* dialog_parent() { return g_main_window ? GTK_WINDOW(g_main_window) : nullptr; }

void prepare_dialog(GtkWidget* dialog, const char* title, const char* icon_file) {
    gtk_window_set_title(GTK_WINDOW(dialog), title);
    if (icon_file) set_window_icon(dialog, icon_file);
    if (g_main_window) gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(g_main_window));
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
}

void add_ok_cancel_buttons(GtkDialog* dialog) {
    gtk_dialog_add_button(dialog, in_language("Abbrechen", "Cancel"), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(dialog, GTK_STOCK_OK, GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
}

bool confirm_deletion(const std::string& text) {
    GtkWidget* box = gtk_message_dialog_new(dialog_parent(), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                            GTK_BUTTONS_NONE, "%s", text.c_str());
    add_ok_cancel_buttons(GTK_DIALOG(box));
    gtk_window_set_title(GTK_WINDOW(box), in_language("Warnung", "warning"));
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    const gint answer = run_modal_dialog(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    return answer == GTK_RESPONSE_OK;
}

std::string chosen_folder(GtkWidget* chooser) {
    if (!chooser) return {};
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    if (!name) name = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
    if (!name) return {};
    std::string folder = name;
    g_free(name);
    return folder;
}

GtkWidget* new_left_label(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.0f);
    return label;
}

GtkWidget* new_wrapped_label(const char* text, int width) {
    GtkWidget* label = new_left_label(text);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // A word longer than the line is broken too, rather than standing out of it.
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    // GTK 2 wraps at the width asked for, not at the width the label is given.
    gtk_widget_set_size_request(label, width, -1);
    return label;
}

GtkWidget* new_table(guint rows, guint columns, guint spacing, guint border) {
    GtkWidget* table = gtk_table_new(rows, columns, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), spacing);
    gtk_table_set_col_spacings(GTK_TABLE(table), spacing);
    gtk_container_set_border_width(GTK_CONTAINER(table), border);
    return table;
}

void attach_cell(GtkWidget* table, GtkWidget* child, guint column, guint row) {
    gtk_table_attach_defaults(GTK_TABLE(table), child, column, column + 1, row, row + 1);
}

GtkWidget* new_text_combo(const std::vector<std::string>& texts, int active) {
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const std::string& text : texts) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), text.c_str());
    if (active >= 0 && active < static_cast<int>(texts.size())) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), active);
    return combo;
}

GtkWidget* new_entry(const std::string& text) {
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
    return entry;
}

std::string entry_text(GtkWidget* entry) { return entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : ""; }
