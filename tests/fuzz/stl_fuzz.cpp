// ASCII STL: the reader of the STL import, and the geometry file made from what it
// accepts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/stl_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReadResult<StlSolid> solid = parse_ascii_stl(text, "vykGeocon.stl");
    // The one-pass conversion must accept exactly what the reader accepts and write
    // the same geometry file.
    const std::string target = vykfuzz::scratch_folder() + "/vyki1_stl.txt";
    std::remove(target.c_str());
    const ReadResult<long> converted = convert_ascii_stl_text(text, "vykGeocon.stl", target, 3);
    if (solid.ok() != converted.ok()) std::abort();
    if (solid.ok()) {
        std::FILE* file = std::fopen(target.c_str(), "rb");
        std::string written;
        char buffer[65536];
        for (std::size_t n; file && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) written.append(buffer, n);
        if (file) std::fclose(file);
        if (written != stl_geometry_text(*solid)) std::abort();
    }
    (void)looks_like_binary_stl(text);
    return 0;
}
