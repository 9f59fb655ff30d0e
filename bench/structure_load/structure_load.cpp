// Loads a structure file of a hexahedron grid with more than a million nodes, with
// the limits of the shipped "vyk.dyn", and prints how long read_structure_file takes
// against a plain line-by-line read of the same file without parsing: medians of five
// runs of each, in milliseconds, and their ratio.
#include "hexahedron_grid_file.h"
#include "bench_verdict.h"
#include "structure_read_timing.h"
#include "run_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double time_plain_read(const std::string& path, long& lines) {
    const auto start = std::chrono::steady_clock::now();
    FILE* in = std::fopen(path.c_str(), "r");
    char buffer[256];
    lines = 0;
    while (std::fgets(buffer, sizeof buffer, in)) ++lines;
    std::fclose(in);
    return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const int cells = argc > 1 ? std::atoi(argv[1]) : 100;
    const fs::path work = bench::enter_run_folder("vyk-bench-structure");
    if (work.empty() || !bench::set_up_structure_load(VYK_SOURCE_DIR, "structure_load")) return 1;

    write_hexahedron_grid_file("vyki1.txt", cells);
    long lines = 0;
    std::vector<double> plains, parses;
    for (int round = 0; round < 5; ++round) {
        plains.push_back(time_plain_read("vyki1.txt", lines));
        parses.push_back(bench::time_structure_read("vyki1.txt"));
    }
    std::sort(plains.begin(), plains.end());
    std::sort(parses.begin(), parses.end());
    const double plain = plains[2], parsed = parses[2];
    std::printf("structure_load: %d nodes, %d elements, %ld lines, %.0f MB allocated by the shipped vyk.dyn\n",
                g_node_count, g_element_count, lines, g_model_memory_bytes);
    std::printf("structure_load: read_structure_file %.0f ms, plain line read %.0f ms (medians of five)\n",
                parsed * 1000, plain * 1000);
    bench::ratio_at_most("structure_load", parsed / plain, 2.0);

    close_program_log();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return bench::exit_status();
}
