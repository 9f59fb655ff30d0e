// The environment file "vykenviro.dyn".
#include "formats/environment_file.h"
#include "fuzz_input.h"

// Refusing the bytes is a normal outcome here, so the result goes unchecked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)load_environment_file(vykfuzz::write_input(data, size, "vykenviro.dyn"));
    return 0;
}
