// Imports a generated ANSYS command file of about a million four-node tetrahedra
// (element type 92, a fixed face, a force and face pressures) with the vykans
// program, each run a fresh process, and prints medians of five runs:
//  1. the import against a fresh process that reads the same file line by line
//     (this program started again with --read-lines). Target at most 4.0.
//  2. the import's peak memory (its largest resident set) against the arrays of the
//     structure it writes (per node a number, degrees of freedom and three
//     coordinates, per element a number, a type, a start and its four nodes: 32
//     and 28 bytes). Target at most 2.0.
// Each ratio is printed with its target and "met" or "MISSED"; a miss, or an import
// that fails, ends the benchmark with status 1. The file lives in a temporary folder
// that is removed at the end. "--write FILE [N]" only writes the command file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>
#include <fcntl.h>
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

// n x n x n cubes of edge 0.5, each split into six tetrahedra around its main diagonal.
void write_command_file(const fs::path& path, int n, long long& nodes, long long& elements) {
    std::ofstream out(path, std::ios::binary);
    const int m = n + 1;
    auto node = [m](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
    out << "/PREP7\nET,1,92\nMP,EX,1,210000\nMP,NUXY,1,0.3\nTYPE,1\nMAT,1\n";
    char line[160];
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                const int length =
                    std::snprintf(line, sizeof line, "N,%d,%.6g,%.6g,%.6g\n", node(i, j, k), i * 0.5, j * 0.5, k * 0.5);
                out.write(line, length);
            }
    nodes = static_cast<long long>(m) * m * m;
    const int paths[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    long long element = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                for (const auto& p : paths) {
                    int c[3] = {i, j, k};
                    int v[4];
                    v[0] = node(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        ++c[p[s]];
                        v[s + 1] = node(c[0], c[1], c[2]);
                    }
                    const int length =
                        std::snprintf(line, sizeof line, "EN,%lld,%d,%d,%d,%d\n", ++element, v[0], v[1], v[2], v[3]);
                    out.write(line, length);
                }
    elements = element;
    // The face x = 0 held, a force at the far corner, a pressure on a few elements.
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j) out << "D," << node(0, j, k) << ",ALL,0\n";
    out << "F," << node(n, n, n) << ",FZ,-1000\n";
    for (long long e = 1; e <= 200; ++e) out << "SFE," << e << ",1,PRES,,0.5\n";
    out << "FINISH\n";
}

struct Run {
    int status = -1;
    double milliseconds = 0;
    long peak_kilobytes = 0;
};

// Starts `program` in `folder` with its output in a file there, and waits for it:
// its exit status, its wall time and its largest resident set.
Run run_process(const std::string& program, const std::vector<std::string>& args, const fs::path& folder) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (folder / "run.out").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        wait4(pid, &status, 0, &usage);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.peak_kilobytes = usage.ru_maxrss;
    }
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

template <class T>
T median_of_five(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool report(const char* name, double ratio, double target) {
    const bool met = ratio <= target;
    std::printf("ratio %s: %.4f (target <= %.2f) %s\n", name, ratio, target, met ? "met" : "MISSED");
    return met;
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
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        // Only the command file, for a look with a profiler.
        long long nodes = 0, elements = 0;
        write_command_file(argv[2], argc > 3 ? std::atoi(argv[3]) : 55, nodes, elements);
        return 0;
    }
    const int n = argc > 1 ? std::atoi(argv[1]) : 55;  // 55^3 * 6 = 998,250 tetrahedra
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    char pattern[] = "/tmp/vykans_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder(pattern);
    const fs::path file = folder / "model.ans";
    long long nodes = 0, elements = 0;
    write_command_file(file, n, nodes, elements);
    std::printf("Command file: %lld nodes, %lld tetrahedra, %ju bytes\n", nodes, elements,
                static_cast<std::uintmax_t>(fs::file_size(file)));

    // Each once untimed, so that neither pays for a cold page cache.
    Run import = run_process(VYKANS_PROGRAM, {file.string()}, folder);
    Run read = run_process(self, {"--read-lines", file.string()}, folder);
    std::vector<double> imports, reads;
    std::vector<long> peaks;
    for (int round = 0; round < 5; ++round) {
        read = run_process(self, {"--read-lines", file.string()}, folder);
        reads.push_back(read.milliseconds);
        import = run_process(VYKANS_PROGRAM, {file.string()}, folder);
        imports.push_back(import.milliseconds);
        peaks.push_back(import.peak_kilobytes);
    }
    const bool complete =
        import.status == 0 && read.status == 0 && fs::exists(folder / "vyki1.txt") && fs::exists(folder / "vyki5.txt");
    const double import_ms = median_of_five(imports), read_ms = median_of_five(reads);
    const double peak_bytes = 1024.0 * static_cast<double>(median_of_five(peaks));
    const double arrays = 32.0 * static_cast<double>(nodes) + 28.0 * static_cast<double>(elements);
    std::printf("import (fresh vykans process): %.0f ms, exit status %d%s\n", import_ms, import.status,
                complete ? ", all files written" : ", INCOMPLETE");
    std::printf("line-by-line read (fresh process): %.0f ms (medians of five)\n", read_ms);
    std::printf("peak memory of the import: %.1f MB; the structure's arrays: %.1f MB\n", peak_bytes / 1e6,
                arrays / 1e6);
    const bool time_met = report("import/read", import_ms / read_ms, 4.0);
    const bool memory_met = report("memory/arrays", peak_bytes / arrays, 2.0);
    fs::remove_all(folder);
    return complete && time_met && memory_met ? 0 : 1;
}
