// The studies solve as RUN on the solver page does: the program's checks of the
// working copies come first, and a project they refuse is never solved.
#include "example_models.h"
#include "study.h"

#include "platform/file_commands.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(StudySolve, RunsThroughTheProgramsChecksAndBringsBackItsResults) {
    TempFolder folder;
    std::string why;
    ASSERT_TRUE(verification::write_example("crane_girder", folder.path(), why)) << why;
    ASSERT_TRUE(verification::solve(folder.path(), why)) << why;
    for (const char* result : {"vyko2.txt", "vyko4.txt", "vyko8.txt", "vykr.log"})
        EXPECT_TRUE(std::filesystem::exists(folder.file(result))) << result;
    // The page's choices reached the project as the run writes them.
    EXPECT_EQ(read_text_file(folder.file("vyki3.txt")), "2 0 1\n");

    // A material assignment that leaves the last beam out is refused before vykr starts.
    TempFolder refused;
    ASSERT_TRUE(verification::write_example("crane_girder", refused.path(), why)) << why;
    write_text_file(refused.file("vykmat.txt"), "1\n1 15 2 1 0 mat1_STEEL.csv\n");
    EXPECT_FALSE(verification::solve(refused.path(), why));
    EXPECT_NE(why.find("From element 16 there is no material"), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(refused.file("vyko2.txt")));
}

}  // namespace
