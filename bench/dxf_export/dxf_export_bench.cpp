// vykx exports the structure of 1,000,000 hexahedra (a 100 x 100 x 100 grid) to the
// DXF drawing as the window's DXF export starts it: a fresh "vykx -i1tx" process in the
// folder of the structure file. Its floor is a fresh process that writes the same bytes
// into a new file of that folder by a plain loop of reads from the drawing and writes
// (this program started again as "--copy FROM TO"): both start anew and read a file
// before they write. Prints, as medians of five, the export's processor time (user and
// system) over the floor's (target at most 4; the wall times beside it measure the
// machine's load as much as the export) and the export's time per element. Optional arguments: the grid's
// side (63 and 40 give about 1/4 and 1/16 of the model, whose time per element must not
// be larger), and another vykx to time (an earlier build). The files are written to the
// temporary folder and removed at the end.
#include "bench_verdict.h"
#include "hexahedron_grid_file.h"
#include "import_against_read.h"
#include "run_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Started as "<benchmark> --copy FROM TO", the benchmark only writes the bytes of FROM
// into the new file TO, read and written a mebibyte at a time: the status main returns
// then (0 when every byte went, else 1), else -1.
int copy_when_asked(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "--copy") != 0) return -1;
    const int from = ::open(argv[2], O_RDONLY | O_CLOEXEC);
    const int to = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (from < 0 || to < 0) return 1;
    std::vector<char> block(std::size_t{1} << 20);
    for (;;) {
        const ssize_t got = ::read(from, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return 1;
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const ssize_t put = ::write(to, block.data() + at, static_cast<std::size_t>(got - at));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return 1;
            at += put;
        }
    }
    ::close(from);
    return ::close(to) == 0 ? 0 : 1;
}

// Whether the drawing in `path` is as long as the first one and ends with its EOF group.
bool whole_drawing(const fs::path& path, std::uintmax_t size) {
    std::error_code error;
    if (fs::file_size(path, error) != size || error) return false;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    char tail[8] = {};
    const bool read = std::fseek(in, -8, SEEK_END) == 0 && std::fread(tail, 1, 8, in) == 8;
    std::fclose(in);
    return read && std::string(tail, 8) == "  0\nEOF\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = copy_when_asked(argc, argv); status >= 0) return status;
    const int cells = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const std::string vykx = argc > 2 ? argv[2] : VYKX_PROGRAM;
    const fs::path work = bench::make_run_folder("vyk-bench-dxf-export");
    if (work.empty()) return 1;
    const auto give_up = [&work](const char* why) {
        std::fprintf(stderr, "dxf_export_bench: %s\n", why);
        fs::remove_all(work);
        return 1;
    };
    write_hexahedron_grid_file((work / "vyki1.txt").string(), cells);
    const fs::path drawing = work / "vykx.dxf", kept = work / "drawing.dxf", copy = work / "copy.dxf",
                   log = work / "export.log";
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> copy_args = {"--copy", kept.string(), copy.string()};
    // One export and one copy untimed, so that neither pays for a cold page cache. The
    // copy reads the first drawing, kept under a name of its own.
    if (bench::run_fresh_process(vykx, {"-i1tx"}, work, log).status != 0 || !fs::exists(drawing))
        return give_up("the export failed");
    const std::uintmax_t size = fs::file_size(drawing);
    if (!whole_drawing(drawing, size)) return give_up("the drawing does not end with its EOF group");
    fs::rename(drawing, kept);
    if (bench::run_fresh_process(self, copy_args, work, log).status != 0) return give_up("the copy failed");
    // Five rounds of both in turns, so that both see the same load of the machine; each
    // writes a new file (the export through its temporary file), none replaces one.
    std::vector<double> exports, writes, export_cpus, write_cpus;
    for (int round = 0; round < 5; ++round) {
        fs::remove(copy);
        const bench::ProcessRun copied = bench::run_fresh_process(self, copy_args, work, log);
        fs::remove(drawing);
        const bench::ProcessRun run = bench::run_fresh_process(vykx, {"-i1tx"}, work, log);
        if (copied.status != 0 || !whole_drawing(copy, size)) return give_up("a copy failed");
        if (run.status != 0 || !whole_drawing(drawing, size))
            return give_up("an export failed or wrote another drawing");
        writes.push_back(copied.milliseconds);
        exports.push_back(run.milliseconds);
        write_cpus.push_back(copied.cpu_milliseconds);
        export_cpus.push_back(run.cpu_milliseconds);
    }
    fs::remove_all(work);
    const double export_ms = bench::median(exports), write_ms = bench::median(writes);
    const double export_cpu_ms = bench::median(export_cpus), write_cpu_ms = bench::median(write_cpus);
    const long elements = static_cast<long>(cells) * cells * cells;
    std::printf("dxf_export: %ld hexahedra, drawing %.0f MB\n", elements,
                static_cast<double>(size) / (1024.0 * 1024.0));
    std::printf(
        "dxf_export: export %.2f s, processor %.2f s, %.3f us of processor time per element; copy of the drawing "
        "by a read and write loop %.2f s, processor %.2f s (fresh processes, medians of five)\n",
        export_ms / 1000, export_cpu_ms / 1000, 1000 * export_cpu_ms / static_cast<double>(elements), write_ms / 1000,
        write_cpu_ms / 1000);
    bench::ratio_at_most("dxf_export_over_write", write_cpu_ms > 0 ? export_cpu_ms / write_cpu_ms : 1e9, 4.0);
    return bench::exit_status();
}
