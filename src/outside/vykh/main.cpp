// vykh: renumbers the nodes of the working copies in the working directory.
#include <string>
#include <vector>

#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "vykh/node_renumbering.h"

int main(int argc, char** argv) {
    static const console_frame::Words words{};
    console_frame::Program program{
        "vykh",
        "",
        "Nummeriert die Knoten der Modelldateien im Arbeitsverzeichnis neu, so dass die Bandbreite klein wird.",
        "Renumbers the nodes of the model files in the working folder for a small bandwidth.",
        file_name::vykh_log,
        true};
    program.words = &words;
    // These are the names vykh_main can write through its two output sets: the three model files
    // together, then the log by itself.
    program.outputs = {file_name::structure, file_name::constraints, file_name::surface_loads, file_name::vykh_log};
    program.outputs_checked = false;
    return console_frame::run(program, argc, argv, ".", [&] {
        // The program name is dropped, so a plain call hands vykh_main an empty list; even one
        // word, as in "vykh x", ends with status 1.
        std::vector<std::string> args(argv + 1, argv + argc);
        return vykh::vykh_main(args, ".");
    });
}
