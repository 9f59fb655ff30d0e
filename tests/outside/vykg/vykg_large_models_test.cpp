// vykg on what a mesher writes by the million: cards of one line read straight from
// the line as the general way reads them, a model handed over to the conversion
// written as a lent one is, the program against the library on a large deck, and
// the model's short forms of numbers and constraints.
#include "formats/constraints_file.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "vykg/model_conversion.h"
#include "vykg/nastran_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every part of a model as text, for comparing two models at once.
std::string describe(const vykg::ForeignModel& m) {
    std::ostringstream out;
    out.precision(17);
    out << "ended " << m.ended << " known " << m.known_cards << "\n";
    for (std::size_t i = 0; i < m.node_id.size(); ++i)
        out << "grid " << m.node_id[i] << " " << m.x[i] << " " << m.y[i] << " " << m.z[i] << "\n";
    for (std::size_t e = 0; e < m.element_total(); ++e) {
        out << "element " << m.element_id[e] << " " << static_cast<int>(m.element_shape[e]) << " "
            << m.element_property[e] << ":";
        for (std::uint32_t k = m.element_start[e]; k < m.element_start[e + 1]; ++k) out << " " << m.element_nodes[k];
        out << "\n";
    }
    for (const vykg::ForeignLoad& l : m.loads)
        out << "load " << l.node << " " << l.dof << " " << l.kind << " " << l.value << " " << l.from_range << "\n";
    for (const auto& [name, count] : m.unknown_cards) out << "unknown " << name << " " << count << "\n";
    for (const std::string& f : m.faults) out << "fault " << f << "\n";
    return out.str();
}

// The same text with a comment behind every line: no card is then known to be whole
// before the next card opens, and each goes the general way.
std::string with_comments(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out += line + "\n$ c\n";
    return out;
}

int run_vykg(const std::string& folder) {
    platform::ProgramRun run;
    run.program = VYKG_PROGRAM;
    run.args = {"-nas", "-tetra"};
    run.working_folder = folder;
    run.output_file = folder + "/vykg.out";
    return platform::run_program(run);
}

// n x n x n cubes of grid points numbered 1, 2, ... in order, split into six
// tetrahedra each (every third one turned the wrong way), or every `hexahedra`-th
// cube a hexahedron; pressures on the bottom; the face x = 0 held; a force on top.
// `shuffled`: the grid cards in another order; `unused`: one grid point more that no
// element uses.
struct Block {
    int n = 26;
    int hexahedra = 0;
    bool shuffled = false;
    bool unused = false;
};

std::string block_deck(const Block& b) {
    const int m = b.n + 1;
    const auto node = [m](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
    std::vector<std::string> grids;
    char line[200];
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i) {
                std::snprintf(line, sizeof line, "GRID    %-8d        %-8.4g%-8.4g%-8.4g\n", node(i, j, k), i * 0.5,
                              j * 0.5, k * 0.25);
                grids.push_back(line);
            }
    if (b.unused) grids.push_back("GRID    " + std::to_string(m * m * m + 7) + "         1.      2.      3.\n");
    if (b.shuffled) std::shuffle(grids.begin(), grids.end(), std::mt19937(5));
    std::string text = "SOL 101\nCEND\nBEGIN BULK\n";
    for (const std::string& g : grids) text += g;
    const int paths[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    long element = 0;
    std::string pressures;
    for (int k = 0; k < b.n; ++k)
        for (int j = 0; j < b.n; ++j)
            for (int i = 0; i < b.n; ++i) {
                if (b.hexahedra > 0 && (i + j + k) % b.hexahedra == 0) {
                    const int v[8] = {
                        node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                        node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
                    std::snprintf(line, sizeof line,
                                  "CHEXA   %-8ld1       %-8d%-8d%-8d%-8d%-8d%-8d\n+       %-8d%-8d\n", ++element, v[0],
                                  v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                    text += line;
                    if (k == 0) {
                        std::snprintf(line, sizeof line,
                                      "PLOAD4  1       %-8ld0.5                             %-8d%-8d\n", element, v[0],
                                      v[2]);
                        pressures += line;
                    }
                    continue;
                }
                for (const auto& path : paths) {
                    int c[3] = {i, j, k};
                    int v[4];
                    v[0] = node(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        ++c[path[s]];
                        v[s + 1] = node(c[0], c[1], c[2]);
                    }
                    if (++element % 3 == 0) std::swap(v[1], v[2]);
                    std::snprintf(line, sizeof line, "CTETRA  %-8ld1       %-8d%-8d%-8d%-8d\n", element, v[0], v[1],
                                  v[2], v[3]);
                    text += line;
                    if (k == 0 && path[2] == 2) {
                        std::snprintf(line, sizeof line,
                                      "PLOAD4  1       %-8ld0.5                             %-8d%-8d\n", element, v[0],
                                      v[3]);
                        pressures += line;
                    }
                }
            }
    text += pressures + "PSOLID  1       1\nMAT1    1       210000.         .3\n";
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j) text += "SPC1    1       123     " + std::to_string(node(0, j, k)) + "\n";
    text += "FORCE,1," + std::to_string(node(b.n, b.n, b.n)) + ",,1000.,0.,0.,-1.\nENDDATA\n";
    return text;
}

const char* const output_files[] = {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt"};

// Cards of one line that a large file mostly holds, each beside the ways it can go
// wrong or differ: with a comment behind every line, every card goes the general way,
// and both ways must give the same model.
TEST(VykgQuickCards, OneLineCardsReadAsTheGeneralWayReadsThem) {
    const struct {
        const char* what;
        std::string cards;
    } rows[] = {
        {"elements",
         "CTETRA  1       7       1       2       3       4       \n"
         "CTETRA         2       7       1       2       3       4\n"
         "ctetra  3       7       1       2       3       4\n"
         "CQUAD4  4       7       1       2       3       4\n"
         "CTRIA3  5       7       1       2       3\n"
         "CTRIA3  6       7       1       2       3       0.5     \n"
         "CTETRA  7       -7      1       2       3       4       \n"},
        {"element faults",
         "CTETRA  1               1       2       3       4\n"
         "CTETRA  2       7       1       2       0       4\n"
         "CTETRA  3       7       1       2       -3      4\n"
         "CTETRA  4       7       1       2       3       2147483648\n"
         "CTETRA  5       7       1       2       3       x\n"
         "CTETRA  6       7       1       2       3\n"
         "CTETRA  0       7       1       2       3       4\n"
         "CQUAD4  7       7       1       2       3\n"},
        {"grid points",
         "GRID    1               1.      2.      3.\n"
         "GRID    2       0       1.5-2   +2.     -.5\n"
         "GRID    3       x       1.              \n"
         "grid    4\n"
         "GRID    5       1       1.      2.      3.\n"
         "GRID    6               1.      abc     3.\n"
         "GRID    7               1.      2.      3.      0       123\n"
         "GRID    0               1.      2.      3.\n"},
        {"layouts",
         "CTETRA\t1       7       1       2       3       4\n"
         "CTETRA  1\t      7       1       2       3       4\n"
         "CTETRA  1       7       1       2       3       4\r\n"
         "CTETRA  1       7          12345       2       3  4\n"
         "CTETRA* 1               7               1               2\n"
         "*       3               4\n"
         "CTETRA,8,7,1,2,3,4\n"
         "CTETRA  9       7       1       2       3       4\n"
         "+       5       6       7       8       9       10\n"
         "CTET\rA  1       7       1       2       3       4\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string text = "BEGIN BULK\n" + r.cards + "ENDDATA\n";
        vykg::ForeignModel quick, general;
        vykg::read_nastran_text(text, quick);
        vykg::read_nastran_text(with_comments(text), general);
        EXPECT_EQ(describe(quick), describe(general));
        EXPECT_GT(quick.known_cards, 0);
    }
}

// A model handed over to the conversion gives its element nodes and coordinates to
// the structure, and a model of one element type keeps its elements in short: the
// files are those of the same model lent.
TEST(VykgLargeModels, AHandedOverModelGivesTheFilesOfALentOne) {
    const struct {
        const char* what;
        Block block;
        bool in_short;
    } rows[] = {
        {"tetrahedra numbered in order", {26, 0, false, false}, true},
        {"tetrahedra and hexahedra", {28, 5, false, false}, false},
        {"grid cards out of order, one unused", {26, 0, true, true}, true},
        {"hexahedra", {47, 1, false, false}, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        vykg::ForeignModel lent;
        vykg::read_nastran_text(block_deck(r.block), lent);
        ASSERT_GE(lent.element_total(), 100000u);
        vykg::ForeignModel handed = lent;
        const vykg::Conversion a = vykg::convert_model(lent, vykg::Kind::tetra, "NASTRAN");
        const vykg::Conversion b = vykg::convert_model(std::move(handed), vykg::Kind::tetra, "NASTRAN");
        ASSERT_TRUE(a.ok) << a.log;
        ASSERT_TRUE(b.ok) << b.log;
        EXPECT_EQ(a.log, b.log);
        EXPECT_EQ(a.same_type, 0);
        EXPECT_EQ(b.same_type != 0, r.in_short);
        EXPECT_EQ(b.element_total(), a.element_total());
        TempFolder lent_folder, handed_folder;
        ASSERT_TRUE(vykg::write_conversion(lent_folder.path(), a));
        ASSERT_TRUE(vykg::write_conversion(handed_folder.path(), b));
        for (const char* name : output_files)
            EXPECT_EQ(read_text_file(handed_folder.file(name)), read_text_file(lent_folder.file(name))) << name;
    }
}

// The program reads a large deck in pieces side by side, one-line cards straight from
// their lines, and hands its model over: its files are what the library writes for
// the deck read in one pass and lent.
TEST(VykgLargeModels, TheProgramWritesWhatTheLibraryWrites) {
    const std::string text = block_deck({26, 0, false, false});
    ASSERT_GT(text.size(), std::size_t(4) << 20);
    TempFolder program, library;
    write_text_file(program.file("vykg.nas"), text);
    ASSERT_EQ(run_vykg(program.path()), 0) << read_text_file(program.file("vykg.log"));
    vykg::ForeignModel m;
    vykg::read_nastran_text(text, m);
    const vykg::Conversion c = vykg::convert_model(m, vykg::Kind::tetra, "NASTRAN");
    ASSERT_TRUE(c.ok) << c.log;
    ASSERT_TRUE(vykg::write_conversion(library.path(), c));
    for (const char* name : output_files)
        EXPECT_EQ(read_text_file(program.file(name)), read_text_file(library.file(name))) << name;
    EXPECT_EQ(read_text_file(program.file("vykg.log")), c.log);
}

// Numbers appended column to column hold what they hold appended one by one, whether
// a run goes on, turns, or meets numbers held one by one or beyond 32 bits.
TEST(VykgNumberColumns, AppendingAColumnGivesItsNumbersInTurn) {
    const std::vector<long> rows[][2] = {
        {{1, 2, 3}, {4, 5, 6}}, {{1, 2, 3}, {5, 6}},  {{7}, {8, 9}},       {{7}, {7, 7}},    {{7, 7}, {8, 9}},
        {{}, {3, 4}},           {{3, 4}, {}},         {{1, 2}, {3, 9, 4}}, {{5, 1}, {2, 3}}, {{1, 2}, {3000000001L}},
        {{3000000001L}, {1}},   {{-4, -3}, {-2, -1}}, {{9}, {10}},         {{9}, {9}},       {{1, 3}, {4}},
        {{2, 2, 2}, {2, 3}},
    };
    for (const auto& r : rows) {
        vykg::NumberColumn a, b, one_by_one;
        for (long v : r[0]) a.push_back(v), one_by_one.push_back(v);
        for (long v : r[1]) b.push_back(v), one_by_one.push_back(v);
        a.append(b);
        ASSERT_EQ(a.size(), one_by_one.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], one_by_one[i]) << i;
        a.push_back(11);
        one_by_one.push_back(11);
        EXPECT_EQ(a.back(), one_by_one.back());
        EXPECT_EQ(a[a.size() - 2], one_by_one[one_by_one.size() - 2]);
    }
}

// Forces on one degree of freedom add up in the order of the file (which their sum
// can tell), and a displacement given again replaces the one before.
TEST(VykgConstraints, ForcesAddUpInFileOrderAndALaterDisplacementReplaces) {
    const std::string text =
        "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
        "CTETRA,1,1,1,2,3,4\nPSOLID,1,1\nMAT1,1,210000.,,.3\nFORCE,1,4,,1.+16,1.,0.,0.\nFORCE,1,4,,1.,1.,0.,0.\nFORCE,1,4,,-1.+16,1.,0.,0.\n"
        "SPC,1,2,3,0.5\nSPC,1,2,3,-0.25\nFORCE,1,3,,2.,0.,1.,0.\nENDDATA\n";
    vykg::ForeignModel m;
    vykg::read_nastran_text(text, m);
    const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::tetra, "NASTRAN");
    ASSERT_TRUE(out.ok) << out.log;
    const std::vector<ConstraintLine> expected = {{2, 3, 2, -0.25}, {3, 2, 1, 2.0}, {4, 1, 1, 0.0}};
    EXPECT_EQ(out.constraints.blocks[0].lines, expected);
}

}  // namespace
