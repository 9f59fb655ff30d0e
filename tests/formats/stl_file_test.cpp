// ASCII STL: the reader's facets and its refusals, the geometry file of one flat
// tetrahedron per facet, and the export's text.
#include "binary_stl.h"
#include "formats/stl_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string facet(const char* normal, const char* a, const char* b, const char* c) {
    return std::string("facet normal ") + normal + "\n outer loop\n  vertex " + a + "\n  vertex " + b + "\n  vertex " +
        c + "\n endloop\nendfacet\n";
}

// The unit cube's twelve facets with outward unit normals, corners counter-clockwise.
std::string cube_stl() {
    // Two triangles per face, sharing the face's diagonal. The 36 triangle sides pair up into 18
    // edges, so the surface is closed; the open edge test relies on that and on the order, since
    // it removes the first and the last facet.
    std::string s = "solid cube\n";
    s += facet("0 0 -1", "0 0 0", "0 1 0", "1 1 0") + facet("0 0 -1", "0 0 0", "1 1 0", "1 0 0");
    s += facet("0 0 1", "0 0 1", "1 0 1", "1 1 1") + facet("0 0 1", "0 0 1", "1 1 1", "0 1 1");
    s += facet("0 -1 0", "0 0 0", "1 0 0", "1 0 1") + facet("0 -1 0", "0 0 0", "1 0 1", "0 0 1");
    s += facet("0 1 0", "0 1 0", "0 1 1", "1 1 1") + facet("0 1 0", "0 1 0", "1 1 1", "1 1 0");
    s += facet("-1 0 0", "0 0 0", "0 0 1", "0 1 1") + facet("-1 0 0", "0 0 0", "0 1 1", "0 1 0");
    s += facet("1 0 0", "1 0 0", "1 1 0", "1 1 1") + facet("1 0 0", "1 0 0", "1 1 1", "1 0 1");
    return s + "endsolid cube\n";
}

std::vector<std::string> stl_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(StlReader, TheCubeGivesFortyEightNodesAndTwelveTetrahedra) {
    const ReadResult<StlSolid> cube = parse_ascii_stl(cube_stl(), "cube.stl");
    ASSERT_TRUE(cube.ok()) << cube.error().text();
    ASSERT_EQ(cube->facets.size(), 12u);
    const std::vector<std::string> lines = stl_lines(stl_geometry_text(*cube));
    // One header line, four nodes for each of the twelve tetrahedra, two lines per element and one
    // material line: 1 + 48 + 24 + 1 = 74. Nodes are not shared between facets, and the 144 in the
    // header is 48 nodes times 3.
    ASSERT_EQ(lines.size(), 1u + 48 + 24 + 1);
    EXPECT_EQ(lines[0], "3 48 12 144 1 0 0 0 0");
    // The first facet's apex lies half its shortest edge inside, below the centroid (z = 0 + 0.5).
    EXPECT_EQ(lines[1], "1 3 0.33333334 0.6666667 0.5");
    // Its corners run counter-clockwise about the normal seen from outside: kept as read.
    EXPECT_EQ(lines[2], "2 3 0 0 0");
    EXPECT_EQ(lines[3], "3 3 0 1 0");
    // The first element line follows the header and the 48 nodes, at index 49. Element e, counted
    // from 1, has its two lines from 49 + 2(e - 1) on, so the twelfth is at 71 and 72, and its
    // nodes are 4e - 3 to 4e, here 45 to 48.
    EXPECT_EQ(lines[49], "1 17");
    EXPECT_EQ(lines[50], "1 2 3 4");
    EXPECT_EQ(lines[71], "12 17");
    EXPECT_EQ(lines[72], "45 46 47 48");
    EXPECT_EQ(lines[73], "1 12 206000 0.3 4 0");
}

TEST(StlReader, CornerOrderAndApexFollowTheStoredNormal) {
    // Where a row names no corners it gets the defaults, a right triangle with shortest edge 1 and
    // centroid (1/3, 1/3, 0), hence an apex at z = -0.5 or 0.5. In small_facet the corners turn
    // clockwise about +z, so the first two are exchanged, and the shortest edge 0.005 gives the
    // depth 0.0025. In large_facet_long_normal the edge 1000 gives 500 although the normal has
    // length 2.
    const struct {
        const char* name;
        const char* normal;
        const char* nodes;  // apex and the three corners as written
        const char* a = "1 0 0";
        const char* b = "0 1 0";
        const char* c = "0 0 0";
    } rows[] = {
        // Counter-clockwise about +z: corners kept; apex half the shortest edge below the centroid.
        {"counter_clockwise", "0 0 1", "1 3 0.33333334 0.33333334 -0.5\n2 3 1 0 0\n3 3 0 1 0\n4 3 0 0 0\n"},
        // Clockwise seen from the normal -z... the first two exchange places.
        {"clockwise", "0 0 -1", "1 3 0.33333334 0.33333334 0.5\n2 3 0 1 0\n3 3 1 0 0\n4 3 0 0 0\n"},
        // A zero normal always exchanges them; the apex goes against their turn.
        {"zero_normal", "0 0 0", "1 3 0.33333334 0.33333334 0.5\n2 3 0 1 0\n3 3 1 0 0\n4 3 0 0 0\n"},
        // The depth follows the facet, not the length of the normal: a part in
        // metres gets no needles, a large one no slivers (single precision shows
        // in the third of 1000).
        {"small_facet", "0 0 1",
         "1 3 0.0066666664 0.0033333332 -0.0025\n2 3 0.01 0 0\n3 3 0.01 0.005 0\n4 3 0 0.005 0\n", "0.01 0.005 0",
         "0.01 0 0", "0 0.005 0"},
        {"large_facet_long_normal", "0 0 2", "1 3 1000 333.33334 -500\n2 3 1000 0 0\n3 3 2000 0 0\n4 3 0 1000 0\n",
         "1000 0 0", "2000 0 0", "0 1000 0"},
    };
    for (const auto& r : rows) {
        const std::string stl = "solid t\n" + facet(r.normal, r.a, r.b, r.c) + "endsolid t\n";
        const ReadResult<StlSolid> solid = parse_ascii_stl(stl, r.name);
        ASSERT_TRUE(solid.ok()) << r.name;
        EXPECT_EQ(stl_geometry_text(*solid),
                  std::string("3 4 1 12 1 0 0 0 0\n") + r.nodes + "1 17\n1 2 3 4\n1 1 206000 0.3 4 0\n")
            << r.name;
    }
}

TEST(StlReader, WhatIsReadAndWhatIsRefused) {
    const std::string one = facet("0 0 1", "0 0 0", "1 0 0", "0 1 0");
    const std::string four_vertices =
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 1 1 0\nendloop\nendfacet\n";
    const struct {
        const char* name;
        std::string text;
        long facets;        // -1: refused
        const char* error;  // part of the message
        long line;
    } rows[] = {
        {"every_solid",
         "solid a\n" + one + "endsolid a\nsolid b\n" + one + one + "endsolid b\nsolid\n" + one + "endsolid\n", 4, "",
         0},
        {"end_of_file_after_a_whole_facet", "solid a\n" + one + one, 2, "", 0},
        {"signed_and_exponent_numbers",
         "solid a\nfacet normal +0 -0 1e0\nouter loop\nvertex 1.5e+2 -2 +3\nvertex 0 0 0\nvertex 0 1 0\nendloop\n"
         "endfacet\nendsolid\n",
         1, "", 0},
        {"no_facet", "solid a\nendsolid a\n", -1, "holds no facet", 2},
        {"empty", "", -1, "does not begin with \"solid\"", 1},
        {"not_solid", "hello\n" + one, -1, "does not begin with \"solid\"", 1},
        {"truncated_inside_a_facet", "solid a\n" + one + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0", -1,
         "ends inside a vertex", 12},
        {"truncated_after_two_vertices", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n", -1,
         "2 vertices instead of three", 2},
        {"four_vertices", "solid a\n" + four_vertices + "endsolid a\n", -1, "4 vertices instead of three", 2},
        {"two_vertices_then_next_facet",
         "solid a\nfacet normal 0 0 1\nvertex 0 0 0\nvertex 1 0 0\nendfacet\n" + one + "endsolid\n", -1,
         "2 vertices instead of three", 2},
        {"vertex_outside_a_facet", "solid a\nvertex 0 0 0\n", -1, "a vertex outside a facet", 2},
        {"word_for_a_number", "solid a\nfacet normal 0 zero 1\n", -1, "\"zero\" is no finite number", 2},
        {"infinite_coordinate", "solid a\nfacet normal 0 0 1\nvertex inf 0 0\n", -1, "\"inf\" is no finite number", 3},
        {"nan_coordinate", "solid a\nfacet normal nan 0 1\n", -1, "\"nan\" is no finite number", 2},
        {"number_too_large_for_single_precision", "solid a\nfacet normal 1e39 0 1\n", -1, "is no finite number", 2},
    };
    for (const auto& r : rows) {
        const ReadResult<StlSolid> solid = parse_ascii_stl(r.text, "t.stl");
        if (r.facets >= 0) {
            ASSERT_TRUE(solid.ok()) << r.name << ": " << solid.error().text();
            EXPECT_EQ(static_cast<long>(solid->facets.size()), r.facets) << r.name;
        } else {
            ASSERT_FALSE(solid.ok()) << r.name;
            EXPECT_NE(solid.error().message.find(r.error), std::string::npos) << r.name << ": " << solid.error().text();
            EXPECT_EQ(solid.error().line, r.line) << r.name << ": " << solid.error().text();
        }
    }
    // A text with no storage behind it at all, as an empty file can be handed over.
    const ReadResult<StlSolid> nothing = parse_ascii_stl(std::string_view(), "t.stl");
    // A default std::string_view has a null data pointer and length 0, so the reader must look at
    // the length before it touches the first character.
    ASSERT_FALSE(nothing.ok());
    EXPECT_NE(nothing.error().message.find("does not begin with \"solid\""), std::string::npos);
    // Index 2 is the row signed_and_exponent_numbers; a row inserted before it would shift it. Its
    // first vertex is "1.5e+2 -2 +3", so x is 150 and z is 3. A leading plus sign is something
    // std::from_chars does not accept, so a reader built on it must step over the sign itself.
    const ReadResult<StlSolid> exponent = parse_ascii_stl(rows[2].text, "t.stl");
    EXPECT_FLOAT_EQ(exponent->facets[0].vertex[0][0], 150.0f);
    EXPECT_FLOAT_EQ(exponent->facets[0].vertex[0][2], 3.0f);
}

TEST(StlBinary, ReadAsTheTextOfTheSameFacetsOrRefusedSayingWhy) {
    const ReadResult<StlSolid> cube = parse_ascii_stl(cube_stl(), "cube.stl");
    ASSERT_TRUE(cube.ok());
    StlSolid infinite = *cube;
    infinite.facets[4].vertex[1][2] = std::numeric_limits<float>::infinity();
    // The second argument is the count stated in the file, which may differ from the facets that
    // follow. A binary STL takes 80 header bytes, 4 for the count and 50 per facet: twelve facets
    // make 84 + 600 = 684 bytes, and a stated 13 would need 734. The row of 40 bytes ends before
    // the count is reached. The infinite number sits in facets[4], which the message counts from 1
    // as facet 5.
    const struct {
        const char* name;
        std::string bytes;
        long facets;        // -1: refused
        const char* error;  // part of the message
    } rows[] = {
        {"cube", binary_stl_bytes(*cube, 12), 12, ""},
        {"count_beyond_the_facets", binary_stl_bytes(*cube, 13), -1, "13 facets needs 734 bytes; the file has 684"},
        {"no_facet", binary_stl_bytes(StlSolid{}, 0), -1, "holds no facet"},
        {"header_cut_short", std::string(40, '\0'), -1, "too short for its header"},
        {"infinite_number", binary_stl_bytes(infinite, 12), -1, "facet 5 holds a number that is not finite"},
    };
    TempFolder folder;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        write_text_file(folder.file("part.stl"), r.bytes);
        const ReadResult<StlSolid> solid = read_stl(folder.file("part.stl"));
        // Reading and converting run on the same file, so that a refusal can be compared between
        // the two: the converter must give the same error text and leave no target file behind.
        const ReadResult<long> converted = convert_stl_file(folder.file("part.stl"), folder.file("vyki1_stl.txt"));
        if (r.facets < 0) {
            ASSERT_FALSE(solid.ok());
            EXPECT_NE(solid.error().message.find(r.error), std::string::npos) << solid.error().text();
            ASSERT_FALSE(converted.ok());
            EXPECT_EQ(converted.error().text(), solid.error().text());
            EXPECT_FALSE(std::filesystem::exists(folder.file("vyki1_stl.txt")));
            continue;
        }
        ASSERT_TRUE(solid.ok()) << solid.error().text();
        ASSERT_EQ(static_cast<long>(solid->facets.size()), r.facets);
        EXPECT_EQ(stl_geometry_text(*solid), stl_geometry_text(*cube));
        ASSERT_TRUE(converted.ok()) << converted.error().text();
        EXPECT_EQ(read_text_file(folder.file("vyki1_stl.txt")), stl_geometry_text(*cube));
        // The target of an accepted row has to go, or the next refused row would find the old file
        // and fail its check that none was written.
        std::filesystem::remove(folder.file("vyki1_stl.txt"));
    }
    // A text STL goes the text way.
    write_text_file(folder.file("cube.stl"), cube_stl());
    ASSERT_TRUE(convert_stl_file(folder.file("cube.stl"), folder.file("vyki1_stl.txt")).ok());
    EXPECT_EQ(read_text_file(folder.file("vyki1_stl.txt")), stl_geometry_text(*cube));
}

TEST(StlSurface, OpenEdgesAreCounted) {
    const ReadResult<StlSolid> cube = parse_ascii_stl(cube_stl(), "cube.stl");
    ASSERT_TRUE(cube.ok());
    StlSolid holed = *cube;
    // The last facet lies on the face x = 1 and the first on z = 0, and they have no edge in
    // common. Each removal therefore opens three edges, 3 and then 6; two neighbours would share
    // one edge that vanishes with them, which would leave 4.
    holed.facets.pop_back();
    StlSolid two_holes = holed;
    two_holes.facets.erase(two_holes.facets.begin());
    const struct {
        const char* name;
        const StlSolid& solid;
        long open;
    } rows[] = {{"closed", *cube, 0}, {"one_facet_missing", holed, 3}, {"two_facets_missing", two_holes, 6}};
    for (const auto& r : rows) EXPECT_EQ(open_edge_count(r.solid), r.open) << r.name;
}

TEST(StlConversion, OnePassWritesWhatTheReaderAndTheGeometryTextGive) {
    TempFolder folder;
    const std::string target = folder.file("vyki1_stl.txt");
    const std::string one = facet("0 0 1", "0 0 0", "1 0 0", "0 1 0");
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"cube", cube_stl()},
        {"two_solids", "solid a\n" + one + "endsolid a\nsolid b\n" + one + one + "endsolid b\n"},
        {"no_endsolid", "solid a\n" + one + facet("0 0 -1", "0 0 0", "1 0 0", "0 1 0")},
        {"endsolid_glued_to_a_word", "solid a\n" + one + "xendsolid\n" + one},
        {"four_vertices",
         "solid a\nfacet normal 0 0 1\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 1 1 0\nendsolid\n"},
        {"truncated", "solid a\n" + one + "facet normal 0 0 1\nvertex 0 0"},
        {"no_facet", "solid a\nendsolid a\n"},
    };
    // Faults placed early and late in a long file, so that each lands in another
    // piece when the conversion is split between threads.
    std::string long_file = "solid long\n";
    // The normal changes sign from facet to facet while the corners stay, so the corners are
    // exchanged in half of the facets, and a piece that loses its place in the order or the node
    // numbering shows up.
    for (int i = 0; i < 40; ++i) long_file += facet(i % 2 ? "0 0 1" : "0 0 -1", "0 0 0", "1 0 0", "0 1 0");
    const std::string two_vertices = "facet normal 0 0 1\nvertex 0 0 0\nvertex 1 0 0\nendfacet\n";
    // Numbers may continue on the next line, so after "vertex 1 0" the reader takes "endloop" for
    // the third coordinate and refuses that word.
    const std::string word_for_number = "facet normal 0 0 1\nvertex 0 0 0\nvertex 1 0\nendloop\n";
    // The first line has 11 characters and the facets alternately 95 and 94, so offset 200 is
    // exactly the start of the third facet. With a shorter first line the search would stop at the
    // "facet" inside that facet's "endfacet", and the fault would be inserted in the middle of a
    // word.
    const std::size_t early = long_file.find("facet", 200), late = long_file.rfind("facet normal");
    const struct {
        const char* name;
        std::string text;
    } more[] = {
        {"long", long_file + "endsolid\n"},
        {"two_vertices_early", long_file.substr(0, early) + two_vertices + long_file.substr(early)},
        {"two_vertices_late", long_file.substr(0, late) + two_vertices + long_file.substr(late)},
        {"two_faults",
         long_file.substr(0, early) + word_for_number + long_file.substr(early, late - early) + two_vertices +
             long_file.substr(late)},
        {"vertex_numbers_run_into_the_next_facet",
         long_file.substr(0, late) + "facet normal 0 0 1\nvertex 0 0\n" + long_file.substr(late)},
    };
    for (int pieces : {1, 2, 3, 5}) {
        // The reader followed by the geometry text is the reference; with 1, 2, 3 and 5 pieces the
        // converter must agree with it in facet count, file text and error text. An ASSERT inside
        // the lambda leaves the lambda alone, so the rows after a failing one still run.
        auto check = [&](const char* name, const std::string& text) {
            // Removed first, so that a file found after a refused text can come from this
            // conversion alone.
            std::filesystem::remove(target);
            const ReadResult<StlSolid> solid = parse_ascii_stl(text, name);
            const ReadResult<long> converted = convert_ascii_stl_text(text, name, target, pieces);
            ASSERT_EQ(converted.ok(), solid.ok()) << name << " in " << pieces;
            if (solid.ok()) {
                EXPECT_EQ(*converted, static_cast<long>(solid->facets.size())) << name << " in " << pieces;
                EXPECT_EQ(read_text_file(target), stl_geometry_text(*solid)) << name << " in " << pieces;
            } else {
                EXPECT_EQ(converted.error().text(), solid.error().text()) << name << " in " << pieces;
                EXPECT_FALSE(std::filesystem::exists(target)) << name << " in " << pieces;
            }
        };
        for (const auto& r : rows) check(r.name, r.text);
        for (const auto& r : more) check(r.name, r.text);
    }
    // The faults are reported where they stand.
    const ReadResult<StlSolid> faults = parse_ascii_stl(more[3].text, "f.stl");
    // Index 3 is two_faults. The early fault is the word in place of a number, the late one the
    // facet with two vertices; the message must be that of the early one, however the text was
    // split above.
    ASSERT_FALSE(faults.ok());
    EXPECT_NE(faults.error().message.find("\"endloop\" is no finite number"), std::string::npos)
        << faults.error().text();
    // The file form, and a target that cannot be written.
    write_text_file(folder.file("cube.stl"), cube_stl());
    const ReadResult<long> from_file = convert_ascii_stl_file(folder.file("cube.stl"), target);
    ASSERT_TRUE(from_file.ok());
    EXPECT_EQ(*from_file, 12);
    const ReadResult<long> unwritable =
        convert_ascii_stl_file(folder.file("cube.stl"), folder.file("no/vyki1_stl.txt"));
    ASSERT_FALSE(unwritable.ok());
    EXPECT_EQ(unwritable.error().message, "cannot be written");
    EXPECT_FALSE(convert_ascii_stl_file(folder.file("none.stl"), target).ok());
}

// Each coordinate is the shortest text that reads back to the same single-precision
// value: a part modelled in metres keeps its digits.
TEST(StlReader, NodeCoordinatesReadBackToTheSameValue) {
    // 16777217 is 2^24 + 1, which single precision cannot hold, so it is read as 16777216. Near 42
    // neighbouring floats lie about 3.8e-6 apart, so -42.000001 falls back to -42. For -0 the
    // numeric comparison below proves nothing about the sign, since -0 equals 0; the text
    // comparison does.
    const struct {
        const char* stl;
        const char* written;
    } rows[] = {{"0.000353553", "0.000353553"}, {"0.0078125", "0.0078125"}, {"-1e-9", "-1e-09"},     {"-0", "-0"},
                {"123456.789", "123456.79"},    {"1e20", "1e+20"},          {"-3.4e38", "-3.4e+38"}, {"0.5", "0.5"},
                {"2.5e-7", "2.5e-07"},          {"16777217", "16777216"},   {"-42.000001", "-42"}};
    for (const auto& r : rows) {
        const std::string stl = std::string("solid t\nfacet normal 0 0 1\nvertex ") + r.stl + " 0 0\nvertex " + r.stl +
            " 1 0\nvertex " + r.stl + " 0 1\nendsolid\n";
        const ReadResult<StlSolid> solid = parse_ascii_stl(stl, r.stl);
        ASSERT_TRUE(solid.ok()) << r.stl;
        const std::vector<std::string> lines = stl_lines(stl_geometry_text(*solid));
        // Index 0 is the header and 1 the apex, so this is the first corner. Its line begins with
        // "2 3 ", four characters, and x runs from there to the next blank. The three corners have
        // the same x, so an exchange of corners does not matter.
        const std::string node = lines.at(2);
        const std::string x = node.substr(4, node.find(' ', 4) - 4);
        EXPECT_EQ(x, r.written) << r.stl;
        EXPECT_EQ(std::strtof(x.c_str(), nullptr), solid->facets[0].vertex[0][0]) << r.stl;
    }
}

// Every coordinate is written as std::to_chars writes the float: short decimals of
// every size and sign on both sides of where the fixed and the scientific form
// change over, whole numbers past 2^24, values next to powers of ten and
// pseudo-random floats of every exponent.
TEST(StlReader, NodeCoordinatesAreWrittenAsToCharsWritesThem) {
    std::vector<float> values = {0.0f,      -0.0f,       1e-5f,       9.99999e-6f, 0.00001f,   999999.94f,
                                 9.999995f, 16777215.0f, 16777216.0f, 16777218.0f, 67108900.f, 268439000.f,
                                 1e15f,     9.99999e15f, 1e16f,       1.5e16f,     3.4e38f,    1.17549435e-38f};
    for (int e = -12; e <= 17; ++e)
        for (float mantissa : {1.0f, 1.5f, 2.25f, 9.99999f, 1.23456f, 1.00001f, 1.234567f, 5.0f})
            values.push_back(mantissa * std::pow(10.0f, static_cast<float>(e)));
    std::uint32_t state = 12345;
    for (int k = 0; k < 3000; ++k) {
        state = state * 1664525u + 1013904223u;
        // The mask clears the sign bit and the lowest exponent bit. An exponent field of all ones
        // is thus impossible, and no infinity or NaN gets into the facets.
        const std::uint32_t bits = state & 0x7F7FFFFFu;
        float v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        values.push_back(static_cast<float>(state % 2000000) / 1000.0f);
    }
    StlSolid solid;
    for (std::size_t k = 0; k < values.size(); ++k) {
        StlFacet f;
        f.normal[2] = 1;
        const float v = k % 2 == 0 ? values[k] : -values[k];
        f.vertex[0][0] = v;
        f.vertex[1][1] = v;
        f.vertex[2][0] = v;
        f.vertex[2][2] = v;
        solid.facets.push_back(f);
    }
    const std::vector<std::string> lines = stl_lines(stl_geometry_text(solid));
    for (std::size_t k = 0; k < solid.facets.size(); ++k) {
        const float v = solid.facets[k].vertex[0][0];
        // The apex, then the corners (the first two exchanged or not) of facet k, whose
        // coordinates are v or 0.
        for (int node = 0; node < 4; ++node) {
            std::istringstream line(lines.at(1 + 4 * k + static_cast<std::size_t>(node)));
            std::string number, freedoms, text;
            line >> number >> freedoms;
            for (int c = 0; c < 3; ++c) {
                line >> text;
                const float value = std::strtof(text.c_str(), nullptr);
                char expected[64];
                // std::to_chars without a precision gives the shortest text that reads back to the
                // same float. It writes no terminating null, so the returned end pointer bounds
                // the string.
                const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
                ASSERT_EQ(text, std::string(expected, end)) << "facet " << k;
                // The apex is computed from the corners, so it is checked for its form alone; a
                // corner coordinate must also equal v or be written as a plain 0.
                if (node > 0) {
                    ASSERT_TRUE(value == v || text == "0") << text << " for " << v;
                }
            }
        }
    }
}

TEST(StlReader, BinaryFilesAreRefusedEvenWhenTheirHeaderSaysSolid) {
    // 80 header bytes beginning with "solid", a count of 1 and one 50-byte record.
    std::string binary = "solid made by a CAD program";
    binary.resize(80, ' ');
    // The length is passed because the bytes contain nulls: without it the string would end after
    // the first byte. The whole is 80 + 4 + 50 = 134 bytes, exactly what a count of 1 asks for.
    binary += std::string("\x01\x00\x00\x00", 4);
    binary += std::string(50, 'A');
    EXPECT_TRUE(looks_like_binary_stl(binary));
    const ReadResult<StlSolid> solid = parse_ascii_stl(binary, "b.stl");
    ASSERT_FALSE(solid.ok());
    EXPECT_NE(solid.error().message.find("binary STL"), std::string::npos);
    // A NUL byte early in the file gives it away too.
    EXPECT_TRUE(looks_like_binary_stl(std::string("solid \0 x", 9)));
    EXPECT_FALSE(looks_like_binary_stl(cube_stl()));
}

TEST(StlReader, AMissingFileIsRefusedAndNoGeometryFileIsWritten) {
    TempFolder folder;
    const ReadResult<StlSolid> solid = read_ascii_stl(folder.file("none.stl"));
    ASSERT_FALSE(solid.ok());
    EXPECT_EQ(solid.error().line, 0);
    write_text_file(folder.file("cube.stl"), cube_stl());
    const ReadResult<StlSolid> cube = read_ascii_stl(folder.file("cube.stl"));
    ASSERT_TRUE(cube.ok());
    ASSERT_TRUE(write_stl_geometry_file(folder.file("vyki1_stl.txt"), *cube));
    EXPECT_EQ(read_text_file(folder.file("vyki1_stl.txt")), stl_geometry_text(*cube));
}

TEST(StlWriter, OneTriangleIsSevenLinesBetweenSolidAndEndsolid) {
    StlTriangle t;
    t.normal[0] = 0;
    t.normal[1] = 1.0 / 3.0;
    t.normal[2] = 1e-5;
    // The export writes six significant digits: 1/3 becomes 0.333333 and 1234567 becomes
    // 1.23457e+06. Reading back thus gives 1234570, three more than the corner had, which is the
    // value expected below.
    const double corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1234567, -2.5}};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) t.corner[c][k] = corners[c][k];
    EXPECT_EQ(ascii_stl_text({t}),
              "solid onlysolid\n"
              "\tfacet normal\t0 0.333333 1e-05\n"
              "\t\touter loop\n"
              "\t\t\tvertex 0 0 0\n"
              "\t\t\tvertex 1 0 0\n"
              "\t\t\tvertex 0 1.23457e+06 -2.5\n"
              "\t\tendloop\n"
              "\tendfacet\n"
              "endsolid onlysolid\n");
    // What the export writes, the import reads back.
    const ReadResult<StlSolid> back = parse_ascii_stl(ascii_stl_text({t}), "back.stl");
    ASSERT_TRUE(back.ok());
    EXPECT_FLOAT_EQ(back->facets[0].vertex[2][1], 1234570.0f);
    // The same through the file: the export's file is what the meshers' adapter reads.
    TempFolder folder;
    ASSERT_TRUE(write_ascii_stl(folder.file("vyki1.stl"), {t, t}));
    const ReadResult<StlSolid> file = read_stl(folder.file("vyki1.stl"));
    ASSERT_TRUE(file.ok()) << file.error().text();
    ASSERT_EQ(file->facets.size(), 2u);
    EXPECT_FLOAT_EQ(file->facets[1].vertex[2][2], -2.5f);
    EXPECT_FLOAT_EQ(file->facets[1].vertex[1][0], 1.0f);
}

TEST(StlWriter, AFileThatCannotBeCreatedIsReported) {
    TempFolder folder;
    // The writer does not create the missing folder, and nothing may be left at the path after the
    // refusal.
    EXPECT_FALSE(write_ascii_stl(folder.file("missing/out.stl"), {StlTriangle{}}));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing/out.stl")));
}

}  // namespace
