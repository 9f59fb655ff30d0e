// tetgen (add-on): meshes "vyki1.stl" of the working directory with Debian's TetGen
// and writes "vyki1.txt". VYK_TETGEN_ENGINE names another engine program.
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/console_frame.h"
#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "tetgen/tetgen_adapter.h"

int main(int argc, char** argv) {
    static const console_frame::Words words{{{"-pa*"}, {}}, 2};
    console_frame::Program program{
        "tetgen",
        "-pa<VOLUME>[o2]lBNEFI FILE.stl",
        "Vernetzt FILE.stl des Arbeitsverzeichnisses mit Tetraedern hoechstens des Volumens VOLUME "
        "(quadratisch mit o2) und schreibt \"vyki1.txt\".",
        "Meshes FILE.stl of the working folder with tetrahedra of at most VOLUME (quadratic with o2) and "
        "writes \"vyki1.txt\".",
        nullptr,
        true};
    program.words = &words;
    program.outputs = {file_name::structure};
    // Counted from 0 after the program name, this is the FILE.stl word of the usage line.
    program.input_word = 1;
    return console_frame::run(program, argc, argv, ".", [&] {
        // A variable that is set but empty counts as unset, so the default engine path is used.
        const char* engine = std::getenv("VYK_TETGEN_ENGINE");
        // Skips the program name: the adapter expects the -pa word at args[0] and takes the last
        // word as the STL. Its status is what the body returns to the frame.
        std::vector<std::string> args(argv + 1, argv + argc);
        return tetgen_adapter::run(args, ".", engine && *engine ? engine : "/usr/bin/tetgen",
                                   dimension_file_language(file_name::dimensions) == language_german);
    });
}
