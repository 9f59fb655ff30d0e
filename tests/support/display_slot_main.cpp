// The main of every window test. The test command starts one virtual display per
// "displays" slot of ctest's resource file, with the slot's id "d" and the
// display number. When ctest hands this test a slot, the test and every program it
// starts draw on that display alone; without one (a run by hand under xvfb-run) the
// display of the environment stays.
#include <cstdlib>
#include <string>

#include <gmock/gmock.h>

namespace {

std::string environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

// The display number of the slot ctest allocated, or "" when it allocated none. The
// slot reads "id:d7,slots:1".
std::string allocated_display() {
    const int groups = std::atoi(environment("CTEST_RESOURCE_GROUP_COUNT").c_str());
    for (int group = 0; group < groups; ++group) {
        const std::string prefix = "CTEST_RESOURCE_GROUP_" + std::to_string(group);
        if (environment(prefix) != "displays") continue;
        const std::string slot = environment(prefix + "_DISPLAYS");
        const std::string::size_type id = slot.find("id:d");
        if (id == std::string::npos) continue;
        const std::string::size_type end = slot.find(',', id);
        return slot.substr(id + 4, end == std::string::npos ? std::string::npos : end - id - 4);
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string display = allocated_display();
    if (!display.empty()) setenv("DISPLAY", (":" + display).c_str(), 1);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
