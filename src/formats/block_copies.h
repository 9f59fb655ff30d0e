// Files that the imports take over line for line, under a header of their own: a
// single-case constraints or surface-load file becomes the block of load case 1, and
// a mapped-mesher input gives up its structure part as a structure file. The lines
// are copied as they stand, so nothing of the user's spelling is lost; each copy is
// written whole through a temporary file or not at all.
#pragma once

#include <string>

enum class BlockCopyFault {
    none,
    unreadable,         // the source cannot be read
    no_count,           // its first line does not begin with a count of 0 or more
    header,             // a mapped-mesher header without five integers and counts of 0 or more
    count_above_lines,  // a single-case file ends before the lines its count asks for
    lines_missing,      // a mapped-mesher input ends before the lines of its structure
    unwritable,         // the target cannot be written
};

struct BlockCopy {
    BlockCopyFault fault = BlockCopyFault::none;
    long count = 0;          // the count of the first line, once read
    long first_missing = 0;  // with lines_missing: the number of the first missing line
};

// A single-case file: a first line whose first field counts the lines that follow.
enum class SingleCaseKind { constraints, surface_loads };

// Writes `target` as the header of load case 1 named `case_name` ("n 1 0 0 0 0 name"
// for constraints, "n 1 name" for surface loads) and the n lines of `source`; the
// last of them gets a line break when it has none, lines after them are left out.
BlockCopy copy_single_case_as_load_case(const std::string& source, const std::string& target, SingleCaseKind kind,
                                        const std::string& case_name);

// Writes `target` as the structure part of the mapped-mesher input `source`: its
// header line, N node lines, 2E element lines and M material-set lines (N, E and M
// the second, third and fifth integer of the header), without the mesh rules behind.
BlockCopy copy_mapped_mesher_structure(const std::string& source, const std::string& target);
