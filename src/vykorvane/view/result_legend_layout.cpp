#include "vykorvane/view/result_legend_layout.h"
#include "vykorvane/model/display_state.h"

#include <cstdio>

float g_legend_text_color[3] = {0.0f, 0.0f, 0.0f};
double g_selection_force_sum[4] = {0.0, 0.0, 0.0, 0.0};

LegendPlacement legend_placement(double ortho_left, double ortho_top, double ortho_near, double origin_depth,
                                 double aspect) {
    return {ortho_left + 4.0, ortho_top - 3.0, -(ortho_near + 0.1 + origin_depth), legend_box_size * aspect};
}

void legend_box_corners(const LegendPlacement& place, int band, double corners[4][2]) {
    const double upper = place.top - (band - 1) * place.h;
    const double lower = place.top - band * place.h;
    corners[0][0] = place.x0;
    corners[0][1] = upper;
    corners[1][0] = place.x0 + place.h;
    corners[1][1] = upper;
    corners[2][0] = place.x0 + place.h;
    corners[2][1] = lower;
    corners[3][0] = place.x0;
    corners[3][1] = lower;
}

void legend_band_text_position(const LegendPlacement& place, int band, double position[3]) {
    position[0] = place.x0 + 1.5 * place.h;
    position[1] = place.top - (band - 1) * place.h - 0.5 * place.h;
    position[2] = place.z;
}

void legend_caption_position(const LegendPlacement& place, int row, double position[3]) {
    position[0] = place.x0;
    position[1] = place.top - row * place.h;
    position[2] = place.z;
}

namespace {

std::string value_text(const char* lead, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%+#10.2lE", lead, value);
    return text;
}

}  // namespace

std::vector<std::string> result_legend_caption(int display_mode, int language, std::int32_t stress_criterion,
                                               std::int32_t gauss_point_count, int selected_forces,
                                               const double force_sum[4]) {
    const bool german = language == 1;
    auto pick = [german](const char* de, const char* en) { return std::string(german ? de : en); };
    std::vector<std::string> rows;
    switch (display_mode) {
    case display_stress_corner_nodes: case display_stress_per_element: case display_stress_gauss_points: {
        static const char* const criterion_de[] = {"keine V-Spannungen", "V-Spannungen (GEH)", "V-Spannungen (NH)",
                                                   "V-Spannungen (SH)"};
        static const char* const criterion_en[] = {"no reduced Stresses", "v.Mises stresses", "principal Stresses",
                                                   "Tresca Stresses"};
        // A criterion the stress file should never hold gets no caption rather than
        // a text from outside the table.
        if (stress_criterion < 0 || stress_criterion > 3) return rows;
        rows.push_back(pick(criterion_de[stress_criterion], criterion_en[stress_criterion]));
        if (stress_criterion == 0) return rows;
        if (display_mode == display_stress_corner_nodes) {
            rows.push_back(pick("in den Eckknoten", "in corner nodes"));
        } else if (display_mode == display_stress_per_element) {
            rows.push_back(pick("pro Element gemittelt", "mean value per element"));
        } else {
            char text[64];
            std::snprintf(text, sizeof text, german ? "in %ld Gausspunkten" : "in %ld Gauss points",
                          static_cast<long>(gauss_point_count));
            rows.push_back(text);
        }
        return rows;
    }
    case display_displacement_x: rows.push_back(pick("X-Verschiebungen", "X Displacements")); return rows;
    case display_displacement_y: rows.push_back(pick("Y-Verschiebungen", "Y Displacements")); return rows;
    case display_displacement_z: rows.push_back(pick("Z-Verschiebungen", "Z Displacements")); return rows;
    case display_displacement_magnitude: rows.push_back(pick("Verschiebungen im Betrag", "Magnitude of displacements")); return rows;
    case display_nodal_force_x: rows.push_back(pick("Knotenkraefte in X-Richtung", "Nodal forces X")); break;
    case display_nodal_force_y: rows.push_back(pick("Knotenkraefte in Y-Richtung", "Nodal forces Y")); break;
    case display_nodal_force_z: rows.push_back(pick("Knotenkraefte in Z-Richtung", "Nodal forces Z")); break;
    case display_nodal_force_magnitude: rows.push_back(pick("Knotenkraefte im Betrag", "Magnitude of nodal forces")); break;
    default: return rows;
    }
    // The nodal-force displays: the force summed over the selection, while it is on.
    if (selected_forces == 1 && force_sum) {
        rows.push_back(pick("Berechnete Knotenkraft der Selektion: ", "Calculated force for selected nodes: "));
        rows.push_back(value_text("x:      ", force_sum[0]));
        rows.push_back(value_text("y:      ", force_sum[1]));
        rows.push_back(value_text("z:      ", force_sum[2]));
        rows.push_back(value_text(german ? "Betrag: " : "Magnitude: ", force_sum[3]));
    }
    return rows;
}
