// Prepares the environment file of a fresh installation so that the first start goes
// straight to the start dialog: when the program folder holds no "vykenviro.dyn"
// yet, it writes the default file with WORKPATH at the given folder (by default the
// installation's examples folder), so that New and Open begin there. The
// free-vibration add-on that the installation ships is named in an ADDONS line, so
// that its simulation type is offered, and its language flag is the language of the
// program folder's "vyk.dyn". An existing file is left untouched.
//
//   vykenviro [FOLDER]
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/console_frame.h"
#include "formats/dimension_file.h"
#include "formats/environment_file.h"
#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"

namespace {

// How it is called, in the language of the program folder's "vyk.dyn", as the suite's
// other console programs say it.
std::string usage_text(int language) {
    if (language == language_german)
        return "Aufruf: vykenviro [ORDNER]\n"
               "Schreibt die Umgebungsdatei \"vykenviro.dyn\" einer neuen Installation in ihr Programmverzeichnis, "
               "mit WORKPATH im ORDNER (ohne ORDNER im Beispielordner der Installation); eine vorhandene Datei "
               "bleibt, wie sie ist.\n";
    return "Usage: vykenviro [FOLDER]\n"
           "Writes the environment file \"vykenviro.dyn\" of a fresh installation into its program folder, with "
           "WORKPATH at FOLDER (without FOLDER at the installation's examples folder); an existing file is left as "
           "it is.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // As by the suite's other programs, "--help" is answered and any other option refused
    // before a file is looked at: a word that looks like an option is never a folder.
    const int language =
        dimension_file_language(platform::in_folder(platform::program_folder(), file_name::dimensions));
    const std::vector<std::string> given(argv + 1, argv + argc);
    for (const std::string& word : given) {
        if (word == "--help" || word == "-h") {
            std::fputs(usage_text(language).c_str(), stdout);
            return 0;
        }
    }
    static const console_frame::Words words{{{}}, 0};
    const std::string fault = console_frame::words_fault(words, given, language);
    if (!fault.empty()) {
        std::fprintf(stderr, "vykenviro: %s\n%s", fault.c_str(), usage_text(language).c_str());
        return console_frame::usage_refused;
    }
    if (!platform::change_to_program_folder()) {
        std::fputs("vykenviro: cannot change into the program folder\n", stderr);
        return 1;
    }
    if (platform::file_exists(file_name::environment)) {
        std::puts("vykenviro: vykenviro.dyn exists, left as it is");
        return 0;
    }
    const std::string folder =
        platform::resolved_path(argc == 2 ? std::string(argv[1]) : platform::installation_root() + "/examples");
    if (folder.empty() || !platform::folder_exists(folder)) {
        std::fprintf(stderr, "vykenviro: no folder %s\n", argc == 2 ? argv[1] : "examples");
        return 1;
    }
    // The options dialog shows and saves the language of this line: it must be the one
    // the installation runs in, or OK with nothing changed would switch the language.
    EnvironmentFile file = parse_environment_file(installation_environment_text(language), file_name::environment);
    set_environment_key(file, "WORKPATH", folder);
    if (!save_environment_file(file_name::environment, file, file_name::environment_temporary)) {
        std::fprintf(stderr, "vykenviro: cannot write vykenviro.dyn: %s\n", error_reason(errno).c_str());
        return 1;
    }
    std::printf("vykenviro: wrote vykenviro.dyn with WORKPATH %s\n", folder.c_str());
    return 0;
}
