#include "deck/deck_writer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_models.h"
#include "vykaexp/vykaexp_run.h"

using namespace vykaexp;
using namespace vykaexp_test;

namespace {

std::string fixture(const std::string& name) { return std::string(VYK_FIXTURES_DIR) + "/vykaexp/" + name; }

void copy_inputs(const std::string& from, const std::string& to) {
    for (const char* name : {"vyk.dyn", "vyki1.txt", "vyki2.txt", "vyki5.txt"}) {
        std::filesystem::copy_file(from + "/" + name, to + "/" + name);
    }
}

struct GoldenCase {
    const char* model;
    const char* style_argument;
    const char* golden;
};

class GoldenDeck : public ::testing::TestWithParam<GoldenCase> {};

// Decks are compared byte for byte: the deck is text that this program writes.
TEST_P(GoldenDeck, MatchesByteForByte) {
    ScratchFolder folder;
    copy_inputs(fixture(GetParam().model), folder.path());
    const char* argv[] = {"vykaexp", GetParam().style_argument};
    ASSERT_EQ(vykaexp_main(2, argv, folder.path(), quiet), exit_ok);
    EXPECT_EQ(read_text(folder.file("vyk.inp")),
              read_text(fixture(std::string(GetParam().model) + "/" + GetParam().golden)));
}

INSTANTIATE_TEST_SUITE_P(
    Models, GoldenDeck,
    ::testing::Values(GoldenCase{"hexahedron8", "1", "abaqus.inp"}, GoldenCase{"hexahedron8", "2", "calculix.inp"},
                      GoldenCase{"hexahedron20", "1", "abaqus.inp"}, GoldenCase{"hexahedron20", "2", "calculix.inp"},
                      GoldenCase{"tetrahedron10", "1", "abaqus.inp"}, GoldenCase{"tetrahedron10", "2", "calculix.inp"},
                      GoldenCase{"mixed", "1", "abaqus.inp"}, GoldenCase{"mixed", "2", "calculix.inp"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        return std::string(info.param.model) + "_" + (info.param.style_argument[0] == '1' ? "abaqus" : "calculix");
    });

ExportModel load_block(int type) {
    TestModel model = block_model(type, 2, 1, 1, 2.0, 1.0, 1.0);
    ScratchFolder folder;
    model.write(folder.path());
    ExportModel loaded;
    EXPECT_EQ(load_export_model(folder.path(), loaded, quiet), exit_ok);
    return loaded;
}

struct Point {
    double x, y, z;
};

Point deck_node(const ExportModel& m, int32_t e, int position) {
    int count = 0;
    const int* order = deck_node_order(m.element_type[e], count);
    const int32_t node = m.element_node(e, order[position - 1]);
    return {m.x[node], m.y[node], m.z[node]};
}

double volume_sign(Point a, Point b, Point c, Point d) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double wx = d.x - a.x, wy = d.y - a.y, wz = d.z - a.z;
    return (uy * vz - uz * vy) * wx + (uz * vx - ux * vz) * wy + (ux * vy - uy * vx) * wz;
}

struct OrderCase {
    const char* name;
    int type;
    // Mid-edge node of the deck element and the two corners of its edge (1-based).
    std::vector<std::array<int, 3>> edges;
};

class DeckNodeOrder : public ::testing::TestWithParam<OrderCase> {};

// The deck's element has positive volume and every mid-edge node in the middle of
// the edge that the deck's numbering gives it.
TEST_P(DeckNodeOrder, PutsEveryNodeWhereTheDeckExpectsIt) {
    const ExportModel m = load_block(GetParam().type);
    const bool tetrahedron = GetParam().type == 16 || GetParam().type == 17;
    for (int32_t e = 1; e <= m.header.element_count; ++e) {
        SCOPED_TRACE("element " + std::to_string(e));
        const Point p1 = deck_node(m, e, 1);
        const Point p2 = deck_node(m, e, 2);
        const Point p3 = deck_node(m, e, tetrahedron ? 3 : 4);
        const Point p4 = deck_node(m, e, tetrahedron ? 4 : 5);
        EXPECT_GT(volume_sign(p1, p2, p3, p4), 0.0);
        for (const auto& edge : GetParam().edges) {
            const Point mid = deck_node(m, e, edge[0]);
            const Point a = deck_node(m, e, edge[1]);
            const Point b = deck_node(m, e, edge[2]);
            EXPECT_DOUBLE_EQ(mid.x, (a.x + b.x) / 2) << "node " << edge[0];
            EXPECT_DOUBLE_EQ(mid.y, (a.y + b.y) / 2) << "node " << edge[0];
            EXPECT_DOUBLE_EQ(mid.z, (a.z + b.z) / 2) << "node " << edge[0];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, DeckNodeOrder,
    ::testing::Values(OrderCase{"C3D8", 1, {}},
                      OrderCase{"C3D20",
                                10,
                                {{9, 1, 2},
                                 {10, 2, 3},
                                 {11, 3, 4},
                                 {12, 4, 1},
                                 {13, 5, 6},
                                 {14, 6, 7},
                                 {15, 7, 8},
                                 {16, 8, 5},
                                 {17, 1, 5},
                                 {18, 2, 6},
                                 {19, 3, 7},
                                 {20, 4, 8}}},
                      OrderCase{"C3D4", 17, {}},
                      OrderCase{"C3D10", 16, {{5, 1, 2}, {6, 2, 3}, {7, 3, 1}, {8, 1, 4}, {9, 2, 4}, {10, 3, 4}}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

std::string deck_text(const ExportModel& model, DeckStyle style) {
    const CapturedConsole deck;
    EXPECT_EQ(write_export_deck(deck.console().out, model, style, quiet), deck_ok);
    return deck.text();
}

TEST(DeckLines, NoDataLineHoldsMoreThanSixteenEntries) {
    const ExportModel m = load_block(10);
    for (DeckStyle style : {DeckStyle::abaqus, DeckStyle::calculix}) {
        std::istringstream lines(deck_text(m, style));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] == '*') {
                continue;
            }
            int entries = 1;
            for (std::size_t i = 0; i < line.size(); ++i) {
                // A comma at the end of a line continues the entries on the next one.
                if (line[i] == ',' && line.find_first_not_of(" \t", i + 1) != std::string::npos) {
                    ++entries;
                }
            }
            EXPECT_LE(entries, 16) << line;
        }
    }
}

TEST(DeckLines, MixedMeshGetsOneAbaqusBlockPerType) {
    ScratchFolder folder;
    copy_inputs(fixture("mixed"), folder.path());
    ExportModel mixed;
    ASSERT_EQ(load_export_model(folder.path(), mixed, quiet), exit_ok);
    const std::string text = deck_text(mixed, DeckStyle::abaqus);
    const std::size_t tet = text.find("*Element, type=C3D4\n1,\t5,\t8,\t6,\t9\n");
    const std::size_t hex = text.find("*Element, type=C3D8I\n2, 1, 4, 3, 2, 5, 8, 7, 6\n");
    EXPECT_NE(tet, std::string::npos);
    EXPECT_NE(hex, std::string::npos);
}

struct ElementChoiceCase {
    const char* name;
    int type;
    int group_order;                // integration order of the group line
    const char* solver_parameters;  // "vyki3.txt", nullptr for none
    const char* management;         // "vykmanage.txt", nullptr for none
    bool english;                   // "vyk.dyn" asks for English
    const char* element;
    const char* comment;  // the heading's line on it
};

class DeckElementChoice : public ::testing::TestWithParam<ElementChoiceCase> {};

// The deck writes the element the window's solver computes the project with, under
// the solver's integration order where the folder gives it, and says so in its
// heading; every other line of the heading stays.
TEST_P(DeckElementChoice, IsTheSolversAndTheHeadingSaysWhy) {
    const ElementChoiceCase& c = GetParam();
    TestModel model = block_model(c.type, 1, 1, 1, 2.0, 1.0, 1.0);
    model.sets[0].intord = c.group_order;
    for (const char* style : {"1", "2"}) {
        SCOPED_TRACE(style);
        ScratchFolder folder;
        model.write(folder.path());
        if (c.solver_parameters != nullptr) write_text(folder.file("vyki3.txt"), c.solver_parameters);
        if (c.management != nullptr) write_text(folder.file("vykmanage.txt"), c.management);
        if (c.english) use_english(folder.path());
        const char* argv[] = {"vykaexp", style};
        ASSERT_EQ(vykaexp_main(2, argv, folder.path(), quiet), exit_ok);
        const std::string deck = read_text(folder.file("vyk.inp"));
        const bool abaqus = style[0] == '1';
        const std::string heading = abaqus ? "*Heading\n** erstellt durch vyk2aba - Konverter\n" +
                std::string(c.comment) + "*Preprint, echo=NO, model=NO, history=NO, contact=NO\n**\n*Node\n"
                                           : "*HEADING\n** erstellt durch vyk2aba - Konverter\n" +
                std::string(c.comment) + "**\n*NODE, NSET=KNOTENSET\n";
        EXPECT_EQ(deck.substr(0, heading.size()), heading);
        const std::string keyword =
            (abaqus ? "\n*Element, type=" : "\n*ELEMENT, TYPE=") + std::string(c.element) + "\n";
        EXPECT_NE(deck.find(keyword), std::string::npos) << deck;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DeckElementChoice,
    ::testing::Values(
        ElementChoiceCase{"hexahedron8", 1, 2, nullptr, nullptr, false, "C3D8I",
                          "** C3D8I: 8-Knoten-Hexaeder wie im Solver von vykorvane; inkompatible Moden, C3D8 waere "
                          "in Biegung zu steif\n"},
        ElementChoiceCase{"hexahedron8_english", 1, 1, "3 0 1\n", nullptr, true, "C3D8I",
                          "** C3D8I: 8-node hexahedra as in vykorvane's solver; incompatible modes, C3D8 would be too "
                          "stiff in bending\n"},
        ElementChoiceCase{"hexahedron20_solver_parameters", 10, 3, "2 0 1\n", nullptr, false, "C3D20R",
                          "** C3D20R: 20-Knoten-Hexaeder wie im Solver von vykorvane; Integrationsordnung 2 "
                          "(vyki3.txt): reduziert integriert\n"},
        ElementChoiceCase{"hexahedron20_solver_parameters_over_group", 10, 1, "3 0 1\n",
                          "DYNAMIC START\nNINTO 1\nDYNAMIC END\n", false, "C3D20",
                          "** C3D20: 20-Knoten-Hexaeder wie im Solver von vykorvane; Integrationsordnung 3 "
                          "(vyki3.txt): voll integriert\n"},
        ElementChoiceCase{"hexahedron20_management_file", 10, 3, nullptr, "DYNAMIC START\nNINTO 1\nDYNAMIC END\n",
                          false, "C3D20R",
                          "** C3D20R: 20-Knoten-Hexaeder wie im Solver von vykorvane; Integrationsordnung 1 "
                          "(vykmanage.txt): reduziert integriert\n"},
        ElementChoiceCase{"hexahedron20_group_order", 10, 2, nullptr, nullptr, true, "C3D20R",
                          "** C3D20R: 20-node hexahedra as in vykorvane's solver; integration order 2 (element "
                          "groups): reduced integration\n"},
        // The solver refuses a negative order: the group line's stands.
        ElementChoiceCase{"hexahedron20_negative_solver_order", 10, 3, "-1 0 1\n", nullptr, false, "C3D20",
                          "** C3D20: 20-Knoten-Hexaeder wie im Solver von vykorvane; Integrationsordnung 3 "
                          "(Elementgruppen): voll integriert\n"},
        ElementChoiceCase{"tetrahedron10", 16, 4, "2 0 1\n", nullptr, false, "C3D10",
                          "** C3D10: 10-Knoten-Tetraeder wie im Solver von vykorvane\n"}),
    [](const ::testing::TestParamInfo<ElementChoiceCase>& info) { return std::string(info.param.name); });

// Group lines of different integration orders give 20-node hexahedra of both
// integrations: one ABAQUS block for each, one heading line naming both orders.
TEST(DeckLines, GroupsOfBothIntegrationsGetAnAbaqusBlockEach) {
    TestModel model = block_model(10, 3, 1, 1, 3.0, 1.0, 1.0);
    model.sets = {{1, 1, 210000.0, 0.3, 3}, {2, 3, 210000.0, 0.3, 2}};
    ScratchFolder folder;
    model.write(folder.path());
    ExportModel m;
    ASSERT_EQ(load_export_model(folder.path(), m, quiet), exit_ok);
    const std::string text = deck_text(m, DeckStyle::abaqus);
    EXPECT_NE(text.find("; Integrationsordnung 3 (Elementgruppen): voll integriert\n"), std::string::npos) << text;
    EXPECT_NE(text.find("; Integrationsordnung 2 (Elementgruppen): reduziert integriert\n"), std::string::npos) << text;
    const std::size_t full = text.find("*Element, type=C3D20\n 1, ");
    const std::size_t reduced = text.find("*Element, type=C3D20R\n 2, ");
    EXPECT_NE(full, std::string::npos) << text;
    EXPECT_NE(reduced, std::string::npos) << text;
    EXPECT_NE(text.find("\n 3, ", reduced), std::string::npos) << text;
    EXPECT_EQ(text.find("\n*", reduced + 1), text.find("\n*Nset")) << text;
}

TEST(DeckLines, MaterialSetNamesOnlyExistingElements) {
    ScratchFolder folder;
    copy_inputs(fixture("hexahedron8"), folder.path());
    std::string structure = read_text(folder.file("vyki1.txt"));
    structure.replace(structure.find("1 1 210000"), 10, "0 99999 210000");
    write_text(folder.file("vyki1.txt"), structure);
    ExportModel m;
    ASSERT_EQ(load_export_model(folder.path(), m, quiet), exit_ok);
    const std::string text = deck_text(m, DeckStyle::calculix);
    EXPECT_NE(text.find("*ELSET, ELSET=MATSET1\n1, \n**Section"), std::string::npos);
}

TEST(DeckLines, ElementTypeCheckRefusesTypesWithoutKeyword) {
    ExportModel m = load_block(1);
    EXPECT_EQ(check_export_element_types(m), 0);
    m.element_type[2] = 2;
    EXPECT_EQ(check_export_element_types(m), 1);
}

TEST(DeckFile, UncreatableDeckIsReportedAndLeavesNothing) {
    const ExportModel m = load_block(1);
    ScratchFolder folder;
    const CapturedConsole console;
    EXPECT_EQ(write_export_deck_file(folder.file("missing/vyk.inp"), m, DeckStyle::abaqus, console.console()),
              deck_not_created);
    EXPECT_EQ(console.text(), "Kann Inputdatei vyk.inp nicht anlegen");
}

TEST(DeckFile, ReplacesAnOlderDeck) {
    ScratchFolder folder;
    copy_inputs(fixture("hexahedron8"), folder.path());
    write_text(folder.file("vyk.inp"), "old deck\n");
    ExportModel m;
    ASSERT_EQ(load_export_model(folder.path(), m, quiet), exit_ok);
    ASSERT_EQ(write_calculix_input(folder.path(), m, quiet), deck_ok);
    EXPECT_EQ(read_text(folder.file("vyk.inp")).rfind("*HEADING\n", 0), 0u);
    EXPECT_FALSE(file_exists(folder.file("vyk.inp.tmp")));
}

}  // namespace

namespace {

// Numbers of a deck line from field `first` on (fields split at commas).
std::vector<double> deck_values(const std::string& line, std::size_t first) {
    std::vector<double> values;
    std::stringstream fields(line);
    std::string field;
    for (std::size_t k = 0; std::getline(fields, field, ','); ++k) {
        if (k >= first) {
            values.push_back(std::strtod(field.c_str(), nullptr));
        }
    }
    return values;
}

void expect_close(double read, double written, const std::string& line) {
    EXPECT_LE(std::fabs(read - written), 1e-15 * std::fabs(written)) << line;
}

}  // namespace

// A 10 mm block modelled in metres with tip loads of 2.5e-7: every coordinate,
// modulus and load of the deck reads back to what the model holds.
TEST(DeckNumbers, SmallValuesReadBackWithinOnePartInTenToTheFifteen) {
    TestModel model = block_model(1, 2, 1, 1, 0.01, 0.002, 0.001);
    for (std::size_t k = 0; k < model.nodes.size(); ++k) {
        model.nodes[k].x += 1e-3 / 3.0 * static_cast<double>(k % 3);  // every digit in use
    }
    model.sets[0].young = 2.1e11 / 3.0;
    model.sets[0].poisson = 0.3;
    for (int n = 1; n <= static_cast<int>(model.nodes.size()); ++n) {
        if (model.nodes[static_cast<std::size_t>(n - 1)].z == 0.0) {
            for (int d = 1; d <= 3; ++d) model.constraints.push_back({n, d, 2, 0.0});
        } else {
            model.constraints.push_back({n, 3, 1, -2.5e-7});
            model.constraints.push_back({n, 1, 1, 1.2345678901234567e-3});
        }
    }
    for (const char* style : {"1", "2"}) {
        SCOPED_TRACE(style);
        ScratchFolder folder;
        model.write(folder.path());
        const char* argv[] = {"vykaexp", style};
        ASSERT_EQ(vykaexp_main(2, argv, folder.path(), quiet), exit_ok);
        std::stringstream deck(read_text(folder.file("vyk.inp")));
        std::string line, block;
        int nodes = 0, loads = 0, moduli = 0;
        while (std::getline(deck, line)) {
            if (line[0] == '*') {
                block = line;
                continue;
            }
            if (block == "*Node" || block.rfind("*NODE, NSET", 0) == 0) {
                const int n = std::atoi(line.c_str());
                const Node& node = model.nodes[static_cast<std::size_t>(n - 1)];
                const std::vector<double> xyz = deck_values(line, 1);
                ASSERT_EQ(xyz.size(), 3u) << line;
                expect_close(xyz[0], node.x, line);
                expect_close(xyz[1], node.y, line);
                expect_close(xyz[2], node.z, line);
                ++nodes;
            } else if (block.rfind("*CLOAD", 0) == 0) {
                const std::vector<double> value = deck_values(line, 2);
                expect_close(value.at(0), line.find(", 3, ") != std::string::npos ? -2.5e-7 : 1.2345678901234567e-3,
                             line);
                ++loads;
            } else if (block.rfind("*Elastic", 0) == 0 || block.rfind("*ELASTIC", 0) == 0) {
                const std::vector<double> values = deck_values(line, 0);
                expect_close(values.at(0), 2.1e11 / 3.0, line);
                expect_close(values.at(1), 0.3, line);
                ++moduli;
            }
            // CalculiX takes 20 characters of a field and drops the rest unseen.
            std::stringstream fields(line);
            std::string field;
            while (std::getline(fields, field, ',')) {
                const std::size_t begin = field.find_first_not_of(" \t");
                EXPECT_LE(begin == std::string::npos ? 0 : field.size() - begin, deck_field_width) << line;
            }
        }
        EXPECT_EQ(nodes, static_cast<int>(model.nodes.size()));
        EXPECT_EQ(loads, 12);
        EXPECT_EQ(moduli, 1);
    }
}

// 1 Pa on the top of a 1 mm block modelled in metres gives nodal forces of about
// 1e-7 N and less: the deck carries every one of them, for every solid type, and they
// add up to the pressure times the area.
TEST(DeckNumbers, ThePressureOfOnePascalOnAPartInMetresReachesTheDeckWhole) {
    for (const int type : {1, 10, 16, 17}) {
        SCOPED_TRACE("type " + std::to_string(type));
        TestModel model = block_model(type, 2, 2, 1, 0.001, 0.001, 0.0005);
        load_top_fix_bottom(model, 0.0005, 1.0);
        ScratchFolder folder;
        model.write(folder.path());
        const char* argv[] = {"vykaexp", "2"};
        ASSERT_EQ(vykaexp_main(2, argv, folder.path(), quiet), exit_ok);
        std::stringstream deck(read_text(folder.file("vyk.inp")));
        std::string line, block;
        double sum[3] = {0.0, 0.0, 0.0};
        int loads = 0;
        while (std::getline(deck, line)) {
            if (line[0] == '*') {
                block = line;
                continue;
            }
            if (block.rfind("*CLOAD", 0) != 0) continue;
            const std::vector<double> fields = deck_values(line, 1);
            ASSERT_EQ(fields.size(), 2u) << line;
            sum[static_cast<int>(fields[0]) - 1] += fields[1];
            ++loads;
        }
        EXPECT_GT(loads, 0);
        // The pressure pushes into the block, down on its top.
        EXPECT_NEAR(sum[2], -1e-6, 1e-12 * 1e-6);
        EXPECT_NEAR(sum[0], 0.0, 1e-12 * 1e-6);
        EXPECT_NEAR(sum[1], 0.0, 1e-12 * 1e-6);
    }
}

namespace {

struct MaterialCase {
    const char* name;
    double group_young, group_poisson;  // of the one group line, elements 1 to 2
    const char* assignment;             // "vykmat.txt", nullptr for none
    const char* material_file;          // "mat1.csv"
    int exit_code;
    const char* deck_part;  // expected in the deck, or in the console
};

class DeckMaterials : public ::testing::TestWithParam<MaterialCase> {};

}  // namespace

// The deck takes E and nu from the project's material assignment and its files,
// and from the group lines for elements that no row holds; an element left
// without a material stops the export with a line naming it.
TEST_P(DeckMaterials, ComeFromWhereTheProjectKeepsThem) {
    const MaterialCase& c = GetParam();
    TestModel model = block_model(1, 2, 1, 1, 2.0, 1.0, 1.0);
    model.sets[0].young = c.group_young;
    model.sets[0].poisson = c.group_poisson;
    for (const char* style : {"1", "2"}) {
        SCOPED_TRACE(style);
        ScratchFolder folder;
        model.write(folder.path());
        if (c.assignment != nullptr) write_text(folder.file("vykmat.txt"), c.assignment);
        if (c.material_file != nullptr) write_text(folder.file("mat1.csv"), c.material_file);
        int code = -1;
        const std::string console = run_console(folder.path(), {style}, code);
        EXPECT_EQ(code, c.exit_code);
        if (c.exit_code == exit_ok) {
            std::string deck = read_text(folder.file("vyk.inp"));
            for (char& ch : deck) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_NE(deck.find(c.deck_part), std::string::npos) << deck;
        } else {
            EXPECT_NE(console.find(c.deck_part), std::string::npos) << console;
            EXPECT_FALSE(file_exists(folder.file("vyk.inp")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DeckMaterials,
    ::testing::Values(
        MaterialCase{"group_line", 210000, 0.3, nullptr, nullptr, exit_ok, "MATSET1\n1, \n2, \n"},
        MaterialCase{"assignment_over_empty_group", 0, 0, "1 \n1 2 2 1 0 mat1.csv", "70000;0.33;2.7e-09\n0;0", exit_ok,
                     "\n70000, 0.33\n"},
        MaterialCase{"assignment_and_group", 210000, 0.3, "1\n2 2 2 1 0 mat1.csv\n", "70000;0.33;0\n", exit_ok,
                     "MATSET2\n2, \n"},
        MaterialCase{"no_material", 0, 0, nullptr, nullptr, exit_material,
                     "### Element 1 (Elementgruppe 1, Elemente 1 bis 2, E = 0, nu = 0) hat kein Material"},
        MaterialCase{"assignment_leaves_a_gap", 0, 0, "1\n2 2 2 1 0 mat1.csv\n", "70000;0.33;0\n", exit_material,
                     "### Element 1 (Elementgruppe 1"},
        MaterialCase{"material_file_missing", 210000, 0.3, "1\n1 2 2 1 0 mat1.csv\n", nullptr, exit_material,
                     "### Materialdatei mat1.csv fehlt"},
        // Values no material has are refused as a missing one is, never
        // written into the deck ("inf, 0.3" once was).
        MaterialCase{"young_modulus_infinite", 210000, 0.3, "1\n1 2 2 1 0 mat1.csv\n", "inf;0.3;0\n", exit_material,
                     "### Materialdatei mat1.csv fehlt oder hat keinen E-Modul"},
        // Read as every reader reads a number: "0x1p3" is no modulus of 8.
        MaterialCase{"young_modulus_hexadecimal", 210000, 0.3, "1\n1 2 2 1 0 mat1.csv\n", "0x1p3;0.3;0\n",
                     exit_material, "### Materialdatei mat1.csv fehlt oder hat keinen E-Modul"},
        MaterialCase{"young_modulus_beyond_double", 210000, 0.3, "1\n1 2 2 1 0 mat1.csv\n", "1e400;0.3;0\n",
                     exit_material, "### Materialdatei mat1.csv fehlt oder hat keinen E-Modul"},
        MaterialCase{"young_modulus_below_any_material", 210000, 0.3, "1\n1 2 2 1 0 mat1.csv\n", "1e-300;0.3;0\n",
                     exit_material, "### Materialdatei mat1.csv fehlt oder hat keinen E-Modul"}),
    [](const ::testing::TestParamInfo<MaterialCase>& info) { return std::string(info.param.name); });

// An assignment file that never ends (a link to /dev/zero, a FIFO) is named and stops
// the export: taken as missing, the group lines' steel once went into the deck in
// place of the assigned material.
TEST(DeckMaterialsFile, ThatNeverEndsIsNamedNotTakenAsMissing) {
    TestModel model = block_model(1, 2, 1, 1, 2.0, 1.0, 1.0);
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "fifo" : "link to /dev/zero");
        ScratchFolder folder;
        model.write(folder.path());
        write_text(folder.file("mat1.csv"), "70000;0.33;0\n");
        if (fifo)
            ASSERT_EQ(mkfifo(folder.file("vykmat.txt").c_str(), 0644), 0);
        else
            std::filesystem::create_symlink("/dev/zero", folder.file("vykmat.txt"));
        int code = -1;
        const std::string console = run_console(folder.path(), {"1"}, code);
        EXPECT_EQ(code, exit_material);
        const std::string what = fifo ? "ist eine benannte Pipe, keine Datei" : "ist ein Geraet, keine Datei";
        EXPECT_NE(console.find("### vykmat.txt " + what + "\n"), std::string::npos) << console;
        EXPECT_FALSE(file_exists(folder.file("vyk.inp")));
    }
}
