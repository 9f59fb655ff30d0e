#include "vykorvane/view/condition_symbol_rules.h"
#include "formats/element_types.h"

#include <algorithm>
#include <cmath>

int g_constraint_filter = constraint_filter_all;
double g_constraint_symbol_size = 8.0;
double g_pick_point_size = 8.0;
double g_gauss_point_size = 0.25;
float g_triad_colors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

namespace {

// A prescribed value below this counts as zero.
constexpr double zero_value = 1e-7;
constexpr int kind_force = 1;
constexpr int kind_prescribed = 2;

struct ClassCaption {
    const char* german;
    const char* english;
};

const ClassCaption class_captions[constraint_class_count] = {
    {"U1=UX=0 (Platten:UZ=0)", "U1=UX=0 (Plates: UZ=0)"},
    {"U2=UY=0 (Platten:RotX=0)", "U2=UY=0 (Plates: RotX=0)"},
    {"U3=UZ=0 (Platten:RotY=0)", "U3=UZ=0 (Plates: RotY=0)"},
    {"U4=RotX=0", "U4=RotX=0"},
    {"U5=RotY=0", "U5=RotY=0"},
    {"U6=RotZ=0", "U6=RotZ=0"},
    {"Verschiebungen gegeben", "Displacements given"},
    {"Druck/Oberflaechenlasten", "Surface/Pressure Loads"},
    {"Kraefte X", "Forces X"},
    {"Kraefte Y", "Forces Y"},
    {"Kraefte Z", "Forces Z"},
};

}  // namespace

int constraint_filter_code(int constraint_class) {
    if (constraint_class < 1 || constraint_class > constraint_class_count) return 0;
    return 218 + 2 * (constraint_class - 1);
}

int constraint_filter_class(int filter) {
    if (filter < 218 || filter > 238 || filter % 2 != 0) return 0;
    return (filter - 218) / 2 + 1;
}

bool node_in_constraint_class(const NodeConditionRecord& record, int constraint_class) {
    if (constraint_class >= 1 && constraint_class <= 6) {
        const int dof = constraint_class;
        return record.kind[dof] == kind_prescribed && std::fabs(record.value[dof]) < zero_value;
    }
    switch (constraint_class) {
    case 7: {
        // Some translation is prescribed and some translation value is not zero: the
        // two need not be the same degree of freedom.
        bool prescribed = false, moved = false;
        for (int dof = 1; dof <= 3; ++dof) {
            prescribed = prescribed || record.kind[dof] == kind_prescribed;
            moved = moved || std::fabs(record.value[dof]) > zero_value;
        }
        return prescribed && moved;
    }
    case 8: return record.pressure_flag == 1;
    case 9: return record.kind[1] == kind_force;
    case 10: return record.kind[2] == kind_force;
    case 11: return record.kind[3] == kind_force;
    default: return false;
    }
}

int node_constraint_class(const NodeConditionRecord& record, int filter) {
    const int only = constraint_filter_class(filter);
    if (filter != constraint_filter_all && only == 0) return 0;
    for (int k = 1; k <= constraint_class_count; ++k) {
        if (only != 0 && k != only) continue;
        if (node_in_constraint_class(record, k)) return k;
    }
    return 0;
}

const char* constraint_class_caption(int constraint_class, int language) {
    if (constraint_class < 1 || constraint_class > constraint_class_count) return nullptr;
    const ClassCaption& caption = class_captions[constraint_class - 1];
    return language == 1 ? caption.german : caption.english;
}

void drawn_node_bounds(std::int32_t node_count, const double* x, const double* y, const double* z, double bounds[6]) {
    bounds[0] = bounds[2] = bounds[4] = 1e10;
    bounds[1] = bounds[3] = bounds[5] = -1e10;
    for (std::int32_t n = 1; n <= node_count; ++n) {
        bounds[0] = std::min(bounds[0], x[n]);
        bounds[1] = std::max(bounds[1], x[n]);
        bounds[2] = std::min(bounds[2], y[n]);
        bounds[3] = std::max(bounds[3], y[n]);
        bounds[4] = std::min(bounds[4], z[n]);
        bounds[5] = std::max(bounds[5], z[n]);
    }
}

double symbol_extent_factor(const double model_bounds[6], double max_abs, int dimension) {
    if (!(max_abs > 0.0)) return 0.0;
    double extent = std::fabs(model_bounds[1] - model_bounds[0]) + std::fabs(model_bounds[3] - model_bounds[2]);
    if (dimension != 2) extent += std::fabs(model_bounds[5] - model_bounds[4]);
    return extent / (3.0 * max_abs);
}

float usable_point_size(double size) {
    if (!std::isfinite(size) || size < 1.0) return 1.0f;
    return static_cast<float>(size);
}

double constraint_point_size(double symbol_size, double zoom, double extent_factor) {
    return symbol_size * zoom * extent_factor;
}

double gauss_point_size(double gauss_size, double drawn_x_extent, double fazoo) {
    return gauss_size * drawn_x_extent * fazoo;
}

std::vector<TriadSegment> axis_triad_segments(const double drawn_bounds[6]) {
    const double ox = drawn_bounds[0], oy = drawn_bounds[2], oz = drawn_bounds[4];
    const double length = 0.1 * (drawn_bounds[1] - drawn_bounds[0]);
    const double a = 0.2 * length;
    const double w = 0.05 * length;
    std::vector<TriadSegment> s;
    auto add = [&s](int axis, double x0, double y0, double z0, double x1, double y1, double z1) {
        s.push_back({axis, {x0, y0, z0}, {x1, y1, z1}});
    };
    // X: the arrow, its head, and the letter's two diagonals beyond the tip.
    const double xt = ox + length;
    add(0, ox, oy, oz, xt, oy, oz);
    add(0, xt, oy, oz, xt - a, oy + w, oz);
    add(0, xt, oy, oz, xt - a, oy - w, oz);
    add(0, xt + a, oy + a, oz, xt + 3 * a, oy - a, oz);
    add(0, xt + a, oy - a, oz, xt + 3 * a, oy + a, oz);
    // Y: the arrow, its head, and the letter's stem and two arms.
    const double yt = oy + length;
    add(1, ox, oy, oz, ox, yt, oz);
    add(1, ox, yt, oz, ox - w, yt - a, oz);
    add(1, ox, yt, oz, ox + w, yt - a, oz);
    add(1, ox, yt + a, oz, ox, yt + 2 * a, oz);
    add(1, ox, yt + 2 * a, oz, ox - a, yt + 3 * a, oz);
    add(1, ox, yt + 2 * a, oz, ox + a, yt + 3 * a, oz);
    // Z: the arrow, its head, and the letter in the plane a little beyond the tip.
    const double zt = oz + length;
    const double zl = zt + a;
    add(2, ox, oy, oz, ox, oy, zt);
    add(2, ox, oy, zt, ox - w, oy, zt - a);
    add(2, ox, oy, zt, ox + w, oy, zt - a);
    add(2, ox - a, oy + a, zl, ox + a, oy + a, zl);
    add(2, ox + a, oy + a, zl, ox - a, oy - a, zl);
    add(2, ox - a, oy - a, zl, ox + a, oy - a, zl);
    return s;
}

int pick_target_nodes(int type, bool mid_side_nodes, int nodes[20]) {
    int count = 0;
    auto range = [&](int first, int last) {
        for (int k = first; k <= last; ++k) nodes[count++] = k;
    };
    switch (static_cast<element_type::Number>(type)) {
    case element_type::beam_space:
    case element_type::truss_space:
    case element_type::shaft:
    case element_type::truss_plane:
    case element_type::beam_plane: range(1, 2); break;
    case element_type::hexahedron8: range(1, 8); break;
    case element_type::hexahedron20: range(1, mid_side_nodes ? 20 : 8); break;
    case element_type::tetrahedron4: range(1, 4); break;
    case element_type::tetrahedron10: range(1, mid_side_nodes ? 10 : 4); break;
    case element_type::plane_triangle3: range(1, 3); break;
    case element_type::plane_triangle6:
    case element_type::plane_stress_triangle6:
    case element_type::torus_triangle6:
    case element_type::plate6:
    case element_type::shell6: range(1, mid_side_nodes ? 6 : 3); break;
    case element_type::plane_stress8:
    case element_type::torus8:
    case element_type::plate8:
    case element_type::shell8: range(1, mid_side_nodes ? 8 : 4); break;
    case element_type::plane_stress12:
    case element_type::torus12: range(1, mid_side_nodes ? 12 : 4); break;
    case element_type::shell16:
        range(1, 4);
        range(9, mid_side_nodes ? 16 : 12);
        break;
    case element_type::wedge12:
        range(1, 3);
        range(7, mid_side_nodes ? 12 : 9);
        break;
    case element_type::plate16:
        if (mid_side_nodes) {
            range(1, 16);
        } else {
            nodes[count++] = 1;
            nodes[count++] = 4;
            nodes[count++] = 13;
            nodes[count++] = 16;
        }
        break;
    }
    return count;
}
