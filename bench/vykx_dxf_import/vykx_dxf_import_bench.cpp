// vykx imports the drawing of 1,000,000 hexahedra (a 100 x 100 x 100 grid of nodes a
// third apart, so that most coordinates take 17 digits, exported once by vykx itself:
// some 900 MB of DXF) into the structure file. Prints, as medians of five fresh
// processes each, the import's processor time over that of a fresh process that reads
// the same drawing line by line (target at most 10), and the import's peak resident memory
// over the bytes of the structure's arrays it builds (target at most 2).
// The same drawing with every vertex rounded to 12 digits, as another CAD system
// writes it (each vertex a little off its point, so that each looks for the nearest
// node), is imported too, the exact and the rounded drawing in turns: the rounded
// import's processor time and peak memory over the exact one's (targets at most 2;
// processor time, for the clock of a shared machine also counts the waits for a core).
// Optional arguments: the grid's side, and another vykx to time (an earlier build).
// The drawings are written to the temporary folder and removed at the end.
#include "formats/structure_file.h"
#include "platform/file_commands.h"

#include "bench_verdict.h"
#include "import_against_read.h"
#include "run_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The structure file of a grid of cells^3 hexahedra whose nodes stand a third apart,
// each coordinate written with every digit, one material set over all.
void write_third_grid_file(const std::string& path, int cells) {
    const long n = cells + 1;
    FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "3 %ld %ld %ld 1 0 0 0 0\n", n * n * n, static_cast<long>(cells) * cells * cells, 3 * n * n * n);
    long number = 0;
    for (long k = 0; k < n; ++k)
        for (long j = 0; j < n; ++j)
            for (long i = 0; i < n; ++i)
                std::fprintf(out, "%ld 3 %.17g %.17g %.17g\n", ++number, i / 3.0, j / 3.0, k / 3.0);
    const auto id = [n](long i, long j, long k) { return 1 + i + n * (j + n * k); };
    number = 0;
    for (long k = 0; k < cells; ++k)
        for (long j = 0; j < cells; ++j)
            for (long i = 0; i < cells; ++i) {
                std::fprintf(out, "%ld 1\n%ld %ld %ld %ld %ld %ld %ld %ld\n", ++number, id(i, j, k), id(i + 1, j, k),
                             id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1), id(i + 1, j, k + 1),
                             id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1));
            }
    std::fprintf(out, "1 %ld 210000.0 0.3 2\n", static_cast<long>(cells) * cells * cells);
    std::fclose(out);
}

// The drawing at `from` with every VERTEX's coordinates rounded to 12 significant
// digits, written to `to`; false when either cannot be used.
bool write_rounded_drawing(const fs::path& from, const fs::path& to) {
    std::ifstream in(from);
    std::ofstream out(to);
    if (!in || !out) return false;
    std::string code, value, entity;
    char rounded[64];
    while (std::getline(in, code) && std::getline(in, value)) {
        const int group = std::atoi(code.c_str());
        if (group == 0) entity = value;
        if (entity == "VERTEX" && (group == 10 || group == 20 || group == 30)) {
            std::snprintf(rounded, sizeof rounded, "%.12g", std::strtod(value.c_str(), nullptr));
            value = rounded;
        }
        out << code << '\n' << value << '\n';
    }
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = bench::read_lines_when_asked(argc, argv); status >= 0) return status;
    const int cells = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const std::string vykx = argc > 2 ? argv[2] : VYKX_PROGRAM;
    const fs::path work = bench::make_run_folder("vyk-bench-dxf");
    if (work.empty()) return 1;
    write_third_grid_file((work / "vyki1.txt").string(), cells);
    const bench::ProcessRun exported = bench::run_fresh_process(vykx, {"-i1tx"}, work, work / "export.log");
    if (exported.status != 0 || !fs::exists(work / "vykx.dxf")) {
        std::fprintf(stderr, "vykx_dxf_import_bench: the export failed (status %d)\n", exported.status);
        fs::remove_all(work);
        return 1;
    }
    // The grid is read again only after the timings: held by the benchmark while the
    // import runs, its arrays would count as the import's memory (see forget_own_peak).
    double array_mb = 0;
    std::size_t node_total = 0, element_total = 0;
    {
        const ReadResult<StructureFile> grid = read_structure_file((work / "vyki1.txt").string());
        if (grid.ok()) {
            node_total = grid->node_total();
            element_total = grid->element_total();
            array_mb = (node_total * (2 * sizeof(std::int32_t) + 3 * sizeof(double)) +
                        element_total * 3 * sizeof(std::int32_t) + grid->connectivity.size() * sizeof(std::int32_t)) /
                (1024.0 * 1024.0);
        }
    }
    fs::rename(work / "vyki1.txt", work / "original.txt");
    const fs::path rounded = work / "rounded";
    fs::create_directory(rounded);
    if (!write_rounded_drawing(work / "vykx.dxf", rounded / "vykx.dxf")) {
        std::fprintf(stderr, "vykx_dxf_import_bench: the rounded drawing cannot be written\n");
        fs::remove_all(work);
        return 1;
    }

    const bench::ImportAgainstRead times =
        bench::time_import_against_line_read(vykx, {"-i1fx"}, work, work / "vykx.dxf");
    // The rounded drawing against the exact one: each once untimed, then five rounds of
    // both in turns, so that both see the same load of the machine.
    bool rounded_failed = bench::run_fresh_process(vykx, {"-i1fx"}, rounded, rounded / "import.log").status != 0;
    std::vector<double> exact_cpu, exact_peak, rounded_cpu, rounded_peak;
    for (int round = 0; round < 5; ++round) {
        const bench::ProcessRun e = bench::run_fresh_process(vykx, {"-i1fx"}, work, work / "import.log");
        const bench::ProcessRun r = bench::run_fresh_process(vykx, {"-i1fx"}, rounded, rounded / "import.log");
        rounded_failed = rounded_failed || e.status != 0 || r.status != 0;
        exact_cpu.push_back(e.cpu_milliseconds);
        exact_peak.push_back(e.peak_mb);
        rounded_cpu.push_back(r.cpu_milliseconds);
        rounded_peak.push_back(r.peak_mb);
    }
    const bool failed = !times.ok() || rounded_failed;
    const ReadResult<StructureFile> original = read_structure_file((work / "original.txt").string());
    bool same = original.ok();
    for (const fs::path& folder : {work, rounded}) {
        const ReadResult<StructureFile> back = read_structure_file((folder / "vyki1.txt").string());
        same = same && back.ok() && back->x == original->x && back->connectivity == original->connectivity;
    }
    const double drawing_mb = static_cast<double>(fs::file_size(work / "vykx.dxf")) / (1024.0 * 1024.0);
    const double rounded_mb = static_cast<double>(fs::file_size(rounded / "vykx.dxf")) / (1024.0 * 1024.0);
    fs::remove_all(work);
    if (failed || !same) {
        std::fprintf(stderr, "vykx_dxf_import_bench: an import failed or read back another structure\n");
        return 1;
    }
    std::printf("vykx_dxf_import: %zu nodes, %zu hexahedra, drawing %.0f MB, structure arrays %.0f MB\n", node_total,
                element_total, drawing_mb, array_mb);
    std::printf(
        "vykx_dxf_import: import %.2f s, processor %.2f s, peak %.0f MB; line-by-line read %.2f s, processor "
        "%.2f s (fresh processes, medians of five)\n",
        times.import_ms / 1000, times.import_cpu_ms / 1000, times.peak_mb, times.read_ms / 1000,
        times.read_cpu_ms / 1000);
    bench::ratio_at_most("vykx_dxf_import_over_read", times.cpu_ratio(), 10.0);
    bench::at_most("vykx_dxf_import_memory_over_arrays", "ratio", times.peak_mb / array_mb, 2.0);
    const double exact_s = bench::median(exact_cpu) / 1000, rounded_s = bench::median(rounded_cpu) / 1000;
    std::printf(
        "vykx_dxf_import: rounded drawing %.0f MB: import %.2f s CPU, peak %.0f MB; exact %.2f s CPU, peak %.0f MB "
        "(fresh processes in turns, medians of five)\n",
        rounded_mb, rounded_s, bench::median(rounded_peak), exact_s, bench::median(exact_peak));
    bench::ratio_at_most("vykx_dxf_import_rounded_over_exact_cpu", rounded_s / exact_s, 2.0);
    bench::at_most("vykx_dxf_import_rounded_over_exact_memory", "ratio",
                   bench::median(rounded_peak) / bench::median(exact_peak), 2.0);
    return bench::exit_status();
}
