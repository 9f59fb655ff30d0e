// The two material pages in the main window under the virtual display, reached
// through the real menu, toolbar and panel; the data folder is a copy of the
// starter database in an installation laid out around the test.
#include "vykorvane/material/gui/material_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog_test_support.h"
#include "road_test_support.h"
#include "temp_folder.h"
#include "vykorvane/material/project_materials.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_commands.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/shell/launcher_handlers.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/project_dialogs.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/shell/side_toolbars.h"
#include "vykorvane/solver/input_checks.h"
#include "vykorvane/widgets/status_bars.h"

namespace fs = std::filesystem;

namespace {

// An answer that types `texts` into the dialog's entries (nullptr keeps an entry).
DialogAnswer type_into(std::vector<const char*> texts, gint response = GTK_RESPONSE_OK) {
    // Captures by copy, because the answer runs later, when a dialog opens, and by then the
    // parameters of type_into are gone. The texts themselves are kept as pointers, so they must
    // outlive the answer; string literals do.
    return [=](GtkDialog* dialog) {
        const std::vector<GtkWidget*> entries = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
        EXPECT_GE(entries.size(), texts.size());
        // Bounded by both sizes: with too few entries the expectation above fails, but the loop
        // still does not read past the end.
        for (std::size_t i = 0; i < texts.size() && i < entries.size(); ++i)
            if (texts[i]) gtk_entry_set_text(GTK_ENTRY(entries[i]), texts[i]);
        return response;
    };
}

// Runs each test on its own installation folder and its own copy of the cantilever project, with
// the main window built and the project's materials read. The pages keep their state in globals
// (language, sort mode, simulation type, session), so SetUp and TearDown between them put these
// back; a test that changes another global has to restore it itself.
class MaterialPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        fs::create_directory_symlink(VYK_ICON_DIR, install.root() + "/ico");
        // Copied and not linked like the icons, because the tests rewrite and delete files below
        // data.
        fs::copy(std::string(VYK_SOURCE_DIR) + "/data", install.root() + "/data", fs::copy_options::recursive);
        g_language = language_english;
        g_material_sort_mode = 0;
        reset_project_paths();
        install_recording_interface();
        // Emptied before the project is read, so that the rows found afterwards come from this
        // project's "vykmat.txt" and not from an earlier test.
        material_session() = MaterialSession{};
        project = install.make_folder("cantilever", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
        ASSERT_EQ(set_project_folder(0, project), 0);
        load_project_structure();
        read_project_materials();
        // Built last, after the paths, the project and the session are in place.
        ASSERT_TRUE(build_main_window());
    }

    void TearDown() override {
        // The pages go before the window that contains them, and the pending events are worked off
        // while the session and the launcher catcher are still those of the test.
        close_material_pages();
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_side_panel_kind = side_panel_none;
        g_material_sort_mode = 0;
        g_simulation_type = simulation_linear_strength;
        set_launcher_catcher(nullptr);
        material_session() = MaterialSession{};
    }

    std::string data(const std::string& name) const { return install.root() + "/data/" + name; }

    InstallationFolder install;
    std::string project;
};

TEST_F(MaterialPages, S235JRForAllElementsSavedPassesTheSolversMaterialCheck) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Select material")));
    process_events();
    // A reference to the one widget record, not a copy. It follows the page: its fields are filled
    // when the page is built and read as nullptr once the page is closed, which the tests rely on.
    const MaterialAssignmentPageWidgets& page = material_assignment_page_widgets();
    ASSERT_NE(page.page, nullptr);
    // The project's own row, read from its "vykmat.txt", goes first.
    EXPECT_EQ(tree_rows(page.assignment_list), std::vector<std::string>{"STEEL"});
    select_tree_row(page.assignment_list, "STEEL");
    click(page.remove);
    EXPECT_EQ(last_status(), "Material deleted.");
    EXPECT_TRUE(tree_rows(page.assignment_list).empty());

    // The choice in the database list feeds the information panel at once; 210000 is the first
    // value of the material's file.
    select_tree_row(page.database_list, "S235JR");
    EXPECT_EQ(last_status(), "Material S235JR selected.");
    EXPECT_TRUE(has_label(page.info, "210000"));
    // Add takes the element range from this toggle. It is already active on a fresh page, so the
    // saved row covers elements 1 to 40 without anything typed into the range entries.
    ASSERT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(page.all_elements)));
    click(page.add);
    EXPECT_EQ(last_status(), "Material added!");
    EXPECT_EQ(tree_rows(page.assignment_list), std::vector<std::string>{"S235JR"});
    click(page.save);
    EXPECT_EQ(last_status(), "Material saved");

    const std::string order = default_integration_order();
    // One row, counted in the first line, then first element, last element, integration order, two
    // fixed fields and the file name. The order comes from default_integration_order(), so the
    // expected text is put together from that call.
    EXPECT_EQ(read_text_file(project + "/vykmat.txt"), "1\n1 40 " + order + " 1 0 1.csv\n");
    // Saving also copies the database file into the project under its own number, and that copy is
    // what the check at the end needs. The "NEG" value is the number of rows saved.
    EXPECT_EQ(read_text_file(project + "/1.csv"), read_text_file(data("mat/1.csv")));
    std::string neg;
    ASSERT_EQ(get_manage_value("NEG", neg), 0);
    EXPECT_EQ(neg, "1");
    EXPECT_EQ(check_material_file(1), 0);
}

// The values of the information panel, read from the right cells of its two
// three-row tables: database block, then assignment block.
std::vector<std::string> info_values(GtkWidget* info) {
    std::vector<std::string> values;
    for (GtkWidget* table : widgets_of(info, GTK_TYPE_TABLE)) {
        guint rows = 0;
        g_object_get(G_OBJECT(table), "n-rows", &rows, nullptr);
        // Tables with another number of rows belong to the layout around the values and are
        // skipped.
        if (rows != 3) continue;
        // Fresh for each table, so a value label that is absent gives an empty string instead of a
        // leftover from the table before.
        std::string cells[3];
        GList* children = gtk_container_get_children(GTK_CONTAINER(table));
        for (GList* c = children; c; c = c->next) {
            guint left = 0, top = 0;
            gtk_container_child_get(GTK_CONTAINER(table), GTK_WIDGET(c->data), "left-attach", &left, "top-attach", &top,
                                    nullptr);
            // The order of a container's children says nothing certain about their place, so the
            // value is stored by its attached row. Column 1 is the right one; column 0 is ignored.
            if (left == 1 && top < 3 && GTK_IS_LABEL(c->data)) cells[top] = gtk_label_get_text(GTK_LABEL(c->data));
        }
        // Frees the list that gtk_container_get_children allocated; the widgets in it still belong
        // to the table.
        g_list_free(children);
        values.insert(values.end(), cells, cells + 3);
    }
    return values;
}

TEST_F(MaterialPages, InformationPanelKeepsTheBlockOfTheListNotTouched) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Select material")));
    process_events();
    const MaterialAssignmentPageWidgets& page = material_assignment_page_widgets();
    ASSERT_NE(page.page, nullptr);
    // There is no panel until a first choice is made in either list.
    EXPECT_EQ(page.info, nullptr);
    select_tree_row(page.database_list, "Cu-ETP");
    // Six texts, three for each block. The assignment block still reads "--" because no row has
    // been chosen in that list.
    EXPECT_EQ(info_values(page.info), (std::vector<std::string>{"117000", "0.34", "8.93e-9", "--", "--", "--"}));
    // The project's own material: its file in the project folder.
    write_text_file(project + "/mat1_STEEL.csv", "1000;0.25;1e-9\n");
    select_tree_row(page.assignment_list, "STEEL");
    EXPECT_EQ(last_status(), "Added material: STEEL selected");
    EXPECT_EQ(info_values(page.info), (std::vector<std::string>{"117000", "0.34", "8.93e-9", "1000", "0.25", "1e-9"}));
    // A database material whose file went away shows "?"; the other block stays.
    fs::remove(data("mat/1.csv"));
    select_tree_row(page.database_list, "S235JR");
    EXPECT_EQ(info_values(page.info), (std::vector<std::string>{"?", "?", "?", "1000", "0.25", "1e-9"}));
    // A rebuild clears both choices and takes the panel away.
    gtk_tree_view_column_clicked(gtk_tree_view_get_column(GTK_TREE_VIEW(page.database_list), 1));
    process_events();
    EXPECT_EQ(page.info, nullptr);
}

TEST_F(MaterialPages, SaveAndCloseFacesArePaddedInBothLanguages) {
    struct FaceCase {
        int language;
        std::string save, close;
    };
    // The padding is part of the label. It brings the close faces to 45 characters in both
    // languages (5 + 40 and 10 + 35), while the save faces come to 41 and 42 (4 + 37 and 9 + 33).
    const FaceCase cases[] = {{2, "Save" + std::string(37, ' '), "Close" + std::string(40, ' ')},
                              {1, "Speichern" + std::string(33, ' '), "Schliessen" + std::string(35, ' ')}};
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.language);
        g_language = c.language;
        // The page is opened anew in each round, because the faces are taken from the language
        // when the page is built.
        gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Select material")));
        process_events();
        const MaterialAssignmentPageWidgets& page = material_assignment_page_widgets();
        ASSERT_NE(page.page, nullptr);
        // The lookup by face has to return the very button that the widget record holds, so a
        // wrong padding or an exchanged button fails here.
        EXPECT_EQ(find_button(page.page, c.save), page.save);
        EXPECT_EQ(find_button(page.page, c.close), page.close);
        click(page.close);
        EXPECT_EQ(page.page, nullptr);
    }
    g_language = language_english;
}

TEST_F(MaterialPages, AddRefusesAnElementRangeThatIsNoWholeNumber) {
    // The preprocessor toolbar's button.
    if (!g_preprocessor_toolbar) build_preprocessor_toolbar();
    GtkWidget* button = nullptr;
    // The toolbar's buttons are told apart by their tooltips. If none matches, button stays
    // nullptr and the page assertion below cannot hold.
    for (GtkWidget* b : widgets_of(g_preprocessor_toolbar, GTK_TYPE_BUTTON))
        if (tooltip_of(b) == "Select material") button = b;
    click(button);
    const MaterialAssignmentPageWidgets& page = material_assignment_page_widgets();
    ASSERT_NE(page.page, nullptr);
    select_tree_row(page.database_list, "Cu-ETP");
    // With the toggle off, the two range entries count.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(page.all_elements), FALSE);
    gtk_entry_set_text(GTK_ENTRY(page.from), "-");
    // Both entries are wrong, yet the message names "from": the first entry is checked first and
    // ends the attempt. The one assignment left at the end is the project's own row.
    gtk_entry_set_text(GTK_ENTRY(page.through), "2x");
    click(page.add);
    EXPECT_EQ(last_status(), "Please insert number at \"from\"!");
    EXPECT_EQ(material_session().assignments.size(), 1u);
}

TEST_F(MaterialPages, EditRightAfterAddEditsTheAddedMaterial) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    ASSERT_NE(page.page, nullptr);
    // S235JR is chosen before Add on purpose. Were this choice still in force after adding, Edit
    // would open and overwrite file 1, which the comparison with s235 further down would show.
    select_tree_row(page.list, "S235JR");
    EXPECT_TRUE(has_label(page.linear_frame, "210000"));
    const std::string s235 = read_text_file(data("mat/1.csv"));
    {
        // One dialog takes both answers: the refused one leaves it open and it asks again, hence
        // two answers for a single click on Add.
        ScriptedAnswers answers({type_into({"", "", "", "", "1", "0.3", ""}),  // no name: refused, stays open
                                 type_into({"Brass", "CuZn37", "2.0321", "", "110000", "0.37", "8.44e-9"})});
        click(page.add);
        EXPECT_EQ(answers.answered(), 2u);
    }
    // Seven starter materials and the new one, which receives number 8 and with it the file 8.csv.
    EXPECT_EQ(tree_rows(page.list).size(), 8u);
    {
        ScriptedAnswers answers({[](GtkDialog* dialog) {
            const std::vector<GtkWidget*> entries = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
            EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entries.at(0))), "Brass");
            // Entry 4 is the first value of the file, after the four texts of the index record.
            // The other entries stay as the dialog filled them, so 110000;0.37;8.44e-9 becomes
            // 100000;0.37;8.44e-9.
            gtk_entry_set_text(GTK_ENTRY(entries.at(4)), "100000");
            return static_cast<gint>(GTK_RESPONSE_OK);
        }});
        click(page.edit);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(read_text_file(data("mat/1.csv")), s235);
    EXPECT_EQ(read_text_file(data("mat/8.csv")), "100000;0.37;8.44e-9\n");
    // The fourth entry was left empty and is stored as "-", and the one name typed fills both
    // language fields.
    EXPECT_NE(read_text_file(data("vykmat.csv")).find("8;CuZn37;2.0321;-;Brass;Brass;\n"), std::string::npos);
}

TEST_F(MaterialPages, ActivatingARowOpensTheEditDialogOfThatMaterial) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    select_tree_row(page.list, "Ti-6Al-4V");
    std::string shown;
    // The answer is in place before the row is activated, because the dialog opens during that
    // call and waits for its response. It stores the text in shown, which therefore has to be
    // declared first.
    ScriptedAnswers answers({[&shown](GtkDialog* dialog) {
        shown = gtk_entry_get_text(GTK_ENTRY(widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY).at(4)));
        return static_cast<gint>(GTK_RESPONSE_OK);
    }});
    // Paths count from zero, so 5 is the sixth row. In sort mode 0 the names rise from Cu-ETP, and
    // Ti-6Al-4V stands just before X5CrNi18-10, the last of seven. A new starter material could
    // shift this index.
    GtkTreePath* path = gtk_tree_path_new_from_indices(5, -1);
    gtk_tree_view_row_activated(GTK_TREE_VIEW(page.list), path, gtk_tree_view_get_column(GTK_TREE_VIEW(page.list), 0));
    // The signal does not take over the path, so it is freed here.
    gtk_tree_path_free(path);
    process_events();
    EXPECT_EQ(answers.titles(), std::vector<std::string>{"Material paramter"});
    EXPECT_EQ(shown, "114000");
    // Confirmed unchanged: the same texts are written again.
    EXPECT_EQ(read_text_file(data("mat/5.csv")), "114000;0.34;4.43e-9\n7;8.6e-6\n");
}

TEST_F(MaterialPages, DeleteAfterReopeningThePageDeletesNothing) {
    show_preprocessor_panel();
    GtkWidget* database = find_button(g_side_panel_box, "Database");
    click(database);
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    ASSERT_NE(page.page, nullptr);
    select_tree_row(page.list, "EN AW-6082");
    // The page is closed while a material is chosen. The choice must not survive into the reopened
    // page, where no row is marked and Delete would otherwise remove a material the user cannot
    // see chosen.
    click(page.close);
    EXPECT_EQ(material_database_page_widgets().page, nullptr);

    click(database);
    ASSERT_NE(page.page, nullptr);
    // Read just before the click, so that the comparison afterwards shows an untouched index.
    const std::string index = read_text_file(data("vykmat.csv"));
    click(page.remove);
    EXPECT_EQ(last_status(), "No material was selected");
    EXPECT_EQ(read_text_file(data("vykmat.csv")), index);
    EXPECT_TRUE(fs::exists(data("mat/3.csv")));

    // The same click with a visible choice does delete: seven rows become six and the file goes
    // too, which shows that the refusal above came from the missing choice.
    select_tree_row(page.list, "EN AW-6082");
    click(page.remove);
    EXPECT_EQ(tree_rows(page.list).size(), 6u);
    EXPECT_FALSE(fs::exists(data("mat/3.csv")));
    // The deleted material is no longer the chosen one: Edit has nothing to edit.
    click(page.edit);
    EXPECT_EQ(last_status(), "No material was selected");
}

// A line that names a material as chosen goes when the material is deleted or renamed:
// it would name a material the database no longer holds.
TEST_F(MaterialPages, NoLineNamesAMaterialChosenOnceItIsDeletedOrRenamed) {
    install_gtk_user_interface();  // the window's own status bar, not the recording one
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    ASSERT_NE(page.page, nullptr);

    select_tree_row(page.list, "EN AW-6082");
    EXPECT_EQ(status_text(), "Material: EN AW-6082 selected");
    click(page.remove);
    EXPECT_FALSE(fs::exists(data("mat/3.csv")));
    EXPECT_EQ(status_text(), "");

    select_tree_row(page.list, "Ti-6Al-4V");
    EXPECT_EQ(status_text(), "Material: Ti-6Al-4V selected");
    {
        // Types into the first entry alone; the remaining texts are confirmed as the dialog showed
        // them.
        ScriptedAnswers answers({type_into({"Ti Grade 5"})});
        click(page.edit);
        EXPECT_EQ(answers.answered(), 1u);
    }
    EXPECT_NE(read_text_file(data("vykmat.csv")).find(";Ti Grade 5;"), std::string::npos);
    // Leaves open what the line says now, as long as the old name is gone from it. The text is
    // added to the failure message.
    EXPECT_EQ(status_text().find("Ti-6Al-4V"), std::string::npos) << status_text();
}

TEST_F(MaterialPages, HeaderClicksSortBothListsByOneMode) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    // The column belongs to the page as built now. After a click has rebuilt the page it must be
    // fetched again, as is done for the second list below.
    GtkTreeViewColumn* name = gtk_tree_view_get_column(GTK_TREE_VIEW(material_database_page_widgets().list), 0);
    gtk_tree_view_column_clicked(name);
    process_events();
    // The name column switches between mode 0, rising, and mode 5, falling. The mode is global, so
    // the other page opens in the falling order and a click there turns both back.
    EXPECT_EQ(g_material_sort_mode, 5);
    EXPECT_EQ(tree_rows(material_database_page_widgets().list),
              (std::vector<std::string>{"X5CrNi18-10", "Ti-6Al-4V", "S235JR", "EN-GJL-250", "EN AW-7075", "EN AW-6082",
                                        "Cu-ETP"}));
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Select material")));
    process_events();
    EXPECT_EQ(tree_rows(material_assignment_page_widgets().database_list).front(), "X5CrNi18-10");
    gtk_tree_view_column_clicked(
        gtk_tree_view_get_column(GTK_TREE_VIEW(material_assignment_page_widgets().database_list), 0));
    process_events();
    EXPECT_EQ(g_material_sort_mode, 0);
    EXPECT_EQ(tree_rows(material_assignment_page_widgets().database_list).front(), "Cu-ETP");
}

TEST_F(MaterialPages, TemperatureEditorWritesThePairsEnteredOnOk) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    select_tree_row(page.list, "S235JR");
    {
        ScriptedAnswers answers({
            [](GtkDialog* dialog) {
                const std::vector<GtkWidget*> entries = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
                // The third entry is the number of pairs wanted; the first two, left alone, are
                // the values of the file's second line.
                gtk_entry_set_text(GTK_ENTRY(entries.at(2)), "2");
                gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "add")));
                return static_cast<gint>(GTK_RESPONSE_OK);
            },
            [](GtkDialog* dialog) {
                // Calls the answer directly for its typing and drops its response, since this
                // dialog is ended by ACCEPT after its own "Add" button.
                type_into({"20", "235"})(dialog);
                gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "Add")));
                return static_cast<gint>(GTK_RESPONSE_ACCEPT);
            },
            respond(GTK_RESPONSE_DELETE_EVENT),  // the second pair is not entered
        });
        click(page.thermal_add);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    // Two pairs were asked for and one was entered, and the count line says 1: what is written
    // follows the pairs entered, not the number typed.
    EXPECT_EQ(read_text_file(data("mat/1.csv")), "210000;0.3;7.85e-9\n50;1.2e-5\n1\n20;235\n");
    // A refused conductivity writes nothing.
    {
        // The comma makes the first entry no valid number. The file still holds the text of the
        // first round, pair included.
        ScriptedAnswers answers({type_into({"45,3"})});
        click(page.thermal_add);
    }
    EXPECT_EQ(last_status(), "Please insert floatingpoint at h");
    EXPECT_EQ(read_text_file(data("mat/1.csv")), "210000;0.3;7.85e-9\n50;1.2e-5\n1\n20;235\n");
}

TEST_F(MaterialPages, OgdenLawOfTwoPairsReachesTheFileOnOk) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    select_tree_row(page.list, "Cu-ETP");
    const std::string before = read_text_file(data("mat/7.csv"));
    // Answers one pair dialog: types both values, presses its "Add" and ends with ACCEPT. The
    // pointers are copied into the inner function, which runs after this call has returned.
    auto pair = [](const char* mue, const char* alpha) -> DialogAnswer {
        return [=](GtkDialog* dialog) {
            type_into({mue, alpha})(dialog);
            gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "Add")));
            return static_cast<gint>(GTK_RESPONSE_ACCEPT);
        };
    };
    // The law dialog: Ogden, go, two pairs; first a refused St. Venant value.
    auto law_dialog = [](int law, std::vector<const char*> texts, bool add_pairs) -> DialogAnswer {
        return [=](GtkDialog* dialog) {
            GtkWidget* combo = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX_TEXT).at(0);
            gtk_combo_box_set_active(GTK_COMBO_BOX(combo), law);
            // "go" comes before the typing, because type_into collects the entries present at that
            // moment and these have to be the ones of the law just chosen.
            gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "go")));
            type_into(texts)(dialog);
            if (add_pairs) gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "Add")));
            return static_cast<gint>(GTK_RESPONSE_OK);
        };
    };
    {
        // The refused value keeps the dialog open, so a second answer is needed to leave it;
        // without one the dialog would find no answer planned.
        ScriptedAnswers answers({law_dialog(1, {"-5", "0.3"}, false), respond(GTK_RESPONSE_CANCEL)});
        click(page.law_add);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    EXPECT_EQ(read_text_file(data("mat/7.csv")), before);
    {
        // Two pairs take three pair answers, since "x" is refused and the same pair is asked for
        // again.
        ScriptedAnswers answers(
            {law_dialog(4, {"2", "3000"}, true), pair("1.5", "2"), pair("0.5", "x"), pair("0.5", "3")});
        click(page.law_add);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    // Law 4 with five values: the modulus 3000, then 1.5 and 2, then 0.5 and 3. Before them stands
    // the temperature part, which the file did not have yet, so it is filled with a count of 1 and
    // the pair "--;--".
    EXPECT_EQ(read_text_file(data("mat/7.csv")), before + "1\n--;--\n4;5\n3000\n1.5\n2\n0.5\n3\n");
}

// Outside the fixture because catch_start is a free function without access to the test object. It
// lasts for the whole run, so a test clears it before use.
std::vector<std::vector<std::string>> g_started;
void catch_start(const std::vector<std::string>& argv) { g_started.push_back(argv); }

TEST_F(MaterialPages, HelpButtonsOfTheLawChoiceOpenTheOverviewOfTheLaws) {
    fs::create_directories(install.root() + "/docu/vykorvane");
    write_text_file(install.root() + "/docu/vykorvane/vykwat.dyn", "laws\n");
    // The expected command line starts with this entry of the project paths, so it is set to a
    // known word here; the catcher records the start instead of running it.
    g_project_paths[path_editor_command] = "gedit";
    g_started.clear();
    set_launcher_catcher(catch_start);
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    select_tree_row(page.list, "Cu-ETP");
    {
        ScriptedAnswers answers({[](GtkDialog* dialog) {
            gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "Help")));
            return static_cast<gint>(GTK_RESPONSE_CANCEL);
        }});
        click(page.law_add);
        EXPECT_EQ(answers.unexpected(), 0);
    }
    // The page's own help button is built with the law row but never shown.
    ASSERT_NE(page.law_help, nullptr);
    EXPECT_EQ(gtk_widget_get_parent(page.law_help), nullptr);
    // The button works without a parent, as its handler is connected when it is built. Together
    // with the dialog's Help this makes two equal starts.
    click(page.law_help);
    const std::vector<std::string> overview = {"gedit", "../../docu/vykorvane/vykwat.dyn"};
    EXPECT_EQ(g_started, (std::vector<std::vector<std::string>>{overview, overview}));
}

// The law chosen in the combo changes nothing until a row is chosen or go is pressed.
TEST_F(MaterialPages, GoTakesTheComboLawIntoTheNonlinearFrame) {
    g_simulation_type = simulation_nonlinear_strength;
    // Written before the page opens. "4;3" announces law 4 with three values, which later appear
    // as Compressive modulus, Mue1 and Alpha1.
    write_text_file(data("mat/7.csv"), read_text_file(data("mat/7.csv")) + "1\n--;--\n4;3\n3000\n1.5\n2\n");
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    select_tree_row(page.list, "Cu-ETP");
    // Looks the list up again at each call, so a frame that was rebuilt in between is read in its
    // present state.
    auto parameters = [&page] { return tree_rows(widgets_of(page.nonlinear_frame, GTK_TYPE_TREE_VIEW).at(0)); };
    EXPECT_TRUE(parameters().empty());
    gtk_combo_box_set_active(GTK_COMBO_BOX(page.law_combo), 4);
    process_events();
    EXPECT_TRUE(parameters().empty());
    ASSERT_NE(page.law_go, nullptr);
    EXPECT_EQ(gtk_widget_get_parent(page.law_go), nullptr);
    click(page.law_go);
    EXPECT_EQ(parameters(), (std::vector<std::string>{"Compressive modulus", "Mue1", "Alpha1"}));
    // Delete removes the law shown, whatever the combo shows meanwhile.
    const std::string before = read_text_file(data("mat/7.csv"));
    // The combo now names law 1 while law 4 is still shown. The file is expected to end where
    // "4;3" began, which leaves the temperature lines in place.
    gtk_combo_box_set_active(GTK_COMBO_BOX(page.law_combo), 1);
    click(page.law_delete);
    EXPECT_EQ(read_text_file(data("mat/7.csv")), before.substr(0, before.find("4;3\n")));
    EXPECT_TRUE(parameters().empty());
}

// A chosen number above the database limit ends the program before the edit
// dialog is built; the number at the limit edits as usual.
TEST_F(MaterialPages, EditOfANumberAboveTheDatabaseLimitEndsTheProgram) {
    // In this style the child process starts the test program again and runs this test from its
    // beginning, instead of going on from a fork of a process that already uses GTK.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Taken from the allocated limits, so the test follows a changed MAXMAT. If it were 100,
    // number 97 would still open the dialog and 98 would end the program.
    const long last = static_cast<long>(allocated_limits().MAXMAT) - 3;
    write_text_file(data("vykmat.csv"),
                    read_text_file(data("vykmat.csv")) + std::to_string(last) + ";L;1.1;;Last;Last;\n" +
                        std::to_string(last + 1) + ";B;1.2;;Beyond;Beyond;\n");
    write_text_file(data("mat/" + std::to_string(last) + ".csv"), "1000;0.3;1e-9\n");
    write_text_file(data("mat/" + std::to_string(last + 1) + ".csv"), "1000;0.3;1e-9\n");
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    select_tree_row(page.list, "Last");
    {
        // Proves that the last permitted number reaches the dialog; the title makes sure it is the
        // edit dialog that was answered.
        ScriptedAnswers answers({respond_titled("Material paramter", GTK_RESPONSE_CANCEL)});
        click(page.edit);
        EXPECT_EQ(answers.answered(), 1u);
    }
    select_tree_row(page.list, "Beyond");
    // EXPECT_EXIT compares the message with the child's error output, so the report has to go to
    // the console and not into a message box that waits for a click.
    EXPECT_EXIT(
        {
            UserInterface ui = console_user_interface();
            ui.destroy_main_notebook = [] {};
            ui.show_options_dialog = [](unsigned) { return 0; };
            install_user_interface(ui);
            ScriptedAnswers answers({respond(GTK_RESPONSE_CANCEL)});  // a dialog that opens ends the run alive
            gtk_button_clicked(GTK_BUTTON(page.edit));
        },
        ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXMAT!");
}

// In a death test's child: the overflow report goes to the console, and the arrays
// are allocated again with one limit lowered.
void lower_limit_and_report_on_console(std::int32_t DimensionLimits::*limit, std::int32_t value) {
    UserInterface ui = console_user_interface();
    ui.destroy_main_notebook = [] {};
    ui.show_options_dialog = [](unsigned) { return 0; };
    install_user_interface(ui);
    // The limit is changed before the allocation, which sizes the arrays by it. This happens in
    // the child process, so the parent and the following tests keep the normal limits.
    g_dimension_limits.*limit = value;
    alloc_scene_memory(0);
}

// A pair dialog answered with two values and Add.
DialogAnswer add_pair(const char* first, const char* second) {
    return [=](GtkDialog* dialog) {
        type_into({first, second})(dialog);
        gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "Add")));
        return static_cast<gint>(GTK_RESPONSE_ACCEPT);
    };
}

// The pair entries end the program when the next pair's place passes the limit
// (MAXMAPAR 10: Ogden values at 1, 3, 5, 7; MAXXEPTHE 5: pairs 0 to 2), even when
// the dialog would then be cancelled.
TEST_F(MaterialPages, PairEntriesBeyondTheirLimitsEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    select_tree_row(page.list, "Cu-ETP");
    // The law dialog asks for five pairs. Four fit at 1, 3, 5 and 7, and the fifth would start at
    // 9, so the program has to end before the CANCEL of the outer dialog is reached.
    EXPECT_EXIT(
        {
            lower_limit_and_report_on_console(&DimensionLimits::MAXMAPAR, 10);
            ScriptedAnswers answers(
                {[](GtkDialog* dialog) {
                     GtkWidget* combo = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX_TEXT).at(0);
                     gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 4);
                     gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "go")));
                     type_into({"5", "3000"})(dialog);
                     gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "Add")));
                     return static_cast<gint>(GTK_RESPONSE_CANCEL);
                 },
                 add_pair("1", "2"), add_pair("1", "2"), add_pair("1", "2"), add_pair("1", "2"), add_pair("1", "2")});
            click(page.law_add);
        },
        ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXMAPAR!");
    // A child of its own, in which MAXMAPAR has its normal value again. Four pairs are asked for,
    // places 0 to 2 are filled, and place 3 is the one that ends the program.
    EXPECT_EXIT(
        {
            lower_limit_and_report_on_console(&DimensionLimits::MAXXEPTHE, 5);
            ScriptedAnswers answers({[](GtkDialog* dialog) {
                                         // The two nullptr keep the entries before the number of
                                         // pairs unchanged.
                                         type_into({nullptr, nullptr, "4"})(dialog);
                                         gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "add")));
                                         return static_cast<gint>(GTK_RESPONSE_CANCEL);
                                     },
                                     add_pair("20", "235"), add_pair("100", "220"), add_pair("200", "200"),
                                     add_pair("300", "180")});
            click(page.thermal_add);
        },
        ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXXEPTHE!");
}

// More Ogden values than the limit allows end the program when the frame lists them.
TEST_F(MaterialPages, OgdenValuesBeyondTheLimitEndTheProgramWhenListed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_simulation_type = simulation_nonlinear_strength;
    write_text_file(data("mat/7.csv"),
                    read_text_file(data("mat/7.csv")) + "1\n--;--\n4;9\n3000\n1\n2\n1\n2\n1\n2\n1\n2\n");
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    // Set before the row is chosen, because choosing a row takes over the law the combo shows at
    // that moment.
    gtk_combo_box_set_active(GTK_COMBO_BOX(page.law_combo), 4);
    select_tree_row(page.list, "Cu-ETP");  // nine values fit the start's limit
    // One modulus and four pairs make the nine values announced by "4;9". Listing them works here,
    // so the end below is due to the lowered limit and not to the file.
    EXPECT_EQ(tree_rows(widgets_of(page.nonlinear_frame, GTK_TYPE_TREE_VIEW).at(0)).size(), 9u);
    EXPECT_EXIT(
        {
            lower_limit_and_report_on_console(&DimensionLimits::MAXMAPAR, 11);
            click(page.law_go);
        },
        ::testing::ExitedWithCode(1), "Memory overflow! Increase MAXMAPAR!");
}

// Plot and Import have no function: they say so and change nothing.
TEST_F(MaterialPages, PlotAndImportSayTheyAreNotAvailable) {
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Material database")));
    process_events();
    const MaterialDatabasePageWidgets& page = material_database_page_widgets();
    select_tree_row(page.list, "S235JR");
    const std::string file = read_text_file(data("mat/1.csv"));
    ASSERT_NE(g_status_bar, nullptr);
    for (GtkWidget* button : {find_button(page.thermal_frame, "Plot"), find_button(page.nonlinear_frame, "Import")}) {
        // Overwrites the status line before each click; otherwise the second button could pass on
        // the message of the first.
        gtk_statusbar_push(GTK_STATUSBAR(g_status_bar), 1, " ");
        // No answers are planned, so a dialog opened by the button would be counted as unexpected.
        ScriptedAnswers none({});
        click(button);
        EXPECT_EQ(none.unexpected(), 0);
        EXPECT_EQ(status_text(), "this funktionality does not work at the moment");
    }
    EXPECT_EQ(read_text_file(data("mat/1.csv")), file);
}

TEST_F(MaterialPages, OpeningAProjectReadsItsAssignment) {
    // The project opened by SetUp is closed first, so the menu command has to do the whole reading
    // itself.
    close_project();
    // A row that must disappear: if opening merely added to the session, the count below would be
    // 2.
    material_session().assignments = {{"stale", {"1", "2", "2", "1", "0", "9.csv"}}};
    write_text_file(project + "/vykmat.txt", "1\n1 40 2 1 0 5.csv\n");
    // As the assignment page saves it: the database file beside the assignment.
    write_text_file(project + "/5.csv", read_text_file(data("mat/5.csv")));
    ScriptedAnswers answers({choose_folder(project)});
    on_menu_open_project(nullptr, nullptr);
    EXPECT_EQ(answers.unexpected(), 0);
    // An assertion and not an expectation, since the next line reads element 0. The name is not in
    // "vykmat.txt"; it comes from the database record of number 5.
    ASSERT_EQ(material_session().assignments.size(), 1u);
    EXPECT_EQ(material_session().assignments[0].name, "Ti-6Al-4V");
}

}  // namespace
