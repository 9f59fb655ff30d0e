// How large a project file the counts of its model let it be. A reader that knows
// those counts (the header of the structure file, the structure a result file belongs
// to, the limits of vyk.dyn) refuses a larger file before it takes memory for it,
// naming what it expected.
//
// The bounds are generous on purpose: every record line is counted at its widest
// legal form with room to spare (each number field `field_bytes`, more than the
// widest shortest form of a double in its column), the whole twice over, and a
// megabyte besides for the free text a file may carry around its records. No file a
// writer of the suite wrote is refused; a device or a planted giant is.
#pragma once

#include "platform/input_file.h"

#include <cstdint>
#include <string>

namespace input_bounds {

// A number field as wide as a file may write it: 24 characters of the longest
// shortest form of a double, a column of 25 and a separator fit with room to spare.
constexpr std::uintmax_t field_bytes = 32;
// A line of free text (a block's header, a title, a comment).
constexpr std::uintmax_t free_line_bytes = 1024;
// Room for what stands around the records (free lines, trailing text).
constexpr std::uintmax_t slack_bytes = std::uintmax_t(1) << 20;
// The most numbers a material-set line holds: the five of every set and its section values.
constexpr int material_line_fields = 64;

// The most Gauss points the solver gives one element (a 20-node brick at full order).
constexpr std::int64_t most_gauss_points_per_element = 27;

// `count` lines of `fields` number fields each, with their line breaks.
std::uintmax_t record_lines(std::uintmax_t count, int fields);

// A bound of `record_bytes` at most, twice over and with the slack, for `expected`.
platform::InputBound bound(std::uintmax_t record_bytes, std::string expected);

// "vyki1.txt": a header, a line per node, two per element (the second with up to
// max_element_nodes node numbers), a line per material set.
platform::InputBound structure_file_bound(std::int64_t nodes, std::int64_t elements, std::int64_t material_sets);

// file_name::displacements and file_name::nodal_forces: per block five free lines and one line of a number and
// three values per node.
platform::InputBound node_result_bound(std::int64_t nodes, std::int64_t blocks);

// file_name::displacements_binary: per block a load-case number and three doubles per node.
platform::InputBound displacement_binary_bound(std::int64_t nodes, std::int64_t blocks);

// file_name::gauss_stresses: per block a header line and a line of up to four numbers per Gauss point.
platform::InputBound gauss_stress_bound(std::int64_t points, std::int64_t blocks);

// file_name::stresses: per block two count lines, a line per element corner (node, element,
// stress) and a line per element (element, stress).
platform::InputBound corner_stress_bound(std::int64_t corners, std::int64_t elements, std::int64_t blocks);

}  // namespace input_bounds
