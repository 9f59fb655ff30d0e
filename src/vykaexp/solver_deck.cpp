#include "vykaexp/solver_deck.h"

#include "formats/element_orders.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "vykaexp/deck_writer.h"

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
// numbering: solids and rings carry translations 1 to 3, a beam in space all six, a
// beam in the plane x, y and its rotation about z, a plate its deflection w and its
// rotations about x and y.
enum NodeKind : uint8_t { node_solid, node_beam, node_plane_beam, node_plate, node_ring };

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

// The first beam, plate or ring element at a node decides its kind.
std::vector<uint8_t> node_kinds(const ExportModel& model) {
    const StructureHeader& h = model.header;
    std::vector<uint8_t> kinds(static_cast<std::size_t>(h.node_count) + 1, node_solid);
    for (int32_t e = 1; e <= h.element_count; ++e) {
        uint8_t kind = node_solid;
        switch (model.element_type[e]) {
        case beam_space:
        case shaft: kind = node_beam; break;
        case beam_plane: kind = node_plane_beam; break;
        case plate6:
        case plate8: kind = node_plate; break;
        case torus8: kind = node_ring; break;
        default: continue;
        }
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
        for (int32_t plane : {plane_stress8, torus8, plate8, plate6}) {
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
    switch (type) {
    case truss_space:
    case truss_plane: count = 2; return line2_order;
    case beam_space:
    case beam_plane:
    case shaft: count = 2; return line2_order;
    case plate6: {
        const PlaneOrders& o = plane_orders(type);
        count = 6;
        return (corner_triangle_area(model, e) < 0.0 ? o.reversed : o.forward).data();
    }
    case plane_stress8:
    case torus8:
    case plate8: {
        // A plate's nodes counter-clockwise seen from +z give its normal along +z.
        const PlaneOrders& o = plane_orders(type);
        count = 8;
        return (corner_area(model, e) < 0.0 ? o.reversed : o.forward).data();
    }
    default: return deck_node_order(type, count);
    }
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

// Beams of one section that share the directions of their section axes form one
// element set: CalculiX takes the direction per section card.
std::vector<std::vector<int32_t>> groups_by_direction(const ExportModel& model, const std::vector<int32_t>& members,
                                                      std::vector<BeamFrame>& frames) {
    std::vector<std::vector<int32_t>> groups;
    for (int32_t e : members) {
        BeamFrame frame;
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
    std::vector<BeamFrame> frames;
    const std::vector<std::vector<int32_t>> groups = groups_by_direction(model, members, frames);
    const int32_t type = model.element_type[members.front()];
    const UserElementSection u = user_element_section(type, section, material);
    const int32_t n = model.header.element_count;
    const std::string own = "MATERIAL" + std::to_string(section.material + 1);
    const std::string partner = "TORSION" + std::to_string(section.material + 1);
    const bool bar = is_truss_type(type);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const BeamFrame& f = frames[g];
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

// The frequency deck's segments: member k (counted from 0 over the beams and shafts
// in element order) has the inner nodes node count + k (segments - 1) + 1 .. and the
// segment elements element count + k segments + 1 ...
struct BeamSegments {
    std::vector<int32_t> member_of;  // per element from entry 1: its member number, -1 for no beam
    int32_t members = 0;
    int32_t first_node(const ExportModel& model, int32_t e) const {
        return model.header.node_count + member_of[static_cast<std::size_t>(e)] * (beam_segments - 1) + 1;
    }
    int32_t first_element(const ExportModel& model, int32_t e) const {
        return model.header.element_count + member_of[static_cast<std::size_t>(e)] * beam_segments + 1;
    }
    // The deck node at position k (0 to beam_segments) along the member.
    int32_t node(const ExportModel& model, int32_t e, int k) const {
        if (k == 0) return model.element_node(e, 1);
        if (k == beam_segments) return model.element_node(e, 2);
        return first_node(model, e) + k - 1;
    }
};

BeamSegments beam_segments_of(const ExportModel& model) {
    BeamSegments b;
    b.member_of.assign(static_cast<std::size_t>(model.header.element_count) + 1, -1);
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (is_beam_type(type) || is_shaft_type(type)) b.member_of[static_cast<std::size_t>(e)] = b.members++;
    }
    return b;
}

void write_segment_sections(std::FILE* out, const ExportModel& model, const BeamSegments& segments,
                            const DeckSection& section, std::size_t s, const std::vector<int32_t>& members) {
    std::vector<BeamFrame> frames;
    const std::vector<std::vector<int32_t>> groups = groups_by_direction(model, members, frames);
    BeamFrame frame;
    beam_section_frame(model, members.front(), section, frame);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::vector<int32_t> numbers;
        for (int32_t e : groups[g]) {
            for (int k = 0; k < beam_segments; ++k) numbers.push_back(segments.first_element(model, e) + k);
        }
        std::fprintf(out, "*ELSET, ELSET=SECTION%zu_%zu\n", s + 1, g + 1);
        write_set_line_numbers(out, numbers);
        std::fprintf(out, "*BEAM SECTION, ELSET=SECTION%zu_%zu, MATERIAL=BEAMMASS%zu, SECTION=RECT\n", s + 1, g + 1,
                     s + 1);
        std::fprintf(out, "%s, %s\n", deck_number(frame.thickness1).c_str(), deck_number(frame.thickness2).c_str());
        write_direction(out, frames[g].direction1);
    }
}

}  // namespace

const char* calculix_element_type(int32_t type, int32_t integration_order) {
    const char* name = element_type_facts(type).calculix_name;
    if (*name == '\0') return nullptr;
    // Reduced 2x2x2 integration for orders 1 and 2, the full 3x3x3 rule otherwise.
    if (type == hexahedron20 && (integration_order == 1 || integration_order == 2)) return "C3D20R";
    return name;
}

bool element_needs_section_value(int32_t type) {
    return type == truss_space || type == truss_plane || type == plane_stress8 || type == beam_space ||
        type == beam_plane || type == plate8 || type == plate6 || type == shaft;
}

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
    double t[3] = {model.x[b] - model.x[a], model.y[b] - model.y[a], model.z[b] - model.z[a]};
    const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    if (!(length > 0.0)) {
        return false;
    }
    for (double& v : t) v /= length;
    double* n1 = direction1;
    double* n2 = direction2;
    // -z square to the axis, -z - (-z . t) t; a beam along z takes x.
    n1[0] = t[2] * t[0];
    n1[1] = t[2] * t[1];
    n1[2] = -1.0 + t[2] * t[2];
    if (std::sqrt(n1[0] * n1[0] + n1[1] * n1[1] + n1[2] * n1[2]) < 1e-6) {
        n1[0] = 1.0 - t[0] * t[0];
        n1[1] = -t[0] * t[1];
        n1[2] = -t[0] * t[2];
    }
    normalise(n1);
    n2[0] = t[1] * n1[2] - t[2] * n1[1];
    n2[1] = t[2] * n1[0] - t[0] * n1[2];
    n2[2] = t[0] * n1[1] - t[1] * n1[0];
    return true;
}

bool beam_section_frame(const ExportModel& model, int32_t e, const DeckSection& section, BeamFrame& frame) {
    frame = BeamFrame();
    const int32_t type = model.element_type[e];
    if (!beam_directions(model, e, frame.direction1, frame.direction2)) {
        return false;
    }
    const double area = section.values[0], iyy = section.values[1], ymax = section.values[2];
    const double izz = section.values[3], zmax = section.values[4];
    if (type == shaft) {
        if (!(area > 0.0)) {
            return false;
        }
        // The square of the circle's second moment A^2 / (4 pi): a^4 / 12.
        frame.thickness1 = frame.thickness2 = std::pow(3.0 * area * area / pi, 0.25);
        frame.fibre1 = frame.fibre2 = std::sqrt(area / pi);
        return true;
    }
    if (type == beam_space) {
        if (!(area > 0.0 && iyy > 0.0 && izz > 0.0)) {
            return false;
        }
        // Width B and height H with H B^3 / 12 = Iyy and B H^3 / 12 = Izz.
        frame.thickness1 = std::pow(12.0 * iyy * std::sqrt(iyy / izz), 0.25);
        frame.thickness2 = std::pow(12.0 * izz * std::sqrt(izz / iyy), 0.25);
        frame.fibre1 = ymax > 0.0 ? ymax : 0.5 * frame.thickness1;
    } else {
        if (!(area > 0.0 && izz > 0.0)) {
            return false;
        }
        // Height and width that keep both the area and Izz.
        frame.thickness2 = std::sqrt(12.0 * izz / area);
        frame.thickness1 = area / frame.thickness2;
        frame.fibre1 = 0.5 * frame.thickness1;
    }
    frame.fibre2 = zmax > 0.0 ? zmax : 0.5 * frame.thickness2;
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
    if (type == beam_space) {
        if (!(v[1] > 0.0 && v[3] > 0.0)) return false;
        values.iyy = v[1];
        values.izz = v[3];
        values.ymax = v[2] > 0.0 ? v[2] : fibre(v[1]);
        values.zmax = v[4] > 0.0 ? v[4] : fibre(v[3]);
        values.it = v[5] > 0.0 ? v[5] : values.iyy + values.izz;
        values.wt = v[6] > 0.0 ? v[6] : values.it / std::max(values.ymax, values.zmax);
        return true;
    }
    if (type == beam_plane) {
        // Out of its plane the deck holds the beam; there it takes Izz as well.
        if (!(v[3] > 0.0)) return false;
        values.iyy = values.izz = v[3];
        values.it = 2.0 * v[3];
        values.zmax = v[4] > 0.0 ? v[4] : fibre(v[3]);
        values.ymax = values.zmax;
        values.wt = values.it / values.zmax;
        return true;
    }
    return false;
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

int write_solver_deck(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options, int32_t& bad_type) {
    const StructureHeader& h = model.header;
    bad_type = 0;
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (calculix_element_type(type, options.integration_order) == nullptr) {
            bad_type = type;
            return deck_element_type;
        }
        const int32_t s =
            static_cast<std::size_t>(e) < options.element_section.size() ? options.element_section[e] : -1;
        if (s < 0 || static_cast<std::size_t>(s) >= options.sections.size()) {
            bad_type = type;
            return deck_element_type;
        }
        BeamFrame frame;
        if ((is_beam_type(type) || is_shaft_type(type)) && !beam_section_frame(model, e, options.sections[s], frame)) {
            bad_type = type;
            return deck_element_type;
        }
    }
    const std::vector<uint8_t> kinds = node_kinds(model);
    const bool frequency = options.analysis == DeckAnalysis::frequency;
    const BeamSegments segments = beam_segments_of(model);
    const auto is_line_beam = [&](int32_t e) { return segments.member_of[static_cast<std::size_t>(e)] >= 0; };
    const auto is_bar = [&](int32_t e) { return is_truss_type(model.element_type[e]); };

    std::fputs("*HEADING\nvykr: linear elastic model of the structure files\n", out);
    std::fputs("*NODE, NSET=NALL\n", out);
    for (int32_t i = 1; i <= h.node_count; ++i) {
        std::fprintf(out, "%ld, %s, %s, %s\n", static_cast<long>(i), deck_number(model.x[i]).c_str(),
                     deck_number(model.y[i]).c_str(), deck_number(model.z[i]).c_str());
    }
    if (frequency && segments.members > 0) {
        std::fputs("*NODE, NSET=NSEGMENT\n", out);
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (!is_line_beam(e)) continue;
            const int32_t a = model.element_node(e, 1), b = model.element_node(e, 2);
            for (int k = 1; k < beam_segments; ++k) {
                const double t = static_cast<double>(k) / beam_segments;
                std::fprintf(out, "%ld, %s, %s, %s\n", static_cast<long>(segments.node(model, e, k)),
                             deck_number(model.x[a] + t * (model.x[b] - model.x[a])).c_str(),
                             deck_number(model.y[a] + t * (model.y[b] - model.y[a])).c_str(),
                             deck_number(model.z[a] + t * (model.z[b] - model.z[a])).c_str());
            }
        }
    }

    // One keyword line for each run of elements of the same CalculiX type; the
    // beams of a frequency step go as their segments.
    const char* current = nullptr;
    bool user_element_declared = false;
    for (int32_t e = 1; e <= h.element_count; ++e) {
        if (frequency && is_line_beam(e)) {
            if (current == nullptr || std::string(current) != "B31") {
                std::fputs("*ELEMENT, TYPE=B31, ELSET=EALL\n", out);
                current = "B31";
            }
            for (int k = 0; k < beam_segments; ++k) {
                std::fprintf(out, "%ld, %ld, %ld\n", static_cast<long>(segments.first_element(model, e) + k),
                             static_cast<long>(segments.node(model, e, k)),
                             static_cast<long>(segments.node(model, e, k + 1)));
            }
            continue;
        }
        const char* keyword =
            frequency && is_bar(e) ? "T3D2" : calculix_element_type(model.element_type[e], options.integration_order);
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

    // The second user element of every beam and shaft (see user_element_section).
    if (!frequency && segments.members > 0) {
        std::fputs("*ELEMENT, TYPE=U1, ELSET=EACROSS\n", out);
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (!is_line_beam(e)) continue;
            std::fprintf(out, "%ld, %ld, %ld\n", static_cast<long>(h.element_count + e),
                         static_cast<long>(model.element_node(e, 1)), static_cast<long>(model.element_node(e, 2)));
        }
    }

    // One element set, section and material per section in use.
    std::vector<uint8_t> torsion_material(options.materials.size(), 0);
    for (std::size_t s = 0; s < options.sections.size(); ++s) {
        std::vector<int32_t> members;
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (options.element_section[e] == static_cast<int32_t>(s)) {
                members.push_back(e);
            }
        }
        if (members.empty()) {
            continue;
        }
        const DeckSection& section = options.sections[s];
        if (is_beam_type(section.element_type) || is_shaft_type(section.element_type)) {
            const DeckMaterial& material = options.materials[static_cast<std::size_t>(section.material)];
            if (frequency) {
                write_segment_sections(out, model, segments, section, s, members);
                continue;
            }
            // The partners of these elements, before their sections name them.
            const UserElementSection u = user_element_section(section.element_type, section, material);
            if (u.partner) {
                torsion_material[static_cast<std::size_t>(section.material)] = 1;
                std::fputs("*ELEMENT, TYPE=U1, ELSET=ETORSION\n", out);
                for (int32_t offset : {2 * h.element_count, 3 * h.element_count}) {
                    for (int32_t e : members) {
                        std::fprintf(out, "%ld, %ld, %ld\n", static_cast<long>(offset + e),
                                     static_cast<long>(model.element_node(e, 1)),
                                     static_cast<long>(model.element_node(e, 2)));
                    }
                }
            }
            write_user_element_sections(out, model, section, material, s, members);
            continue;
        }
        if (!frequency && is_bar(members.front())) {
            write_user_element_sections(out, model, section,
                                        options.materials[static_cast<std::size_t>(section.material)], s, members);
            continue;
        }
        std::fprintf(out, "*ELSET, ELSET=SECTION%zu\n", s + 1);
        write_set_line_numbers(out, members);
        if (section.element_type == plate8 || section.element_type == plate6) {
            std::fprintf(out, "*SHELL SECTION, ELSET=SECTION%zu, MATERIAL=MATERIAL%ld\n%s\n", s + 1,
                         static_cast<long>(section.material + 1), deck_number(section.value).c_str());
            continue;
        }
        std::fprintf(out, "*SOLID SECTION, ELSET=SECTION%zu, MATERIAL=MATERIAL%ld\n", s + 1,
                     static_cast<long>(section.material + 1));
        if (element_needs_section_value(model.element_type[members.front()])) {
            std::fprintf(out, "%s\n", deck_number(section.value).c_str());
        }
    }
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
    // A segment's rectangle keeps the bending stiffness; its density gives the
    // member the mass of QPARA.
    if (frequency) {
        for (std::size_t s = 0; s < options.sections.size(); ++s) {
            const DeckSection& section = options.sections[s];
            if (!is_beam_type(section.element_type) && !is_shaft_type(section.element_type)) continue;
            int32_t first = 0;
            for (int32_t e = 1; e <= h.element_count && first == 0; ++e) {
                if (options.element_section[e] == static_cast<int32_t>(s)) first = e;
            }
            BeamFrame frame;
            if (first == 0 || !beam_section_frame(model, first, section, frame)) continue;
            const DeckMaterial& material = options.materials[static_cast<std::size_t>(section.material)];
            const double density = material.density * section.values[0] / (frame.thickness1 * frame.thickness2);
            std::fprintf(out, "*MATERIAL, NAME=BEAMMASS%zu\n*ELASTIC\n%s, %s\n*DENSITY\n%s\n", s + 1,
                         deck_number(material.young).c_str(), deck_number(material.poisson).c_str(),
                         deck_number(density).c_str());
        }
    }

    // The beams' stresses come from their end forces; CalculiX prints those of the
    // other elements.
    std::vector<int32_t> printed;
    for (int32_t e = 1; e <= h.element_count; ++e) {
        if (!is_line_beam(e) && !is_bar(e)) printed.push_back(e);
    }
    if (!frequency && !printed.empty()) {
        std::fputs("*ELSET, ELSET=EPRINT\n", out);
        write_set_line_numbers(out, printed);
    }

    std::fputs("*BOUNDARY\n", out);
    for (int32_t i = 1; i <= h.node_count; ++i) {
        const uint8_t kind = kinds[i];
        for (int c = 1; c <= structure_dof_count(model, i, kind); ++c) {
            const int32_t g = model.first_dof[i] + c - 1;
            const int d = calculix_dof(kind, c);
            if (model.dof_state[g] == dof_displacement && d > 0) {
                // A frequency step takes the supports, not their values.
                const double value = frequency ? 0.0 : dof_sign(kind, c) * model.dof_value[g];
                std::fprintf(out, "%ld, %d, %d, %s\n", static_cast<long>(i), d, d, deck_number(value).c_str());
            }
        }
    }
    // A beam in the plane stays in it; a plate carries no load in its plane, which
    // holds its mid-surface there (bending and stretching of a flat plate do not mix).
    for (int32_t i = 1; i <= h.node_count; ++i) {
        if (kinds[i] == node_plane_beam) {
            std::fprintf(out, "%ld, 3, 5, 0\n", static_cast<long>(i));
        } else if (kinds[i] == node_plate) {
            std::fprintf(out, "%ld, 1, 2, 0\n", static_cast<long>(i));
        }
    }
    // A bar's user element has no stiffness against turning: nodes that no beam meets
    // keep their rotations.
    if (!frequency) {
        std::vector<uint8_t> bar_only(static_cast<std::size_t>(h.node_count) + 1, 0);
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (!is_bar(e)) continue;
            for (int k = 1; k <= 2; ++k) bar_only[static_cast<std::size_t>(model.element_node(e, k))] = 1;
        }
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (!is_line_beam(e)) continue;
            for (int k = 1; k <= 2; ++k) bar_only[static_cast<std::size_t>(model.element_node(e, k))] = 0;
        }
        for (int32_t i = 1; i <= h.node_count; ++i) {
            if (bar_only[static_cast<std::size_t>(i)]) std::fprintf(out, "%ld, 4, 6, 0\n", static_cast<long>(i));
        }
    }
    if (frequency) {
        for (int32_t e = 1; e <= h.element_count; ++e) {
            if (model.element_type[e] != beam_plane) continue;
            for (int k = 1; k < beam_segments; ++k)
                std::fprintf(out, "%ld, 3, 5, 0\n", static_cast<long>(segments.node(model, e, k)));
        }
    }
    // A truss in the plane has no stiffness out of it: its nodes stay in the plane.
    if (h.dimension == 2) {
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

    if (frequency) {
        std::fprintf(out, "*STEP\n*FREQUENCY\n%ld\n", static_cast<long>(options.eigen_count));
        std::fputs("*NODE PRINT, NSET=NALL\nU\n*END STEP\n", out);
        return deck_ok;
    }

    std::fprintf(out, "*STEP\n*STATIC, SOLVER=%s\n", options.equation_solver.c_str());
    std::fputs("*CLOAD\n", out);
    for (int32_t i = 1; i <= h.node_count; ++i) {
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
    if (!printed.empty()) std::fputs("*EL PRINT, ELSET=EPRINT\nS, COORD\n", out);
    std::fputs("*END STEP\n", out);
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

}  // namespace vykaexp
