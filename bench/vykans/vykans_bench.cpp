// Imports a generated ANSYS command file of about a million four-node tetrahedra
// (element type 92, a fixed face, a force and face pressures) with the vykans
// program, each run a fresh process, and prints medians of five runs:
//  1. the import against a fresh process that reads the same file line by line
//     (this program started again with --read-lines), in processor time. Target at
//     most 4.0.
//  2. the import's peak memory (its largest resident set) against the arrays of the
//     structure it writes (per node a number, degrees of freedom and three
//     coordinates, per element a number, a type, a start and its four nodes: 32
//     and 28 bytes). Target at most 2.0.
// A miss, or an import that fails, ends the benchmark with status 1. The file lives in a temporary folder
// that is removed at the end. "--write FILE [N]" only writes the command file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "ansys_tetrahedron_file.h"
#include "import_against_read.h"
#include "run_folder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (const int status = bench::read_lines_when_asked(argc, argv); status >= 0) return status;
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        // Only the command file, for a look with a profiler.
        long long nodes = 0, elements = 0;
        const int n = argc > 3 ? std::atoi(argv[3]) : 55;
        write_ansys_tetrahedron_file(argv[2], n, n, n, nodes, elements);
        return 0;
    }
    const int n = argc > 1 ? std::atoi(argv[1]) : 55;  // 55^3 * 6 = 998,250 tetrahedra
    const fs::path folder = bench::make_run_folder("vykans_bench");
    if (folder.empty()) return 1;
    // vykans runs in a folder that holds the limits and language, as the program folder does.
    fs::copy_file(fs::path(VYK_SOURCE_DIR) / "resources" / "program" / "vyk.dyn", folder / "vyk.dyn");
    const fs::path file = folder / "model.ans";
    long long nodes = 0, elements = 0;
    write_ansys_tetrahedron_file(file, n, n, n, nodes, elements);
    std::printf("Command file: %lld nodes, %lld tetrahedra, %ju bytes\n", nodes, elements,
                static_cast<std::uintmax_t>(fs::file_size(file)));

    const bench::ImportAgainstRead times =
        bench::time_import_against_line_read(VYKANS_PROGRAM, {file.string()}, folder, file);
    const bool complete = times.ok() && fs::exists(folder / "vyki1.txt") && fs::exists(folder / "vyki5.txt");
    const double peak_bytes = 1024.0 * 1024.0 * times.peak_mb;
    const double arrays = 32.0 * static_cast<double>(nodes) + 28.0 * static_cast<double>(elements);
    std::printf("import (fresh vykans process): %.0f ms, processor %.0f ms, exit status %d%s\n", times.import_ms,
                times.import_cpu_ms, times.import_status, complete ? ", all files written" : ", INCOMPLETE");
    std::printf("line-by-line read (fresh process): %.0f ms, processor %.0f ms (medians of five)\n", times.read_ms,
                times.read_cpu_ms);
    std::printf("peak memory of the import: %.1f MB; the structure's arrays: %.1f MB\n", peak_bytes / 1e6,
                arrays / 1e6);
    bench::ratio_at_most("vykans_import_over_read", times.cpu_ratio(), 4.0);
    bench::ratio_at_most("vykans_memory_over_arrays", peak_bytes / arrays, 2.0);
    fs::remove_all(folder);
    return complete ? bench::exit_status() : 1;
}
