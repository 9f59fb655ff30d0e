#include "cantilever_window.h"

#include "dialog_test_support.h"
#include "model_test_support.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/gui/picture_series.h"
#include "vykorvane/post/gui/second_view.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/widgets/modal.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/gui/tool_panel_place.h"
#include "vykorvane/view/gui/view_commands.h"

#include <filesystem>

namespace fs = std::filesystem;

const Rgb band_colours[12] = {{0, 0, 0},    {0, 0, 255},   {0, 96, 255},  {0, 192, 255}, {0, 255, 160}, {0, 255, 64},
                              {96, 255, 0}, {192, 255, 0}, {255, 224, 0}, {255, 160, 0}, {255, 96, 0},  {255, 0, 0}};

void CantileverWindow::SetUpTestSuite() { start_dialog_tests(); }

void CantileverWindow::SetUp() {
    lay_out_installation(root.path(), VYK_ICON_DIR);
    project = root.file("cantilever");
    fs::copy(std::string(VYK_SOURCE_DIR) + "/examples/cantilever", project);
    if (results_)
        for (const char* name : {"vyko2.txt", "vyko8.txt", "vyko4.txt", "vyko5.txt"})
            fs::copy_file(fixture_path(std::string("postpanel/cantilever/") + name), project + "/" + name);

    reset_window_state(language_english, 400, 300);
    g_project_dir = project;
    g_simulation_type = simulation_linear_strength;
    point_project_paths_at_folder();
    ASSERT_TRUE(build_main_window());
    install_gtk_user_interface();
    ASSERT_EQ(load_structure(read_text_file(project + "/vyki1.txt")), 0);

    for (int k = 0; k < 12; ++k) {
        g_band_color_red[k] = band_colours[k].r / 255.0f;
        g_band_color_green[k] = band_colours[k].g / 255.0f;
        g_band_color_blue[k] = band_colours[k].b / 255.0f;
    }
    for (int k = 0; k < 4; ++k) g_background_color[k] = 1.0f;
    for (int k = 0; k < 3; ++k) g_hidden_line_color[k] = 0.0f;
    g_view_draw_state = view_model_loaded;
    g_extent_state = extent_to_compute;
    g_display_mode = display_shaded;
    g_structure_view_mode = view_undeformed;
    // The triad's arrows share colours with the bands; the pictures are the model's.
    g_axis_triad_shown = triad_hidden;
    g_selected_loadcase = no_loadcase_chosen;
    g_combination_display = flag_off;
    g_constraints_shown = constraints_hidden;
    g_logo_image = nullptr;
    for (double& m : g_magnification) m = 100;
    set_start_state();
    process_events();
}

void CantileverWindow::TearDown() {
    take_down_main_window();
    g_language = language_german;
}

void take_down_main_window() {
    if (current_tool_panel()) gtk_widget_destroy(current_tool_panel());
    remove_side_panel();
    remove_statistics_page();
    if (g_picture_window) gtk_widget_destroy(g_picture_window);
    remove_second_view_page();
    if (g_main_window) gtk_widget_destroy(g_main_window);
    g_main_window = nullptr;
    process_events();
    g_side_panel_kind = side_panel_none;
    g_statistics_page_shown = flag_off;
    g_statistics_page = nullptr;
    g_tool_panel_open = flag_off;
    g_active_main_panel = stage_none;
    g_result_menu_guard = flag_off;
    set_modal_answerer(nullptr);
}
