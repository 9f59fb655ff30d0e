// vykx: converts between the program's files of the working directory and the DXF
// drawing "vykx.dxf" there, as its one option word says; its report goes to
// "vykx.log".
#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "vykx/vykx_run.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    static const console_frame::Words words{{{"-i1tx", "-iatx", "-nitx", "-i1fx", "-iafx", "-nifx"}}, 1};
    console_frame::Program program{
        "vykx",
        "-i1tx|-iatx|-nitx|-i1fx|-iafx|-nifx",
        "Wandelt zwischen den Dateien des Arbeitsverzeichnisses und der DXF-Zeichnung \"vykx.dxf\", wie die Option "
        "sagt.",
        "Converts between the files of the working folder and the DXF drawing \"vykx.dxf\", as the option says.",
        file_name::vykx_log,
        false};
    program.words = &words;
    program.outputs = {file_name::dxf_drawing,       file_name::structure,     file_name::constraints,
                       file_name::solver_parameters, file_name::surface_loads, file_name::mapped_mesher_input,
                       file_name::vykx_log};
    return console_frame::run(program, argc, argv, ".",
                              [&] { return vykx::run(".", std::vector<std::string>(argv + 1, argv + argc)); });
}
