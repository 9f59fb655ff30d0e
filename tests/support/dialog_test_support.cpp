#include "dialog_test_support.h"

#include "vykorvane/conditions/gui/loadcase_list.h"
#include "platform/process.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/status_bars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

ShellRecord g_shell;

namespace {

bool g_started = false;

std::string small_dimension_file(int limit) {
    std::string text = "DYNAMIC START\nLanguage\n(GERMAN or ENGLISH)\nENGLISH\n  COMMON START\n";
    int count = 0;
    const DimensionKey* keys = dimension_keys(count);
    for (int k = 0; k < count; ++k) text += "\t" + std::string(keys[k].name) + "   " + std::to_string(limit) + "\n";
    text += "  COMMON END\nDYNAMIC END\n";
    return text;
}

struct Script {
    std::vector<DialogAnswer> answers;
    std::size_t next = 0;
    std::vector<std::string> titles;
    int unexpected = 0;
};
Script* g_script = nullptr;
// Scripts of enclosing ScriptedAnswers while a nested one answers; they answer
// again when the nested one ends.
std::vector<Script*> g_outer_scripts;

gint scripted_answer(GtkDialog* dialog) {
    const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
    g_script->titles.push_back(title ? title : "");
    if (g_script->next >= g_script->answers.size()) {
        ++g_script->unexpected;
        return GTK_RESPONSE_DELETE_EVENT;
    }
    // Taken by value: an answer may start further dialogs that are answered first.
    DialogAnswer answer = g_script->answers[g_script->next++];
    return answer(dialog);
}

void collect_labels(GtkWidget* widget, std::vector<std::string>& texts) {
    if (GTK_IS_LABEL(widget)) texts.push_back(gtk_label_get_text(GTK_LABEL(widget)));
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next) collect_labels(GTK_WIDGET(c->data), texts);
        g_list_free(children);
    }
}

}  // namespace

const char* const cube_structure =
    "3 8 1 24 1 0 0 0 0\n"
    "1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n5 3 1 1 0\n6 3 0 1 0\n7 3 0 0 0\n8 3 1 0 0\n"
    "1 1\n1 2 3 4 5 6 7 8\n"
    "1 1 206000 0.3 2\n";

void start_dialog_tests(int limit) {
    if (g_started) return;
    int argc = 0;
    char** argv = nullptr;
    ASSERT_TRUE(start_toolkit(&argc, &argv)) << "the GUI tests need a display (xvfb-run)";
    TempFolder settings;
    write_text_file("vyk.dyn", small_dimension_file(limit));
    ASSERT_EQ(open_log_and_read_language(), 0);
    ASSERT_EQ(read_dimension_file(), 0);
    ASSERT_EQ(alloc_scene_memory(0), 0);
    g_started = true;
}

InstallationFolder::InstallationFolder() {
    fs::create_directories(program());
    fs::create_directories(root() + "/data");
    fs::current_path(program());
}

std::string InstallationFolder::make_folder(const std::string& name, const std::string& copy_from) const {
    const std::string folder = root() + "/" + name;
    fs::create_directories(folder);
    if (!copy_from.empty())
        for (const auto& entry : fs::directory_iterator(copy_from))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename());
    return folder;
}

std::string make_working_folder(const std::string& folder) {
    fs::create_directories(folder);
    write_text_file(folder + "/vyk.dyn",
                    "DYNAMIC START\nLanguage / Sprache\n  (GERMAN or ENGLISH)\nENGLISH\nDYNAMIC END\n");
    return folder;
}

std::string InstallationFolder::make_project(const std::string& name, const std::string& structure) const {
    const std::string folder = make_folder(name);
    write_text_file(folder + "/vykmanage.txt",
                    read_text_file(std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vykmanage.txt"));
    if (!structure.empty()) write_text_file(folder + "/vyki1.txt", structure);
    return folder;
}

std::string InstallationFolder::make_working_folder(const std::string& name) const {
    return ::make_working_folder(root() + "/" + name);
}

void InstallationFolder::install_fresh(const std::string& vykenviro, const std::string& workpath) const {
    const std::string sources = VYK_SOURCE_DIR;
    for (const char* settings : {"vyk.dyn", "vyk.fcd"})
        fs::copy_file(sources + "/resources/program/" + settings, program() + "/" + settings,
                      fs::copy_options::overwrite_existing);
    fs::copy(sources + "/data", root() + "/data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (workpath.empty()) fs::create_directories(root() + "/examples");
    fs::remove(program() + "/vykenviro.dyn");
    fs::copy_file(vykenviro, program() + "/vykenviro", fs::copy_options::overwrite_existing);
    platform::ProgramRun run;
    run.program = program() + "/vykenviro";
    if (!workpath.empty()) run.args = {workpath};
    run.working_folder = program();
    run.output_file = root() + "/vykenviro.out";
    ASSERT_EQ(platform::run_program(run), 0) << read_text_file(run.output_file);
}

void install_recording_interface() {
    install_gtk_user_interface();
    UserInterface ui = user_interface();
    ui.push_status_text = [](const char* text) { g_shell.status.push_back(text); };
    ui.push_path_status_text = [](const char* text) { g_shell.path_status.push_back(text); };
    ui.redraw_main_view = [] { ++g_shell.redraws; };
    ui.show_main_window_again = [] { ++g_shell.main_window_shown; };
    ui.remove_project_pages = [] { ++g_shell.pages_removed; };
    ui.reset_zoom = [] { ++g_shell.zoom_resets; };
    install_user_interface(ui);
    g_shell = ShellRecord{};
}

void lay_out_installation(const std::string& root, const std::string& icon_dir) {
    fs::create_directories(root + "/bin/linux64");
    if (!fs::exists(root + "/ico")) fs::create_directory_symlink(icon_dir, root + "/ico");
    fs::current_path(root + "/bin/linux64");
}

void reset_window_state(int language, int width, int height) {
    g_language = language;
    reset_display_settings();
    g_draw_area_width = width;
    g_draw_area_height = height;
    reset_camera();
    reset_project_paths();
}

void prepare_panel_test(const std::string& install_root, const std::string& icon_dir) {
    fs::create_directory_symlink(icon_dir, install_root + "/ico");
    reset_window_state(language_english);
    install_recording_interface();
}

ScriptedAnswers::ScriptedAnswers(std::vector<DialogAnswer> answers) {
    if (g_script) g_outer_scripts.push_back(g_script);
    g_script = new Script{std::move(answers), 0, {}, 0};
    set_modal_answerer(scripted_answer);
}

ScriptedAnswers::~ScriptedAnswers() {
    delete g_script;
    g_script = nullptr;
    if (!g_outer_scripts.empty()) {
        g_script = g_outer_scripts.back();
        g_outer_scripts.pop_back();
    }
    set_modal_answerer(g_script ? scripted_answer : nullptr);
}

const std::vector<std::string>& ScriptedAnswers::titles() const { return g_script->titles; }
int ScriptedAnswers::unexpected() const { return g_script->unexpected; }
std::size_t ScriptedAnswers::answered() const { return g_script->next; }

void set_chooser_folder(GtkWidget* chooser, const std::string& folder, WaitPlace place) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.c_str());
    // The chooser looks the folder up asynchronously: let it finish, as it would
    // while the user looks at it.
    wait_until(
        [&] {
            gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
            const bool there = shown && folder == shown;
            g_free(shown);
            if (!there) process_events();
            return there;
        },
        10000, "the chooser to show " + folder, 1, place);
    process_events();
}

std::string chooser_folder(GtkWidget* chooser, WaitPlace place) {
    std::string folder;
    wait_until(
        [&] {
            process_events();
            gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
            if (shown) folder = shown;
            g_free(shown);
            return shown != nullptr;
        },
        5000, "a folder in the chooser", 1, place);
    return folder;
}

DialogAnswer respond(gint response) {
    return [response](GtkDialog*) { return response; };
}

DialogAnswer respond_titled(const std::string& title, gint response) {
    return [title, response](GtkDialog* dialog) {
        EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialog)), title);
        return response;
    };
}

bool wait_for_chosen(GtkWidget* chooser, const std::string& path, int ms, const std::string& what, int pause_ms,
                     WaitPlace place) {
    return wait_until(
        [&] {
            process_events();
            gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
            const bool same = name && path == name;
            g_free(name);
            return same;
        },
        ms, what, pause_ms, place);
}

DialogAnswer choose_file(const std::string& path, int kind, bool save, WaitPlace place) {
    return [=](GtkDialog* dialog) -> gint {
        GtkWidget* chooser = GTK_IS_FILE_CHOOSER(dialog)
            ? GTK_WIDGET(dialog)
            : find_widget(GTK_WIDGET(dialog), GTK_TYPE_FILE_CHOOSER_WIDGET);
        EXPECT_NE(chooser, nullptr);
        if (!chooser) return GTK_RESPONSE_CANCEL;
        const std::filesystem::path file(path);
        if (save) {
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), file.parent_path().c_str());
            process_events();
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), file.filename().c_str());
        } else {
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), path.c_str());
        }
        EXPECT_TRUE(wait_for_chosen(chooser, path, 30000, "the chooser to choose " + path, 5, place)) << path;
        // The list of kinds stands last; the chooser has combo boxes of its own.
        if (kind >= 0)
            gtk_combo_box_set_active(GTK_COMBO_BOX(widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX).back()), kind);
        return GTK_RESPONSE_OK;
    };
}

DialogAnswer choose_folder(const std::string& folder, WaitPlace place) {
    return [folder, place](GtkDialog* dialog) {
        GtkWidget* chooser = find_widget(GTK_WIDGET(dialog), GTK_TYPE_FILE_CHOOSER_WIDGET);
        EXPECT_NE(chooser, nullptr);
        if (chooser) {
            set_chooser_folder(chooser, folder, place);
            // A dialog that gets the keyboard focus (the pointer of the display may rest
            // on it) selects the first row of its list, which would make a subfolder the
            // answer: the folder itself is meant, so it is selected in its parent.
            gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser), folder.c_str());
            wait_for_chosen(chooser, folder, 10000, "the chooser to select " + folder, 1, place);
        }
        return static_cast<gint>(GTK_RESPONSE_OK);
    };
}

std::vector<std::string> label_texts(GtkWidget* root) {
    std::vector<std::string> texts;
    collect_labels(root, texts);
    return texts;
}

bool has_label(GtkWidget* root, const std::string& text) {
    for (const std::string& t : label_texts(root))
        if (t == text) return true;
    return false;
}

GtkWidget* find_button(GtkWidget* root, const std::string& text) {
    if (GTK_IS_BUTTON(root) && has_label(root, text)) return root;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* c = children; c && !found; c = c->next) found = find_button(GTK_WIDGET(c->data), text);
    g_list_free(children);
    return found;
}

GtkWidget* find_widget(GtkWidget* root, GType type) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(root, type)) return root;
    if (!GTK_IS_CONTAINER(root)) return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(root));
    for (GList* c = children; c && !found; c = c->next) found = find_widget(GTK_WIDGET(c->data), type);
    g_list_free(children);
    return found;
}

std::vector<std::vector<std::string>> table_rows(GtkWidget* table) {
    std::vector<std::vector<std::string>> rows;
    if (!table || !GTK_IS_TABLE(table)) return rows;
    guint row_count = 0, column_count = 0;
    g_object_get(G_OBJECT(table), "n-rows", &row_count, "n-columns", &column_count, nullptr);
    rows.assign(row_count, std::vector<std::string>(column_count));
    GList* children = gtk_container_get_children(GTK_CONTAINER(table));
    for (GList* c = children; c; c = c->next) {
        guint top = 0, left = 0;
        gtk_container_child_get(GTK_CONTAINER(table), GTK_WIDGET(c->data), "top-attach", &top, "left-attach", &left,
                                nullptr);
        std::string text;
        for (const std::string& t : label_texts(GTK_WIDGET(c->data))) text += t;
        if (top < row_count && left < column_count) rows[top][left] = text;
    }
    g_list_free(children);
    return rows;
}

std::string tooltip_of(GtkWidget* widget) {
    gchar* text = gtk_widget_get_tooltip_text(widget);
    std::string tooltip = text ? text : "";
    g_free(text);
    return tooltip;
}

void process_events() {
    while (gtk_events_pending()) gtk_main_iteration();
}

std::string status_text(GtkWidget* bar) {
    GtkWidget* area = gtk_statusbar_get_message_area(GTK_STATUSBAR(bar));
    for (GtkWidget* child : children_of(area))
        if (GTK_IS_LABEL(child)) return gtk_label_get_text(GTK_LABEL(child));
    return "<no label>";
}

std::string status_text() { return status_text(g_status_bar); }

std::vector<GtkWidget*> children_of(GtkWidget* container) {
    std::vector<GtkWidget*> result;
    GList* list = gtk_container_get_children(GTK_CONTAINER(container));
    for (GList* l = list; l; l = l->next) result.push_back(GTK_WIDGET(l->data));
    g_list_free(list);
    return result;
}

GtkWidget* main_toolbar_button(const std::string& tooltip) {
    GtkWidget* toolbar = children_of(children_of(g_toolbar_box).at(1)).at(0);
    for (GtkWidget* button : children_of(toolbar))
        if (tooltip_of(button) == tooltip) return button;
    ADD_FAILURE() << tooltip;
    return nullptr;
}

GtkWidget* find_menu_item(GtkWidget* menu, const std::string& text) {
    for (GtkWidget* item : children_of(menu)) {
        if (!GTK_IS_MENU_ITEM(item)) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
        if (child && GTK_IS_LABEL(child) && text == gtk_label_get_text(GTK_LABEL(child))) return item;
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)))
            if (GtkWidget* found = find_menu_item(submenu, text)) return found;
    }
    return nullptr;
}

GtkWidget* menu_item(const std::string& text, const std::string& within) {
    GtkWidget* menu = children_of(g_main_vbox).at(0);
    if (!within.empty()) {
        GtkWidget* parent = find_menu_item(menu, within);
        menu = parent ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(parent)) : nullptr;
        EXPECT_NE(menu, nullptr) << within;
        if (!menu) return nullptr;
    }
    GtkWidget* item = find_menu_item(menu, text);
    EXPECT_NE(item, nullptr) << text;
    return item;
}

std::vector<GtkWidget*> reading_order(GtkWidget* container) {
    std::vector<GtkWidget*> children = children_of(container);
    if (!GTK_IS_TABLE(container)) return children;
    auto cell = [container](GtkWidget* child) {
        guint top = 0, left = 0;
        gtk_container_child_get(GTK_CONTAINER(container), child, "top-attach", &top, "left-attach", &left, nullptr);
        return std::make_pair(top, left);
    };
    std::stable_sort(children.begin(), children.end(), [&](GtkWidget* a, GtkWidget* b) { return cell(a) < cell(b); });
    return children;
}

namespace {

void collect_widgets(GtkWidget* widget, GType type, std::vector<GtkWidget*>& found) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) found.push_back(widget);
    if (GTK_IS_CONTAINER(widget))
        for (GtkWidget* child : reading_order(widget)) collect_widgets(child, type, found);
}

}  // namespace

std::vector<std::string> tree_rows(GtkWidget* view, int column) {
    std::vector<std::string> rows;
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(view));
    GtkTreeIter iter;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok; ok = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, column, &text, -1);
        rows.push_back(text ? text : "");
        g_free(text);
    }
    return rows;
}

void select_tree_row(GtkWidget* view, int row, AfterSelection after) {
    ASSERT_NE(view, nullptr);
    const int rows = gtk_tree_model_iter_n_children(gtk_tree_view_get_model(GTK_TREE_VIEW(view)), nullptr);
    ASSERT_TRUE(row >= 0 && row < rows) << "no row " << row << " of " << rows;
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), path);
    gtk_tree_path_free(path);
    if (after == AfterSelection::handle_events) process_events();
}

void select_tree_row(GtkWidget* view, const std::string& text, AfterSelection after) {
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> rows = tree_rows(view);
    const auto at = std::find(rows.begin(), rows.end(), text);
    ASSERT_NE(at, rows.end()) << "no row " << text;
    select_tree_row(view, static_cast<int>(at - rows.begin()), after);
}

std::vector<GtkWidget*> widgets_of(GtkWidget* root, GType type) {
    std::vector<GtkWidget*> found;
    if (root) collect_widgets(root, type, found);
    return found;
}

void choose_loadcase_row(int row) {
    ASSERT_NE(g_loadcase_list_box, nullptr);
    select_tree_row(find_widget(g_loadcase_list_box, GTK_TYPE_TREE_VIEW), row);
}
