#include "vykorvane/view/view_keys.h"

#include <cmath>

namespace {

void start_drag(ViewInteraction& s) {
    if (s.mouse_drag_state == drag_idle) s.mouse_drag_state = drag_started;
}

// Holding a box key switches to the picking display and asks for a drag; the first
// motion with the left button then spans the rubber band.
void start_box_mode(ViewInteraction& s, bool add, bool remove) {
    s.display_mode = display_picking;
    s.box_pick_active = 1;
    if (add) s.pick_add = 1;
    if (remove) s.pick_remove = 1;
    start_drag(s);
}

// A letter acts only while AltGr is held, and disarms it.
bool take_armed(ViewInteraction& s) {
    if (s.altgr_armed != 1) return false;
    s.altgr_armed = 0;
    return true;
}

}  // namespace

std::vector<ViewCommand> view_key_press(ViewInteraction& s, unsigned key, int active_main_panel) {
    using C = ViewCommand;
    namespace k = view_key;
    std::vector<ViewCommand> out;
    switch (key) {
    case k::alt_left: start_box_mode(s, false, false); break;
    case k::shift_left: start_box_mode(s, true, false); break;
    case k::f7:
    case k::less: start_box_mode(s, true, true); break;
    case 'd':
        if (take_armed(s)) out.push_back(C::clear_selection);
        break;
    case k::alt_right:
    case k::iso_level3_shift: s.altgr_armed = 1; break;
    case k::f6:
    case k::dead_circumflex: out.push_back(C::selection_menu); break;
    case 'o':
        if (take_armed(s)) out.push_back(C::options_dialog);
        break;
    case k::f1:
        s.display_mode = display_shaded;
        out.push_back(C::redraw);
        break;
    case k::f2:
        s.display_mode = display_hidden_line;
        s.pick_wireframe = 0;
        out.push_back(C::redraw);
        break;
    case k::f3:
        s.display_mode = display_wire_frame;
        s.pick_wireframe = 1;
        out.push_back(C::redraw);
        break;
    case k::f4:
        s.display_mode = display_picking;
        out.push_back(C::redraw);
        break;
    case k::home:
        out.push_back(C::reset_zoom);
        out.push_back(C::redraw);
        break;
    case 'c':
        // Stays armed, so the colour scale can be chosen again at once.
        if (active_main_panel == postprocessor_main_panel && s.altgr_armed == 1) {
            out.push_back(C::color_scale_popup);
            out.push_back(C::redraw);
        }
        break;
    case 'i':
        if (take_armed(s)) out.push_back(C::import_export_panel);
        break;
    case 'p':
        if (take_armed(s)) out.push_back(C::preprocessor_panel);
        break;
    case 's':
        if (take_armed(s)) out.push_back(C::solver_page);
        break;
    case k::euro:
        if (take_armed(s)) out.push_back(C::postprocessor_panel);
        break;
    case 'n':
        if (take_armed(s)) out.push_back(C::project_information);
        break;
    case k::f5:
        start_drag(s);
        s.zoom_box_active = zoom_box_held;
        s.altgr_armed = 0;
        break;
    case k::end: out.push_back(C::toggle_surface_set); break;
    default: break;
    }
    return out;
}

std::vector<ViewCommand> view_key_release(ViewInteraction& s, const double ortho[4]) {
    std::vector<ViewCommand> out;
    s.altgr_armed = 0;
    if (s.box_pick_active == 1 || s.pick_add == 1 || s.pick_remove == 1) {
        s.mouse_drag_state = drag_idle;
        s.box_pick_active = 0;
        s.pick_add = 0;
        s.pick_remove = 0;
        // The rubber band of the ended box must go.
        out.push_back(ViewCommand::redraw);
    }
    if (s.zoom_box_active == zoom_box_held) {
        s.mouse_drag_state = drag_idle;
        s.zoom_box_active = zoom_box_applied;
        const double x1 = s.zoom_box_corners[0], x2 = s.zoom_box_corners[1];
        const double y1 = s.zoom_box_corners[2], y2 = s.zoom_box_corners[3];
        const double zoom = s.zoom_scale;
        s.aux_shift_x -= (x1 + x2) * 0.5 / zoom;
        s.aux_shift_y -= (y1 + y2) * 0.5 / zoom;
        const double width = std::fabs(x1 - x2), height = std::fabs(y1 - y2);
        if (width * height != 0.0) {
            // The mean of the horizontal and vertical enlargement that makes the box fill the view.
            s.zoom_scale *= 0.5 * ((ortho[1] - ortho[0]) / width + (ortho[3] - ortho[2]) / height);
            out.push_back(ViewCommand::redraw);
            for (double& corner : s.zoom_box_corners) corner = 0.0;
        }
    }
    return out;
}

bool view_button_press_picks(const ViewInteraction& s, bool ctrl_held, double x, double y, int& pick_x, int& pick_y) {
    if (s.pick_add == 1 || s.pick_remove == 1 || s.box_pick_active == 1) return false;
    if (!ctrl_held) return false;
    pick_x = static_cast<int>(std::trunc(x));
    pick_y = static_cast<int>(std::trunc(y));
    return true;
}

bool thermal_button_press(ViewInteraction& s, const ThermalPress& press, double& box_x, double& box_y, int& pick_x,
                          int& pick_y) {
    if (press.alt) {
        if (press.shift) {
            s.pick_add = 1;
        } else if (press.caps_lock) {
            s.pick_add = 1;
            s.pick_remove = 1;
        } else {
            s.pick_add = 0;
            s.pick_remove = 0;
        }
        if (s.mouse_drag_state == drag_idle) {
            box_x = std::trunc(press.x);
            box_y = std::trunc(press.y);
            s.display_mode = display_picking;
        }
        s.mouse_drag_state = drag_started;
        return false;
    }
    s.pick_add = 0;
    s.pick_remove = 0;
    s.mouse_drag_state = drag_idle;
    if (!press.ctrl) return false;
    pick_x = static_cast<int>(std::trunc(press.x));
    pick_y = static_cast<int>(std::trunc(press.y));
    return true;
}

std::vector<ViewCommand> view_scroll(ViewInteraction& s, ScrollDirection direction, int scroller) {
    const int factor = direction == ScrollDirection::up ? 1 : (direction == ScrollDirection::down ? -1 : 0);
    // After a pan or a turn the pointer stands elsewhere than where the last zoom step
    // ended: the step starts from here, or the first wheel step after a drag would zoom
    // by the drag's distance, often the wrong way. Steps not yet drawn add up.
    if (s.drag_kind != drag_zoom) s.zoom_last_y = s.pointer_y;
    s.pointer_y += static_cast<double>(scroller) * factor;
    s.drag_kind = drag_zoom;
    return {ViewCommand::redraw};
}
