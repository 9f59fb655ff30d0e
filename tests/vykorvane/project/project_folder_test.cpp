/*
 * Exercises opening, loading, clearing and locking project folders against real temporary folders,
 * checking both the files on disk and the program's global state. The first argument of
 * set_project_folder picks the behaviour: 0 opens a folder, 1 only tests whether it is empty, 2
 * opens it for information and reports a missing management file. Opening fills the project
 * globals and path slots that load_project_structure then works from. These globals outlive a
 * single call, so several tests plant a misleading earlier value first. Behaviour that depends on
 * another process, such as an inherited lock or the program's own folder, is tested by starting
 * one.
 */
#include "cut_renames.h"
#include "model_test_support.h"
#include "platform/lock_file.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "project_test_support.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/solver/run_support.h"
#include "vykorvane/view/surface_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a management file holding just the GLOBAL block with its SIMCASE key, which is all that
// opening a folder needs to find the simulation type. Type 3, for instance, gives free vibration.
std::string manage_file_with_simcase(int type) {
    return "DYNAMIC START\nGLOBAL START\n   SIMCASE         " + std::to_string(type) + "\nGLOBAL END\nDYNAMIC END\n";
}

// Kind 1 answers 0 for an empty folder, 1 for a folder with something in it and 2 for a path that
// cannot serve as a project. It is a pure question: neither the globals nor the settings file may
// change, whatever the answer.
TEST(SetProjectFolder, EmptinessTestChangesNothing) {
    ProjectFolderTest folder;
    reset_project_globals();
    const std::string empty = folder.work() + "/empty";
    const std::string full = folder.work() + "/full";
    fs::create_directory(empty);
    fs::create_directory(full);
    write_text_file(full + "/vyki1.txt", "x");
    struct Row {
        const char* name;
        std::string path;
        int result;
    } rows[] = {
        {"empty folder", empty, 0},
        {"empty folder with final slash", empty + "/", 0},
        {"folder with a file", full, 1},
        {"missing folder", folder.work() + "/missing", 2},
        {"a file", full + "/vyki1.txt", 2},
        {"relative path", "full", 2},
        {"empty path", "", 2},
        {"program folder", platform::program_folder(), 2},
    };
    // The checks on the globals run after every row, so a row that opened a project by mistake is
    // named directly instead of showing up in a later one.
    for (const Row& row : rows) {
        EXPECT_EQ(set_project_folder(1, row.path), row.result) << row.name;
        EXPECT_EQ(g_project_open, flag_off) << row.name;
        EXPECT_EQ(g_project_dir, "") << row.name;
    }
    // read_text_file gives "<missing>" for a file that is not there, so this shows that no
    // WORKPATH was recorded for any of the paths asked about.
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "<missing>");
}

TEST(SetProjectFolder, TakesTheFolderWithItsSimulationType) {
    ProjectFolderTest folder;
    reset_project_globals();
    write_text_file("vykenviro.dyn", "#Projektverzeichnis\nWORKPATH           C:\\\nFLAG   CPU   1\n");
    // A deep folder with a blank: longer than any fixed buffer of 256 bytes.
    std::string deep = folder.work() + "/with blank";
    while (deep.size() < 300) deep += "/abcdefghijklmnopqrstuvwxyz";
    // Several levels are missing at once, so create_directories is needed; create_directory makes
    // only the last one. Each round of the loop adds 27 characters, a slash and 26 letters, which
    // keeps every single name short while the whole path reaches at least 300.
    fs::create_directories(deep);
    write_text_file(deep + "/vykmanage.txt", manage_file_with_simcase(3));

    // The path goes in with a final slash and must be stored without it. The slots are built as
    // folder + "/" + name, so a kept slash would double up in each of them.
    EXPECT_EQ(set_project_folder(0, deep + "/"), 0);
    EXPECT_EQ(g_project_dir, deep);
    EXPECT_EQ(g_project_open, flag_on);
    EXPECT_EQ(g_project_dir_chosen, flag_on);
    EXPECT_EQ(g_simulation_type, simulation_free_vibration);
    EXPECT_EQ(g_project_paths[path_structure], deep + "/vyki1.txt");
    EXPECT_EQ(g_project_paths[path_management], deep + "/vykmanage.txt");
    EXPECT_EQ(g_project_paths[path_displacements_binary], deep + "/vyko2.bny");
    EXPECT_EQ(g_project_paths[path_eigen_results], deep + "/vykeio0.txt");
    // These slots belong to other simulation types. A free vibration folder leaves them alone, so
    // they still hold their bare names without any folder in front.
    EXPECT_EQ(g_project_paths[path_thermal_results], "vykto0");
    EXPECT_EQ(g_project_paths[path_result0], "vyko0.txt");
    EXPECT_EQ(g_project_paths[path_editor_command], "notepad ");
    // Only the WORKPATH line is rewritten, in its old place and with three blanks before the
    // value. The comment line above and the FLAG line below come through unchanged, so opening a
    // project does not lose other settings.
    EXPECT_EQ(read_text_file("vykenviro.dyn"), "#Projektverzeichnis\nWORKPATH   " + deep + "\nFLAG   CPU   1\n");
    // The folder name contains a blank, so the reader has to take the whole rest of the line.
    // Stopping at the first blank would return a path ending in "/with".
    EXPECT_EQ(read_workpath_folder(), deep);
}

// Walks one set of slots through folders of different types. Type 3 points the eigen result slot
// into vibration; the type 1 folder opened next moves the structure slot to linear, but the eigen
// slot still names vibration.
TEST(SetProjectFolder, SlotsOfOtherTypesKeepTheEarlierFolder) {
    ProjectFolderTest folder;
    const std::string vibration = folder.work() + "/vibration";
    const std::string linear = folder.work() + "/linear";
    const std::string unknown = folder.work() + "/unknown";
    for (const std::string& f : {vibration, linear, unknown}) fs::create_directory(f);
    write_text_file(vibration + "/vykmanage.txt", manage_file_with_simcase(3));
    write_text_file(linear + "/vykmanage.txt", manage_file_with_simcase(1));
    write_text_file(unknown + "/vykmanage.txt", "DYNAMIC START\nDYNAMIC END\n");

    EXPECT_EQ(set_project_folder(0, vibration), 0);
    EXPECT_EQ(set_project_folder(0, linear), 0);
    EXPECT_EQ(g_simulation_type, simulation_linear_strength);
    EXPECT_EQ(g_project_paths[path_eigen_results], vibration + "/vykeio0.txt");
    EXPECT_EQ(g_project_paths[path_structure], linear + "/vyki1.txt");
    // No SIMCASE key: the folder has no type, whatever the previous project had, and
    // the slots of the other types keep their earlier folder.
    g_simulation_type = simulation_static_temperature;
    EXPECT_EQ(set_project_folder(0, unknown), 0);
    EXPECT_EQ(g_simulation_type, simulation_not_chosen);
    EXPECT_EQ(g_project_paths[path_eigen_results], vibration + "/vykeio0.txt");
    // The same folder is opened again after its file gained SIMCASE 4. The type must be read
    // afresh although the path did not change, and only now do the thermal slots move into this
    // folder.
    write_text_file(unknown + "/vykmanage.txt", manage_file_with_simcase(4));
    EXPECT_EQ(set_project_folder(0, unknown), 0);
    EXPECT_EQ(g_simulation_type, simulation_static_temperature);
    EXPECT_EQ(g_project_paths[path_thermal_input], unknown + "/vykti1.txt");
    EXPECT_EQ(g_project_paths[path_thermal_results], unknown + "/vykto0.txt");
}

// Every folder change takes the type from the folder's own management file, never
// from the project opened before it.
TEST(SetProjectFolder, TheTypeComesFromTheFoldersOwnFileAfterALinearProject) {
    ProjectFolderTest folder;
    const std::string linear = folder.work() + "/linear";
    fs::create_directory(linear);
    write_text_file(linear + "/vykmanage.txt", manage_file_with_simcase(1));
    // Values 3 and 4 name a type and must be taken over. The others, 0, 7 and the non-number x,
    // must all end as "not chosen" and not as the linear type left by the project before.
    const struct {
        const char* simcase;
        int type;
    } rows[] = {
        {"0", simulation_not_chosen}, {"3", simulation_free_vibration},     {"7", simulation_not_chosen},
        {"x", simulation_not_chosen}, {"4", simulation_static_temperature},
    };
    for (const auto& row : rows) {
        const std::string next = folder.work() + "/simcase_" + row.simcase;
        fs::create_directory(next);
        write_text_file(next + "/vykmanage.txt",
                        std::string("DYNAMIC START\nGLOBAL START\n   SIMCASE         ") + row.simcase +
                            "\nGLOBAL END\nDYNAMIC END\n");
        // Going back to the linear project before each row makes the earlier type 1 every time.
        // These are assertions because a row started from any other type could pass without
        // proving anything.
        ASSERT_EQ(set_project_folder(0, linear), 0);
        ASSERT_EQ(g_simulation_type, simulation_linear_strength);
        EXPECT_EQ(set_project_folder(0, next), 0);
        EXPECT_EQ(g_simulation_type, row.type) << "SIMCASE " << row.simcase;
    }
}

// With no management file in the folder, kind 2 returns 1 yet still opens the project, and the
// type set beforehand stays. Kind 0 on the same folder returns 0, so a missing file is reported
// only to a caller asking for information.
TEST(SetProjectFolder, InformationKindSaysWhenTheManagementFileIsMissing) {
    ProjectFolderTest folder;
    g_simulation_type = simulation_nonlinear_strength;
    EXPECT_EQ(set_project_folder(2, folder.project()), 1);
    EXPECT_EQ(g_simulation_type, simulation_nonlinear_strength);
    EXPECT_EQ(g_project_open, flag_on);
    EXPECT_EQ(set_project_folder(0, folder.project()), 0);
}

// A .tmp file beside a complete file is half of a write that never reached its final rename.
// Opening deletes the half and leaves the complete file under the real name as it was.
TEST(SetProjectFolder, OpeningRemovesWhatAnInterruptedWriteLeft) {
    ProjectFolderTest folder;
    write_text_file(folder.project() + "/vyko3.txt", "results\n");
    write_text_file(folder.project() + "/vyko3.txt.tmp", "half a fi");
    EXPECT_EQ(set_project_folder(0, folder.project()), 0);
    EXPECT_FALSE(fs::exists(folder.project() + "/vyko3.txt.tmp"));
    EXPECT_EQ(read_text_file(folder.project() + "/vyko3.txt"), "results\n");
}

// The project information looks into a folder that another program has open: what
// that program is writing there is no leftover, and nothing in the folder changes.
TEST(SetProjectFolder, TheInformationLeavesAFolderOpenElsewhereAsItIs) {
    ProjectFolderTest folder;
    write_text_file(folder.project() + "/vyko3.txt.tmp", "half a fi");
    platform::LockFile other;
    // The test takes the lock under the project's own lock name, which makes the folder look open
    // in another program. The snapshot follows the lock, so the lock file itself does not count as
    // a change.
    ASSERT_EQ(other.take(folder.project(), "vykproject.lock"), platform::LockFile::State::taken);
    const std::map<std::string, std::string> before = folder_files(folder.project());
    EXPECT_EQ(set_project_folder(2, folder.project()), 1);
    EXPECT_EQ(folder_files(folder.project()), before);
    // Once the lock is gone, the very same call removes the leftover. It was the lock that held
    // the clean-up back before, not the information kind. The result is 1 both times because the
    // folder has no management file.
    other.release(true);
    EXPECT_EQ(set_project_folder(2, folder.project()), 1);
    EXPECT_FALSE(fs::exists(folder.project() + "/vyko3.txt.tmp"));
}

// A solver run's copy back killed after any of its renames leaves the results of two
// runs side by side. Opening the project puts the results of the run before back
// whole (it takes the saved copies for no stale temporaries) and says so in a box;
// nothing of the last run is left beside them, and the model is untouched.
TEST(SetProjectFolder, OpeningAfterACutCopyBackPutsTheEarlierResultsBack) {
    // The message box callback captures nothing, so it can reach this list only because the list
    // is static.
    static std::vector<std::string> boxes;
    const UserInterface saved = user_interface();
    UserInterface ui = saved;
    ui.show_message_box = [](MessageBoxKind, const char*, const char* text) { boxes.emplace_back(text); };
    install_user_interface(ui);
    const std::vector<std::string> results = {"vyko0.txt", "vyko1.txt", "vyko2.txt", "vyko8.txt", "vykr.log"};
    int cuts = 0;
    // The loop has no end condition of its own. Each pass builds a fresh project and cuts the copy
    // one rename later than the pass before, until the copy finishes before the cut is reached.
    for (int renames = 1;; ++renames) {
        SCOPED_TRACE("cut after rename " + std::to_string(renames));
        ProjectFolderTest folder;
        reset_project_globals();
        boxes.clear();
        const std::string run = folder.work() + "/run";
        fs::create_directory(run);
        for (const std::string& name : results) write_text_file(run + "/" + name, "last run's " + name);
        // The earlier run has no vykr.log, so the set covers both cases: four files that are
        // replaced and one that is new. Restoring must bring back the four old texts and also
        // remove the new log.
        for (const std::string& name : results)
            if (name != "vykr.log") write_text_file(folder.project_file(name), "earlier " + name);
        write_text_file(folder.project_file("vyki1.txt"), "the model\n");
        // The comparison after opening uses names and contents of the whole folder. A saved copy,
        // a temporary or a file of the last run left behind would therefore fail it, as would a
        // changed model.
        const std::map<std::string, std::string> earlier = folder_files(folder.project());
        // False means that the copy ran to its end with fewer renames than asked for, so no cut
        // point is left and the loop is done.
        if (!run_cut_after_renames(renames,
                                   [&] { solver_run_support::copy_back_as_set(run, folder.project(), results, true); }))
            break;
        ++cuts;

        EXPECT_EQ(set_project_folder(0, folder.project()), 0);
        EXPECT_EQ(folder_files(folder.project()), earlier);
        // Exactly one box per cut, however many files were put back. It is an assertion because
        // the next line reads the first entry.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("The results of the run before it were put back"), std::string::npos) << boxes[0];
    }
    install_user_interface(saved);
    // The four replaced files and the one new file give 1 + 2 * 4 + 1 = 10 cut points, so the
    // eleventh pass ends the loop. The count guards against a loop that stops early and tests
    // almost nothing; a change in the number of renames in the copy has to be followed here.
    EXPECT_EQ(cuts, 1 + 2 * 4 + 1);
}

// The home folder is the answer both without a settings file and with a WORKPATH that is no usable
// folder here. In the last case the line starting with # must be skipped, and the final slash of
// the real value is dropped.
TEST(ReadWorkpath, FallsBackToTheHomeFolder) {
    TempFolder work;
    EXPECT_EQ(read_workpath_folder(), platform::home_folder());
    write_text_file("vykenviro.dyn", "WORKPATH           C:\\\n");
    EXPECT_EQ(read_workpath_folder(), platform::home_folder());
    write_text_file("vykenviro.dyn", "#WORKPATH " + work.path() + "/x\nWORKPATH   " + work.path() + "/\n");
    EXPECT_EQ(read_workpath_folder(), work.path());
}

// Starts from a small model already in memory, so the counts and last labels checked below must
// come from the file and not from what was there before.
TEST(LoadProjectStructure, ReadsTheStructureFile) {
    ProjectFolderTest folder;
    set_up_small_model();
    write_text_file("vykenviro.dyn", "FLAG   RANDSTART      0\nFLAG   NODEPICK       1\n");
    write_text_file(folder.project_file("vyki1.txt"),
                    read_text_file(fixture_path("project/beam_sections/input/vyki1.txt")));
    write_text_file(folder.work() + "/vyki2.txt", "working copy");
    // Displacements count as loaded before the call. They belong to the old structure, so loading
    // a new one has to mark them stale.
    g_displacements_state = displacements_loaded;
    EXPECT_EQ(load_project_structure(), 0);
    EXPECT_EQ(g_structure_loaded, flag_on);
    EXPECT_EQ(g_node_count, 3);
    EXPECT_EQ(g_element_count, 2);
    EXPECT_EQ(g_node_label_last, 3);
    EXPECT_EQ(g_element_label_last, 2);
    EXPECT_EQ(g_view_draw_state, view_model_loaded);
    EXPECT_EQ(g_displacements_state, displacements_stale);
    EXPECT_EQ(g_flag_nodepick, flag_on);
    EXPECT_EQ(g_stl_path, folder.project_file("vykGeocon.stl"));
    // Not in the program folder: the working copies are not touched.
    EXPECT_EQ(read_text_file(folder.work() + "/vyki2.txt"), "working copy");
    close_program_log();
}

// With RANDSTART at 1 the loaded volume elements give way to their surface faces in the model
// arrays themselves, so g_element_count counts faces: one tetrahedron becomes 4.
TEST(LoadProjectStructure, RandstartShowsTheSurfaceOfAVolumeModel) {
    ProjectFolderTest folder;
    set_up_small_model();
    write_text_file("vykenviro.dyn", "FLAG   RANDSTART      1\n");
    write_text_file(folder.project_file("vyki1.txt"),
                    read_text_file(fixture_path("project/old_single_case/input/vyki1.txt")));
    EXPECT_EQ(load_project_structure(), 0);
    EXPECT_EQ(g_surface_view_state, surface_view_surface);
    EXPECT_EQ(g_element_count, 4);  // the four faces of the tetrahedron
    // Loading again starts from the whole model.
    write_text_file("vykenviro.dyn", "FLAG   RANDSTART      0\n");
    // The second load must discard the faces and read the file again. The count falls from 4 back
    // to 1, and the element, stored from index 1 on, has its volume type 17 again.
    EXPECT_EQ(load_project_structure(), 0);
    EXPECT_EQ(g_surface_view_state, surface_view_not_built);
    EXPECT_EQ(g_element_count, 1);
    EXPECT_EQ(g_element_types[1], 17);
    close_program_log();
}

// Without vyki1.txt the load returns 1, but it still leaves a usable folder: the management file
// is written just as for an empty project. Constraints marked loaded beforehand become stale,
// since they belonged to the model before.
TEST(LoadProjectStructure, FolderWithoutStructureIsUpgraded) {
    ProjectFolderTest folder;
    set_up_small_model();
    g_structure_loaded = flag_on;
    g_constraints_state = constraints_loaded;
    EXPECT_EQ(load_project_structure(), 1);
    EXPECT_EQ(read_text_file(folder.project_file("vykmanage.txt")),
              read_text_file(fixture_path("project/empty/expected/vykmanage.txt")));
    EXPECT_EQ(g_constraints_state, constraints_stale);
    close_program_log();
}

// Files of every clean-up extension, settings files that must survive, and files
// beside them that the clean-up must not touch.
void fill_program_folder(const std::string& bin) {
    for (const char* extension : work_dir_cleanup_extensions) write_text_file(bin + "/left." + extension, "x");
    // Each file holds its own name as its text. vykr.dyn is the one here that the clean-up does
    // take, although vyk.dyn and vykenviro.dyn with the same extension stay. plain.txtx and readme
    // catch a match on part of an extension or on a name without one.
    for (const char* name : {"vykr.dyn", "vyk.dyn", "vyk.fcd", "vykenviro.dyn", "notes.md", "readme", "plain.txtx"})
        write_text_file(bin + "/" + name, name);
    // The clean-up must not descend into subfolders, even for a file whose extension it would
    // delete one level up.
    fs::create_directory(bin + "/sub");
    write_text_file(bin + "/sub/inner.txt", "kept");
}

// Lists subfolders as well as files, without going into them. The set makes the comparison
// independent of the order in which the directory is read.
std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The clean-up works only in the folder of the running program, which for the test would be its
// own build folder. Copying the probe into bin and starting it there makes bin the program folder
// instead. The return value is that of the started program, 0 on success.
int run_probe_in(const std::string& bin, const std::string& project, int loaded) {
    fs::copy_file(CLEANUP_PROBE, bin + "/cleanup_probe", fs::copy_options::overwrite_existing);
    platform::ProgramRun run;
    run.program = bin + "/cleanup_probe";
    run.args = {project, std::to_string(loaded)};
    return platform::run_program(run);
}

TEST(CleanupWorkDir, DeletesTheFifteenExtensionsInTheProgramFolder) {
    for (int loaded : {0, 1}) {
        TempFolder work;
        const std::string bin = work.path() + "/bin";
        const std::string project = work.path() + "/project";
        fs::create_directory(bin);
        fs::create_directory(project);
        fill_program_folder(bin);
        write_text_file(work.path() + "/outside.txt", "outside");
        write_text_file(project + "/vyki1.txt", "model");

        EXPECT_EQ(run_probe_in(bin, project, loaded), 0);
        // Comparing the complete listing checks both directions at once: a leftover that stayed
        // and a kept file that vanished each fail. The vyko.log in it is new.
        EXPECT_EQ(names_in(bin),
                  (std::set<std::string>{"cleanup_probe", "vyk.dyn", "vyk.fcd", "vykenviro.dyn", "notes.md", "readme",
                                         "plain.txtx", "sub", "vyko.log"}));
        EXPECT_EQ(read_text_file(bin + "/sub/inner.txt"), "kept");
        // The log in the program folder starts over with its opening line. The text of the
        // finished run is found only in the project's copy, and only when a structure was loaded.
        EXPECT_EQ(read_text_file(bin + "/vyko.log"), "start VYKORVANE version 1");
        EXPECT_EQ(read_text_file(work.path() + "/outside.txt"), "outside");
        EXPECT_EQ(read_text_file(project + "/vyki1.txt"), "model");
        // Only a run with a loaded structure leaves its log in the project.
        EXPECT_EQ(read_text_file(project + "/vyko.log"), loaded ? "log of this run" : "<missing>") << loaded;
    }
}

// The working folder here is not the program's folder, so the call must return 1 before doing
// anything: no file is deleted and the log stays open.
TEST(CleanupWorkDir, RefusedOutsideTheProgramFolder) {
    TempFolder work;
    fill_program_folder(work.path());
    g_log_file = std::fopen("vyko.log", "w");
    EXPECT_EQ(cleanup_work_dir(), 1);
    EXPECT_NE(g_log_file, nullptr);
    close_program_log();
    for (const char* extension : work_dir_cleanup_extensions)
        EXPECT_EQ(read_text_file(work.path() + "/left." + extension), "x") << extension;
    EXPECT_EQ(read_text_file(work.path() + "/vykr.dyn"), "vykr.dyn");
}

// What a run killed half-way left in a working folder goes before the next start,
// run, import or mesh: every project file, the material files and half-written
// temporaries; settings and logs stay. While another run holds the folder nothing goes.
TEST(WorkingFolder, ClearingTakesEveryProjectFileUnlessARunWorksThere) {
    TempFolder work;
    const std::vector<std::string> project_files = {"vyki1.txt",  "vyki2.txt",     "vyki3.txt",  "vyki5.txt",
                                                    "vykmat.txt", "vykmanage.txt", "vykelp.txt", "vyko0.txt",
                                                    "vyko2.txt",  "vyko2.bny",     "vyko8.txt",  "vykeio0.txt",
                                                    "vyk.inp",    "vykg.nas",      "vykx.dxf",   "vykmat.txt.tmp"};
    const std::vector<std::string> kept = {"vyk.dyn", "vyk.fcd", "vykenviro.dyn", "vykr.log", "notes.md"};
    // Planting writes both groups with different texts, so a kept file that was deleted and
    // written anew would be noticed as well.
    const auto plant = [&] {
        for (const std::string& name : project_files) write_text_file(work.file(name), "left by a killed run");
        for (const std::string& name : kept) write_text_file(work.file(name), "kept");
    };
    plant();
    {
        platform::LockFile run;
        // While the run lock is held the call returns false and every file must still be there,
        // because they may be the input of the working run. The lock ends with this block;
        // otherwise the second call below would be refused too.
        ASSERT_EQ(run.take(work.path(), "vykrun.lock"), platform::LockFile::State::taken);
        EXPECT_FALSE(clear_working_project_files(work.path()));
        for (const std::string& name : project_files) EXPECT_TRUE(std::filesystem::exists(work.file(name))) << name;
    }
    EXPECT_TRUE(clear_working_project_files(work.path()));
    for (const std::string& name : project_files) EXPECT_FALSE(std::filesystem::exists(work.file(name))) << name;
    for (const std::string& name : kept) EXPECT_EQ(read_text_file(work.file(name)), "kept") << name;
}

// The project lock: taken when nobody holds it, taken over (the gone holder named)
// from a program that ended without letting go, refused with its holder named while
// another program holds it, and gone with its file when the project closes.
TEST(ProjectLockTest, TakenTakenOverOrHeldElsewhere) {
    ProjectFolderTest folder;
    std::string holder;
    EXPECT_EQ(take_project_lock(folder.project(), holder), ProjectLock::taken);
    EXPECT_EQ(holder, "");
    // Taking the lock again for a folder this program already holds succeeds. The program must not
    // mistake its own lock for that of another one.
    EXPECT_EQ(take_project_lock(folder.project(), holder), ProjectLock::taken) << "the same folder again";
    release_project_lock();
    EXPECT_FALSE(std::filesystem::exists(folder.project_file("vykproject.lock")));

    // A lock file that nobody holds open is what a dead program leaves. The text alone does not
    // block the folder; it only supplies the name reported with taken_over, without its line end.
    write_text_file(folder.project_file("vykproject.lock"), "otherhost 999999\n");
    EXPECT_EQ(take_project_lock(folder.project(), holder), ProjectLock::taken_over);
    EXPECT_EQ(holder, "otherhost 999999");
    release_project_lock();

    // Another program holds it: a started program that inherited the lock of its window.
    platform::LockFile window;
    ASSERT_EQ(window.take(folder.project(), "vykproject.lock"), platform::LockFile::State::taken);
    // The started program inherits the open descriptor, and with it the lock. Handing down is
    // switched off straight after the start so that programs started later do not keep the folder
    // locked as well.
    platform::hand_down_to_programs(window.descriptor());
    const int run = platform::start_program_group({"sleep", {"30"}, "", ""});
    platform::stop_handing_down(window.descriptor());
    ASSERT_GT(run, 0);
    // Releasing the window's own hold does not free the folder, since the sleeping program still
    // has the inherited descriptor. This is the state of a window closed while its run goes on.
    window.release();
    EXPECT_EQ(take_project_lock(folder.project(), holder), ProjectLock::held);
    EXPECT_EQ(holder, platform::LockFile::this_holder()) << "the file names the window that started the run";
    // Ending the program closes the last descriptor, and the lock is free at once. The 30 seconds
    // of sleep only bound how long it could stay if the test stopped before this point.
    platform::end_program_group(run, 100);
    EXPECT_EQ(take_project_lock(folder.project(), holder), ProjectLock::taken);
    release_project_lock();
}

// A lock that cannot be made is said with its reason, in the program's language; a
// full disk leaves no empty lock file behind for the next program to take.
TEST(ProjectLockTest, SaysWhyNoLockCanBeMade) {
    const struct {
        const char* name;
        bool full_disk;
        int language;
        const char* reason;
    } rows[] = {
        {"link", false, language_english, "a link or no plain file stands under the name vykproject.lock"},
        {"link", false, language_german, "unter dem Namen vykproject.lock steht ein Verweis oder keine einfache Datei"},
        {"full disk", true, language_english, "the disk is full"},
        {"full disk", true, language_german, "der Datentraeger ist voll"},
    };
    for (const auto& row : rows) {
        ProjectFolderTest folder;
        g_language = row.language;
        if (!row.full_disk) {
            write_text_file(folder.work() + "/elsewhere.txt", "keep\n");
            // The lock name is a link to a file outside the project. It must be refused and not
            // followed, because writing the holder through it would overwrite that file; its text
            // is checked below.
            fs::create_symlink(folder.work() + "/elsewhere.txt", folder.project_file("vykproject.lock"));
        }
        // The full-disk rows run with a limit of 0, the link rows with 1 << 20, or 1048576, so
        // that there the link alone makes the lock fail. The outcome comes back as a number, and
        // that number is what is checked outside.
        const int status = run_on_full_disk(row.full_disk ? 0 : 1 << 20, [&] {
            std::string holder;
            if (take_project_lock(folder.project(), holder) != ProjectLock::unavailable) return 1;
            return project_lock_failure() == row.reason ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << row.name << " " << row.language << ": 1 a lock was made, 2 another reason";
        if (row.full_disk) {
            EXPECT_FALSE(fs::exists(folder.project_file("vykproject.lock"))) << row.name;
        } else {
            EXPECT_EQ(read_text_file(folder.work() + "/elsewhere.txt"), "keep\n");
        }
    }
    g_language = language_english;
}

}  // namespace
