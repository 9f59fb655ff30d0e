#include "vykans/vykans_program.h"

#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "vykans/ansys_command_file.h"
#include "vykans/ansys_import_files.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace vykans {

namespace {

const char abort_message[] = "\nProcess aborted because of errors in the original data!\n";

// The console and the log "vykans.log" as one stream: the log holds what the console
// shows, for the window that ran the program and for the engineer afterwards.
struct Tee {
    std::FILE* console;
    std::FILE* log;
};

ssize_t tee_write(void* cookie, const char* buffer, std::size_t size) {
    const Tee* tee = static_cast<const Tee*>(cookie);
    std::fwrite(buffer, 1, size, tee->console);
    std::fwrite(buffer, 1, size, tee->log);
    return static_cast<ssize_t>(size);
}

int tee_close(void* cookie) {
    const Tee* tee = static_cast<const Tee*>(cookie);
    std::fflush(tee->console);
    return std::fclose(tee->log);
}

int convert(const char* path, std::FILE* out) {
    AnsysModel* model = new_ansys_model();
    AnsysLoads* loads = new_ansys_loads();
    int exit_code = 0;
    const int read = read_ansys_file(path, model, loads, out);
    if (read == ansys_input_file_error) {
        exit_code = 1;
    } else if (read != 0) {
        // Nothing is written, so the files of an earlier run stay as they were.
        std::fputs(abort_message, out);
        exit_code = 1;
    } else {
        const int written = write_ansys_import_files(*model, *loads, std::string(), out);
        if (written == ansys_output_file_error) {
            exit_code = 1;
        } else if (written != 0) {
            std::fputs(abort_message, out);
            exit_code = 1;
        } else if (g_read_warnings != 0 || g_write_warnings != 0) {
            // Converted without the commands named above: never taken for the whole file.
            std::fputs("\nProcess finished with warnings!\n", out);
        } else {
            std::fputs("\nProcess completed!\n", out);
        }
    }
    free_ansys_model(model);
    free_ansys_loads(loads);
    return exit_code;
}

}  // namespace

int vykans_main(int argc, char** argv, std::FILE* console) {
    if (argc != 2) {
        std::fputs("\nMissing argument: This program expects a filepath (.ans-file) as the first argument.\n", console);
        return 1;
    }
    Tee tee{console, std::fopen(file_name::vykans_log, "w")};
    if (!tee.log) {
        const std::string reason = error_reason(errno);
        std::fprintf(console, "\nFile error: Error while opening output file %s (%s).\n", file_name::vykans_log,
                     reason.c_str());
        return 1;
    }
    std::FILE* out = fopencookie(&tee, "w", cookie_io_functions_t{nullptr, tee_write, nullptr, tee_close});
    if (!out) {
        std::fclose(tee.log);
        return convert(argv[1], console);
    }
    const int exit_code = convert(argv[1], out);
    std::fclose(out);
    return exit_code;
}

}  // namespace vykans
