// One element of each solid type, written in the node order of each program whose
// files the importers read, goes through every importer: the element it becomes in
// the structure file must have a positive Jacobian at every corner and each
// mid-side node at the middle of its edge. The foreign elements are skewed images of
// each format's reference element, so a node in a wrong place cannot go unseen.
#include "formats/structure_file.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "vykg/cosmos_reader.h"
#include "vykg/model_conversion.h"
#include "vykg/nastran_reader.h"
#include "vykx/dxf_exchange.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// --- The structure file's element definitions ---

// Local coordinates of the hexahedron's corners; the mid-side nodes' edges of both
// quadratic solids.
const int hex_corner[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                              {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
const std::vector<std::array<int, 2>> tet10_edges = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {2, 3}, {0, 3}};
const std::vector<std::array<int, 2>> hex20_edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double det(const Point& u, const Point& v, const Point& w) {
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// The Jacobian's determinant at each corner (mid-side nodes on their edges leave it
// the linear element's there).
std::vector<double> corner_jacobians(int type, const std::vector<Point>& p) {
    std::vector<double> out;
    if (type == 16 || type == 17) {
        const double j = det(minus(p[1], p[0]), minus(p[2], p[0]), minus(p[3], p[0]));
        return std::vector<double>(4, j);
    }
    for (int k = 0; k < 8; ++k) {
        const int* c = hex_corner[k];
        // The neighbour along each local axis has that coordinate negated.
        int along[3] = {};
        for (int axis = 0; axis < 3; ++axis) {
            for (int m = 0; m < 8; ++m) {
                bool match = true;
                for (int r = 0; r < 3; ++r) match = match && hex_corner[m][r] == (r == axis ? -c[r] : c[r]);
                if (match) along[axis] = m;
            }
        }
        out.push_back(c[0] * c[1] * c[2] *
                      det(minus(p[k], p[along[0]]), minus(p[k], p[along[1]]), minus(p[k], p[along[2]])) / 8);
    }
    return out;
}

// Empty when the element is well formed; else what is wrong with it.
std::string element_faults(int type, const std::vector<Point>& p) {
    std::string faults;
    const std::vector<double> j = corner_jacobians(type, p);
    for (std::size_t k = 0; k < j.size(); ++k) {
        if (!(j[k] > 0)) faults += "corner " + std::to_string(k + 1) + " Jacobian " + std::to_string(j[k]) + "; ";
    }
    const auto& edges = type == 16 ? tet10_edges : type == 10 ? hex20_edges : std::vector<std::array<int, 2>>{};
    const std::size_t corners = type == 16 || type == 17 ? 4 : 8;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const Point& a = p[edges[e][0]];
        const Point& b = p[edges[e][1]];
        const Point& m = p[corners + e];
        for (int r = 0; r < 3; ++r) {
            if (std::fabs(m[r] - (a[r] + b[r]) / 2) > 1e-9) {
                faults += "node " + std::to_string(corners + e + 1) + " off the edge " +
                    std::to_string(edges[e][0] + 1) + "-" + std::to_string(edges[e][1] + 1) + "; ";
                break;
            }
        }
    }
    return faults;
}

// --- The foreign elements, in their programs' own orders ---

// Reference elements as the formats define them: corners, then mid-side nodes.
struct Reference {
    std::vector<Point> corners;
    std::vector<std::array<int, 2>> mids;  // corners from 0
};

const Reference tet4_ref{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}};
// ABAQUS, CalculiX, NASTRAN, COSMOS and ANSYS alike.
const Reference tet10_ref{tet4_ref.corners, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}};
const std::vector<Point> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const Reference hex8_ref{cube, {}};
const Reference hex20_abaqus_ref{
    cube, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
const Reference hex20_nastran_ref{
    cube, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}};

// A skewed, stretched and shifted image with a positive determinant, in numbers
// short enough for NASTRAN's eight-column fields.
Point skew(const Point& p) { return {2 * p[0] + 0.5 * p[1] + 10, p[1] + 0.25 * p[2] - 3, 0.5 * p[0] + 4 * p[2] + 1}; }

std::vector<Point> nodes_of(const Reference& r) {
    std::vector<Point> out;
    for (const Point& c : r.corners) out.push_back(skew(c));
    for (const auto& m : r.mids) {
        const Point& a = r.corners[m[0]];
        const Point& b = r.corners[m[1]];
        out.push_back(skew({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}));
    }
    return out;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::vector<Point> element_of(const StructureFile& s, std::size_t e) {
    std::map<std::int32_t, std::size_t> index;
    for (std::size_t k = 0; k < s.node_total(); ++k) index[s.node_number[k]] = k;
    const std::size_t end =
        e + 1 < s.element_total() ? static_cast<std::size_t>(s.element_start[e + 1]) : s.connectivity.size();
    std::vector<Point> p;
    for (std::size_t k = static_cast<std::size_t>(s.element_start[e]); k < end; ++k) {
        const std::size_t i = index.at(s.connectivity[k]);
        p.push_back({s.x[i], s.y[i], s.z[i]});
    }
    return p;
}

// --- The importers ---

struct Imported {
    std::string fault;  // why nothing came in
    StructureFile structure;
};

Imported from_file(const std::string& folder, const std::string& name) {
    ReadResult<StructureFile> r = read_structure_file(folder + "/" + name);
    if (!r.ok()) return {r.error().text(), {}};
    return {"", r.value()};
}

// Runs an importer in `folder`, which holds "vyk.dyn" as the program folder does.
Imported run_program(const char* program, const std::vector<std::string>& args, const std::string& folder) {
    write_text_file(folder + "/vyk.dyn", "DYNAMIC START\n  LANGUAGE\n    ENGLISH\n");
    platform::ProgramRun run;
    run.program = program;
    run.args = args;
    run.working_folder = folder;
    run.output_file = folder + "/console.txt";
    const int status = platform::run_program(run);
    if (status != 0) return {"status " + std::to_string(status) + ": " + read_text_file(folder + "/console.txt"), {}};
    return from_file(folder, "vyki1.txt");
}

Imported through_vykg(const std::string& text, bool cosmos) {
    vykg::ForeignModel m;
    if (cosmos) {
        vykg::read_cosmos_text(text, m);
    } else {
        vykg::read_nastran_text(text, m);
    }
    if (!m.faults.empty()) return {m.faults[0], {}};
    const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::tetra, cosmos ? "COSMOS" : "NASTRAN");
    if (!out.ok) return {out.log, {}};
    return {"", out.structure};
}

Imported nastran(const std::vector<Point>& p, const char* card) {
    std::string text = "BEGIN BULK\n";
    std::string element = std::string(card) + ",1,1";
    for (std::size_t k = 0; k < p.size(); ++k) {
        text += "GRID," + std::to_string(k + 1) + ",," + number(p[k][0]) + "," + number(p[k][1]) + "," +
            number(p[k][2]) + "\n";
        element += "," + std::to_string(k + 1);
    }
    text += element + "\nPSOLID,1,1\nMAT1,1,210000.,,0.3\nENDDATA\n";
    return through_vykg(text, false);
}

Imported cosmos(const std::vector<Point>& p) {
    std::string text = p.size() == 10 ? "EGROUP,1,TETRA10\n" : "EGROUP,1,TETRA4\n";
    text += "MPROP,1,EX,210000,NUXY,0.3\n";
    std::string element = "EL,1,VL,1," + std::to_string(p.size());
    for (std::size_t k = 0; k < p.size(); ++k) {
        text += "ND," + std::to_string(k + 1) + "," + number(p[k][0]) + "," + number(p[k][1]) + "," + number(p[k][2]) +
            "\n";
        element += "," + std::to_string(k + 1);
    }
    return through_vykg(text + element + "\n", true);
}

Imported abaqus(const std::vector<Point>& p, const char* type) {
    TempFolder folder;
    std::string deck = "*HEADING\none element\n*NODE\n";
    for (std::size_t k = 0; k < p.size(); ++k) {
        deck += std::to_string(k + 1) + ", " + number(p[k][0]) + ", " + number(p[k][1]) + ", " + number(p[k][2]) + "\n";
    }
    deck += std::string("*ELEMENT, TYPE=") + type + "\n1";
    for (std::size_t k = 0; k < p.size(); ++k) deck += (k == 15 ? ",\n" : ", ") + std::to_string(k + 1);
    deck +=
        "\n*ELSET, ELSET=EALL\n1\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
        "*STEP\n*STATIC\n*END STEP\n";
    write_text_file(folder.file("vyk.inp"), deck);
    Imported in = run_program(VYKAINP_PROGRAM, {}, folder.path());
    // The importer ends with 0 also when it refuses the deck; its log says why.
    const std::string log = read_text_file(folder.file("vykainp.log"));
    if (log.find("###") != std::string::npos) in.fault = log;
    return in;
}

Imported ansys(const std::vector<Point>& p) {
    TempFolder folder;
    std::string text = "/PREP7\nET,1,92\nMP,EX,1,210000\nMP,NUXY,1,0.3\n";
    for (std::size_t k = 0; k < p.size(); ++k) {
        text +=
            "N," + std::to_string(k + 1) + "," + number(p[k][0]) + "," + number(p[k][1]) + "," + number(p[k][2]) + "\n";
    }
    text += "TYPE,1\nMAT,1\nEN,1";
    for (std::size_t k = 0; k < p.size() && k < 8; ++k) text += "," + std::to_string(k + 1);
    if (p.size() > 8) text += "\nEMORE,9,10";
    text += "\nFINISH\n";
    write_text_file(folder.file("vyk.ans"), text);
    return run_program(VYKANS_PROGRAM, {"./vyk.ans"}, folder.path());
}

// A drawing carries the structure file's own order: its element runs through the
// points of the skewed element of that type.
Imported dxf(int type) {
    const bool tetra = type == 16 || type == 17;
    std::vector<Point> local;
    for (int k = 0; k < (tetra ? 4 : 8); ++k) {
        local.push_back(tetra ? tet4_ref.corners[static_cast<std::size_t>(k)]
                              : Point{double(hex_corner[k][0]), double(hex_corner[k][1]), double(hex_corner[k][2])});
    }
    const auto& edges = type == 16 ? tet10_edges : type == 10 ? hex20_edges : std::vector<std::array<int, 2>>{};
    for (const auto& e : edges) {
        const Point& a = local[static_cast<std::size_t>(e[0])];
        const Point& b = local[static_cast<std::size_t>(e[1])];
        local.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
    }
    vykx::DxfDrawing drawing;
    vykx::DxfDrawing::Polyline line;
    line.type = type;
    for (const Point& p : local) {
        const Point at = skew(p);
        vykx::DxfDrawing::Point point;
        point.x = at[0], point.y = at[1], point.z = at[2];
        drawing.nodes.push_back(point);
        // Each vertex stands on the node just drawn (numbered from 1).
        drawing.vertices.push_back(static_cast<std::int32_t>(drawing.nodes.size()));
        ++line.count;
    }
    drawing.elements.push_back(line);
    Imported in;
    if (!vykx::structure_of_drawing(drawing, false, in.structure, in.fault) && in.fault.empty()) in.fault = "refused";
    return in;
}

struct Case {
    const char* name;
    int type;  // what the element becomes
    std::function<Imported()> import;
};

TEST(ElementOrderImports, EveryImporterBringsEachElementInWellFormed) {
    const Case cases[] = {
        {"NASTRAN CTETRA 4", 17, [] { return nastran(nodes_of(tet4_ref), "CTETRA"); }},
        {"NASTRAN CTETRA 10", 16, [] { return nastran(nodes_of(tet10_ref), "CTETRA"); }},
        {"NASTRAN CHEXA 8", 1, [] { return nastran(nodes_of(hex8_ref), "CHEXA"); }},
        {"NASTRAN CHEXA 20", 10, [] { return nastran(nodes_of(hex20_nastran_ref), "CHEXA"); }},
        {"COSMOS TETRA4", 17, [] { return cosmos(nodes_of(tet4_ref)); }},
        {"COSMOS TETRA10", 16, [] { return cosmos(nodes_of(tet10_ref)); }},
        {"ABAQUS C3D4", 17, [] { return abaqus(nodes_of(tet4_ref), "C3D4"); }},
        {"ABAQUS C3D10", 16, [] { return abaqus(nodes_of(tet10_ref), "C3D10"); }},
        {"ABAQUS C3D8", 1, [] { return abaqus(nodes_of(hex8_ref), "C3D8"); }},
        {"ABAQUS C3D20", 10, [] { return abaqus(nodes_of(hex20_abaqus_ref), "C3D20"); }},
        {"ANSYS 4 nodes", 17, [] { return ansys(nodes_of(tet4_ref)); }},
        {"ANSYS 10 nodes", 16, [] { return ansys(nodes_of(tet10_ref)); }},
        {"DXF 17", 17, [] { return dxf(17); }},
        {"DXF 16", 16, [] { return dxf(16); }},
        {"DXF 1", 1, [] { return dxf(1); }},
        {"DXF 10", 10, [] { return dxf(10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Imported in = c.import();
        ASSERT_EQ(in.fault, "");
        ASSERT_EQ(in.structure.element_total(), 1u);
        EXPECT_EQ(in.structure.element_type[0], c.type);
        EXPECT_EQ(element_faults(c.type, element_of(in.structure, 0)), "");
    }
}

// The wedges NASTRAN gives are cut into tetrahedra, which must come out as well
// formed as the ones it gives itself.
TEST(ElementOrderImports, NastranWedgesBecomeWellFormedTetrahedra) {
    const std::vector<Point> wedge = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    const Reference penta6{wedge, {}};
    const Reference penta15{wedge, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {5, 3}}};
    for (const Reference* r : {&penta6, &penta15}) {
        const int type = r->mids.empty() ? 17 : 16;
        SCOPED_TRACE(type);
        const Imported in = nastran(nodes_of(*r), "CPENTA");
        ASSERT_EQ(in.fault, "");
        ASSERT_EQ(in.structure.element_total(), 3u);
        for (std::size_t e = 0; e < 3; ++e) {
            EXPECT_EQ(in.structure.element_type[e], type);
            EXPECT_EQ(element_faults(type, element_of(in.structure, e)), "") << "tetrahedron " << e + 1;
        }
    }
}

// A file may list a solid's corners turning the other way; it comes in turned.
TEST(ElementOrderImports, SolidsListedTheOtherWayRoundAreTurned) {
    const Case cases[] = {
        {"CTETRA 10", 16,
         [] {
             Reference r = tet10_ref;
             std::swap(r.corners[1], r.corners[2]);
             return nastran(nodes_of(r), "CTETRA");
         }},
        {"CHEXA 20", 10,
         [] {
             // The cube seen in a mirror: z runs down.
             Reference r = hex20_nastran_ref;
             for (Point& c : r.corners) c[2] = 1 - c[2];
             return nastran(nodes_of(r), "CHEXA");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Imported in = c.import();
        ASSERT_EQ(in.fault, "");
        ASSERT_EQ(in.structure.element_total(), 1u);
        EXPECT_EQ(element_faults(c.type, element_of(in.structure, 0)), "");
    }
}

}  // namespace
