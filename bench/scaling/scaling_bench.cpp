// Holds the import paths that once took time quadratic in their input to linear time.
// Each path runs on inputs of three sizes, x1, x4 and x16 of its base size (grown along
// one side of the model, so that every kind of card or entity grows alike), and the
// benchmark prints the median of five runs of each and the time per element. A path
// meets its target when the time per element at x16 is at most twice that at x1: a
// quadratic path gives about 16.
//   dxf_exact     vykx -i1fx (the DXF import the window starts) on a drawing of POINTs
//                 and hexahedron POLYLINEs whose vertices stand exactly on the points
//   dxf_rounded   the same drawing with every vertex rounded to 12 significant digits:
//                 a little off its point, inside the import's tolerance, so that each
//                 vertex looks for the nearest node
//   vykainp_sets  vykainp on a deck whose *Boundary names one node set per node of a
//                 face (thousands of *Nset keywords, each name looked up)
//   vykg          vykg -nas -tetra on a NASTRAN file of CTETRA, PLOAD4 and SPC1 cards
//   vykans        vykans on an ANSYS command file of tetrahedra and D commands
//   vykans_selections  vykans on the same file with pairs of NSEL,S,NODE,,i and
//                 D,ALL,UX,0 after it, 1,000 at x1 and 16,000 at x16, as many per
//                 slice of the model at every size: a selection that walked every node
//                 would cost its model's size each
//   structure     read_structure_file, the window's structure load, in this process
// The programs run as users start them, a fresh process each run, and each run is
// timed twice: by the clock and by its CPU time (user and system, from the kernel's
// account of the process). The CPU time makes the verdict: on a shared machine the
// clock also counts the time a run waited for a core, which changes from run to run.
// A process's start-up (some 15 to 35 ms of CPU here: loading, the limits file, the
// log) is 15 to 40 % of the time at x1 (printed), and left in it would flatten the
// time per element at x1 and so hide a quadratic growth. It is taken out: every path
// also runs on a tiny input (the growing side 2), and the time per element is (median
// - median on the tiny input) / (elements - elements of the tiny input), the slope
// from the tiny input to that size. The base sizes keep what is left at x1 at some
// 40 ms or more, far above the noise of a median of five; the structure load, which
// starts no process and whose x16 the shipped limits bound to a million hexahedra,
// has less. The
// four inputs of a path are written first, each run once untimed (the page cache) and
// its result checked, then five rounds run all four in turn, so that a change in the
// machine's load falls on every size alike. What is left of a ratio above 1 is the
// memory: the tables of the larger inputs no longer fit the processor's caches. The
// whole benchmark takes about three minutes pinned to two cores. Names of paths as
// arguments run only those. The inputs live in a temporary folder, removed at the end
// unless a run failed.
#include "formats/structure_file.h"

#include "abaqus_slab_deck.h"
#include "ansys_tetrahedron_file.h"
#include "bench_verdict.h"
#include "cube_grid.h"
#include "hexahedron_grid_file.h"
#include "import_against_read.h"
#include "nastran_tetrahedron_file.h"
#include "structure_read_timing.h"
#include "run_folder.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The corners of hexahedron (i, j, k) of a grid of nx x ny x nz nodes, numbered with
// x fastest, in the order of an eight-node brick.
void hexahedron_corners(int nx, int ny, int i, int j, int k, std::int32_t corner[8]) {
    auto id = [nx, ny](int a, int b, int c) { return static_cast<std::int32_t>(1 + a + nx * (b + ny * c)); };
    const std::int32_t nodes[8] = {id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                                   id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
    std::memcpy(corner, nodes, sizeof nodes);
}

// A drawing as another CAD system leaves it (entities only, no texts of ours): the
// nodes of a grid of cx x cy x cz hexahedra as POINTs on VYK_NODES a third apart, so
// that most coordinates need 17 digits, and each hexahedron a POLYLINE on VYK_E1
// through its corners. The vertices repeat the points' 17 digits, or are rounded to
// 12 (some 1e-13 off, far inside the import's tolerance of 1e-9 of the model's size).
// Returns the count of hexahedra.
long long write_hexahedron_drawing(const fs::path& path, int cx, int cy, int cz, bool rounded) {
    const int nx = cx + 1, ny = cy + 1, nz = cz + 1;
    const int most = std::max({nx, ny, nz});
    std::vector<std::string> exact(static_cast<std::size_t>(most)), round12(static_cast<std::size_t>(most));
    char number[64];
    for (int i = 0; i < most; ++i) {
        std::snprintf(number, sizeof number, "%.17g", i / 3.0);
        exact[static_cast<std::size_t>(i)] = number;
        std::snprintf(number, sizeof number, "%.12g", i / 3.0);
        round12[static_cast<std::size_t>(i)] = number;
    }
    const std::vector<std::string>& vertex_text = rounded ? round12 : exact;
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    auto point = [&text](const std::vector<std::string>& at, int i, int j, int k) {
        text += " 10\n" + at[static_cast<std::size_t>(i)] + "\n 20\n" + at[static_cast<std::size_t>(j)] + "\n 30\n" +
            at[static_cast<std::size_t>(k)] + "\n";
    };
    FILE* out = std::fopen(path.c_str(), "wb");
    auto flush = [&] {
        std::fwrite(text.data(), 1, text.size(), out);
        text.clear();
    };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                text += "  0\nPOINT\n  8\nVYK_NODES\n";
                point(exact, i, j, k);
            }
            flush();
        }
    // Corner c of a hexahedron lies at (i, j, k) + these steps.
    const int step[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    long long hexahedra = 0;
    for (int k = 0; k < cz; ++k)
        for (int j = 0; j < cy; ++j) {
            for (int i = 0; i < cx; ++i) {
                text += "  0\nPOLYLINE\n  8\nVYK_E1\n 66\n1\n 70\n8\n";
                for (const auto& s : step) {
                    text += "  0\nVERTEX\n  8\nVYK_E1\n";
                    point(vertex_text, i + s[0], j + s[1], k + s[2]);
                    text += " 70\n32\n";
                }
                text += "  0\nSEQEND\n  8\nVYK_E1\n";
                ++hexahedra;
            }
            flush();
        }
    text += "  0\nENDSEC\n  0\nEOF\n";
    flush();
    std::fclose(out);
    return hexahedra;
}

// Whether the structure the import wrote holds the grid's nodes and its hexahedra
// through the right nodes: a rounded vertex matched to a neighbour would pass unseen.
bool holds_hexahedron_grid(const fs::path& file, int cx, int cy, int cz) {
    const ReadResult<StructureFile> s = read_structure_file(file.string());
    const int nx = cx + 1, ny = cy + 1;
    if (!s.ok() || s->node_total() != static_cast<std::size_t>(nx) * ny * (cz + 1) ||
        s->element_total() != static_cast<std::size_t>(cx) * cy * cz)
        return false;
    std::size_t at = 0;
    std::int32_t corner[8];
    for (int k = 0; k < cz; ++k)
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i) {
                hexahedron_corners(nx, ny, i, j, k, corner);
                for (std::int32_t node : corner)
                    if (s->connectivity[at++] != node) return false;
            }
    return true;
}

// One run: by the clock and in CPU time, in milliseconds.
struct Timing {
    bool ok = false;
    double wall_ms = 0, cpu_ms = 0;
};

struct Path {
    std::string name;  // the verdict's "scaling_<name>"
    std::string unit;  // what the elements of the table are
    int base;          // the side that grows, at x1
    // Writes the input of the given side into the folder; returns its count of elements.
    std::function<long long(const fs::path&, int)> write;
    // One run in the folder.
    std::function<Timing(const fs::path&)> run;
    // Whether the run left what it should, for the input of the given side.
    std::function<bool(const fs::path&, int)> check;
};

// A fresh process of `program` in the folder.
Timing timed_process(const std::string& program, const std::vector<std::string>& args, const fs::path& folder) {
    const bench::ProcessRun run = bench::run_fresh_process(program, args, folder, folder / "run.log");
    return {run.status == 0, run.milliseconds, run.cpu_milliseconds};
}

double process_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return 1000.0 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e6;
}

bool all_exist(const fs::path& folder, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!fs::exists(folder / name)) return false;
    return true;
}

// The count a file opens with, -1 when it has none.
long long first_count(const fs::path& file) {
    long long count = -1;
    if (FILE* in = std::fopen(file.c_str(), "r")) {
        if (std::fscanf(in, "%lld", &count) != 1) count = -1;
        std::fclose(in);
    }
    return count;
}

// Appends `count` pairs of a node selection and a constraint on ALL to the command
// file that write_ansys_tetrahedron_file wrote for 20 x ny x 20 cubes: each pair
// selects one node of the face x = 20, where no other constraint lies, so that every
// pair adds one row.
void append_node_selections(const fs::path& file, int ny, long long count) {
    const CubeGrid grid{20, ny, 20};
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (long long q = 0; q < count; ++q)
        out << "NSEL,S,NODE,," << grid.node(20, static_cast<int>(q / 21), static_cast<int>(q % 21)) << "\nD,ALL,UX,0\n";
    out << "ALLSEL\n";
}

// The selections of a grid 20 x side x 20: 1,000 at the base side of 120.
long long selections_of(int side) { return std::max(1LL, 1000LL * side / 120); }

std::vector<Path> paths() {
    std::vector<Path> list;
    // 20 x base x 20 cells: 32,000 hexahedra at x1 and 512,000 at x16 on exact vertices;
    // 16,000 and 256,000 on rounded ones, whose search for the nearest node costs more.
    for (const bool rounded : {false, true}) {
        list.push_back({rounded ? "dxf_rounded" : "dxf_exact", "hexahedra", rounded ? 40 : 80,
                        [rounded](const fs::path& folder, int side) {
                            return write_hexahedron_drawing(folder / "vykx.dxf", 20, side, 20, rounded);
                        },
                        [](const fs::path& folder) { return timed_process(VYKX_PROGRAM, {"-i1fx"}, folder); },
                        [](const fs::path& folder, int side) {
                            return holds_hexahedron_grid(folder / "vyki1.txt", 20, side, 20);
                        }});
    }
    // A face of 100 x base nodes, each its own set: 10,000 sets at x1, 160,000 at x16.
    list.push_back({"vykainp_sets", "node sets", 100,
                    [](const fs::path& folder, int side) {
                        write_abaqus_slab_deck(folder / "vyk.inp", 100, side, SlabBoundary::set_per_face_node);
                        return 100LL * side;
                    },
                    [](const fs::path& folder) { return timed_process(VYKAINP_PROGRAM, {}, folder); },
                    [](const fs::path& folder, int side) {
                        // Three degrees of freedom held at every node of the face, and the load.
                        return all_exist(folder, {"vyki1.txt"}) &&
                            first_count(folder / "vyki2.txt") == 3LL * 100 * side + 1;
                    }});
    // 20 x base x 20 cubes of six tetrahedra: 192,000 at x1, 3,072,000 at x16.
    list.push_back({"vykg", "CTETRA", 80,
                    [](const fs::path& folder, int side) {
                        return write_nastran_tetrahedron_file(folder / "vykg.nas", 20, side, 20);
                    },
                    [](const fs::path& folder) {
                        return timed_process(VYKG_PROGRAM, {"-nas", "-tetra"}, folder);
                    },
                    [](const fs::path& folder, int) {
                        return all_exist(folder, {"vyki1.txt", "vyki2.txt", "vyki5.txt"});
                    }});
    // 20 x base x 20 cubes of six tetrahedra: 288,000 at x1, 4,608,000 at x16.
    list.push_back({"vykans", "tetrahedra", 120,
                    [](const fs::path& folder, int side) {
                        long long nodes = 0, elements = 0;
                        write_ansys_tetrahedron_file(folder / "model.ans", 20, side, 20, nodes, elements);
                        return elements;
                    },
                    [](const fs::path& folder) {
                        return timed_process(VYKANS_PROGRAM, {(folder / "model.ans").string()}, folder);
                    },
                    [](const fs::path& folder, int) {
                        return all_exist(folder, {"vyki1.txt", "vyki2.txt", "vyki5.txt"});
                    }});
    // The model of the vykans path with 1,000 selections at x1 and 16,000 at x16.
    list.push_back({"vykans_selections", "selections", 120,
                    [](const fs::path& folder, int side) {
                        long long nodes = 0, elements = 0;
                        write_ansys_tetrahedron_file(folder / "model.ans", 20, side, 20, nodes, elements);
                        append_node_selections(folder / "model.ans", side, selections_of(side));
                        return selections_of(side);
                    },
                    [](const fs::path& folder) {
                        return timed_process(VYKANS_PROGRAM, {(folder / "model.ans").string()}, folder);
                    },
                    [](const fs::path& folder, int side) {
                        // The face x = 0 held in three directions, the force and a row per selection.
                        return first_count(folder / "vyki2.txt") == 3LL * 21 * (side + 1) + 1 + selections_of(side);
                    }});
    // 40 x base x 40 cells: 64,000 hexahedra at x1, 1,024,000 at x16 (within the
    // shipped limits of 1,100,000 nodes and elements).
    list.push_back({"structure", "hexahedra", 40,
                    [](const fs::path& folder, int side) {
                        write_hexahedron_box_file((folder / "vyki1.txt").string(), 40, side, 40);
                        return 40LL * side * 40;
                    },
                    [](const fs::path& folder) {
                        const double cpu_before = process_cpu_ms();
                        const double seconds = bench::time_structure_read((folder / "vyki1.txt").string());
                        return Timing{true, 1000.0 * seconds, process_cpu_ms() - cpu_before};
                    },
                    [](const fs::path&, int side) {
                        return g_element_count == 40 * side * 40 && g_node_count == 41 * (side + 1) * 41;
                    }});
    return list;
}

// Set when a failed size's folder is kept for a look, and with it the temporary folder.
bool& kept_failed() {
    static bool kept = false;
    return kept;
}

struct Size {
    Size(const char* name, int grown_side) : label(name), side(grown_side) {}
    const char* label;
    int side;
    long long elements = 0;
    fs::path folder;
    std::vector<double> walls, cpus;
    bool failed = false;
    double wall() const { return failed ? NAN : bench::median(walls); }
    double cpu() const { return failed ? NAN : bench::median(cpus); }
};

// The table row of a size; `tiny` is the tiny input's row, null for that row itself.
void print_row(const Path& path, const Size& size, const Size* tiny, double per_element, double ratio) {
    std::printf("%-17s %-5s %9lld %-10s %9.1f %9.1f", path.name.c_str(), size.label, size.elements, path.unit.c_str(),
                size.wall(), size.cpu());
    if (tiny) std::printf(" %9.1f %10.4f", size.cpu() - tiny->cpu(), per_element);
    if (!std::isnan(ratio)) std::printf(" %7.2f", ratio);
    std::printf("\n");
    std::fflush(stdout);
}

// Measures one path; returns the ratio of the CPU time per element at x16 to that at
// x1 (NaN when a run failed or left a wrong result).
double measure(const Path& path, const fs::path& root) {
    const int tiny_side = 2;
    Size sizes[4] = {{"tiny", tiny_side}, {"x1", path.base}, {"x4", 4 * path.base}, {"x16", 16 * path.base}};
    // The untimed first runs are the ones checked: the structure load leaves its
    // result in the model arrays, which the next run of another size replaces.
    for (Size& size : sizes) {
        size.folder = root / (path.name + "_" + size.label);
        fs::create_directories(size.folder);
        // The programs run in a folder that holds the limits and language, as the
        // installation's program folder does.
        fs::copy_file(root / "vyk.dyn", size.folder / "vyk.dyn");
        size.elements = path.write(size.folder, size.side);
        if (!path.run(size.folder).ok || !path.check(size.folder, size.side)) size.failed = true;
    }
    for (int round = 0; round < 5; ++round) {
        for (Size& size : sizes) {
            const Timing timing = path.run(size.folder);
            if (!timing.ok) size.failed = true;
            size.walls.push_back(timing.wall_ms);
            size.cpus.push_back(timing.cpu_ms);
        }
    }
    for (Size& size : sizes) {
        if (size.failed) {
            std::fprintf(stderr, "scaling_bench: %s at %s failed or left a wrong result, kept in %s\n",
                         path.name.c_str(), size.label, size.folder.c_str());
            kept_failed() = true;
        } else {
            fs::remove_all(size.folder);
        }
    }
    const Size& tiny = sizes[0];
    double per_element[4] = {NAN, NAN, NAN, NAN};
    for (int s = 1; s < 4; ++s)
        per_element[s] =
            1000.0 * (sizes[s].cpu() - tiny.cpu()) / static_cast<double>(sizes[s].elements - tiny.elements);
    const double ratio = per_element[3] / per_element[1];
    print_row(path, tiny, nullptr, NAN, NAN);
    for (int s = 1; s < 4; ++s) print_row(path, sizes[s], &tiny, per_element[s], s == 3 ? ratio : NAN);
    std::printf("%-17s start-up (tiny input) is %.1f %% of the CPU time at x1\n", path.name.c_str(),
                100.0 * tiny.cpu() / sizes[1].cpu());
    return ratio;
}

}  // namespace

int main(int argc, char** argv) {
    // The structure load runs in this process, with the program's log and limits here.
    const fs::path root = bench::enter_run_folder("vyk_scaling_bench");
    if (root.empty() || !bench::set_up_structure_load(VYK_SOURCE_DIR, "scaling_bench")) return 1;
    std::printf(
        "Medians of five runs; \"net\" is the CPU time less that on the tiny input, \"us/element\" the\n"
        "net CPU time per element beyond the tiny input's, \"x16/x1\" the ratio of those at x16 and x1.\n");
    std::printf("%-17s %-5s %9s %-10s %9s %9s %9s %10s %7s\n", "path", "size", "elements", "", "wall ms", "CPU ms",
                "net ms", "us/element", "x16/x1");
    std::vector<std::pair<std::string, double>> ratios;
    for (const Path& path : paths()) {
        bool chosen = argc < 2;
        for (int a = 1; a < argc; ++a) chosen = chosen || path.name == argv[a];
        if (chosen) ratios.emplace_back(path.name, measure(path, root));
    }
    for (const auto& [name, ratio] : ratios) bench::ratio_at_most("scaling_" + name, ratio, 2.0);
    close_program_log();
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    if (!kept_failed()) fs::remove_all(root, ignored);
    return ratios.empty() ? 1 : bench::exit_status();
}
