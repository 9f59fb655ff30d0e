// The options dialog built in this process under the virtual display, opened the
// ways the program opens it and answered as a user would.
#include "dialog_test_support.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "waits.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/options_settings.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/options_dialog.h"
#include "vykorvane/shell/side_toolbars.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/widgets/modal.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a "vyk.dyn" in English in which one value stands for every listed limit.
// limits_block(1000) gives lines such as "\tMAXK 1000\n" with a single blank, while a saved file
// pads the key to a column, so a test that looks for the padded line cannot be satisfied by this
// text.
std::string limits_block(long value) {
    std::string text = "DYNAMIC START\nLanguage\n--------\nENGLISH\n  COMMON START\n";
    for (const char* key : {"MAXKOI",   "MAXK",    "MAXE",   "MAXNEG",    "MAXGP",     "MAXOTE",   "MAXSTRUGEOELE",
                            "MAXLASTF", "MAXSTLK", "MAXMAT", "MAXXEPTHE", "MAXXEPMAT", "MAXMAPAR", "MAXMMREG",
                            "MAXSTAT",  "MAXFREQ", "MAXNFG", "MAXRBD",    "MAXPR",     "MAXPRT"})
        text += std::string("\t") + key + " " + std::to_string(value) + "\n";
    return text + "  COMMON END\nDYNAMIC END\n";
}

// Relative names: they are looked up in the working folder, which the tests take to be the program
// folder of the installation. A test that changes the working folder would check other files.
const char* const settings_files[] = {"vyk.dyn", "vykenviro.dyn", "vyk.fcd"};

// A checksum of each settings file (FNV-1a), to tell whether any byte changed.
std::map<std::string, unsigned long long> checksums() {
    std::map<std::string, unsigned long long> sums;
    for (const char* name : settings_files) {
        unsigned long long hash = 1469598103934665603ULL;
        // The bytes are taken as unsigned char, so 0xE4 enters as 228 and not as a negative number
        // that would flip the upper bits. The product wraps modulo 2^64, which is defined for
        // unsigned types.
        for (unsigned char c : read_text_file(name)) hash = (hash ^ c) * 1099511628211ULL;
        sums[name] = hash;
    }
    return sums;
}

// g_object_get hands out a copy that the caller owns, so it is freed here. A null text becomes "",
// because a std::string may not be built from a null pointer. Only a message dialog has the "text"
// property, so pass no other kind of dialog.
std::string message_text(GtkDialog* dialog) {
    gchar* text = nullptr;
    g_object_get(G_OBJECT(dialog), "text", &text, nullptr);
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// Reads the notebook of the dialog that is open now, so it belongs inside a scripted answer, as do
// page_widget and tab_text: once show_options_dialog has returned, the dialog is gone.
int current_page() { return gtk_notebook_get_current_page(GTK_NOTEBOOK(g_options_notebook)); }

GtkWidget* page_widget(int page) { return gtk_notebook_get_nth_page(GTK_NOTEBOOK(g_options_notebook), page); }

std::string tab_text(int page) {
    return gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(g_options_notebook), page_widget(page));
}

// The entry in the same table row as the label `label`.
GtkWidget* entry_beside(GtkWidget* root, const std::string& label) {
    // Looks at neighbouring cells in reading order. The label must match to the last character,
    // trailing blanks included ("Number of CPUs: " and "Sprache:  "), and a match whose neighbour
    // is neither an entry nor a combo box is passed over.
    for (GtkWidget* table : widgets_of(root, GTK_TYPE_TABLE)) {
        const std::vector<GtkWidget*> cells = reading_order(table);
        // Written as i + 1 < size because size() - 1 would wrap to a huge number for a table
        // without cells.
        for (std::size_t i = 0; i + 1 < cells.size(); ++i)
            if (GTK_IS_LABEL(cells[i]) && gtk_label_get_text(GTK_LABEL(cells[i])) == label &&
                (GTK_IS_ENTRY(cells[i + 1]) || GTK_IS_COMBO_BOX(cells[i + 1])))
                return cells[i + 1];
    }
    ADD_FAILURE() << "no entry beside " << label;
    // The failure recorded above does not stop the test, so a caller has to expect null here.
    return nullptr;
}

// Does nothing when the label is missing, since entry_beside has already recorded the failure.
// entry_beside can also return a combo box; this function is for labels with a text entry beside
// them.
void set_entry(GtkWidget* root, const std::string& label, const std::string& text) {
    if (GtkWidget* entry = entry_beside(root, label)) gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
}

// The values come in the order in which widgets_of finds the scales; ViewSliders relies on the
// mouse wheel speed being first and the rotation speed second.
std::vector<double> slider_values(GtkWidget* root) {
    std::vector<double> values;
    for (GtkWidget* scale : widgets_of(root, GTK_TYPE_HSCALE)) values.push_back(gtk_range_get_value(GTK_RANGE(scale)));
    return values;
}

// Puts the program into the state it has after its start and before its main window: English, no
// project, limits and environment read from files written for this one test. A test that needs the
// window calls build_window itself. The installation member is built before SetUp and destroyed
// after TearDown, so the files exist during both.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        start_dialog_tests();
        // A fatal assertion inside a called function leaves only that function, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure()) return;
        install_recording_interface();
        g_language = language_english;
        g_first_start = flag_off;
        reset_project_paths();
        g_project_dir.clear();
        g_project_open = flag_off;
        // The three files have to be written before the two reads below, which take the language
        // and the limits from "vyk.dyn". Tests count on these values: 1000 is the MAXK shown on
        // the memory page, and 1000 x 700 is a size that the resolution list does not offer.
        write_text_file("vyk.dyn", limits_block(1000));
        write_text_file("vykenviro.dyn", default_environment_text(2));
        write_text_file("vyk.fcd", "VYKO START\n  IW_DRAWAR  1000\n  IH_DRAWAR  700\nVYKO END\n");
        // A log left open from before is closed first, so that the next call opens one for this
        // test. A test that repeats the start closes it in the same way.
        close_program_log();
        ASSERT_EQ(open_log_and_read_language(), 0);
        ASSERT_EQ(read_dimension_file(), 0);
    }
    void TearDown() override {
        // Most tests never build the window, so it may be null. The events left over from
        // destroying it are handled before the next test begins.
        if (g_main_window) gtk_widget_destroy(g_main_window);
        process_events();
        close_program_log();
        // These globals outlive the fixture, and opening the View page can change them from the
        // file. Left set, they would give the next test's window toolbars it did not ask for.
        g_toolbar_imp = g_toolbar_view = g_toolbar_pre = flag_off;
        g_language = language_english;
    }
    // Call it once per test: the symlink call throws when the link already exists. ASSERT_TRUE
    // leaves only this function, so the caller must check HasFatalFailure before it uses the
    // window.
    void build_window() {
        fs::create_directory_symlink(VYK_ICON_DIR, installation.root() + "/ico");
        reset_display_settings();
        // Set after reset_display_settings, so that these values are the ones in force when the
        // window is built.
        g_draw_area_width = 600;
        g_draw_area_height = 500;
        reset_camera();
        ASSERT_TRUE(build_main_window());
    }
    InstallationFolder installation;
};

// --- every page opens and Cancel changes nothing ---

struct PageCase {
    unsigned page;
    // 1 is German and 2 is English, the same numbers that the environment file holds under FLAG
    // LANG.
    int language;
    const char* tab;
    const char* title;
};

// Five pages in two languages. Test names are made from the language and the tab, so no two rows
// may share both.
const PageCase page_cases[] = {
    {0, 2, "General", "Options"},     {1, 2, "Memory 1", "Options"},    {2, 2, "Memory 2", "Options"},
    {3, 2, "Paths", "Options"},       {4, 2, "View", "Options"},        {0, 1, "Allgemein", "Optionen"},
    {1, 1, "Speicher 1", "Optionen"}, {2, 1, "Speicher 2", "Optionen"}, {3, 1, "Pfade", "Optionen"},
    {4, 1, "Ansicht", "Optionen"},
};

class OptionsPages : public OptionsDialog, public ::testing::WithParamInterface<PageCase> {};

TEST_P(OptionsPages, OpenOnTheirPageAndCancelLeavesTheSettingsFiles) {
    // Only the running language is changed; "vyk.dyn" still says ENGLISH. The checksums taken next
    // would therefore show a Cancel that wrote the running language into the file.
    g_language = GetParam().language;
    const auto before = checksums();
    // -1 is no page number, so an answer that never ran fails the comparison below instead of
    // passing as page 0.
    int shown = -1;
    std::string tab;
    int pages = 0;
    // The answer runs while the dialog is open. It copies what it sees into locals, and these are
    // compared after the dialog has closed.
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
        EXPECT_EQ(GTK_WIDGET(dialog), g_options_dialog);
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
        shown = current_page();
        tab = tab_text(shown);
        pages = gtk_notebook_get_n_pages(GTK_NOTEBOOK(g_options_notebook));
        return GTK_RESPONSE_CANCEL;
    }});
    // Opened through the hook that the model core calls (memory overflow, first start).
    EXPECT_EQ(user_interface().show_options_dialog(GetParam().page), 0);
    EXPECT_EQ(shown, static_cast<int>(GetParam().page));
    EXPECT_EQ(tab, GetParam().tab);
    EXPECT_EQ(pages, 5);
    // No notice follows a Cancel.
    EXPECT_EQ(answers.titles(), std::vector<std::string>{GetParam().title});
    EXPECT_EQ(answers.unexpected(), 0);
    EXPECT_EQ(checksums(), before);
    // The pointer has to be cleared on closing, or it would name a destroyed widget.
    EXPECT_EQ(g_options_dialog, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pages, OptionsPages, ::testing::ValuesIn(page_cases),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             std::string name =
                                 std::string(info.param.language == 1 ? "german_" : "english_") + info.param.tab;
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, so {1, 1, "Speicher 1"} becomes "german_Speicher_1".
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// --- OK ---

TEST_F(OptionsDialog, OkSavesAndShowsTheNoticeInTheNewLanguage) {
    std::string notice;
    ScriptedAnswers answers({[&](GtkDialog* dialog) {
                                 GtkWidget* language = entry_beside(page_widget(0), "Language: ");
                                 // Entry 0 is German, as the checks on g_language and on FLAG LANG
                                 // below confirm. The dialog was opened in English, so a German
                                 // notice proves that the language is switched before the notice
                                 // is made.
                                 gtk_combo_box_set_active(GTK_COMBO_BOX(language), 0);
                                 // "4x" is accepted and stored exactly as typed, whereas "2,5" is
                                 // refused in RefusedOkStaysOpenWithItsMessageInTheDialog.
                                 set_entry(page_widget(0), "Number of CPUs: ", "4x");
                                 (void)dialog;
                                 return GTK_RESPONSE_OK;
                             },
                             [&](GtkDialog* box) {
                                 notice = message_text(box);
                                 return GTK_RESPONSE_OK;
                             }});
    show_options_dialog(options_general);
    EXPECT_EQ(answers.titles().size(), 2u);
    EXPECT_EQ(
        notice,
        "Die im Optionsmenu geaenderten Werte\nund Einstellungen werden erst durch\neinen Neustart von Vyk Orvane aktiv!");
    EXPECT_EQ(g_language, language_german);
    std::string value;
    ASSERT_EQ(read_environment_flag("FLAG", "CPU ", value), 0);
    EXPECT_EQ(value, "4x");
    ASSERT_EQ(read_environment_flag("FLAG", "LANG ", value), 0);
    EXPECT_EQ(value, "1");
    // The line of dashes is part of the search, so the word must stand in the language heading and
    // not just somewhere in the file.
    EXPECT_NE(read_text_file("vyk.dyn").find("--------\nGERMAN\n"), std::string::npos);
    // Exactly one status message is expected, and it is already in the new language.
    EXPECT_EQ(g_shell.status, std::vector<std::string>{"Sprache: Deutsch"});
}

// A German installation set up as the run command sets it up (the shipped settings
// files, "vyk.dyn" turned German, vykenviro run), or one whose environment file an
// earlier vykenviro wrote in English: the General page shows the language the program
// runs in, and OK with nothing changed keeps it and leaves "vyk.dyn" as it was.
TEST_F(OptionsDialog, GermanInstallationStaysGermanThroughTheGeneralPage) {
    const struct {
        const char* name;
        const char* language_flag;  // FLAG LANG of an environment file written before; nullptr: vykenviro's
    } installations[] = {{"fresh", nullptr}, {"earlier English environment file", "2"}};
    for (const auto& row : installations) {
        SCOPED_TRACE(row.name);
        // Each row installs anew, so the second does not start from files that the first has
        // saved. The macro ends the test when an assertion inside the helper fails.
        ASSERT_NO_FATAL_FAILURE(installation.install_fresh(VYK_VYKENVIRO_EXE));
        std::string dimensions = read_text_file("vyk.dyn");
        const auto word = dimensions.find("\nENGLISH\n");
        ASSERT_NE(word, std::string::npos);
        // The 9 characters replaced are the word with both its line breaks (1 + 7 + 1), and the
        // replacement brings both back, so the neighbouring lines stay apart.
        dimensions.replace(word, 9, "\nGERMAN\n");
        write_text_file("vyk.dyn", dimensions);
        // The installation turned German before vykenviro writes its first environment file.
        fs::remove("vykenviro.dyn");
        // vykenviro runs as a process of its own in the program folder, where it leaves the
        // environment file that is then read by its relative name. Its output goes to a file so
        // that a failed run can show it.
        platform::ProgramRun run;
        run.program = installation.program() + "/vykenviro";
        run.working_folder = installation.program();
        run.output_file = installation.root() + "/vykenviro.out";
        ASSERT_EQ(platform::run_program(run), 0) << read_text_file(run.output_file);
        if (row.language_flag) {
            // vykenviro leaves an existing file alone, so it is written again here.
            std::string environment = read_text_file("vykenviro.dyn");
            const auto flag = environment.find("FLAG   LANG           ");
            ASSERT_NE(flag, std::string::npos);
            // Overwrites a single character 23 places after the start of the key, so this depends
            // on the column layout in which vykenviro writes the line. A flag of more than one
            // character would need another replacement.
            environment.replace(flag + 23, 1, row.language_flag);
            write_text_file("vykenviro.dyn", environment);
        } else {
            std::string value;
            ASSERT_EQ(read_environment_flag("FLAG", "LANG ", value), 0);
            EXPECT_EQ(value, "1");
        }
        // The start reads the language and the limits of "vyk.dyn".
        close_program_log();
        ASSERT_EQ(open_log_and_read_language(), 0);
        ASSERT_EQ(g_language, language_german);
        ASSERT_EQ(read_dimension_file(), 0);

        std::string shown;
        ScriptedAnswers answers({[&](GtkDialog*) {
                                     GtkWidget* list = entry_beside(page_widget(0), "Sprache:  ");
                                     // The returned text is a copy to be freed, and it is null
                                     // when no entry is active; g_free accepts null.
                                     gchar* text = list ? gtk_combo_box_get_active_text(GTK_COMBO_BOX(list)) : nullptr;
                                     shown = text ? text : "";
                                     g_free(text);
                                     return GTK_RESPONSE_OK;
                                 },
                                 respond(GTK_RESPONSE_OK)});
        show_options_dialog(options_general);
        EXPECT_EQ(shown, "Deutsch");
        ASSERT_EQ(answers.titles().size(), 2u);  // the dialog and the notice
        EXPECT_EQ(answers.titles()[0], "Optionen");
        EXPECT_EQ(g_language, language_german);
        // The whole text is compared, so even a rewrite with the same values but other spacing
        // would fail.
        EXPECT_EQ(read_text_file("vyk.dyn"), dimensions);
        std::string value;
        // In the second row the file said "2" before the dialog opened. The "1" read here shows
        // that OK wrote the language the program runs in, although nothing was changed on the
        // page.
        ASSERT_EQ(read_environment_flag("FLAG", "LANG ", value), 0);
        EXPECT_EQ(value, "1");
    }
}

// Before the main window exists nothing shows a status bar: a refusal is shown in
// the dialog itself, and the dialog stays open until the value is mended.
TEST_F(OptionsDialog, RefusedOkStaysOpenWithItsMessageInTheDialog) {
    std::vector<std::string> messages;
    ScriptedAnswers answers({[&](GtkDialog*) {
                                 // First round: "2,5" is no integer, so this OK is refused and the
                                 // same dialog asks for its next answer.
                                 set_entry(page_widget(0), "Number of CPUs: ", "2,5");
                                 return GTK_RESPONSE_OK;
                             },
                             [&](GtkDialog*) {
                                 messages.push_back(options_dialog_message());
                                 // Second round: the CPU count is now valid and gets saved, then
                                 // "1.5e6" is refused for MAXE. The emptied MAXGP is wrong too,
                                 // but one message is shown at a time and MAXE comes first.
                                 set_entry(page_widget(0), "Number of CPUs: ", "2");
                                 set_entry(page_widget(1), "Number of elements (MAXE):", "1.5e6");
                                 set_entry(page_widget(2), "Number of Gauss points (MAXGP):", "");
                                 return GTK_RESPONSE_OK;
                             },
                             [&](GtkDialog*) {
                                 messages.push_back(options_dialog_message());
                                 return GTK_RESPONSE_CANCEL;
                             }});
    const std::string limits = read_text_file("vyk.dyn");
    show_options_dialog(options_general);
    EXPECT_EQ(
        messages,
        (std::vector<std::string>{"Please insert integer at \"Number of CPUs\"", "Please insert integar at \"MAXE\""}));
    // Three titles for one dialog that was answered three times; there is no notice among them,
    // because no OK went through.
    EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Options", "Options", "Options"}));
    // What the refused OK saved before the refusal stays saved; the limits do not.
    std::string cpus;
    read_environment_flag("FLAG", "CPU ", cpus);
    EXPECT_EQ(cpus, "2");
    EXPECT_EQ(read_text_file("vyk.dyn"), limits);
}

// A raised limit is shown and written at once, but the arrays keep their sizes: the
// bounds tests keep the limits of the allocation until the restart.
TEST_F(OptionsDialog, RaisedLimitIsWrittenButBoundsKeepTheAllocation) {
    // Copied before the dialog opens, to compare with after OK has read the raised limits back.
    const DimensionLimits allocated = allocated_limits();
    std::string shown;
    ScriptedAnswers answers(
        {[&](GtkDialog*) {
             GtkWidget* entry = entry_beside(page_widget(1), "Number of nodes (MAXK):");
             shown = gtk_entry_get_text(GTK_ENTRY(entry));
             // The number of bodies is shown but cannot be edited.
             EXPECT_FALSE(gtk_widget_get_sensitive(entry_beside(page_widget(1), "Number of bodies (MAXPRT):")));
             gtk_entry_set_text(GTK_ENTRY(entry), "250000");
             return GTK_RESPONSE_OK;
         },
         respond(GTK_RESPONSE_OK)});
    show_options_dialog(options_memory_1);
    EXPECT_EQ(shown, "1000");
    EXPECT_NE(read_text_file("vyk.dyn").find("\tMAXK            250000\n"), std::string::npos);
    // Two sets of limits part here: g_dimension_limits follows the file at once, from 1000 to
    // 250000, while allocated_limits() still describes the arrays in memory. Bounds tests have to
    // use the second.
    EXPECT_EQ(g_dimension_limits.MAXK, 250000);
    EXPECT_EQ(allocated_limits().MAXK, allocated.MAXK);

    // A structure beyond the allocated nodes still overflows, whatever was read back.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The threadsafe style runs the test program again for the child, which goes through this test
    // from its beginning. The structure has as many nodes as the allocated MAXK, and that must
    // already overflow. If the reader returns, exit(0) gives the wrong code and the test fails.
    EXPECT_EXIT(
        {
            set_modal_answerer([](GtkDialog* dialog) {
                // The expected pattern is matched against the child's error output, so the message
                // box text is printed there. The type is checked first because other dialogs have
                // no "text" property.
                if (GTK_IS_MESSAGE_DIALOG(dialog)) std::fprintf(stderr, "[%s]", message_text(dialog).c_str());
                return static_cast<gint>(GTK_RESPONSE_DELETE_EVENT);
            });
            std::string text = "3 " + std::to_string(allocated.MAXK) + " 1 6 1 0 0 0 0\n";
            for (int n = 1; n <= allocated.MAXK; ++n) text += std::to_string(n) + " 3 " + std::to_string(n) + " 0 0\n";
            write_text_file("vyki1.txt", text + "1 4\n1 2\n1 1 210000 0.3 2\n");
            g_structure_file = std::fopen("vyki1.txt", "r");
            g_structure_loaded = flag_off;
            read_structure_file();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "\\[Memory overflow! Increase MAXK!\\]");
}

// The two files share their first line and their nodes and differ in the element: number 10 with
// twenty node numbers against number 4 with two. One heading and one set of figures after both
// reads show that the second replaced the first.
TEST_F(OptionsDialog, MinimumValuesShowOnlyTheLastRead) {
    write_text_file("one.txt",
                    "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 10\n1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2 1 2\n");
    write_text_file("two.txt", "3 2 1 6 1 0 0 0 0\n1 3 0 0 0\n2 3 1 0 0\n1 4\n1 2\n");
    auto read = [&](const std::string& file) {
        GtkWidget* chooser = find_widget(page_widget(1), GTK_TYPE_FILE_CHOOSER_BUTTON);
        // The chooser needs an absolute path, hence the program folder in front of the name.
        gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), (installation.program() + "/" + file).c_str());
        // The chooser takes a file name asynchronously. Until it reports the new name, a click on
        // Read would still work on the earlier file or on none.
        wait_until(
            [&] {
                process_events();
                gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
                const bool ready = name && std::string(name) == installation.program() + "/" + file;
                g_free(name);
                return ready;
            },
            10000, "the chooser to take " + file, 10);
        gtk_button_clicked(GTK_BUTTON(find_button(page_widget(1), "Read")));
    };
    int headings = 0;
    std::vector<std::vector<std::string>> rows;
    ScriptedAnswers answers({[&](GtkDialog*) {
        read("one.txt");
        read("two.txt");
        for (const std::string& text : label_texts(page_widget(1))) headings += text == "Minimum:";
        // The minimum values are taken from the last table found on the page; a table added after
        // it would break this.
        rows = table_rows(widgets_of(page_widget(1), GTK_TYPE_TABLE).back());
        return GTK_RESPONSE_CANCEL;
    }});
    show_options_dialog(options_memory_1);
    EXPECT_EQ(headings, 1);
    EXPECT_EQ(rows,
              (std::vector<std::vector<std::string>>{{"Number of nodes (MAXK):", "5"},
                                                     {"Number of elements (MAXE):", "4"},
                                                     {"Coinzidence (MAXKOI):", "5"},
                                                     {"Number of Gauss points (MAXGP):", "5"}}));
}

// --- the Paths page ---

// A program counts as chosen only as an absolute executable path, and never during
// the first start; its chooser offers executables (and folders to walk through).
TEST_F(OptionsDialog, ProgramChoosersTakeExecutablesOnly) {
    // The blank in the name is deliberate: the path has to survive being written to the
    // environment file and looked up again.
    const std::string player = installation.program() + "/my player";
    write_text_file(player, "#!/bin/sh\n");
    // The execute permission is what sets this file apart from "notes.txt", which gets none.
    fs::permissions(player, fs::perms::owner_all);
    write_text_file("notes.txt", "x");
    write_text_file("vykenviro.dyn", default_environment_text(2) + "PATH   P01_ACROBAT   " + player + "\n");
    struct Seen {
        std::vector<std::string> statuses;
        // Each flag starts opposite to what is expected, so a chooser that never opens fails all
        // three checks.
        bool executable_offered = false, text_offered = true, folder_offered = false;
    };
    // Reduces each status label to one word. Only a text with "selected " followed by a blank
    // counts as chosen; "Please select Path" becomes "select".
    auto statuses = [](GtkWidget* page) {
        std::vector<std::string> found;
        for (const std::string& text : label_texts(page))
            if (text.find("Path is selected") != std::string::npos ||
                text.find("Please select Path") != std::string::npos)
                found.push_back(text.find("selected ") != std::string::npos ? "selected" : "select");
        return found;
    };
    // The first start goes first and is cancelled, so the second pass finds the environment file
    // as it was written above.
    for (int first_start : {1, 0}) {
        SCOPED_TRACE(first_start);
        g_first_start = first_start;
        Seen seen;
        ScriptedAnswers answers({[&](GtkDialog*) {
                                     seen.statuses = statuses(page_widget(3));
                                     if (first_start == 1) return GTK_RESPONSE_CANCEL;
                                     // The first chooser button is the media player's.
                                     GtkWidget* open = nullptr;
                                     for (GtkWidget* button : widgets_of(page_widget(3), GTK_TYPE_BUTTON))
                                         if (!open && has_label(button, "Open")) open = button;
                                     EXPECT_NE(open, nullptr);
                                     // The chooser runs inside this click and takes the next
                                     // scripted answer while the present one is still at work.
                                     // When the click returns the path has been chosen, so the
                                     // labels are read again.
                                     if (open) gtk_button_clicked(GTK_BUTTON(open));
                                     seen.statuses = statuses(page_widget(3));
                                     return GTK_RESPONSE_OK;
                                 },
                                 [&](GtkDialog* chooser) {
                                     GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
                                     auto offered = [filter](const std::string& path) {
                                         // Asks the filter directly, giving it just a file name,
                                         // so the filter has to decide from the path alone.
                                         GtkFileFilterInfo info{};
                                         info.contains = GTK_FILE_FILTER_FILENAME;
                                         info.filename = path.c_str();
                                         return gtk_file_filter_filter(filter, &info) != FALSE;
                                     };
                                     seen.executable_offered = offered(player);
                                     seen.text_offered = offered(installation.program() + "/notes.txt");
                                     seen.folder_offered = offered(installation.root());
                                     gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), player.c_str());
                                     wait_for_chosen(GTK_WIDGET(chooser), player, 10000,
                                                     "the chooser to take the player", 10);
                                     return GTK_RESPONSE_OK;
                                 },
                                 respond(GTK_RESPONSE_OK)});
        show_options_dialog(options_paths);
        if (first_start == 1) {
            // The reader is an absolute executable, but the first start asks for every path.
            EXPECT_EQ(seen.statuses, (std::vector<std::string>{"select", "select", "select"}));
            continue;
        }
        // The player was chosen just now and the reader comes from the file. The one left as
        // "select" is the browser, whose "xdg-open" is no absolute path; OK keeps that value all
        // the same, as the last lookup shows.
        EXPECT_EQ(seen.statuses, (std::vector<std::string>{"selected", "select", "selected"}));
        EXPECT_TRUE(seen.executable_offered);
        EXPECT_FALSE(seen.text_offered);
        EXPECT_TRUE(seen.folder_offered);
        EXPECT_EQ(lookup_environment_path("P02_PLAYER "), player);
        EXPECT_EQ(lookup_environment_path("P01_ACROBAT "), player);
        EXPECT_EQ(lookup_environment_path("P03_BROWSER"), "xdg-open");
    }
    g_first_start = flag_off;
}

// --- the View page ---

struct SliderCase {
    const char* name;
    // The scroller and rotator texts are what the file holds; wheel and rotation are what the
    // sliders and the running settings must show afterwards.
    const char* scroller;
    const char* rotator;
    double wheel, rotation;
};

// A value outside the range is moved to the nearer end: 500 becomes 300 and 0 becomes 1 for the
// wheel, 5 becomes 2.0 and 0.01 becomes 0.1 for the rotation. 120 and 1.5 pass unchanged.
const SliderCase slider_cases[] = {
    {"above_the_ranges", "500", "5", 300, 2.0},
    {"below_the_ranges", "0", "0.01", 1, 0.1},
    {"within", "120", "1.5", 120, 1.5},
};

class ViewSliders : public OptionsDialog, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(ViewSliders, ShowAndSetTheFileValueWithinTheRange) {
    write_text_file(
        "vykenviro.dyn",
        std::string("FLAG   SCROLLER   ") + GetParam().scroller + "\nFLAG   ROTATOR   " + GetParam().rotator + "\n");
    // Neither starting value is expected in any row, so a match below can only come from the
    // dialog having set it.
    g_scroller = 150;
    g_rotator = 1.0;
    std::vector<double> values;
    ScriptedAnswers answers({[&](GtkDialog*) {
        values = slider_values(page_widget(4));
        return GTK_RESPONSE_CANCEL;
    }});
    show_options_dialog(options_view);
    // Fatal, because the lines below index the vector. The third slider is counted but its value
    // is not checked.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_DOUBLE_EQ(values[0], GetParam().wheel);
    EXPECT_NEAR(values[1], GetParam().rotation, 1e-12);
    EXPECT_EQ(g_scroller, static_cast<int>(GetParam().wheel));
    EXPECT_NEAR(g_rotator, GetParam().rotation, 1e-12);
    // Cancel keeps the speed in force but leaves the file.
    EXPECT_NE(read_text_file("vykenviro.dyn").find(std::string("SCROLLER   ") + GetParam().scroller),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewSliders, ::testing::ValuesIn(slider_cases),
                         [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.name); });

// The file's size is not in the list: the list shows no entry and OK keeps the size;
// picking an entry writes that entry's size.
TEST_F(OptionsDialog, UnlistedDrawingAreaIsKeptUnlessAnEntryIsPicked) {
    std::string chosen;
    ScriptedAnswers answers({[&](GtkDialog*) {
                                 GtkWidget* list = entry_beside(page_widget(4), "Display resolution");
                                 // With no active entry this returns null, which becomes the ""
                                 // expected below.
                                 gchar* text = gtk_combo_box_get_active_text(GTK_COMBO_BOX(list));
                                 chosen = text ? text : "";
                                 g_free(text);
                                 return GTK_RESPONSE_OK;
                             },
                             respond(GTK_RESPONSE_OK)});
    // The running size is set to the one in the file, so that keeping it can be checked in both
    // places.
    g_draw_area_width = 1000;
    g_draw_area_height = 700;
    show_options_dialog(options_view);
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(read_text_file("vyk.fcd"), "VYKO START\n  IW_DRAWAR  1000\n  IH_DRAWAR  700\nVYKO END\n");
    EXPECT_EQ(g_draw_area_width, 1000);
    EXPECT_EQ(answers.titles().size(), 2u);

    ScriptedAnswers pick({[&](GtkDialog*) {
                              GtkWidget* list = entry_beside(page_widget(4), "Display resolution");
                              // Entry 5 is 640 x 512, as the file shows after OK; reordering the
                              // list would change this number.
                              gtk_combo_box_set_active(GTK_COMBO_BOX(list), 5);
                              return GTK_RESPONSE_OK;
                          },
                          respond(GTK_RESPONSE_OK)});
    show_options_dialog(options_view);
    EXPECT_EQ(read_text_file("vyk.fcd"), "VYKO START\n  IW_DRAWAR  640\n  IH_DRAWAR  512\nVYKO END\n");
}

// The size the installation ships is one of the list's, so the first OK keeps it.
TEST(ShippedDisplaySettings, DrawingAreaIsAnEntryOfTheList) {
    // Reads the file from the source tree, so the test needs neither the fixture nor a display.
    const std::string text = read_text_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd");
    int width = 0, height = 0;
    // Reading starts at the width key and expects the height pair right after it; both key words
    // go into the same string and are dropped. If the key is missing, substr throws and the test
    // fails.
    std::istringstream in(text.substr(text.find("IW_DRAWAR")));
    std::string key;
    in >> key >> width >> key >> height;
    EXPECT_GE(resolution_entry(width, height), 0) << width << " x " << height;
}

// --- the openings of the program ---

TEST_F(OptionsDialog, HelpMenuAndAltGrOOpenTheGeneralPage) {
    build_window();
    if (HasFatalFailure()) return;
    std::vector<int> pages;
    // Used for both openings, so the menu and the keys are held to the same page and the same
    // parent window.
    auto cancel_on_page = [&](GtkDialog* dialog) {
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(g_main_window));
        pages.push_back(current_page());
        return GTK_RESPONSE_CANCEL;
    };
    ScriptedAnswers answers({cancel_on_page, cancel_on_page});
    const int redraws = g_shell.redraws;
    gtk_menu_item_activate(GTK_MENU_ITEM(menu_item("Options", "Help")));
    // Closing the dialog asks the main view to redraw with the limits read again.
    EXPECT_EQ(g_shell.redraws, redraws + 1);
    // Zeroed, so no modifier is set in the event's state. The handler has to remember the AltGr
    // press from the first call for the "o" of the second to open the dialog.
    GdkEventKey key{};
    key.type = GDK_KEY_PRESS;
    key.keyval = GDK_ISO_Level3_Shift;
    on_main_window_key_press(nullptr, &key, nullptr);
    key.keyval = GDK_o;
    on_main_window_key_press(nullptr, &key, nullptr);
    EXPECT_EQ(pages, (std::vector<int>{0, 0}));
    EXPECT_EQ(answers.titles(), (std::vector<std::string>{"Options", "Options"}));
}

// The page sets the running toolbar flag from the file while the toolbar is shown;
// View > Toolbars goes by the toolbar itself, so it removes the one shown instead of
// adding a second.
TEST_F(OptionsDialog, ToolbarItemsFollowTheToolbarsNotTheResetFlags) {
    // Set before the window is built, so that the window starts with the view toolbar shown.
    g_toolbar_view = flag_on;
    build_window();
    if (HasFatalFailure()) return;
    ASSERT_NE(g_view_toolbar, nullptr);
    // The number of toolbars is kept because the pointer alone would not reveal a second toolbar
    // left in the box.
    const std::size_t shown = children_of(g_toolbar_box).size();
    write_text_file("vykenviro.dyn", "FLAG   TOOLBAR_VIEW   0\n");
    {
        // The inner block ends this script before the menu items are used. Even with Cancel,
        // opening the page takes the 0 from the file into g_toolbar_view.
        ScriptedAnswers answers({respond(GTK_RESPONSE_CANCEL)});
        show_options_dialog(options_view);
    }
    EXPECT_EQ(g_toolbar_view, flag_off);
    EXPECT_NE(g_view_toolbar, nullptr);
    on_menu_toolbar_view(nullptr, nullptr);
    EXPECT_EQ(g_view_toolbar, nullptr);
    EXPECT_EQ(children_of(g_toolbar_box).size(), shown - 1);
    // The second use puts the toolbar back, so the count returns to its first value: one removed,
    // one added.
    on_menu_toolbar_view(nullptr, nullptr);
    EXPECT_NE(g_view_toolbar, nullptr);
    EXPECT_EQ(children_of(g_toolbar_box).size(), shown);
}

}  // namespace
