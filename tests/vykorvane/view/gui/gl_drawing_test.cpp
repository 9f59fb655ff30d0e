// The GL drawing routines in a real GL context (a small window of its own under Xvfb):
// the primitives of every element family through the feedback buffer, colours, the
// mesh-check filter, labels, text and the logo through the pixels of the back buffer.
#include "../view_test_support.h"

#include "../../model/model_test_support.h"
#include "temp_folder.h"
#include "back_buffer.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/record_types.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/gui/condition_drawing.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/gui/element_drawing.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gl_font_glyphs.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/logo_drawing.h"
#include "vykorvane/view/gui/result_legend.h"
#include "vykorvane/view/surface_model.h"

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <gtkgl/gtkglarea.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int view_size = 240;  // pixels; the view spans -10..10 units, 12 pixels a unit

GtkWidget* g_test_window = nullptr;
GtkWidget* g_test_area = nullptr;

// One primitive of the feedback buffer (GL_3D_COLOR: x, y, z window coordinates and
// RGBA per vertex).
struct Vertex {
    float x, y, z;
    float r, g, b, a;
};
struct Primitive {
    GLenum token;  // GL_POLYGON_TOKEN, GL_LINE_TOKEN, GL_LINE_RESET_TOKEN, GL_BITMAP_TOKEN, ...
    std::vector<Vertex> vertices;
};

std::vector<Primitive> feedback(const std::function<void()>& draw) {
    static std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint size = glRenderMode(GL_RENDER);
    EXPECT_GE(size, 0) << "feedback buffer too small";
    std::vector<Primitive> primitives;
    auto vertex = [&](GLint& i) {
        Vertex v{buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]};
        i += 7;
        return v;
    };
    for (GLint i = 0; i < size;) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        Primitive p{token, {}};
        if (token == GL_POLYGON_TOKEN) {
            const int n = static_cast<int>(buffer[i++]);
            for (int k = 0; k < n; ++k) p.vertices.push_back(vertex(i));
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            p.vertices.push_back(vertex(i));
            p.vertices.push_back(vertex(i));
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
        } else {  // point, bitmap and pixel tokens carry one vertex
            p.vertices.push_back(vertex(i));
        }
        primitives.push_back(p);
    }
    return primitives;
}

bool is_line(const Primitive& p) { return p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN; }

int count(const std::vector<Primitive>& primitives, GLenum token) {
    int n = 0;
    for (const auto& p : primitives) n += token == GL_LINE_TOKEN ? is_line(p) : p.token == token;
    return n;
}

// The faces a pass draws, seen in polygon mode GL_LINE: each face starts its edges with
// a reset token and the edges GL adds inside a quadrilateral are not drawn, so the
// result ("6 x 4" = six faces of four edges) tells quadrilaterals from triangles.
std::string faces_seen_as_lines(const std::function<void()>& draw) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const std::vector<Primitive> drawn = feedback(draw);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    std::vector<int> edges;
    for (const auto& p : drawn) {
        if (p.token == GL_LINE_RESET_TOKEN || (p.token == GL_LINE_TOKEN && edges.empty())) edges.push_back(0);
        if (is_line(p)) ++edges.back();
    }
    std::map<int, int> faces;  // edges -> faces
    for (int e : edges) ++faces[e];
    std::string text;
    for (const auto& [e, n] : faces)
        text += (text.empty() ? "" : " + ") + std::to_string(n) + " x " + std::to_string(e);
    return text;
}

// The vertex counts of the filled polygons (Mesa hands a quadrilateral on as two
// triangles).
std::vector<int> polygon_sizes(const std::vector<Primitive>& primitives) {
    std::vector<int> sizes;
    for (const auto& p : primitives)
        if (p.token == GL_POLYGON_TOKEN) sizes.push_back(static_cast<int>(p.vertices.size()));
    return sizes;
}

bool same_colour(const Vertex& v, const float rgb[3]) {
    return std::fabs(v.r - rgb[0]) < 0.01f && std::fabs(v.g - rgb[1]) < 0.01f && std::fabs(v.b - rgb[2]) < 0.01f;
}

const unsigned char* pixel(const Pixels& p, int x, int y) { return &p[(y * view_size + x) * 3]; }

class GlDrawing : public ::testing::Test {
protected:
    static void start_suite() {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "the GL tests need a display (xvfb-run)";
        ASSERT_TRUE(gdk_gl_query()) << "no OpenGL";
        int attributes[] = {GDK_GL_RGBA, GDK_GL_RED_SIZE,   1,  GDK_GL_GREEN_SIZE,   1,          GDK_GL_BLUE_SIZE,
                            1,           GDK_GL_DEPTH_SIZE, 16, GDK_GL_DOUBLEBUFFER, GDK_GL_NONE};
        g_test_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        g_test_area = gtk_gl_area_new(attributes);
        ASSERT_NE(g_test_area, nullptr);
        gtk_widget_set_size_request(g_test_area, view_size, view_size);
        gtk_container_add(GTK_CONTAINER(g_test_window), g_test_area);
        gtk_widget_show_all(g_test_window);
        while (gtk_events_pending()) gtk_main_iteration();
        ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_test_area)));
        g_font_lists_built = flag_off;
    }
    static void TearDownTestSuite() {
        if (g_test_window) gtk_widget_destroy(g_test_window);
        g_test_window = g_test_area = nullptr;
    }

    void SetUp() override {
        // The start runs in the first test's set-up of each suite (a suite's tear-down
        // destroys the area), so a missing display fails the tests instead of skipping
        // them.
        if (g_test_area == nullptr) {
            start_suite();
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(gtk_gl_area_make_current(GTK_GL_AREA(g_test_area)));
        set_up_view_model();
        g_surface_extracted = flag_off;
        g_surface_view_state = surface_view_not_built;
        g_surface_view_initialized = flag_off;
        g_mesh_check_open = flag_off;
        g_bad_element_filter = element_filter_off;
        g_label_mode = label_none;
        g_mesh_marked_red = flag_off;
        g_node_label_first = g_node_label_last = 0;
        g_element_label_first = g_element_label_last = 0;
        g_vfont_use = 0;
        glViewport(0, 0, view_size, view_size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDrawBuffer(GL_BACK);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        if (g_surface_view_state == surface_view_surface) switch_surface_set();
        g_surface_view_state = surface_view_not_built;
        g_bad_element_filter = element_filter_off;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        install_user_interface(console_user_interface());
        close_program_log();
    }

    // Loads the mesh and draws it undeformed at its model coordinates, written as the
    // program writes them (what is kept of the drawn coordinates follows them).
    void load(const std::string& mesh) {
        ASSERT_EQ(load_structure(mesh), 0);
        draw_at_model_coordinates();
    }
    // Deformed: each node moved by its displacement times the magnification.
    static void draw_at_model_coordinates(bool deformed = false) {
        double centre[3], scale[3];
        std::copy(g_model_centre, g_model_centre + 3, centre);
        std::copy(g_display_scale, g_display_scale + 3, scale);
        std::fill(g_model_centre, g_model_centre + 3, 0.0);
        std::fill(g_display_scale, g_display_scale + 3, 1.0);
        if (deformed)
            compute_deformed_display_coordinates();
        else
            compute_undeformed_display_coordinates();
        std::copy(centre, centre + 3, g_model_centre);
        std::copy(scale, scale + 3, g_display_scale);
    }
    TempFolder folder;
};

// --- one element of each family ---

std::string single_hexahedron(double x0 = 0) {
    MeshText mesh;
    for (double z : {0.0, 1.0}) {
        mesh.node(x0, 0, z);
        mesh.node(x0 + 1, 0, z);
        mesh.node(x0 + 1, 1, z);
        mesh.node(x0, 1, z);
    }
    mesh.element(1, {1, 2, 3, 4, 5, 6, 7, 8});
    return mesh.text();
}

std::string single_tetrahedron() {
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(2, 0, 0);
    mesh.node(0, 2, 0);
    mesh.node(0, 0, 2);
    mesh.element(17, {1, 2, 3, 4});
    return mesh.text();
}

// A 12-node wedge: corners 1-3 below and 7-9 above, mid-side nodes 4-6 and 10-12.
std::string single_wedge() {
    MeshText mesh;
    for (double z : {0.0, 2.0}) {
        mesh.node(0, 0, z);
        mesh.node(2, 0, z);
        mesh.node(0, 2, z);
        mesh.node(1, 0, z);
        mesh.node(1, 1, z);
        mesh.node(0, 1, z);
    }
    mesh.element(22, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    return mesh.text();
}

// An 8-node plane element: corners 1-4, mid-side nodes 5-8.
std::string single_quad8() {
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(2, 0, 0);
    mesh.node(2, 2, 0);
    mesh.node(0, 2, 0);
    mesh.node(1, 0, 0);
    mesh.node(2, 1, 0);
    mesh.node(1, 2, 0);
    mesh.node(0, 1, 0);
    mesh.element(7, {1, 2, 3, 4, 5, 6, 7, 8});
    return mesh.text();
}

std::string single_triangle6() {
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(2, 0, 0);
    mesh.node(0, 2, 0);
    mesh.node(1, 0, 0);
    mesh.node(1, 1, 0);
    mesh.node(0, 1, 0);
    mesh.element(3, {1, 2, 3, 4, 5, 6});
    return mesh.text();
}

std::string single_beam() {
    MeshText mesh;
    mesh.node(0, 0, 0);
    mesh.node(3, 1, 0);
    mesh.element(2, {1, 2});
    return mesh.text();
}

struct FamilyCase {
    const char* name;
    std::function<std::string()> mesh;
    const char* mesh_faces;    // faces of the hidden-line pass, by edge count
    const char* shaded_faces;  // faces of the lit and band passes
    int outline_segments;
};
void PrintTo(const FamilyCase& c, std::ostream* out) { *out << c.name; }

class ElementFamilyPrimitives : public GlDrawing, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(ElementFamilyPrimitives, FeedbackShowsTheFacesOfTheFamily) {
    const FamilyCase& c = GetParam();
    load(c.mesh());

    EXPECT_EQ(faces_seen_as_lines(draw_mesh_lines), c.mesh_faces);
    EXPECT_EQ(faces_seen_as_lines(draw_elements_shaded), c.shaded_faces);
    EXPECT_EQ(faces_seen_as_lines(draw_node_band_faces), c.shaded_faces);
    EXPECT_EQ(faces_seen_as_lines(draw_element_band_faces), c.shaded_faces);
    EXPECT_EQ(count(feedback(draw_element_outlines), GL_LINE_TOKEN), c.outline_segments);
    // The passes without the filter draw the same primitives.
    EXPECT_EQ(faces_seen_as_lines([] { draw_element_faces_plain(); }), c.mesh_faces);
    EXPECT_EQ(faces_seen_as_lines([] { draw_elements_shaded_all(); }), c.shaded_faces);
    EXPECT_EQ(count(feedback(draw_element_outlines_all), GL_LINE_TOKEN), c.outline_segments);
}

INSTANTIATE_TEST_SUITE_P(Families, ElementFamilyPrimitives,
                         ::testing::Values(FamilyCase{"hexahedron", [] { return single_hexahedron(); }, "6 x 4",
                                                      "12 x 3", 12},
                                           FamilyCase{"hexahedron20", hexahedron20_cube, "6 x 4", "12 x 3", 24},
                                           FamilyCase{"tetrahedron", single_tetrahedron, "4 x 3", "4 x 3", 12},
                                           FamilyCase{"tetrahedron10", tetrahedron10_single, "4 x 3", "4 x 3", 24},
                                           FamilyCase{"wedge", single_wedge, "2 x 3 + 3 x 4", "8 x 3", 15},
                                           FamilyCase{"quad8", single_quad8, "1 x 4", "1 x 4", 8},
                                           FamilyCase{"triangle6", single_triangle6, "1 x 3", "1 x 3", 6},
                                           FamilyCase{"beam", single_beam, "1 x 1", "1 x 1", 1}),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

// Two hexahedra side by side: element 1 at x 0..1, element 2 at x 3..4.
std::string two_hexahedra() {
    MeshText mesh;
    for (double x0 : {0.0, 3.0})
        for (double z : {0.0, 1.0}) {
            mesh.node(x0, 0, z);
            mesh.node(x0 + 1, 0, z);
            mesh.node(x0 + 1, 1, z);
            mesh.node(x0, 1, z);
        }
    mesh.element(1, {1, 2, 3, 4, 5, 6, 7, 8});
    mesh.element(1, {9, 10, 11, 12, 13, 14, 15, 16});
    return mesh.text();
}

// Window x of a model x (the view spans -10..10 over its width).
float window_x(double x) { return static_cast<float>((x + 10.0) / 20.0 * view_size); }

TEST_F(GlDrawing, MeshCheckFilterHidesOrKeepsMarkedElements) {
    load(two_hexahedra());
    g_label_mode = label_all;
    g_element_label_first = 1;
    g_element_label_last = 2;
    struct Case {
        const char* name;
        int filter;
        unsigned char mark1, mark2;
        int hexahedra;  // drawn
        float min_x;    // leftmost drawn window x
    };
    const Case cases[] = {
        {"all", 0, 0, 1, 2, window_x(0)},
        {"only marked, none marked", 2, 0, 0, 0, 0},
        {"only marked", 2, 0, 1, 1, window_x(3)},
        {"marked hidden", 1, 1, 0, 1, window_x(3)},
    };
    for (const auto& c : cases) {
        g_bad_element_filter = c.filter;
        g_element_selected[0] = c.mark1;
        g_element_selected[1] = c.mark2;
        const std::vector<Primitive> shaded = feedback(draw_elements_shaded);
        EXPECT_EQ(count(shaded, GL_POLYGON_TOKEN) / 12, c.hexahedra) << c.name;
        const std::vector<Primitive> outlines = feedback(draw_element_outlines);
        EXPECT_EQ(count(outlines, GL_LINE_TOKEN), 12 * c.hexahedra) << c.name;
        // Labels vanish with their elements.
        EXPECT_EQ(count(outlines, GL_BITMAP_TOKEN), c.hexahedra) << c.name;
        EXPECT_EQ(count(feedback(draw_node_band_faces), GL_POLYGON_TOKEN) / 12, c.hexahedra) << c.name;
        for (const auto& p : shaded)
            for (const auto& v : p.vertices) EXPECT_GE(v.x, c.min_x - 0.5f) << c.name;
        // The passes without the filter draw both.
        EXPECT_EQ(count(feedback(draw_elements_shaded_all), GL_POLYGON_TOKEN), 24) << c.name;
    }
}

TEST_F(GlDrawing, MarkedElementsAreRedOverBlackAndTheRequestIsOneShot) {
    load(two_hexahedra());
    g_element_selected[1] = 1;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 1, 0);
    g_mesh_marked_red = flag_on;
    draw_mesh_lines();
    EXPECT_EQ(g_mesh_marked_red, flag_off);
    const Pixels pixels = read_back_buffer(view_size, view_size);
    int red_left = 0, black_left = 0, red_right = 0, black_right = 0, green = 0;
    for (int y = 0; y < view_size; ++y)
        for (int x = 0; x < view_size; ++x) {
            const unsigned char* p = pixel(pixels, x, y);
            const bool red = p[0] > 200 && p[1] < 50 && p[2] < 50;
            const bool black = p[0] < 50 && p[1] < 50 && p[2] < 50;
            green += p[1] > 200 && p[0] < 50;
            const bool left = x < window_x(2);
            (left ? red_left : red_right) += red;
            (left ? black_left : black_right) += black;
        }
    EXPECT_GT(red_right, 0);
    EXPECT_EQ(black_right, 0) << "the marked element's red edges lie on top";
    EXPECT_EQ(red_left, 0);
    EXPECT_GT(black_left, 0);
    EXPECT_EQ(green, 0) << "the caller's colour is not used while the request stands";

    // Feedback: the first sweep draws both (marked red, other black), the second the
    // marked one again, so a third of the polygons is black.
    g_mesh_marked_red = flag_on;
    const std::vector<Primitive> swept = feedback(draw_mesh_lines);
    const float red[3] = {1, 0, 0}, black[3] = {0, 0, 0}, caller[3] = {0, 1, 0};
    int red_faces = 0, black_faces = 0;
    for (const auto& p : swept)
        if (p.token == GL_POLYGON_TOKEN) {
            red_faces += same_colour(p.vertices[0], red);
            black_faces += same_colour(p.vertices[0], black);
        }
    EXPECT_EQ(black_faces, static_cast<int>(polygon_sizes(swept).size()) / 3);
    EXPECT_EQ(red_faces, 2 * black_faces);

    // The next call, the fill pass of the pair, keeps the caller's colour.
    glColor3f(0, 1, 0);
    for (const auto& p : feedback(draw_mesh_lines))
        if (p.token == GL_POLYGON_TOKEN) {
            EXPECT_TRUE(same_colour(p.vertices[0], caller));
        }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(GlDrawing, BandColoursPerNodeAndPerElement) {
    load(single_quad8());
    for (int band = 0; band <= 11; ++band) {
        g_band_color_red[band] = band / 11.0f;
        g_band_color_green[band] = 1.0f - band / 11.0f;
        g_band_color_blue[band] = 0.5f;
    }
    const std::int32_t node_bands[] = {0, 1, 4, 7, 11, 2, 2, 2, 2};
    for (int n = 1; n <= 8; ++n) g_node_band[n] = node_bands[n];
    g_element_band[1] = 9;
    glShadeModel(GL_SMOOTH);
    std::vector<Primitive> faces = feedback(draw_node_band_faces);
    ASSERT_FALSE(faces.empty());
    // Every vertex of the corners 1 to 4 has its node's band colour.
    std::vector<float> seen;
    for (const auto& p : faces)
        for (const auto& v : p.vertices) seen.push_back(v.r);
    for (int n = 1; n <= 4; ++n) {
        bool found = false;
        for (float r : seen) found = found || std::fabs(r - node_bands[n] / 11.0f) < 0.01f;
        EXPECT_TRUE(found) << "node " << n;
    }
    glShadeModel(GL_FLAT);
    for (const auto& p : feedback(draw_element_band_faces))
        for (const auto& v : p.vertices) EXPECT_NEAR(v.r, 9 / 11.0f, 0.01f);
    glShadeModel(GL_SMOOTH);
}

TEST_F(GlDrawing, ElementLabelsAndTheirColours) {
    load(two_hexahedra());
    const float hidden[3] = {0.2f, 0.3f, 0.4f}, label[3] = {0.9f, 0.1f, 0.6f};
    for (int k = 0; k < 3; ++k) {
        g_hidden_line_color[k] = hidden[k];
        g_element_label_color[k] = label[k];
    }
    struct Case {
        const char* name;
        int mode;
        std::int32_t first, last;
        unsigned char mark2;
        int labels;
        bool first_labelled;
    };
    const Case cases[] = {
        {"range of element 1", label_elements, 1, 1, 0, 1, true},
        {"range and a mark", label_elements, 1, 1, 1, 2, true},
        {"label all", label_all, 2, 2, 0, 1, false},
        {"range beyond the model", label_elements, 5, 50, 0, 1, false},
        {"no labels despite a mark", label_none, 1, 2, 1, 0, false},
        {"node labels only", label_nodes, 1, 2, 0, 0, false},
    };
    for (const auto& c : cases) {
        g_label_mode = c.mode;
        g_element_label_first = c.first;
        g_element_label_last = c.last;
        g_element_selected[1] = c.mark2;
        const std::vector<Primitive> drawn = feedback(draw_element_outlines);
        EXPECT_EQ(count(drawn, GL_BITMAP_TOKEN), c.labels) << c.name;
        // The outline of a labelled element is in the label colour, the others in the
        // hidden-line colour.
        int label_coloured = 0, hidden_coloured = 0;
        bool left_labelled = false;
        for (const auto& p : drawn)
            if (p.token == GL_LINE_TOKEN) {
                const bool is_label = same_colour(p.vertices[0], label);
                label_coloured += is_label;
                hidden_coloured += same_colour(p.vertices[0], hidden);
                if (is_label && p.vertices[0].x < window_x(2)) left_labelled = true;
            }
        EXPECT_EQ(label_coloured, 12 * c.labels) << c.name;
        EXPECT_EQ(hidden_coloured, 12 * (2 - c.labels)) << c.name;
        EXPECT_EQ(left_labelled, c.first_labelled) << c.name;
    }
    // The range stays clamped into the model.
    g_element_label_first = 5;
    g_element_label_last = 50;
    draw_element_outlines();
    EXPECT_EQ(g_element_label_first, 2);
    EXPECT_EQ(g_element_label_last, 2);
}

TEST_F(GlDrawing, OutlinePassWithoutFilterNumbersMarkedElementsAlways) {
    load(two_hexahedra());
    g_label_mode = label_none;
    g_bad_element_filter = element_filter_only_marked;  // does not apply here
    g_element_selected[0] = 1;
    const std::vector<Primitive> drawn = feedback(draw_element_outlines_all);
    EXPECT_EQ(count(drawn, GL_LINE_TOKEN), 24);
    EXPECT_EQ(count(drawn, GL_BITMAP_TOKEN), 1);
    EXPECT_EQ(draw_element_outlines_all(), 0);
}

TEST_F(GlDrawing, SurfaceViewLabelsFacesByTheirOwnerElement) {
    load(hexahedron_grid(2, 1, 1));
    ASSERT_EQ(switch_surface_set(), surface_switch_built);
    ASSERT_EQ(g_element_count, 10);
    g_label_mode = label_elements;
    g_element_label_first = 2;
    g_element_label_last = 2;
    const std::vector<Primitive> drawn = feedback(draw_element_outlines);
    // The five outer faces of element 2 each write "2" at element 2's label position.
    std::vector<Primitive> labels;
    for (const auto& p : drawn)
        if (p.token == GL_BITMAP_TOKEN) labels.push_back(p);
    ASSERT_EQ(labels.size(), 5u);
    for (const auto& p : labels) EXPECT_NEAR(p.vertices[0].x, window_x(1.5), 0.5f);
    // The range is clamped into the whole model's element count, not the face count.
    g_element_label_first = 1;
    g_element_label_last = 9;
    EXPECT_EQ(count(feedback(draw_element_outlines), GL_BITMAP_TOKEN), 10);
    EXPECT_EQ(g_element_label_last, 2);
}

TEST_F(GlDrawing, NodeLabelsForTheRangeAndTheSelectedNodes) {
    load(single_hexahedron());
    struct Case {
        const char* name;
        std::int32_t first, last;
        int picked;  // a selected node, 0 none
        int labels;
    };
    const Case cases[] = {
        {"range", 1, 2, 0, 2},
        {"range and a selected node", 1, 2, 5, 3},
        {"selected node in the range", 1, 2, 2, 2},
        {"only the selection", 0, 0, 8, 1},
        {"reversed and beyond", 50, 3, 0, 6},
    };
    for (const auto& c : cases) {
        for (int n = 0; n < 8; ++n) g_node_picked[n] = 0;
        if (c.picked) g_node_picked[c.picked - 1] = 1;
        g_node_label_first = c.first;
        g_node_label_last = c.last;
        EXPECT_EQ(count(feedback(draw_node_labels), GL_BITMAP_TOKEN), c.labels) << c.name;
    }
}

// Runs of unlit columns between the first and the last lit column of the picture.
std::vector<int> column_gaps(const Pixels& pixels) {
    std::vector<bool> lit(view_size, false);
    for (int y = 0; y < view_size; ++y)
        for (int x = 0; x < view_size; ++x)
            if (pixel(pixels, x, y)[0] > 128) lit[x] = true;
    std::vector<int> gaps;
    int run = -1;
    for (int x = 0; x < view_size; ++x) {
        if (lit[x]) {
            if (run > 0) gaps.push_back(run);
            run = 0;
        } else if (run >= 0) {
            ++run;
        }
    }
    return gaps;
}

Pixels draw_text_pixels(const char* text, int mode) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    draw_gl_text(-9.0, 0.0, 0.0, text, 0.5, 1.0, mode);
    return read_back_buffer(view_size, view_size);
}

TEST_F(GlDrawing, TextDrawsWithSpacesBetweenWords) {
    for (int mode : {0, 1}) {
        const std::vector<int> words = column_gaps(draw_text_pixels("AB CD", mode));
        const std::vector<int> joined = column_gaps(draw_text_pixels("ABCD", mode));
        ASSERT_FALSE(words.empty()) << "mode " << mode;
        // One gap, the blank's, is more than twice as wide as any gap between letters.
        int widest = 0, widest_at = -1;
        for (std::size_t k = 0; k < words.size(); ++k)
            if (words[k] > widest) widest = words[k], widest_at = static_cast<int>(k);
        for (std::size_t k = 0; k < words.size(); ++k)
            if (static_cast<int>(k) != widest_at) {
                EXPECT_GT(widest, 2 * words[k]) << "mode " << mode;
            }
        for (int gap : joined) EXPECT_GT(widest, 2 * gap) << "mode " << mode;
        EXPECT_GE(widest, mode == 0 ? 10 : 15) << "mode " << mode;
        // Lower case draws as capitals.
        EXPECT_EQ(draw_text_pixels("ab cd", mode), draw_text_pixels("AB CD", mode)) << "mode " << mode;
    }
}

TEST_F(GlDrawing, RasterTextCallsOneGlyphPerKnownCharacter) {
    g_font_lists_built = flag_off;
    build_bitmap_font_lists();
    EXPECT_EQ(g_font_lists_built, flag_on);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the blank glyph compiles";
    struct Case {
        const char* text;
        int glyphs;
    };
    const Case cases[] = {{"x=1,5", 5},
                          {"A B", 3},
                          {"", 0},
                          {"A\xfc"
                           "B",
                           2},
                          {"(#)", 0}};
    for (const auto& c : cases) {
        const std::vector<Primitive> drawn = feedback([&] { draw_gl_text(0, 0, 0, c.text, 1, 1, 0); });
        EXPECT_EQ(count(drawn, GL_BITMAP_TOKEN), c.glyphs) << c.text;
        // Each glyph moves the raster position by ten pixels.
        for (std::size_t k = 1; k < drawn.size(); ++k)
            EXPECT_NEAR(drawn[k].vertices[0].x - drawn[k - 1].vertices[0].x, 10.0f, 0.01f) << c.text;
    }
    // The stroke font draws lines: "x=1,5" has no stroke glyph for the comma.
    const std::vector<Primitive> strokes = feedback([] { draw_gl_text(0, 0, 0, "x=1,5", 0.5, 1, 1); });
    EXPECT_EQ(count(strokes, GL_BITMAP_TOKEN), 0);
    EXPECT_GT(count(strokes, GL_LINE_TOKEN), 0);
    EXPECT_TRUE(feedback([] { draw_gl_text(0, 0, 0, "", 0.5, 1, 1); }).empty());
}

// The raster text draws its glyphs by glBitmap directly: the pixels are those of the
// font's display lists called at the same raster position, wherever in a pixel it
// falls and whatever unpacking the caller left set.
TEST_F(GlDrawing, RasterTextDrawsWhatTheFontListsDraw) {
    g_font_lists_built = flag_off;
    build_bitmap_font_lists();
    const GLuint base = static_cast<GLuint>(g_font_list_base);
    const char* texts[] = {"v.Mises stresses", "-1.25E+03 ... 7,5", "x=1,5 (AB CD)", "0123456789"};
    for (const char* text : texts)
        for (double x : {-9.0, -8.96, -7.5, -3.04, 0.0})
            for (double y : {-9.0, -4.52, 0.0, 6.01}) {
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                glColor3f(1, 0.5f, 0.25f);
                const std::string codes = raster_font_codes(text);
                glRasterPos3d(x, y, 0.0);
                glPushAttrib(GL_LIST_BIT);
                glListBase(base);
                glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
                glPopAttrib();
                const Pixels lists = read_back_buffer(view_size, view_size);
                glClear(GL_COLOR_BUFFER_BIT);
                // An unpacking that would garble the glyphs if the text took it over.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
                draw_gl_text(x, y, 0.0, text, 1.0, 1.0, 0);
                GLint alignment = 0, lsb_first = 0;
                glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
                glGetIntegerv(GL_UNPACK_LSB_FIRST, &lsb_first);
                EXPECT_EQ(alignment, 4) << "the caller's unpacking stays";
                EXPECT_EQ(lsb_first, GL_TRUE);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
                const Pixels direct = read_back_buffer(view_size, view_size);
                EXPECT_TRUE(lists == direct) << text << " at " << x << ", " << y;
                EXPECT_NE(std::count(direct.begin(), direct.end(), 255), 0) << text << " drew";
            }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlDrawing, LegendBoxesInBandColoursWithTheirTexts) {
    for (int band = 0; band <= 11; ++band) {
        g_band_color_red[band] = band / 11.0f;
        g_band_color_green[band] = 0.25f;
        g_band_color_blue[band] = 1.0f - band / 11.0f;
    }
    for (int k = 1; k <= 12; ++k) g_band_limits[k] = 10.0 * k;
    g_display_mode = display_stress_gauss_points;
    g_language = language_english;
    g_result_stress_criterion = 1;
    g_gauss_point_count = 27;
    g_legend_selected_forces = 0;
    // The main view's clipping box: the eleven rows of 8 units and the caption fit.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    const LegendPlacement place = legend_placement(-100, 100, -100, 0, 1.0);
    const std::vector<Primitive> drawn = feedback([&] { draw_result_legend(place); });
    std::vector<Primitive> boxes;
    for (const auto& p : drawn)
        if (p.token == GL_POLYGON_TOKEN) boxes.push_back(p);
    // Mesa hands each box on as two triangles.
    ASSERT_TRUE(boxes.size() == 11u || boxes.size() == 22u) << boxes.size();
    const std::size_t per_box = boxes.size() / 11;
    for (std::size_t k = 1; k <= 11; ++k) {
        const float colour[3] = {k / 11.0f, 0.25f, 1.0f - k / 11.0f};
        for (std::size_t part = 0; part < per_box; ++part)
            EXPECT_TRUE(same_colour(boxes[(k - 1) * per_box + part].vertices[0], colour)) << "band " << k;
        if (k > 1) {
            EXPECT_LT(boxes[(k - 1) * per_box].vertices[0].y, boxes[(k - 2) * per_box].vertices[0].y) << "band " << k;
        }
    }
    // One glyph per character: eleven value lines and the two caption lines.
    std::size_t characters = 0;
    for (int k = 1; k <= 11; ++k) characters += band_legend_text(k).size();
    characters += std::string("v.Mises stresses").size() + std::string("in 27 Gauss points").size();
    EXPECT_EQ(count(drawn, GL_BITMAP_TOKEN), static_cast<int>(characters));
}

TEST_F(GlDrawing, LogoDrawsAtSixTenthsOfItsSize) {
    // A 10 x 10 red picture with rows padded to 32 bytes, as the logo is loaded.
    std::vector<unsigned char> picture(32 * 10, 0);
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 10; ++x) picture[row * 32 + 3 * x] = 255;
    glClear(GL_COLOR_BUFFER_BIT);
    draw_logo_image(picture.data(), 10, 10, 0.0, 0.0, 0.0);
    Pixels pixels = read_back_buffer(view_size, view_size);
    int red = 0, min_x = view_size, min_y = view_size;
    for (int y = 0; y < view_size; ++y)
        for (int x = 0; x < view_size; ++x)
            if (pixel(pixels, x, y)[0] > 200) {
                ++red;
                min_x = std::min(min_x, x);
                min_y = std::min(min_y, y);
            }
    EXPECT_EQ(red, 36);
    EXPECT_EQ(min_x, view_size / 2);
    EXPECT_EQ(min_y, view_size / 2);
    // Without pixels nothing is drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    draw_logo_image(nullptr, 10, 10, 0.0, 0.0, 0.0);
    draw_logo_image(picture.data(), 0, 10, 0.0, 0.0, 0.0);
    pixels = read_back_buffer(view_size, view_size);
    for (unsigned char byte : pixels) ASSERT_EQ(byte, 0);
}

}  // namespace

namespace {

// An element whose nodes end right at the last connectivity entry the limit allows is
// drawn: the bounds test counts the element's own nodes, not room for the largest type.
TEST_F(GlDrawing, ElementAtTheEndOfTheConnectivityIsDrawn) {
    close_program_log();
    set_up_view_model(1000, 1000, 11);  // entries 1 to 8 of MAXKOI 11 are usable
    load(single_hexahedron());
    EXPECT_EQ(faces_seen_as_lines(draw_mesh_lines), "6 x 4");
    EXPECT_EQ(count(feedback(draw_element_outlines), GL_LINE_TOKEN), 12);
}

TEST_F(GlDrawing, CountsBeyondTheLimitsEndTheProgram) {
    // The GL driver runs threads of its own: each death test starts the program anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    load(two_hexahedra());
    const std::int32_t elements = g_element_count;
    g_element_count = 998;  // MAXE 1000 - 3 + 1
    EXPECT_EXIT(draw_elements_shaded(), ::testing::ExitedWithCode(1), "MAXE");
    g_element_count = elements;
    // A connectivity start that would reach past MAXKOI - 3.
    const std::int32_t start = g_connectivity_start[1];
    g_connectivity_start[1] = 3991;  // its eighth node at 3998, one past MAXKOI 4000 - 3
    EXPECT_EXIT(draw_element_outlines(), ::testing::ExitedWithCode(1), "MAXKOI");
    g_connectivity_start[1] = start;
    // A node number beyond MAXK - 3.
    g_connectivity[g_connectivity_start[1] + 7] = 998;
    EXPECT_EXIT(draw_mesh_lines(), ::testing::ExitedWithCode(1), "MAXK");
    const std::int32_t node_count = g_node_count;
    g_node_count = 1001;
    EXPECT_EXIT(draw_node_labels(), ::testing::ExitedWithCode(1), "MAXK");
    g_node_count = node_count;
}

// Gauss points: one point each in the colour of its band, sized by the Gauss size,
// the x extent of the drawn nodes and FAZOO.
TEST_F(GlDrawing, GaussPointsInTheirBandColoursAndSize) {
    load(hexahedron_grid(2, 1, 1));  // x extent 2
    for (int band = 0; band <= 11; ++band) {
        g_band_color_red[band] = band / 11.0f;
        g_band_color_green[band] = 0.5f;
        g_band_color_blue[band] = 1.0f - band / 11.0f;
    }
    const int bands[] = {1, 5, 11};
    g_gauss_point_count = 3;
    for (int i = 1; i <= 3; ++i) {
        g_gauss_band[i] = bands[i - 1];
        g_draw_gauss_x[i] = i;
        g_draw_gauss_y[i] = 0.5;
        g_draw_gauss_z[i] = 0.5;
    }
    const double gauss_size = g_gauss_point_size, fazoo = g_fazoo;
    g_gauss_point_size = 0.25;
    // 0.25 x 2 x FAZOO pixels, but never below the four pixels a band colour needs.
    const struct {
        double fazoo;
        float size;
    } sizes[] = {{16.0, 8.0f}, {10.0, 5.0f}, {4.0, 4.0f}, {0.1, 4.0f}};
    for (const auto& c : sizes) {
        g_fazoo = c.fazoo;
        feedback([] { draw_gauss_points(); });
        GLfloat size = 0;
        glGetFloatv(GL_POINT_SIZE, &size);
        EXPECT_FLOAT_EQ(size, c.size) << "FAZOO " << c.fazoo;
    }
    g_fazoo = 4.0;
    const std::vector<Primitive> drawn = feedback([] { draw_gauss_points(); });
    ASSERT_EQ(count(drawn, GL_POINT_TOKEN), 3);
    for (int i = 0; i < 3; ++i) {
        const float colour[3] = {bands[i] / 11.0f, 0.5f, 1.0f - bands[i] / 11.0f};
        EXPECT_TRUE(same_colour(drawn[i].vertices[0], colour)) << "Gauss point " << i + 1;
    }
    g_gauss_point_count = 0;
    g_gauss_point_size = gauss_size;
    g_fazoo = fazoo;
}

// The triad stands at the lower corner of the nodes as drawn now, sized by their x
// extent: after another model, a deformation and the model at rest again, each drawn
// twice, where only a change of the drawn nodes may walk them again.
TEST_F(GlDrawing, TheTriadFollowsTheDrawnNodes) {
    auto lines = [](const std::vector<Primitive>& drawn) {
        std::vector<std::array<float, 6>> ends;
        for (const auto& p : drawn)
            if (is_line(p))
                ends.push_back({p.vertices[0].x, p.vertices[0].y, p.vertices[0].z, p.vertices[1].x, p.vertices[1].y,
                                p.vertices[1].z});
        return ends;
    };
    // The triad of the bounds walked over the drawn nodes here and now.
    auto expected = [&lines] {
        double bounds[6];
        drawn_node_bounds(g_node_count, g_draw_x, g_draw_y, g_draw_z, bounds);
        return lines(feedback([&bounds] {
            glBegin(GL_LINES);
            for (const TriadSegment& s : axis_triad_segments(bounds)) {
                glVertex3dv(s.from);
                glVertex3dv(s.to);
            }
            glEnd();
        }));
    };
    const double magnification = g_magnification[0], mode_scale = g_mode_shape_scale;
    std::fill(g_magnification, g_magnification + 3, 1.0);
    g_mode_shape_scale = 1.0;
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a model 2 wide", [this] { load(hexahedron_grid(2, 1, 1)); }},
        {"another model, 5 wide", [this] { load(hexahedron_grid(5, 2, 1)); }},
        {"that model deformed",
         [] {
             for (std::int32_t n = 1; n <= g_node_count; ++n) {
                 g_disp_x[n] = 0.5 * g_node_y[n] - 1.0;
                 g_disp_y[n] = -0.25 * g_node_x[n];
                 g_disp_z[n] = 0.5;
             }
             draw_at_model_coordinates(true);
         }},
        {"that model at rest again", [] { draw_at_model_coordinates(); }},
    };
    std::vector<std::array<float, 6>> before;
    for (const auto& step : steps) {
        step.change();
        const auto want = expected();
        ASSERT_FALSE(want.empty()) << step.what;
        EXPECT_NE(want, before) << step.what << ": the case shows no change";
        EXPECT_EQ(lines(feedback([] { draw_axis_triad(); })), want) << step.what;
        const long walks = drawn_node_bound_walks();
        EXPECT_EQ(lines(feedback([] { draw_axis_triad(); })), want) << step.what << ", the next frame";
        EXPECT_EQ(drawn_node_bound_walks(), walks) << step.what << ": the next frame walked the nodes again";
        before = want;
    }
    std::fill(g_magnification, g_magnification + 3, magnification);
    g_mode_shape_scale = mode_scale;
}

// Condition points: a node without a condition record is not drawn, and each other
// node takes the colour of the first class the filter lets through.
TEST_F(GlDrawing, ConditionPointsFollowTheFilter) {
    load(hexahedron_grid(1, 1, 1));
    for (int band = 0; band <= 11; ++band) {
        g_band_color_red[band] = band / 11.0f;
        g_band_color_green[band] = 0.0f;
        g_band_color_blue[band] = 0.0f;
    }
    for (std::int32_t n = 0; n <= g_node_count; ++n) g_node_condition_index[n] = 0;
    NodeConditionRecord fixed{}, loaded{};
    fixed.kind[1] = fixed.kind[2] = 2;  // x and y held at zero
    loaded.kind[3] = 1;                 // a force in z
    g_node_conditions[1] = fixed;
    g_node_conditions[2] = loaded;
    g_node_condition_index[1] = 1;
    g_node_condition_index[3] = 2;
    const int filter = g_constraint_filter;
    struct Case {
        const char* name;
        int filter;
        std::vector<int> classes;  // in node order
    };
    const Case cases[] = {
        {"all", 240, {1, 11}}, {"only_u2", 220, {2}}, {"only_forces_z", 238, {11}}, {"only_surface_loads", 232, {}}};
    for (const Case& c : cases) {
        g_constraint_filter = c.filter;
        const std::vector<Primitive> drawn = feedback([] { draw_constraint_points(); });
        ASSERT_EQ(count(drawn, GL_POINT_TOKEN), static_cast<int>(c.classes.size())) << c.name;
        for (std::size_t k = 0; k < c.classes.size(); ++k) {
            const float colour[3] = {c.classes[k] / 11.0f, 0.0f, 0.0f};
            EXPECT_TRUE(same_colour(drawn[k].vertices[0], colour)) << c.name << " point " << k;
        }
    }
    g_constraint_filter = filter;
    for (std::int32_t n = 0; n <= g_node_count; ++n) g_node_condition_index[n] = 0;
}

}  // namespace
