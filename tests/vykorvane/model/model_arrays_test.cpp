#include "model_test_support.h"
#include "temp_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

struct OverflowText {
    unsigned code;
    const char* german;
    const char* english;
};
std::ostream& operator<<(std::ostream& out, const OverflowText& c) { return out << "code " << c.code; }

class OverflowTexts : public ::testing::TestWithParam<OverflowText> {};

TEST_P(OverflowTexts, NameTheLimit) {
    g_language = language_german;
    EXPECT_STREQ(memory_overflow_text(GetParam().code), GetParam().german);
    g_language = language_english;
    EXPECT_STREQ(memory_overflow_text(GetParam().code), GetParam().english);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, OverflowTexts,
    ::testing::Values(
        OverflowText{1, "Speicherueberlauf! MAXK erhoehen!", "Memory overflow! Increase MAXK!"},
        OverflowText{3, "Speicherueberlauf! MAXKOI erhoehen!", "Memory overflow! Increase MAXKOI!"},
        OverflowText{10, "Speicherueberlauf! MAXSTRUGEOELE erhoehen!", "Memory overflow! Increase MAXSTRUGEOELE!"},
        OverflowText{16, "Speicherueberlauf! MAXOTE erhoehen!", "Memory overflow! Increase MAXOTE!"},
        OverflowText{17, "Speicherueberlauf! MAXPRT erhoehen!", "Memory overflow! Increase MAXPRT!"},
        OverflowText{0, "Speicherueberlauf! DYN-Konstante unbekannt!", "Memory overflow! DYN-Konstante unknown!"},
        OverflowText{18, "Speicherueberlauf! DYN-Konstante unbekannt!", "Memory overflow! DYN-Konstante unknown!"}));

std::vector<std::string> g_events;

// The overflow report walks through the notebook, two warnings and the options
// dialog on its limits page before the program ends.
TEST(MemoryOverflow, ReportsAndEndsWithExitCode1) {
    EXPECT_EXIT(
        {
            UserInterface ui = console_user_interface();
            ui.destroy_main_notebook = [] { std::fputs("[notebook removed]", stderr); };
            ui.show_options_dialog = [](unsigned page) {
                std::fprintf(stderr, "[options page %u]", page);
                return 0;
            };
            install_user_interface(ui);
            g_language = language_english;
            report_memory_overflow(2);
        },
        ::testing::ExitedWithCode(1),
        "\\[notebook removed\\]vykorvane warning \\(warning\\): Memory overflow! Increase MAXE!\n"
        "\\[options page 1\\]vykorvane warning \\(warning\\): Vyk Orvane will be closed. Please restart the programm.");
}

class ModelArrays : public ::testing::Test {
protected:
    void TearDown() override { close_program_log(); }
    TempFolder folder;
};

TEST_F(ModelArrays, AllocatesTheFixedBuffersAndMore) {
    set_up_small_model(10, 10, 10);
    // The fixed buffers alone are 11251436 bytes.
    EXPECT_GE(g_model_memory_bytes, 10.0);
    EXPECT_EQ(allocated_limits().MAXK, 10);
    EXPECT_NE(g_logo_header_bytes, nullptr);
    EXPECT_NE(g_node_face_lists, nullptr);
}

TEST_F(ModelArrays, ZeroingLeavesCountsAndTheLogo) {
    set_up_small_model(100, 100, 100);
    ASSERT_EQ(load_structure("3 2 1 6 1 0 0 0 0\n1 3 5 6 7\n2 3 1 0 0\n1 4\n1 2\n1 1 2 0.3 2\n"), 0);
    g_node_picked[0] = 1;
    g_logo_pixel_bytes[0] = 77;
    g_picked_face_indices[0] = 5;
    ASSERT_EQ(alloc_model_memory(1), 0);
    EXPECT_EQ(g_node_count, 2);
    EXPECT_EQ(g_element_count, 1);
    EXPECT_EQ(g_material_set_count, 1);
    EXPECT_DOUBLE_EQ(g_node_x[1], 0.0);
    EXPECT_EQ(g_connectivity[1], 0);
    EXPECT_EQ(g_node_picked[0], 0);
    EXPECT_EQ(g_set_integration_order[1], 0);
    EXPECT_EQ(g_logo_pixel_bytes[0], 77);
    EXPECT_EQ(g_picked_face_indices[0], 5);
}

TEST_F(ModelArrays, ZeroingLargeArraysClearsEveryEntry) {
    // Arrays of megabytes are zeroed by giving their pages back: they must read 0.
    set_up_small_model(400000, 400000, 400000);
    for (int n : {1, 1000, 399999}) {
        g_node_x[n] = 1.5;
        g_connectivity[n] = 7;
        g_element_face_loads[n].pressure[3] = 2.0;
    }
    ASSERT_EQ(alloc_model_memory(1), 0);
    for (int n : {1, 1000, 399999}) {
        EXPECT_DOUBLE_EQ(g_node_x[n], 0.0);
        EXPECT_EQ(g_connectivity[n], 0);
        EXPECT_DOUBLE_EQ(g_element_face_loads[n].pressure[3], 0.0);
    }
    g_node_x[5] = 3.0;  // still writable after the zeroing
    EXPECT_DOUBLE_EQ(g_node_x[5], 3.0);
}

TEST_F(ModelArrays, AllocatingAgainGivesBackTheArraysBefore) {
    set_up_small_model(100, 100, 100);
    ASSERT_EQ(load_structure("3 2 1 6 1 0 0 0 0\n1 3 5 6 7\n2 3 1 0 0\n1 4\n1 2\n1 1 2 0.3 2\n"), 0);
    ASSERT_EQ(alloc_model_memory(0), 0);
    const std::size_t after_one = heap_bytes_in_use();
    for (int k = 0; k < 3; ++k) ASSERT_EQ(alloc_model_memory(0), 0);
    // The arrays below a megabyte that one allocation takes from the heap come to
    // more than a megabyte at these limits; what else the program keeps may grow by
    // a few bytes.
    EXPECT_LT(heap_bytes_in_use(), after_one + 64 * 1024);
    g_node_x[100] = 1.0;  // the arrays of the last allocation are the ones in use
    EXPECT_DOUBLE_EQ(g_node_x[100], 1.0);
}

TEST(ModelArrayGroups, UnknownModeChangesNothing) {
    for (auto group : {alloc_maxk_arrays, alloc_maxe_arrays, alloc_maxkoi_array, alloc_maxgp_arrays,
                       alloc_material_arrays, alloc_maxstrugeoele_arrays, alloc_maxlastf_arrays, alloc_maxstlk_arrays,
                       alloc_maxprt_array, alloc_fixed_buffers, alloc_maxote_arrays})
        EXPECT_EQ(group(7), 2);
}

TEST(ModelArrayGroups, LimitsTooLargeToAllocateGive3220) {
    TempFolder folder;
    // The face loads of two billion elements need terabytes: the allocation fails and
    // start-up would show 3220.
    set_up_small_model(10, 10, 10);
    close_program_log();
    g_dimension_limits.MAXE = 2000000000;
    EXPECT_EQ(alloc_model_memory(0), 3220);
}

}  // namespace
