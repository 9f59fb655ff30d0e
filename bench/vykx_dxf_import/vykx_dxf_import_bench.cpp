// vykx imports the drawing of 1,000,000 hexahedra (a 100 x 100 x 100 grid, exported
// once by vykx itself: some 580 MB of DXF) into the structure file. Prints, as medians
// of five fresh processes each, the import's time over the time a fresh process takes
// to read the same drawing line by line (target at most 10), and the import's peak
// resident memory over the bytes of the structure's arrays it builds (target at most
// 2). Optional arguments: the grid's side, and another vykx to time (an earlier build).
// The drawing is written to the temporary folder and removed at the end.
#include "formats/structure_file.h"
#include "platform/file_commands.h"

#include "bench_verdict.h"
#include "hexahedron_grid_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = -1;
    double peak_mb = 0;
    int status = -1;
};

// A fresh process of `program` with `args` in `folder`, its output into `log`.
Run run_process(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
                const fs::path& log) {
    std::vector<char*> argv;
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    fs::current_path(before);
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (spawned != 0) return run;
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_mb = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read-lines") == 0) {
        std::ifstream in(argv[2]);
        std::string line;
        long long lines = 0;
        while (std::getline(in, line)) ++lines;
        std::printf("%lld lines\n", lines);
        return lines > 0 ? 0 : 1;
    }
    const int cells = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const std::string vykx = argc > 2 ? argv[2] : VYKX_PROGRAM;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path work = fs::temp_directory_path() / ("vyk-bench-dxf-" + std::to_string(::getpid()));
    fs::create_directories(work);
    write_hexahedron_grid_file((work / "vyki1.txt").string(), cells);
    const Run exported = run_process(vykx, {"-i1tx"}, work, work / "export.log");
    if (exported.status != 0 || !fs::exists(work / "vykx.dxf")) {
        std::fprintf(stderr, "vykx_dxf_import_bench: the export failed (status %d)\n", exported.status);
        fs::remove_all(work);
        return 1;
    }
    const ReadResult<StructureFile> grid = read_structure_file((work / "vyki1.txt").string());
    const double array_mb = grid.ok()
        ? (grid->node_total() * (2 * sizeof(std::int32_t) + 3 * sizeof(double)) +
           grid->element_total() * 3 * sizeof(std::int32_t) + grid->connectivity.size() * sizeof(std::int32_t)) /
            (1024.0 * 1024.0)
        : 0;
    const StructureFile original = grid.ok() ? *grid : StructureFile{};
    fs::remove(work / "vyki1.txt");

    // Each once untimed, so that neither pays for a cold page cache.
    run_process(self, {"--read-lines", (work / "vykx.dxf").string()}, work, work / "read.log");
    run_process(vykx, {"-i1fx"}, work, work / "import.log");
    std::vector<double> reads, imports, peaks;
    bool failed = false;
    for (int round = 0; round < 5; ++round) {
        const Run read = run_process(self, {"--read-lines", (work / "vykx.dxf").string()}, work, work / "read.log");
        const Run import = run_process(vykx, {"-i1fx"}, work, work / "import.log");
        failed = failed || read.status != 0 || import.status != 0;
        reads.push_back(read.seconds);
        imports.push_back(import.seconds);
        peaks.push_back(import.peak_mb);
    }
    const ReadResult<StructureFile> back = read_structure_file((work / "vyki1.txt").string());
    const bool same = back.ok() && back->x == original.x && back->connectivity == original.connectivity;
    const double drawing_mb = static_cast<double>(fs::file_size(work / "vykx.dxf")) / (1024.0 * 1024.0);
    fs::remove_all(work);
    if (failed || !same) {
        std::fprintf(stderr, "vykx_dxf_import_bench: an import failed or read back another structure\n");
        return 1;
    }
    std::printf("vykx_dxf_import: %zu nodes, %zu hexahedra, drawing %.0f MB, structure arrays %.0f MB\n",
                original.node_total(), original.element_total(), drawing_mb, array_mb);
    std::printf(
        "vykx_dxf_import: import %.2f s, peak %.0f MB; line-by-line read %.2f s (fresh processes, medians "
        "of five)\n",
        median(imports), median(peaks), median(reads));
    bench::ratio_at_most("vykx_dxf_import_over_read", median(imports) / median(reads), 10.0);
    bench::at_most("vykx_dxf_import_memory_over_arrays", "ratio", median(peaks) / array_mb, 2.0);
    return bench::exit_status();
}
