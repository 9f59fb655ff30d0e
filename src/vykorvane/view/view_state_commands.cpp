/*
 * Carries out the view's user commands on the global display, label, selection and picking state.
 * Key, wheel and button events are copied into a ViewInteraction, handled by the pure functions of
 * view_keys and, where they change state, copied back; the resulting commands go to the caller.
 * Label switches share one saved display mode, which has to be stored before the wire frame
 * replaces it. Selection commands check the counts against the allocated limits and then work on
 * the global mark arrays. A pick runs in order: pick_region gives the region, then apply_pick_hits
 * evaluates the hit buffer using the drag state and the degenerate flag.
 */
#include "vykorvane/view/view_state_commands.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/dialog_values.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/node_picking.h"
#include "vykorvane/view/node_string_search.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_adjacency.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>

int g_altgr_armed = 0;
double g_aux_view_shift_x = 0.0;
double g_aux_view_shift_y = 0.0;
int g_axis_triad_shown = triad_shown;
int g_post_mesh_overlay = post_mesh_on;
int g_deflected_on = flag_off;
int g_post_mesh_off = flag_off;
int g_pick_mesh_wireframe = flag_off;
// This value means that no label command has stored a mode yet; drop_labels tests for it before it
// restores anything.
int g_label_saved_display_mode = no_display_mode_saved;
int g_element_selection_active = flag_off;
// While this stays null, select_surface_nodes_at_angle does nothing.
int (*g_select_surface_nodes_by_angle)(double angle) = nullptr;
int g_node_info_shown = flag_off;
int g_tool_panel_open = flag_off;
std::int32_t g_nearest_hit_node = 0;
std::vector<std::int32_t> g_hit_names;
std::int32_t g_hit_name_count = 0;
// Set by pick_region for a box without width or height and read again by apply_pick_hits, so both
// must run for the same drag.
std::int32_t g_box_degenerate = flag_off;
std::int32_t g_pick_x = 0;
std::int32_t g_pick_y = 0;
int g_pick_add = flag_off;
int g_pick_remove = flag_off;
double g_zoom_box_corners[4] = {0.0, 0.0, 0.0, 0.0};

namespace {

// Takes a snapshot of the globals. A field added to ViewInteraction must be copied here and in
// store_interaction, or the handlers work on its default and their change is lost.
ViewInteraction load_interaction() {
    ViewInteraction s;
    s.display_mode = g_display_mode;
    s.mouse_drag_state = g_mouse_drag_state;
    s.drag_kind = g_drag_kind;
    s.box_pick_active = g_box_pick_active;
    s.pick_add = g_pick_add;
    s.pick_remove = g_pick_remove;
    s.zoom_box_active = g_zoom_box_active;
    s.altgr_armed = g_altgr_armed;
    s.pick_wireframe = g_pick_mesh_wireframe;
    s.pointer_y = g_pointer_y;
    s.zoom_last_y = g_zoom_drag_last_y;
    s.zoom_scale = g_zoom_scale;
    for (int k = 0; k < 4; ++k) s.zoom_box_corners[k] = g_zoom_box_corners[k];
    s.aux_shift_x = g_aux_view_shift_x;
    s.aux_shift_y = g_aux_view_shift_y;
    return s;
}

// Writes every field back, changed or not, so a global altered between load_interaction and this
// call would be overwritten with its old value.
void store_interaction(const ViewInteraction& s) {
    g_display_mode = s.display_mode;
    g_mouse_drag_state = s.mouse_drag_state;
    g_drag_kind = s.drag_kind;
    g_box_pick_active = s.box_pick_active;
    g_pick_add = s.pick_add;
    g_pick_remove = s.pick_remove;
    g_zoom_box_active = s.zoom_box_active;
    g_altgr_armed = s.altgr_armed;
    g_pick_mesh_wireframe = s.pick_wireframe;
    g_pointer_y = s.pointer_y;
    g_zoom_drag_last_y = s.zoom_last_y;
    g_zoom_scale = s.zoom_scale;
    for (int k = 0; k < 4; ++k) g_zoom_box_corners[k] = s.zoom_box_corners[k];
    g_aux_view_shift_x = s.aux_shift_x;
    g_aux_view_shift_y = s.aux_shift_y;
}

void set_pick_position(int x, int y) {
    g_pick_x = x;
    g_pick_y = y;
}

// Counts beyond the allocated arrays end the program before any channel is touched.
void guard_counts() {
    const DimensionLimits& limits = allocated_limits();
    if (!fits_limit(g_node_count, limits.MAXK)) report_memory_overflow(1);
    if (!fits_limit(g_element_count, limits.MAXE)) report_memory_overflow(2);
}

void guard_node_count() {
    if (!fits_limit(g_node_count, allocated_limits().MAXK)) report_memory_overflow(1);
}

// Node n has its mark at entry n - 1, so exactly the first g_node_count entries are cleared.
// Without an array or without nodes there is nothing to do.
void clear_nodes() {
    if (g_node_picked && g_node_count > 0) std::fill(g_node_picked, g_node_picked + g_node_count, 0);
}

void clear_elements() {
    if (g_element_selected && g_element_count > 0)
        std::fill(g_element_selected, g_element_selected + g_element_count, 0);
}

// Labels switched on from the picking display go back to shaded when they are switched off, not to
// picking.
int saved_mode_of(int mode) { return mode == display_picking ? display_shaded : mode; }

// Returns a reference, so that MenuGroupUpdate can set the same flag that menu_group_busy reads.
int& guard_of(ViewMenuGroup group) {
    switch (group) {
    case ViewMenuGroup::results: return g_result_menu_guard;
    case ViewMenuGroup::constraints: return g_constraint_menu_guard;
    case ViewMenuGroup::labels: break;
    }
    return g_label_menu_guard;
}

// Kept between calls of trace_node_string, so that a change step finds what the preceding start
// step left.
NodeStringState g_node_string;

}  // namespace

std::vector<ViewCommand> press_view_key(unsigned key, int active_main_panel) {
    ViewInteraction s = load_interaction();
    std::vector<ViewCommand> commands = view_key_press(s, key, active_main_panel);
    // Stored before the caller carries out the commands: a zoom reset done by a command would
    // otherwise be undone by the older zoom scale in s.
    store_interaction(s);
    return commands;
}

std::vector<ViewCommand> release_view_key() {
    ViewInteraction s = load_interaction();
    // The order left, right, bottom, top is what view_key_release expects. With limits -10 to 10
    // both ways and a zoom box 5 wide and 4 high, the zoom scale is multiplied by 0.5 * (20 / 5 +
    // 20 / 4) = 4.5.
    const double ortho[4] = {g_ortho_left, g_ortho_right, g_ortho_bottom, g_ortho_top};
    std::vector<ViewCommand> commands = view_key_release(s, ortho);
    store_interaction(s);
    return commands;
}

std::vector<ViewCommand> turn_view_wheel(ScrollDirection direction) {
    ViewInteraction s = load_interaction();
    // With g_scroller at 5 a step up adds 5 to the stored pointer height and a step down subtracts
    // 5. Sideways steps add 0 but still make the drag kind zoom and ask for a redraw.
    std::vector<ViewCommand> commands = view_scroll(s, direction, g_scroller);
    store_interaction(s);
    return commands;
}

bool press_view_button(bool ctrl_held, double x, double y) {
    int pick_x = 0, pick_y = 0;
    // The snapshot is only read here, so nothing is stored back; a refused press leaves the last
    // pick position as it was.
    if (!view_button_press_picks(load_interaction(), ctrl_held, x, y, pick_x, pick_y)) return false;
    set_pick_position(pick_x, pick_y);
    return true;
}

bool press_thermal_button(const ThermalPress& press) {
    ViewInteraction s = load_interaction();
    int pick_x = 0, pick_y = 0;
    // The drag start is not part of ViewInteraction and is written directly through these
    // references, only when Alt is held and no drag is in progress.
    const bool picks = thermal_button_press(s, press, g_drag_start_x, g_drag_start_y, pick_x, pick_y);
    store_interaction(s);
    if (picks) set_pick_position(pick_x, pick_y);
    return picks;
}

void end_pointer_drag() { g_mouse_drag_state = drag_idle; }

bool pointer_drag_moving() { return g_mouse_drag_state == drag_moving; }

void reset_view_zoom() {
    g_zoom_scale = 1.0;
    reset_camera();
}

void show_default_view(DefaultViewPlane plane) {
    // The XY plane is the preset; the branches below exchange both the side flag and the camera
    // function, which must belong to the same axis.
    int* side = &g_view_xy_side;
    void (*set_camera_on_axis)(int) = set_camera_on_z_axis;
    if (plane == DefaultViewPlane::xz) {
        side = &g_view_xz_side;
        set_camera_on_axis = set_camera_on_y_axis;
    } else if (plane == DefaultViewPlane::yz) {
        side = &g_view_yz_side;
        set_camera_on_axis = set_camera_on_x_axis;
    }
    g_extent_state = extent_to_compute;
    g_zoom_step = 1;
    // Each use looks from the other side than the last one; the zoom scale stays.
    if (*side == 0) {
        set_camera_on_axis(1);
        *side = 1;
    } else {
        set_camera_on_axis(-1);
        *side = 0;
    }
}

// The angles are kept for view_rotations. The camera is assigned after reset_view_zoom, because
// the reset in there would otherwise discard the rotation.
void turn_view_from_default(const std::array<double, 3>& degrees) {
    std::copy(degrees.begin(), degrees.end(), g_view_rotation);
    reset_view_zoom();
    g_camera = rotated_default_camera(degrees.data());
}

std::array<double, 3> view_rotations() { return {g_view_rotation[0], g_view_rotation[1], g_view_rotation[2]}; }

void set_magnifications(const std::array<double, 3>& factors) {
    std::copy(factors.begin(), factors.end(), g_magnification);
}

std::array<double, 3> magnifications() { return {g_magnification[0], g_magnification[1], g_magnification[2]}; }

std::array<double, 2> z_limits() { return {g_ortho_near, g_ortho_far}; }

// Both limits are taken or neither: a refused pair leaves the old values in force.
bool set_z_limits(double near_value, double far_value) {
    if (!z_limits_usable(near_value, far_value)) return false;
    g_ortho_near = near_value;
    g_ortho_far = far_value;
    return true;
}

ViewProjection view_projection() {
    ViewProjection p;
    p.width = g_view_width;
    p.height = g_view_height;
    p.left = g_ortho_left;
    p.right = g_ortho_right;
    p.bottom = g_ortho_bottom;
    p.top = g_ortho_top;
    // The stored limits are relative to the depth of the origin. Limits of -100 and 100 with an
    // origin depth of 500 give clip planes at 400 and 600.
    p.near_clip = g_ortho_near + g_origin_depth;
    p.far_clip = g_ortho_far + g_origin_depth;
    return p;
}

void set_display_mode(int mode) { g_display_mode = mode; }

// Sets the mesh style under the pick targets together with the display mode, the same pair that F2
// and F3 set, so a later picking display keeps the chosen style.
void show_mesh_display(bool wire_frame) {
    g_pick_mesh_wireframe = wire_frame ? flag_on : flag_off;
    g_display_mode = wire_frame ? display_wire_frame : display_hidden_line;
}

bool switch_drawn_surface_set() {
    const int result = switch_surface_set();
    // Only a swap of existing sets changes the draw state; the first switch, which builds the
    // surface, leaves it alone. Both return true so that the caller redraws.
    if (result == surface_switch_swapped) g_view_draw_state = view_model_loaded;
    return result != surface_switch_nothing;
}

void toggle_axis_triad() { g_axis_triad_shown = g_axis_triad_shown == triad_hidden ? triad_shown : triad_hidden; }

// g_deflected_on decides the direction and the view mode follows it. After clear_deflected_switch
// the next call therefore shows the deformed structure, whatever was drawn before.
void toggle_deflected_view() {
    if (g_deflected_on == flag_off) {
        g_structure_view_mode = view_deformed;
        g_deflected_on = flag_on;
    } else {
        g_structure_view_mode = view_undeformed;
        g_deflected_on = flag_off;
    }
}

// g_post_mesh_off is the inverse of the overlay state: it is on while the mesh is hidden, and both
// are changed together.
void toggle_post_mesh_overlay() {
    if (g_post_mesh_off == flag_off) {
        g_post_mesh_overlay = post_mesh_off;
        g_post_mesh_off = flag_on;
    } else {
        g_post_mesh_overlay = post_mesh_on;
        g_post_mesh_off = flag_off;
    }
}

void set_constraint_filter(int filter) { g_constraint_filter = filter; }

// Enlarging and shrinking by the same factor cancel out up to rounding: with factor 2 a size of 4
// becomes 8 and then 4 again.
void scale_symbol_size(SymbolSize which, double factor, bool enlarge) {
    double& size = which == SymbolSize::constraints ? g_constraint_symbol_size
        : which == SymbolSize::gauss_points         ? g_gauss_point_size
                                                    : g_pick_point_size;
    if (enlarge)
        size *= factor;
    else
        size /= factor;
}

// Returns the mode in force afterwards, so without loaded results the caller gets the unchanged
// mode and not the one it asked for.
int show_result_mode(int mode, bool loaded) {
    if (loaded) g_display_mode = mode;
    return g_display_mode;
}

bool menu_group_busy(ViewMenuGroup group) { return guard_of(group) == flag_on; }

// The group counts as busy for the lifetime of this object. The flag does not count holders: a
// second object for the same group would end the busy state when it is destroyed, even if the
// first still lives.
MenuGroupUpdate::MenuGroupUpdate(ViewMenuGroup group) : group_(group) { guard_of(group_) = flag_on; }

MenuGroupUpdate::~MenuGroupUpdate() { guard_of(group_) = flag_off; }

void drop_labels() {
    g_label_mode = label_none;
    // Before any Labels item stored a mode there is nothing to go back to: keep the
    // display as it is rather than draw no model at all.
    if (g_label_saved_display_mode != no_display_mode_saved) g_display_mode = g_label_saved_display_mode;
    clear_nodes();
}

// Forgetting the saved mode makes a following drop_labels keep the current display.
void reset_label_switches() {
    g_label_mode = label_none;
    g_label_saved_display_mode = no_display_mode_saved;
}

void clear_deflected_switch() { g_deflected_on = flag_off; }

// True means the labels were on and are now off. False means they are still to be shown: the
// display mode has been saved, and show_labels can replace it with the wire frame.
bool label_switch_turns_off(int own_mode) {
    const bool elements = own_mode == label_elements;
    if (elements) clear_elements();
    if (g_label_mode == own_mode) {
        if (elements) {
            // An element range limit still at 0 is replaced by the end of the full range, 1 or the
            // number of drawn elements; limits already chosen stay.
            if (g_element_label_first == 0) g_element_label_first = 1;
            if (g_element_label_last == 0)
                g_element_label_last =
                    g_surface_view_state == surface_view_surface ? g_alt_element_count : g_element_count;
        }
        g_label_mode = label_none;
        g_display_mode = g_label_saved_display_mode;
        return true;
    }
    g_label_saved_display_mode = saved_mode_of(g_display_mode);
    return false;
}

LabelRange label_range(int own_mode) {
    if (own_mode == label_elements) return {g_element_label_first, g_element_label_last};
    return {g_node_label_first, g_node_label_last};
}

// Overwrites the display mode without saving it, so label_switch_turns_off has to run first.
void show_labels(int own_mode, long first, long last) {
    std::int32_t& stored_first = own_mode == label_elements ? g_element_label_first : g_node_label_first;
    std::int32_t& stored_last = own_mode == label_elements ? g_element_label_last : g_node_label_last;
    stored_first = static_cast<std::int32_t>(first);
    stored_last = static_cast<std::int32_t>(last);
    g_display_mode = display_wire_frame;
    g_label_mode = own_mode;
}

bool switch_all_labels() {
    if (g_label_mode == label_all) {
        g_label_mode = label_none;
        g_display_mode = g_label_saved_display_mode;
        return false;
    }
    // Must precede the change to wire frame below, or the wire frame itself would be saved as the
    // mode to return to.
    g_label_saved_display_mode = saved_mode_of(g_display_mode);
    g_label_mode = label_all;
    g_display_mode = display_wire_frame;
    return true;
}

// Turns node labels on from no labels or element labels, and turns labels off from node labels or
// all labels. Switching on resets the range to 0, 0; switching off leaves the display in its
// current mode.
bool toggle_popup_node_labels() {
    if (g_label_mode == label_none || g_label_mode == label_elements) {
        g_label_mode = label_nodes;
        g_display_mode = display_wire_frame;
        g_node_label_first = g_node_label_last = 0;
        return true;
    }
    g_label_mode = label_none;
    return false;
}

bool toggle_popup_element_labels() {
    if (g_label_mode == label_none || g_label_mode == label_nodes) {
        g_label_mode = label_elements;
        g_display_mode = display_wire_frame;
        g_element_label_first = g_element_label_last = 0;
        return true;
    }
    g_element_label_first = 1;
    // The surface set numbers its faces as elements, so the full range ends at the face count
    // while it is drawn, for example 240 for 240 faces.
    g_element_label_last = g_surface_view_state == surface_view_surface ? g_alt_element_count : g_element_count;
    g_label_mode = label_none;
    return false;
}

void clear_view_selection() {
    clear_nodes();
    clear_elements();
}

void deselect_nodes() {
    guard_counts();
    g_legend_selected_forces = 0;
    clear_nodes();
}

void deselect_elements() {
    guard_counts();
    clear_elements();
    g_element_selection_active = flag_off;
}

void deselect_all() {
    guard_counts();
    g_legend_selected_forces = 0;
    clear_nodes();
    clear_elements();
}

void mark_elements(ElementRule rule) {
    guard_counts();
    SelectionModel m = current_selection_model();
    if (rule == ElementRule::a) mark_elements_by_rule_a(m);
    if (rule == ElementRule::b) mark_elements_by_rule_b(m);
    if (rule == ElementRule::c) mark_elements_by_rule_c(m);
    g_element_selection_active = flag_on;
}

// Grows by rule A first and then, if asked, over the surface faces starting from that larger
// selection. Only the surface variant drops the element marks at the end.
void grow_node_selection(bool over_surface_faces) {
    guard_counts();
    SelectionModel m = current_selection_model();
    grow_nodes_by_rule_a(m);
    if (!over_surface_faces) return;
    grow_nodes_over_surface_faces(m, g_surface_faces, g_surface_face_elements, g_surface_face_count,
                                  g_surface_view_state == surface_view_surface);
    clear_elements();
}

// Replaces the selection instead of adding to it; with an empty surface list no node stays picked.
void choose_all_surface_nodes() {
    guard_counts();
    clear_nodes();
    for (std::int32_t k = 0; k < g_surface_node_count; ++k) {
        const std::int32_t n = g_surface_node_list[k];
        // Numbers outside 1 to g_node_count are skipped, since the mark is written at n - 1: node
        // 5 sets entry 4.
        if (n >= 1 && n <= g_node_count) g_node_picked[n - 1] = 1;
    }
}

void prepare_surface_search() {
    // The flag makes the build run once; whoever changes the surface set must reset it, or the old
    // face lists stay in use.
    if (g_constraints_started != flag_off) return;
    // The per-node face lists belong to the surface set that stands.
    clear_node_face_adjacency();
    build_node_face_adjacency();
    g_constraints_started = flag_on;
}

void select_surface_nodes_at_angle(double angle) {
    if (g_select_surface_nodes_by_angle) g_select_surface_nodes_by_angle(angle);
}

// Selects by the range last stored for the labels, and then switches to the picking display.
void pick_label_range(bool elements) {
    guard_counts();
    if (elements)
        select_number_range(g_element_selected, g_element_count, g_element_label_first, g_element_label_last);
    else
        select_number_range(g_node_picked, g_node_count, g_node_label_first, g_node_label_last);
    g_display_mode = display_picking;
}

// Both masks share one variable and so exclude each other: asking to hide the marked elements
// while only marked ones are shown switches straight to hiding, and asking again turns the filter
// off.
void toggle_element_mask(bool hide_marked) {
    if (hide_marked)
        g_bad_element_filter =
            g_bad_element_filter != element_filter_marked_hidden ? element_filter_marked_hidden : element_filter_off;
    else
        g_bad_element_filter =
            g_bad_element_filter == element_filter_only_marked ? element_filter_off : element_filter_only_marked;
}

int trace_node_string(bool change, const std::function<void(const char* german, const char* english)>& status) {
    guard_counts();
    NodeStringModel m;
    m.selection = current_selection_model();
    m.x = g_node_x;
    m.y = g_node_y;
    m.z = g_node_z;
    m.node_marks = g_node_marks;
    m.surface_faces = g_surface_faces;
    m.surface_face_owners = g_surface_face_elements;
    m.surface_face_count = g_surface_face_count;
    m.surface_view = g_surface_view_state == surface_view_surface;
    m.status = status;
    const int result = change ? node_string_change(m, g_node_string) : node_string_start(m, g_node_string);
    // Every step runs element rule A.
    g_element_selection_active = flag_on;
    return result;
}

SelectionPopupState selection_popup_state() {
    SelectionPopupState s;
    // Element entries start at 1, so the first type is at index 1; an empty model reports 0
    // without reading the array.
    s.first_element_type = g_element_count >= 1 ? g_element_types[1] : 0;
    s.surface_view = g_surface_view_state == surface_view_surface;
    s.element_selection_active = g_element_selection_active == flag_on;
    s.marked_hidden = g_bad_element_filter == element_filter_marked_hidden;
    s.only_marked = g_bad_element_filter == element_filter_only_marked;
    s.node_labels = g_label_mode == label_nodes;
    s.element_labels = g_label_mode == label_elements;
    return s;
}

// Filled anew for every operation, because a surface switch exchanges the element types and
// connectivity starts and would make a kept model outdated.
SelectionModel current_selection_model() {
    SelectionModel m;
    m.element_types = g_element_types;
    m.connectivity_start = g_connectivity_start;
    m.connectivity = g_connectivity;
    m.element_count = g_element_count;
    m.alt_element_count = g_alt_element_count;
    m.node_count = g_node_count;
    m.mid_side_nodes = g_flag_nodepick == flag_on;
    m.node_picked = g_node_picked;
    m.element_selected = g_element_selected;
    return m;
}

void open_node_information() {
    // Saved as it stands, even when it is the picking display, unlike the label switches, which
    // replace picking by shaded.
    g_label_saved_display_mode = g_display_mode;
    clear_nodes();
    g_node_info_shown = flag_on;
    g_display_mode = display_picking;
}

// Returns to the hidden-line display and not to the saved mode; the pick mesh style is set to
// match.
void leave_node_picking() {
    clear_nodes();
    g_display_mode = display_hidden_line;
    g_pick_mesh_wireframe = flag_off;
    g_node_info_shown = flag_off;
}

void close_node_picking() {
    guard_node_count();
    leave_node_picking();
}

void node_information_removed() { g_node_info_shown = flag_off; }

bool node_information_shown() { return g_node_info_shown == flag_on; }

void clear_picked_nodes() {
    guard_node_count();
    clear_nodes();
}

std::vector<NodePosition> selected_node_positions() {
    guard_node_count();
    std::vector<NodePosition> positions;
    for (std::int32_t n = 1; n <= g_node_count; ++n) {
        // Marks count from 0 and coordinates from 1: node 7 is tested at entry 6 and read at entry
        // 7. Without a mark array the result is empty.
        if (!g_node_picked || g_node_picked[n - 1] == 0) continue;
        positions.push_back({n, g_node_x[n], g_node_y[n], g_node_z[n]});
    }
    return positions;
}

std::array<float, 4> background_colour() {
    return {g_background_color[0], g_background_color[1], g_background_color[2], g_background_color[3]};
}

void set_background_colour(const std::array<float, 4>& rgba) {
    std::copy(rgba.begin(), rgba.end(), g_background_color);
}

void take_system_colours(SystemColours colours, ColourScheme scheme) {
    apply_colour_scheme(scheme, colours);
    store_system_colours(colours);
}

void set_tool_panel_open(bool open) { g_tool_panel_open = open ? flag_on : flag_off; }

// Fixes the corner where the drag began, cut to whole pixels; pick_region spans the box from there
// to the pointer.
void start_box_pick() {
    set_pick_position(static_cast<std::int32_t>(g_drag_start_x), static_cast<std::int32_t>(g_drag_start_y));
}

// Without a moving drag the region is a square of side click_size around the pick position: a
// click at (120, 80) with size 5 gives a 5 by 5 region centred there.
std::optional<PickRegion> pick_region(double click_size) {
    if (g_mouse_drag_state != drag_moving)
        return PickRegion{double(g_pick_x), double(g_pick_y), click_size, click_size};
    const PickBox box = box_pick_region(g_pointer_x, g_pointer_y, g_pick_x, g_pick_y);
    g_box_degenerate = box.width == 0 || box.height == 0 ? flag_on : flag_off;
    // A box without area picks nothing; it is not handed on, since a pick region
    // without area would leave the whole view as the region.
    if (g_box_degenerate == flag_on) return std::nullopt;
    return PickRegion{box.centre_x, box.centre_y, double(box.width), double(box.height)};
}

int apply_pick_hits(const std::uint32_t* buffer, long record_count, std::size_t words) {
    // Clearing first means that an overflow, reported as -1, leaves an empty hit list and not that
    // of the previous pick.
    forget_pick_hits();
    const bool box = g_mouse_drag_state == drag_moving;
    if (box && g_box_degenerate != flag_on) guard_node_count();
    PickPass pass;
    pass.box = box;
    pass.degenerate = g_box_degenerate == flag_on;
    pass.add = g_pick_add == flag_on;
    pass.remove = g_pick_remove == flag_on;
    pass.surface_view = g_surface_view_state == surface_view_surface;
    pass.surface_nodes = g_surface_node_list;
    pass.surface_node_count = g_surface_node_count;
    pass.elements = {g_element_count, g_element_types, g_connectivity_start, g_connectivity};
    PickResult result = process_pick_hits(buffer, record_count, words, pass, g_node_picked, g_node_count);
    if (result.overflow) return -1;
    // A negative value means no nearest hit, and the node of an earlier pick stays stored;
    // toggle_nearest_hit therefore checks the hit count first.
    if (result.nearest >= 0) g_nearest_hit_node = result.nearest;
    g_hit_names = std::move(result.names);
    g_hit_name_count = static_cast<std::int32_t>(g_hit_names.size());
    return 0;
}

void forget_pick_hits() {
    g_hit_names.clear();
    g_hit_name_count = 0;
}

void toggle_nearest_hit() {
    if (g_hit_name_count != 0) toggle_node_by_name(g_node_picked, g_node_count, g_nearest_hit_node);
}

// Sorts the corners so that the drag direction does not matter: from (2, 5) to (-3, 1) stores 2,
// -3, 1, 5. On key release this gives a box 5 wide and 4 high with its centre at (-0.5, 3).
void record_zoom_box(double sx, double sy, double ex, double ey) {
    g_zoom_box_corners[0] = std::max(sx, ex);
    g_zoom_box_corners[1] = std::min(sx, ex);
    g_zoom_box_corners[2] = std::min(sy, ey);
    g_zoom_box_corners[3] = std::max(sy, ey);
}
