#include "example_models.h"

#include "study.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace verification {

namespace {

struct Model {
    StructureFile structure;
    int node(double x, double y, double z, int dofs) {
        for (std::size_t n = 0; n < structure.node_total(); ++n)
            if (std::fabs(structure.x[n] - x) < 1e-9 && std::fabs(structure.y[n] - y) < 1e-9 &&
                std::fabs(structure.z[n] - z) < 1e-9)
                return static_cast<int>(n + 1);
        structure.add_node(static_cast<std::int32_t>(structure.node_total() + 1), dofs, x, y, z);
        return static_cast<int>(structure.node_total());
    }
    void element(int type, std::vector<std::int32_t> nodes) {
        structure.add_element(static_cast<std::int32_t>(structure.element_total() + 1), type, nodes.data(),
                              static_cast<int>(nodes.size()));
    }
    StructureFile finish(int dimension, int dofs, int integration_order) {
        finish_structure(structure, dimension, dofs, integration_order);
        return structure;
    }
};

Where at(double x, double y, double z) {
    return [=](double px, double py, double pz) {
        return std::fabs(px - x) < 1e-6 && std::fabs(py - y) < 1e-6 && std::fabs(pz - z) < 1e-6;
    };
}

// A straight run of space beams from a to b in `count` elements.
void beam_run(Model& m, const double a[3], const double b[3], int count) {
    for (int k = 0; k < count; ++k) {
        double p[2][3];
        for (int end = 0; end < 2; ++end)
            for (int c = 0; c < 3; ++c) p[end][c] = a[c] + (b[c] - a[c]) * (k + end) / count;
        m.element(2, {m.node(p[0][0], p[0][1], p[0][2], 6), m.node(p[1][0], p[1][1], p[1][2], 6)});
    }
}

using Builder = std::function<bool(const std::string& folder, std::string& why)>;

// Crane girder: a simply supported HEB 300 of 8 m span, the trolley's wheel load at
// mid-span.
bool build_crane_girder(const std::string& folder, std::string& why) {
    using namespace crane_girder;
    Model m;
    const double a[3] = {0, 0, 0}, b[3] = {span, 0, 0};
    beam_run(m, a, b, 16);
    Study study(m.finish(3, 6, 2));
    const Study::Span single = Study::Span::nodes;
    bool ok = true;
    for (const char* row : {"Constraint DOF 1 (x-direction)", "Constraint DOF 2 (y-direction)",
                            "Constraint DOF 3 (z-direction)", "Torsion  DOF 4 (x-axis)"})
        ok = ok && study.apply(row, at(0, 0, 0), 0.0, why, single);
    for (const char* row : {"Constraint DOF 2 (y-direction)", "Constraint DOF 3 (z-direction)"})
        ok = ok && study.apply(row, at(span, 0, 0), 0.0, why, single);
    ok = ok && study.apply("Force DOF 2 (y-direction)", at(span / 2, 0, 0), -load, why, single);
    if (!ok) return false;
    study.write_project(folder, 1, {}, {area, i_weak, fibre, i_strong, fibre, torsion, torsion_modulus});
    return true;
}

// Crane: a column clamped at its foot and a jib rigidly joined at its head, both the
// same square hollow section, the hook load at the jib's end.
bool build_crane(const std::string& folder, std::string& why) {
    using namespace crane;
    Model m;
    const double foot[3] = {0, 0, 0}, head[3] = {0, height, 0}, end[3] = {reach, height, 0};
    beam_run(m, foot, head, 8);
    beam_run(m, head, end, 6);
    Study study(m.finish(3, 6, 2));
    const Study::Span single = Study::Span::nodes;
    bool ok = true;
    for (const char* row :
         {"Constraint DOF 1 (x-direction)", "Constraint DOF 2 (y-direction)", "Constraint DOF 3 (z-direction)",
          "Torsion  DOF 4 (x-axis)", "Torsion  DOF 5 (y-axis neg.)", "Torsion  DOF 6 (z-axis)"})
        ok = ok && study.apply(row, at(0, 0, 0), 0.0, why, single);
    ok = ok && study.apply("Force DOF 2 (y-direction)", at(reach, height, 0), -load, why, single);
    if (!ok) return false;
    study.write_project(folder, 1, {}, {area, inertia, fibre, inertia, fibre, torsion, torsion_modulus});
    return true;
}

// Electrical tower: a plane truss of four panels with legs 2 m apart, a diagonal in
// each panel; the line pulls sideways at the top and the cross-arms weigh on both top
// nodes. Pinned at both feet it is statically determinate.
bool build_electrical_tower(const std::string& folder, std::string& why) {
    using namespace electrical_tower;
    Model m;
    auto node = [&m](double x, double y) { return m.node(x, y, 0, 2); };
    for (int k = 0; k < panels; ++k) {
        const double y0 = k * panel, y1 = (k + 1) * panel;
        m.element(9, {node(0, y0), node(0, y1)});
        m.element(9, {node(width, y0), node(width, y1)});
        m.element(9, {node(0, y0), node(width, y1)});
        m.element(9, {node(0, y1), node(width, y1)});
    }
    Study study(m.finish(2, 2, 2));
    const Study::Span single = Study::Span::nodes;
    const double top = panels * panel;
    bool ok = true;
    for (double x : {0.0, width})
        for (const char* row : {"Constraint DOF 1 (x-direction)", "Constraint DOF 2 (y-direction)"})
            ok = ok && study.apply(row, at(x, 0, 0), 0.0, why, single);
    ok = ok && study.apply("Force DOF 1 (x-direction)", at(0, top, 0), pull, why, single);
    for (double x : {0.0, width})
        ok = ok && study.apply("Force DOF 2 (y-direction)", at(x, top, 0), -weight, why, single);
    if (!ok) return false;
    study.write_project(folder, 2, {}, {area, 0, 0, 0, 0, 0, 0});
    return true;
}

// A circular plate of 8-node plates from superelements (a square of four in the
// middle, a ring of eight to the rim) through the mapped mesher, `cells` x `cells`
// plates in each; false with the reason when the mesher fails.
bool circular_plate(const std::string& folder, double radius, int cells, StructureFile& mesh, std::string& why) {
    Model m;
    const double s = 0.45 * radius;
    auto node = [&m](double x, double y) { return m.node(x, y, 0, 3); };
    auto quad = [&](double x[8], double y[8]) {
        std::vector<std::int32_t> n;
        for (int k = 0; k < 8; ++k) n.push_back(node(x[k], y[k]));
        m.element(20, n);
    };
    // The middle: 2 x 2 squares, corners counter-clockwise, then the middles of the sides.
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double x0 = -s + i * s, y0 = -s + j * s, x1 = x0 + s, y1 = y0 + s;
            double x[8] = {x0, x1, x1, x0, (x0 + x1) / 2, x1, (x0 + x1) / 2, x0};
            double y[8] = {y0, y0, y1, y1, y0, (y0 + y1) / 2, y1, (y0 + y1) / 2};
            quad(x, y);
        }
    }
    // The ring: each half side of the square joined to the arc of the same angles.
    const double square[9][2] = {{s, -s}, {s, 0}, {s, s}, {0, s}, {-s, s}, {-s, 0}, {-s, -s}, {0, -s}, {s, -s}};
    for (int k = 0; k < 8; ++k) {
        const double* a = square[k];
        const double* b = square[k + 1];
        const double ta = std::atan2(a[1], a[0]), tb0 = std::atan2(b[1], b[0]);
        const double tb = tb0 < ta ? tb0 + 2 * pi : tb0;
        const double tm = (ta + tb) / 2;
        const double ox[3] = {radius * std::cos(ta), radius * std::cos(tm), radius * std::cos(tb)};
        const double oy[3] = {radius * std::sin(ta), radius * std::sin(tm), radius * std::sin(tb)};
        double x[8] = {a[0], ox[0], ox[2], b[0], (a[0] + ox[0]) / 2, ox[1], (b[0] + ox[2]) / 2, (a[0] + b[0]) / 2};
        double y[8] = {a[1], oy[0], oy[2], b[1], (a[1] + oy[0]) / 2, oy[1], (b[1] + oy[2]) / 2, (a[1] + b[1]) / 2};
        quad(x, y);
    }
    const int counts[3] = {cells, cells, 1};
    return mapped_mesh(folder, m.finish(2, 3, 2), 20, counts, false, mesh, why);
}

// A round plate of `thickness` under `pressure` whose rim nodes take the condition of
// `rim_row`.
bool round_plate_project(const std::string& folder, double radius, double thickness, double pressure, int cells,
                         const char* rim_row, std::string& why) {
    StructureFile mesh;
    if (!circular_plate(folder, radius, cells, mesh, why)) return false;
    Study study(mesh);
    const Where rim = [radius](double x, double y, double) { return std::hypot(x, y) > 0.995 * radius; };
    const Where all = [](double, double, double) { return true; };
    if (!study.apply(rim_row, rim, 0.0, why, Study::Span::nodes) || !study.apply("Pressure", all, pressure, why))
        return false;
    study.write_project(folder, 1, {}, {thickness, 0, 0, 0, 0, 0, 0});
    return true;
}

// Cycle plate: a circular plate clamped all round under a uniform pressure.
bool build_cycle_plate(const std::string& folder, std::string& why) {
    using namespace cycle_plate;
    return round_plate_project(folder, radius, thickness, pressure, 9, "Constraint (all directions)", why);
}

// Clamping disc: a solid disc resting on a ring at its rim (the deflection, a plate's
// first degree of freedom, held; the rim free to turn) under a uniform pressure.
bool build_clamping_disc(const std::string& folder, std::string& why) {
    using namespace clamping_disc;
    return round_plate_project(folder, radius, thickness, pressure, 6, "Constraint DOF 1 (x-direction)", why);
}

// Square-end liner: a square tube 100 x 5 of 400 mm, clamped at one end and twisted at
// the other by shear forces along its walls. Each wall is a 20-node superelement of
// mitred cross-section through the mapped mesher.
bool build_square_end_liner(const std::string& folder, std::string& why) {
    using namespace square_end_liner;
    Model m;
    const double o = side / 2, i = side / 2 - wall;
    // Each wall's cross-section counter-clockwise: two outer corners, two inner ones.
    const double walls[4][4][2] = {{{-o, -o}, {o, -o}, {i, -i}, {-i, -i}},
                                   {{o, -o}, {o, o}, {i, i}, {i, -i}},
                                   {{o, o}, {-o, o}, {-i, i}, {i, i}},
                                   {{-o, o}, {-o, -o}, {-i, -i}, {-i, i}}};
    auto node = [&m](const double p[2], double z) { return m.node(p[0], p[1], z, 3); };
    for (const auto& w : walls) {
        std::vector<std::int32_t> n;
        double mid[4][2];
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 2; ++c) mid[k][c] = (w[k][c] + w[(k + 1) % 4][c]) / 2;
        for (double z : {length, 0.0})
            for (const auto& p : w) n.push_back(node(p, z));
        for (double z : {length, 0.0})
            for (const auto& p : mid) n.push_back(node(p, z));
        for (const auto& p : w) n.push_back(node(p, length / 2));
        m.element(10, n);
    }
    const int counts[3] = {8, 1, 16};
    StructureFile mesh;
    if (!mapped_mesh(folder, m.finish(3, 3, 2), 10, counts, false, mesh, why)) return false;
    Study study(mesh);
    if (!study.apply(
            "Constraint (all directions)", [](double, double, double z) { return std::fabs(z) < 1e-6; }, 0.0, why))
        return false;
    // The torque as Bredt's shear flow q = T / (2 A_m) along each wall's end face, the
    // wall's share q times its mid-line, counter-clockwise about z.
    const double share = torque / (2 * (side - wall) * (side - wall)) * (side - wall);
    struct Wall {
        std::function<bool(double, double)> holds;
        const char* row;
        double sign;
    };
    const Wall ends[] = {
        {[](double x, double y) { return y <= -std::fabs(x) + 1e-9; }, "Force DOF 1 (x-direction)", 1},
        {[](double x, double y) { return x >= std::fabs(y) - 1e-9; }, "Force DOF 2 (y-direction)", 1},
        {[](double x, double y) { return y >= std::fabs(x) - 1e-9; }, "Force DOF 1 (x-direction)", -1},
        {[](double x, double y) { return x <= -std::fabs(y) + 1e-9; }, "Force DOF 2 (y-direction)", -1},
    };
    for (const Wall& w : ends) {
        const Where end = [&w](double x, double y, double z) { return std::fabs(z - length) < 1e-6 && w.holds(x, y); };
        if (!study.apply(w.row, end, w.sign * share, why)) return false;
    }
    study.write_project(folder, 1, {});
    return true;
}

const std::map<std::string, Builder>& builders() {
    static const std::map<std::string, Builder> table = {
        {"electrical_tower", build_electrical_tower},
        {"crane_girder", build_crane_girder},
        {"clamping_disc", build_clamping_disc},
        {"cycle_plate", build_cycle_plate},
        {"crane", build_crane},
        {"square_end_liner", build_square_end_liner},
        {"piston_rod", build_piston_rod},
        {"piston", build_piston},
        {"motorcycle-crank", build_motorcycle_crank},
        {"fork_wrench", build_fork_wrench},
        {"plate_segment", build_plate_segment},
        {"pinion", write_pinion},
        {"tooth_base_load",
         [](const std::string& folder, std::string& why) { return write_tooth_base_load(folder, why); }},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& example_names() {
    static const std::vector<std::string> names = {
        "piston_rod",   "electrical_tower", "fork_wrench",   "square_end_liner", "piston",
        "crane_girder", "plate_segment",    "clamping_disc", "motorcycle-crank", "pinion",
        "cycle_plate",  "tooth_base_load",  "crane"};
    return names;
}

bool write_example(const std::string& name, const std::string& folder, std::string& why) {
    const auto found = builders().find(name);
    if (found == builders().end()) {
        why = "no example " + name;
        return false;
    }
    return found->second(folder, why);
}

}  // namespace verification
