// vykn meshes one cube superelement into 1,000,000 hexahedra; the benchmark prints,
// as the median of five runs, vykn's time over the time of a plain write of the same
// structure file with the same writer, with the absolute times.
#include "formats/structure_file.h"
#include "platform/process.h"
#include "bench_verdict.h"
#include "run_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const fs::path made = bench::make_run_folder("vyk_vykn_bench");
    if (made.empty()) return 1;
    const std::string folder = made.string();
    // vykn runs in a folder that holds the limits and language, as the program folder does.
    fs::copy_file(fs::path(VYK_SOURCE_DIR) / "resources" / "program" / "vyk.dyn", made / "vyk.dyn");
    std::ofstream(folder + "/vykni.txt") << "3 8 1 24 1 0 0 0 0\n"
                                            "1 3 1 1 1\n2 3 0 1 1\n3 3 0 0 1\n4 3 1 0 1\n"
                                            "5 3 1 1 0\n6 3 0 1 0\n7 3 0 0 0\n8 3 1 0 0\n"
                                            "1 1\n1 2 3 4 5 6 7 8\n1 1 206000 0.3 2\n"
                                            "1 1\n100 E 100 E 100 L\n";
    std::vector<double> vykn_times, write_times, ratios;
    std::size_t elements = 0;
    for (int i = 0; i < 5; ++i) {
        platform::ProgramRun run;
        run.program = VYKN_PROGRAM;
        run.working_folder = folder;
        const auto start = std::chrono::steady_clock::now();
        if (platform::run_program(run) != 0) {
            std::fprintf(stderr, "vykn failed\n");
            fs::remove_all(folder);
            return 1;
        }
        const double vykn = seconds_since(start);
        auto mesh = read_structure_file(folder + "/vyki1.txt");
        if (!mesh) return 1;
        elements = mesh->element_total();
        const auto write_start = std::chrono::steady_clock::now();
        if (!write_structure_file(folder + "/plain.txt", *mesh)) return 1;
        const double plain = seconds_since(write_start);
        vykn_times.push_back(vykn);
        write_times.push_back(plain);
        ratios.push_back(vykn / plain);
    }
    std::printf("vykn: %zu hexahedra, median of 5: vykn %.3f s, plain write %.3f s\n", elements, median(vykn_times),
                median(write_times));
    bench::ratio_at_most("vykn_mesh_over_write", median(ratios), 3.0);
    fs::remove_all(folder);
    return bench::exit_status();
}
