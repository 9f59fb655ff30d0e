// ASCII STL: the reader of the STL import, and the geometry file made from what it
// accepts.
#include <string_view>

#include "formats/stl_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadResult<StlSolid> solid = parse_ascii_stl(text, "vykGeocon.stl");
    if (solid.ok()) (void)stl_geometry_text(*solid);
    (void)looks_like_binary_stl(text);
    return 0;
}
