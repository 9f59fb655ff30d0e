/*
 * Gathers the texts for the information panel from global state and the project's files.
 * read_project_information tests the open flag first and then fills each row from a source of its
 * own: the structure file's header, the assigned material looked up in the database, and the
 * presence of a results file. A source that cannot be read turns only its own rows into "?" or
 * "--", so one missing file leaves the rest usable. The path table and g_simulation_type must
 * already match g_project_dir at the call.
 */
#include "vykorvane/shell/project_information.h"

#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "formats/material_assignment_file.h"
#include "formats/material_index_file.h"
#include "formats/structure_file.h"
#include "formats/text_lines.h"

const char* const material_database_file = "../../data/vykmat.csv";

namespace {

// The simulation type decides which entry of the path table marks its results. A negative slot
// counts as no marker, and testing it first keeps it from indexing the table. Only the presence of
// the file counts, not its content.
std::string results_text() {
    const int slot = results_marker_slot(g_simulation_type);
    if (slot >= 0 && platform::file_exists(g_project_paths[slot])) return in_language("vorhanden", "existing");
    return "--";
}

}  // namespace

const char* simulation_type_name(int type) {
    switch (static_cast<SimulationCase>(type)) {
    case simulation_linear_strength: return in_language("Lineare Festigkeitsrechnung", "Linear strength determination");
    case simulation_nonlinear_strength:
        return in_language("Nichtlineare Festigkeitsrechnung", "Nonlinear strength determination");
    case simulation_free_vibration: return in_language("Eigenschwingungsanalyse", "Free vibriation analysis");
    case simulation_static_temperature:
        return in_language("Statische Temperaturanalyse", "Static temperature analysis");
    case simulation_topology_optimisation: return in_language("Topologie-Optimierung", "Topology optimization");
    case simulation_contact: return in_language("Kontaktberechnung", "Contact simulation");
    case simulation_not_chosen: return "";
    }
    // A number that is no simulation type.
    return "";
}

// Joins two files by a number: with "17.csv" in the first assignment row, record 17 of the
// database gives the name. Later rows are not looked at, so a structure with several materials
// still shows one.
std::string first_assigned_material_name(const std::string& assignment_file, const std::string& database_file) {
    // The first row's material file names a database material by its number ("17.csv").
    const ReadResult<MaterialAssignmentFile> assignment = read_material_assignment_file(assignment_file);
    long number = 0;
    // The order of these tests matters: front() may be called only once the read has succeeded and
    // the list is known to hold a row.
    if (!assignment || assignment->lines.empty() ||
        !database_material_number(assignment->lines.front().material_file, number))
        return "?";
    const ReadResult<MaterialIndex> index = read_material_index(database_file);
    if (!index) return "?";
    const MaterialIndexRecord* record = index->find(number);
    if (!record) return "?";
    // A record too short for its name gives no name.
    const std::string& name = g_language == language_german ? record->german_name : record->english_name;
    return name.empty() ? "?" : name;
}

ProjectInformation read_project_information() {
    ProjectInformation info;
    info.analysis = simulation_type_name(g_simulation_type);
    // Close leaves the folder and the path table as they were, so only the open flag
    // tells that the folder is no project any more: nothing of its files is shown.
    if (g_project_open != flag_on) {
        info.folder = in_language("Keine Projektmappe geoeffnet", "No project opened");
        info.node_count = info.element_count = info.material = "?";
        info.results = "--";
        return info;
    }
    info.folder = g_project_dir;

    // Both counts come from one header, so they are known or unknown together. They are what the
    // file declares; nothing is counted here.
    const ReadResult<StructureHeaderLine> header = read_structure_header(g_project_paths[path_structure]);
    if (header) {
        info.node_count = std::to_string(header->header.node_count);
        info.element_count = std::to_string(header->header.element_count);
    } else {
        info.node_count = info.element_count = "?";
    }
    // The open flag does not itself promise a folder name. With g_project_dir empty, neither the
    // assignment file nor the picture below is looked for.
    info.material = g_project_dir.empty()
        ? "?"
        : first_assigned_material_name(project_file(file_name::material_assignment), material_database_file);
    info.results = results_text();
    if (!g_project_dir.empty() && platform::file_exists(project_file("model.bmp")))
        info.picture = project_file("model.bmp");
    return info;
}
