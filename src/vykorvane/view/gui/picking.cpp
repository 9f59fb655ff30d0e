#include "vykorvane/view/gui/picking.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/gui/element_drawing.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/node_picking.h"
#include "vykorvane/view/pick_hits.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"
#include "vykorvane/view/view_state_commands.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <optional>

void (*g_redraw_second_view)() = nullptr;
PassMatrices g_main_view_pass;
PassMatrices g_temperature_view_pass;

namespace {

// The selection buffer; a pass that overflows it runs again with twice the room, up
// to a bound that no model within the array limits reaches.
std::vector<GLuint> g_select_buffer(select_buffer_words);
std::size_t g_select_start_words = select_buffer_words;
constexpr std::size_t select_buffer_max_words = std::size_t{1} << 27;
// The pass whose matrices the running selection pass starts from.
const PassMatrices* g_picked_pass = &g_main_view_pass;

// The size of a pick point, which is also the side of the click region (pixels).
float pick_point_size() {
    const double factor = symbol_extent_factor(g_model_bounds, g_model_max_abs, g_dimension);
    return usable_point_size(g_pick_point_size * g_zoom_scale * factor);
}

void view_size(int& width, int& height) {
    width = g_view_width;
    height = g_view_height;
    if (g_main_gl_widget) {
        GtkAllocation allocation;
        gtk_widget_get_allocation(g_main_gl_widget, &allocation);
        width = allocation.width;
        height = allocation.height;
    }
}

// One target: named in the selection pass (names cannot change inside glBegin/glEnd),
// inside the open point run of the display otherwise.
void draw_target(std::int32_t node, bool selection) {
    if (g_node_picked && g_node_picked[node - 1] == 1)
        glColor3f(1.0f, 0.0f, 0.0f);
    else
        glColor3f(0.0f, 0.0f, 0.0f);
    if (selection) {
        glPushName(static_cast<GLuint>(node - 1));
        glBegin(GL_POINTS);
        glVertex3d(g_draw_x[node], g_draw_y[node], g_draw_z[node]);
        glEnd();
        glPopName();
    } else {
        glVertex3d(g_draw_x[node], g_draw_y[node], g_draw_z[node]);
    }
}

void draw_targets(bool selection) {
    const DimensionLimits& limits = allocated_limits();
    if (!fits_limit(g_element_count, limits.MAXE)) report_memory_overflow(2);
    if (!selection) glBegin(GL_POINTS);
    if (g_element_types[0] == node_creation_marker) {
        // While nodes are created one by one, the created nodes are the targets.
        for (std::int32_t node = 1; node < g_created_next_node && node <= g_node_count; ++node)
            draw_target(node, selection);
    } else {
        const bool mid_side = g_flag_nodepick == flag_on;
        int local[20];
        for (std::int32_t e = 1; e <= g_element_count; ++e) {
            if (g_element_selected && !element_passes_filter(g_bad_element_filter, g_element_selected[e - 1])) continue;
            const std::int32_t start = g_connectivity_start[e];
            if (start < 1) continue;
            const int count = pick_target_nodes(g_element_types[e], mid_side, local);
            for (int k = 0; k < count; ++k) {
                const long index = static_cast<long>(start) + local[k] - 1;
                if (!fits_limit(index, limits.MAXKOI)) report_memory_overflow(3);
                const std::int32_t node = g_connectivity[index];
                if (!fits_limit(node, limits.MAXK)) report_memory_overflow(1);
                if (node < 1 || node > g_node_count) continue;
                draw_target(node, selection);
            }
        }
    }
    if (!selection) glEnd();
}

}  // namespace

int draw_pick_targets(int selection) {
    const float size = pick_point_size();
    if (selection == 1) {
        const PassMatrices& pass = *g_picked_pass;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        GLint viewport[4];
        std::copy(pass.viewport, pass.viewport + 4, viewport);
        // A box without area gives no region: a pick region without area would leave
        // the whole view as the region.
        if (const std::optional<PickRegion> region = pick_region(size))
            gluPickMatrix(region->centre_x, viewport[3] - region->centre_y, region->width, region->height, viewport);
        glMultMatrixd(pass.projection);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixd(pass.modelview);
    }
    glEnable(GL_DEPTH_TEST);
    if (selection != 1) {
        glLineWidth(g_hidden_line_width);
        glDisable(GL_NORMALIZE);
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor3fv(g_hidden_line_color);
        g_mesh_marked_red = flag_on;
        draw_mesh_lines();
    }
    // The faces filled in the background colour hide the points behind them.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(g_hidden_line_offset[0], g_hidden_line_offset[1]);
    glColor3f(g_background_color[0], g_background_color[1], g_background_color[2]);
    if (g_pick_mesh_wireframe == flag_on)
        draw_element_outlines();
    else
        draw_mesh_lines();
    glDisable(GL_POLYGON_OFFSET_FILL);

    glLineWidth(1.0f);
    glPointSize(size);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(2 * g_hidden_line_offset[0], 2 * g_hidden_line_offset[1]);
    draw_targets(selection == 1);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glDisable(GL_DEPTH_TEST);
    if (selection == 1) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glFinish();
    }
    return 0;
}

int process_pick_hits() {
    const GLint records = glRenderMode(GL_RENDER);
    glFinish();
    return apply_pick_hits(g_select_buffer.data(), records, g_select_buffer.size());
}

int toggle_picked_node() {
    toggle_nearest_hit();
    redraw_main_view();
    if (g_redraw_second_view) g_redraw_second_view();
    return 0;
}

void set_select_buffer_words(std::size_t words) {
    g_select_start_words = std::max<std::size_t>(words, 4);
    g_select_buffer.assign(g_select_start_words, 0u);
}

void record_pass_matrices(PassMatrices& pass) {
    glGetDoublev(GL_PROJECTION_MATRIX, pass.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, pass.modelview);
    glGetIntegerv(GL_VIEWPORT, pass.viewport);
    pass.recorded = true;
}

int pick_nodes_in(const PassMatrices& pass) {
    if (!pass.recorded) {
        forget_pick_hits();
    } else {
        g_picked_pass = &pass;
        // Every node is drawn once per element that holds it, so a box over a large
        // model can fill the buffer: then the pass runs again with a larger one
        // instead of silently selecting nothing.
        for (;;) {
            std::fill(g_select_buffer.begin(), g_select_buffer.end(), 0u);
            glSelectBuffer(static_cast<GLsizei>(g_select_buffer.size()), g_select_buffer.data());
            glRenderMode(GL_SELECT);
            glInitNames();
            draw_pick_targets(1);
            if (process_pick_hits() == 0) break;
            if (g_select_buffer.size() >= select_buffer_max_words) break;
            g_select_buffer.assign(g_select_buffer.size() * 2, 0u);
        }
        g_picked_pass = &g_main_view_pass;
    }
    if (!pointer_drag_moving()) toggle_picked_node();
    return 0;
}

int pick_nodes() { return pick_nodes_in(g_main_view_pass); }

namespace {

// The two corners of a rubber band in view units: the start as it is, the end
// clamped into the clipping box.
void rubber_band_corners(double pointer_x, double pointer_y, double& sx, double& sy, double& ex, double& ey) {
    int width = 0, height = 0;
    view_size(width, height);
    pixel_to_view_units(g_drag_start_x, g_drag_start_y, width, height, g_ortho_left, g_ortho_right, g_ortho_bottom,
                        g_ortho_top, sx, sy);
    pixel_to_view_units(pointer_x, pointer_y, width, height, g_ortho_left, g_ortho_right, g_ortho_bottom, g_ortho_top,
                        ex, ey);
    ex = std::clamp(ex, std::min(g_ortho_left, g_ortho_right), std::max(g_ortho_left, g_ortho_right));
    ey = std::clamp(ey, std::min(g_ortho_bottom, g_ortho_top), std::max(g_ortho_bottom, g_ortho_top));
}

void draw_rubber_band(double sx, double sy, double ex, double ey) {
    glColor3f(0.0f, 0.0f, 0.0f);
    glLineWidth(1.0f);
    glPushAttrib(GL_LINE_BIT);
    glLineStipple(3, 0xAAAA);
    glEnable(GL_LINE_STIPPLE);
    // Just in front of the far plane, in eye coordinates.
    const double z = -(g_ortho_far + g_origin_depth - 1.0);
    glBegin(GL_LINE_STRIP);
    glVertex3d(sx, sy, z);
    glVertex3d(sx, ey, z);
    glVertex3d(ex, ey, z);
    glVertex3d(ex, sy, z);
    glVertex3d(sx, sy, z);
    glEnd();
    glPopAttrib();
}

}  // namespace

int draw_selection_box(double pointer_x, double pointer_y) {
    double sx = 0, sy = 0, ex = 0, ey = 0;
    rubber_band_corners(pointer_x, pointer_y, sx, sy, ex, ey);
    // The band lies just in front of the far plane: over the model, not behind it.
    glDisable(GL_DEPTH_TEST);
    draw_rubber_band(sx, sy, ex, ey);
    return 0;
}

int pick_selection_box(double pointer_x, double pointer_y) {
    start_box_pick();
    pick_nodes();
    // A camera drag that follows must not jump.
    set_trackball_anchor(pointer_x, pointer_y);
    return 0;
}

int draw_zoom_box(double pointer_x, double pointer_y) {
    double sx = 0, sy = 0, ex = 0, ey = 0;
    rubber_band_corners(pointer_x, pointer_y, sx, sy, ex, ey);
    draw_rubber_band(sx, sy, ex, ey);
    record_zoom_box(sx, sy, ex, ey);
    return 0;
}
