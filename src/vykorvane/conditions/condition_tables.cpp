#include "vykorvane/conditions/condition_tables.h"

#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/loadcase_state.h"
#include "vykorvane/conditions/thermal_conditions.h"
#include "platform/file_commands.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/model/display_state.h"

#include <cstdlib>
#include <cstring>

std::int32_t g_selected_loadcase = no_loadcase_chosen;
std::int32_t g_combination_display = flag_off;
std::int32_t g_selected_combination = no_combination_chosen;
std::int32_t g_combination_count = 0;

int init_condition_tables_whole_model(std::int32_t node_count, std::int32_t element_count) {
    if (g_condition_tables_state == condition_tables_ready) return 0;
    const DimensionLimits& limits = allocated_limits();
    if (node_count < 0) node_count = 0;
    if (element_count < 0) element_count = 0;
    if (!fits_limit(node_count, limits.MAXK)) report_memory_overflow(1);
    if (!fits_limit(element_count, limits.MAXE)) report_memory_overflow(2);
    std::memset(g_node_conditions, 0, sizeof(NodeConditionRecord) * static_cast<std::size_t>(node_count + 1));
    std::memset(g_element_face_loads, 0, sizeof(ElementFaceLoadRecord) * static_cast<std::size_t>(element_count + 1));
    for (std::int32_t n = 0; n <= node_count; ++n) g_node_condition_index[n] = n;
    for (std::int32_t e = 0; e <= element_count; ++e) g_element_condition_index[e] = e;
    g_condition_tables_state = condition_tables_ready;
    return 0;
}

namespace {

// LOADCASE of the open project; 0 without a project, a management file or the key.
std::int32_t project_loadcase_count() {
    if (g_project_open != flag_on || g_simulation_type != simulation_linear_strength ||
        !platform::file_exists(management_file_path()))
        return 0;
    std::string value;
    if (get_manage_value("LOADCASE", value) != 0) return 0;
    const long count = std::atol(value.c_str());
    return count > 0 ? static_cast<std::int32_t>(count) : 0;
}

}  // namespace

void reset_condition_state() {
    g_loadcase_count = project_loadcase_count();
    g_selected_loadcase = no_loadcase_chosen;
    g_selected_loadcase_name.clear();
    g_combination_display = flag_off;
    g_selected_combination = no_combination_chosen;
    g_combination_count = 0;
    // The records themselves are prepared anew by the callers that zero the model.
    mark_case_reads_stale();
    g_surface_load_line_count = 0;
    for (std::int32_t& flag : g_condition_read_flags) flag = 0;
    g_constraints_shown = constraints_hidden;
    g_constraints_started = flag_off;

    g_bc_kind = 0;
    g_bc_operation = 0;
    g_bc_force_distribution = 1;
    g_bc_purge = 0;
    g_bc_value = 0.0;
    g_bc_pick_mode = 801;
    g_picked_faces.clear();

    g_node_thermal_labels.clear();
    g_thermal_conditions_changed = 0;
}

int toggle_constraint_symbols() {
    const int mode = g_display_mode;
    if (mode == display_stress_corner_nodes || mode == display_stress_per_element ||
        is_displacement_component_mode(mode))
        return 0;
    g_constraints_shown = g_constraints_shown == constraints_hidden ? constraints_shown : constraints_hidden;
    if (g_loadcase_constraints_read != flag_on) g_constraints_state = constraints_stale;
    if (g_surface_loads_read != flag_on) g_surface_loads_state = surface_loads_stale;
    user_interface().redraw_main_view();
    return 0;
}
