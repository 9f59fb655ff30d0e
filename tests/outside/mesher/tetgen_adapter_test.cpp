// The TetGen add-on: its switch string, and whole runs of the installed-layout
// program on closed and open surfaces with the real TetGen engine.
#include "formats/structure_file.h"
#include "platform/process.h"
#include "stl_shapes.h"
#include "temp_folder.h"
#include "tetgen/tetgen_adapter.h"
#include "tetmesh/tet_mesh.h"
#include "vykorvane/mesh/free_mesher_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The last digit before "l" or "o2" belongs to the volume: an edge of 1 gives sqrt(2)/12 =
// 0.117851 at six decimals, and the digit 1 written behind it makes 0.1178511. The engine's string
// keeps the volume and the order, drops the letters "lBNEFI" and gains "q1.414". A volume that is
// missing or zero makes the whole string fail.
TEST(TetgenSwitches, TheVolumeIsReadWithTheDigitBehindItAndTheOrderFromO2) {
    const struct {
        const char* text;
        // When this is false the fields after it are fillers: the loop stops at the return value
        // and compares nothing else.
        bool ok;
        double volume;
        int order;
        const char* engine;
    } rows[] = {
        {"-pa117.8511301lBNEFI", true, 117.8511301, 1, "-pq1.414a117.8511301"},
        {"-pa117.8511301o2lBNEFI", true, 117.8511301, 2, "-pq1.414a117.8511301o2"},
        {"-pa0.1178511lBNEFI", true, 0.1178511, 1, "-pq1.414a0.1178511"},
        {"-pa1234567.0000001lBNEFI", true, 1234567.0000001, 1, "-pq1.414a1234567.0000001"},
        {"-pa0.0000001lBNEFI", true, 1e-7, 1, "-pq1.414a1e-07"},
        {"-pa0.0000000lBNEFI", false, 0, 1, ""},
        {"-palBNEFI", false, 0, 1, ""},
        {"-pq1.414", false, 0, 1, ""},
        {"", false, 0, 1, ""},
    };
    for (const auto& r : rows) {
        tetgen_adapter::TetgenSwitches s;
        EXPECT_EQ(tetgen_adapter::parse_switches(r.text, s), r.ok) << r.text;
        if (!r.ok) continue;
        EXPECT_DOUBLE_EQ(s.volume, r.volume) << r.text;
        EXPECT_EQ(s.order, r.order) << r.text;
        EXPECT_EQ(tetgen_adapter::engine_switches(s), r.engine) << r.text;
    }
}

// What is left of one run, gathered before the caller's temporary folder goes. The status starts
// at -1, which no test here expects, and `mesh` tells only that vyki1.txt exists, not that it can
// be read.
struct Outcome {
    int status = -1;
    std::string log;
    bool mesh = false;
};

// The program folder the window runs the adapter in holds "vyk.dyn": English unless the
// test wrote one.
Outcome run_adapter(const std::string& folder, const std::vector<std::string>& args, const std::string& engine = "") {
    if (!fs::exists(folder + "/vyk.dyn"))
        write_text_file(folder + "/vyk.dyn", "DYNAMIC START\n  LANGUAGE\n    ENGLISH\n");
    platform::ProgramRun run;
    run.program = VYK_TETGEN_ADAPTER;
    run.args = args;
    run.working_folder = folder;
    run.output_file = folder + "/tetgen.log";
    // The engine's path travels in the environment of the test process itself, so it is taken out
    // again right after the run; otherwise the next run would start the same replacement engine.
    if (!engine.empty()) setenv("VYK_TETGEN_ENGINE", engine.c_str(), 1);
    Outcome out;
    out.status = platform::run_program(run);
    unsetenv("VYK_TETGEN_ENGINE");
    out.log = read_text_file(folder + "/tetgen.log");
    out.mesh = fs::exists(folder + "/vyki1.txt");
    return out;
}

// Six times the corner volume of element e, from the file as written.
double determinant(const StructureFile& f, std::size_t e) {
    // element_start is an offset counted from 0, while the node numbers found there count from 1,
    // hence the "- 1" at every coordinate below.
    const std::int32_t* n = &f.connectivity[f.element_start[e]];
    double a[3][3];
    // The rows are the edges from the first corner to the other three. Corners (0,0,0), (1,0,0),
    // (0,1,0), (0,0,1) give 1, a volume of 1/6; with the last two exchanged the result is -1. The
    // sign therefore shows the orientation.
    for (int k = 0; k < 3; ++k) {
        a[k][0] = f.x[n[k + 1] - 1] - f.x[n[0] - 1];
        a[k][1] = f.y[n[k + 1] - 1] - f.y[n[0] - 1];
        a[k][2] = f.z[n[k + 1] - 1] - f.z[n[0] - 1];
    }
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
        a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// The parameter is the element order. GoogleTest builds a new fixture for each test instance, so
// the two orders never share a folder or find each other's files.
class TetgenRun : public ::testing::TestWithParam<int> {
protected:
    TempFolder folder;
};

TEST_P(TetgenRun, ABoxBecomesPositiveTetrahedraOfItsVolume) {
    const int order = GetParam();
    write_text_file(folder.file("vyki1.stl"), box_stl(2, 1, 0.5));
    // An old mesh must not survive a run.
    write_text_file(folder.file("vyki1.txt"), "old");
    // The box has volume 1, so a bound of 0.0117851 asks for at least 85 tetrahedra (1 / 0.0117851
    // = 84.9). That puts the count well above the 12 demanded below, which an unrefined filling
    // could miss.
    const std::string switches = order == 2 ? "-pa0.0117851o2lBNEFI" : "-pa0.0117851lBNEFI";
    const Outcome out = run_adapter(folder.path(), {switches, "vyki1.stl"});
    // The checks that stop the test here and below guard the reads after them: without a
    // successful run there is no structure file to open, and without elements or a material set
    // the indexing would leave the arrays.
    ASSERT_EQ(out.status, 0) << out.log;
    EXPECT_EQ(out.log.find("###"), std::string::npos);
    auto file = read_structure_file(folder.file("vyki1.txt"));
    ASSERT_TRUE(file.ok()) << file.error().text();
    const StructureFile& f = *file;
    EXPECT_EQ(f.header.dimension, 3);
    EXPECT_EQ(f.header.dof_count, 3 * f.header.node_count);
    EXPECT_EQ(f.header.material_set_count, 1);
    ASSERT_GT(f.element_total(), 12u);
    ASSERT_EQ(f.material_sets.size(), 1u);
    // Elements are numbered from 1 and the only material set covers all of them, so its last
    // element equals the element count.
    EXPECT_EQ(f.material_sets[0].last_element, static_cast<std::int32_t>(f.element_total()));
    EXPECT_EQ(f.material_sets[0].young, 206000);
    EXPECT_EQ(f.material_sets[0].integration_order, order == 2 ? 4 : 1);
    double volume = 0;
    for (std::size_t e = 0; e < f.element_total(); ++e) {
        EXPECT_EQ(f.element_type[e], order == 2 ? 16 : 17);
        const double det = determinant(f, e);
        // Checked for each element because the sum alone could hide a fault: a flipped tetrahedron
        // subtracts its volume, and another that overlaps its neighbours could make up for it.
        EXPECT_GT(det, 0) << "element " << e + 1;
        volume += det / 6;
        // A linear element has four nodes only, so n[4 + k] would already read the nodes of the
        // next element.
        if (order != 2) continue;
        // Mid-edge nodes 5 to 10 stand at the middle of their edges.
        const std::int32_t* n = &f.connectivity[f.element_start[e]];
        for (int k = 0; k < 6; ++k) {
            // Two numberings from 1 are undone in turn: the inner "- 1" turns the table's corner
            // number into a position in n, the outer one turns the node number found there into an
            // index of the coordinate arrays.
            const int a = n[tetmesh::structure_tet10_edges[k][0] - 1] - 1,
                      b = n[tetmesh::structure_tet10_edges[k][1] - 1] - 1;
            // Mid-node k belongs to row k of the edge table, so the order of the nodes within the
            // element is tested along with their places.
            const int m = n[4 + k] - 1;
            EXPECT_NEAR(f.x[m], (f.x[a] + f.x[b]) / 2, 1e-12);
            EXPECT_NEAR(f.y[m], (f.y[a] + f.y[b]) / 2, 1e-12);
            EXPECT_NEAR(f.z[m], (f.z[a] + f.z[b]) / 2, 1e-12);
        }
    }
    // Flat faces: the tetrahedra fill the box exactly (to rounding).
    EXPECT_NEAR(volume, 1.0, 1e-6);
    // The engine's own files are gone.
    EXPECT_FALSE(fs::exists(folder.file("vyki1.1.node")));
    EXPECT_FALSE(fs::exists(folder.file("vyki1.1.ele")));
}

INSTANTIATE_TEST_SUITE_P(Orders, TetgenRun, ::testing::Values(1, 2));

// The switch string the window hands over keeps every digit of the bound: a box of
// 10 x 2 x 1 mm modelled in metres meshes like the same box in millimetres, and a
// finer edge gives more tetrahedra in either unit. The counts agree to a few per
// cent, not to the last tetrahedron: the STL holds its coordinates in single
// precision (0.01 m is 0.0099999998), and the refinement's new points round
// differently at the other scale (973 and 936 tetrahedra for 1 mm).
TEST(TetgenUnits, AModelInMetresMeshesLikeTheSameModelInMillimetres) {
    // From coarse to fine, since each step is measured against the counts of the step before it.
    const double edges_mm[] = {2, 1, 0.5};
    std::size_t coarser = 0;
    for (double edge : edges_mm) {
        std::size_t counts[2] = {0, 0};
        // The index is 0 for millimetres and 1 for metres. Each run has a folder of its own, so no
        // mesh of the other unit can be read by mistake.
        for (int metres = 0; metres < 2; ++metres) {
            TempFolder folder;
            const double unit = metres ? 1e-3 : 1;
            write_text_file(folder.file("vyki1.stl"), box_stl(10 * unit, 2 * unit, 1 * unit));
            // In metres the bound for a 1 mm edge is about 1.2e-10, while the whole box holds
            // 2e-8. Six decimals and the digit behind them would read as 1e-7, more than the box
            // itself, and would refine nothing; such a loss of digits shows up in the counts
            // below.
            const std::vector<std::string> words = free_mesher_arguments({FreeMesher::tetgen, 1, edge * unit, 0});
            const Outcome out = run_adapter(folder.path(), words);
            ASSERT_EQ(out.status, 0) << out.log;
            auto file = read_structure_file(folder.file("vyki1.txt"));
            ASSERT_TRUE(file.ok()) << file.error().text();
            counts[metres] = file->element_total();
        }
        const double metres = static_cast<double>(counts[1]), millimetres = static_cast<double>(counts[0]);
        // The counts 973 and 936 differ by about 4 per cent whichever is divided by the other, so
        // they pass, though without much to spare.
        EXPECT_NEAR(metres / millimetres, 1.0, 0.05)
            << "edge " << edge << " mm: " << counts[1] << " in metres, " << counts[0] << " in millimetres";
        // Half the edge: about eight times the tetrahedra, at least three times.
        EXPECT_GT(counts[0], 3 * coarser) << "edge " << edge << " mm";
        EXPECT_GT(counts[1], 3 * coarser) << "edge " << edge << " mm";
        // The smaller count becomes the yardstick for both units at the next edge. It starts at 0,
        // so the first edge has to give no more than a mesh with elements in it.
        coarser = std::min(counts[0], counts[1]);
    }
}

// TetGen reads text STL only; a binary one is meshed through a text copy that
// does not outlive the run.
TEST(TetgenBinary, ABinaryBoxIsMeshedLikeItsText) {
    TempFolder folder;
    write_text_file(folder.file("vyki1.stl"), binary_stl(box_stl(2, 1, 0.5)));
    const Outcome out = run_adapter(folder.path(), {"-pa0.0117851lBNEFI", "vyki1.stl"});
    ASSERT_EQ(out.status, 0) << out.log;
    // The volume would come out the same for a text STL, so this line of the log is what shows
    // that the file was recognised as binary, with all its facets counted.
    EXPECT_NE(out.log.find("vyki1.stl is a binary STL of 12 facets"), std::string::npos) << out.log;
    auto file = read_structure_file(folder.file("vyki1.txt"));
    ASSERT_TRUE(file.ok()) << file.error().text();
    double volume = 0;
    for (std::size_t e = 0; e < file->element_total(); ++e) volume += determinant(*file, e) / 6;
    EXPECT_NEAR(volume, 1.0, 1e-6);
    // Both the text copy and the engine output named after it have to go, hence one check for each
    // stem.
    EXPECT_FALSE(fs::exists(folder.file("vyki1_text.stl")));
    EXPECT_FALSE(fs::exists(folder.file("vyki1_text.1.node")));
}

// The lines the window shows when meshing failed speak the language of "vyk.dyn".
TEST(TetgenFailures, TheReasonSpeaksTheLanguageOfTheDimensionFile) {
    // The row with "-palBNEFI" runs on the same open surface as the others, yet the line expected
    // of it names the volume bound. The quoted switch string and the file name stay as given in
    // either language.
    const struct {
        const char* language;
        std::vector<std::string> args;
        const char* says;
    } rows[] = {
        {"GERMAN",
         {"-pa0.1178511lBNEFI", "vyki1.stl"},
         "### tetgen: vyki1.stl: die Oberflaeche ist nicht geschlossen: 4 Kanten begrenzen nur ein Dreieck\n"},
        {"GERMAN",
         {"-palBNEFI", "vyki1.stl"},
         "### tetgen: die Volumengrenze in \"-palBNEFI\" ist keine Zahl ueber 0\n"},
        {"ENGLISH",
         {"-pa0.1178511lBNEFI", "vyki1.stl"},
         "### tetgen: vyki1.stl: the surface is not closed: 4 edges border one facet only\n"},
    };
    for (const auto& r : rows) {
        TempFolder folder;
        write_text_file(folder.file("vyki1.stl"), open_box_stl(1, 1, 1));
        // Has to be written before the run: run_adapter puts an English file in the folder when it
        // finds none, and leaves this one alone.
        write_text_file(folder.file("vyk.dyn"), std::string("DYNAMIC START\n  LANGUAGE\n    ") + r.language + "\n");
        const Outcome out = run_adapter(folder.path(), r.args);
        EXPECT_EQ(out.status, 1) << r.says;
        // The expected text ends with a line break, so nothing may follow the message on its line.
        EXPECT_NE(out.log.find(r.says), std::string::npos) << out.log;
    }
}

// A binary STL takes 84 bytes and 50 for each facet, so twelve facets need 684. Cut at 500 bytes,
// the file breaks off inside its ninth facet, which starts at byte 484, while its header still
// promises twelve.
TEST(TetgenFailures, EachFailureSaysSoWithoutAMesh) {
    const struct {
        const char* name;
        std::string stl;
        std::vector<std::string> args;
        // Empty for the adapter's usual engine. The two paths given stand for an engine that
        // starts and fails, and for one that cannot be started, which is reported with the shell's
        // customary status 127.
        std::string engine;
        const char* says;
    } rows[] = {
        {"open_surface",
         open_box_stl(1, 1, 1),
         {"-pa0.1178511lBNEFI", "vyki1.stl"},
         "",
         "### tetgen: vyki1.stl: the surface is not closed: 4 edges border one facet only\n"},
        {"open_binary_surface",
         binary_stl(open_box_stl(1, 1, 1)),
         {"-pa0.1178511lBNEFI", "vyki1.stl"},
         "",
         "### tetgen: vyki1.stl: the surface is not closed: 4 edges border one facet only\n"},
        {"binary_cut_short",
         binary_stl(box_stl(1, 1, 1)).substr(0, 500),
         {"-pa0.1178511lBNEFI", "vyki1.stl"},
         "",
         "### tetgen: vyki1.stl: a binary STL of 12 facets needs 684 bytes; the file has 500\n"},
        {"no_volume_bound", box_stl(1, 1, 1), {"-palBNEFI", "vyki1.stl"}, "", "### tetgen: the volume bound"},
        {"zero_volume_bound",
         box_stl(1, 1, 1),
         {"-pa0.0000000lBNEFI", "vyki1.stl"},
         "",
         "### tetgen: the volume bound"},
        {"missing_stl", "", {"-pa0.1178511lBNEFI", "vyki1.stl"}, "", "### tetgen: vyki1.stl not found"},
        {"engine_fails",
         box_stl(1, 1, 1),
         {"-pa0.1178511lBNEFI", "vyki1.stl"},
         "/bin/false",
         "### tetgen: TetGen ended with status 1"},
        {"engine_missing",
         box_stl(1, 1, 1),
         {"-pa0.1178511lBNEFI", "vyki1.stl"},
         "/nonexistent/tetgen",
         "### tetgen: TetGen ended with status 127"},
    };
    for (const auto& r : rows) {
        TempFolder folder;
        // An empty text means no file at all, which is the case "missing_stl" needs. It is also
        // what binary_stl returns for text it cannot parse; such a row would then fail on its
        // message instead of passing unnoticed.
        if (!r.stl.empty()) write_text_file(folder.file("vyki1.stl"), r.stl);
        // Planted so that the check for no mesh means something: a run that gives up before
        // meshing must still remove the old result, or it could be taken for a new one.
        write_text_file(folder.file("vyki1.txt"), "old");
        const Outcome out = run_adapter(folder.path(), r.args, r.engine);
        // The adapter's own status is 1 for every failure; the engine's status, such as 127,
        // appears in the log only.
        EXPECT_EQ(out.status, 1) << r.name;
        EXPECT_NE(out.log.find(r.says), std::string::npos) << r.name << ": " << out.log;
        EXPECT_FALSE(out.mesh) << r.name;
    }
}

// An engine that leaves the given node and element files: damaged ones are refused.
TEST(TetgenFailures, DamagedEngineFilesAreRefused) {
    // The first line gives five nodes in three dimensions, with no attributes or markers. Nodes 1
    // to 4 form a tetrahedron with determinant 1; the second element of the good row, 2 3 5 4, has
    // determinant -2, and the row still expects a mesh.
    const char* const nodes = "5 3 0 0\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n5 1 1 1\n";
    const struct {
        const char* name;
        // The extreme rows aim at 64-bit arithmetic. 2e18 elements of eleven numbers each exceed
        // even an unsigned count, and 9e18 less -9e18 is 1.8e19, above the largest long of about
        // 9.2e18. Nodes numbered from the least long are consecutive and pass as such; it is the
        // element naming node 1 that is refused, as 1 less that first number does not fit either.
        std::string node, ele;
        // Null marks the row that must succeed. It shows that the script below works as an engine,
        // so the other rows fail because of their damaged files.
        const char* says;
    } rows[] = {
        {"good", nodes, "2 4 0\n# two\n1 1 2 3 4\n2 2 3 5 4\n", nullptr},
        {"elements_cut_short", nodes, "2 4 0\n1 1 2 3 4\n", "### tetgen: the element file of TetGen is cut short"},
        {"element_line_cut_short", nodes, "2 4 0\n1 1 2 3 4\n2 2 3\n",
         "### tetgen: the element file of TetGen is cut short"},
        {"node_out_of_range", nodes, "2 4 0\n1 1 2 3 4\n2 2 3 9 4\n",
         "### tetgen: an element of TetGen names a node out of range"},
        {"element_out_of_range", nodes, "2 4 0\n1 1 2 3 4\n7 2 3 5 4\n",
         "### tetgen: the element file of TetGen numbers an element out of range"},
        {"nodes_cut_short", "5 3 0 0\n1 0 0 0\n2 1 0 0\n", "2 4 0\n1 1 2 3 4\n2 2 3 5 4\n",
         "### tetgen: the node file of TetGen is cut short"},
        {"no_element_file", nodes, "", "### tetgen: TetGen wrote no element file"},
        // Counts and numbers no engine writes: refused before anything is allocated for
        // them, and without a difference of two numbers that would overflow.
        {"element_count_beyond_the_file", nodes, "2000000000000000000 10 0\n1 1 2 3 4 5 1 2 3 4 5\n",
         "### tetgen: the element file of TetGen is cut short"},
        {"node_count_beyond_the_file", "9000000000000000000 3 0 0\n1 0 0 0\n", "1 4 0\n1 1 2 3 4\n",
         "### tetgen: the node file of TetGen is cut short"},
        {"element_number_beyond_a_long", nodes, "2 4 0\n1 1 2 3 4\n1e300 2 3 5 4\n",
         "### tetgen: the element file of TetGen is cut short"},
        {"element_number_nan", nodes, "2 4 0\n1 1 2 3 4\nnan 2 3 5 4\n",
         "### tetgen: the element file of TetGen is cut short"},
        {"element_numbers_far_apart", nodes, "2 4 0\n-9000000000000000000 1 2 3 4\n9000000000000000000 2 3 5 4\n",
         "### tetgen: the element file of TetGen numbers an element out of range"},
        {"node_numbers_far_apart", "2 3 0 0\n-9000000000000000000 0 0 0\n9000000000000000000 1 0 0\n",
         "1 4 0\n1 1 2 3 4\n", "### tetgen: the node file of TetGen numbers a node out of range"},
        {"nodes_from_the_least_long",
         "4 3 0 0\n-9223372036854775808 0 0 0\n-9223372036854775807 1 0 0\n"
         "-9223372036854775806 0 1 0\n-9223372036854775805 0 0 1\n",
         "1 4 0\n1 1 2 3 4\n", "### tetgen: an element of TetGen names a node out of range"},
    };
    for (const auto& r : rows) {
        TempFolder folder;
        write_text_file(folder.file("vyki1.stl"), box_stl(1, 1, 1));
        // Stored under another name, so that the engine's output appears only once the script
        // runs, as with a real engine.
        write_text_file(folder.file("node.txt"), r.node);
        // The script ignores the switches it is given and copies with relative names, so it
        // depends on being started in this folder.
        std::string script = "#!/bin/sh\ncp node.txt vyki1.1.node\n";
        // With no element file to copy, the script ends with the status of its first copy, which
        // is 0. The adapter must then notice the missing file by itself, not by the engine's
        // status.
        if (!r.ele.empty()) {
            write_text_file(folder.file("ele.txt"), r.ele);
            script += "cp ele.txt vyki1.1.ele\n";
        }
        write_text_file(folder.file("engine.sh"), script);
        // The script is started as a program, which needs the execute permission a newly written
        // text file lacks.
        fs::permissions(folder.file("engine.sh"), fs::perms::owner_all);
        const Outcome out = run_adapter(folder.path(), {"-pa0.1178511lBNEFI", "vyki1.stl"}, folder.file("engine.sh"));
        if (!r.says) {
            EXPECT_EQ(out.status, 0) << r.name << ": " << out.log;
            EXPECT_TRUE(out.mesh) << r.name;
            continue;
        }
        EXPECT_EQ(out.status, 1) << r.name;
        EXPECT_NE(out.log.find(r.says), std::string::npos) << r.name << ": " << out.log;
        EXPECT_FALSE(out.mesh) << r.name;
    }
}

TEST(TetMesh, TurningCornersThreeAndFourKeepsEveryMidNodeOnItsEdge) {
    // One quadratic tetrahedron given with negative orientation and its mid-nodes
    // numbered by the corners they join (node 10 a + b for edge a-b).
    tetmesh::TetMesh mesh;
    mesh.nodes_per_element = 10;
    // The edges from the first corner are (1,0,0), (0,0,1) and (0,1,0), with determinant -1;
    // exchanging the last two corners makes it 1.
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    for (const auto& c : corners) mesh.x.push_back(c[0]), mesh.y.push_back(c[1]), mesh.z.push_back(c[2]);
    // Mid-nodes are added in the order of the edge table, so node 4 + k is the middle of edge k
    // and the plain sequence 0 to 9 is a consistent element.
    for (int k = 0; k < 6; ++k) {
        const int a = tetmesh::structure_tet10_edges[k][0] - 1, b = tetmesh::structure_tet10_edges[k][1] - 1;
        mesh.x.push_back((corners[a][0] + corners[b][0]) / 2);
        mesh.y.push_back((corners[a][1] + corners[b][1]) / 2);
        mesh.z.push_back((corners[a][2] + corners[b][2]) / 2);
    }
    mesh.connectivity = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The starting point must really be negative, or the rest would pass without anything having
    // been turned.
    ASSERT_LT(tetmesh::corner_determinant(mesh, 0), 0);
    EXPECT_EQ(tetmesh::orient_positively(mesh), 1u);
    EXPECT_GT(tetmesh::corner_determinant(mesh, 0), 0);
    const std::int32_t* n = mesh.connectivity.data();
    // Exchanging corners 3 and 4 changes the ends of four edges, those joining either of them to
    // corner 1 or 2, so their mid-nodes must change places in pairs. Edges 1-2 and 3-4 keep
    // theirs. Turning the corners alone would fail here, although the determinant would already be
    // right.
    for (int k = 0; k < 6; ++k) {
        // The ends are now looked up through the connectivity, which holds indices from 0, so only
        // the table's corner number needs the "- 1".
        const int a = n[tetmesh::structure_tet10_edges[k][0] - 1], b = n[tetmesh::structure_tet10_edges[k][1] - 1];
        EXPECT_DOUBLE_EQ(mesh.x[n[4 + k]], (mesh.x[a] + mesh.x[b]) / 2) << k;
        EXPECT_DOUBLE_EQ(mesh.y[n[4 + k]], (mesh.y[a] + mesh.y[b]) / 2) << k;
        EXPECT_DOUBLE_EQ(mesh.z[n[4 + k]], (mesh.z[a] + mesh.z[b]) / 2) << k;
    }
    EXPECT_NEAR(tetmesh::corner_volume(mesh), 1.0 / 6.0, 1e-15);
}

}  // namespace
