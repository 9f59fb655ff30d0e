/*
 * Turns the counts of a model into the largest size a file built from them may have, with a phrase
 * that says what was expected. Each of the public bounds adds up the bytes of its record lines
 * through record_lines, multiplies by the blocks where the file has them, and passes the sum to
 * bound, which doubles it and adds the slack. Nothing is kept between calls.
 */
#include "formats/input_bounds.h"

#include "formats/element_types.h"

#include <algorithm>

namespace input_bounds {

namespace {

// A negative count becomes 0; cast straight to unsigned it would turn into a huge number and lift
// the bound.
std::uintmax_t count_of(std::int64_t n) { return n > 0 ? static_cast<std::uintmax_t>(n) : 0; }

std::string counted(std::int64_t n, const char* one, const char* many) {
    return std::to_string(count_of(n)) + " " + (n == 1 ? one : many);
}

}  // namespace

std::uintmax_t record_lines(std::uintmax_t count, int fields) {
    // The 2 is a CR LF line break. Ten lines of five fields give 10 * (5 * 32 + 2) = 1620 bytes.
    return count * (static_cast<std::uintmax_t>(std::max(fields, 1)) * field_bytes + 2);
}

platform::InputBound bound(std::uintmax_t record_bytes, std::string expected) {
    return {2 * record_bytes + slack_bytes, std::move(expected)};
}

platform::InputBound structure_file_bound(std::int64_t nodes, std::int64_t elements, std::int64_t material_sets) {
    // Sets beyond the header's count are read while they name an element: at most
    // one more per element.
    const std::uintmax_t bytes = free_line_bytes + record_lines(count_of(nodes), 5) +
        record_lines(count_of(elements), 2) + record_lines(count_of(elements), max_element_nodes) +
        record_lines(count_of(material_sets) + count_of(elements), material_line_fields);
    return bound(bytes,
                 counted(nodes, "node", "nodes") + ", " + counted(elements, "element", "elements") + " and " +
                     counted(material_sets, "material set", "material sets"));
}

platform::InputBound node_result_bound(std::int64_t nodes, std::int64_t blocks) {
    const std::uintmax_t bytes = count_of(blocks) * (5 * free_line_bytes + record_lines(count_of(nodes), 4));
    return bound(bytes, counted(blocks, "block", "blocks") + " of " + counted(nodes, "node", "nodes"));
}

platform::InputBound displacement_binary_bound(std::int64_t nodes, std::int64_t blocks) {
    // Binary records have no separators: 4 bytes for the number, 3 * 8 per node. Two blocks of
    // 1000 nodes give 2 * 24004 = 48008 bytes.
    const std::uintmax_t bytes = count_of(blocks) * (4 + 24 * count_of(nodes));
    return bound(bytes, counted(blocks, "block", "blocks") + " of " + counted(nodes, "node", "nodes"));
}

platform::InputBound gauss_stress_bound(std::int64_t points, std::int64_t blocks) {
    const std::uintmax_t bytes = count_of(blocks) * (free_line_bytes + record_lines(count_of(points), 4));
    return bound(bytes, counted(blocks, "block", "blocks") + " of " + counted(points, "Gauss point", "Gauss points"));
}

platform::InputBound corner_stress_bound(std::int64_t corners, std::int64_t elements, std::int64_t blocks) {
    const std::uintmax_t bytes = count_of(blocks) *
        (2 * free_line_bytes + record_lines(count_of(corners), 3) + record_lines(count_of(elements), 2));
    return bound(bytes,
                 counted(blocks, "block", "blocks") + " of " + counted(corners, "corner", "corners") + " and " +
                     counted(elements, "element", "elements"));
}

}  // namespace input_bounds
