#include "vykr/beam_forces.h"

#include <algorithm>
#include <cmath>

#include "vykr/stress_measures.h"

namespace vykr {

namespace {

bool is_line_beam(int32_t type) { return vykaexp::is_beam_type(type) || vykaexp::is_shaft_type(type); }

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

const vykaexp::DeckSection* section_of(const vykaexp::SolverDeckOptions& options, int32_t e) {
    if (static_cast<std::size_t>(e) >= options.element_section.size()) return nullptr;
    const int32_t s = options.element_section[static_cast<std::size_t>(e)];
    if (s < 0 || static_cast<std::size_t>(s) >= options.sections.size()) return nullptr;
    return &options.sections[static_cast<std::size_t>(s)];
}

// The unit vector from node 1 to node 2 and the length.
double axis_of(const vykaexp::ExportModel& model, int32_t e, double t[3]) {
    const int32_t a = model.element_node(e, 1), b = model.element_node(e, 2);
    t[0] = model.x[b] - model.x[a];
    t[1] = model.y[b] - model.y[a];
    t[2] = model.z[b] - model.z[a];
    const double length = std::sqrt(dot(t, t));
    if (length > 0.0) {
        for (int k = 0; k < 3; ++k) t[k] /= length;
    }
    return length;
}

// Bending in one plane: deflection v and slope s at both ends give the shear forces
// and moments at both ends (the beam element of beam theory).
void bend(double ei, double length, const double v[2], const double s[2], double force[2], double moment[2]) {
    const double l = length;
    const double a = 12.0 * ei / (l * l * l), b = 6.0 * ei / (l * l), c = 4.0 * ei / l, d = 2.0 * ei / l;
    force[0] = a * v[0] + b * s[0] - a * v[1] + b * s[1];
    moment[0] = b * v[0] + c * s[0] - b * v[1] + d * s[1];
    force[1] = -a * v[0] - b * s[0] + a * v[1] - b * s[1];
    moment[1] = b * v[0] + d * s[0] - b * v[1] + c * s[1];
}

// The normal force of a bar (tension positive), E QPARA (u2 - u1) . t / L.
double bar_normal_force(const vykaexp::ExportModel& model, const vykaexp::SolverDeckOptions& options, int32_t e,
                        const NodeVectorTable& displacements) {
    const vykaexp::DeckSection* section = section_of(options, e);
    double t[3];
    const double length = axis_of(model, e, t);
    if (section == nullptr || !(length > 0.0)) return 0.0;
    const double young = options.materials[static_cast<std::size_t>(section->material)].young;
    const std::size_t a = static_cast<std::size_t>(model.element_node(e, 1));
    const std::size_t b = static_cast<std::size_t>(model.element_node(e, 2));
    double stretch = 0.0;
    for (std::size_t k = 0; k < 3; ++k)
        stretch += (displacements.values[3 * b + k] - displacements.values[3 * a + k]) * t[k];
    return young * section->value / length * stretch;
}

}  // namespace

bool beam_end_forces(const vykaexp::ExportModel& model, const vykaexp::SolverDeckOptions& options,
                     const NodeVectorTable& displacements, const NodeVectorTable& rotations, BeamEnds& beams,
                     int32_t& missing) {
    const int32_t count = model.header.element_count;
    beams.ends.assign(2 * (static_cast<std::size_t>(count) + 1), BeamEnd());
    beams.present.assign(static_cast<std::size_t>(count) + 1, 0);
    missing = 0;
    for (int32_t e = 1; e <= count; ++e) {
        const int32_t type = model.element_type[e];
        const vykaexp::DeckSection* section = section_of(options, e);
        if (!is_line_beam(type) || section == nullptr) continue;
        vykaexp::BeamSection v;
        double t[3], d1[3], d2[3];
        const double length = axis_of(model, e, t);
        if (!vykaexp::beam_section_values(type, *section, v) || !vykaexp::beam_directions(model, e, d1, d2) ||
            !(length > 0.0))
            continue;
        const vykaexp::DeckMaterial& material = options.materials[static_cast<std::size_t>(section->material)];
        const double young = material.young;
        const double shear_modulus = young / (2.0 * (1.0 + material.poisson));
        const double torsion = vykaexp::deck_torsion_constant(type, *section, material);

        // Translations and rotations of both ends in the beam's axes (t, d1, d2).
        double u[2][3], r[2][3];
        for (int k = 0; k < 2; ++k) {
            const int32_t node = model.element_node(e, k + 1);
            const std::size_t i = static_cast<std::size_t>(node);
            if (i >= displacements.present.size() || !displacements.present[i] || i >= rotations.present.size() ||
                !rotations.present[i]) {
                missing = node;
                return false;
            }
            const double* gu = &displacements.values[3 * i];
            const double* gr = &rotations.values[3 * i];
            const double* axes[3] = {t, d1, d2};
            for (int a = 0; a < 3; ++a) {
                u[k][a] = dot(gu, axes[a]);
                r[k][a] = dot(gr, axes[a]);
            }
        }
        // Along the axis and about it.
        const double axial = young * v.area / length * (u[0][0] - u[1][0]);
        const double twist = shear_modulus * torsion / length * (r[0][0] - r[1][0]);
        // Deflection along d1 with the slope +r2 (Iyy); along d2 with the slope -r1 (Izz).
        double f1[2], m2[2], f2[2], p1[2];
        const double v1[2] = {u[0][1], u[1][1]}, s1[2] = {r[0][2], r[1][2]};
        const double v2[2] = {u[0][2], u[1][2]}, s2[2] = {-r[0][1], -r[1][1]};
        bend(young * v.iyy, length, v1, s1, f1, m2);
        bend(young * v.izz, length, v2, s2, f2, p1);
        for (int k = 0; k < 2; ++k) {
            const double sign = k == 0 ? 1.0 : -1.0;
            const double local_force[3] = {sign * axial, f1[k], f2[k]};
            const double local_moment[3] = {sign * twist, -p1[k], m2[k]};
            BeamEnd& end = beams.ends[2 * static_cast<std::size_t>(e) + static_cast<std::size_t>(k)];
            for (int a = 0; a < 3; ++a) {
                end.force[a] = local_force[0] * t[a] + local_force[1] * d1[a] + local_force[2] * d2[a];
                end.moment[a] = local_moment[0] * t[a] + local_moment[1] * d1[a] + local_moment[2] * d2[a];
            }
            // The section's forces: what the part beyond the end pulls with.
            end.normal = -sign * local_force[0];
            end.torque = local_moment[0];
            end.moment_y = local_moment[1];
            end.moment_z = local_moment[2];
        }
        beams.present[static_cast<std::size_t>(e)] = 1;
    }
    return true;
}

void beam_end_stress(const vykaexp::ExportModel& model, int32_t e, const vykaexp::BeamSection& section,
                     const BeamEnd& end, int32_t criterion, double stress[6]) {
    double t[3], d1[3], d2[3];
    axis_of(model, e, t);
    vykaexp::beam_directions(model, e, d1, d2);
    const double axial = end.normal / section.area;
    // The moment about z bends the fibres along y, and the other way round.
    double bending = 0.0;
    if (vykaexp::is_shaft_type(model.element_type[e])) {
        bending = std::hypot(end.moment_y, end.moment_z) * section.ymax / section.iyy;
    } else {
        bending =
            std::fabs(end.moment_z) * section.ymax / section.iyy + std::fabs(end.moment_y) * section.zmax / section.izz;
    }
    const double shear = section.wt > 0.0 ? std::fabs(end.torque) / section.wt : 0.0;
    double best[6] = {0, 0, 0, 0, 0, 0};
    double best_value = 0.0;
    for (int side = 0; side < 2; ++side) {
        const double normal = side == 0 ? axial + bending : axial - bending;
        // sigma t t + tau (t d1 + d1 t), components xx yy zz xy xz yz.
        const int rows[6] = {0, 1, 2, 0, 0, 1}, columns[6] = {0, 1, 2, 1, 2, 2};
        double s[6];
        for (int k = 0; k < 6; ++k) {
            const int a = rows[k], b = columns[k];
            s[k] = normal * t[a] * t[b] + shear * (t[a] * d1[b] + d1[a] * t[b]);
        }
        const double value = reduced_stress(s, criterion);
        const bool outweighs =
            criterion == criterion_principal ? std::fabs(value) > std::fabs(best_value) : value > best_value;
        if (side == 0 || outweighs) {
            best_value = value;
            std::copy(s, s + 6, best);
        }
    }
    std::copy(best, best + 6, stress);
}

std::vector<int32_t> put_beam_forces(const vykaexp::ExportModel& model, const vykaexp::SolverDeckOptions& options,
                                     const BeamEnds& beams, const NodeVectorTable& displacements,
                                     NodeVectorTable& forces) {
    const int32_t nodes = model.header.node_count;
    const std::size_t slots = static_cast<std::size_t>(nodes) + 1;
    std::vector<uint8_t> line_node(slots, 0), other_node(slots, 0);
    std::vector<double> sum(3 * slots, 0.0);
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const int32_t type = model.element_type[e];
        const bool beam = beams.present.size() > static_cast<std::size_t>(e) && beams.present[e];
        const bool truss = vykaexp::is_truss_type(type);
        if (!beam && !truss) {
            const int count = vykaexp::calculix_node_count(type);
            for (int k = 1; k <= count; ++k) other_node[static_cast<std::size_t>(model.element_node(e, k))] = 1;
            continue;
        }
        double end_force[2][3];
        if (beam) {
            for (int k = 0; k < 2; ++k)
                std::copy(beams.ends[2 * static_cast<std::size_t>(e) + static_cast<std::size_t>(k)].force,
                          beams.ends[2 * static_cast<std::size_t>(e) + static_cast<std::size_t>(k)].force + 3,
                          end_force[k]);
        } else {
            // A bar pulls its ends together with its normal force.
            double t[3];
            axis_of(model, e, t);
            const double f = -bar_normal_force(model, options, e, displacements);
            for (int k = 0; k < 3; ++k) {
                end_force[0][k] = f * t[k];
                end_force[1][k] = -f * t[k];
            }
        }
        for (int k = 0; k < 2; ++k) {
            const std::size_t node = static_cast<std::size_t>(model.element_node(e, k + 1));
            line_node[node] = 1;
            for (int a = 0; a < 3; ++a) sum[3 * node + static_cast<std::size_t>(a)] += end_force[k][a];
        }
    }
    std::vector<int32_t> mixed;
    for (std::size_t i = 1; i < slots; ++i) {
        if (!line_node[i]) continue;
        for (int a = 0; a < 3; ++a)
            forces.values[3 * i + static_cast<std::size_t>(a)] = sum[3 * i + static_cast<std::size_t>(a)];
        forces.present[i] = 1;
        if (other_node[i]) mixed.push_back(static_cast<int32_t>(i));
    }
    return mixed;
}

void add_beam_stress_rows(const vykaexp::ExportModel& model, const vykaexp::SolverDeckOptions& options,
                          const BeamEnds& beams, const NodeVectorTable& displacements, int32_t criterion,
                          CalculixResults& results) {
    std::vector<PointRow> stresses, coordinates;
    std::size_t next = 0;
    const std::vector<PointRow>& printed = results.stresses;
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        while (next < printed.size() && printed[next].element <= e) {
            stresses.push_back(printed[next]);
            coordinates.push_back(next < results.coordinates.size() ? results.coordinates[next] : PointRow());
            ++next;
        }
        const int32_t type = model.element_type[e];
        const bool bar = vykaexp::is_truss_type(type);
        const bool beam = static_cast<std::size_t>(e) < beams.present.size() && beams.present[e];
        if (!bar && !beam) continue;
        const vykaexp::DeckSection* section = section_of(options, e);
        vykaexp::BeamSection values;
        if (section == nullptr || (beam && !vykaexp::beam_section_values(type, *section, values))) continue;
        for (int k = 0; k < 2; ++k) {
            PointRow stress, where;
            stress.element = where.element = e;
            stress.point = where.point = k + 1;
            if (bar) {
                // N / QPARA along the bar.
                double t[3];
                axis_of(model, e, t);
                const double sigma = bar_normal_force(model, options, e, displacements) / section->value;
                const int rows[6] = {0, 1, 2, 0, 0, 1}, columns[6] = {0, 1, 2, 1, 2, 2};
                for (int c = 0; c < 6; ++c) stress.v[c] = sigma * t[rows[c]] * t[columns[c]];
            } else {
                beam_end_stress(model, e, values,
                                beams.ends[2 * static_cast<std::size_t>(e) + static_cast<std::size_t>(k)], criterion,
                                stress.v);
            }
            const int32_t node = model.element_node(e, k + 1);
            where.v[0] = model.x[node];
            where.v[1] = model.y[node];
            where.v[2] = model.z[node];
            stresses.push_back(stress);
            coordinates.push_back(where);
        }
    }
    for (; next < printed.size(); ++next) {
        stresses.push_back(printed[next]);
        coordinates.push_back(next < results.coordinates.size() ? results.coordinates[next] : PointRow());
    }
    results.stresses = std::move(stresses);
    results.coordinates = std::move(coordinates);
}

}  // namespace vykr
