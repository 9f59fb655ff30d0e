// vykainp: converts the ABAQUS deck "vyk.inp" of the current folder into the
// structure, constraints and surface-load files. It takes no arguments: a call with
// any is refused before a file is touched.
#include <cstdio>
#include <iostream>

#include "formats/console_frame.h"
#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "vykainp/import_frame.h"

int main(int argc, char** argv) {
    const console_frame::Program program{
        "vykainp",
        "",
        "Wandelt das ABAQUS-Deck \"vyk.inp\" des Arbeitsverzeichnisses in die Struktur-, Randbedingungs- und "
        "Flaechenlastdatei.",
        "Converts the ABAQUS deck \"vyk.inp\" of the working folder into the structure, constraints and "
        "surface-load files.",
        file_name::vykainp_log,
        false};
    const int language = dimension_file_language(file_name::dimensions);
    const std::string fault = vykainp::call_fault(argc, argv, language == language_german);
    if (!fault.empty()) {
        // Status 64: the call is refused, as the suite's other console programs refuse one.
        std::fprintf(stderr, "%s: %s\n%s", program.name, fault.c_str(),
                     console_frame::usage_text(program, language).c_str());
        return 64;
    }
    return console_frame::run(program, argc, argv, ".", [] { return vykainp::vykainp_main(".", std::cout); });
}
