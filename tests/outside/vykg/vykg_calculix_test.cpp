// NASTRAN models go through vykg, vykaexp and CalculiX. A block of tetrahedra,
// clamped by SPC1 at x = 0 and loaded by a FORCE and a PLOAD4 pressure at x = L: the
// reactions must balance the force and the pressure, and a positive pressure must
// push into the solid. A cantilever of hexahedra: the displacements must be those
// that CalculiX computes on the same mesh written as an ABAQUS deck by hand. COSMOS
// boxes with ranges give CalculiX's answer too, or are refused naming the card.
#include "calculix_dat.h"
#include "platform/process.h"
#include "console_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string field(const std::string& text) {
    std::string f = text;
    f.resize(8, ' ');
    return f;
}

std::string field(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return field(std::string(text));
}

// The dimension file vykaexp sizes its arrays by.
std::string dimensions(const char* language) {
    return std::string("DYNAMIC START\n  LANGUAGE        ") + language +
        "\n  COMMON START\n\tMAXKOI          100000\n\tMAXK            10000\n\tMAXE            10000\n"
        "\tMAXNEG          10\n\tMAXGP           100\n\tMAXNFG          30000\n\tMAXPR           10000\n"
        "\tMAXPRT          7\n  COMMON END\nDYNAMIC END\n";
}

TEST(VykgThroughCalculix, ReactionsBalanceForceAndPressure) {
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";
    const int nx = 3, ny = 2, nz = 2;
    const double lx = 3.0, ly = 1.0, lz = 1.0, pressure = 2.0, force = 7.0;
    const auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };

    std::ostringstream bulk;
    bulk << "BEGIN BULK\n";
    for (int k = 0; k <= nz; ++k) {
        for (int j = 0; j <= ny; ++j) {
            for (int i = 0; i <= nx; ++i) {
                bulk << field("GRID") << field(std::to_string(id(i, j, k))) << field("") << field(i * lx / nx)
                     << field(j * ly / ny) << field(k * lz / nz) << "\n";
            }
        }
    }
    // Six tetrahedra around the diagonal of each cell; faces on x = L get the pressure.
    const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    std::ostringstream pressures;
    int element = 0;
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const int c[8] = {id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                                  id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                const bool end = i == nx - 1;
                for (const auto& t : tets) {
                    ++element;
                    bulk << field("CTETRA") << field(std::to_string(element)) << field("1");
                    for (int v : t) bulk << field(std::to_string(c[v]));
                    bulk << "\n";
                    // Corners 1, 2, 5, 6 of the cell lie at x = L.
                    std::vector<int> on, off;
                    for (int v : t) (v == 1 || v == 2 || v == 5 || v == 6 ? on : off).push_back(c[v]);
                    if (end && on.size() == 3) {
                        pressures << field("PLOAD4") << field("1") << field(std::to_string(element)) << field(pressure)
                                  << field("") << field("") << field("") << field(std::to_string(on[0]))
                                  << field(std::to_string(off[0])) << "\n";
                    }
                }
            }
        }
    }
    bulk << pressures.str();
    bulk << field("PSOLID") << field("1") << field("1") << "\n";
    bulk << field("MAT1") << field("1") << field("2.1+5") << field("") << field(".3") << "\n";
    std::set<int> clamped;
    for (int k = 0; k <= nz; ++k) {
        for (int j = 0; j <= ny; ++j) {
            clamped.insert(id(0, j, k));
            bulk << field("SPC1") << field("1") << field("123") << field(std::to_string(id(0, j, k))) << "\n";
        }
    }
    bulk << field("FORCE") << field("1") << field(std::to_string(id(nx, ny, nz))) << field("") << field(force)
         << field(0.0) << field(1.0) << field(0.0) << "\n";
    bulk << "ENDDATA\n";

    TempFolder folder;
    write_text_file(folder.file("vykg.nas"), bulk.str());
    ASSERT_EQ(run_in_folder(VYKG_PROGRAM, {"-nas", "-tetra"}, folder.path(), "vykg.out"), 0)
        << read_text_file(folder.file("vykg.log"));
    write_text_file(folder.file("vyk.dyn"), dimensions("GERMAN"));
    ASSERT_EQ(run_in_folder(VYKAEXP_PROGRAM, {"2"}, folder.path(), "vykaexp.out"), 0)
        << read_text_file(folder.file("vykaexp.out"));
    std::rename(folder.file("vyk.inp").c_str(), folder.file("block.inp").c_str());
    ASSERT_EQ(run_in_folder(ccx, {"-i", "block"}, folder.path(), "ccx.log"), 0)
        << read_text_file(folder.file("ccx.log"));

    // The structure renumbers the grid points in the order of their numbers, which
    // here are already 1 to n.
    std::ifstream dat(folder.file("block.dat"));
    std::string line;
    double sum[3] = {0, 0, 0};
    bool found = false;
    while (std::getline(dat, line)) {
        if (line.find("forces (fx,fy,fz) for set KNOTENSET") == std::string::npos) continue;
        found = true;
        std::getline(dat, line);
        while (std::getline(dat, line)) {
            std::istringstream row(line);
            long node;
            double f[3];
            if (!(row >> node >> f[0] >> f[1] >> f[2])) break;
            if (!clamped.count(static_cast<int>(node))) continue;
            for (int c = 0; c < 3; ++c) sum[c] += f[c];
        }
    }
    ASSERT_TRUE(found) << read_text_file(folder.file("block.dat"));
    // ccx prints seven significant digits.
    const double tolerance = 1e-5 * pressure * ly * lz;
    // The pressure pushes the end face towards -x: the clamp holds it with +x.
    EXPECT_NEAR(sum[0], pressure * ly * lz, tolerance);
    EXPECT_NEAR(sum[1], -force, tolerance);
    EXPECT_NEAR(sum[2], 0.0, tolerance);
}

// A cantilever of cubes along x, its nodes numbered from 1 in the order the elements
// first name them; each element lists its nodes in NASTRAN's order.
struct HexaCantilever {
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::vector<long>> elements;
};

// The unit cube's corners in the order both NASTRAN and ABAQUS count them, and the
// edges of a 20-node hexahedron's mid-side nodes in NASTRAN's order: the bottom
// ring, the four uprights, the top ring.
const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const int nastran_edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                  {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};

HexaCantilever hexa_cantilever(int cells, int node_count) {
    HexaCantilever c;
    std::map<std::array<long, 3>, long> numbers;  // twice the position -> node number
    auto node = [&](const std::array<double, 3>& p) {
        const std::array<long, 3> key = {std::lround(2 * p[0]), std::lround(2 * p[1]), std::lround(2 * p[2])};
        const auto [it, fresh] = numbers.emplace(key, static_cast<long>(c.nodes.size()) + 1);
        if (fresh) c.nodes.push_back(p);
        return it->second;
    };
    for (int i = 0; i < cells; ++i) {
        std::vector<long> element;
        for (const auto& corner : cube) element.push_back(node({corner[0] + i, corner[1], corner[2]}));
        if (node_count == 20) {
            for (const auto& edge : nastran_edges) {
                const double* a = cube[edge[0]];
                const double* b = cube[edge[1]];
                element.push_back(node({(a[0] + b[0]) / 2 + i, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}));
            }
        }
        c.elements.push_back(element);
    }
    return c;
}

TEST(VykgThroughCalculix, HexahedraGiveTheDisplacementsOfTheDeckWrittenByHand) {
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";
    const int cells = 4;
    for (const int node_count : {8, 20}) {
        SCOPED_TRACE("CHEXA with " + std::to_string(node_count) + " nodes");
        const HexaCantilever c = hexa_cantilever(cells, node_count);
        std::vector<long> clamped, tip;
        for (std::size_t k = 0; k < c.nodes.size(); ++k) {
            if (c.nodes[k][0] == 0) clamped.push_back(static_cast<long>(k) + 1);
            if (c.nodes[k][0] == cells) tip.push_back(static_cast<long>(k) + 1);
        }
        // Loads that bend the beam down and twist it.
        const double down = -1.5, side = 0.75;

        std::ostringstream bulk;
        bulk << "BEGIN BULK\n";
        for (std::size_t k = 0; k < c.nodes.size(); ++k)
            bulk << "GRID," << k + 1 << ",," << c.nodes[k][0] << "," << c.nodes[k][1] << "," << c.nodes[k][2] << "\n";
        for (std::size_t e = 0; e < c.elements.size(); ++e) {
            bulk << "CHEXA," << e + 1 << ",1";
            for (long n : c.elements[e]) bulk << "," << n;
            bulk << "\n";
        }
        bulk << "PSOLID,1,1\nMAT1,1,210000.,,0.3\n";
        for (long n : clamped) bulk << "SPC1,1,123," << n << "\n";
        for (long n : tip) bulk << "FORCE,1," << n << ",,1.0,0.0,0.0," << down << "\n";
        bulk << "FORCE,1," << tip.front() << ",,1.0,0.0," << side << ",0.0\nENDDATA\n";

        // The same model in ABAQUS's words: its 20-node brick puts the top ring before the uprights.
        std::ostringstream deck;
        deck << "*NODE, NSET=NALL\n";
        for (std::size_t k = 0; k < c.nodes.size(); ++k)
            deck << k + 1 << ", " << c.nodes[k][0] << ", " << c.nodes[k][1] << ", " << c.nodes[k][2] << "\n";
        // The project runs 8-node bricks with incompatible modes, and so does its export.
        deck << "*ELEMENT, TYPE=C3D" << node_count << (node_count == 8 ? "I" : "") << ", ELSET=EALL\n";
        const int abaqus_slots[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15};
        for (std::size_t e = 0; e < c.elements.size(); ++e) {
            deck << e + 1;
            for (int k = 0; k < node_count; ++k) deck << (k == 15 ? ",\n" : ", ") << c.elements[e][abaqus_slots[k]];
            deck << "\n";
        }
        deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
             << "*STEP\n*STATIC\n*BOUNDARY\n";
        for (long n : clamped) deck << n << ", 1, 3\n";
        deck << "*CLOAD\n";
        for (long n : tip) deck << n << ", 3, " << down << "\n";
        deck << tip.front() << ", 2, " << side << "\n*NODE PRINT, NSET=NALL\nU\n*END STEP\n";

        TempFolder original;
        write_text_file(original.file("original.inp"), deck.str());
        ASSERT_EQ(run_in_folder(ccx, {"-i", "original"}, original.path(), "ccx.log"), 0)
            << read_text_file(original.file("ccx.log"));
        const auto reference = calculix_displacements(read_text_file(original.file("original.dat")), "NALL");
        ASSERT_EQ(reference.size(), c.nodes.size());

        TempFolder folder;
        write_text_file(folder.file("vykg.nas"), bulk.str());
        ASSERT_EQ(run_in_folder(VYKG_PROGRAM, {"-nas", "-tetra"}, folder.path(), "vykg.out"), 0)
            << read_text_file(folder.file("vykg.log"));
        write_text_file(folder.file("vyk.dyn"), dimensions("ENGLISH"));
        ASSERT_EQ(run_in_folder(VYKAEXP_PROGRAM, {"2"}, folder.path(), "vykaexp.out"), 0)
            << read_text_file(folder.file("vykaexp.out"));
        std::rename(folder.file("vyk.inp").c_str(), folder.file("back.inp").c_str());
        ASSERT_EQ(run_in_folder(ccx, {"-i", "back"}, folder.path(), "ccx.log"), 0)
            << read_text_file(folder.file("ccx.log"));
        // The grid points are numbered 1 to n, so the structure file keeps their numbers.
        const auto back = calculix_displacements(read_text_file(folder.file("back.dat")), "KNOTENSET");
        ASSERT_EQ(back.size(), reference.size()) << read_text_file(folder.file("back.inp"));

        double largest = 0.0;
        for (const auto& [node, u] : reference)
            for (double v : u) largest = std::max(largest, std::fabs(v));
        ASSERT_GT(largest, 0.0);
        for (const auto& [node, u] : reference)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(back.at(node)[k], u[k], 1e-6 * largest) << "node " << node;
    }
}

// COSMOS boxes of four unit cells along x in every solid type, their nodes on a
// lattice of half cells numbered 1 + i + 9 (j + 3 k): the nodes of one end are every
// ninth number, which a COSMOS range with a step names in one card.
struct CosmosSolid {
    const char* name;
    const char* group;    // the COSMOS element group
    const char* element;  // CalculiX's element: the project runs 8-node bricks with incompatible modes
    bool tetrahedra;
    bool quadratic;
};

const CosmosSolid cosmos_solids[] = {
    {"tet4", "TETRA4", "C3D4", true, false},
    {"tet10", "TETRA10", "C3D10", true, true},
    {"hex8", "SOLID", "C3D8I", false, false},
    {"hex20", "SOLID", "C3D20", false, true},
};

long lattice_number(const std::array<int, 3>& p) { return 1 + p[0] + 9 * (p[1] + 3 * p[2]); }

struct CosmosBox {
    std::map<long, std::array<int, 3>> nodes;  // number -> lattice point
    std::vector<std::vector<long>> elements;   // in both formats' node order
};

CosmosBox cosmos_box(const CosmosSolid& solid) {
    // The corners of a cell; the mid-side nodes of a hexahedron's bottom ring, top ring
    // and uprights; six tetrahedra round the cell's diagonal 0-6 and a tetrahedron's
    // edges 1-2, 2-3, 3-1, 1-4, 2-4, 3-4.
    const int corner[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
    const int hex_edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    const int tet_edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    CosmosBox box;
    const auto node = [&](const std::array<int, 3>& p) {
        box.nodes[lattice_number(p)] = p;
        return lattice_number(p);
    };
    const auto mid = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::array<int, 3>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    };
    for (int i = 0; i < 4; ++i) {
        std::array<int, 3> c[8];
        for (int k = 0; k < 8; ++k) c[k] = {2 * i + corner[k][0], corner[k][1], corner[k][2]};
        if (!solid.tetrahedra) {
            std::vector<long> e;
            for (const auto& p : c) e.push_back(node(p));
            if (solid.quadratic)
                for (const auto& edge : hex_edges) e.push_back(node(mid(c[edge[0]], c[edge[1]])));
            box.elements.push_back(e);
            continue;
        }
        for (const auto& t : tets) {
            std::array<std::array<int, 3>, 4> v = {c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
            const auto d = [&](int a, int k) { return v[static_cast<std::size_t>(a)][k] - v[0][k]; };
            const int volume = d(1, 0) * (d(2, 1) * d(3, 2) - d(2, 2) * d(3, 1)) -
                d(1, 1) * (d(2, 0) * d(3, 2) - d(2, 2) * d(3, 0)) + d(1, 2) * (d(2, 0) * d(3, 1) - d(2, 1) * d(3, 0));
            if (volume < 0) std::swap(v[1], v[2]);
            std::vector<long> e;
            for (const auto& p : v) e.push_back(node(p));
            if (solid.quadratic)
                for (const auto& edge : tet_edges) e.push_back(node(mid(v[edge[0]], v[edge[1]])));
            box.elements.push_back(e);
        }
    }
    return box;
}

// What a case adds to the model: the COSMOS cards and, for a file that is imported,
// the same conditions in CalculiX's words for the numbers the box has.
struct CosmosCase {
    const char* name;
    bool material;
    const char* cards;
    std::string (*calculix)(const CosmosBox&);
    // For a file that is refused: the card and the reason its log names.
    const char* refused_card;
    const char* refused_why;
};

// Each node of the box at lattice x `at`, one line made of it per node.
std::string each_end_node(const CosmosBox& box, int at, const std::string& after) {
    std::string text;
    for (const auto& [number, p] : box.nodes)
        if (p[0] == at) text += std::to_string(number) + after;
    return text;
}

const CosmosCase cosmos_cases[] = {
    // The clamped end and the loaded tip each in one card: every ninth node from 1
    // (from 9) to 73 (81), the numbers no node has passed over; FY takes FZ's value.
    {"ForceRanges", true, "DND,1,AL,0,73,9\nFND,9,FZ,-1,81,9,FY\n",
     [](const CosmosBox& box) {
         return "*BOUNDARY\n" + each_end_node(box, 0, ", 1, 3\n") + "*CLOAD\n" + each_end_node(box, 8, ", 3, -1.\n") +
             each_end_node(box, 8, ", 2, -1.\n");
     },
     nullptr, nullptr},
    {"DisplacementRanges", true, "DND,1,UX,0,73,9,UY,UZ\nDND,9,UZ,-0.01,81,9\n",
     [](const CosmosBox& box) {
         return "*BOUNDARY\n" + each_end_node(box, 0, ", 1, 3\n") + each_end_node(box, 8, ", 3, 3, -0.01\n");
     },
     nullptr, nullptr},
    {"Gravity", true, "MPROP,1,DENS,7.85e-9\nDND,1,AL,0,73,9\nACEL,0,0,-9810\n", nullptr, "ACEL, line ",
     "the acceleration (the model's weight) is not carried"},
    {"NoMaterial", false, "DND,1,AL,0,73,9\nFND,9,FZ,-1,81,9\n", nullptr, "group 1",
     "no material, MPROP,1,EX is missing"},
};

// A failing row names its case and solid instead of their bytes.
void PrintTo(const CosmosCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const CosmosSolid& s, std::ostream* os) { *os << s.name; }

using CosmosRow = std::tuple<CosmosCase, CosmosSolid>;

class CosmosThroughCalculix : public ::testing::TestWithParam<CosmosRow> {};

// vykg's import written out by vykaexp and solved by CalculiX gives what CalculiX
// computes on the same model written by hand, or the file is refused naming the card
// that the program's files cannot carry.
TEST_P(CosmosThroughCalculix, GivesCalculixsAnswerOrIsRefusedByName) {
    const std::string ccx = VYK_CCX_PROGRAM;
    const CosmosCase& c = std::get<0>(GetParam());
    const CosmosSolid& solid = std::get<1>(GetParam());
    const CosmosBox box = cosmos_box(solid);
    const auto position = [](int lattice) { return std::to_string(lattice / 2.0); };

    std::string file = std::string("EGROUP,1,") + solid.group + "\n";
    if (c.material) file += "MPROP,1,EX,210000,NUXY,0.3\n";
    for (const auto& [number, p] : box.nodes)
        file +=
            "ND," + std::to_string(number) + "," + position(p[0]) + "," + position(p[1]) + "," + position(p[2]) + "\n";
    for (std::size_t e = 0; e < box.elements.size(); ++e) {
        file += "EL," + std::to_string(e + 1) + ",VL,1," + std::to_string(box.elements[e].size());
        for (long n : box.elements[e]) file += "," + std::to_string(n);
        file += "\n";
    }
    const long cards_line = static_cast<long>(std::count(file.begin(), file.end(), '\n')) + 1;
    file += c.cards;

    TempFolder folder;
    write_text_file(folder.file("vykg.cos"), file);
    const int status = run_in_folder(VYKG_PROGRAM, {"-cos", "-tetra"}, folder.path(), "vykg.out");
    const std::string log = read_text_file(folder.file("vykg.log"));
    if (c.refused_card) {
        EXPECT_EQ(status, 1) << log;
        EXPECT_FALSE(std::ifstream(folder.file("vyki1.txt")).good());
        // The card's line: the cards follow the model, "ACEL" as the last of them.
        std::string named = c.refused_card;
        if (named == "ACEL, line ") named += std::to_string(cards_line + 2);
        const std::size_t said = log.find("### ");
        if (said != std::string::npos)
            std::printf("%-18s %-6s refused: %s\n", c.name, solid.name,
                        log.substr(said, log.find('\n', said) - said).c_str());
        EXPECT_NE(log.find(named + ": " + c.refused_why), std::string::npos) << log;
        return;
    }
    ASSERT_EQ(status, 0) << log;

    std::ostringstream deck;
    deck << "*NODE, NSET=NALL\n";
    for (const auto& [number, p] : box.nodes)
        deck << number << ", " << position(p[0]) << ", " << position(p[1]) << ", " << position(p[2]) << "\n";
    deck << "*ELEMENT, TYPE=" << solid.element << ", ELSET=EALL\n";
    for (std::size_t e = 0; e < box.elements.size(); ++e) {
        deck << e + 1;
        for (std::size_t k = 0; k < box.elements[e].size(); ++k) deck << (k == 15 ? ",\n" : ", ") << box.elements[e][k];
        deck << "\n";
    }
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*STEP\n*STATIC\n"
         << c.calculix(box) << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    TempFolder original;
    write_text_file(original.file("original.inp"), deck.str());
    ASSERT_EQ(run_in_folder(ccx, {"-i", "original"}, original.path(), "ccx.log"), 0)
        << read_text_file(original.file("ccx.log"));
    const auto reference = calculix_displacements(read_text_file(original.file("original.dat")), "NALL");
    ASSERT_EQ(reference.size(), box.nodes.size());

    write_text_file(folder.file("vyk.dyn"), dimensions("ENGLISH"));
    ASSERT_EQ(run_in_folder(VYKAEXP_PROGRAM, {"2"}, folder.path(), "vykaexp.out"), 0)
        << read_text_file(folder.file("vykaexp.out"));
    std::rename(folder.file("vyk.inp").c_str(), folder.file("back.inp").c_str());
    ASSERT_EQ(run_in_folder(ccx, {"-i", "back"}, folder.path(), "ccx.log"), 0)
        << read_text_file(folder.file("ccx.log"));
    const auto back = calculix_displacements(read_text_file(folder.file("back.dat")), "KNOTENSET");
    ASSERT_EQ(back.size(), reference.size()) << read_text_file(folder.file("back.inp"));

    // The structure numbers the nodes from 1 in the order of their COSMOS numbers.
    double largest = 0.0, worst = 0.0;
    for (const auto& [node, u] : reference)
        for (double v : u) largest = std::max(largest, std::fabs(v));
    ASSERT_GT(largest, 0.0);
    long structure_number = 0;
    for (const auto& [node, u] : reference) {
        const std::array<double, 3>& v = back.at(++structure_number);
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(v[k] - u[k]));
    }
    std::printf("%-18s %-6s ccx %.6e  difference %.1e of it\n", c.name, solid.name, largest, worst / largest);
    // ccx prints seven digits.
    EXPECT_LE(worst, 1e-6 * largest);
}

INSTANTIATE_TEST_SUITE_P(Files, CosmosThroughCalculix,
                         ::testing::Combine(::testing::ValuesIn(cosmos_cases), ::testing::ValuesIn(cosmos_solids)),
                         [](const ::testing::TestParamInfo<CosmosRow>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace

namespace {

// A box of two unit cells along x in one of the four solid types, its nodes numbered
// from 1 in the order the elements first name them, each element's nodes in
// NASTRAN's order.
struct SolidBox {
    const char* name;
    bool tetrahedra;
    int node_count;
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::vector<long>> elements;
    std::vector<long> clamped, tip;  // the nodes at x = 0 and x = 2
    long corner = 0;                 // the tip node at (2, 1, 1)
    long low_corner = 0;             // the tip node at (2, 0, 0)
};

SolidBox solid_box(const char* name, bool tetrahedra, int node_count) {
    SolidBox box{name, tetrahedra, node_count, {}, {}, {}, {}, 0, 0};
    std::map<std::array<long, 3>, long> numbers;  // twice the position -> node number
    const auto node = [&](const std::array<double, 3>& p) {
        const std::array<long, 3> key = {std::lround(2 * p[0]), std::lround(2 * p[1]), std::lround(2 * p[2])};
        const auto [it, fresh] = numbers.emplace(key, static_cast<long>(box.nodes.size()) + 1);
        if (fresh) box.nodes.push_back(p);
        return it->second;
    };
    const auto middle = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    };
    // Six tetrahedra around the diagonal of each cell, and the edges of the ten-node
    // tetrahedron's mid-side nodes.
    const int tetrahedra_of_cell[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                          {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    const int tetra_edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    for (int i = 0; i < 2; ++i) {
        std::array<std::array<double, 3>, 8> c;
        for (int k = 0; k < 8; ++k) c[static_cast<std::size_t>(k)] = {cube[k][0] + i, cube[k][1], cube[k][2]};
        if (!tetrahedra) {
            std::vector<long> e;
            for (const auto& p : c) e.push_back(node(p));
            if (node_count == 20)
                for (const auto& edge : nastran_edges) e.push_back(node(middle(c[edge[0]], c[edge[1]])));
            box.elements.push_back(e);
            continue;
        }
        for (const auto& t : tetrahedra_of_cell) {
            std::array<std::array<double, 3>, 4> v = {c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
            const auto d = [&](int a, int k) { return v[static_cast<std::size_t>(a)][k] - v[0][k]; };
            const double volume = d(1, 0) * (d(2, 1) * d(3, 2) - d(2, 2) * d(3, 1)) -
                d(1, 1) * (d(2, 0) * d(3, 2) - d(2, 2) * d(3, 0)) + d(1, 2) * (d(2, 0) * d(3, 1) - d(2, 1) * d(3, 0));
            if (volume < 0) std::swap(v[1], v[2]);
            std::vector<long> e;
            for (const auto& p : v) e.push_back(node(p));
            if (node_count == 10)
                for (const auto& edge : tetra_edges) e.push_back(node(middle(v[edge[0]], v[edge[1]])));
            box.elements.push_back(e);
        }
    }
    for (std::size_t k = 0; k < box.nodes.size(); ++k) {
        const long n = static_cast<long>(k) + 1;
        const auto& p = box.nodes[k];
        if (p[0] == 0) box.clamped.push_back(n);
        if (p[0] == 2) box.tip.push_back(n);
        if (p[0] == 2 && p[1] == 1 && p[2] == 1) box.corner = n;
        if (p[0] == 2 && p[1] == 0 && p[2] == 0) box.low_corner = n;
    }
    return box;
}

std::string exact(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// What a NASTRAN deck says beside its mesh, and the same model's conditions in
// ABAQUS's words, or the card its import is refused by.
struct CaseDeck {
    std::string case_control;           // before "BEGIN BULK"
    std::map<long, std::string> grids;  // grid cards that replace the plain one of a node
    std::string cards;                  // behind the mesh
    std::string boundary;               // *BOUNDARY lines
    std::string cloads;                 // *CLOAD lines
    std::string refused_card;           // the card line of a refused deck, from its start
    std::string refused_name;
};

struct CaseRow {
    const char* name;
    CaseDeck (*make)(const SolidBox& box);
};

std::string clamp_cards(const SolidBox& box, int set) {
    std::string text;
    for (long n : box.clamped) text += "SPC1," + std::to_string(set) + ",123," + std::to_string(n) + "\n";
    return text;
}

std::string clamp_boundary(const SolidBox& box) {
    std::string text;
    for (long n : box.clamped) text += std::to_string(n) + ", 1, 3\n";
    return text;
}

// Set `set` pulls every tip node by `fz` in z.
std::string tip_forces(const SolidBox& box, int set, double fz) {
    std::string text;
    for (long n : box.tip)
        text += "FORCE," + std::to_string(set) + "," + std::to_string(n) + ",," + exact(fz) + ",0.,0.,1.\n";
    return text;
}

std::string tip_cloads(const SolidBox& box, double fz) {
    std::string text;
    for (long n : box.tip) text += std::to_string(n) + ", 3, " + exact(fz) + "\n";
    return text;
}

const char* const subcase_one = "SOL 101\nCEND\nSUBCASE 1\n  SPC = 1\n  LOAD = 1\n";

const CaseRow case_rows[] = {
    {"the case control picks one of two load sets",
     [](const SolidBox& b) {
         CaseDeck d;
         d.case_control = subcase_one;
         d.cards =
             clamp_cards(b, 1) + tip_forces(b, 1, -1.0) + "FORCE,2," + std::to_string(b.corner) + ",,5.,0.,1.,0.\n";
         d.boundary = clamp_boundary(b);
         d.cloads = tip_cloads(b, -1.0);
         return d;
     }},
    {"the first of two subcases, a support set left aside",
     [](const SolidBox& b) {
         CaseDeck d;
         d.case_control = std::string(subcase_one) + "SUBCASE 2\n  SPC = 2\n  LOAD = 2\n";
         d.cards = clamp_cards(b, 1) + tip_forces(b, 1, -1.0) + tip_forces(b, 2, 3.0);
         for (long n : b.tip) d.cards += "SPC1,2,123," + std::to_string(n) + "\n";
         d.boundary = clamp_boundary(b);
         d.cloads = tip_cloads(b, -1.0);
         return d;
     }},
    {"a LOAD combination with its scale factors",
     [](const SolidBox& b) {
         CaseDeck d;
         d.case_control = "CEND\nSPC = 1\nLOAD = 10\n";
         d.cards = clamp_cards(b, 1) + tip_forces(b, 1, -1.0) + "FORCE,2," + std::to_string(b.corner) +
             ",,5.,0.,1.,0.\nLOAD,10,1.5,2.,1,0.5,2\n";
         d.boundary = clamp_boundary(b);
         d.cloads = tip_cloads(b, -3.0) + std::to_string(b.corner) + ", 2, 3.75\n";
         return d;
     }},
    {"an enforced displacement given before its support",
     [](const SolidBox& b) {
         CaseDeck d;
         d.case_control = subcase_one;
         const std::string c = std::to_string(b.corner);
         d.cards = "SPCD,1," + c + ",3,-0.01\n" + clamp_cards(b, 1) + "SPC1,1,3," + c + "\n" + "FORCE,1," +
             std::to_string(b.low_corner) + ",,2.,0.,1.,0.\n";
         d.boundary = clamp_boundary(b) + c + ", 3, 3, -0.01\n";
         d.cloads = std::to_string(b.low_corner) + ", 2, 2.\n";
         return d;
     }},
    {"grid points placed and held in a rectangular system",
     [](const SolidBox& b) {
         // System 5 turns x onto y about z and sits at x = 1; system 7 is turned 45
         // degrees about z, so that its xy plane is the global one.
         CaseDeck d;
         d.case_control = subcase_one;
         const std::string c = std::to_string(b.corner), low = std::to_string(b.low_corner);
         d.grids[b.corner] = "GRID," + c + ",5,1.,-1.,1.,5\n";
         d.grids[b.low_corner] = "GRID," + low + ",,2.,0.,0.,7\n";
         d.cards = "CORD2R,5,,1.,0.,0.,1.,0.,1.\n,1.,1.,0.\nCORD2R,7,,0.,0.,0.,0.,0.,1.\n,1.,1.,0.\n" +
             clamp_cards(b, 1) + "SPC,1," + c + ",1,0.\nSPC1,1,12," + low + "\n" + tip_forces(b, 1, -1.0) + "FORCE,1," +
             c + ",,1.,1.,0.,0.\n";
         d.boundary = clamp_boundary(b) + c + ", 2, 2\n" + low + ", 1, 2\n";
         d.cloads = tip_cloads(b, -1.0) + c + ", 1, 1.\n";
         return d;
     }},
    {"a force in a rectangular system",
     [](const SolidBox& b) {
         // System 6 is turned 30 degrees about x: its y axis is (0, cos 30, sin 30).
         CaseDeck d;
         d.case_control = subcase_one;
         const double s = 0.5, co = std::sqrt(3.0) / 2;
         const std::string c = std::to_string(b.corner);
         d.cards = "CORD1R,6," + std::to_string(b.clamped[0]) + ",9001,9002\n" + "GRID,9001,,0.," + exact(-s) + "," +
             exact(co) + "\nGRID,9002,,1.,0.,0.\n" + clamp_cards(b, 1) + "FORCE,1," + c + ",6,2.,0.,1.,0.\n";
         d.boundary = clamp_boundary(b);
         d.cloads = c + ", 2, " + exact(2 * co) + "\n" + c + ", 3, " + exact(2 * s) + "\n";
         return d;
     }},
    {"a support along a local axis that is no global one",
     [](const SolidBox& b) {
         CaseDeck d;
         d.case_control = subcase_one;
         const std::string low = std::to_string(b.low_corner);
         d.grids[b.low_corner] = "GRID," + low + ",,2.,0.,0.,7\n";
         d.cards = "CORD2R,7,,0.,0.,0.,0.,0.,1.\n,1.,1.,0.\n" + clamp_cards(b, 1) + tip_forces(b, 1, -1.0);
         d.refused_card = "SPC1,1,1," + low + "\n";
         d.cards += d.refused_card;
         d.refused_name = "SPC1";
         return d;
     }},
    {"a force in a cylindrical system",
     [](const SolidBox& b) {
         CaseDeck d;
         d.case_control = subcase_one;
         d.refused_card = "CORD2C,8,,0.,0.,0.,0.,0.,1.\n";
         d.cards = d.refused_card + ",1.,0.,0.\n" + clamp_cards(b, 1) + "FORCE,1," + std::to_string(b.corner) +
             ",8,1.,1.,0.,0.\n";
         d.refused_name = "CORD2C";
         return d;
     }},
};

class NastranCases : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(NastranCases, GiveTheDisplacementsOfTheDeckWrittenByHandOrAreRefusedByCard) {
    const std::string ccx = VYK_CCX_PROGRAM;
    ASSERT_EQ(ccx.find("NOTFOUND"), std::string::npos) << "ccx (package calculix-ccx) is missing";
    const struct {
        const char* name;
        bool tetrahedra;
        int nodes;
        const char* element;
    } types[] = {{"tet4", true, 4, "C3D4"},
                 {"tet10", true, 10, "C3D10"},
                 {"hex8", false, 8, "C3D8I"},
                 {"hex20", false, 20, "C3D20"}};
    const auto& type = types[std::get<0>(GetParam())];
    const CaseRow& row = case_rows[std::get<1>(GetParam())];
    SCOPED_TRACE(std::string(type.name) + ": " + row.name);
    const SolidBox box = solid_box(type.name, type.tetrahedra, type.nodes);
    const CaseDeck d = row.make(box);

    std::string bulk = d.case_control + "BEGIN BULK\n";
    for (std::size_t k = 0; k < box.nodes.size(); ++k) {
        const long n = static_cast<long>(k) + 1;
        const auto own = d.grids.find(n);
        bulk += own != d.grids.end() ? own->second
                                     : "GRID," + std::to_string(n) + ",," + exact(box.nodes[k][0]) + "," +
                exact(box.nodes[k][1]) + "," + exact(box.nodes[k][2]) + "\n";
    }
    for (std::size_t e = 0; e < box.elements.size(); ++e) {
        std::ostringstream card;
        card << (type.tetrahedra ? "CTETRA," : "CHEXA,") << e + 1 << ",1";
        for (std::size_t k = 0; k < box.elements[e].size(); ++k)
            card << (k == 6 || k == 14 ? ",\n," : ",") << box.elements[e][k];
        bulk += card.str() + "\n";
    }
    bulk += "PSOLID,1,1\nMAT1,1,210000.,,0.3\n" + d.cards + "ENDDATA\n";

    TempFolder folder;
    write_text_file(folder.file("vykg.nas"), bulk);
    const int code = run_in_folder(VYKG_PROGRAM, {"-nas", "-tetra"}, folder.path(), "vykg.out");
    const std::string log = read_text_file(folder.file("vykg.log"));
    if (!d.refused_card.empty()) {
        EXPECT_EQ(code, 1) << log;
        const std::size_t at = bulk.find(d.refused_card);
        ASSERT_NE(at, std::string::npos);
        const long line = 1 + static_cast<long>(std::count(bulk.begin(), bulk.begin() + static_cast<long>(at), '\n'));
        EXPECT_NE(log.find("### Karte " + d.refused_name + " in Zeile " + std::to_string(line) + ": "),
                  std::string::npos)
            << log;
        EXPECT_FALSE(std::ifstream(folder.file("vyki1.txt")).good());
        return;
    }
    ASSERT_EQ(code, 0) << log;

    std::ostringstream deck;
    deck << "*NODE, NSET=NALL\n";
    for (std::size_t k = 0; k < box.nodes.size(); ++k)
        deck << k + 1 << ", " << box.nodes[k][0] << ", " << box.nodes[k][1] << ", " << box.nodes[k][2] << "\n";
    deck << "*ELEMENT, TYPE=" << type.element << ", ELSET=EALL\n";
    const int abaqus_slots[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 12, 13, 14, 15};
    for (std::size_t e = 0; e < box.elements.size(); ++e) {
        deck << e + 1;
        for (int k = 0; k < type.nodes; ++k)
            deck << (k == 15 ? ",\n" : ", ")
                 << box.elements[e][static_cast<std::size_t>(type.nodes == 20 ? abaqus_slots[k] : k)];
        deck << "\n";
    }
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*STEP\n*STATIC\n*BOUNDARY\n"
         << d.boundary << "*CLOAD\n"
         << d.cloads << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    write_text_file(folder.file("original.inp"), deck.str());
    ASSERT_EQ(run_in_folder(ccx, {"-i", "original"}, folder.path(), "original.log"), 0)
        << read_text_file(folder.file("original.log"));
    const auto reference = calculix_displacements(read_text_file(folder.file("original.dat")), "NALL");
    ASSERT_EQ(reference.size(), box.nodes.size());

    write_text_file(folder.file("vyk.dyn"), dimensions("ENGLISH"));
    ASSERT_EQ(run_in_folder(VYKAEXP_PROGRAM, {"2"}, folder.path(), "vykaexp.out"), 0)
        << read_text_file(folder.file("vykaexp.out"));
    std::rename(folder.file("vyk.inp").c_str(), folder.file("back.inp").c_str());
    ASSERT_EQ(run_in_folder(ccx, {"-i", "back"}, folder.path(), "ccx.log"), 0)
        << read_text_file(folder.file("ccx.log"));
    // The grid points of the mesh are numbered 1 to n and come first: the structure
    // file keeps their numbers.
    const auto back = calculix_displacements(read_text_file(folder.file("back.dat")), "KNOTENSET");
    double largest = 0.0;
    for (const auto& [node, u] : reference)
        for (double v : u) largest = std::max(largest, std::fabs(v));
    ASSERT_GT(largest, 0.0);
    for (const auto& [node, u] : reference) {
        ASSERT_TRUE(back.count(node)) << "node " << node << "\n" << log;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(back.at(node)[k], u[k], 1e-6 * largest) << "node " << node << "\n" << log;
    }
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    static const char* const types[] = {"tet4", "tet10", "hex8", "hex20"};
    return std::string(types[std::get<0>(info.param)]) + "_case" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(SolidTypes, NastranCases,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Range(0, static_cast<int>(std::size(case_rows)))),
                         case_name);

}  // namespace
