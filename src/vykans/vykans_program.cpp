#include "vykans/vykans_program.h"

#include "vykans/ansys_command_file.h"
#include "vykans/ansys_import_files.h"

namespace vykans {

namespace {

const char abort_message[] = "\nProcess aborted because of errors in the original data!\n";

}  // namespace

int vykans_main(int argc, char** argv, std::FILE* console) {
    if (argc != 2) {
        std::fputs("\nMissing argument: This program expects a filepath (.ans-file) as the first argument.\n", console);
        return 1;
    }
    AnsysModel* model = new_ansys_model();
    AnsysLoads* loads = new_ansys_loads();

    int exit_code = 0;
    const int read = read_ansys_file(argv[1], model, loads, console);
    if (read == ansys_input_file_error) {
        exit_code = 1;
    } else if (read != 0) {
        // Nothing is written, so the files of an earlier run stay as they were.
        std::fputs(abort_message, console);
        exit_code = 1;
    } else {
        const int written = write_ansys_import_files(*model, *loads, std::string(), console);
        if (written == ansys_output_file_error) {
            exit_code = 1;
        } else if (written != 0) {
            std::fputs(abort_message, console);
            exit_code = 1;
        } else {
            std::fputs("\nProcess completed!\n", console);
        }
    }
    free_ansys_model(model);
    free_ansys_loads(loads);
    return exit_code;
}

}  // namespace vykans
