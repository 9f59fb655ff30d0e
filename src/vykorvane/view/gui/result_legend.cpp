#include "vykorvane/view/gui/result_legend.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/post/colour_bands.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_text.h"

#include <GL/gl.h>

#include <string>
#include <vector>

void draw_result_legend(const LegendPlacement& place) {
    double corners[4][2];
    double position[3];
    // Band 1, the lowest values, at the top.
    for (int band = 1; band <= band_count; ++band) {
        glColor3f(g_band_color_red[band], g_band_color_green[band], g_band_color_blue[band]);
        legend_box_corners(place, band, corners);
        glBegin(GL_POLYGON);
        for (const auto& corner : corners) glVertex3d(corner[0], corner[1], place.z);
        glEnd();
        glColor3fv(g_legend_text_color);
        legend_band_text_position(place, band, position);
        const std::string text = band_legend_text(band);
        draw_gl_text(position[0], position[1], position[2], text.c_str(), g_vfont_scale, g_vfont_thick, g_vfont_use);
    }
    const std::vector<std::string> caption =
        result_legend_caption(g_display_mode, g_language, g_result_stress_criterion, g_gauss_point_count,
                              g_legend_selected_forces, g_selection_force_sum);
    int row = band_count + 1;
    for (const std::string& line : caption) {
        glColor3fv(g_legend_text_color);
        legend_caption_position(place, row++, position);
        draw_gl_text(position[0], position[1], position[2], line.c_str(), g_vfont_scale, g_vfont_thick, g_vfont_use);
    }
}
