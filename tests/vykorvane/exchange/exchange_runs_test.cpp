// The converter runs of the imports and exports without a display, with stand-in
// converters (shell scripts) in a working folder: what reaches the project or the
// target, and what a failure says. Files of an earlier run lie in the working
// folder before each run, so a run that writes nothing cannot pass with them.
#include "../model/model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/exchange/exchange_runs.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The smallest ASCII STL a test here takes as whole: one triangle in the plane z = 0. It holds no
// quote, backslash or percent sign, so the geometry tests can put it between single quotes in a
// script's printf and get it back unchanged.
const char* const one_facet_stl =
    "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid t\n";

// Gives a test three separate folders under one temporary folder: the working folder the
// converters run in, the project that receives results, and a place outside for the files a user
// picks. Since they are apart, a file found in one of them shows which step put it there. The
// scripts lie above all three unless their name carries a folder.
class ExchangeRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected messages are English unless a test sets g_language itself. Setting it
        // before each test also keeps the German chosen by one test out of the next, because
        // TearDown leaves the language alone.
        g_language = language_english;
        work = folder.path() + "/work";
        project = folder.path() + "/project";
        outside = folder.path() + "/outside";
        for (const std::string& f : {work, project, outside}) fs::create_directories(f);
        // The project folder is assigned before reset_project_paths is called, here and in
        // TearDown alike; keep that order, so the paths are reset with the new folder in place.
        g_project_dir = project;
        reset_project_paths();
        setup.working_folder = work;
        set_exchange_setup(setup);
    }
    // The project folder, the paths and the exchange setup are global, so they are emptied here;
    // otherwise later tests in the same program would start with names inside this test's
    // temporary folder.
    void TearDown() override {
        g_project_dir.clear();
        reset_project_paths();
        set_exchange_setup({});
    }

    // A stand-in converter: a shell script with the given body.
    std::string program(const std::string& name, const std::string& body) {
        // The name is joined to the temporary folder as it is, so "vykans" lands beside the three
        // folders and "outside/vykGeoCon" inside one of them. A second call with the same name
        // replaces the script, which lets a table of cases change the converter from row to row.
        const std::string path = folder.path() + "/" + name;
        write_text_file(path, "#!/bin/sh\n" + body);
        // Without the execute permission the script could not be started by its path, and the
        // cases would meet a converter that fails to start instead of the behaviour written in the
        // body.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // The slot is a pointer to a member of ExchangeSetup, so one helper serves every converter.
    // Just that slot changes and the others keep their scripts, which lets a test install vykx and
    // vykn one after the other. The setup is handed over again after each change.
    void use(std::string ExchangeSetup::*slot, const std::string& name, const std::string& body) {
        setup.*slot = program(name, body);
        set_exchange_setup(setup);
    }
    // Writes the file a user would pick and returns its full path. Messages are later compared
    // with this path, so a message that still shows the working copy's name is noticed.
    std::string chosen(const std::string& name, const std::string& text) {
        write_text_file(outside + "/" + name, text);
        return outside + "/" + name;
    }
    // Leaves files of an earlier run in the working folder, each with the text "stale". A run that
    // takes one of them over shows either this text in the project or a success where the row
    // expects a failure.
    void stale(std::initializer_list<const char*> names) {
        for (const char* name : names) write_text_file(work + "/" + name, "stale\n");
    }
    bool in_project(const std::string& name) const { return fs::exists(project + "/" + name); }

    TempFolder folder;
    std::string work, project, outside;
    ExchangeSetup setup;
};

TEST_F(ExchangeRuns, AbaqusImportJudgesStatusOutputAndLog) {
    // The status is given without the deck's name, which the loop puts in front for failures. Two
    // rows fail although vyki1.txt was written: "hash_line" because the log holds a line starting
    // with ###, and "cannot_open" because of exit status 1. In "nothing_written" the one vyki1.txt
    // around is the stale one, which must not count.
    const struct {
        const char* name;
        const char* body;
        bool ok;
        const char* status;
        std::size_t warnings;
    } rows[] = {
        {"converted",
         "cp vyk.inp seen.inp; echo model > vyki1.txt; echo loads > vyki2.txt\n"
         "printf 'Start\\nWarnung: vyk.inp, Zeile 2: *Orientation wird nicht uebernommen (warning)\\n' > vykainp.log\n",
         true, "VYKAINP finished with warnings!", 1},
        {"converted_whole",
         "cp vyk.inp seen.inp; echo model > vyki1.txt; echo loads > vyki2.txt; echo Start > vykainp.log\n", true,
         "VYKAINP correctly finished!", 0},
        {"hash_line", "echo model > vyki1.txt; echo '### Fehler in Zeile 4 (error in line 4)' > vykainp.log\n", false,
         "### Fehler in Zeile 4 (error in line 4)", 0},
        {"nothing_written", "echo Start > vykainp.log\n", false, "vykainp wrote no vyki1.txt", 0},
        {"cannot_open", "echo model > vyki1.txt; exit 1\n", false, "vykainp ended with status 1", 0},
    };
    for (const auto& r : rows) {
        // The project is emptied of the names checked below, so that finding or missing one of
        // them after the run says something about this row and not about the row before.
        for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki5.txt", "beam.inp"}) fs::remove(project + "/" + name);
        write_text_file(project + "/vyki5.txt", "old loads of another model\n");
        stale({"vyki1.txt", "vyki2.txt", "vyki5.txt", "vykainp.log"});
        use(&ExchangeSetup::vykainp, "vykainp", r.body);
        const std::string file = chosen("beam.inp", "*Heading\n");
        const ExchangeOutcome outcome = convert_abaqus_file(file);
        EXPECT_EQ(outcome.ok, r.ok) << r.name;
        // A failure names the chosen deck, on the status bar and under box 3240.
        EXPECT_EQ(outcome.status, r.ok ? std::string(r.status) : file + ": " + r.status) << r.name;
        EXPECT_EQ(outcome.error_box, r.ok ? 0 : 3240) << r.name;
        EXPECT_EQ(outcome.box_text, r.ok ? "" : outcome.status) << r.name;
        // In the row "converted" the log has two lines, "Start" and the one beginning with
        // "Warnung:", and one warning is expected. The plain "Start" must not be counted, as
        // "converted_whole" shows with 0.
        EXPECT_EQ(outcome.warnings.size(), r.warnings) << r.name;
        EXPECT_EQ(in_project("vyki1.txt"), r.ok) << r.name;
        // The refused deck's copy leaves the project with the refusal.
        EXPECT_EQ(in_project("beam.inp"), r.ok) << r.name;
        // The working copy has to go after a success and after a failure. That is why the
        // succeeding scripts copy it to seen.inp, the one place where its content can still be
        // read.
        EXPECT_FALSE(fs::exists(work + "/vyk.inp")) << r.name;
        if (r.ok) {
            EXPECT_EQ(read_text_file(work + "/seen.inp"), "*Heading\n");
            EXPECT_EQ(read_text_file(project + "/vyki2.txt"), "loads\n");
            // vykainp wrote no surface loads: the old file of another model is gone.
            EXPECT_FALSE(in_project("vyki5.txt"));
        }
    }
    // The slot names a path where no file lies. The status is searched for the message rather than
    // compared, so it may carry more text around it.
    setup.vykainp = folder.path() + "/no-such-vykainp";
    set_exchange_setup(setup);
    const ExchangeOutcome missing = convert_abaqus_file(chosen("beam.inp", "*Heading\n"));
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.status.find("vykainp not found"), std::string::npos) << missing.status;
}

// vykainp reads the files a deck includes beside the deck: the import puts them, from
// the chosen deck's folder, into the working folder for the run and takes them away
// after it; a name outside the deck's folder is left for vykainp to refuse.
TEST_F(ExchangeRuns, AbaqusImportBringsTheIncludedFilesAlongForTheRun) {
    fs::create_directories(outside + "/mesh");
    // The include inside mesh/part.inp is written as mesh/more.inp, not as more.inp. Names are
    // thus looked up from the folder of the chosen deck, even when the file that includes them
    // lies deeper. It also requires the search to go on inside included files.
    write_text_file(outside + "/mesh/part.inp", "*Node\n1, 0., 0., 0.\n*Include, input=mesh/more.inp\n");
    write_text_file(outside + "/mesh/more.inp", "*Node\n2, 1., 0., 0.\n");
    write_text_file(folder.path() + "/secret.inp", "not the deck's\n");
    // The deck names loads.inp, but no such file lies beside the deck; there is one in the working
    // folder already. It was not brought along by the import, so the cleanup after the run must
    // leave it.
    write_text_file(work + "/loads.inp", "the working folder's own\n");
    // The script joins the deck and both included files into seen.inp while they are in place.
    // Should secret.inp have been brought along, the line "leaked" follows, and the exact
    // comparison below fails.
    use(&ExchangeSetup::vykainp, "vykainp",
        "cat vyk.inp mesh/part.inp mesh/more.inp > seen.inp; test -e secret.inp && echo leaked >> seen.inp; "
        "echo model > vyki1.txt; echo Start > vykainp.log\n");
    const ExchangeOutcome outcome =
        convert_abaqus_file(chosen("deck.inp",
                                   "*Heading\n*INCLUDE, INPUT=\"mesh/part.inp\"\n*Include, input=../secret.inp\n"
                                   "*Include, input=loads.inp\n"));
    EXPECT_TRUE(outcome.ok) << outcome.status;
    // The deck arrives unchanged, its include lines neither resolved nor removed, followed by the
    // texts of part.inp and more.inp. Missing files would shorten this text.
    EXPECT_EQ(read_text_file(work + "/seen.inp"),
              "*Heading\n*INCLUDE, INPUT=\"mesh/part.inp\"\n*Include, input=../secret.inp\n*Include, input=loads.inp\n"
              "*Node\n1, 0., 0., 0.\n*Include, input=mesh/more.inp\n*Node\n2, 1., 0., 0.\n");
    // The subfolder made for the run is removed with the files in it, not just the files.
    EXPECT_FALSE(fs::exists(work + "/mesh"));
    EXPECT_EQ(read_text_file(work + "/loads.inp"), "the working folder's own\n");
}

TEST_F(ExchangeRuns, AnsysImportTakesOnlyStatusZero) {
    // The project is not emptied between these rows, so the succeeding row has to stay last: a
    // failure after it could find the earlier vyki1.txt or frame.ans. In "converted" the script
    // ends with status 5 unless its first argument is vyk.ans, so success also proves the name
    // passed.
    const struct {
        const char* name;
        const char* body;
        bool ok;
        const char* status;  // behind the chosen file's name
    } rows[] = {
        // A refusal without a word of the converter's: the window's own.
        {"refused", "exit 1\n", false, "File format not supported!"},
        {"crashed", "echo model > vyki1.txt; exit 139\n", false, "vykans ended with status 139"},
        {"nothing", "exit 0\n", false, "vykans wrote no vyki1.txt"},
        {"converted",
         "test \"$1\" = vyk.ans || exit 5; echo model > vyki1.txt; echo 1 > vykmat.txt; echo m > mat1.csv\n", true, ""},
    };
    for (const auto& r : rows) {
        stale({"vyki1.txt", "vykmat.txt", "mat9.csv"});
        use(&ExchangeSetup::vykans, "vykans", r.body);
        const std::string file = chosen("frame.ans", "/PREP7\n");
        const ExchangeOutcome outcome = convert_ansys_file(file);
        EXPECT_EQ(outcome.ok, r.ok) << r.name;
        // Unlike a refused Abaqus deck, a refused Ansys file carries no box number. Its text comes
        // whole in box_text, and choose_again is set so that the caller can ask for another file.
        EXPECT_EQ(outcome.error_box, 0) << r.name;
        EXPECT_EQ(outcome.status, r.ok ? "" : file + ": " + r.status) << r.name;
        EXPECT_EQ(outcome.box_text, r.ok ? "" : "Error at converting with VYKANS: " + file + "\n" + r.status + "\n")
            << r.name;
        EXPECT_EQ(outcome.choose_again, !r.ok) << r.name;
        EXPECT_EQ(in_project("vyki1.txt"), r.ok) << r.name;
        EXPECT_EQ(in_project("frame.ans"), r.ok) << r.name;
    }
    // These lines look at what the last row, the successful one, brought over. The material tables
    // the run wrote are taken, while mat9.csv, which lay in the working folder from before, is not
    // swept along with them.
    EXPECT_TRUE(in_project("mat1.csv"));
    EXPECT_FALSE(in_project("mat9.csv"));
    EXPECT_EQ(read_text_file(project + "/vykmat.txt"), "1\n");
}

// vykans's refusal reaches the user in its own words, naming the chosen file: the
// status bar its first error line, the box every line; the refused copy leaves the
// project (an older copy of that name comes back) and the working folder.
TEST_F(ExchangeRuns, AnsysRefusalSaysWhyInVykansWordsAndKeepsNoCopy) {
    // An older file with the chosen file's name is already in the project. Importing puts a copy
    // over it, so a refusal has to bring this text back rather than just delete the copy.
    write_text_file(project + "/frame.ans", "an older copy\n");
    // The script prints its first argument, the working copy's name, into its messages, and the
    // expectations below hold the chosen path instead. A pass therefore requires that the name is
    // replaced in the converter's output.
    use(&ExchangeSetup::vykans, "vykans",
        "printf '\\nWarning: %s, line 2: ETABLE is not imported.\\n' \"$1\"\n"
        "printf '\\nData error: %s, line 5: element 2 names the element type 3, which no ET line defines.\\n' \"$1\"\n"
        "printf '\\nProcess aborted because of errors in the original data!\\n'\nexit 1\n");
    const std::string file = chosen("frame.ans", "/PREP7\n");
    const ExchangeOutcome outcome = convert_ansys_file(file);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.choose_again);
    const std::string error =
        "Data error: " + file + ", line 5: element 2 names the element type 3, which no ET line defines.";
    EXPECT_EQ(outcome.status, error);
    EXPECT_EQ(outcome.error_box, 0);
    // The expected text starts with the heading and the chosen file, then gives the data error and
    // the closing line. The blank lines between the messages and the line starting with "Warning:"
    // are not in it.
    EXPECT_EQ(outcome.box_text,
              "Error at converting with VYKANS: " + file + "\n" + error +
                  "\nProcess aborted because of errors in the original data!\n");
    EXPECT_EQ(read_text_file(project + "/frame.ans"), "an older copy\n");
    EXPECT_FALSE(fs::exists(work + "/vyk.ans"));

    g_language = language_german;
    // The older copy is removed first. With it in place a refusal would restore it, and the check
    // that no frame.ans remains could not hold.
    fs::remove(project + "/frame.ans");
    use(&ExchangeSetup::vykans, "vykans", "exit 1\n");
    // The script ends with status 1 and prints nothing, so the program's own sentence is used, in
    // the language set just before, both on the status bar and in the box.
    const ExchangeOutcome silent = convert_ansys_file(file);
    EXPECT_EQ(silent.status, file + ": Dateiformat wird nicht unterstuetzt!");
    EXPECT_EQ(silent.box_text,
              "Fehler bei der Konvertierung mit VYKANS: " + file + "\nDateiformat wird nicht unterstuetzt!\n");
    EXPECT_FALSE(in_project("frame.ans"));
}

// A conversion that passed over commands ends "with warnings": each named with its
// line and the chosen file, the project keeping vykans's text of them.
TEST_F(ExchangeRuns, AnsysWarningsNameTheChosenFileAndStayInTheProject) {
    use(&ExchangeSetup::vykans, "vykans",
        "echo model > vyki1.txt; echo 1 > vykmat.txt; echo m > mat1.csv\n"
        "printf '\\nWarning: %s, line 7: ETABLE is not imported.\\n\\nProcess completed!\\n' \"$1\"\n");
    const std::string file = chosen("frame.ans", "/PREP7\n");
    const ExchangeOutcome outcome = convert_ansys_file(file);
    ASSERT_TRUE(outcome.ok) << outcome.status;
    EXPECT_EQ(outcome.status, "VYKANS finished with warnings!");
    // From the converter's output one line is left: the blank lines and "Process completed!" are
    // no warnings, and the working name has become the chosen path.
    EXPECT_EQ(outcome.warnings, std::vector<std::string>{"Warning: " + file + ", line 7: ETABLE is not imported."});
    EXPECT_EQ(outcome.log_name, "vykans.log");
    EXPECT_NE(read_text_file(project + "/vykans.log").find("line 7: ETABLE is not imported."), std::string::npos);
    EXPECT_TRUE(in_project("frame.ans"));

    // The same conversion without a warning line is the counterpart: the status stays empty
    // instead of naming warnings, so the final "Process completed!" alone must not raise any.
    use(&ExchangeSetup::vykans, "vykans", "echo model > vyki1.txt; echo 1 > vykmat.txt; echo Process completed!\n");
    const ExchangeOutcome whole = convert_ansys_file(file);
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.status, "");
    EXPECT_TRUE(whole.warnings.empty());
}

// vykainp is told the chosen deck's name for its messages; what still names the
// working copy is shown with the chosen file; the deck's materials come back for the
// reload.
TEST_F(ExchangeRuns, AbaqusImportNamesTheChosenDeckAndReadsItsMaterials) {
    // The argument is kept in a file because the script is the one witness of how it was called.
    // The log names vyk.inp on purpose, to show that a converter which ignores the given deck name
    // still yields a message with the chosen file.
    use(&ExchangeSetup::vykainp, "vykainp",
        "echo \"$1\" > args; echo model > vyki1.txt\n"
        "printf 'Warnung: vyk.inp, Zeile 2: *Orientation wird nicht uebernommen\\n' > vykainp.log\n");
    const std::string file =
        chosen("beam.inp",
               "*Material, name=Steel\n*Elastic\n210000., 0.3\n*Material, name=Alu\n*Elastic\n70000., "
               "0.33\n");
    const ExchangeOutcome outcome = convert_abaqus_file(file);
    ASSERT_TRUE(outcome.ok) << outcome.status;
    EXPECT_EQ(read_text_file(work + "/args"), "--deck-name=" + file + "\n");
    // This line carries the German "Warnung:" without the English "(warning)" at its end, and it
    // counts as a warning all the same.
    EXPECT_EQ(outcome.warnings,
              std::vector<std::string>{"Warnung: " + file + ", Zeile 2: *Orientation wird nicht uebernommen"});
    // The number is asserted and not merely expected, since the next lines index into the vector
    // and would read past its end if fewer materials came back.
    ASSERT_EQ(outcome.deck_materials.size(), 2u);
    EXPECT_EQ(outcome.deck_materials[0].name, "Steel");
    EXPECT_EQ(outcome.deck_materials[1].name, "Alu");
    // The value is the first number on the data line of *Elastic below the second *Material:
    // "70000., 0.33" gives 70000.
    EXPECT_EQ(outcome.deck_materials[1].young, 70000.0);
}

TEST_F(ExchangeRuns, VykgImportsNeedElementsOfTheChosenKindInTheLog) {
    g_language = language_german;
    // A run passes if it ends with status 0, writes a log and a structure, counts elements of the
    // requested kind and logs no line with ###. Each failing row breaks one of these: "hash_line",
    // for example, has the right count and a structure, and is refused for its second log line
    // alone.
    const struct {
        const char* name;
        bool cosmos;
        int kind;
        const char* body;
        bool ok;
        const char* status;
    } rows[] = {
        // The log speaks English, the user interface German: the count is found.
        {"english_log", false, 0,
         "echo \"$@\" > args; cp vykg.nas seen; echo model > vyki1.txt; echo 120 tetrahed. detected > vykg.log\n", true,
         ""},
        {"cosmos_shells", true, 4,
         "echo \"$@\" > args; cp vykg.cos seen; echo model > vyki1.txt; echo '8 Elemente erledigt, entdeckt' > vykg.log\n",
         true, ""},
        {"other_kind", false, 2, "echo model > vyki1.txt; echo 120 Tetraeder entdeckt > vykg.log\n", false,
         "vykg.log: keine Platten entdeckt"},
        {"no_log", false, 0, "echo model > vyki1.txt\n", false, "vykg hat kein vykg.log geschrieben"},
        {"no_structure", false, 0, "echo 120 Tetraeder entdeckt > vykg.log\n", false,
         "vykg hat kein vyki1.txt geschrieben"},
        {"failed_status", false, 0, "echo model > vyki1.txt; echo 120 Tetraeder entdeckt > vykg.log; exit 3\n", false,
         "vykg endete mit Status 3"},
        {"hash_line", false, 0,
         "echo model > vyki1.txt; printf '120 Tetraeder entdeckt\\n### CTETRA 7: Knoten 9 fehlt\\n' > vykg.log\n",
         false, "CTETRA 7: Knoten 9 fehlt"},
    };
    for (const auto& r : rows) {
        // The working folder gets stale files again, but the project is not emptied. The first two
        // rows succeed and leave a vyki1.txt there, so the failing rows after them also require
        // that an earlier structure does not stay in the project.
        stale({"vyki1.txt", "vyki2.txt", "vykg.log"});
        use(&ExchangeSetup::vykg, "vykg", r.body);
        const ExchangeOutcome outcome =
            convert_vykg_file(chosen(r.cosmos ? "m.cos" : "m.nas", "GRID\n"), r.cosmos, r.kind);
        EXPECT_EQ(outcome.ok, r.ok) << r.name << ": " << outcome.status;
        // For this converter the expected text starts after "### ", whereas the Abaqus rows keep
        // the marks and the DXF rows keep the blank behind them. The differences are part of what
        // is checked, so the texts can't be made uniform in one place only.
        EXPECT_EQ(outcome.status, r.status) << r.name;
        EXPECT_EQ(in_project("vyki1.txt"), r.ok) << r.name;
        // No script in the table writes vyki2.txt, so the one in the working folder is the stale
        // one, and it must stay out of the project for every row.
        EXPECT_FALSE(in_project("vyki2.txt")) << r.name;
        if (r.ok) {
            // The script notes all its arguments, so an additional one would be seen too. The
            // second option is taken from vykg_option itself: the check covers that it is passed
            // and where it stands, not how it is spelled.
            EXPECT_EQ(read_text_file(work + "/args"),
                      std::string(r.cosmos ? "-cos " : "-nas ") + vykg_option(r.kind) + "\n");
            EXPECT_EQ(read_text_file(work + "/seen"), "GRID\n");
        } else {
            // Only elements of another kind ask about the element type; any other
            // failure's box says what the status bar says.
            const bool other_kind = std::string(r.name) == "other_kind";
            EXPECT_EQ(outcome.error_box, other_kind ? 3180 : 0) << r.name;
            EXPECT_EQ(outcome.box_text, other_kind ? "" : r.status) << r.name;
            EXPECT_TRUE(outcome.choose_again) << r.name;
        }
    }
}

TEST_F(ExchangeRuns, DxfImportKinds) {
    // A superstructure with 14 lines: one head line, 8 nodes, 3 lines for the element and its
    // material, and 2 lines with the meshing rule. The row "superstructure" expects 12 lines in
    // vyki1.txt, which is this text without the last two.
    std::string vykni = "3 8 1 24 1 0 0 0 0\n";
    for (int n = 1; n <= 8; ++n) vykni += std::to_string(n) + " 3 0 0 0\n";
    vykni += "1 1\n1 2 3 4 5 6 7 8\n1 1 206000 0.3 2\n1 1\n4 E 4 E 2 L\n";
    write_text_file(outside + "/vykni.txt", vykni);
    // The superstructure is too long to echo, so it lies ready outside and the script copies it
    // into the folder it runs in. The same script notes the option it was given.
    const std::string writes_vykni = "echo \"$1\" > args; cp " + outside + "/vykni.txt vykni.txt\n";
    // Kind 0 brings a mesh, 1 a mesh with loads, 2 a superstructure, and 3 a superstructure which
    // vykn then meshes. Thus "superstructure" and "meshed" start from the same vykni.txt but end
    // with 12 lines and 1 line in vyki1.txt. The last three rows of kind 3 fail at different
    // points of that chain.
    const struct {
        const char* name;
        int kind;
        std::string vykx, vykn;
        bool ok;
        const char* status;
        long vyki1_lines;
    } rows[] = {
        {"mesh", 0, "echo \"$1\" > args; echo model > vyki1.txt\n", "", true, "", 1},
        {"mesh_and_loads", 1, "echo model > vyki1.txt; echo c > vyki2.txt; echo 1 0 1 > vyki3.txt\n", "", true, "", 1},
        {"nothing_written", 0, "echo '### keine Knoten auf VYK_NODES' > vykx.log\n", "", false,
         " keine Knoten auf VYK_NODES", 0},
        {"no_log", 0, "exit 0\n", "", false, "vykx wrote no vykx.log", 0},
        {"superstructure", 2, writes_vykni, "", true, "", 12},
        {"meshed", 3, writes_vykni, "echo meshed > vyki1.txt; echo ok > vykn.log\n", true, "", 1},
        // vykn must not run on a superstructure vykx did not write.
        {"no_superstructure", 3, "echo '### no superelements' > vykx.log\n", "touch vykn-ran\n", false,
         " no superelements", 0},
        {"vykn_without_log", 3, writes_vykni, "exit 0\n", false, "vykn wrote no vykn.log", 0},
        {"vykn_hash_line", 3, writes_vykni, "printf '### rule 1:\\nno such element\\n' > vykn.log\n", false,
         " rule 1:\nno such element", 0},
    };
    for (const auto& r : rows) {
        // Removing the results of the row before lets the rows stand in any order as far as these
        // three files are concerned.
        for (const char* name : {"vyki1.txt", "vyki2.txt", "vykni.txt"}) fs::remove(project + "/" + name);
        fs::remove(work + "/vykn-ran");
        stale({"vyki1.txt", "vyki2.txt", "vykni.txt", "vykx.log", "vykn.log"});
        use(&ExchangeSetup::vykx, "vykx", r.vykx);
        // Rows without a script for vykn get one that writes nothing and ends with status 9, so
        // nothing in the result can come from it.
        use(&ExchangeSetup::vykn, "vykn", r.vykn.empty() ? "exit 9\n" : r.vykn);
        const ExchangeOutcome outcome = convert_dxf_file(chosen("part.dxf", "0\nEOF\n"), r.kind);
        EXPECT_EQ(outcome.ok, r.ok) << r.name << ": " << outcome.status;
        // The text after ### is expected as it stands, with its leading blank. In "vykn_hash_line"
        // it runs on over the line break to the end of the log, so " rule 1:" is followed by "no
        // such element".
        EXPECT_EQ(outcome.status, r.status) << r.name;
        EXPECT_EQ(in_project("vyki1.txt"), r.ok) << r.name;
        EXPECT_FALSE(fs::exists(work + "/vykn-ran")) << r.name;
        EXPECT_FALSE(fs::exists(work + "/vykx.dxf")) << r.name;
        if (r.ok) {
            const std::string vyki1 = read_text_file(project + "/vyki1.txt");
            // Counting line ends tells a cut superstructure from a mesh without comparing the
            // whole text; vykn's "meshed" is one line.
            EXPECT_EQ(std::count(vyki1.begin(), vyki1.end(), '\n'), r.vyki1_lines) << r.name;
            EXPECT_EQ(in_project("vyki2.txt"), r.kind == 1) << r.name;
            // Both superstructure kinds keep vykni.txt in the project, also when vykn has made a
            // mesh from it.
            EXPECT_EQ(in_project("vykni.txt"), r.kind >= 2) << r.name;
        }
    }
    // The file args is overwritten by each script that notes its option, so what is read here
    // belongs to the last row, a run of kind 3.
    EXPECT_EQ(read_text_file(work + "/args"), "-nifx\n");
}

TEST_F(ExchangeRuns, AbaqusExportCopiesOnlyADeckThisRunWrote) {
    write_text_file(project + "/vyki1.txt", "model\n");
    const std::string target = outside + "/deck.inp";
    write_text_file(target, "the user's old deck\n");
    // vykaexp prints its code table in German: the status bar says the code in the
    // window's language.
    const char* const german_table =
        "echo 'Programm wurde mit Rueckgabewert 5 ausgefuehrt.'; printf 'Rueckgabewert\\t\\tFehlerbedeutung\\n"
        "4\\t\\tvyki5 - Problem\\n5\\t\\tVerarbeitungsproblem - evt. nicht implementierter E-Typ\\n'; exit 5\n";
    // In "hash_line" the printed ### line wins over exit status 8. In "silent" the status is 0,
    // but the vyk.inp in the working folder is the stale one, so the run counts as failed. The
    // succeeding row stands last because the rows before it compare the target with the user's old
    // deck.
    const struct {
        const char* name;
        int language;
        const char* body;
        bool ok;
        const char* status;
    } rows[] = {
        {"failed_code", language_english, german_table, false,
         "vykaexp ended with status 5: processing problem, perhaps an element type that is not supported"},
        {"failed_code_german", language_german, german_table, false,
         "vykaexp endete mit Status 5: Verarbeitungsproblem, vielleicht ein nicht unterstuetzter Elementtyp"},
        {"hash_line", language_english, "echo '### Flaechenlast ohne Flaeche'; exit 8\n", false,
         "### Flaechenlast ohne Flaeche"},
        {"silent", language_english, "exit 0\n", false, "vykaexp wrote no vyk.inp"},
        {"exported", language_english,
         "test \"$1\" = 1 || exit 6; cat vyki1.txt vyki2.txt vyki5.txt > vyk.inp; echo 'Programm wurde mit Rueckgabewert 0 "
         "ausgefuehrt.'\n",
         true, ""},
    };
    for (const auto& r : rows) {
        g_language = r.language;
        stale({"vyk.inp", "vyki2.txt", "vyki5.txt"});
        use(&ExchangeSetup::vykaexp, "vykaexp", r.body);
        const ExchangeOutcome outcome = export_abaqus_file(target);
        EXPECT_EQ(outcome.ok, r.ok) << r.name;
        if (!r.ok) {
            EXPECT_EQ(outcome.status, r.status) << r.name;
            EXPECT_EQ(read_text_file(target), "the user's old deck\n") << r.name;
        }
        EXPECT_FALSE(fs::exists(work + "/vyk.inp")) << r.name;
    }
    // The model has no loads: vykaexp gets empty cases, never the stale files.
    EXPECT_EQ(read_text_file(target), "model\n0 1 0 0 0 0 case_1\n0 1 case_1\n");
    // A target that cannot be written is reported.
    const ExchangeOutcome unwritable = export_abaqus_file(outside + "/no/such/deck.inp");
    EXPECT_FALSE(unwritable.ok);
    EXPECT_NE(unwritable.status.find("cannot be written"), std::string::npos);
}

// The export integrates 20-node bricks as the solver page chose: vykaexp sees the
// project's solver parameters and management file, and the working folder keeps no
// copy of them afterwards (nor a stale one of another project during the run).
TEST_F(ExchangeRuns, AbaqusExportSeesTheProjectsSolverChoice) {
    write_text_file(project + "/vyki1.txt", "model\n");
    const std::string target = outside + "/deck.inp";
    // The deck itself serves as the record: the script writes what it finds of the two files, or
    // "none" for a missing one, into vyk.inp, and the export carries that to the target.
    use(&ExchangeSetup::vykaexp, "vykaexp",
        "{ cat vyki3.txt 2>/dev/null || echo none; cat vykmanage.txt 2>/dev/null || echo none; } > vyk.inp; exit 0\n");
    // The pass without a choice comes second, after a run that had the files in the working
    // folder. The expected "none" twice then requires that neither copies of that run nor the
    // stale ones are visible.
    for (bool with_choice : {true, false}) {
        stale({"vyki3.txt", "vykmanage.txt"});
        fs::remove(project + "/vyki3.txt");
        fs::remove(project + "/vykmanage.txt");
        if (with_choice) {
            write_text_file(project + "/vyki3.txt", "project solver parameters\n");
            write_text_file(project + "/vykmanage.txt", "project management\n");
        }
        const ExchangeOutcome outcome = export_abaqus_file(target);
        ASSERT_TRUE(outcome.ok) << outcome.status;
        EXPECT_EQ(read_text_file(target),
                  with_choice ? "project solver parameters\nproject management\n" : "none\nnone\n");
        EXPECT_FALSE(fs::exists(work + "/vyki3.txt"));
        EXPECT_FALSE(fs::exists(work + "/vykmanage.txt"));
    }
}

TEST_F(ExchangeRuns, DxfExportKinds) {
    write_text_file(project + "/vyki1.txt", "model\n");
    // The export is given a folder, not a file name; the target's name vykx.dxf is fixed.
    const std::string target = outside + "/vykx.dxf";
    // The script turns its inputs into the exported file: vyki3.txt first, then vykni.txt if it is
    // there. The closing "exit 0" is needed because the failed test for a missing vykni.txt would
    // otherwise become the script's exit status.
    use(&ExchangeSetup::vykx, "vykx",
        "echo \"$1\" > args; cat vyki3.txt > vykx.dxf; test -f vykni.txt && cat vykni.txt >> vykx.dxf; exit 0\n");
    stale({"vyki3.txt", "vykni.txt"});
    ExchangeOutcome outcome = export_dxf_file(outside, 0);
    ASSERT_TRUE(outcome.ok) << outcome.status;
    // Without solver parameters in the project vykx gets "1 0 1"; no stale vykni.txt.
    EXPECT_EQ(read_text_file(target), "1 0 1\n");
    EXPECT_EQ(read_text_file(work + "/args"), "-i1tx\n");
    EXPECT_EQ(outcome.status, "FE Structure exported to " + outside);

    // The superstructure kind needs the project's vykni.txt and gets it.
    fs::remove(target);
    // With the target of the first export deleted, its absence after this call shows that nothing
    // was exported. The missing vykni.txt is named although a stale one was put into the working
    // folder above.
    outcome = export_dxf_file(outside, 2);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, "The project holds no vykni.txt");
    EXPECT_FALSE(fs::exists(target));
    write_text_file(project + "/vykni.txt", "super\n");
    outcome = export_dxf_file(outside, 2);
    ASSERT_TRUE(outcome.ok) << outcome.status;
    EXPECT_EQ(read_text_file(target), "1 0 1\nsuper\n");
    EXPECT_EQ(read_text_file(work + "/args"), "-nitx\n");

    // A failed run keeps the target as it was and shows the log's line.
    use(&ExchangeSetup::vykx, "vykx", "echo '### kein Elementtyp' > vykx.log; exit 1\n");
    outcome = export_dxf_file(outside, 1);
    EXPECT_FALSE(outcome.ok);
    // As with the DXF import, the text after ### is shown with its leading blank, and it is
    // preferred to the exit status 1.
    EXPECT_EQ(outcome.status, " kein Elementtyp");
    EXPECT_EQ(read_text_file(target), "1 0 1\nsuper\n");
}

TEST_F(ExchangeRuns, StepImportThroughVykGeoCon) {
    // The later of two lines counts; a comment line never does.
    write_text_file(work + "/vykenviro.dyn",
                    "ADDONS A01_geocon /first\nADDONS A02_geocon " + outside + "\n# ADDONS geocon /nowhere\n");
    // Exit status 2 with an STL file counts as success with one warning, the open surface, while
    // status 1 fails even if an STL was written. Status 0 is not enough either: "silent" leaves no
    // STL and "no_facets" one without a triangle. The module gets the STL's name as its second
    // argument.
    const struct {
        const char* name;
        std::string body;
        bool ok;
        std::size_t warnings;
        const char* cause;  // what a failure's status begins with
    } rows[] = {
        {"converted", std::string("printf '") + one_facet_stl + "' > \"$2\"; echo fertig\n", true, 0, ""},
        {"open_surface",
         std::string("printf '") + one_facet_stl +
             "' > \"$2\"; echo 'Oberflaeche nicht geschlossen: 3 freie Kanten (surface not closed: 3 free edges, 0 badly "
             "oriented edges)'; exit 2\n",
         true, 1, ""},
        {"failed", "printf 'solid\\n' > \"$2\"; echo 'Konvertierung fehlgeschlagen'; exit 1\n", false, 0,
         "vykGeoCon ended with status 1 - "},
        {"log_line", "echo '### Error reading the file: its check reports faulty entries! ###'; exit 1\n", false, 0,
         "### Error reading the file: its check reports faulty entries! ### - "},
        {"silent", "echo fertig\n", false, 0, "vykGeoCon wrote no STL file - "},
        {"no_facets", "printf 'solid t\\nendsolid t\\n' > \"$2\"\n", false, 0, ""},
    };
    for (const auto& r : rows) {
        // An STL from an earlier import is put into the project before each row. After a failure
        // it must be gone, or the project would show old geometry as the result of the new file.
        write_text_file(project + "/vykGeocon.stl", one_facet_stl);
        fs::remove(project + "/vyki1_stl.txt");
        // The module is not installed through the setup but found by the ADDONS line written
        // above, so the script has to lie in the folder that line names, under the name vykGeoCon.
        program("outside/vykGeoCon", r.body);
        const ExchangeOutcome outcome = import_step_geometry(chosen("part.step", "ISO-10303-21;\n"));
        EXPECT_EQ(outcome.ok, r.ok) << r.name << ": " << outcome.status;
        EXPECT_EQ(outcome.warnings.size(), r.warnings) << r.name;
        // The log holds what the module printed. The script of "no_facets" prints nothing, and its
        // log must be empty although the row before it left text there, so the log has to be
        // written anew on each run.
        EXPECT_EQ(read_text_file(work + "/vykGeoCon.log").empty(), std::string(r.name) == "no_facets") << r.name;
        EXPECT_EQ(in_project("vyki1_stl.txt"), r.ok) << r.name;
        // No STL of an earlier import stays behind a failure.
        EXPECT_EQ(in_project("vykGeocon.stl"), r.ok) << r.name;
        // The chosen STEP file stays in the project after a failure too, unlike the refused Abaqus
        // and Ansys files, whose copies are taken away.
        EXPECT_TRUE(in_project("part.step")) << r.name;
        if (!r.ok) {
            // The cause leads; the module's path is no cause when the module ran.
            EXPECT_TRUE(outcome.choose_again);
            // Searching backwards from position 0 finds the text at the very start or not at all,
            // which makes this a test of the beginning. For "no_facets" the expected cause is
            // empty and matches any status, so there the following two checks carry the case.
            EXPECT_EQ(outcome.status.rfind(r.cause, 0), 0u) << outcome.status;
            EXPECT_NE(outcome.status.find("### Mistake during geometry import!"), std::string::npos) << outcome.status;
            EXPECT_EQ(outcome.status.find("check path to modul"), std::string::npos) << outcome.status;
        }
    }
    // The row with the open surface is run once more on its own, because the table compares just
    // the number of warnings and not their text.
    const ExchangeOutcome open = [&] {
        program("outside/vykGeoCon", rows[1].body);
        return import_step_geometry(chosen("part.step", "x\n"));
    }();
    ASSERT_EQ(open.warnings.size(), 1u);
    EXPECT_NE(open.warnings[0].find("surface not closed: 3 free edges"), std::string::npos);
    EXPECT_EQ(g_stl_path, project + "/vykGeocon.stl");

    // Only a module that cannot be started earns the hint at its path.
    fs::remove(outside + "/vykGeoCon");
    const ExchangeOutcome missing = import_step_geometry(chosen("part.step", "x\n"));
    EXPECT_EQ(missing.status.rfind("vykGeoCon not found: " + outside + "/vykGeoCon - ", 0), 0u) << missing.status;
    EXPECT_NE(missing.status.find("Please check path to modul vykGeoCon"), std::string::npos) << missing.status;

    // Two different causes are told apart: first the working folder has no environment file, then
    // it has one whose ADDONS line names another module. Neither reaches a conversion, and each
    // has its own message.
    fs::remove(work + "/vykenviro.dyn");
    EXPECT_EQ(import_step_geometry(outside + "/part.step").status, "no environment file found");
    write_text_file(work + "/vykenviro.dyn", "ADDONS A01_tetgen /x\n");
    EXPECT_EQ(import_step_geometry(outside + "/part.step").status, "the requested addon is not available");
}

TEST_F(ExchangeRuns, StlImportWritesGeometryOnlyForAWholeAsciiFile) {
    // The text of "binary" is built with an explicit length, 7 letters and 3 zero bytes, because a
    // plain literal would end at the first zero. It starts with "solid" like an ASCII file, so
    // that word alone must not decide. In "four_vertices" the words are all in order, but one loop
    // has a corner too many.
    const struct {
        const char* name;
        std::string text;
        bool ok;
    } rows[] = {
        {"one_facet", one_facet_stl, true},
        {"binary", std::string("solid x\0\0\0", 10) + std::string(80, 'b'), false},
        {"no_facet", "solid x\nendsolid x\n", false},
        {"four_vertices",
         "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 1 1 0\nendloop\n"
         "endfacet\nendsolid t\n",
         false},
    };
    for (const auto& r : rows) {
        fs::remove(project + "/vyki1_stl.txt");
        const ExchangeOutcome outcome = import_stl_geometry(chosen("part.stl", r.text));
        EXPECT_EQ(outcome.ok, r.ok) << r.name;
        EXPECT_EQ(in_project("vyki1_stl.txt"), r.ok) << r.name;
        EXPECT_EQ(outcome.error_box, r.ok ? 0 : 3050) << r.name;
        // The STL is in the project under both names after a failure as well, byte for byte.
        // Whether the import succeeded is therefore seen from vyki1_stl.txt, not from the presence
        // of an STL.
        EXPECT_EQ(read_text_file(project + "/vykGeocon.stl"), r.text) << r.name;
        EXPECT_EQ(read_text_file(project + "/part.stl"), r.text) << r.name;
    }
    // The project's own STL is taken as it is, never copied onto itself.
    write_text_file(project + "/vykGeocon.stl", one_facet_stl);
    EXPECT_TRUE(import_stl_geometry(project + "/vykGeocon.stl").ok);
    // Source and target are the same file here. Copying it onto itself could empty it before it is
    // read, so the content is compared again after the import.
    EXPECT_EQ(read_text_file(project + "/vykGeocon.stl"), one_facet_stl);
}

// The window's STL import with the chosen file: the model drawn before is stale at
// once, and a whole file's geometry becomes the model, looked at from the front.
TEST_F(ExchangeRuns, StlImportIntoTheModelReadsTheGeometryOnlyWhenItWasWritten) {
    set_up_small_model();
    // Rotation 30 and zoom 4 differ from the values a successful import sets, 0 and 1, so both
    // outcomes can be told apart. The node count is set to 0 so that a later count above 0 can
    // come from the new geometry alone.
    g_view_rotation[0] = 30;
    g_zoom_step = 4;
    g_node_count = 0;
    EXPECT_FALSE(import_stl_geometry_into_model(chosen("broken.stl", "solid x\nendsolid x\n")).ok);
    // Even a failed import marks the view as having nothing to draw and the extent as to be
    // computed, while zoom and node count keep their values. The view is thus put back to the
    // front only after geometry was read.
    EXPECT_EQ(g_view_draw_state, view_nothing_to_draw);
    EXPECT_EQ(g_extent_state, extent_to_compute);
    EXPECT_EQ(g_node_count, 0);
    EXPECT_EQ(g_zoom_step, 4);

    EXPECT_TRUE(import_stl_geometry_into_model(chosen("part.stl", one_facet_stl)).ok);
    EXPECT_GT(g_node_count, 0);
    EXPECT_EQ(g_view_draw_state, view_model_loaded);
    EXPECT_EQ(g_geometry_loaded, flag_on);
    EXPECT_EQ(g_view_rotation[0], 0);
    EXPECT_EQ(g_zoom_step, 1);
}

TEST_F(ExchangeRuns, SingleInputFilesWriteNothingWhenTheyAreBroken) {
    // The second argument chooses the target: 1 the structure, 2 vyki2.txt, 3 vyki3.txt, 4
    // vyki5.txt. The old single-case head "1" becomes "1 1 0 0 0 0 Loadcase_1", that is the same
    // count followed by one load case, and the load line is taken over unchanged.
    EXPECT_TRUE(import_input_file(chosen("c.txt", "1\n3 1 2 0.0\n"), 2, false).ok);
    EXPECT_EQ(read_text_file(project + "/vyki2.txt"), "1 1 0 0 0 0 Loadcase_1\n3 1 2 0.0\n");
    // The head promises 4 loads and one follows. The file is refused before anything is written,
    // so vyki2.txt still holds the result of the good import above.
    const ExchangeOutcome short_file = import_input_file(chosen("c.txt", "4\n3 1 2 0.0\n"), 2, false);
    EXPECT_FALSE(short_file.ok);
    EXPECT_EQ(read_text_file(project + "/vyki2.txt"), "1 1 0 0 0 0 Loadcase_1\n3 1 2 0.0\n");
    EXPECT_FALSE(import_input_file(chosen("p.txt", "2 zero 1\n"), 3, false).ok);
    EXPECT_FALSE(in_project("vyki3.txt"));
    const std::string single = chosen("s.txt", "0\n");
    // A count of 0 is valid and differs from a broken file: the result has no loads but still one
    // load case, "0 1 Loadcase_1".
    EXPECT_EQ(import_input_file(single, 4, false).status, single + " imported as vyki5.txt (load cases: 1)");
    EXPECT_EQ(read_text_file(project + "/vyki5.txt"), "0 1 Loadcase_1\n");

    // A superstructure without meshing keeps the structure part; with meshing vykn
    // must leave its log and mesh.
    std::string vykni = "3 1 0 3 0 0 0 0 0\n1 3 0 0 0\n";
    const std::string with_rules = vykni + "1 1\n4 E 4 E 2 L\n";
    // Without meshing, vyki1.txt receives the text up to the rules and vykni.txt the whole file,
    // so the rules remain available for meshing later.
    EXPECT_TRUE(import_input_file(chosen("ni.txt", with_rules), 1, false).ok);
    EXPECT_EQ(read_text_file(project + "/vyki1.txt"), vykni);
    EXPECT_EQ(read_text_file(project + "/vykni.txt"), with_rules);
    fs::remove(project + "/vyki1.txt");
    // This script writes a mesh but no log. The vyki1.txt of the import above was removed first,
    // so its absence at the end shows that a mesh without a log is not taken over.
    use(&ExchangeSetup::vykn, "vykn", "echo mesh > vyki1.txt\n");
    const ExchangeOutcome no_log = import_input_file(chosen("ni.txt", with_rules), 1, true);
    EXPECT_FALSE(no_log.ok);
    EXPECT_EQ(no_log.status, "vykn wrote no vykn.log");
    EXPECT_FALSE(in_project("vyki1.txt"));
}

// A dot anywhere in the path counts, also one in a folder's name: "/tmp/my.pictures/view" keeps
// its name without an ending, while "/tmp/pictures/view" gets ".bmp". An ending of another format
// is left as it is.
TEST(PictureFileName, BmpIsAppendedOnlyWithoutAnyDot) {
    EXPECT_EQ(picture_file_name("/tmp/pictures/view"), "/tmp/pictures/view.bmp");
    EXPECT_EQ(picture_file_name("/tmp/pictures/view.png"), "/tmp/pictures/view.png");
    EXPECT_EQ(picture_file_name("/tmp/my.pictures/view"), "/tmp/my.pictures/view");
}

}  // namespace
