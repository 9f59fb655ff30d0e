// The scene pass of the main view in a real GL context under Xvfb, on the example
// project: what each display mode leaves in the back buffer before the swap, the early
// ends of the pass, the zoom step, and the display commands and keys around it.
#include "../view_test_support.h"
#include "gl_test_window.h"

#include "../../model/model_test_support.h"
#include "temp_folder.h"
#include "back_buffer.h"
#include "vykorvane/conditions/condition_display.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/side_panels.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_input.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/result_legend_layout.h"
#include "vykorvane/view/surface_model.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtkgl/gtkglarea.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int view_width = 320;
constexpr int view_height = 240;

GtkWidget* g_test_window = nullptr;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb at(const Pixels& p, int x, int y) {
    const unsigned char* q = &p[(y * view_width + x) * 3];
    return {q[0], q[1], q[2]};
}

const Rgb background{255, 255, 255};

int pixels_unlike(const Pixels& p, const Rgb& colour) {
    int n = 0;
    for (int y = 0; y < view_height; ++y)
        for (int x = 0; x < view_width; ++x) n += !(at(p, x, y) == colour);
    return n;
}

int pixels_differing(const Pixels& a, const Pixels& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); i += 3) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

void set_colour(float* target, std::initializer_list<float> values) {
    int i = 0;
    for (float v : values) target[i++] = v;
}

class ScenePass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_test_window = open_main_view_window(view_width, view_height, 16);
        ASSERT_NE(g_test_window, nullptr) << "the scene pass tests need a display (xvfb-run) with OpenGL";
    }
    static void TearDownTestSuite() { close_main_view_window(g_test_window); }

    void SetUp() override {
        // The menu items built here are kept in step through the window's own hook.
        UserInterface ui = console_user_interface();
        ui.set_menu_check = set_menu_check_item;
        install_user_interface(ui);
        ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
        set_up_view_model();
        const std::string example = std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vyki1.txt";
        ASSERT_EQ(load_structure(read_text_file(example)), 0);
        set_view_start_state(view_width, view_height);
        g_mesh_check_open = flag_off;
        g_displacements_state = displacements_stale;
        g_o8_stresses_state = o8_stresses_stale;
        g_gauss_stresses_state = gauss_stresses_stale;
        g_nodal_forces_state = nodal_forces_stale;
        g_selected_loadcase = no_loadcase_chosen;
        g_axis_triad_shown = triad_shown;

        set_colour(g_background_color, {1, 1, 1, 1});
        set_colour(g_hidden_line_color, {0, 0, 0});
        set_colour(g_hidden_line_offset, {1, 1});
        g_hidden_line_width = 1;
        set_colour(g_light0_diffuse, {0.8f, 0.8f, 0.8f, 1});
        set_colour(g_light0_ambient, {0.2f, 0.2f, 0.2f, 1});
        set_colour(g_light0_position, {0, 0, 1, 0});
        set_colour(g_light0_specular, {0, 0, 0, 1});
        set_colour(g_light1_diffuse, {0, 0, 0, 1});
        set_colour(g_light1_ambient, {0, 0, 0, 1});
        set_colour(g_light1_specular, {0, 0, 0, 1});
        set_colour(g_light2_specular, {0, 0, 0, 1});
        set_colour(g_material_diffuse, {0.3f, 0.5f, 0.9f, 1});
        set_colour(g_material_specular, {0, 0, 0, 1});
        g_material_shininess = 0;
        // A structure just loaded asks for a redraw, as opening a project does.
        request_frame();
    }
    void TearDown() override {
        if (g_surface_view_state == surface_view_surface) switch_surface_set();
        g_surface_view_state = surface_view_not_built;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        install_user_interface(console_user_interface());
        close_program_log();
    }

    // The main loop's pending work, such as the reading step a redraw request or a
    // frame that came too early asked for. Bounded: a step that asked for itself again
    // and again would be a fault of its own.
    static void run_main_loop() {
        for (int turn = 0; turn < 1000 && gtk_events_pending(); ++turn) gtk_main_iteration();
    }

    // What follows a handler that changed the display: its redraw request, and the
    // main loop, which reads what the display needs before the frame.
    static void request_frame() {
        redraw_main_view();
        run_main_loop();
    }

    // One pass, read back from the back buffer before any swap.
    Pixels render(bool* drawn = nullptr) {
        const bool result = render_main_view(view_width, view_height);
        if (drawn) *drawn = result;
        return read_back_buffer(view_width, view_height);
    }

    // The model lies around the middle of the view; the corners stay background.
    static void expect_model_shown(const Pixels& p) {
        int model = 0;
        for (int y = view_height / 2 - 20; y < view_height / 2 + 20; ++y)
            for (int x = view_width / 2 - 40; x < view_width / 2 + 40; ++x) model += !(at(p, x, y) == background);
        EXPECT_GT(model, 100) << "no model drawn in the middle of the view";
        EXPECT_EQ(at(p, 0, 0), background);
        EXPECT_EQ(at(p, view_width - 1, 0), background);
        EXPECT_EQ(at(p, 0, view_height - 1), background);
        EXPECT_EQ(at(p, view_width - 1, view_height - 1), background);
    }

    // Marks the elements of the front layer (the largest z, nearest to the default eye),
    // which the default view shows; returns how many.
    static int mark_front_elements(unsigned char value) {
        double front = -1e300;
        for (std::int32_t n = 1; n <= g_node_count; ++n) front = std::max(front, g_node_z[n]);
        int marked = 0;
        for (std::int32_t e = 1; e <= g_element_count; ++e) {
            bool on_front = false;
            for (int k = 0; k < 8; ++k)
                on_front = on_front || g_node_z[g_connectivity[g_connectivity_start[e] + k]] == front;
            g_element_selected[e - 1] = on_front ? value : 0;
            marked += on_front;
        }
        return marked;
    }

    // Pixels of the model region (the caption and the corners left out).
    static int model_pixels(const Pixels& p) {
        int n = 0;
        for (int y = 40; y < view_height - 40; ++y)
            for (int x = 0; x < view_width; ++x) n += !(at(p, x, y) == background);
        return n;
    }

    TempFolder folder;
};

struct ModeCase {
    const char* name;
    int display_mode;
};

class ScenePassMode : public ScenePass, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScenePassMode, DrawsTheModelInTheMiddleAndLeavesTheCornersBackground) {
    g_display_mode = GetParam().display_mode;
    bool drawn = false;
    const Pixels p = render(&drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(g_extent_state, extent_computed);
    expect_model_shown(p);
}

TEST_P(ScenePassMode, AfterARotationTheModelLooksDifferentAndTheCornersStayBackground) {
    g_display_mode = GetParam().display_mode;
    const Pixels before = render();
    // A right-button drag: the first pass anchors the trackball, the next one rotates.
    g_drag_kind = drag_rotate;
    g_mouse_drag_state = drag_started;
    g_pointer_x = 160;
    g_pointer_y = 120;
    render();
    EXPECT_EQ(g_mouse_drag_state, drag_moving);
    g_pointer_x = 200;
    g_pointer_y = 150;
    const Pixels after = render();
    EXPECT_GT(pixels_differing(before, after), 100);
    expect_model_shown(after);
}

INSTANTIATE_TEST_SUITE_P(StructureDisplays, ScenePassMode,
                         ::testing::Values(ModeCase{"shaded", 130}, ModeCase{"hidden_line", 131},
                                           ModeCase{"wire_frame", 132}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_F(ScenePass, TheThreeStructureDisplaysDifferFromEachOther) {
    // Seen at a slant, so the hidden-line display has edges to hide.
    g_camera.eye[0] = 50;
    g_camera.eye[1] = 40;
    g_camera.eye[2] = 70;
    std::vector<Pixels> shots;
    for (int mode : {130, 131, 132}) {
        g_display_mode = mode;
        shots.push_back(render());
    }
    EXPECT_GT(pixels_differing(shots[0], shots[1]), 100) << "shaded and hidden-line";
    EXPECT_GT(pixels_differing(shots[0], shots[2]), 100) << "shaded and wire-frame";
    EXPECT_GT(pixels_differing(shots[1], shots[2]), 10) << "hidden-line and wire-frame";
}

TEST_F(ScenePass, AnEmptyViewShowsOnlyTheBackground) {
    g_view_draw_state = view_nothing_to_draw;
    bool drawn = true;
    const Pixels p = render(&drawn);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(pixels_unlike(p, background), 0);
}

TEST_F(ScenePass, TheCaptionIsWrittenAtTheLowerLeft) {
    const Pixels p = render();
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) dark += at(p, x, y).r < 100;
    EXPECT_GT(dark, 20);
}

// The status texts of a pass.
std::vector<std::string> g_status_texts;
void record_status_text(const char* text) { g_status_texts.push_back(text ? text : ""); }

// Corner-node and element stresses of load case 1 on every node and element.
std::string stress_file(int loadcase) {
    std::string text = std::to_string(g_node_count) + " 1 Loadcase " + std::to_string(loadcase) + "\n";
    for (int n = 1; n <= g_node_count; ++n) text += std::to_string(n) + " 1 " + std::to_string(n * 10.0) + "\n";
    text += std::to_string(g_element_count) + "\n";
    for (int e = 1; e <= g_element_count; ++e) text += std::to_string(e) + " " + std::to_string(e * 5.0) + "\n";
    return text;
}

struct StressCase {
    const char* name;
    int display_mode;
    int file_case;  // load case of the file written; 0: no file
    bool drawn;     // the pass drew a model
    int mode_after;
    bool loaded;  // the marker says loaded
    bool no_stresses_message;
};

class ScenePassStress : public ScenePass, public ::testing::WithParamInterface<StressCase> {};

TEST_P(ScenePassStress, ReadsOrReportsTheStressesOfTheDisplay) {
    const StressCase& c = GetParam();
    if (c.file_case != 0) write_text_file("vyko8.txt", stress_file(c.file_case));
    g_selected_loadcase = 1;
    UserInterface ui = console_user_interface();
    ui.push_status_text = record_status_text;
    install_user_interface(ui);
    g_status_texts.clear();
    g_display_mode = c.display_mode;
    request_frame();
    bool drawn = false;
    const Pixels p = render(&drawn);
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(g_display_mode, c.mode_after);
    EXPECT_EQ(g_o8_stresses_state, c.loaded ? o8_stresses_loaded : o8_stresses_stale);
    const bool message =
        std::find(g_status_texts.begin(), g_status_texts.end(), "no stresses found") != g_status_texts.end();
    EXPECT_EQ(message, c.no_stresses_message);
    if (c.drawn)
        expect_model_shown(p);
    else
        EXPECT_EQ(pixels_unlike(p, background), 0) << "a cleared view";
    // The next pass draws a model whatever happened: a frame that found the view not
    // ready asked for the reading step itself.
    run_main_loop();
    expect_model_shown(render());
}

INSTANTIATE_TEST_SUITE_P(Displays, ScenePassStress,
                         ::testing::Values(StressCase{"corner_nodes_without_file", 133, 0, false, 130, false, false},
                                           StressCase{"per_element_without_file", 134, 0, false, 130, false, false},
                                           StressCase{"corner_nodes_case_not_in_file", 133, 2, true, 130, false, true},
                                           StressCase{"corner_nodes_read", 133, 1, true, 133, true, false},
                                           StressCase{"per_element_read", 134, 1, true, 134, true, false}),
                         [](const ::testing::TestParamInfo<StressCase>& info) { return info.param.name; });

TEST_F(ScenePass, GaussStressesWithoutTheirFileClearTheViewAndFallBackToShaded) {
    g_selected_loadcase = 1;
    g_display_mode = display_stress_gauss_points;
    request_frame();
    bool drawn = true;
    const Pixels p = render(&drawn);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(pixels_unlike(p, background), 0);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_gauss_stresses_state, gauss_stresses_stale);
}

TEST_F(ScenePass, NodalForcesWithoutTheirFileStayEmptyOnEveryPass) {
    g_display_mode = display_nodal_force_y;
    for (int pass = 0; pass < 2; ++pass) {
        request_frame();
        bool drawn = true;
        const Pixels p = render(&drawn);
        EXPECT_FALSE(drawn);
        EXPECT_EQ(pixels_unlike(p, background), 0);
        EXPECT_EQ(g_display_mode, display_nodal_force_y);
        EXPECT_EQ(g_nodal_forces_state, nodal_forces_stale);
    }
}

// The nodal forces of the example as the solver writes them, whole or cut short.
std::string nodal_force_text(std::size_t keep_lines) {
    const std::string whole = read_text_file(fixture_path("postpanel/cantilever/vyko4.txt"));
    std::size_t end = 0;
    for (std::size_t line = 0; line < keep_lines && end != std::string::npos; ++line) {
        end = whole.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    return end == std::string::npos ? whole : whole.substr(0, end);
}

struct ForceCase {
    const char* name;
    std::size_t file_lines;  // lines of the solver's file kept
    int language;            // 1 German, 2 English
    bool loaded;
    const char* message;  // the status text, "" for none
};

class ScenePassForces : public ScenePass, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ScenePassForces, ReadsTheForcesOrFallsBackToTheShadedModel) {
    const ForceCase& c = GetParam();
    write_text_file("vyko4.txt", nodal_force_text(c.file_lines));
    g_language = c.language;
    UserInterface ui = console_user_interface();
    ui.push_status_text = record_status_text;
    install_user_interface(ui);
    g_status_texts.clear();
    g_display_mode = display_nodal_force_y;
    request_frame();
    bool drawn = false;
    const Pixels p = render(&drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(g_nodal_forces_state, c.loaded ? nodal_forces_loaded : nodal_forces_stale);
    EXPECT_EQ(g_display_mode, c.loaded ? 145 : 130);
    auto shown = [](const std::string& text) {
        return std::find(g_status_texts.begin(), g_status_texts.end(), text) != g_status_texts.end();
    };
    if (*c.message != '\0') {
        EXPECT_TRUE(shown(c.message));
    } else {
        EXPECT_FALSE(shown("no force nodes found"));
        EXPECT_FALSE(shown("keine Knotenkraefte gefunden"));
    }
    expect_model_shown(p);
    // Without forces the pass draws what the shaded display draws: no bands, no legend.
    g_display_mode = display_shaded;
    const Pixels shaded = render();
    if (c.loaded)
        EXPECT_GT(pixels_differing(p, shaded), 0);
    else
        EXPECT_EQ(pixels_differing(p, shaded), 0);
    g_language = language_english;
}

INSTANTIATE_TEST_SUITE_P(Files, ScenePassForces,
                         ::testing::Values(ForceCase{"whole_file", 100000, 2, true, ""},
                                           ForceCase{"cut_within_the_node_lines", 30, 2, false, "no force nodes found"},
                                           ForceCase{"cut_within_the_node_lines_in_german", 30, 1, false,
                                                     "keine Knotenkraefte gefunden"},
                                           ForceCase{"without_its_dashed_lines", 2, 2, false, "no force nodes found"}),
                         [](const ::testing::TestParamInfo<ForceCase>& info) { return info.param.name; });

double luminance(const Rgb& c) {
    auto linear = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The captions are the pixels that change with the language. Where one frame shows a
// caption pixel, the other must show the background there, not the model; and the
// caption's colour must stand out from a dark background as well as a light one.
TEST_F(ScenePass, CaptionsLieBesideACentredModelAndStandOutFromTheBackground) {
    write_text_file("vyko4.txt", nodal_force_text(100000));
    const struct Row {
        const char* name;
        float background[3];
        double zoom;
    } rows[] = {
        {"dark blue, autoscaled", {0.0f, 0.0f, 0.4f}, 1.0},
        {"dark blue, zoomed in", {0.0f, 0.0f, 0.4f}, 2.5},
        {"white, zoomed in", {1.0f, 1.0f, 1.0f}, 2.5},
    };
    for (const Row& row : rows) {
        set_colour(g_background_color, {row.background[0], row.background[1], row.background[2], 1});
        set_colour(g_legend_text_color, {0, 0, 0});
        g_zoom_scale = row.zoom;
        g_display_mode = display_nodal_force_magnitude;
        g_language = language_english;
        request_frame();
        const Pixels english = render();
        ASSERT_EQ(g_display_mode, display_nodal_force_magnitude) << row.name;
        g_language = language_german;
        const Pixels german = render();
        const Rgb back{static_cast<int>(row.background[0] * 255 + 0.5), static_cast<int>(row.background[1] * 255 + 0.5),
                       static_cast<int>(row.background[2] * 255 + 0.5)};
        int caption = 0, over_model = 0, faint = 0;
        for (int y = 0; y < view_height; ++y)
            for (int x = 0; x < view_width; ++x) {
                const Rgb a = at(english, x, y), b = at(german, x, y);
                if (a == b) continue;
                ++caption;
                if (!(a == back) && !(b == back)) ++over_model;
                const Rgb text = a == back ? b : a;
                const double l1 = luminance(text), l2 = luminance(back);
                if ((std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05) < 4.5) ++faint;
            }
        EXPECT_GT(caption, 100) << row.name;
        EXPECT_EQ(over_model, 0) << row.name;
        EXPECT_EQ(faint, 0) << row.name;
        int model = 0;
        for (int y = view_height / 2 - 20; y < view_height / 2 + 20; ++y)
            for (int x = view_width / 2 - 40; x < view_width / 2 + 40; ++x) model += !(at(english, x, y) == back);
        EXPECT_GT(model, 100) << row.name << ": the model lies in the middle";
    }
    g_language = language_english;
}

TEST_F(ScenePass, DeformedViewWithoutDisplacementsClearsTheViewAndGoesBackToUndeformed) {
    g_structure_view_mode = view_deformed;
    g_display_mode = display_hidden_line;
    request_frame();
    bool drawn = true;
    render(&drawn);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(g_structure_view_mode, view_undeformed);
    EXPECT_EQ(g_display_mode, display_shaded);
    EXPECT_EQ(g_displacements_state, displacements_stale);
}

TEST_F(ScenePass, DisplacementsAreReadOnceAndColouredWithTheLegend) {
    // Every node moved by its own x in z: the bands then cover the whole beam.
    std::string text = "header\nheader\nLoadcase 1\nheader\nheader\n";
    for (int n = 1; n <= g_node_count; ++n)
        text += std::to_string(n) + " 0 0 " + std::to_string(g_node_x[n] / 1000.0) + "\n";
    write_text_file("vyko2.txt", text);
    for (int band = 0; band <= 11; ++band) {
        g_band_color_red[band] = band / 11.0f;
        g_band_color_green[band] = 0.2f;
        g_band_color_blue[band] = 1.0f - band / 11.0f;
    }
    // The upper left corner, where the legend goes, holds nothing in the shaded display.
    auto legend_pixels = [](const Pixels& p) {
        int n = 0;
        for (int y = view_height - 100; y < view_height - 4; ++y)
            for (int x = 4; x < 40; ++x) n += !(at(p, x, y) == background);
        return n;
    };
    EXPECT_EQ(legend_pixels(render()), 0);
    g_selected_loadcase = 1;
    g_display_mode = display_displacement_z;
    request_frame();
    bool drawn = false;
    const Pixels p = render(&drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(g_displacements_state, displacements_loaded);
    expect_model_shown(p);
    EXPECT_GT(legend_pixels(p), 200) << "the eleven band boxes";
    EXPECT_NEAR(g_disp_z[g_node_count], g_node_x[g_node_count] / 1000.0, 1e-9);
    // A second request and pass read nothing again: the file may go.
    std::remove("vyko2.txt");
    request_frame();
    render(&drawn);
    EXPECT_TRUE(drawn);
}

// Displacements in z of every node: its x times `factor` / 1000.
std::string displacement_z_file(double factor) {
    std::string text = "header\nheader\nLoadcase 1\nheader\nheader\n";
    for (int n = 1; n <= g_node_count; ++n)
        text += std::to_string(n) + " 0 0 " + std::to_string(g_node_x[n] * factor / 1000.0) + "\n";
    return text;
}

int g_redraw_requests = 0;
void count_redraw_request() { ++g_redraw_requests; }

// The frame reads no file. A display changed without a redraw request shows the
// cleared view and asks for the reading step, which reads and asks for the frame
// again; a file that changes under loaded results is read only once they are marked
// stale (as the end of a run does) and the next request's step runs.
TEST_F(ScenePass, TheFrameReadsNoFileTheStepBeforeItDoes) {
    UserInterface ui = console_user_interface();
    ui.redraw_main_view = count_redraw_request;
    install_user_interface(ui);
    write_text_file("vyko2.txt", displacement_z_file(1.0));
    g_selected_loadcase = 1;
    g_display_mode = display_displacement_z;
    g_redraw_requests = 0;
    bool drawn = true;
    const Pixels early = render(&drawn);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(pixels_unlike(early, background), 0);
    EXPECT_EQ(g_displacements_state, displacements_stale) << "the frame read the file";
    EXPECT_EQ(g_redraw_requests, 0);

    run_main_loop();
    EXPECT_EQ(g_displacements_state, displacements_loaded);
    EXPECT_NEAR(g_disp_z[g_node_count], g_node_x[g_node_count] / 1000.0, 1e-9);
    EXPECT_EQ(g_redraw_requests, 1) << "the step asks for the frame that came too early";
    expect_model_shown(render(&drawn));
    EXPECT_TRUE(drawn);

    write_text_file("vyko2.txt", displacement_z_file(2.0));
    render(&drawn);
    EXPECT_TRUE(drawn);
    EXPECT_NEAR(g_disp_z[g_node_count], g_node_x[g_node_count] / 1000.0, 1e-9) << "a frame read the new file";
    mark_case_data_stale();
    render(&drawn);
    EXPECT_FALSE(drawn) << "stale results are not drawn";
    EXPECT_EQ(g_displacements_state, displacements_stale);
    request_frame();
    EXPECT_NEAR(g_disp_z[g_node_count], 2.0 * g_node_x[g_node_count] / 1000.0, 1e-9);
    render(&drawn);
    EXPECT_TRUE(drawn);
}

// A file that stays missing ends the round: the step that finds it missing again asks
// for no frame, so the view does not redraw itself for ever.
TEST_F(ScenePass, AFileThatStaysMissingAsksForNoFurtherFrame) {
    UserInterface ui = console_user_interface();
    ui.redraw_main_view = count_redraw_request;
    install_user_interface(ui);
    g_display_mode = display_nodal_force_x;
    request_frame();
    g_redraw_requests = 0;
    bool drawn = true;
    render(&drawn);
    EXPECT_FALSE(drawn);
    run_main_loop();
    EXPECT_EQ(g_redraw_requests, 0);
    EXPECT_EQ(g_nodal_forces_state, nodal_forces_stale);
    // Once the file is there, the step the next frame asks for reads it and redraws.
    write_text_file("vyko4.txt", nodal_force_text(100000));
    render(&drawn);
    EXPECT_FALSE(drawn);
    run_main_loop();
    EXPECT_EQ(g_nodal_forces_state, nodal_forces_loaded);
    EXPECT_EQ(g_redraw_requests, 1);
    expect_model_shown(render(&drawn));
    EXPECT_TRUE(drawn);
}

TEST_F(ScenePass, TheDeformedViewMovesTheModel) {
    std::string text = "header\nheader\nLoadcase 1\nheader\nheader\n";
    for (int n = 1; n <= g_node_count; ++n) text += std::to_string(n) + " 0 0.2 0\n";
    write_text_file("vyko2.txt", text);
    g_selected_loadcase = 1;
    const Pixels undeformed = render();
    g_structure_view_mode = view_deformed;
    request_frame();
    const Pixels deformed = render();
    EXPECT_GT(pixels_differing(undeformed, deformed), 100);
    expect_model_shown(deformed);
}

TEST_F(ScenePass, TheRealizeHandlerBuildsTheFontOfTheContext) {
    g_font_lists_built = flag_off;
    on_gl_area_realize(g_main_gl_widget, nullptr);
    EXPECT_EQ(g_font_lists_built, flag_on);
}

struct ZoomCase {
    const char* name;
    double scale_before, last_y, pointer_y, scale_after;
};

class ScenePassZoom : public ScenePass, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ScenePassZoom, TakesTheZoomStepOfThePointer) {
    const ZoomCase& c = GetParam();
    g_drag_kind = drag_zoom;
    g_zoom_scale = c.scale_before;
    g_zoom_drag_last_y = c.last_y;
    g_pointer_y = c.pointer_y;
    render();
    EXPECT_NEAR(g_zoom_scale, c.scale_after, 1e-12);
    EXPECT_EQ(g_zoom_drag_last_y, c.pointer_y);
}

INSTANTIATE_TEST_SUITE_P(Steps, ScenePassZoom,
                         ::testing::Values(ZoomCase{"pointer_up_enlarges", 1.0, 100, 68, 1.1},
                                           ZoomCase{"pointer_down_shrinks", 1.0, 100, 132, 0.9},
                                           ZoomCase{"never_below_five_hundredths", 0.06, 0, 200, 0.05},
                                           ZoomCase{"a_jump_of_300_only_resynchronises", 1.0, 0, 300, 1.0}),
                         [](const ::testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

TEST_F(ScenePass, MarkedElementsAreRedInThePickingDisplay) {
    g_display_mode = display_picking;
    g_axis_triad_shown = triad_hidden;  // its X arrow is red too
    g_pick_mesh_wireframe = flag_off;
    auto red = [](const Pixels& p) {
        int n = 0;
        for (int y = 0; y < view_height; ++y)
            for (int x = 0; x < view_width; ++x) {
                const Rgb c = at(p, x, y);
                n += c.r > 200 && c.g < 60 && c.b < 60;
            }
        return n;
    };
    EXPECT_EQ(red(render()), 0);
    ASSERT_GT(mark_front_elements(1), 0);
    const Pixels p = render();
    mark_front_elements(0);
    EXPECT_GT(red(p), 10);
    expect_model_shown(p);
    EXPECT_EQ(g_mesh_marked_red, flag_off) << "the red request is one-shot";
}

TEST_F(ScenePass, TheMeshCheckFilterShowsOnlyTheMarkedElements) {
    const int all = model_pixels(render());
    // The front layer is marked; seen at a slant, either half alone looks different
    // from the whole beam and from the other half.
    g_camera.eye[0] = 50;
    g_camera.eye[1] = 40;
    g_camera.eye[2] = 70;
    const Pixels whole = render();
    ASSERT_GT(mark_front_elements(1), 0);
    g_bad_element_filter = element_filter_only_marked;
    const Pixels marked = render();
    g_bad_element_filter = element_filter_marked_hidden;
    const Pixels unmarked = render();
    mark_front_elements(0);
    g_bad_element_filter = element_filter_off;
    EXPECT_GT(all, 100);
    EXPECT_GT(pixels_differing(whole, marked), 20);
    EXPECT_GT(pixels_differing(whole, unmarked), 20);
    EXPECT_GT(pixels_differing(marked, unmarked), 20);
    EXPECT_LT(model_pixels(marked), model_pixels(whole));
}

TEST_F(ScenePass, NodeAndElementNumbersAreWrittenInTheWireFrameDisplay) {
    set_colour(g_node_label_color, {1, 0, 0});
    g_display_mode = display_wire_frame;
    const Pixels plain = render();
    g_label_mode = label_nodes;
    g_node_label_first = 1;
    g_node_label_last = g_node_count;
    const Pixels labelled = render();
    g_label_mode = label_elements;
    g_element_label_first = 1;
    g_element_label_last = g_element_count;
    set_colour(g_element_label_color, {0, 0.6f, 0});
    const Pixels numbered = render();
    g_label_mode = label_none;
    EXPECT_GT(pixels_differing(plain, labelled), 50);
    EXPECT_GT(pixels_differing(plain, numbered), 50);
    EXPECT_GT(pixels_differing(labelled, numbered), 50);
    // The shaded display writes no node numbers.
    g_display_mode = display_shaded;
    g_label_mode = label_nodes;
    const Pixels shaded_plain_labels = render();
    g_label_mode = label_none;
    EXPECT_EQ(pixels_differing(shaded_plain_labels, render()), 0);
}

TEST_F(ScenePass, DeformedOverUndeformedDrawsBothShapes) {
    std::string text = "header\nheader\nLoadcase 1\nheader\nheader\n";
    for (int n = 1; n <= g_node_count; ++n) text += std::to_string(n) + " 0 0.2 0\n";
    write_text_file("vyko2.txt", text);
    g_selected_loadcase = 1;
    const Pixels undeformed = render();
    g_structure_view_mode = view_deformed_over_undeformed;
    request_frame();
    bool drawn = false;
    const Pixels both = render(&drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(g_displacements_state, displacements_loaded);
    EXPECT_GT(pixels_differing(undeformed, both), 50);
    expect_model_shown(both);
}

// A step of a drag turns the camera alone: the drawn node coordinates of the frame
// before stay. The first frame of a drag, a frame another request asked for and a
// frame after a change of what the coordinates are made from compute them anew.
TEST_F(ScenePass, AStepOfADragComputesNoNodeCoordinateAnew) {
    const auto step = [this](double x, double y) {
        GdkEventMotion motion{};
        motion.type = GDK_MOTION_NOTIFY;
        motion.x = x;
        motion.y = y;
        motion.state = GDK_BUTTON3_MASK;
        on_gl_area_motion(g_main_gl_widget, &motion, nullptr);
        return render();
    };
    const auto release = [] {
        GdkEventButton event{};
        event.type = GDK_BUTTON_RELEASE;
        on_gl_area_button_release(g_main_gl_widget, &event, nullptr);
    };
    render();
    std::uint64_t computed = g_draw_coordinates_computed;
    step(150, 120);
    EXPECT_EQ(g_draw_coordinates_computed, computed + 1) << "the first frame of a drag";
    computed = g_draw_coordinates_computed;
    const Pixels before = step(150, 120);
    const Pixels turned = step(190, 150);
    EXPECT_EQ(g_draw_coordinates_computed, computed) << "steps of the drag";
    EXPECT_GT(pixels_differing(before, turned), 50) << "the steps turned the view";

    // A node moved while the button is held, with the redraw its mover asks for.
    const double x = g_node_x[1];
    g_node_x[1] = x + 1000;
    redraw_main_view();
    step(200, 160);
    EXPECT_EQ(g_draw_coordinates_computed, computed + 1);
    const double moved = g_draw_x[1];
    g_node_x[1] = x;
    redraw_main_view();
    step(205, 160);
    EXPECT_NE(g_draw_x[1], moved);

    // The magnification of the deformed view changed between two steps.
    computed = g_draw_coordinates_computed;
    g_magnification[0] *= 2;
    step(210, 165);
    EXPECT_EQ(g_draw_coordinates_computed, computed + 1);
    g_magnification[0] /= 2;
    step(215, 170);
    release();
    computed = g_draw_coordinates_computed;
    render();
    EXPECT_EQ(g_draw_coordinates_computed, computed + 1) << "the frame after the drag";
}

TEST_F(ScenePass, TheWheelFeedsTheZoomStepOfTheNextPass) {
    g_scroller = 32;
    g_pointer_y = 100;
    g_zoom_drag_last_y = 100;
    GdkEventScroll event{};
    event.type = GDK_SCROLL;
    event.direction = GDK_SCROLL_DOWN;
    on_gl_area_scroll(nullptr, &event, nullptr);
    EXPECT_EQ(g_drag_kind, drag_zoom);
    render();
    EXPECT_NEAR(g_zoom_scale, 1.0 + 32.0 / view_width, 1e-12);
    event.direction = GDK_SCROLL_UP;
    on_gl_area_scroll(nullptr, &event, nullptr);
    render();
    EXPECT_NEAR(g_zoom_scale, 1.0, 1e-12);
}

// Each wheel step zooms by its own amount in its own direction: also the first one
// after a pan moved the pointer, and two steps that come before one pass.
TEST_F(ScenePass, EveryWheelStepZoomsByItsOwnAmountAlsoAfterADrag) {
    g_scroller = 32;
    g_pointer_y = 100;
    g_zoom_drag_last_y = 100;
    const auto wheel = [](GdkScrollDirection direction) {
        GdkEventScroll event{};
        event.type = GDK_SCROLL;
        event.direction = direction;
        on_gl_area_scroll(nullptr, &event, nullptr);
    };
    const auto move = [this](double x, double y, guint buttons) {
        GdkEventMotion motion{};
        motion.type = GDK_MOTION_NOTIFY;
        motion.x = x;
        motion.y = y;
        motion.state = buttons;
        on_gl_area_motion(g_main_gl_widget, &motion, nullptr);
        render();
    };
    const auto release = [] {
        GdkEventButton event{};
        event.type = GDK_BUTTON_RELEASE;
        on_gl_area_button_release(g_main_gl_widget, &event, nullptr);
    };
    wheel(GDK_SCROLL_DOWN);
    render();
    const double step = g_zoom_scale - 1.0;
    ASSERT_GT(step, 0.0);

    // A 60-pixel pan with the left button, then the wheel again.
    move(200, 200, GDK_BUTTON1_MASK);
    move(200, 260, GDK_BUTTON1_MASK);
    release();
    double before = g_zoom_scale;
    wheel(GDK_SCROLL_DOWN);
    render();
    EXPECT_NEAR(g_zoom_scale - before, step, 1e-12);

    before = g_zoom_scale;
    wheel(GDK_SCROLL_DOWN);
    wheel(GDK_SCROLL_DOWN);
    render();
    EXPECT_NEAR(g_zoom_scale - before, 2 * step, 1e-12);
    before = g_zoom_scale;
    wheel(GDK_SCROLL_UP);
    render();
    EXPECT_NEAR(g_zoom_scale - before, -step, 1e-12);

    // A zoom drag with the middle button starts where the pointer is: no jump.
    before = g_zoom_scale;
    move(300, 40, GDK_BUTTON2_MASK);
    EXPECT_NEAR(g_zoom_scale, before, 1e-12);
    move(300, 30, GDK_BUTTON2_MASK);
    EXPECT_NEAR(g_zoom_scale - before, 10.0 / view_width, 1e-12);
    release();
}

// The mean brightness of the pixels that are not background.
double model_brightness(const Pixels& p) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < view_height; ++y)
        for (int x = 0; x < view_width; ++x) {
            const Rgb c = at(p, x, y);
            if (c == background) continue;
            sum += (c.r + c.g + c.b) / 3.0;
            ++n;
        }
    return n ? sum / n : 0.0;
}

// The cantilever with every hexahedron's nodes running the other way (2 and 4, 6 and
// 8 swapped): each face shows its back to the viewer.
std::string reversed_hexahedra(const std::string& text) {
    std::istringstream in(text);
    std::string out, line;
    bool next_is_nodes = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (next_is_nodes && w.size() == 8) {
            std::swap(w[1], w[3]);
            std::swap(w[5], w[7]);
            line.clear();
            for (const std::string& word : w) line += word + " ";
        }
        next_is_nodes = w.size() == 2 && w[1] == "1";
        out += line + "\n";
    }
    return out;
}

TEST_F(ScenePass, FacesWhoseNodesRunTheOtherWayAreLitLikeTheOthers) {
    const double usual = model_brightness(render());
    const std::string example = std::string(VYK_SOURCE_DIR) + "/examples/cantilever/vyki1.txt";
    ASSERT_EQ(load_structure(reversed_hexahedra(read_text_file(example))), 0);
    g_extent_state = extent_to_compute;
    const double reversed = model_brightness(render());
    EXPECT_GT(usual, 30.0);
    EXPECT_NEAR(reversed, usual, 0.1 * usual);
}

TEST_F(ScenePass, ConditionSymbolsGoAwayOverResultsAndStayAway) {
    std::string text = "header\nheader\nLoadcase 1\nheader\nheader\n";
    for (int n = 1; n <= g_node_count; ++n) text += std::to_string(n) + " 0 0.1 0\n";
    write_text_file("vyko2.txt", text);
    g_selected_loadcase = 1;
    g_constraints_shown = constraints_shown;
    g_display_mode = display_nodal_force_y;  // nodal forces keep them
    request_frame();
    render();
    EXPECT_EQ(g_constraints_shown, constraints_shown);
    g_display_mode = display_displacement_x;
    request_frame();
    render();
    EXPECT_EQ(g_constraints_shown, constraints_hidden);
    g_display_mode = display_shaded;
    request_frame();
    render();
    EXPECT_EQ(g_constraints_shown, constraints_hidden);
}

TEST_F(ScenePass, TheExposeHandlerDrawsAndSwaps) {
    EXPECT_TRUE(on_gl_area_expose(g_main_gl_widget, nullptr, nullptr));
    EXPECT_EQ(g_extent_state, extent_computed);
}

// --- commands ---

TEST_F(ScenePass, SurfaceSolidViewBuildsTheSurfaceOnceAndThenSwaps) {
    const std::int32_t elements = g_element_count;
    toggle_surface_set();
    EXPECT_EQ(g_surface_view_state, surface_view_surface);
    EXPECT_GT(g_element_count, 0);
    EXPECT_NE(g_element_count, elements);
    const Pixels surface = render();
    expect_model_shown(surface);
    toggle_surface_set();
    EXPECT_EQ(g_surface_view_state, surface_view_whole_model);
    EXPECT_EQ(g_element_count, elements);
    toggle_surface_set();
    EXPECT_EQ(g_surface_view_state, surface_view_surface);
}

TEST_F(ScenePass, SurfaceSwitchDoesNothingWhileTheMeshCheckIsOpen) {
    g_mesh_check_open = flag_on;
    const std::int32_t elements = g_element_count;
    toggle_surface_set();
    g_mesh_check_open = flag_off;
    EXPECT_EQ(g_surface_view_state, surface_view_not_built);
    EXPECT_EQ(g_element_count, elements);
}

TEST_F(ScenePass, DisplayCommandsAndTogglesSetTheirCodes) {
    on_menu_mesh(nullptr, nullptr);
    EXPECT_EQ(g_display_mode, display_wire_frame);
    EXPECT_EQ(g_pick_mesh_wireframe, flag_on);
    on_menu_surface_mesh(nullptr, nullptr);
    EXPECT_EQ(g_display_mode, display_hidden_line);
    EXPECT_EQ(g_pick_mesh_wireframe, flag_off);
    on_menu_picking(nullptr, nullptr);
    EXPECT_EQ(g_display_mode, display_picking);
    on_menu_shaded(nullptr, nullptr);
    EXPECT_EQ(g_display_mode, display_shaded);

    on_menu_coordinate_system(nullptr, nullptr);
    EXPECT_EQ(g_axis_triad_shown, triad_hidden);
    on_menu_coordinate_system(nullptr, nullptr);
    EXPECT_EQ(g_axis_triad_shown, triad_shown);

    g_deflected_on = flag_off;
    on_menu_deflected(nullptr, nullptr);
    EXPECT_EQ(g_structure_view_mode, view_deformed);
    on_menu_deflected(nullptr, nullptr);
    EXPECT_EQ(g_structure_view_mode, view_undeformed);

    g_post_mesh_off = flag_off;
    on_menu_post_mesh(nullptr, nullptr);
    EXPECT_EQ(g_post_mesh_overlay, post_mesh_off);
    on_menu_post_mesh(nullptr, nullptr);
    EXPECT_EQ(g_post_mesh_overlay, post_mesh_on);

    g_zoom_scale = 3.0;
    g_camera.eye[0] = 50;
    on_menu_autoscale(nullptr, nullptr);
    EXPECT_EQ(g_zoom_scale, 1.0);
    EXPECT_EQ(g_camera.eye[0], 0.0);
    EXPECT_EQ(g_camera.eye[2], 100.0);
}

TEST_F(ScenePass, AResultItemUnchecksTheOthers) {
    GtkWidget** items[] = {&g_menu_disp_x_item,         &g_menu_disp_y_item,         &g_menu_disp_z_item,
                           &g_menu_disp_magnitude_item, &g_menu_stress_corner_item,  &g_menu_stress_element_item,
                           &g_menu_stress_gauss_item,   &g_menu_force_x_item,        &g_menu_force_y_item,
                           &g_menu_force_z_item,        &g_menu_force_magnitude_item};
    void (*handlers[])(GtkWidget*, gpointer) = {
        on_menu_displacement_x,         on_menu_displacement_y,       on_menu_displacement_z,
        on_menu_displacement_magnitude, on_menu_stress_corner_nodes,  on_menu_stress_per_element,
        on_menu_stress_gauss_points,    on_menu_nodal_force_x,        on_menu_nodal_force_y,
        on_menu_nodal_force_z,          on_menu_nodal_force_magnitude};
    for (int i = 0; i < 11; ++i) {
        *items[i] = gtk_check_menu_item_new_with_label("result");
        g_object_ref_sink(*items[i]);
        g_signal_connect(G_OBJECT(*items[i]), "toggled", G_CALLBACK(handlers[i]), nullptr);
    }
    auto active = [&](int i) { return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(*items[i])) == TRUE; };
    // A result item shows only a result it can read: the example's forces and stresses.
    g_simulation_type = simulation_linear_strength;
    g_project_paths[path_nodal_forces] = fixture_path("postpanel/cantilever/vyko4.txt");
    g_project_paths[path_stresses] = fixture_path("postpanel/cantilever/vyko8.txt");

    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_force_y_item), TRUE);
    EXPECT_EQ(g_display_mode, display_nodal_force_y);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_stress_corner_item), TRUE);
    EXPECT_EQ(g_display_mode, display_stress_corner_nodes);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(active(i), i == 4) << "item " << i;
    // Unchecking the checked item keeps its mode and leaves no item checked.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_stress_corner_item), FALSE);
    EXPECT_EQ(g_display_mode, display_stress_corner_nodes);
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(active(i)) << "item " << i;
    EXPECT_EQ(g_result_menu_guard, flag_off);
    reset_project_paths();

    for (GtkWidget** item : items) {
        gtk_widget_destroy(*item);
        g_object_unref(*item);
        *item = nullptr;
    }
}

TEST_F(ScenePass, NoLabelsClearsTheLabelsAndTheNodeSelection) {
    g_label_mode = label_all;
    g_node_picked[0] = 1;
    g_display_mode = display_wire_frame;
    g_label_saved_display_mode = no_display_mode_saved;
    on_menu_no_labels(nullptr, nullptr);
    EXPECT_EQ(g_label_mode, label_none);
    EXPECT_EQ(g_node_picked[0], 0);
    EXPECT_EQ(g_display_mode, display_wire_frame) << "no stored mode: the display stays";
    g_label_saved_display_mode = display_hidden_line;
    on_menu_no_labels(nullptr, nullptr);
    EXPECT_EQ(g_display_mode, display_hidden_line);
}

// "No labels" unchecks the four Labels items and checks itself, also when the user
// unchecks it; the handlers of the items it changes see the guard and do nothing.
TEST_F(ScenePass, NoLabelsUnchecksTheLabelItemsAndStaysChecked) {
    GtkWidget** labels[] = {&g_menu_label_pick_nodes_item, &g_menu_label_nodes_item, &g_menu_label_elements_item,
                            &g_menu_label_all_item};
    static int other_handler_runs = 0;
    other_handler_runs = 0;
    auto count_unguarded = +[](GtkWidget*, gpointer) {
        if (g_label_menu_guard != flag_on) ++other_handler_runs;
    };
    for (GtkWidget** item : labels) {
        *item = gtk_check_menu_item_new_with_label("label");
        g_object_ref_sink(*item);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(*item), TRUE);
        g_signal_connect(G_OBJECT(*item), "toggled", G_CALLBACK(count_unguarded), nullptr);
    }
    g_menu_no_labels_item = gtk_check_menu_item_new_with_label("No labels");
    g_object_ref_sink(g_menu_no_labels_item);
    g_signal_connect(G_OBJECT(g_menu_no_labels_item), "toggled", G_CALLBACK(on_menu_no_labels), nullptr);
    auto active = [](GtkWidget* item) { return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) == TRUE; };

    g_label_saved_display_mode = display_wire_frame;
    g_label_mode = label_nodes;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_no_labels_item), TRUE);
    for (GtkWidget** item : labels) EXPECT_FALSE(active(*item));
    EXPECT_TRUE(active(g_menu_no_labels_item));
    EXPECT_EQ(g_label_mode, label_none);
    EXPECT_EQ(g_display_mode, display_wire_frame);
    EXPECT_EQ(other_handler_runs, 0);
    EXPECT_EQ(g_label_menu_guard, flag_off);

    // Choosing the checked item again unchecks it; the handler checks it again.
    g_label_mode = label_all;
    g_node_picked[2] = 1;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(g_menu_no_labels_item), FALSE);
    EXPECT_TRUE(active(g_menu_no_labels_item));
    EXPECT_EQ(g_label_mode, label_none);
    EXPECT_EQ(g_node_picked[2], 0);
    EXPECT_EQ(g_label_menu_guard, flag_off);

    for (GtkWidget** item : labels) {
        gtk_widget_destroy(*item);
        g_object_unref(*item);
        *item = nullptr;
    }
    gtk_widget_destroy(g_menu_no_labels_item);
    g_object_unref(g_menu_no_labels_item);
    g_menu_no_labels_item = nullptr;
}

struct KeyCase {
    const char* name;
    guint key;
    int display_mode;
};

class ScenePassKey : public ScenePass, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScenePassKey, DisplayKeysActLikeTheirMenuItems) {
    g_display_mode = display_stress_gauss_points;
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.keyval = GetParam().key;
    EXPECT_FALSE(on_main_window_key_press(nullptr, &event, nullptr)) << "keys go on to the focused widget";
    EXPECT_EQ(g_display_mode, GetParam().display_mode);
}

INSTANTIATE_TEST_SUITE_P(Keys, ScenePassKey,
                         ::testing::Values(KeyCase{"F1_shaded", GDK_F1, 130}, KeyCase{"F2_hidden_line", GDK_F2, 131},
                                           KeyCase{"F3_wire_frame", GDK_F3, 132}, KeyCase{"F4_picking", GDK_F4, 139},
                                           KeyCase{"other_key_changes_nothing", GDK_a, 135}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(ScenePass, HomeResetsTheZoomAndEndSwitchesTheSurface) {
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    g_zoom_scale = 2.5;
    event.keyval = GDK_Home;
    on_main_window_key_press(nullptr, &event, nullptr);
    EXPECT_EQ(g_zoom_scale, 1.0);
    event.keyval = GDK_End;
    on_main_window_key_press(nullptr, &event, nullptr);
    EXPECT_EQ(g_surface_view_state, surface_view_surface);
}

// --- condition symbols, triad and picking ---

// Band k in (20 k, 255 - 20 k, 128): eleven colours no model pixel has.
Rgb band_rgb(int k) { return {20 * k, 255 - 20 * k, 128}; }

void set_distinct_band_colours() {
    for (int k = 1; k <= 11; ++k) {
        const Rgb c = band_rgb(k);
        g_band_color_red[k] = c.r / 255.0f;
        g_band_color_green[k] = c.g / 255.0f;
        g_band_color_blue[k] = c.b / 255.0f;
    }
}

// Pixels of a colour (within one step of rounding) in the columns from x_from on.
int pixels_of(const Pixels& p, const Rgb& colour, int x_from = 0, int x_to = view_width) {
    int n = 0;
    for (int y = 0; y < view_height; ++y)
        for (int x = x_from; x < x_to; ++x) {
            const Rgb c = at(p, x, y);
            n += std::abs(c.r - colour.r) <= 1 && std::abs(c.g - colour.g) <= 1 && std::abs(c.b - colour.b) <= 1;
        }
    return n;
}

class ConditionSymbols : public ScenePass {
protected:
    void SetUp() override {
        ScenePass::SetUp();
        const std::string example = std::string(VYK_SOURCE_DIR) + "/examples/cantilever/";
        write_text_file("vyki2.txt", read_text_file(example + "vyki2.txt"));
        write_text_file("vyki5.txt", read_text_file(example + "vyki5.txt"));
        set_distinct_band_colours();
        g_simulation_type = simulation_linear_strength;
        g_selected_loadcase = 1;
        g_combination_display = flag_off;
        g_loadcase_constraints_read = g_surface_loads_read = flag_off;
        g_condition_tables_state = condition_tables_reset;
        g_constraints_state = constraints_stale;
        g_surface_loads_state = surface_loads_stale;
        g_constraints_shown = constraints_shown;
        g_constraint_filter = constraint_filter_all;
        g_axis_triad_shown = triad_hidden;
        g_display_mode = display_wire_frame;
        // The load case chosen asks for a redraw: the condition files are read before it.
        request_frame();
    }
    void TearDown() override {
        g_constraint_filter = constraint_filter_all;
        g_constraints_shown = constraints_hidden;
        ScenePass::TearDown();
    }
    // Symbols lie right of the legend's boxes.
    static constexpr int symbols_from_x = 40;
};

TEST_F(ConditionSymbols, TheExampleShowsItsFixedEndAndTipLoadWithTheLegend) {
    render();
    const Pixels p = render();  // the legend takes the projection of the pass before
    EXPECT_EQ(g_constraints_state, constraints_loaded);
    EXPECT_EQ(g_surface_loads_state, surface_loads_loaded);
    EXPECT_GT(pixels_of(p, band_rgb(1), symbols_from_x), 0) << "fixed end (U1=UX=0)";
    EXPECT_GT(pixels_of(p, band_rgb(10), symbols_from_x), 0) << "tip load (forces Y)";
    EXPECT_EQ(pixels_of(p, band_rgb(5), symbols_from_x), 0) << "no node has a fixed rotation";
    // The legend holds a box of every class, the ones no node shows included.
    for (int k = 1; k <= 11; ++k) EXPECT_GT(pixels_of(p, band_rgb(k), 0, symbols_from_x), 20) << "legend row " << k;
}

TEST_F(ConditionSymbols, TheFilterItemsChangeWhatIsDrawn) {
    render();
    on_menu_constraints_u1(nullptr, nullptr);
    EXPECT_EQ(g_constraint_filter, 218);
    Pixels p = render();
    EXPECT_GT(pixels_of(p, band_rgb(1), symbols_from_x), 0);
    EXPECT_EQ(pixels_of(p, band_rgb(10), symbols_from_x), 0);
    on_menu_constraints_forces_y(nullptr, nullptr);
    EXPECT_EQ(g_constraint_filter, 236);
    p = render();
    EXPECT_EQ(pixels_of(p, band_rgb(1), symbols_from_x), 0);
    EXPECT_GT(pixels_of(p, band_rgb(10), symbols_from_x), 0);
    on_menu_constraints_forces_x(nullptr, nullptr);
    p = render();
    EXPECT_EQ(pixels_of(p, band_rgb(1), symbols_from_x) + pixels_of(p, band_rgb(10), symbols_from_x), 0);
    EXPECT_EQ(g_constraints_shown, constraints_shown) << "the filter never hides or shows the symbols";
}

TEST_F(ConditionSymbols, HiddenSymbolsDrawNeitherPointsNorLegend) {
    render();
    g_constraints_shown = constraints_hidden;
    const Pixels p = render();
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(pixels_of(p, band_rgb(k)), 0) << "class " << k;
}

TEST_F(ConditionSymbols, LargerSymbolsCoverMorePixels) {
    render();
    const int small = pixels_of(render(), band_rgb(10), symbols_from_x);
    on_menu_constraint_size_up(nullptr, nullptr);
    const int large = pixels_of(render(), band_rgb(10), symbols_from_x);
    on_menu_constraint_size_down(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(g_constraint_symbol_size, 8.0);
    EXPECT_GT(large, small);
}

TEST_F(ConditionSymbols, TheTriadIsDrawnInItsColoursAndGoesWithItsItem) {
    g_constraints_shown = constraints_hidden;
    const float magenta[3] = {1, 0, 1};
    for (auto& colour : g_triad_colors) std::copy(magenta, magenta + 3, colour);
    g_axis_triad_shown = triad_shown;
    EXPECT_GT(pixels_of(render(), Rgb{255, 0, 255}), 5);
    on_menu_coordinate_system(nullptr, nullptr);
    EXPECT_EQ(pixels_of(render(), Rgb{255, 0, 255}), 0);
    const float defaults[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::copy(&defaults[0][0], &defaults[0][0] + 9, &g_triad_colors[0][0]);
}

TEST_F(ScenePass, FilterItemsBehaveLikeARadioGroup) {
    GtkWidget** items[] = {
        &g_menu_constraints_all_item,      &g_menu_constraints_u1_item,       &g_menu_constraints_u2_item,
        &g_menu_constraints_u3_item,       &g_menu_constraints_u4_item,       &g_menu_constraints_u5_item,
        &g_menu_constraints_u6_item,       &g_menu_constraints_u_given_item,  &g_menu_constraints_surface_loads_item,
        &g_menu_constraints_forces_x_item, &g_menu_constraints_forces_y_item, &g_menu_constraints_forces_z_item};
    void (*handlers[])(GtkWidget*, gpointer) = {
        on_menu_constraints_all,      on_menu_constraints_u1,       on_menu_constraints_u2,
        on_menu_constraints_u3,       on_menu_constraints_u4,       on_menu_constraints_u5,
        on_menu_constraints_u6,       on_menu_constraints_u_given,  on_menu_constraints_surface_loads,
        on_menu_constraints_forces_x, on_menu_constraints_forces_y, on_menu_constraints_forces_z};
    for (int i = 0; i < 12; ++i) {
        *items[i] = gtk_check_menu_item_new_with_label("filter");
        g_object_ref_sink(*items[i]);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(*items[i]), i == 0);
        g_signal_connect(G_OBJECT(*items[i]), "activate", G_CALLBACK(handlers[i]), nullptr);
    }
    auto checked = [&]() {
        std::vector<int> on;
        for (int i = 0; i < 12; ++i)
            if (gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(*items[i]))) on.push_back(i);
        return on;
    };
    const int shown = g_constraints_shown;
    gtk_menu_item_activate(GTK_MENU_ITEM(g_menu_constraints_u1_item));
    EXPECT_EQ(g_constraint_filter, 218);
    EXPECT_EQ(checked(), std::vector<int>{1});
    gtk_menu_item_activate(GTK_MENU_ITEM(g_menu_constraints_forces_z_item));
    EXPECT_EQ(g_constraint_filter, 238);
    EXPECT_EQ(checked(), std::vector<int>{11});
    // Choosing the checked item again unchecks it and keeps its filter.
    gtk_menu_item_activate(GTK_MENU_ITEM(g_menu_constraints_forces_z_item));
    EXPECT_EQ(g_constraint_filter, 238);
    EXPECT_TRUE(checked().empty());
    gtk_menu_item_activate(GTK_MENU_ITEM(g_menu_constraints_all_item));
    EXPECT_EQ(g_constraint_filter, constraint_filter_all);
    EXPECT_EQ(checked(), std::vector<int>{0});
    EXPECT_EQ(g_constraint_menu_guard, flag_off);
    EXPECT_EQ(g_constraints_shown, shown);
    for (GtkWidget** item : items) {
        gtk_widget_destroy(*item);
        g_object_unref(*item);
        *item = nullptr;
    }
}

struct SizeCase {
    const char* name;
    void (*handler)(GtkWidget*, gpointer);
    double* size;
    double start;
    int presses;
    double expected;
};

class SizeItems : public ScenePass, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeItems, MultiplyOrDivideTheirSize) {
    const SizeCase& c = GetParam();
    const double saved = *c.size;
    *c.size = c.start;
    for (int i = 0; i < c.presses; ++i) c.handler(nullptr, nullptr);
    EXPECT_NEAR(*c.size, c.expected, 1e-12);
    *c.size = saved;
}

INSTANTIATE_TEST_SUITE_P(
    Items, SizeItems,
    ::testing::Values(
        SizeCase{"constraints_up_twice", on_menu_constraint_size_up, &g_constraint_symbol_size, 8.0, 2, 18.0},
        SizeCase{"constraints_down", on_menu_constraint_size_down, &g_constraint_symbol_size, 8.0, 1, 8.0 / 1.5},
        SizeCase{"gauss_up", on_menu_gauss_point_size_up, &g_gauss_point_size, 0.25, 1, 0.375},
        SizeCase{"gauss_down", on_menu_gauss_point_size_down, &g_gauss_point_size, 0.25, 1, 0.25 / 1.5},
        SizeCase{"pick_up", on_menu_pick_point_size_up, &g_pick_point_size, 8.0, 1, 10.4},
        SizeCase{"pick_down", on_menu_pick_point_size_down, &g_pick_point_size, 8.0, 1, 8.0 / 1.3}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST_F(ScenePass, TheConditionButtonOfOtherAnalysesShowsAndHidesTheSymbols) {
    g_simulation_type = simulation_nonlinear_strength;
    g_constraints_shown = constraints_hidden;
    on_toolbar_constraints_panel(nullptr, nullptr);
    EXPECT_EQ(g_constraints_shown, constraints_shown);
    on_toolbar_constraints_panel(nullptr, nullptr);
    EXPECT_EQ(g_constraints_shown, constraints_hidden);
    g_simulation_type = simulation_linear_strength;
}

// In a linear-strength project the button opens the load-case list beside the view,
// 300 pixels wide, closes it on the next press, and replaces another side panel.
TEST_F(ScenePass, TheConditionButtonOfALinearAnalysisOpensAndClosesTheLoadCasePanel) {
    g_simulation_type = simulation_linear_strength;
    write_text_file("vykmanage.txt", "GLOBAL START\n  SIMCASE 1\n  LOADCASE 2\n  LOADSELECT 0\nGLOBAL END\n");
    g_work_hbox = gtk_hbox_new(FALSE, 0);
    g_object_ref_sink(g_work_hbox);
    g_side_panel_kind = side_panel_none;
    g_side_panel_box = nullptr;
    g_display_mode = display_wire_frame;
    g_constraints_shown = constraints_hidden;
    auto children = [] {
        GList* list = gtk_container_get_children(GTK_CONTAINER(g_work_hbox));
        const guint n = g_list_length(list);
        g_list_free(list);
        return n;
    };

    on_toolbar_constraints_panel(nullptr, nullptr);
    EXPECT_EQ(g_side_panel_kind, side_panel_loadcases);
    ASSERT_NE(g_side_panel_box, nullptr);
    EXPECT_EQ(gtk_widget_get_parent(g_side_panel_box), g_work_hbox);
    gint width = 0, height = 0;
    gtk_widget_get_size_request(g_side_panel_box, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, -1);
    gboolean expand = TRUE, fill = TRUE;
    guint padding = 0;
    GtkPackType pack = GTK_PACK_END;
    gtk_box_query_child_packing(GTK_BOX(g_work_hbox), g_side_panel_box, &expand, &fill, &padding, &pack);
    EXPECT_FALSE(expand);
    EXPECT_FALSE(fill);
    EXPECT_EQ(padding, 3u);
    EXPECT_EQ(pack, GTK_PACK_START);
    EXPECT_EQ(g_display_mode, display_wire_frame) << "the view codes stay";
    EXPECT_EQ(g_constraints_shown, constraints_hidden);

    on_toolbar_constraints_panel(nullptr, nullptr);
    EXPECT_EQ(g_side_panel_kind, side_panel_none);
    EXPECT_EQ(children(), 0u);

    // Another panel in the place is replaced, not joined.
    begin_side_panel(side_panel_preprocessor);
    finish_side_panel();
    ASSERT_EQ(children(), 1u);
    on_toolbar_constraints_panel(nullptr, nullptr);
    EXPECT_EQ(g_side_panel_kind, side_panel_loadcases);
    EXPECT_EQ(children(), 1u);
    EXPECT_EQ(gtk_widget_get_parent(g_side_panel_box), g_work_hbox);

    remove_side_panel();
    gtk_widget_destroy(g_work_hbox);
    g_object_unref(g_work_hbox);
    g_work_hbox = nullptr;
}

GdkEventKey key_event(guint key) {
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.keyval = key;
    return event;
}

void press(guint key) {
    GdkEventKey event = key_event(key);
    on_main_window_key_press(nullptr, &event, nullptr);
}

void release(guint key) {
    GdkEventKey event = key_event(key);
    event.type = GDK_KEY_RELEASE;
    on_main_window_key_release(nullptr, &event, nullptr);
}

TEST_F(ScenePass, AltGrThenDClearsTheSelectionAndOnlyWhileHeld) {
    auto select_some = [] {
        g_node_picked[0] = g_node_picked[4] = 1;
        g_element_selected[1] = 1;
    };
    select_some();
    press(GDK_d);
    EXPECT_EQ(g_node_picked[0], 1) << "d alone is no shortcut";
    press(GDK_ISO_Level3_Shift);
    release(GDK_ISO_Level3_Shift);
    press(GDK_d);
    EXPECT_EQ(g_node_picked[0], 1) << "AltGr released before the letter";
    press(GDK_ISO_Level3_Shift);
    press(GDK_d);
    EXPECT_EQ(g_node_picked[0], 0);
    EXPECT_EQ(g_node_picked[4], 0);
    EXPECT_EQ(g_element_selected[1], 0);
    EXPECT_EQ(g_altgr_armed, 0);
    select_some();
    clear_selection();
    EXPECT_EQ(g_node_picked[4] + g_element_selected[1], 0);
}

struct BoxKeyCase {
    const char* name;
    guint key;
    int add, remove;
};

class BoxKeys : public ScenePass, public ::testing::WithParamInterface<BoxKeyCase> {};

TEST_P(BoxKeys, HoldingABoxKeyPicksAndReleasingEndsIt) {
    g_display_mode = display_shaded;
    press(GetParam().key);
    EXPECT_EQ(g_display_mode, display_picking);
    EXPECT_EQ(g_box_pick_active, flag_on);
    EXPECT_EQ(g_pick_add, GetParam().add);
    EXPECT_EQ(g_pick_remove, GetParam().remove);
    EXPECT_EQ(g_mouse_drag_state, drag_started);
    release(GetParam().key);
    EXPECT_EQ(g_box_pick_active + g_pick_add + g_pick_remove + g_mouse_drag_state, 0);
    EXPECT_EQ(g_display_mode, display_picking) << "the picking display stays";
}

INSTANTIATE_TEST_SUITE_P(Keys, BoxKeys,
                         ::testing::Values(BoxKeyCase{"left_alt_selects", GDK_Alt_L, 0, 0},
                                           BoxKeyCase{"left_shift_adds", GDK_Shift_L, 1, 0},
                                           BoxKeyCase{"f7_removes", GDK_F7, 1, 1},
                                           BoxKeyCase{"less_removes", GDK_less, 1, 1}),
                         [](const ::testing::TestParamInfo<BoxKeyCase>& info) { return info.param.name; });

TEST_F(ScenePass, F5HoldsTheZoomBoxAndItsReleaseWithoutCornersChangesNothing) {
    g_zoom_scale = 1.5;
    press(GDK_F5);
    EXPECT_EQ(g_zoom_box_active, zoom_box_held);
    EXPECT_EQ(g_mouse_drag_state, drag_started);
    release(GDK_F5);
    EXPECT_EQ(g_zoom_box_active, zoom_box_applied);
    EXPECT_EQ(g_zoom_scale, 1.5);
    g_zoom_box_active = zoom_box_unused;
    g_mouse_drag_state = drag_idle;
}

class Picking : public ScenePass {
protected:
    void SetUp() override {
        ScenePass::SetUp();
        g_display_mode = display_picking;
        g_axis_triad_shown = triad_hidden;
        std::fill(g_node_picked, g_node_picked + g_node_count, 0);
    }
    void TearDown() override {
        g_box_pick_active = g_pick_add = g_pick_remove = flag_off;
        g_mouse_drag_state = drag_idle;
        g_drag_kind = 0;
        std::fill(g_node_picked, g_node_picked + g_node_count, 0);
        ScenePass::TearDown();
    }
    // The pixel (y downwards) where node n is drawn, with the matrices the pass left.
    static void window_position(int n, double& x, double& y) { drawn_node_pixel(n, x, y); }
    static gboolean click(double x, double y, bool ctrl) {
        GdkEventButton event{};
        event.type = GDK_BUTTON_PRESS;
        event.x = x;
        event.y = y;
        event.state = ctrl ? GDK_CONTROL_MASK : 0;
        return on_gl_area_button_press(g_main_gl_widget, &event, nullptr);
    }
    static int selected() { return static_cast<int>(std::count(g_node_picked, g_node_picked + g_node_count, 1)); }
};

TEST_F(Picking, PointsAreBlackAndSelectedOnesRed) {
    Pixels p = render();
    EXPECT_EQ(pixels_of(p, Rgb{255, 0, 0}), 0);
    // The last node lies at the free end, in front; hidden ones are covered by the faces.
    g_node_picked[g_node_count - 1] = 1;
    p = render();
    EXPECT_GT(pixels_of(p, Rgb{255, 0, 0}), 0);
}

TEST_F(Picking, CtrlClickTogglesTheNodeUnderThePointer) {
    render();
    // The last node lies at the free end, in front.
    const int node = g_node_count;
    double x = 0, y = 0;
    window_position(node, x, y);
    EXPECT_FALSE(click(x, y, false));
    EXPECT_EQ(selected(), 0) << "a click without Ctrl picks nothing";
    click(x, y, true);
    EXPECT_EQ(g_node_picked[node - 1], 1);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(g_nearest_hit_node, node - 1);
    click(x, y, true);
    EXPECT_EQ(selected(), 0);
    // Far from every node: nothing is hit and nothing toggles.
    click(2, 2, true);
    EXPECT_EQ(g_hit_name_count, 0);
    EXPECT_EQ(selected(), 0);
    g_box_pick_active = flag_on;
    click(x, y, true);
    EXPECT_EQ(selected(), 0) << "no single picks while a box mode is held";
}

TEST_F(Picking, TheRubberBandSelectsWhatItSpansWhileTheDragLasts) {
    render();
    g_box_pick_active = flag_on;
    g_drag_kind = drag_pan;
    g_mouse_drag_state = drag_moving;
    g_drag_start_x = 1;
    g_drag_start_y = 1;
    g_pointer_x = view_width - 2;
    g_pointer_y = view_height - 2;
    render();
    EXPECT_EQ(selected(), g_node_count) << "the box over the whole view takes every node";
    // A box without width changes nothing, the clearing included.
    g_pointer_x = g_drag_start_x;
    render();
    EXPECT_EQ(g_box_degenerate, flag_on);
    EXPECT_EQ(selected(), g_node_count);
    // The left half of the view: the nodes there only.
    g_pointer_x = view_width / 2;
    render();
    EXPECT_GT(selected(), 0);
    EXPECT_LT(selected(), g_node_count);
    // After the button went up the band is not picked again on redraw.
    const int before = selected();
    g_mouse_drag_state = drag_idle;
    g_pointer_x = view_width - 2;
    render();
    render();
    EXPECT_EQ(selected(), before);
}

}  // namespace
