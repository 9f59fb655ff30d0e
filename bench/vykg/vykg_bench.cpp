// Converts a generated NASTRAN file of more than a million CTETRA (small field, a
// clamped face, a force and pressures on the bottom faces) with the vykg program, a
// fresh process each run, against a fresh process that reads the same file line by
// line (this program started again with --read-lines). Prints the medians of five
// runs and their ratio in processor time; the target is at most 4.0.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "import_against_read.h"
#include "nastran_tetrahedron_file.h"
#include "run_folder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (const int status = bench::read_lines_when_asked(argc, argv); status >= 0) return status;
    const int n = argc > 1 ? std::atoi(argv[1]) : 56;  // 56^3 * 6 = 1,053,696 tetrahedra
    const fs::path folder = bench::make_run_folder("vykg_bench");
    if (folder.empty()) return 1;
    write_nastran_tetrahedron_file(folder / "vykg.nas", n, n, n);
    std::cout << "NASTRAN file: " << 6LL * n * n * n << " CTETRA, " << fs::file_size(folder / "vykg.nas") << " bytes\n";

    const bench::ImportAgainstRead times =
        bench::time_import_against_line_read(VYKG_PROGRAM, {"-nas", "-tetra"}, folder, folder / "vykg.nas");
    const bool complete = times.ok() && fs::exists(folder / "vyki1.txt") && fs::exists(folder / "vyki5.txt");
    std::printf("vykg -nas -tetra (fresh process): %.0f ms, processor %.0f ms, exit status %d%s\n", times.import_ms,
                times.import_cpu_ms, times.import_status, complete ? ", all four files written" : ", INCOMPLETE");
    std::printf("line-by-line read (fresh process): %.0f ms, processor %.0f ms (medians of five)\n", times.read_ms,
                times.read_cpu_ms);
    bench::ratio_at_most("vykg_convert_over_read", times.cpu_ratio(), 4.0);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return complete ? bench::exit_status() : 1;
}
