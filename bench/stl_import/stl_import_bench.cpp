// Converts an ASCII STL of 1,000,000 facets into the geometry file "vyki1_stl.txt"
// (read, check, orient, write) and compares it with a plain line read of the same
// file: the median of five runs of each and their ratio in processor time (user and
// system, of every thread of this process), target at most 3.0; on a machine that other
// programs load, the wall time printed beside it is mostly the wait for a core. The
// files live in a temporary folder that is removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "formats/stl_file.h"
#include "bench_verdict.h"

namespace fs = std::filesystem;

namespace {

constexpr long facet_count = 1000000;

// A wavy sheet of 500 x 1000 quadrilaterals, two facets each, with unit normals.
void write_stl(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "solid sheet\n";
    char line[160];
    auto z = [](int i, int j) { return 0.1 * ((i * 7 + j * 3) % 11); };
    const int nx = 500, ny = facet_count / 2 / nx;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const double p[4][3] = {{i * 1.0, j * 1.0, z(i, j)},
                                    {i + 1.0, j * 1.0, z(i + 1, j)},
                                    {i + 1.0, j + 1.0, z(i + 1, j + 1)},
                                    {i * 1.0, j + 1.0, z(i, j + 1)}};
            const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& t : tri) {
                out << "  facet normal 0 0 1\n    outer loop\n";
                for (int k : t) {
                    const int n =
                        std::snprintf(line, sizeof line, "      vertex %.6e %.6e %.6e\n", p[k][0], p[k][1], p[k][2]);
                    out.write(line, n);
                }
                out << "    endloop\n  endfacet\n";
            }
        }
    out << "endsolid sheet\n";
}

// The processor time of this process (all its threads, user and system), in seconds.
double processor_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Seconds {
    double wall = 0, processor = 0;
};

// The medians of five runs of `work`, on the clock and in processor time.
Seconds median_of_five(const std::function<void()>& work) {
    std::vector<double> walls, processors;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double processor_start = processor_seconds();
        work();
        processors.push_back(processor_seconds() - processor_start);
        walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(walls.begin(), walls.end());
    std::sort(processors.begin(), processors.end());
    return {walls[2], processors[2]};
}

}  // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / ("stl_import_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path stl = folder / "sheet.stl";
    write_stl(stl);
    long lines = 0;
    const Seconds plain = median_of_five([&] {
        std::ifstream in(stl);
        std::string line;
        lines = 0;
        while (std::getline(in, line)) ++lines;
    });
    long facets = 0;
    const Seconds import = median_of_five([&] {
        const ReadResult<long> converted = convert_ascii_stl_file(stl.string(), (folder / "vyki1_stl.txt").string());
        if (!converted) {
            std::fprintf(stderr, "%s\n", converted.error().text().c_str());
            std::exit(1);
        }
        facets = *converted;
    });
    std::printf("STL of %ld facets (%ld lines, %.0f MB)\n", facets, lines, fs::file_size(stl) / 1e6);
    std::printf("plain line read: %.3f s, processor %.3f s (medians of five)\n", plain.wall, plain.processor);
    std::printf("STL import into vyki1_stl.txt: %.3f s, processor %.3f s (medians of five)\n", import.wall,
                import.processor);
    bench::ratio_at_most("stl_import", plain.processor > 0 ? import.processor / plain.processor : 1e9, 3.0);
    fs::remove_all(folder);
    return bench::exit_status();
}
