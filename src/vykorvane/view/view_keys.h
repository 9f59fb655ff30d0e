// What the keys and the mouse of the main view do to the interaction state, as pure
// functions of (state, key value or event). The GTK handlers copy the globals into a
// ViewInteraction, call these, copy it back and carry out the returned commands, so
// every key sequence can be checked without a display.
#pragma once

#include "vykorvane/model/display_state.h"
#include "vykorvane/view/projection.h"

#include <vector>

// The interaction state the handlers change (the globals of the same meaning).
struct ViewInteraction {
    int display_mode = display_shaded;
    int mouse_drag_state = drag_idle;  // as g_mouse_drag_state
    int drag_kind = 0;                 // drag_zoom, drag_pan or drag_rotate; 0 before the first drag
    int box_pick_active = 0;
    int pick_add = 0;
    int pick_remove = 0;
    int zoom_box_active = zoom_box_unused;
    int altgr_armed = 0;
    int pick_wireframe = 0;  // mesh under the pick targets: 1 wire-frame, 0 hidden-line
    double pointer_y = 0.0;
    double zoom_last_y = 0.0;  // as g_zoom_drag_last_y: where the last zoom step ended
    double zoom_scale = 1.0;
    double zoom_box_corners[4] = {0.0, 0.0, 0.0, 0.0};  // x right, x left, y lower, y upper
    double aux_shift_x = 0.0;
    double aux_shift_y = 0.0;
};

// What a key asks of the rest of the program, in the order it must happen.
enum class ViewCommand {
    clear_selection,
    selection_menu,
    options_dialog,
    redraw,
    reset_zoom,
    color_scale_popup,
    import_export_panel,
    preprocessor_panel,
    solver_page,
    postprocessor_panel,
    project_information,
    toggle_surface_set,
};

// Key values the view reacts to (X key symbols).
namespace view_key {
constexpr unsigned alt_left = 65513, alt_right = 65514, iso_level3_shift = 65027, shift_left = 65505;
constexpr unsigned f1 = 65470, f2 = 65471, f3 = 65472, f4 = 65473, f5 = 65474, f6 = 65475, f7 = 65476;
constexpr unsigned less = 60, dead_circumflex = 65106, home = 65360, end = 65367, euro = 8364;
}  // namespace view_key

// The postprocessor panel's number in g_active_main_panel: AltGr c opens its colour
// scale only after it.
constexpr int postprocessor_main_panel = 4;

// A key press: every row of the key table whose key matches acts. Only the key value
// counts, lower-case letters only; AltGr (the right Alt key, also reported as ISO
// level-3 shift) arms the letters, and the first matching letter disarms except "c".
std::vector<ViewCommand> view_key_press(ViewInteraction& s, unsigned key, int active_main_panel);

// Any key release: disarms AltGr, ends the box modes, and applies a held zoom box
// with the orthographic limits left, right, bottom, top.
std::vector<ViewCommand> view_key_release(ViewInteraction& s, const double ortho[4]);

// A button press in the GL area: true when it is a single pick at (x, y) truncated
// toward zero into (pick_x, pick_y): Ctrl held and no box mode.
bool view_button_press_picks(const ViewInteraction& s, bool ctrl_held, double x, double y, int& pick_x, int& pick_y);

// Modifier keys and position of a button press in the temperature page's GL area.
struct ThermalPress {
    bool alt = false;
    bool shift = false;
    bool caps_lock = false;
    bool ctrl = false;
    double x = 0.0;
    double y = 0.0;
};

// A button press in the temperature page's GL area. Alt starts a box there (with Shift
// its nodes add to the selection, with Caps Lock they add and leave it): when no drag
// is in progress the box starts at the position, truncated to whole pixels, into
// (box_x, box_y) and the view switches to the picking display; a drag is requested.
// Any other press ends the box modes; with Ctrl it is a single pick: true, with the
// truncated position in (pick_x, pick_y).
bool thermal_button_press(ViewInteraction& s, const ThermalPress& press, double& box_x, double& box_y, int& pick_x,
                          int& pick_y);

// A wheel step: up +1, down -1, left and right 0 moves the stored pointer by the
// scroller distance; the drag kind becomes zoom and the view is redrawn.
enum class ScrollDirection { up, down, left, right };
std::vector<ViewCommand> view_scroll(ViewInteraction& s, ScrollDirection direction, int scroller);
