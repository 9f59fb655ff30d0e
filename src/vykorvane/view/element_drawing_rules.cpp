#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/model/state_flags.h"

#include <utility>

std::int32_t g_label_mode = label_none;
std::int32_t g_mesh_marked_red = flag_off;

namespace {

// Faces in corner numbers.
constexpr int line_corners[] = {1, 2};
constexpr int quad_corners[] = {1, 2, 3, 4};
constexpr int triangle_corners[] = {1, 2, 3};
constexpr int tetrahedron_triangles[] = {1, 3, 2, 1, 2, 4, 1, 4, 3, 2, 3, 4};
constexpr int hexahedron_triangles[] = {1, 2, 3, 1, 3, 4, 5, 6, 2, 5, 2, 1, 6, 7, 3, 6, 3, 2,
                                        5, 8, 7, 5, 7, 6, 3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1};
constexpr int hexahedron_quads[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 6, 5, 2, 3, 7, 6, 3, 4, 8, 7, 1, 4, 8, 5};
// The second end is (4, 6, 5) in every pass: turned the same way as the other seven
// triangles, so the lit face gets a normal on the same side as its neighbours' and is
// not drawn dark.
constexpr int wedge_triangles[] = {1, 2, 3, 4, 6, 5, 4, 5, 1, 1, 5, 2, 5, 6, 2, 2, 6, 3, 6, 4, 3, 3, 4, 1};
constexpr int wedge_end_triangles[] = {1, 2, 3, 4, 5, 6};
constexpr int wedge_side_quads[] = {1, 4, 5, 2, 2, 5, 6, 3, 3, 6, 4, 1};

// Outlines in element node numbers.
constexpr int outline_line[] = {1, 2};
constexpr int outline_quad8[] = {1, 5, 2, 6, 3, 7, 4, 8, 1};
constexpr int outline_quad12[] = {1, 5, 6, 2, 7, 8, 3, 9, 10, 4, 11, 12, 1};
constexpr int outline_shell_bottom[] = {1, 5, 2, 6, 3, 7, 4, 8, 1};
constexpr int outline_shell_top[] = {9, 13, 10, 14, 11, 15, 12, 16, 9};
constexpr int outline_shell_sides[] = {1, 9, 2, 10, 3, 11, 4, 12};
constexpr int outline_plate16[] = {1, 5, 9, 13, 14, 15, 16, 12, 8, 4, 3, 2, 1};
constexpr int outline_triangle6[] = {1, 4, 2, 5, 3, 6, 1};
constexpr int outline_wedge_bottom[] = {1, 4, 2, 5, 3, 6, 1};
constexpr int outline_wedge_top[] = {7, 10, 8, 11, 9, 12, 7};
constexpr int outline_wedge_sides[] = {1, 7, 2, 8, 3, 9};
constexpr int outline_triangle3[] = {1, 2, 3, 1};
constexpr int outline_tet10_a[] = {1, 7, 3, 9, 4, 10, 1};
constexpr int outline_tet10_b[] = {1, 5, 2, 8, 4, 10, 1};
constexpr int outline_tet10_c[] = {1, 5, 2, 6, 3, 7, 1};
constexpr int outline_tet10_d[] = {4, 8, 2, 6, 3, 9, 4};
constexpr int outline_tet4_a[] = {1, 3, 4, 1};
constexpr int outline_tet4_b[] = {1, 2, 4, 1};
constexpr int outline_tet4_c[] = {1, 2, 3, 1};
constexpr int outline_tet4_d[] = {4, 2, 3, 4};
constexpr int outline_hex20_bottom[] = {1, 9, 2, 10, 3, 11, 4, 12, 1};
constexpr int outline_hex20_top[] = {5, 13, 6, 14, 7, 15, 8, 16, 5};
constexpr int outline_hex20_edge1[] = {5, 17, 1};
constexpr int outline_hex20_edge2[] = {6, 18, 2};
constexpr int outline_hex20_edge3[] = {7, 19, 3};
constexpr int outline_hex20_edge4[] = {8, 20, 4};
constexpr int outline_hex8_bottom[] = {1, 2, 3, 4, 1};
constexpr int outline_hex8_top[] = {5, 6, 7, 8, 5};
constexpr int outline_hex8_sides[] = {5, 1, 6, 2, 7, 3, 8, 4};

template <std::size_t N>
OutlineRun strip(const int (&nodes)[N]) {
    return {PrimitiveKind::line_strip, static_cast<int>(N), nodes};
}
template <std::size_t N>
OutlineRun lines(const int (&nodes)[N]) {
    return {PrimitiveKind::lines, static_cast<int>(N), nodes};
}

}  // namespace

int element_corner_nodes(int type, int corners[8]) {
    const ElementTypeFacts& facts = element_type_facts(type);
    for (int k = 0; k < facts.corner_count; ++k) corners[k] = facts.corner_nodes[k];
    return facts.corner_count;
}

int element_face_groups(int type, ElementPass pass, FaceGroup groups[2]) {
    switch (element_family(type)) {
    case ElementFamily::line: groups[0] = {PrimitiveKind::lines, 1, 2, line_corners}; return 1;
    case ElementFamily::quadrilateral: groups[0] = {PrimitiveKind::quads, 1, 4, quad_corners}; return 1;
    case ElementFamily::triangle: groups[0] = {PrimitiveKind::triangles, 1, 3, triangle_corners}; return 1;
    case ElementFamily::tetrahedron: groups[0] = {PrimitiveKind::triangles, 4, 3, tetrahedron_triangles}; return 1;
    case ElementFamily::hexahedron:
        if (pass == ElementPass::mesh)
            groups[0] = {PrimitiveKind::quads, 6, 4, hexahedron_quads};
        else
            groups[0] = {PrimitiveKind::triangles, 12, 3, hexahedron_triangles};
        return 1;
    case ElementFamily::wedge:
        if (pass == ElementPass::mesh) {
            groups[0] = {PrimitiveKind::triangles, 2, 3, wedge_end_triangles};
            groups[1] = {PrimitiveKind::quads, 3, 4, wedge_side_quads};
            return 2;
        }
        groups[0] = {PrimitiveKind::triangles, 8, 3, wedge_triangles};
        return 1;
    case ElementFamily::none: break;
    }
    return 0;
}

void face_normal(const double a[3], const double b[3], const double c_or_d[3], double normal[3]) {
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c_or_d[0] - a[0], c_or_d[1] - a[1], c_or_d[2] - a[2]};
    normal[0] = u[1] * v[2] - u[2] * v[1];
    normal[1] = u[2] * v[0] - u[0] * v[2];
    normal[2] = u[0] * v[1] - u[1] * v[0];
}

int element_outline(int type, OutlineRun runs[6]) {
    switch (element_shape(type)) {
    case ElementShape::line2: runs[0] = lines(outline_line); return 1;
    case ElementShape::quadrilateral8: runs[0] = strip(outline_quad8); return 1;
    case ElementShape::quadrilateral12: runs[0] = strip(outline_quad12); return 1;
    case ElementShape::shell16:
        runs[0] = strip(outline_shell_bottom);
        runs[1] = strip(outline_shell_top);
        runs[2] = lines(outline_shell_sides);
        return 3;
    case ElementShape::plate16: runs[0] = strip(outline_plate16); return 1;
    case ElementShape::triangle6: runs[0] = strip(outline_triangle6); return 1;
    case ElementShape::wedge12:
        runs[0] = strip(outline_wedge_bottom);
        runs[1] = strip(outline_wedge_top);
        runs[2] = lines(outline_wedge_sides);
        return 3;
    case ElementShape::triangle3: runs[0] = strip(outline_triangle3); return 1;
    case ElementShape::tetrahedron10:
        runs[0] = strip(outline_tet10_a);
        runs[1] = strip(outline_tet10_b);
        runs[2] = strip(outline_tet10_c);
        runs[3] = strip(outline_tet10_d);
        return 4;
    case ElementShape::tetrahedron4:
        runs[0] = strip(outline_tet4_a);
        runs[1] = strip(outline_tet4_b);
        runs[2] = strip(outline_tet4_c);
        runs[3] = strip(outline_tet4_d);
        return 4;
    case ElementShape::hexahedron20:
        runs[0] = strip(outline_hex20_bottom);
        runs[1] = strip(outline_hex20_top);
        runs[2] = strip(outline_hex20_edge1);
        runs[3] = strip(outline_hex20_edge2);
        runs[4] = strip(outline_hex20_edge3);
        runs[5] = strip(outline_hex20_edge4);
        return 6;
    case ElementShape::hexahedron8:
        runs[0] = strip(outline_hex8_bottom);
        runs[1] = strip(outline_hex8_top);
        runs[2] = lines(outline_hex8_sides);
        return 3;
    case ElementShape::none: break;
    }
    return 0;
}

bool element_label_position(int type, const std::int32_t* nodes, const double* x, const double* y, const double* z,
                            double position[3]) {
    const double* axis[3] = {x, y, z};
    // Coordinate `a` of element node k (from 1).
    auto at = [&](int k, int a) { return axis[a][nodes[k - 1]]; };
    auto midpoint = [&](int p, int q) {
        for (int a = 0; a < 3; ++a) position[a] = (at(p, a) + at(q, a)) * 0.5;
    };
    // The triangle centres use the factor 0.333 as the drawing always has, so labels
    // stay where users know them.
    switch (element_shape(type)) {
    case ElementShape::line2: midpoint(1, 2); return true;
    case ElementShape::quadrilateral8:
    case ElementShape::quadrilateral12: midpoint(1, 3); return true;
    case ElementShape::shell16: midpoint(1, 11); return true;
    case ElementShape::plate16: midpoint(1, 16); return true;
    case ElementShape::triangle6:
    case ElementShape::triangle3:
        for (int a = 0; a < 3; ++a) position[a] = (at(1, a) + at(2, a) + at(3, a)) * 0.333;
        return true;
    case ElementShape::wedge12:
        for (int a = 0; a < 3; ++a)
            position[a] = ((at(1, a) + at(2, a) + at(3, a)) * 0.333 + (at(7, a) + at(8, a) + at(9, a)) * 0.333) * 0.5;
        return true;
    case ElementShape::tetrahedron10:
    case ElementShape::tetrahedron4:
        for (int a = 0; a < 3; ++a) position[a] = (at(1, a) + at(2, a) + at(3, a) + at(4, a)) * 0.25;
        return true;
    case ElementShape::hexahedron20: midpoint(1, 8); return true;
    case ElementShape::hexahedron8: midpoint(1, 7); return true;
    case ElementShape::none: break;
    }
    return false;
}

void clamp_label_range(std::int32_t& first, std::int32_t& last, std::int32_t count) {
    if (first > count) first = count;
    if (last > count) last = count;
    if (last < first) std::swap(first, last);
}
