/*
 * Turns a user's input file into a project file by copying a counted run of its lines under a
 * header. Both copies read the whole source, take the counts from its first line and check that
 * enough lines follow before the target is touched. A fault found on the way is returned at once,
 * so the target is written only after every check has passed.
 */
#include "formats/block_copies.h"

#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <vector>

namespace {

// Reads leading whole numbers of a line; how many were read.
int leading_integers(const std::string& line, long* values, int wanted) {
    FieldScanner scan(line);
    int n = 0;
    while (n < wanted && scan.next_long(values[n])) ++n;
    return n;
}

// `count` lines from line `from` on, as they stand; the last one gets a line break
// when it has none.
std::string first_lines(const std::vector<std::string>& lines, std::size_t from, std::size_t count) {
    std::string out;
    // The caller has already checked that from + count lines exist; there is no bounds check here.
    for (std::size_t i = from; i < from + count; ++i) out += lines[i];
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

BlockCopy written(BlockCopy copy, const std::string& target, const std::string& text) {
    if (!write_file_atomically(target, text)) copy.fault = BlockCopyFault::unwritable;
    return copy;
}

}  // namespace

BlockCopy copy_single_case_as_load_case(const std::string& source, const std::string& target, SingleCaseKind kind,
                                        const std::string& case_name) {
    BlockCopy copy;
    std::string text;
    if (!read_whole_file(source, text)) return {BlockCopyFault::unreadable};
    const std::vector<std::string> lines = lines_with_breaks(text);
    long count = -1;
    if (lines.empty() || leading_integers(lines[0], &count, 1) != 1 || count < 0) return {BlockCopyFault::no_count};
    copy.count = count;
    // The extra 1 is the header line: a count of 3 needs 4 lines. Adding it in unsigned arithmetic
    // keeps the largest long from overflowing.
    if (static_cast<unsigned long long>(count) + 1 > lines.size()) {
        copy.fault = BlockCopyFault::count_above_lines;
        return copy;
    }
    const std::string header =
        std::to_string(count) + (kind == SingleCaseKind::surface_loads ? " 1 " : " 1 0 0 0 0 ") + case_name + "\n";
    return written(copy, target, header + first_lines(lines, 1, static_cast<std::size_t>(count)));
}

BlockCopy copy_mapped_mesher_structure(const std::string& source, const std::string& target) {
    BlockCopy copy;
    std::string text;
    if (!read_whole_file(source, text)) return {BlockCopyFault::unreadable};
    const std::vector<std::string> lines = lines_with_breaks(text);
    long header[5] = {0, 0, 0, 0, 0};
    if (lines.empty() || leading_integers(lines[0], header, 5) < 5 || header[1] < 0 || header[2] < 0 || header[4] < 0)
        return {BlockCopyFault::header};
    // Header line, nodes, two lines per element, material sets: 4 nodes, 2 elements and 1 set give
    // 1 + 4 + 4 + 1 = 10. The fourth integer adds no lines, so its sign is not checked above.
    const unsigned long long wanted = 1ull + header[1] + 2ull * header[2] + header[4];
    if (lines.size() < wanted) {
        copy.fault = BlockCopyFault::lines_missing;
        copy.first_missing = static_cast<long>(lines.size()) + 1;
        return copy;
    }
    return written(copy, target, first_lines(lines, 0, static_cast<std::size_t>(wanted)));
}
