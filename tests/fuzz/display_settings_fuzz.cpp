// The display settings file "vyk.fcd", from its file and from text already held.
#include "formats/display_settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)load_display_settings(vykfuzz::write_input(data, size, "vyk.fcd"));
    (void)parse_display_settings(vykfuzz::as_text(data, size), "vyk.fcd");
    return 0;
}
