// The TetGen add-on: takes the switch string and the STL name that vykorvane hands
// to its "tetgen", meshes the STL with the real TetGen engine, and leaves the mesh
// as "vyki1.txt" in the working directory.
#pragma once

#include <string>
#include <vector>

namespace tetgen_adapter {

// What the switch string asks for: the volume bound after "-pa" (read with strtod
// up to the first character that cannot continue the number) and the order ("o2"
// behind it).
struct TetgenSwitches {
    double volume = 0;
    int order = 1;
};

// false when the string does not begin with "-pa" followed by a number above 0.
bool parse_switches(const std::string& switches, TetgenSwitches& out);

// The engine's words for the switches: "-pq1.414a<V>" and "o2" for the quadratic order.
std::string engine_switches(const TetgenSwitches& switches);

// The whole run in `folder`: 0 when "vyki1.txt" is complete there; otherwise a
// "###" line on standard output, 1, and no "vyki1.txt". `engine` is the TetGen
// program to start. The lines a user meets are German when `german` (what the
// engine's own files lack is said in English).
int run(const std::vector<std::string>& args, const std::string& folder, const std::string& engine,
        bool german = false);

}  // namespace tetgen_adapter
