// vykGeoCon: converts a STEP or IGES file into an STL file.
#include "formats/console_frame.h"
#include "geocon.h"

int main(int argc, char** argv)
{
    const console_frame::Program program{
        "vykGeoCon", "INPUT.step|INPUT.stp|INPUT.iges|INPUT.igs OUTPUT.stl",
        "Wandelt eine STEP- oder IGES-Datei in eine STL-Datei.", "Converts a STEP or IGES file into an STL file.",
        // Status 2: the STL is written, but its surface is not closed.
        nullptr, false, 2, nullptr, 2};
    return console_frame::run(program, argc, argv, ".", [&] { return vykGeoCon_main(argc, argv); });
}
