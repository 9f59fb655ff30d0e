#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "vykorvane/shell/startup.h"

#include <cstdio>
#include <string_view>

namespace {

// How it is called, in the language of the program folder's "vyk.dyn", as the suite's
// console programs say it.
const char* usage_text(int language) {
    if (language == language_german)
        return "Aufruf: vykorvane [GTK-OPTIONEN]\n"
               "Startet das Pre- und Postprozessorfenster von vykorvane in seinem Programmverzeichnis: den "
               "Startdialog, oder die Begruessung des ersten Starts, solange dort \"vykenviro.dyn\" fehlt. Die "
               "Optionen des Toolkits (etwa --display=ANZEIGE) werden angenommen.\n";
    return "Usage: vykorvane [GTK-OPTIONS]\n"
           "Starts the pre- and postprocessor window of vykorvane in its program folder: the start dialog, or the "
           "first-start welcome while the folder holds no \"vykenviro.dyn\". The toolkit's own options (such as "
           "--display=DISPLAY) are taken.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Asked how it is called, it answers before it reserves the model's memory, opens
    // its log or looks for a display: the answer needs none of them.
    for (int k = 1; k < argc; ++k) {
        const std::string_view word = argv[k];
        if (word == "--help" || word == "-h") {
            const int language =
                dimension_file_language(platform::in_folder(platform::program_folder(), file_name::dimensions));
            std::fputs(usage_text(language), stdout);
            return 0;
        }
    }
    // Every settings file, log and working copy lives in the program folder; working
    // there means that a start from any other folder never touches the user's files.
    if (!platform::change_to_program_folder()) {
        std::fputs("vykorvane: cannot change into the program folder\n", stderr);
        return 1;
    }
    // Ending the program while an outside program runs ends that program's group too,
    // so no solver or mesher is left working for nobody.
    platform::install_child_termination();
    return run_vykorvane(argc, argv);
}
