#include "vykorvane/conditions/condition_tables.h"

#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/model/display_state.h"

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
