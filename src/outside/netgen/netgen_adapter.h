// The NETGEN add-on: takes the STL name, the maximum element size, the fineness and
// the order that vykorvane hands to its "netgen", meshes the STL with nglib, and
// leaves the mesh as "vyki1.txt" in the working directory.
#pragma once

#include <string>
#include <vector>

namespace netgen_adapter {

struct NetgenRequest {
    std::string stl;
    double maxh = 0;
    double fineness = 0;
    int order = 1;
};

// false with `why` set unless the four words are a file name, a size above 0, a
// fineness from 0 to 1 and the order 1 or 2.
bool parse_arguments(const std::vector<std::string>& args, NetgenRequest& out, std::string& why);

// The whole run in the current folder: 0 when "vyki1.txt" is complete; otherwise a
// "###" line on standard output, 1, and no "vyki1.txt". A mesher that does not end
// within `time_limit_seconds` is stopped the same way. The lines are German when
// `german`.
int run(const std::vector<std::string>& args, unsigned time_limit_seconds, bool german = false);

}  // namespace netgen_adapter
