// The dimension file "vyk.dyn", from its file and from text already held.
#include "formats/dimension_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)load_dimension_file(vykfuzz::write_input(data, size, "vyk.dyn"));
    (void)parse_dimension_file(vykfuzz::as_text(data, size), "vyk.dyn");
    return 0;
}
