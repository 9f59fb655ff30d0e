// The solver page, its dialogs and its runs in the main window built in this process
// under the virtual display. Dialogs are answered through the modal answerer; the
// runs start the real vykr (with CalculiX) or a stand-in that fails, in a working
// folder of the test.
#include "dialog_test_support.h"
#include "road_test_support.h"
#include "run_watch_support.h"
#include "temp_folder.h"
#include "back_buffer.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/post/postprocessor_choice.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/solver/gui/solver_page.h"
#include "vykorvane/solver/solver_options.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/widgets/status_bars.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>
#include <gtkgl/gtkglarea.h>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const result_names[] = {"vyko0.txt", "vyko1.txt", "vyko2.txt", "vyko3.txt", "vyko4.txt",
                                    "vyko5.txt", "vyko8.txt", "vykr.log",  "vykr.dyn"};

int active(GtkWidget* combo) { return gtk_combo_box_get_active(GTK_COMBO_BOX(combo)); }

// What a user sees of a widget tree, in reading order: label texts, and for the
// other widgets their kind ("[list]", "[entry]", "[check]", "[button]", "[folder]",
// "--" a horizontal and "|" a vertical separator). Pictures are left out.
void describe(GtkWidget* widget, std::vector<std::string>& seen) {
    if (GTK_IS_LABEL(widget)) {
        seen.push_back(gtk_label_get_text(GTK_LABEL(widget)));
        return;
    }
    if (GTK_IS_COMBO_BOX(widget)) return seen.push_back("[list]");
    if (GTK_IS_ENTRY(widget)) return seen.push_back("[entry]");
    if (GTK_IS_FILE_CHOOSER_BUTTON(widget)) return seen.push_back("[folder]");
    if (GTK_IS_HSEPARATOR(widget)) return seen.push_back("--");
    if (GTK_IS_VSEPARATOR(widget)) return seen.push_back("|");
    if (GTK_IS_CHECK_BUTTON(widget))
        seen.push_back("[check]");
    else if (GTK_IS_BUTTON(widget))
        seen.push_back("[button]");
    if (GTK_IS_CONTAINER(widget))
        for (GtkWidget* child : reading_order(widget)) describe(child, seen);
}

std::vector<std::string> layout_of(GtkWidget* root) {
    std::vector<std::string> seen;
    describe(root, seen);
    return seen;
}

// The second word of the first line whose first word is `key`.
std::string key_value(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first, second;
        if (words >> first >> second && first == key) return second;
    }
    return "(no " + key + ")";
}

// Visible message boxes of the program (the start box of a run among them).
int shown_message_boxes() {
    int n = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) ++n;
    g_list_free(windows);
    return n;
}

// An answer that picks entry `entry` of the dialog's list, checks what it offers and
// gives `response`.
DialogAnswer pick_entry(int entry, std::vector<std::string> offered, gint response = GTK_RESPONSE_OK) {
    return [=](GtkDialog* dialog) {
        // The dialog's own list comes after any list of a folder chooser.
        const std::vector<GtkWidget*> lists = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX_TEXT);
        EXPECT_FALSE(lists.empty());
        if (lists.empty()) return static_cast<gint>(GTK_RESPONSE_CANCEL);
        GtkWidget* list = lists.back();
        if (!offered.empty()) {
            EXPECT_EQ(list_entries(list), offered);
        }
        gtk_combo_box_set_active(GTK_COMBO_BOX(list), entry);
        return response;
    };
}

class SolverPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_dialog_tests(); }

    void SetUp() override {
        prepare_panel_test(install.root(), VYK_ICON_DIR);
        project = install.make_folder("cantilever", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
        work = install.make_working_folder("work");
        ASSERT_EQ(set_project_folder(0, project), 0);
        load_project_structure();
        ASSERT_EQ(g_simulation_type, simulation_linear_strength);
        ASSERT_TRUE(build_main_window());
        set_solver_page_run_setup({work, VYKR_PROGRAM, VYKH_PROGRAM, ""});
    }

    void TearDown() override {
        // A result display left over would read the next test's files in its expose handler.
        g_display_mode = display_shaded;
        g_selected_loadcase = no_loadcase_chosen;
        remove_side_panel();
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        g_side_panel_kind = side_panel_none;
        g_nonlinear_page_seen = flag_off;
        g_node_sort_runs = 0;
        g_language = language_english;
        set_solver_page_run_setup({});
    }

    // The environment file of the program folder with these ADDONS lines added.
    void add_addons(const std::vector<std::string>& names) {
        std::string text = read_text_file("vykenviro.dyn");
        for (const std::string& name : names) text += "ADDONS   " + name + "   ../../addons/" + name + "/\n";
        write_text_file("vykenviro.dyn", text);
    }

    std::string manage_text() const { return read_text_file(project + "/vykmanage.txt"); }

    // The management file with the line of `key` replaced (removed for an empty value).
    void set_key(const std::string& key, const std::string& value) {
        if (!value.empty()) {
            ASSERT_EQ(set_manage_value(key, value), 2);
            return;
        }
        std::string text = manage_text();
        const auto at = text.find("  " + key + " ");
        ASSERT_NE(at, std::string::npos) << key;
        text.erase(at, text.find('\n', at) + 1 - at);
        write_text_file(project + "/vykmanage.txt", text);
    }

    std::string manage_value(const std::string& key) {
        std::string value;
        EXPECT_EQ(get_manage_value(key, value), 0) << key;
        return value;
    }

    GtkWidget* page() const { return g_side_panel_box; }

    // Nothing of a run reached the working folder: it holds its "vyk.dyn" alone.
    bool work_holds_only_settings() const {
        for (const auto& entry : fs::directory_iterator(work))
            if (entry.path().filename() != "vyk.dyn") return false;
        return true;
    }

    // The stand-in of vykr that fails, as a solver that breaks down does.
    std::string failing_solver() {
        const std::string script = work + "/vykr_fails";
        write_text_file(script, "#!/bin/sh\necho '### solver broke down' > vykr.log\nexit 1\n");
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    InstallationFolder install;
    std::string project, work;
};

// --- Building the page ---

TEST_F(SolverPage, TheLinearPageShowsItsRowsPrefilledFromTheProject) {
    // An iterative solver, which a new project does not preselect, shows that the list
    // reads the project.
    set_key("ICFLAG", "1");
    EXPECT_EQ(show_solver_page(), 0);
    EXPECT_EQ(g_side_panel_kind, side_panel_solver);
    EXPECT_EQ(g_active_main_panel, stage_solver);
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(gtk_widget_get_parent(page()), g_work_hbox);
    for (const char* text :
         {"Solvertype", "Stress parameters", " ", "Compute", "Advanced options", "No results", "RUN"})
        EXPECT_TRUE(has_label(page(), text)) << text;
    EXPECT_EQ(list_entries(g_solver_type_combo),
              (std::vector<std::string>{"Cholesky: direct", "SICCG: sparse, iterative", "SORCG: sparse, iterative",
                                        "Pardiso: sparse, direct"}));
    EXPECT_EQ(list_entries(g_stress_criterion_combo),
              (std::vector<std::string>{"No calculation of reduced stresses", "von Mises stresses",
                                        "Principal stresses (Rankine)", "Tresca stresses"}));
    const std::vector<std::string> orders = list_entries(g_integration_order_combo);
    ASSERT_EQ(orders.size(), 10u);
    EXPECT_EQ(orders.front(), "In the corner nodes");
    EXPECT_EQ(orders.back(), "13 Gauss points");
    // ICFLAG 1; the example holds ISFLAG 1 and NINTO 2.
    EXPECT_EQ(active(g_solver_type_combo), 1);
    EXPECT_EQ(active(g_stress_criterion_combo), 1);
    EXPECT_EQ(active(g_integration_order_combo), 2);
    EXPECT_EQ(tooltip_of(find_button(page(), "RUN")), "Start solver");
    EXPECT_EQ(tooltip_of(find_button(page(), "Advanced options")), "Advanced options");
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), "Solver parameter for linear strengh determination");
    // The page writes nothing.
    EXPECT_FALSE(fs::exists(project + "/vyko2.txt"));
}

TEST_F(SolverPage, TheGermanPageUsesTheGermanTexts) {
    g_language = language_german;
    show_solver_page();
    for (const char* text :
         {"Solvertyp", "Spannungsparameter", "Berechne", "Erweiterte Optionen", "Keine Ergebnisse vorhanden"})
        EXPECT_TRUE(has_label(page(), text)) << text;
    EXPECT_EQ(list_entries(g_stress_criterion_combo).at(2), "Normalspannungs-Hypothese NH (Rankine)");
    EXPECT_EQ(list_entries(g_integration_order_combo).at(3), "3x3(x3) Gausspunkte");
    EXPECT_EQ(tooltip_of(find_button(page(), "RUN")), "Solver starten");
    EXPECT_EQ(g_shell.status.back(), "Solver Parameter fuer lineare Festigkeitsrechnung");
}

TEST_F(SolverPage, ExistingResultsAreAnnounced) {
    write_text_file(project + "/vyko2.txt", "old\n");
    show_solver_page();
    EXPECT_TRUE(has_label(page(), "ATTENTION: \nexisting results will be replaced"));
}

TEST_F(SolverPage, OpeningThePageAgainRebuildsItAndForgetsTheRenumbering) {
    show_solver_page();
    GtkWidget* first = page();
    g_node_sort_runs = 3;
    show_solver_page();
    EXPECT_NE(page(), first);
    EXPECT_EQ(g_side_panel_kind, side_panel_solver);
    EXPECT_EQ(g_node_sort_runs, 0);
    EXPECT_EQ(children_of(g_work_hbox).size(), 2u) << "the old page is gone";
}

TEST_F(SolverPage, TheSolverPageReplacesAnotherSidePanel) {
    show_preprocessor_panel();
    ASSERT_EQ(g_side_panel_kind, side_panel_preprocessor);
    show_solver_page();
    EXPECT_EQ(g_side_panel_kind, side_panel_solver);
    EXPECT_TRUE(has_label(page(), "Solvertype"));
}

TEST_F(SolverPage, TheMenuItemAndTheToolbarButtonOpenThePage) {
    GtkWidget* item = menu_item("Solver", "Solver");
    ASSERT_NE(item, nullptr);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    EXPECT_EQ(g_side_panel_kind, side_panel_solver);
    remove_side_panel();
    GtkWidget* button = main_toolbar_button("Solver");
    ASSERT_NE(button, nullptr);
    gtk_button_clicked(GTK_BUTTON(button));
    EXPECT_EQ(g_side_panel_kind, side_panel_solver);
    EXPECT_TRUE(has_label(page(), "RUN"));
}

// The note below the solver type: when to leave the direct solver.
const char* const english_solver_note =
    "Cholesky (direct) solves every model that is held. An iterative solver (SORCG) is the better choice only for a "
    "very large model whose direct solution needs more memory than the computer has.";
const char* const german_solver_note =
    "Cholesky (direkt) loest jedes gehaltene Modell. Ein iterativer Loeser (SORCG) ist die bessere Wahl nur fuer ein "
    "sehr grosses Modell, dessen direkte Loesung mehr Speicher braucht, als der Rechner hat.";
// The line below the note: why the Pardiso entry is greyed.
const char* const english_pardiso_reason =
    "Pardiso is not in the installed CalculiX; its direct solver SPOOLES computes in its place";
const char* const german_pardiso_reason =
    "Pardiso ist im installierten CalculiX nicht enthalten; dessen direkter Loeser SPOOLES rechnet an seiner Stelle";

// The example a new user solves first opens on the solver that the page's note advises.
TEST_F(SolverPage, TheFirstExampleOpensOnTheDirectSolverTheNoteAdvises) {
    show_solver_page();
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(has_label(page(), english_solver_note));
    const int chosen = active(g_solver_type_combo);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(list_entries(g_solver_type_combo).at(static_cast<std::size_t>(chosen)), "Cholesky: direct");
}

struct LanguageCase {
    const char* name;
    int language;
    std::vector<std::string> layout;
};

class SolverPageLanguage : public SolverPage, public ::testing::WithParamInterface<LanguageCase> {};

// The rows of the linear page from top to bottom, each widget of its kind in its place.
TEST_P(SolverPageLanguage, TheLinearPageHasItsRowsInOrder) {
    g_language = GetParam().language;
    show_solver_page();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(layout_of(page()), GetParam().layout);
}

// The note below the solver type breaks into lines within the page's width: on one
// line it would widen the page.
TEST_P(SolverPageLanguage, TheSolverNoteKeepsWithinThePage) {
    g_language = GetParam().language;
    show_solver_page();
    gtk_widget_show_all(g_main_window);
    process_events();
    GtkWidget* note = nullptr;
    for (GtkWidget* label : widgets_of(page(), GTK_TYPE_LABEL))
        if (std::string(gtk_label_get_text(GTK_LABEL(label))).rfind("Cholesky (", 0) == 0) note = label;
    ASSERT_NE(note, nullptr);
    int widest_other = 0;
    for (GtkWidget* child : children_of(page())) {
        GtkRequisition asked{};
        gtk_widget_size_request(child, &asked);
        if (child != note) widest_other = std::max(widest_other, asked.width);
    }
    GtkRequisition asked{};
    gtk_widget_size_request(note, &asked);
    EXPECT_LE(asked.width, widest_other) << "the note widens the page";
    EXPECT_GT(note->allocation.height, 2 * g_stress_criterion_combo->allocation.height) << "not broken into lines";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SolverPageLanguage,
    ::testing::Values(LanguageCase{"english",
                                   2,
                                   {"Solvertype", "[list]", english_solver_note, english_pardiso_reason, "--",
                                    "Stress parameters", " ", "[list]", "Compute", "[list]", "--", "[button]",
                                    "Advanced options", "--", "No results", "[button]", "RUN"}},
                      LanguageCase{"german",
                                   1,
                                   {"Solvertyp", "[list]", german_solver_note, german_pardiso_reason, "--",
                                    "Spannungsparameter", " ", "[list]", "Berechne", "[list]", "--", "[button]",
                                    "Erweiterte Optionen", "--", "Keine Ergebnisse vorhanden", "[button]", "RUN"}}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// The sensitivity of each entry of the solver list as its open list shows it.
std::vector<bool> offered_entries(GtkWidget* combo) {
    gtk_widget_show_all(g_main_window);
    process_events();
    gtk_combo_box_popup(GTK_COMBO_BOX(combo));
    process_events();
    std::vector<bool> offered;
    for (GList* menus = gtk_menu_get_for_attach_widget(combo); menus; menus = menus->next)
        for (GtkWidget* item : children_of(GTK_WIDGET(menus->data))) offered.push_back(gtk_widget_is_sensitive(item));
    gtk_combo_box_popdown(GTK_COMBO_BOX(combo));
    process_events();
    return offered;
}

// The installed CalculiX has no Pardiso: its entry is greyed, the line below the note
// says why, and a project that names it still shows it chosen.
TEST_P(SolverPageLanguage, ThePardisoEntryIsGreyedWithItsReason) {
    g_language = GetParam().language;
    set_key("ICFLAG", "3");
    show_solver_page();
    ASSERT_NE(g_solver_type_combo, nullptr);
    EXPECT_EQ(offered_entries(g_solver_type_combo), (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(
        has_label(page(), GetParam().language == language_german ? german_pardiso_reason : english_pardiso_reason));
    EXPECT_EQ(active(g_solver_type_combo), 3);
}

struct NotebookCase {
    const char* name;
    int type;
};

class SolverPageNotebook : public SolverPage, public ::testing::WithParamInterface<NotebookCase> {};

// The statistics page and the second view leave the notebook whenever the page is
// asked for, also for the types that get no page.
TEST_P(SolverPageNotebook, OpeningThePageTakesTheResultPagesAway) {
    const gint pages = gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook));
    g_statistics_page = gtk_vbox_new(FALSE, 0);
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), g_statistics_page, gtk_label_new("statistics"));
    g_statistics_page_shown = flag_on;
    g_second_view_page = gtk_hbox_new(FALSE, 0);
    gtk_notebook_append_page(GTK_NOTEBOOK(g_main_notebook), g_second_view_page, gtk_label_new("second view"));
    g_second_view_open = flag_on;
    g_simulation_type = GetParam().type;
    show_solver_page();
    EXPECT_EQ(g_statistics_page_shown, flag_off);
    EXPECT_EQ(g_second_view_open, flag_off);
    EXPECT_EQ(g_second_view_page, nullptr);
    EXPECT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_main_notebook)), pages);
}

INSTANTIATE_TEST_SUITE_P(Types, SolverPageNotebook,
                         ::testing::Values(NotebookCase{"linear", 1}, NotebookCase{"nonlinear", 2},
                                           NotebookCase{"free_vibration", 3}, NotebookCase{"static_temperature", 4}),
                         [](const ::testing::TestParamInfo<NotebookCase>& info) { return info.param.name; });

struct PreselectCase {
    const char* name;
    const char* key;
    const char* value;  // "" removes the key's line
    GtkWidget** list;
    int entry;  // -1: nothing chosen
};

class SolverPagePreselect : public SolverPage, public ::testing::WithParamInterface<PreselectCase> {};

TEST_P(SolverPagePreselect, TheListShowsTheEntryOfTheKey) {
    set_key(GetParam().key, GetParam().value);
    show_solver_page();
    ASSERT_NE(*GetParam().list, nullptr);
    EXPECT_EQ(active(*GetParam().list), GetParam().entry);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SolverPagePreselect,
    ::testing::Values(PreselectCase{"ninto_3_is_the_3x3_rule", "NINTO", "3", &g_integration_order_combo, 3},
                      PreselectCase{"ninto_5", "NINTO", "5", &g_integration_order_combo, 7},
                      PreselectCase{"ninto_7", "NINTO", "7", &g_integration_order_combo, 8},
                      PreselectCase{"ninto_13", "NINTO", "13", &g_integration_order_combo, 9},
                      PreselectCase{"ninto_6_is_the_corner_nodes", "NINTO", "6", &g_integration_order_combo, 0},
                      PreselectCase{"ninto_missing", "NINTO", "", &g_integration_order_combo, -1},
                      PreselectCase{"isflag_2", "ISFLAG", "2", &g_stress_criterion_combo, 2},
                      PreselectCase{"isflag_out_of_range", "ISFLAG", "7", &g_stress_criterion_combo, -1},
                      PreselectCase{"isflag_missing", "ISFLAG", "", &g_stress_criterion_combo, -1},
                      PreselectCase{"icflag_3", "ICFLAG", "3", &g_solver_type_combo, 3},
                      PreselectCase{"icflag_not_a_number", "ICFLAG", "x", &g_solver_type_combo, -1}),
    [](const ::testing::TestParamInfo<PreselectCase>& info) { return info.param.name; });

// --- The question for a simulation type ---

struct QuestionCase {
    const char* name;
    int entry;
    gint response;
    int type;         // g_simulation_type afterwards
    bool page;        // a page is built
    bool run_button;  // ... with a RUN button
    int entries;      // parameter fields of the page
    int redraws;      // redraws asked for by the question
};

class SolverPageQuestion : public SolverPage, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(SolverPageQuestion, TheChosenEntryGivesTheType) {
    const QuestionCase& c = GetParam();
    add_addons({"vykei", "vykther"});
    g_simulation_type = simulation_not_chosen;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialog)), std::string("Solver - parameters"));
        EXPECT_EQ(g_side_panel_kind, side_panel_solver_page) << "asking";
        return pick_entry(
            c.entry, {"--", "Linear strengh determination", "Free vibration analysis", "Static temperaturanalysis"},
            c.response)(dialog);
    }});
    const int redraws_before = g_shell.redraws;
    EXPECT_EQ(show_solver_page(), 0);
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(g_shell.status.front(), "No simulationtype chosen -> check solver parameter ");
    EXPECT_EQ(g_simulation_type, c.type);
    EXPECT_EQ(g_shell.redraws - redraws_before, c.redraws);
    EXPECT_EQ(g_side_panel_kind, side_panel_solver);
    EXPECT_EQ(children_of(g_work_hbox).size(), c.page ? 2u : 1u);
    if (!c.page) return;
    EXPECT_EQ(find_button(page(), "RUN") != nullptr, c.run_button);
    EXPECT_EQ(static_cast<int>(widgets_of(page(), GTK_TYPE_ENTRY).size()), c.entries);
    // The type is chosen for this session: the project's file learns it from a run.
    EXPECT_EQ(manage_value("SIMCASE"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SolverPageQuestion,
    ::testing::Values(QuestionCase{"dashes_leave_no_type", 0, GTK_RESPONSE_OK, 0, true, true, 0, 1},
                      QuestionCase{"linear", 1, GTK_RESPONSE_OK, 1, true, true, 0, 1},
                      QuestionCase{"third_entry_is_free_vibration", 2, GTK_RESPONSE_OK, 3, true, true, 5, 1},
                      QuestionCase{"fourth_entry_is_static_temperature", 3, GTK_RESPONSE_OK, 4, false, false, 0, 1},
                      QuestionCase{"cancel_leaves_no_type", 2, GTK_RESPONSE_CANCEL, 0, true, true, 0, 1},
                      QuestionCase{"closing_leaves_no_type_and_asks_for_nothing", 2, GTK_RESPONSE_DELETE_EVENT, 0, true,
                                   true, 0, 0}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

// The line that asks for a simulation type goes from the status bar once a type is
// chosen, by the solver page's question and by the dialog of its own; without a type
// it stays, and a line shown since (the linear page's own) stays too.
TEST_F(SolverPage, TheLineAskingForATypeGoesOnceATypeIsChosen) {
    const std::string asked = "No simulationtype chosen -> check solver parameter ";
    const struct {
        const char* name;
        bool dialog;  // the dialog of its own, else the solver page's question
        int entry;
        gint response;
        std::string shown;  // the status bar afterwards
    } rows[] = {
        {"free_vibration", false, 2, GTK_RESPONSE_OK, ""},
        {"linear", false, 1, GTK_RESPONSE_OK, "Solver parameter for linear strengh determination"},
        {"dashes", false, 0, GTK_RESPONSE_OK, asked},
        {"cancel", false, 2, GTK_RESPONSE_CANCEL, asked},
        {"dialog_free_vibration", true, 1, GTK_RESPONSE_OK, ""},
        {"dialog_cancel", true, 1, GTK_RESPONSE_CANCEL, "choose simulationtype"},
    };
    add_addons({"vykei"});
    // The window's own status bars, not the recording ones.
    install_gtk_user_interface();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        remove_side_panel();
        g_side_panel_kind = side_panel_none;
        g_simulation_type = simulation_not_chosen;
        push_status_text("Project loaded");
        ScriptedAnswers answers({pick_entry(row.entry, {}, row.response)});
        if (row.dialog)
            show_simulation_type_dialog();
        else
            show_solver_page();
        EXPECT_EQ(answers.answered(), 1u);
        EXPECT_EQ(status_text(), row.shown);
    }
}

TEST_F(SolverPage, WithoutAddonsOnlyTheLinearTypeIsOffered) {
    g_simulation_type = simulation_not_chosen;
    ScriptedAnswers answers({pick_entry(1, {"--", "Linear strengh determination"})});
    show_solver_page();
    EXPECT_EQ(g_simulation_type, simulation_linear_strength);
    EXPECT_TRUE(has_label(page(), "Compute"));
}

TEST_F(SolverPage, TheQuestionOfItsOwnNamesStaticTemperatureDifferently) {
    add_addons({"vykther"});
    ScriptedAnswers answers({pick_entry(2, {"--", "Linear strengh determination", "Static temperature analysis"})});
    ask_simulation_type(nullptr, nullptr);
    EXPECT_EQ(g_simulation_type, simulation_static_temperature);
}

TEST_F(SolverPage, TheNonlinearTypeGetsNoPageAndAnswersOneLaterOn) {
    g_simulation_type = simulation_nonlinear_strength;
    show_preprocessor_panel();
    EXPECT_EQ(show_solver_page(), 0);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(g_nonlinear_page_seen, flag_on);
    EXPECT_EQ(show_solver_page(), 1);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(children_of(g_work_hbox).size(), 1u) << "the side area stays empty";
}

// The project becomes a free-vibration project with its vibration keys.
void make_free_vibration_project(const std::string& project) {
    std::string text = read_text_file(project + "/vykmanage.txt");
    text.insert(text.find("DYNAMIC END"),
                "VIBRATION START\nMAXITEI\t100\nEIGNUM\t4\nEIGEPS\t1e-8\nEIGDIFF\t1e-6\nEIGSTEP\t10\nVIBRATION END\n");
    write_text_file(project + "/vykmanage.txt", text);
    g_simulation_type = simulation_free_vibration;
}

TEST_F(SolverPage, TheFreeVibrationPageIsPrefilledFromTheVibrationKeys) {
    make_free_vibration_project(project);
    show_solver_page();
    ASSERT_NE(page(), nullptr);
    EXPECT_NE(g_solver_type_combo, nullptr);
    EXPECT_EQ(g_stress_criterion_combo, nullptr);
    EXPECT_FALSE(has_label(page(), "Advanced options"));
    const SolverRunChoices choices = solver_page_choices();
    EXPECT_EQ(choices.parameter_fields, (std::array<std::string, 5>{"4", "1e-8", "1e-6", "10", "100"}));
    EXPECT_TRUE(has_label(page(), "Number of eigenvalues"));
}

// CalculiX's frequency step takes the number of eigenvalues and solves with its direct
// solver: the page offers what reaches vykei and shows the rest insensitive, each with
// its reason; the solver list stands at the direct solver whatever ICFLAG says, so the
// page runs as it opens.
TEST_F(SolverPage, TheFreeVibrationPageOffersOnlyWhatReachesTheAddon) {
    make_free_vibration_project(project);
    set_key("ICFLAG", "1");
    show_solver_page();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(active(g_solver_type_combo), 0);
    EXPECT_FALSE(gtk_widget_get_sensitive(g_solver_type_combo));
    EXPECT_EQ(tooltip_of(g_solver_type_combo), "The free vibration analysis computes with the direct solver");
    const struct {
        bool sensitive;
        const char* reason;
    } fields[5] = {
        {true, ""},
        {false, "CalculiX sets the accuracy of the eigenvalues itself; the value is only kept in vykmanage.txt"},
        {false, "CalculiX separates neighbouring eigenvalues itself; the value is only kept in vykmanage.txt"},
        {false, "CalculiX computes all eigenvalues in one step; the value is only kept in vykmanage.txt"},
        {false,
         "CalculiX limits the iterations of its eigenvalue solver itself; the value is only kept in "
         "vykmanage.txt"},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gtk_widget_get_sensitive(g_solver_param_entries[i]) == TRUE, fields[i].sensitive) << i;
        EXPECT_EQ(tooltip_of(g_solver_param_entries[i]), fields[i].reason) << i;
    }
    EXPECT_EQ(refusal_before_start(solver_page_choices()), "");
}

// A field the user cannot change never stops the run: a value the checks would refuse,
// or none at all, is shown as the full layout's default. The number of eigenvalues is
// the user's to mend; without a value it starts at the default too.
TEST_F(SolverPage, TheFreeVibrationFieldsStartWithValuesTheRunAccepts) {
    std::string text = manage_text();
    text.insert(text.find("DYNAMIC END"), "VIBRATION START\nMAXITEI\t-1\nEIGEPS\t0\nEIGSTEP\t5\nVIBRATION END\n");
    write_text_file(project + "/vykmanage.txt", text);
    g_simulation_type = simulation_free_vibration;
    show_solver_page();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(solver_page_choices().parameter_fields,
              (std::array<std::string, 5>{"5", "1e-06", "1e-06", "100", "10000"}));
    EXPECT_EQ(refusal_before_start(solver_page_choices()), "");
}

// Each entry of the free-vibration page shows its longest value whole, in both
// languages, in the main window as it opens.
TEST_F(SolverPage, TheFreeVibrationEntriesAreWideEnoughForTheirValues) {
    make_free_vibration_project(project);
    for (int language : {language_german, language_english}) {
        g_language = language;
        show_solver_page();
        ASSERT_NE(page(), nullptr);
        gtk_widget_show_all(g_main_window);
        process_events();
        for (GtkWidget* entry : g_solver_param_entries) {
            ASSERT_NE(entry, nullptr);
            for (const char* value : {"0.000001", "1e-06", "10000", gtk_entry_get_text(GTK_ENTRY(entry))}) {
                PangoLayout* layout = gtk_widget_create_pango_layout(entry, value);
                int text_width = 0, text_height = 0;
                pango_layout_get_pixel_size(layout, &text_width, &text_height);
                g_object_unref(layout);
                // The frame and the inner border of an entry take a few pixels on each side.
                EXPECT_GE(entry->allocation.width, text_width + 10) << "language " << language << ", value " << value;
            }
        }
    }
}

// --- The advanced options ---

// The fields of the options dialog in the order of the tree: node-sort count, CPUs,
// max. iterations, residuum, alpha, omega, out-of-core memory.
enum OptionEntry { sort_count, cpus, maxit, eps, ralpha, romega, dumpmax };

DialogAnswer fill_options(std::vector<std::pair<OptionEntry, std::string>> values, bool node_sort,
                          gint response = GTK_RESPONSE_OK) {
    return [=](GtkDialog* dialog) {
        EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialog)), std::string("Solver - options"));
        const std::vector<GtkWidget*> entries = widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY);
        EXPECT_EQ(entries.size(), 7u);
        if (entries.size() != 7u) return static_cast<gint>(GTK_RESPONSE_CANCEL);
        for (const auto& [entry, text] : values) gtk_entry_set_text(GTK_ENTRY(entries[entry]), text.c_str());
        if (node_sort) {
            GtkWidget* check = find_button(GTK_WIDGET(dialog), "Node sort");
            EXPECT_NE(check, nullptr);
            if (check) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), TRUE);
        }
        return response;
    };
}

TEST_F(SolverPage, AdvancedOptionsAreWrittenIntoTheManagementFile) {
    set_key("ICFLAG", "1");
    show_solver_page();
    std::vector<std::string> prefilled;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        for (GtkWidget* e : widgets_of(GTK_WIDGET(dialog), GTK_TYPE_ENTRY))
            prefilled.push_back(gtk_entry_get_text(GTK_ENTRY(e)));
        EXPECT_TRUE(has_label(GTK_WIDGET(dialog), "Number of node sorts:     "));
        EXPECT_TRUE(has_label(GTK_WIDGET(dialog), "Direct solver (Pardiso):"));
        return fill_options({{maxit, "500"}, {eps, "1E-9"}, {cpus, "2"}, {sort_count, "2"}}, true)(dialog);
    }});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "Advanced options")));
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(prefilled, (std::vector<std::string>{"1", "1", "10000", "1e-07", "0.0001", "1.1", "1000"}));
    EXPECT_EQ(manage_value("MAXIT"), "500");
    EXPECT_EQ(manage_value("EPS"), "1e-09");
    EXPECT_EQ(manage_value("ICORE"), "2");
    EXPECT_EQ(manage_value("SIMCASE"), "1");
    EXPECT_EQ(manage_value("ICFLAG"), "1");
    EXPECT_EQ(manage_value("NINTO"), "2");
    EXPECT_EQ(g_node_sort_runs, 2);
}

TEST_F(SolverPage, ARefusedFieldKeepsTheDialogOpenAndCancelWritesNothing) {
    show_solver_page();
    const std::string before = manage_text();
    ScriptedAnswers answers({fill_options({{eps, "1,5"}, {sort_count, "2"}}, true), fill_options({{eps, ".5"}}, false),
                             respond(GTK_RESPONSE_CANCEL)});
    show_advanced_solver_options(nullptr, nullptr);
    EXPECT_EQ(answers.answered(), 3u);
    ASSERT_GE(g_shell.status.size(), 2u);
    EXPECT_EQ(g_shell.status[g_shell.status.size() - 2], "Please insert floatingpoint at \"residuum\"");
    EXPECT_EQ(g_shell.status.back(), "Please insert number at \"residuum\"");
    EXPECT_EQ(manage_text(), before);
    EXPECT_EQ(g_node_sort_runs, 0);
}

TEST_F(SolverPage, ASecondOkTestsTheFirstFieldAgainAndPassedValuesAreStoredAtOnce) {
    show_solver_page();
    const std::string before = manage_text();
    std::int32_t maxit_kept = 0;
    ScriptedAnswers answers({fill_options({{maxit, "500"}, {eps, "1,5"}}, false),
                             [&](GtkDialog* dialog) {
                                 // The maximum passed before the residuum failed: it is
                                 // stored already, while the dialog asks again.
                                 maxit_kept = g_manage_settings.MAXIT;
                                 return fill_options({{maxit, "0"}, {eps, "1E-7"}}, false)(dialog);
                             },
                             respond(GTK_RESPONSE_CANCEL)});
    show_advanced_solver_options(nullptr, nullptr);
    EXPECT_EQ(answers.answered(), 3u);
    EXPECT_EQ(maxit_kept, 500);
    ASSERT_GE(g_shell.status.size(), 2u);
    EXPECT_EQ(g_shell.status[g_shell.status.size() - 2], "Please insert floatingpoint at \"residuum\"");
    EXPECT_EQ(g_shell.status.back(), "Please insert number at \"max. iterations\"");
    EXPECT_EQ(manage_text(), before) << "nothing is written before every field passed";
}

struct OptionsLayoutCase {
    const char* name;
    int language;
    const char* title;
    std::vector<std::string> layout;
};

class SolverOptionsLayout : public SolverPage, public ::testing::WithParamInterface<OptionsLayoutCase> {};

// The rows of the options dialog from top to bottom, each widget of its kind in its place.
TEST_P(SolverOptionsLayout, TheDialogHasItsRowsInOrder) {
    g_language = GetParam().language;
    std::string title;
    std::vector<std::string> layout;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        title = gtk_window_get_title(GTK_WINDOW(dialog));
        layout = layout_of(children_of(dialog->vbox).at(0));
        return static_cast<gint>(GTK_RESPONSE_CANCEL);
    }});
    show_advanced_solver_options(nullptr, nullptr);
    EXPECT_EQ(title, GetParam().title);
    EXPECT_EQ(layout, GetParam().layout);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SolverOptionsLayout,
    ::testing::Values(
        OptionsLayoutCase{"english",
                          2,
                          "Solver - options",
                          {"General:",
                           "[check]",
                           "Node sort",
                           "|",
                           "Number of node sorts:     ",
                           "[entry]",
                           "|",
                           "Warning: Repeated node sorts may produce worse numbering!",
                           "CPUs",
                           "[entry]",
                           "Number of CPUs to be used during calculation",
                           "--",
                           "Iterative solvers:",
                           "Max. iterations",
                           "[entry]",
                           "Important for huge FE structures",
                           "Residuum",
                           "[entry]",
                           "Sum of error to analytic result",
                           "alpha (SIC)",
                           "[entry]",
                           "Shift factor for partial Cholesky decomposition (recommended 0.0001 - 0.000001)",
                           "omega (SOR)",
                           "[entry]",
                           "Factor for successive overrelaxation (SOR) (recommended 0.8 - 1.2)",
                           "--",
                           "Direct solver (Pardiso):",
                           "[check]",
                           "OOC-memory /MB",
                           "[entry]",
                           "Memory used in out-of-core mode",
                           "",
                           "Swap directory",
                           "[folder]",
                           "Directory for swap-file used in out-of-core mode"}},
        OptionsLayoutCase{"german",
                          1,
                          "Solver - Optionen",
                          {"Allgemeines:",
                           "[check]",
                           "Umnummerierer",
                           "|",
                           "Anzahl an Umnummerierungen:   ",
                           "[entry]",
                           "|",
                           "Warnung: Mehrfaches Umnummerieren kann sich negativ auswirken!",
                           "CPUs",
                           "[entry]",
                           "Anzahl an CPUs, die verwendet werden sollen",
                           "--",
                           "Iterative Solver:",
                           "Max. Iterationen",
                           "[entry]",
                           "Wichtig bei grossen FE-Strukturen",
                           "Residuum",
                           "[entry]",
                           "Summe des Fehlers zum analytischen Ergebnis",
                           "alpha (SIC)",
                           "[entry]",
                           "Shift-Faktor bei unvollstaendiger Cholesky-Zerlegung (empfohlen 0.0001 - 0.000001)",
                           "omega (SOR)",
                           "[entry]",
                           "Faktor fuer Successive Overrelaxation (SOR) (empfohlen 0.8 - 1.2)",
                           "--",
                           "Direkter Solver (Pardiso):",
                           "[check]",
                           "OOC-Speicher /MB",
                           "[entry]",
                           "Speicher fuer out-of-core-Modus",
                           "",
                           "Auslagerungs-Verzeichnis",
                           "[folder]",
                           "Verzeichnis fuer die Auslagerungsdatei im out-of-core-Modus"}}),
    [](const ::testing::TestParamInfo<OptionsLayoutCase>& info) { return info.param.name; });

// --- The simulation-type dialog ---

TEST_F(SolverPage, TheTypeDialogOnTheProjectFolderWritesOnlyTheType) {
    add_addons({"vykei"});
    write_text_file(project + "/vyko2.txt", "old\n");
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(dialog)), std::string("simulationtype"));
        return pick_entry(1, {"linear strengh determination", "free vibration analysis"})(dialog);
    }});
    EXPECT_EQ(show_simulation_type_dialog(), 1);
    EXPECT_EQ(g_simulation_type, simulation_free_vibration);
    EXPECT_EQ(manage_value("SIMCASE"), "3");
    EXPECT_EQ(g_project_dir, project);
    EXPECT_TRUE(fs::exists(project + "/vyko2.txt"));
    EXPECT_EQ(g_shell.status.front(), "choose simulationtype");
}

TEST_F(SolverPage, TheTypeDialogOnAnotherFolderMovesACopyWithoutResults) {
    add_addons({"vykei", "vyktopo"});
    write_text_file(project + "/vyko2.txt", "old\n");
    write_text_file(project + "/vykr.log", "log\n");
    const std::string home = install.make_folder("new home");
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        pick_entry(2, {"linear strengh determination", "free vibration analysis", "topology optimation"})(dialog);
        return choose_folder(home)(dialog);
    }});
    show_simulation_type_dialog();
    EXPECT_EQ(g_project_dir, home);
    EXPECT_EQ(g_simulation_type, simulation_topology_optimisation);
    EXPECT_TRUE(fs::exists(home + "/vyki1.txt"));
    EXPECT_TRUE(fs::exists(home + "/vykr.log"));
    EXPECT_FALSE(fs::exists(home + "/vyko2.txt"));
    EXPECT_EQ(key_value(read_text_file(home + "/vykmanage.txt"), "SIMCASE"), "5");
    // The old project is as it was.
    EXPECT_TRUE(fs::exists(project + "/vyko2.txt"));
    EXPECT_EQ(key_value(read_text_file(project + "/vykmanage.txt"), "SIMCASE"), "1");
}

struct TypeDialogCase {
    const char* name;
    int language;
    int type;  // g_simulation_type when the dialog opens
    std::vector<std::string> addons;
    int active;  // entry active when it opens; -1 none
    const char* title;
    const char* label;
};

class SimulationTypeDialog : public SolverPage, public ::testing::WithParamInterface<TypeDialogCase> {};

// The dialog: the folder chooser, a separator, then the label beside the list of
// offered types, with the project's type active. Cancel changes nothing.
TEST_P(SimulationTypeDialog, OpensWithTheProjectsTypeActive) {
    const TypeDialogCase& c = GetParam();
    g_language = c.language;
    add_addons(c.addons);
    g_simulation_type = c.type;
    const std::string before = manage_text();
    std::string title;
    std::vector<std::string> layout;
    int active_entry = -2;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        title = gtk_window_get_title(GTK_WINDOW(dialog));
        for (GtkWidget* child : children_of(dialog->vbox)) {
            if (child == dialog->action_area) continue;
            // The chooser is seen as a whole: its inside is the toolkit's.
            if (GTK_IS_TABLE(child) && find_widget(child, GTK_TYPE_FILE_CHOOSER_WIDGET)) {
                layout.push_back("[chooser]");
                continue;
            }
            describe(child, layout);
        }
        active_entry = active(widgets_of(GTK_WIDGET(dialog), GTK_TYPE_COMBO_BOX_TEXT).back());
        return static_cast<gint>(GTK_RESPONSE_CANCEL);
    }});
    EXPECT_EQ(show_simulation_type_dialog(), 1);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(layout, (std::vector<std::string>{"[chooser]", "--", c.label, "[list]"}));
    EXPECT_EQ(active_entry, c.active);
    EXPECT_EQ(g_simulation_type, c.type);
    EXPECT_EQ(manage_text(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SimulationTypeDialog,
    ::testing::Values(
        TypeDialogCase{"linear", 2, 1, {"vykei"}, 0, "simulationtype", "simulationtype:    "},
        TypeDialogCase{
            "free_vibration_with_only_its_addon", 2, 3, {"vykei"}, 1, "simulationtype", "simulationtype:    "},
        TypeDialogCase{
            "topology_after_free_vibration", 2, 5, {"vykei", "vyktopo"}, 2, "simulationtype", "simulationtype:    "},
        TypeDialogCase{"no_type_leaves_nothing_active", 2, 0, {"vykei"}, -1, "simulationtype", "simulationtype:    "},
        TypeDialogCase{"german", 1, 1, {}, 0, "Simulationsart", "Simulationsart:    "}),
    [](const ::testing::TestParamInfo<TypeDialogCase>& info) { return info.param.name; });

// --- Runs from the page ---

TEST_F(SolverPage, RunFromThePageBringsResultsThatTheCornerNodeStressesShowInLegendColours) {
    show_solver_page();
    // Integration order 2 and Tresca stresses, chosen on the page.
    gtk_combo_box_set_active(GTK_COMBO_BOX(g_stress_criterion_combo), 3);
    std::string start_text;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        start_text = label_texts(GTK_WIDGET(dialog)).at(0);
        return static_cast<gint>(GTK_RESPONSE_OK);
    }});
    g_o8_stresses_state = o8_stresses_loaded;
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    EXPECT_EQ(
        start_text,
        "Start calculation\nby pushing the OK button.\n\nThe window shuts down,\nafter the calculation has finished.");
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), "Vyk: Calculation finished!");
    for (const char* name : result_names) EXPECT_TRUE(fs::exists(project + "/" + name)) << name;
    EXPECT_EQ(read_text_file(project + "/vyki3.txt"), "2 0 3\n");
    EXPECT_EQ(manage_value("ISFLAG"), "3");
    EXPECT_EQ(shown_message_boxes(), 0) << "the start box is closed";
    EXPECT_TRUE(has_label(page(), "ATTENTION: \nexisting results will be replaced"));
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_stale) << "the new stresses are read at the next display";

    // Corner-node stresses: the eleven bands in colours that nothing else uses.
    for (int band = 0; band <= 11; ++band) {
        g_band_color_red[band] = band / 11.0f;
        g_band_color_green[band] = 0.2f;
        g_band_color_blue[band] = 1.0f - band / 11.0f;
    }
    // The result list of the postprocessor offers the run's load case.
    choose_result_loadcase(1);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_stress_corner_item), TRUE);
    EXPECT_EQ(g_display_mode, display_stress_corner_nodes);
    process_events();
    ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
    const int width = g_main_gl_widget->allocation.width, height = g_main_gl_widget->allocation.height;
    ASSERT_TRUE(render_main_view(width, height));
    const Pixels pixels = read_back_buffer(width, height);
    EXPECT_EQ(g_o8_stresses_state, o8_stresses_loaded);
    // A band colour has green 51 and red and blue adding up to 255; shading between
    // bands keeps that. Count such pixels right of the legend, where the model lies.
    long banded = 0;
    std::vector<bool> bands_seen(12, false);
    for (int y = 0; y < height; ++y)
        for (int x = width / 4; x < width; ++x) {
            const unsigned char* p = &pixels[3 * (static_cast<std::size_t>(y) * width + x)];
            if (std::abs(p[1] - 51) > 2 || std::abs(p[0] + p[2] - 255) > 4) continue;
            ++banded;
            bands_seen[static_cast<std::size_t>((p[0] * 11 + 127) / 255)] = true;
        }
    EXPECT_GT(banded, 2000) << "the beam in band colours";
    int distinct = 0;
    for (bool seen : bands_seen) distinct += seen;
    EXPECT_GE(distinct, 4) << "the stresses spread over several bands";
}

// A project that names Pardiso runs with the solver that stands in for it, and the
// window says which one ran.
TEST_F(SolverPage, ARunChosenAsPardisoSaysWhichSolverRan) {
    set_key("ICFLAG", "3");
    show_solver_page();
    ASSERT_EQ(active(g_solver_type_combo), 3);
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), "Vyk: Calculation finished! Computed with SPOOLES instead of PARDISO");
    EXPECT_EQ(manage_value("ICFLAG"), "3");
}

// The cantilever held along x at one node only: the solver refuses it and the
// status bar shows its reason, not a status number.
TEST_F(SolverPage, AModelThatIsNotHeldIsRefusedWithTheSolversReason) {
    for (const char* name : result_names) write_text_file(project + "/" + name, std::string("old ") + name + "\n");
    write_text_file(project + "/vyki2.txt", "2 1 0 0 0 0 Lastfall_1\n1 1 2 0.000000\n99 2 1 -100.000000\n");
    show_solver_page();
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(),
              "Calculation failed: vykr: ### The model is not held: load along y but no support along it");
    for (const char* name : result_names)
        EXPECT_EQ(read_text_file(project + "/" + name), std::string("old ") + name + "\n") << name;
}

// A run that lacks the material or the load case sends the user there, not to a
// "wrong" management file or a missing file of the project folder.
TEST_F(SolverPage, ARunWithoutMaterialOrLoadCaseSaysWhatIsMissing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* box;  // the text of the box after the start box, or "" for none
        const char* status;
    };
    const Case cases[] = {
        {"no_material", [this] { set_key("NEG", "0"); }, "Definition of material wrong!\nLook at statusbar.",
         "No material defined!"},
        {"no_load_case",
         [this] {
             fs::remove(project + "/vyki2.txt");
             fs::remove(project + "/vyki5.txt");
             set_key("LOADCASE", "0");
         },
         "", "There is no loadcase! Please create one first (Preprocessor: Add)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(project);
        fs::copy(std::string(VYK_SOURCE_DIR) + "/examples/cantilever", project);
        c.prepare();
        show_solver_page();
        g_shell.status.clear();
        std::vector<std::string> boxes;
        const DialogAnswer note = [&boxes](GtkDialog* dialog) {
            std::string text;
            for (const std::string& line : label_texts(GTK_WIDGET(dialog))) text += line;
            boxes.push_back(text);
            return static_cast<gint>(GTK_RESPONSE_OK);
        };
        {
            ScriptedAnswers answers({note, note});
            gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
        }
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.front().find("Start calculation"), std::string::npos) << boxes.front();
        // The box's text, then its button.
        EXPECT_EQ(boxes.size() > 1 ? boxes[1] : std::string(), *c.box ? std::string(c.box) + "OK" : std::string());
        for (const std::string& box : boxes) EXPECT_EQ(box.find("vykmanage.txt wrong"), std::string::npos) << box;
        EXPECT_NE(std::find(g_shell.status.begin(), g_shell.status.end(), c.status), g_shell.status.end())
            << (g_shell.status.empty() ? "" : g_shell.status.back());
        for (const std::string& line : g_shell.status) EXPECT_EQ(line.find("is missing"), std::string::npos) << line;
    }
}

TEST_F(SolverPage, AFailingSolverWithoutALogLineIsReportedByItsStatus) {
    const std::string script = work + "/vykr_silent";
    write_text_file(script, "#!/bin/sh\nexit 3\n");
    fs::permissions(script, fs::perms::owner_all);
    set_solver_page_run_setup({work, script, VYKH_PROGRAM, ""});
    show_solver_page();
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    ASSERT_FALSE(g_shell.status.empty());
    // Its status speaks for it, and no log of an earlier run is taken for its own.
    EXPECT_EQ(g_shell.status.back(),
              "Calculation failed: vykr_silent ended with status 3, its log vykr.log was not written");
}

TEST_F(SolverPage, AFailingSolverLeavesTheOldResultsAndSaysSoOnTheStatusBar) {
    for (const char* name : result_names) write_text_file(project + "/" + name, std::string("old ") + name + "\n");
    set_solver_page_run_setup({work, failing_solver(), VYKH_PROGRAM, ""});
    show_solver_page();
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    for (const char* name : result_names)
        EXPECT_EQ(read_text_file(project + "/" + name), std::string("old ") + name + "\n") << name;
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), "Calculation failed: vykr_fails: ### solver broke down");
    EXPECT_EQ(shown_message_boxes(), 0);
    // The real status bar of the window shows it too.
    install_gtk_user_interface();
    show_solver_page();
    ScriptedAnswers again({respond(GTK_RESPONSE_OK)});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    EXPECT_EQ(status_text(), "Calculation failed: vykr_fails: ### solver broke down");
}

// A reason longer than the status bar shows (vykr's refusal of an iterative solution
// whose reactions miss the loads): the bar gets its headline on one line, an error box
// the whole reason, and the solver's log keeps it.
TEST_F(SolverPage, AFailureTooLongForTheStatusBarShowsItsWholeReasonInAnErrorBox) {
    const std::string reason =
        "### The iterative solution is not accurate enough: reactions and loads along z do not balance "
        "(-0.723985 / 0); the direct solver (\"Cholesky: direct\", -choly) solves without iterations";
    const std::string script = work + "/vykr";
    write_text_file(script, "#!/bin/sh\n[ \"$1\" = -t ] && exit 0\necho '" + reason + "' > vykr.log\nexit 4\n");
    fs::permissions(script, fs::perms::owner_all);
    set_solver_page_run_setup({work, script, VYKH_PROGRAM, ""});
    install_gtk_user_interface();
    show_solver_page();
    std::vector<std::string> boxes;
    {
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK), [&boxes](GtkDialog* dialog) {
                                     std::string text;
                                     for (const std::string& line : label_texts(GTK_WIDGET(dialog))) text += line;
                                     boxes.push_back(text);
                                     return static_cast<gint>(GTK_RESPONSE_OK);
                                 }});
        gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
        EXPECT_EQ(answers.unexpected(), 0);
    }
    const std::string whole = "Calculation failed: vykr: " + reason;
    const std::string line = "Calculation failed: vykr: ### The iterative solution is not accurate enough ...";
    EXPECT_EQ(status_text(), line);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], whole + "OK") << "the box's text, then its button";
    EXPECT_EQ(read_text_file(work + "/vykr.log"), reason + "\n");
}

TEST_F(SolverPage, ClosingTheStartBoxChangesNothing) {
    const std::string manage = manage_text();
    const std::string parameters = read_text_file(project + "/vyki3.txt");
    show_solver_page();
    gtk_combo_box_set_active(GTK_COMBO_BOX(g_stress_criterion_combo), 3);
    ScriptedAnswers answers({respond(GTK_RESPONSE_DELETE_EVENT)});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(manage_text(), manage);
    EXPECT_EQ(read_text_file(project + "/vyki3.txt"), parameters);
    EXPECT_TRUE(work_holds_only_settings());
    EXPECT_EQ(shown_message_boxes(), 0);
}

TEST_F(SolverPage, SeveralLoadCasesAreRefusedBeforeTheStartBox) {
    set_key("LOADCASE", "2");
    show_solver_page();
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    EXPECT_EQ(answers.answered(), 1u) << "only the error box";
    EXPECT_TRUE(work_holds_only_settings());
}

// What the free-vibration run refuses is refused before the start box asks: the
// status bar says why, no box opens, nothing reaches the working folder.
TEST_F(SolverPage, TheFreeVibrationPageRefusesBeforeItAsksToStart) {
    make_free_vibration_project(project);
    struct Case {
        const char* name;
        int solver;
        const char* eigstep;
        const char* status;
    };
    const Case cases[] = {
        {"iterative_solver", 1, "10", "Free vibration analysis runs only with \"Cholesky: direct\""},
        {"step_at_the_limit", 0, "5", "EIGSTEP (step of eigenvalue calculation) must be above 5"},
        {"step_not_a_number", 0, "x", "EIGSTEP (step of eigenvalue calculation) must be above 5"},
        {"empty_field", 0, "", "Please fill in all five solver parameters"},
    };
    for (const Case& c : cases) {
        show_solver_page();
        ASSERT_NE(page(), nullptr);
        gtk_combo_box_set_active(GTK_COMBO_BOX(g_solver_type_combo), c.solver);
        gtk_entry_set_text(GTK_ENTRY(g_solver_param_entries[3]), c.eigstep);
        g_shell.status.clear();
        ScriptedAnswers answers({});
        gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
        EXPECT_EQ(answers.titles().size(), 0u) << c.name << ": no start box";
        ASSERT_FALSE(g_shell.status.empty()) << c.name;
        EXPECT_EQ(g_shell.status.back(), c.status) << c.name;
        EXPECT_TRUE(work_holds_only_settings()) << c.name;
    }
}

// --- A run cancelled behind its box ---

// Every file of a folder with its bytes.
std::map<std::string, std::string> folder_bytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = read_text_file(entry.path().string());
    return files;
}

// A button press and release on the GL area and a key press on the main window, as
// the X server would deliver them.
void put_user_input() {
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(g_main_gl_widget->window));
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = 20;
        event->button.y = 20;
        event->button.button = 1;
        event->button.device = gdk_device_get_core_pointer();
        gdk_event_put(event);
        gdk_event_free(event);
    }
    GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
    key->key.window = GDK_WINDOW(g_object_ref(g_main_window->window));
    key->key.time = GDK_CURRENT_TIME;
    key->key.keyval = GDK_space;
    gdk_event_put(key);
    gdk_event_free(key);
}

// What the run's box and the window show while the stand-in runs, gathered by a timer
// of the main loop, which keeps running inside the run.
struct RunObservation {
    std::string title, cancel_label, elapsed_prefix;
    int ticks = 0;
    int stage = 0;
    bool box_seen = false, name_seen = false, elapsed_seen = false, last_line_seen = false;
    int exposes = 0, exposes_before_resize = 0;
    int new_width = 0;  // the GL area's width before the resize
    bool redrawn_during_run = false;
    int presses_reaching_window = 0;
    bool still_running_after_input = false;
    gint64 cancel_clicked_at = 0;
};

// Every event of a widget passes its "event" signal first, before its own handlers.
gboolean count_events(GtkWidget*, GdkEvent* event, gpointer data) {
    RunObservation& seen = *static_cast<RunObservation*>(data);
    if (event->type == GDK_EXPOSE) ++seen.exposes;
    if (event->type == GDK_BUTTON_PRESS || event->type == GDK_KEY_PRESS) ++seen.presses_reaching_window;
    return FALSE;
}

gboolean observe_run(gpointer data) {
    RunObservation& seen = *static_cast<RunObservation*>(data);
    ++seen.ticks;
    GtkWidget* box = shown_window(seen.title);
    if (seen.stage == 0 && box && has_label(box, "step 2")) {
        seen.box_seen = true;
        seen.last_line_seen = true;
        seen.name_seen = has_label(box, seen.title);
        for (const std::string& text : label_texts(box))
            if (text.rfind(seen.elapsed_prefix, 0) == 0 && text.size() > seen.elapsed_prefix.size() + 2)
                seen.elapsed_seen = true;
        // A resize asks for a new frame of the GL area while the program still runs.
        seen.exposes_before_resize = seen.exposes;
        seen.new_width = g_main_gl_widget->allocation.width;
        gtk_window_resize(GTK_WINDOW(g_main_window), g_main_window->allocation.width + 80,
                          g_main_window->allocation.height + 60);
        seen.stage = 1;
    } else if (seen.stage == 1 && seen.exposes > seen.exposes_before_resize &&
               g_main_gl_widget->allocation.width > seen.new_width) {
        seen.redrawn_during_run = true;
        put_user_input();
        seen.stage = 2;
    } else if (seen.stage >= 2 && seen.stage < 12) {
        // Ten ticks for the input to be dispatched (to the box that holds the grab).
        ++seen.stage;
        return TRUE;
    }
    // The fallback (at least 40 s of ticks) only ends a run whose box never showed its log.
    if (seen.stage >= 12 || seen.ticks > 2000) {
        seen.still_running_after_input = box != nullptr;
        seen.cancel_clicked_at = g_get_monotonic_time();
        if (GtkWidget* cancel = box ? find_button(box, seen.cancel_label) : nullptr)
            gtk_button_clicked(GTK_BUTTON(cancel));
        return FALSE;
    }
    return TRUE;
}

TEST_F(SolverPage, ACancelledRunKeepsTheWindowAliveEndsItsWholeGroupAndLeavesTheProjectAsItWas) {
    // The stand-in writes two log lines, starts a grandchild that ignores SIGTERM and
    // sleeps: only the end of its whole group ends the run.
    const std::string standin = install.make_folder("standin");
    write_text_file(standin + "/vykr",
                    "#!/bin/sh\n"
                    "echo $$ > \"$(dirname \"$0\")/leader.pid\"\n"
                    "echo 'step 1' > vykr.log\n"
                    "(trap '' TERM; exec sleep 60) &\n"
                    "echo $! > \"$(dirname \"$0\")/grandchild.pid\"\n"
                    "echo 'step 2' >> vykr.log\n"
                    "sleep 60\n");
    fs::permissions(standin + "/vykr", fs::perms::owner_all);
    set_solver_page_run_setup({work, standin + "/vykr", VYKH_PROGRAM, ""});
    write_text_file(project + "/vyko2.txt", "old results\n");
    struct Case {
        int language;
        const char* cancel;
        const char* elapsed;
        const char* status;
    };
    for (const Case& c : {Case{language_english, "Cancel", "Elapsed: ", "vykr cancelled"},
                          Case{language_german, "Abbrechen", "Laufzeit: ", "vykr abgebrochen"}}) {
        g_language = c.language;
        show_solver_page();
        gtk_widget_show_all(g_main_window);
        process_events();
        // A choice unlike the project's: the run writes it into the project before the solver starts.
        gtk_combo_box_set_active(GTK_COMBO_BOX(g_stress_criterion_combo), 3);
        const std::map<std::string, std::string> before = folder_bytes(project);
        RunObservation seen;
        seen.title = "vykr";
        seen.cancel_label = c.cancel;
        seen.elapsed_prefix = c.elapsed;
        const gulong frames = g_signal_connect(g_main_gl_widget, "event", G_CALLBACK(count_events), &seen);
        const gulong keys = g_signal_connect(g_main_window, "event", G_CALLBACK(count_events), &seen);
        const guint observer = g_timeout_add(20, observe_run, &seen);
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
        end_watch(observer);
        const double cancel_seconds = (g_get_monotonic_time() - seen.cancel_clicked_at) / 1e6;

        EXPECT_TRUE(seen.box_seen) << c.status;
        EXPECT_TRUE(seen.name_seen) << c.status;
        EXPECT_TRUE(seen.elapsed_seen) << c.status;
        EXPECT_TRUE(seen.last_line_seen) << c.status;
        EXPECT_TRUE(seen.redrawn_during_run)
            << c.status << ": " << seen.exposes << " frames, GL area " << g_main_gl_widget->allocation.width
            << " wide, " << seen.new_width << " before";
        EXPECT_TRUE(seen.still_running_after_input) << c.status << ": input to the window must not end the run";
        // Cancel does not wait for the stand-in's 60 s: the bound leaves a busy machine room
        // for the second of grace and the end of the group.
        EXPECT_LT(cancel_seconds, 20.0) << c.status;
        ASSERT_FALSE(g_shell.status.empty());
        EXPECT_EQ(g_shell.status.back(), c.status);
        EXPECT_EQ(shown_message_boxes(), 0) << "the start box is closed";
        EXPECT_EQ(shown_window("vykr"), nullptr) << "the run's box is closed";

        const long leader = std::atol(read_text_file(standin + "/leader.pid").c_str());
        ASSERT_GT(leader, 1);
        // The grandchild that ignores SIGTERM had started, and is gone with the rest.
        EXPECT_GT(std::atol(read_text_file(standin + "/grandchild.pid").c_str()), 1);
        const std::vector<std::string> left = live_processes(leader);
        EXPECT_TRUE(left.empty()) << c.status << ": " << (left.empty() ? "" : left.front());
        EXPECT_EQ(folder_bytes(project), before) << c.status << ": the project is as it was";

        // The clicks and keys made during the run were refused, not replayed now.
        process_events();
        EXPECT_EQ(seen.presses_reaching_window, 0) << c.status;
        // Without the box the same input reaches the window.
        put_user_input();
        process_events();
        EXPECT_GT(seen.presses_reaching_window, 0) << c.status;
        g_signal_handler_disconnect(g_main_gl_widget, frames);
        g_signal_handler_disconnect(g_main_window, keys);
    }
}

// The visible top-level windows of the program (menus and tips are pop-ups).
int shown_top_level_windows() {
    int n = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_WINDOW(w->data)->type == GTK_WINDOW_TOPLEVEL && gtk_widget_get_visible(GTK_WIDGET(w->data))) ++n;
    g_list_free(windows);
    return n;
}

// What a run of the check and the compute pass shows, gathered by a timer of the main
// loop; Cancel is clicked once the box shows the log line of the pass `cancel_in`.
struct PassesObservation {
    std::string cancel_in;
    int ticks = 0;
    int boxes = 0;         // different run boxes seen
    int most_windows = 0;  // visible top-level windows at once while a box was up
    double elapsed_at_cancel = -1;
    bool clicked = false;
};

gboolean observe_passes(gpointer data) {
    PassesObservation& seen = *static_cast<PassesObservation*>(data);
    GtkWidget* box = shown_window("vykr");
    if (box) {
        if (!g_object_get_data(G_OBJECT(box), "counted")) {
            g_object_set_data(G_OBJECT(box), "counted", box);
            ++seen.boxes;
        }
        seen.most_windows = std::max(seen.most_windows, shown_top_level_windows());
        if (has_label(box, "pass " + seen.cancel_in)) {
            for (const std::string& text : label_texts(box))
                if (text.rfind("Elapsed: ", 0) == 0) seen.elapsed_at_cancel = std::atof(text.c_str() + 9);
            if (GtkWidget* cancel = find_button(box, "Cancel")) {
                gtk_button_clicked(GTK_BUTTON(cancel));
                seen.clicked = true;
            }
            return FALSE;
        }
    }
    // The fallback (at least 60 s of ticks) only ends a run whose box never showed the pass.
    return ++seen.ticks < 3000;
}

// The check and the compute pass are one run for the user: one box from RUN to the end
// (its clock running on), the start box gone while it is up, and Cancel ends either pass.
TEST_F(SolverPage, BothPassesRunBehindOneBoxThatCancelsEither) {
    const std::string standin = install.make_folder("standin");
    show_solver_page();
    gtk_widget_show_all(g_main_window);
    process_events();
    const std::map<std::string, std::string> before = folder_bytes(project);
    for (const char* pass : {"-t", "-c"}) {
        // The check pass ends by itself after a second when the compute pass is to be cancelled.
        write_text_file(standin + "/vykr",
                        std::string("#!/bin/sh\n"
                                    "echo $$ > \"$(dirname \"$0\")/leader.pid\"\n"
                                    "echo \"pass $1\" > vykr.log\n"
                                    "if [ \"$1\" != ") +
                            pass + " ]; then sleep 1; exit 0; fi\nsleep 60\n");
        fs::permissions(standin + "/vykr", fs::perms::owner_all);
        set_solver_page_run_setup({work, standin + "/vykr", VYKH_PROGRAM, ""});
        PassesObservation seen;
        seen.cancel_in = pass;
        const guint observer = g_timeout_add(20, observe_passes, &seen);
        ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
        gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
        end_watch(observer);

        EXPECT_TRUE(seen.clicked) << pass;
        EXPECT_EQ(seen.boxes, 1) << pass << ": one box for both passes";
        EXPECT_EQ(seen.most_windows, 2) << pass << ": the main window and the run's box, nothing left behind";
        if (std::string(pass) == "-c") {
            EXPECT_GE(seen.elapsed_at_cancel, 0.9) << "the clock runs from RUN";
        }
        ASSERT_FALSE(g_shell.status.empty());
        EXPECT_EQ(g_shell.status.back(), "vykr cancelled") << pass;
        EXPECT_EQ(shown_window("vykr"), nullptr) << pass;
        EXPECT_EQ(shown_top_level_windows(), 1) << pass;
        EXPECT_TRUE(live_processes(std::atol(read_text_file(standin + "/leader.pid").c_str())).empty()) << pass;
        EXPECT_EQ(folder_bytes(project), before) << pass;
    }
}

// RUN pressed again while the start box asks (a press that waited in the queue of a
// busy machine) starts no second run: the first box is answered, the first run ends as
// it would, and the status bar says why the second press did nothing.
TEST_F(SolverPage, RunPressedAgainDuringARunStartsNoSecondOne) {
    set_solver_page_run_setup({work, failing_solver(), VYKH_PROGRAM, ""});
    show_solver_page();
    ScriptedAnswers answers({[&](GtkDialog*) {
        gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
        return static_cast<gint>(GTK_RESPONSE_OK);
    }});
    gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
    EXPECT_EQ(answers.unexpected(), 0) << "a second start box came";
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_NE(std::find(g_shell.status.begin(), g_shell.status.end(), "A calculation is already running"),
              g_shell.status.end());
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), "Calculation failed: vykr_fails: ### solver broke down");
    EXPECT_EQ(shown_message_boxes(), 0);
}

// The start box offers Cancel beside OK in the window's language; Cancel and Escape
// both leave the project as it was, and the status bar says so.
TEST_F(SolverPage, TheStartBoxCancelsByItsButtonOrByEscapeAndSaysSo) {
    const struct {
        const char* name;
        int language;
        gint answer;  // Cancel answers GTK_RESPONSE_CANCEL, Escape GTK_RESPONSE_DELETE_EVENT
        const char* cancel;
        const char* said;
    } rows[] = {
        {"Cancel", language_english, GTK_RESPONSE_CANCEL, "Cancel", "Calculation cancelled - nothing changed"},
        {"Escape", language_english, GTK_RESPONSE_DELETE_EVENT, "Cancel", "Calculation cancelled - nothing changed"},
        {"Abbrechen", language_german, GTK_RESPONSE_CANCEL, "Abbrechen", "Berechnung abgebrochen - nichts geaendert"},
    };
    const auto project_files = [this] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(project))
            files[entry.path().filename().string()] = read_text_file(entry.path().string());
        return files;
    };
    const auto before = project_files();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        g_language = row.language;
        show_solver_page();
        g_shell.status.clear();
        bool offered = false;
        {
            ScriptedAnswers answers({[&](GtkDialog* dialog) {
                offered = find_button(GTK_WIDGET(dialog), "OK") && find_button(GTK_WIDGET(dialog), row.cancel);
                return row.answer;
            }});
            gtk_button_clicked(GTK_BUTTON(find_button(page(), "RUN")));
            EXPECT_EQ(answers.answered(), 1u);
        }
        EXPECT_TRUE(offered);
        ASSERT_FALSE(g_shell.status.empty());
        EXPECT_EQ(g_shell.status.back(), row.said);
        EXPECT_EQ(shown_message_boxes(), 0);
        EXPECT_EQ(project_files(), before);
        EXPECT_TRUE(work_holds_only_settings());
    }
    g_language = language_english;
}

TEST_F(SolverPage, AStartBoxAnsweredWithOkStaysUntilTheRunCloses) {
    ScriptedAnswers answers({respond(GTK_RESPONSE_OK)});
    EXPECT_TRUE(user_interface().ask_solver_start("Start calculation"));
    EXPECT_EQ(shown_message_boxes(), 1);
    user_interface().close_solver_start_box();
    EXPECT_EQ(shown_message_boxes(), 0);
    // Closing twice does no harm.
    user_interface().close_solver_start_box();
}

}  // namespace
