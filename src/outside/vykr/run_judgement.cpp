#include "vykr/run_judgement.h"

#include "platform/input_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace vykr {

int unsupported_load_direction(const vykaexp::DeckTranslations& deck, const double extra_load[3]) {
    const std::size_t nodes = deck.held.size() / 3;
    for (int d = 1; d <= 3; ++d) {
        if (!deck.checked[d - 1]) continue;
        if (deck.load_size[d - 1] == 0.0 && extra_load[d - 1] == 0.0) continue;
        bool held = false;
        for (std::size_t i = 1; i < nodes && !held; ++i) {
            held = deck.is_held(static_cast<int32_t>(i), d);
        }
        if (!held) return d;
    }
    return 0;
}

namespace {

using Matrix6 = double[6][6];

// The eigenvalues (in value) and eigenvectors (the columns of vectors) of the
// symmetric n x n matrix a, by Jacobi rotations; a is destroyed.
void symmetric_eigen(int n, Matrix6& a, double value[6], Matrix6& vectors) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) vectors[i][j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 60; ++sweep) {
        double off = 0.0, all = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) (i == j ? all : off) += a[i][j] * a[i][j];
        if (off <= 1e-30 * (all + off)) break;
        for (int p = 0; p < n; ++p) {
            for (int q = p + 1; q < n; ++q) {
                if (a[p][q] == 0.0) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < n; ++k) {
                    const double kp = a[k][p], kq = a[k][q];
                    a[k][p] = c * kp - s * kq;
                    a[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < n; ++k) {
                    const double pk = a[p][k], qk = a[q][k];
                    a[p][k] = c * pk - s * qk;
                    a[q][k] = s * pk + c * qk;
                }
                for (int k = 0; k < n; ++k) {
                    const double kp = vectors[k][p], kq = vectors[k][q];
                    vectors[k][p] = c * kp - s * kq;
                    vectors[k][q] = s * kp + c * kq;
                }
            }
        }
    }
    for (int i = 0; i < n; ++i) value[i] = a[i][i];
}

// The parts of the structure: nodes joined by an element share a root.
int32_t root_of(std::vector<int32_t>& parent, int32_t node) {
    while (parent[static_cast<std::size_t>(node)] != node) {
        int32_t& up = parent[static_cast<std::size_t>(node)];
        up = parent[static_cast<std::size_t>(up)];
        node = up;
    }
    return node;
}

struct Part {
    std::vector<int32_t> nodes;
    bool ring = false;
};

// The rigid motions of one part against its held degrees of freedom: each degree
// of freedom is a row of how the six motions move it, measured from the part's
// centre in units of its size; the motions some degree of freedom sees are the
// ones the part has, and every one of them must be seen by a held one.
LooseMotion part_motion(const vykaexp::ExportModel& model, const vykaexp::DeckFreedoms& f, const Part& part) {
    double centre[3] = {0.0, 0.0, 0.0};
    for (int32_t i : part.nodes) {
        centre[0] += model.x[i];
        centre[1] += model.y[i];
        centre[2] += model.z[i];
    }
    for (double& c : centre) c /= static_cast<double>(part.nodes.size());
    double size = 0.0;
    for (int32_t i : part.nodes)
        size = std::max(size, std::hypot(model.x[i] - centre[0], model.y[i] - centre[1], model.z[i] - centre[2]));
    if (!(size > 0.0)) size = 1.0;

    Matrix6 all = {}, held = {};
    for (int32_t i : part.nodes) {
        const double p[3] = {(model.x[i] - centre[0]) / size, (model.y[i] - centre[1]) / size,
                             (model.z[i] - centre[2]) / size};
        // How a turn about x, y and z moves the node along x, y and z.
        const double turn[3][3] = {{0.0, -p[2], p[1]}, {p[2], 0.0, -p[0]}, {-p[1], p[0], 0.0}};
        for (int d = 0; d < 6; ++d) {
            if (!(f.present[static_cast<std::size_t>(i)] & (1u << d))) continue;
            double row[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            row[d] = 1.0;
            if (d < 3)
                for (int k = 0; k < 3; ++k) row[3 + k] = turn[k][d];
            // A ring model moves as a rigid body along its axis only.
            if (part.ring)
                for (int k = 0; k < 6; ++k)
                    if (k != 1) row[k] = 0.0;
            const bool is_held = (f.held[static_cast<std::size_t>(i)] & (1u << d)) != 0;
            for (int a = 0; a < 6; ++a) {
                for (int b = 0; b < 6; ++b) {
                    all[a][b] += row[a] * row[b];
                    if (is_held) held[a][b] += row[a] * row[b];
                }
            }
        }
    }
    double value[6];
    Matrix6 motions;
    symmetric_eigen(6, all, value, motions);
    const double largest = *std::max_element(value, value + 6);
    if (!(largest > 0.0)) return {};
    int kept[6], count = 0;
    for (int k = 0; k < 6; ++k)
        if (value[k] > 1e-12 * largest) kept[count++] = k;
    // The held rows on the motions the part has.
    Matrix6 seen = {};
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b)
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 6; ++c) seen[a][b] += motions[r][kept[a]] * held[r][c] * motions[c][kept[b]];
    double held_value[6];
    Matrix6 held_motions;
    symmetric_eigen(count, seen, held_value, held_motions);
    const int weakest = static_cast<int>(std::min_element(held_value, held_value + count) - held_value);
    if (held_value[weakest] > 1e-11 * largest) return {};
    // The loose motion in the six rigid ones: its largest share names it.
    double loose[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int r = 0; r < 6; ++r)
        for (int a = 0; a < count; ++a) loose[r] += motions[r][kept[a]] * held_motions[a][weakest];
    int motion = 0;
    for (int r = 1; r < 6; ++r)
        if (std::fabs(loose[r]) > std::fabs(loose[motion]) + 1e-9) motion = r;
    return {part.nodes.front(), static_cast<int32_t>(part.nodes.size()), motion + 1};
}

}  // namespace

LooseMotion loose_rigid_motion(const vykaexp::ExportModel& model, const vykaexp::DeckFreedoms& freedoms) {
    const vykaexp::StructureHeader& h = model.header;
    std::vector<int32_t> parent(static_cast<std::size_t>(h.node_count) + 1);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<uint8_t> used(parent.size(), 0);
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const int count = vykaexp::element_node_count(model.element_type[e]);
        const int32_t first = root_of(parent, model.element_node(e, 1));
        for (int k = 1; k <= count; ++k) {
            const int32_t node = model.element_node(e, k);
            used[static_cast<std::size_t>(node)] = 1;
            const int32_t root = root_of(parent, node);
            if (root != first) parent[static_cast<std::size_t>(root)] = first;
        }
    }
    // Nodes of no element are no part of what CalculiX solves.
    std::vector<int32_t> part_of(parent.size(), -1);
    std::vector<Part> parts;
    for (int32_t i = 1; i <= h.node_count; ++i) {
        if (!used[static_cast<std::size_t>(i)]) continue;
        int32_t& index = part_of[static_cast<std::size_t>(root_of(parent, i))];
        if (index < 0) {
            index = static_cast<int32_t>(parts.size());
            parts.emplace_back();
        }
        Part& part = parts[static_cast<std::size_t>(index)];
        part.nodes.push_back(i);
        part.ring = part.ring || freedoms.ring[static_cast<std::size_t>(i)] != 0;
    }
    for (const Part& part : parts) {
        const LooseMotion loose = part_motion(model, freedoms, part);
        if (loose.node != 0) return loose;
    }
    return {};
}

Imbalance reaction_imbalance(const vykaexp::DeckTranslations& deck, const NodeVectorTable& forces, int32_t node_count,
                             double tolerance) {
    // The sums along every axis, judged against the size of the applied loads: the
    // reactions must carry the loads, and the large opposite reactions of a clamp
    // must not widen the measure. An axis that carries nothing is judged against the
    // loads of the others, so its own rounding noise passes; a model moved by given
    // displacements alone has no loads, and its reactions are their own measure.
    double reactions[3] = {0.0, 0.0, 0.0};
    // Moments count as forces at the reach of the model.
    double loads = deck.extent > 0.0 ? deck.moment_size / deck.extent : 0.0;
    double reaction_size = 0.0;
    for (int d = 1; d <= 3; ++d) {
        if (!deck.checked[d - 1]) continue;
        loads += deck.load_size[d - 1];
        for (int32_t i = 1; i <= node_count; ++i) {
            const std::size_t at = static_cast<std::size_t>(3 * i + d - 1);
            if (!deck.is_held(i, d) || at >= forces.values.size()) continue;
            reactions[d - 1] += forces.values[at];
            reaction_size += std::fabs(forces.values[at]);
        }
    }
    Imbalance result;
    result.measure = loads > 0.0 ? loads : reaction_size;
    // CalculiX prints each force with seven digits: their rounding is allowed on top,
    // however large the reactions of a clamp are.
    const double allowed = tolerance * result.measure + balance_tolerance * (loads + reaction_size);
    for (int d = 1; d <= 3; ++d) {
        if (!deck.checked[d - 1]) continue;
        const double rest = reactions[d - 1] + deck.load[d - 1];
        if (std::fabs(rest) > result.largest_rest || !(rest == rest)) result.largest_rest = std::fabs(rest);
        if (!(std::fabs(rest) <= allowed) && result.direction == 0) {
            result.direction = d;
            result.reactions = reactions[d - 1];
            result.loads = deck.load[d - 1];
        }
    }
    return result;
}

SolverTrouble solver_trouble(const std::string& path, bool failed) {
    std::FILE* in = platform::open_input_file(path, "r");
    if (in == nullptr) return SolverTrouble::none;
    char line[512];
    bool iterating = false;
    double error = 0.0, limit = 0.0;
    std::string last;
    while (std::fgets(line, sizeof line, in) != nullptr) {
        double e = 0.0, l = 0.0;
        long step = 0;
        // "iteration= 12, error= 9.77e+00, limit=4.3e-04": the last one decides.
        if (std::sscanf(line, " iteration= %ld, error= %lf, limit= %lf", &step, &e, &l) == 3) {
            iterating = true;
            error = e;
            limit = l;
        }
        const char* p = line;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (*p != '\0') last = line;
    }
    std::fclose(in);
    if (iterating && !(error <= limit)) return SolverTrouble::not_converged;
    // The direct solver stops the whole program on a singular matrix: its last
    // word is the start of the factorisation.
    if (failed && last.find("spooles") != std::string::npos) return SolverTrouble::singular;
    return SolverTrouble::none;
}

}  // namespace vykr
