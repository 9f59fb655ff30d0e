// netgen (add-on): meshes an STL file of the working directory with nglib and writes
// "vyki1.txt". VYK_NETGEN_TIME_LIMIT sets the seconds the mesher may take (600).
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/console_frame.h"
#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "netgen/netgen_adapter.h"

int main(int argc, char** argv) {
    static const console_frame::Words words{{{}, {}, {}, {}}, 4};
    console_frame::Program program{
        "netgen", "FILE.stl SIZE FINENESS ORDER",
        "Vernetzt FILE.stl des Arbeitsverzeichnisses mit Tetraedern (Elementgroesse SIZE, Feinheit 0 bis 1, "
        "Ordnung 1 oder 2) und schreibt \"vyki1.txt\".",
        "Meshes FILE.stl of the working folder with tetrahedra (element size SIZE, fineness 0 to 1, order 1 or 2) "
        "and writes \"vyki1.txt\".",
        // The time limit ends the mesher from a signal handler.
        nullptr, false, 0, nullptr, 0, true};
    program.words = &words;
    program.outputs = {file_name::structure};
    return console_frame::run(program, argc, argv, ".", [&] {
        const char* limit = std::getenv("VYK_NETGEN_TIME_LIMIT");
        const unsigned seconds = limit && *limit ? static_cast<unsigned>(std::strtoul(limit, nullptr, 10)) : 600u;
        std::vector<std::string> args(argv + 1, argv + argc);
        return netgen_adapter::run(args, seconds, dimension_file_language(file_name::dimensions) == language_german);
    });
}
