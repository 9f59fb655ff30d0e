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
        const std::string project = install.make_folder("project");
        write_text_file(project + "/vykmanage.txt",
                        read_text_file(std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vykmanage.txt"));
        write_text_file(project + "/vyki1.txt", cube_structure);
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

}  // namespace
