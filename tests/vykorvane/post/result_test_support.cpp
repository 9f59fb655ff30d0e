/*
 * Gives each test a small loaded model and known values in the globals the readers share. SetUp
 * also swaps in a user interface whose status lines land in `pushed`, which a test reads through
 * status_lines(). Streams from the two open helpers stay owned by the fixture until TearDown
 * closes them.
 */
#include "result_test_support.h"

#include "model_test_support.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/post/result_loading.h"

namespace {

// Shared by all tests here, since keep_status has no fixture object to reach.
std::vector<std::string> pushed;

void keep_status(const char* text) { pushed.emplace_back(text); }

}  // namespace

std::string result_fixture(const std::string& name) { return fixture_path("results/two_hexahedra/" + name); }

void LoadedModel::SetUp() {
    set_up_small_model(100, 100, 200);
    // A failure leaves SetUp at once and skips the test body; TearDown still runs.
    ASSERT_EQ(load_structure(read_text_file(result_fixture("vyki1.txt"))), 0);
    UserInterface ui = console_user_interface();
    ui.push_status_text = keep_status;
    install_user_interface(ui);
    pushed.clear();
    g_selected_loadcase = no_loadcase_chosen;
    g_combination_display = flag_off;
    g_selected_combination = no_combination_chosen;
    g_combination_count = 0;
    g_condition_tables_state = condition_tables_reset;
    g_loadcase_constraints_read = flag_off;
    g_surface_loads_read = flag_off;
    g_user_range_enabled = flag_off;
    g_user_range_min = g_user_range_max = 0.0;
    g_user_disp_range_min = g_user_disp_range_max = 0.0;
    g_user_force_range_min = g_user_force_range_max = 0.0;
}

void LoadedModel::TearDown() {
    // A test must not close these itself, or they would be closed twice.
    for (FILE* file : opened_) std::fclose(file);
    install_user_interface(console_user_interface());
    close_program_log();
}

FILE* LoadedModel::open_fixture(const std::string& name) {
    // A name with a slash is used as it stands; "vyki1.txt" is looked up among the fixtures.
    FILE* file = std::fopen(name.find('/') == std::string::npos ? result_fixture(name).c_str() : name.c_str(), "rb");
    // ASSERT_NE needs a void function, so a failed open is reported and null returned.
    EXPECT_NE(file, nullptr) << name;
    if (file) opened_.push_back(file);
    return file;
}

FILE* LoadedModel::open_text(const std::string& text) {
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    opened_.push_back(file);
    return file;
}

std::vector<std::string>& LoadedModel::status_lines() { return pushed; }
