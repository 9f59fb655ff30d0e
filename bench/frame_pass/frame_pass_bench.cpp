// Frames of the view users start in (all elements) and of the surface view on models
// of about a million elements, at 1600 x 1200 under Xvfb, through the whole scene pass:
//  1. 1,000,000 hexahedra, shaded: the median redraw after a small rotation over the
//     median time of drawing the model's outer-surface triangles from one vertex
//     buffer in the same context (the least any renderer must do). Target at most 1.5.
//  2. 1,053,696 tetrahedra with corner-node stresses shown: the same ratio, the floor
//     with a colour per vertex. Target at most 1.5. Printed also without the mesh the
//     display draws over the colours by default.
//  3. 1,000,000 hexahedra: the redraw after a change of result (displacement magnitude
//     and x in turn) over the time extract_surface takes on the same model. Target at
//     most 2.0.
//  4. 1,000,000 hexahedra in the surface view (RANDSTART 1), shaded: its rotated redraw
//     over that of the view users start in. Target at most 1.2.
//  5. Drags (argument "drags"): from a view at rest, the button goes down and each of
//     24 frames moves the pointer 6 and 4 pixels, turning the view through many bins
//     of face directions; five drags from five resting views. Each step is measured
//     in the processor time of the process's threads (the drawing thread and GL's
//     threads that fill the pixels, user and system time): on a machine other
//     programs load, a step's wall time is mostly its threads waiting for a core. The
//     longest step of a drag over its median step, in processor time (median over the
//     drags; the worst drag printed too): a step that stutters shows however late in
//     the drag it comes. Target at most 1.5, for the shaded hexahedra in both views,
//     the hexahedra in hidden lines and the tetrahedra with corner stresses; and the
//     same ratio of the first drag alone, which a user meets right after the model is
//     drawn. Also held to a target: the page faults of the step that takes the most
//     (memory taken fresh from the kernel, a stutter of its own on a virtual machine),
//     at most 256 (a megabyte). Printed beside them and held to nothing: the same
//     steps in wall time and how long the longest step's threads waited for a core
//     that other programs held. VYK_BENCH_STEPS in the environment prints every step,
//     split into the scene handed to GL and the wait for GL to fill it.
// Every time is the median of five, printed in milliseconds with the ratio; a redraw and
// its floor are timed in turns, so that both see the same load of the machine. With a
// result shown, how many mesh edges and band faces the last rotated frame drew (those
// turned away from the viewer are left out; -1 faces: none left out). Run it under
// xvfb-run -s "-screen 0 1600x1200x24".
#define GL_GLEXT_PROTOTYPES 1
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/result_loading.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/kept_drawing.h"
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
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtk/gtk.h>
#include <gtkgl/gtkglarea.h>
#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int width = 1600;
constexpr int height = 1200;
// Further rotated frames after the timed ones, for a profiler (second argument).
int g_extra_frames = 0;
// Every step of every drag printed, split into its parts (VYK_BENCH_STEPS in the
// environment), to find a slow one and what held it up.
const bool g_print_steps = std::getenv("VYK_BENCH_STEPS") != nullptr;

double milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median_of_five(const std::function<double(int)>& sample) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) times.push_back(sample(run));
    std::sort(times.begin(), times.end());
    return times[2];
}

// Corner stresses as the stress reader leaves them: one value per element corner.
void set_corner_stresses() {
    std::int32_t corner = 0;
    for (std::int32_t e = 1; e <= g_element_count; ++e) {
        const std::int32_t* nodes = g_connectivity + g_connectivity_start[e];
        for (int k = 0; k < 4; ++k) {
            ++corner;
            g_corner_stress_nodes[corner] = nodes[k];
            g_node_stress[corner] = g_node_x[nodes[k]] * 3.0 + g_node_y[nodes[k]] - 0.5 * g_node_z[nodes[k]];
        }
    }
    g_corner_stress_count = corner;
    g_o8_stresses_state = o8_stresses_loaded;
    claim_loaded_results();
}

void set_displacements() {
    for (std::int32_t n = 1; n <= g_node_count; ++n) {
        g_disp_x[n] = 1e-4 * g_node_y[n];
        g_disp_y[n] = -2e-4 * g_node_x[n];
        g_disp_z[n] = 1e-4 * g_node_x[n];
        g_disp_magnitude[n] =
            std::sqrt(g_disp_x[n] * g_disp_x[n] + g_disp_y[n] * g_disp_y[n] + g_disp_z[n] * g_disp_z[n]);
    }
    g_displacements_state = displacements_loaded;
    claim_loaded_results();
}

void set_display_settings() {
    set_lit_scene();
    // The edge width of the display settings the program ships with.
    g_hidden_line_width = 1.0f;
    for (int k = 0; k < 12; ++k) {
        g_band_color_red[k] = k / 11.0f;
        g_band_color_green[k] = 1.0f - k / 11.0f;
        g_band_color_blue[k] = 0.5f;
    }
}

// The view users start in, one frame drawn to build what the pass keeps.
void start_view(int display) {
    start_rotating_view(display, width, height);
    // A frame that found its results not ready would time the cleared view.
    if (!render_main_view(width, height)) {
        std::fprintf(stderr, "frame_pass_bench: the start view was not drawn\n");
        std::exit(1);
    }
    glFinish();
}

double rotated_frame(int step) {
    rotate_a_little(step, width, height);
    return milliseconds([] {
        render_main_view(width, height);
        glFinish();
    });
}

void report_frames(const char* name, long elements, int display, bool coloured_floor) {
    const long before = kept_geometry_builds();
    const double first = milliseconds([display] { start_view(display); });
    const long first_builds = kept_geometry_builds() - before;
    SurfaceFloor floor(coloured_floor);
    // GL compiles its shader variants on their first use: a few frames settle them.
    for (int warm = 0; warm < 5; ++warm) {
        rotated_frame(20 + warm);
        floor.frame();
    }
    const long built = kept_geometry_builds();
    // The two are timed in turns, each floor frame right after a pass under its camera:
    // on a machine other work loads, both then see the same load.
    std::vector<double> passes, floors;
    for (int run = 0; run < 5; ++run) {
        passes.push_back(rotated_frame(run + 1));
        floors.push_back(floor.frame());
    }
    for (int extra = 0; extra < g_extra_frames; ++extra) rotated_frame(extra);
    const long rebuilt = kept_geometry_builds() - built;
    std::sort(passes.begin(), passes.end());
    std::sort(floors.begin(), floors.end());
    const double pass = passes[2], least = floors[2];
    std::printf("%s: %ld elements, %ld outer-surface triangles, %dx%d pixels\n", name, elements, floor.triangles(),
                width, height);
    std::printf("%s: first frame %.0f ms (%ld builds), geometry builds during the timed rotated frames: %ld\n", name,
                first, first_builds, rebuilt);
    if (display != display_shaded) {
        if (g_post_mesh_overlay == post_mesh_on)
            std::printf("%s: %ld mesh edges drawn in the last rotated frame\n", name, kept_mesh_edges_drawn());
        std::printf("%s: %ld band faces drawn in the last rotated frame\n", name, kept_band_faces_drawn());
    }
    std::printf("%s: rotated redraw %.1f ms, surface triangles from one vertex buffer %.1f ms (medians of five)\n",
                name, pass, least);
    bench::ratio_at_most(name, pass / least, 1.5);
}

void report_surface_view(long elements) {
    start_view(display_shaded);
    SurfaceFloor floor(false);
    for (int warm = 0; warm < 3; ++warm) rotated_frame(20 + warm);
    std::vector<double> whole;
    for (int run = 0; run < 5; ++run) whole.push_back(rotated_frame(run + 1));
    if (switch_surface_set() != surface_switch_built) {
        std::fprintf(stderr, "frame_pass_bench: no surface set\n");
        std::exit(1);
    }
    const long before = kept_geometry_builds();
    const double first = rotated_frame(0);
    const long first_builds = kept_geometry_builds() - before;
    for (int warm = 0; warm < 3; ++warm) rotated_frame(20 + warm);
    std::vector<double> surface, floors;
    for (int run = 0; run < 5; ++run) {
        surface.push_back(rotated_frame(run + 1));
        floors.push_back(floor.frame());
    }
    std::sort(whole.begin(), whole.end());
    std::sort(surface.begin(), surface.end());
    std::sort(floors.begin(), floors.end());
    std::printf(
        "surface_view: %ld hexahedra, %d surface entries, first frame of the surface view %.0f ms (%ld builds)\n",
        elements, g_element_count, first, first_builds);
    std::printf(
        "surface_view: rotated redraw %.1f ms, in the view users start in %.1f ms, surface triangles from one "
        "vertex buffer %.1f ms (medians of five)\n",
        surface[2], whole[2], floors[2]);
    bench::ratio_at_most("surface_view", surface[2] / whole[2], 1.2);
    switch_surface_set();
    g_surface_view_state = surface_view_not_built;
}

// A frame of a drag, split into its parts: the whole step in wall time and in the
// processor time of the process's threads, the scene handed to GL (our own work and
// GL's binning on this thread, wall and processor time of this thread), the wait for
// GL's threads to fill the pixels, the page faults of the process during the step
// (memory taken fresh from the kernel) and how long its threads were ready to run but
// waited for a core (other programs on the same cores).
struct DragStep {
    double total = 0, processor = 0, scene = 0, scene_processor = 0, finish = 0, waited = 0;
    long minor_faults = 0;
};

double processor_milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
}

double thread_processor_milliseconds() { return processor_milliseconds(CLOCK_THREAD_CPUTIME_ID); }

// User and system time of every thread of the process: during a step the drawing
// thread and GL's threads filling the pixels, as nothing else of the benchmark runs
// then. A fault that takes a page from the kernel counts in it as system time.
double drawing_processor_milliseconds() { return processor_milliseconds(CLOCK_PROCESS_CPUTIME_ID); }

long process_minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The time all threads of the process waited, ready to run, for a core, in
// milliseconds (the second figure of each thread's schedstat).
double process_run_queue_milliseconds() {
    double total = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return 0;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        const std::string path = std::string("/proc/self/task/") + task->d_name + "/schedstat";
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            unsigned long long running = 0, waiting = 0;
            if (std::fscanf(file, "%llu %llu", &running, &waiting) == 2) total += 1e-6 * static_cast<double>(waiting);
            std::fclose(file);
        }
    }
    closedir(tasks);
    return total;
}

// A frame of a drag: the pointer moved on with the rotating button held, as the GL
// area's motion handler gets it, the scene drawn.
DragStep drag_frame(double x, double y) {
    GdkEventMotion motion{};
    motion.type = GDK_MOTION_NOTIFY;
    motion.x = x;
    motion.y = y;
    motion.state = GDK_BUTTON3_MASK;
    on_gl_area_motion(g_main_gl_widget, &motion, nullptr);
    DragStep step;
    const double waited = process_run_queue_milliseconds();
    const long faults = process_minor_faults();
    const double drawing = drawing_processor_milliseconds();
    const double processor = thread_processor_milliseconds();
    const auto start = std::chrono::steady_clock::now();
    render_main_view(width, height);
    const auto handed = std::chrono::steady_clock::now();
    step.scene_processor = thread_processor_milliseconds() - processor;
    glFinish();
    const auto end = std::chrono::steady_clock::now();
    step.processor = drawing_processor_milliseconds() - drawing;
    step.minor_faults = process_minor_faults() - faults;
    step.waited = process_run_queue_milliseconds() - waited;
    step.scene = std::chrono::duration<double, std::milli>(handed - start).count();
    step.finish = std::chrono::duration<double, std::milli>(end - handed).count();
    step.total = std::chrono::duration<double, std::milli>(end - start).count();
    return step;
}

// The median of `values`.
double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The longest step of a drag over its median step.
double longest_over_median(const std::vector<double>& steps) {
    return *std::max_element(steps.begin(), steps.end()) / median_of(steps);
}

void report_drags(const char* name, int display, bool surface_view) {
    start_view(display);
    if (surface_view && switch_surface_set() != surface_switch_built) {
        std::fprintf(stderr, "frame_pass_bench: no surface set\n");
        std::exit(1);
    }
    // Per drag: the longest/median ratio, the longest and the median step, in processor
    // and in wall time, and how long the threads of the longest step waited for a core.
    std::vector<double> ratios, longest_steps, median_steps, wall_ratios, longest_walls, median_walls, longest_waits;
    long faults = 0, most_faults = 0;
    for (int drag = 0; drag < 5; ++drag) {
        // The view at rest after the last drag, drawn once as after the button went up.
        g_drag_kind = 0;
        g_mouse_drag_state = drag_idle;
        render_main_view(width, height);
        glFinish();
        // The main loop runs idle until the button goes down (the user moves the pointer
        // to where the drag starts): what the program leaves for idle time is done then.
        for (int step = 0; step < 1000 && gtk_events_pending(); ++step) gtk_main_iteration();
        double x = width / 2 - 200 + 80 * drag, y = height / 2 - 150 + 50 * drag;
        std::vector<double> steps, walls;
        DragStep longest_step;
        for (int step = 0; step < 24; ++step) {
            const long builds = kept_geometry_builds();
            const DragStep timed = drag_frame(x, y);
            steps.push_back(timed.processor);
            walls.push_back(timed.total);
            if (timed.processor > longest_step.processor) longest_step = timed;
            faults += timed.minor_faults;
            most_faults = std::max(most_faults, timed.minor_faults);
            if (g_print_steps)
                std::printf(
                    "%s: drag %d step %d %.1f ms, %.1f ms processor (scene %.1f ms, %.1f ms of it processor; finish "
                    "%.1f ms; %ld page faults; threads waited %.1f ms for a core), %ld geometry builds, %ld faces and "
                    "%ld edges drawn\n",
                    name, drag, step, timed.total, timed.processor, timed.scene, timed.scene_processor, timed.finish,
                    timed.minor_faults, timed.waited, kept_geometry_builds() - builds, kept_band_faces_drawn(),
                    kept_mesh_edges_drawn());
            x += 6;
            y += 4;
        }
        ratios.push_back(longest_over_median(steps));
        longest_steps.push_back(*std::max_element(steps.begin(), steps.end()));
        median_steps.push_back(median_of(steps));
        wall_ratios.push_back(longest_over_median(walls));
        longest_walls.push_back(*std::max_element(walls.begin(), walls.end()));
        median_walls.push_back(median_of(walls));
        longest_waits.push_back(longest_step.waited);
    }
    std::printf(
        "%s: processor time of the longest step of a drag %.1f ms, of the median step %.1f ms (24 steps, medians of "
        "five drags); worst drag's longest/median %.2f\n",
        name, median_of(longest_steps), median_of(median_steps), *std::max_element(ratios.begin(), ratios.end()));
    // Wall time: what a user waits, stretched by whatever else the machine runs.
    std::printf(
        "%s: wall time of the longest step %.1f ms, of the median step %.1f ms, longest/median %.2f, of the first "
        "drag %.2f, of the worst %.2f (not held to a target: on a shared machine it measures the other programs)\n",
        name, median_of(longest_walls), median_of(median_walls), median_of(wall_ratios), wall_ratios.front(),
        *std::max_element(wall_ratios.begin(), wall_ratios.end()));
    // A step that takes pages fresh from the kernel stutters by the fault; one whose
    // threads waited for a core was held up by other programs on the machine.
    std::printf(
        "%s: %ld page faults in all steps, at most %ld in one; the longest step's threads waited %.1f ms for a core "
        "(median of five drags)\n",
        name, faults, most_faults, median_of(longest_waits));
    bench::ratio_at_most(name, median_of(ratios), 1.5);
    // The first drag after the drawing was built meets whatever the frames take for the
    // first time; the median over the drags would not see it.
    bench::ratio_at_most(std::string(name) + "_first_drag", ratios.front(), 1.5);
    bench::at_most(std::string(name) + "_page_faults", "most in one step", static_cast<double>(most_faults), 256.0);
    if (surface_view) switch_surface_set();
    g_surface_view_state = surface_view_not_built;
    g_drag_kind = drag_rotate;
}

void report_result_change(long elements) {
    set_displacements();
    start_view(display_displacement_magnitude);
    for (int warm = 0; warm < 4; ++warm) {
        g_display_mode = warm % 2 == 0 ? display_displacement_x : display_displacement_magnitude;
        render_main_view(width, height);
        glFinish();
    }
    const long geometry = kept_geometry_builds(), colours = kept_colour_builds();
    const double change = median_of_five([](int run) {
        const int mode = run % 2 == 0 ? display_displacement_x : display_displacement_magnitude;
        return milliseconds([mode] {
            g_display_mode = mode;
            render_main_view(width, height);
            glFinish();
        });
    });
    const long geometry_builds = kept_geometry_builds() - geometry, colour_builds = kept_colour_builds() - colours;
    const double extraction = median_of_five([](int) { return milliseconds([] { extract_surface(); }); });
    std::printf("result_change: %ld hexahedra, %ld colour builds and %ld geometry builds in five changes\n", elements,
                colour_builds, geometry_builds);
    std::printf("result_change: redraw after a change of result %.1f ms, extract_surface %.1f ms (medians of five)\n",
                change, extraction);
    bench::ratio_at_most("result_change", change / extraction, 2.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv) || !gdk_gl_query()) {
        std::fprintf(stderr, "frame_pass_bench: needs a display with OpenGL (run under xvfb-run)\n");
        return 1;
    }
    const int hexahedra_side = 100, cubes_side = 56;
    const long hexahedra = static_cast<long>(hexahedra_side) * hexahedra_side * hexahedra_side;
    const long tetrahedra = 6L * cubes_side * cubes_side * cubes_side;
    DimensionLimits& limits = g_dimension_limits;
    int count = 0;
    const DimensionKey* keys = dimension_keys(count);
    for (int k = 0; k < count; ++k) limits.*(keys[k].member) = 100;
    limits.MAXK = static_cast<std::int32_t>(std::pow(hexahedra_side + 1, 3) + 10);
    limits.MAXE = static_cast<std::int32_t>(std::max(hexahedra, tetrahedra) + 10);
    limits.MAXKOI = static_cast<std::int32_t>(std::max(8 * hexahedra, 4 * tetrahedra) + 10);
    limits.MAXOTE = 200000;
    if (alloc_scene_memory(0) != 0) {
        std::fprintf(stderr, "frame_pass_bench: the model arrays cannot be allocated\n");
        return 1;
    }
    set_display_settings();

    if (!open_gl_window(width, height)) {
        std::fprintf(stderr, "frame_pass_bench: no GL context\n");
        return 1;
    }

    const bool all = argc < 2;
    const std::string which = all ? "" : argv[1];
    if (argc > 2) g_extra_frames = std::atoi(argv[2]);
    if (all || which == "hexahedra") {
        bench::load_hexahedron_grid(CubeGrid{hexahedra_side, hexahedra_side, hexahedra_side});
        report_frames("hexahedra_shaded", hexahedra, display_shaded, false);
        report_result_change(hexahedra);
        report_surface_view(hexahedra);
    }
    if (all || which == "drags") {
        bench::load_hexahedron_grid(CubeGrid{hexahedra_side, hexahedra_side, hexahedra_side});
        report_drags("drag_hexahedra_shaded", display_shaded, false);
        report_drags("drag_hexahedra_shaded_surface_view", display_shaded, true);
        report_drags("drag_hexahedra_hidden_lines", display_hidden_line, false);
        bench::load_tetrahedron_grid(CubeGrid{cubes_side, cubes_side, cubes_side});
        set_corner_stresses();
        report_drags("drag_tetrahedra_corner_stresses", display_stress_corner_nodes, false);
    }
    if (all || which == "tetrahedra") {
        bench::load_tetrahedron_grid(CubeGrid{cubes_side, cubes_side, cubes_side});
        set_corner_stresses();
        report_frames("tetrahedra_corner_stresses", tetrahedra, display_stress_corner_nodes, true);
        // The mesh drawn over the colours is some 56,000 edges the floor does not draw:
        // the same without it shows what the edges cost.
        g_post_mesh_overlay = post_mesh_off;
        report_frames("tetrahedra_corner_stresses_without_mesh", tetrahedra, display_stress_corner_nodes, true);
        g_post_mesh_overlay = post_mesh_on;
    }
    gtk_widget_destroy(gtk_widget_get_toplevel(g_main_gl_widget));
    return bench::exit_status();
}
