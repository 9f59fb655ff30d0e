// STL: the readers of the STL import (text and binary), the geometry file "vyki1_stl.txt" made
// from it (one flat four-node tetrahedron per facet), and the writer of the STL
// export.
#pragma once

#include "formats/format_error.h"

#include <string>
#include <string_view>
#include <vector>

// One facet as the file gives it, in single precision.
struct StlFacet {
    float normal[3] = {0, 0, 0};
    float vertex[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

// The facets of every solid of a file, in file order.
struct StlSolid {
    std::vector<StlFacet> facets;
};

// Reads whitespace-separated tokens: the first word must be "solid"; a "normal"
// token opens a facet with three numbers, a "vertex" token adds a corner of three
// numbers, other words ("facet", "outer", "loop", ...) are passed over, and so are
// the "endsolid" and "solid" words between the solids of a file and their names:
// every solid is read, to the end of the text. Errors
// (with their line): a binary STL, a facet with more or fewer than three vertices
// (also one cut off by the end of the text), a vertex outside a facet, a word where
// a number belongs, and a file without any facet.
ReadResult<StlSolid> parse_ascii_stl(std::string_view text, const std::string& name);
ReadResult<StlSolid> read_ascii_stl(const std::string& path);

// A binary STL: an 80-byte header, the facet count (32 bits), then 50 bytes a facet:
// its normal and three vertices in single precision and two attribute bytes, all
// little-endian. Errors: a size that does not fit the count, no facet, a number
// that is not finite.
ReadResult<StlSolid> parse_binary_stl(std::string_view bytes, const std::string& name);

// An STL of either kind, told apart by looks_like_binary_stl.
ReadResult<StlSolid> read_stl(const std::string& path);

// The edges that border one facet only, their ends matched by exact coordinates:
// 0 for a closed surface.
long open_edge_count(const StlSolid& solid);

// true for the bytes of a binary STL: a NUL byte among the first 512, or a size of
// exactly 84 + 50 x the facet count stored at byte 80.
bool looks_like_binary_stl(std::string_view text);

// The geometry file of the facets: header "3 4F F 12F 1 0 0 0 0", per facet an apex
// half its shortest edge inside, below its centroid against the stored normal (or
// against the corners' turn where the normal is 0), and its three vertices as node lines
// "<number> 3 x y z", each coordinate the shortest text that reads back to the same
// single-precision value (the first two exchanged where the corners do not run
// counter-clockwise about the stored normal), per facet an element of type 17
// through its four nodes, and the material-set line "1 F 206000 0.3 4 0".
std::string stl_geometry_text(const StlSolid& solid);
bool write_stl_geometry_file(const std::string& path, const StlSolid& solid);

// The import's conversion in one pass over the text, facet by facet, without
// holding the facets: the geometry file of parse_ascii_stl + stl_geometry_text,
// written whole at `target` or not at all. The facet count, or the reader's error
// (or "cannot be written" for the target). `pieces` splits the work between threads
// (0: by the size of the text and the machine); the result never depends on it.
ReadResult<long> convert_ascii_stl_text(std::string_view text, const std::string& name, const std::string& target,
                                        int pieces = 0);
ReadResult<long> convert_ascii_stl_file(const std::string& path, const std::string& target);
// The same for an STL of either kind: a binary one is read whole, then written.
ReadResult<long> convert_stl_file(const std::string& path, const std::string& target);

// One triangle of the export: its normal and its three corners.
struct StlTriangle {
    double normal[3] = {0, 0, 0};
    double corner[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

// "solid onlysolid", per triangle the facet block with tabs as the export writes it
// (numbers "%g"), and "endsolid onlysolid".
std::string ascii_stl_text(const std::vector<StlTriangle>& triangles);
bool write_ascii_stl(const std::string& path, const std::vector<StlTriangle>& triangles);
