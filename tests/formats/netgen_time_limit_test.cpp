// The time limit of the NETGEN add-on follows the model: the facets of its STL and the
// tetrahedra the element size makes of the enclosed volume, between a minute and an
// hour. The rows are the parts the suite meshes, with what nglib 6.2 took on them
// (one processor, alone): no part it meshes comes near its limit, and a part it
// never finishes is stopped after a minute, not after ten.
#include "binary_stl.h"
#include "formats/netgen_time_limit.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct LimitRow {
    const char* name;
    long triangles;
    double volume;
    double maxh;
    unsigned seconds;
};
std::ostream& operator<<(std::ostream& out, const LimitRow& r) { return out << r.name; }

const LimitRow limit_rows[] = {
    // Open CASCADE's screw through vykGeoCon: 11,446 tetrahedra in 2.4 s.
    {"screw_at_the_real_cad_size", 1998, 3775, 1, 60},
    // 90,734 tetrahedra in 20 s.
    {"screw_at_half_that_size", 1998, 3775, 0.5, 330},
    // The motorcycle crank of the examples: 527,733 tetrahedra in 110 s.
    {"crank_at_size_1", 568, 1.188e5, 1, 1270},
    // 69,466 tetrahedra in 10 s.
    {"crank_at_size_2", 568, 1.188e5, 2, 170},
    // NETGEN's own hinge: 254,023 tetrahedra in 38 s.
    {"hinge_at_size_0_5", 1212, 6336, 0.5, 550},
    // A sphere of 81,920 facets at the panel's preset: 1,001 tetrahedra in 3.3 s, the
    // facets' share.
    {"sphere_of_many_facets", 81920, 5.235e5, 1000, 60},
    // NETGEN's frame and Open CASCADE's hammer: nglib never finishes them, at any size
    // (still meshing after 15 minutes at the real-CAD sizes, after 5 at the preset).
    {"frame_never_finished", 10320, 1.017e7, 40, 60},
    {"hammer_never_finished", 14918, 2.053e11, 2000, 60},
    // Beyond any model of the limits: an hour at most.
    {"the_most", 1000000, 1e6, 0.5, 3600},
    {"size_zero", 12, 2, 0, 3600},
    {"size_negative", 12, 2, -1, 3600},
    {"size_not_a_number", 12, 2, std::numeric_limits<double>::quiet_NaN(), 3600},
    {"no_volume", 12, 0, 1, 60},
};

class NetgenLimit : public ::testing::TestWithParam<LimitRow> {};

TEST_P(NetgenLimit, FollowsTheFacetsAndTheTetrahedraOfTheSize) {
    const LimitRow& r = GetParam();
    EXPECT_EQ(netgen_default_time_limit(NetgenModelSize{r.triangles, r.volume}, r.maxh), r.seconds);
}

INSTANTIATE_TEST_SUITE_P(Models, NetgenLimit, ::testing::ValuesIn(limit_rows),
                         [](const ::testing::TestParamInfo<LimitRow>& info) { return std::string(info.param.name); });

// A right tetrahedron with legs of 3 (volume 4.5), its facets turned outwards.
StlSolid corner_tetrahedron() {
    const float p[4][3] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}};
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    StlSolid solid;
    for (const auto& face : faces) {
        StlFacet f;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) f.vertex[k][c] = p[face[k]][c];
        solid.facets.push_back(f);
    }
    return solid;
}

// What the limit is reckoned from, read from the STL the add-on is handed, text or
// binary; an open surface counts no more than its box holds, and a file that is no
// STL gives no model (the least limit, nglib stops at once on it).
TEST(NetgenModel, ReadFromTheStlTextOrBinary) {
    TempFolder folder;
    const StlSolid tetrahedron = corner_tetrahedron();
    std::vector<StlTriangle> triangles;
    for (const StlFacet& f : tetrahedron.facets) {
        StlTriangle t;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) t.corner[k][c] = f.vertex[k][c];
        triangles.push_back(t);
    }
    write_text_file(folder.file("text.stl"), ascii_stl_text(triangles));
    write_text_file(folder.file("binary.stl"), binary_stl_bytes(tetrahedron, 4));
    for (const char* name : {"text.stl", "binary.stl"}) {
        SCOPED_TRACE(name);
        const std::optional<NetgenModelSize> model = read_netgen_model_size(folder.file(name));
        ASSERT_TRUE(model.has_value());
        EXPECT_EQ(model->triangles, 4);
        EXPECT_NEAR(model->volume, 4.5, 1e-12);
    }
    // Without its slanted facet the surface is open: its volume is what the three
    // others happen to give, and never more than the box of 27.
    StlSolid open = tetrahedron;
    open.facets.pop_back();
    write_text_file(folder.file("open.stl"), binary_stl_bytes(open, 3));
    const std::optional<NetgenModelSize> open_model = read_netgen_model_size(folder.file("open.stl"));
    ASSERT_TRUE(open_model.has_value());
    EXPECT_LE(open_model->volume, 27);

    write_text_file(folder.file("none.stl"), "this is no surface\n");
    EXPECT_FALSE(read_netgen_model_size(folder.file("none.stl")).has_value());
    EXPECT_FALSE(read_netgen_model_size(folder.file("missing.stl")).has_value());
    EXPECT_EQ(netgen_time_limit(std::nullopt, 1), netgen_least_time_limit);
}

// VYK_NETGEN_TIME_LIMIT sets the seconds whatever the model; 0 is no limit.
TEST(NetgenModel, TheEnvironmentSetsTheLimitInstead) {
    const NetgenModelSize crank{568, 1.188e5};
    EXPECT_EQ(netgen_time_limit(crank, 1), 1270u);
    setenv("VYK_NETGEN_TIME_LIMIT", "30", 1);
    EXPECT_EQ(netgen_time_limit(crank, 1), 30u);
    setenv("VYK_NETGEN_TIME_LIMIT", "0", 1);
    EXPECT_EQ(netgen_time_limit(crank, 1), 0u);
    unsetenv("VYK_NETGEN_TIME_LIMIT");
}

}  // namespace
