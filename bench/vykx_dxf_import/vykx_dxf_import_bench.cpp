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

int main(int argc, char** argv) {
    if (const int status = bench::read_lines_when_asked(argc, argv); status >= 0) return status;
    const int cells = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const std::string vykx = argc > 2 ? argv[2] : VYKX_PROGRAM;
    const fs::path work = bench::make_run_folder("vyk-bench-dxf");
    if (work.empty()) return 1;
    write_hexahedron_grid_file((work / "vyki1.txt").string(), cells);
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

    const bench::ImportAgainstRead times =
        bench::time_import_against_line_read(vykx, {"-i1fx"}, work, work / "vykx.dxf");
    const bool failed = !times.ok();
    const ReadResult<StructureFile> back = read_structure_file((work / "vyki1.txt").string());
    const ReadResult<StructureFile> original = read_structure_file((work / "original.txt").string());
    const bool same =
        back.ok() && original.ok() && back->x == original->x && back->connectivity == original->connectivity;
    const double drawing_mb = static_cast<double>(fs::file_size(work / "vykx.dxf")) / (1024.0 * 1024.0);
    fs::remove_all(work);
    if (failed || !same) {
        std::fprintf(stderr, "vykx_dxf_import_bench: an import failed or read back another structure\n");
        return 1;
    }
    std::printf("vykx_dxf_import: %zu nodes, %zu hexahedra, drawing %.0f MB, structure arrays %.0f MB\n", node_total,
                element_total, drawing_mb, array_mb);
    std::printf(
        "vykx_dxf_import: import %.2f s, peak %.0f MB; line-by-line read %.2f s (fresh processes, medians "
        "of five)\n",
        times.import_ms / 1000, times.peak_mb, times.read_ms / 1000);
    bench::ratio_at_most("vykx_dxf_import_over_read", times.import_ms / times.read_ms, 10.0);
    bench::at_most("vykx_dxf_import_memory_over_arrays", "ratio", times.peak_mb / array_mb, 2.0);
    return bench::exit_status();
}
