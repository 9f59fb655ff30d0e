// The scene drawn from kept buffers against the same scene drawn element by element:
// the whole scene pass renders both pictures in one GL context under Xvfb, and they
// must agree pixel for pixel up to a few pixels along edges. And what is built when:
// a rotation builds nothing, a new result only colours, a deformation, a filter or a
// cutting near plane the geometry.
#include "../view_test_support.h"
#include "gl_test_window.h"

#include "../../model/model_test_support.h"
#include "temp_folder.h"
#include "back_buffer.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/kept_drawing.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <gtkgl/gtkglarea.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int view_width = 400;
constexpr int view_height = 300;

GtkWidget* g_test_window = nullptr;

// A frame as a change asks for it: the redraw request, the main loop with the step
// that reads what the display needs, then the frame.
void requested_frame() {
    redraw_main_view();
    for (int step = 0; step < 1000 && gtk_events_pending(); ++step) gtk_main_iteration();
    render_main_view(view_width, view_height);
}

using Picture = std::vector<unsigned char>;

struct Difference {
    long differing = 0;    // pixels of another colour
    long on_boundary = 0;  // of those, pixels where two colours meet in either picture
    long model = 0;        // pixels off the background in the element-by-element picture
};

// Whether pixel (x, y) of p lies where two colours meet: a pixel beside it has another
// colour (each channel more than a few steps off, as smooth result colours change
// gently from pixel to pixel).
bool on_colour_boundary(const Picture& p, int x, int y) {
    const unsigned char* colour = &p[3 * (static_cast<std::size_t>(y) * view_width + x)];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= view_width || py >= view_height) continue;
            const unsigned char* other = &p[3 * (static_cast<std::size_t>(py) * view_width + px)];
            if (!std::equal(colour, colour + 3, other,
                            [](unsigned char a, unsigned char b) { return std::abs(a - b) <= 6; }))
                return true;
        }
    return false;
}

// n x n x layers unit prisms: each square of the grid split along its diagonal into two
// 12-node wedges (type 22) whose mid-side nodes are their own.
std::string wedge_grid(int n, int layers) {
    MeshText mesh;
    auto grid = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= layers; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) mesh.node(i, j, k);
    auto point = [n](int node, double p[3]) {
        const int m = node - 1;
        p[0] = m % (n + 1);
        p[1] = (m / (n + 1)) % (n + 1);
        p[2] = m / ((n + 1) * (n + 1));
    };
    auto middle = [&](int a, int b) {
        double p[3], q[3];
        point(a, p);
        point(b, q);
        return mesh.node((p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2);
    };
    for (int k = 0; k < layers; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int triangles[2][3] = {{grid(i, j, k), grid(i + 1, j, k), grid(i + 1, j + 1, k)},
                                             {grid(i, j, k), grid(i + 1, j + 1, k), grid(i, j + 1, k)}};
                for (const auto& t : triangles) {
                    const int up = (n + 1) * (n + 1);
                    const int b[3] = {t[0], t[1], t[2]}, a[3] = {t[0] + up, t[1] + up, t[2] + up};
                    mesh.element(22,
                                 {b[0], b[1], b[2], middle(b[0], b[1]), middle(b[1], b[2]), middle(b[2], b[0]), a[0],
                                  a[1], a[2], middle(a[0], a[1]), middle(a[1], a[2]), middle(a[2], a[0])});
                }
            }
    return mesh.text();
}

// A folded sheet of 8-node quadrilaterals (type 7) and 3-node triangles (type 6): the
// plates of a roof, two rows each.
std::string plate_roof() {
    MeshText mesh;
    const int n = 4;
    auto height = [](int j) { return j <= 2 ? j * 0.5 : (4 - j) * 0.5; };
    int id[n + 1][n + 1];
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) id[i][j] = mesh.node(i, j, height(j));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = id[i][j], b = id[i + 1][j], c = id[i + 1][j + 1], d = id[i][j + 1];
            if (j < 2) {
                mesh.element(7, {a, b, c, d, a, b, c, d});
            } else {
                mesh.element(6, {a, b, c});
                mesh.element(6, {a, c, d});
            }
        }
    return mesh.text();
}

// A block of hexahedra with beams (type 13) and trusses (type 2) standing out of it.
std::string block_with_beams() {
    MeshText mesh;
    const int n = 2;
    auto id = [](int i, int j, int k) { return 1 + i + 3 * (j + 3 * k); };
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) mesh.node(i, j, k);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            mesh.element(1,
                         {id(i, j, 0), id(i + 1, j, 0), id(i + 1, j + 1, 0), id(i, j + 1, 0), id(i, j, 1),
                          id(i + 1, j, 1), id(i + 1, j + 1, 1), id(i, j + 1, 1)});
    const int top = mesh.node(1, 1, 3), side = mesh.node(4, 1, 0.5);
    mesh.element(13, {id(1, 1, 1), top});
    mesh.element(13, {id(2, 1, 1), side});
    mesh.element(2, {id(0, 0, 1), top});
    return mesh.text();
}

class KeptDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_test_window = open_main_view_window(view_width, view_height, 24);
        ASSERT_NE(g_test_window, nullptr) << "the picture tests need a display (xvfb-run) with OpenGL";
    }
    static void TearDownTestSuite() { close_main_view_window(g_test_window); }

    void SetUp() override { set_up(1000, 1000, 4000); }
    void set_up(long maxk, long maxe, long maxkoi) {
        ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_main_gl_widget)));
        set_up_view_model(maxk, maxe, maxkoi);
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd", folder.file("vyk.fcd"),
                      fs::copy_options::overwrite_existing);
        reset_display_settings();
        ASSERT_EQ(read_display_settings_file(), 0);
        set_view_start_state(view_width, view_height);
        g_ortho_near = -100;
        g_ortho_far = 100;
        g_magnification[0] = g_magnification[1] = g_magnification[2] = 100;
        set_kept_drawing(true);
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        set_kept_drawing(true);
        g_ortho_near = -100;
        g_ortho_far = 100;
        g_bad_element_filter = element_filter_off;
    }

    // The example cantilever with the results of its first load case.
    void load_cantilever() {
        const std::string example = std::string(VYK_SOURCE_DIR) + "/examples/cantilever/";
        ASSERT_EQ(load_structure(read_text_file(example + "vyki1.txt")), 0);
        for (const char* name : {"vyko2.txt", "vyko5.txt", "vyko8.txt"})
            fs::copy_file(fixture_path(std::string("postpanel/cantilever/") + name), folder.file(name));
        reset_project_paths();
        g_project_dir = folder.path();
        point_project_paths_at_folder();
        g_selected_loadcase = 1;
        g_displacements_state = displacements_stale;
        g_o8_stresses_state = o8_stresses_stale;
        g_gauss_stresses_state = gauss_stresses_stale;
    }

    // A smooth displacement field over the loaded model, as if read.
    static void set_displacements() {
        for (std::int32_t n = 1; n <= g_node_count; ++n) {
            g_disp_x[n] = 0.0004 * g_node_y[n] * g_node_z[n];
            g_disp_y[n] = -0.0006 * g_node_x[n];
            g_disp_z[n] = 0.0002 * g_node_x[n] * g_node_y[n];
            g_disp_magnitude[n] =
                std::sqrt(g_disp_x[n] * g_disp_x[n] + g_disp_y[n] * g_disp_y[n] + g_disp_z[n] * g_disp_z[n]);
        }
        g_displacements_state = displacements_loaded;
        claim_loaded_results();
    }

    static Picture render() {
        requested_frame();
        return read_back_buffer(view_width, view_height);
    }

    // The picture element by element, then from kept buffers.
    static Difference compare() {
        set_kept_drawing(false);
        const Picture old_path = render();
        set_kept_drawing(true);
        const Picture kept = render();
        Difference d;
        const unsigned char background[3] = {static_cast<unsigned char>(std::lround(g_background_color[0] * 255)),
                                             static_cast<unsigned char>(std::lround(g_background_color[1] * 255)),
                                             static_cast<unsigned char>(std::lround(g_background_color[2] * 255))};
        for (int y = 0; y < view_height; ++y)
            for (int x = 0; x < view_width; ++x) {
                const std::size_t i = 3 * (static_cast<std::size_t>(y) * view_width + x);
                d.model += !std::equal(&old_path[i], &old_path[i] + 3, background);
                if (std::equal(&old_path[i], &old_path[i] + 3, &kept[i])) continue;
                ++d.differing;
                // A line drawn once as a segment or twice as the sides of two faces may
                // end a pixel off; two faces that meet at equal depth may share a pixel
                // the other way round.
                d.on_boundary += on_colour_boundary(old_path, x, y) || on_colour_boundary(kept, x, y);
            }
        return d;
    }

    static void slanted_camera() {
        const double eye[3] = {50, 40, 70};
        std::copy(eye, eye + 3, g_camera.eye);
        g_zoom_scale = 1.5;
    }

    TempFolder folder;
};

struct SceneCase {
    const char* name;
    std::function<std::string()> mesh;  // nullptr: the example cantilever with its results
    int display;
    int view;
    bool cut;      // the near clipping plane brought into the model (Z-limit)
    long allowed;  // differing pixels allowed, where lines meet and faces touch
};

class SamePicture : public KeptDrawing, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SamePicture, KeptBuffersDrawWhatTheElementPassesDraw) {
    const SceneCase& c = GetParam();
    if (c.mesh) {
        ASSERT_EQ(load_structure(c.mesh()), 0);
        set_displacements();
    } else {
        load_cantilever();
    }
    g_display_mode = c.display;
    g_structure_view_mode = c.view;
    slanted_camera();
    // Near enough to the origin to cut every model here.
    if (c.cut) g_ortho_near = -5;
    const long builds = kept_geometry_builds();
    const Difference d = compare();
    EXPECT_GT(kept_geometry_builds(), builds) << "the kept path drew";
    EXPECT_GT(d.model, 1000) << "the model is on the picture";
    EXPECT_LE(d.differing, c.allowed) << d.differing << " of " << d.model << " model pixels differ";
    EXPECT_EQ(d.on_boundary, d.differing) << "every differing pixel lies where two colours meet";
}

// Every family in every element display, cut open, with results, deformed and both.
std::vector<SceneCase> scene_cases() {
    const std::function<std::string()> hexahedra = [] { return hexahedron_grid(4, 3, 2); };
    const std::function<std::string()> tetrahedra = [] { return tetrahedron_grid(3); };
    const std::function<std::string()> wedges = [] { return wedge_grid(3, 2); };
    const std::function<std::string()> plates = plate_roof;
    const std::function<std::string()> beams = block_with_beams;
    std::vector<SceneCase> cases;
    const struct {
        const char* name;
        std::function<std::string()> mesh;
    } meshes[] = {
        {"hexahedra", hexahedra}, {"tetrahedra", tetrahedra}, {"wedges", wedges}, {"plates", plates}, {"beams", beams}};
    const struct {
        const char* name;
        int display;
        long allowed;
    } displays[] = {{"shaded", display_shaded, 4},
                    {"hidden_line", display_hidden_line, 60},
                    {"wire_frame", display_wire_frame, 60}};
    static std::vector<std::string> names;
    names.reserve(200);
    for (const auto& m : meshes)
        for (const auto& d : displays)
            for (bool cut : {false, true}) {
                names.push_back(std::string(m.name) + "_" + d.name + (cut ? "_cut" : ""));
                cases.push_back({names.back().c_str(), m.mesh, d.display, view_undeformed, cut, d.allowed});
            }
    for (const auto& m : meshes) {
        names.push_back(std::string(m.name) + "_displacements_deformed");
        cases.push_back({names.back().c_str(), m.mesh, display_displacement_magnitude, view_deformed, false, 60});
        names.push_back(std::string(m.name) + "_shaded_deformed_over_undeformed");
        cases.push_back({names.back().c_str(), m.mesh, display_shaded, view_deformed_over_undeformed, false, 60});
    }
    cases.push_back({"cantilever_corner_stresses", nullptr, display_stress_corner_nodes, view_undeformed, false, 60});
    cases.push_back(
        {"cantilever_corner_stresses_cut", nullptr, display_stress_corner_nodes, view_undeformed, true, 60});
    cases.push_back(
        {"cantilever_corner_stresses_deformed", nullptr, display_stress_corner_nodes, view_deformed, false, 60});
    cases.push_back(
        {"cantilever_corner_stresses_deformed_cut", nullptr, display_stress_corner_nodes, view_deformed, true, 60});
    cases.push_back({"cantilever_element_stresses", nullptr, display_stress_per_element, view_undeformed, false, 60});
    cases.push_back({"cantilever_corner_stresses_over_undeformed", nullptr, display_stress_corner_nodes,
                     view_deformed_over_undeformed, false, 60});
    cases.push_back({"cantilever_shaded_deformed_cut", nullptr, display_shaded, view_deformed, true, 4});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SamePicture, ::testing::ValuesIn(scene_cases()),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

// The surface view draws each owner of an outer face once per face: an owner drawn
// twice must not lose the faces it shares with itself.
TEST_F(KeptDrawing, TheSurfaceViewDrawsWhatTheElementPassesDraw) {
    ASSERT_EQ(load_structure(hexahedron_grid(4, 3, 2)), 0);
    slanted_camera();
    ASSERT_EQ(switch_surface_set(), surface_switch_built);
    for (int display : {display_shaded, display_hidden_line, display_wire_frame}) {
        g_display_mode = display;
        const Difference d = compare();
        EXPECT_GT(d.model, 1000) << display;
        EXPECT_LE(d.differing, display == display_shaded ? 4 : 60) << display;
        EXPECT_EQ(d.on_boundary, d.differing) << display;
    }
    switch_surface_set();
}

// The kept picture with what looks away left out against the kept picture of
// everything: the same but for a few pixels where a face turned away meets the outline
// of the model.
Difference compare_culling() {
    set_kept_culling(false);
    requested_frame();
    const Picture all = read_back_buffer(view_width, view_height);
    set_kept_culling(true);
    requested_frame();
    const Picture culled = read_back_buffer(view_width, view_height);
    Difference d;
    for (int y = 0; y < view_height; ++y)
        for (int x = 0; x < view_width; ++x) {
            const std::size_t i = 3 * (static_cast<std::size_t>(y) * view_width + x);
            if (std::equal(&all[i], &all[i] + 3, &culled[i])) continue;
            ++d.differing;
            d.on_boundary += on_colour_boundary(all, x, y) || on_colour_boundary(culled, x, y);
        }
    return d;
}

// Where the model is not cut open, the band faces that look away from the viewer and
// the mesh edges only such faces meet are left out, and the picture stays the one the
// element passes draw. A cube of 3 x 3 x 3 cubes of tetrahedra seen from (50, 40, 70):
// the sides +x, +y and +z, 3 x 18 of the 108 outer triangles and 3 x 33 - 9 of the 162
// edges. Cut open, or folded so that two elements lie on one side of the face they
// share, everything is drawn.
TEST_F(KeptDrawing, FacesAndEdgesTurnedAwayAreLeftOut) {
    ASSERT_EQ(load_structure(tetrahedron_grid(3)), 0);
    set_displacements();
    g_display_mode = display_displacement_magnitude;
    g_structure_view_mode = view_undeformed;
    slanted_camera();
    Difference d = compare();
    EXPECT_EQ(kept_band_faces_drawn(), 54);
    EXPECT_EQ(kept_mesh_edges_drawn(), 90);
    EXPECT_GT(d.model, 1000);
    EXPECT_LE(d.differing, 60) << d.differing << " of " << d.model;
    EXPECT_EQ(d.on_boundary, d.differing);
    // Other views, the sides seen at a slant, nearly edge-on as a small turn from the
    // start view leaves them and edge-on (kept: only what looks away beyond edge-on is
    // left out), against the kept picture of everything: they differ at most in a few
    // pixels along the outline, where a face or edge turned away showed at the edge of
    // one turned towards the viewer. A turn builds nothing.
    const struct {
        double eye[3];
        long faces, edges;
    } views[] = {{{50, 40, 70}, 54, 90},    {{-50, 40, 70}, 54, 90},     {{-30, -60, -40}, 54, 90},
                 {{0.5, 0.3, 100}, 54, 90}, {{0.4, -0.3, -100}, 54, 90}, {{0, 0, 100}, 18 + 4 * 18, 162 - 21}};
    for (int display : {display_displacement_magnitude, display_hidden_line}) {
        g_display_mode = display;
        render();
        const long builds = kept_geometry_builds();
        for (const auto& view : views) {
            std::copy(view.eye, view.eye + 3, g_camera.eye);
            d = compare_culling();
            const std::string where = std::to_string(display) + " from " + std::to_string(view.eye[0]) + " " +
                std::to_string(view.eye[1]) + " " + std::to_string(view.eye[2]);
            if (display != display_hidden_line) {
                EXPECT_EQ(kept_band_faces_drawn(), view.faces) << where;
            }
            EXPECT_EQ(kept_mesh_edges_drawn(), view.edges) << where;
            EXPECT_LE(d.differing, 20) << where;
            EXPECT_EQ(d.on_boundary, d.differing) << where;
        }
        EXPECT_EQ(kept_geometry_builds(), builds);
    }
    g_display_mode = display_displacement_magnitude;
    slanted_camera();
    // Cut open by the near plane.
    g_ortho_near = -5;
    d = compare();
    EXPECT_EQ(kept_band_faces_drawn(), -1);
    EXPECT_GT(kept_mesh_edges_drawn(), 162);
    EXPECT_LE(d.differing, 60) << d.differing << " of " << d.model;
    EXPECT_EQ(d.on_boundary, d.differing);
    g_ortho_near = -100;
    // Node 1, the corner at the origin, shared by one element only, pulled through the
    // cube towards the far corner: its element folds over its neighbours. (The kept
    // path leaves out the faces two elements share, which a fold brings to view: the
    // picture is not the element passes' one, whatever is left out.)
    g_node_x[1] = g_node_y[1] = g_node_z[1] = 2.5;
    d = compare_culling();
    EXPECT_EQ(kept_band_faces_drawn(), -1);
    EXPECT_EQ(kept_mesh_edges_drawn(), 162);
    EXPECT_EQ(d.differing, 0);
}

// What each change builds again, and that the picture after it is still the one the
// element passes draw (nothing stale stays on the screen).
struct ChangeCase {
    const char* name;
    int display;
    int view;
    std::function<void()> change;
    bool geometry;
    bool colours;
};

class Rebuilds : public KeptDrawing, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(Rebuilds, OnlyWhatChangedIsBuiltAgain) {
    const ChangeCase& c = GetParam();
    load_cantilever();
    g_display_mode = c.display;
    g_structure_view_mode = c.view;
    slanted_camera();
    render();
    render();
    const long geometry = kept_geometry_builds(), colours = kept_colour_builds();
    c.change();
    const Difference d = compare();
    EXPECT_EQ(kept_geometry_builds() > geometry, c.geometry);
    EXPECT_EQ(kept_colour_builds() > colours, c.colours);
    EXPECT_LE(d.differing, 60) << d.differing << " of " << d.model;
    EXPECT_EQ(d.on_boundary, d.differing);
    EXPECT_GT(d.model, 1000);
}

void turn() {
    g_camera.eye[0] = -40;
    g_camera.eye[1] = 60;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Rebuilds,
    ::testing::Values(
        ChangeCase{"rotation_shaded", display_shaded, view_undeformed, turn, false, false},
        ChangeCase{"rotation_hidden_line", display_hidden_line, view_undeformed, turn, false, false},
        ChangeCase{"rotation_wire_frame", display_wire_frame, view_undeformed, turn, false, false},
        ChangeCase{"rotation_corner_stresses", display_stress_corner_nodes, view_undeformed, turn, false, false},
        ChangeCase{"rotation_deformed_over_undeformed", display_stress_corner_nodes, view_deformed_over_undeformed,
                   turn, false, false},
        ChangeCase{"zoom", display_shaded, view_undeformed, [] { g_zoom_scale = 1.2; }, false, false},
        ChangeCase{"other_result", display_stress_corner_nodes, view_undeformed,
                   [] { g_display_mode = display_displacement_magnitude; }, false, true},
        ChangeCase{"element_stresses", display_stress_corner_nodes, view_undeformed,
                   [] { g_display_mode = display_stress_per_element; }, false, true},
        // The positions of the colour bands carry no normals: the lit faces need theirs.
        ChangeCase{"back_to_shaded", display_stress_corner_nodes, view_undeformed,
                   [] { g_display_mode = display_shaded; }, true, false},
        ChangeCase{"magnification", display_shaded, view_deformed, [] { g_magnification[1] = 300; }, true, false},
        ChangeCase{"deformed", display_shaded, view_undeformed, [] { g_structure_view_mode = view_deformed; }, true,
                   false},
        ChangeCase{"marked_hidden", display_shaded, view_undeformed,
                   [] {
                       for (int e = 0; e < 10; ++e) g_element_selected[e] = 1;
                       g_bad_element_filter = element_filter_marked_hidden;
                   },
                   true, false},
        ChangeCase{"near_plane_cuts", display_shaded, view_undeformed, [] { g_ortho_near = -5; }, true, false},
        ChangeCase{"near_plane_cuts_hidden_line", display_hidden_line, view_undeformed, [] { g_ortho_near = -5; }, true,
                   false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// A model cut open by the near clipping plane: which faces the plane opens depends on
// the camera, but only they are built again, and only when the plane leaves the slab
// they were built for; the faces seen from outside stay. The picture stays the one the
// element passes draw.
struct CutCase {
    const char* name;
    int display;
    int view;
    std::function<void()> change;
    bool cut_builds;    // the opened faces are built again
    bool other_builds;  // anything else is
};

class CutRebuilds : public KeptDrawing, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutRebuilds, OnlyTheOpenedFacesFollowThePlane) {
    const CutCase& c = GetParam();
    load_cantilever();
    g_display_mode = c.display;
    g_structure_view_mode = c.view;
    slanted_camera();
    g_ortho_near = -5;
    render();
    render();
    const long geometry = kept_geometry_builds(), cut = kept_cut_builds();
    c.change();
    render();
    const long cut_builds = kept_cut_builds() - cut, other_builds = kept_geometry_builds() - geometry - cut_builds;
    EXPECT_EQ(cut_builds > 0, c.cut_builds) << cut_builds;
    EXPECT_EQ(other_builds > 0, c.other_builds) << other_builds;
    const Difference d = compare();
    // Lines (the mesh, the undeformed outline) may end a pixel off.
    const bool lines = c.display != display_shaded || c.view == view_deformed_over_undeformed;
    EXPECT_LE(d.differing, lines ? 60 : 4) << d.differing << " of " << d.model;
    EXPECT_EQ(d.on_boundary, d.differing);
    EXPECT_GT(d.model, 1000);
}

void turn_a_little() { g_camera.eye[0] += 0.2; }

INSTANTIATE_TEST_SUITE_P(
    Changes, CutRebuilds,
    ::testing::Values(
        CutCase{"same_view", display_shaded, view_undeformed, [] {}, false, false},
        CutCase{"turned_a_little", display_shaded, view_undeformed, turn_a_little, false, false},
        CutCase{"turned", display_shaded, view_undeformed, turn, true, false},
        CutCase{"turned_hidden_line", display_hidden_line, view_undeformed, turn, true, false},
        CutCase{"turned_corner_stresses", display_stress_corner_nodes, view_undeformed, turn, true, false},
        CutCase{"deformed_over_undeformed", display_shaded, view_deformed_over_undeformed, [] {}, false, false},
        CutCase{"turned_deformed_over_undeformed", display_shaded, view_deformed_over_undeformed, turn, true, false},
        CutCase{"plane_moved", display_shaded, view_undeformed, [] { g_ortho_near = -3; }, true, false},
        CutCase{"plane_out_of_the_model", display_shaded, view_undeformed, [] { g_ortho_near = -100; }, false, false}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// The bands of the shown result: a turned frame sorts nothing; a change of what they
// are sorted from, or bands written by someone else, sorts them again; and the bands,
// limits and out-of-band colour a frame leaves are always those a fresh sort gives.
struct SortCase {
    const char* name;
    int display;
    std::function<void()> change;
    bool sorts;
};

class BandSorting : public KeptDrawing, public ::testing::WithParamInterface<SortCase> {};

TEST_P(BandSorting, BandsAreSortedAgainOnlyWhenTheirSourceChanged) {
    const SortCase& c = GetParam();
    load_cantilever();
    g_display_mode = c.display;
    slanted_camera();
    render();
    render();
    c.change();
    const std::uint64_t before = band_generation();
    render();
    EXPECT_EQ(band_generation() > before, c.sorts);

    const std::vector<std::int32_t> node_bands(g_node_band, g_node_band + g_node_count + 1);
    const std::vector<std::int32_t> element_bands(g_element_band, g_element_band + g_element_count + 1);
    const std::vector<double> limits(g_band_limits, g_band_limits + 13);
    const float out_of_band = g_band_color_red[0];
    if (g_display_mode == display_stress_corner_nodes) classify_corner_stress_bands();
    if (g_display_mode == display_stress_per_element)
        classify_element_stress_bands(g_surface_view_state == surface_view_surface);
    if (g_display_mode == display_displacement_magnitude) classify_displacement_magnitude_bands();
    EXPECT_EQ(node_bands, std::vector<std::int32_t>(g_node_band, g_node_band + g_node_count + 1));
    EXPECT_EQ(element_bands, std::vector<std::int32_t>(g_element_band, g_element_band + g_element_count + 1));
    EXPECT_EQ(limits, std::vector<double>(g_band_limits, g_band_limits + 13));
    EXPECT_EQ(out_of_band, g_band_color_red[0]);
    if (g_surface_view_state == surface_view_surface) switch_surface_set();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BandSorting,
    ::testing::Values(SortCase{"rotation", display_stress_corner_nodes, turn, false},
                      SortCase{"rotation_element_stresses", display_stress_per_element, turn, false},
                      SortCase{"rotation_displacements", display_displacement_magnitude, turn, false},
                      SortCase{"zoom", display_stress_corner_nodes, [] { g_zoom_scale = 1.2; }, false},
                      SortCase{"magnified", display_stress_corner_nodes,
                               [] {
                                   g_structure_view_mode = view_deformed;
                                   requested_frame();
                                   g_magnification[1] = 300;
                               },
                               false},
                      SortCase{"out_of_band_colour_reset", display_stress_corner_nodes,
                               [] { g_band_color_red[0] = 0.5f; }, false},
                      SortCase{"user_range_on", display_stress_corner_nodes,
                               [] {
                                   g_user_range_enabled = flag_on;
                                   g_user_range_min = -50;
                                   g_user_range_max = 50;
                               },
                               true},
                      SortCase{"user_range_moved", display_stress_corner_nodes,
                               [] {
                                   g_user_range_enabled = flag_on;
                                   g_user_range_min = -50;
                                   g_user_range_max = 50;
                                   requested_frame();
                                   g_user_range_max = 80;
                               },
                               true},
                      SortCase{"user_range_off", display_stress_corner_nodes,
                               [] {
                                   g_user_range_enabled = flag_on;
                                   g_user_range_min = -50;
                                   g_user_range_max = 50;
                                   requested_frame();
                                   g_user_range_enabled = flag_off;
                               },
                               true},
                      SortCase{"stresses_read_again", display_stress_corner_nodes,
                               [] { g_o8_stresses_state = o8_stresses_stale; }, true},
                      SortCase{"displacements_read_again", display_displacement_magnitude,
                               [] { g_displacements_state = displacements_stale; }, true},
                      SortCase{"other_result", display_stress_corner_nodes,
                               [] { g_display_mode = display_stress_per_element; }, true},
                      SortCase{"bands_written_between_frames", display_stress_corner_nodes,
                               [] { classify_displacement_x_bands(); }, true},
                      SortCase{"surface_set", display_stress_per_element, [] { switch_surface_set(); }, true}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return info.param.name; });

// A million hexahedra turned in the view: the second frame builds nothing.
TEST_F(KeptDrawing, TurningAMillionHexahedraBuildsNothing) {
    const int nx = 100, ny = 100, nz = 100;
    const long nodes = (nx + 1L) * (ny + 1) * (nz + 1), elements = static_cast<long>(nx) * ny * nz;
    set_up(nodes + 10, elements + 10, 8 * elements + 10);
    auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    std::int32_t node = 0;
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                ++node;
                g_node_x[node] = i;
                g_node_y[node] = j;
                g_node_z[node] = k;
            }
    std::int32_t element = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                ++element;
                g_element_types[element] = 1;
                g_connectivity_start[element] = 8 * (element - 1) + 1;
                const int corners[8] = {
                    id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                    id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                std::copy(corners, corners + 8, g_connectivity + g_connectivity_start[element]);
            }
    g_dimension = space_model;
    g_node_count = node;
    g_element_count = element;
    g_structure_loaded = flag_on;
    slanted_camera();
    const Picture first = render();
    const long geometry = kept_geometry_builds(), colours = kept_colour_builds();
    turn();
    const Picture turned = render();
    EXPECT_EQ(kept_geometry_builds(), geometry);
    EXPECT_EQ(kept_colour_builds(), colours);
    EXPECT_NE(first, turned);
}

long thread_minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A frame that built a large drawing makes room for the frames after it once the main
// loop is idle: the blocks GL takes (64 KiB each) then find their pages already brought
// in instead of faulting them in one by one while the view turns; made once, the room
// is not made again.
TEST(FrameMemory, RoomForTheNextFramesIsBroughtInOnceTheLoopIsIdle) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the room is made in the C library's heap, which AddressSanitizer's allocator replaces";
#endif
    constexpr std::size_t mebibyte = 1024 * 1024, block = 64 * 1024, page = 4096;
    // The frame alone is more than the heap holds free: the room must be made.
    const std::size_t frame = mallinfo2().fordblks + 16 * mebibyte;
    const std::size_t room = frame_room(frame);
    ASSERT_GT(room, frame);
    ASSERT_LT(room, 256 * mebibyte) << "the heap of the test holds too much free memory to see the room made";
    const std::size_t arena = mallinfo2().arena;
    make_room_for_frames_when_idle(frame);
    EXPECT_EQ(mallinfo2().arena, arena) << "the room is made before the loop is idle";
    for (int step = 0; step < 1000 && g_main_context_iteration(nullptr, FALSE); ++step) {}
    const std::size_t grown = mallinfo2().arena;
    EXPECT_GT(grown, arena);
    make_room_for_frames(frame);
    EXPECT_EQ(mallinfo2().arena, grown);

    std::vector<char*> blocks;
    blocks.reserve(room / block);
    const long before = thread_minor_faults();
    for (std::size_t taken = 0; taken + block <= room; taken += block) {
        volatile char* memory = static_cast<char*>(std::malloc(block));
        ASSERT_NE(memory, nullptr);
        for (std::size_t at = 0; at < block; at += page) memory[at] = 1;
        blocks.push_back(const_cast<char*>(memory));
    }
    const long faults = thread_minor_faults() - before;
    for (char* memory : blocks) std::free(memory);
    EXPECT_LT(faults, static_cast<long>(room / page / 20));
}

// The frames of a small model fit in what the heap holds anyway: it does not grow.
TEST(FrameMemory, ASmallFrameLeavesTheHeapAlone) {
    keep_frame_memory();
    const std::size_t arena = mallinfo2().arena;
    make_room_for_frames(1024 * 1024);
    EXPECT_EQ(mallinfo2().arena, arena);
}

}  // namespace
