#include "deck/solver_deck.h"

#include "formats/element_orders.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "deck/deck_writer.h"

namespace vykaexp {

bool line_directions(const ExportModel& model, int32_t e, double direction1[3], double direction2[3]);

namespace {

using element_type::beam_plane;
using element_type::beam_space;
using element_type::plane_stress8;
using element_type::plate6;
using element_type::plate8;
using element_type::shaft;
using element_type::torus8;
using element_type::truss_plane;
using element_type::truss_space;

constexpr double two_pi = 6.283185307179586;

// How the degrees of freedom of a node's line in the structure file meet CalculiX's
// numbering (CalculixDofs of the element table).
enum NodeKind : uint8_t {
    node_solid = static_cast<uint8_t>(CalculixDofs::translations),
    node_beam = static_cast<uint8_t>(CalculixDofs::beam),
    node_plane_beam = static_cast<uint8_t>(CalculixDofs::plane_beam),
    node_plate = static_cast<uint8_t>(CalculixDofs::plate),
    node_ring = static_cast<uint8_t>(CalculixDofs::ring),
};

int calculix_dof(uint8_t kind, int dof) {
    switch (kind) {
    case node_beam: return dof <= 6 ? dof : 0;
    case node_plane_beam: return dof == 1 ? 1 : dof == 2 ? 2 : dof == 3 ? 6 : 0;
    case node_plate: return dof <= 3 ? dof + 2 : 0;
    default: return dof <= 3 ? dof : 0;
    }
}

// A beam node's DOF 5 is named a rotation about -y (a moment about -y): CalculiX's
// degree of freedom 5 turns about +y.
double dof_sign(uint8_t kind, int dof) { return kind == node_beam && dof == 5 ? -1.0 : 1.0; }

// Degrees of freedom of the node's line that reach the deck.
int structure_dof_count(const ExportModel& model, int32_t node, uint8_t kind) {
    const int limit = kind == node_beam ? 6 : 3;
    return model.dof_count[node] < limit ? model.dof_count[node] : limit;
}

// The kind an element of `type` gives its nodes; node_solid for the types that leave
// them as they are.
uint8_t node_kind_of(int32_t type) { return static_cast<uint8_t>(element_type_facts(type).calculix_dofs); }

// The first beam, plate or ring element at a node decides its kind.
std::vector<uint8_t> node_kinds(const ExportModel& model) {
    const StructureHeader& h = model.header;
    std::vector<uint8_t> kinds(static_cast<std::size_t>(h.node_count) + 1, node_solid);
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const uint8_t kind = node_kind_of(model.element_type[e]);
        if (kind == node_solid) continue;
        const int count = element_node_count(model.element_type[e]);
        for (int k = 1; k <= count; ++k) {
            uint8_t& slot = kinds[model.element_node(e, k)];
            if (slot == node_solid) slot = kind;
        }
    }
    return kinds;
}

const int line2_order[2] = {1, 2};
constexpr double pi = 3.141592653589793;

// The deck's order of a plane element or plate, and the same element turning the
// other way: CalculiX wants them counter-clockwise seen from +z.
struct PlaneOrders {
    std::vector<int> forward, reversed;
};
const PlaneOrders& plane_orders(int32_t type) {
    static const std::map<int32_t, PlaneOrders> table = [] {
        std::map<int32_t, PlaneOrders> t;
        for (int32_t plane = element_type::first; plane <= element_type::last; ++plane) {
            if (!is_expanded_into_solids(plane)) continue;
            PlaneOrders& o = t[plane];
            o.forward = deck_positions(plane);
            for (int k : mirrored_order(plane)) o.reversed.push_back(o.forward[static_cast<std::size_t>(k)]);
        }
        return t;
    }();
    return table.at(type);
}

// Twice the signed area of the corner triangle in the x-y plane.
double corner_triangle_area(const ExportModel& model, int32_t e) {
    const int32_t a = model.element_node(e, 1), b = model.element_node(e, 2), c = model.element_node(e, 3);
    return (model.x[b] - model.x[a]) * (model.y[c] - model.y[a]) -
        (model.x[c] - model.x[a]) * (model.y[b] - model.y[a]);
}

// Twice the signed area of the corner quadrilateral in the x-y plane.
double corner_area(const ExportModel& model, int32_t e) {
    double sum = 0.0;
    for (int k = 1; k <= 4; ++k) {
        const int32_t a = model.element_node(e, k);
        const int32_t b = model.element_node(e, k % 4 + 1);
        sum += model.x[a] * model.y[b] - model.x[b] * model.y[a];
    }
    return sum;
}

const int* solver_node_order(const ExportModel& model, int32_t e, int& count) {
    const int32_t type = model.element_type[e];
    if (is_line_type(type)) {
        count = 2;
        return line2_order;
    }
    if (is_expanded_into_solids(type)) {
        // A plate's nodes counter-clockwise seen from +z give its normal along +z.
        const PlaneOrders& o = plane_orders(type);
        count = element_node_count(type);
        const double area =
            element_family(type) == ElementFamily::triangle ? corner_triangle_area(model, e) : corner_area(model, e);
        return (area < 0.0 ? o.reversed : o.forward).data();
    }
    // The solids and numbers that are no type: the deck's own order.
    return deck_node_order(type, count);
}

// One element's data line(s): at most 16 entries a line, so a longer element goes on
// with a continuation line after a trailing comma.
void write_element(std::FILE* out, const ExportModel& model, int32_t e) {
    int count = 0;
    const int* order = solver_node_order(model, e, count);
    std::fprintf(out, "%ld", static_cast<long>(e));
    int on_line = 1;
    for (int k = 0; k < count; ++k) {
        if (on_line == 16) {
            std::fputs(",\n", out);
            on_line = 0;
        } else {
            std::fputs(", ", out);
        }
        std::fprintf(out, "%ld", static_cast<long>(model.element_node(e, order[k])));
        ++on_line;
    }
    std::fputc('\n', out);
}

void write_set_line_numbers(std::FILE* out, const std::vector<int32_t>& numbers) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        std::fprintf(out, "%ld,", static_cast<long>(numbers[i]));
        std::fputc((i % 10 == 9 || i + 1 == numbers.size()) ? '\n' : ' ', out);
    }
}

void normalise(double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) v[k] /= length;
}

bool same_direction(const double a[3], const double b[3]) {
    return std::fabs(a[0] - b[0]) < 1e-12 && std::fabs(a[1] - b[1]) < 1e-12 && std::fabs(a[2] - b[2]) < 1e-12;
}

// The two directions of a line element's section axes.
struct SectionAxes {
    double direction1[3] = {0.0, 0.0, -1.0};
    double direction2[3] = {0.0, 1.0, 0.0};
};

// Beams of one section that share the directions of their section axes form one
// element set: CalculiX takes the direction per section card.
std::vector<std::vector<int32_t>> groups_by_direction(const ExportModel& model, const std::vector<int32_t>& members,
                                                      std::vector<SectionAxes>& frames) {
    std::vector<std::vector<int32_t>> groups;
    for (int32_t e : members) {
        SectionAxes frame;
        line_directions(model, e, frame.direction1, frame.direction2);
        std::size_t g = 0;
        while (g < frames.size() &&
               !(same_direction(frames[g].direction1, frame.direction1) &&
                 same_direction(frames[g].direction2, frame.direction2)))
            ++g;
        if (g == frames.size()) {
            frames.push_back(frame);
            groups.emplace_back();
        }
        groups[g].push_back(e);
    }
    return groups;
}

// The shear factor of the user element: large enough that its shear term, which
// stiffens the element rather than softening it, leaves nothing behind.
constexpr double rigid_shear_factor = 1e12;
// The partner elements that mend the torsion: Poisson's ratio -0.9 gives them a shear
// modulus of five times Young's modulus, so that a small negative second moment
// takes away the torsion stiffness that Iyy + Izz adds, and a tiny area.
constexpr double partner_poisson = -0.9;
constexpr double partner_area_share = 1e-6;

// How the user elements are given the entered values. CalculiX's user element bends
// right only along its own direction 1 once a structure has more than one element,
// so a member is two of them on its two nodes: one with direction 1 along the
// section's y and the second moment Iyy, one with direction 1 along the section's z
// and Izz, each with half the area and no second moment across. Where the torsion
// must change, two partners (one per direction) carry the second moment -c each.
struct UserElementSection {
    double area = 0.0, iyy = 0.0, izz = 0.0;  // of the pair, each element half the area
    bool partner = false;
    double partner_area = 0.0, partner_moment = 0.0;
};

UserElementSection user_element_section(int32_t type, const DeckSection& section, const DeckMaterial& material) {
    UserElementSection u;
    if (is_truss_type(type)) {
        u.area = section.value;
        return u;
    }
    BeamSection v;
    beam_section_values(type, section, v);
    u.area = v.area;
    u.iyy = v.iyy;
    u.izz = v.izz;
    const double own = v.iyy + v.izz;
    if (type != beam_space || std::fabs(v.it - own) <= 1e-9 * own) return u;
    // G (Iyy + c + Izz + c) - Gp 2 c = G It, with Gp the partners' shear modulus.
    const double g = material.young / (2.0 * (1.0 + material.poisson));
    const double gp = material.young / (2.0 * (1.0 + partner_poisson));
    const double c = g * (own - v.it) / (2.0 * (gp - g));
    if (!(v.iyy + c > 0.0 && v.izz + c > 0.0)) return u;
    u.partner = true;
    u.iyy += c;
    u.izz += c;
    u.partner_area = partner_area_share * v.area;
    u.area -= 2.0 * u.partner_area;
    u.partner_moment = -c;
    return u;
}

void write_direction(std::FILE* out, const double d[3]) {
    std::fprintf(out, "%s, %s, %s\n", deck_number(d[0]).c_str(), deck_number(d[1]).c_str(), deck_number(d[2]).c_str());
}

// One section card of user elements: the set of the members' element numbers plus
// `offset`, area, second moment along direction 1, the direction.
void write_user_section(std::FILE* out, const char* name, std::size_t s, std::size_t g,
                        const std::vector<int32_t>& members, int32_t offset, const std::string& material, double area,
                        double moment, const double direction[3]) {
    std::vector<int32_t> numbers;
    for (int32_t e : members) numbers.push_back(e + offset);
    std::fprintf(out, "*ELSET, ELSET=%s%zu_%zu\n", name, s + 1, g + 1);
    write_set_line_numbers(out, numbers);
    std::fprintf(out, "*BEAM SECTION, ELSET=%s%zu_%zu, MATERIAL=%s, SECTION=GENERAL\n", name, s + 1, g + 1,
                 material.c_str());
    std::fprintf(out, "%s, %s, 0, 0, %s\n", deck_number(area).c_str(), deck_number(moment).c_str(),
                 deck_number(rigid_shear_factor).c_str());
    write_direction(out, direction);
}

// The sections of a static deck's line elements: per group of one direction the
// members (numbered e) with direction 1 along the section's y, their second
// elements (element count + e) along its z, and the partners (2 and 3 times the
// element count + e). A bar is one element without second moments.
void write_user_element_sections(std::FILE* out, const ExportModel& model, const DeckSection& section,
                                 const DeckMaterial& material, std::size_t s, const std::vector<int32_t>& members) {
    std::vector<SectionAxes> frames;
    const std::vector<std::vector<int32_t>> groups = groups_by_direction(model, members, frames);
    const int32_t type = model.element_type[members.front()];
    const UserElementSection u = user_element_section(type, section, material);
    const int32_t n = model.header.element_count;
    const std::string own = "MATERIAL" + std::to_string(section.material + 1);
    const std::string partner = "TORSION" + std::to_string(section.material + 1);
    const bool bar = is_truss_type(type);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const SectionAxes& f = frames[g];
        if (bar) {
            write_user_section(out, "SECTION", s, g, groups[g], 0, own, u.area, 0.0, f.direction1);
            continue;
        }
        write_user_section(out, "SECTION", s, g, groups[g], 0, own, 0.5 * u.area, u.iyy, f.direction1);
        write_user_section(out, "ACROSS", s, g, groups[g], n, own, 0.5 * u.area, u.izz, f.direction2);
        if (!u.partner) continue;
        write_user_section(out, "TORSIONY", s, g, groups[g], 2 * n, partner, u.partner_area, u.partner_moment,
                           f.direction1);
        write_user_section(out, "TORSIONZ", s, g, groups[g], 3 * n, partner, u.partner_area, u.partner_moment,
                           f.direction2);
    }
}

// The frequency deck's line members (see write_solver_deck). Its nodes follow the
// structure's: first a rotation node for each structure node that a beam or shaft
// meets, then per member in element order the translation nodes of its inner
// stations, their rotation nodes (beams and shafts), and its mass points.
struct LineLayout {
    std::vector<int32_t> rotation;              // per structure node: its rotation node, 0 for none
    std::vector<int32_t> segments;              // per element: its segments, 0 for no bar, beam or shaft
    std::vector<int32_t> first_inner;           // per element: its first inner translation node
    std::vector<int32_t> first_mass;            // per element: its first mass point
    std::vector<std::array<double, 3>> places;  // of the nodes after the structure's, in order

    // The translation and the rotation node of station k (0 to segments) of member e.
    int32_t station(const ExportModel& model, int32_t e, int k) const {
        const int32_t n = segments[static_cast<std::size_t>(e)];
        if (k == 0) return model.element_node(e, 1);
        if (k == n) return model.element_node(e, 2);
        return first_inner[static_cast<std::size_t>(e)] + k - 1;
    }
    int32_t station_rotation(const ExportModel& model, int32_t e, int k) const {
        const int32_t n = segments[static_cast<std::size_t>(e)];
        if (k == 0) return rotation[static_cast<std::size_t>(model.element_node(e, 1))];
        if (k == n) return rotation[static_cast<std::size_t>(model.element_node(e, 2))];
        return first_inner[static_cast<std::size_t>(e)] + (n - 1) + k - 1;
    }
};

bool turns(int32_t type) { return is_beam_type(type) || is_shaft_type(type); }

// Mass points along a segment (place from 0 to 1, share of the segment's length). The
// deflection is cubic and the stretch of a bar linear: Gauss's three and two points
// integrate their consistent mass. The twist is linear, and its two points at
// 1/2 -+ sqrt(2/3)/2 give the mean of the lumped and the consistent mass
// (length / 12 [5 1; 1 5]), whose torsion frequencies err by the fourth power of the
// segment's length rather than the second.
struct MassPoint {
    double place, share;
};
const std::vector<MassPoint>& moving_points(int32_t type) {
    static const double a = 0.5 * std::sqrt(0.6), b = 0.5 * std::sqrt(1.0 / 3.0);
    static const std::vector<MassPoint> beam = {{0.5 - a, 5.0 / 18}, {0.5, 8.0 / 18}, {0.5 + a, 5.0 / 18}};
    static const std::vector<MassPoint> bar = {{0.5 - b, 0.5}, {0.5 + b, 0.5}};
    return turns(type) ? beam : bar;
}
const std::vector<MassPoint>& twisting_points(int32_t type) {
    static const double a = 0.5 * std::sqrt(2.0 / 3.0);
    static const std::vector<MassPoint> twist = {{0.5 - a, 0.5}, {0.5 + a, 0.5}};
    static const std::vector<MassPoint> none;
    // A plane beam does not twist: the deck holds its turns out of the plane.
    return type == beam_space || type == shaft ? twist : none;
}

LineLayout line_layout(const ExportModel& model) {
    const StructureHeader& h = model.header;
    LineLayout l;
    l.rotation.assign(static_cast<std::size_t>(h.node_count) + 1, 0);
    l.segments.assign(static_cast<std::size_t>(h.element_count) + 1, 0);
    l.first_inner.assign(l.segments.size(), 0);
    l.first_mass.assign(l.segments.size(), 0);
    int32_t next = h.node_count;
    const auto place = [&](int32_t a, int32_t b, double s) {
        l.places.push_back({model.x[a] + s * (model.x[b] - model.x[a]), model.y[a] + s * (model.y[b] - model.y[a]),
                            model.z[a] + s * (model.z[b] - model.z[a])});
        return ++next;
    };
    for (int32_t e = 1; e <= h.element_count; ++e) {
        if (!turns(model.element_type[e])) continue;
        for (int k = 1; k <= 2; ++k) {
            const int32_t node = model.element_node(e, k);
            int32_t& r = l.rotation[static_cast<std::size_t>(node)];
            if (r == 0) r = place(node, node, 0.0);
        }
    }
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (!turns(type) && !is_truss_type(type)) continue;
        const int32_t n = turns(type) ? beam_segments : 1;
        const int32_t a = model.element_node(e, 1), b = model.element_node(e, 2);
        const std::size_t i = static_cast<std::size_t>(e);
        l.segments[i] = n;
        l.first_inner[i] = next + 1;
        for (int copy = 0; copy < (turns(type) ? 2 : 1); ++copy) {
            for (int k = 1; k < n; ++k) place(a, b, static_cast<double>(k) / n);
        }
        l.first_mass[i] = next + 1;
        for (int k = 0; k < n; ++k) {
            for (const MassPoint& p : moving_points(type)) place(a, b, (k + p.place) / n);
            for (const MassPoint& p : twisting_points(type)) place(a, b, (k + p.place) / n);
        }
    }
    return l;
}

// Beam theory's stiffness matrix of a segment in the member's frame. Each end has the
// degrees of freedom u_t, u_1, u_2 (along the axis and directions 1 and 2) and r_t,
// r_1, r_2 (turns about them); a turn r_2 tilts the axis towards direction 1
// (du_1/ds = r_2), a turn r_1 away from direction 2 (du_2/ds = -r_1). A bar has the
// axial term alone.
using SegmentMatrix = std::array<std::array<double, 12>, 12>;
SegmentMatrix segment_stiffness(int32_t type, const DeckSection& section, const DeckMaterial& material, double length) {
    SegmentMatrix k{};
    const auto couple = [&k](int a, int b, double value) {
        k[a][a] += value;
        k[b][b] += value;
        k[a][b] -= value;
        k[b][a] -= value;
    };
    if (!turns(type)) {
        couple(0, 6, material.young * section.value / length);
        return k;
    }
    BeamSection v;
    beam_section_values(type, section, v);
    const double shear = material.young / (2.0 * (1.0 + material.poisson));
    couple(0, 6, material.young * v.area / length);
    couple(3, 9, shear * v.it / length);
    // The deflection w and the tilt dw/ds = sign r at both ends.
    const auto bend = [&k, length](const int dofs[4], double stiffness, double sign) {
        const double l = length;
        const double m[4][4] = {{12, 6 * l, -12, 6 * l},
                                {6 * l, 4 * l * l, -6 * l, 2 * l * l},
                                {-12, -6 * l, 12, -6 * l},
                                {6 * l, 2 * l * l, -6 * l, 4 * l * l}};
        const double s[4] = {1.0, sign, 1.0, sign};
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) k[dofs[a]][dofs[b]] += stiffness / (l * l * l) * m[a][b] * s[a] * s[b];
    };
    const int along1[4] = {1, 5, 7, 11}, along2[4] = {2, 4, 8, 10};
    bend(along1, material.young * v.iyy, 1.0);
    bend(along2, material.young * v.izz, -1.0);
    return k;
}

// A spring's stiffness: CalculiX takes a number without a decimal point on the line
// after the degrees of freedom for one more degree of freedom.
std::string spring_number(double value) {
    char text[32];
    for (int digits = 14;; --digits) {
        std::snprintf(text, sizeof text, "%.*e", digits, value);
        if (std::strlen(text) <= deck_field_width || digits == 1) return text;
    }
}

// One equation: the dependent degree of freedom of a mass point equals the sum of the
// terms, each (node, degree of freedom, factor).
struct Term {
    int32_t node;
    int dof;
    double factor;
};
void write_equation(std::FILE* out, int32_t point, int dof, const std::vector<Term>& terms) {
    std::vector<Term> all = {{point, dof, 1.0}};
    for (const Term& t : terms) {
        if (std::fabs(t.factor) > 1e-14) all.push_back({t.node, t.dof, -t.factor});
    }
    std::fprintf(out, "%zu\n", all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::fprintf(out, "%ld, %d, %s%s", static_cast<long>(all[i].node), all[i].dof,
                     deck_number(all[i].factor).c_str(), (i % 4 == 3 || i + 1 == all.size()) ? "\n" : ", ");
    }
}

// Line member e of a frequency deck: its segments, its axis (a unit vector from its
// first node to its second) and the length of one segment.
struct LineMember {
    int32_t e = 0, type = 0, segments = 0;
    double axis[3] = {0.0, 0.0, 0.0};
    double length = 0.0;
};

LineMember line_member(const ExportModel& model, const LineLayout& layout, int32_t e) {
    LineMember m;
    m.e = e;
    m.type = model.element_type[e];
    m.segments = layout.segments[static_cast<std::size_t>(e)];
    const int32_t a = model.element_node(e, 1), b = model.element_node(e, 2);
    double* axis = m.axis;
    axis[0] = model.x[b] - model.x[a];
    axis[1] = model.y[b] - model.y[a];
    axis[2] = model.z[b] - model.z[a];
    const double member_length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    m.length = member_length / m.segments;
    for (double& v : m.axis) v /= member_length;
    return m;
}

// The member's frame and its segments' stiffness as springs, element numbers from
// `element` on.
void write_member_springs(std::FILE* out, const ExportModel& model, const LineLayout& layout, const LineMember& m,
                          const DeckSection& section, const DeckMaterial& material, int32_t& element) {
    const long e = static_cast<long>(m.e);
    const int32_t n = m.segments;
    double d1[3], d2[3];
    line_directions(model, m.e, d1, d2);
    // The member's frame: x along the axis, y along direction 1, z along direction 2.
    std::fprintf(out, "*ORIENTATION, NAME=LINE%ld, SYSTEM=RECTANGULAR\n%s, %s, %s, %s, %s, %s\n", e,
                 deck_number(m.axis[0]).c_str(), deck_number(m.axis[1]).c_str(), deck_number(m.axis[2]).c_str(),
                 deck_number(d1[0]).c_str(), deck_number(d1[1]).c_str(), deck_number(d1[2]).c_str());
    // Degree of freedom j of a segment's matrix: its node and the direction there.
    const auto node_of = [&](int k, int j) {
        const int station = k + j / 6;
        return j % 6 < 3 ? layout.station(model, m.e, station) : layout.station_rotation(model, m.e, station);
    };
    const SegmentMatrix k = segment_stiffness(m.type, section, material, m.length);
    for (int i = 0; i < 12; ++i) {
        double sum = 0.0;
        for (int j = 0; j < 12; ++j) sum += k[i][j];
        for (int j = i + 1; j < 12; ++j) {
            if (k[i][j] == 0.0) continue;
            std::fprintf(out, "*ELEMENT, TYPE=SPRING2, ELSET=LINE%ldP%d_%d\n", e, i, j);
            for (int s = 0; s < n; ++s)
                std::fprintf(out, "%ld, %ld, %ld\n", static_cast<long>(element++), static_cast<long>(node_of(s, i)),
                             static_cast<long>(node_of(s, j)));
            std::fprintf(out, "*SPRING, ELSET=LINE%ldP%d_%d, ORIENTATION=LINE%ld\n%d, %d\n%s\n", e, i, j, e, i % 3 + 1,
                         j % 3 + 1, spring_number(-k[i][j]).c_str());
        }
        if (sum == 0.0) continue;
        std::fprintf(out, "*ELEMENT, TYPE=SPRING1, ELSET=LINE%ldG%d\n", e, i);
        for (int s = 0; s < n; ++s)
            std::fprintf(out, "%ld, %ld\n", static_cast<long>(element++), static_cast<long>(node_of(s, i)));
        std::fprintf(out, "*SPRING, ELSET=LINE%ldG%d, ORIENTATION=LINE%ld\n%d\n%s\n", e, i, e, i % 3 + 1,
                     spring_number(sum).c_str());
    }
}

// The member's mass points, one element set per place along the segments, element
// numbers from `element` on.
void write_member_masses(std::FILE* out, const LineLayout& layout, const LineMember& m, const DeckSection& section,
                         const DeckMaterial& material, int32_t& element) {
    BeamSection v;
    if (turns(m.type)) beam_section_values(m.type, section, v);
    const double area = turns(m.type) ? v.area : section.value;
    const std::vector<MassPoint>& moving = moving_points(m.type);
    const std::vector<MassPoint>& twisting = twisting_points(m.type);
    const std::size_t per_segment = moving.size() + twisting.size();
    const long e = static_cast<long>(m.e);
    const auto mass_set = [&](const char* kind, std::size_t p, double mass) {
        std::fprintf(out, "*ELEMENT, TYPE=MASS, ELSET=LINE%ld%s%zu\n", e, kind, p);
        for (int s = 0; s < m.segments; ++s) {
            const int32_t point = layout.first_mass[static_cast<std::size_t>(m.e)] +
                static_cast<int32_t>(static_cast<std::size_t>(s) * per_segment + p);
            std::fprintf(out, "%ld, %ld\n", static_cast<long>(element++), static_cast<long>(point));
        }
        std::fprintf(out, "*MASS, ELSET=LINE%ld%s%zu\n%s\n", e, kind, p, deck_number(mass).c_str());
    };
    for (std::size_t p = 0; p < moving.size(); ++p)
        mass_set("M", p, material.density * area * m.length * moving[p].share);
    for (std::size_t p = 0; p < twisting.size(); ++p)
        mass_set("T", moving.size() + p, material.density * (v.iyy + v.izz) * m.length * twisting[p].share);
}

// The equations that tie the mass points of segment s to its two stations.
void write_segment_equations(std::FILE* out, const ExportModel& model, const LineLayout& layout, const LineMember& m,
                             int s) {
    const std::vector<MassPoint>& moving = moving_points(m.type);
    const std::vector<MassPoint>& twisting = twisting_points(m.type);
    const double* axis = m.axis;
    const int32_t ua = layout.station(model, m.e, s), ub = layout.station(model, m.e, s + 1);
    const int32_t ra = turns(m.type) ? layout.station_rotation(model, m.e, s) : 0;
    const int32_t rb = turns(m.type) ? layout.station_rotation(model, m.e, s + 1) : 0;
    int32_t point =
        layout.first_mass[static_cast<std::size_t>(m.e)] + static_cast<int32_t>(s * (moving.size() + twisting.size()));
    for (const MassPoint& p : moving) {
        const double x = p.place;
        // Along the axis linear, across it Hermite's cubic (a bar: linear too), the
        // tilt at each end being the turn times the axis.
        const bool cubic = turns(m.type);
        const double n1 = cubic ? 1 - 3 * x * x + 2 * x * x * x : 1 - x;
        const double n2 = cubic ? x - 2 * x * x + x * x * x : 0.0;
        const double n3 = cubic ? 3 * x * x - 2 * x * x * x : x;
        const double n4 = cubic ? -x * x + x * x * x : 0.0;
        for (int c = 0; c < 3; ++c) {
            std::vector<Term> terms;
            for (int j = 0; j < 3; ++j) {
                const double along = axis[c] * axis[j], across = (c == j ? 1.0 : 0.0) - along;
                terms.push_back({ua, j + 1, (1 - x) * along + n1 * across});
                terms.push_back({ub, j + 1, x * along + n3 * across});
                if (!cubic) continue;
                // Component c of e_j x axis.
                const double tilt = c == j ? 0.0 : (j == (c + 1) % 3 ? 1.0 : -1.0) * axis[3 - c - j];
                terms.push_back({ra, j + 1, m.length * n2 * tilt});
                terms.push_back({rb, j + 1, m.length * n4 * tilt});
            }
            write_equation(out, point, c + 1, terms);
        }
        ++point;
    }
    for (const MassPoint& p : twisting) {
        std::vector<Term> terms;
        for (int j = 0; j < 3; ++j) {
            terms.push_back({ra, j + 1, (1 - p.place) * axis[j]});
            terms.push_back({rb, j + 1, p.place * axis[j]});
        }
        write_equation(out, point, 1, terms);
        ++point;
    }
}

// The springs, point masses and equations of line member e (see write_solver_deck),
// element numbers from `element` on.
void write_line_member(std::FILE* out, const ExportModel& model, const LineLayout& layout, int32_t e,
                       const DeckSection& section, const DeckMaterial& material, int32_t& element) {
    const LineMember m = line_member(model, layout, e);
    write_member_springs(out, model, layout, m, section, material, element);
    write_member_masses(out, layout, m, section, material, element);
    std::fputs("*EQUATION\n", out);
    for (int s = 0; s < m.segments; ++s) write_segment_equations(out, model, layout, m, s);
}

}  // namespace

const char* calculix_element_type(int32_t type, int32_t integration_order) {
    const char* name = element_type_facts(type).calculix_name;
    if (*name == '\0') return nullptr;
    // Reduced 2x2x2 integration for orders 1 and 2, the full 3x3x3 rule otherwise.
    if (type == hexahedron20 && (integration_order == 1 || integration_order == 2)) return "C3D20R";
    return name;
}

bool element_needs_section_value(int32_t type) { return element_type_facts(type).section_value; }

bool is_beam_type(int32_t type) { return type == beam_space || type == beam_plane; }

bool is_shaft_type(int32_t type) { return type == shaft; }

bool is_truss_type(int32_t type) { return type == truss_space || type == truss_plane; }

bool is_plate_type(int32_t type) { return type == plate6 || type == plate8; }

bool is_expanded_into_solids(int32_t type) {
    return calculix_element_type(type, 2) != nullptr && !is_solid_type(type) && !is_line_type(type);
}

bool beam_directions(const ExportModel& model, int32_t e, double direction1[3], double direction2[3]) {
    const int32_t type = model.element_type[e];
    if (!is_beam_type(type) && !is_shaft_type(type)) {
        return false;
    }
    return line_directions(model, e, direction1, direction2);
}

bool line_directions(const ExportModel& model, int32_t e, double direction1[3], double direction2[3]) {
    const int32_t a = model.element_node(e, 1);
    const int32_t b = model.element_node(e, 2);
    const double from[3] = {model.x[a], model.y[a], model.z[a]};
    const double to[3] = {model.x[b], model.y[b], model.z[b]};
    return member_section_directions(from, to, direction1, direction2);
}

bool member_section_directions(const double from[3], const double to[3], double direction1[3], double direction2[3]) {
    double t[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    if (!(length > 0.0)) {
        return false;
    }
    for (double& v : t) v /= length;
    double* n1 = direction1;
    double* n2 = direction2;
    // The sine of the angle to z, from the horizontal part itself: 1 - tz^2 would lose
    // the digits of a small lean.
    const double lean = std::hypot(t[0], t[1]);
    if (lean <= vertical_member_sine) {
        // x square to the axis, x - (x . t) t: a plumb column and one leaning a little
        // either way get the same section, and one leaning in the x-z plane the axes
        // the rule below would give it, up to their sense.
        n1[0] = 1.0 - t[0] * t[0];
        n1[1] = -t[0] * t[1];
        n1[2] = -t[0] * t[2];
    } else {
        // -z square to the axis, -z - (-z . t) t, its z written as -(tx^2 + ty^2).
        n1[0] = t[2] * t[0];
        n1[1] = t[2] * t[1];
        n1[2] = -lean * lean;
    }
    normalise(n1);
    n2[0] = t[1] * n1[2] - t[2] * n1[1];
    n2[1] = t[2] * n1[0] - t[0] * n1[2];
    n2[2] = t[0] * n1[1] - t[1] * n1[0];
    return true;
}

bool beam_section_values(int32_t type, const DeckSection& section, BeamSection& values) {
    values = BeamSection();
    const double* v = section.values;
    const double area = v[0];
    if (!(area > 0.0)) return false;
    values.area = area;
    // The fibre distance of the rectangle of this area and moment.
    const auto fibre = [area](double moment) { return std::sqrt(3.0 * moment / area); };
    if (type == shaft) {
        const double moment = area * area / (4.0 * pi);
        const double radius = std::sqrt(area / pi);
        values.iyy = values.izz = moment;
        values.it = 2.0 * moment;
        values.ymax = values.zmax = radius;
        values.wt = values.it / radius;
        return true;
    }
    if (missing_section_value(type, v) >= 0) return false;
    if (type == beam_space) {
        values.iyy = v[1];
        values.izz = v[3];
        values.ymax = v[2] > 0.0 ? v[2] : fibre(v[1]);
        values.zmax = v[4] > 0.0 ? v[4] : fibre(v[3]);
        values.it = v[5];
        values.wt = v[6] > 0.0 ? v[6] : values.it / std::max(values.ymax, values.zmax);
        return true;
    }
    if (type == beam_plane) {
        // Out of its plane the deck holds the beam; there it takes Izz as well.
        values.iyy = values.izz = v[3];
        values.it = 2.0 * v[3];
        values.zmax = v[4] > 0.0 ? v[4] : fibre(v[3]);
        values.ymax = values.zmax;
        values.wt = values.it / values.zmax;
        return true;
    }
    return false;
}

int missing_section_value(int32_t type, const double values[7]) {
    std::vector<int> needed;
    if (element_needs_section_value(type)) needed.push_back(0);
    if (type == beam_space) needed.insert(needed.end(), {1, 3, 5});
    if (type == beam_plane) needed.push_back(3);
    for (int k : needed) {
        if (!(values[k] > 0.0)) return k;
    }
    return -1;
}

int32_t zero_length_line_element(const ExportModel& model) {
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        double d1[3], d2[3];
        if (is_line_type(model.element_type[e]) && !line_directions(model, e, d1, d2)) return e;
    }
    return 0;
}

double deck_torsion_constant(int32_t type, const DeckSection& section, const DeckMaterial& material) {
    BeamSection v;
    beam_section_values(type, section, v);
    if (type != beam_space) return v.it;
    return user_element_section(type, section, material).partner ? v.it : v.iyy + v.izz;
}

int32_t beam_node_with_turned_support(const ExportModel& model) {
    const std::vector<uint8_t> kinds = node_kinds(model);
    for (int32_t i = 1; i <= model.header.node_count; ++i) {
        const uint8_t kind = kinds[i];
        if (kind != node_beam && kind != node_plane_beam) continue;
        for (int c = 1; c <= structure_dof_count(model, i, kind); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            if (calculix_dof(kind, c) >= 4 && model.dof_state[g] == dof_displacement && model.dof_value[g] != 0.0)
                return i;
        }
    }
    return 0;
}

std::vector<uint8_t> beam_nodes_with_held_rotations(const ExportModel& model) {
    const std::vector<uint8_t> kinds = node_kinds(model);
    std::vector<uint8_t> held(kinds.size(), 0);
    for (int32_t i = 1; i <= model.header.node_count; ++i) {
        const uint8_t kind = kinds[i];
        if (kind != node_beam && kind != node_plane_beam) {
            continue;
        }
        for (int c = 1; c <= structure_dof_count(model, i, kind); ++c) {
            if (calculix_dof(kind, c) >= 4 && model.dof_state[model.first_dof[i] + c - 1] == dof_displacement) {
                held[i] = 1;
            }
        }
    }
    return held;
}

int calculix_node_count(int32_t type) {
    return calculix_element_type(type, 2) == nullptr ? 0 : element_node_count(type);
}

int element_corner_count(int32_t type) {
    return calculix_element_type(type, 2) == nullptr ? 0 : element_type_facts(type).corner_count;
}

namespace {

// False, with the element's type in bad_type, when an element has no CalculiX type
// under the integration order, no section, a beam or shaft no section values that
// give one, or a line element no length.
bool deck_elements_usable(const ExportModel& model, const SolverDeckOptions& options, int32_t& bad_type) {
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const int32_t type = model.element_type[e];
        bad_type = type;
        if (calculix_element_type(type, options.integration_order) == nullptr) return false;
        const int32_t s =
            static_cast<std::size_t>(e) < options.element_section.size() ? options.element_section[e] : -1;
        if (s < 0 || static_cast<std::size_t>(s) >= options.sections.size()) return false;
        BeamSection values;
        double d1[3], d2[3];
        if ((is_beam_type(type) || is_shaft_type(type)) && !beam_section_values(type, options.sections[s], values))
            return false;
        if (is_line_type(type) && !line_directions(model, e, d1, d2)) return false;
    }
    bad_type = 0;
    return true;
}

bool is_line_member(const ExportModel& model, int32_t e) {
    return turns(model.element_type[e]) || is_truss_type(model.element_type[e]);
}

// The heading and the nodes: the structure's, then those of the line members'
// stations and mass points (a frequency step's layout; none in a static step).
void write_nodes(std::FILE* out, const ExportModel& model, const LineLayout& layout) {
    const StructureHeader& h = model.header;
    std::fputs("*HEADING\nvykr: linear elastic model of the structure files\n", out);
    std::fputs("*NODE, NSET=NALL\n", out);
    for (int32_t i = 1; i <= h.node_count; ++i) {
        std::fprintf(out, "%ld, %s, %s, %s\n", static_cast<long>(i), deck_number(model.x[i]).c_str(),
                     deck_number(model.y[i]).c_str(), deck_number(model.z[i]).c_str());
    }
    if (layout.places.empty()) return;
    std::fputs("*NODE, NSET=NLINE\n", out);
    for (std::size_t k = 0; k < layout.places.size(); ++k) {
        const std::array<double, 3>& p = layout.places[k];
        std::fprintf(out, "%ld, %s, %s, %s\n", static_cast<long>(h.node_count + 1 + static_cast<int32_t>(k)),
                     deck_number(p[0]).c_str(), deck_number(p[1]).c_str(), deck_number(p[2]).c_str());
    }
}

// One keyword line for each run of elements of the same CalculiX type; the line
// members of a frequency step (`without_line_members`) go as their springs and masses.
void write_elements(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options,
                    bool without_line_members) {
    const char* current = nullptr;
    bool user_element_declared = false;
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        if (without_line_members && is_line_member(model, e)) continue;
        const char* keyword = calculix_element_type(model.element_type[e], options.integration_order);
        if (current == nullptr || std::string(current) != keyword) {
            if (std::string(keyword) == "U1" && !user_element_declared) {
                std::fputs("*USER ELEMENT, TYPE=U1, INTEGRATION POINTS=2, MAXDOF=6, NODES=2\n", out);
                user_element_declared = true;
            }
            std::fprintf(out, "*ELEMENT, TYPE=%s, ELSET=EALL\n", keyword);
            current = keyword;
        }
        write_element(out, model, e);
    }
}

// The second user element of every beam and shaft of a static step (see
// user_element_section).
void write_across_elements(std::FILE* out, const ExportModel& model) {
    const int32_t count = model.header.element_count;
    bool any = false;
    for (int32_t e = 1; e <= count; ++e) any = any || turns(model.element_type[e]);
    if (!any) return;
    std::fputs("*ELEMENT, TYPE=U1, ELSET=EACROSS\n", out);
    for (int32_t e = 1; e <= count; ++e) {
        if (!turns(model.element_type[e])) continue;
        std::fprintf(out, "%ld, %ld, %ld\n", static_cast<long>(count + e), static_cast<long>(model.element_node(e, 1)),
                     static_cast<long>(model.element_node(e, 2)));
    }
}

std::vector<int32_t> section_members(const ExportModel& model, const SolverDeckOptions& options, std::size_t s) {
    std::vector<int32_t> members;
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        if (options.element_section[e] == static_cast<int32_t>(s)) members.push_back(e);
    }
    return members;
}

// The element set and section of section s over its members (none empty, no line
// member of a frequency step among them): beams and shafts with the partners of
// their torsion, whose materials `torsion_material` marks, bars as user elements,
// plates as shells, the others as solids.
void write_section(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options, std::size_t s,
                   const std::vector<int32_t>& members, std::vector<uint8_t>& torsion_material) {
    const DeckSection& section = options.sections[s];
    if (is_beam_type(section.element_type) || is_shaft_type(section.element_type)) {
        const DeckMaterial& material = options.materials[static_cast<std::size_t>(section.material)];
        // The partners of these elements, before their sections name them.
        const UserElementSection u = user_element_section(section.element_type, section, material);
        if (u.partner) {
            const int32_t count = model.header.element_count;
            torsion_material[static_cast<std::size_t>(section.material)] = 1;
            std::fputs("*ELEMENT, TYPE=U1, ELSET=ETORSION\n", out);
            for (int32_t offset : {2 * count, 3 * count}) {
                for (int32_t e : members) {
                    std::fprintf(out, "%ld, %ld, %ld\n", static_cast<long>(offset + e),
                                 static_cast<long>(model.element_node(e, 1)),
                                 static_cast<long>(model.element_node(e, 2)));
                }
            }
        }
        write_user_element_sections(out, model, section, material, s, members);
        return;
    }
    if (is_truss_type(model.element_type[members.front()])) {
        write_user_element_sections(out, model, section, options.materials[static_cast<std::size_t>(section.material)],
                                    s, members);
        return;
    }
    std::fprintf(out, "*ELSET, ELSET=SECTION%zu\n", s + 1);
    write_set_line_numbers(out, members);
    if (section.element_type == plate8 || section.element_type == plate6) {
        std::fprintf(out, "*SHELL SECTION, ELSET=SECTION%zu, MATERIAL=MATERIAL%ld\n%s\n", s + 1,
                     static_cast<long>(section.material + 1), deck_number(section.value).c_str());
        return;
    }
    std::fprintf(out, "*SOLID SECTION, ELSET=SECTION%zu, MATERIAL=MATERIAL%ld\n", s + 1,
                 static_cast<long>(section.material + 1));
    if (element_needs_section_value(model.element_type[members.front()])) {
        std::fprintf(out, "%s\n", deck_number(section.value).c_str());
    }
}

// Each material, and the material of the torsion partners where `torsion_material`
// marks it.
void write_materials(std::FILE* out, const SolverDeckOptions& options, const std::vector<uint8_t>& torsion_material) {
    for (std::size_t m = 0; m < options.materials.size(); ++m) {
        const DeckMaterial& material = options.materials[m];
        std::fprintf(out, "*MATERIAL, NAME=MATERIAL%zu\n*ELASTIC\n%s, %s\n", m + 1, deck_number(material.young).c_str(),
                     deck_number(material.poisson).c_str());
        if (material.density > 0.0) {
            std::fprintf(out, "*DENSITY\n%s\n", deck_number(material.density).c_str());
        }
        if (torsion_material[m]) {
            std::fprintf(out, "*MATERIAL, NAME=TORSION%zu\n*ELASTIC\n%s, %s\n", m + 1,
                         deck_number(material.young).c_str(), deck_number(partner_poisson).c_str());
        }
    }
}

// Calls `held(node, c, d, g)` for each degree of freedom c of a node's line that the
// structure prescribes and that reaches the deck as CalculiX's degree of freedom d,
// global degree of freedom g.
template <typename Held>
void for_each_support(const ExportModel& model, const std::vector<uint8_t>& kinds, Held held) {
    for (int32_t i = 1; i <= model.header.node_count; ++i) {
        const uint8_t kind = kinds[i];
        for (int c = 1; c <= structure_dof_count(model, i, kind); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            const int d = calculix_dof(kind, c);
            if (model.dof_state[g] == dof_displacement && d > 0) held(i, c, d, g);
        }
    }
}

// A truss in the plane has no stiffness out of it: its nodes stay in the plane.
void write_plane_truss_supports(std::FILE* out, const ExportModel& model) {
    const StructureHeader& h = model.header;
    if (h.dimension != 2) return;
    std::vector<uint8_t> in_plane_truss(static_cast<std::size_t>(h.node_count) + 1, 0);
    for (int32_t e = 1; e <= h.element_count; ++e) {
        if (model.element_type[e] == truss_plane) {
            in_plane_truss[model.element_node(e, 1)] = 1;
            in_plane_truss[model.element_node(e, 2)] = 1;
        }
    }
    for (int32_t i = 1; i <= h.node_count; ++i) {
        if (in_plane_truss[i]) {
            std::fprintf(out, "%ld, 3, 3, 0\n", static_cast<long>(i));
        }
    }
}

// The supports of a static step with their values. A beam in the plane stays in it;
// a plate carries no load in its plane, which holds its mid-surface there (bending
// and stretching of a flat plate do not mix). A bar's user element has no stiffness
// against turning: nodes that no beam meets keep their rotations.
void write_static_supports(std::FILE* out, const ExportModel& model, const std::vector<uint8_t>& kinds) {
    const StructureHeader& h = model.header;
    std::fputs("*BOUNDARY\n", out);
    for_each_support(model, kinds, [&](int32_t i, int c, int d, int32_t g) {
        const double value = dof_sign(kinds[i], c) * model.dof_value[g];
        std::fprintf(out, "%ld, %d, %d, %s\n", static_cast<long>(i), d, d, deck_number(value).c_str());
    });
    for (int32_t i = 1; i <= h.node_count; ++i) {
        if (kinds[i] == node_plane_beam) {
            std::fprintf(out, "%ld, 3, 5, 0\n", static_cast<long>(i));
        } else if (kinds[i] == node_plate) {
            std::fprintf(out, "%ld, 1, 2, 0\n", static_cast<long>(i));
        }
    }
    std::vector<uint8_t> bar_only(static_cast<std::size_t>(h.node_count) + 1, 0);
    for (int32_t e = 1; e <= h.element_count; ++e) {
        if (!is_truss_type(model.element_type[e])) continue;
        for (int k = 1; k <= 2; ++k) bar_only[static_cast<std::size_t>(model.element_node(e, k))] = 1;
    }
    for (int32_t e = 1; e <= h.element_count; ++e) {
        if (!turns(model.element_type[e])) continue;
        for (int k = 1; k <= 2; ++k) bar_only[static_cast<std::size_t>(model.element_node(e, k))] = 0;
    }
    for (int32_t i = 1; i <= h.node_count; ++i) {
        if (bar_only[static_cast<std::size_t>(i)]) std::fprintf(out, "%ld, 4, 6, 0\n", static_cast<long>(i));
    }
    write_plane_truss_supports(out, model);
}

// The static step: the point loads, gravity, and what CalculiX prints (the stresses
// of the elements in EPRINT when there are any).
void write_static_step(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options,
                       const std::vector<uint8_t>& kinds, bool prints_elements) {
    std::fprintf(out, "*STEP\n*STATIC, SOLVER=%s\n", options.equation_solver.c_str());
    std::fputs("*CLOAD\n", out);
    for (int32_t i = 1; i <= model.header.node_count; ++i) {
        const uint8_t kind = kinds[i];
        for (int c = 1; c <= structure_dof_count(model, i, kind); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            const int d = calculix_dof(kind, c);
            if (model.dof_state[g] == dof_force && model.dof_value[g] != 0.0 && d > 0) {
                // A ring's force is given per unit length of its circle; CalculiX
                // takes the force of the whole circle.
                const double value = kind == node_ring ? model.dof_value[g] * two_pi * model.x[i]
                                                       : dof_sign(kind, c) * model.dof_value[g];
                std::fprintf(out, "%ld, %d, %s\n", static_cast<long>(i), d, deck_number(value).c_str());
            }
        }
    }
    if (options.gravity_on) {
        const double g = std::sqrt(options.gravity[0] * options.gravity[0] + options.gravity[1] * options.gravity[1] +
                                   options.gravity[2] * options.gravity[2]);
        if (g > 0.0) {
            std::fprintf(out, "*DLOAD\nEALL, GRAV, %s, %s, %s, %s\n", deck_number(g).c_str(),
                         deck_number(options.gravity[0] / g).c_str(), deck_number(options.gravity[1] / g).c_str(),
                         deck_number(options.gravity[2] / g).c_str());
        }
    }
    std::fputs("*NODE PRINT, NSET=NALL\nU, RF\n", out);
    if (prints_elements) std::fputs("*EL PRINT, ELSET=EPRINT\nS, COORD\n", out);
    std::fputs("*END STEP\n", out);
}

// A static deck: every bar, beam and shaft as user elements (see beam_segments).
void write_static_deck(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options,
                       const std::vector<uint8_t>& kinds) {
    write_nodes(out, model, LineLayout());
    write_elements(out, model, options, false);
    write_across_elements(out, model);
    std::vector<uint8_t> torsion_material(options.materials.size(), 0);
    for (std::size_t s = 0; s < options.sections.size(); ++s) {
        const std::vector<int32_t> members = section_members(model, options, s);
        if (!members.empty()) write_section(out, model, options, s, members, torsion_material);
    }
    write_materials(out, options, torsion_material);
    // The beams' stresses come from their end forces; CalculiX prints those of the
    // other elements.
    std::vector<int32_t> printed;
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        if (!is_line_member(model, e)) printed.push_back(e);
    }
    if (!printed.empty()) {
        std::fputs("*ELSET, ELSET=EPRINT\n", out);
        write_set_line_numbers(out, printed);
    }
    write_static_supports(out, model, kinds);
    write_static_step(out, model, options, kinds, !printed.empty());
}

// CalculiX 2.20 searches the eigenvalues among five times as many vectors as it is
// asked for and stops (ARPACK's "info=-3") where the model has fewer free degrees
// of freedom: a small frame or truss gets nodes of no meaning, each held by stiff
// springs with a unit mass, whose frequencies (1e15 rad/s) lie far above the
// structure's and never among the lowest asked for. Element numbers from `element` on.
void write_padding(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options, const LineLayout& layout,
                   int32_t& element) {
    const long missing = 5L * options.eigen_count - frequency_freedom_count(model);
    if (missing <= 0) return;
    const int32_t first = model.header.node_count + static_cast<int32_t>(layout.places.size()) + 1;
    const int32_t count = static_cast<int32_t>((missing + 2) / 3);
    std::fputs("*NODE, NSET=NPAD\n", out);
    for (int32_t k = 0; k < count; ++k) std::fprintf(out, "%ld, 0, 0, 0\n", static_cast<long>(first + k));
    std::fputs("*ELEMENT, TYPE=MASS, ELSET=PADMASS\n", out);
    for (int32_t k = 0; k < count; ++k)
        std::fprintf(out, "%ld, %ld\n", static_cast<long>(element++), static_cast<long>(first + k));
    std::fputs("*MASS, ELSET=PADMASS\n1.\n", out);
    for (int dof = 1; dof <= 3; ++dof) {
        std::fprintf(out, "*ELEMENT, TYPE=SPRING1, ELSET=PADSPRING%d\n", dof);
        for (int32_t k = 0; k < count; ++k)
            std::fprintf(out, "%ld, %ld\n", static_cast<long>(element++), static_cast<long>(first + k));
        std::fprintf(out, "*SPRING, ELSET=PADSPRING%d\n%d\n%s\n", dof, dof, spring_number(1e30).c_str());
    }
}

// The supports of a frequency step, which takes the supports, not their values; a
// beam node's turns are those of its rotation node. A beam in the plane stays in it,
// its inner stations too; a plate's mid-surface stays in its plane (see
// write_static_supports). A twisting point moves only in its first degree of
// freedom, the twist.
void write_frequency_supports(std::FILE* out, const ExportModel& model, const std::vector<uint8_t>& kinds,
                              const LineLayout& layout) {
    const StructureHeader& h = model.header;
    std::fputs("*BOUNDARY\n", out);
    for_each_support(model, kinds, [&](int32_t i, int, int d, int32_t) {
        const int32_t node = d > 3 ? layout.rotation[static_cast<std::size_t>(i)] : i;
        const int dof = d > 3 ? d - 3 : d;
        std::fprintf(out, "%ld, %d, %d, 0\n", static_cast<long>(node), dof, dof);
    });
    for (int32_t i = 1; i <= h.node_count; ++i) {
        if (kinds[i] == node_plane_beam) {
            std::fprintf(out, "%ld, 3, 3, 0\n%ld, 1, 2, 0\n", static_cast<long>(i),
                         static_cast<long>(layout.rotation[static_cast<std::size_t>(i)]));
        } else if (kinds[i] == node_plate) {
            std::fprintf(out, "%ld, 1, 2, 0\n", static_cast<long>(i));
        }
    }
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const int32_t type = model.element_type[e];
        const std::size_t i = static_cast<std::size_t>(e);
        for (int k = 1; type == beam_plane && k < layout.segments[i]; ++k)
            std::fprintf(out, "%ld, 3, 3, 0\n%ld, 1, 2, 0\n", static_cast<long>(layout.station(model, e, k)),
                         static_cast<long>(layout.station_rotation(model, e, k)));
        const std::size_t moving = moving_points(type).size(), twisting = twisting_points(type).size();
        for (int32_t k = 0; k < layout.segments[i]; ++k) {
            for (std::size_t p = 0; p < twisting; ++p) {
                const int32_t point = layout.first_mass[i] +
                    static_cast<int32_t>(static_cast<std::size_t>(k) * (moving + twisting) + moving + p);
                std::fprintf(out, "%ld, 2, 3, 0\n", static_cast<long>(point));
            }
        }
    }
    write_plane_truss_supports(out, model);
}

// A frequency deck: every bar, beam and shaft as the springs and masses of its
// segments over stations of its own (see beam_segments), the other elements as in a
// static deck; no loads.
void write_frequency_deck(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options,
                          const std::vector<uint8_t>& kinds) {
    const LineLayout layout = line_layout(model);
    write_nodes(out, model, layout);
    write_elements(out, model, options, true);
    std::vector<uint8_t> torsion_material(options.materials.size(), 0);
    int32_t element = model.header.element_count + 1;
    for (std::size_t s = 0; s < options.sections.size(); ++s) {
        const DeckSection& section = options.sections[s];
        std::vector<int32_t> rest;
        for (int32_t e : section_members(model, options, s)) {
            if (!is_line_member(model, e)) {
                rest.push_back(e);
                continue;
            }
            write_line_member(out, model, layout, e, section,
                              options.materials[static_cast<std::size_t>(section.material)], element);
        }
        if (!rest.empty()) write_section(out, model, options, s, rest, torsion_material);
    }
    write_materials(out, options, torsion_material);
    write_padding(out, model, options, layout, element);
    write_frequency_supports(out, model, kinds, layout);
    std::fprintf(out, "*STEP\n*FREQUENCY\n%ld\n", static_cast<long>(options.eigen_count));
    std::fputs("*NODE PRINT, NSET=NALL\nU\n*END STEP\n", out);
}

}  // namespace

int write_solver_deck(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options, int32_t& bad_type) {
    if (!deck_elements_usable(model, options, bad_type)) return deck_element_type;
    const std::vector<uint8_t> kinds = node_kinds(model);
    if (options.analysis == DeckAnalysis::frequency) {
        write_frequency_deck(out, model, options, kinds);
    } else {
        write_static_deck(out, model, options, kinds);
    }
    return deck_ok;
}

int write_solver_deck_file(const std::string& path, const ExportModel& model, const SolverDeckOptions& options,
                           int32_t& bad_type) {
    AtomicFileWriter file;
    if (!file.open(path)) {
        bad_type = 0;
        return deck_not_created;
    }
    int result = write_solver_deck(file.stream(), model, options, bad_type);
    if (result == deck_ok && !file.commit()) result = deck_not_created;
    return result;
}

DeckTranslations deck_translations(const ExportModel& model) {
    const StructureHeader& h = model.header;
    const std::vector<uint8_t> kinds = node_kinds(model);
    DeckTranslations t;
    t.held.assign(3 * (static_cast<std::size_t>(h.node_count) + 1), 0);
    for (int32_t i = 1; i <= h.node_count; ++i) {
        const uint8_t kind = kinds[i];
        for (int c = 1; c <= structure_dof_count(model, i, kind); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            const int d = calculix_dof(kind, c);
            if (d > 3 && model.dof_state[g] == dof_force) t.moment_size += std::fabs(model.dof_value[g]);
            if (d < 1 || d > 3) continue;
            if (model.dof_state[g] == dof_displacement) {
                t.held[static_cast<std::size_t>(3 * i + d - 1)] = 1;
            } else if (model.dof_state[g] == dof_force) {
                // The same value the deck's point load takes.
                const double value = kind == node_ring ? model.dof_value[g] * two_pi * model.x[i] : model.dof_value[g];
                t.load[d - 1] += value;
                t.load_size[d - 1] += std::fabs(value);
            }
        }
        if (kind == node_plane_beam) t.held[static_cast<std::size_t>(3 * i + 2)] = 1;
        if (kind == node_plate) {
            t.held[static_cast<std::size_t>(3 * i)] = 1;
            t.held[static_cast<std::size_t>(3 * i + 1)] = 1;
        }
        if (kind == node_ring) t.checked[0] = t.checked[2] = false;
    }
    if (h.node_count >= 1) {
        double low[3] = {model.x[1], model.y[1], model.z[1]};
        double high[3] = {low[0], low[1], low[2]};
        for (int32_t i = 2; i <= h.node_count; ++i) {
            const double p[3] = {model.x[i], model.y[i], model.z[i]};
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
        }
        t.extent = std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                             (high[2] - low[2]) * (high[2] - low[2]));
    }
    if (h.dimension == 2) {
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (model.element_type[e] != truss_plane) continue;
            t.held[static_cast<std::size_t>(3 * model.element_node(e, 1) + 2)] = 1;
            t.held[static_cast<std::size_t>(3 * model.element_node(e, 2) + 2)] = 1;
        }
    }
    return t;
}

DeckFreedoms deck_freedoms(const ExportModel& model) {
    const StructureHeader& h = model.header;
    const std::vector<uint8_t> kinds = node_kinds(model);
    const std::size_t size = static_cast<std::size_t>(h.node_count) + 1;
    DeckFreedoms f{std::vector<uint8_t>(size, 0), std::vector<uint8_t>(size, 0), std::vector<uint8_t>(size, 0)};
    const auto deck_holds = [&](int32_t node, uint8_t bits) {
        f.present[static_cast<std::size_t>(node)] |= bits;
        f.held[static_cast<std::size_t>(node)] |= bits;
    };
    for (int32_t i = 1; i <= h.node_count; ++i) {
        const uint8_t kind = kinds[i];
        for (int c = 1; c <= structure_dof_count(model, i, kind); ++c) {
            const int d = calculix_dof(kind, c);
            if (d < 1 || d > 6) continue;
            const uint8_t bit = static_cast<uint8_t>(1u << (d - 1));
            f.present[static_cast<std::size_t>(i)] |= bit;
            if (model.dof_state[model.first_dof[i] + c - 1] == dof_displacement)
                f.held[static_cast<std::size_t>(i)] |= bit;
        }
        // The supports the deck adds: see write_solver_deck.
        if (kind == node_plane_beam) deck_holds(i, 0x1c);
        if (kind == node_plate) deck_holds(i, 0x03);
        if (kind == node_ring) f.ring[static_cast<std::size_t>(i)] = 1;
    }
    if (h.dimension == 2) {
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (model.element_type[e] != truss_plane) continue;
            deck_holds(model.element_node(e, 1), 0x04);
            deck_holds(model.element_node(e, 2), 0x04);
        }
    }
    return f;
}

long frequency_freedom_count(const ExportModel& model) {
    const DeckFreedoms freedoms = deck_freedoms(model);
    long count = 0;
    for (std::size_t i = 1; i < freedoms.present.size(); ++i) {
        for (int d = 0; d < 6; ++d) {
            const unsigned bit = 1u << d;
            if ((freedoms.present[i] & bit) && !(freedoms.held[i] & bit)) ++count;
        }
    }
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (turns(type)) count += (beam_segments - 1) * element_type_facts(type).dofs_per_node;
    }
    return count;
}

}  // namespace vykaexp
