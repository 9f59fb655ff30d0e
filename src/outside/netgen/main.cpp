// netgen (add-on): meshes an STL file of the working directory with nglib and writes
// "vyki1.txt". VYK_NETGEN_TIME_LIMIT sets the seconds the mesher may take (600).
#include <cstdlib>
#include <string>
#include <vector>

#include "netgen/netgen_adapter.h"

int main(int argc, char** argv) {
    const char* limit = std::getenv("VYK_NETGEN_TIME_LIMIT");
    const unsigned seconds = limit && *limit ? static_cast<unsigned>(std::strtoul(limit, nullptr, 10)) : 600u;
    std::vector<std::string> args(argv + 1, argv + argc);
    return netgen_adapter::run(args, seconds);
}
