// The start dialog: its texts in both languages, and the roads out of it: New or
// Open into a project, Cancel back to a fresh start dialog, or the frame.
#include "dialog_test_support.h"

#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/shell/first_start_dialog.h"
#include "vykorvane/shell/options_dialog.h"
#include "vykorvane/shell/project_dialogs.h"
#include "vykorvane/shell/start_dialog.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/widgets/modal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

class StartDialog : public ::testing::Test {
protected:
    void SetUp() override {
        start_dialog_tests();
        install_recording_interface();
        reset_project_paths();
        g_project_dir.clear();
        g_project_open = flag_off;
        g_project_dir_chosen = flag_on;  // the dialog clears it
        g_simulation_type = simulation_linear_strength;
        g_language = language_english;
        write_text_file("vykenviro.dyn", "WORKPATH           C:\\\n");
    }
    InstallationFolder install;
};

DialogAnswer click(const std::string& button_text) {
    return [button_text](GtkDialog* dialog) {
        GtkWidget* button = find_button(GTK_WIDGET(dialog), button_text);
        EXPECT_NE(button, nullptr) << button_text;
        if (button) gtk_button_clicked(GTK_BUTTON(button));
        return static_cast<gint>(GTK_RESPONSE_NONE);
    };
}

struct StartTexts {
    int language;
    const char* new_text;
    const char* new_tooltip;
    const char* open_text;
    const char* open_tooltip;
    const char* new_label;
    const char* open_label;
    const char* help_text;
    const char* help_tooltip;
    const char* credits_heading;
    const char* versions;
};

const StartTexts start_texts[] = {
    {1, "Neu", "Neues Projekt erstellen", "Oeffnen", "Vorhandenes Projekt oeffnen", "Neues Projekt erstellen",
     "Vorhandenes Projekt oeffnen", "Schnellstart Hilfe", "Schnellstarthilfe durch Videos", "     Entwickelt von: ",
     "FE-Gleichungsloeser:\t\tVYKR 1.0 (CalculiX 2.20)\nPrae- und Postprozessor:\tVyk Orvane V1c"},
    {2, "New", "Create new project", "Open", "Open existing project", "Create a new project", "Open existing project",
     "Quickstart help", "Quickstart help by video",
     "     Developed by: ", "FE-Solver:\t\t\t\tVYKR 1.0 (CalculiX 2.20)\nPre- and Postprocessing:\tVyk Orvane V1c"},
};

TEST_F(StartDialog, TextsInBothLanguages) {
    for (const StartTexts& row : start_texts) {
        g_language = row.language;
        ScriptedAnswers answers({[&](GtkDialog* dialog) {
            GtkWidget* root = GTK_WIDGET(dialog);
            EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Vyk Orvane V1c");
            EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
            EXPECT_EQ(dialog, GTK_DIALOG(g_start_dialog));
            const struct {
                const char* text;
                const char* tooltip;
            } buttons[] = {
                {row.new_text, row.new_tooltip}, {row.open_text, row.open_tooltip}, {row.help_text, row.help_tooltip}};
            for (const auto& b : buttons) {
                GtkWidget* button = find_button(root, b.text);
                EXPECT_NE(button, nullptr) << row.language << " " << b.text;
                if (button) {
                    EXPECT_EQ(tooltip_of(button), b.tooltip) << row.language;
                }
            }
            for (const char* label :
                 {row.new_label, row.open_label, row.credits_heading, row.versions, "Release 30.01.2012 14:34"})
                EXPECT_TRUE(has_label(root, label)) << row.language << " " << label;
            return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
        }});
        EXPECT_EQ(show_start_dialog(), 0);
        EXPECT_EQ(answers.answered(), 1u);
        EXPECT_EQ(g_start_dialog, nullptr) << row.language;
        EXPECT_EQ(g_project_open, flag_off);
        EXPECT_EQ(g_project_dir_chosen, flag_off);
    }
}

TEST_F(StartDialog, NewLeadsIntoAProject) {
    const std::string folder = install.make_folder("fresh");
    ScriptedAnswers answers({click("New"), choose_folder(folder)});
    EXPECT_EQ(show_start_dialog(), 0);
    EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Vyk Orvane V1c", "Choose empty project"}));
    EXPECT_EQ(g_start_dialog, nullptr);
    EXPECT_EQ(g_project_open, flag_on);
    EXPECT_EQ(g_project_dir, folder);
    EXPECT_NE(read_text_file(folder + "/vykmanage.txt"), "<missing>");
    EXPECT_NE(read_text_file("vykenviro.dyn").find("WORKPATH   " + folder), std::string::npos);
}

TEST_F(StartDialog, OpenLeadsIntoTheExampleProject) {
    const std::string folder = install.make_folder("cantilever", std::string(VYK_SOURCE_DIR) + "/examples/cantilever");
    ScriptedAnswers answers({click("Open"), choose_folder(folder)});
    EXPECT_EQ(show_start_dialog(), 0);
    EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Vyk Orvane V1c", "Choose project to be opened"}));
    EXPECT_EQ(g_project_open, flag_on);
    ASSERT_FALSE(g_shell.path_status.empty());
    EXPECT_EQ(g_shell.path_status.back(), "Project directory: " + folder);
}

// Cancel of New or Open returns to a fresh start dialog with the project state
// reset; closing that one leaves the program without a project.
TEST_F(StartDialog, CancelReturnsToAFreshStartDialog) {
    for (const char* button : {"New", "Open"}) {
        g_shell = ShellRecord{};
        g_display_mode = 0;
        ScriptedAnswers answers({click(button), respond(GTK_RESPONSE_CANCEL), respond(GTK_RESPONSE_DELETE_EVENT)});
        EXPECT_EQ(show_start_dialog(), 0);
        ASSERT_EQ(answers.titles().size(), 3u) << button;
        EXPECT_EQ(answers.titles()[0], "Vyk Orvane V1c");
        EXPECT_EQ(answers.titles()[2], "Vyk Orvane V1c");
        EXPECT_EQ(g_start_dialog, nullptr) << button;
        EXPECT_EQ(g_project_dialog, nullptr) << button;
        EXPECT_EQ(g_project_open, flag_off) << button;
        EXPECT_EQ(g_display_mode, display_shaded) << button;
        EXPECT_EQ(g_shell.pages_removed, 1) << button;
        EXPECT_EQ(g_shell.zoom_resets, 1) << button;
    }
}

TEST_F(StartDialog, ClosingTheProjectDialogByItsFrameEndsWithoutAProject) {
    ScriptedAnswers answers({click("Open"), respond(GTK_RESPONSE_DELETE_EVENT)});
    EXPECT_EQ(show_start_dialog(), 0);
    EXPECT_EQ(answers.titles().size(), 2u);
    EXPECT_EQ(g_start_dialog, nullptr);
    EXPECT_EQ(g_project_dialog, nullptr);
    EXPECT_EQ(g_project_open, flag_off);
}

// --- the welcome dialog of the first start ---

struct WelcomeTexts {
    int language;
    const char* title;
    const char* request;
};

const WelcomeTexts welcome_texts[] = {
    {1, "Vyk Orvane V1c: Willkommen", "Vyk Orvane wird zum ersten Mal gestartet!\nBitte Pfade angeben!"},
    {2, "Vyk Orvane V1c: Welcome", "First start of Vyk Orvane!\nPlease define paths!"},
};

TEST_F(StartDialog, WelcomeDialogTextsAndAnswers) {
    for (const WelcomeTexts& row : welcome_texts) {
        g_language = row.language;
        for (const gint response : {GTK_RESPONSE_OK, GTK_RESPONSE_DELETE_EVENT}) {
            g_project_dir_chosen = flag_on;
            ScriptedAnswers answers({[&](GtkDialog* dialog) {
                EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), row.title);
                EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
                EXPECT_TRUE(has_label(GTK_WIDGET(dialog), row.request)) << row.language;
                EXPECT_TRUE(has_label(GTK_WIDGET(dialog), "Release 30.01.2012 14:34"));
                return response;
            }});
            EXPECT_EQ(show_first_start_dialog(), response == GTK_RESPONSE_OK ? 1 : 0) << row.language;
            EXPECT_EQ(answers.answered(), 1u);
            EXPECT_EQ(g_project_dir_chosen, flag_off);
        }
    }
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "WORKPATH           C:\\\n");
}

// The first start without "vykenviro.dyn" ends the program. The death tests run
// in a fresh process (its own display connection and installation folder), which
// reports at its exit what it left as "vykenviro.dyn" and removes its folder.
std::string g_child_root;

void report_environment_file_at_exit() {
    std::fprintf(stderr, "[file:%s]", read_text_file("vykenviro.dyn").c_str());
    std::error_code ec;
    std::filesystem::remove_all(g_child_root, ec);
}

[[noreturn]] void run_first_start(gint answer, bool writable = true, gint options_answer = GTK_RESPONSE_OK) {
    g_child_root = std::filesystem::path(std::filesystem::current_path()).parent_path().parent_path().string();
    std::atexit(report_environment_file_at_exit);
    static gint the_answer;
    static gint the_options_answer;
    static int options_runs;
    the_answer = answer;
    the_options_answer = options_answer;
    options_runs = 0;
    set_modal_answerer([](GtkDialog* dialog) {
        const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
        if (GTK_WIDGET(dialog) == g_options_dialog) {
            // The options dialog shows the page of the paths; a second run would be a
            // refused OK, which is closed.
            std::fprintf(stderr, "[%s:%d]", title, gtk_notebook_get_current_page(GTK_NOTEBOOK(g_options_notebook)));
            return ++options_runs == 1 ? the_options_answer : GTK_RESPONSE_DELETE_EVENT;
        }
        std::fprintf(stderr, "[%s]", title ? title : "");
        return the_answer;
    });
    // The settings files that the installation brings along.
    std::string limits = "DYNAMIC START\nLanguage\n-\nENGLISH\n  COMMON START\n";
    for (const char* key : {"MAXKOI",   "MAXK",    "MAXE",   "MAXNEG",    "MAXGP",     "MAXOTE",   "MAXSTRUGEOELE",
                            "MAXLASTF", "MAXSTLK", "MAXMAT", "MAXXEPTHE", "MAXXEPMAT", "MAXMAPAR", "MAXMMREG",
                            "MAXSTAT",  "MAXFREQ", "MAXNFG", "MAXRBD",    "MAXPR",     "MAXPRT"})
        limits += std::string("\t") + key + " 100\n";
    write_text_file("vyk.dyn", limits + "  COMMON END\nDYNAMIC END\n");
    write_text_file("vyk.fcd", "VYKO START\n  IW_DRAWAR  600\n  IH_DRAWAR  500\nVYKO END\n");
    std::remove("vykenviro.dyn");
    if (!writable) {
        // A folder in the file's place: the settings cannot be written, as in a
        // program folder the user may not write (the tests run as root).
        std::filesystem::create_directory("vykenviro.dyn");
        write_text_file("vykenviro.dyn/keep", "x");
    }
    load_environment();
    std::exit(99);  // not reached: the first start always ends the program
}

TEST_F(StartDialog, FirstStartClosedWithoutOkWritesNothing) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(run_first_start(GTK_RESPONSE_DELETE_EVENT), ::testing::ExitedWithCode(1),
                "^\\[Vyk Orvane V1c: Welcome\\]\\[file:<missing>\\]$");
}

// The welcome's OK writes the default file and opens the options dialog on its paths
// page; its OK saves the pages, the notice follows, and the restart is asked for.
TEST_F(StartDialog, FirstStartWithOkWritesTheDefaultFileAndAsksForARestart) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        run_first_start(GTK_RESPONSE_OK), ::testing::ExitedWithCode(1),
        "^\\[Vyk Orvane V1c: Welcome\\]\\[Options:3\\]\\[\\]\\[warning\\]\\[file:#Projektverzeichnis\n\nWORKPATH  .*"
        "FLAG   LANG    2\n.*PATH   P03_BROWSER   xdg-open\n\n\\]$");
}

// The first start points New and Open at the installation's examples, as vykenviro
// does, not at a temporary folder full of other programs' files.
TEST_F(StartDialog, FirstStartPointsTheProjectDialogsAtTheExamples) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The death test runs in a process of its own, with an installation of its own.
    install.make_folder("examples");
    EXPECT_EXIT(run_first_start(GTK_RESPONSE_OK), ::testing::ExitedWithCode(1),
                "\\[file:#Projektverzeichnis\n\nWORKPATH   /[^\n]*/examples\n\n#Addons");
}

// Cancel in the options dialog of the first start leaves the default file as written.
TEST_F(StartDialog, FirstStartCancelledInTheOptionsKeepsTheDefaultFile) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(run_first_start(GTK_RESPONSE_OK, true, GTK_RESPONSE_CANCEL), ::testing::ExitedWithCode(1),
                "^\\[Vyk Orvane V1c: Welcome\\]\\[Options:3\\]\\[warning\\]\\[file:#Projektverzeichnis\n\nWORKPATH  .*"
                "FLAG   LANG           2\n.*PATH   P03_BROWSER   xdg-open\n\n\\]$");
}

// A folder where the environment file belongs is no first start: it is named as a
// file that cannot be read, before any welcome, and nothing is written in its place.
TEST_F(StartDialog, AFolderInTheSettingsFilesPlaceIsNamedAndIsNoFirstStart) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(run_first_start(GTK_RESPONSE_OK, false), ::testing::ExitedWithCode(1), "^\\[warning\\]\\[file:\\]$");
}

}  // namespace
