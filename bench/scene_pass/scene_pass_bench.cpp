// Redraws a generated model of 200,000 hexahedra (100 x 50 x 40 unit cubes) in the
// shaded surface view after a rotation, through the scene pass of the main view, and
// against the floor of the same GL context drawing the model's outer-surface
// triangles from one vertex buffer under the same camera (the least any renderer must
// do, as the frame_pass benchmark bounds the view users start in). Prints the ratio of
// the two times per redraw, each the median of its frames, the two timed in turns.
// Needs a display: run it under xvfb-run.
#define GL_GLEXT_PROTOTYPES 1
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"
#include "bench_verdict.h"
#include "cube_model.h"
#include "lit_scene.h"
#include "rotating_view.h"
#include "surface_floor.h"
#include "gl_window.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtk/gtk.h>
#include <gtkgl/gtkglarea.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int width = 800;
constexpr int height = 600;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One rotation step of a right-button drag, then a redraw through the scene pass.
std::vector<unsigned char> read_back_buffer() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Pixels that differ above the caption rows (the floor draws no caption).
long differing_model_pixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    long n = 0;
    for (std::size_t i = static_cast<std::size_t>(60) * width * 3; i < a.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv) || !gdk_gl_query()) {
        std::fprintf(stderr, "scene_pass_bench: needs a display with OpenGL (run under xvfb-run)\n");
        return 1;
    }
    const int nx = 100, ny = 50, nz = 40;
    const long elements = static_cast<long>(nx) * ny * nz;
    DimensionLimits& limits = g_dimension_limits;
    int count = 0;
    const DimensionKey* keys = dimension_keys(count);
    for (int k = 0; k < count; ++k) limits.*(keys[k].member) = 100;
    limits.MAXK = static_cast<std::int32_t>((nx + 1L) * (ny + 1) * (nz + 1) + 10);
    limits.MAXE = static_cast<std::int32_t>(elements + 10);
    limits.MAXKOI = static_cast<std::int32_t>(8 * elements + 10);
    limits.MAXOTE = static_cast<std::int32_t>(2L * (nx * ny + nx * nz + ny * nz) + 1000);
    if (alloc_scene_memory(0) != 0) {
        std::fprintf(stderr, "scene_pass_bench: the model arrays cannot be allocated\n");
        return 1;
    }
    bench::load_hexahedron_grid(CubeGrid{nx, ny, nz});
    set_lit_scene();

    if (!open_gl_window(width, height)) {
        std::fprintf(stderr, "scene_pass_bench: no GL context\n");
        return 1;
    }

    // The floor draws the faces alone; the triad, hidden, would be the only other picture.
    start_rotating_view(display_shaded, width, height);
    render_main_view(width, height);  // anchors the drag and computes the extent
    // The floor holds the outer faces of the whole model, extracted before the switch.
    const SurfaceFloor floor(false);
    if (switch_surface_set() != surface_switch_built) {
        std::fprintf(stderr, "scene_pass_bench: no surface set\n");
        return 1;
    }

    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    for (int warm = 0; warm < 3; ++warm) {
        rotate_a_little(40 + warm, width, height);
        render_main_view(width, height);
        glFinish();
        floor.frame();
    }
    std::vector<double> passes, floors;
    std::vector<unsigned char> pass_picture;
    for (int f = 1; f <= frames; ++f) {
        rotate_a_little(f, width, height);
        const auto start = std::chrono::steady_clock::now();
        render_main_view(width, height);
        glFinish();
        passes.push_back(seconds_since(start));
        if (f == frames) pass_picture = read_back_buffer();
        floors.push_back(floor.frame() / 1000.0);
    }
    std::sort(passes.begin(), passes.end());
    std::sort(floors.begin(), floors.end());
    const double pass = passes[passes.size() / 2], least = floors[floors.size() / 2];
    const long changed = differing_model_pixels(pass_picture, read_back_buffer());
    std::printf("scene_pass: %ld pixels of the model differ between the pass and the floor\n", changed);
    std::printf("scene_pass: %d hexahedra, %d surface entries drawn, %dx%d pixels\n", static_cast<int>(elements),
                g_element_count, width, height);
    std::printf(
        "scene_pass: redraw after a rotation %.4f s, %ld surface triangles from one vertex buffer %.4f s "
        "(medians of %d)\n",
        pass, floor.triangles(), least, frames);
    bench::ratio_at_most("scene_pass", pass / least, 2.0);
    gtk_widget_destroy(gtk_widget_get_toplevel(g_main_gl_widget));
    return bench::exit_status();
}
