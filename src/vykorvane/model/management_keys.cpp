#include "vykorvane/model/management_keys.h"

#include "formats/project_file_names.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"

#include <cerrno>
#include <cstdio>

ManageSettings g_manage_settings;

std::string management_file_path() { return project_file(file_name::management); }

int get_manage_value(const std::string& key, std::string& value) {
    const ReadResult<ManagementFile> file = load_management_file(management_file_path());
    if (!file) {
        std::fputs("Kann vykmanage.txt nicht oeffnen!\n", stdout);
        std::fflush(stdout);
        return 1;
    }
    const ReadResult<std::string> found = management_value(*file, key);
    if (!found) return 2;
    value = *found;
    return 0;
}

int set_manage_value(const std::string& key, const std::string& value) {
    const std::string path = management_file_path();
    ReadResult<ManagementFile> file = load_management_file(path);
    if (!file) return 1;
    // Nothing replaced: the file stays exactly as it was.
    if (!set_management_value(*file, key, value)) return 2;
    if (!save_management_file(path, *file, project_file(file_name::management_put_temporary))) {
        // The file keeps its old value; the box names it and the reason.
        const int error = errno;
        log_message(4440, 4450);
        show_error_message(3230, write_failure_text(path, error));
        errno = error;  // for the caller's own message
        return 3;
    }
    return 2;
}

int read_manage_global_keys() {
    const ReadResult<ManagementFile> file = load_management_file(g_project_paths[path_management]);
    if (file) take_manage_global_keys(*file, g_manage_settings);
    return 0;
}

int read_manage_solver_keys() {
    const ReadResult<ManagementFile> file = load_management_file(g_project_paths[path_management]);
    if (file) take_manage_solver_keys(*file, g_manage_settings);
    return 0;
}

int rewrite_manage_file() {
    read_manage_global_keys();
    g_manage_settings.SIMCASE = 1;
    return write_manage_file();
}

int write_manage_header(std::string& out) {
    append_manage_header(out);
    return 0;
}

int write_manage_global_section(std::string& out) {
    append_manage_global_section(out, g_manage_settings);
    return 0;
}

int write_manage_solver_section(std::string& out) {
    append_manage_solver_section(out, g_manage_settings);
    return 0;
}

int write_manage_stress_section(std::string& out) {
    append_manage_stress_section(out, g_manage_settings);
    return 0;
}

int write_manage_end(std::string& out) {
    append_manage_end(out);
    return 0;
}

int write_manage_file() {
    const std::string& path = g_project_paths[path_management];
    if (save_management_text(path, short_manage_layout(g_manage_settings))) return 0;
    const int error = errno;
    show_write_failure(path, error);
    errno = error;  // for the caller's own message
    return 1;
}
