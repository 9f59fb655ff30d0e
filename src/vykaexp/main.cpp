// vykaexp: writes "vyk.inp" in ABAQUS (argument 1) or CalculiX (argument 2) keyword
// style from the model files of the current folder. Any other call is refused before
// a file is touched.
#include "formats/console_frame.h"
#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "vykaexp/export_console.h"
#include "vykaexp/vykaexp_run.h"

#include <cstdio>

int main(int argc, char** argv) {
    const console_frame::Program program{
        "vykaexp",
        "1|2",
        "Schreibt \"vyk.inp\" aus den Modelldateien des Arbeitsverzeichnisses: 1 im ABAQUS-, 2 im CalculiX-Stil.",
        "Writes \"vyk.inp\" from the model files of the working folder: 1 in ABAQUS style, 2 in CalculiX style.",
        nullptr,
        true,
        0,
        vykaexp::exit_code_meaning,
        0,
        false,
        file_name::abaqus_deck};
    const int language = dimension_file_language(file_name::dimensions);
    const std::string fault = vykaexp::call_fault(argc, argv, language == language_german);
    if (!fault.empty()) {
        // Status 64: the call is refused, as the suite's other console programs refuse one.
        std::fprintf(stderr, "%s: %s\n%s", program.name, fault.c_str(),
                     console_frame::usage_text(program, language).c_str());
        return 64;
    }
    return console_frame::run(program, argc, argv, ".", [&] {
        vykaexp::ExportConsole console;
        console.out = stdout;
        console.wait_for_key = vykaexp::standard_input_is_terminal();
        return vykaexp::vykaexp_main(argc, argv, ".", console);
    });
}
