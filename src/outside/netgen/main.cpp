// netgen (add-on): meshes an STL file of the working directory with nglib and writes
// "vyki1.txt". The mesher may take the seconds netgen_time_limit reckons from the STL
// and the element size; VYK_NETGEN_TIME_LIMIT sets them instead.
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/console_frame.h"
#include "formats/dimension_file.h"
#include "formats/netgen_time_limit.h"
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
        nullptr, true, 0, nullptr, 0, true};
    program.words = &words;
    program.outputs = {file_name::structure};
    program.input_word = 0;
    return console_frame::run(program, argc, argv, ".", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        // The size as the adapter reads it; a call it refuses is refused before the limit counts.
        const unsigned seconds = args.size() == 4
            ? netgen_time_limit(read_netgen_model_size(args[0]), std::strtod(args[1].c_str(), nullptr))
            : 0u;
        return netgen_adapter::run(args, seconds, dimension_file_language(file_name::dimensions) == language_german);
    });
}
