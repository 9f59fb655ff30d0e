/*
 * Shows project text files as notebook pages, driven by a table of files and an array of page
 * pointers that share the TextViewer value as index. A menu callback reaches open_viewer, which
 * resolves the path, opens the file, lets build_text_file_view turn its rows into a list and
 * records the page; the matching close callback reaches close_viewer, which removes it. A slot of
 * g_viewer_pages marks its viewer as open, and a GObject weak pointer clears it when the page is
 * destroyed by other means. No viewer opens before g_main_notebook is set.
 */
#include "vykorvane/shell/text_viewers.h"

#include "platform/input_file.h"

#include "formats/project_file_names.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/text_view_rows.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"

#include <cctype>
#include <string>

namespace {

// Ties a viewer to its file and to the handler of its close button. The handler is connected
// without user data, so the function itself has to name the viewer it closes.
struct ViewerFile {
    int slot;          // the path-table slot, or -1 for a file of the project folder
    const char* name;  // the file's name: the page's title and what a missing one is called
    GCallback close;
};

// In the order of TextViewer.
const ViewerFile viewer_files[] = {
    {path_structure, file_name::structure, G_CALLBACK(on_text_view_close_i1)},
    {path_constraints, file_name::constraints, G_CALLBACK(on_text_view_close_i2)},
    {path_solver_params, file_name::solver_parameters, G_CALLBACK(on_text_view_close_i3)},
    {path_surface_loads, file_name::surface_loads, G_CALLBACK(on_text_view_close_i5)},
    {-1, file_name::result0, G_CALLBACK(on_text_view_close_o0)},
    {-1, file_name::result1, G_CALLBACK(on_text_view_close_o1)},
    {path_displacements, file_name::displacements, G_CALLBACK(on_text_view_close_o2)},
    {-1, file_name::result3, G_CALLBACK(on_text_view_close_o3)},
    {-1, file_name::nodal_forces, G_CALLBACK(on_text_view_close_o4)},
};

// Counted from the table, so a new row also grows the page array and the loop in
// close_text_viewers; TextViewer needs its new value at the same position.
constexpr int viewer_count = static_cast<int>(sizeof viewer_files / sizeof viewer_files[0]);

// The open page of each viewer; a page is open while its slot holds it.
GtkWidget* g_viewer_pages[viewer_count] = {};

// A slot of 0 or more takes the table's path as it stands. With -1 the path is joined: project
// folder /p and name a.txt give /p/a.txt.
std::string viewer_path(const ViewerFile& file) {
    if (file.slot >= 0) return g_project_paths[file.slot];
    return g_project_dir + "/" + file.name;
}

// The page's title: the file's name with a capital first letter ("Vyki1.txt").
std::string viewer_title(const ViewerFile& file) {
    std::string title = file.name;
    // toupper accepts only EOF and values an unsigned char can hold, so a negative char has to be
    // cast first.
    if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

// What the status bar says of a missing file: "No vyki1-file found".
std::string missing_text(const ViewerFile& file) {
    const std::string name = file.name;
    // The stem ends at the first dot; a name without one is kept whole, since substr takes npos as
    // "to the end".
    const std::string stem = name.substr(0, name.find('.'));
    return is_german() ? "Keine " + stem + "-Datei gefunden" : "No " + stem + "-file found";
}

void open_viewer(TextViewer viewer) {
    const int index = static_cast<int>(viewer);
    // An open page is neither read again nor brought to the front.
    if (g_viewer_pages[index] || !g_main_notebook) return;
    const ViewerFile& file = viewer_files[index];
    // Opened before any widget is made, so a missing file costs a status text and leaves nothing
    // to tear down.
    std::FILE* in = platform::open_input_file(viewer_path(file), "rb");
    if (!in) {
        push_status_text(missing_text(file).c_str());
        return;
    }
    GtkWidget* tab = gtk_label_new(viewer_title(file).c_str());
    // The stream is closed inside this call and must not be used afterwards.
    GtkWidget* view = build_text_file_view(in);

    // Both faces are 45 characters long, so the button has the same width.
    GtkWidget* close = new_icon_label_button(
        "../../ico/schliessen_12.png",
        in_language("schliessen                                   ", "close                                        "));
    gtk_widget_set_tooltip_text(close, in_language("Textansicht schliessen", "close text view"));
    g_signal_connect(G_OBJECT(close), "clicked", file.close, nullptr);
    GtkWidget* button_box = gtk_hbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(button_box), close, FALSE, FALSE, 3);
    gtk_widget_set_size_request(button_box, 150, -1);

    GtkWidget* page = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(page), view, TRUE, TRUE, 3);
    gtk_box_pack_start(GTK_BOX(page), button_box, FALSE, FALSE, 6);
    const gint at = gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), page, tab);
    g_viewer_pages[index] = page;
    // A page that goes with the notebook leaves its viewer closed.
    g_object_add_weak_pointer(G_OBJECT(page), reinterpret_cast<gpointer*>(&g_viewer_pages[index]));
    show_main_window_without_side_frame();
    // GtkNotebook does not switch to a page whose child is hidden, so this has to come after the
    // page has been shown.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook), at);
}

void close_viewer(TextViewer viewer) {
    // A reference to the slot itself: the weak pointer was registered with this address and can
    // only be removed with the same one.
    GtkWidget*& page = g_viewer_pages[static_cast<int>(viewer)];
    if (!page) return;
    GtkWidget* closing = page;
    g_object_remove_weak_pointer(G_OBJECT(closing), reinterpret_cast<gpointer*>(&page));
    page = nullptr;
    if (g_main_notebook) {
        const gint at = gtk_notebook_page_num(GTK_NOTEBOOK(g_main_notebook), closing);
        // gtk_notebook_page_num gives -1 for a widget that is not in the notebook, and
        // gtk_notebook_remove_page would take -1 as the last page and remove a stranger.
        if (at >= 0) gtk_notebook_remove_page(GTK_NOTEBOOK(g_main_notebook), at);
    }
}

}  // namespace

// Viewers without a page are skipped by close_viewer, so calling this twice in a row does no harm.
void close_text_viewers() {
    for (int index = 0; index < viewer_count; ++index) close_viewer(static_cast<TextViewer>(index));
}

GtkWidget* build_text_file_view(std::FILE* file) {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    // Without a horizontal scroll bar the scroller requests the full width of its content.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    if (!file) {
        gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scroller),
                                              gtk_label_new(in_language("keine Datei vorhanden", "no file")));
        return scroller;
    }
    GtkTreeStore* store = gtk_tree_store_new(1, G_TYPE_STRING);
    for (const std::string& row : read_text_view_rows(file)) {
        GtkTreeIter iter;
        gtk_tree_store_append(store, &iter, nullptr);
        // Files may hold bytes that are not UTF-8; the view shows what it can.
        gchar* text = g_utf8_validate(row.c_str(), -1, nullptr)
            ? g_strdup(row.c_str())
            : g_convert(row.c_str(), -1, "UTF-8", "ISO-8859-1", nullptr, nullptr, nullptr);
        // A failed conversion gives null and is stored as an empty row, so the rows after it keep
        // their positions. The store copies the string, which is why text is freed right away.
        gtk_tree_store_set(store, &iter, 0, text ? text : "", -1);
        g_free(text);
    }
    std::fclose(file);

    GtkWidget* tree = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The tree view holds its own reference to the store; dropping this one lets the store go with
    // the view.
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(tree), FALSE);
    GtkTreeViewColumn* column =
        gtk_tree_view_column_new_with_attributes("", gtk_cell_renderer_text_new(), "text", 0, nullptr);
    gtk_tree_view_append_column(GTK_TREE_VIEW(tree), column);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scroller), tree);
    return scroller;
}

GtkWidget* text_viewer_page(TextViewer viewer) { return g_viewer_pages[static_cast<int>(viewer)]; }

void on_menu_input_i1(GtkWidget*, gpointer) { open_viewer(TextViewer::i1); }
void on_menu_input_i2(GtkWidget*, gpointer) { open_viewer(TextViewer::i2); }
void on_menu_input_i3(GtkWidget*, gpointer) { open_viewer(TextViewer::i3); }
void on_menu_input_i5(GtkWidget*, gpointer) { open_viewer(TextViewer::i5); }
void on_menu_output_o0(GtkWidget*, gpointer) { open_viewer(TextViewer::o0); }
void on_menu_output_o1(GtkWidget*, gpointer) { open_viewer(TextViewer::o1); }
void on_menu_output_o2(GtkWidget*, gpointer) { open_viewer(TextViewer::o2); }
void on_menu_output_o3(GtkWidget*, gpointer) { open_viewer(TextViewer::o3); }
void on_menu_output_o4(GtkWidget*, gpointer) { open_viewer(TextViewer::o4); }

void on_text_view_close_i1(GtkWidget*, gpointer) { close_viewer(TextViewer::i1); }
void on_text_view_close_i2(GtkWidget*, gpointer) { close_viewer(TextViewer::i2); }
void on_text_view_close_i3(GtkWidget*, gpointer) { close_viewer(TextViewer::i3); }
void on_text_view_close_i5(GtkWidget*, gpointer) { close_viewer(TextViewer::i5); }
void on_text_view_close_o0(GtkWidget*, gpointer) { close_viewer(TextViewer::o0); }
void on_text_view_close_o1(GtkWidget*, gpointer) { close_viewer(TextViewer::o1); }
void on_text_view_close_o2(GtkWidget*, gpointer) { close_viewer(TextViewer::o2); }
void on_text_view_close_o3(GtkWidget*, gpointer) { close_viewer(TextViewer::o3); }
void on_text_view_close_o4(GtkWidget*, gpointer) { close_viewer(TextViewer::o4); }
