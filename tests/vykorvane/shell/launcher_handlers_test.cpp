// The launchers reached from the help dialogs and the quick-start window: each
// button hands its command words to the detached start, in the user's language.
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "waits.h"

#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/shell/help_dialogs.h"
#include "vykorvane/shell/launcher_handlers.h"
#include "vykorvane/shell/start_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

// Drives the launcher buttons and handlers inside the test process and checks what they would
// start or what they say. The fixture prepares the settings, the player command and a small
// installation; ScriptedAnswers then answers the dialogs a handler opens, usually by clicking a
// button. A caught start adds its words to g_started, while a launch that cannot be made leaves
// its message as the last line of g_shell.status. Both are globals, so they are emptied before
// each case that reads them.
std::vector<Words> g_started;

// A plain function carries no state of its own, so the words go to the shared global list.
void catch_start(const Words& argv) { g_started.push_back(argv); }

// Members are built in the order declared and destroyed in reverse, so folder_ is there before
// install and outlives it. The fixture does not set g_language; each test must choose its language
// before it opens a dialog.
class Launchers : public ::testing::Test {
protected:
    // Test processes run side by side: each writes its settings in a folder of its own.
    TempFolder folder_;
    void SetUp() override {
        start_dialog_tests();
        install_recording_interface();
        reset_project_paths();
        g_project_dir.clear();
        g_started.clear();
        // Must be in place before the first click: with a catcher set the command words are
        // recorded, without one a real program is started.
        set_launcher_catcher(catch_start);
        // The reader is looked up in this file, but the video player comes from
        // g_video_player_command, so the player has to be set in both places.
        write_text_file("vykenviro.dyn",
                        "PATH   P01_ACROBAT   /usr/bin/reader\nPATH   P02_PLAYER    /usr/bin/player\n");
        g_video_player_command = "\"/usr/bin/player\" ";
        g_install_dir = install.root();
        // The gaps in this list matter: the user guide exists only in English, the theory manual
        // only in German, and there is no picking video. The tests for missing files rely on that,
        // so adding a file here can break them.
        for (const char* file :
             {"docu/engl/userguide.pdf", "docu/de/theoriehandbuch.pdf", "docu/engl/element_library.pdf",
              "docu/engl/video/view_modes.wmv", "docu/de/video/ansichten.wmv", "docu/engl/video/quick_linear.wmv"}) {
            const fs::path path = fs::path(install.root()) / file;
            fs::create_directories(path.parent_path());
            write_text_file(path.string(), "x");
        }
    }
    // The catcher and the paths are process-wide, so they are reset here and do not reach a later
    // test in the same process.
    void TearDown() override {
        set_launcher_catcher(nullptr);
        g_install_dir.clear();
        g_video_player_command.clear();
    }
    InstallationFolder install;
};

// Makes an answer that presses the button with this text and then closes the dialog as its frame
// would. The text is captured by value because the answer runs only after this function has
// returned. If the button is missing the test fails, but the dialog still gets its response and
// does not stay open.
DialogAnswer click(const std::string& text) {
    return [text](GtkDialog* dialog) {
        GtkWidget* button = find_button(GTK_WIDGET(dialog), text);
        EXPECT_NE(button, nullptr) << text;
        if (button) gtk_button_clicked(GTK_BUTTON(button));
        return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
    };
}

TEST_F(Launchers, HelpOptionButtonsOpenTheManuals) {
    struct Case {
        int language;
        const char* button;
        const char* document;
    };
    const Case cases[] = {
        {2, "User manual", "../../docu/engl/userguide.pdf"},
        {1, "Theoriehandbuch", "../../docu/de/theoriehandbuch.pdf"},
        {2, "Element library", "../../docu/engl/element_library.pdf"},
    };
    for (const Case& c : cases) {
        g_language = c.language;
        // The whole list is compared below, so a start left from the previous case would fail this
        // one; the comparison also proves that one click starts exactly one program.
        g_started.clear();
        // The answers must exist before the handler runs, because the handler opens the dialog
        // that consumes them.
        ScriptedAnswers answers({click(c.button)});
        on_toolbar_help(nullptr, nullptr);
        EXPECT_EQ(g_started, (std::vector<Words>{{"/usr/bin/reader", c.document}})) << c.button;
    }
}

TEST_F(Launchers, AMissingManualStartsNothingAndSaysWhichFile) {
    g_language = language_german;  // only the German theory manual exists
    ScriptedAnswers answers({click("Benutzerhandbuch")});
    on_toolbar_help(nullptr, nullptr);
    EXPECT_TRUE(g_started.empty());
    ASSERT_FALSE(g_shell.status.empty());
    EXPECT_EQ(g_shell.status.back(), "Datei nicht gefunden: ../../docu/de/benutzerhandbuch.pdf");
}

// Whatever a launcher lacks, the status bar names it: the program setting, the file,
// or a program that does not start.
TEST_F(Launchers, EveryLauncherThatCannotStartSaysWhatIsMissing) {
    struct Case {
        const char* name;
        const char* environment;  // vykenviro.dyn
        const char* player;       // g_video_player_command
        // When false the catcher is removed and a real start is tried, which is the only way to
        // reach the message about a program that cannot be started.
        bool catch_starts;
        void (*handler)(GtkWidget*, gpointer);
        const char* status;
    };
    // Each row takes away one thing. For missing_video the player is set, but picking.wmv is not
    // among the files of the fixture.
    const Case cases[] = {
        {"no_reader", "PATH   P02_PLAYER    /usr/bin/player\n", "\"/usr/bin/player\" ", true, on_menu_user_manual,
         "No PDF reader set (Options, Paths: Acrobat Reader)"},
        {"no_player", "", "\"\" ", true, on_video_views_clicked, "No video player set (Options, Paths: Media Player)"},
        {"no_browser", "PATH   P01_ACROBAT   /usr/bin/reader\n", "", true, on_menu_homepage,
         "No browser set (Options, Paths: Browser)"},
        {"missing_video", "", "\"/usr/bin/player\" ", true, on_video_picking_clicked,
         "This installation has no help videos (see the README): "},  // the picking video is not there
        {"reader_not_installed", "PATH   P01_ACROBAT   /nonexistent/reader\n", "", false, on_menu_user_manual,
         "Program not found or not startable: /nonexistent/reader"},
        {"browser_not_installed", "PATH   P03_BROWSER   no-such-browser-here\n", "", false, on_menu_homepage,
         "Program not found or not startable: no-such-browser-here"},
    };
    g_language = language_english;
    for (const Case& c : cases) {
        // The handlers see the new content without a reload call in between, so rewriting the file
        // is enough to change the reader or the browser.
        write_text_file("vykenviro.dyn", c.environment);
        g_video_player_command = c.player;
        set_launcher_catcher(c.catch_starts ? catch_start : nullptr);
        g_started.clear();
        g_shell.status.clear();
        c.handler(nullptr, nullptr);
        EXPECT_TRUE(g_started.empty()) << c.name;
        ASSERT_FALSE(g_shell.status.empty()) << c.name;
        // rfind with position 0 can match only at the very start, so this is a prefix test; the
        // path that follows "(see the README): " is left out of the comparison.
        EXPECT_EQ(g_shell.status.back().rfind(c.status, 0), 0u) << c.name << ": " << g_shell.status.back();
    }
}

// A reader that starts but then fails is told on the status bar, in the window's
// language, with its reason: the desktop's opener without any PDF viewer returns 3.
TEST_F(Launchers, AReaderThatStartsButFailsIsNamedWithItsReason) {
    struct Case {
        const char* name;
        int language;
        // The status line shows this file name without its folder, and the name xdg-open with exit
        // status 3 gives the special text about a missing program.
        const char* program;  // the file name of the stand-in reader
        const char* script;
        const char* button;
        const char* status;
    };
    // In reader_message the script writes two lines to its error output and only the last one is
    // expected as the reason. In opener_english the fixed explanation is expected instead of the
    // script's own message.
    const Case cases[] = {
        {"opener_english", 2, "xdg-open", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
         "User manual", "Program xdg-open failed (exit status 3): no program for this kind of file is installed"},
        {"opener_german", 1, "xdg-open", "exit 3\n", "Theoriehandbuch",
         "Programm xdg-open meldet einen Fehler (Rueckgabewert 3): kein Programm fuer diese Dateiart installiert"},
        {"reader_message", 2, "reader", "echo 'first line' >&2\necho 'reader: cannot open display' >&2\nexit 1\n",
         "User manual", "Program reader failed (exit status 1): reader: cannot open display"},
    };
    set_launcher_catcher(nullptr);
    for (const Case& c : cases) {
        // Two cases use the same program name, so each script gets a folder named after its case.
        const std::string folder = folder_.file(c.name);
        fs::create_directories(folder);
        const std::string reader = folder + "/" + c.program;
        write_text_file(reader, std::string("#!/bin/sh\n") + c.script);
        // Without the execute permission the script could not be started, and the case would test
        // a failed start, not a failing reader.
        fs::permissions(reader, fs::perms::owner_all);
        write_text_file("vykenviro.dyn", "PATH   P01_ACROBAT   " + reader + "\n");
        g_language = c.language;
        // An empty status is the starting point of the wait below, which takes the first line that
        // appears as the reader's result.
        g_shell.status.clear();
        {
            // The inner block ends the scripted answers before the wait begins, so they cover only
            // the help dialog.
            ScriptedAnswers answers({click(c.button)});
            on_toolbar_help(nullptr, nullptr);
        }
        // The reader's end reaches the window through its main loop.
        wait_until(
            [] {
                if (!g_shell.status.empty()) return true;
                // Pending events have to be handled here, since no dialog is running its own loop
                // any more; merely sleeping would never deliver the message.
                process_events();
                return false;
            },
            10000, std::string("a status line after ") + c.name, 25);
        ASSERT_FALSE(g_shell.status.empty()) << c.name << ": nothing was said";
        EXPECT_EQ(g_shell.status.back(), c.status) << c.name;
    }
}

TEST_F(Launchers, VideoButtonsPlayTheVideoOfTheLanguage) {
    for (int language : {1, 2}) {
        g_language = language;
        g_started.clear();
        ScriptedAnswers answers({click(language == 1 ? "Video Ansichten" : "Movie views")});
        on_menu_video_manual(nullptr, nullptr);
        // Videos are passed with the full path under the installation root, unlike the manuals,
        // which keep their "../../docu/" form. Language 1 gives root +
        // "/docu/de/video/ansichten.wmv".
        const std::string video =
            install.root() + (language == 1 ? "/docu/de/video/ansichten.wmv" : "/docu/engl/video/view_modes.wmv");
        EXPECT_EQ(g_started, (std::vector<Words>{{"/usr/bin/player", video}}));
    }
}

TEST_F(Launchers, QuickstartCancelGivesAFreshStartDialog) {
    g_language = language_english;
    // Two answers are needed: the first plays the video and cancels the quick start, the second
    // closes the start dialog that cancelling brings up.
    ScriptedAnswers answers({[](GtkDialog* dialog) {
                                 GtkWidget* video =
                                     find_button(GTK_WIDGET(dialog), "Start video - linear strength determination");
                                 EXPECT_EQ(tooltip_of(video), "Start video about \"linear strength determination\"");
                                 if (video) gtk_button_clicked(GTK_BUTTON(video));
                                 return static_cast<gint>(GTK_RESPONSE_CANCEL);
                             },
                             respond(GTK_RESPONSE_DELETE_EVENT)});
    show_quickstart_help();
    EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Quickstart help", "Vyk Orvane V1c"}));
    EXPECT_EQ(g_started,
              (std::vector<Words>{{"/usr/bin/player", install.root() + "/docu/engl/video/quick_linear.wmv"}}));
}

TEST_F(Launchers, QuickstartClosedByTheFrameLeavesTheStartDialog) {
    g_language = language_german;
    ScriptedAnswers answers({respond(GTK_RESPONSE_DELETE_EVENT)});
    show_quickstart_help();
    EXPECT_EQ(answers.titles(), std::vector<std::string>{"Schnellstart Hilfe"});
    // Only one answer was scripted, so a start dialog opened after the frame close would be
    // counted here as unexpected.
    EXPECT_EQ(answers.unexpected(), 0);
}

TEST_F(Launchers, TheStartDialogsHelpButtonOpensTheQuickstart) {
    g_language = language_english;
    // The second answer closes the quick start by its frame, so no fresh start dialog follows and
    // two answers are enough.
    ScriptedAnswers answers({click("Quickstart help"), respond(GTK_RESPONSE_DELETE_EVENT)});
    show_start_dialog();
    EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Vyk Orvane V1c", "Quickstart help"}));
}

}  // namespace
