// Imports generated ABAQUS decks with the vykainp program, each run a fresh process,
// and prints medians of five runs with their ratios in processor time:
//  1. A deck of more than a million four-node tetrahedra (a fixed face, a concentrated
//     load and a pressure on a face) against a fresh process that reads the same deck
//     line by line (this program started again with --read-lines). Target at most 4.0.
//  2. A deck of 160,000 nodes whose *Boundary names every node on a line of its own
//     against the same deck fixing them through one node set. Target at most 2.0.
// The decks live in a temporary folder that is removed at the end. "--write FOLDER [N]"
// only writes the decks (FOLDER/vyk.inp, FOLDER/lines/vyk.inp, FOLDER/set/vyk.inp), for
// a look with a profiler.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "abaqus_slab_deck.h"
#include "bench_verdict.h"
#include "cube_grid.h"
#include "import_against_read.h"
#include "run_folder.h"

namespace fs = std::filesystem;

namespace {

// n x n x n cubes, each split into six tetrahedra around its main diagonal.
void write_deck(const fs::path& path, int n) {
    std::ofstream deck(path, std::ios::binary);
    const CubeGrid grid{n, n, n};
    const int m = n + 1;
    deck << "*Heading\n** generated cube\n*Preprint, echo=NO, model=NO, history=NO, contact=NO\n"
            "**\n*Part, name=Block\n*Node\n";
    char line[128];
    grid.for_each_node([&](int node, int i, int j, int k) {
        const int length =
            std::snprintf(line, sizeof line, "%7d, %12.6g, %12.6g, %12.6g\n", node, i * 0.5, j * 0.5, k * 0.25);
        deck.write(line, length);
    });
    deck << "*Element, type=C3D4\n";
    long long element = 0;
    std::vector<long long> bottom;  // the tetrahedra whose first three nodes lie on z = 0
    grid.for_each_tetrahedron([&](const int(&v)[4], bool on_bottom) {
        const int length =
            std::snprintf(line, sizeof line, "%lld, %d, %d, %d, %d\n", ++element, v[0], v[1], v[2], v[3]);
        deck.write(line, length);
        if (on_bottom) bottom.push_back(element);
    });
    deck << "*Nset, nset=_PickedSet2, internal, generate\n 1, " << m * m * m << ", 1\n"
         << "*End Part\n**\n*Assembly, name=Assembly\n*Instance, name=Block-1, part=Block\n"
            "*End Instance\n"
         << "*Nset, nset=_PickedSet4, internal, instance=Block-1, generate\n 1, " << grid.node(0, n, n) << ", " << m
         << "\n"
         << "*Nset, nset=_PickedSet5, internal, instance=Block-1\n " << grid.node(n, n, n) << ",\n"
         << "*Elset, elset=__PickedSurf6_S1, internal, instance=Block-1\n";
    int written = 0;
    for (const long long e : bottom) {
        deck << (written % 16 ? ", " : "") << e;
        if (++written % 16 == 0) deck << "\n";
    }
    if (written % 16) deck << "\n";
    deck << "*Surface, type=ELEMENT, name=_PickedSurf6, internal\n__PickedSurf6_S1, S1\n"
            "*End Assembly\n**\n*Material, name=Stahl\n*Elastic\n210000., 0.3\n**\n"
            "*Step, name=Last\n*Static\n1., 1., 1e-05, 1.\n**\n*Boundary\n_PickedSet4, ENCASTRE\n"
            "**\n*Cload\n_PickedSet5, 3, -1000.\n**\n*Dsload\n_PickedSurf6, P, 0.5\n**\n"
            "*Output, field, variable=PRESELECT\n*End Step\n";
}

// A fresh vykainp process in `folder`.
bench::ProcessRun run_import(const fs::path& folder) {
    return bench::run_fresh_process(VYKAINP_PROGRAM, {}, folder, folder / "vykainp.log");
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = bench::read_lines_when_asked(argc, argv); status >= 0) return status;
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        const fs::path folder(argv[2]);
        fs::create_directories(folder / "lines");
        fs::create_directories(folder / "set");
        write_deck(folder / "vyk.inp", argc > 3 ? std::atoi(argv[3]) : 56);
        write_abaqus_slab_deck(folder / "lines" / "vyk.inp", 400, 200, SlabBoundary::line_per_node);
        write_abaqus_slab_deck(folder / "set" / "vyk.inp", 400, 200, SlabBoundary::one_set);
        return 0;
    }
    const int n = argc > 1 ? std::atoi(argv[1]) : 56;  // 56^3 * 6 = 1,053,696 tetrahedra
    const fs::path folder = bench::make_run_folder("vykainp_bench");
    if (folder.empty()) return 1;
    // vykainp runs in a folder that holds the limits and language, as the program folder does.
    const fs::path limits = fs::path(VYK_SOURCE_DIR) / "resources" / "program" / "vyk.dyn";
    fs::copy_file(limits, folder / "vyk.dyn");
    write_deck(folder / "vyk.inp", n);
    std::cout << "Deck: " << 6LL * n * n * n << " tetrahedra, " << fs::file_size(folder / "vyk.inp") << " bytes\n";

    const bench::ImportAgainstRead times =
        bench::time_import_against_line_read(VYKAINP_PROGRAM, {}, folder, folder / "vyk.inp");
    const bool complete = times.ok() && fs::exists(folder / "vyki5.txt");
    std::printf("import (fresh vykainp process): %.0f ms, processor %.0f ms, exit status %d%s\n", times.import_ms,
                times.import_cpu_ms, times.import_status, complete ? ", all three files written" : ", INCOMPLETE");
    std::printf("line-by-line read (fresh process): %.0f ms, processor %.0f ms (medians of five)\n", times.read_ms,
                times.read_cpu_ms);
    bench::ratio_at_most("vykainp_import_over_read", times.cpu_ratio(), 4.0);

    // *Boundary: a line per node against one node set.
    const fs::path lines_folder = folder / "lines", set_folder = folder / "set";
    fs::create_directory(lines_folder);
    fs::create_directory(set_folder);
    fs::copy_file(limits, lines_folder / "vyk.dyn");
    fs::copy_file(limits, set_folder / "vyk.dyn");
    write_abaqus_slab_deck(lines_folder / "vyk.inp", 400, 200, SlabBoundary::line_per_node);
    write_abaqus_slab_deck(set_folder / "vyk.inp", 400, 200, SlabBoundary::one_set);
    int lines_status = run_import(lines_folder).status, set_status = run_import(set_folder).status;
    std::vector<double> per_line, per_set, cpu_per_line, cpu_per_set;
    for (int round = 0; round < 5; ++round) {
        const bench::ProcessRun line_run = run_import(lines_folder), set_run = run_import(set_folder);
        if (line_run.status != 0) lines_status = line_run.status;
        if (set_run.status != 0) set_status = set_run.status;
        per_line.push_back(line_run.milliseconds);
        per_set.push_back(set_run.milliseconds);
        cpu_per_line.push_back(line_run.cpu_milliseconds);
        cpu_per_set.push_back(set_run.cpu_milliseconds);
    }
    const double line_ms = bench::median(per_line), set_ms = bench::median(per_set);
    const double line_cpu_ms = bench::median(cpu_per_line), set_cpu_ms = bench::median(cpu_per_set);
    std::printf(
        "*Boundary, 160,000 node lines: %.0f ms, processor %.0f ms (exit status %d); one node set: %.0f ms, processor "
        "%.0f ms (exit status %d)\n",
        line_ms, line_cpu_ms, lines_status, set_ms, set_cpu_ms, set_status);
    bench::ratio_at_most("vykainp_node_lines_over_node_set", set_cpu_ms > 0 ? line_cpu_ms / set_cpu_ms : 1e9, 2.0);
    fs::remove_all(folder);
    return complete && lines_status == 0 && set_status == 0 ? bench::exit_status() : 1;
}
