#include "vykorvane/project/project_folder.h"

#include "formats/project_file_names.h"
#include "formats/result_kinds.h"
#include "formats/state_files.h"
#include "formats/text_lines.h"
#include "platform/file_commands.h"
#include "platform/process.h"
#include "platform/lock_file.h"
#include "platform/program_folder.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_upgrade.h"
#include "vykorvane/project/structure_reload.h"
#include "vykorvane/view/surface_model.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

const char* const work_dir_cleanup_extensions[15] = {"log", "txt", "csv", "stl", "stp", "bdf", "inp", "ans",
                                                     "bny", "dxf", "nas", "old", "out", "cos", "in"};

namespace {

constexpr const char* log_file_name = file_name::program_log;

bool is_program_folder(const std::string& folder) {
    const std::string program = platform::resolved_path(platform::program_folder());
    return !program.empty() && platform::resolved_path(folder) == program;
}

// 0 empty, 1 at least one entry, -1 the folder cannot be listed.
int folder_entry_state(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return -1;
    return it == fs::directory_iterator() ? 0 : 1;
}

int read_flag_or(const char* name, int missing) {
    std::string value;
    if (read_environment_flag("FLAG", name, value) != 0) return missing;
    return std::atoi(value.c_str());
}

// A run's results whose copy into the project was cut off (the program was killed
// between two renames) left the files of the results before it moved aside, not
// deleted: they are put back, so that the project shows whole results again, those of
// the run before, and the user is told that the last run's are gone. A set that cannot
// be put back whole stays marked; the postprocessor then says so.
void put_back_cut_results(const std::string& folder) {
    if (platform::restore_cut_file_set(folder, file_name::results_incomplete) != platform::CutFileSet::restored) return;
    const char* text = in_language(
        "Das Kopieren der Ergebnisse der letzten Berechnung ins Projekt wurde unterbrochen. Die Ergebnisse der "
        "Berechnung davor wurden wiederhergestellt; fuer neue Ergebnisse bitte erneut rechnen.",
        "The copy of the last run's results into the project was cut off. The results of the run before it were "
        "put back; please run the solver again for new results.");
    if (g_log_file) std::fprintf(g_log_file, "%s\n", text);
    user_interface().show_message_box(MessageBoxKind::warning, in_language("Warnung", "warning"), text);
}

}  // namespace

void report_refusal(const std::string& text) {
    std::fprintf(stderr, "vykorvane: %s\n", text.c_str());
    user_interface().push_status_text(text.c_str());
}

const std::string& status_text(const platform::CommandStatus& status) {
    return status.text(g_language == language_german ? platform::Language::german : platform::Language::english);
}

bool in_working_directory() { return is_program_folder(platform::current_folder()); }

std::string project_folder_refusal(int kind, const std::string& chosen) {
    const std::string folder = normalized_folder(chosen);
    // The program folder is the working directory: every clean-up would empty it.
    if (is_program_folder(folder))
        return in_language("Das Programmverzeichnis kann keine Projektmappe sein",
                           "The program folder cannot be a project folder");
    // Every project command writes into the folder (the management file at least):
    // one that cannot be written is refused before anything says done.
    if (kind == 1 && !platform::folder_is_writable(folder))
        return std::string(
                   in_language("Die Projektmappe ist nicht beschreibbar: ", "The project folder cannot be written: ")) +
            folder;
    return {};
}

bool holds_project_files(const std::string& folder) {
    return platform::file_exists(platform::in_folder(folder, file_name::structure)) ||
        platform::file_exists(platform::in_folder(folder, file_name::management));
}

int set_project_folder(int kind, const std::string& chosen) {
    const std::string folder = normalized_folder(chosen);
    if (folder.empty() || folder[0] != '/' || !platform::folder_exists(folder)) {
        show_error_message(3350);
        return 2;
    }
    const std::string refusal = project_folder_refusal(kind, folder);
    if (!refusal.empty()) {
        report_refusal(refusal);
        return 2;
    }
    if (kind == 1) {
        const int state = folder_entry_state(folder);
        if (state < 0) {
            show_error_message(3350);
            return 2;
        }
        return state;
    }

    write_environment_key("WORKPATH", folder);
    // A write that was interrupted (the program ended, the disk ran full) leaves its
    // "<file>.tmp" behind; it is never part of the project. Both the clean-up and the
    // putting back of a cut result set write in the folder: the project information
    // looks into any folder, and one that another program has open (its run may be
    // copying back right now) is left as it is.
    std::string holder;
    if (kind != 2 || probe_project_lock(folder, holder) != ProjectLock::held) {
        put_back_cut_results(folder);
        const platform::CommandStatus cleaned =
            platform::remove_stale_temporaries(folder, file_name::results_incomplete);
        if (!cleaned.ok()) report_refusal(status_text(cleaned));
    }
    g_project_dir = folder;
    g_project_open = flag_on;
    g_project_dir_chosen = flag_on;

    int result = 0;
    if (platform::file_exists(management_file_path())) {
        std::string value;
        const int found = get_manage_value("SIMCASE", value);
        int type = 0;
        // The type is the folder's own: a file without a usable SIMCASE (0 included)
        // leaves the project without a type, so the solver page asks for one instead
        // of running the previous project's analysis.
        if (found == 1) {
            g_simulation_type = simulation_linear_strength;
        } else if (found == 0 && parse_int32(value, type) && type >= 1 && type <= 6) {
            g_simulation_type = type;
        } else {
            g_simulation_type = simulation_not_chosen;
        }
    } else if (kind == 2) {
        result = 1;
    }
    point_project_paths_at_folder();
    g_project_dir_chosen = flag_on;
    // The conditions and load cases are this folder's from now on.
    reset_condition_state();
    return result;
}

int load_project_structure() {
    const UserInterface& ui = user_interface();
    const std::string shown = std::string(in_language("Projektverzeichnis: ", "Project directory: ")) + g_project_dir;
    ui.push_path_status_text(shown.c_str());

    // Stale working copies would be taken by the next outside program.
    if (in_working_directory()) {
        for (const char* name : {file_name::structure, file_name::constraints, file_name::solver_parameters,
                                 file_name::surface_loads, file_name::thermal_conditions})
            platform::delete_file(name);
    }

    g_project_paths[path_structure] = project_file(file_name::structure);
    g_stl_path = project_file(file_name::stl_geometry);

    std::string value;
    if (read_environment_flag("FLAG", "RANDSTART", value) == 0) g_flag_randstart = std::atoi(value.c_str());
    g_flag_nodepick = read_flag_or("NODEPICK", 0);

    const int result = reload_structure();
    if (result == structure_file_missing) {
        upgrade_project_files();
        // Imported geometry that is not meshed yet is what the project shows, at its
        // first opening as at any later one.
        const std::string geometry = project_file(file_name::stl_structure);
        if (platform::file_exists(geometry)) {
            g_project_paths[path_stl_structure] = geometry;
            g_view_rotation[0] = g_view_rotation[1] = g_view_rotation[2] = 0.0;
            g_zoom_step = 1;
            reload_geometry_file();
        }
        ui.redraw_main_view();
        return 1;
    }
    // A new project is looked at from the front.
    g_view_rotation[0] = g_view_rotation[1] = g_view_rotation[2] = 0.0;
    g_zoom_step = 1;

    // A volume model may start in its surface view; without volume elements the
    // whole model is drawn.
    if (result == 0 && g_flag_randstart == flag_on) switch_surface_set();

    ui.redraw_main_view();
    return 0;
}

namespace {

platform::LockFile g_project_lock;
std::string g_locked_folder;
// The lock of the folder that Save project as copies into, until the project moves.
platform::LockFile g_target_lock;
std::string g_target_folder;
platform::LockFile::Failure g_lock_failure = platform::LockFile::Failure::none;
int g_lock_failure_errno = 0;
unsigned g_lock_failure_owner = 0;

// The lock of `folder` into `lock`, as the project lock states it.
ProjectLock take_lock(platform::LockFile& lock, const std::string& folder, std::string& holder) {
    const platform::LockFile::State state = lock.take(folder, file_name::project_lock);
    holder = lock.holder();
    switch (state) {
    case platform::LockFile::State::taken: return ProjectLock::taken;
    case platform::LockFile::State::taken_over: return ProjectLock::taken_over;
    case platform::LockFile::State::held: return ProjectLock::held;
    default:
        g_lock_failure = lock.failure();
        g_lock_failure_errno = lock.failure_errno();
        g_lock_failure_owner = lock.failure_owner();
        return ProjectLock::unavailable;
    }
}

}  // namespace

ProjectLock take_project_lock(const std::string& folder, std::string& holder) {
    holder.clear();
    if (g_project_lock.held_here() && g_locked_folder == folder) return ProjectLock::taken;
    release_project_lock();
    const ProjectLock state = take_lock(g_project_lock, folder, holder);
    if (g_project_lock.held_here()) {
        g_locked_folder = folder;
        platform::hand_down_to_programs(g_project_lock.descriptor());
    }
    return state;
}

void release_project_lock() {
    if (!g_project_lock.held_here()) return;
    platform::stop_handing_down(g_project_lock.descriptor());
    g_project_lock.release(true);
    g_locked_folder.clear();
}

std::string project_lock_failure() {
    return platform::LockFile::failure_text(g_lock_failure, g_lock_failure_errno, g_lock_failure_owner,
                                            file_name::project_lock, g_language == language_german);
}

bool project_lock_in_the_way() {
    return g_lock_failure == platform::LockFile::Failure::not_a_plain_file ||
        g_lock_failure == platform::LockFile::Failure::foreign_owner;
}

ProjectLock take_target_project_lock(const std::string& folder, std::string& holder) {
    holder.clear();
    release_target_project_lock();
    const ProjectLock state = take_lock(g_target_lock, folder, holder);
    if (g_target_lock.held_here()) g_target_folder = folder;
    return state;
}

void move_project_lock_to_target() {
    release_project_lock();
    if (!g_target_lock.held_here()) return;
    g_project_lock = std::move(g_target_lock);
    g_locked_folder = g_target_folder;
    g_target_folder.clear();
    platform::hand_down_to_programs(g_project_lock.descriptor());
}

void release_target_project_lock() {
    g_target_lock.release(true);
    g_target_folder.clear();
}

std::string project_lock_refusal(const std::string& target, ProjectLock lock, const std::string& holder) {
    if (lock == ProjectLock::held)
        return std::string(in_language("Das gewaehlte Verzeichnis ", "The choosen folder ")) + target +
            in_language(" ist in einem anderen vykorvane geoeffnet (Rechner und Prozess: ",
                        " is open in another vykorvane (host and process: ") +
            (holder.empty() ? std::string("?") : holder) + ")";
    if (lock == ProjectLock::unavailable)
        return std::string(in_language("Das gewaehlte Verzeichnis ", "The choosen folder ")) + target +
            in_language(" kann nicht gesperrt werden: ", " cannot be locked: ") + project_lock_failure();
    return {};
}

ProjectLock probe_project_lock(const std::string& folder, std::string& holder) {
    switch (platform::LockFile::probe(folder, file_name::project_lock, holder)) {
    case platform::LockFile::State::held: return ProjectLock::held;
    case platform::LockFile::State::unavailable:
        g_lock_failure = platform::LockFile::Failure::not_a_plain_file;
        g_lock_failure_errno = 0;
        return ProjectLock::unavailable;
    default: return ProjectLock::taken;
    }
}

const std::vector<std::string>& project_lock_files() {
    static const std::vector<std::string> names = {file_name::project_lock, file_name::run_lock};
    return names;
}

bool clear_working_project_files(const std::string& folder) {
    // A project kept in the working folder itself keeps its files.
    if (!g_project_dir.empty() && platform::resolved_path(folder) == platform::resolved_path(g_project_dir))
        return true;
    platform::LockFile lock;
    if (take_run_lock(lock, folder) != 0) return false;
    namespace n = file_name;
    for (const char* name : {n::structure,           n::constraints,
                             n::solver_parameters,   n::old_solver_parameters,
                             n::surface_loads,       n::stl_structure,
                             n::superelements,       n::previous_mesh,
                             n::mapped_mesher_input, n::material_assignment,
                             n::management,          n::element_parameters,
                             n::thermal_conditions,  n::load_case_combinations,
                             n::abaqus_deck,         n::ansys_deck,
                             n::nastran_deck,        n::cosmos_deck,
                             n::dxf_drawing,         n::mesher_geometry})
        platform::delete_file(platform::in_folder(folder, name));
    // Results of every kind; a run's log stays until the run of its program starts anew.
    remove_result_files(folder, false);
    // Material files have names of their own: every ".csv" goes, and only in the
    // program folder may a delete go by extension; another folder keeps its files.
    if (platform::check_delete_folder(folder, platform::DeleteScope::working_directory).ok())
        platform::delete_files_with_extension(folder, "csv", platform::DeleteScope::working_directory);
    platform::remove_stale_temporaries(folder);
    lock.release(true);
    return true;
}

int cleanup_work_dir() {
    const std::string here = platform::current_folder();
    if (!is_program_folder(here)) {
        report_refusal(std::string(in_language("Das Arbeitsverzeichnis ist das Programmverzeichnis, nicht ",
                                               "the working directory is the program folder, not ")) +
                       here + in_language(": nichts wurde aufgeraeumt", ": nothing was cleaned up"));
        return 1;
    }
    close_program_log();

    // Only a run with a loaded structure leaves its log in the project folder.
    if (g_structure_loaded == flag_on && platform::folder_exists(g_project_dir) && !is_program_folder(g_project_dir))
        platform::copy_file(log_file_name, project_file(log_file_name));

    for (const char* extension : work_dir_cleanup_extensions) {
        const platform::CommandStatus status =
            platform::delete_files_with_extension(here, extension, platform::DeleteScope::working_directory);
        if (!status.ok()) report_refusal(status_text(status));
    }
    platform::delete_file(file_name::solver_settings);

    g_log_file = std::fopen(log_file_name, "w+");
    if (!g_log_file) return 2;
    std::rewind(g_log_file);
    log_message(0, 4000);
    return 0;
}

std::string read_workpath_folder() {
    std::string folder;
    if (const ReadResult<EnvironmentFile> file = load_environment_file(file_name::environment))
        folder = environment_workpath(*file).value_or(std::string());
    if (!folder.empty() && folder[0] == '/' && platform::folder_exists(folder)) return normalized_folder(folder);
    return platform::home_folder();
}
