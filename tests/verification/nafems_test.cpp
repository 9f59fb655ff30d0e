// The NAFEMS linear-elastic benchmarks through the program's own road: LE1 on plane
// stress elements from the mapped mesher, LE10 from STEP geometry through vykGeoCon
// and the TetGen add-on. Conditions go on node sets chosen by position with the
// condition panel's code; vykr solves on CalculiX; the figure is the corner stress at
// D averaged over its elements (the principal stress of largest magnitude, which at D is
// sigma_yy: the other normal stresses there are zero or the pressure, and the shears
// vanish on the planes of symmetry).
#include "le10_geometry.h"
#include "study.h"

#include "formats/structure_file.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "vykorvane/mesh/free_mesher_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using verification::pi;
using verification::Study;

// ---------------------------------------------------------------------------
// LE1: a quarter of an elliptic membrane, inner ellipse (2, 1), outer (3.25, 2.75),
// thickness 0.1, 10 MPa pulling outwards on the outer edge; sigma_yy at D (2, 0) is
// 92.7 MPa.

struct Point {
    double x, y;
};
Point inner(double t) { return {2.0 * std::cos(t), 1.0 * std::sin(t)}; }
Point outer(double t) { return {3.25 * std::cos(t), 2.75 * std::sin(t)}; }
Point middle(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Superelements of 8 nodes between the two ellipses, bounded by lines joining the
// points of equal parameter; the parameter steps shrink towards D, where the stress
// peaks. Mid-side nodes on the ellipses carry the curves into the mesh.
StructureFile le1_superelements(int arcs) {
    StructureFile s;
    s.header.dimension = 2;
    auto node = [&s](Point p) {
        s.add_node(static_cast<std::int32_t>(s.node_total() + 1), 2, p.x, p.y, 0.0);
        return static_cast<std::int32_t>(s.node_total());
    };
    auto parameter = [arcs](double k) { return pi / 2 * std::pow(k / arcs, 1.5); };
    for (int k = 0; k < arcs; ++k) {
        const double t0 = parameter(k), t1 = parameter(k + 1), tm = parameter(k + 0.5);
        const std::int32_t n[8] = {node(inner(t0)),
                                   node(outer(t0)),
                                   node(outer(t1)),
                                   node(inner(t1)),
                                   node(middle(inner(t0), outer(t0))),
                                   node(outer(tm)),
                                   node(middle(inner(t1), outer(t1))),
                                   node(inner(tm))};
        s.add_element(k + 1, 7, n, 8);
    }
    verification::finish_structure(s, 2, 2, 2);
    return s;
}

// The superelements through vykn: `radial` elements across (finer at the inner edge)
// and `along` elements along each arc.
StructureFile mapped_mesh(const TempFolder& folder, const StructureFile& super, int target_type, int radial, int along,
                          int across) {
    const int counts[3] = {radial, along, across};
    StructureFile mesh;
    std::string why;
    EXPECT_TRUE(verification::mapped_mesh(folder.path(), super, target_type, counts, true, mesh, why)) << why;
    return mesh;
}

struct Le1Case {
    const char* name;
    int arcs, radial, along;
};

const Le1Case le1_cases[] = {
    {"coarse", 6, 3, 1},
    {"medium", 10, 4, 2},
    {"fine", 16, 6, 2},
};

TEST(NafemsLe1, SigmaYyAtDWithin2PercentOnTheFinestMesh) {
    const double reference = 92.7;
    std::printf("NAFEMS LE1, sigma_yy at D (reference %.1f MPa)\n%8s %9s %9s %12s %9s\n", reference, "mesh", "nodes",
                "elements", "sigma_yy", "error %");
    double finest = 0;
    for (const Le1Case& c : le1_cases) {
        TempFolder folder;
        Study study(mapped_mesh(folder, le1_superelements(c.arcs), 7, c.radial, c.along, 1));
        ASSERT_GT(study.structure().element_total(), 0u);
        const auto on_outer = [](double x, double y, double) {
            return std::fabs(x * x / (3.25 * 3.25) + y * y / (2.75 * 2.75) - 1) < 1e-3;
        };
        std::string why;
        ASSERT_TRUE(study.apply(
            "Constraint DOF 2 (y-direction)", [](double, double y, double) { return std::fabs(y) < 1e-9; }, 0.0, why))
            << why;
        ASSERT_TRUE(study.apply(
            "Constraint DOF 1 (x-direction)", [](double x, double, double) { return std::fabs(x) < 1e-9; }, 0.0, why))
            << why;
        // A positive pressure pushes into the element: the pull outwards is negative.
        // The pressure on an edge of a plane element is a load per unit length: the
        // 10 MPa times the thickness.
        ASSERT_TRUE(study.apply("Pressure", on_outer, -10.0 * 0.1, why)) << why;
        study.write_project(folder.path(), 2, {}, {0.1});
        ASSERT_TRUE(verification::solve(folder.path(), why)) << why;
        const int d = study.node_at(2.0, 0.0, 0.0, 1e-9);
        ASSERT_GT(d, 0);
        const double sigma = verification::corner_stress(folder.path(), d);
        std::printf("%8s %9zu %9zu %12.4g %+9.2f\n", c.name, study.structure().node_total(),
                    study.structure().element_total(), sigma, 100 * (sigma - reference) / reference);
        finest = sigma;
    }
    EXPECT_EQ(
        "", verification::record_figure("nafems_le1", finest, reference, "sigma_yy at D in MPa, 8-node plane stress"));
    EXPECT_NEAR(finest / reference, 1.0, 0.02);
}

// ---------------------------------------------------------------------------
// LE10: the thick plate of the quarter elliptic annulus under 1 MPa on its top face,
// uy = 0 on y = 0, ux = 0 on x = 0, ux = uy = 0 on the outer curved face and uz = 0 on
// that face's mid-plane line; sigma_yy at D (2000, 0, 300) is -5.38 MPa.

// The outer face as meshed: its facets are chords of the ellipse, and the mesher's
// nodes on them lie inside it by up to the chord's height (a few thousandths in the
// ellipse's equation), nodes within the solid by at least a tenth of an element.
bool on_outer_face(double x, double y) {
    return std::fabs(x * x / (3250.0 * 3250.0) + y * y / (2750.0 * 2750.0) - 1) < 5e-3;
}

// The STEP file through vykGeoCon and the TetGen add-on into 10-node tetrahedra of
// the edge length given, as the mesh page starts them.
StructureFile le10_mesh(const TempFolder& folder, double edge_length, const std::vector<double>& refinement) {
    EXPECT_TRUE(verification::write_le10_step(folder.file("le10.step"), refinement));
    // Both run in a program folder, which holds "vyk.dyn".
    write_text_file(folder.file("vyk.dyn"), read_text_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn"));
    platform::ProgramRun geocon;
    geocon.program = VYKGEOCON_PROGRAM;
    geocon.args = {folder.file("le10.step"), folder.file("vyki1.stl")};
    geocon.working_folder = folder.path();
    geocon.output_file = folder.file("vykGeoCon.log");
    EXPECT_EQ(platform::run_program(geocon), 0) << read_text_file(geocon.output_file);
    FreeMeshRequest request;
    request.order = 2;
    request.size = edge_length;
    platform::ProgramRun tetgen;
    tetgen.program = VYK_TETGEN_ADAPTER;
    tetgen.args = free_mesher_arguments(request);
    tetgen.working_folder = folder.path();
    tetgen.output_file = folder.file("tetgen.log");
    EXPECT_EQ(platform::run_program(tetgen), 0) << read_text_file(tetgen.output_file);
    ReadResult<StructureFile> mesh = read_structure_file(folder.file("vyki1.txt"));
    EXPECT_TRUE(mesh.ok()) << (mesh ? "" : mesh.error().text());
    return mesh ? *mesh : StructureFile{};
}

// The same solid from 20-node superelements through the mapped mesher.
StructureFile le10_hexahedra(const TempFolder& folder, int arcs, int radial, int along, int across) {
    StructureFile s;
    s.header.dimension = 3;
    auto node = [&s](Point p, double z) {
        s.add_node(static_cast<std::int32_t>(s.node_total() + 1), 3, p.x, p.y, z);
        return static_cast<std::int32_t>(s.node_total());
    };
    auto in = [](double t) { return Point{2000 * std::cos(t), 1000 * std::sin(t)}; };
    auto out = [](double t) { return Point{3250 * std::cos(t), 2750 * std::sin(t)}; };
    auto parameter = [arcs](double k) { return pi / 2 * std::pow(k / arcs, 1.5); };
    for (int k = 0; k < arcs; ++k) {
        const double t0 = parameter(k), t1 = parameter(k + 1), tm = parameter(k + 0.5);
        std::vector<std::int32_t> n;
        for (double z : {300.0, -300.0})
            for (Point p : {in(t0), out(t0), out(t1), in(t1)}) n.push_back(node(p, z));
        for (double z : {300.0, -300.0})
            for (Point p : {middle(in(t0), out(t0)), out(tm), middle(in(t1), out(t1)), in(tm)}) n.push_back(node(p, z));
        for (Point p : {in(t0), out(t0), out(t1), in(t1)}) n.push_back(node(p, 0.0));
        s.add_element(k + 1, 10, n.data(), 20);
    }
    verification::finish_structure(s, 3, 3, 2);
    return mapped_mesh(folder, s, 10, radial, along, across);
}

// One LE10 model on a mesh: the conditions on node sets chosen by position, vykr,
// and the corner stress at D.
double le10_sigma_at_d(const TempFolder& folder, const StructureFile& mesh, std::size_t& nodes, std::size_t& elements) {
    Study study(mesh);
    nodes = study.structure().node_total();
    elements = study.structure().element_total();
    if (elements == 0) return std::nan("");
    std::string why;
    const verification::Where on_y0 = [](double, double y, double) { return std::fabs(y) < 1e-3; };
    const verification::Where on_x0 = [](double x, double, double) { return std::fabs(x) < 1e-3; };
    const verification::Where outer = [](double x, double y, double) { return on_outer_face(x, y); };
    const verification::Where mid_line = [](double x, double y, double z) {
        return on_outer_face(x, y) && std::fabs(z) < 1e-3;
    };
    const verification::Where top = [](double, double, double z) { return std::fabs(z - 300) < 1e-3; };
    EXPECT_TRUE(study.apply("Constraint DOF 2 (y-direction)", on_y0, 0.0, why)) << why;
    EXPECT_TRUE(study.apply("Constraint DOF 1 (x-direction)", on_x0, 0.0, why)) << why;
    EXPECT_TRUE(study.apply("Constraint DOF 1 (x-direction)", outer, 0.0, why)) << why;
    EXPECT_TRUE(study.apply("Constraint DOF 2 (y-direction)", outer, 0.0, why)) << why;
    EXPECT_TRUE(study.apply("Constraint DOF 3 (z-direction)", mid_line, 0.0, why, Study::Span::line)) << why;
    EXPECT_TRUE(study.apply("Pressure", top, 1.0, why)) << why;
    study.write_project(folder.path(), 2, {});
    EXPECT_TRUE(verification::solve(folder.path(), why)) << why;
    const int d = study.node_at(2000, 0, 300, 1e-2);
    EXPECT_GT(d, 0);
    return verification::corner_stress(folder.path(), d);
}

const double le10_reference = -5.38;

using MeshMaker = std::function<StructureFile(const TempFolder&)>;

// Solves LE10 on each named mesh in turn and prints the convergence table; the value
// on the last (finest) mesh.
double le10_convergence(const std::vector<std::pair<std::string, MeshMaker>>& meshes) {
    std::printf("NAFEMS LE10, sigma_yy at D (reference %.2f MPa)\n%-26s %8s %9s %10s %9s\n", le10_reference, "mesh",
                "nodes", "elements", "sigma_yy", "error %");
    double sigma = 0;
    for (const auto& [name, make] : meshes) {
        TempFolder folder;
        std::size_t nodes = 0, elements = 0;
        sigma = le10_sigma_at_d(folder, make(folder), nodes, elements);
        std::printf("%-26s %8zu %9zu %10.4g %+9.2f\n", name.c_str(), nodes, elements, sigma,
                    100 * (sigma - le10_reference) / le10_reference);
    }
    return sigma;
}

// The road of a user with CAD geometry: 10-node tetrahedra of TetGen, the faces about
// D split along cubes so the mesh grades towards it. The surface facets vykGeoCon
// writes stay the solid's boundary, so the inner ellipse near D is as round as its
// facets: the finest mesh CI affords comes within 2 %.
TEST(NafemsLe10, TetrahedraFromStepGeometryComeWithin2PercentOfSigmaYyAtD) {
    auto tetrahedra = [](double edge, std::vector<double> refinement) -> MeshMaker {
        return [=](const TempFolder& folder) { return le10_mesh(folder, edge, refinement); };
    };
    const double finest = le10_convergence({
        {"tetrahedra, edge 500", tetrahedra(500, {})},
        {"tetrahedra, edge 400/100", tetrahedra(400, {100, 300})},
        {"tetrahedra, edge 300/50", tetrahedra(300, {50, 150, 450})},
    });
    EXPECT_EQ("",
              verification::record_figure("nafems_le10_tetrahedra", finest, le10_reference,
                                          "sigma_yy at D in MPa, 10-node tetrahedra from STEP geometry"));
    EXPECT_NEAR(finest / le10_reference, 1.0, 0.02);
}

// The same plate from 20-node superelements through the mapped mesher, 20-node
// hexahedra with reduced integration: the solver and stress road converge on the
// reference, within 2 %.
TEST(NafemsLe10, MappedHexahedraComeWithin2PercentOfSigmaYyAtD) {
    auto hexahedra = [](int arcs, int radial, int along, int across) -> MeshMaker {
        return [=](const TempFolder& folder) { return le10_hexahedra(folder, arcs, radial, along, across); };
    };
    const double finest = le10_convergence({
        {"hexahedra 6x2x1x2", hexahedra(6, 2, 1, 2)},
        {"hexahedra 10x3x2x2", hexahedra(10, 3, 2, 2)},
        {"hexahedra 16x4x2x4", hexahedra(16, 4, 2, 4)},
    });
    EXPECT_EQ("",
              verification::record_figure("nafems_le10_hexahedra", finest, le10_reference,
                                          "sigma_yy at D in MPa, 20-node hexahedra from the mapped mesher"));
    EXPECT_NEAR(finest / le10_reference, 1.0, 0.02);
}

}  // namespace
