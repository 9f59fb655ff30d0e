/*
 * Checks how vykenviro.dyn is created, read and rewritten, and how its flags, paths and add-on
 * folders reach the program. A test usually writes the file, calls load_environment or a single
 * lookup, and compares globals, return codes or the text left on disk. Flags are clamped on
 * loading, whereas lookups leave the caller's value alone when there is no file. Paths that end
 * the program run in a child process through EXPECT_EXIT, so only its exit code, its stderr and
 * its changes on disk can be checked afterwards.
 */
#include "temp_folder.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class EnvironmentFile : public ::testing::Test {
protected:
    // lookup_environment_path returns what this buffer held before when nothing matches. Left
    // uncleared, a path from an earlier test would turn up where LookupsWithoutAFile expects an
    // empty string.
    void SetUp() override { g_environment_value_buffer.clear(); }
    TempFolder folder;
};

TEST_F(EnvironmentFile, DefaultFileIsExact) {
    // The argument ends up as the value of FLAG LANG, here 1. The rest is compared byte for byte,
    // including the column padding and the Windows separators in the ADDONS lines.
    EXPECT_EQ(default_environment_text(1),
              "#Projektverzeichnis\n\nWORKPATH           /tmp/\n\n"
              "#Addons die hinzugeschaltet werden koennen\n\n"
              "ADDONS   A01_GEOCON   ..\\..\\addons\\geocon\\\n"
              "ADDONS   A02_TETGEN   ..\\..\\addons\\tetgen\\\n"
              "ADDONS   A03_NETGEN   ..\\..\\addons\\netgen\\\n\n"
              "#FLAGS zum Ansteuern der verschiedenen Optionen\n\n"
              "FLAG   NODEPICK       0\nFLAG   RANDSTART      0\nFLAG   LANG           1\n"
              "FLAG   CPU            1\nFLAG   OOC_MEM     2000\nFLAG   OOC_PATH    /tmp/\n"
              "FLAG   TOOLBAR_IMP    0\nFLAG   TOOLBAR_VIEW   1\nFLAG   TOOLBAR_PRE    0\n"
              "FLAG   SCROLLER     150\nFLAG   ROTATOR        1\nFLAG   TRANSLATOR     1\n\n"
              "#PFADE zu externen Programmen\n\n"
              "PATH   P01_ACROBAT   xdg-open\nPATH   P02_PLAYER    xdg-open\nPATH   P03_BROWSER   xdg-open\n\n");
    EXPECT_NE(default_environment_text(2).find("FLAG   LANG           2\n"), std::string::npos);
}

TEST_F(EnvironmentFile, DefaultFileGivesTheFirstStartFlags) {
    // Feeds the generated text back through the loader, so the writer and the reader of the format
    // are held to each other.
    write_text_file("vykenviro.dyn", default_environment_text(2));
    ASSERT_EQ(load_environment(), 0);
    EXPECT_EQ(g_flag_nodepick, flag_off);
    EXPECT_EQ(g_toolbar_view, flag_on);
    EXPECT_EQ(g_toolbar_imp, flag_off);
    EXPECT_EQ(g_scroller, 150);
    EXPECT_DOUBLE_EQ(g_rotator, 1.0);
    // The loaded command is the path in quotes with one blank behind it, not the bare xdg-open of
    // the file.
    EXPECT_EQ(g_video_player_command, "\"xdg-open\" ");
}

// One file text and the three values load_environment must give for it. Flags that the text does
// not mention are expected at their fallback: 100 for the scroller, 1.0 for both speeds.
struct FlagCase {
    const char* name;
    const char* lines;
    int scroller;
    double rotator;
    double translator;
};
// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FlagCase& c) { return out << c.name; }

// Deriving from EnvironmentFile gives the parameter cases the same temporary folder and buffer
// reset as the plain tests.
class FlagClamps : public EnvironmentFile, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagClamps, BringFlagsIntoRange) {
    write_text_file("vykenviro.dyn", GetParam().lines);
    ASSERT_EQ(load_environment(), 0);
    EXPECT_EQ(g_scroller, GetParam().scroller);
    EXPECT_DOUBLE_EQ(g_rotator, GetParam().rotator);
    EXPECT_DOUBLE_EQ(g_translator, GetParam().translator);
}

// A missing scroller line gives 100, but a value of 0 or below gives 299, the same as one above
// the range. Speeds behave differently: 0 or below gives 1.0, above 2 gives 2.0, and 0.5 stays as
// it is. Of two lines for one flag the first counts. The case names become test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlagClamps,
    ::testing::Values(FlagCase{"missing_lines", "# nothing\n", 100, 1.0, 1.0},
                      FlagCase{"scroller_zero", "FLAG SCROLLER 0\n", 299, 1.0, 1.0},
                      FlagCase{"scroller_negative", "FLAG SCROLLER -5\n", 299, 1.0, 1.0},
                      FlagCase{"scroller_300", "FLAG SCROLLER 300\n", 299, 1.0, 1.0},
                      FlagCase{"scroller_in_range", "FLAG SCROLLER 299\n", 299, 1.0, 1.0},
                      FlagCase{"rotator_zero", "FLAG ROTATOR 0\nFLAG TRANSLATOR 0.5\n", 100, 1.0, 0.5},
                      FlagCase{"rotator_above_two", "FLAG ROTATOR 2.5\nFLAG TRANSLATOR -1\n", 100, 2.0, 1.0},
                      FlagCase{"rotator_negative", "FLAG ROTATOR -1\nFLAG TRANSLATOR 3\n", 100, 1.0, 2.0},
                      FlagCase{"first_flag_line_wins", "FLAG SCROLLER 20\nFLAG SCROLLER 30\n", 20, 1.0, 1.0},
                      FlagCase{"comment_is_skipped", "#FLAG SCROLLER 20\nFLAG SCROLLER 30\n", 30, 1.0, 1.0}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// A speed is read as every number of the project is: a hexadecimal number, "inf" or
// "nan" is none, and the speed is the one a word gives.
TEST_F(EnvironmentFile, SpeedsTakeNoHexadecimalInfiniteOrNotANumber) {
    for (const char* number : {"0x1p3", "0X10", "-0x1.8p1", "inf", "-inf", "nan", "fast"}) {
        SCOPED_TRACE(number);
        write_text_file("vykenviro.dyn", std::string("FLAG ROTATOR ") + number + "\nFLAG TRANSLATOR " + number + "\n");
        ASSERT_EQ(load_environment(), 0);
        // Taken as numbers, 0x1p3 (8), 0X10 (16) and inf would all be clamped to 2.0, so 1.0 shows
        // that they were not accepted.
        EXPECT_EQ(g_rotator, 1.0);
        EXPECT_EQ(g_translator, 1.0);
    }
}

// A flag whose value is no number is read as 0, as ever, and named with the file.
TEST_F(EnvironmentFile, AFlagThatIsNoNumberIsNamed) {
    const struct {
        const char* line;
        const char* said;
    } rows[] = {
        {"FLAG SCROLLER fast\n", "vykenviro.dyn: FLAG SCROLLER value \"fast\" is no number: read as 0\n"},
        {"FLAG TOOLBAR_VIEW yes\n", "vykenviro.dyn: FLAG TOOLBAR_VIEW value \"yes\" is no number: read as 0\n"},
        {"FLAG ROTATOR 0x1p3\n", "vykenviro.dyn: FLAG ROTATOR value \"0x1p3\" is no number: read as 0\n"},
        {"FLAG TRANSLATOR nan\n", "vykenviro.dyn: FLAG TRANSLATOR value \"nan\" is no number: read as 0\n"},
    };
    // Each file holds a single flag and the whole of stderr is compared, so flags that are absent
    // from the file must not be reported.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        write_text_file("vykenviro.dyn", row.line);
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(load_environment(), 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.said);
    }
    // Counterpart to the rows above: the default file must load without a message.
    write_text_file("vykenviro.dyn", default_environment_text(2));
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(load_environment(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(EnvironmentFile, PathsKeepTheirBlanksAndTheLastLineWins) {
    write_text_file("vykenviro.dyn",
                    "PATH   P01_ACROBAT   /usr/bin/old reader\n"
                    "WORKPATH   /home/a b/project\n"
                    "PATH   P01_ACROBAT   /opt/my reader/bin/reader --flag\n"
                    "#PATH   P01_ACROBAT   /commented\n");
    // For paths the last matching line wins, the opposite of the rule for flags. The value runs to
    // the end of the line, so blanks and the option --flag belong to it, and the line starting
    // with # does not count.
    EXPECT_EQ(lookup_environment_path("P01_ACROBAT "), "/opt/my reader/bin/reader --flag");
    // No match keeps what the buffer held.
    EXPECT_EQ(lookup_environment_path("P02_PLAYER "), "/opt/my reader/bin/reader --flag");
}

// With no file the readers return 2 and leave the caller's string untouched.
// write_environment_flag also returns 2 and creates nothing, unlike write_environment_key.
TEST_F(EnvironmentFile, LookupsWithoutAFile) {
    std::string value = "unchanged";
    EXPECT_EQ(read_environment_flag("FLAG", "CPU", value), 2);
    EXPECT_EQ(value, "unchanged");
    EXPECT_EQ(has_environment_addon("vykei"), 2);
    EXPECT_EQ(read_environment_value("vykei", 1, value), 2);
    EXPECT_EQ(lookup_environment_path("P01_ACROBAT "), "");
    EXPECT_EQ(write_environment_flag("FLAG", "CPU", "4"), 2);
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "<missing>");
}

TEST_F(EnvironmentFile, AddonsAreFoundByName) {
    write_text_file("vykenviro.dyn",
                    "#ADDONS A09 ../../addons/vykei/ vykei\n"
                    "ADDONS   A02_TETGEN   ../../addons/tetgen/\n"
                    "ADDONS   A05_VYKEI   ../../addons/vykei/\n");
    // Here 1 means found and 2 not found, so the result must not be used as a plain true or false.
    EXPECT_EQ(has_environment_addon("vykei"), 1);
    EXPECT_EQ(has_environment_addon("vyknl"), 2);
    std::string folder;
    // The lower-case name appears in the folder part of its line, while A02_TETGEN below is the
    // label of its line. Both ways of naming an add-on must lead to the folder.
    EXPECT_EQ(read_environment_value("vykei", 1, folder), 1);
    EXPECT_EQ(folder, "../../addons/vykei/");
    EXPECT_EQ(read_environment_value("A02_TETGEN", 1, folder), 1);
    EXPECT_EQ(folder, "../../addons/tetgen/");
}

// An ADDONS folder and the program path expected from it; an empty program stands for an add-on
// that cannot be started.
struct AddonPathCase {
    const char* name;
    const char* folder;  // as the ADDONS line holds it
    const char* program;
};

class AddonProgramPaths : public ::testing::TestWithParam<AddonPathCase> {};

// Every add-on folder resolves the same way, whether the line was written by the
// default file (Windows separators) or by hand.
TEST_P(AddonProgramPaths, ResolveFromTheProgramFolder) {
    const AddonPathCase& c = GetParam();
    // Only strings go in and out, so neither a file nor a temporary folder is needed.
    EXPECT_EQ(addon_program_path(c.folder, "/inst/bin/linux64", "vykGeoCon"), c.program) << c.folder;
}

// Backslashes become slashes and the folder ends in exactly one separator, whether it came with
// none, one or two: /opt/geocon// gives /opt/geocon/vykGeoCon. A relative folder is put behind the
// program folder with its ../.. left unresolved, an absolute one is used alone. Both "0" and an
// empty folder give an empty path.
INSTANTIATE_TEST_SUITE_P(Folders, AddonProgramPaths,
                         ::testing::Values(AddonPathCase{"default_file", "..\\..\\addons\\geocon\\",
                                                         "/inst/bin/linux64/../../addons/geocon/vykGeoCon"},
                                           AddonPathCase{"slashes", "../../addons/geocon/",
                                                         "/inst/bin/linux64/../../addons/geocon/vykGeoCon"},
                                           AddonPathCase{"no_trailing_separator", "../../addons/geocon",
                                                         "/inst/bin/linux64/../../addons/geocon/vykGeoCon"},
                                           AddonPathCase{"absolute", "/opt/geocon//", "/opt/geocon/vykGeoCon"},
                                           AddonPathCase{"switched_off", "0", ""}, AddonPathCase{"empty", "", ""}),
                         [](const ::testing::TestParamInfo<AddonPathCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(EnvironmentFile, FlagRewriteAlsoRewritesComments) {
    write_text_file("vykenviro.dyn", "#FLAG SCROLLER old comment\nFLAG   SCROLLER     150\nFLAG   CPU   1\n");
    ASSERT_EQ(write_environment_flag("FLAG", "SCROLLER", "42"), 0);
    // A line that names the flag is replaced as a whole, so the commented one loses its # and its
    // text and becomes an active line. The column padding shrinks to three blanks, and the CPU
    // line is copied unchanged.
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "FLAG   SCROLLER   42\nFLAG   SCROLLER   42\nFLAG   CPU   1\n");
    EXPECT_EQ(read_text_file("vykenviro.tmp"), "<missing>");
}

TEST_F(EnvironmentFile, KeyRewriteNeverAddsALine) {
    write_text_file("vykenviro.dyn", "WORKPATH           C:\\\nFLAG   CPU   1\n");
    ASSERT_EQ(write_environment_key("WORKPATH", "/home/user/model"), 0);
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "WORKPATH   /home/user/model\nFLAG   CPU   1\n");
    // The result is 0 even when no line holds the key, so it does not tell whether anything was
    // replaced.
    ASSERT_EQ(write_environment_key("NOSUCHKEY", "x"), 0);
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "WORKPATH   /home/user/model\nFLAG   CPU   1\n");
}

TEST_F(EnvironmentFile, KeyRewriteCreatesAMissingFile) {
    // Result 2 reports that there was no file, yet the key has been written: the new file holds
    // this one line and none of the defaults.
    EXPECT_EQ(write_environment_key("WORKPATH", "/data/p1"), 2);
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "WORKPATH   /data/p1\n");
}

TEST_F(EnvironmentFile, FirstStartClosedWithoutOkWritesNothing) {
    // The child ends with exit code 1 and the empty pattern accepts any output. The parent then
    // looks for the file, since both processes see the same folder.
    EXPECT_EXIT(load_environment(), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "<missing>");
}

// The dialog functions are replaced in the child only, so the parent's user interface stays as it
// was. Answer 1 from the first dialog lets the start go on to the options page and then to the
// restart message.
TEST_F(EnvironmentFile, FirstStartWritesTheDefaultFileAndAsksForARestart) {
    EXPECT_EXIT(
        {
            UserInterface ui = console_user_interface();
            ui.show_first_start_dialog = [] { return 1; };
            ui.show_options_dialog = [](unsigned page) {
                // Variables set in the child are lost to the parent, so the page number and
                // g_first_start are printed to stderr, where the expected pattern finds them
                // before the restart text.
                std::fprintf(stderr, "[options page %u first start %d]", page, g_first_start);
                return 0;
            };
            install_user_interface(ui);
            g_language = language_german;
            load_environment();
        },
        ::testing::ExitedWithCode(1),
        "\\[options page 3 first start 1\\].*Vyk Orvane wird beendet. Bitte starten Sie das Programm anschliessend neu.");
    EXPECT_EQ(read_text_file("vykenviro.dyn"), installation_environment_text(1));
}

TEST_F(EnvironmentFile, AFirstStartThatCannotWriteSaysSoInsteadOfAskingForARestart) {
    // A folder in the file's place stands for a program folder nobody may write:
    // the tests run as root, who may write everywhere else.
    std::filesystem::create_directory("vykenviro.dyn");
    // With an entry inside, the folder cannot be removed by a plain remove either, so the name
    // stays blocked for the new file.
    write_text_file("vykenviro.dyn/keep", "x");
    EXPECT_EXIT(
        {
            UserInterface ui = console_user_interface();
            ui.show_first_start_dialog = [] { return 1; };
            ui.show_options_dialog = [](unsigned page) {
                std::fprintf(stderr, "[options page %u]", page);
                return 0;
            };
            install_user_interface(ui);
            g_language = language_english;
            write_default_environment();
        },
        ::testing::ExitedWithCode(1), "Cannot write vykenviro.dyn in the program folder /");
}

// A settings file that is there but cannot be read holds the user's settings: it is no
// first start. The program names the file and why, ends, and leaves the file as it was
// (the welcome would have replaced it by the defaults). Checked as an ordinary user,
// for the superuser reads whatever the mode says.
TEST_F(EnvironmentFile, AnUnreadableFileIsNamedAndKeptNotTakenForAFirstStart) {
    // Others need search permission on the folder to reach the file at all. With it, the refusal
    // comes from the mode of the file itself.
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string settings = "WORKPATH   /data/projects\nFLAG   SCROLLER     150\n";
    write_text_file("vykenviro.dyn", settings);
    ASSERT_EQ(chmod("vykenviro.dyn", 0600), 0);
    // The child drops its groups and group ids before its user id, because it no longer has the
    // right to change them once it has stopped being root. If that fails it exits with 4, so a
    // child still running as root cannot pass for the expected exit code 1.
    EXPECT_EXIT(
        {
            UserInterface ui = console_user_interface();
            // A first start would end with status 3 here.
            ui.show_first_start_dialog = [] {
                // Leaves at once with its own status, so a wrongly started welcome is told apart
                // from the expected ending. The return below only gives the lambda its result
                // type.
                std::_Exit(3);
                return 1;
            };
            install_user_interface(ui);
            g_language = language_english;
            if (setgroups(0, nullptr) != 0 || setresgid(unprivileged_id, unprivileged_id, unprivileged_id) != 0 ||
                setresuid(unprivileged_id, unprivileged_id, unprivileged_id) != 0)
                std::_Exit(4);
            load_environment();
        },
        ::testing::ExitedWithCode(1),
        "The settings in vykenviro.dyn in the program folder /.* cannot be read: vykenviro.dyn cannot be read "
        "\\(Permission denied\\)\\. The file stays as it is; please make it readable\\.");
    EXPECT_EQ(read_text_file("vykenviro.dyn"), settings);
    // The mode is checked besides the text: the program asks the user to make the file readable
    // and must not change the permissions itself.
    struct stat kept;
    ASSERT_EQ(stat("vykenviro.dyn", &kept), 0);
    EXPECT_EQ(kept.st_mode & 0777, 0600u);
}

TEST_F(EnvironmentFile, InstallationRootIsLogged) {
    write_text_file("vykenviro.dyn", "FLAG CPU 1\n");
    g_log_file = std::fopen("vyko.log", "w+");
    g_language = language_english;
    ASSERT_EQ(load_environment(), 0);
    // Closing writes out what is still buffered; the file is read by name afterwards.
    close_program_log();
    EXPECT_FALSE(g_install_dir.empty());
    EXPECT_EQ(read_text_file("vyko.log"), "\nInstall directory found!\nThe directory is: " + g_install_dir);
}

}  // namespace
