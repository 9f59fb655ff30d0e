// vykans: converts an ANSYS command file into the structure files of a project.
#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "vykans/vykans_program.h"

int main(int argc, char** argv) {
    static const console_frame::Words words{{{}}, 1};
    console_frame::Program program{
        "vykans",
        "FILE.ans",
        "Wandelt die ANSYS-Befehlsdatei FILE.ans in die Struktur-, Randbedingungs- und Flaechenlastdatei des "
        "Arbeitsverzeichnisses.",
        "Converts the ANSYS command file FILE.ans into the structure, constraints and surface-load files of the "
        "working folder.",
        nullptr,
        false,
        1};
    program.words = &words;
    program.outputs = {file_name::structure, file_name::constraints, file_name::surface_loads,
                       file_name::material_assignment};
    return console_frame::run(program, argc, argv, ".", [&] { return vykans::vykans_main(argc, argv); });
}
