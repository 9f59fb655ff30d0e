// vykans: converts an ANSYS command file into the structure files of a project.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "formats/console_frame.h"
#include "formats/dimension_file.h"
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
        file_name::vykans_log,
        true,
        1};
    program.words = &words;
    program.outputs = {file_name::structure, file_name::constraints, file_name::surface_loads,
                       file_name::material_assignment};
    program.input_word = 0;
    bool help = false;
    for (int k = 1; k < argc; ++k)
        help = help || std::string_view(argv[k]) == "--help" || std::string_view(argv[k]) == "-h";
    // Too few or too many arguments end with the program's own message and status 1,
    // as the import that runs it expects, before any file is touched. Both the word at
    // fault with the usage, as every program of the suite names it, and the program's
    // own message go to standard error: standard output carries no fault. An option it
    // does not know is refused by the frame.
    if (argc != 2 && !help) {
        const int language = dimension_file_language(file_name::dimensions);
        const std::string fault =
            console_frame::words_fault(words, std::vector<std::string>(argv + 1, argv + argc), language);
        std::fprintf(stderr, "vykans: %s\n%s", fault.c_str(), console_frame::usage_text(program, language).c_str());
        return vykans::vykans_main(argc, argv, stderr);
    }
    return console_frame::run(program, argc, argv, ".", [&] { return vykans::vykans_main(argc, argv); });
}
