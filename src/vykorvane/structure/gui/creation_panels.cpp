/*
 * Builds the tool panel in which the nodes and the two-node elements of a rod/beam structure are
 * created, and its save/drop dialog. open_rod_beam_creation starts with the node form; side
 * buttons switch to the element form and back. A click handler reads the entries through g_panel
 * and hands them to a structure command, which works on the state behind structure_creation().
 * After a successful add, edit or delete the whole panel is rebuilt from that state, whereas
 * select, clear and a click in the table only update the entries. g_rebuilt and g_change must be
 * set before a build, as they choose its texts.
 */
#include "vykorvane/structure/gui/creation_panels.h"

#include <string>
#include <vector>

#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/structure/structure_commands.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/widgets/dialog_support.h"
#include "vykorvane/widgets/icon_label_box.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/widgets/panel_parts.h"

namespace {

enum class PanelKind { nodes, elements };

// The widgets of the panel that stands; every build replaces them.
struct PanelWidgets {
    PanelKind kind = PanelKind::nodes;
    // The element panel fills only the first two and leaves the third null, so a loop over all
    // three has to test for null.
    GtkWidget* entries[3] = {nullptr, nullptr, nullptr};  // x, y, z or node 1, node 2
    GtkWidget* node_label = nullptr;
    // Null while the node panel stands; combo_choice then returns 0.
    GtkWidget* type_combo = nullptr;
};
// The signal handlers get no user data for the panel and find its widgets here. The pointers own
// nothing: the widgets belong to the panel's container and die when it is emptied or closed.
PanelWidgets g_panel;
bool g_rebuilt = false;  // every build after the opening one shows the rebuild texts
// The change a rebuild follows: a few tooltips read differently after an add or a delete.
enum class Change { other, node_added, node_deleted, element_added };
// Set just before a build and put back to other at its end, so the special tooltips last for one
// build only.
Change g_change = Change::other;

// A refusal can carry an overflow, a message or both; with neither, nothing is reported.
void overflow_or_say(const CreationOutcome& outcome) {
    if (outcome.overflow) report_memory_overflow(outcome.overflow);
    if (!outcome.message.empty()) say(outcome.message);
}

// The fixed size request with a vertical scroll bar keeps a long list from stretching the panel;
// there is no horizontal scrolling.
GtkWidget* scrolled_table(GtkWidget* view) {
    GtkWidget* window = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(window), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(window), view);
    gtk_widget_set_size_request(window, 330, 150);
    return window;
}

// Shared by both tables. titles and each row must hold at least four texts, since the indices 0 to
// 3 are read without a check. The on_changed handler can also run when no row is selected, so it
// has to go through selected_row first.
GtkWidget* new_list(const std::vector<const char*>& titles, const std::vector<std::vector<std::string>>& rows,
                    GCallback on_changed) {
    GtkListStore* store = gtk_list_store_new(4, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_STRING);
    GtkTreeIter iter;
    for (const std::vector<std::string>& row : rows) {
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, 0, row[0].c_str(), 1, row[1].c_str(), 2, row[2].c_str(), 3, row[3].c_str(),
                           -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The view holds its own reference to the store, so after this the store is freed together
    // with the view.
    g_object_unref(store);
    for (int c = 0; c < 4; ++c)
        gtk_tree_view_append_column(
            GTK_TREE_VIEW(view),
            gtk_tree_view_column_new_with_attributes(titles[static_cast<std::size_t>(c)], gtk_cell_renderer_text_new(),
                                                     "text", c, nullptr));
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
    // gtk_tree_selection_get_selected in selected_row does not work in multiple mode.
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(G_OBJECT(selection), "changed", on_changed, nullptr);
    return view;
}

// The texts of the selected row, or false when none is selected.
bool selected_row(GtkTreeSelection* selection, std::string out[4]) {
    GtkTreeModel* store = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &store, &iter)) return false;
    for (int c = 0; c < 4; ++c) {
        gchar* text = nullptr;
        // For a string column this hands out a fresh copy, which must be freed; a null text
        // becomes an empty string.
        gtk_tree_model_get(store, &iter, c, &text, -1);
        out[c] = text ? text : "";
        g_free(text);
    }
    return true;
}

// Gives the builders an empty container. A creation panel that already stands is emptied and kept,
// so a rebuild or a switch between nodes and elements does not fire the "destroy" handler below
// and node picking goes on. Null means no panel could be opened, and the builders then stop.
GtkWidget* panel_container() {
    GtkWidget* panel = current_tool_panel();
    if (panel && g_creation_panel_open == flag_on) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(panel));
        // This can destroy the very button whose click led here. GObject keeps a reference to it
        // while the signal runs, and the handlers do not use their widget argument afterwards. The
        // list itself is a copy, so destroying the children does not disturb the loop.
        for (GList* l = children; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
        g_list_free(children);
        return panel;
    }
    // The creation takes the place of any other tool panel.
    if (panel) close_tool_panel();
    GtkWidget* opened = open_tool_panel(&g_creation_panel_open, true);
    // Whoever removes the panel ends the picking of created nodes with it.
    if (opened)
        g_signal_connect(G_OBJECT(opened), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { stop_node_picking(); }),
                         nullptr);
    return opened;
}

void on_creation_close_clicked(GtkWidget*, gpointer);
void show_element_panel(GtkWidget*, gpointer);
void on_element_panel_nodes_clicked(GtkWidget*, gpointer);

// --- node panel ---

void build_node_panel(const std::string texts[3], std::int32_t shown_node);

// Without texts the entries come up empty. shown_node 0 means that no node's number and
// coordinates are put in.
void rebuild_nodes(const std::string texts[3] = nullptr, std::int32_t shown_node = 0) {
    static const std::string empty[3];
    g_rebuilt = true;
    build_node_panel(texts ? texts : empty, shown_node);
}

// node counts from 1, as in the table: node 3 is nodes[2]. It must lie between 1 and the number of
// nodes, since it is not checked here.
void node_texts(std::int32_t node, std::string texts[3]) {
    const CreationNode& row = structure_creation().nodes[static_cast<std::size_t>(node - 1)];
    texts[0] = row.x, texts[1] = row.y, texts[2] = row.z;
}

// Needs a standing node panel, as it writes to its entries and label without a test. The
// coordinates come from the stored row and not from what was typed.
void set_node_entries(std::int32_t node) {
    std::string texts[3];
    node_texts(node, texts);
    for (int k = 0; k < 3; ++k) gtk_entry_set_text(GTK_ENTRY(g_panel.entries[k]), texts[k].c_str());
    const std::string label = std::string(in_language("Knoten: ", "Node: ")) + std::to_string(node);
    gtk_label_set_text(GTK_LABEL(g_panel.node_label), label.c_str());
}

// The panel after a node command the adapter has done.
void after_node_change(const CreationOutcome& outcome, bool keep_entries, std::int32_t node,
                       Change change = Change::other) {
    // Must precede the rebuild, which reads the change for its tooltips and then resets it.
    g_change = change;
    // node counts only when the entries are kept, so add and delete can pass 0. After an edit the
    // entries show the stored coordinates again, while the label under them goes blank.
    if (keep_entries) {
        std::string texts[3];
        node_texts(node, texts);
        rebuild_nodes(texts, 0);
    } else {
        rebuild_nodes();
    }
    say(outcome.message);
    redraw_main_view();
}

// The typed texts go to the command unchecked. If it refuses, the panel is not rebuilt, so the
// user can correct the entries; the other add and edit handlers work the same way.
void on_node_add_clicked(GtkWidget*, gpointer) {
    const CreationOutcome outcome = add_created_node(entry_text(g_panel.entries[0]), entry_text(g_panel.entries[1]),
                                                     entry_text(g_panel.entries[2]));
    if (!outcome.done) return overflow_or_say(outcome);
    after_node_change(outcome, false, 0, Change::node_added);
}

void on_node_edit_clicked(GtkWidget*, gpointer) {
    const CreatedNodeChange change = edit_created_node(entry_text(g_panel.entries[0]), entry_text(g_panel.entries[1]),
                                                       entry_text(g_panel.entries[2]));
    if (!change.outcome.done) return overflow_or_say(change.outcome);
    // The command returns the number of the node it edited, and the rebuilt entries are filled
    // from that node.
    after_node_change(change.outcome, true, change.node);
}

// Takes no node number from the panel: the command itself knows which node is chosen.
void on_node_delete_clicked(GtkWidget*, gpointer) {
    const CreationOutcome outcome = delete_created_node();
    if (!outcome.done) return overflow_or_say(outcome);
    after_node_change(outcome, false, 0, Change::node_deleted);
}

void on_node_select_clicked(GtkWidget*, gpointer) {
    const std::int32_t node = select_created_node();
    // 0 stands for no node, and the test also keeps node_texts from reading before the first row.
    if (node == 0) return say(in_language("keine Knoten selektiert", "no nodes selected"));
    set_node_entries(node);
    say(in_language("Knoten selektiert", "node selected"));
    redraw_main_view();
}

// Clears the choice behind the panel as well as the entries, so that the two stay in step. The
// table is not rebuilt.
void on_node_clear_clicked(GtkWidget*, gpointer) {
    clear_created_node_choice();
    for (GtkWidget* entry : g_panel.entries)
        if (entry) gtk_entry_set_text(GTK_ENTRY(entry), "");
    gtk_label_set_text(GTK_LABEL(g_panel.node_label), "   ");
    say(in_language("Koordinatenwerte zurueckgesetzt", "values of the coordinates cleared"));
    redraw_main_view();
}

// Brings a clicked row into the entries. Column 0 holds the node number that build_node_panel
// wrote there. If pick_created_node refuses, the entries stay as they are.
void on_node_table_selection_changed(GtkTreeSelection* selection, gpointer) {
    std::string row[4];
    if (!selected_row(selection, row)) return;
    int node = 0;
    // std::stoi throws on a text that is no number, and an exception must not travel through GTK's
    // C code that called this handler.
    try {
        node = std::stoi(row[0]);
    } catch (...) {
        return;
    }
    if (!pick_created_node(node)) return;
    set_node_entries(node);
    say(in_language("Knoten gewaehlt", "node chosen"));
    redraw_main_view();
}

// The two switch buttons differ: the node panel's goes straight to show_element_panel, while the
// element panel's goes through on_element_panel_nodes_clicked, which can refuse the switch.
GtkWidget* side_column(bool nodes_panel) {
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    if (nodes_panel) {
        pack(column,
             new_command_button("../../ico/elemente_12.png", "Elemente", "elements", "zu Elementen wechseln",
                                "switch to elements", G_CALLBACK(show_element_panel)),
             3);
        pack(column, gtk_label_new("   "), 0);
        pack(column,
             new_command_button("../../ico/schliessen_12.png", "schliessen", "close", "Erstellung beenden",
                                "close creation", G_CALLBACK(on_creation_close_clicked)),
             3);
    } else {
        // After an element was added, the English tooltips and one German one begin with a capital
        // letter.
        const bool added = g_change == Change::element_added;
        pack(column,
             new_command_button(
                 "../../ico/knoten_12.png", "Knoten", "nodes", added ? "Zu Knoten wechseln" : "zu Knoten wechseln",
                 added ? "Change to nodes" : "change to nodes", G_CALLBACK(on_element_panel_nodes_clicked)),
             3);
        pack(column,
             new_command_button("../../ico/fensterschliessen_12.png", "schliessen", "close", "Erstellung beenden",
                                added ? "Close creation" : "close creation", G_CALLBACK(on_creation_close_clicked)),
             3);
    }
    return column;
}

// Adds a fresh row to the container, set off by separators, and returns it for the builder to fill
// from left to right.
GtkWidget* panel_row(GtkWidget* container) {
    GtkWidget* row = gtk_hbox_new(FALSE, 0);
    pack(container, gtk_hseparator_new(), 5);
    pack(container, row, 0);
    pack(row, gtk_hseparator_new(), 5);
    return row;
}

// texts must point to three strings, the first contents of x, y and z. A shown_node above 0
// replaces them with that node's stored coordinates at the end.
void build_node_panel(const std::string texts[3], std::int32_t shown_node) {
    GtkWidget* container = panel_container();
    if (!container) return;
    // Forgets the widgets of the panel before, which no longer exist once panel_container has
    // returned.
    g_panel = PanelWidgets{};
    g_panel.kind = PanelKind::nodes;
    StructureCreation& creation = structure_creation();
    GtkWidget* row = panel_row(container);
    pack(row, side_column(true), 0);
    pack(row, gtk_hseparator_new(), 5);

    std::vector<std::vector<std::string>> rows;
    // Without an active creation the table stays empty. Otherwise row n shows n + 1, the number
    // that the selection handler and node_texts count with.
    if (creation.active)
        for (std::size_t n = 0; n < creation.nodes.size(); ++n)
            rows.push_back({std::to_string(n + 1), creation.nodes[n].x, creation.nodes[n].y, creation.nodes[n].z});
    pack(row,
         scrolled_table(new_list({in_language("Knoten", "Node"), "x", "y", "z"}, rows,
                                 G_CALLBACK(on_node_table_selection_changed))),
         0);

    GtkWidget* entry_box = gtk_hbox_new(FALSE, 0);
    // Created with 2 rows and 3 columns; GTK enlarges the table as cells are attached further
    // down, here to five rows.
    GtkWidget* table = gtk_table_new(2, 3, FALSE);
    const char* labels[3] = {"  x      ", "  y      ", "  z      "};
    // Row k holds the label in column 0 and its entry in column 1, so entries[0], [1] and [2] are
    // x, y and z, the order in which the add and edit handlers pass them on.
    for (int k = 0; k < 3; ++k) {
        gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(labels[k]), 0, 1, k, k + 1);
        g_panel.entries[k] = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(g_panel.entries[k]), texts[k].c_str());
        gtk_table_attach_defaults(GTK_TABLE(table), g_panel.entries[k], 1, 2, k, k + 1);
    }
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new("   "), 0, 1, 3, 4);
    // Blank until set_node_entries writes the number of a node into it.
    g_panel.node_label = gtk_label_new("   ");
    gtk_table_attach_defaults(GTK_TABLE(table), g_panel.node_label, 1, 2, 3, 4);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new("   "), 0, 1, 4, 5);
    pack(entry_box, table, 0);
    pack(entry_box, gtk_hseparator_new(), 5);
    GtkWidget* buttons = gtk_vbox_new(FALSE, 0);
    pack(buttons,
         new_command_button("../../ico/plus_12.png", "hinzufuegen", "add", "Knoten hinzufuegen", "add node",
                            G_CALLBACK(on_node_add_clicked)),
         0);
    pack(buttons,
         new_command_button("../../ico/editieren_12.png", "editieren", "edit", "selektierten Knoten editieren",
                            "edit selected node", G_CALLBACK(on_node_edit_clicked)),
         0);
    // The tooltips depend on the command that led to this build, and they are fixed now; a later
    // change shows only in the next build.
    const bool deleted = g_change == Change::node_deleted;
    pack(buttons,
         new_command_button("../../ico/select_12.png", "selektieren", "select",
                            deleted ? "selektierten Knoten uebernehmen" : "selektierten Knoten waehlen",
                            deleted ? "apply selected node" : "choose selected node",
                            G_CALLBACK(on_node_select_clicked)),
         0);
    pack(buttons,
         new_command_button("../../ico/minus_12.png", "loeschen", "delete", "selektierten Knoten entfernen",
                            g_change == Change::node_added ? "remove selected node" : "delete selected node",
                            G_CALLBACK(on_node_delete_clicked)),
         0);
    pack(buttons,
         new_command_button("../../ico/loeschen_12.png", "bereinigen", "clear", "Eingabefelder bereiningen",
                            g_rebuilt ? "clear input data fields" : "clear input fields",
                            G_CALLBACK(on_node_clear_clicked)),
         0);
    pack(entry_box, buttons, 0);
    pack(row, entry_box, 0);
    // Has to wait until the entries and the label exist, since set_node_entries writes to both.
    if (shown_node > 0) set_node_entries(shown_node);
    g_change = Change::other;
    user_interface().show_main_window();
}

// The node panel of a node editing the adapter has started.
void show_node_panel() {
    say(in_language("Knoten erstellen/editieren/loeschen", "create/edit/delete nodes"));
    // The opening build uses the first set of texts; rebuild_nodes switches to the other.
    g_rebuilt = false;
    static const std::string empty[3];
    build_node_panel(empty, 0);
    redraw_main_view();
}

// --- element panel ---

const char* const* type_names(bool rebuilt) {
    // The position in these lists is the type choice that passes between the combo and the
    // structure commands: 0 is no type, 1 is type 9, 2 type 4, 3 type 13, 4 type 2 and 5 type 5.
    // All four lists must keep this order and length, because build_element_panel takes exactly
    // six names from whichever it gets.
    static const char* const german_first[] = {
        "--", "Stab Nr. 9 (2D)", "Stab Nr. 4 (3D)", "Balken Nr. 13 (2D)", "Balken Nr. 2 (3D)", "Welle Nr. 5"};
    static const char* const english_first[] = {
        "--", "Truss No. 9 (2D)", "Truss No. 4 (3D)", "Beam No. 13 (2D)", "Beam No. 2 (3D)", "Shaft No. 5"};
    static const char* const german_rebuilt[] = {
        "--", "Stab 2D (Typ 9)", "Stab 3D (Typ 4)", "Balken 2D (Typ 13)", "Balken 3D (Typ 2)", "Welle (Typ 5)"};
    static const char* const english_rebuilt[] = {
        "--", "Truss 2D (type 9)", "Truss 3D (type 4)", "Beam 2D (type 13)", "Beam 3D (type 2)", "Shaft (type 5)"};
    if (is_german()) return rebuilt ? german_rebuilt : german_first;
    return rebuilt ? english_rebuilt : english_first;
}

void build_element_panel(const std::string& node1, const std::string& node2);

// Returns the position in the type list and not the element type number. GTK gives -1 when no line
// is active.
int combo_choice() { return g_panel.type_combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(g_panel.type_combo)) : 0; }

// The panel after an element command the adapter has done.
void after_element_change(const CreationOutcome& outcome, Change change = Change::other) {
    // Both flags must be set before the build, which takes its labels and tooltips from them. The
    // node entries come up empty, and the combo shows the type choice held in the creation state.
    g_rebuilt = true;
    g_change = change;
    build_element_panel("", "");
    say(outcome.message);
    redraw_main_view();
}

// The type travels as a list position and the node numbers as typed texts; the command judges
// them.
void on_element_add_clicked(GtkWidget*, gpointer) {
    const CreationOutcome outcome =
        add_created_element(combo_choice(), entry_text(g_panel.entries[0]), entry_text(g_panel.entries[1]));
    if (!outcome.done) return overflow_or_say(outcome);
    after_element_change(outcome, Change::element_added);
}

void on_element_edit_clicked(GtkWidget*, gpointer) {
    const CreationOutcome outcome =
        edit_created_element(combo_choice(), entry_text(g_panel.entries[0]), entry_text(g_panel.entries[1]));
    if (!outcome.done) return overflow_or_say(outcome);
    after_element_change(outcome);
}

// As with nodes, the command knows the chosen element itself, so nothing is read from the panel.
void on_element_delete_clicked(GtkWidget*, gpointer) {
    const CreationOutcome outcome = delete_created_element();
    if (!outcome.done) return overflow_or_say(outcome);
    after_element_change(outcome);
}

void on_element_select_clicked(GtkWidget*, gpointer) {
    const std::vector<std::int32_t> picked = take_selected_end_nodes(combo_choice());
    // An element needs two end nodes. With fewer, the entries keep their contents and only the
    // message appears; with more, the first two are used.
    if (picked.size() < 2) return say(in_language("keine 2 Knoten gewaehlt", "no nodes selected"));
    gtk_entry_set_text(GTK_ENTRY(g_panel.entries[0]), std::to_string(picked[0]).c_str());
    gtk_entry_set_text(GTK_ENTRY(g_panel.entries[1]), std::to_string(picked[1]).c_str());
    redraw_main_view();
}

// Leaves the combo as it stands and passes its choice to the command; only the two node entries
// are emptied.
void on_element_clear_clicked(GtkWidget*, gpointer) {
    clear_created_element_choice(combo_choice());
    gtk_entry_set_text(GTK_ENTRY(g_panel.entries[0]), "");
    gtk_entry_set_text(GTK_ENTRY(g_panel.entries[1]), "");
    say(in_language("Eintraege bereinigt", "Entries cleared"));
    redraw_main_view();
}

void on_element_table_selection_changed(GtkTreeSelection* selection, gpointer) {
    std::string row[4];
    // Tests for elements before it asks for the row, as the signal may also come when nothing is
    // selected.
    if (structure_creation().elements.empty() || !selected_row(selection, row)) return;
    int number = 0;
    try {
        number = std::stoi(row[0]);
    } catch (...) {
        return;
    }
    if (!pick_created_element(number)) return;
    // The combo wants a list position, so it takes type_choice and not the type number in column 1
    // of the row: type 13 stands at position 3. Columns 2 and 3 hold the two node numbers.
    gtk_combo_box_set_active(GTK_COMBO_BOX(g_panel.type_combo), structure_creation().type_choice);
    gtk_entry_set_text(GTK_ENTRY(g_panel.entries[0]), row[2].c_str());
    gtk_entry_set_text(GTK_ENTRY(g_panel.entries[1]), row[3].c_str());
    say(in_language("Element selektiert", "element selected"));
    redraw_main_view();
}

// The counterpart of build_node_panel, with the same order: get the empty container, reset
// g_panel, fill the row from left to right, then reset g_change. node1 and node2 are the first
// texts of the two node entries.
void build_element_panel(const std::string& node1, const std::string& node2) {
    GtkWidget* container = panel_container();
    if (!container) return;
    g_panel = PanelWidgets{};
    g_panel.kind = PanelKind::elements;
    StructureCreation& creation = structure_creation();
    GtkWidget* row = panel_row(container);
    pack(row, side_column(false), 0);
    pack(row, gtk_hseparator_new(), 5);

    std::vector<std::vector<std::string>> rows;
    // Column 0 is the element's place in the list counted from 1, which the selection handler
    // turns back into a number for pick_created_element.
    for (std::size_t e = 0; e < creation.elements.size(); ++e) {
        const CreationElement& element = creation.elements[e];
        rows.push_back({std::to_string(e + 1), std::to_string(element.type), std::to_string(element.node1),
                        std::to_string(element.node2)});
    }
    pack(row,
         scrolled_table(new_list({"Element", in_language("Typ", "Type"), in_language("Knoten 1", "Node 1"),
                                  in_language("Knoten 2", "Node 2")},
                                 rows, G_CALLBACK(on_element_table_selection_changed))),
         0);

    GtkWidget* entry_box = gtk_hbox_new(FALSE, 0);
    GtkWidget* table = gtk_table_new(2, 3, FALSE);
    gtk_table_attach_defaults(GTK_TABLE(table),
                              gtk_label_new(g_rebuilt ? in_language("Elementtyp festlegen:", "Edit Element Type:")
                                                      : in_language("Elementtyp festlegen:", "Choose Element Type:")),
                              1, 2, 0, 1);
    const char* const* names = type_names(g_rebuilt);
    // The first choice comes from the creation state, so the chosen type survives a rebuild even
    // though the combo itself is replaced.
    g_panel.type_combo = new_text_combo(std::vector<std::string>(names, names + 6), creation.type_choice);
    gtk_table_attach_defaults(GTK_TABLE(table), g_panel.type_combo, 1, 2, 1, 2);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(in_language("  Knoten 1: ", "  node 1: ")), 0, 1, 2, 3);
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new(in_language("  Knoten 2: ", "  node 2: ")), 0, 1, 3, 4);
    // Rows 0 and 1 of the table hold the heading and the combo, so entry k goes into row 2 + k,
    // beside its label.
    for (int k = 0; k < 2; ++k) {
        g_panel.entries[k] = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(g_panel.entries[k]), (k == 0 ? node1 : node2).c_str());
        gtk_table_attach_defaults(GTK_TABLE(table), g_panel.entries[k], 1, 2, 2 + k, 3 + k);
    }
    gtk_table_attach_defaults(GTK_TABLE(table), gtk_label_new("   "), 0, 1, 4, 5);
    pack(entry_box, table, 0);
    pack(entry_box, gtk_hseparator_new(), 5);

    // The buttons stand in two columns: this one acts on the node entries, list_column on the
    // element list.
    GtkWidget* node_column = gtk_vbox_new(FALSE, 0);
    pack(node_column,
         gtk_label_new(g_rebuilt ? in_language("Knotenauswahl:", "Nodes selektion:")
                                 : in_language("Knotenauswahl:", "Nodes selection:")),
         0);
    pack(node_column,
         new_command_button("../../ico/select_12.png", "selektieren", "select", "selektierte Knoten waehlen",
                            "choose selected nodes", G_CALLBACK(on_element_select_clicked)),
         0);
    pack(node_column,
         new_command_button("../../ico/loeschen_12.png", "bereinigen", "clear", "Eingabefelder bereiningen",
                            g_change == Change::element_added ? "Clear input data fields" : "clear input data fields",
                            G_CALLBACK(on_element_clear_clicked)),
         0);
    GtkWidget* list_column = gtk_vbox_new(FALSE, 0);
    pack(list_column,
         gtk_label_new(g_rebuilt ? in_language("Elementliste bearbeiten:", "Edit Element List:")
                                 : in_language("Elementliste bearbeiten:", "Edit element list:")),
         0);
    pack(list_column,
         new_command_button("../../ico/plus_12.png", "hinzufuegen", "create", "Element hinzufuegen", "add element",
                            G_CALLBACK(on_element_add_clicked)),
         0);
    pack(list_column,
         new_command_button("../../ico/editieren_12.png", "editieren", "edit", "selektiertes Element editieren",
                            "edit selected element", G_CALLBACK(on_element_edit_clicked)),
         0);
    pack(list_column,
         new_command_button("../../ico/minus_12.png", "loeschen", "delete",
                            g_rebuilt ? "selektiertes Element entfernen" : "Selektiertes Element entfernen",
                            g_rebuilt ? "delete selected element" : "Delete selected element",
                            G_CALLBACK(on_element_delete_clicked)),
         0);
    GtkWidget* columns = gtk_hbox_new(FALSE, 0);
    pack(columns, node_column, 0);
    pack(columns, gtk_hseparator_new(), 5);
    pack(columns, list_column, 0);
    pack(entry_box, columns, 0);
    pack(row, entry_box, 0);
    // Reset only now, because the side column and the clear button above still read it.
    g_change = Change::other;
    user_interface().show_main_window();
}

void show_element_panel(GtkWidget*, gpointer) {
    say(in_language("Elemente erstellen/editieren/loeschen", "create/edit/delete elements"));
    // Comes before the build, which reads its rows and the type choice from the creation state.
    start_element_editing();
    g_rebuilt = false;
    build_element_panel("", "");
    redraw_main_view();
}

void on_element_panel_nodes_clicked(GtkWidget*, gpointer) {
    // A text returned here says why the switch is refused; the element panel then stays as it is.
    const std::string wrong = return_to_node_editing();
    if (!wrong.empty()) return say(wrong);
    show_node_panel();
}

// --- save dialog ---

void save_creation() {
    say(in_language("Erstellte FE-Struktur speichern", "save created FE-structure"));
    // Saving comes first: if it fails, the panel stays open and only the message appears, so the
    // user can go on or try again.
    const std::string failure = save_created_structure();
    if (!failure.empty()) return say(failure);
    close_tool_panel();
    toggle_surface_set();
    redraw_main_view();
}

void drop_creation() {
    say(in_language("Erstellte FE-Struktur verworfen", "created FE-structure droped"));
    // Closing the panel also ends node picking through its "destroy" handler, and this happens
    // before the structure is dropped.
    close_tool_panel();
    drop_created_structure();
    redraw_main_view();
}

// Asks whether to save, drop or go on, and changes nothing in the structure itself. The dialog is
// built with its own icon buttons instead of GTK's, so each button has to send the dialog's
// response by hand.
void on_creation_close_clicked(GtkWidget*, gpointer) {
    say(in_language("Erstellte FE-Struktur speichern/verwerfen oder abbrechen",
                    "save/drop or cancel created FE-structure"));
    GtkWidget* dialog = gtk_dialog_new();
    prepare_dialog(dialog, "", nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    GtkWidget* buttons = gtk_hbox_new(FALSE, 0);
    const struct {
        const char* icon;
        const char* german;
        const char* english;
        const char* tip_german;
        const char* tip_english;
        gint response;
    } faces[] = {
        {"../../ico/speichern_12.png", "speichern", "save", "Struktur speichern", "save structure",
         creation_response_save},
        {"../../ico/loeschen_12.png", "verwerfen", "drop", "Struktur verwerfen", "drop structure",
         creation_response_drop},
        {"../../ico/cancel_12.png", "abbrechen", "cancel", "zurueckkehren", "go back", GTK_RESPONSE_CANCEL},
    };
    for (const auto& face : faces) {
        GtkWidget* b = new_icon_label_button(face.icon, in_language(face.german, face.english));
        gtk_widget_set_tooltip_text(b, in_language(face.tip_german, face.tip_english));
        // One handler serves all three buttons: the response is stored on the button as an integer
        // packed into a pointer and read back on the click, while the dialog comes as user data.
        g_object_set_data(G_OBJECT(b), "creation-response", GINT_TO_POINTER(face.response));
        g_signal_connect(G_OBJECT(b), "clicked", G_CALLBACK(+[](GtkWidget* clicked, gpointer d) {
                             gtk_dialog_response(
                                 GTK_DIALOG(d),
                                 GPOINTER_TO_INT(g_object_get_data(G_OBJECT(clicked), "creation-response")));
                         }),
                         dialog);
        pack(buttons, b, 5);
    }
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_box_pack_start(GTK_BOX(content), gtk_label_new("   "), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(content), buttons, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(content), gtk_label_new("   "), TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    const gint response = run_modal_dialog(GTK_DIALOG(dialog));
    // The dialog goes before the answer is carried out, since save_creation and drop_creation can
    // close the panel and redraw the view.
    gtk_widget_destroy(dialog);
    redraw_main_view();
    // Closing the window goes back to the panel, as cancel does.
    if (response == creation_response_save)
        save_creation();
    else if (response == creation_response_drop)
        drop_creation();
}

}  // namespace

// Leaves the surface view first if it is on. The message is shown whether or not the creation
// could begin, but the node panel opens only when it did.
void open_rod_beam_creation(GtkWidget*, gpointer) {
    if (g_surface_view_state == surface_view_surface) toggle_surface_set();
    const CreationOutcome outcome = begin_creation();
    if (outcome.overflow) report_memory_overflow(outcome.overflow);
    if (!outcome.message.empty()) say(outcome.message);
    if (outcome.done) show_node_panel();
}

void end_rod_beam_creation() {
    // close_tool_panel closes whichever tool panel is standing, so without the test another tool's
    // panel would go.
    if (g_creation_panel_open == flag_on) close_tool_panel();
    end_creation_tables();
}

// Closes the panel only if it is the creation's own, then brings back the main window and the
// shaded structure. The message comes last, so it is the one that remains to be read.
void cancel_rod_beam_creation() {
    if (g_creation_panel_open == flag_on) close_tool_panel();
    user_interface().show_main_window_again();
    show_structure_shaded();
    redraw_main_view();
    say(in_language("Stab/Balken-Erstellung abgebrochen", "rod/beam creation terminated"));
}
