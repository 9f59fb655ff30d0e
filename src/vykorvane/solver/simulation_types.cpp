#include "vykorvane/solver/simulation_types.h"

#include "formats/result_kinds.h"
#include "platform/file_commands.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/project/project_folder.h"

#include <filesystem>
#include <string>
#include <system_error>

const SimulationType simulation_types[simulation_type_count] = {
    {simulation_linear_strength, nullptr, "Lineare Festigkeitsrechnung", "Linear strengh determination",
     "lineare Festigkeitsrechnung", "linear strengh determination"},
    {simulation_nonlinear_strength, "vyknl", "Nichtlineare Festigkeitsrechnung", "Nonlinear strengh determination",
     "nichtlineare Festigkeitsrechnung", "nonlinear strengh determination"},
    {simulation_free_vibration, "vykei", "Eigenschwingungsanalyse", "Free vibration analysis",
     "Eigenschwingungsanalyse", "free vibration analysis"},
    {simulation_static_temperature, "vykther", "Statische Temperaturanalyse", "Static temperaturanalysis",
     "statische Temperaturanalyse", "static temperaturanalysis"},
    {simulation_topology_optimisation, "vyktopo", nullptr, nullptr, "Topologie-Optimierung", "topology optimation"},
    {simulation_contact, "vykkon", nullptr, nullptr, "Kontaktberechnung", "contact simulation"},
};

namespace {

// The lists take German only for language 1; every other value is English.
const char* list_text(const char* german, const char* english) {
    if (!german || !english) return "";
    return g_language == language_german ? german : english;
}

int type_at(const std::vector<int>& offered, int index) {
    if (index < 0 || index >= static_cast<int>(offered.size())) return -1;
    return offered[static_cast<std::size_t>(index)];
}

}  // namespace

const SimulationType* find_simulation_type(int number) {
    if (number < 1 || number > simulation_type_count) return nullptr;
    return &simulation_types[number - 1];
}

bool simulation_type_available(int number) {
    const SimulationType* type = find_simulation_type(number);
    if (!type) return false;
    return !type->addon || has_environment_addon(type->addon) == 1;
}

std::vector<int> solver_page_simulation_types() {
    std::vector<int> offered;
    for (const SimulationType& type : simulation_types)
        if (type.question_german && simulation_type_available(type.number)) offered.push_back(type.number);
    return offered;
}

std::vector<int> dialog_simulation_types() {
    std::vector<int> offered;
    for (const SimulationType& type : simulation_types)
        if (simulation_type_available(type.number)) offered.push_back(type.number);
    return offered;
}

int simulation_type_for_question_entry(const std::vector<int>& offered, int entry) {
    if (entry == 0) return 0;
    return type_at(offered, entry - 1);
}

int simulation_type_for_dialog_entry(const std::vector<int>& offered, int entry) { return type_at(offered, entry); }

int dialog_entry_for_simulation_type(const std::vector<int>& offered, int type) {
    int count = 0;
    for (int number : offered)
        if (number >= 1 && number <= type) ++count;
    return count - 1;
}

const char* simulation_type_question_text(int type) {
    const SimulationType* row = find_simulation_type(type);
    return row ? list_text(row->question_german, row->question_english) : "";
}

const char* simulation_type_dialog_text(int type) {
    const SimulationType* row = find_simulation_type(type);
    return row ? list_text(row->dialog_german, row->dialog_english) : "";
}

int store_simulation_type(int type) {
    if (!find_simulation_type(type)) return 1;
    std::string old;
    // set_manage_value leaves a file without the key untouched: say so.
    if (get_manage_value("SIMCASE", old) != 0) return 2;
    return set_manage_value("SIMCASE", std::to_string(type)) == 2 ? 0 : 2;
}

namespace {

bool same_folder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

// The results of the project copied along, of every kind: a new home of another type
// starts without them. The logs stay, to be read.
bool delete_copied_results(const std::string& folder) {
    if (!platform::check_delete_folder(folder, platform::DeleteScope::project_folder).ok()) return false;
    return remove_result_files(folder, false);
}

}  // namespace

namespace {

// The type becomes the project's, and so do the result paths that depend on it: a
// free-vibration project finds its eigenfrequencies in its own folder.
int take_simulation_type(int type) {
    g_simulation_type = type;
    point_project_paths_at_folder();
    return store_simulation_type(type) == 0 ? 0 : 3;
}

}  // namespace

int apply_simulation_type(const std::string& chosen_folder, int type) {
    if (same_folder(chosen_folder, g_project_dir)) return take_simulation_type(type);
    if (chosen_folder.empty() || chosen_folder[0] != '/' || !platform::folder_exists(chosen_folder)) {
        // Shows error 3350 and changes nothing.
        set_project_folder(0, chosen_folder);
        return 1;
    }
    // The chosen folder's lock first: a folder another program has open keeps its
    // files, and the project's lock follows it there instead of being copied.
    std::string holder;
    const std::string refusal =
        project_lock_refusal(chosen_folder, take_target_project_lock(chosen_folder, holder), holder);
    if (!refusal.empty()) {
        report_refusal(refusal);
        return 1;
    }
    if (platform::folder_exists(g_project_dir)) {
        // A copy that fails (a full disk) is named with its file and the reason.
        const platform::CommandStatus copied =
            platform::copy_folder_files(g_project_dir, chosen_folder, project_lock_files());
        if (!copied.ok() || !delete_copied_results(chosen_folder)) {
            release_target_project_lock();
            report_refusal(std::string(in_language("Projekt kann nicht kopiert werden", "Cannot copy the project")) +
                           (copied.ok() ? std::string() : ": " + status_text(copied)));
            return 2;
        }
    }
    if (set_project_folder(0, chosen_folder) == 2) {
        release_target_project_lock();
        return 1;
    }
    // The folder is now the open project.
    move_project_lock_to_target();
    // Making the folder the project read its old SIMCASE: the choice wins.
    return take_simulation_type(type);
}
