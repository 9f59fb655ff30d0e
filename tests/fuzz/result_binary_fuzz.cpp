// The binary result files: displacements "vyko2.bny" (records of the load case and
// n x, y, z doubles) and mode shapes "vyko6.bny" (mode, frequency, n x, y, z). The
// node count is not in the file: it is read with a few counts, among them the one
// that makes the input a whole number of records.
#include "formats/result_files.h"
#include "formats/vibration_results.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = vykfuzz::write_input(data, size, "vyko2.bny");
    const long displacement_nodes = size > 4 ? static_cast<long>((size - 4) / 24) : 1;
    const long mode_nodes = size > 12 ? static_cast<long>((size - 12) / 24) : 1;
    for (const long nodes : {0L, 1L, 2L, displacement_nodes, mode_nodes}) {
        (void)read_displacement_binary(path, nodes);
        (void)read_mode_shape_file(path, nodes);
    }
    return 0;
}
