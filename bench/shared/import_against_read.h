// What the converter benchmarks share: a fresh process of the program under test, timed
// with its largest resident set, held against the floor of every import, a fresh process
// that only reads the same input line by line (the benchmark started again as
// "<benchmark> --read-lines FILE"). The ratios are held in processor time (user and
// system, the kernel's zeroing of fresh pages included): on a machine that other programs
// load, a run's wall time is mostly how long it waited for a core, which measures the
// machine, while the work a run computes costs the same processor time however busy the
// machine is. The wall times are printed beside them.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ProcessRun {
    int status = -1;  // the exit status, 128 + the signal, or -1 when it did not start
    double milliseconds = 0;
    double cpu_milliseconds = 0;  // user and system time: what the run computed, not what it waited
    double peak_mb = 0;           // the largest resident set, in MiB
};

// A child started by posix_spawn runs in this process's memory until its exec, and the
// kernel counts this process's peak resident set into the child's largest one: the peak
// is set back to what this process holds now (kernels since 4.0), so that a benchmark
// that read or wrote a large file before does not lend the program under test its
// memory. What the benchmark still holds while it starts a program counts for that
// program; a benchmark keeps little while it times.
inline void forget_own_peak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// `program` with `args` in `folder`, its standard output and error into `log`, waited for.
inline ProcessRun run_fresh_process(const std::string& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& folder, const std::filesystem::path& log) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    ProcessRun run;
    forget_own_peak();
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        if (::wait4(child, &status, 0, &usage) == child) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.peak_mb = usage.ru_maxrss / 1024.0;
            run.cpu_milliseconds = 1000.0 * (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
        }
    }
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Started as "<benchmark> --read-lines FILE", the benchmark only reads FILE line by line:
// the status main returns then (0 when the file held lines), else -1.
inline int read_lines_when_asked(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--read-lines") != 0) return -1;
    std::ifstream in(argv[2]);
    std::string line;
    long long lines = 0;
    while (std::getline(in, line)) ++lines;
    std::printf("%lld lines\n", lines);
    return lines > 0 ? 0 : 1;
}

template <class T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct ImportAgainstRead {
    double import_ms = 0, read_ms = 0, peak_mb = 0;  // medians of five, wall time
    double import_cpu_ms = 0, read_cpu_ms = 0;       // medians of five, processor time
    int import_status = -1, read_status = -1;        // of the last runs
    double cpu_ratio() const { return read_cpu_ms > 0 ? import_cpu_ms / read_cpu_ms : 1e9; }
    bool ok() const { return import_status == 0 && read_status == 0; }
};

// The import (`program` with `args` in `folder`) against the line read of `input`: each
// once untimed, so that neither pays for a cold page cache, then five rounds of both in
// turns, so that both see the same load of the machine.
inline ImportAgainstRead time_import_against_line_read(const std::string& program, const std::vector<std::string>& args,
                                                       const std::filesystem::path& folder,
                                                       const std::filesystem::path& input) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> read_args = {"--read-lines", input.string()};
    const std::filesystem::path import_log = folder / "import.log", read_log = folder / "read.log";
    ImportAgainstRead result;
    result.read_status = run_fresh_process(self, read_args, folder, read_log).status;
    result.import_status = run_fresh_process(program, args, folder, import_log).status;
    std::vector<double> reads, imports, read_cpus, import_cpus, peaks;
    for (int round = 0; round < 5; ++round) {
        const ProcessRun read = run_fresh_process(self, read_args, folder, read_log);
        const ProcessRun import = run_fresh_process(program, args, folder, import_log);
        if (read.status != 0) result.read_status = read.status;
        if (import.status != 0) result.import_status = import.status;
        reads.push_back(read.milliseconds);
        imports.push_back(import.milliseconds);
        read_cpus.push_back(read.cpu_milliseconds);
        import_cpus.push_back(import.cpu_milliseconds);
        peaks.push_back(import.peak_mb);
    }
    result.read_ms = median(reads);
    result.import_ms = median(imports);
    result.read_cpu_ms = median(read_cpus);
    result.import_cpu_ms = median(import_cpus);
    result.peak_mb = median(peaks);
    return result;
}

}  // namespace bench
