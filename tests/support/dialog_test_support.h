// Helpers of the window tests: the toolkit, a working folder laid out like an
// installation, a scripted answerer for modal dialogs, status bars that record
// what is pushed, and searches through a window's widgets.
#pragma once

#include "temp_folder.h"
#include "waits.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

// The structure file of one hexahedron of 8 nodes on the unit cube.
extern const char* const cube_structure;

// Starts the toolkit once (the tests run under xvfb-run) and allocates a small
// model, so that structures can be loaded: `limit` of every dimension (nodes,
// elements, their node lists, ...), as the first call of the process says.
void start_dialog_tests(int limit = 2000);

// Makes `folder` (made when missing) one where the outside programs run: it holds
// "vyk.dyn" in English as the program folder it stands for does, since the programs
// that read it refuse to run without. Returns `folder`.
std::string make_working_folder(const std::string& folder);

// An installation root in a temporary folder: the current folder is its program
// folder bin/linux64, so "../../data/" and "../../ico/" resolve inside it.
class InstallationFolder {
public:
    InstallationFolder();
    const std::string& root() const { return temp_.path(); }
    std::string program() const { return temp_.path() + "/bin/linux64"; }
    // A new sub-folder of the root, optionally filled with the files of a folder.
    std::string make_folder(const std::string& name, const std::string& copy_from = "") const;
    // A new sub-folder of the root holding a project: the management file of the example
    // cantilever and, when one is given, `structure` as its structure file.
    std::string make_project(const std::string& name, const std::string& structure = "") const;
    // A new sub-folder where the outside programs run (see make_working_folder above).
    std::string make_working_folder(const std::string& name) const;
    // Makes the root a fresh installation at its first start: the program folder holds
    // the settings files the installation ships ("vyk.dyn", "vyk.fcd") and "data" the
    // starter material database; "vykenviro.dyn", which a fresh installation lacks, is
    // written by the installation's own program `vykenviro`, copied into the program
    // folder and run there with `workpath` as the project folder (the installation's
    // "examples" folder when none is given). A fatal failure of the test when vykenviro
    // does not end with 0.
    void install_fresh(const std::string& vykenviro, const std::string& workpath = "") const;

private:
    TempFolder temp_;
};

// What the dialogs asked of the main window while a test ran.
struct ShellRecord {
    std::vector<std::string> status;       // message status bar
    std::vector<std::string> path_status;  // path status bar
    int redraws = 0;
    int main_window_shown = 0;
    int pages_removed = 0;
    int zoom_resets = 0;
};
extern ShellRecord g_shell;

// Installs the GTK interface with recording status bars and main window.
void install_recording_interface();
// Lays an installation out in `root` around a window test: its program folder
// bin/linux64, made the current folder, and the icons of `icon_dir` under "ico", so
// that the window finds them by their relative paths.
void lay_out_installation(const std::string& root, const std::string& icon_dir);
// The state a window test starts from: texts in `language`, the default display
// settings, the camera reset on a drawing area of `width` x `height`, no project paths.
void reset_window_state(int language, int width = 600, int height = 500);
// Prepares a panel test installed in `install_root`: the icons of `icon_dir` under
// "ico", the window state above in English, and the recording interface.
void prepare_panel_test(const std::string& install_root, const std::string& icon_dir);

// One answer: gets the dialog and returns its response (after clicking buttons or
// filling widgets as a user would).
using DialogAnswer = std::function<gint(GtkDialog*)>;

// Answers the modal dialogs in order with `answers`; a dialog beyond the script is
// closed (GTK_RESPONSE_DELETE_EVENT) and counted as unexpected. The titles of every
// dialog seen are kept. Scripts may nest: the innermost answers until it ends.
class ScriptedAnswers {
public:
    explicit ScriptedAnswers(std::vector<DialogAnswer> answers);
    ~ScriptedAnswers();
    const std::vector<std::string>& titles() const;
    int unexpected() const;
    std::size_t answered() const;
};

// Answers that close the dialog or give a response.
DialogAnswer respond(gint response);
// Checks the dialog's title, then gives the response.
DialogAnswer respond_titled(const std::string& title, gint response);
// Shows `folder` in a folder chooser and waits until the chooser has taken it.
void set_chooser_folder(GtkWidget* chooser, const std::string& folder, WaitPlace place = {});
// The folder a chooser shows once it has looked it up; "" when it shows none.
std::string chooser_folder(GtkWidget* chooser, WaitPlace place = {});
// Waits up to `ms` (asking every `pause_ms`) until the chooser reports `path` as its
// file: it looks folders up in the background, as it does for a user.
bool wait_for_chosen(GtkWidget* chooser, const std::string& path, int ms, const std::string& what, int pause_ms,
                     WaitPlace place = {});
// Puts the folder into the dialog's folder chooser, then answers OK.
DialogAnswer choose_folder(const std::string& folder, WaitPlace place = {});
// Picks `path` in the dialog's file chooser (its own or an embedded one) and waits until
// the chooser reports it (it looks folders up in the background, as it does for a
// user); `save` names a new file in its folder instead. Sets the dialog's list of kinds
// (its last combo box) to `kind` when one is given, then answers OK.
DialogAnswer choose_file(const std::string& path, int kind = -1, bool save = false, WaitPlace place = {});

// Every label text of a widget tree, in the order of the tree.
std::vector<std::string> label_texts(GtkWidget* root);
// true when one label of the tree holds exactly `text`.
bool has_label(GtkWidget* root, const std::string& text);
// The first button whose face holds a label with `text`, or nullptr.
GtkWidget* find_button(GtkWidget* root, const std::string& text);
// The first widget of a GType in the tree, or nullptr.
GtkWidget* find_widget(GtkWidget* root, GType type);
// The label texts of a table's cells, row by row and column by column.
std::vector<std::vector<std::string>> table_rows(GtkWidget* table);
// The tooltip of a widget, or "".
std::string tooltip_of(GtkWidget* widget);

// Handles every pending event of the toolkit.
void process_events();
// The message a status bar shows; the main window's message status bar when none is named.
std::string status_text();
std::string status_text(GtkWidget* bar);
// The direct children of a container, in its order.
std::vector<GtkWidget*> children_of(GtkWidget* container);
// The main toolbar's button with the tooltip; a failure of the test when there is none.
GtkWidget* main_toolbar_button(const std::string& tooltip);
// The menu item whose label is `text`, searched through `menu` and its submenus; nullptr when none.
GtkWidget* find_menu_item(GtkWidget* menu, const std::string& text);
// The main window's menu item `text`, inside the submenu `within` when one is named; a
// failure of the test when there is none.
GtkWidget* menu_item(const std::string& text, const std::string& within = "");
// Chooses row `row` of the load-case list of the side panel (row 0 is "--"), as a click does.
void choose_loadcase_row(int row);
// A container's children in reading order: a table's row by row, left to right, any
// other container's in its own order.
std::vector<GtkWidget*> reading_order(GtkWidget* container);
// Every widget of a GType in the tree, in reading order.
std::vector<GtkWidget*> widgets_of(GtkWidget* root, GType type);
// The texts of column `column` of a tree view's top-level rows.
std::vector<std::string> tree_rows(GtkWidget* view, int column = 0);
// What follows a row chosen by a test: the main loop handles what the choice queued
// (frames, idle work), as it does for a user; or nothing yet, for a test that looks at
// the state the selection handlers leave before the next frame.
enum class AfterSelection { handle_events, keep_events };
// Selects top-level row `row` (from 0) of a tree view, as a click does: the handlers
// of the selection run; a failure of the test when the view or the row is missing.
void select_tree_row(GtkWidget* view, int row, AfterSelection after = AfterSelection::handle_events);
// Selects the first row of a tree view whose column 0 reads `text`, likewise.
void select_tree_row(GtkWidget* view, const std::string& text, AfterSelection after = AfterSelection::handle_events);
