#include "vykorvane/solver/run_support.h"

#include "platform/input_file.h"

#include "formats/project_file_names.h"
#include "formats/state_files.h"
#include "platform/file_commands.h"
#include "platform/process.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/outside_runs.h"
#include "formats/text_lines.h"
#include "vykorvane/model/user_interface.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace solver_run_support {

std::string say(const char* german, const char* english) { return say(std::string(in_language(german, english))); }

std::string say(const std::string& text) {
    user_interface().push_status_text(text.c_str());
    return text;
}

bool copy_between(const std::string& from_folder, const std::string& to_folder, const std::string& name) {
    return platform::copy_file(platform::in_folder(from_folder, name), platform::in_folder(to_folder, name)).ok();
}

std::string copy_back_as_set(const std::string& working_folder, const std::string& project_folder,
                             const std::vector<std::string>& names, bool results) {
    std::string failed_name;
    if (platform::copy_file_set(working_folder, project_folder, names, failed_name,
                                results ? file_name::results_incomplete : "")
            .ok())
        return {};
    return failed_name.empty() ? std::string("?") : failed_name;
}

namespace {

bool is_material_file(const fs::directory_entry& entry) {
    std::error_code ec;
    const std::string name = entry.path().filename().string();
    return entry.is_regular_file(ec) && name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0;
}

}  // namespace

bool copy_material_files(const std::string& project_folder, const std::string& working_folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(project_folder, ec)) {
        if (!is_material_file(entry)) continue;
        if (!copy_between(project_folder, working_folder, entry.path().filename().string())) return false;
    }
    return !ec;
}

void delete_working_files(const std::string& working_folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) platform::delete_file(platform::in_folder(working_folder, name));
}

void delete_project_binary_twins(const std::string& project_folder) {
    for (const char* name : {file_name::displacements_binary})
        platform::delete_file(platform::in_folder(project_folder, name));
}

void delete_working_material_files(const std::string& working_folder, const std::string& project_folder) {
    // Every material file goes in the program folder; a working folder chosen by the
    // caller loses only the project's own material files, by name.
    if (platform::check_delete_folder(working_folder, platform::DeleteScope::working_directory).ok()) {
        platform::delete_files_with_extension(working_folder, "csv", platform::DeleteScope::working_directory);
        return;
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(project_folder, ec))
        if (is_material_file(entry))
            platform::delete_file(platform::in_folder(working_folder, entry.path().filename().string()));
}

std::string first_failure_line(const std::string& path) {
    FILE* in = platform::open_input_file(path, "r");
    if (!in) return {};
    std::string line, found;
    while (read_text_line(in, line)) {
        if (!contains(line, "###")) continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        found = line;
        break;
    }
    std::fclose(in);
    return found;
}

std::string program_name(const std::string& program) { return fs::path(program).filename().string(); }

std::string run_and_judge(const std::string& program, const std::vector<std::string>& args,
                          const std::string& working_folder, const std::string& log_name,
                          const std::vector<std::string>& results, bool& cancelled) {
    const std::string name = program_name(program);
    platform::ProgramRun run;
    run.program = program;
    run.args = args;
    run.working_folder = working_folder;
    const int status = run_outside_program(run, platform::in_folder(working_folder, log_name));
    cancelled = status == platform::program_cancelled;
    if (cancelled) return cancelled_run_text(name);
    if (status == platform::program_folder_busy) return busy_folder_text(name, working_folder);
    if (status == platform::program_not_started)
        return std::string(in_language("Programm ", "Cannot start ")) + program +
            in_language(" kann nicht gestartet werden", "");
    // The program's own "###" line says why far better than its status does.
    const std::string failure = first_failure_line(platform::in_folder(working_folder, log_name));
    if (!failure.empty()) return name + ": " + failure;
    if (status != 0) return name + in_language(" endete mit Status ", " ended with status ") + std::to_string(status);
    for (const std::string& result : results) {
        if (!platform::file_exists(platform::in_folder(working_folder, result)))
            return name + in_language(" hat keine Datei ", " wrote no ") + result + in_language(" geschrieben", "");
    }
    return {};
}

}  // namespace solver_run_support
