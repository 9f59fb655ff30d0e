// The runs of the free meshers without a display: the argv words, the refusal of
// entries, whole runs of stand-in mesher programs in a working folder, and the load of
// a mesh into the model with the window's main loop turning meanwhile.
#include "model_test_support.h"
#include "temp_folder.h"
#include "platform/lock_file.h"
#include "vykorvane/mesh/free_mesher_run.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/project/structure_reload.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

TEST(FreeMesherArguments, TheWordsOfBothMeshers) {
    const struct {
        FreeMesher mesher;
        int order;
        double size, fineness;
        const char* words;
    } rows[] = {
        {FreeMesher::tetgen, 1, 10, 0, "-pa117.85113019775793lBNEFI vyki1.stl"},
        {FreeMesher::tetgen, 2, 10, 0, "-pa117.85113019775793o2lBNEFI vyki1.stl"},
        {FreeMesher::tetgen, 1, 1, 0, "-pa0.11785113019775793lBNEFI vyki1.stl"},
        {FreeMesher::tetgen, 2, 1, 0, "-pa0.11785113019775793o2lBNEFI vyki1.stl"},
        // An edge of half a millimetre in metres: six decimals would have given 0.
        {FreeMesher::tetgen, 1, 0.5e-3, 0, "-pa1.4731391274719744e-11lBNEFI vyki1.stl"},
        {FreeMesher::netgen, 1, 1000, 0.5, "vyki1.stl 1000 0.5 1"},
        {FreeMesher::netgen, 2, 1000, 0.5, "vyki1.stl 1000 0.5 2"},
        {FreeMesher::netgen, 1, 0.25, 1, "vyki1.stl 0.25 1 1"},
        {FreeMesher::netgen, 2, 1234567, 0.25, "vyki1.stl 1.23457e+06 0.25 2"},
    };
    for (const auto& r : rows) {
        FreeMeshRequest request{r.mesher, r.order, r.size, r.fineness};
        EXPECT_EQ(joined(free_mesher_arguments(request)), r.words) << r.words;
    }
}

TEST(FreeMesherArguments, SizesThatCannotRunAreRefused) {
    g_language = language_english;
    const struct {
        FreeMesher mesher;
        double size, fineness;
        bool refused;
    } rows[] = {
        {FreeMesher::tetgen, 10, 0, false},      {FreeMesher::tetgen, 0, 0, true},
        {FreeMesher::tetgen, -1, 0, true},       {FreeMesher::tetgen, NAN, 0, true},
        {FreeMesher::tetgen, INFINITY, 0, true}, {FreeMesher::tetgen, 10, 7, false},
        {FreeMesher::netgen, 1000, 0.5, false},  {FreeMesher::netgen, 1000, 0, false},
        {FreeMesher::netgen, 1000, 1, false},    {FreeMesher::netgen, 1000, -0.1, true},
        {FreeMesher::netgen, 1000, 1.5, true},   {FreeMesher::netgen, 1000, NAN, true},
        {FreeMesher::netgen, 0, 0.5, true},
    };
    for (const auto& r : rows) {
        const std::string refusal = check_free_mesh_request({r.mesher, 1, r.size, r.fineness});
        EXPECT_EQ(!refusal.empty(), r.refused) << r.size << " " << r.fineness << ": " << refusal;
    }
    EXPECT_EQ(check_free_mesh_request({FreeMesher::tetgen, 1, 0, 0}),
              "Invalid mesh size: please enter a number above 0");
}

class FreeMesherRun : public ::testing::Test {
protected:
    void SetUp() override {
        g_language = language_english;
        work = folder.path() + "/work";
        project = folder.path() + "/project";
        fs::create_directories(work);
        fs::create_directories(project);
        g_project_dir = project;
        g_stl_path = project + "/vykGeocon.stl";
        write_text_file(g_stl_path, "solid s\nendsolid s\n");
    }
    void TearDown() override { g_project_dir.clear(); }

    // A stand-in mesher: a shell script with the given body.
    std::string program(const std::string& body) {
        const std::string path = folder.path() + "/mesher";
        write_text_file(path, "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    FreeMeshReport run(FreeMesher mesher, const std::string& body) {
        FreeMesherSetup setup{work, "", ""};
        (mesher == FreeMesher::tetgen ? setup.tetgen_program : setup.netgen_program) = program(body);
        return run_free_mesher({mesher, 1, 10, 0.5}, setup);
    }

    TempFolder folder;
    std::string work, project;
};

TEST_F(FreeMesherRun, TheMeshAndTheLogComeBackAndTheArgvIsTheMeshers) {
    const FreeMeshReport r = run(FreeMesher::tetgen, "echo \"$@\"; cp vyki1.stl seen.stl; echo mesh > vyki1.txt\n");
    EXPECT_EQ(r.outcome, FreeMeshOutcome::finished) << r.reason;
    EXPECT_EQ(read_text_file(project + "/vyki1.txt"), "mesh\n");
    EXPECT_EQ(read_text_file(project + "/tetgen.log"), "-pa117.85113019775793lBNEFI vyki1.stl\n");
    EXPECT_EQ(read_text_file(work + "/seen.stl"), "solid s\nendsolid s\n");

    const FreeMeshReport n = run(FreeMesher::netgen, "echo \"$@\"; echo mesh2 > vyki1.txt; touch test.vol test.out\n");
    EXPECT_EQ(n.outcome, FreeMeshOutcome::finished) << n.reason;
    EXPECT_EQ(read_text_file(project + "/netgen.log"), "vyki1.stl 10 0.5 1\n");
    EXPECT_EQ(read_text_file(project + "/vyki1.txt"), "mesh2\n");
    EXPECT_FALSE(fs::exists(work + "/test.vol"));
    EXPECT_FALSE(fs::exists(work + "/test.out"));
}

TEST_F(FreeMesherRun, AFailingMesherBringsNoMeshBackAndSaysWhy) {
    const struct {
        const char* name;
        const char* body;
        const char* reason;
    } rows[] = {
        {"hash_line", "echo '### tetgen: the surface is open'; echo half > vyki1.txt\n",
         "### tetgen: the surface is open"},
        {"status", "echo busy; exit 3\n", "mesher ended with status 3"},
        {"status_and_hash", "echo '### broke'; exit 1\n", "### broke"},
        {"no_mesh", "echo done\n", "no vyki1.txt written"},
    };
    for (const auto& r : rows) {
        // A mesh left in the working folder by an earlier run must not pass for this one's.
        write_text_file(work + "/vyki1.txt", "old mesh\n");
        fs::remove(project + "/vyki1.txt");
        const FreeMeshReport report = run(FreeMesher::tetgen, r.body);
        EXPECT_EQ(report.outcome, FreeMeshOutcome::failed) << r.name;
        EXPECT_EQ(report.reason, r.reason) << r.name;
        EXPECT_FALSE(fs::exists(project + "/vyki1.txt")) << r.name;
        EXPECT_TRUE(fs::exists(project + "/tetgen.log")) << r.name;
    }
}

// A geometry that is a FIFO or a device is named as one, in the window's language; the
// mesher never starts on it.
TEST_F(FreeMesherRun, AGeometryThatIsNoFileIsNamedAsWhatItIs) {
    const struct {
        bool fifo;
        int language;
        const char* says;
    } rows[] = {
        {true, language_english, "STL geometry not readable: @ is a named pipe, not a file"},
        {true, language_german, "STL-Geometrie nicht lesbar: @ ist eine benannte Pipe, keine Datei"},
        {false, language_english, "STL geometry not readable: @ is a device, not a file"},
    };
    for (const auto& r : rows) {
        fs::remove(g_stl_path);
        if (r.fifo)
            ASSERT_EQ(mkfifo(g_stl_path.c_str(), 0644), 0);
        else
            fs::create_symlink("/dev/zero", g_stl_path);
        g_language = r.language;
        alarm(20);  // a copy that waits for a writer or reads on ends the test program here
        const FreeMeshReport report = run(FreeMesher::netgen, "echo ran > ran.txt\n");
        alarm(0);
        std::string says = r.says;
        says.replace(says.find('@'), 1, g_stl_path);
        EXPECT_EQ(report.outcome, FreeMeshOutcome::failed);
        EXPECT_EQ(report.reason, says);
        EXPECT_FALSE(fs::exists(work + "/ran.txt"));
    }
    g_language = language_english;
}

// A run lock of the working folder that cannot be taken starts no mesher, and the
// reason says why: something in the lock's place is named as what it is, not taken
// for a run still working there; a lock another run holds is that busy run.
TEST_F(FreeMesherRun, ARunLockThatCannotBeTakenIsNamedWithWhy) {
    const std::string lock = work + "/vykrun.lock";
    const std::string in_the_way = "mesher not started: the run lock of the working folder cannot be taken (" + work +
        ": a link or no plain file stands under the name vykrun.lock)";
    const struct {
        const char* name;
        std::function<void(platform::LockFile& other)> plant;
        std::string reason;
    } rows[] = {
        {"a link", [&](platform::LockFile&) { fs::create_symlink(folder.path() + "/elsewhere", lock); }, in_the_way},
        {"a folder", [&](platform::LockFile&) { fs::create_directory(lock); }, in_the_way},
        {"another run",
         [&](platform::LockFile& other) {
             ASSERT_EQ(other.take(work, "vykrun.lock"), platform::LockFile::State::taken);
         },
         "mesher not started: a run still works in the working folder (" + work + ")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        platform::LockFile other;
        row.plant(other);
        const FreeMeshReport r = run(FreeMesher::tetgen, "touch ran; echo mesh > vyki1.txt\n");
        EXPECT_NE(r.outcome, FreeMeshOutcome::finished);
        EXPECT_EQ(r.reason, row.reason);
        EXPECT_FALSE(fs::exists(work + "/ran"));
        other.release(true);
        fs::remove_all(lock);
    }
}

TEST_F(FreeMesherRun, WithoutAnAddonLineNothingRuns) {
    write_text_file("vykenviro.dyn", "ADDONS   A01_GEOCON   ../../addons/geocon/\n");
    FreeMesherSetup setup{work, "", ""};
    EXPECT_EQ(free_mesher_program(FreeMesher::tetgen, setup), "");
    EXPECT_EQ(free_mesher_program(FreeMesher::netgen, setup), "");
    const FreeMeshReport r = run_free_mesher({FreeMesher::tetgen, 1, 10, 0}, setup);
    EXPECT_EQ(r.outcome, FreeMeshOutcome::not_configured);
    EXPECT_FALSE(fs::exists(work + "/vyki1.stl"));

    // The default lines name the folders relative to the working directory.
    write_text_file("vykenviro.dyn",
                    "ADDONS   A02_TETGEN   ..\\..\\addons\\tetgen\\\nADDONS   A03_NETGEN   ..\\..\\addons\\netgen\\\n");
    EXPECT_EQ(free_mesher_program(FreeMesher::tetgen, setup), work + "/../../addons/tetgen/tetgen");
    EXPECT_EQ(free_mesher_program(FreeMesher::netgen, setup), work + "/../../addons/netgen/netgen");
}

TEST_F(FreeMesherRun, StaleFilesGoAndTheMaterialAssignmentIsEmptied) {
    const char* names[] = {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt", "vyko0.txt", "vyko1.txt", "vyko2.txt",
                           "vyko3.txt", "vyko4.txt", "vyko2.bny", "vyko5.txt", "vyko8.txt", "vykmat.txt"};
    for (const char* name : names) {
        write_text_file(work + "/" + name, "x");
        write_text_file(project + "/" + name, "x");
    }
    write_text_file(project + "/vyki1_stl.txt", "geometry");
    write_text_file(project + "/vykmanage.txt", "keys");
    EXPECT_EQ(delete_stale_model_files(work), 0);
    for (const char* name : names) {
        if (std::string(name) == "vykmat.txt") continue;
        EXPECT_FALSE(fs::exists(work + "/" + name)) << name;
        EXPECT_FALSE(fs::exists(project + "/" + name)) << name;
    }
    EXPECT_EQ(read_text_file(project + "/vykmat.txt"), "0\n");
    EXPECT_EQ(read_text_file(work + "/vykmat.txt"), "0\n");
    EXPECT_EQ(read_text_file(project + "/vyki1_stl.txt"), "geometry");
    EXPECT_EQ(read_text_file(project + "/vykmanage.txt"), "keys");
}

// Before a mesh replaces the model the user is told which project data goes; the
// material assignment counts only with rows in it. A FIFO or a link to /dev/zero in its
// place is no assignment and is never read (the first would hold the window for a
// writer, the second read on without end): the answer comes at once.
TEST_F(FreeMesherRun, TheClearedDataNamesAnAssignmentWithRowsAndReadsNoInputThatNeverEnds) {
    struct Row {
        const char* name;
        std::function<void(const std::string&)> make;
        bool named;
    };
    const Row rows[] = {
        {"no_rows", [](const std::string& p) { write_text_file(p, "0\n"); }, false},
        {"rows", [](const std::string& p) { write_text_file(p, "1\n1 1 mat1.csv\n"); }, true},
        {"empty", [](const std::string& p) { write_text_file(p, ""); }, false},
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, false},
        {"dev_zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = project + "/vykmat.txt";
        fs::remove(path);
        r.make(path);
        alarm(20);  // a read that waits or runs on ends the test program here
        const std::string text = project_data_cleared_text({"vykmat.txt"});
        alarm(0);
        EXPECT_EQ(text.find("vykmat.txt") != std::string::npos, r.named) << text;
    }
    fs::remove(project + "/vykmat.txt");
}

// A structure file of cells^3 hexahedra: the mesh a mesher leaves, large enough that
// its load takes several steps.
void write_hexahedron_grid(const std::string& path, int cells) {
    const int n = cells + 1;
    FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "3 %d %d %d 1 0 0 0 0\n", n * n * n, cells * cells * cells, 3 * n * n * n);
    int number = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) std::fprintf(out, "%d 3 %d %d %d\n", ++number, i, j, k);
    auto id = [n](int i, int j, int k) { return 1 + i + n * (j + n * k); };
    number = 0;
    for (int k = 0; k < cells; ++k)
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i)
                std::fprintf(out, "%d 1\n%d %d %d %d %d %d %d %d\n", ++number, id(i, j, k), id(i + 1, j, k),
                             id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1), id(i + 1, j, k + 1),
                             id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1));
    std::fprintf(out, "1 %d 210000.0 0.3 2\n", cells * cells * cells);
    std::fclose(out);
}

// What the window's main loop sees at each of its turns during a load, and when the
// view is asked to draw.
struct Turn {
    bool filling;
    bool whole;  // the structure read to its end
    std::string what;
};
std::vector<Turn> g_turns;
std::vector<std::size_t> g_redraws;  // the number of turns before each request
bool g_redraw_while_filling = false;

void record_turn(const char* what) { g_turns.push_back({model_being_filled(), g_structure_loaded == flag_on, what}); }

void record_redraw() {
    g_redraws.push_back(g_turns.size());
    g_redraw_while_filling = g_redraw_while_filling || model_being_filled();
}

TEST(FreeMeshLoad, TheMainLoopTurnsWhileTheMeshIsReadAndTheViewDrawsItOnceItIsWhole) {
    const int cells = 30, nodes = 31 * 31 * 31, elements = cells * cells * cells;
    enter_process_folder();
    write_text_file("vyk.dyn", dimension_file_text("ENGLISH", 8 * elements + 10));
    g_language = language_english;
    ASSERT_EQ(open_log_and_read_language(), 0);
    ASSERT_EQ(read_dimension_file(), 0);
    ASSERT_EQ(alloc_scene_memory(0), 0);
    write_hexahedron_grid("vyki1.txt", cells);
    g_project_paths[path_structure] = "vyki1.txt";
    const UserInterface before = user_interface();
    UserInterface ui = before;
    ui.redraw_main_view = record_redraw;
    install_user_interface(ui);
    install_main_loop_turner(record_turn);
    g_turns.clear();
    g_redraws.clear();

    const int loaded = load_free_mesh();
    const std::vector<Turn> turns = g_turns;
    const std::vector<std::size_t> redraws = g_redraws;
    g_turns.clear();
    // A structure read without a filling, as a project is opened, lets nothing in between.
    const int reloaded = reload_structure();
    const std::size_t turns_of_plain_reload = g_turns.size();

    install_main_loop_turner(nullptr);
    install_user_interface(before);
    forget_condition_surface();

    ASSERT_EQ(loaded, 0);
    EXPECT_EQ(reloaded, 0);
    EXPECT_EQ(g_node_count, nodes);
    EXPECT_EQ(g_element_count, elements);
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.front().what, "Loading the mesh ...");
    std::size_t while_reading = 0;
    for (const Turn& turn : turns) {
        EXPECT_TRUE(turn.filling);
        if (!turn.whole) ++while_reading;
    }
    // One every so many of the file's 56,791 records.
    EXPECT_GE(while_reading, 3u);
    EXPECT_TRUE(turns.back().whole);
    EXPECT_FALSE(model_being_filled());
    EXPECT_FALSE(g_redraw_while_filling);
    ASSERT_FALSE(redraws.empty());
    EXPECT_EQ(redraws.back(), turns.size()) << "the whole mesh is drawn after the last turn";
    EXPECT_EQ(turns_of_plain_reload, 0u);
}

}  // namespace
