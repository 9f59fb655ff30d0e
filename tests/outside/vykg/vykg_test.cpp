// vykg on small NASTRAN and COSMOS models: the three field layouts, the five kinds,
// wedges cut into tetrahedra, the log's counts in both languages, refusals, and a
// converted block through vykaexp and CalculiX.
#include "formats/constraints_file.h"
#include "formats/structure_file.h"
#include "platform/process.h"
#include "temp_folder.h"
#include "vykg/cosmos_reader.h"
#include "vykg/model_conversion.h"
#include "vykg/nastran_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Starts the built program with the given switches in the folder of the test. Input and results
// pass through fixed names there: a test writes vykg.nas or vykg.cos first and reads vykg.log and
// the vyki files afterwards. What the program prints goes to vykg.out, apart from its log. The
// exit code comes back as it is: the tests expect 0 for a conversion and 1 for a refusal.
int run_vykg(const std::string& folder, const std::vector<std::string>& args) {
    platform::ProgramRun run;
    run.program = VYKG_PROGRAM;
    run.args = args;
    run.working_folder = folder;
    run.output_file = folder + "/vykg.out";
    return platform::run_program(run);
}

// A NASTRAN card in small field: eight columns a field, ten fields a line.
std::string card(const std::vector<std::string>& fields) {
    // Field 0 is the card's name and fields 1 to 8 fill the first line, so the text stops at
    // column 72 and the tenth field of a line is left out.
    std::string line;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        // Data fields 9, 17 and so on open a continuation line whose first eight columns are "+"
        // and blanks. A ten-node CTETRA has 13 fields with its name: fields 0 to 8 stand on the
        // first line and 9 to 12 on the second. Without this break the reader would meet nodes
        // beyond the columns of the card.
        if (k > 1 && (k - 1) % 8 == 0) line += "\n+       ";
        std::string f = fields[k];
        // Short fields are padded with blanks and longer ones are cut to eight characters.
        // std::to_string(0.5) gives "0.500000", which just fits; a number of more than eight
        // digits would silently become another one, so tests of long numbers write free or large
        // field instead.
        f.resize(8, ' ');
        line += f;
    }
    return line + "\n";
}

StructureFile read_structure(const std::string& path) {
    ReadResult<StructureFile> r = read_structure_file(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns one. After a failed read the caller gets an empty
    // structure.
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
    return r.ok() ? r.value() : StructureFile{};
}

struct Vec {
    double x, y, z;
};

// Signed volume, a sixth of (u x v) . w with the edges taken from the first corner. It is positive
// when the fourth corner lies on the side from which corners 1, 2, 3 run counter-clockwise:
// (0,0,0), (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two corners gives -1/6. The first four
// nodes are read, so for a ten-node tetrahedron this is the volume between straight edges.
double tetra_volume(const StructureFile& s, std::size_t e) {
    const std::int32_t* n = &s.connectivity[s.element_start[e]];
    Vec p[4];
    // Connectivity holds node numbers that count from 1 while the coordinate columns count from 0,
    // hence the -1.
    for (int k = 0; k < 4; ++k) p[k] = {s.x[n[k] - 1], s.y[n[k] - 1], s.z[n[k] - 1]};
    const Vec u{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
    const Vec v{p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
    const Vec w{p[3].x - p[0].x, p[3].y - p[0].y, p[3].z - p[0].z};
    return ((u.y * v.z - u.z * v.y) * w.x + (u.z * v.x - u.x * v.z) * w.y + (u.x * v.y - u.y * v.x) * w.z) / 6.0;
}

// The sign inside a number serves as the start of its exponent when no letter stands before it, so
// "7.-3" is 0.007, while a leading sign stays a sign. The rows that must fail include an empty
// field and the word THRU, which can stand where a number is looked for.
TEST(NastranReals, ExponentsWithoutTheirLetter) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } rows[] = {{"7.-3", true, 7e-3},
                {"1.5+2", true, 150.0},
                {"-2.D-1", true, -0.2},
                {" 3 ", true, 3.0},
                {".3", true, 0.3},
                {"2.1E+5", true, 2.1e5},
                {"-1.e-3", true, -1e-3},
                {"", false, 0},
                {"abc", false, 0},
                {"1.2.3", false, 0},
                {"THRU", false, 0},
                // Forty signs each gain an exponent letter: the longest field doubles in length.
                {"----------------------------------------", false, 0},
                {"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", false, 0}};
    for (const auto& r : rows) {
        // No row expects -99, so a call that reports success without setting the value fails the
        // comparison below. For the rows that must fail, the content of v is left open.
        double v = -99;
        EXPECT_EQ(vykg::parse_nastran_real(r.text, v), r.ok) << r.text;
        if (r.ok) {
            EXPECT_DOUBLE_EQ(v, r.value) << r.text;
        }
    }
}

// A number of a card is decimal and finite, in NASTRAN's forms ("1.5-3", "+2.") as
// in the usual ones: strtod's hexadecimals, "inf" and "nan" make their card a fault,
// in both formats.
TEST(NastranReals, HexadecimalInfiniteAndNotANumberMakeTheirCardAFault) {
    // One sound grid point stands before the card under test, so a card that refers to grid point
    // 1 has nothing wrong with it but the number put in for "@".
    const std::string grids = "BEGIN BULK\nGRID,1,,0.,0.,0.\n";
    const struct {
        const char* name;
        std::string text;  // "@" stands for the number
        const char* fault;
        bool cosmos;
    } places[] = {
        {"grid_coordinate", grids + "GRID,2,,1.,@,0.\n", "GRID 2: a coordinate is no number", false},
        {"force_magnitude", grids + "FORCE,9,1,0,@,1.,0.,0.\n", "FORCE 9: no grid point or no magnitude", false},
        {"force_direction", grids + "FORCE,9,1,0,5.,@,0.,0.\n", "FORCE 9: a direction is no number", false},
        {"displacement", grids + "SPC,9,1,123,@\n", "SPC 9: the displacement is no number", false},
        {"modulus", grids + "MAT1,7,@,,.3\n", "MAT1 7: no Young's modulus", false},
        {"pressure", grids + "PLOAD2,9,@,1\n", "PLOAD2 9: no pressure", false},
        {"cosmos_coordinate", "ND,1,0,0,0\nND,2,1,@,0\n", "ND 2: no node number or coordinates", true},
    };
    for (const auto& place : places) {
        // "1.+400" is made of decimal digits and has NASTRAN's form, yet it means 1e400, beyond
        // the largest double of about 1.8e308. It would come out infinite, and so must fail like a
        // written "inf".
        for (const char* number : {"0x1p3", "0X10", "-0x1.8p1", "inf", "-inf", "nan", "INF", "NaN", "1.+400"}) {
            SCOPED_TRACE(std::string(place.name) + " " + number);
            std::string text = place.text;
            text.replace(text.find('@'), 1, number);
            vykg::ForeignModel m;
            if (place.cosmos) {
                vykg::read_cosmos_text(text, m);
            } else {
                vykg::read_nastran_text(text, m);
            }
            // The whole list is compared, so the bad number must give exactly one fault, under the
            // expected card and number, and no further one for the same card.
            EXPECT_EQ(m.faults, (std::vector<std::string>{place.fault}));
        }
    }
    // NASTRAN's own forms still read.
    for (const auto& [text, value] : {std::pair<const char*, double>{"1.5-3", 1.5e-3}, {"1.+5", 1e5}, {"+2.", 2.0}}) {
        double v = 0;
        EXPECT_TRUE(vykg::parse_nastran_real(text, v)) << text;
        EXPECT_DOUBLE_EQ(v, value) << text;
    }
}

// One block of a hexahedron and two wedges, with constraints through a THRU range,
// a prescribed displacement "-1.-3", a force and pressures on a hexahedron face and
// on a wedge's quadrilateral face, in each field layout: every layout gives the
// same golden files.
TEST(VykgFieldLayouts, SmallLargeAndFreeFieldGiveTheSameFiles) {
    // A fresh folder for each layout keeps the outputs of one round from being compared in the
    // next. The three inputs share one set of expected files, so a layout that reads a field
    // differently shows up as a difference in text.
    for (const char* layout : {"small", "large", "free"}) {
        SCOPED_TRACE(layout);
        TempFolder folder;
        fs::copy_file(fixture_path(std::string("outside/vykg/block_") + layout + ".nas"), folder.file("vykg.nas"));
        ASSERT_EQ(run_vykg(folder.path(), {"-nas", "-tetra"}), 0) << read_text_file(folder.file("vykg.log"));
        for (const char* name : {"vyki1", "vyki2", "vyki3", "vyki5"}) {
            EXPECT_EQ(read_text_file(folder.file(std::string(name) + ".txt")),
                      read_text_file(fixture_path(std::string("outside/vykg/block_") + name + ".txt")))
                << name;
        }
        const std::string log = read_text_file(folder.file("vykg.log"));
        // The hexahedron is named as such, the wedges as split into tetrahedra.
        EXPECT_NE(log.find("0 Tetraeder entdeckt\n0 tetrahed. detected\n1 Hexaeder entdeckt\n1 hexahedra detected\n"
                           "2 Keile in 6 Tetraeder geteilt\n2 wedges split into 6 tetrahedra\n"),
                  std::string::npos)
            << log;
        // PLOTEL is named in the log as unknown, and the run still ended with 0: an unknown card
        // that does not change the answer is a note and no refusal.
        EXPECT_NE(log.find("unknown card PLOTEL"), std::string::npos) << log;
    }
}

// Every solid shape of a deck is said by its name and count: wedges with the
// tetrahedra they became, hexahedra as hexahedra.
TEST(VykgSolidCounts, EachShapeIsNamedWithItsCount) {
    // The four counts are tetrahedra, hexahedra, wedges and the tetrahedra cut from the wedges.
    // The tetrahedra line is written even for 0, the hexahedra and wedge lines only for counts
    // above 0. Tetrahedra from wedges are not added to the first line: {1, 2, 3, 9} says 1
    // tetrahedron there and 9 in the wedge line.
    const struct {
        const char* name;
        vykg::SolidCounts counts;
        const char* log;
    } rows[] = {
        {"tetrahedra", {4, 0, 0, 0}, "4 Tetraeder entdeckt\n4 tetrahed. detected\n"},
        {"hexahedra",
         {0, 2, 0, 0},
         "0 Tetraeder entdeckt\n0 tetrahed. detected\n2 Hexaeder entdeckt\n2 hexahedra detected\n"},
        {"wedges",
         {0, 0, 92, 276},
         "0 Tetraeder entdeckt\n0 tetrahed. detected\n92 Keile in 276 Tetraeder geteilt\n"
         "92 wedges split into 276 tetrahedra\n"},
        {"all",
         {1, 2, 3, 9},
         "1 Tetraeder entdeckt\n1 tetrahed. detected\n2 Hexaeder entdeckt\n2 hexahedra detected\n"
         "3 Keile in 9 Tetraeder geteilt\n3 wedges split into 9 tetrahedra\n"},
    };
    for (const auto& r : rows) EXPECT_EQ(vykg::solid_count_lines(r.counts), r.log) << r.name;
}

// Checks the cut by geometry instead of by expected node numbers, so another valid cut would pass
// too: the pieces must be turned the right way, fill the volume of the wedges and meet face to
// face.
TEST(VykgFieldLayouts, WedgesBecomeThreeTetrahedraThatFillThemAndShareTheirCut) {
    TempFolder folder;
    fs::copy_file(fixture_path("outside/vykg/block_small.nas"), folder.file("vykg.nas"));
    ASSERT_EQ(run_vykg(folder.path(), {"-nas", "-tetra"}), 0);
    const StructureFile s = read_structure(folder.file("vyki1.txt"));
    // One hexahedron and two wedges of three tetrahedra give 1 + 2 * 3 = 7. The hexahedron comes
    // first, which is why the loops below start at element 1.
    ASSERT_EQ(s.element_total(), 7u);
    double volume = 0;
    for (std::size_t e = 1; e < 7; ++e) {
        EXPECT_EQ(s.element_type[e], 17);
        const double v = tetra_volume(s, e);
        // The sign is checked for each piece before the sum is used. A piece turned inside out
        // would enter the sum as a negative volume, and the total alone would not say which one it
        // was.
        EXPECT_GT(v, 0.0) << "element " << e + 1;
        volume += v;
    }
    EXPECT_NEAR(volume, 1.0, 1e-12);  // the two wedges fill the unit cube beside the hexahedron
    // Every inner triangle is shared by exactly two tetrahedra: the cuts match.
    std::map<std::set<int>, int> faces;
    // A set of three node numbers names a triangle whatever corner it starts from and whichever
    // way it runs, so two tetrahedra that see the same face from opposite sides count on the same
    // entry. Leaving out one corner at a time gives the four faces of a tetrahedron.
    for (std::size_t e = 1; e < 7; ++e) {
        const std::int32_t* n = &s.connectivity[s.element_start[e]];
        for (int skip = 0; skip < 4; ++skip) {
            std::set<int> f;
            for (int k = 0; k < 4; ++k) {
                if (k != skip) f.insert(n[k]);
            }
            ++faces[f];
        }
    }
    // Six tetrahedra have 24 faces. Six shared ones take up 12, and the other 12 are the two
    // triangles on each side of the cube. Were the wedges to cut their common quadrilateral along
    // different diagonals, its triangles would not match and the count would fall to 4.
    int inner = 0;
    for (const auto& [f, count] : faces) {
        EXPECT_LE(count, 2);
        inner += count == 2 ? 1 : 0;
    }
    EXPECT_EQ(inner, 6);  // two cuts inside each wedge, two triangles on the face between them
}

// Two 15-node wedges sharing a quadrilateral face: 8 corners, 14 edge mid-sides
// and 5 face centres, the shared face's centre used by both.
TEST(VykgFieldLayouts, QuadraticWedgesGetSharedFaceCentreNodes) {
    vykg::ForeignModel m;
    long id = 0;
    // Numbers run from 1 in the order of the calls, so node number a is found at position a - 1 of
    // the coordinate columns. The mid-side lambda below relies on this.
    auto node = [&](double x, double y, double z) {
        m.node_id.push_back(++id);
        m.x.push_back(x);
        m.y.push_back(y);
        m.z.push_back(z);
        return id;
    };
    // Corners of two wedges over the triangles (0,0)-(1,0)-(0,1) and (1,0)-(1,1)-(0,1).
    const long c[2][3] = {{node(0, 0, 0), node(1, 0, 0), node(0, 1, 0)}, {0, 0, 0}};
    const long d = node(1, 1, 0);
    const long top[4] = {node(0, 0, 1), node(1, 0, 1), node(0, 1, 1), node(1, 1, 1)};
    std::map<std::pair<long, long>, long> mids;
    // An edge is stored under its smaller number first, so both wedges get the same node whichever
    // way they run along it. Each wedge asks for nine mid-sides, 18 in all; the four edges of the
    // common face are asked for twice, which leaves 14 nodes.
    auto mid = [&](long a, long b) {
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        if (!mids.count(key)) {
            mids[key] =
                node((m.x[a - 1] + m.x[b - 1]) / 2, (m.y[a - 1] + m.y[b - 1]) / 2, (m.z[a - 1] + m.z[b - 1]) / 2);
        }
        return mids[key];
    };
    const long w1[6] = {c[0][0], c[0][1], c[0][2], top[0], top[1], top[2]};
    // The second triangle runs (1,0), (1,1), (0,1), counter-clockwise like the first, with its top
    // corners in the same order above it. Its corners are 2, 4, 3 below and 6, 8, 7 above, so it
    // shares 2, 3, 6 and 7 with the first wedge.
    const long w2[6] = {c[0][1], d, c[0][2], top[1], top[3], top[2]};
    for (const long* w : {w1, w2}) {
        long n[15];
        std::copy(w, w + 6, n);
        // Mid-sides in the order of a NASTRAN wedge: the bottom triangle, the three vertical
        // edges, then the top triangle. They fill positions 6 to 14 behind the six corners.
        const int edges[9][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {5, 3}};
        for (int k = 0; k < 9; ++k) n[6 + k] = mid(w[edges[k][0]], w[edges[k][1]]);
        m.add_element(static_cast<long>(m.element_total() + 1), vykg::Shape::penta, 1, n, 15);
    }
    // No reader fills this model, so what a reader would leave behind is set by hand: a count of
    // known cards, and the way from the elements' property 1 to material 1, from which they get
    // their modulus.
    m.known_cards = 1;
    m.properties[1] = {1, 0.0};
    m.materials[1] = {210000.0, 0.3};
    const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::tetra, "NASTRAN");
    ASSERT_TRUE(out.ok) << out.log;
    EXPECT_EQ(out.structure.node_total(), 8u + 14u + 5u);
    ASSERT_EQ(out.structure.element_total(), 6u);
    double volume = 0;
    for (std::size_t e = 0; e < 6; ++e) {
        EXPECT_EQ(out.structure.element_type[e], 16);
        volume += tetra_volume(out.structure, e);
    }
    EXPECT_NEAR(volume, 1.0, 1e-12);
    // The centre of the shared face x + y = 1 is one node of elements of both wedges.
    std::set<std::size_t> users;
    // Elements 0 to 2 come from the first wedge and 3 to 5 from the second, so e / 3 is the wedge;
    // positions 4 to 9 of a ten-node tetrahedron are its mid-sides. The node is looked for by its
    // coordinates, so two nodes on one spot would pass here; that there is just one follows from
    // the node total of 27 above.
    for (std::size_t e = 0; e < 6; ++e) {
        for (int k = 4; k < 10; ++k) {
            const std::int32_t n = out.structure.connectivity[out.structure.element_start[e] + k];
            if (std::fabs(out.structure.x[n - 1] - 0.5) < 1e-12 && std::fabs(out.structure.y[n - 1] - 0.5) < 1e-12 &&
                std::fabs(out.structure.z[n - 1] - 0.5) < 1e-12) {
                users.insert(e / 3);
            }
        }
    }
    EXPECT_EQ(users.size(), 2u);
}

// A deck lists the vertical mid-sides before the top ones and the structure file wants them the
// other way round. The test tells them apart by height alone: top edges lie at z = 1, vertical
// mid-sides at z = 0.5.
TEST(VykgFieldLayouts, TwentyNodeHexahedraTakeTheirTopEdgesBeforeTheVerticalOnes) {
    std::string text = "BEGIN BULK\n";
    long id = 0;
    const double corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Four bottom, four vertical and four top edges, as pairs of corner positions. With the
    // corners numbered 1 to 8 these mid-sides become grid points 9 to 20, so the top ones are 17
    // to 20 on the card and must move to positions 12 to 15.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                              {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
    std::vector<std::string> hexa = {"CHEXA", "1", "1"};
    for (const auto& p : corner) {
        // std::to_string writes six decimals, so "1.000000" and "0.500000" fill a small field
        // exactly and nothing is cut off by the card helper.
        text +=
            card({"GRID", std::to_string(++id), "", std::to_string(p[0]), std::to_string(p[1]), std::to_string(p[2])});
        hexa.push_back(std::to_string(id));
    }
    for (const auto& e : edges) {  // NASTRAN: bottom, vertical, top
        double p[3];
        for (int k = 0; k < 3; ++k) p[k] = (corner[e[0]][k] + corner[e[1]][k]) / 2;
        text +=
            card({"GRID", std::to_string(++id), "", std::to_string(p[0]), std::to_string(p[1]), std::to_string(p[2])});
        hexa.push_back(std::to_string(id));
    }
    // The CHEXA card has 23 fields with its name and is broken into three lines, so this also
    // passes through two continuations.
    text += card(hexa) + card({"PSOLID", "1", "1"}) + card({"MAT1", "1", "210000.", "", ".3"});
    vykg::ForeignModel m;
    vykg::read_nastran_text(text, m);
    ASSERT_EQ(m.element_total(), 1u) << (m.faults.empty() ? "" : m.faults[0]);
    const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::tetra, "NASTRAN");
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.structure.element_type[0], 10);
    // Positions 12 to 15 lie at z = 1 (top edges), 16 to 19 at z = 0.5 (vertical edges).
    for (int k = 12; k < 20; ++k) {
        const std::int32_t n = out.structure.connectivity[k];
        EXPECT_DOUBLE_EQ(out.structure.z[n - 1], k < 16 ? 1.0 : 0.5) << k;
    }
}

// Two quadrilaterals sharing an edge and a triangle, read as each kind.
TEST(VykgKinds, PlaneElementsBecomeTheTypesOfTheKind) {
    std::string text = card({"GRID", "1", "", "0.", "0.", "0."}) + card({"GRID", "2", "", "1.", "0.", "0."}) +
        card({"GRID", "3", "", "1.", "1.", "0."}) + card({"GRID", "4", "", "0.", "1.", "0."}) +
        card({"GRID", "5", "", "2.", "0.", "0."}) + card({"GRID", "6", "", "2.", "1.", "0."}) +
        card({"GRID", "7", "", "3.", "0.", "0."}) + card({"CQUAD4", "1", "2", "1", "4", "3", "2"}) +  // clockwise
        card({"CQUAD4", "2", "2", "2", "5", "6", "3"}) + card({"CTRIA3", "3", "2", "5", "7", "6"}) +
        card({"PSHELL", "2", "3", "2.5"}) + card({"MAT1", "3", "70000.", "", ".33"}) +
        card({"SPC1", "1", "123456", "1", "4"});
    // Each kind with loads its elements carry: in the plane, or across it with a pressure.
    const std::string in_plane = card({"FORCE", "1", "7", "", "5.", "1.", "0.", "0."});
    const std::string across =
        card({"FORCE", "1", "7", "", "5.", "0.", "0.", "1."}) + card({"PLOAD2", "1", "0.5", "3"});
    // The SPC1 card holds six directions on two grid points, of which those the kind has are kept.
    // Plane stress: 2 * 2 supports and 1 force are 5 lines; plate: 2 * 3 + 1 = 7; shell: 2 * 6 + 1
    // = 13. A support on a missing direction is dropped without a refusal, unlike a load.
    const struct {
        vykg::Kind kind;
        const std::string& loads;
        int quad_type, tria_type, dimension, dofs, force_3d, constraint_lines, surface_rows;
        const char* count_line;
    } rows[] = {
        {vykg::Kind::plane_stress, in_plane, 7, 14, 2, 2, 0, 5, 0, "3 plane stress detected\n"},
        {vykg::Kind::plate, across, 20, 18, 3, 3, 1, 7, 1, "3 plate detected\n"},
        {vykg::Kind::shell, across, 23, 24, 3, 6, 0, 13, 1, "3 shell detected, elements done\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.count_line);
        vykg::ForeignModel m;
        vykg::read_nastran_text(text + r.loads, m);
        const vykg::Conversion out = vykg::convert_model(m, r.kind, "NASTRAN");
        ASSERT_TRUE(out.ok) << out.log;
        const StructureFile& s = out.structure;
        EXPECT_EQ(s.element_type, (std::vector<std::int32_t>{r.quad_type, r.quad_type, r.tria_type}));
        EXPECT_EQ(s.header.dimension, r.dimension);
        EXPECT_EQ(s.header.force_3d_flag, r.force_3d);
        EXPECT_EQ(s.node_dofs[0], r.dofs);
        // 7 corners and 9 edge nodes, the shared edge 2-3 made once.
        EXPECT_EQ(s.node_total(), 16u);
        // Two eight-node quadrilaterals and a six-node triangle: 8 + 8 + 6 = 22 entries. The input
        // has corners only, so the conversion made the mid-side nodes; the edge 5-6 between the
        // second quadrilateral and the triangle is made once as well, or there would be more than
        // 16 nodes.
        EXPECT_EQ(s.connectivity.size(), 22u);
        EXPECT_EQ(s.material_sets.size(), 1u);
        EXPECT_EQ(s.material_sets[0].young, 70000.0);
        EXPECT_EQ(s.material_sets[0].more_value(0), 2.5);  // the thickness
        ASSERT_EQ(out.constraints.blocks.size(), 1u);
        EXPECT_FALSE(out.constraints.blocks[0].has_header);
        EXPECT_EQ(out.constraints.blocks[0].lines.size(), static_cast<std::size_t>(r.constraint_lines));
        EXPECT_EQ(out.surface_loads.blocks[0].rows.size(), static_cast<std::size_t>(r.surface_rows));
        EXPECT_NE(out.log.find(r.count_line), std::string::npos) << out.log;
    }
    // Plane elements run counter-clockwise: the first quadrilateral was turned.
    vykg::ForeignModel m;
    vykg::read_nastran_text(text, m);
    const vykg::Conversion plane = vykg::convert_model(m, vykg::Kind::plane_stress, "NASTRAN");
    // The card says 1, 4, 3, 2. Turning the element keeps its first corner and reverses the
    // others, which gives 1, 2, 3, 4 in the corner positions; the mid-sides behind them are not
    // looked at.
    const std::vector<std::int32_t> first(plane.structure.connectivity.begin(),
                                          plane.structure.connectivity.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

// A grid point held by SPC1 stays held whatever FORCE acts on it: the support carries
// the force, as NASTRAN computes it, and the log names the point and DOF once. Forces on
// a free DOF add up.
TEST(VykgConstraints, AHeldDofTakesNoForceAndTheLogNamesIt) {
    // Grid numbers 10 to 40 differ from the node numbers 1 to 4 of the result on purpose of the
    // checks below: the constraint lines must hold the new numbers, while the log must name the
    // points as the deck does.
    const std::string text = card({"GRID", "10", "", "0.", "0.", "0."}) + card({"GRID", "20", "", "1.", "0.", "0."}) +
        card({"GRID", "30", "", "0.", "1.", "0."}) + card({"GRID", "40", "", "0.", "0.", "1."}) +
        card({"CTETRA", "1", "1", "10", "20", "30", "40"}) + card({"PSOLID", "1", "2"}) +
        card({"MAT1", "2", "2.1+5", "", ".3"}) + card({"SPC1", "1", "123", "10", "20"}) +
        card({"FORCE", "1", "20", "", "4.", "0.", "0.", "-1."}) +
        card({"FORCE", "1", "40", "", "2.", "0.", "0.", "-1."}) +
        card({"FORCE", "1", "40", "", "3.", "0.", "0.", "-1."});
    vykg::ForeignModel m;
    vykg::read_nastran_text(text, m);
    const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::tetra, "NASTRAN");
    ASSERT_TRUE(out.ok) << out.log;
    ASSERT_EQ(out.constraints.blocks.size(), 1u);
    std::vector<ConstraintLine> expected;
    // A constraint line is node, degree of freedom, kind and value, where kind 2 is a displacement
    // and 1 a force. Two held points give six lines of value 0. The force of -4 on grid point 20
    // leaves no line, and the two on grid point 40 become one: -2 - 3 = -5. That makes the 7 lines
    // the log counts.
    for (long node : {1, 2})
        for (int dof = 1; dof <= 3; ++dof) expected.push_back({node, dof, 2, 0.0});
    expected.push_back({4, 3, 1, -5.0});
    EXPECT_EQ(out.constraints.blocks[0].lines, expected);
    EXPECT_NE(out.log.find("node 20, degree of freedom 3: held and loaded, the support takes the load\n"),
              std::string::npos)
        << out.log;
    EXPECT_EQ(out.log.find("node 40, degree"), std::string::npos) << out.log;
    EXPECT_NE(out.log.find("7 Randbedingungen / constraints and forces\n"), std::string::npos) << out.log;
}

// The card runs round the triangle, corner and mid-side in turn, while the structure file takes
// the three corners first and then the mid-sides: 1, 2, 3, 4, 5, 6 becomes 1, 3, 5, 2, 4, 6. Its
// third field names material 5 directly, so the modulus of 1000 is found without a property card.
TEST(VykgKinds, RingTrianglesAlternateCornersAndMidSides) {
    std::string text;
    const double p[6][2] = {{1, 0}, {1.5, 0}, {2, 0}, {1.5, 0.5}, {1, 1}, {1, 0.5}};  // corner, mid, corner, ...
    for (int k = 0; k < 6; ++k) {
        text += card({"GRID", std::to_string(k + 1), "", std::to_string(p[k][0]), std::to_string(p[k][1]), "0."});
    }
    text += card({"CTRIAX6", "1", "5", "1", "2", "3", "4", "5", "6"}) + card({"MAT1", "5", "1000.", "", "0.2"});
    vykg::ForeignModel m;
    vykg::read_nastran_text(text, m);
    const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::torus, "NASTRAN");
    ASSERT_TRUE(out.ok) << out.log;
    EXPECT_EQ(out.structure.element_type[0], 15);
    EXPECT_EQ(out.structure.connectivity, (std::vector<std::int32_t>{1, 3, 5, 2, 4, 6}));
    EXPECT_EQ(out.structure.material_sets[0].young, 1000.0);
    EXPECT_NE(out.log.find("1 Torus entdeckt\n1 torus detected\n"), std::string::npos) << out.log;
}

// What the program judges: the log's count lines, the exit code and the files.
TEST(VykgRefusals, FailedRunsLeaveNoFilesAndSayWhy) {
    // A sound tetrahedron without property or material. It also serves the rows that ask for the
    // wrong kind or the wrong format, where the fault must lie in the switches and not in the
    // deck.
    const std::string tetra_only = card({"GRID", "1", "", "0.", "0.", "0."}) +
        card({"GRID", "2", "", "1.", "0.", "0."}) + card({"GRID", "3", "", "0.", "1.", "0."}) +
        card({"GRID", "4", "", "0.", "0.", "1."}) + card({"CTETRA", "1", "1", "1", "2", "3", "4"}) + "ENDDATA\n";
    const struct {
        const char* name;
        const char* file;  // nullptr: no input file
        std::vector<std::string> args;
        const char* log_holds;
        const char* log_lacks;
    } rows[] = {
        {"no element of the kind",
         "tetra",
         {"-nas", "-shell"},
         "0 Schalen entdeckt, Elemente erledigt\n0 shell detected",
         nullptr},
        {"none of its cards", "garbage", {"-nas", "-tetra"}, "### Keine NASTRAN-Karte gefunden", "Tetraeder entdeckt"},
        {"a COSMOS file read as NASTRAN", "cosmos", {"-nas", "-tetra"}, "###", nullptr},
        {"a NASTRAN file read as COSMOS", "tetra", {"-cos", "-tetra"}, "### Keine COSMOS-Karte gefunden", nullptr},
        {"an element on a missing grid",
         "missing",
         {"-nas", "-tetra"},
         "### Element 1: Knoten 9 fehlt / element 1: node 9 is not defined ###",
         nullptr},
        {"a grid in another coordinate system",
         "cylindrical",
         {"-nas", "-tetra"},
         "### Karte GRID in Zeile 4: die Lage eines Gitterpunkts (CP) im System 2, das nicht definiert ist / card GRID "
         "on line 4: a grid point's position (CP) in system 2, which is not defined ###",
         nullptr},
        {"no input file", nullptr, {"-nas", "-tetra"}, "### vykg.nas nicht lesbar", nullptr},
        {"a COSMOS file with gravity",
         "gravity",
         {"-cos", "-tetra"},
         "### ACEL, Zeile 8: die Beschleunigung (das Eigengewicht) wird nicht uebernommen / ACEL, line 8: the "
         "acceleration (the model's weight) is not carried ###\n",
         "Tetraeder entdeckt"},
        {"a deck cut before ENDDATA",
         "cut",
         {"-nas", "-tetra"},
         "### vykg.nas endet vor ENDDATA, abgeschnitten / cut short before ENDDATA ###\n",
         nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempFolder folder;
        std::string text;
        // A null file name becomes an empty string, which matches none of the kinds below. The
        // text then stays empty, and further down no input file is written.
        const std::string kind = r.file ? r.file : "";
        if (kind == "tetra") text = tetra_only;
        if (kind == "garbage") text = "\x01\x02 this is no model\n%%%\n";
        if (kind == "cosmos") text = "ND,1,0,0,0\nND,2,1,0,0\n";
        if (kind == "gravity")
            text =
                "EGROUP,1,TETRA4\nMPROP,1,EX,210000,NUXY,0.3,DENS,7.85e-9\nND,1,0,0,0\nND,2,1,0,0\nND,3,0,1,0\n"
                "ND,4,0,0,1\nEL,1,VL,1,4,1,2,3,4\nACEL,0,0,-9810\nDND,1,AL,0\n";
        if (kind == "cylindrical") {
            text = tetra_only;
            // Replaces the 16 columns of name and number together with the eight empty ones behind
            // them by 24 other characters. The length of the line stays the same, so the
            // coordinates keep their columns and only the coordinate system of the position
            // changes, from blank to 2.
            text.replace(text.find("GRID    4       "), 16 + 8, "GRID    4       2       ");
        }
        if (kind == "cut") {
            // The block's elements are whole; its constraints and loads behind the cut are lost.
            text = read_text_file(fixture_path("outside/vykg/block_small.nas"));
            // The first "SPC" is where the constraints begin, so the text ends in front of them
            // and has no ENDDATA. Without the refusal this would pass as a complete model that has
            // neither supports nor loads.
            text.resize(text.find("SPC"));
        }
        if (kind == "missing")
            text = card({"GRID", "1", "", "0.", "0.", "0."}) + card({"CTETRA", "1", "1", "1", "9", "1", "1"});
        const std::string input = r.args[0] == "-cos" ? "vykg.cos" : "vykg.nas";
        if (r.file) write_text_file(folder.file(input), text);
        // Outputs of an earlier run must not pass as this run's.
        for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt"})
            write_text_file(folder.file(name), "old\n");
        // The exit code must say that the run failed, the old outputs must be gone, and the log
        // must give the reason; a caller may look at just one of the three.
        EXPECT_EQ(run_vykg(folder.path(), r.args), 1);
        for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt"}) {
            EXPECT_FALSE(fs::exists(folder.file(name))) << name;
        }
        const std::string log = read_text_file(folder.file("vykg.log"));
        EXPECT_NE(log.find(r.log_holds), std::string::npos) << log;
        if (r.log_lacks) {
            EXPECT_EQ(log.find(r.log_lacks), std::string::npos) << log;
        }
    }
}

// One deck with most of the comma form: a comment line, semicolons at the ends, a group, a
// material given by pairs of name and value, and loads by label. Material 1 belongs to group 1
// through the equal number, and AL on a solid element ends up as the three displacements.
TEST(VykgCosmos, TheCommaFormWithGroupsMaterialsConstraintsAndPressures) {
    const std::string text =
        "C* a tetrahedron\n"
        "EGROUP,1,TETRA4,0,0,0,0,0,0,0;\n"
        "MPROP,1,EX,2.1e5,NUXY,0.28;\n"
        "ND,1,0,0,0;\nND,2,1,0,0;\nND,3,0,1,0;\nND,4,0,0,1;\n"
        "EL,1,VL,1,4,1,2,3,4;\n"
        "DND,1,AL,0;\nDND,2,UY,0.5;\nFND,4,FZ,-3;\n"
        "PEL,1,2,1.5;\n"
        "ACTSET,EG,1;\n";
    vykg::ForeignModel m;
    vykg::read_cosmos_text(text, m);
    // ACTSET for a group is kept as an unknown card and does not keep the model from being
    // converted, unlike ACTSET for a local coordinate system, which refuses the file.
    EXPECT_EQ(m.unknown_cards.count("ACTSET"), 1u);
    const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::tetra, "COSMOS");
    ASSERT_TRUE(out.ok) << out.log;
    EXPECT_EQ(out.structure.element_type[0], 17);
    EXPECT_EQ(out.structure.material_sets[0].young, 2.1e5);
    EXPECT_EQ(out.structure.material_sets[0].poisson, 0.28);
    // The label gives the direction: UY is 2 and FZ is 3. The first letter of the card gives the
    // kind, 2 for DND and 1 for FND. Node 1 gets one line for each of the three directions a
    // tetrahedron has.
    const std::vector<ConstraintLine> expected = {
        {1, 1, 2, 0}, {1, 2, 2, 0}, {1, 3, 2, 0}, {2, 2, 2, 0.5}, {4, 3, 1, -3}};
    EXPECT_EQ(out.constraints.blocks[0].lines, expected);
    ASSERT_EQ(out.surface_loads.blocks[0].rows.size(), 1u);
    // Face 2 of the program's numbering (1 here) is the face of corners 0, 1 and 3.
    EXPECT_EQ(out.surface_loads.blocks[0].rows[0].nodes, (std::vector<long>{1, 2, 4}));
    EXPECT_EQ(out.structure.header.surface_load_flag, 1);
    EXPECT_NE(out.log.find("unknown card ACTSET"), std::string::npos);
}

// Plane groups are plane-stress or ring elements as the kind says, shell groups
// plates or shells; neither is taken for the other's kinds.
TEST(VykgCosmos, GroupsBecomeTheTypesOfTheKind) {
    // Both groups hold one element, and their materials differ, 100 and 200. The modulus in the
    // result therefore tells from which group the element was taken, beside its type.
    const std::string text =
        "EGROUP,1,PLANE2D\nEGROUP,2,SHELL3\nMPROP,1,EX,100\nMPROP,2,EX,200\n"
        "ND,1,1,0,0\nND,2,2,0,0\nND,3,2,1,0\nND,4,1,1,0\nND,5,3,0,0\n"
        "EL,1,SF,1,4,1,2,3,4\nEL,2,SF,2,3,2,5,3\n";
    const struct {
        vykg::Kind kind;
        std::vector<std::int32_t> types;
        double young;
    } rows[] = {{vykg::Kind::plane_stress, {7}, 100},
                {vykg::Kind::torus, {8}, 100},
                {vykg::Kind::plate, {18}, 200},
                {vykg::Kind::shell, {24}, 200},
                {vykg::Kind::tetra, {}, 0}};
    for (const auto& r : rows) {
        vykg::ForeignModel m;
        vykg::read_cosmos_text(text, m);
        const vykg::Conversion out = vykg::convert_model(m, r.kind, "COSMOS");
        SCOPED_TRACE(out.log);
        // The solid kind finds no element in either group, and a conversion without elements must
        // fail; its expected modulus of 0 is never compared.
        EXPECT_EQ(out.ok, !r.types.empty());
        EXPECT_EQ(out.structure.element_type, r.types);
        if (!r.types.empty()) {
            EXPECT_EQ(out.structure.material_sets[0].young, r.young);
        }
    }
}

// A number no long holds, or one a double no longer holds exactly, is no number:
// the card is a fault named in the log and the rest of the file still reads.
TEST(VykgCosmos, NumbersTooLargeForACardMakeItAFault) {
    // A 64-bit long ends near 9.22e18, so 1e19 and 4e20 do not fit. 9007199254740993 would fit,
    // but it is 2 to the power 53 plus 1 and as a double becomes ...992: taken over, it would name
    // another node without a word.
    const struct {
        const char* card;
        const char* fault;
    } rows[] = {{"ND,8.88889e30,0,0,0", "ND 8.88889e30: no node number or coordinates"},
                {"ND,-1e300,0,0,0", "ND -1e300: no node number or coordinates"},
                {"ND,9007199254740993,0,0,0", "ND 9007199254740993: no node number or coordinates"},
                {"EL,1,VL,1,4,1,2,3,1e19", "EL 1: a node is no number"},
                {"EL,1,VL,1e25,4,1,2,3,4", "EL 1: no element number, group or nodes"},
                {"PEL,1,4e20,1.5", "PEL 1: no element, face or pressure"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.card);
        vykg::ForeignModel m;
        // The bad card stands between two sound ones. That node 2 is there afterwards shows that
        // reading went on behind the fault.
        vykg::read_cosmos_text(std::string("EGROUP,1,TETRA4\nND,1,0,0,0\n") + r.card + "\nND,2,1,0,0\n", m);
        EXPECT_EQ(m.faults, (std::vector<std::string>{r.fault}));
        EXPECT_EQ(m.node_id, (std::vector<long>{1, 2}));
    }
}

// A constraint, force or pressure card with a last number and a step loads every
// node (element) of that step up to the last that the file has, its further labels
// with the same value; a range that is no range or loads nothing refuses the file.
TEST(VykgCosmos, RangesTakeEveryNodeAndElementOfTheirStep) {
    using Load = std::tuple<long, int, int, double>;  // node, DOF, kind, value
    // Loads are compared in order: node by node up the range and, within a node, label by label.
    // With step 3 from node 2 the range to 8 and the one to 9 both give 2, 5, 8, since the last
    // number is a limit that need not be hit. A range whose last number lies below its first, as 5
    // to 2, is refused.
    const struct {
        const char* card;
        std::vector<Load> loads;
        std::vector<long> pressed;  // elements
        const char* refused;
    } rows[] = {
        {"FND,2,FZ,-1,8,3", {{2, 3, 1, -1}, {5, 3, 1, -1}, {8, 3, 1, -1}}, {}, nullptr},
        {"FND,2,FZ,-1,9,3", {{2, 3, 1, -1}, {5, 3, 1, -1}, {8, 3, 1, -1}}, {}, nullptr},
        {"DND,1,UX,0.5,9,4,UY",
         {{1, 1, 2, 0.5}, {1, 2, 2, 0.5}, {5, 1, 2, 0.5}, {5, 2, 2, 0.5}, {9, 1, 2, 0.5}, {9, 2, 2, 0.5}},
         {},
         nullptr},
        // No node 7; an empty step is 1.
        {"DND,5,UZ,0,9", {{5, 3, 2, 0}, {6, 3, 2, 0}, {8, 3, 2, 0}, {9, 3, 2, 0}}, {}, nullptr},
        {"DND,6,AL,0,8,2",
         {{6, 1, 2, 0},
          {6, 2, 2, 0},
          {6, 3, 2, 0},
          {6, 4, 2, 0},
          {6, 5, 2, 0},
          {6, 6, 2, 0},
          {8, 1, 2, 0},
          {8, 2, 2, 0},
          {8, 3, 2, 0},
          {8, 4, 2, 0},
          {8, 5, 2, 0},
          {8, 6, 2, 0}},
         {},
         nullptr},
        {"FND,3,FX,2,3,1", {{3, 1, 1, 2}}, {}, nullptr},
        {"PEL,1,2,1.5,5,2", {}, {1, 3, 5}, nullptr},
        {"FND,5,FZ,1,2,1", {}, {}, "FND, line 9: a range without a valid last number or step"},
        // Fields at their default written as 0: a step 0 is 1, a last number 0 no range.
        {"FND,5,FZ,1,9,0", {{5, 3, 1, 1}, {6, 3, 1, 1}, {8, 3, 1, 1}, {9, 3, 1, 1}}, {}, nullptr},
        {"DND,3,UY,0,0,0,0", {{3, 2, 2, 0}}, {}, nullptr},
        {"FND,5,FZ,1,9,-2", {}, {}, "FND, line 9: a range without a valid last number or step"},
        {"FND,20,FZ,1,30,2", {}, {}, "FND, line 9: no node in the range 20 - 30"},
        {"PEL,6,2,1.5,9,1", {}, {}, "PEL, line 9: no element in the range 6 - 9"},
        {"PEL,1,2,1.5,3,1,7", {}, {}, "PEL, line 9: fields after the step are not read"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.card);
        vykg::ForeignModel m;
        vykg::read_cosmos_text(std::string("EGROUP,1,TETRA4\nND,1,0,0,0\nND,2,1,0,0\nND,3,0,1,0\nND,4,0,0,1\n") +
                                   "ND,5,1,1,1\nND,6,2,1,1\nND,8,3,1,1\n" + r.card +
                                   "\nND,9,4,1,1\nEL,1,VL,1,4,1,2,3,4\nEL,2,VL,1,4,1,2,3,4\n"
                                   "EL,3,VL,1,4,1,2,3,4\nEL,5,VL,1,4,1,2,3,4\n",
                               m);
        std::vector<Load> loads;
        for (const vykg::ForeignLoad& l : m.loads) loads.emplace_back(l.node, l.dof, l.kind, l.value);
        EXPECT_EQ(loads, r.loads);
        std::vector<long> pressed;
        for (const vykg::ForeignPressure& p : m.pressures) {
            pressed.push_back(p.element);
            EXPECT_EQ(p.face_number, 2);
            EXPECT_EQ(p.value, 1.5);
        }
        EXPECT_EQ(pressed, r.pressed);
        if (r.refused) {
            ASSERT_EQ(m.refused_lines.size(), 1u);
            EXPECT_NE(m.refused_lines[0].find(r.refused), std::string::npos) << m.refused_lines[0];
        } else {
            // gtest evaluates the streamed part only when the check fails, so the first entry is
            // not touched while the list is empty.
            EXPECT_TRUE(m.refused_lines.empty()) << m.refused_lines[0];
        }
    }
}

// What would change the loads, the supports, the geometry or the material and does
// not come over refuses the file, naming the card and its line in both languages;
// what leaves the physics as it is passes.
TEST(VykgCosmos, CardsThatChangeThePhysicsRefuseTheFileByLine) {
    const std::string steel = "MPROP,1,EX,210000,NUXY,0.3\n";
    // A row without a text must be imported with no "###" in its log. Among these are a moment and
    // a rotation of 0 on a solid, which change nothing, and a material given in full that is
    // isotropic after all: its GXY equals 210000 / (2 * 1.3) = 80769.23.
    const struct {
        const char* name;
        std::string material;
        std::string cards;  // from line 8 on
        const char* said;   // nullptr: imported
    } rows[] = {
        {"gravity", steel, "ACEL,0,0,-9.81\n",
         "### ACEL, Zeile 8: die Beschleunigung (das Eigengewicht) wird nicht uebernommen / ACEL, line 8: the "
         "acceleration (the model's weight) is not carried ###\n"},
        {"coupled DOF", steel, "CPDOF,1,UX,2,1,2\n", "CPDOF, line 8: coupled degrees of freedom are not carried"},
        {"temperatures", steel, "TEMP,1,100\n", "TEMP, line 8: temperatures are not carried"},
        {"forces on a surface", steel, "FSF,1,FZ,5\n", "FSF, line 8: forces on surfaces are not carried"},
        {"local nodes", steel, "ACTSET,CS,1\n", "ACTSET, line 8: nodes in a local coordinate system are not read"},
        {"anisotropic", steel, "MPROP,1,EY,1000\n",
         "MPROP 1, line 8: EY makes the material anisotropic, which is not carried"},
        {"beams", steel, "EGROUP,2,BEAM3D\nEL,2,CR,2,2,1,2\nEL,3,CR,2,2,2,3\n",
         "EGROUP 2 BEAM3D, line 8: 2 elements of this kind are not read"},
        {"group undefined", steel, "EL,2,VL,7,4,1,2,3,4\nEL,3,VL,7,4,1,2,3,4\n",
         "EL 2, line 8: group 7 is not defined before it (2 elements)"},
        {"no material", "", "",
         "### Gruppe 1: kein Material, MPROP,1,EX fehlt (1 Elemente) / group 1: no material, MPROP,1,EX is missing "
         "(1 elements) ###\n"},
        {"no modulus", "MPROP,1,NUXY,0.3\n", "", "group 1: no material, MPROP,1,EX is missing"},
        {"modulus 0", "MPROP,1,EX,0,NUXY,0.3\n", "", "MPROP, line 1: EX must be above 0"},
        {"a support without its value", steel, "DND,2,UX\n",
         "DND, Zeile 8: Karte nicht lesbar / DND, line 8: the card cannot be read (no node, label or value)"},
        {"a force of no direction", steel, "FND,2,AL,5\n", "FND, line 8: the card cannot be read (an unknown label)"},
        // A file damaged throughout is not listed line by line.
        {"many", steel,
         [] {
             std::string cards;
             for (int k = 0; k < 25; ++k) cards += "TEMP,1,100\n";
             return cards;
         }(),
         "### TEMP, Zeile 27: Temperaturen werden nicht uebernommen / TEMP, line 27: temperatures are not carried "
         "###\n### und 5 weitere / and 5 more ###\n"},
        {"a moment on a solid", steel, "FND,2,MX,10\n",
         "### Knoten 2, Freiheitsgrad 4: Last 10, die Elemente dieser Art haben ihn nicht / node 2, degree of freedom "
         "4: load 10, the solid elements do not have it ###\n"},
        {"a load on no node", steel, "FND,99,FX,1\n", "there is no node 99, degree of freedom 1"},
        {"a pressure on no element", steel, "PEL,9,1,1.5\n", "pressure on element 9: there is no such element"},
        {"a pressure on no face", steel, "PEL,1,7,1.5\n", "pressure 1.5 on element 1: face not found"},
        {"a held rotation", steel, "DND,2,RX,0\nFND,3,MZ,0\n", nullptr},
        {"no acceleration", steel, "ACEL,0,0,0\n", nullptr},
        {"global nodes", steel, "ACTSET,CS,0\nACTSET,EG,1\n", nullptr},
        {"isotropic given in full", steel, "MPROP,1,EY,210000,NUYZ,0.3,GXY,80769.23076923077\n", nullptr},
        {"a group without elements", steel, "EGROUP,2,BEAM3D\n", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        vykg::ForeignModel m;
        vykg::read_cosmos_text(r.material + "EGROUP,1,TETRA4\nND,1,0,0,0\nND,2,1,0,0\nND,3,0,1,0\nND,4,0,0,1\n" +
                                   "EL,1,VL,1,4,1,2,3,4\n" + (r.material.empty() ? "\n" : "") + r.cards +
                                   "DND,1,AL,0\n",
                               m);
        const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::tetra, "COSMOS");
        EXPECT_EQ(out.ok, r.said == nullptr) << out.log;
        if (r.said) {
            EXPECT_NE(out.log.find(r.said), std::string::npos) << out.log;
            EXPECT_NE(out.log.find("### COSMOS-Datei nicht importiert / COSMOS file not imported ###"),
                      std::string::npos)
                << out.log;
        } else {
            EXPECT_EQ(out.log.find("###"), std::string::npos) << out.log;
        }
    }
}

// Goes through the program and the written file instead of the library, and so covers the COSMOS
// switch together with the shell count. The thickness comes from the last value of the RCONST
// card, 0.2, and must arrive as the first extra value of the material set.
TEST(VykgCosmos, ShellsAreCountedUnderElementsDone) {
    const std::string text =
        "EGROUP,3,SHELL4\nMPROP,3,EX,1000\nRCONST,3,1,1,1,0.2\n"
        "ND,1,0,0,0\nND,2,1,0,0\nND,3,1,1,0\nND,4,0,1,0\nEL,7,SF,3,4,1,2,3,4\n";
    TempFolder folder;
    write_text_file(folder.file("vykg.cos"), text);
    ASSERT_EQ(run_vykg(folder.path(), {"-cos", "-shell"}), 0) << read_text_file(folder.file("vykg.log"));
    const std::string log = read_text_file(folder.file("vykg.log"));
    EXPECT_NE(log.find("1 Schalen entdeckt, Elemente erledigt\n"), std::string::npos) << log;
    EXPECT_NE(log.find("1 shell detected, elements done\n"), std::string::npos) << log;
    const StructureFile s = read_structure(folder.file("vyki1.txt"));
    EXPECT_EQ(s.element_type, (std::vector<std::int32_t>{23}));
    EXPECT_EQ(s.material_sets[0].more_value(0), 0.2);
}

// Element and property numbers beyond 32 bits (large field gives 16 digits) and
// elements of differing node counts keep their values, also when the first
// elements were small ones held compactly.
TEST(NastranLargeFiles, NumbersBeyond32BitsAndMixedNodeCountsAreKept) {
    std::string text = "BEGIN BULK\n";
    for (int i = 1; i <= 10; ++i) text += card({"GRID", std::to_string(i), "", std::to_string(i), "0.", "0."});
    text += card({"CTETRA", "1", "5", "1", "2", "3", "4"});
    // Ten nodes behind an element of four: from here on the model cannot find an element's nodes
    // by one common count and needs the start positions.
    text += card({"CTETRA", "2", "5", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    char line[160];
    // In large field a star follows the name, fields are 16 columns wide and four stand on a line,
    // so the last two nodes go to a continuation that opens with a star. Both numbers lie above
    // 2147483647, the most a signed 32-bit number holds.
    std::snprintf(line, sizeof line, "CTETRA* %-16s%-16s%-16s%-16s\n*       %-16s%-16s\n", "3000000001", "4000000002",
                  "1", "2", "3", "4");
    text += line;
    // Fails, and so turns the sign of the element before it, which has its number.
    std::snprintf(line, sizeof line, "CTRIAX6*%-16s%-16s%-16s%-16s\n", "3000000001", "7", "1", "x");
    text += line;
    text += card({"CTETRA", "4", "6", "1", "2", "3", "4"});
    vykg::ForeignModel m;
    vykg::read_nastran_text(text, m);
    ASSERT_EQ(m.element_total(), 4u) << (m.faults.empty() ? "" : m.faults[0]);
    EXPECT_EQ(m.element_id[0], 1);
    EXPECT_EQ(m.element_id[2], 3000000001L);
    EXPECT_EQ(m.element_property[2], -4000000002L);
    EXPECT_EQ(m.element_id[3], 4);
    EXPECT_EQ(m.element_property[3], 6);
    const int counts[] = {4, 10, 4, 4};
    for (std::size_t e = 0; e < 4; ++e) EXPECT_EQ(m.node_count_of(e), counts[e]) << e;
    // 4 + 10 + 4 + 4 = 22 nodes. The last element therefore starts at position 18, where its first
    // node, 1, must stand.
    EXPECT_EQ(m.element_nodes.size(), 22u);
    EXPECT_EQ(m.element_nodes[m.element_start[3]], 1);
}

// A number too long for any card is a fault named with its card; the cards beside it
// are read.
TEST(NastranLargeFiles, OverlongNumbersAreFaultsOfTheirCard) {
    // Nineteen nines are about 1e19 and exceed a 64-bit long, as the grid number of thirty digits
    // does. Neither may wrap round to some other number that happens to exist.
    const struct {
        const char* bad;
        const char* fault;
    } rows[] = {
        // Free fields: a small field holds no number this long.
        {"GRID,123456789012345678901234567890,,0.,0.,0.\n", "no grid number"},
        {"SPC1,1,123,1,THRU,9999999999999999999\n", "a THRU range without its ends"},
        {"PLOAD2,2.5,1,THRU,9999999999999999999\n", "a THRU range without its ends"},
    };
    for (const auto& r : rows) {
        std::string text = "BEGIN BULK\n";
        for (int i = 1; i <= 4; ++i) text += card({"GRID", std::to_string(i), "", std::to_string(i), "0.", "0."});
        text += r.bad;
        text += card({"CTETRA", "1", "5", "1", "2", "3", "4"});
        text += card({"SPC1", "1", "123", "1", "THRU", "3"});
        vykg::ForeignModel m;
        vykg::read_nastran_text(text, m);
        // Besides the fault itself, the counts below show that the element and the sound range
        // behind the bad card were read, and that the bad range loaded nothing.
        ASSERT_EQ(m.faults.size(), 1u) << r.bad;
        EXPECT_NE(m.faults[0].find(r.fault), std::string::npos) << r.bad << m.faults[0];
        EXPECT_EQ(m.element_total(), 1u) << r.bad;
        EXPECT_EQ(m.loads.size(), 9u) << r.bad;  // the good range: three grid points, three directions each
    }
}

// A THRU range may reach far past the numbers a model has (up to the largest a field
// holds): it loads the grid points and elements that are there, as if they had been
// named one by one, without spelling out the numbers that are not.
TEST(NastranLargeFiles, LongRangesTakeTheNumbersTheModelHas) {
    // Grid points 1 to 4 and 2000, elements 1, 1500 and 5000: wide gaps, so that a range covers
    // many numbers that do not exist. The range 2 to 99999999999, for instance, must load 2, 3, 4
    // and 2000 and nothing else.
    std::string model = "BEGIN BULK\nPSHELL,1,7,.5\nMAT1,7,210000.,,.3\n";
    for (int i = 1; i <= 4; ++i) model += "GRID," + std::to_string(i) + ",," + std::to_string(i) + ".,0.,0.\n";
    model += "GRID,2000,,0.,1.,0.\nCTRIA3,1,1,1,2,3\nCTRIA3,1500,1,2,3,4\nCTRIA3,5000,1,3,4,2000\n";
    const struct {
        const char* range;
        const char* named;
    } rows[] = {
        {"SPC1,1,345,1,THRU,3000\n", "SPC1,1,345,1,2,3,4,2000\n"},
        {"SPC1,1,345,2,THRU,99999999999\n", "SPC1,1,345,2,3,4,2000\n"},
        {"PLOAD2,1.5,1,THRU,6000\n", "PLOAD2,1.5,1,1500,5000\n"},
        {"PLOAD4,1,1,2.5,,,,THRU,99999999999\n", "PLOAD4,1,1,2.5\nPLOAD4,1,1500,2.5\nPLOAD4,1,5000,2.5\n"},
    };
    for (const auto& r : rows) {
        vykg::ForeignModel by_range, by_name;
        vykg::read_nastran_text(model + r.range + "ENDDATA\n", by_range);
        vykg::read_nastran_text(model + r.named + "ENDDATA\n", by_name);
        EXPECT_TRUE(by_range.faults.empty()) << r.range << by_range.faults[0];
        // Ranges put aside during reading must be resolved by the time the reader returns; one
        // left over here would be missing from the loads.
        EXPECT_TRUE(by_range.long_ranges.empty()) << r.range;
        const vykg::Conversion a = vykg::convert_model(by_range, vykg::Kind::plate, "NASTRAN");
        const vykg::Conversion b = vykg::convert_model(by_name, vykg::Kind::plate, "NASTRAN");
        ASSERT_TRUE(a.ok) << a.log;
        ASSERT_TRUE(b.ok) << b.log;
        EXPECT_EQ(a.constraints.blocks[0].lines, b.constraints.blocks[0].lines) << r.range;
        const auto& ra = a.surface_loads.blocks[0].rows;
        const auto& rb = b.surface_loads.blocks[0].rows;
        ASSERT_EQ(ra.size(), rb.size()) << r.range;
        for (std::size_t k = 0; k < ra.size(); ++k) {
            EXPECT_EQ(ra[k].element, rb[k].element) << r.range;
            EXPECT_EQ(ra[k].nodes, rb[k].nodes) << r.range;
        }
        // Two empty results would be equal as well. This makes sure that the range loaded
        // something, supports or pressures.
        EXPECT_FALSE(a.constraints.blocks[0].lines.empty() && ra.empty()) << r.range;
    }
}

// A large file is read in parts side by side: what it gives must be what one pass
// over its text gives, with cards of every layout, continuations, comments,
// properties and materials given again later, ring triangles that fail beside the
// element before them, loads, pressures, faults and unknown cards spread over it.
TEST(NastranLargeFiles, ThePartsReadSideBySideGiveWhatOnePassGives) {
    std::ostringstream text;
    text << "SOL 101\nCEND\nBEGIN BULK\n";
    unsigned seed = 12345;
    // A small generator of its own makes the same deck on every platform with a 32-bit unsigned,
    // where the multiplication wraps round in a defined way. The lowest eight bits are shifted out
    // because in such a generator they repeat after short periods.
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const int grids = 40000;
    for (int i = 1; i <= grids; ++i) {
        // One grid point in ten is in free field, one in ten in large field with a continuation,
        // and the others are in small field, so the layouts change from line to line throughout
        // the file.
        if (i % 10 == 0) {
            text << "GRID," << i << ",," << i * 0.5 << "," << i * 0.25 << "," << -0.125 * i << "\n";
        } else if (i % 10 == 1) {
            char line[120];
            std::snprintf(line, sizeof line, "GRID*   %-16d%-16s%-16g%-16g\n*       %-16g\n", i, "", i * 0.5, 1.5, 2.5);
            text << line;
        } else {
            text << card(
                {"GRID", std::to_string(i), "", std::to_string(i % 97) + ".5", "1.-3", std::to_string(i % 13)});
        }
    }
    long element = 0;
    // Cards are added until the text reaches 20 MiB. The size matters: a short deck would not show
    // whether reading in parts agrees with reading in one pass.
    while (text.tellp() < std::streampos(20 << 20)) {
        const std::string id = std::to_string(++element);
        std::vector<std::string> n;
        // Node numbers lie between 1 and 40000, so they name grid points the deck has.
        for (int k = 0; k < 10; ++k) n.push_back(std::to_string(1 + next(grids)));
        switch (next(12)) {
        case 0: text << card({"CTETRA", id, "1", n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9]}); break;
        case 1:
            text << card({"CHEXA", id, "2", n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]}) << "$ a comment\n\n";
            break;
        case 2: text << "CTETRA," << id << ",1," << n[0] << "," << n[1] << "," << n[2] << "," << n[3] << "\n"; break;
        case 3: text << card({"CTRIAX6", id, "3", n[0], n[1], n[2], n[3], n[4], n[5]}); break;
        // A ring triangle that fails at "x" and carries the number of the round before it. Such a
        // card acts on the element before it, which may lie in the part read by another reader, so
        // joining the parts has to carry this effect across the border.
        case 4: text << card({"CTRIAX6", std::to_string(element - 1), "3", n[0], "x"}); break;
        // Property 2 is given again and again, with one of two materials and with or without a
        // thickness. What it is in the end depends on the order of the cards, so parts joined in
        // the wrong order would give another property. The materials of the next case do the same.
        case 5: text << card({"PSHELL", "2", std::to_string(7 + next(2)), next(2) ? ".5" : ""}); break;
        case 6:
            text << card({"MAT1", std::to_string(7 + next(2)), std::to_string(1000 + next(9)) + ".", "", ".3"});
            break;
        case 7: text << card({"PLOAD4", "1", n[0], "2.5", "", "", "", n[1], n[2]}); break;
        case 8:
            // The range can reach past the last grid point: from 40000 it runs to 40003 and finds
            // one point. The force behind it mixes loads named singly with those from a range,
            // whose mark is compared below.
            text << card({"SPC1", "1", "123", n[0], "THRU", std::to_string(std::stol(n[0]) + 3)})
                 << card({"FORCE", "1", n[2], "", "10.", "1.", "0.", "0."});
            break;
        case 9: text << card({"CBAR", id}) << card({"PSOLID", "1", std::to_string(7 + next(2))}); break;
        default: text << card({"ctetra", id, "1", n[0], n[1], n[2], n[3]}); break;
        }
    }
    // A card behind ENDDATA, with the number of a grid point that exists. Both ways of reading
    // must treat it alike.
    text << "ENDDATA\n" << card({"GRID", "1"});
    TempFolder folder;
    write_text_file(folder.file("vykg.nas"), text.str());
    vykg::ForeignModel parts, whole;
    ASSERT_TRUE(vykg::read_nastran_file(folder.file("vykg.nas"), parts));
    vykg::read_nastran_text(text.str(), whole);
    EXPECT_TRUE(parts.ended);
    EXPECT_TRUE(whole.ended);
    ASSERT_EQ(parts.node_id, whole.node_id);
    EXPECT_EQ(parts.x, whole.x);
    EXPECT_EQ(parts.y, whole.y);
    EXPECT_EQ(parts.z, whole.z);
    ASSERT_EQ(parts.element_total(), whole.element_total());
    EXPECT_GT(whole.element_total(), 100000u);
    // ASSERT stops at the first element that differs, which keeps one early shift from giving a
    // hundred thousand messages. Starts are compared at e + 1, the end of an element, because the
    // column has one entry more than there are elements.
    for (std::size_t e = 0; e < whole.element_total(); ++e) {
        ASSERT_EQ(parts.element_id[e], whole.element_id[e]) << e;
        ASSERT_EQ(parts.element_shape[e], whole.element_shape[e]) << e;
        ASSERT_EQ(parts.element_property[e], whole.element_property[e]) << e;
        ASSERT_EQ(parts.element_start[e + 1], whole.element_start[e + 1]) << e;
    }
    EXPECT_EQ(parts.element_nodes, whole.element_nodes);
    ASSERT_EQ(parts.properties.size(), whole.properties.size());
    // The subscript on the map adds an empty entry for a number it lacks, so the equal sizes have
    // to be asserted before this loop. A missing property then shows as one with default values.
    for (const auto& [id, p] : whole.properties) {
        EXPECT_EQ(parts.properties[id].material, p.material) << id;
        EXPECT_EQ(parts.properties[id].thickness, p.thickness) << id;
    }
    ASSERT_EQ(parts.materials.size(), whole.materials.size());
    for (const auto& [id, m] : whole.materials) {
        EXPECT_EQ(parts.materials[id].young, m.young) << id;
        EXPECT_EQ(parts.materials[id].poisson, m.poisson) << id;
    }
    ASSERT_EQ(parts.loads.size(), whole.loads.size());
    for (std::size_t k = 0; k < whole.loads.size(); ++k) {
        EXPECT_EQ(parts.loads[k].node, whole.loads[k].node);
        EXPECT_EQ(parts.loads[k].dof, whole.loads[k].dof);
        EXPECT_EQ(parts.loads[k].value, whole.loads[k].value);
        EXPECT_EQ(parts.loads[k].from_range, whole.loads[k].from_range);
    }
    ASSERT_EQ(parts.pressures.size(), whole.pressures.size());
    for (std::size_t k = 0; k < whole.pressures.size(); ++k) {
        EXPECT_EQ(parts.pressures[k].element, whole.pressures[k].element);
        EXPECT_EQ(parts.pressures[k].face_node_a, whole.pressures[k].face_node_a);
    }
    EXPECT_EQ(parts.known_cards, whole.known_cards);
    EXPECT_EQ(parts.unknown_cards, whole.unknown_cards);
    EXPECT_EQ(parts.faults, whole.faults);
    // And what one pass converts, written as the program writes it.
    const vykg::Conversion a = vykg::convert_model(parts, vykg::Kind::torus, "NASTRAN");
    const vykg::Conversion b = vykg::convert_model(whole, vykg::Kind::torus, "NASTRAN");
    // The deck holds beams and random elements, so the conversion is not required to succeed; both
    // models must lead to the same log and the same structure.
    EXPECT_EQ(a.log, b.log);
    EXPECT_TRUE(a.structure == b.structure);
    // Cut before "ENDDATA", no part meets it.
    std::string cut = text.str();
    // The first "ENDDATA" is the end of the bulk data, so the card behind it goes too. The
    // elements must still be complete, with the missing end reported through the flag and not by a
    // failed read.
    cut.resize(cut.find("ENDDATA"));
    write_text_file(folder.file("vykg.nas"), cut);
    vykg::ForeignModel cut_parts;
    ASSERT_TRUE(vykg::read_nastran_file(folder.file("vykg.nas"), cut_parts));
    EXPECT_FALSE(cut_parts.ended);
    EXPECT_EQ(cut_parts.element_total(), whole.element_total());
}

}  // namespace

namespace {

// The loads and supports of a model as "grid dof kind value" lines, sorted.
std::multiset<std::string> conditions_of(const vykg::ForeignModel& m) {
    std::multiset<std::string> out;
    for (const vykg::ForeignLoad& l : m.loads) {
        std::ostringstream line;
        line << l.node << " " << l.dof << " " << l.kind << " " << l.value;
        out.insert(line.str());
    }
    return out;
}

// What the case control selects, read from a text and from a file alike: the sets
// applied, the cards of the others named once in the log, and a selection or a
// system that names nothing refused with its line.
TEST(NastranCaseControl, AppliesTheSelectedSetsAndNamesTheOthersOnce) {
    // The LOAD card combines sets: an overall factor of 2, then 1.5 for set 1 and -1 for set 2.
    // The force of 1 becomes 2 * 1.5 * 1 = 3, and the two of 5 become 2 * -1 * 5 = -10.
    const std::string bulk =
        "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nSPC1,1,123,1\nSPC1,2,3,2\n"
        "FORCE,1,2,,1.,1.,0.,0.\nFORCE,2,2,,5.,0.,1.,0.\nFORCE,2,2,,5.,0.,0.,1.\n"
        "LOAD,10,2.,1.5,1,-1.,2\n";
    // In the row with two subcases SPC = 2 stands above both and so holds for the first, while the
    // selections under SUBCASE 4 have no effect. A set left aside is noted once with the number of
    // its cards, two for FORCE set 2. A refusal names what was selected and its line: LOAD = 5 is
    // the third line.
    const struct {
        const char* name;
        std::string control;
        std::multiset<std::string> conditions;
        std::vector<std::string> notes;
        std::string refusal;  // card and line
    } rows[] = {
        {"no case control: every set, as ever",
         "",
         {"1 1 2 0", "1 2 2 0", "1 3 2 0", "2 3 2 0", "2 1 1 1", "2 2 1 5", "2 3 1 5"},
         {"Keine Fallsteuerung (SPC =, LOAD =): alle Saetze je einmal angewandt, LOAD-Karten nicht / no case control "
          "(SPC =, LOAD =): every set applied once, LOAD cards not"},
         ""},
        {"one set of each",
         "CEND\nSUBCASE 1\nSPC = 1\nLOAD = 1\n",
         {"1 1 2 0", "1 2 2 0", "1 3 2 0", "2 1 1 1"},
         {"Fallsteuerung / case control: SUBCASE 1, SPC = 1, LOAD = 1",
          "Karte FORCE, Satz 2: nicht gewaehlt, nicht angewandt (2) / card FORCE, set 2: not selected, not applied (2)",
          "Karte SPC1, Satz 2: nicht gewaehlt, nicht angewandt (1) / card SPC1, set 2: not selected, not applied (1)",
          "Karte LOAD, Satz 10: nicht gewaehlt, nicht angewandt / card LOAD, set 10: not selected, not applied"},
         ""},
        {"a combination, the first of two subcases",
         "CEND\nSPC=2\nSUBCASE 3\nLOAD=10 $ combined\nSUBCASE 4\nLOAD = 1\nSPC = 1\n",
         {"2 3 2 0", "2 1 1 3", "2 2 1 -10", "2 3 1 -10"},
         {"Fallsteuerung / case control: SUBCASE 3, SPC = 2, LOAD = 10",
          "2 Unterfaelle, nur der erste (SUBCASE 3) uebernommen / 2 subcases, only the first (SUBCASE 3) imported",
          "Karte SPC1, Satz 1: nicht gewaehlt, nicht angewandt (1) / card SPC1, set 1: not selected, not applied (1)"},
         ""},
        {"a load set that no card gives", "CEND\nSPC = 1\n  LOAD = 5\n", {}, {}, "LOAD = 5 3"},
        {"a force in a system no card gives", "", {}, {}, "FORCE 9"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Without a case control the text starts straight with the bulk data and has no BEGIN BULK
        // line, which the reader must accept as well.
        std::string text = r.control + (r.control.empty() ? "" : "BEGIN BULK\n") + bulk;
        if (r.refusal == "FORCE 9") text += "FORCE,1,1,9,1.,1.,0.,0.\n";
        text += "ENDDATA\n";
        TempFolder folder;
        write_text_file(folder.file("vykg.nas"), text);
        vykg::ForeignModel from_text, from_file;
        vykg::read_nastran_text(text, from_text);
        ASSERT_TRUE(vykg::read_nastran_file(folder.file("vykg.nas"), from_file));
        for (const vykg::ForeignModel* m : {&from_text, &from_file}) {
            if (!r.refusal.empty()) {
                ASSERT_EQ(m->refusals.size(), 1u);
                EXPECT_EQ(m->refusals[0].card + " " + std::to_string(m->refusals[0].line), r.refusal);
                // For a refused model neither the loads nor the notes are compared; what they hold
                // then is left open.
                continue;
            }
            EXPECT_TRUE(m->refusals.empty());
            EXPECT_EQ(conditions_of(*m), r.conditions);
            EXPECT_EQ(m->notes, r.notes);
        }
    }
}

// A card that changes the answer and that the project cannot hold refuses the file,
// by card and line, where it applies: a load or temperature of the selected set
// (every set without a case control), the selected multi-point constraints, and
// always a rigid element, beam or mass. A card of a set left aside is no reason.
TEST(NastranCaseControl, CardsThatCannotBeCarriedRefuseTheFileWhereTheyApply) {
    const std::string bulk =
        "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\nCTETRA,1,1,1,2,3,4\n"
        "PSOLID,1,1\nMAT1,1,210000.,,.3\nSPC1,1,123,1,2,3\nFORCE,1,4,,1.,0.,0.,1.\n";
    // The same card appears with and without being selected. GRAV of set 1 refuses the file when
    // LOAD = 1 is chosen, and of set 2 does not; temperatures and multi-point constraints need a
    // selection of their own once there is a case control. A PLOAD4 passes with one pressure, and
    // is refused with differing corner values or a direction of its own.
    const struct {
        const char* name;
        const char* control;
        const char* card;
        std::string refusal;  // card and line, or empty for an import
    } rows[] = {
        {"gravity without a case control", "", "GRAV,1,,9.81,0.,0.,-1.\n", "GRAV 10"},
        {"gravity of the selected set", "CEND\nSPC = 1\nLOAD = 1\n", "GRAV,1,,9.81,0.,0.,-1.\n", "GRAV 14"},
        {"gravity of a set left aside", "CEND\nSPC = 1\nLOAD = 1\n", "GRAV,2,,9.81,0.,0.,-1.\n", ""},
        {"a follower force", "", "FORCE1,1,4,1.,1,2\n", "FORCE1 10"},
        {"temperatures without a case control", "", "TEMP,1,4,100.\n", "TEMP 10"},
        {"temperatures of the selected set", "CEND\nLOAD = 1\nTEMPERATURE(LOAD) = 3\n", "TEMP,3,4,100.\n", "TEMP 14"},
        {"temperatures nobody selects", "CEND\nLOAD = 1\n", "TEMP,3,4,100.\n", ""},
        {"multi-point constraints selected", "CEND\nMPC = 2\nLOAD = 1\n", "MPC,2,4,3,1.,3,3,-1.\n", "MPC 14"},
        {"multi-point constraints nobody selects", "CEND\nLOAD = 1\n", "MPC,2,4,3,1.,3,3,-1.\n", ""},
        {"a rigid element", "CEND\nLOAD = 1\n", "RBE2,5,4,123,3\n", "RBE2 13"},
        {"a beam", "", "CBAR,7,2,2,4,0.,0.,1.\n", "CBAR 10"},
        {"a concentrated mass", "", "CONM2,8,4,,2.5\n", "CONM2 10"},
        {"a pressure that varies over the face", "", "PLOAD4,1,1,2.,3.,2.,2.\n", "PLOAD4 10"},
        {"a pressure of its own direction", "", "PLOAD4,1,1,2.,,,,,,\n,0,0.,0.,1.\n", "PLOAD4 10"},
        {"a plain pressure", "", "PLOAD4,1,1,2.,,,,1,4\n", ""},
        {"a card that changes nothing", "", "PLOTEL,9,1,2\n", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string control = r.control;
        const std::string text = control + (control.empty() ? "" : "BEGIN BULK\n") + bulk + r.card + "ENDDATA\n";
        TempFolder folder;
        write_text_file(folder.file("vykg.nas"), text);
        vykg::ForeignModel from_text, from_file;
        vykg::read_nastran_text(text, from_text);
        ASSERT_TRUE(vykg::read_nastran_file(folder.file("vykg.nas"), from_file));
        // Reading from a file and from a text must agree on the refusal and its line, which counts
        // from the top of the file even if the bulk data begins further down.
        for (vykg::ForeignModel* m : {&from_text, &from_file}) {
            if (r.refusal.empty()) {
                EXPECT_TRUE(m->refusals.empty()) << m->refusals[0].card;
                const vykg::Conversion out = vykg::convert_model(*m, vykg::Kind::tetra, "NASTRAN");
                EXPECT_TRUE(out.ok) << out.log;
                continue;
            }
            ASSERT_EQ(m->refusals.size(), 1u);
            EXPECT_EQ(m->refusals[0].card + " " + std::to_string(m->refusals[0].line), r.refusal);
            // The reader records the refusal and returns; it is the conversion that fails on it,
            // so a caller has to look at the result of the conversion and not only at that of the
            // reading.
            const vykg::Conversion out = vykg::convert_model(*m, vykg::Kind::tetra, "NASTRAN");
            EXPECT_FALSE(out.ok);
            EXPECT_NE(out.log.find("not imported"), std::string::npos) << out.log;
        }
    }
}

// What a model read from a file loses in the conversion refuses the file: an element
// without a material (no modulus is guessed), a load on a degree of freedom the
// elements of the kind do not have, a condition on a grid point the file does not
// name, and a pressure on an element it does not have.
TEST(NastranCaseControl, WhatTheConversionWouldLoseRefusesTheFile) {
    // Three of the four grid points are held, and the element names property 1, for which this
    // part gives no card. Rows that test something else add the material, so that they fail for
    // their own reason alone.
    const std::string grids =
        "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
        "CTETRA,1,1,1,2,3,4\nSPC1,1,123,1,2,3\n";
    const std::string material = "PSOLID,1,1\nMAT1,1,210000.,,.3\n";
    // A number named singly must exist: a force on grid point 9 refuses the file. A range from 1
    // THRU 9 may run past the last grid point, 4, and is imported with the points that are there.
    const struct {
        const char* name;
        std::string text;
        const char* named;  // in the refusal, or empty for an import
    } rows[] = {
        {"no material", grids + "FORCE,1,4,,1.,0.,0.,1.\n", "property 1: no material (1 elements)"},
        {"a moment on a solid", grids + material + "MOMENT,1,4,,1.,0.,0.,1.\n", "node 4, degree of freedom 6"},
        {"a force on a grid point that is not there", grids + material + "FORCE,1,9,,1.,0.,0.,1.\n",
         "there is no node 9"},
        {"a pressure on an element that is not there", grids + material + "PLOAD4,1,5,2.\n", "element 5"},
        {"a range past the model", grids + material + "SPC1,1,3,1,THRU,9\n", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        vykg::ForeignModel m;
        vykg::read_nastran_text(r.text + "ENDDATA\n", m);
        const vykg::Conversion out = vykg::convert_model(m, vykg::Kind::tetra, "NASTRAN");
        if (std::string(r.named).empty()) {
            EXPECT_TRUE(out.ok) << out.log;
            continue;
        }
        EXPECT_FALSE(out.ok);
        EXPECT_NE(out.log.find(r.named), std::string::npos) << out.log;
    }
}

}  // namespace
