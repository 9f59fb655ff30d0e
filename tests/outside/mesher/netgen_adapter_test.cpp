// The NETGEN add-on: its arguments, and whole runs of the built program on closed
// and broken surfaces with the real nglib.
#include "formats/structure_file.h"
#include "netgen/netgen_adapter.h"
#include "platform/process.h"
#include "stl_shapes.h"
#include "temp_folder.h"
#include "tetmesh/tet_mesh.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(NetgenArguments, FourWordsWithTheirRanges) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        const char* why;
    } rows[] = {
        {{"vyki1.stl", "1000", "0.5", "1"}, true, ""},
        {{"vyki1.stl", "1.23457e+06", "0", "2"}, true, ""},
        {{"vyki1.stl", "0.25", "1", "2"}, true, ""},
        {{"vyki1.stl", "0", "0.5", "1"}, false, "the size \"0\" is no number above 0"},
        {{"vyki1.stl", "abc", "0.5", "1"}, false, "the size \"abc\" is no number above 0"},
        {{"vyki1.stl", "10", "1.5", "1"}, false, "the fineness \"1.5\" is no number from 0 to 1"},
        {{"vyki1.stl", "10", "-0.1", "1"}, false, "the fineness \"-0.1\" is no number from 0 to 1"},
        {{"vyki1.stl", "10", "0.5", "3"}, false, "the order \"3\" is neither 1 nor 2"},
        {{"vyki1.stl", "10", "0.5"}, false, "usage: netgen <file>.stl <maximum size> <fineness> <order>"},
    };
    for (const auto& r : rows) {
        netgen_adapter::NetgenRequest request;
        std::string why;
        EXPECT_EQ(netgen_adapter::parse_arguments(r.args, request, why), r.ok) << r.args.size();
        EXPECT_EQ(why, r.why);
    }
}

struct NetgenOutcome {
    int status = -1;
    std::string log;
};

// `limit` for VYK_NETGEN_TIME_LIMIT, nullptr for the add-on's own reckoning.
// The program folder the window runs the adapter in holds "vyk.dyn": English unless the
// test wrote one.
NetgenOutcome run_netgen(const std::string& folder, const std::vector<std::string>& args, const char* limit = "120") {
    if (!fs::exists(folder + "/vyk.dyn"))
        write_text_file(folder + "/vyk.dyn", "DYNAMIC START\n  LANGUAGE\n    ENGLISH\n");
    platform::ProgramRun run;
    run.program = VYK_NETGEN_ADAPTER;
    run.args = args;
    run.working_folder = folder;
    run.output_file = folder + "/netgen.log";
    if (limit)
        setenv("VYK_NETGEN_TIME_LIMIT", limit, 1);
    else
        unsetenv("VYK_NETGEN_TIME_LIMIT");
    NetgenOutcome out;
    out.status = platform::run_program(run);
    unsetenv("VYK_NETGEN_TIME_LIMIT");
    out.log = read_text_file(folder + "/netgen.log");
    return out;
}

class NetgenRun : public ::testing::TestWithParam<int> {};

TEST_P(NetgenRun, ABoxBecomesPositiveTetrahedraOfItsVolume) {
    const int order = GetParam();
    TempFolder folder;
    write_text_file(folder.file("vyki1.stl"), box_stl(2, 1, 0.5));
    write_text_file(folder.file("vyki1.txt"), "old");
    const NetgenOutcome out = run_netgen(folder.path(), {"vyki1.stl", "0.4", "0.5", std::to_string(order)});
    ASSERT_EQ(out.status, 0) << out.log;
    EXPECT_NE(out.log.find("netgen: time limit 120 s\n"), std::string::npos) << out.log;
    auto file = read_structure_file(folder.file("vyki1.txt"));
    ASSERT_TRUE(file.ok()) << file.error().text();
    tetmesh::TetMesh mesh;
    mesh.nodes_per_element = order == 2 ? 10 : 4;
    mesh.x = file->x, mesh.y = file->y, mesh.z = file->z;
    for (std::int32_t n : file->connectivity) mesh.connectivity.push_back(n - 1);
    ASSERT_GT(mesh.element_count(), 12u);
    for (std::size_t e = 0; e < mesh.element_count(); ++e) {
        EXPECT_EQ(file->element_type[e], order == 2 ? 16 : 17);
        EXPECT_GT(tetmesh::corner_determinant(mesh, e), 0) << e + 1;
    }
    // Flat faces: no chord loses volume, and mid-nodes on flat faces stay at their edges' middle.
    EXPECT_NEAR(tetmesh::corner_volume(mesh), 1.0, 1e-9);
    if (order == 2)
        for (std::size_t e = 0; e < mesh.element_count(); ++e) {
            const std::int32_t* n = &mesh.connectivity[e * 10];
            for (int k = 0; k < 6; ++k) {
                const int a = n[tetmesh::structure_tet10_edges[k][0] - 1],
                          b = n[tetmesh::structure_tet10_edges[k][1] - 1];
                EXPECT_NEAR(mesh.x[n[4 + k]], (mesh.x[a] + mesh.x[b]) / 2, 1e-9);
                EXPECT_NEAR(mesh.y[n[4 + k]], (mesh.y[a] + mesh.y[b]) / 2, 1e-9);
                EXPECT_NEAR(mesh.z[n[4 + k]], (mesh.z[a] + mesh.z[b]) / 2, 1e-9);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Orders, NetgenRun, ::testing::Values(1, 2));

// Without a limit set, the add-on reckons it from the STL it meshes and the size, and
// its log says it: a minute for a small part at a coarse size, more where the size
// makes many tetrahedra of the volume (two thirds of the cube's is enclosed by the
// box without its top), where ten minutes once stood for every model.
TEST(NetgenDefaultLimit, FollowsTheStlAndTheSize) {
    const struct {
        const char* name;
        std::string stl;
        const char* size;
        int status;
        const char* says;
    } rows[] = {
        {"small_part", box_stl(2, 1, 0.5), "0.4", 0, "netgen: time limit 60 s\n"},
        {"many_tetrahedra", open_box_stl(1, 1, 1), "0.05", 1, "netgen: time limit 70 s\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempFolder folder;
        write_text_file(folder.file("vyki1.stl"), r.stl);
        const NetgenOutcome out = run_netgen(folder.path(), {"vyki1.stl", r.size, "0.5", "1"}, nullptr);
        EXPECT_EQ(out.status, r.status) << out.log;
        EXPECT_NE(out.log.find(r.says), std::string::npos) << out.log;
    }
}

TEST(NetgenFailures, EachFailureSaysSoWithoutAMesh) {
    const struct {
        const char* name;
        std::string stl;
        std::vector<std::string> args;
        const char* limit;
        const char* says;
        const char* language = nullptr;  // of "vyk.dyn" in the folder, English when none is given
    } rows[] = {
        {"missing_stl", "", {"vyki1.stl", "1", "0.5", "1"}, "120", "### netgen: vyki1.stl not found"},
        {"not_an_stl", "this is no surface\n", {"vyki1.stl", "1", "0.5", "1"}, "120", "### netgen: "},
        {"bad_size", box_stl(1, 1, 1), {"vyki1.stl", "0", "0.5", "1"}, "120", "### netgen: the size"},
        {"open_surface",
         open_box_stl(1, 1, 1),
         {"vyki1.stl", "0.4", "0.5", "1"},
         "120",
         "### netgen: vyki1.stl: the surface is not closed: 4 edges border one facet only\n"},
        {"time_limit", box_stl(1, 1, 1), {"vyki1.stl", "0.01", "1", "2"}, "1", "netgen: time limit 1 s\n"},
        {"time_limit_message",
         box_stl(1, 1, 1),
         {"vyki1.stl", "0.01", "1", "2"},
         "1",
         "### netgen: the mesher did not finish in time: stopped at its time limit of 1 s\n"},
        // In the language of "vyk.dyn": the lines the window shows when meshing failed.
        {"time_limit_in_german",
         box_stl(1, 1, 1),
         {"vyki1.stl", "0.01", "1", "2"},
         "1",
         "### netgen: der Vernetzer wurde nicht rechtzeitig fertig: an seiner Zeitgrenze von 1 s angehalten\n",
         "GERMAN"},
        {"open_surface_in_german",
         open_box_stl(1, 1, 1),
         {"vyki1.stl", "0.4", "0.5", "1"},
         "120",
         "### netgen: vyki1.stl: die Oberflaeche ist nicht geschlossen: 4 Kanten begrenzen nur ein Dreieck\n",
         "GERMAN"},
    };
    for (const auto& r : rows) {
        TempFolder folder;
        if (!r.stl.empty()) write_text_file(folder.file("vyki1.stl"), r.stl);
        write_text_file(folder.file("vyki1.txt"), "old");
        if (r.language)
            write_text_file(folder.file("vyk.dyn"), std::string("DYNAMIC START\n  LANGUAGE\n    ") + r.language + "\n");
        const NetgenOutcome out = run_netgen(folder.path(), r.args, r.limit);
        EXPECT_EQ(out.status, 1) << r.name;
        EXPECT_NE(out.log.find(r.says), std::string::npos) << r.name << ": " << out.log.substr(0, 400);
        EXPECT_FALSE(fs::exists(folder.file("vyki1.txt"))) << r.name;
    }
}

}  // namespace
