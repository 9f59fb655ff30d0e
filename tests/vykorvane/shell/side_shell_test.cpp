// The side panels, the side toolbars and the text views in the main window built in
// this process under the virtual display.
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/post/gui/postprocessor_panel.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/postprocessor_choice.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/shell/side_toolbars.h"
#include "vykorvane/shell/text_viewers.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/widgets/status_bars.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string tip_of(GtkWidget* widget) {
    GtkTooltipsData* tip = gtk_tooltips_data_get(widget);
    return tip && tip->tip_text ? tip->tip_text : "";
}

class SideShell : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        int argc = 0;
        char** argv = nullptr;
        ASSERT_TRUE(start_toolkit(&argc, &argv)) << "the GUI tests need a display (xvfb-run)";
    }

    void build(int language, int imp = 0, int view = 0, int pre = 0) {
        lay_out_installation(root.path(), VYK_ICON_DIR);
        reset_window_state(language);
        g_toolbar_imp = imp;
        g_toolbar_view = view;
        g_toolbar_pre = pre;
        g_project_dir = root.path();
        g_simulation_type = simulation_linear_strength;
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override {
        remove_side_panel();
        // Viewers keep their state across windows; each test starts with them closed.
        on_text_view_close_i1(nullptr, nullptr);
        on_text_view_close_o0(nullptr, nullptr);
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_toolbar_imp = g_toolbar_view = g_toolbar_pre = flag_off;
        g_side_panel_kind = side_panel_none;
        g_statistics_page_shown = flag_off;
        g_statistics_page = nullptr;
    }

    TempFolder root;
};

// --- controls whose command is not part of this build ---

bool has_handler(GtkWidget* widget, const char* signal) {
    return g_signal_has_handler_pending(widget, g_signal_lookup(signal, G_OBJECT_TYPE(widget)), 0, FALSE);
}

bool says_not_implemented(GtkWidget* widget) {
    return g_signal_handler_find(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                 reinterpret_cast<gpointer>(on_not_implemented), nullptr) != 0;
}

// The controls of a tree that a user can activate: menu items without a submenu,
// and buttons.
std::vector<GtkWidget*> activatable(GtkWidget* root) {
    std::vector<GtkWidget*> found;
    for (GtkWidget* item : widgets_of(root, GTK_TYPE_MENU_ITEM)) {
        if (GTK_IS_SEPARATOR_MENU_ITEM(item) || gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) continue;
        found.push_back(item);
    }
    for (GtkWidget* button : widgets_of(root, GTK_TYPE_BUTTON)) found.push_back(button);
    return found;
}

std::vector<GtkWidget*> submenu_items(GtkWidget* menu_bar) {
    std::vector<GtkWidget*> found;
    std::vector<GtkWidget*> menus = {menu_bar};
    while (!menus.empty()) {
        GtkWidget* menu = menus.back();
        menus.pop_back();
        for (GtkWidget* item : children_of(menu)) {
            if (!GTK_IS_MENU_ITEM(item) || GTK_IS_SEPARATOR_MENU_ITEM(item)) continue;
            if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)))
                menus.push_back(sub);
            else
                found.push_back(item);
        }
    }
    return found;
}

// Every menu item, side-toolbar button and panel button either has a command or
// says on the status bar that it does not work yet; none stays silent.
TEST_F(SideShell, EveryControlWithoutItsCommandSaysSo) {
    const struct {
        int language;
        const char* text;
    } languages[] = {
        {1, "Dieses Funktionalitaet ist nicht implementiert"},
        {2, "this funktionality does not work at the moment"},
    };
    for (const auto& row : languages) {
        build(row.language, 1, 1, 1);
        if (HasFatalFailure()) return;
        // Results make the postprocessor panel open.
        write_text_file(g_project_paths[result_file_slot(1)], "results");

        const struct {
            const char* area;
            std::function<std::vector<GtkWidget*>()> controls;
        } areas[] = {
            {"menu bar", [] { return submenu_items(children_of(g_main_vbox).at(0)); }},
            {"side toolbars",
             [] {
                 std::vector<GtkWidget*> all;
                 for (std::size_t i = 2; i < children_of(g_toolbar_box).size(); ++i) {
                     const auto found = activatable(children_of(g_toolbar_box)[i]);
                     all.insert(all.end(), found.begin(), found.end());
                 }
                 return all;
             }},
            {"Import/Export panel",
             [] {
                 show_import_export_panel();
                 return activatable(g_side_panel_box);
             }},
            {"Preprocessor panel",
             [] {
                 show_preprocessor_panel();
                 return activatable(g_side_panel_box);
             }},
            {"Postprocessor panel",
             [] {
                 show_postprocessor_panel();
                 return activatable(g_side_panel_box);
             }},
        };
        for (const auto& area : areas) {
            const std::vector<GtkWidget*> controls = area.controls();
            EXPECT_FALSE(controls.empty()) << area.area;
            int unwired = 0;
            for (GtkWidget* control : controls) {
                const bool connected = has_handler(control, GTK_IS_BUTTON(control) ? "clicked" : "activate") ||
                    (GTK_IS_CHECK_MENU_ITEM(control) && has_handler(control, "toggled"));
                EXPECT_TRUE(connected) << area.area << " " << row.language << ": control " << unwired;
                if (!says_not_implemented(control)) continue;
                ++unwired;
                push_status_text("");
                if (GTK_IS_BUTTON(control))
                    gtk_button_clicked(GTK_BUTTON(control));
                else
                    gtk_menu_item_activate(GTK_MENU_ITEM(control));
                EXPECT_EQ(status_text(), row.text) << area.area;
            }
            // Every command of the menu bar, the toolbars and the panels is built now.
            EXPECT_EQ(unwired, 0) << area.area;
            remove_side_panel();
        }
        TearDown();
    }
}

// --- side panels ---

TEST_F(SideShell, ImportExportButtonShowsThePanelAndRemovesItAgain) {
    build(2);
    GtkWidget* button = main_toolbar_button("Import/Export");
    ASSERT_NE(button, nullptr);
    g_display_mode = display_stress_corner_nodes;
    g_structure_view_mode = view_deformed;
    g_constraints_shown = constraints_shown;
    gtk_button_clicked(GTK_BUTTON(button));
    EXPECT_EQ(g_side_panel_kind, side_panel_import_export);
    EXPECT_EQ(g_active_main_panel, stage_import_export);
    ASSERT_NE(g_side_panel_box, nullptr);
    EXPECT_EQ(gtk_widget_get_parent(g_side_panel_box), g_work_hbox);
    gint width = 0;
    gtk_widget_get_size_request(g_side_panel_box, &width, nullptr);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_structure_view_mode, view_undeformed);
    EXPECT_EQ(g_constraints_shown, constraints_hidden);
    EXPECT_EQ(children_of(g_work_hbox).size(), 2u);

    // The second press removes it and leaves the display as it is.
    g_display_mode = display_displacement_x;
    gtk_button_clicked(GTK_BUTTON(button));
    EXPECT_EQ(g_side_panel_kind, side_panel_none);
    EXPECT_EQ(g_side_panel_box, nullptr);
    EXPECT_EQ(children_of(g_work_hbox).size(), 1u);
    EXPECT_EQ(g_display_mode, display_displacement_x);
}

TEST_F(SideShell, PreprocessorReplacesImportExportAndTakesTheResultPages) {
    build(2);
    on_toolbar_import_export(nullptr, nullptr);
    GtkWidget* statistics = gtk_label_new("statistics");
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), statistics, gtk_label_new("Statistik"));
    g_statistics_page = statistics;
    g_statistics_page_shown = flag_on;
    g_second_view_page = gtk_hbox_new(FALSE, 0);
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), g_second_view_page, gtk_label_new("2"));
    g_second_view_open = flag_on;

    gtk_button_clicked(GTK_BUTTON(main_toolbar_button("Preprocessor")));
    EXPECT_EQ(g_side_panel_kind, side_panel_preprocessor);
    EXPECT_EQ(g_active_main_panel, stage_preprocessor);
    EXPECT_EQ(children_of(g_work_hbox).size(), 2u) << "one panel replaces the other";
    EXPECT_EQ(g_statistics_page_shown, flag_off);
    EXPECT_EQ(g_second_view_open, flag_off);
    EXPECT_EQ(g_second_view_page, nullptr);
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), 1);
    EXPECT_NE(find_button(g_side_panel_box, "Apply constraints"), nullptr);
}

TEST_F(SideShell, ClosingTheProjectRemovesThePanel) {
    build(1);
    show_preprocessor_panel();
    install_gtk_user_interface();
    user_interface().remove_project_pages();
    EXPECT_EQ(g_side_panel_kind, side_panel_none);
    EXPECT_EQ(children_of(g_work_hbox).size(), 1u);
    // Opening again after the removal builds it anew.
    show_preprocessor_panel();
    EXPECT_EQ(g_side_panel_kind, side_panel_preprocessor);
}

struct PanelButtonCase {
    int language;
    const char* face;
    const char* tooltip;
};

class ImportExportPanel : public SideShell, public ::testing::WithParamInterface<int> {};

TEST_P(ImportExportPanel, FacesAndTooltips) {
    const int language = GetParam();
    const PanelButtonCase cases[] = {
        {1, "STEP-Datei", "STEP-Datei angeben: \n   -*.STEP/*.STP"},
        {2, "Nastran-File", "Choose Nastran file: \n   -tetrahedrons\n   -planes\n   -plates\n   -torus\n   -shells"},
        {2, "Vyk-File", "Choose VYKI1.TXT file"},
        {1, "Abaqus INP", "Abaqus INP schreiben, aus: \n   -Tetraeder"},
        {2, "Export DXF", "Export DXF file"},
    };
    build(language);
    show_import_export_panel();
    EXPECT_TRUE(has_label(g_side_panel_box, "Import:"));
    EXPECT_TRUE(has_label(g_side_panel_box, language == 1 ? "FE-Struktur:" : "FE-structure:"));
    for (const PanelButtonCase& c : cases) {
        if (c.language != language) continue;
        GtkWidget* button = find_button(g_side_panel_box, c.face);
        ASSERT_NE(button, nullptr) << c.face;
        EXPECT_EQ(tooltip_of(button), c.tooltip);
    }
    // Geometry in the first column, structures in the second.
    const auto rows = table_rows(find_widget(g_side_panel_box, GTK_TYPE_TABLE));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{language == 1 ? "STEP-Datei" : "STEP-File",
                                        language == 1 ? "Nastran-Datei" : "Nastran-File"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, ImportExportPanel, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "German" : "English"; });

TEST_F(SideShell, LoadCasesOnlyForTheLinearAnalysis) {
    build(2);
    g_simulation_type = simulation_free_vibration;
    show_preprocessor_panel();
    EXPECT_FALSE(has_label(g_side_panel_box, "Loadcases:"));
    EXPECT_EQ(find_button(g_side_panel_box, "Add"), nullptr);
    show_preprocessor_panel();
    g_simulation_type = simulation_linear_strength;
    show_preprocessor_panel();
    EXPECT_TRUE(has_label(g_side_panel_box, "Loadcases:"));
    GtkWidget* add = find_button(g_side_panel_box, "Add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(tooltip_of(add), "Add constraint");
    EXPECT_NE(find_button(g_side_panel_box, "Remove"), nullptr);
}

// --- side toolbars ---

TEST_F(SideShell, ToolbarsOfTheFlagsStandBetweenTheMainToolbarAndTheSeparator) {
    build(1, 1, 1, 1);
    const std::vector<GtkWidget*> rows = children_of(g_toolbar_box);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2], g_import_export_toolbar);
    EXPECT_EQ(rows[3], g_view_toolbar);
    EXPECT_EQ(rows[4], g_preprocessor_toolbar);
    EXPECT_TRUE(GTK_IS_HSEPARATOR(rows[5]));
    GtkWidget* toolbar = children_of(g_preprocessor_toolbar).at(0);
    EXPECT_EQ(gtk_toolbar_get_style(GTK_TOOLBAR(toolbar)), GTK_TOOLBAR_ICONS);
    const std::vector<GtkWidget*> buttons = children_of(toolbar);
    ASSERT_EQ(buttons.size(), 8u);
    EXPECT_EQ(tip_of(buttons[3]), "Netzchecker");
    EXPECT_EQ(children_of(children_of(g_import_export_toolbar).at(0)).size(), 12u);
    EXPECT_EQ(children_of(children_of(g_view_toolbar).at(0)).size(), 15u);
}

TEST_F(SideShell, HidingAndShowingAToolbarRebuildsItAtTheEnd) {
    build(2, 1, 1, 1);
    GtkWidget* item = menu_item("View", "Toolbars");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(GTK_IS_CHECK_MENU_ITEM(item));
    EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_EQ(g_view_toolbar, nullptr);
    EXPECT_EQ(g_toolbar_view, flag_off);
    EXPECT_EQ(children_of(g_toolbar_box).size(), 5u);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_EQ(g_toolbar_view, flag_on);
    const std::vector<GtkWidget*> rows = children_of(g_toolbar_box);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.back(), g_view_toolbar) << "below the preprocessor toolbar and the separator";
    EXPECT_EQ(tip_of(children_of(children_of(g_view_toolbar).at(0)).at(1)), "Z-limit towards you");
}

TEST_F(SideShell, AToolbarOffAtStartIsShownByItsItem) {
    build(1, 2, 0, 0);  // only the value 1 shows a toolbar
    EXPECT_EQ(g_import_export_toolbar, nullptr);
    EXPECT_EQ(children_of(g_toolbar_box).size(), 3u);
    on_menu_toolbar_import_export(nullptr, nullptr);
    ASSERT_NE(g_import_export_toolbar, nullptr);
    EXPECT_EQ(children_of(g_toolbar_box).back(), g_import_export_toolbar);
    EXPECT_EQ(tip_of(children_of(children_of(g_import_export_toolbar).at(0)).at(11)), "Export:\nBild (*.bmp)");
    on_menu_toolbar_import_export(nullptr, nullptr);
    EXPECT_EQ(g_import_export_toolbar, nullptr);
    EXPECT_EQ(children_of(g_toolbar_box).size(), 3u);
}

// --- text views ---

// The rows of the page's list; none when it has no list.
std::vector<std::string> view_rows(GtkWidget* page) {
    GtkWidget* tree = find_widget(page, GTK_TYPE_TREE_VIEW);
    return tree ? tree_rows(tree) : std::vector<std::string>{};
}

TEST_F(SideShell, TheSameTextViewTwiceKeepsOnePage) {
    build(2);
    write_text_file(root.file("vyki1.txt"), "first\n" + std::string(300, 'x') + "\nlast");
    g_project_paths[path_structure] = root.file("vyki1.txt");
    GtkWidget* item = menu_item("Structure file\t\t\t\tVYKI1.TXT");
    ASSERT_NE(item, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    GtkWidget* page = text_viewer_page(TextViewer::i1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), 2);
    EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(g_main_notebook)), 1);
    EXPECT_STREQ(gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(g_main_notebook), page), "Vyki1.txt");
    EXPECT_EQ(view_rows(page),
              (std::vector<std::string>{"first", std::string(255, 'x'), std::string(45, 'x'), "last"}));
    GtkWidget* close = find_button(page, "close                                        ");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(tooltip_of(close), "close text view");

    // A second choice does nothing, even with another page current.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(g_main_notebook), 0);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), 2);
    EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(g_main_notebook)), 0);
    EXPECT_EQ(text_viewer_page(TextViewer::i1), page);

    // The close button removes the page; the item opens it again.
    gtk_button_clicked(GTK_BUTTON(close));
    EXPECT_EQ(text_viewer_page(TextViewer::i1), nullptr);
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), 1);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_NE(text_viewer_page(TextViewer::i1), nullptr);
}

TEST_F(SideShell, AMissingResultFileGivesItsMessageAndNoPage) {
    build(1);
    GtkWidget* item = menu_item("Eingabedaten aufbereitet\t\tVYKO0.TXT");
    ASSERT_NE(item, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_EQ(text_viewer_page(TextViewer::o0), nullptr);
    EXPECT_EQ(status_text(), "Keine vyko0-Datei gefunden");
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), 1);
    // Once the file exists the same item opens it from the project folder.
    write_text_file(root.file("vyko0.txt"), "");
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    ASSERT_NE(text_viewer_page(TextViewer::o0), nullptr);
    EXPECT_TRUE(view_rows(text_viewer_page(TextViewer::o0)).empty());
}

TEST_F(SideShell, WithoutAFileTheViewSaysSo) {
    build(1);
    GtkWidget* view = build_text_file_view(nullptr);
    EXPECT_TRUE(has_label(view, "keine Datei vorhanden"));
    gtk_widget_destroy(view);
}

}  // namespace
