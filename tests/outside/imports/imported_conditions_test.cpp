// Decks whose conditions say more than "fix this, load that" go through vykainp, and
// the model it writes is solved twice: by CalculiX on the deck vykaexp writes of it,
// and by vykr. Both must give the displacements CalculiX computes on the deck itself,
// for every solid type: a load on a held node goes into the support, repeated loads
// add up, OP=NEW removes what stood before the step, an amplitude scales a load to its
// value at the end of the step, 1 Pa on a part measured in metres is a load, and sets
// named through an instance are the sets of its part.
#include "calculix_dat.h"
#include "platform/process.h"
#include "solver_models.h"
#include "temp_folder.h"
#include "vykr/solver_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct SolidType {
    const char* name;
    const char* element;  // the deck's element type
    bool tetrahedra;
    bool quadratic;
};

const SolidType solid_types[] = {
    {"tet4", "C3D4", true, false},
    {"tet10", "C3D10", true, true},
    {"hex8", "C3D8", false, false},
    {"hex20", "C3D20", false, true},
};

// A box [0, lx] x [0, ly] x [0, lz] of nx x 1 x 1 cells, as a deck: the nodes stand on
// a lattice of half cells, numbered from 1 in the order the elements first name them.
struct BoxDeck {
    double lx = 100.0, ly = 10.0, lz = 10.0;
    int nx = 4;
    std::map<std::array<int, 3>, long> numbers;  // lattice point -> node number
    std::vector<std::array<int, 3>> points;      // node k at k - 1
    std::vector<std::vector<long>> elements;     // in the deck's node order

    long node(const std::array<int, 3>& at) {
        const auto [it, fresh] = numbers.emplace(at, static_cast<long>(points.size()) + 1);
        if (fresh) points.push_back(at);
        return it->second;
    }
    std::array<double, 3> position(long node) const {
        const std::array<int, 3>& p = points[static_cast<std::size_t>(node - 1)];
        return {p[0] * lx / (2.0 * nx), p[1] * ly / 2.0, p[2] * lz / 2.0};
    }
};

// Lattice offsets of a cell's corners in the order of the hexahedra.
const int corner[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
// The edges of the twenty-node hexahedron's mid-side nodes 9 to 20.
const int hex_edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Six tetrahedra around the cell's diagonal from corner 0 to corner 6, which meet
// those of the neighbouring cells face to face.
const int cell_tetrahedra[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
// The edges of the ten-node tetrahedron's mid-side nodes 5 to 10.
const int tet_edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
// The corners of the faces S1 to S6 of a hexahedron and S1 to S4 of a tetrahedron.
const std::vector<std::vector<int>> hex_faces = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                                                 {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
const std::vector<std::vector<int>> tet_faces = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};

std::array<int, 3> mid(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

void mesh_box(BoxDeck& box, const SolidType& type) {
    for (int i = 0; i < box.nx; ++i) {
        std::array<int, 3> c[8];
        for (int k = 0; k < 8; ++k) c[k] = {2 * i + corner[k][0], corner[k][1], corner[k][2]};
        if (!type.tetrahedra) {
            std::vector<long> e;
            for (const auto& p : c) e.push_back(box.node(p));
            if (type.quadratic)
                for (const auto& edge : hex_edges) e.push_back(box.node(mid(c[edge[0]], c[edge[1]])));
            box.elements.push_back(e);
            continue;
        }
        for (const auto& t : cell_tetrahedra) {
            std::array<std::array<int, 3>, 4> v = {c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
            // Corners 2 and 3 swap where the volume would be negative.
            const auto d = [&](int a, int k) {
                return static_cast<double>(v[static_cast<std::size_t>(a)][k] - v[0][k]);
            };
            const double volume = d(1, 0) * (d(2, 1) * d(3, 2) - d(2, 2) * d(3, 1)) -
                d(1, 1) * (d(2, 0) * d(3, 2) - d(2, 2) * d(3, 0)) + d(1, 2) * (d(2, 0) * d(3, 1) - d(2, 1) * d(3, 0));
            if (volume < 0) std::swap(v[1], v[2]);
            std::vector<long> e;
            for (const auto& p : v) e.push_back(box.node(p));
            if (type.quadratic)
                for (const auto& edge : tet_edges) e.push_back(box.node(mid(v[edge[0]], v[edge[1]])));
            box.elements.push_back(e);
        }
    }
}

std::string number_list(const std::vector<long>& numbers) {
    std::string text;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        text += std::to_string(numbers[k]);
        text += (k + 1) % 8 == 0 || k + 1 == numbers.size() ? "\n" : ", ";
    }
    return text;
}

// The nodes on a plane of the box (axis 0 at x = lx when `far`, else x = 0; axis 2 the
// top), and the element faces whose corners all lie on it, as a surface.
std::string plane_sets(const BoxDeck& box, const SolidType& type, const std::string& name, int axis, int level) {
    std::vector<long> nodes;
    for (std::size_t k = 0; k < box.points.size(); ++k)
        if (box.points[k][static_cast<std::size_t>(axis)] == level) nodes.push_back(static_cast<long>(k) + 1);
    std::string text = "*NSET, NSET=" + name + "\n" + number_list(nodes);
    const std::vector<std::vector<int>>& faces = type.tetrahedra ? tet_faces : hex_faces;
    std::map<int, std::vector<long>> by_face;
    for (std::size_t e = 0; e < box.elements.size(); ++e) {
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const bool on_plane = std::all_of(faces[f].begin(), faces[f].end(), [&](int c) {
                return box.points[static_cast<std::size_t>(box.elements[e][static_cast<std::size_t>(c)] - 1)]
                                 [static_cast<std::size_t>(axis)] == level;
            });
            if (on_plane) by_face[static_cast<int>(f) + 1].push_back(static_cast<long>(e) + 1);
        }
    }
    std::string surface = "*SURFACE, NAME=" + name + "S, TYPE=ELEMENT\n";
    for (const auto& [face, elements] : by_face) {
        const std::string set = name + "_S" + std::to_string(face);
        text += "*ELSET, ELSET=" + set + "\n" + number_list(elements);
        surface += set + ", S" + std::to_string(face) + "\n";
    }
    return text + surface;
}

struct ConditionCase {
    const char* name;
    bool metres;            // the box in metres with the modulus in pascals
    std::string model;      // conditions before the step
    std::string time_line;  // of *STATIC
    std::string step;
    std::string log_part;  // the import's log says it
    // The import reads the deck as ABAQUS/CAE writes it: the mesh and its sets in the
    // part Part-1, which the step names through the instance Part-1-1. ccx reads no
    // parts: its deck is the model without them.
    bool parts = false;
};

const std::string instance = "Part-1-1";
const std::string instance_prefix = instance + ".";

const ConditionCase condition_cases[] = {
    // The clamped end and a tip held at -0.01 are loaded too: the supports take it.
    {"LoadOnHeldNodes", false, "", "1., 1.\n",
     "*BOUNDARY\nFIX, 1, 3\nTIP, 3, 3, -0.01\n*CLOAD\nTOP, 3, -10.\nTIP, 3, -25.\n",
     "is held in degree of freedom 3 (*Boundary) and loaded"},
    {"RepeatedLoads", false, "", "1., 1.\n",
     "*BOUNDARY\nFIX, 1, 3\n*CLOAD\nTIP, 3, -50.\nTIP, 2, 1.5\n*CLOAD\nTIP, 3, -11.1\nTIP, 2, 2.5\n", ""},
    // Both ends held before the step; the step frees the tip.
    {"OperationNew", false, "*BOUNDARY\nFIX, 1, 3\nTIP, 1, 3\n", "1., 1.\n",
     "*BOUNDARY, OP=NEW\nFIX, 1, 3\n*CLOAD, OP=NEW\nTIP, 3, -20.\n*DSLOAD, OP=NEW\nTOPS, P, 0.5\n",
     "OP=NEW: 1 block(s) before the step no longer hold"},
    {"Amplitude", false, "*AMPLITUDE, NAME=RAMP\n0., 0., 2., 1.\n", "1., 1.\n",
     "*BOUNDARY\nFIX, 1, 3\n*CLOAD, AMPLITUDE=RAMP\nTIP, 3, -40.\n*DSLOAD, AMPLITUDE=RAMP\nTOPS, P, 1.\n",
     "values times 0.5, its value at the end of the step (time 1)"},
    // A bar of 10 x 0.5 x 0.5 mm given in metres: 1 Pa on its end gives nodal forces
    // of 1e-7 N and less.
    {"OnePascalInMetres", true, "", "1., 1.\n", "*BOUNDARY\nFIX, 1, 3\n*DSLOAD\nENDS, P, 1.\n", ""},
    // The support and the loads name the part's sets through its instance.
    {"InstanceSets", false, "", "1., 1.\n",
     "*BOUNDARY\nPart-1-1.FIX, 1, 3\n*CLOAD\nPart-1-1.TIP, 3, -1.\nPart-1-1.TOP, 2, 0.5\n", "", true},
};

// The text with the sets named as the model without parts names them.
std::string without_instance(std::string text) {
    for (std::size_t at; (at = text.find(instance_prefix)) != std::string::npos;)
        text.erase(at, instance_prefix.size());
    return text;
}

// The case's deck; with `parts` as ABAQUS/CAE writes it, else as ccx reads it.
std::string box_deck(const BoxDeck& box, const SolidType& type, const char* element, const ConditionCase& c,
                     double young, bool parts = false) {
    std::ostringstream deck;
    deck.precision(17);
    deck << "*HEADING\nconditions of a step\n" << (parts ? "*PART, NAME=Part-1\n" : "") << "*NODE, NSET=NALL\n";
    for (long n = 1; n <= static_cast<long>(box.points.size()); ++n) {
        const std::array<double, 3> p = box.position(n);
        deck << n << ", " << p[0] << ", " << p[1] << ", " << p[2] << "\n";
    }
    deck << "*ELEMENT, TYPE=" << element << ", ELSET=EALL\n";
    for (std::size_t e = 0; e < box.elements.size(); ++e) {
        std::string line = std::to_string(e + 1);
        for (std::size_t k = 0; k < box.elements[e].size(); ++k) {
            line += ", " + std::to_string(box.elements[e][k]);
            // A line holds at most sixteen entries.
            if (k == 14 && box.elements[e].size() > 15) {
                deck << line << ",\n";
                line.clear();
                line = std::to_string(box.elements[e][++k]);
            }
        }
        deck << line << "\n";
    }
    deck << plane_sets(box, type, "FIX", 0, 0) << plane_sets(box, type, "TIP", 0, 2 * box.nx)
         << plane_sets(box, type, "TOP", 2, 2) << plane_sets(box, type, "END", 0, 2 * box.nx);
    if (parts)
        deck << "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*END PART\n*ASSEMBLY, NAME=Assembly\n*INSTANCE, NAME="
             << instance << ", PART=Part-1\n*END INSTANCE\n*END ASSEMBLY\n*MATERIAL, NAME=STEEL\n*ELASTIC\n"
             << young << ", 0.3\n";
    else
        deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n" << young << ", 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";
    const std::string conditions = c.model + "*STEP\n*STATIC\n" + c.time_line + c.step +
        "*NODE PRINT, NSET=" + (parts ? instance_prefix : "") + "NALL\nU\n*END STEP\n";
    deck << (parts ? conditions : without_instance(conditions));
    return deck.str();
}

const char dimensions[] =
    "DYNAMIC START\n  LANGUAGE        ENGLISH\n  COMMON START\n\tMAXKOI          10000\n\tMAXK            1000\n"
    "\tMAXE            1000\n\tMAXNEG          10\n\tMAXGP           100\n\tMAXNFG          3000\n"
    "\tMAXPR           1000\n\tMAXPRT          7\n  COMMON END\nDYNAMIC END\n";

int run_in(const std::string& folder, const std::string& program, const std::vector<std::string>& args) {
    platform::ProgramRun run;
    run.program = program;
    run.args = args;
    run.working_folder = folder;
    run.output_file = folder + "/run.log";
    return platform::run_program(run);
}

using Displacements = std::map<long, std::array<double, 3>>;

// ccx on a deck of the folder; its displacements for the node set.
Displacements solve(const std::string& folder, const std::string& name, const std::string& set) {
    const int status = run_in(folder, VYK_CCX_PROGRAM, {"-i", name});
    EXPECT_EQ(status, 0) << read_text_file(folder + "/run.log");
    return calculix_displacements(read_text_file(folder + "/" + name + ".dat"), set);
}

double largest_of(const Displacements& u) {
    double largest = 0.0;
    for (const auto& [node, v] : u)
        for (double c : v) largest = std::max(largest, std::fabs(c));
    return largest;
}

// The largest difference over every node and direction, relative to the largest
// displacement of the reference.
double relative_difference(const Displacements& reference, const Displacements& other) {
    double worst = 0.0;
    for (const auto& [node, v] : reference) {
        const auto found = other.find(node);
        if (found == other.end()) return INFINITY;
        for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(found->second[c] - v[c]));
    }
    return other.size() == reference.size() ? worst / largest_of(reference) : INFINITY;
}

using Row = std::tuple<ConditionCase, SolidType>;

class ImportedConditions : public ::testing::TestWithParam<Row> {};

TEST_P(ImportedConditions, GiveTheDisplacementsCalculixComputesOnTheDeck) {
    const ConditionCase& c = std::get<0>(GetParam());
    const SolidType& type = std::get<1>(GetParam());
    BoxDeck box;
    if (c.metres) {
        box.lx = 0.01;
        box.ly = box.lz = 0.0005;
    }
    mesh_box(box, type);
    const double young = c.metres ? 2.1e11 : 210000.0;
    TempFolder folder;
    const std::string original = folder.path() + "/original";
    const std::string project = folder.path() + "/project";
    const std::string solver = folder.path() + "/solver";
    for (const std::string& f : {original, project, solver}) ASSERT_TRUE(std::filesystem::create_directory(f));

    write_text_file(original + "/deck.inp", box_deck(box, type, type.element, c, young));
    const Displacements reference = solve(original, "deck", "NALL");
    ASSERT_EQ(reference.size(), box.points.size());
    ASSERT_GT(largest_of(reference), 0.0);

    write_text_file(project + "/vyk.inp", box_deck(box, type, type.element, c, young, c.parts));
    write_text_file(project + "/vyk.dyn", dimensions);
    ASSERT_EQ(run_in(project, VYKAINP_PROGRAM, {}), 0);
    const std::string log = read_text_file(project + "/vykainp.log");
    ASSERT_EQ(log.find("###"), std::string::npos) << log;
    EXPECT_NE(log.find(c.log_part), std::string::npos) << log;

    // vykr reads the import's model beside a material and the solver's files: full
    // integration (order 3), as the deck's C3D20 asks.
    SolverModel materials;
    materials.young = young;
    materials.integration_order = 3;
    materials.elements.resize(box.elements.size());
    write_solver_model(solver, materials);
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki5.txt"}) {
        const std::string text = read_text_file(project + "/" + name);
        if (text == "<missing>")
            std::remove((solver + "/" + name).c_str());
        else
            write_text_file(solver + "/" + name, text);
    }
    if (read_text_file(project + "/vyki5.txt") == "<missing>") write_text_file(project + "/vyki5.txt", "0\n");

    ASSERT_EQ(run_in(project, VYKAEXP_PROGRAM, {"2"}), 0) << read_text_file(project + "/run.log");
    std::rename((project + "/vyk.inp").c_str(), (project + "/back.inp").c_str());
    const Displacements exported = solve(project, "back", "KNOTENSET");

    ASSERT_EQ(vykr::vykr_main({"-c", "-choly"}, {solver, VYK_CCX_PROGRAM}), vykr::exit_ok)
        << read_text_file(solver + "/vykr.log");
    NodeValues u;
    long load_case = 0;
    const int count = static_cast<int>(box.points.size());
    ASSERT_TRUE(read_displacements_file(solver + "/vyko2.txt", count, u, load_case));
    Displacements computed;
    for (int n = 1; n <= count; ++n) {
        const std::size_t k = static_cast<std::size_t>(n - 1);
        computed[n] = {u.x[k], u.y[k], u.z[k]};
    }
    // vykr computes eight-node bricks with incompatible modes (C3D8I) and the export
    // writes what the project computes (the import says so): their reference is the deck
    // with that element.
    Displacements solver_reference = reference;
    if (std::string(type.element) == "C3D8") {
        write_text_file(original + "/bricks.inp", box_deck(box, type, "C3D8I", c, young));
        solver_reference = solve(original, "bricks", "NALL");
    }

    // ccx prints seven digits: both runs agree with the deck to a millionth of its
    // largest displacement.
    const double export_off = relative_difference(solver_reference, exported);
    const double solver_off = relative_difference(solver_reference, computed);
    std::printf("%-18s %-6s ccx %.6e  export %.6e  vykr %.6e (reference %.6e)  differences %.1e %.1e\n", c.name,
                type.name, largest_of(reference), largest_of(exported), largest_of(computed),
                largest_of(solver_reference), export_off, solver_off);
    EXPECT_LE(export_off, 1e-6);
    EXPECT_LE(solver_off, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Decks, ImportedConditions,
                         ::testing::Combine(::testing::ValuesIn(condition_cases), ::testing::ValuesIn(solid_types)),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
