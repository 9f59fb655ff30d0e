// Reverse Cuthill-McKee renumbering of the nodes of the structure file "vyki1.txt",
// carried over to the constraints file "vyki2.txt" and the surface-load file
// "vyki5.txt" (every block of each), so that the three files keep naming the same
// nodes. Elements keep their numbers; "vyki1.txt" is written anew by the structure
// file writer, and every other text of the other two files stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vykh {

struct RenumberReport {
    int64_t bandwidth_before = 0;  // largest difference of node numbers within an element
    int64_t bandwidth_after = 0;
    bool renumbered = false;  // false when the ordering would not lower the bandwidth
};

// The new number of every node (entry old, from 1) for the elements' node lists
// (each list from 1): the reverse Cuthill-McKee ordering, component by component.
std::vector<int32_t> reverse_cuthill_mckee(int32_t node_count, const std::vector<std::vector<int32_t>>& elements);

// The largest difference of node numbers within one element under the numbering.
int64_t element_bandwidth(const std::vector<std::vector<int32_t>>& elements, const std::vector<int32_t>& new_number);

// Renumbers the three files of the folder in place. All three are written, or none:
// on failure `error` says why and the files are unchanged. A missing "vyki2.txt" or
// "vyki5.txt" is left missing.
bool renumber_folder(const std::string& folder, RenumberReport& report, std::string& error);

// The program: no arguments; writes "vykh.log" (with a "###" line on failure).
int vykh_main(const std::vector<std::string>& args, const std::string& folder);

}  // namespace vykh
