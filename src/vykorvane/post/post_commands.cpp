#include "vykorvane/post/post_commands.h"

#include "formats/project_file_names.h"
#include "formats/reader_stream.h"
#include "vykorvane/conditions/condition_commands.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/post/postprocessor_choice.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/post/result_range.h"
#include "vykorvane/post/temperature_results.h"
#include "vykorvane/post/topology_view.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/view/view_sharing.h"
#include "vykorvane/view/view_state_commands.h"

#include <cstdio>
#include <tuple>

int g_picture_index = 0;
int g_picture_count = 0;

namespace {

// The eleven result items of the Postprocessor menu in the order of the result rows.
const MenuCheck result_menu_items[] = {
    MenuCheck::disp_x,        MenuCheck::disp_y,         MenuCheck::disp_z,          MenuCheck::disp_magnitude,
    MenuCheck::stress_corner, MenuCheck::stress_element, MenuCheck::stress_gauss,    MenuCheck::force_x,
    MenuCheck::force_y,       MenuCheck::force_z,        MenuCheck::force_magnitude,
};

void set_check(MenuCheck item, bool active) { user_interface().set_menu_check(item, active); }

bool is_stress_mode(int mode) {
    return mode == display_stress_corner_nodes || mode == display_stress_per_element ||
        mode == display_stress_gauss_points;
}

// The stress display the histogram shows: the last one chosen while the page stands.
// Other displays (the picking of the node results panel, the hidden-line view after
// it, a displacement display) leave the histogram as it was rather than empty it.
int histogram_mode = 0;

// The display whose stresses the histogram shows: the main view's when it shows
// stresses, else the last stress display chosen.
int shown_histogram_mode() { return is_stress_mode(g_display_mode) ? g_display_mode : histogram_mode; }

// Only a strength or temperature analysis leaves stresses to count.
bool counts_stresses() {
    return g_simulation_type == simulation_linear_strength || g_simulation_type == simulation_static_temperature;
}

// A stress file of the project read into the model when it opens; a file that
// does not open is passed over.
bool read_o8_file() {
    ReaderStream file(g_o8_file, g_project_paths[path_stresses], "r", result_input_bound(path_stresses));
    if (!file.is_open()) return false;
    if (read_o8_stresses(current_result_context()) == result_read) g_o8_stresses_state = o8_stresses_loaded;
    return true;
}

void read_stale_stresses() {
    forget_results_of_other_structures();
    if (!counts_stresses()) return;
    if (g_o8_stresses_state == o8_stresses_stale &&
        (g_display_mode == display_stress_corner_nodes || g_display_mode == display_stress_per_element))
        read_o8_file();
    if (g_gauss_stresses_state == gauss_stresses_stale && g_display_mode == display_stress_gauss_points) {
        ReaderStream file(g_o5_file, g_project_paths[path_gauss_stresses], "r",
                          result_input_bound(path_gauss_stresses));
        if (!file.is_open()) return;
        std::int32_t points = 0;
        if (read_o5_stresses(current_result_context(), points) == result_read) {
            g_gauss_point_count = points;
            g_gauss_stresses_state = gauss_stresses_loaded;
        } else {
            std::printf("\nFehler beim Einlesen von %s!", file_name::gauss_stresses);
        }
    }
}

// Runs `step` with the histogram's display mode in place of the view's: what it reads
// and counts (and any box a damaged file raises meanwhile) sees the histogram's display.
template <typename Step>
void as_histogram_mode(Step step) {
    if (is_stress_mode(g_display_mode)) histogram_mode = g_display_mode;
    const int shown = g_display_mode;
    if (histogram_mode != 0) g_display_mode = histogram_mode;
    step();
    g_display_mode = shown;
}

// The classes of the stresses the histogram shows, read first when they are stale.
void compute_shown_histogram() {
    as_histogram_mode([] {
        if (histogram_mode != 0) read_stale_stresses();
        compute_histogram_classes();
    });
}

// The check box and both limits; the refusal text of the first limit refused (a
// refused lower limit keeps the new upper one), empty when both are taken.
std::string take_topology_limits(const TopologyLimitTexts& texts) {
    g_topology_plot_all = texts.plot_all ? 1 : 0;
    const TopologyLimit upper = parse_topology_limit(texts.upper, true);
    if (!upper.accepted) return upper.message;
    g_topology_upper_limit = upper.value;
    const TopologyLimit lower = parse_topology_limit(texts.lower, false);
    if (!lower.accepted) return lower.message;
    g_topology_lower_limit = lower.value;
    return "";
}

TopologyChoice shown_unless_refused(const TopologyLimitTexts& limits) {
    TopologyChoice choice;
    choice.refusal = take_topology_limits(limits);
    choice.show = choice.refusal.empty();
    return choice;
}

// The thermal conditions of the project's nodes, read when the temperature page is
// built and again when a condition panel asks.
std::vector<ThermalConditionLine> g_page_conditions;

// The condition panel's display mode while it asks for the conditions to be read,
// and after they were.
constexpr int conditions_to_read = 801;
constexpr int conditions_read = 802;

int thermal_kind_for_row(char first) {
    switch (first) {
    case 'T': return thermal_kind_temperature;
    case 'D': return thermal_kind_strain;
    case 'X': return thermal_kind_force_x;
    case 'Y': return thermal_kind_force_y;
    case 'Z': return thermal_kind_force_z;
    default: return thermal_kind_none;
    }
}

// The series shows the deformation: the displacements of the chosen load case are read
// when no view has read them yet. Without them the pictures show the model at rest.
void read_series_displacements() {
    if (g_displacements_state != displacements_stale) return;
    const ResultContext context = current_result_context();
    ReaderStream text(g_o2_file, g_project_paths[path_displacements], "r", result_input_bound(path_displacements));
    if (!text.is_open()) return;
    g_o2_binary_file = open_displacement_binary_twin(
        g_project_paths[path_displacements], g_project_paths[path_displacements_binary], context.simulation_type);
    read_displacements(g_o2_binary_file ? 1 : 0, context);
    if (g_o2_binary_file) std::fclose(g_o2_binary_file);
    g_o2_binary_file = nullptr;
    g_displacements_state = displacements_loaded;
}

}  // namespace

void post_open_results_display() {
    // The next redraw reads the displacements and stresses of the project afresh.
    g_displacements_state = displacements_stale;
    g_o8_stresses_state = o8_stresses_stale;
    g_gauss_stresses_state = gauss_stresses_stale;
    g_display_mode = display_shaded;
    g_constraints_shown = constraints_hidden;
    g_structure_view_mode = view_undeformed;
}

void post_set_magnification(double factor) {
    for (double& m : g_magnification) m = factor;
}

bool post_choose_view(int structure_view_mode) {
    // Gauss-point stresses are always shown on the undeformed structure.
    if (g_display_mode == display_stress_gauss_points) return false;
    // Changing the Deflected item runs its handler at once with the old flag; the
    // order below (the flag set by the caller last) leaves the view mode, the item and
    // the flag as the row says.
    switch (structure_view_mode) {
    case view_undeformed:
        g_structure_view_mode = view_undeformed;
        set_check(MenuCheck::deflected, false);
        break;
    case view_deformed:
        g_structure_view_mode = view_deformed;
        set_check(MenuCheck::deflected, true);
        break;
    case view_deformed_over_undeformed:
        set_check(MenuCheck::deflected, false);
        g_structure_view_mode = view_deformed_over_undeformed;
        break;
    default: break;
    }
    return true;
}

ResultRowChoice post_choose_result_row(int row) {
    if (g_saved_structure_view != no_view_put_aside) {
        g_structure_view_mode = structure_view_for_code(g_saved_structure_view);
        g_saved_structure_view = no_view_put_aside;
    }
    if (row < 0 || row >= result_row_count) return ResultRowChoice::none;
    const ResultRow& result = result_rows[row];
    if (g_simulation_type == simulation_free_vibration && is_stress_display_mode(result.display_mode)) {
        // Mode shapes carry no stresses: the display stays as it was.
        say_no_vibration_stresses();
        return ResultRowChoice::refused;
    }
    g_display_mode = result.display_mode;
    if (result.display_mode == display_stress_gauss_points) {
        g_saved_structure_view = saved_view_code(g_structure_view_mode);
        g_structure_view_mode = view_undeformed;
    }
    // The items' own handlers return at once under the guard.
    g_result_menu_guard = flag_on;
    for (int item = 0; item < 11; ++item) set_check(result_menu_items[item], item == result.menu_item);
    g_result_menu_guard = flag_off;
    compute_histogram_classes();
    return is_stress_mode(result.display_mode) ? ResultRowChoice::stresses : ResultRowChoice::shown;
}

bool post_choose_result_loadcase(std::int32_t number) {
    choose_result_loadcase(number);
    // The histogram reads the stresses of the new case in the step before its next frame.
    g_stats_reload_pending = flag_on;
    return g_simulation_type == simulation_linear_strength;
}

void post_set_range_item(bool on) {
    g_result_menu_state = range_item_being_set;
    user_interface().set_menu_check(MenuCheck::range_of_results, on);
    g_result_menu_state = on ? range_item_on : range_item_off;
}

void post_clear_user_range() { g_user_range_enabled = flag_off; }

void post_colour_scale_popup_shown() { g_mouse_drag_state = drag_idle; }

TopologyChoice post_choose_topology_display(TopologyDisplay display, const TopologyLimitTexts& limits) {
    switch (display) {
    case TopologyDisplay::original:
        g_structure_view_mode = view_undeformed;
        g_topology_view = topology_unoptimised;
        g_display_mode = display_shaded;
        g_topology_show_both = flag_off;
        break;
    case TopologyDisplay::optimised:
        g_structure_view_mode = view_undeformed;
        g_topology_view = topology_optimised;
        g_topology_state = topology_to_read;
        g_display_mode = display_topology;
        g_topology_step = g_topology_step_count;
        g_topology_show_both = flag_off;
        break;
    case TopologyDisplay::both:
        // The view and the step stay; the optimised view outlines the original mesh too.
        g_topology_show_both = flag_on;
        break;
    case TopologyDisplay::other: break;
    }
    return shown_unless_refused(limits);
}

TopologyChoice post_choose_topology_step(int step, const TopologyLimitTexts& limits) {
    if (step == topology_original_row) {
        g_topology_view = topology_unoptimised;
        g_display_mode = display_shaded;
        return {true, ""};
    }
    if (step != topology_step_kept) g_topology_step = step;
    TopologyChoice choice = shown_unless_refused(limits);
    if (!choice.show) return choice;
    g_display_mode = display_topology;
    g_topology_view = topology_optimised;
    g_topology_state = topology_to_read;
    return choice;
}

void post_switch_topology_view() {
    // The display mode follows the view, so the optimised view asks for its passes.
    if (g_topology_view == topology_optimised) {
        g_topology_view = topology_unoptimised;
        g_display_mode = display_shaded;
    } else {
        g_topology_view = topology_optimised;
        g_display_mode = display_topology;
    }
    g_topology_state = topology_to_read;
}

void post_set_topology_display_limit(double percent) { g_topology_display_limit = percent * 0.01; }

void post_open_statistics() {
    // Its histogram would stay empty without a word.
    if (g_simulation_type == simulation_free_vibration) say_no_vibration_stresses();
    g_stats_frequency_kind = relative_frequency;
    histogram_mode = 0;
    read_stale_stresses();
    compute_shown_histogram();
}

void post_choose_first_statistics_loadcase() { g_selected_loadcase = 1; }

ClassCountEntry post_apply_statistics(std::optional<int> frequency_kind, const std::string& count_text) {
    if (frequency_kind) g_stats_frequency_kind = *frequency_kind;
    const ClassCountEntry entry = parse_class_count(count_text, allocated_limits().MAXSTAT);
    if (!entry.accepted) return entry;
    g_stats_class_count = static_cast<std::int32_t>(entry.count);
    compute_shown_histogram();
    return entry;
}

bool post_read_histogram_stresses(const std::function<void()>& reapply_settings) {
    const auto state = [] {
        return std::make_tuple(g_stats_reload_pending, g_o8_stresses_state, g_gauss_stresses_state,
                               results_held_elsewhere());
    };
    const auto before = state();
    if (g_stats_reload_pending == flag_on && read_o8_file()) {
        g_stats_reload_pending = flag_off;
        if (reapply_settings) reapply_settings();
    }
    compute_shown_histogram();
    return state() != before;
}

bool post_histogram_ready() {
    if (g_stats_reload_pending == flag_on) return false;
    const int mode = shown_histogram_mode();
    if (!counts_stresses() || !is_stress_mode(mode)) return true;
    if (results_held_elsewhere()) return false;
    return mode == display_stress_gauss_points ? g_gauss_stresses_state != gauss_stresses_stale
                                               : g_o8_stresses_state != o8_stresses_stale;
}

void post_compute_shown_classes() { as_histogram_mode(compute_histogram_classes); }

int post_histogram_display_mode() { return shown_histogram_mode(); }

void post_open_temperature_display() {
    g_thermal_result_kind = thermal_kind_none;
    g_temperature_unit = unit_celsius;
    // The second view's own display mode, taken back at its first pass.
    take_display_mode_for_view(second_view_number);
    g_display_mode = display_shaded;
}

void post_choose_temperature_result(std::optional<int> unit, const std::optional<std::string>& row) {
    // The unit takes effect with the next choice of a result.
    if (unit) g_temperature_unit = *unit;
    if (!row) return;
    g_thermal_result_kind = thermal_kind_for_row(row->empty() ? '\0' : (*row)[0]);
    // The second view draws next: its display mode is the one in force.
    take_display_mode_for_view(second_view_number);
    g_display_mode = g_thermal_result_kind == thermal_kind_none ? display_shaded : display_temperatures;
}

void post_refresh_temperature_conditions() {
    if (g_constraints_shown != constraints_shown || g_bc_pick_mode != conditions_to_read) return;
    read_thermal_conditions();
    g_bc_pick_mode = conditions_read;
}

int read_thermal_conditions() {
    const ThermalConditionsRead read =
        read_model_thermal_conditions(g_project_paths[path_thermal_input], g_page_conditions);
    return read == ThermalConditionsRead::read ? 0 : 1;
}

const std::vector<ThermalConditionLine>& temperature_page_conditions() { return g_page_conditions; }

void post_forget_temperature_conditions() { g_page_conditions.clear(); }

bool post_open_node_results(bool opening) {
    const bool loaded = load_chosen_displacements();
    if (opening) clear_node_results_selection();
    return loaded;
}

void post_show_node_picking() { g_display_mode = display_picking; }

NodeEntry post_select_entry_node(const std::string& text) {
    const NodeEntry entry = parse_node_entry(text, g_node_count);
    select_entry_node(entry);
    return entry;
}

void post_second_view_closed() { g_second_view_open = flag_off; }

int post_run_picture_series(const std::function<PictureOutcome(int)>& make_picture) {
    read_series_displacements();
    int written = 0;
    g_picture_index = 1;
    g_picture_count = picture_series_length;
    for (; g_picture_index <= g_picture_count; ++g_picture_index) {
        const PictureOutcome outcome = make_picture(g_picture_index);
        if (outcome == PictureOutcome::no_window) break;
        if (outcome == PictureOutcome::written) ++written;
        set_series_magnification();
    }
    return written;
}

int set_series_magnification() {
    for (double& m : g_magnification) m = 500.0 * g_picture_index;
    return 0;
}

AuxViewCamera post_aux_camera() {
    AuxViewCamera c;
    c.zoom_scale = g_zoom_scale;
    c.shift_x = g_aux_view_shift_x;
    c.shift_y = g_aux_view_shift_y;
    c.pan_x = g_aux_view_pan_x;
    c.pan_y = g_aux_view_pan_y;
    return c;
}

void post_set_aux_camera(const AuxViewCamera& c) {
    g_zoom_scale = c.zoom_scale;
    g_aux_view_shift_x = c.shift_x;
    g_aux_view_shift_y = c.shift_y;
    g_aux_view_pan_x = c.pan_x;
    g_aux_view_pan_y = c.pan_y;
}
