// Binary STL bytes for the tests of the readers and the mesher adapters.
#pragma once

#include "formats/stl_file.h"

#include <cstdint>
#include <string>

// The facets as a binary STL: an 80-byte header beginning "solid" (as some writers
// begin theirs), `count` as the facet count, then normal and corners little-endian.
std::string binary_stl_bytes(const StlSolid& solid, std::uint32_t count);
