// The rod and beam creation, the element-parameter page and the cross-section
// calculator in the main window under the virtual display, reached through the real
// Preprocessor menu, panel and toolbar.
#include "vykorvane/model/state_flags.h"
#include "vykorvane/structure/gui/creation_panels.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "formats/numbers.h"
#include "road_test_support.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/shell/side_toolbars.h"
#include "vykorvane/structure/gui/cross_section_dialog.h"
#include "vykorvane/structure/gui/element_parameter_page.h"
#include "vykorvane/structure/structure_creation.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/tool_panel_place.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that comparisons with the fixtures are byte for byte. A path that cannot
// be opened gives an empty string, the same as an empty file, so a test that needs to know whether
// a file exists asks fs::exists instead.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Asked for anew at each use instead of being kept in a variable, because adding, deleting and
// switching between nodes and elements can build the panel again, and a pointer kept from before
// would then point at a destroyed widget.
GtkWidget* panel() { return current_tool_panel(); }

// The tests address entries by their position in this list: x, y, z on the node page and first
// end, second end on the element page.
std::vector<GtkWidget*> panel_entries() { return widgets_of(panel(), GTK_TYPE_ENTRY); }

// The count must match exactly, so three coordinates typed while the element page with its two
// entries is open stop here before anything is written. The assertion leaves this helper alone;
// the calling test runs on with the failure recorded.
void type_entries(const std::vector<const char*>& texts) {
    const std::vector<GtkWidget*> entries = panel_entries();
    ASSERT_EQ(entries.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) gtk_entry_set_text(GTK_ENTRY(entries[i]), texts[i]);
}

// Returns -1 when there is no table below root, which keeps a missing table apart from an empty
// one with 0 rows. The null iterator makes GTK count the top-level rows.
int list_rows(GtkWidget* root) {
    GtkWidget* view = find_widget(root, GTK_TYPE_TREE_VIEW);
    if (!view) return -1;
    return gtk_tree_model_iter_n_children(gtk_tree_view_get_model(GTK_TREE_VIEW(view)), nullptr);
}

// The save dialog's answer: clicks the button with the label, as a user would.
DialogAnswer click_in_dialog(const std::string& label) {
    // The label is captured by value because the answer runs later, when the dialog opens, and the
    // parameter of click_in_dialog is gone by then.
    return [label](GtkDialog* dialog) {
        GtkWidget* button = find_button(GTK_WIDGET(dialog), label);
        EXPECT_NE(button, nullptr) << label;
        if (button) gtk_button_clicked(GTK_BUTTON(button));
        // The response has to agree with the button clicked. The label "cancel" and a button that
        // was not found both end as cancel, so a wrong label records a failure and still lets the
        // dialog finish.
        return button && label == "save" ? creation_response_save
            : button && label == "drop"  ? creation_response_drop
                                         : GTK_RESPONSE_CANCEL;
    };
}

// Each test gets an installation and a project folder of its own, but the model, the creation
// tables and the panel flags are globals shared by the whole process. SetUp and TearDown therefore
// put them back by hand; a new global that a test changes needs the same treatment, or the outcome
// depends on the order of the tests.
class StructurePanels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    // The order matters: the icon link, the language and the project paths are in place before the
    // project is chosen, and the project is chosen and loaded before the main window is built on
    // that state.
    void SetUp() override {
        fs::create_directory_symlink(VYK_ICON_DIR, install.root() + "/ico");
        g_language = language_english;
        reset_project_paths();
        install_recording_interface();
        // This also resets the chosen element type, which by design survives the end of a creation
        // and would otherwise carry over from the test before.
        structure_creation() = StructureCreation{};
        g_created_next_node = 1;
        g_structure_loaded = flag_off;
        g_node_count = 0;
        g_element_count = 0;
        project = install.make_folder("truss");
        ASSERT_EQ(set_project_folder(0, project), 0);
        load_project_structure();
        ASSERT_TRUE(build_main_window());
    }

    // Runs even when SetUp stopped at an assertion, hence the check for a main window. The page
    // and the panel are closed while their parent window still exists, and the pending events are
    // worked off before the remaining state is reset.
    void TearDown() override {
        close_element_parameter_page();
        close_tool_panel();
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_side_panel_kind = side_panel_none;
        structure_creation() = StructureCreation{};
    }

    // Three nodes and two plane trusses, through the panels as a user builds them.
    void build_plane_truss() {
        // Leaves the creation open and unsaved on the element page, with nodes 1 (0,0,0), 2
        // (1,0,0) and 3 (0,1,0) and the trusses 1-2 and 2-3. Its assertions end only this method,
        // so the tests check HasFatalFailure after calling it.
        gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Create: Rods/Beams")));
        process_events();
        ASSERT_EQ(g_creation_panel_open, flag_on);
        // Elements are numbered from 1, which leaves slot 0 free as a mark: it holds 99 while a
        // creation is open and 0 once it has ended.
        EXPECT_EQ(g_element_types[0], 99);
        for (const auto& node :
             std::vector<std::vector<const char*>>{{"0", "0", "0"}, {"1", "0", "0"}, {"0", "1", "0"}}) {
            type_entries(node);
            click(find_button(panel(), "add"));
            EXPECT_EQ(last_status(), "node created");
        }
        EXPECT_EQ(list_rows(panel()), 3);
        EXPECT_EQ(g_node_count, 3);
        // The type list belongs to the element page, so the page has to be switched before the
        // combo box is looked up.
        click(find_button(panel(), "elements"));
        GtkWidget* combo = find_widget(panel(), GTK_TYPE_COMBO_BOX);
        ASSERT_NE(combo, nullptr);
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);  // truss in the plane
        // The type is chosen once, before the loop, and holds for both elements. The parameter
        // page later relies on this when it reports elements of one type, number 9.
        for (const auto& ends : std::vector<std::vector<const char*>>{{"1", "2"}, {"2", "3"}}) {
            type_entries(ends);
            click(find_button(panel(), "create"));
            EXPECT_EQ(last_status(), "created element");
            combo = find_widget(panel(), GTK_TYPE_COMBO_BOX);
        }
        EXPECT_EQ(list_rows(panel()), 2);
        EXPECT_EQ(g_element_count, 2);
    }

    // Destroyed only after TearDown has run, so the folder object is still there while the windows
    // close.
    InstallationFolder install;
    std::string project;
};

// Follows one structure through save, reading back, a dropped second creation and a third opening,
// comparing the file with the same fixture after the save and after the drop.
TEST_F(StructurePanels, ThreeNodesTwoTrussesSavedReloadAsTheModel) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    {
        // The answer has to be registered before the click, because the click opens the dialog and
        // comes back only when it has been answered. The block ends the registration right after.
        ScriptedAnswers answers({click_in_dialog("save")});
        click(find_button(panel(), "close"));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(read_text(project + "/vyki1.txt"),
              read_text(std::string(VYK_FIXTURES_DIR) + "/structure/plane_truss.txt"));
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(g_element_types[0], 0);
    // The test calls no loader after the save, so these values show that closing with save also
    // reads the written file back as the model.
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(g_node_count, 3);
    EXPECT_EQ(g_element_count, 2);
    EXPECT_EQ(g_dimension, plane_model);
    // Coordinates are indexed by node number, from 1: node 3 was typed as (0, 1, 0). The pick
    // flags used in other tests start at 0 instead.
    EXPECT_EQ(g_node_y[3], 1.0);

    // Dropping a later creation zeroes the model and leaves the file; the next
    // opening shows the saved structure again.
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Create: Rods/Beams")));
    process_events();
    // The reopened creation starts from the three saved nodes, so the node added next is a fourth
    // one that exists in memory alone.
    EXPECT_EQ(list_rows(panel()), 3);
    type_entries({"5", "5", "0"});
    click(find_button(panel(), "add"));
    {
        ScriptedAnswers answers({click_in_dialog("drop")});
        click(find_button(panel(), "close"));
    }
    // Drop empties the model in memory completely, the saved nodes included, and not just the node
    // added since the save. The counts return when the next opening reads the file.
    EXPECT_EQ(g_node_count, 0);
    EXPECT_EQ(g_element_count, 0);
    EXPECT_EQ(read_text(project + "/vyki1.txt"),
              read_text(std::string(VYK_FIXTURES_DIR) + "/structure/plane_truss.txt"));
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Create: Rods/Beams")));
    process_events();
    EXPECT_EQ(list_rows(panel()), 3);
    EXPECT_EQ(g_node_count, 3);
}

TEST_F(StructurePanels, CancelKeepsTheCreationAndAFailedSaveKeepsItOpen) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    {
        ScriptedAnswers answers({click_in_dialog("cancel")});
        click(find_button(panel(), "close"));
    }
    // The status still shows the question the close put up, since cancel changes nothing and adds
    // no message of its own.
    EXPECT_EQ(last_status(), "save/drop or cancel created FE-structure");
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(g_element_count, 2);

    // Without its folder the file cannot be created by any user, root included, while taking away
    // write permission would not stop root. The system's reason for the failure is part of the
    // expected message.
    fs::remove_all(project);
    {
        ScriptedAnswers answers({click_in_dialog("save")});
        click(find_button(panel(), "close"));
    }
    EXPECT_EQ(last_status(), "Cannot write " + project + "/vyki1.txt (No such file or directory)");
    EXPECT_NE(panel(), nullptr) << "the creation stays open after a failed write";
    // The mark of an open creation is still set, so the user can try to save again without losing
    // the structure.
    EXPECT_EQ(g_element_types[0], 99);
}

TEST_F(StructurePanels, RefusedEntriesChangeNothing) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    // Node 1 exists and node 99 does not, so the first end passes and the message names the
    // second. The counts checked below show that the refused click left no half-made element.
    type_entries({"1", "99"});
    click(find_button(panel(), "create"));
    EXPECT_EQ(last_status(), "Please insert second node");
    click(find_button(panel(), "delete"));
    EXPECT_EQ(last_status(), "no element choosen");
    EXPECT_EQ(g_element_count, 2);
    click(find_button(panel(), "nodes"));
    // A decimal comma is refused as a whole; reading up to the comma would quietly place the node
    // at x = 1.
    type_entries({"1,5", "0", "0"});
    click(find_button(panel(), "add"));
    EXPECT_EQ(last_status(), "please insert number at x-direction");
    EXPECT_EQ(g_node_count, 3);
}

// Selects row `row` (from 0) of the panel's table, as a click would.
void select_table_row(int row) { select_tree_row(find_widget(panel(), GTK_TYPE_TREE_VIEW), row); }

// Follows the order of panel_entries, so an expected list reads like the arguments of
// type_entries.
std::vector<std::string> entry_texts() {
    std::vector<std::string> texts;
    for (GtkWidget* entry : panel_entries()) texts.push_back(gtk_entry_get_text(GTK_ENTRY(entry)));
    return texts;
}

TEST_F(StructurePanels, PickedNodesAreTakenEditedAndDeleted) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    click(find_button(panel(), "nodes"));
    // The pick flags count from 0 while nodes count from 1: node n is picked when g_node_picked[n
    // - 1] is 1.
    EXPECT_EQ(g_node_picked[0] + g_node_picked[1] + g_node_picked[2], 0) << "the panel starts without a selection";
    click(find_button(panel(), "select"));
    EXPECT_EQ(last_status(), "no nodes selected");

    // Picking nodes 1 and 2 in the view: select takes the higher one.
    g_node_picked[0] = g_node_picked[1] = 1;
    click(find_button(panel(), "select"));
    EXPECT_EQ(entry_texts(), (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_TRUE(has_label(panel(), "Node: 2"));
    // The three forms of input differ on purpose: a plain number, an empty entry, which is
    // accepted and leaves y at 0, and a fraction without its leading zero, which gives -0.5.
    type_entries({"7", "", "-.5"});
    click(find_button(panel(), "edit"));
    EXPECT_EQ(last_status(), "nodes edited");
    EXPECT_EQ(g_node_x[2], 7.0);
    EXPECT_EQ(g_node_y[2], 0.0);
    EXPECT_EQ(g_node_z[2], -0.5);
    EXPECT_EQ(g_node_picked[0] + g_node_picked[1], 2) << "edit keeps the selection";

    click(find_button(panel(), "delete"));
    EXPECT_EQ(last_status(), "deleted nodes");
    // Nodes 1 and 2 are both picked, yet one node goes: delete works on the node that select took,
    // number 2. Its pick flags are cleared too, so a second click cannot hit the node that moved
    // into its place.
    EXPECT_EQ(g_node_count, 2);
    // Elements that end at a deleted node go with it. The trusses 1-2 and 2-3 share node 2, so
    // none is left.
    EXPECT_EQ(g_element_count, 0) << "both trusses used node 2";
    EXPECT_EQ(g_node_picked[0], 0);
    EXPECT_EQ(g_node_y[2], 1.0) << "node 3 moved down to number 2";

    // Choosing a row selects its node alone.
    select_table_row(0);
    EXPECT_EQ(last_status(), "node chosen");
    EXPECT_EQ(g_node_picked[0], 1);
    EXPECT_EQ(g_node_picked[1], 0);
}

// The texts of the tooltips depend on the action that built the panel last: opening, adding or
// deleting. The test fixes those differences, so building the panel through one common path would
// change what it expects.
TEST_F(StructurePanels, SomeTooltipsReadDifferentlyAfterAnAddOrADelete) {
    build_plane_truss();  // ends on the element panel built after an add
    if (HasFatalFailure()) return;
    const struct {
        const char* button;
        const char* tooltip;
    } after_element_add[] = {
        {"nodes", "Change to nodes"}, {"close", "Close creation"}, {"clear", "Clear input data fields"}};
    for (const auto& row : after_element_add) EXPECT_EQ(tooltip_of(find_button(panel(), row.button)), row.tooltip);

    click(find_button(panel(), "nodes"));
    EXPECT_EQ(tooltip_of(find_button(panel(), "delete")), "delete selected node") << "as opened";
    // This becomes node 4, which no truss uses, so picking it through flag 3 and deleting it below
    // leaves the trusses as they were.
    type_entries({"2", "2", "0"});
    click(find_button(panel(), "add"));
    EXPECT_EQ(tooltip_of(find_button(panel(), "delete")), "remove selected node");
    EXPECT_EQ(tooltip_of(find_button(panel(), "select")), "choose selected node");
    g_node_picked[3] = 1;
    click(find_button(panel(), "delete"));
    EXPECT_EQ(last_status(), "deleted nodes");
    EXPECT_EQ(tooltip_of(find_button(panel(), "select")), "apply selected node");
    EXPECT_EQ(tooltip_of(find_button(panel(), "delete")), "delete selected node");
}

TEST_F(StructurePanels, ChosenElementRowIsEditedAndDeletedOnce) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    select_table_row(1);
    EXPECT_EQ(last_status(), "element selected");
    EXPECT_EQ(entry_texts(), (std::vector<std::string>{"2", "3"}));
    // Choosing an element also picks its end nodes: element 2 joins nodes 2 and 3, which are flags
    // 1 and 2.
    EXPECT_EQ(g_node_picked[1] + g_node_picked[2], 2);
    EXPECT_EQ(structure_creation().selected_element, 2);
    GtkWidget* combo = find_widget(panel(), GTK_TYPE_COMBO_BOX);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 2);  // truss in space
    type_entries({"3", "1"});
    click(find_button(panel(), "edit"));
    EXPECT_EQ(last_status(), "element edited");
    EXPECT_EQ(g_element_types[2], 4);
    // The ends are stored in pairs starting at index 1, so the ends of element e are at 2e - 1 and
    // 2e. For element 2 these are 3 and 4, holding the new ends 3 and 1 in the order typed.
    EXPECT_EQ(g_connectivity[3], 3);
    EXPECT_EQ(g_connectivity[4], 1);

    select_table_row(0);
    click(find_button(panel(), "delete"));
    EXPECT_EQ(last_status(), "deleted element");
    EXPECT_EQ(g_element_count, 1);
    EXPECT_EQ(g_element_types[1], 4) << "the second element moved up";
    // The former second element now stands in the deleted one's row. Because the choice is
    // cleared, a repeated click is refused instead of deleting that element as well.
    click(find_button(panel(), "delete"));
    EXPECT_EQ(last_status(), "no element choosen") << "no row is chosen after a delete";
    EXPECT_EQ(g_element_count, 1);
}

// No answer is scripted here: closing the project ends the creation without the save question that
// the panel's own close button asks.
TEST_F(StructurePanels, ClosingTheProjectEndsTheCreation) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    remove_project_side_panel();
    process_events();
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(g_element_types[0], 0);
    EXPECT_TRUE(structure_creation().nodes.empty());
    EXPECT_EQ(structure_creation().type_choice, 1) << "the chosen type outlives the creation";
}

TEST_F(StructurePanels, PanelButtonAndToolbarOpenTheCreation) {
    show_preprocessor_panel();
    process_events();
    click(find_button(g_side_panel_box, "beams/trusses"));
    EXPECT_EQ(g_creation_panel_open, flag_on);
    EXPECT_EQ(last_status(), "create/edit/delete nodes");
    // Closing the tool panel first makes sure that the flag checked after the toolbar click was
    // set by that click and not left over from the panel button.
    close_tool_panel();
    EXPECT_EQ(g_creation_panel_open, flag_off);
    EXPECT_EQ(g_element_types[0], 0) << "created nodes are no pick targets without the panel";

    build_preprocessor_toolbar();
    ASSERT_NE(g_preprocessor_toolbar, nullptr);
    // Counting the matches instead of stopping at the first also shows that exactly one toolbar
    // button carries this tooltip.
    int found = 0;
    for (GtkWidget* item : children_of(children_of(g_preprocessor_toolbar).at(0)))
        if (tooltip_of(item) == "Create beams") {
            ++found;
            // The signal is emitted by name because plain buttons and tool buttons both have one
            // called "clicked", so the kind of the item does not matter.
            g_signal_emit_by_name(item, "clicked");
        }
    process_events();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(g_creation_panel_open, flag_on);
}

TEST_F(StructurePanels, CancelEndsTheCreationUnsaved) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    // Taken before the cancel, so the check below compares before and after instead of assuming
    // what the folder holds.
    const bool had_structure = fs::exists(project + "/vyki1.txt");
    // The recording interface counts how often the main window was shown. The cancel must add
    // exactly one to it, whatever the count was before.
    const int shown_before = g_shell.main_window_shown;
    cancel_rod_beam_creation();
    process_events();
    EXPECT_EQ(current_tool_panel(), nullptr);
    EXPECT_EQ(g_creation_panel_open, flag_off);
    EXPECT_EQ(g_tool_panel_open, flag_off);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_shell.main_window_shown, shown_before + 1);
    EXPECT_EQ(last_status(), "rod/beam creation terminated");
    EXPECT_EQ(fs::exists(project + "/vyki1.txt"), had_structure) << "nothing is saved";
}

TEST_F(StructurePanels, ReloadTakesTheSavedModelIntoTheTablesAgain) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    {
        ScriptedAnswers answers({click_in_dialog("save")});
        click(find_button(panel(), "close"));
    }
    ASSERT_EQ(load_project_structure(), 0);
    ASSERT_EQ(g_structure_loaded, flag_on);
    // Empties the creation tables while the loaded model stays in the arrays. The three nodes and
    // two elements found afterwards can therefore come only from reload_creation_tables.
    end_rod_beam_creation();
    ASSERT_TRUE(structure_creation().nodes.empty());
    EXPECT_EQ(reload_creation_tables(), 0);
    EXPECT_EQ(structure_creation().nodes.size(), 3u);
    EXPECT_EQ(structure_creation().elements.size(), 2u);
}

TEST_F(StructurePanels, PanelAndToolbarButtonsOpenTheParameterPage) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    {
        ScriptedAnswers answers({click_in_dialog("save")});
        click(find_button(panel(), "close"));
    }
    show_preprocessor_panel();
    process_events();
    click(find_button(g_side_panel_box, "Define"));
    process_events();
    ASSERT_NE(element_parameter_page(), nullptr);
    // Closed and checked between the two ways in, so the page found at the end was opened by the
    // toolbar button.
    close_element_parameter_page();
    ASSERT_EQ(element_parameter_page(), nullptr);

    build_preprocessor_toolbar();
    ASSERT_NE(g_preprocessor_toolbar, nullptr);
    int found = 0;
    for (GtkWidget* item : children_of(children_of(g_preprocessor_toolbar).at(0)))
        if (tooltip_of(item) == "Parameters of Elements") {
            ++found;
            g_signal_emit_by_name(item, "clicked");
        }
    process_events();
    EXPECT_EQ(found, 1);
    EXPECT_NE(element_parameter_page(), nullptr);
}

// A press and release of the left button at the right end of an entry's text, where a
// user who means to type clicks, sent as the display sends it.
void click_at_the_end(GtkWidget* entry) {
    // The text area is a window inside the entry, and the event coordinates count from its corner.
    // Two pixels from the right edge still hits it while lying beyond a short text, which puts the
    // cursor at the end.
    GdkWindow* text_area = GTK_ENTRY(entry)->text_area;
    gint width = 0, height = 0;
    gdk_drawable_get_size(text_area, &width, &height);
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // gdk_event_free releases the event's window, so the event needs a reference of its own.
        // Without it the entry would lose one reference with each event sent.
        event->button.window = GDK_WINDOW(g_object_ref(text_area));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = width - 2;
        event->button.y = height / 2;
        event->button.button = 1;
        // A new event has no device, so the pointer's is filled in as a real click would have it.
        event->button.device = gdk_device_get_core_pointer();
        gtk_widget_event(entry, event);
        gdk_event_free(event);
        // Lets the work started by the press finish before the release is sent, as it would with a
        // real click.
        process_events();
    }
}

// The keys `keys` typed into the window `window`, which hands them to its focus.
void type_keys(GtkWidget* window, const std::vector<guint>& keys) {
    for (guint key : keys) {
        for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
            event->key.send_event = TRUE;
            event->key.time = GDK_CURRENT_TIME;
            event->key.keyval = key;
            // Sent to the window and not to an entry, so the test also notices when the click
            // before it failed to move the focus.
            gtk_widget_event(window, event);
            gdk_event_free(event);
        }
    }
    process_events();
}

// The "0" an applied profile puts into its entries gives way to what the user types
// after clicking into the entry: a typed 20 is 20, not 020. A value the user typed
// stays when the entry is clicked again.
TEST_F(StructurePanels, TheCalculatorsZeroGivesWayToWhatTheUserTypes) {
    std::vector<std::string> typed;
    std::string area;
    // The locals are captured by reference, which holds because the answer runs inside
    // run_cross_section_calculator, before they go out of scope.
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        const CrossSectionDialog& d = cross_section_dialog();
        gtk_combo_box_set_active(GTK_COMBO_BOX(d.profile_list), 3);  // the rectangle: B and H
        gtk_button_clicked(GTK_BUTTON(d.apply));
        // The dialog gets the keyboard focus, as the window manager gives it.
        GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
        focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(dialog))));
        focus->focus_change.send_event = TRUE;
        focus->focus_change.in = TRUE;
        gtk_widget_send_focus_change(GTK_WIDGET(dialog), focus);
        gdk_event_free(focus);
        // Input 2 is B and input 4 is H. B is visited twice: the first visit replaces the zero
        // with 20, the second clicks a value the user typed, so the 1 is appended and gives 201.
        const struct {
            GtkWidget* entry;
            std::vector<guint> keys;
        } inputs[] = {{d.inputs[2], {GDK_2, GDK_0}}, {d.inputs[4], {GDK_5}}, {d.inputs[2], {GDK_1}}};
        for (const auto& input : inputs) {
            click_at_the_end(input.entry);
            type_keys(GTK_WIDGET(dialog), input.keys);
            // Recorded after each visit, since the 20 in B is gone once the last visit has made it
            // 201.
            typed.emplace_back(gtk_entry_get_text(GTK_ENTRY(input.entry)));
        }
        gtk_button_clicked(GTK_BUTTON(d.calculate));
        area = gtk_label_get_text(GTK_LABEL(d.results[0]));
        return GTK_RESPONSE_CANCEL;
    }});
    // The calculator takes the seven value entries it would fill. The dialog is answered with
    // cancel here, so there is nothing to hand over.
    GtkWidget* const no_entries[7] = {};
    run_cross_section_calculator(no_entries);
    // The checks depend on the scripted answer having run; were no dialog opened, the empty
    // results alone would not say why.
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(typed, (std::vector<std::string>{"20", "5", "201"}));
    // B = 201 times H = 5, so the calculation works with the texts as the entries show them.
    EXPECT_EQ(area, "1005");
}

TEST_F(StructurePanels, ParametersAddedAndSavedThroughThePageWithTheCalculator) {
    build_plane_truss();
    if (HasFatalFailure()) return;
    {
        ScriptedAnswers answers({click_in_dialog("save")});
        click(find_button(panel(), "close"));
    }
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Apply parameters of elements")));
    process_events();
    GtkWidget* page = element_parameter_page();
    ASSERT_NE(page, nullptr);
    // These pointers serve to the end of the test, because the page stays open throughout and
    // keeps its widgets, unlike the creation panel.
    const std::vector<GtkWidget*> entries = widgets_of(page, GTK_TYPE_ENTRY);
    ASSERT_EQ(entries.size(), 9u);  // from, to, seven values
    gtk_entry_set_text(GTK_ENTRY(entries[0]), "1");
    gtk_entry_set_text(GTK_ENTRY(entries[1]), "2");

    // Looks up the type of elements 1 to 2 and enables the values that this type needs. For the
    // plane truss that is the first value, so the other six stay locked.
    click(find_button(page, "Edit Entry Table - GO"));
    EXPECT_EQ(last_status(), "Parameters for element(s) of type nr.9");
    EXPECT_EQ(g_element_mix_state, elements_of_one_type);
    EXPECT_TRUE(gtk_widget_get_sensitive(entries[2])) << "a truss needs QPARA";
    for (std::size_t k = 3; k < entries.size(); ++k) EXPECT_FALSE(gtk_widget_get_sensitive(entries[k])) << k;

    // The calculator's circle of diameter 10 fills the value entries.
    {
        ScriptedAnswers answers({[](GtkDialog*) {
            const CrossSectionDialog& d = cross_section_dialog();
            gtk_combo_box_set_active(GTK_COMBO_BOX(d.profile_list), 1);
            // Remembers how many messages there were, because checking the last text alone would
            // miss a message that repeats it.
            const std::size_t said = g_shell.status.size();
            gtk_button_clicked(GTK_BUTTON(d.calculate));
            EXPECT_EQ(g_shell.status.size(), said) << "nothing is applied yet";
            gtk_button_clicked(GTK_BUTTON(d.apply));
            gtk_button_clicked(GTK_BUTTON(d.calculate));
            // Applying the circle leaves D without a usable value, so calculating is refused until
            // a diameter above 0 is typed.
            EXPECT_EQ(last_status(), "Please insert value exceeding 0 at D");
            gtk_entry_set_text(GTK_ENTRY(d.inputs[0]), "10");
            gtk_button_clicked(GTK_BUTTON(d.calculate));
            EXPECT_EQ(std::string(gtk_label_get_text(GTK_LABEL(d.results[0]))), "78.5398");
            EXPECT_TRUE(has_label(d.dialog, "results"));
            return GTK_RESPONSE_OK;
        }});
        click(find_button(page, "Calculate Parameter of Elements"));
    }
    // The label shows six significant digits, 78.5398, but the entry receives the full value:
    // 3.141593 * 10 * 10 / 4 = 78.539825. Copying the label's text would lose the last digits.
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entries[2]))), format_double(3.141593 * 25));

    // A tube of 10 and 4 gives an area whose last bits are round-off: the entry reads
    // as a user types the value.
    {
        ScriptedAnswers answers({[](GtkDialog*) {
            const CrossSectionDialog& d = cross_section_dialog();
            gtk_combo_box_set_active(GTK_COMBO_BOX(d.profile_list), 2);
            gtk_button_clicked(GTK_BUTTON(d.apply));
            gtk_entry_set_text(GTK_ENTRY(d.inputs[0]), "10");
            gtk_entry_set_text(GTK_ENTRY(d.inputs[1]), "4");
            gtk_button_clicked(GTK_BUTTON(d.calculate));
            return GTK_RESPONSE_OK;
        }});
        click(find_button(page, "Calculate Parameter of Elements"));
    }
    // The ring's area is 3.141593 * (10 * 10 - 4 * 4) / 4 = 3.141593 * 21 = 65.973453, handed over
    // without a tail of round-off digits.
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entries[2]))), "65.973453");

    // Opened again, OK hands over nothing that this opening did not calculate for the
    // profile chosen and the dimensions shown: not the last opening's circle, not the
    // circle after another profile was applied, not after its dimension was changed.
    gtk_entry_set_text(GTK_ENTRY(entries[2]), "7");
    // The steps one user might take before OK: none at all, another profile applied after the
    // calculation, and a dimension changed after it. Each run starts with the circle chosen in the
    // list but not applied.
    const std::function<void(const CrossSectionDialog&)> not_calculated[] = {
        [](const CrossSectionDialog&) {},
        [](const CrossSectionDialog& d) {
            gtk_button_clicked(GTK_BUTTON(d.apply));
            gtk_entry_set_text(GTK_ENTRY(d.inputs[0]), "10");
            gtk_button_clicked(GTK_BUTTON(d.calculate));
            gtk_combo_box_set_active(GTK_COMBO_BOX(d.profile_list), 3);
            gtk_button_clicked(GTK_BUTTON(d.apply));
        },
        [](const CrossSectionDialog& d) {
            gtk_button_clicked(GTK_BUTTON(d.apply));
            gtk_entry_set_text(GTK_ENTRY(d.inputs[0]), "10");
            gtk_button_clicked(GTK_BUTTON(d.calculate));
            gtk_entry_set_text(GTK_ENTRY(d.inputs[0]), "20");
        },
    };
    for (const auto& steps : not_calculated) {
        ScriptedAnswers answers({[&steps](GtkDialog*) {
            const CrossSectionDialog& d = cross_section_dialog();
            gtk_combo_box_set_active(GTK_COMBO_BOX(d.profile_list), 1);
            steps(d);
            return GTK_RESPONSE_OK;
        }});
        click(find_button(page, "Calculate Parameter of Elements"));
        EXPECT_EQ(answers.answered(), 1u);
        // The 7 typed beforehand acts as a marker: it would be overwritten if OK handed over a
        // stale result.
        EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(entries[2]))), "7");
        EXPECT_EQ(last_status(), "No values taken: calculate the chosen profile first");
    }

    gtk_entry_set_text(GTK_ENTRY(entries[2]), "12.3456789");
    click(find_button(page, "Add"));
    EXPECT_EQ(last_status(), "Parameters of element(s) 1 to 2 added");
    // Add changes the page's table alone; the file appears with Save.
    EXPECT_FALSE(fs::exists(project + "/vykelp.txt"));
    click(find_button(page, "Save"));
    EXPECT_EQ(last_status(), "Parameters of elements saved");
    // The first line is the number of records. A record then holds from, to and seven values, with
    // 0 for the six that a truss does not use. QPARA keeps all the digits typed.
    EXPECT_EQ(read_text(project + "/vykelp.txt"), "1\n1 2 12.3456789 0 0 0 0 0 0\n");

    // A truss reads QPARA alone: the other entries may hold anything.
    gtk_entry_set_text(GTK_ENTRY(entries[3]), "--");
    // The value 3 is valid and the "--" beside it is not read, so the refusal that follows can
    // come only from the range, which the saved record already covers.
    gtk_entry_set_text(GTK_ENTRY(entries[2]), "3");
    click(find_button(page, "Add"));
    EXPECT_EQ(last_status(), "Illegal assignment") << "the range 1-2 is given already";

    const std::vector<GtkWidget*> lists = widgets_of(page, GTK_TYPE_TREE_VIEW);
    ASSERT_EQ(lists.size(), 2u);
    // The second list holds the added parameter records, and its single row is the range 1 to 2.
    select_tree_row(lists[1], 0);
    click(find_button(page, "Delete"));
    EXPECT_EQ(last_status(), "Parameters of element(s) 1 to 2 deleted");
    // The record is gone and with it the chosen row, so a repeated click finds nothing to delete.
    click(find_button(page, "Delete"));
    EXPECT_EQ(last_status(), "no parameters deleted");

    // Deleting the record has freed the range 1 to 2, so this Add gets as far as the value and
    // stops at the decimal comma.
    gtk_entry_set_text(GTK_ENTRY(entries[2]), "1,5");
    click(find_button(page, "Add"));
    EXPECT_EQ(last_status(), "Please insert number at QPARA");

    // Element numbers start at 1, so 0 is refused. QPARA still holds "1,5", and the message about
    // "from" shows that the range is checked before the values.
    gtk_entry_set_text(GTK_ENTRY(entries[0]), "0");
    gtk_entry_set_text(GTK_ENTRY(entries[1]), "0");
    click(find_button(page, "Add"));
    EXPECT_EQ(last_status(), "Please insert number at \"from\"");
    click(find_button(page, "Close"));
    EXPECT_EQ(element_parameter_page(), nullptr);
}

}  // namespace
