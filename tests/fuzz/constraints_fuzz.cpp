// The constraints file "vyki2.txt" (all blocks, and the first block alone as the
// program reads it for one load case), the load-case combinations "vykloadcase.txt"
// and the thermal conditions "vykti1.txt".
#include "formats/constraints_file.h"
#include "formats/thermal_conditions_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = vykfuzz::write_input(data, size, "vyki2.txt");
    (void)read_constraints(path);
    (void)read_constraints(path, 1);
    const std::string combinations = vykfuzz::write_input(data, size, "vykloadcase.txt");
    (void)read_load_case_combinations(combinations);
    const std::string thermal = vykfuzz::write_input(data, size, "vykti1.txt");
    (void)read_thermal_conditions_file(thermal);
    return 0;
}
