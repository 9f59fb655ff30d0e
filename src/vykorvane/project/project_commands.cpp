#include "vykorvane/project/project_commands.h"

#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/project/project_upgrade.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/view/camera.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool same_folder(const std::string& a, const std::string& b) {
    const std::string ra = platform::resolved_path(a);
    return !ra.empty() && ra == platform::resolved_path(b);
}

bool has_entries(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    return !ec && it != fs::directory_iterator();
}

SaveTargetCheck refused(const char* german, const char* english) {
    return {SaveTargetKind::refused, in_language(german, english)};
}

}  // namespace

void close_project() {
    const UserInterface& ui = user_interface();
    ui.remove_project_pages();
    alloc_scene_memory(1);
    reset_camera();
    ui.reset_zoom();
    reset_scene_state(ProjectReset::close);

    std::string value;
    g_flag_randstart = read_environment_flag("FLAG", "RANDSTART", value) == 0 ? std::atoi(value.c_str()) : 0;

    ui.redraw_main_view();
    ui.push_path_status_text(in_language("Projektmappe geschlossen", "Project closed"));
    ui.push_status_text(" ");
    // The loaded state is already cleared, so the log stays in the working directory.
    cleanup_work_dir();
    release_project_lock();
}

int project_file_count() {
    std::error_code ec;
    int count = 0;
    const std::vector<std::string>& locks = project_lock_files();
    for (const auto& entry : fs::directory_iterator(g_project_dir, ec))
        if (entry.is_regular_file(ec) &&
            std::find(locks.begin(), locks.end(), entry.path().filename().string()) == locks.end())
            ++count;
    return count;
}

std::string remove_project_data_question() {
    return std::string(in_language("Alle Dateien der Projektmappe\n", "Every file of the project folder\n")) +
        g_project_dir + "\n" + in_language("werden geloescht (", "will be deleted (") +
        std::to_string(project_file_count()) + in_language(" Dateien). Fortfahren?", " files). Go on?");
}

SaveTargetCheck check_save_project_as_target(const std::string& chosen) {
    const std::string target = normalized_folder(chosen);
    if (g_project_dir.empty() || !platform::folder_exists(g_project_dir))
        return refused("Keine Projektmappe zum Speichern vorhanden", "There is no project folder to save");
    if (target.empty() || target[0] != '/' || !platform::folder_exists(target))
        return refused("Das gewaehlte Verzeichnis ist nicht existent!", "The choosen folder does not exist!");
    // Emptying the target would delete the project before it is copied.
    if (same_folder(target, g_project_dir))
        return refused("Das gewaehlte Verzeichnis ist die aktuelle Projektmappe!",
                       "The choosen folder is the current project folder!");
    if (same_folder(target, platform::program_folder()))
        return refused("Das Programmverzeichnis kann keine Projektmappe sein",
                       "The program folder cannot be a project folder");
    // A folder that another program has open is never emptied nor written into; this
    // is told before anyone is asked whether its files may go.
    std::string holder;
    const std::string lock_refusal = project_lock_refusal(target, probe_project_lock(target, holder), holder);
    if (!lock_refusal.empty()) return {SaveTargetKind::refused, lock_refusal};
    const bool empty = !has_entries(target);
    if (!empty) {
        const platform::CommandStatus guard =
            platform::check_delete_folder(target, platform::DeleteScope::project_folder);
        if (!guard.ok()) return {SaveTargetKind::refused, status_text(guard)};
    }
    if (!platform::folder_is_writable(target))
        return {SaveTargetKind::refused,
                std::string(in_language("Das gewaehlte Verzeichnis ist nicht beschreibbar: ",
                                        "The choosen folder cannot be written: ")) +
                    target};
    return {empty ? SaveTargetKind::empty : SaveTargetKind::has_files, {}};
}

int save_project_as(const std::string& chosen, bool delete_target_files) {
    const std::string target = normalized_folder(chosen);
    const SaveTargetCheck check = check_save_project_as_target(target);
    if (check.kind == SaveTargetKind::refused) {
        report_refusal(check.message);
        return 1;
    }
    if (check.kind == SaveTargetKind::has_files && !delete_target_files) {
        report_refusal(
            in_language("Das gewaehlte Verzeichnis enthaelt Dateien!", "The choosen folder contains files!"));
        return 1;
    }
    // The target's lock first: from here on no other program opens the folder, and
    // one that has it open keeps its files.
    std::string holder;
    const std::string lock_refusal = project_lock_refusal(target, take_target_project_lock(target, holder), holder);
    if (!lock_refusal.empty()) {
        report_refusal(lock_refusal);
        return 1;
    }
    if (check.kind == SaveTargetKind::has_files) {
        const platform::CommandStatus deleted =
            platform::delete_folder_files(target, platform::DeleteScope::project_folder, project_lock_files());
        if (!deleted.ok()) {
            release_target_project_lock();
            report_refusal(status_text(deleted));
            return deleted.result == platform::CommandResult::refused ? 1 : 2;
        }
    }
    // The locks stay with their folders: a copied lock would name this program in a
    // folder it does not hold.
    const platform::CommandStatus copied = platform::copy_folder_files(g_project_dir, target, project_lock_files());
    if (!copied.ok()) {
        // The project stays where its files are.
        release_target_project_lock();
        report_refusal(status_text(copied));
        return 2;
    }

    g_project_dir = target;
    // The lock follows the open project; a closed one's copy is not held.
    if (g_project_open == flag_on)
        move_project_lock_to_target();
    else
        release_target_project_lock();
    const std::string shown = std::string(in_language("Projektverzeichnis: ", "Project directory: ")) + target;
    user_interface().push_path_status_text(shown.c_str());
    write_environment_key("WORKPATH", target);
    point_project_paths_at_folder();
    return 0;
}

int remove_project_data() {
    if (g_project_open != flag_on) {
        report_refusal(in_language("Keine Projektmappe geoeffnet", "No project opened"));
        return 1;
    }
    const platform::CommandStatus guard =
        platform::check_delete_folder(g_project_dir, platform::DeleteScope::project_folder);
    if (!guard.ok()) {
        report_refusal(status_text(guard));
        return 1;
    }
    // A folder that cannot be written keeps every file: the delete would fail on the
    // first one, and the fresh management file could not be written either.
    if (!platform::folder_is_writable(g_project_dir)) {
        report_refusal(std::string(in_language("Projektdaten nicht geloescht, die Projektmappe ist nicht "
                                               "beschreibbar: ",
                                               "Project data not removed, the project folder cannot be written: ")) +
                       g_project_dir);
        return 1;
    }
    const platform::CommandStatus deleted =
        platform::delete_folder_files(g_project_dir, platform::DeleteScope::project_folder, project_lock_files());
    if (!deleted.ok()) {
        // The model stays as it is and the message stays on the status bar.
        report_refusal(status_text(deleted));
        return 2;
    }

    const UserInterface& ui = user_interface();
    reset_scene_state(ProjectReset::remove_data);
    cleanup_work_dir();
    for (std::int32_t& flag : g_condition_read_flags) flag = 0;
    alloc_scene_memory(1);
    reset_camera();
    ui.reset_zoom();
    upgrade_project_files();
    ui.push_status_text(" ");
    return 0;
}
