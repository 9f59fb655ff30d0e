// vykr on real CalculiX runs of structures of beams and bars: a cantilever of every
// beam type along each axis and aslant, with the section of a circle of diameter 10
// as the cross-section calculator gives it, and a bar star of each truss type. The
// support carries the load exactly, and the tip moves as beam theory says.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "run_vykr.h"
#include "solver_models.h"
#include "temp_folder.h"

namespace {

using Vector = std::array<double, 3>;

double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector unit(const Vector& v) {
    const double length = std::sqrt(dot(v, v));
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The calculator's circle D = 10 (with the program's pi 3.141593): the row of
// "vykelp.txt" after the element range.
const double circle_area = 78.5398, circle_inertia = 490.874;
const char* const circle_values = "78.5398 490.874 5 490.874 5 981.748 196.35";

bool is_plane(int type) { return type == 13 || type == 9; }

// A straight member of `elements` elements of the type from the origin along `along`,
// every degree of freedom of node 1 held, the tip force `force` (x, y, z).
SolverModel cantilever(int type, const Vector& along, double length, int elements, const Vector& force) {
    SolverModel model;
    model.dimension = is_plane(type) ? 2 : 3;
    model.dofs_per_node = type == 13 ? 3 : 6;
    const Vector a = unit(along);
    for (int i = 0; i <= elements; ++i) {
        const double s = length * i / elements;
        model.nodes.push_back({s * a[0], s * a[1], s * a[2]});
    }
    for (int i = 1; i <= elements; ++i) model.elements.push_back({type, {i, i + 1}});
    for (int d = 1; d <= model.dofs_per_node; ++d) model.conditions.push_back({1, d, 2, 0.0});
    for (int d = 1; d <= 3; ++d) {
        if (force[d - 1] != 0.0) model.conditions.push_back({elements + 1, d, 1, force[d - 1]});
    }
    char elp[160];
    std::snprintf(elp, sizeof elp, "1\n1 %d %s\n", elements, circle_values);
    model.elp = elp;
    return model;
}

struct Solved {
    NodeValues displacements, forces;
};

// Runs the model; false (with the log in the failure) when the run or a file fails.
::testing::AssertionResult solve(const SolverModel& model, Solved& solved) {
    TempFolder folder;
    write_solver_model(folder.path(), model);
    const int status = run_vykr(folder);
    if (status != vykr::exit_ok) {
        return ::testing::AssertionFailure() << "status " << status << "\n" << read_text_file(folder.file("vykr.log"));
    }
    const int n = static_cast<int>(model.nodes.size());
    long load_case = 0;
    if (!read_displacements_file(folder.file("vyko2.txt"), n, solved.displacements, load_case) ||
        !read_nodal_forces_file(folder.file("vyko4.txt"), n, solved.forces)) {
        return ::testing::AssertionFailure() << "result files unreadable";
    }
    const std::string points = gauss_point_mismatch(folder.path(), model);
    if (!points.empty()) return ::testing::AssertionFailure() << points;
    return ::testing::AssertionSuccess();
}

Vector at(const NodeValues& values, int node) {
    const std::size_t i = static_cast<std::size_t>(node - 1);
    return {values.x[i], values.y[i], values.z[i]};
}

struct LineBeamCase {
    const char* name;
    int type;  // 2 beam in space, 5 shaft, 13 beam in the plane
    Vector along;
    Vector force;  // across the beam
};

const LineBeamCase line_beam_cases[] = {
    {"beam_along_x", 2, {1, 0, 0}, {0, -100, 0}},
    {"beam_along_y", 2, {0, 1, 0}, {0, 0, 100}},
    {"beam_along_z", 2, {0, 0, 1}, {-100, 0, 0}},
    {"beam_aslant", 2, {1, 2, 2}, {200.0 / 3, -200.0 / 3, 100.0 / 3}},
    {"beam_along_x_force_z", 2, {1, 0, 0}, {0, 0, -100}},
    {"shaft_along_x", 5, {1, 0, 0}, {0, 0, -100}},
    {"shaft_along_y", 5, {0, 1, 0}, {100, 0, 0}},
    {"shaft_along_z", 5, {0, 0, 1}, {0, 100, 0}},
    {"shaft_aslant", 5, {1, 2, 2}, {200.0 / 3, -200.0 / 3, 100.0 / 3}},
    {"plane_beam_along_x", 13, {1, 0, 0}, {0, -100, 0}},
    {"plane_beam_along_y", 13, {0, 1, 0}, {100, 0, 0}},
    {"plane_beam_aslant", 13, {3, 4, 0}, {-80, 60, 0}},
};

void PrintTo(const LineBeamCase& c, std::ostream* out) { *out << c.name; }

class BeamTypes : public ::testing::TestWithParam<LineBeamCase> {};

TEST_P(BeamTypes, TipFollowsBeamTheoryAndTheClampCarriesTheLoadExactly) {
    const LineBeamCase& c = GetParam();
    const double length = 500;
    const int elements = 20;
    const SolverModel model = cantilever(c.type, c.along, length, elements, c.force);
    Solved solved;
    ASSERT_TRUE(solve(model, solved));

    // F L^3 / (3 E I) along the force; a slender beam hardly shears.
    const Vector tip = at(solved.displacements, elements + 1);
    const double factor = length * length * length / (3 * model.young * circle_inertia);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(tip[k], c.force[k] * factor, 0.015 * std::sqrt(dot(c.force, c.force)) * factor)
            << "tip component " << k + 1;
    }
    // The clamp is the only held node: its reaction is the load, to the solver's digits.
    const Vector reaction = at(solved.forces, 1);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(reaction[k], -c.force[k], 1e-6 * 100) << "reaction " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(AxesAndAslant, BeamTypes, ::testing::ValuesIn(line_beam_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Clamped at both ends with a force at mid-span: each clamp is rigidly joined, so the
// split comes from the beams' section forces (five digits). By symmetry each clamp
// carries half the load, and the middle moves F L^3 / (192 E I).
TEST(BeamClampedAtBothEnds, EachClampCarriesHalfTheLoadAndTheMiddleFollowsBeamTheory) {
    for (const int type : {2, 13, 5}) {
        const Vector force = is_plane(type) ? Vector{30, -100, 0} : Vector{30, -100, 60};
        const int elements = 20;
        const double length = 500;
        SolverModel model = cantilever(type, {1, 0, 0}, length, elements, {0, 0, 0});
        for (int d = 1; d <= model.dofs_per_node; ++d) model.conditions.push_back({elements + 1, d, 2, 0.0});
        for (int d = 1; d <= 3; ++d) {
            if (force[d - 1] != 0.0) model.conditions.push_back({elements / 2 + 1, d, 1, force[d - 1]});
        }
        Solved solved;
        ASSERT_TRUE(solve(model, solved)) << "type " << type;
        const Vector near = at(solved.forces, 1), far = at(solved.forces, elements + 1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(near[k], -force[k] / 2, 1e-4 * 100) << "type " << type << " near clamp " << k + 1;
            EXPECT_NEAR(far[k], -force[k] / 2, 1e-4 * 100) << "type " << type << " far clamp " << k + 1;
        }
        const Vector middle = at(solved.displacements, elements / 2 + 1);
        const double factor = length * length * length / (192 * model.young * circle_inertia);
        for (int k = 1; k < 3; ++k) {
            EXPECT_NEAR(middle[k], force[k] * factor, 0.015 * 100 * factor) << "type " << type << " middle " << k + 1;
        }
    }
}

// Two elements between three nodes, as a structure is first drawn: every beam type
// is solved and its clamp carries the load exactly. (One solid element per beam
// element bends short of beam theory; the deflection is judged above.)
TEST(ShortBeam, EveryBeamTypeOfThreeNodesIsSolvedWithItsReaction) {
    for (const int type : {2, 5, 13}) {
        const std::vector<Vector> forces = is_plane(type)
            ? std::vector<Vector>{{0, -500, 0}, {300, -500, 0}}
            : std::vector<Vector>{{0, -500, 0}, {0, 0, -500}, {200, 300, -500}};
        for (const Vector& force : forces) {
            const SolverModel model = cantilever(type, {1, 0, 0}, 200, 2, force);
            Solved solved;
            ASSERT_TRUE(solve(model, solved)) << "type " << type;
            const Vector reaction = at(solved.forces, 1);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(reaction[k], -force[k], 1e-6 * 500) << "type " << type << " reaction " << k + 1;
            const Vector tip = at(solved.displacements, 3);
            EXPECT_GT(dot(tip, force), 0.0) << "type " << type << ": the tip moves with the load";
        }
    }
}

// A star of bars from held nodes to one free node that carries the force: statically
// determinate, so each bar force N follows from the node's equilibrium, the
// supports carry the load, and the work of the load is that of the bars,
// F . u = sum N^2 L / (E A).
struct TrussCase {
    const char* name;
    int type;                  // 4 truss in space, 9 truss in the plane
    std::vector<Vector> bars;  // from each support to the free node
    Vector force;
};

const TrussCase truss_cases[] = {
    {"space_along_axes", 4, {{100, 0, 0}, {0, 100, 0}, {0, 0, 100}}, {30, -100, 50}},
    {"space_aslant", 4, {{100, 200, 200}, {200, -200, 100}, {-100, 0, 150}}, {-40, 70, -100}},
    {"plane_along_axes", 9, {{100, 0, 0}, {0, 100, 0}}, {50, -100, 0}},
    {"plane_aslant", 9, {{60, 80, 0}, {-80, 60, 0}, {100, 0, 0}}, {-70, 20, 0}},
};

// Solves the 3 x 3 (or 2 x 2 in the plane) system columns * n = f by Cramer's rule.
std::vector<double> solve_small(const std::vector<Vector>& columns, const Vector& f, bool plane) {
    if (plane) {
        const double det = columns[0][0] * columns[1][1] - columns[1][0] * columns[0][1];
        return {(f[0] * columns[1][1] - columns[1][0] * f[1]) / det,
                (columns[0][0] * f[1] - f[0] * columns[0][1]) / det};
    }
    auto det3 = [](const Vector& a, const Vector& b, const Vector& c) {
        return a[0] * (b[1] * c[2] - b[2] * c[1]) - b[0] * (a[1] * c[2] - a[2] * c[1]) +
            c[0] * (a[1] * b[2] - a[2] * b[1]);
    };
    const double det = det3(columns[0], columns[1], columns[2]);
    return {det3(f, columns[1], columns[2]) / det, det3(columns[0], f, columns[2]) / det,
            det3(columns[0], columns[1], f) / det};
}

void PrintTo(const TrussCase& c, std::ostream* out) { *out << c.name; }

class TrussTypes : public ::testing::TestWithParam<TrussCase> {};

TEST_P(TrussTypes, SupportsCarryTheLoadAndTheLoadWorksOnTheBars) {
    const TrussCase& c = GetParam();
    const bool plane = c.type == 9;
    const double area = circle_area;
    SolverModel model;
    model.dimension = plane ? 2 : 3;
    model.dofs_per_node = plane ? 2 : 3;
    model.nodes.push_back({0, 0, 0});  // the free node
    for (const Vector& bar : c.bars) {
        model.nodes.push_back({-bar[0], -bar[1], -bar[2]});
        const int support = static_cast<int>(model.nodes.size());
        model.elements.push_back({c.type, {support, 1}});
        for (int d = 1; d <= model.dofs_per_node; ++d) model.conditions.push_back({support, d, 2, 0.0});
    }
    for (int d = 1; d <= model.dofs_per_node; ++d) model.conditions.push_back({1, d, 1, c.force[d - 1]});
    char elp[160];
    std::snprintf(elp, sizeof elp, "1\n1 %zu %s\n", c.bars.size(), circle_values);
    model.elp = elp;
    Solved solved;
    ASSERT_TRUE(solve(model, solved));

    // The supports together carry the load.
    Vector sum = {0, 0, 0};
    for (std::size_t k = 0; k < c.bars.size(); ++k) {
        const Vector r = at(solved.forces, static_cast<int>(k + 2));
        for (int d = 0; d < 3; ++d) sum[d] += r[d];
    }
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(sum[d], -c.force[d], 1e-6 * 100) << "reactions " << d + 1;

    // With as many bars as the free node has directions, the bar forces follow from
    // its equilibrium, sum N_k e_k = F (e_k along the bar towards the free node), and
    // the load's work is the bars'. With more, each bar's force E A (u . e_k) / L_k
    // from the node's move must balance the load.
    const Vector u = at(solved.displacements, 1);
    if (c.bars.size() == (plane ? 2u : 3u)) {
        std::vector<Vector> directions;
        for (const Vector& bar : c.bars) directions.push_back(unit(bar));
        const std::vector<double> n = solve_small(directions, c.force, plane);
        double work = 0;
        for (std::size_t k = 0; k < n.size(); ++k) {
            work += n[k] * n[k] * std::sqrt(dot(c.bars[k], c.bars[k])) / (model.young * area);
        }
        EXPECT_NEAR(dot(c.force, u) / work, 1.0, 1e-4) << dot(c.force, u) << " vs " << work;
    } else {
        Vector balance = {0, 0, 0};
        for (const Vector& bar : c.bars) {
            const double l = std::sqrt(dot(bar, bar));
            const Vector e = unit(bar);
            const double normal = model.young * area * dot(u, e) / l;
            for (int d = 0; d < 3; ++d) balance[d] += normal * e[d];
        }
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(balance[d], c.force[d], 1e-4 * 100) << "bar forces " << d + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TrussTypes, ::testing::ValuesIn(truss_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
