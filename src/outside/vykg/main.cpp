// vykg: converts "vykg.nas" (-nas) or "vykg.cos" (-cos) of the working directory
// into the program's structure, constraints, solver-parameter and surface-load
// files for one kind of elements; its report goes to "vykg.log".
#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "vykg/vykg_run.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    static const console_frame::Words words{{{"-nas", "-cos"}, {"-tetra", "-schei", "-plate", "-torus", "-shell"}}, 2};
    console_frame::Program program{
        "vykg",
        "-nas|-cos -tetra|-schei|-plate|-torus|-shell",
        "Wandelt \"vykg.nas\" (-nas) oder \"vykg.cos\" (-cos) des Arbeitsverzeichnisses in die Dateien des "
        "Modells, fuer Volumenelemente, Scheiben, Platten, Torus- oder Schalenelemente.",
        "Converts \"vykg.nas\" (-nas) or \"vykg.cos\" (-cos) of the working folder into the model's files, for "
        "solids, plane-stress, plate, torus or shell elements.",
        file_name::vykg_log,
        false};
    program.words = &words;
    program.outputs = {file_name::structure, file_name::constraints, file_name::solver_parameters,
                       file_name::surface_loads, file_name::vykg_log};
    program.inputs = {file_name::nastran_deck, file_name::cosmos_deck};
    return console_frame::run(program, argc, argv, ".",
                              [&] { return vykg::run(".", std::vector<std::string>(argv + 1, argv + argc)); });
}
