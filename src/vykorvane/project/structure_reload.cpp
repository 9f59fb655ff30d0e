#include "vykorvane/project/structure_reload.h"

#include "formats/project_file_names.h"
#include "formats/reader_stream.h"
#include "platform/input_file.h"

#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>
#include <cstdio>

void reset_structure_state() {
    ++g_structure_generation;
    mark_case_data_stale();
    g_thermal_view_state = thermal_view_stale;
    g_extent_state = extent_to_compute;
    // The structure is read into the whole model's arrays, never into a drawn surface set.
    if (g_surface_view_state == surface_view_surface) switch_surface_set();
    g_surface_view_state = surface_view_not_built;
    g_surface_view_initialized = flag_off;
    g_surface_extracted = flag_off;
    g_structure_loaded = flag_off;
}

void show_structure_read_error(int result, const std::string& path) {
    if (result != structure_file_damaged) {
        show_error_message(result);
        return;
    }
    FormatError damage = last_structure_damage();
    damage.file = path;
    show_error_message(result, damage.text());
}

namespace {

// The labels run over every node and element of the model just read.
void label_whole_model() {
    g_node_label_first = 1;
    g_node_label_last = g_node_count;
    g_element_label_first = 1;
    g_element_label_last = g_element_count;
}

}  // namespace

int reload_structure() {
    reset_structure_state();
    int result = 0;
    {
        const platform::InputBound bound = structure_input_bound();
        ReaderStream file(g_structure_file, g_project_paths[path_structure], "r", bound);
        if (!file.is_open()) {
            // A file that is there but no model the arrays can take (a device, a giant)
            // is named with why; only an absent one is left to the caller.
            const std::string refusal = platform::input_file_refusal(g_project_paths[path_structure], bound);
            if (refusal.empty() || refusal == "cannot be opened") return structure_file_missing;
            const std::string& path = g_project_paths[path_structure];
            // A file the user may not read is neither damaged nor missing: it stays as it
            // is, and its permission is the thing to change.
            if (platform::read_permission_denied(path)) {
                show_warning_box(in_language(
                    ("Die Strukturdatei ist nicht lesbar und wurde nicht geladen:\n" + path + ": " +
                     platform::input_file_refusal_german(path, bound))
                        .c_str(),
                    ("The structure file cannot be read and was not loaded:\n" + path + ": " + refusal).c_str()));
                return structure_file_damaged;
            }
            show_error_message(structure_file_damaged, FormatError{g_project_paths[path_structure], 0, refusal}.text());
            return structure_file_damaged;
        }
        result = read_structure_file();
    }
    if (result != 0) {
        show_structure_read_error(result, g_project_paths[path_structure]);
        return result;
    }
    // Picks and marks were numbers of the structure before.
    if (g_node_picked) std::fill(g_node_picked, g_node_picked + g_node_count, 0);
    if (g_node_marks) std::fill(g_node_marks, g_node_marks + g_node_count, 0);
    if (g_element_selected) std::fill(g_element_selected, g_element_selected + g_element_count, 0);
    label_whole_model();
    g_view_draw_state = view_model_loaded;
    g_structure_loaded = flag_on;
    return 0;
}

int reload_geometry_file() {
    reset_structure_state();
    g_geometry_loaded = flag_on;
    int result = 0;
    {
        ReaderStream file(g_structure_file, project_file(file_name::stl_structure), "r", structure_input_bound());
        if (!file.is_open()) {
            log_message(0, 4220);
            show_error_message(3050);
            return 1;
        }
        result = read_structure_file();
    }
    if (result != 0)
        show_structure_read_error(result, project_file(file_name::stl_structure));
    else
        g_view_draw_state = view_model_loaded;
    label_whole_model();
    g_geometry_loaded = flag_on;
    g_structure_loaded = flag_off;
    return 0;
}
