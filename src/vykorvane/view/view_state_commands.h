// What the handlers of the main view ask of the view state, with the values they took
// from their events and widgets: a key, a button, a wheel step, the default view
// chosen, a display switch, a label range, a rule of the selection popup, a colour.
// This is the one place of the view's handlers that writes the view's program-wide
// state (camera, projection, display codes, selection) and gathers from it what the
// core (camera, projection, picking and selection rules) is called with; the handlers
// in gui/ keep only their widgets, the GL calls and the redraw requests.
#pragma once

#include "vykorvane/view/colour_schemes.h"
#include "vykorvane/view/pick_hits.h"
#include "vykorvane/view/selection_rules.h"
#include "vykorvane/view/view_keys.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// ---- The interaction state of the handlers ----

// 1 after AltGr went down, until the first shortcut letter or any key release.
extern int g_altgr_armed;

// Translation of the auxiliary GL views, moved by the zoom box.
extern double g_aux_view_shift_x;
extern double g_aux_view_shift_y;

// 250 the coordinate triad is shown, 252 hidden.
extern int g_axis_triad_shown;
constexpr int triad_shown = 250;
constexpr int triad_hidden = 252;
// 254 the mesh is drawn over result displays, 256 not.
extern int g_post_mesh_overlay;
constexpr int post_mesh_on = 254;
constexpr int post_mesh_off = 256;

extern int g_deflected_on;         // 1 while "Deflected" shows the deformed structure
extern int g_post_mesh_off;        // 1 after the Postprocessor "Mesh" item switched the overlay off
extern int g_pick_mesh_wireframe;  // mesh under the pick targets: 1 wire-frame, 0 hidden-line
// The display mode a label item put aside to show its labels, or none.
extern int g_label_saved_display_mode;
constexpr int no_display_mode_saved = 0;

// 1 once an element rule ran; the selection popup then offers the two mask items.
extern int g_element_selection_active;

// The search of "Nodes onto a surface ..." belongs to the conditions
// (select_surface_nodes_by_angle in conditions/node_selection.h); the shell installs it,
// so the view does not depend on them. Called only when set: without it the item asks
// for the angle and redraws, selecting nothing.
extern int (*g_select_surface_nodes_by_angle)(double angle);

// 1 while the node-information panel is shown.
extern int g_node_info_shown;

// 1 while a tool panel stands in the place below the main view.
extern int g_tool_panel_open;

extern std::int32_t g_nearest_hit_node;        // name of the nearest hit of the last click pass
extern std::vector<std::int32_t> g_hit_names;  // distinct names of the last pass, ascending
extern std::int32_t g_hit_name_count;
extern std::int32_t g_box_degenerate;    // 1 when the last box had no width or no height
extern std::int32_t g_pick_x, g_pick_y;  // click position or box start, whole pixels
extern int g_pick_add;                   // the box adds to the selection
extern int g_pick_remove;                // the box removes from the selection
extern double g_zoom_box_corners[4];     // x right, x left, y lower, y upper (view units)

// ---- Keys, buttons and the wheel of the main view ----

// The key tables of view_keys on the interaction state: each returns the commands the
// caller carries out, in order.
std::vector<ViewCommand> press_view_key(unsigned key, int active_main_panel);
std::vector<ViewCommand> release_view_key();
std::vector<ViewCommand> turn_view_wheel(ScrollDirection direction);

// A button press in the main GL area at (x, y) pixels: true when it is a single pick,
// whose position is then stored for the selection pass.
bool press_view_button(bool ctrl_held, double x, double y);

// A button press in the temperature page's GL area: true when it is a single pick,
// whose position is then stored.
bool press_thermal_button(const ThermalPress& press);

// The button went up or a popup took the pointer: no drag is in progress.
void end_pointer_drag();

// Whether a drag is in progress (a box pass rather than a click).
bool pointer_drag_moving();

// ---- Camera and projection ----

// Zoom factor 1 and the camera at its start.
void reset_view_zoom();

// The default views of View > Default views: each use of one looks from the other
// side than its last use; the model extent is computed again and the zoom step is 1.
enum class DefaultViewPlane { xy, xz, yz };
void show_default_view(DefaultViewPlane plane);

// The rotations dialog: keeps the angles (degrees about x, y, z) and turns the default
// camera by them at zoom 1; the angles are absolute.
void turn_view_from_default(const std::array<double, 3>& degrees);
std::array<double, 3> view_rotations();

// The magnification of the deformed display per direction.
void set_magnifications(const std::array<double, 3>& factors);
std::array<double, 3> magnifications();

// The near and far clipping values, and taking new ones: false (nothing changed) when
// no projection can use them.
std::array<double, 2> z_limits();
bool set_z_limits(double near_value, double far_value);

// The viewport and orthographic box of the main view as glOrtho takes it (near and
// far moved by the depth of the origin).
struct ViewProjection {
    int width = 0;
    int height = 0;
    double left = 0, right = 0, bottom = 0, top = 0, near_clip = 0, far_clip = 0;
};
ViewProjection view_projection();

// ---- What the view shows ----

void set_display_mode(int mode);
// "Mesh" (wire frame, with the wire-frame mesh under pick targets) or "Surface mesh"
// (hidden lines, hidden-line mesh under them).
void show_mesh_display(bool wire_frame);

// Switches the drawn element set between the whole model and its outer faces; true
// when something changed.
bool switch_drawn_surface_set();

void toggle_axis_triad();
void toggle_deflected_view();
void toggle_post_mesh_overlay();
void set_constraint_filter(int filter);

// "Zoom +" multiplies a symbol size by the factor, "Zoom -" divides it.
enum class SymbolSize { constraints, gauss_points, pick_points };
void scale_symbol_size(SymbolSize which, double factor, bool enlarge);

// A result item was chosen: with its result read (`loaded`) the mode is shown; the
// mode shown after is returned.
int show_result_mode(int mode, bool loaded);

// The menu groups that behave like radio groups: while one is updated by program,
// the handlers of its items return at once.
enum class ViewMenuGroup { results, constraints, labels };
bool menu_group_busy(ViewMenuGroup group);
// Marks the group busy for its lifetime.
class MenuGroupUpdate {
public:
    explicit MenuGroupUpdate(ViewMenuGroup group);
    ~MenuGroupUpdate();
    MenuGroupUpdate(const MenuGroupUpdate&) = delete;
    MenuGroupUpdate& operator=(const MenuGroupUpdate&) = delete;

private:
    ViewMenuGroup group_;
};

// ---- Labels ----

// "No labels": no label mode, the display put aside comes back (when one was), no
// node selected.
void drop_labels();
// A closed project shows no labels and no deformed structure.
void reset_label_switches();
void clear_deflected_switch();

// The node (label_nodes) or element (label_elements) label switch: the element switch
// clears the element marks first. When its labels are shown, they go (an element range
// never set becomes the whole set) and the display put aside comes back: true. Else
// the display is put aside for the labels (picking as shaded): false, and show_labels
// follows once a range is given.
bool label_switch_turns_off(int own_mode);
struct LabelRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
};
LabelRange label_range(int own_mode);
void show_labels(int own_mode, long first, long last);
// "Label all": true when it switched the labels on.
bool switch_all_labels();
// The popup's "Label nodes" and "Label elements": true when they switched on.
bool toggle_popup_node_labels();
bool toggle_popup_element_labels();

// ---- The selection ----

// Every node selection byte and element mark cleared.
void clear_view_selection();

// The popup's Deselect items.
void deselect_nodes();
void deselect_elements();
void deselect_all();

enum class ElementRule { a, b, c };
void mark_elements(ElementRule rule);
// Node growing by rule A, or B (also over the surface faces of marked solids).
void grow_node_selection(bool over_surface_faces);
void choose_all_surface_nodes();
// The per-node face lists "Nodes onto a surface ..." needs, once per project.
void prepare_surface_search();
// Selects the surface region around the first selected node up to `angle` degrees.
void select_surface_nodes_at_angle(double angle);
// "Label -> picking": the label range becomes the selection and the picking display
// is shown.
void pick_label_range(bool elements);
// The two masks of the marked elements: hide the marked ones, or show only them.
void toggle_element_mask(bool hide_marked);
// The string of nodes, started or changed; `status` shows its messages.
int trace_node_string(bool change, const std::function<void(const char* german, const char* english)>& status);

// What the popup offers and checks for the model as it is now.
struct SelectionPopupState {
    int first_element_type = 0;
    bool surface_view = false;
    bool element_selection_active = false;
    bool marked_hidden = false;
    bool only_marked = false;
    bool node_labels = false;
    bool element_labels = false;
};
SelectionPopupState selection_popup_state();

// The selection channels of the model in memory, for the rules.
SelectionModel current_selection_model();

// ---- Node information ----

// Opening puts the display aside, clears the selection and shows the picking display.
void open_node_information();
// Closing from the menu: no selection, the hidden-line display, the panel gone.
void leave_node_picking();
// The same from the panel's close button, which checks the node count first.
void close_node_picking();
// The panel went away without touching the view.
void node_information_removed();
bool node_information_shown();
// The panel's clear button.
void clear_picked_nodes();
struct NodePosition {
    std::int32_t number = 0;
    double x = 0, y = 0, z = 0;
};
std::vector<NodePosition> selected_node_positions();

// ---- Colours ----

std::array<float, 4> background_colour();
void set_background_colour(const std::array<float, 4>& rgba);
// The legend colour dialog's colours, replaced by the scheme when one was chosen.
void take_system_colours(SystemColours colours, ColourScheme scheme);

// ---- The tool-panel place ----

void set_tool_panel_open(bool open);

// ---- Picking ----

// A box drag starts its pass at the drag start.
void start_box_pick();

// The region of the selection pass in pixels (y downwards): the box of a drag under
// way, or a click square of `click_size` at the pick position. A box without width or
// height is recorded as degenerate and gives no region.
struct PickRegion {
    double centre_x = 0, centre_y = 0, width = 0, height = 0;
};
std::optional<PickRegion> pick_region(double click_size);

// Applies the hit records of a selection pass to the node selection by the modes of
// the pass; -1 when the buffer overflowed (nothing changed), else 0.
int apply_pick_hits(const std::uint32_t* buffer, long record_count, std::size_t words);
// Nothing drawn, nothing hit.
void forget_pick_hits();
// Toggles the nearest node of the last click pass when something was hit.
void toggle_nearest_hit();

// The zoom box drawn from (sx, sy) to (ex, ey) in view units, for the key release that
// applies it.
void record_zoom_box(double sx, double sy, double ex, double ey);
