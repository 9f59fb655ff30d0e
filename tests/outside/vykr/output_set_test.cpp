#include "vykr/result_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Links planted under the old temporary names of the result files (a project folder
// unpacked from an archive) must not let a run write into the files they point to.
TEST(OutputSet, WritesItsFilesWithoutFollowingPlantedLinks) {
    TempFolder root;
    const std::string project = root.file("project");
    fs::create_directory(project);
    const std::vector<std::string> names = {"vyko2.txt", "vyko5.txt"};
    for (const std::string& name : names) {
        write_text_file(root.file("outside-" + name), "the user's own file\n");
        ASSERT_EQ(::symlink(root.file("outside-" + name).c_str(), (project + "/" + name + ".tmp").c_str()), 0);
    }

    vykr::OutputSet set(project);
    for (const std::string& name : names) {
        std::FILE* file = set.open(name);
        ASSERT_NE(file, nullptr);
        std::fputs("results\n", file);
    }
    std::string failed;
    ASSERT_TRUE(set.commit(failed)) << failed;

    for (const std::string& name : names) {
        EXPECT_EQ(read_text_file(root.file("outside-" + name)), "the user's own file\n") << name;
        EXPECT_EQ(read_text_file(project + "/" + name), "results\n") << name;
        struct stat st;
        ASSERT_EQ(::lstat((project + "/" + name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    }
}

TEST(OutputSet, ADiscardedSetLeavesNothingBehind) {
    TempFolder root;
    {
        vykr::OutputSet set(root.path());
        ASSERT_NE(set.open("vyko0.txt"), nullptr);
        ASSERT_NE(set.open("vyko1.txt"), nullptr);
    }
    EXPECT_TRUE(folder_entries(root.path()).empty());
}

}  // namespace
