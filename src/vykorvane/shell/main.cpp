#include "platform/process.h"
#include "platform/program_folder.h"
#include "vykorvane/shell/startup.h"

#include <cstdio>

int main(int argc, char** argv) {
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
