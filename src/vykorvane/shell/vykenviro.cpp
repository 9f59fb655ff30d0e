// Prepares the environment file of a fresh installation so that the first start goes
// straight to the start dialog: when the program folder holds no "vykenviro.dyn"
// yet, it writes the default file with WORKPATH at the given folder (by default the
// installation's examples folder), so that New and Open begin there. The
// free-vibration add-on that the installation ships is named in an ADDONS line, so
// that its simulation type is offered. An existing file is left untouched.
//
//   vykenviro [FOLDER]
#include <cerrno>
#include <cstdio>
#include <string>

#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "formats/environment_file.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fputs("usage: vykenviro [FOLDER]\n", stderr);
        return 2;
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
    EnvironmentFile file = parse_environment_file(installation_environment_text(g_language), file_name::environment);
    set_environment_key(file, "WORKPATH", folder);
    if (!save_environment_file(file_name::environment, file, file_name::environment_temporary)) {
        std::fprintf(stderr, "vykenviro: cannot write vykenviro.dyn: %s\n", error_reason(errno).c_str());
        return 1;
    }
    std::printf("vykenviro: wrote vykenviro.dyn with WORKPATH %s\n", folder.c_str());
    return 0;
}
