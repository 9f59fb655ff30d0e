// The installed program run in a temporary folder: banner, exit status, and the
// arguments it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_run.h"
#include "import_support.h"
#include "platform/process.h"

namespace vykainp_test {
namespace {

// The program works in the installation's program folder, which holds "vyk.dyn"; its
// messages are German there, as the language word says.
void write_dimension_file(const TempFolder& folder) {
    write_text(folder.path() / "vyk.dyn", "DYNAMIC START\n  LANGUAGE\n    GERMAN\nDYNAMIC END\n");
}

struct ProgramRow {
    const char* name;
    bool with_deck;
    std::vector<std::string> args;
    int status;
};

void PrintTo(const ProgramRow& row, std::ostream* out) { *out << row.name; }

class Program : public ::testing::TestWithParam<ProgramRow> {};

TEST_P(Program, RunsInItsWorkingFolder) {
    const ProgramRow& row = GetParam();
    TempFolder folder;
    write_dimension_file(folder);
    if (row.with_deck)
        write_text(folder.path() / "vyk.inp", read_text(std::string(VYK_FIXTURES_DIR) + "/vykainp/tet4/vyk.inp"));
    platform::ProgramRun run;
    run.program = VYKAINP_PROGRAM;
    run.args = row.args;
    run.working_folder = folder.path().string();
    run.output_file = (folder.path() / "console.txt").string();
    EXPECT_EQ(platform::run_program(run), row.status);
    const std::string console = read_text(folder.path() / "console.txt");
    const std::string stars(49, '*');
    EXPECT_EQ(console.substr(0, 149), stars + "\nStart ABAQUS-Konverter vykainp fuer ABAQUS 6.8.4\n" + stars + "\n");
    const std::string log = read_text(folder.path() / "vykainp.log");
    if (row.with_deck) {
        EXPECT_EQ(read_text(folder.path() / "vyki5.txt"),
                  read_text(std::string(VYK_FIXTURES_DIR) + "/vykainp/tet4/vyki5.txt"));
        EXPECT_EQ(last_line(log), "vykainp ordnungsgemaess beendet!");
    } else {
        EXPECT_EQ(last_line(log), "### vykainp mit Fehlern beendet!");
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Program,
                         ::testing::Values(ProgramRow{"Deck", true, {}, 0}, ProgramRow{"MissingDeck", false, {}, 1}),
                         [](const ::testing::TestParamInfo<ProgramRow>& info) { return info.param.name; });

// Without a deck the log says so on lines of their own and blames no part of a deck it
// never read; the cause also goes to standard error, standard output keeps the banner.
TEST(Program, WithoutADeckTheLogAndStandardErrorSayWhy) {
    TempFolder folder;
    write_dimension_file(folder);
    const ConsoleOutcome outcome = run_console_program(VYKAINP_PROGRAM, {}, folder.path().string());
    EXPECT_EQ(outcome.status, 1);
    const std::string cause = "### vyk.inp kann nicht ge\303\266ffnet werden: No such file or directory\n";
    EXPECT_EQ(read_text(folder.path() / "vykainp.log"),
              "Start ABAQUS-Konverter vykainp fuer ABAQUS 6.8.4\n"
              "Datei vyk.inp kann nicht ge\303\266ffnet werden.            \n\n"
              "Bitte \303\274berpr\303\274fen und Ixar            \nneu starten!\n" +
                  cause + "### vykainp mit Fehlern beendet!\n");
    EXPECT_NE(outcome.err.find("vykainp: " + cause), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("###"), std::string::npos) << outcome.out;
}

// The program takes no argument: any it is given is refused with the word at fault and
// the usage on standard error (status 64, as the suite's other programs refuse a
// call), before the deck is read or an earlier run's files are touched.
TEST(Program, AnArgumentIsRefusedBeforeAnyFileIsTouched) {
    struct Call {
        std::vector<std::string> args;
        const char* german;
        const char* english;
    } const calls[] = {
        {{"--version"}, "unbekannte Option \"--version\"", "unknown option \"--version\""},
        {{"-q"}, "unbekannte Option \"-q\"", "unknown option \"-q\""},
        {{"x.inp"}, "ueberzaehliges Argument \"x.inp\"", "surplus argument \"x.inp\""},
        {{"x.inp", "-v"}, "ueberzaehliges Argument \"x.inp\"", "surplus argument \"x.inp\""},
        // The deck's name cannot be empty, nor given twice.
        {{"--deck-name="}, "unbekannte Option \"--deck-name=\"", "unknown option \"--deck-name=\""},
        {{"--deck-name=a.inp", "--deck-name=b.inp"},
         "unbekannte Option \"--deck-name=b.inp\"",
         "unknown option \"--deck-name=b.inp\""},
    };
    for (const Call& call : calls) {
        for (const char* language : {"GERMAN", "ENGLISH"}) {
            SCOPED_TRACE(call.args[0] + " " + language);
            TempFolder folder;
            write_text(folder.path() / "vyk.inp", read_text(std::string(VYK_FIXTURES_DIR) + "/vykainp/tet4/vyk.inp"));
            write_text(folder.path() / "vyk.dyn", std::string("DYNAMIC START\n  LANGUAGE\n    ") + language + "\n");
            write_text(folder.path() / "vyki1.txt", "an earlier model\n");
            write_text(folder.path() / "vyki2.txt", "its constraints\n");
            platform::ProgramRun run;
            run.program = VYKAINP_PROGRAM;
            run.args = call.args;
            run.working_folder = folder.path().string();
            run.output_file = (folder.path() / "console.txt").string();
            EXPECT_EQ(platform::run_program(run), 64);
            // Standard output and error both go to the file: it holds the refusal alone.
            const std::string errors = read_text(folder.path() / "console.txt");
            const bool german = std::string(language) == "GERMAN";
            EXPECT_EQ(errors.rfind(std::string("vykainp: ") + (german ? call.german : call.english) + "\n", 0), 0u)
                << errors;
            EXPECT_NE(errors.find(german ? "Aufruf: vykainp\n" : "Usage: vykainp\n"), std::string::npos) << errors;
            EXPECT_EQ(errors.find("Start ABAQUS"), std::string::npos) << errors;
            EXPECT_EQ(read_text(folder.path() / "vyki1.txt"), "an earlier model\n");
            EXPECT_EQ(read_text(folder.path() / "vyki2.txt"), "its constraints\n");
            EXPECT_FALSE(fs::exists(folder.path() / "vykainp.log"));
        }
    }
}

// The window names the file the user chose, of which "vyk.inp" is its working copy: the
// messages name that file, and the deck is read as before.
TEST(Program, TheDeckNameGivenNamesTheDeckInEveryMessage) {
    TempFolder folder;
    write_dimension_file(folder);
    write_text(folder.path() / "vyk.inp", read_text(std::string(VYK_FIXTURES_DIR) + "/vykainp/hex8/vyk.inp"));
    platform::ProgramRun run;
    run.program = VYKAINP_PROGRAM;
    run.args = {"--deck-name=/home/anna/Mein Balken.inp"};
    run.working_folder = folder.path().string();
    run.output_file = (folder.path() / "console.txt").string();
    EXPECT_EQ(platform::run_program(run), 0);
    const std::string log = read_text(folder.path() / "vykainp.log");
    EXPECT_NE(log.find("Warnung: /home/anna/Mein Balken.inp, Zeile 21: *Element type=C3D8R: "), std::string::npos)
        << log;
    EXPECT_EQ(log.find("vyk.inp"), std::string::npos) << log;
    EXPECT_EQ(read_text(folder.path() / "vyki1.txt"),
              read_text(std::string(VYK_FIXTURES_DIR) + "/vykainp/hex8/vyki1.txt"));
    EXPECT_EQ(last_line(log), "vykainp mit Warnungen beendet!");
}

// A link planted under the log's name (a project folder may come from anyone) is
// replaced, never written through: the log is written as every other output is.
TEST(ProgramLog, ALinkUnderTheLogsNameIsNeverWrittenThrough) {
    TempFolder folder;
    write_dimension_file(folder);
    write_text(folder.path() / "vyk.inp", read_text(std::string(VYK_FIXTURES_DIR) + "/vykainp/tet4/vyk.inp"));
    write_text(folder.path() / "elsewhere.txt", "the user's own file\n");
    std::filesystem::create_symlink(folder.path() / "elsewhere.txt", folder.path() / "vykainp.log");
    platform::ProgramRun run;
    run.program = VYKAINP_PROGRAM;
    run.working_folder = folder.path().string();
    run.output_file = (folder.path() / "console.txt").string();
    EXPECT_EQ(platform::run_program(run), 0);
    EXPECT_EQ(read_text(folder.path() / "elsewhere.txt"), "the user's own file\n");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "vykainp.log"));
    EXPECT_EQ(last_line(read_text(folder.path() / "vykainp.log")), "vykainp ordnungsgemaess beendet!");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "vykainp.log.tmp"));
}

}  // namespace
}  // namespace vykainp_test
