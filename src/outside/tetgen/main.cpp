// tetgen (add-on): meshes "vyki1.stl" of the working directory with Debian's TetGen
// and writes "vyki1.txt". VYK_TETGEN_ENGINE names another engine program.
#include <cstdlib>
#include <string>
#include <vector>

#include "tetgen/tetgen_adapter.h"

int main(int argc, char** argv) {
    const char* engine = std::getenv("VYK_TETGEN_ENGINE");
    std::vector<std::string> args(argv + 1, argv + argc);
    return tetgen_adapter::run(args, ".", engine && *engine ? engine : "/usr/bin/tetgen");
}
