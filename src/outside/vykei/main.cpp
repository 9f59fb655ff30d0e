// vykei: the free-vibration add-on, started without arguments in the working
// directory that holds the working copies of the model.
#include <iterator>
#include <string>
#include <vector>

#include "formats/console_frame.h"
#include "formats/project_file_names.h"
#include "platform/process.h"
#include "vykr/solver_programs.h"

int main(int argc, char** argv) {
    // A SIGTERM to this program alone (not to its group) still ends CalculiX.
    platform::install_child_termination();
    static const console_frame::Words words{};
    console_frame::Program program{
        "vykei",
        "",
        "Berechnet die Eigenfrequenzen und Eigenformen des Modells im Arbeitsverzeichnis.",
        "Computes the natural frequencies and mode shapes of the model in the working folder.",
        file_name::vykei_log,
        true};
    program.words = &words;
    // Two runs in one folder would share CalculiX's job files and the log.
    program.one_run_per_folder = true;
    program.outputs = {file_name::eigen_results, file_name::mode_shapes_binary, file_name::vykei_log, "vykr_ccx.inp"};
    program.inputs = {std::begin(file_name::model_files), std::end(file_name::model_files)};
    return console_frame::run(program, argc, argv, ".", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return vykr::vykei_main(args, {".", vykr::default_ccx_program()});
    });
}
