// A beam of 10-node tetrahedra drawn as the library of elements shows the element:
// its figure's numbers put each mid-side node on an edge, and the drawing lists the
// nodes in that order. Through vykx, vykaexp and CalculiX it must bend as CalculiX
// bends the same mesh written by hand as C3D10 elements.
#include "calculix_dat.h"
#include "platform/process.h"
#include "console_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Point = std::array<double, 3>;
using Edge = std::array<int, 2>;  // corners from 0

// The corner pair of each mid-side node 5 to 10 as the figure of the library of
// elements shows it: the node's circle stands at the middle of its corners' circles.
std::vector<Edge> figure_edges(std::string& fault) {
    const std::string svg = read_text_file(std::string(VYK_SOURCE_DIR) + "/docs/pictures/elements/tetrahedron10.svg");
    const std::regex node(R"re(<circle cx="([-0-9.]+)" cy="([-0-9.]+)"[^>]*/>\s*<text[^>]*>(\d+)</text>)re");
    std::map<int, std::array<double, 2>> at;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), node); it != std::sregex_iterator(); ++it)
        at[std::stoi((*it)[3])] = {std::stod((*it)[1]), std::stod((*it)[2])};
    std::vector<Edge> edges;
    for (int label = 5; label <= 10; ++label) {
        if (!at.count(label)) {
            fault = "the figure has no node " + std::to_string(label);
            return {};
        }
        std::vector<Edge> found;
        for (int a = 1; a <= 4; ++a) {
            for (int b = a + 1; b <= 4; ++b) {
                // The figure rounds its positions to a tenth of a pixel.
                const double dx = (at[a][0] + at[b][0]) / 2 - at[label][0];
                const double dy = (at[a][1] + at[b][1]) / 2 - at[label][1];
                if (std::hypot(dx, dy) < 0.2) found.push_back({a - 1, b - 1});
            }
        }
        if (found.size() != 1) {
            fault =
                "node " + std::to_string(label) + " of the figure lies on " + std::to_string(found.size()) + " edges";
            return {};
        }
        edges.push_back(found[0]);
    }
    return edges;
}

// C3D10's mid-side nodes, as CalculiX defines the element.
const std::vector<Edge> calculix_edges = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};

struct TetMesh {
    std::vector<Point> nodes;                 // corners first, then the mid-side nodes
    std::vector<std::array<int, 4>> corners;  // node numbers from 1, positive volume
    std::map<std::pair<int, int>, int> middle;

    int middle_of(int a, int b) {
        const auto key = std::minmax(a, b);
        const auto found = middle.find(key);
        if (found != middle.end()) return found->second;
        const Point& p = nodes[static_cast<std::size_t>(a - 1)];
        const Point& q = nodes[static_cast<std::size_t>(b - 1)];
        nodes.push_back({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2});
        return middle[key] = static_cast<int>(nodes.size());
    }
    // The element's ten nodes with its mid-side nodes on `edges`.
    std::vector<int> element(std::size_t e, const std::vector<Edge>& edges) {
        std::vector<int> n(corners[e].begin(), corners[e].end());
        for (const Edge& edge : edges)
            n.push_back(middle_of(corners[e][static_cast<std::size_t>(edge[0])],
                                  corners[e][static_cast<std::size_t>(edge[1])]));
        return n;
    }
};

// A beam of 2 x 1 x 1 unit cubes, each cut into six tetrahedra around its diagonal.
TetMesh beam() {
    TetMesh m;
    const int nx = 2;
    const auto id = [](int i, int j, int k) { return 1 + i + (nx + 1) * (j + 2 * k); };
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= nx; ++i) m.nodes.push_back({double(i), double(j), double(k)});
    const int cuts[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    for (int i = 0; i < nx; ++i) {
        const int c[8] = {id(i, 0, 0), id(i + 1, 0, 0), id(i + 1, 1, 0), id(i, 1, 0),
                          id(i, 0, 1), id(i + 1, 0, 1), id(i + 1, 1, 1), id(i, 1, 1)};
        for (const auto& cut : cuts) {
            std::array<int, 4> t = {c[cut[0]], c[cut[1]], c[cut[2]], c[cut[3]]};
            Point e[3];
            for (int r = 0; r < 3; ++r)
                for (int x = 0; x < 3; ++x)
                    e[r][static_cast<std::size_t>(x)] = m.nodes[static_cast<std::size_t>(t[r + 1] - 1)][x] -
                        m.nodes[static_cast<std::size_t>(t[0] - 1)][x];
            const double volume = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) + e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
            if (volume < 0) std::swap(t[1], t[2]);
            m.corners.push_back(t);
        }
    }
    // Every mid-side node before the first element is drawn: the numbering does not
    // hang on the order of the edges.
    for (std::size_t e = 0; e < m.corners.size(); ++e) m.element(e, calculix_edges);
    return m;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

std::string dxf_group(int code, const std::string& value) { return std::to_string(code) + "\n" + value + "\n"; }

std::string drawn_point(const Point& p, const char* layer) {
    return dxf_group(0, "POINT") + dxf_group(8, layer) + dxf_group(10, number(p[0])) + dxf_group(20, number(p[1])) +
        dxf_group(30, number(p[2]));
}

TEST(VykxThroughCalculix, TetrahedraDrawnAsTheLibraryShowsThemBendAsCalculixBendsThem) {
    const std::string ccx = VYK_CCX_PROGRAM;
    std::string fault;
    const std::vector<Edge> drawn = figure_edges(fault);
    ASSERT_EQ(fault, "");
    TetMesh mesh = beam();
    const double force = -1000.0;
    // Clamped at x = 0; the free end pulled down at one top corner and one mid-side node.
    std::vector<int> clamped;
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i)
        if (mesh.nodes[i][0] == 0.0) clamped.push_back(static_cast<int>(i + 1));
    const int tip_corner = 1 + 2 + 3 * (1 + 2 * 1);                        // (2, 1, 1)
    const int tip_middle = mesh.middle_of(tip_corner, 1 + 2 + 3 * 2 * 1);  // (2, 0.5, 1)

    TempFolder folder;
    // The same mesh by hand as CalculiX reads it.
    std::string deck = "*NODE, NSET=NALL\n";
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i)
        deck += std::to_string(i + 1) + ", " + number(mesh.nodes[i][0]) + ", " + number(mesh.nodes[i][1]) + ", " +
            number(mesh.nodes[i][2]) + "\n";
    deck += "*ELEMENT, TYPE=C3D10, ELSET=EALL\n";
    for (std::size_t e = 0; e < mesh.corners.size(); ++e) {
        deck += std::to_string(e + 1);
        for (int n : mesh.element(e, calculix_edges)) deck += ", " + std::to_string(n);
        deck += "\n";
    }
    deck += "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*BOUNDARY\n";
    for (int n : clamped) deck += std::to_string(n) + ", 1, 3\n";
    deck += "*STEP\n*STATIC\n*CLOAD\n" + std::to_string(tip_corner) + ", 3, " + number(force) + "\n" +
        std::to_string(tip_middle) + ", 3, " + number(force) + "\n*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    write_text_file(folder.file("original.inp"), deck);
    ASSERT_EQ(run_in_folder(ccx, {"-i", "original"}, folder.path(), "original.log"), 0)
        << read_text_file(folder.file("original.log"));

    // The drawing: the points, and each element's polyline through its nodes in the
    // figure's order.
    std::string entities;
    for (const Point& p : mesh.nodes) entities += drawn_point(p, "VYK_NODES");
    for (std::size_t e = 0; e < mesh.corners.size(); ++e) {
        entities += dxf_group(0, "POLYLINE") + dxf_group(8, "VYK_E16") + dxf_group(66, "1") + dxf_group(70, "8");
        for (int n : mesh.element(e, drawn)) {
            const Point& p = mesh.nodes[static_cast<std::size_t>(n - 1)];
            entities += dxf_group(0, "VERTEX") + dxf_group(8, "VYK_E16") + dxf_group(10, number(p[0])) +
                dxf_group(20, number(p[1])) + dxf_group(30, number(p[2])) + dxf_group(70, "32");
        }
        entities += dxf_group(0, "SEQEND") + dxf_group(8, "VYK_E16");
    }
    entities += dxf_group(0, "TEXT") + dxf_group(8, "VYK_SETS") + dxf_group(10, "0.0") + dxf_group(20, "0.0") +
        dxf_group(30, "0.0") + dxf_group(40, "1.0") +
        dxf_group(1, "1 " + std::to_string(mesh.corners.size()) + " 210000 0.3 4");
    write_text_file(
        folder.file("vykx.dxf"),
        dxf_group(0, "SECTION") + dxf_group(2, "ENTITIES") + entities + dxf_group(0, "ENDSEC") + dxf_group(0, "EOF"));
    ASSERT_EQ(run_in_folder(VYKX_PROGRAM, {"-i1fx"}, folder.path(), "vykx.out"), 0)
        << read_text_file(folder.file("vykx.log"));

    std::string conditions;
    for (int n : clamped)
        for (int dof = 1; dof <= 3; ++dof) conditions += std::to_string(n) + " " + std::to_string(dof) + " 2 0.0\n";
    for (int n : {tip_corner, tip_middle}) conditions += std::to_string(n) + " 3 1 " + number(force) + "\n";
    write_text_file(folder.file("vyki2.txt"),
                    std::to_string(3 * clamped.size() + 2) + " 1 0 0 0 0 Loadcase_1\n" + conditions);
    write_text_file(folder.file("vyki5.txt"), "0 1 Loadcase_1\n");
    write_text_file(folder.file("vyk.dyn"),
                    "DYNAMIC START\n  LANGUAGE        ENGLISH\n  COMMON START\n\tMAXKOI          100000\n"
                    "\tMAXK            10000\n\tMAXE            10000\n\tMAXNEG          10\n\tMAXGP           100\n"
                    "\tMAXNFG          30000\n\tMAXPR           10000\n\tMAXPRT          7\n  COMMON END\n"
                    "DYNAMIC END\n");
    ASSERT_EQ(run_in_folder(VYKAEXP_PROGRAM, {"2"}, folder.path(), "vykaexp.out"), 0)
        << read_text_file(folder.file("vykaexp.out"));
    std::rename(folder.file("vyk.inp").c_str(), folder.file("drawn.inp").c_str());
    ASSERT_EQ(run_in_folder(ccx, {"-i", "drawn"}, folder.path(), "drawn.log"), 0)
        << read_text_file(folder.file("drawn.log"));

    const auto expected = calculix_displacements(read_text_file(folder.file("original.dat")), "NALL");
    const auto got = calculix_displacements(read_text_file(folder.file("drawn.dat")), "KNOTENSET");
    ASSERT_EQ(expected.size(), mesh.nodes.size());
    ASSERT_EQ(got.size(), expected.size());
    double largest = 0;
    for (const auto& [node, u] : expected)
        for (double v : u) largest = std::max(largest, std::fabs(v));
    ASSERT_GT(largest, 0.0);
    // Both decks hold the same numbers: only the printed seven digits differ.
    for (const auto& [node, u] : expected) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got.at(node)[static_cast<std::size_t>(c)], u[static_cast<std::size_t>(c)], 1e-6 * largest)
                << "node " << node << " direction " << c + 1;
    }
}

}  // namespace
