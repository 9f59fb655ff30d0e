#include "vykorvane/view/gui/condition_drawing.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/result_legend_layout.h"
#include "vykorvane/view/surface_model.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

void band_colour(int band) {
    // Bands outside the table are drawn in the out-of-range colour 0.
    if (band < 0 || band > 11) band = 0;
    glColor3f(g_band_color_red[band], g_band_color_green[band], g_band_color_blue[band]);
}

}  // namespace

int draw_constraint_legend() {
    const LegendPlacement place =
        legend_placement(g_ortho_left, g_ortho_top, g_ortho_near, g_origin_depth, g_view_aspect);
    double corners[4][2];
    double position[3];
    for (int k = 1; k <= constraint_class_count; ++k) {
        band_colour(k);
        legend_box_corners(place, k, corners);
        glBegin(GL_POLYGON);
        for (const auto& corner : corners) glVertex3d(corner[0], corner[1], place.z);
        glEnd();
        glColor3fv(g_legend_text_color);
        legend_band_text_position(place, k, position);
        draw_gl_text(position[0], position[1], position[2], constraint_class_caption(k, g_language), g_vfont_scale,
                     g_vfont_thick, g_vfont_use);
    }
    return 0;
}

int draw_constraint_points() {
    // The condition code sizes its tables from the alternate counts while the model
    // has no surface set.
    if (g_surface_extracted == flag_off) {
        g_alt_node_count = g_node_count;
        g_alt_element_count = g_element_count;
    }
    const double factor = symbol_extent_factor(g_model_bounds, g_model_max_abs, g_dimension);
    glPointSize(usable_point_size(constraint_point_size(g_constraint_symbol_size, g_zoom_scale, factor)));
    if (!g_node_condition_index || !g_node_conditions) return 0;
    const std::int32_t limit = allocated_limits().MAXK;
    if (!fits_limit(g_node_count, limit)) report_memory_overflow(1);
    glBegin(GL_POINTS);
    for (std::int32_t n = 1; n <= g_node_count; ++n) {
        const std::int32_t index = g_node_condition_index[n];
        if (index == 0) continue;
        if (!fits_limit(index, limit)) {
            glEnd();
            report_memory_overflow(1);
        }
        if (index < 0) continue;
        const int cls = node_constraint_class(g_node_conditions[index], g_constraint_filter);
        if (cls == 0) continue;
        band_colour(cls);
        glVertex3d(g_draw_x[n], g_draw_y[n], g_draw_z[n]);
    }
    glEnd();
    return 0;
}

int draw_axis_triad() {
    double bounds[6];
    current_drawn_node_bounds(bounds);
    if (g_node_count < 1) return 0;
    glBegin(GL_LINES);
    for (const TriadSegment& s : axis_triad_segments(bounds)) {
        glColor3fv(g_triad_colors[s.axis]);
        glVertex3dv(s.from);
        glVertex3dv(s.to);
    }
    glEnd();
    return 0;
}

int draw_gauss_points() {
    if (!fits_limit(g_gauss_point_count, allocated_limits().MAXGP)) report_memory_overflow(4);
    double bounds[6];
    current_drawn_node_bounds(bounds);
    const double x_extent = g_node_count > 0 ? bounds[1] - bounds[0] : 0.0;
    glPointSize(
        std::max(smallest_gauss_point, usable_point_size(gauss_point_size(g_gauss_point_size, x_extent, g_fazoo))));
    glBegin(GL_POINTS);
    for (std::int32_t i = 1; i <= g_gauss_point_count; ++i) {
        band_colour(g_gauss_band[i]);
        glVertex3d(g_draw_gauss_x[i], g_draw_gauss_y[i], g_draw_gauss_z[i]);
    }
    glEnd();
    return 0;
}
