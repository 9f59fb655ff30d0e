// Small helpers shared by the program's dialogs.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

// The top-level main window, parent of every dialog; nullptr before it exists.
extern GtkWidget* g_main_window;

// Keeps `*slot` pointing at `widget` only while the widget lives: when it is
// destroyed (by a button handler, by its window frame or with its parent) the slot
// is cleared, so nobody destroys it twice.
void track_widget(GtkWidget* widget, GtkWidget** slot);

// Destroys the widget held in `*slot` when there is one; the slot is cleared.
void destroy_tracked(GtkWidget** slot);

// Sets a window icon from a picture file; a missing file is not reported.
void set_window_icon(GtkWidget* window, const char* file);

// The window a dialog stands over: the main window, or nullptr before it exists.
GtkWindow* dialog_parent();

// The common frame of a dialog: title, icon (when given), centred on the screen,
// transient for the main window when it exists.
void prepare_dialog(GtkWidget* dialog, const char* title, const char* icon_file);

// Gives a dialog an OK button and a Cancel button labelled in the window's language,
// OK the default: a question that may delete something offers a way back that is not
// only the Escape key.
void add_ok_cancel_buttons(GtkDialog* dialog);

// Asks in a warning box over the main window before project data is deleted: `text`
// names what goes. true for OK; Cancel, Escape and the window's frame keep the data.
bool confirm_deletion(const std::string& text);

// The folder a folder chooser stands for: the selected folder, or the folder being
// shown when nothing is selected; empty when it names none.
std::string chosen_folder(GtkWidget* chooser);

// A label whose text is aligned to the left and top.
GtkWidget* new_left_label(const char* text);

// A left-aligned label broken into lines of at most `width` pixels, for a text that
// would otherwise push its panel wider than the window.
GtkWidget* new_wrapped_label(const char* text, int width);

// A table with equal row and column spacing and a border around it.
GtkWidget* new_table(guint rows, guint columns, guint spacing, guint border);

// Puts `child` into the one cell of `table` at `column`, `row`.
void attach_cell(GtkWidget* table, GtkWidget* child, guint column, guint row);

// A combo box of the texts, with entry `active` chosen when the list holds it.
GtkWidget* new_text_combo(const std::vector<std::string>& texts, int active = 0);

// An entry holding `text`, and the text an entry holds (empty without an entry).
GtkWidget* new_entry(const std::string& text);
std::string entry_text(GtkWidget* entry);
