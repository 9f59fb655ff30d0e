// The command words of the launchers in both languages, and what happens when there
// is nothing to start; the rows in which the text views show a file.
#include "temp_folder.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/launchers.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/text_view_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

// Checks the word lists built for documents, videos, web pages and the overview text, mostly
// without starting anything: the first word is the program, and an empty list means there is
// nothing to start. The Installation fixture lays out a temporary program folder with its
// settings, and the tests add or remove single pieces to see which of them a launcher needs. One
// test does start a program, in a forked child, to see that its error file is cleaned up. The last
// part feeds small files to the row reader of the text views.
const char* const reader = "/opt/pdf reader/bin/reader";  // blanks stay inside one word
const char* const player = "/usr/bin/vlc";
const char* const browser = "/usr/bin/firefox";

// An installation: the program folder two levels below the root is the current
// folder, with its environment file; every document and video exists.
class Installation : public ::testing::Test {
protected:
    // The order counts: the program folder must exist before it can become the current folder, and
    // only then does the relative name vykenviro.dyn land inside it. Documents are found from the
    // current folder, videos through g_install_dir, so both must point into the same tree.
    void SetUp() override {
        root_ = fs::path(folder_.path());
        program_ = root_ / "bin" / "linux64";
        fs::create_directories(program_);
        fs::current_path(program_);
        write_text_file("vykenviro.dyn",
                        std::string("# paths\n") + "PATH   P01_ACROBAT   " + reader + "\nPATH   P02_PLAYER    " +
                            player + "\nPATH   P03_BROWSER   " + browser + "\n");
        g_video_player_command = std::string("\"") + player + "\" ";
        g_install_dir = root_.string();
        reset_project_paths();
        // Kept because the tests change the global language; TearDown puts it back for whichever
        // test follows.
        saved_language_ = g_language;
    }
    void TearDown() override {
        g_language = saved_language_;
        g_install_dir.clear();
        g_video_player_command.clear();
    }
    // Takes the path as the launchers write it, relative to the program folder:
    // "../../docu/engl/userguide.pdf" climbs from bin/linux64 to the root and ends up in its docu
    // folder. Missing parent folders are made on the way.
    void create(const std::string& relative) {
        const fs::path file = program_ / relative;
        fs::create_directories(file.parent_path());
        write_text_file(file.string(), "x");
    }
    TempFolder folder_;
    fs::path root_, program_;
    int saved_language_ = 2;
};

// The file names are relative to docu/de and docu/engl; the test puts the folder in front.
struct DocumentCase {
    const char* name;
    Document document;
    const char* german;
    const char* english;
};

// The name column becomes part of the test's name, where googletest allows only letters, digits
// and underscores; hence motorcycle_crank beside the file motorcycle-crank.pdf. Names must also be
// unique within the table.
const DocumentCase document_cases[] = {
    {"piston_rod", Document::example_piston_rod, "bsp/pleuel.pdf", "bsp/piston_rod.pdf"},
    {"electrical_tower", Document::example_electrical_tower, "bsp/strommast.pdf", "bsp/electrical_tower.pdf"},
    {"fork_wrench", Document::example_fork_wrench, "bsp/gabelschluessel.pdf", "bsp/fork_wrench.pdf"},
    {"square_end_liner", Document::example_square_end_liner, "bsp/vierkantrohr.pdf", "bsp/square_end_liner.pdf"},
    {"piston", Document::example_piston, "bsp/motorkolben.pdf", "bsp/piston.pdf"},
    {"crane_girder", Document::example_crane_girder, "bsp/krantraeger.pdf", "bsp/crane_girder.pdf"},
    {"plate_segment", Document::example_plate_segment, "bsp/plattensegment.pdf", "bsp/plate_segment.pdf"},
    {"clamping_disc", Document::example_clamping_disc, "bsp/spannscheibe.pdf", "bsp/clamping_disc.pdf"},
    {"motorcycle_crank", Document::example_motorcycle_crank, "bsp/motorrad-kurbelwelle.pdf",
     "bsp/motorcycle-crank.pdf"},
    {"pinion", Document::example_pinion, "bsp/zahnrad.pdf", "bsp/pinion.pdf"},
    {"cycle_plate", Document::example_cycle_plate, "bsp/kreisplatte.pdf", "bsp/cycle_plate.pdf"},
    {"tooth_base_load", Document::example_tooth_base_load, "bsp/zahnfussbeanspruchung.pdf", "bsp/tooth_base_load.pdf"},
    {"crane", Document::example_crane, "bsp/verladekran.pdf", "bsp/crane.pdf"},
    {"element_library", Document::element_library, "elementbibliothek.pdf", "element_library.pdf"},
    {"user_manual", Document::user_manual, "benutzerhandbuch.pdf", "userguide.pdf"},
    {"theory_manual", Document::theory_manual, "theoriehandbuch.pdf", "theoryguide.pdf"},
};

// Installation already derives from the googletest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class DocumentLauncher : public Installation, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentLauncher, ReaderAndDocumentOfEachLanguage) {
    const DocumentCase& c = GetParam();
    const std::string german = std::string("../../docu/de/") + c.german;
    const std::string english = std::string("../../docu/engl/") + c.english;
    // Both files exist before the first check, so the language alone decides which one is chosen.
    create(german);
    create(english);
    g_language = language_german;
    EXPECT_EQ(document_argv(c.document), (Words{reader, german}));
    g_language = language_english;
    EXPECT_EQ(document_argv(c.document), (Words{reader, english}));
    // Any language but German takes the English document.
    g_language = language_unset;
    EXPECT_EQ(document_argv(c.document), (Words{reader, english}));
}

INSTANTIATE_TEST_SUITE_P(All, DocumentLauncher, ::testing::ValuesIn(document_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct VideoCase {
    const char* name;
    Video video;
    const char* german;
    const char* english;
};

// The first three videos have the same file name in both languages, so for them only the folder,
// de or engl, tells the results apart.
const VideoCase video_cases[] = {
    {"quick_linear", Video::quick_linear, "quick_linear.wmv", "quick_linear.wmv"},
    {"quick_eigv", Video::quick_eigv, "quick_eigv.wmv", "quick_eigv.wmv"},
    {"picking", Video::picking, "picking.wmv", "picking.wmv"},
    {"views", Video::views, "ansichten.wmv", "view_modes.wmv"},
    {"node_information", Video::node_information, "knoteninformationen.wmv", "nodal_information.wmv"},
};

class VideoLauncher : public Installation, public ::testing::WithParamInterface<VideoCase> {};

// The files are created by relative path but expected by absolute path:
// "../../docu/de/video/ansichten.wmv" from the program folder is the same file as root_ +
// "/docu/de/video/ansichten.wmv".
TEST_P(VideoLauncher, PlayerAndVideoUnderTheInstallationRoot) {
    const VideoCase& c = GetParam();
    const std::string german = root_.string() + "/docu/de/video/" + c.german;
    const std::string english = root_.string() + "/docu/engl/video/" + c.english;
    create(std::string("../../docu/de/video/") + c.german);
    create(std::string("../../docu/engl/video/") + c.english);
    g_language = language_german;
    EXPECT_EQ(video_argv(c.video), (Words{player, german}));
    g_language = language_english;
    EXPECT_EQ(video_argv(c.video), (Words{player, english}));
}

INSTANTIATE_TEST_SUITE_P(All, VideoLauncher, ::testing::ValuesIn(video_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// No file is created here: a web address is handed on without a file having to exist, and the
// address is the same for both languages.
TEST_F(Installation, WebPagesGoToTheBrowserInBothLanguages) {
    for (int language : {1, 2}) {
        g_language = language;
        EXPECT_EQ(web_argv(WebPage::homepage), (Words{browser, "https://www.vykorvane.org/"}));
        EXPECT_EQ(web_argv(WebPage::bulletin_board), (Words{browser, "https://www.vykorvane.org/php/index.php"}));
        EXPECT_EQ(web_argv(WebPage::email), (Words{browser, "mailto:info@vykorvane.org"}));
    }
}

TEST_F(Installation, AFreshEnvironmentFileOpensEverythingWithTheDesktopOpener) {
    write_text_file("vykenviro.dyn", default_environment_text(2));
    // Writing the file is not enough for the player, whose command is held in
    // g_video_player_command; the load replaces the one set by the fixture, as the last check
    // shows.
    ASSERT_EQ(load_environment(), 0);
    // Set after the load, so the test does not depend on what the load leaves in it.
    g_install_dir = root_.string();
    create("../../docu/engl/userguide.pdf");
    g_language = language_english;
    EXPECT_EQ(document_argv(Document::user_manual), (Words{"xdg-open", "../../docu/engl/userguide.pdf"}));
    EXPECT_EQ(web_argv(WebPage::homepage), (Words{"xdg-open", "https://www.vykorvane.org/"}));
    EXPECT_EQ(g_video_player_command, "\"xdg-open\" ");
}

TEST_F(Installation, OverviewTextOpensInTheTablesEditor) {
    create("../../docu/vykorvane/vykwat.dyn");
    // The start value "notepad " becomes the desktop's opener.
    EXPECT_EQ(compatibility_help_argv(), (Words{"xdg-open", "../../docu/vykorvane/vykwat.dyn"}));
    // Unlike the reader's path, which stays one word despite its blank, the editor's command is
    // split at blanks, so options can be given: "gedit --new-window " yields two words, and the
    // file follows as the third.
    g_project_paths[path_editor_command] = "gedit --new-window ";
    EXPECT_EQ(compatibility_help_argv(), (Words{"gedit", "--new-window", "../../docu/vykorvane/vykwat.dyn"}));
    // A command of blanks holds no word and so no program; the result is empty although the text
    // file exists.
    g_project_paths[path_editor_command] = "   ";
    EXPECT_TRUE(compatibility_help_argv().empty());
}

// The reader and the player are both set by the fixture, so the missing files alone must make the
// lists empty.
TEST_F(Installation, NothingIsStartedWithoutADocument) {
    for (int language : {1, 2}) {
        g_language = language;
        EXPECT_TRUE(document_argv(Document::user_manual).empty());
        EXPECT_TRUE(video_argv(Video::views).empty());
        EXPECT_TRUE(compatibility_help_argv().empty());
    }
    // A folder of the document's name is no document either.
    fs::create_directories(program_ / "../../docu/engl/userguide.pdf");
    g_language = language_english;
    EXPECT_TRUE(document_argv(Document::user_manual).empty());
}

TEST_F(Installation, NothingIsStartedWithoutThePathLine) {
    create("../../docu/engl/userguide.pdf");
    g_language = language_english;
    // Shows that the launcher works with the complete file, so the empty result further down can
    // only come from the changed settings.
    ASSERT_FALSE(document_argv(Document::user_manual).empty());
    // The browser's line answered last; the reader's line is gone now. The stale
    // answer of the lookup is never taken for the reader.
    write_text_file("vykenviro.dyn", std::string("PATH   P03_BROWSER   ") + browser + "\n");
    // This successful lookup has to come directly before the reader's: it leaves the browser as
    // the latest answer, which is what the next check must not get back.
    ASSERT_FALSE(web_argv(WebPage::homepage).empty());
    EXPECT_TRUE(document_argv(Document::user_manual).empty());
    // A commented-out line is no line; a line without a path neither.
    write_text_file("vykenviro.dyn", std::string("#PATH   P03_BROWSER   ") + browser + "\nPATH   P01_ACROBAT\n");
    EXPECT_TRUE(web_argv(WebPage::email).empty());
    EXPECT_TRUE(document_argv(Document::user_manual).empty());
    // No environment file at all.
    fs::remove("vykenviro.dyn");
    EXPECT_TRUE(web_argv(WebPage::homepage).empty());
}

// A viewer still open when the program ends leaves no file of the program's behind:
// the file its errors go to is removed at the end (it ran on before as well).
TEST(WatchedLaunch, TheErrorFileOfAViewerStillOpenGoesWhenTheProgramEnds) {
    TempFolder folder;
    // The clean-up happens at the end of a process, so a child is made to end while the parent
    // stays alive to look at the folder afterwards.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child only, so the error file goes to the test's folder and the parent's own
        // environment stays as it was.
        setenv("TMPDIR", folder.path().c_str(), 1);
        // The sleep lasts longer than the child needs to reach its exit, so the viewer is still
        // running when the program ends.
        const bool started = start_launch({{"sleep", "5"}, ""});
        // Must be read before the exit: without this check the empty folder at the end would also
        // be found if no file had ever been written.
        const bool written = !folder_entries(folder.path()).empty();
        // std::exit runs the exit handlers and the destructors of static objects; _exit would skip
        // them and with them any clean-up done there. The status 3 carries a failure to the
        // parent, which reports it.
        std::exit(started && written ? 0 : 3);
    }
    int status = 0;
    // Blocks until the child is gone, so the folder is read only after the child's clean-up has
    // finished.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the viewer did not start, or wrote no error file while it ran";
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{});
}

TEST_F(Installation, NothingIsStartedWithoutPlayerOrRoot) {
    create("../../docu/engl/video/picking.wmv");
    g_language = language_english;
    // A pair of quotes with nothing between them counts as no player, even though the string
    // itself is not empty.
    g_video_player_command = "\"\" ";
    EXPECT_TRUE(video_argv(Video::picking).empty());
    // The player is put back first, so that the missing root is the only reason left for the
    // second empty result.
    g_video_player_command = std::string("\"") + player + "\" ";
    g_install_dir.clear();
    EXPECT_TRUE(video_argv(Video::picking).empty());
}

// --- rows of the text views ---

Words rows_of(const std::string& text) {
    // Declared first, so the folder lasts until the file has been read and closed.
    TempFolder folder;
    write_text_file("view.txt", text);
    std::FILE* file = std::fopen("view.txt", "rb");
    Words rows = read_text_view_rows(file);
    // The row reader leaves the file open; closing it is the caller's task.
    std::fclose(file);
    return rows;
}

// The text is what the file holds byte for byte, and rows is the exact list expected, in order.
struct RowsCase {
    const char* name;
    std::string text;
    Words rows;
};

// Defined above the table because the table copies it while being initialised, and objects in one
// source file are initialised in the order they stand.
const std::string long_line(300, 'a');

// A row holds at most 255 characters and a longer line goes on in the next row: 300 characters
// give rows of 255 and 45. Line ends, including the carriage return of DOS files, are not part of
// a row, and a last line without a line end still counts.
const RowsCase rows_cases[] = {
    {"empty_file", "", {}},
    {"line_of_300_characters", long_line + "\nend\n", {std::string(255, 'a'), std::string(45, 'a'), "end"}},
    {"no_final_line_end", "first\nlast", {"first", "last"}},
    {"empty_lines", "\n\nx\n", {"", "", "x"}},
    {"dos_line_ends", "one\r\ntwo\r\n", {"one", "two"}},
    // Exactly 255 characters fill a row; the line end then stands alone.
    {"line_of_255_characters", std::string(255, 'b') + "\nc\n", {std::string(255, 'b'), "", "c"}},
};

class TextViewRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(TextViewRows, SplitAsTheViewShowsThem) { EXPECT_EQ(rows_of(GetParam().text), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(Files, TextViewRows, ::testing::ValuesIn(rows_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A null file pointer is accepted and gives an empty list, the same result as an empty file.
TEST(TextViewRowsNoFile, NoRows) { EXPECT_TRUE(read_text_view_rows(nullptr).empty()); }

}  // namespace
