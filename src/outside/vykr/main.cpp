// vykr: the linear solver, started in the working directory by the solver run.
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
    // An empty solver word leaves the choice to the management file, as no word does.
    static const console_frame::Words words{{{"-t", "-c"}, {"-choly", "-siccg", "-sorcg", "-parao", ""}}, 1};
    console_frame::Program program{
        "vykr",
        "-t|-c [-choly|-siccg|-sorcg|-parao]",
        "Prueft (-t) oder prueft und berechnet (-c) das lineare Modell im Arbeitsverzeichnis.",
        "Checks (-t) or checks and solves (-c) the linear model in the working folder.",
        file_name::vykr_log,
        true};
    program.words = &words;
    // Two runs in one folder would share CalculiX's job files and the log.
    program.one_run_per_folder = true;
    namespace n = file_name;
    program.outputs = {n::result0,        n::result1,  n::displacements, n::result3,         n::nodal_forces,
                       n::gauss_stresses, n::stresses, n::vykr_log,      n::solver_settings, "vykr_ccx.inp"};
    program.inputs = {std::begin(n::model_files), std::end(n::model_files)};
    return console_frame::run(program, argc, argv, ".", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return vykr::vykr_main(args, {".", vykr::default_ccx_program()});
    });
}
