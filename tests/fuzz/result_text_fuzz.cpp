// The text result files of a run: displacements "vyko2.txt" (solid and plate),
// nodal forces "vyko4.txt", Gauss-point stresses "vyko5.txt", corner stresses
// "vyko8.txt", the reports "vyko0.txt", "vyko1.txt" and "vyko3.txt", the run
// record and the eigenfrequencies "vykeio0.txt". Every input goes through every
// reader: each refuses a foreign file at its first lines. The readers that need the
// node count get a few, one of them the count of the input's lines.
#include <algorithm>

#include "formats/result_files.h"
#include "formats/result_reports.h"
#include "formats/run_record.h"
#include "formats/vibration_results.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = vykfuzz::write_input(data, size, "vyko.txt");
    const long lines = static_cast<long>(std::count(data, data + size, '\n'));
    for (const long nodes : {0L, 1L, 8L, lines > 6 ? lines - 6 : 2}) {
        (void)read_displacement_file(path, nodes, false);
        (void)read_displacement_file(path, nodes, true);
        (void)read_nodal_force_file(path, nodes);
    }
    (void)read_gauss_stress_file(path);
    (void)read_corner_stress_file(path);
    (void)read_prepared_input_file(path);
    (void)read_prepared_constraints_file(path);
    (void)read_stress_table_file(path);
    (void)read_run_record(path);
    (void)read_eigenfrequency_file(path);
    return 0;
}
