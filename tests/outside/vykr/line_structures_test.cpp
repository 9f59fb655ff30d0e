// vykr on real CalculiX runs of structures of beams and bars, against beam theory
// computed here: cantilevers of one element of every beam type, a beam along each
// axis and aslant, columns plumb and a millimetre out of plumb, clamped and propped
// beams, a portal frame, a column, a twisted I-profile, the sign of DOF 5, and bar
// stars of each truss type.
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "formats/result_files.h"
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

// Runs the model in the folder; false (with the log in the failure) when the run or a
// file fails.
::testing::AssertionResult solve_in(TempFolder& folder, const SolverModel& model, Solved& solved) {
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

::testing::AssertionResult solve(const SolverModel& model, Solved& solved) {
    TempFolder folder;
    return solve_in(folder, model, solved);
}

Vector at(const NodeValues& values, int node) {
    const std::size_t i = static_cast<std::size_t>(node - 1);
    return {values.x[i], values.y[i], values.z[i]};
}

// The section of a beam in space, a rectangle B = 40 (along the section's y) by
// H = 80 (along z) as the cross-section calculator gives it, and that of the shaft,
// the circle of diameter 100.
struct Section {
    double area, iyy, ymax, izz, zmax, it, wt;
    double shear_factor;  // of the shear deformation in the reference
};
const Section rectangle = {3200, 426666.667, 20, 1706666.67, 40, 744099.8, 37714.4, 5.0 / 6};
const Section plane_rectangle = {3200, 0, 0, 1706666.67, 40, 0, 0, 5.0 / 6};
const double circle_section_area = 7853.98163;
const Section circle = {circle_section_area,
                        circle_section_area* circle_section_area / (4 * 3.14159265358979),
                        50,
                        circle_section_area* circle_section_area / (4 * 3.14159265358979),
                        50,
                        circle_section_area* circle_section_area / (2 * 3.14159265358979),
                        0,
                        0.9};

std::string elp_row(int first, int last, const Section& s) {
    char row[200];
    std::snprintf(row, sizeof row, "%d %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", first, last, s.area, s.iyy, s.ymax,
                  s.izz, s.zmax, s.it, s.wt);
    return row;
}

// The corner stress of `node` in `element` from "vyko8.txt".
double corner_stress_of(const std::string& folder, int element, int node) {
    const ReadResult<CornerStressFile> file = read_corner_stress_file(folder + "/vyko8.txt");
    if (!file || file->blocks.empty()) return std::nan("");
    for (const CornerStress& c : file->blocks[0].corners)
        if (c.element == element && c.node == node) return c.stress;
    return std::nan("");
}

struct OneElementCase {
    const char* name;
    int type;
    Vector force;  // at the tip of a cantilever along x
    const Section* section;
    double inertia;  // the second moment the force bends
    double modulus;  // the section modulus of that bending
};

const OneElementCase one_element_cases[] = {
    {"beam_load_along_y", 2, {0, -1000, 0}, &rectangle, 1706666.67, 1706666.67 / 40},
    {"beam_load_along_z", 2, {0, 0, 1000}, &rectangle, 426666.667, 426666.667 / 20},
    {"plane_beam", 13, {0, 1000, 0}, &plane_rectangle, 1706666.67, 1706666.67 / 40},
    {"shaft", 5, {0, 0, -1000}, &circle, circle.iyy, circle.iyy / 50},
};

void PrintTo(const OneElementCase& c, std::ostream* out) { *out << c.name; }

class OneElementCantilever : public ::testing::TestWithParam<OneElementCase> {};

// One element from the clamp to the tip, as the rod and beam creation draws it: the
// tip moves F L^3 / (3 E I) plus the shear's F L / (k G A), the clamp carries the
// load, and the stress there is M / W.
TEST_P(OneElementCantilever, TipAndClampFollowBeamTheory) {
    const OneElementCase& c = GetParam();
    const double length = 2000;
    SolverModel model = cantilever(c.type, {1, 0, 0}, length, 1, c.force);
    model.elp = "1\n" + elp_row(1, 1, *c.section);
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    Solved solved;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, 2, solved.displacements));
    ASSERT_TRUE(read_nodal_forces_file(folder.file("vyko4.txt"), 2, solved.forces));
    EXPECT_EQ(gauss_point_mismatch(folder.path(), model), "");

    const double f = std::sqrt(dot(c.force, c.force));
    const double g = model.young / (2 * (1 + model.poisson));
    const double deflection = f * length * length * length / (3 * model.young * c.inertia) +
        f * length / (c.section->shear_factor * g * c.section->area);
    const Vector tip = at(solved.displacements, 2);
    EXPECT_NEAR(dot(tip, c.force) / f, deflection, 0.01 * deflection);
    EXPECT_NEAR(dot(tip, tip), dot(tip, c.force) * dot(tip, c.force) / (f * f), 1e-6 * deflection * deflection)
        << "the tip moves along the force";
    const Vector reaction = at(solved.forces, 1);
    // A beam's forces come from the seven printed digits of its ends' displacements.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(reaction[k], -c.force[k], 1e-4 * f) << "reaction " << k + 1;
    const double stress = f * length / c.modulus;
    EXPECT_NEAR(corner_stress_of(folder.path(), 1, 1), stress, 0.01 * stress);
    EXPECT_NEAR(corner_stress_of(folder.path(), 1, 2), 0.0, 1e-6 * stress);
}

INSTANTIATE_TEST_SUITE_P(Types, OneElementCantilever, ::testing::ValuesIn(one_element_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A beam along each axis and aslant, in twenty elements: the tip moves along the
// force as beam theory says, whichever way the section is turned (the circle's
// second moments are alike).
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
    {"beam_aslant_in_the_plane", 2, {3, 4, 0}, {-80, 60, 0}},
    {"beam_along_x_force_z", 2, {1, 0, 0}, {0, 0, -100}},
    {"shaft_along_x", 5, {1, 0, 0}, {0, 0, -100}},
    {"shaft_along_y", 5, {0, 1, 0}, {100, 0, 0}},
    {"shaft_along_z", 5, {0, 0, 1}, {0, 100, 0}},
    {"shaft_aslant", 5, {1, 2, 2}, {200.0 / 3, -200.0 / 3, 100.0 / 3}},
    {"shaft_aslant_in_the_plane", 5, {4, 3, 0}, {0, 0, 100}},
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

    // F L^3 / (3 E I) along the force; the slender circle (L / D = 50) shears by 0.05 %.
    const Vector tip = at(solved.displacements, elements + 1);
    const double factor = length * length * length / (3 * model.young * circle_inertia);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(tip[k], c.force[k] * factor, 0.002 * std::sqrt(dot(c.force, c.force)) * factor)
            << "tip component " << k + 1;
    }
    // The clamp is the only held node: its reaction is the load, to the digits the
    // beam's end forces are formed from (twenty short elements lose about three).
    const Vector reaction = at(solved.forces, 1);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(reaction[k], -c.force[k], 1e-3 * 100) << "reaction " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(AxesAndAslant, BeamTypes, ::testing::ValuesIn(line_beam_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The section is turned as the library of elements says: its y along global -z taken
// square to the axis, its z along axis x y. A rectangle on a member along (1, 2, 2)
// under a load along z bends with Iyy across y and with Izz across z.
TEST(SectionOrientation, InclinedBeamBendsAboutTheDocumentedAxes) {
    const Vector t = unit({1, 2, 2});
    const Vector y = unit({t[2] * t[0], t[2] * t[1], -1 + t[2] * t[2]});
    const Vector z = {t[1] * y[2] - t[2] * y[1], t[2] * y[0] - t[0] * y[2], t[0] * y[1] - t[1] * y[0]};
    const double length = 2000;
    const Vector force = {0, 0, 1000};
    SolverModel model = cantilever(2, {1, 2, 2}, length, 1, force);
    model.elp = "1\n" + elp_row(1, 1, rectangle);
    Solved solved;
    ASSERT_TRUE(solve(model, solved));
    const double cube = length * length * length / (3 * model.young);
    const double along = dot(force, t) * length / (model.young * rectangle.area);
    const double across_y = dot(force, y) * cube / rectangle.iyy, across_z = dot(force, z) * cube / rectangle.izz;
    const Vector tip = at(solved.displacements, 2);
    // The shortening is small beside the bending: it keeps the digits the tip's print leaves it.
    EXPECT_NEAR(dot(tip, t), along, 1e-3 * std::fabs(along) + 1e-6 * std::sqrt(dot(tip, tip)));
    EXPECT_NEAR(dot(tip, y), across_y, 1e-3 * std::fabs(across_y));
    EXPECT_NEAR(dot(tip, z), across_z, 1e-3 * std::fabs(across_z));
}

// A column 3 m high of the rectangle (B = 40 along the section's y, H = 80 along its
// z), clamped at its foot, with a force (1000, 500, 0) at its top. A plumb column has
// its section's y along x: the top moves F L^3 / (3 E I) along x with Iyy and along y
// with Izz, and the foot carries the two bending stresses' sum at its corner fibre.
// A top or foot a millimetre out of plumb, or a column drawn from its top down, keeps
// that section; with Iyy and Izz swapped the top would move a quarter as far along x
// and four times as far along y.
struct OutOfPlumbCase {
    const char* name;
    Vector foot, top;      // nodes 1 and 2
    bool drawn_downwards;  // the element runs from node 2 to node 1
};

const OutOfPlumbCase out_of_plumb_cases[] = {
    {"plumb", {0, 0, 0}, {0, 0, 3000}, false},
    {"top_one_millimetre_along_x", {0, 0, 0}, {1, 0, 3000}, false},
    {"top_one_millimetre_along_y", {0, 0, 0}, {0, 1, 3000}, false},
    {"foot_one_millimetre_along_y_drawn_downwards", {0, 1, 0}, {0, 0, 3000}, true},
};

void PrintTo(const OutOfPlumbCase& c, std::ostream* out) { *out << c.name; }

class OutOfPlumbColumn : public ::testing::TestWithParam<OutOfPlumbCase> {};

TEST_P(OutOfPlumbColumn, BendsAsThePlumbColumn) {
    const OutOfPlumbCase& c = GetParam();
    const double length = 3000;
    const Vector force = {1000, 500, 0};
    SolverModel model;
    model.dimension = 3;
    model.dofs_per_node = 6;
    model.nodes = {{c.foot[0], c.foot[1], c.foot[2]}, {c.top[0], c.top[1], c.top[2]}};
    model.elements.push_back({2, c.drawn_downwards ? std::vector<int>{2, 1} : std::vector<int>{1, 2}});
    for (int d = 1; d <= 6; ++d) model.conditions.push_back({1, d, 2, 0.0});
    for (int d = 1; d <= 2; ++d) model.conditions.push_back({2, d, 1, force[d - 1]});
    model.elp = "1\n" + elp_row(1, 1, rectangle);
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    NodeValues u;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, 2, u));

    // One element of beam theory is exact for a load at its end. The lean of 1/3000
    // changes the top's components by parts in a million (the force's share along the
    // axis, the cosine of the lean), below the seven digits CalculiX prints; 0.1 % is
    // far inside the factor of four a swapped section gives.
    const double cube = length * length * length / (3 * model.young);
    const double along_x = force[0] * cube / rectangle.iyy, along_y = force[1] * cube / rectangle.izz;
    EXPECT_NEAR(u.x[1], along_x, 1e-3 * along_x);
    EXPECT_NEAR(u.y[1], along_y, 1e-3 * along_y);
    // Formed from the printed ends' displacements and printed again: 0.5 %, where a
    // swapped section gives a fifth less.
    const double stress =
        force[0] * length / (rectangle.iyy / rectangle.ymax) + force[1] * length / (rectangle.izz / rectangle.zmax);
    EXPECT_NEAR(corner_stress_of(folder.path(), 1, 1), stress, 0.005 * stress);
}

INSTANTIATE_TEST_SUITE_P(Columns, OutOfPlumbColumn, ::testing::ValuesIn(out_of_plumb_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// CalculiX refuses its user element beside plates, plane and ring elements, which it
// builds out of solids: such a model ends before CalculiX with both elements named.
TEST(BeamsBesidePlates, AreRefusedWithBothElements) {
    struct Case {
        const char* name;
        SolverModel model;
    };
    std::vector<Case> cases;
    // A beam in space and an 8-node plate on its nodes.
    SolverModel plate8 = cantilever(2, {1, 0, 0}, 100, 1, {0, 0, 0});
    for (const ModelNode& n :
         std::vector<ModelNode>{{0, 100, 0}, {100, 100, 0}, {50, 0, 0}, {100, 50, 0}, {50, 100, 0}, {0, 50, 0}})
        plate8.nodes.push_back(n);
    plate8.elements.push_back({20, {1, 2, 4, 3, 5, 6, 7, 8}});
    plate8.conditions.push_back({2, 3, 1, 10.0});
    plate8.elp = "1\n" + elp_row(1, 2, rectangle);
    cases.push_back({"beam and plate", plate8});
    // A shaft and a 6-node plate.
    SolverModel plate6 = cantilever(5, {1, 0, 0}, 100, 1, {0, 0, 0});
    for (const ModelNode& n : std::vector<ModelNode>{{0, 100, 0}, {50, 0, 0}, {50, 50, 0}, {0, 50, 0}})
        plate6.nodes.push_back(n);
    plate6.elements.push_back({18, {1, 2, 3, 4, 5, 6}});
    plate6.conditions.push_back({2, 3, 1, 10.0});
    plate6.elp = "1\n" + elp_row(1, 2, circle);
    cases.push_back({"shaft and plate", plate6});
    // A bar in the plane and a plane element in a plane model.
    SolverModel plane;
    plane.dimension = 2;
    plane.dofs_per_node = 2;
    plane.nodes = {{0, 0, 0},  {100, 0, 0},  {100, 100, 0}, {0, 100, 0},
                   {50, 0, 0}, {100, 50, 0}, {50, 100, 0},  {0, 50, 0}};
    plane.elements = {{9, {1, 2}}, {7, {1, 2, 3, 4, 5, 6, 7, 8}}};
    plane.conditions = {{1, 1, 2, 0.0}, {1, 2, 2, 0.0}, {4, 1, 2, 0.0}, {4, 2, 2, 0.0}, {2, 2, 1, 10.0}};
    plane.elp = "1\n1 2 100 0 0 0 0 0 0\n";
    cases.push_back({"bar and plane element", plane});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write_solver_model(folder.path(), c.model);
        EXPECT_EQ(run_vykr(folder), vykr::exit_input);
        EXPECT_NE(read_text_file(folder.file("vykr.log"))
                      .find("### Element 1 (bar or beam) and element 2 (plane, ring or plate element) cannot be "
                            "computed together in one model"),
                  std::string::npos)
            << read_text_file(folder.file("vykr.log"));
    }
}

// Clamped at both ends with a force at mid-span: by symmetry each clamp carries half
// the load, and the middle moves F L^3 / (192 E I).
TEST(BeamClampedAtBothEnds, EachClampCarriesHalfTheLoadAndTheMiddleFollowsBeamTheory) {
    for (const int type : {2, 13, 5}) {
        const Vector force = is_plane(type) ? Vector{30, -100, 0} : Vector{30, -100, 60};
        const int elements = 2;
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
            EXPECT_NEAR(middle[k], force[k] * factor, 0.002 * 100 * factor) << "type " << type << " middle " << k + 1;
        }
    }
}

// Clamped at one end, held at the other, the load at mid-span, two elements: the
// middle moves 7 P L^3 / (768 E I).
TEST(ProppedCantilever, MiddleMovesSevenOver768) {
    for (const int type : {2, 13}) {
        const double length = 3000, load = -5000;
        SolverModel model = cantilever(type, {1, 0, 0}, length, 2, {0, 0, 0});
        model.elp = "1\n" + elp_row(1, 2, type == 2 ? rectangle : plane_rectangle);
        // Held along x and y (and z in space), free to turn.
        for (int d = 1; d <= (type == 13 ? 2 : 3); ++d) model.conditions.push_back({3, d, 2, 0.0});
        model.conditions.push_back({2, 2, 1, load});
        Solved solved;
        ASSERT_TRUE(solve(model, solved)) << "type " << type;
        const double expected = 7 * load * length * length * length / (768 * model.young * rectangle.izz);
        EXPECT_NEAR(at(solved.displacements, 2)[1], expected, 0.01 * std::fabs(expected)) << "type " << type;
    }
}

// A portal frame, columns 6 m high and a beam 4 m wide, one element per member, the
// feet clamped, a sway load at the top: the stiffness method in the frame's plane
// (normal forces included) gives the sway.
struct PlaneFrame {
    std::vector<std::array<double, 2>> nodes;
    std::vector<std::array<int, 2>> members;
    double young, area, inertia;
};

// Displacements u, v and rotation of every node, the held ones 0.
std::vector<double> stiffness_method(const PlaneFrame& frame, const std::vector<bool>& held,
                                     const std::vector<double>& load) {
    const std::size_t n = 3 * frame.nodes.size();
    std::vector<double> k(n * n, 0.0);
    for (const auto& m : frame.members) {
        const auto& a = frame.nodes[static_cast<std::size_t>(m[0])];
        const auto& b = frame.nodes[static_cast<std::size_t>(m[1])];
        const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy), c = dx / l, s = dy / l;
        const double ea = frame.young * frame.area / l, ei = frame.young * frame.inertia;
        const double local[6][6] = {
            {ea, 0, 0, -ea, 0, 0},
            {0, 12 * ei / (l * l * l), 6 * ei / (l * l), 0, -12 * ei / (l * l * l), 6 * ei / (l * l)},
            {0, 6 * ei / (l * l), 4 * ei / l, 0, -6 * ei / (l * l), 2 * ei / l},
            {-ea, 0, 0, ea, 0, 0},
            {0, -12 * ei / (l * l * l), -6 * ei / (l * l), 0, 12 * ei / (l * l * l), -6 * ei / (l * l)},
            {0, 6 * ei / (l * l), 2 * ei / l, 0, -6 * ei / (l * l), 4 * ei / l}};
        // Global to local: (u, v, r) -> (c u + s v, -s u + c v, r).
        double t[6][6] = {};
        for (int e = 0; e < 2; ++e) {
            t[3 * e][3 * e] = c;
            t[3 * e][3 * e + 1] = s;
            t[3 * e + 1][3 * e] = -s;
            t[3 * e + 1][3 * e + 1] = c;
            t[3 * e + 2][3 * e + 2] = 1;
        }
        const std::size_t dof[6] = {3 * static_cast<std::size_t>(m[0]),     3 * static_cast<std::size_t>(m[0]) + 1,
                                    3 * static_cast<std::size_t>(m[0]) + 2, 3 * static_cast<std::size_t>(m[1]),
                                    3 * static_cast<std::size_t>(m[1]) + 1, 3 * static_cast<std::size_t>(m[1]) + 2};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double sum = 0;
                for (int p = 0; p < 6; ++p)
                    for (int q = 0; q < 6; ++q) sum += t[p][i] * local[p][q] * t[q][j];
                k[dof[i] * n + dof[j]] += sum;
            }
    }
    std::vector<double> f = load;
    for (std::size_t i = 0; i < n; ++i) {
        if (!held[i]) continue;
        for (std::size_t j = 0; j < n; ++j) k[i * n + j] = k[j * n + i] = 0;
        k[i * n + i] = 1;
        f[i] = 0;
    }
    // Gaussian elimination.
    for (std::size_t p = 0; p < n; ++p) {
        for (std::size_t r = p + 1; r < n; ++r) {
            const double factor = k[r * n + p] / k[p * n + p];
            for (std::size_t j = p; j < n; ++j) k[r * n + j] -= factor * k[p * n + j];
            f[r] -= factor * f[p];
        }
    }
    std::vector<double> u(n, 0.0);
    for (std::size_t p = n; p-- > 0;) {
        double sum = f[p];
        for (std::size_t j = p + 1; j < n; ++j) sum -= k[p * n + j] * u[j];
        u[p] = sum / k[p * n + p];
    }
    return u;
}

TEST(PortalFrame, SwayFollowsTheStiffnessMethod) {
    const double width = 4000, height = 6000, sway = 10000;
    const PlaneFrame frame{{{0, 0}, {0, height}, {width, height}, {width, 0}},
                           {{{0, 1}}, {{1, 2}}, {{2, 3}}},
                           210000,
                           rectangle.area,
                           rectangle.izz};
    const std::vector<bool> held = {true, true, true, false, false, false, false, false, false, true, true, true};
    std::vector<double> load(12, 0.0);
    load[3] = sway;
    const std::vector<double> expected = stiffness_method(frame, held, load);
    for (const int type : {13, 2}) {
        SolverModel model;
        model.dimension = type == 13 ? 2 : 3;
        model.dofs_per_node = type == 13 ? 3 : 6;
        for (const auto& node : frame.nodes) model.nodes.push_back({node[0], node[1], 0});
        for (const auto& m : frame.members) model.elements.push_back({type, {m[0] + 1, m[1] + 1}});
        for (const int foot : {1, 4})
            for (int d = 1; d <= model.dofs_per_node; ++d) model.conditions.push_back({foot, d, 2, 0.0});
        model.conditions.push_back({2, 1, 1, sway});
        model.elp = "1\n" + elp_row(1, 3, type == 13 ? plane_rectangle : rectangle);
        Solved solved;
        ASSERT_TRUE(solve(model, solved)) << "type " << type;
        for (int node = 2; node <= 3; ++node) {
            const Vector u = at(solved.displacements, node);
            const double* reference = &expected[3 * static_cast<std::size_t>(node - 1)];
            EXPECT_NEAR(u[0], reference[0], 0.01 * std::fabs(reference[0])) << "type " << type << " node " << node;
            EXPECT_NEAR(u[1], reference[1], 0.01 * std::fabs(reference[1]) + 1e-9)
                << "type " << type << " node " << node;
            EXPECT_NEAR(u[2], 0.0, 1e-9) << "type " << type << " node " << node;
        }
        const Vector left = at(solved.forces, 1), right = at(solved.forces, 4);
        EXPECT_NEAR(left[0] + right[0], -sway, 1e-4 * sway) << "type " << type;
    }
}

// A column of the crane girder's HEB 300 under an axial force: it shortens by
// F L / (E A) and carries F / A, whatever its second moments.
TEST(BeamColumn, AxialForceUsesTheEnteredArea) {
    const Section heb300 = {14910, 8.563e7, 150, 2.517e8, 150, 1.85e6, 9.74e4, 0};
    const double length = 8000, force = -50000;
    SolverModel model = cantilever(2, {0, 0, 1}, length, 1, {0, 0, force});
    model.elp = "1\n" + elp_row(1, 1, heb300);
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    NodeValues u;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, 2, u));
    const double shortening = force * length / (model.young * heb300.area);
    EXPECT_NEAR(u.z[1], shortening, 0.005 * std::fabs(shortening));
    const double stress = std::fabs(force) / heb300.area;
    EXPECT_NEAR(corner_stress_of(folder.path(), 1, 1), stress, 0.005 * stress);
    EXPECT_NEAR(corner_stress_of(folder.path(), 1, 2), stress, 0.005 * stress);
}

// An HEB 300 with its own torsion constant It, twisted through a stiff arm at the
// tip: the arm's end moves by the twist T L / (G It) times the arm.
TEST(BeamTorsion, TwistUsesTheEnteredTorsionConstant) {
    const Section heb300 = {14910, 8.563e7, 150, 2.517e8, 150, 1.85e6, 9.74e4, 0};
    const Section arm_section = {1e6, 1e13, 500, 1e13, 500, 1e13, 1e10, 0};
    const double length = 4000, arm = 1000, force = 1000;
    SolverModel model = cantilever(2, {1, 0, 0}, length, 1, {0, 0, 0});
    model.nodes.push_back({length, arm, 0});
    model.elements.push_back({2, {2, 3}});
    model.conditions.push_back({3, 3, 1, force});
    model.elp = "2\n" + elp_row(1, 1, heb300) + elp_row(2, 2, arm_section);
    TempFolder folder;
    ASSERT_NO_FATAL_FAILURE(solve(folder, model));
    NodeValues u;
    ASSERT_NO_FATAL_FAILURE(read_run_displacements(folder, 3, u));
    const double g = model.young / (2 * (1 + model.poisson));
    const double twist = force * arm * length / (g * heb300.it);
    // The tip itself bends down by F L^3 / (3 E Iyy); the arm end turns with the twist.
    const double bending = force * length * length * length / (3 * model.young * heb300.iyy);
    EXPECT_NEAR(u.z[2] - bending, twist * arm, 0.02 * twist * arm);
    EXPECT_NEAR(u.z[1], bending, 0.01 * bending);
    // The torque over Wt and the bending moment over Iyy / ymax at the clamp.
    const double sigma = force * length / (heb300.iyy / heb300.ymax), tau = force * arm / heb300.wt;
    const double mises = std::sqrt(sigma * sigma + 3 * tau * tau);
    EXPECT_NEAR(corner_stress_of(folder.path(), 1, 1), mises, 0.01 * mises);
}

// A moment in DOF 5 at the tip of a cantilever along x turns about -y, as the
// condition panel names it: the tip rises along +z by M L^2 / (2 E Iyy). A
// prescribed rotation other than 0 at a beam node is refused with the node named.
TEST(BeamRotationDof5, TurnsAboutMinusY) {
    const double length = 1000, moment = 1e6;
    SolverModel model = cantilever(2, {1, 0, 0}, length, 1, {0, 0, 0});
    model.elp = "1\n" + elp_row(1, 1, rectangle);
    model.conditions.push_back({2, 5, 1, moment});
    Solved solved;
    ASSERT_TRUE(solve(model, solved));
    const double expected = moment * length * length / (2 * model.young * rectangle.iyy);
    EXPECT_GT(at(solved.displacements, 2)[2], 0.0);
    EXPECT_NEAR(at(solved.displacements, 2)[2], expected, 1e-3 * expected);

    model.conditions.back() = {2, 5, 2, 0.001};
    TempFolder folder;
    write_solver_model(folder.path(), model);
    EXPECT_EQ(run_vykr(folder), vykr::exit_input);
    EXPECT_NE(read_text_file(folder.file("vykr.log"))
                  .find("### Node 2: a prescribed rotation other than 0 cannot be computed at a beam node"),
              std::string::npos);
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
    TempFolder folder;
    ASSERT_TRUE(solve_in(folder, model, solved));
    const std::string solved_folder = folder.path();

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
        EXPECT_NEAR(dot(c.force, u) / work, 1.0, 1e-6) << dot(c.force, u) << " vs " << work;
        // Each bar stretches by N L / (E A) and carries N / A.
        double largest = 0;
        for (std::size_t k = 0; k < n.size(); ++k) largest = std::max(largest, std::fabs(n[k]));
        for (std::size_t k = 0; k < n.size(); ++k) {
            const double l = std::sqrt(dot(c.bars[k], c.bars[k]));
            EXPECT_NEAR(dot(u, directions[k]), n[k] * l / (model.young * area),
                        1e-6 * largest * l / (model.young * area))
                << "bar " << k + 1;
            const double stress = corner_stress_of(solved_folder, static_cast<int>(k + 1), 1);
            EXPECT_NEAR(stress, std::fabs(n[k]) / area, 1e-6 * largest / area) << "bar " << k + 1;
        }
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
