// What the console programs do when the disk is full, when a second run starts in a
// folder where one still works, and after a run was killed: never a false success.
// A full disk is a file-size limit on the program (a write past it fails with EFBIG as
// one on a full disk fails with ENOSPC); the outside engines a program starts (CalculiX,
// TetGen) lift it for themselves, so that the program's own writes are the ones that fail.
#include "platform/lock_file.h"
#include "platform/process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramEnd {
    int status = -1;  // the exit status, or -1 when the program did not end by itself
    std::string out, err;
};

// Runs `program` in `folder`, its files limited to `limit` bytes (0: no limit), with
// `environment` ("NAME=value") added to this process's.
ProgramEnd run_in_folder(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                         std::uintmax_t limit = 0, const std::vector<std::string>& environment = {}) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        if (limit > 0) {
            // The soft limit alone: an engine the program starts may lift it again.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit bound{static_cast<rlim_t>(limit), RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &bound) != 0) _exit(121);
        }
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(122);
    }
    close(out[1]);
    close(err[1]);
    ProgramEnd end;
    pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&end.out, &end.err};
    int open_ends = 2;
    bool hung = false;
    while (open_ends > 0) {
        // A run here takes seconds; two minutes mean it waits for something that never comes.
        if (poll(ends, 2, 120000) <= 0) {
            hung = true;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (ends[k].fd < 0 || ends[k].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(ends[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[k]->append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            close(ends[k].fd);
            ends[k].fd = -1;
            --open_ends;
        }
    }
    if (hung) kill(child, SIGKILL);
    for (const pollfd& e : ends)
        if (e.fd >= 0) close(e.fd);
    int status = 0;
    waitpid(child, &status, 0);
    end.status = !hung && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

using FolderState = std::map<std::string, std::string>;

FolderState folder_files(const std::string& folder) {
    FolderState files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_text_file(entry.path().string());
    return files;
}

std::vector<std::string> temporaries_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.push_back(name);
    }
    return names;
}

std::string source_file(const std::string& relative) { return std::string(VYK_SOURCE_DIR) + "/" + relative; }

// The example cantilever (bricks, a clamped end, an end load) with the installed
// program's dimension file, in English.
void cantilever(const std::string& folder) {
    for (const char* name :
         {"mat1_STEEL.csv", "vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt", "vykmanage.txt", "vykmat.txt"})
        fs::copy_file(source_file(std::string("examples/cantilever/") + name), folder + "/" + name);
    fs::copy_file(source_file("resources/program/vyk.dyn"), folder + "/vyk.dyn");
}

// An engine that lifts the file-size limit for itself before it runs `engine`.
std::string unlimited_engine(const std::string& folder, const std::string& name, const std::string& engine) {
    const std::string path = folder + "/" + name;
    write_text_file(path, "#!/bin/sh\nulimit -f unlimited\nexec " + engine + " \"$@\"\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

void must_run(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    const ProgramEnd end = run_in_folder(program, args, folder);
    ASSERT_EQ(end.status, 0) << program << "\n" << end.out << end.err;
}

// Whether a line of `said` names `file` and the reason a full disk gives.
bool names_file_and_reason(const std::string& said, const std::string& file) {
    std::size_t start = 0;
    while (start < said.size()) {
        std::size_t end = said.find('\n', start);
        if (end == std::string::npos) end = said.size();
        const std::string line = said.substr(start, end - start);
        if (line.find(file) != std::string::npos && line.find("File too large") != std::string::npos) return true;
        start = end + 1;
    }
    return false;
}

struct FullDiskCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    // Fills the folder with the inputs, and with the outputs of an earlier run where
    // the program itself makes them; returns extra environment settings.
    std::function<std::vector<std::string>(const std::string& folder)> prepare;
    const char* file;      // the file that cannot be written: named in the message, kept as it was
    std::uintmax_t limit;  // bytes a file may hold: less than `file` needs, enough for what comes before it
    std::vector<const char*> kept = {};  // further outputs of the earlier run that stay as they were
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// The file that could not be written, and every earlier output, stay byte for byte;
// the status is not 0, the message names the file, and no temporary file is left.
TEST_P(FullDisk, KeepsTheOldFileFailsAndNamesTheFile) {
    const FullDiskCase& c = GetParam();
    TempFolder folder;
    const std::vector<std::string> environment = c.prepare(folder.path());
    if (HasFatalFailure()) return;
    if (!fs::exists(folder.file(c.file)))
        write_text_file(folder.file(c.file), std::string("an earlier run's ") + c.file + "\n");
    const FolderState before = folder_files(folder.path());

    const ProgramEnd end = run_in_folder(c.program, c.args, folder.path(), c.limit, environment);

    EXPECT_GT(end.status, 0) << "a status of 0, or no end of its own\n" << end.out << end.err;
    const std::string said = end.out + end.err;
    EXPECT_TRUE(names_file_and_reason(said, c.file)) << said;
    EXPECT_EQ(said.find("finished successfully"), std::string::npos) << said;
    const FolderState after = folder_files(folder.path());
    std::vector<const char*> kept = c.kept;
    kept.push_back(c.file);
    for (const char* name : kept) {
        ASSERT_EQ(before.count(name), 1u) << name;
        EXPECT_TRUE(after.count(name) == 1 && after.at(name) == before.at(name)) << name << " was not kept";
    }
    EXPECT_EQ(temporaries_in(folder.path()), std::vector<std::string>{});
}

const std::vector<std::string> no_environment;

// A dimension file that says nothing but the language, English.
void english_texts(const std::string& folder) {
    write_text_file(folder + "/vyk.dyn", "DYNAMIC START\n  LANGUAGE\n    ENGLISH\n");
}

std::vector<std::string> cantilever_alone(const std::string& folder) {
    cantilever(folder);
    return no_environment;
}

// The cantilever as vykainp leaves it: its ABAQUS deck written by vykaexp and read back.
std::vector<std::string> cantilever_through_abaqus(const std::string& folder) {
    cantilever(folder);
    must_run(VYKAEXP_PROGRAM, {"1"}, folder);
    must_run(VYKAINP_PROGRAM, {}, folder);
    return no_environment;
}

// The STEP box as the surface the meshers read, "vyki1.stl".
void box_surface(const std::string& folder) {
    english_texts(folder);
    must_run(VYKGEOCON_PROGRAM, {fixture_path("vykGeoCon/box.step"), "vyki1.stl"}, folder);
}

// The solvers' CalculiX, free of the limit.
std::vector<std::string> unlimited_ccx(const std::string& folder) {
    return {"VYK_CCX=" + unlimited_engine(folder, "ccx_unlimited", VYK_CCX_PROGRAM)};
}

const FullDiskCase full_disk_cases[] = {
    {"vykGeoCon_stl",
     VYKGEOCON_PROGRAM,
     {fixture_path("vykGeoCon/box.step"), "vykGeocon.stl"},
     [](const std::string& f) {
         english_texts(f);
         return no_environment;
     },
     "vykGeocon.stl",
     1000},
    {"vykx_drawing", VYKX_PROGRAM, {"-i1tx"}, cantilever_alone, "vykx.dxf", 4096},
    {"vykx_structure",
     VYKX_PROGRAM,
     {"-iafx"},
     [](const std::string& f) {
         cantilever(f);
         must_run(VYKX_PROGRAM, {"-iatx"}, f);
         return no_environment;
     },
     "vyki1.txt",
     1500,
     {"vyki2.txt", "vyki3.txt", "vyki5.txt"}},
    {"vykaexp_deck",
     VYKAEXP_PROGRAM,
     {"2"},
     [](const std::string& f) {
         cantilever(f);
         must_run(VYKAEXP_PROGRAM, {"2"}, f);
         return no_environment;
     },
     "vyk.inp",
     2000},
    {"vykainp_structure", VYKAINP_PROGRAM, {}, cantilever_through_abaqus, "vyki1.txt", 3000, {"vyki2.txt"}},
    {"vykainp_log", VYKAINP_PROGRAM, {}, cantilever_through_abaqus, "vykainp.log", 100, {"vyki1.txt", "vyki2.txt"}},
    {"vykans_structure",
     VYKANS_PROGRAM,
     {"model.ans"},
     [](const std::string& f) {
         fs::copy_file(fixture_path("vykans/two_materials.ans"), f + "/model.ans");
         english_texts(f);
         return no_environment;
     },
     "vyki1.txt",
     100},
    {"vykg_structure",
     VYKG_PROGRAM,
     {"-nas", "-tetra"},
     [](const std::string& f) {
         fs::copy_file(fixture_path("outside/vykg/block_small.nas"), f + "/vykg.nas");
         must_run(VYKG_PROGRAM, {"-nas", "-tetra"}, f);
         return no_environment;
     },
     "vyki1.txt",
     200,
     {"vyki2.txt", "vyki3.txt", "vyki5.txt", "vykg.log"}},
    {"vykh_structure", VYKH_PROGRAM, {}, cantilever_alone, "vyki1.txt", 1000, {"vyki2.txt", "vyki5.txt"}},
    {"vykn_mesh",
     VYKN_PROGRAM,
     {},
     [](const std::string& f) {
         // A unit cube as one superelement, meshed into 4 x 4 x 4 bricks.
         english_texts(f);
         write_text_file(f + "/vykni.txt",
                         "3 8 1 24 1 0 0 0 0\n1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n5 3 1 1 0\n6 3 0 1 0\n"
                         "7 3 0 0 0\n8 3 1 0 0\n1 1\n1 2 3 4 5 6 7 8\n1 1 206000 0.3 2\n1 1\n4 E 4 E 4 E\n");
         must_run(VYKN_PROGRAM, {}, f);
         return no_environment;
     },
     "vyki1.txt",
     1000},
    {"vykn_log",
     VYKN_PROGRAM,
     {},
     [](const std::string& f) {
         english_texts(f);
         write_text_file(f + "/vykni.txt", "3 8 1 24 1 0 0 0 0\n");
         return no_environment;
     },
     "vykn.log",
     10},
    {"vykr_results",
     VYKR_PROGRAM,
     {"-c", "-choly"},
     [](const std::string& f) {
         cantilever(f);
         must_run(VYKR_PROGRAM, {"-c", "-choly"}, f);
         return unlimited_ccx(f);
     },
     "vyko3.txt",
     20000,
     {"vyko0.txt", "vyko1.txt", "vyko2.txt", "vyko4.txt", "vyko5.txt", "vyko8.txt"}},
    {"vykei_results",
     VYKEI_PROGRAM,
     {},
     [](const std::string& f) {
         cantilever(f);
         std::string manage = read_text_file(f + "/vykmanage.txt");
         manage.replace(manage.find("GLOBAL END"), 0, "  EIGNUM 3\n");
         write_text_file(f + "/vykmanage.txt", manage);
         must_run(VYKEI_PROGRAM, {}, f);
         return unlimited_ccx(f);
     },
     "vyko6.bny",
     6000,
     {"vykeio0.txt"}},
    {"tetgen_mesh",
     VYK_TETGEN_ADAPTER,
     {"-pa1", "vyki1.stl"},
     [](const std::string& f) {
         box_surface(f);
         return std::vector<std::string>{"VYK_TETGEN_ENGINE=" +
                                         unlimited_engine(f, "tetgen_unlimited", "/usr/bin/tetgen")};
     },
     "vyki1.txt",
     10000},
    {"netgen_mesh",
     VYK_NETGEN_ADAPTER,
     {"vyki1.stl", "2", "0.5", "1"},
     [](const std::string& f) {
         box_surface(f);
         return no_environment;
     },
     "vyki1.txt",
     5000},
};

INSTANTIATE_TEST_SUITE_P(EveryWriter, FullDisk, ::testing::ValuesIn(full_disk_cases),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) { return info.param.name; });

// An outside engine (CalculiX, TetGen) that ends without its files leaves the program
// nothing to read; where the disk ran full under it, that is the cause the program
// names, and only then. The disk is a small tmpfs over the folder, in a mount namespace
// of a child process of the test's own; the engine is a script that writes nothing, or
// fills the disk first as an engine writing its results would.
struct EngineCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    // Lays out the inputs; returns the environment that names `engine` as the engine.
    std::function<std::vector<std::string>(const std::string& folder, const std::string& engine)> prepare;
    const char* says;  // the line that says what the engine did not write
};
void PrintTo(const EngineCase& c, std::ostream* out) { *out << c.name; }

// One tetrahedron's closed surface in text STL.
const char* const tetrahedron_stl =
    "solid t\nfacet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 1 0\nvertex 1 0 0\nendloop\nendfacet\n"
    "facet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\nendloop\nendfacet\n"
    "facet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 1\nvertex 0 1 0\nendloop\nendfacet\n"
    "facet normal 1 1 1\nouter loop\nvertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\nendloop\nendfacet\nendsolid t\n";

class EngineOnAFullDisk : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineOnAFullDisk, NamesTheFullDiskAsTheCauseAndOnlyThen) {
    const EngineCase& c = GetParam();
    TempFolder folder, record;
    const std::string roomy = record.file("roomy.txt"), full = record.file("full.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Nothing is written unless the tmpfs stands over the folder: the filling engine
        // never reaches the machine's own disk.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "size=4m") != 0)
            _exit(77);
        const std::string& f = folder.path();
        write_text_file(f + "/nothing", "#!/bin/sh\nexit 0\n");
        write_text_file(f + "/filling", "#!/bin/sh\nhead -c 8388608 /dev/zero > filled 2>/dev/null\nexit 0\n");
        fs::permissions(f + "/nothing", fs::perms::owner_all);
        fs::permissions(f + "/filling", fs::perms::owner_all);
        ProgramEnd end = run_in_folder(c.program, c.args, f, 0, c.prepare(f, f + "/nothing"));
        write_text_file(roomy, std::to_string(end.status) + "\n" + end.out + end.err);
        end = run_in_folder(c.program, c.args, f, 0, c.prepare(f, f + "/filling"));
        write_text_file(full, std::to_string(end.status) + "\n" + end.out + end.err);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string with_room = read_text_file(roomy), without_room = read_text_file(full);
    EXPECT_NE(with_room.rfind("0\n", 0), 0u) << with_room;
    EXPECT_NE(with_room.find(c.says), std::string::npos) << with_room;
    EXPECT_EQ(with_room.find("disk full"), std::string::npos) << with_room;
    EXPECT_NE(without_room.rfind("0\n", 0), 0u) << without_room;
    EXPECT_NE(without_room.find(std::string(c.says) + ": disk full: "), std::string::npos) << without_room;
    EXPECT_NE(without_room.find(" bytes free in "), std::string::npos) << without_room;
}

// The cantilever, CalculiX named by `engine`.
std::vector<std::string> cantilever_on(const std::string& folder, const std::string& engine) {
    if (!fs::exists(folder + "/vyki1.txt")) cantilever(folder);
    return {"VYK_CCX=" + engine};
}

INSTANTIATE_TEST_SUITE_P(
    EveryEngine, EngineOnAFullDisk,
    ::testing::Values(EngineCase{"vykr", VYKR_PROGRAM, {"-c", "-choly"}, cantilever_on, "CalculiX wrote no results"},
                      EngineCase{"vykei",
                                 VYKEI_PROGRAM,
                                 {},
                                 [](const std::string& f, const std::string& engine) {
                                     if (!fs::exists(f + "/vyki1.txt")) {
                                         cantilever(f);
                                         std::string manage = read_text_file(f + "/vykmanage.txt");
                                         manage.replace(manage.find("GLOBAL END"), 0, "  EIGNUM 3\n");
                                         write_text_file(f + "/vykmanage.txt", manage);
                                     }
                                     return std::vector<std::string>{"VYK_CCX=" + engine};
                                 },
                                 "CalculiX wrote no results"},
                      EngineCase{"tetgen",
                                 VYK_TETGEN_ADAPTER,
                                 {"-pa1", "vyki1.stl"},
                                 [](const std::string& f, const std::string& engine) {
                                     english_texts(f);
                                     write_text_file(f + "/vyki1.stl", tetrahedron_stl);
                                     return std::vector<std::string>{"VYK_TETGEN_ENGINE=" + engine};
                                 },
                                 "TetGen wrote no node file"}),
    [](const ::testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

// Waits until `path` exists; false after half a minute.
bool appears(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Two runs in one folder would share CalculiX's job files and the log: the second is
// refused at once, names the run that holds the folder and touches nothing, while the
// first goes on to its results.
TEST(RunLock, ASecondSolverRunInTheFolderIsRefusedNamingTheFirst) {
    TempFolder folder;
    cantilever(folder.path());
    // The first run's CalculiX waits until the second run is over.
    const std::string held = folder.file("ccx_held");
    write_text_file(held,
                    "#!/bin/sh\n: > started\nwhile [ ! -e go ]; do sleep 0.05; done\nexec " +
                        std::string(VYK_CCX_PROGRAM) + " \"$@\"\n");
    fs::permissions(held, fs::perms::owner_all);
    ProgramEnd first;
    std::thread first_run([&] {
        first = run_in_folder(VYKR_PROGRAM, {"-c", "-choly"}, folder.path(), 0, {"VYK_CCX=" + held});
    });
    const bool started = appears(folder.file("started"));
    // "host process" of the first run.
    std::string holder = read_text_file(folder.file("vykrun.lock"));
    holder = holder.substr(holder.rfind(' ') + 1);
    holder = holder.substr(0, holder.find('\n'));
    const FolderState before = folder_files(folder.path());

    const ProgramEnd second = started ? run_in_folder(VYKR_PROGRAM, {"-c", "-choly"}, folder.path()) : ProgramEnd{};

    const FolderState after = folder_files(folder.path());
    write_text_file(folder.file("go"), "");
    first_run.join();
    ASSERT_TRUE(started) << first.out << first.err;
    EXPECT_EQ(second.status, 75) << second.out << second.err;
    EXPECT_NE(second.err.find("a run already works in the working folder (vykr, process " + holder + " on "),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(after, before) << "the refused run touched the folder";

    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(read_text_file(folder.file("vykr.log")).find("vykr: calculation finished"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder.file("vyko3.txt")));
    // The lock goes with the run.
    EXPECT_FALSE(fs::exists(folder.file("vykrun.lock")));
}

// The window takes the run lock itself and hands it down to the solver it starts:
// that run works under it instead of refusing itself.
TEST(RunLock, ALockHandedDownByTheStarterIsTheRunsOwn) {
    TempFolder folder;
    cantilever(folder.path());
    platform::LockFile lock;
    ASSERT_EQ(lock.take(folder.path(), "vykrun.lock"), platform::LockFile::State::taken);
    platform::hand_down_to_programs(lock.descriptor());
    platform::ProgramRun run;
    run.program = VYKR_PROGRAM;
    run.args = {"-c", "-choly"};
    run.working_folder = folder.path();
    run.output_file = folder.file("vykr.out");
    const int status = platform::run_program(run);
    platform::stop_handing_down(lock.descriptor());
    EXPECT_EQ(status, 0) << read_text_file(folder.file("vykr.out"));
    EXPECT_TRUE(lock.held_here());
    lock.release(true);
}

// A run lock that cannot be taken as a plain file of the run's own would let a second
// run in beside this one without a word: the run is refused with the reason, and
// neither the folder nor what stands under the lock's name is touched.
TEST(RunLock, ALockThatCannotBeTakenRefusesTheRunWithTheReason) {
    struct Plant {
        const char* name;
        std::function<void(const std::string& lock, const std::string& elsewhere)> make;
        std::string reason;
    };
    std::vector<Plant> plants = {
        {"symbolic link",
         [](const std::string& lock, const std::string& elsewhere) { fs::create_symlink(elsewhere, lock); },
         "a link or no plain file stands under the name vykrun.lock"},
        {"hard link",
         [](const std::string& lock, const std::string& elsewhere) { fs::create_hard_link(elsewhere, lock); },
         "a link or no plain file stands under the name vykrun.lock"},
        {"folder", [](const std::string& lock, const std::string&) { fs::create_directory(lock); },
         "a link or no plain file stands under the name vykrun.lock"},
    };
    // Only the superuser can give a file to another user; that user's file under the
    // name is the lock of nobody here.
    if (geteuid() == 0)
        plants.push_back({"another user's file",
                          [](const std::string& lock, const std::string&) {
                              write_text_file(lock, "otherhost 4242\n");
                              ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
                          },
                          "vykrun.lock belongs to another user (user id 65534)"});
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.name);
        TempFolder folder;
        TempFolder other;
        cantilever(folder.path());
        const std::string elsewhere = other.file("kept.txt");
        write_text_file(elsewhere, "a file of someone else's\n");
        plant.make(folder.file("vykrun.lock"), elsewhere);
        const FolderState before = folder_files(folder.path());

        const ProgramEnd end = run_in_folder(VYKR_PROGRAM, {"-c", "-choly"}, folder.path());

        EXPECT_EQ(end.status, 73) << end.out << end.err;
        EXPECT_NE(end.err.find("vykr: the run lock of the working folder cannot be taken: " + plant.reason +
                               "; nothing was touched"),
                  std::string::npos)
            << end.err;
        EXPECT_EQ(folder_files(folder.path()), before) << "the refused run touched the folder";
        EXPECT_EQ(read_text_file(elsewhere), "a file of someone else's\n");
        EXPECT_FALSE(fs::exists(folder.file("vyko3.txt")));
    }
}

struct LeftoverCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    const char* leftover;  // what a killed run of the program was writing
};

void PrintTo(const LeftoverCase& c, std::ostream* out) { *out << c.name; }

class KilledRunLeftovers : public ::testing::TestWithParam<LeftoverCase> {};

// A run killed while it wrote leaves "<file>.tmp", which may be large (a mesh of a
// hundred megabytes): the program's next start removes it, whatever that run does then.
TEST_P(KilledRunLeftovers, GoAtTheNextStart) {
    const LeftoverCase& c = GetParam();
    TempFolder folder;
    write_text_file(folder.file("vyk.dyn"), "DYNAMIC START\n  LANGUAGE\n    ENGLISH\n");
    write_text_file(folder.file(c.leftover), std::string(1 << 20, 'x'));
    run_in_folder(c.program, c.args, folder.path());
    EXPECT_FALSE(fs::exists(folder.file(c.leftover)));
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, KilledRunLeftovers,
    ::testing::Values(LeftoverCase{"vykn", VYKN_PROGRAM, {}, "vyki1.txt.tmp"},
                      LeftoverCase{"vykx", VYKX_PROGRAM, {"-i1fx"}, "vyki1.txt.tmp"},
                      LeftoverCase{"vykr", VYKR_PROGRAM, {"-c"}, "vyko3.txt.tmp"},
                      LeftoverCase{"vykei", VYKEI_PROGRAM, {}, "vyko6.bny.tmp"},
                      LeftoverCase{"vykaexp", VYKAEXP_PROGRAM, {"2"}, "vyk.inp.tmp"},
                      LeftoverCase{"vykainp", VYKAINP_PROGRAM, {}, "vykainp.log.tmp"},
                      LeftoverCase{"vykans", VYKANS_PROGRAM, {"missing.ans"}, "vyki1.txt.tmp"},
                      LeftoverCase{"vykg", VYKG_PROGRAM, {"-nas", "-tetra"}, "vyki2.txt.tmp"},
                      LeftoverCase{"vykh", VYKH_PROGRAM, {}, "vyki5.txt.tmp"},
                      LeftoverCase{"tetgen", VYK_TETGEN_ADAPTER, {"-pa1", "missing.stl"}, "vyki1.txt.tmp"},
                      LeftoverCase{"netgen", VYK_NETGEN_ADAPTER, {"missing.stl", "1", "0.5", "1"}, "vyki1.txt.tmp"},
                      LeftoverCase{"vykGeoCon", VYKGEOCON_PROGRAM, {"missing.step", "out.stl"}, "out.stl.tmp"}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

}  // namespace
