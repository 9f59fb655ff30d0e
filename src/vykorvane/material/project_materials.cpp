/*
 * Connects the material tables to the running program by handing its globals (project folder,
 * language, array limits, loaded structure) to the functions that do the reading, adding and
 * sorting. Reading, adding and saving all work on the one assignment table in the shared
 * MaterialSession. The sort mode and the element mix state live in globals, so they outlast each
 * call.
 */
#include "vykorvane/material/project_materials.h"

#include <cerrno>
#include <cstdio>

#include "formats/element_types.h"
#include "formats/project_file_names.h"
#include "platform/atomic_file.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/surface_model.h"

// The session is created at the first call and lives until the program ends; every caller gets a
// reference to the same object.
MaterialSession& material_session() {
    static MaterialSession session;
    return session;
}

int read_project_materials() {
    MaterialSession& s = material_session();
    ReadResult<std::vector<MaterialEntry>> database = read_material_database(s.data_folder, g_language);
    // Stands in for a database that cannot be read, so the project's own table is still read.
    const std::vector<MaterialEntry> none;
    // Three rows of the allocated size stay unused, the same margin as in add_material_assignment:
    // a MAXNEG of 100 allows 97 rows.
    const long max_rows = static_cast<long>(allocated_limits().MAXNEG) - 3;
    const ProjectMaterialsRead read = read_project_materials_at(
        project_file(file_name::material_assignment), database ? *database : none, g_language, max_rows, s.assignments);
    if (read.error_box) show_error_message(3290);
    if (!read.status.empty()) user_interface().push_status_text(read.status.c_str());
    return read.result;
}

std::string save_project_materials() {
    MaterialSession& s = material_session();
    // Written before NEG is set: if this fails, the function returns early and the management file
    // keeps its old count.
    const AssignmentSave save = save_material_assignment(g_project_dir, s.data_folder, s.assignments);
    if (!save.written)
        return std::string(in_language("Materialzuweisung nicht gespeichert: vykmat.txt kann nicht geschrieben werden",
                                       "Material assignment not saved: vykmat.txt cannot be written")) +
            " (" + error_reason(save.error) + ")";
    // NEG counts the rows of the file just written; a management file that cannot take
    // it (its box named the file and the reason) is no saved assignment either.
    if (set_manage_value("  NEG", std::to_string(s.assignments.size())) == 3) {
        // Taken at once, because the calls that build the message could overwrite errno.
        const int error = errno;
        return write_failure_text(management_file_path(), error);
    }
    // Reported last, since by now the assignment and NEG are both stored and only copies of
    // material files are lacking.
    if (!save.failed_copies.empty()) {
        std::string names;
        for (const std::string& name : save.failed_copies) names += (names.empty() ? "" : ", ") + name;
        return std::string(in_language("Materialdatei nicht kopiert: ", "Material file not copied: ")) + names +
            (save.copy_failure.empty() ? std::string() : " (" + save.copy_failure + ")");
    }
    return in_language("Material gespeichert", "Material saved");
}

long assignment_element_count() {
    // Both conditions must hold for the surface count; an extracted surface that is not the
    // current view still gives the model's count.
    return g_surface_extracted != flag_off && g_surface_view_state == surface_view_surface ? g_alt_element_count
                                                                                           : g_element_count;
}

std::vector<MaterialEntry> sorted_database_entries(bool& readable) {
    ReadResult<std::vector<MaterialEntry>> read = read_material_database(material_session().data_folder, g_language);
    readable = read.ok();
    if (!readable) return {};
    std::vector<MaterialEntry> entries = std::move(*read);
    // A negative MAXMAT switches this test off. With MAXMAT 50 the limit is 47, so 48 entries are
    // reported.
    if (static_cast<long>(entries.size()) > static_cast<long>(allocated_limits().MAXMAT) - 3 &&
        allocated_limits().MAXMAT >= 0)
        report_memory_overflow(8);
    sort_material_entries(entries, g_material_sort_mode);
    return entries;
}

void toggle_material_sort(int column) {
    g_material_sort_mode = toggled_material_sort_mode(g_material_sort_mode, column);
}

AssignmentChange add_material_assignment(AssignmentRequest request) {
    // These three fields are overwritten whatever the caller put there; the request is a copy, so
    // the caller's own stays unchanged.
    request.structure_loaded = g_structure_loaded == flag_on;
    request.simulation_type = g_simulation_type;
    request.element_count = assignment_element_count();
    return add_assignment_row(material_session().assignments, request, g_language,
                              static_cast<long>(allocated_limits().MAXNEG) - 3);
}

std::string default_integration_order() {
    long count = 0;
    if (g_surface_view_state == surface_view_not_built || g_surface_view_state == surface_view_whole_model) {
        count = g_element_count;
    } else if (g_surface_view_state == surface_view_surface) {
        count = g_alt_element_count;
    } else {
        // An unknown element-surface state leaves the mix as it was.
        std::fputs("\n### Fehler: Kennung RANDVOLL besitzt ungueltigen Wert!", stdout);
        std::fflush(stdout);
        // Skips the search below, and since it is not 0 the order still comes from element 1 and
        // the previous mix state.
        count = -1;
    }
    const bool model = g_element_types && g_structure_loaded == flag_on;
    if (count >= 0) {
        // Assumes one type until an element differs from element 1; the arrays count from 1. Types
        // 5, 5, 7 turn the state to mixed at e = 3.
        g_element_mix_state = elements_of_one_type;
        for (long e = 2; model && e <= count; ++e)
            if (g_element_types[e] != g_element_types[1]) {
                g_element_mix_state = elements_of_mixed_types;
                break;
            }
    }
    // Without a loaded structure or elements there is no first element to look up.
    if (!model || (count == 0)) return "1";
    const bool mixed = g_element_mix_state == elements_of_mixed_types;
    const ElementTypeFacts& facts = element_type_facts(g_element_types[1]);
    // The first element's type supplies the facts even for a mixed model; the mix state only
    // chooses which of its two orders is used.
    return std::to_string(mixed ? facts.mixed_integration_order : facts.default_integration_order);
}
