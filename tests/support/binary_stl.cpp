#include "binary_stl.h"

#include <cstring>

std::string binary_stl_bytes(const StlSolid& solid, std::uint32_t count) {
    std::string bytes(80, ' ');
    bytes.replace(0, 5, "solid");
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    put32(count);
    for (const StlFacet& f : solid.facets) {
        const float* values[4] = {f.normal, f.vertex[0], f.vertex[1], f.vertex[2]};
        for (const float* v : values) {
            for (int k = 0; k < 3; ++k) {
                std::uint32_t bits;
                std::memcpy(&bits, &v[k], 4);
                put32(bits);
            }
        }
        bytes += std::string(2, '\0');
    }
    return bytes;
}
