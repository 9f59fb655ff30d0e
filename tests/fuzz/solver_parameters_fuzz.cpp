// The solver parameters "vyki3.txt".
#include "formats/solver_parameters_file.h"
#include "fuzz_input.h"

// Passes the input to the reader through a file and drops the result, so only crashes count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)read_solver_parameters(vykfuzz::write_input(data, size, "vyki3.txt"));
    return 0;
}
