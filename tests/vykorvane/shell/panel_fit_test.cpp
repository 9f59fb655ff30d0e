// Every panel of the main window at the size the installation ships: each button of
// the panel is inside the window, or a scrolled window around it brings it into view
// and keeps it there.
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/conditions/gui/condition_panel.h"
#include "vykorvane/mesh/gui/free_mesher_panel.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/conditions/gui/thermal_panel.h"
#include "vykorvane/mesh/gui/mapped_mesher_panel.h"
#include "vykorvane/mesh/gui/mesh_check.h"
#include "vykorvane/shell/material_commands.h"
#include "vykorvane/shell/node_results_command.h"
#include "vykorvane/shell/structure_commands.h"
#include "vykorvane/structure/gui/creation_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The widget's allocation in the coordinates of the main window (a scrolled child
// moves with its scroll).
Rect in_window(GtkWidget* widget) {
    Rect r;
    gtk_widget_translate_coordinates(widget, g_main_window, 0, 0, &r.x, &r.y);
    r.width = widget->allocation.width;
    r.height = widget->allocation.height;
    return r;
}

// Where a user takes hold of a control: its upper left 24 x 24 pixels (a list may be
// taller than the panel that scrolls it, an entry wider).
Rect handle_of(GtkWidget* widget) {
    Rect r = in_window(widget);
    r.width = std::min(r.width, 24);
    r.height = std::min(r.height, 24);
    return r;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
        inner.y + inner.height <= outer.y + outer.height;
}

std::vector<GtkWidget*> scrolled_ancestors(GtkWidget* widget) {
    std::vector<GtkWidget*> found;
    for (GtkWidget* w = gtk_widget_get_parent(widget); w; w = gtk_widget_get_parent(w))
        if (GTK_IS_SCROLLED_WINDOW(w)) found.push_back(w);
    return found;
}

// Seen: inside the window and inside every scrolled window around it.
bool seen(GtkWidget* widget, int window_width, int window_height) {
    if (!inside(handle_of(widget), Rect{0, 0, window_width, window_height})) return false;
    for (GtkWidget* scroller : scrolled_ancestors(widget))
        if (!inside(handle_of(widget), in_window(scroller))) return false;
    return true;
}

// Scrolls each scrolled window around the widget, innermost first, so that the widget
// is in its view, as a user drags the scroll bars.
void scroll_to(GtkWidget* widget) {
    for (GtkWidget* scroller : scrolled_ancestors(widget)) {
        const Rect w = handle_of(widget), s = in_window(scroller);
        GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
        GtkAdjustment* h = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scroller));
        const double top = gtk_adjustment_get_value(v) + (w.y - s.y);
        const double left = gtk_adjustment_get_value(h) + (w.x - s.x);
        gtk_adjustment_clamp_page(v, top, top + w.height);
        gtk_adjustment_clamp_page(h, left, left + w.width);
        process_events();
    }
}

// What a user works with in a panel: buttons, lists to choose from, entries and lists
// (the parts of a combo box count as the box).
std::vector<GtkWidget*> controls_of(GtkWidget* panel) {
    std::vector<GtkWidget*> found;
    for (GType type : {GTK_TYPE_BUTTON, GTK_TYPE_COMBO_BOX, GTK_TYPE_ENTRY, GTK_TYPE_TREE_VIEW})
        for (GtkWidget* widget : widgets_of(panel, type)) {
            bool in_combo = false;
            for (GtkWidget* w = gtk_widget_get_parent(widget); w && w != panel; w = gtk_widget_get_parent(w))
                in_combo = in_combo || GTK_IS_COMBO_BOX(w);
            // A list is seen through its scrolled window, which is shorter than the list.
            GtkWidget* parent = gtk_widget_get_parent(widget);
            if (GTK_IS_TREE_VIEW(widget) && GTK_IS_SCROLLED_WINDOW(parent)) widget = parent;
            if (!in_combo && GTK_WIDGET_DRAWABLE(widget)) found.push_back(widget);
        }
    return found;
}

class PanelFit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        // The window size the installation ships.
        write_text_file("vyk.fcd", read_text_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd"));
        ASSERT_EQ(read_display_settings_file(), 0);
        const std::string project = install.make_project("project", cube_structure);
        ASSERT_EQ(set_project_folder(0, project), 0);
        ASSERT_EQ(load_project_structure(), 0);
    }

    void TearDown() override {
        close_tool_panel();
        remove_side_panel();
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_side_panel_kind = side_panel_none;
    }

    InstallationFolder install;
};

TEST_F(PanelFit, EveryButtonOfEveryPanelCanBeReachedInTheShippedWindow) {
    const struct Row {
        const char* name;
        std::function<void()> open;
    } rows[] = {
        {"Import/Export", [] { gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Import/Export"))); }},
        {"Preprocessor", [] { gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Preprocessor"))); }},
        {"Load cases", [] { gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Show constraints"))); }},
        {"Mesh: Superelements", [] { gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Mesh: Superelements"))); }},
        {"Mesh check", [] { gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Mesh check"))); }},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(build_main_window());
        int width = 0, height = 0;
        gtk_window_get_default_size(GTK_WINDOW(g_main_window), &width, &height);
        row.open();
        process_events();
        GtkWidget* panel = current_tool_panel() ? current_tool_panel() : g_side_panel_box;
        ASSERT_NE(panel, nullptr) << row.name;
        // The panel may not push the window beyond the size it is shipped with.
        EXPECT_LE(g_main_window->allocation.width, width) << row.name;
        EXPECT_LE(g_main_window->allocation.height, height) << row.name;
        const std::vector<GtkWidget*> controls = controls_of(panel);
        EXPECT_GT(controls.size(), 0u) << row.name;
        for (GtkWidget* button : controls) {
            if (!seen(button, width, height)) scroll_to(button);
            // Once more: a scroll that snaps back shows here.
            process_events();
            const Rect r = handle_of(button);
            EXPECT_TRUE(seen(button, width, height))
                << row.name << ": " << G_OBJECT_TYPE_NAME(button) << " \""
                << (label_texts(button).empty() ? "" : label_texts(button)[0]) << "\" at " << r.x << "," << r.y << " "
                << r.width << "x" << r.height << " in " << width << "x" << height;
        }
        close_tool_panel();
        remove_side_panel();
        gtk_widget_destroy(g_main_window);
        process_events();
    }
}

// The open project becomes the cantilever example with results beside it.
void use_cantilever_with_results() {
    const std::string source = std::string(VYK_SOURCE_DIR) + "/examples/cantilever";
    for (const auto& entry : fs::directory_iterator(source))
        fs::copy_file(entry.path(), g_project_dir + "/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
    for (const char* name : {"vyko2.txt", "vyko8.txt", "vyko4.txt", "vyko5.txt"})
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/tests/fixtures/postpanel/cantilever/" + name,
                      g_project_dir + "/" + name, fs::copy_options::overwrite_existing);
    ASSERT_EQ(load_project_structure(), 0);
}

// The labels and entries that a user reads in `root`, drawn now.
std::vector<GtkWidget*> texts_of(GtkWidget* root) {
    std::vector<GtkWidget*> found;
    for (GType type : {GTK_TYPE_LABEL, GTK_TYPE_ENTRY})
        for (GtkWidget* widget : widgets_of(root, type))
            if (GTK_WIDGET_DRAWABLE(widget)) found.push_back(widget);
    return found;
}

// The columns of the window in which `widget` can be seen: the window's, cut by every
// scrolled window around it.
Rect visible_columns(GtkWidget* widget, int window_width) {
    Rect room{0, 0, window_width, 0};
    for (GtkWidget* scroller : scrolled_ancestors(widget)) {
        const Rect s = in_window(scroller);
        const int right = std::min(room.x + room.width, s.x + s.width);
        room.x = std::max(room.x, s.x);
        room.width = right - room.x;
    }
    return room;
}

// What of `widget`'s text is cut, or empty: a label or entry narrower than the text
// asks for, or standing beyond the right edge of what can be seen of it.
std::string cut_text(GtkWidget* widget, int window_width) {
    GtkRequisition wanted;
    gtk_widget_size_request(widget, &wanted);
    const Rect r = in_window(widget);
    const Rect room = visible_columns(widget, window_width);
    const std::string text =
        GTK_IS_LABEL(widget) ? gtk_label_get_text(GTK_LABEL(widget)) : gtk_entry_get_text(GTK_ENTRY(widget));
    // A label with no text, or one that the toolkit wraps or ellipsizes, cannot be cut.
    if (text.find_first_not_of(" \n") == std::string::npos) return {};
    if (GTK_IS_LABEL(widget) &&
        (gtk_label_get_line_wrap(GTK_LABEL(widget)) ||
         gtk_label_get_ellipsize(GTK_LABEL(widget)) != PANGO_ELLIPSIZE_NONE))
        return {};
    std::string why;
    if (wanted.width > r.width)
        why = "wants " + std::to_string(wanted.width) + " px, has " + std::to_string(r.width);
    else if (r.x + r.width > room.x + room.width)
        why = "ends at " + std::to_string(r.x + r.width) + ", the view at " + std::to_string(room.x + room.width);
    else
        return {};
    return std::string(G_OBJECT_TYPE_NAME(widget)) + " \"" + text + "\" " + why;
}

// The panels and pages that the window shows beside the view at the shipped size, in
// the language they are checked in: no text in them is cut off.
TEST_F(PanelFit, EveryTextOfThePanelsAndPagesFitsTheShippedWindow) {
    const struct Row {
        const char* name;
        int language;
        std::function<GtkWidget*()> open;  // the panel or page to measure
    } rows[] = {
        {"Preprocessor with the constraints panel", language_english,
         [] {
             // One load case, chosen in the panel's list.
             write_text_file(g_project_dir + "/vyki2.txt", "0 1 0 0 0 0 case_1\n");
             write_text_file(g_project_dir + "/vyki5.txt", "0 1 case_1\n");
             set_manage_value("LOADCASE", "1");
             gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Preprocessor")));
             process_events();
             choose_loadcase_row(1);
             gtk_button_clicked(GTK_BUTTON(find_button(g_side_panel_box, "Apply constraints")));
             process_events();
             EXPECT_NE(condition_panel_widgets().panel, nullptr) << "the constraints panel is open";
             return g_main_window;
         }},
        {"German solver page", language_german,
         [] {
             // With results, so that the page warns that they will be replaced.
             use_cantilever_with_results();
             gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Solver")));
             return g_side_panel_box;
         }},
        {"German material assignment page", language_german,
         [] {
             gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material zuweisen")));
             return g_main_notebook;
         }},
        {"German material database page", language_german,
         [] {
             gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Materialdatenbank")));
             return g_main_notebook;
         }},
        {"German postprocessor panel", language_german,
         [] {
             use_cantilever_with_results();
             gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Postprozessor")));
             return g_side_panel_box;
         }},
        {"English material assignment page", language_english,
         [] {
             gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Select material")));
             return g_main_notebook;
         }},
    };
    for (const Row& row : rows) {
        g_language = row.language;
        ASSERT_TRUE(build_main_window()) << row.name;
        int width = 0, height = 0;
        gtk_window_get_default_size(GTK_WINDOW(g_main_window), &width, &height);
        GtkWidget* root = row.open();
        process_events();
        ASSERT_NE(root, nullptr) << row.name;
        EXPECT_LE(g_main_window->allocation.width, width) << row.name;
        const std::vector<GtkWidget*> texts = texts_of(root);
        EXPECT_GT(texts.size(), 5u) << row.name;
        for (GtkWidget* text : texts) {
            const std::string cut = cut_text(text, width);
            EXPECT_TRUE(cut.empty()) << row.name << ": " << cut;
        }
        close_tool_panel();
        remove_side_panel();
        gtk_widget_destroy(g_main_window);
        process_events();
    }
    g_language = language_english;
}

// The free mesher's panel with its statistics, beside the postprocessor panel, in the
// window the installation ships, in both languages: the panel's long texts stay inside
// the panel, so the window keeps its size and the postprocessor panel stands inside
// the window and the screen, where the notebook's scroller needs no bar to show it.
TEST_F(PanelFit, TheMeshersTextsLeaveTheWindowAndThePostprocessorPanelInPlace) {
    for (int language : {language_german, language_english}) {
        g_language = language;
        ASSERT_TRUE(build_main_window());
        int width = 0, height = 0;
        gtk_window_get_default_size(GTK_WINDOW(g_main_window), &width, &height);
        use_cantilever_with_results();
        write_text_file(g_project_dir + "/vyki1_stl.txt", read_text_file(g_project_dir + "/vyki1.txt"));
        write_text_file(g_project_dir + "/vyki1mesh.txt", read_text_file(g_project_dir + "/vyki1.txt"));
        gtk_menu_item_activate(
            GTK_MENU_ITEM(menu_item(language == language_german ? "Vernetzen: Tetraeder" : "Mesh: Tetrahedrons")));
        process_events();
        ASSERT_NE(current_tool_panel(), nullptr);
        select_tree_row(free_mesher_widgets().list, "Tetgen");
        // The earlier mesh taken again shows the mesher's statistics and credits.
        load_previous_mesh();
        process_events();
        ASSERT_NE(free_mesher_widgets().statistics, nullptr);
        gtk_button_clicked(
            GTK_BUTTON(main_toolbar_button(language == language_german ? "Postprozessor" : "Postprocessor")));
        process_events();
        ASSERT_NE(g_side_panel_box, nullptr);
        ASSERT_NE(current_tool_panel(), nullptr) << "the mesher stays open beside the postprocessor";
        const std::string name = language == language_german ? "German" : "English";
        EXPECT_EQ(g_main_window->allocation.width, width) << name;
        EXPECT_EQ(g_main_window->allocation.height, height) << name;
        GtkWidget* bar = gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(g_notebook_scroller));
        EXPECT_FALSE(bar && GTK_WIDGET_VISIBLE(bar)) << name << ": the notebook scrolls sideways";
        const Rect side = in_window(g_side_panel_box);
        const Rect scroller = in_window(g_notebook_scroller);
        EXPECT_GE(side.x, 0) << name;
        EXPECT_LE(side.x + side.width, scroller.x + scroller.width) << name;
        EXPECT_LE(side.x + side.width, width) << name;
        int origin_x = 0, origin_y = 0;
        gdk_window_get_origin(g_main_window->window, &origin_x, &origin_y);
        EXPECT_LE(origin_x + side.x + side.width, gdk_screen_width()) << name;
        // The mesher's texts are there to be read: each comes into view by the panel's
        // own scroll bar.
        const std::vector<GtkWidget*> texts = widgets_of(free_mesher_widgets().statistics, GTK_TYPE_LABEL);
        EXPECT_GT(texts.size(), 5u) << name;
        for (GtkWidget* text : texts) {
            if (!seen(text, width, height)) scroll_to(text);
            process_events();
            EXPECT_TRUE(seen(text, width, height)) << name << ": \"" << gtk_label_get_text(GTK_LABEL(text)) << "\"";
        }
        close_tool_panel();
        remove_side_panel();
        gtk_widget_destroy(g_main_window);
        process_events();
    }
    g_language = language_english;
}

// The open project becomes the example `name` of the installation.
void use_example(const std::string& name) {
    for (const auto& entry : fs::directory_iterator(std::string(VYK_SOURCE_DIR) + "/examples/" + name))
        fs::copy_file(entry.path(), g_project_dir + "/" + entry.path().filename().string(),
                      fs::copy_options::overwrite_existing);
    ASSERT_EQ(load_project_structure(), 0);
}

// Every widget below `root` that is drawn now, the toolkit's own parts (a list's
// column headers, a combo box's button) included.
void collect_drawn(GtkWidget* widget, std::vector<GtkWidget*>& found) {
    if (!GTK_WIDGET_DRAWABLE(widget)) return;
    found.push_back(widget);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer list) { collect_drawn(child, *static_cast<std::vector<GtkWidget*>*>(list)); },
            &found);
}

std::vector<GtkWidget*> drawn_below(GtkWidget* root) {
    std::vector<GtkWidget*> found;
    collect_drawn(root, found);
    return found;
}

std::string described(GtkWidget* widget) {
    std::string text;
    if (GTK_IS_LABEL(widget))
        text = gtk_label_get_text(GTK_LABEL(widget));
    else if (GTK_IS_BUTTON(widget) && !label_texts(widget).empty())
        text = label_texts(widget)[0];
    return std::string(G_OBJECT_TYPE_NAME(widget)) + " \"" + text + "\"";
}

// Why a user cannot read `widget` whole without scrolling sideways, or empty: it
// stands beyond the columns that the window and the scrolled windows around it
// show, a button is narrower than its face, or a label's text is wider or taller
// than the label or shortened to an ellipsis.
std::string unreadable(GtkWidget* widget, int window_width) {
    const Rect r = in_window(widget);
    const Rect room = visible_columns(widget, window_width);
    if (r.x < room.x || r.x + r.width > room.x + room.width)
        return described(widget) + " spans columns " + std::to_string(r.x) + ".." + std::to_string(r.x + r.width) +
            ", the view shows " + std::to_string(room.x) + ".." + std::to_string(room.x + room.width);
    if (GTK_IS_BUTTON(widget)) {
        GtkRequisition wanted;
        gtk_widget_size_request(widget, &wanted);
        if (wanted.width > r.width)
            return described(widget) + " wants " + std::to_string(wanted.width) + " px, has " + std::to_string(r.width);
    }
    if (GTK_IS_LABEL(widget)) {
        PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(widget));
        PangoRectangle text;
        pango_layout_get_pixel_extents(layout, nullptr, &text);
        gint xpad = 0, ypad = 0;
        gtk_misc_get_padding(GTK_MISC(widget), &xpad, &ypad);
        if (pango_layout_is_ellipsized(layout)) return described(widget) + " is shortened to an ellipsis";
        if (text.width > r.width - 2 * xpad || text.height > r.height - 2 * ypad)
            return described(widget) + " needs " + std::to_string(text.width) + "x" + std::to_string(text.height) +
                " px, has " + std::to_string(r.width) + "x" + std::to_string(r.height);
    }
    return {};
}

class EveryPanelFits : public PanelFit, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        PanelFit::SetUp();
        g_language = GetParam();
        // As in the program: a panel that asks for the window to be shown again is
        // shown with all its parts.
        UserInterface ui = user_interface();
        ui.show_main_window_again = [] {
            if (g_main_window) gtk_widget_show_all(g_main_window);
        };
        install_user_interface(ui);
    }
    void TearDown() override {
        PanelFit::TearDown();
        g_language = language_english;
    }
};

// Each panel and page of the main window, opened as a user opens it, in the window the
// installation ships, in either language: every label and button stands inside the
// columns shown and shows its text whole, no panel scrolls sideways, and the window
// keeps its width.
TEST_P(EveryPanelFits, InTheShippedWindowWithoutScrollingSideways) {
    // The material pages list the starter database.
    fs::copy(std::string(VYK_SOURCE_DIR) + "/data", install.root() + "/data", fs::copy_options::recursive);
    const auto with_loadcase = [] {
        write_text_file(g_project_dir + "/vyki2.txt", "0 1 0 0 0 0 case_1\n");
        write_text_file(g_project_dir + "/vyki5.txt", "0 1 case_1\n");
        set_manage_value("LOADCASE", "1");
        // The list's label then names the case to calculate.
        set_manage_value("LOADSELECT", "1");
    };
    const auto preprocessor_with_loadcase = [with_loadcase] {
        with_loadcase();
        show_preprocessor_panel();
        process_events();
        choose_loadcase_row(1);
    };
    const auto free_mesher_with = [](const char* mesher) {
        return [mesher] {
            write_text_file(g_project_dir + "/vyki1_stl.txt", read_text_file(g_project_dir + "/vyki1.txt"));
            write_text_file(g_project_dir + "/vyki1mesh.txt", read_text_file(g_project_dir + "/vyki1.txt"));
            show_preprocessor_panel();
            start_free_mesher(nullptr, nullptr);
            process_events();
            ASSERT_NE(current_tool_panel(), nullptr);
            select_tree_row(free_mesher_widgets().list, mesher);
            // The earlier mesh taken again shows the statistics and the mesher's credits.
            load_previous_mesh();
        };
    };
    const auto last_page = [] {
        gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook),
                                      gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)) - 1);
    };
    const struct Row {
        const char* name;
        std::function<void()> open;
    } rows[] = {
        {"Import/Export panel", [] { show_import_export_panel(); }},
        {"Preprocessor panel with its load cases", preprocessor_with_loadcase},
        {"Preprocessor panel beside the constraint panel",
         [preprocessor_with_loadcase] {
             preprocessor_with_loadcase();
             show_boundary_condition_panel(nullptr, nullptr);
             ASSERT_NE(condition_panel_widgets().panel, nullptr);
         }},
        // The beam lists of the kind list hold the longest rows ("Drehmoment FG 5 (um
        // y-Achse neg.)").
        {"Constraint panel on a beam model",
         [preprocessor_with_loadcase] {
             use_example("crane");
             preprocessor_with_loadcase();
             show_boundary_condition_panel(nullptr, nullptr);
             ASSERT_NE(condition_panel_widgets().panel, nullptr);
         }},
        {"Load-case panel",
         [with_loadcase] {
             with_loadcase();
             on_toolbar_constraints_panel(nullptr, nullptr);
         }},
        {"Thermal constraint panel", [] { show_thermal_condition_panel(nullptr, nullptr); }},
        {"Creation of rods and beams: nodes",
         [] {
             use_example("crane");
             show_preprocessor_panel();
             open_rod_beam_creation(nullptr, nullptr);
         }},
        {"Creation of rods and beams: elements",
         [] {
             use_example("crane");
             show_preprocessor_panel();
             open_rod_beam_creation(nullptr, nullptr);
             process_events();
             GtkWidget* elements = find_button(current_tool_panel(), in_language("Elemente", "elements"));
             ASSERT_NE(elements, nullptr);
             gtk_button_clicked(GTK_BUTTON(elements));
         }},
        {"Free mesher with the statistics of TetGen", free_mesher_with("Tetgen")},
        {"Free mesher with the statistics of NETGEN", free_mesher_with("Netgen")},
        {"Mapped mesher",
         [] {
             show_preprocessor_panel();
             start_mapped_mesher(nullptr, nullptr);
         }},
        {"Mesh check", [] { show_mesh_check_dialog(nullptr, nullptr); }},
        {"Element parameter page",
         [last_page] {
             use_example("crane");
             on_open_element_parameter_page(nullptr, nullptr);
             last_page();
         }},
        {"Material database page",
         [last_page] {
             on_show_material_database(nullptr, nullptr);
             last_page();
         }},
        {"Material assignment page",
         [last_page] {
             on_show_material_assignment(nullptr, nullptr);
             last_page();
         }},
        {"Solver page",
         [] {
             use_cantilever_with_results();
             show_solver_page();
         }},
        {"Postprocessor panel",
         [] {
             use_cantilever_with_results();
             show_postprocessor_panel();
         }},
        {"Statistics page of the postprocessor",
         [last_page] {
             use_cantilever_with_results();
             show_postprocessor_panel();
             ASSERT_NE(g_statistics_page, nullptr);
             last_page();
         }},
        {"Node results panel beside the postprocessor panel",
         [] {
             use_cantilever_with_results();
             show_postprocessor_panel();
             show_node_results_panel(nullptr, nullptr);
             ASSERT_NE(current_tool_panel(), nullptr);
         }},
    };
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each panel opens on a project of its own: the one-hexahedron cube.
        const std::string project = install.make_project("project_" + std::to_string(++number), cube_structure);
        ASSERT_EQ(set_project_folder(0, project), 0);
        ASSERT_EQ(load_project_structure(), 0);
        ASSERT_TRUE(build_main_window());
        int width = 0, height = 0;
        gtk_window_get_default_size(GTK_WINDOW(g_main_window), &width, &height);
        row.open();
        process_events();
        GtkRequisition wanted;
        gtk_widget_size_request(g_main_window, &wanted);
        EXPECT_LE(wanted.width, width) << "the window asks to grow";
        EXPECT_LE(g_main_window->allocation.width, width) << "the window grew";
        const std::vector<GtkWidget*> drawn = drawn_below(g_notebook_scroller);
        int texts = 0;
        for (GtkWidget* widget : drawn) {
            if (GTK_IS_SCROLLED_WINDOW(widget)) {
                GtkWidget* bar = gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(widget));
                const std::vector<std::string> inside = label_texts(widget);
                EXPECT_FALSE(bar && GTK_WIDGET_VISIBLE(bar))
                    << "a scrolled window of " << in_window(widget).width << " px scrolls sideways over \""
                    << (inside.empty() ? "" : inside[0]) << "\" ...";
            }
            if (!GTK_IS_LABEL(widget) && !GTK_IS_BUTTON(widget)) continue;
            ++texts;
            const std::string fault = unreadable(widget, width);
            EXPECT_TRUE(fault.empty()) << fault;
        }
        EXPECT_GT(texts, 5);
        close_tool_panel();
        remove_side_panel();
        gtk_widget_destroy(g_main_window);
        process_events();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, EveryPanelFits, ::testing::Values(language_german, language_english),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == language_german ? "German" : "English");
                         });

}  // namespace
