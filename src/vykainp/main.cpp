// vykainp: converts the ABAQUS deck "vyk.inp" of the current folder into the
// structure, constraints and surface-load files. It takes no arguments.
#include <iostream>

#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "vykainp/import_frame.h"

int main(int argc, char** argv) {
    console_frame::Program program{
        "vykainp",
        "",
        "Wandelt das ABAQUS-Deck \"vyk.inp\" des Arbeitsverzeichnisses in die Struktur-, Randbedingungs- und "
        "Flaechenlastdatei.",
        "Converts the ABAQUS deck \"vyk.inp\" of the working folder into the structure, constraints and "
        "surface-load files.",
        file_name::vykainp_log,
        false};
    program.takes_arguments = console_frame::takes_no_arguments;
    return console_frame::run(program, argc, argv, ".", [] { return vykainp::vykainp_main(".", std::cout); });
}
