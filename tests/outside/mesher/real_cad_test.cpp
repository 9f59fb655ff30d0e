// Sample CAD parts that Debian ships (Open CASCADE's and NETGEN's examples) go
// through vykGeoCon into STL and are meshed by both add-ons in both orders: every
// tetrahedron is positively oriented, the mesh holds the STL's volume, and the
// mesh check's count of bad elements is reported. A part whose STL is not closed
// cannot be meshed: then each add-on must say so with its "###" line and leave no
// mesh.
#include "formats/structure_file.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "tetmesh/tet_mesh.h"
#include "vykorvane/mesh/element_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Part {
    const char* name;
    const char* path;
    double edge_length;  // TetGen's maximum edge length
    double netgen_size;  // NETGEN's maximum size: fine enough that chords lose less than 1 %
    // The orders NETGEN meshes the part at here. NETGEN 6.2 never ends on the frame and
    // the hammer, at either order: the add-on's time limit stops it after half a
    // processor minute, every time to the same end, so the hammer at order 1 alone
    // shows that stop.
    std::vector<int> netgen_orders;
};

const Part parts[] = {
    {"screw", "/usr/share/opencascade/data/step/screw.step", 2.0, 1.0, {1, 2}},
    {"frame", "/usr/share/doc/netgen/examples/frame.step", 80.0, 40.0, {}},
    {"bearing", "/usr/share/opencascade/data/iges/bearing.iges", 0.01, 0.005, {1, 2}},
    {"hammer", "/usr/share/opencascade/data/iges/hammer.iges", 4000.0, 2000.0, {1}},
};

struct Surface {
    double volume = 0;
    bool closed = false;
};

// The enclosed volume of an ASCII STL (divergence theorem) and whether every edge of
// its triangles, after welding equal vertices, is shared by exactly two of them.
Surface read_surface(const std::string& path) {
    std::ifstream in(path);
    std::string word;
    std::vector<std::array<double, 3>> corners;
    Surface s;
    std::map<std::tuple<double, double, double>, int> ids;
    std::map<std::pair<int, int>, int> edges;
    while (in >> word) {
        if (word != "vertex") continue;
        std::array<double, 3> p;
        in >> p[0] >> p[1] >> p[2];
        corners.push_back(p);
        if (corners.size() < 3) continue;
        const auto& a = corners[0];
        const auto& b = corners[1];
        const auto& c = corners[2];
        s.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) /
            6;
        int id[3];
        for (int k = 0; k < 3; ++k)
            id[k] = ids.emplace(std::make_tuple(corners[k][0], corners[k][1], corners[k][2]), int(ids.size()))
                        .first->second;
        corners.clear();
        if (id[0] == id[1] || id[1] == id[2] || id[0] == id[2]) continue;
        for (int k = 0; k < 3; ++k) ++edges[std::minmax(id[k], id[(k + 1) % 3])];
    }
    s.closed = !edges.empty();
    for (const auto& [edge, uses] : edges)
        if (uses != 2) s.closed = false;
    return s;
}

std::string tetgen_switches(double edge_length, int order) {
    char number[64];
    std::snprintf(number, sizeof number, "%lf", edge_length * edge_length * edge_length * std::sqrt(2.0) / 12.0);
    return std::string("-pa") + number + "1" + (order == 2 ? "o2" : "") + "lBNEFI";
}

std::string short_number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%lg", v);
    return text;
}

using Case = std::tuple<int, std::string, int>;  // part, mesher, order

class RealCad : public ::testing::TestWithParam<Case> {};

TEST_P(RealCad, MeshedWithPositiveTetrahedraOfTheStlVolume) {
    const Part& part = parts[std::get<0>(GetParam())];
    const std::string mesher = std::get<1>(GetParam());
    const int order = std::get<2>(GetParam());
    if (!fs::exists(part.path)) GTEST_SKIP() << part.path << " is not installed (occt-misc, netgen-doc)";
    TempFolder folder;
    // Both programs run in a program folder, which holds "vyk.dyn".
    write_text_file(folder.file("vyk.dyn"), "DYNAMIC START\n  LANGUAGE\n    ENGLISH\nDYNAMIC END\n");

    platform::ProgramRun geocon;
    geocon.program = VYKGEOCON_PROGRAM;
    geocon.args = {part.path, folder.file("vyki1.stl")};
    geocon.working_folder = folder.path();
    geocon.output_file = folder.file("vykGeoCon.log");
    // vykGeoCon still writes a surface it could not close, and says so by its status 2.
    const int geocon_status = platform::run_program(geocon);
    ASSERT_TRUE(geocon_status == 0 || geocon_status == 2) << read_text_file(folder.file("vykGeoCon.log"));
    const Surface surface = read_surface(folder.file("vyki1.stl"));
    EXPECT_EQ(geocon_status == 2, !surface.closed) << part.name;
    if (surface.closed) {
        ASSERT_GT(surface.volume, 0) << part.name;
    }

    platform::ProgramRun run;
    run.working_folder = folder.path();
    run.output_file = folder.file(mesher + ".log");
    if (mesher == "tetgen") {
        run.program = VYK_TETGEN_ADAPTER;
        run.args = {tetgen_switches(part.edge_length, order), "vyki1.stl"};
    } else {
        run.program = VYK_NETGEN_ADAPTER;
        run.args = {"vyki1.stl", short_number(part.netgen_size), "0.5", std::to_string(order)};
        // NETGEN 6.2 never finishes some parts: the add-on's time limit stops it.
        setenv("VYK_NETGEN_TIME_LIMIT", "30", 1);
    }
    const int status = platform::run_program(run);
    unsetenv("VYK_NETGEN_TIME_LIMIT");
    const std::string log = read_text_file(run.output_file);
    const bool timed_out = log.find("### netgen: the mesher did not finish in time") != std::string::npos;
    if (!surface.closed || timed_out) {
        EXPECT_EQ(status, 1) << part.name;
        EXPECT_NE(log.find("###"), std::string::npos) << part.name;
        EXPECT_FALSE(fs::exists(folder.file("vyki1.txt"))) << part.name;
        std::printf("%s with %s order %d: %s\n", part.name, mesher.c_str(), order,
                    timed_out ? "stopped by the time limit" : "the STL is not closed, no mesh");
        return;
    }
    ASSERT_EQ(status, 0) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);

    auto file = read_structure_file(folder.file("vyki1.txt"));
    ASSERT_TRUE(file.ok()) << file.error().text();
    const StructureFile& f = *file;
    tetmesh::TetMesh mesh;
    mesh.nodes_per_element = order == 2 ? 10 : 4;
    mesh.x = f.x, mesh.y = f.y, mesh.z = f.z;
    for (std::int32_t n : f.connectivity) mesh.connectivity.push_back(n - 1);
    std::size_t flipped = 0;
    for (std::size_t e = 0; e < mesh.element_count(); ++e) {
        if (f.element_type[e] != (order == 2 ? 16 : 17)) ADD_FAILURE() << "element " << e + 1 << " type";
        if (!(tetmesh::corner_determinant(mesh, e) > 0)) ++flipped;
    }
    EXPECT_EQ(flipped, 0u);
    const double volume = tetmesh::corner_volume(mesh);
    // TetGen keeps the STL's facets as the boundary: the volume is the same to
    // rounding. NETGEN meshes the surface anew and cuts chords across curved parts.
    const double tolerance = mesher == "tetgen" ? 1e-6 : 1e-2;
    EXPECT_NEAR(volume / surface.volume, 1.0, tolerance) << part.name << " " << volume << " " << surface.volume;

    // The mesh check over the written mesh, at the integration order the file names.
    ShapeTestOrder shape_order{f.material_sets.at(0).integration_order};
    std::size_t bad = 0;
    double x[10], y[10], z[10];
    for (std::size_t e = 0; e < f.element_total(); ++e) {
        const std::int32_t* n = &f.connectivity[f.element_start[e]];
        for (int k = 0; k < mesh.nodes_per_element; ++k)
            x[k] = f.x[n[k] - 1], y[k] = f.y[n[k] - 1], z[k] = f.z[n[k] - 1];
        bad += test_element_shape(f.element_type[e], x, y, z, shape_order);
    }
    std::printf("%s with %s order %d: %zu nodes, %zu tetrahedra, volume %.9g of %.9g, mesh check: %zu bad\n", part.name,
                mesher.c_str(), order, f.node_total(), f.element_total(), volume, surface.volume, bad);
    RecordProperty("bad_elements", static_cast<int>(bad));
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return std::string(parts[std::get<0>(info.param)].name) + "_" + std::get<1>(info.param) + "_order" +
        std::to_string(std::get<2>(info.param));
}

// Every part goes through the same code of ours; the parts differ for the meshers'
// sake. Under AddressSanitizer the screw and the hammer stand for them:
// the frame and the bearing cost ten minutes of processor time there and are meshed in
// the normal tree.
#if defined(__SANITIZE_ADDRESS__)
const int checked_parts[] = {0, 3};
#else
const int checked_parts[] = {0, 1, 2, 3};
#endif

std::vector<Case> checked_cases() {
    std::vector<Case> cases;
    for (int part : checked_parts) {
        for (int order : {1, 2}) cases.emplace_back(part, "tetgen", order);
        for (int order : parts[part].netgen_orders) cases.emplace_back(part, "netgen", order);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Parts, RealCad, ::testing::ValuesIn(checked_cases()), case_name);

}  // namespace
