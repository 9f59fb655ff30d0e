// The Help menu's dialogs: texts in both languages, and each dialog destroyed
// exactly once whether its button or its window frame closes it.
#include "dialog_test_support.h"

#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/shell/help_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class HelpDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        start_dialog_tests();
        install_recording_interface();
        reset_project_paths();
        g_project_dir.clear();
        g_project_open = flag_off;
        g_simulation_type = simulation_linear_strength;
        g_language = language_english;
    }
    InstallationFolder install;
};

int g_destroyed = 0;

void count_destroy(GtkWidget*, gpointer) { ++g_destroyed; }

// Counts the destruction of the dialog, then clicks the button with `text`.
DialogAnswer count_and_click(const std::string& text) {
    return [text](GtkDialog* dialog) {
        g_signal_connect(G_OBJECT(dialog), "destroy", G_CALLBACK(count_destroy), nullptr);
        GtkWidget* button = find_button(GTK_WIDGET(dialog), text);
        EXPECT_NE(button, nullptr) << text;
        if (button) gtk_button_clicked(GTK_BUTTON(button));
        return static_cast<gint>(GTK_RESPONSE_NONE);
    };
}

DialogAnswer count_and_close(std::vector<std::string>* labels = nullptr) {
    return [labels](GtkDialog* dialog) {
        g_signal_connect(G_OBJECT(dialog), "destroy", G_CALLBACK(count_destroy), nullptr);
        if (labels) *labels = label_texts(GTK_WIDGET(dialog));
        return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
    };
}

TEST_F(HelpDialogs, ProjectInformationIsDestroyedOnceByOkOrFrame) {
    for (bool by_button : {true, false}) {
        g_destroyed = 0;
        ScriptedAnswers answers({by_button ? count_and_click("OK") : count_and_close()});
        on_menu_project_information(nullptr, nullptr);
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Project information"});
        EXPECT_EQ(g_destroyed, 1) << by_button;
        EXPECT_EQ(g_project_info_dialog, nullptr);
    }
}

TEST_F(HelpDialogs, ProjectInformationOfTheCurrentFolder) {
    const std::string folder = install.make_folder("cantilever", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
    g_project_dir = folder;
    g_project_open = flag_on;
    point_project_paths_at_folder();
    write_text_file(folder + "/vyko2.txt", "results");
    g_language = language_german;
    std::vector<std::vector<std::string>> table;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Projektinformationen");
        EXPECT_TRUE(has_label(GTK_WIDGET(dialog), folder));
        table = table_rows(find_widget(GTK_WIDGET(dialog), GTK_TYPE_TABLE));
        return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
    }});
    on_menu_project_information(nullptr, nullptr);
    const std::vector<std::vector<std::string>> expected = {{"Analyse: ", "Lineare Festigkeitsrechnung"},
                                                            {"Anzahl Knoten: ", "99"},
                                                            {"Anzahl Elemente: ", "40"},
                                                            {"Material: ", "?"},
                                                            {"Ergebnisse: ", "vorhanden"}};
    EXPECT_EQ(table, expected);
}

TEST_F(HelpDialogs, WithoutAProjectThePanelShowsUnknownValues) {
    std::vector<std::vector<std::string>> table;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        table = table_rows(find_widget(GTK_WIDGET(dialog), GTK_TYPE_TABLE));
        return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
    }});
    on_menu_project_information(nullptr, nullptr);
    const std::vector<std::vector<std::string>> expected = {{"Analysis: ", "Linear strength determination"},
                                                            {"Number of nodes: ", "?"},
                                                            {"Number of elements: ", "?"},
                                                            {"Material: ", "?"},
                                                            {"Results: ", "--"}};
    EXPECT_EQ(table, expected);
}

struct HelpOptionsRow {
    int language;
    std::vector<std::string> buttons;
};

TEST_F(HelpDialogs, HelpOptionsKeepTheirGermanTitle) {
    const HelpOptionsRow rows[] = {
        {1, {"Videohandbuch", "Benutzerhandbuch", "Theoriehandbuch", "Elementbibliothek", "Abbrechen"}},
        {2, {"Video manual", "User manual", "Theory manual", "Element library", "Cancel"}},
    };
    for (const HelpOptionsRow& row : rows) {
        g_language = row.language;
        g_destroyed = 0;
        std::vector<std::string> labels;
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            labels = label_texts(GTK_WIDGET(dialog));
            return count_and_click(row.buttons.back())(dialog);
        }});
        on_toolbar_help(nullptr, nullptr);
        EXPECT_EQ(answers.titles(), std::vector<std::string>{"Hilfeoptionen"});
        EXPECT_EQ(labels, row.buttons) << row.language;
        EXPECT_EQ(g_destroyed, 1);
        EXPECT_EQ(g_help_options_dialog, nullptr);
    }
    g_destroyed = 0;
    ScriptedAnswers answers({count_and_close()});
    on_toolbar_help(nullptr, nullptr);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(g_help_options_dialog, nullptr);
}

TEST_F(HelpDialogs, TheVideoManualOpensFromTheHelpOptions) {
    std::vector<std::string> video_labels;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
                                 gtk_button_clicked(GTK_BUTTON(find_button(GTK_WIDGET(dialog), "Video manual")));
                                 // The help options stay open while the video window runs.
                                 EXPECT_NE(g_help_options_dialog, nullptr);
                                 return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
                             },
                             count_and_close(&video_labels)});
    on_toolbar_help(nullptr, nullptr);
    EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Hilfeoptionen", "Help"}));
    EXPECT_EQ(g_help_options_dialog, nullptr);
    for (const char* text : {"Movies with examples to introduce special functionalities", "Picking", "Views",
                             "Nodal information", "Ways to choose nodes\nfor applying boundary conditions",
                             "Movie picking", "Movie views", "Movie nodal information"})
        EXPECT_NE(std::find(video_labels.begin(), video_labels.end(), text), video_labels.end()) << text;
}

struct SimpleDialogRow {
    const char* name;
    void (*handler)(GtkWidget*, gpointer);
    int language;
    const char* title;
    std::vector<std::string> labels;  // labels the dialog must show
};

class SimpleHelpDialog : public HelpDialogs, public ::testing::WithParamInterface<SimpleDialogRow> {};

TEST_P(SimpleHelpDialog, ShowsItsTextsAndIsDestroyed) {
    const SimpleDialogRow& row = GetParam();
    g_language = row.language;
    g_destroyed = 0;
    std::vector<std::string> labels;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
        return count_and_close(&labels)(dialog);
    }});
    row.handler(nullptr, nullptr);
    EXPECT_EQ(answers.titles(), std::vector<std::string>{row.title});
    EXPECT_EQ(g_destroyed, 1);
    for (const std::string& text : row.labels)
        EXPECT_NE(std::find(labels.begin(), labels.end(), text), labels.end()) << text;
}

const std::vector<std::string> about_common = {"Floats: 8 Bytes\nIntegers: 4 Bytes\nPointers: 8 Bytes\n",
                                               "Release 30.01.2012 14:34"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SimpleHelpDialog,
    ::testing::Values(
        SimpleDialogRow{"AboutGerman", on_menu_about, 1, "Vyk Orvane V1c Info",
                        with({"     Entwickelt von: ", "Compiliert mit: QM_GLAREA",
                              "FE-Solver:\t\t\t\tVYKR 1.0 (CalculiX 2.20)\nPrae-and Postprozessing:\tVyk Orvane V1c"},
                             about_common)},
        SimpleDialogRow{"AboutEnglish", on_menu_about, 2, "Vyk Orvane V1c Info",
                        with({"     Developed by: ", "Compiled with: QM_GLAREA",
                              "Solver: VYKR 1.0 (CalculiX 2.20)\nPre-and Postprozessing: Vyk Orvane V1c"},
                             about_common)},
        SimpleDialogRow{"VideoHelpGerman",
                        on_menu_video_manual,
                        1,
                        "Videohilfe",
                        {"Videos zur schnellen Einfuehrung in spezielle Funktionalitaeten", "Ansichten",
                         "Knoteninformationen", "Video Picking", "Video Ansichten", "Video Knoteninformationen",
                         "Darstellung von Informationen ueber \nausgewaehlte Knoten"}},
        SimpleDialogRow{
            "VideoHelpEnglish",
            on_menu_video_manual,
            2,
            "Help",
            {"Movies with examples to introduce special functionalities", "Display information about \nchosen nodes"}},
        SimpleDialogRow{"IntegratedSoftwareGerman", on_menu_integrated_software, 1, "Eingebundene Software", {}},
        SimpleDialogRow{"IntegratedSoftwareEnglish", on_menu_integrated_software, 2, "Integrated Software", {}}),
    [](const ::testing::TestParamInfo<SimpleDialogRow>& info) { return std::string(info.param.name); });

TEST_F(HelpDialogs, IntegratedSoftwareNamesTheThreeProgramsInOrder) {
    std::vector<std::vector<std::string>> table;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        table = table_rows(find_widget(GTK_WIDGET(dialog), GTK_TYPE_TABLE));
        return static_cast<gint>(GTK_RESPONSE_OK);
    }});
    on_menu_integrated_software(nullptr, nullptr);
    ASSERT_EQ(table.size(), 3u);
    const char* names[3] = {"OpenCascade", "Netgen", "Tetgen"};
    for (std::size_t r = 0; r < 3; ++r) {
        const std::string& text = table[r][1];
        // The name, an empty line, the maker's lines, and a final empty line.
        EXPECT_EQ(text.compare(0, std::string(names[r]).size() + 2, std::string(names[r]) + "\n\n"), 0) << text;
        EXPECT_EQ(text.back(), '\n') << text;
        EXPECT_NE(text.find("https://"), std::string::npos) << text;
    }
}

TEST_F(HelpDialogs, CreditsAreSevenLeftAlignedLines) {
    for (int language : {1, 2}) {
        g_language = language;
        GtkWidget* box = gtk_vbox_new(FALSE, 0);
        g_object_ref_sink(box);
        add_credits_box(box);
        const std::vector<std::string> lines = label_texts(box);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[0], language == 1 ? "     Entwickelt von: " : "     Developed by: ");
        GList* children = gtk_container_get_children(GTK_CONTAINER(box));
        for (GList* c = children; c; c = c->next) {
            gfloat x = -1, y = -1;
            gint xpad = -1, ypad = -1;
            gtk_misc_get_alignment(GTK_MISC(c->data), &x, &y);
            gtk_misc_get_padding(GTK_MISC(c->data), &xpad, &ypad);
            EXPECT_EQ(x, 0.0f);
            EXPECT_EQ(y, 0.0f);
            EXPECT_EQ(xpad, 50);
        }
        g_list_free(children);
        for (const std::string& line : lines) EXPECT_EQ(line.compare(0, 5, "     "), 0) << line;
        gtk_widget_destroy(box);
        g_object_unref(box);
    }
}

}  // namespace
