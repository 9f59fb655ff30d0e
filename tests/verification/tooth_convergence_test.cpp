// The single tooth's root stress on three meshes: the shipped mesh must sit where the
// figure has settled, so that what its walk-through compares is the model and not the
// mesh. The figures go to the documents as the convergence note.
#include "example_models.h"
#include "study.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace verification;

TEST(ToothBaseLoad, RootStressSettlesAtTheShippedMesh) {
    const int divisions[] = {3, 6, 10};
    double root[3] = {};
    std::printf("tooth base load, largest principal stress at the root\n%10s %12s\n", "divisions", "MPa");
    for (int k = 0; k < 3; ++k) {
        TempFolder folder;
        std::string why;
        ASSERT_TRUE(write_tooth_base_load(folder.path(), why, divisions[k])) << why;
        ASSERT_TRUE(solve(folder.path(), why)) << why;
        root[k] = largest_corner_stress(folder.path(), in_root_of(false));
        std::printf("%10d %12.4g\n", divisions[k], root[k]);
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ("",
                  record_figure("tooth_base_load_mesh" + std::to_string(divisions[k]), root[k], root[2],
                                "largest principal stress at the root in MPa", Against::finest_mesh));
    // The coarse mesh misses the fillet's peak; the shipped one is within 2 % of the fine.
    EXPECT_LT(root[0], root[1]);
    EXPECT_NEAR(root[1] / root[2], 1.0, 0.02);
}

}  // namespace
