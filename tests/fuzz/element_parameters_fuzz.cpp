// The element parameters "vykelp.txt".
#include "formats/element_parameters_file.h"
#include "fuzz_input.h"

// The result is dropped, so a refused file is as good as a read one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)read_element_parameter_file(vykfuzz::write_input(data, size, "vykelp.txt"));
    return 0;
}
