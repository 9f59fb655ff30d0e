// vykGeoCon: converts a STEP or IGES file into an STL file.
#include "formats/console_frame.h"
#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "geocon.h"

// A refused output is a refused call: a caller tells it from a failed conversion by
// the status every console program refuses a call with.
static_assert(exit_output_refused == console_frame::usage_refused);

int main(int argc, char** argv) {
    static const console_frame::Words words{{{}, {}}, 2};
    console_frame::Program program{"vykGeoCon", "INPUT.step|INPUT.stp|INPUT.iges|INPUT.igs OUTPUT.stl",
                                   "Wandelt eine STEP- oder IGES-Datei in eine STL-Datei.",
                                   "Converts a STEP or IGES file into an STL file.",
                                   // Status 2: the STL is written, but its surface is not closed. The conversion runs
                                   // in a child process, and a child forked beside a thread (the frame's reader of
                                   // standard output) may hang on a lock that thread held: the program writes its
                                   // failures to standard error itself, and the frame leaves its output alone.
                                   nullptr, true, 0, nullptr, 2, true};
    program.words = &words;
    const bool german = dimension_file_language(file_name::dimensions) == language_german;
    return console_frame::run(program, argc, argv, ".", [&] { return vykGeoCon_main(argc, argv, german); });
}
