// From the end of the mesher to the first frame of its mesh: TetGen meshes the 10 x 10
// x 10 box of the STEP example into quadratic tetrahedra (edge length 0.53 by default:
// about 160,000 nodes and 106,000 elements), timed as the program starts it (a fresh
// adapter process from the switches the free-mesher panel gives it). Then, in a fresh
// process each time, the new mesh goes into the model arrays as the panel takes it
// (load_free_mesh: the structure read, its surface held, hidden lines) and the first
// frame is drawn at 1600 x 1200. Prints the medians of five of both, the ratio of
// mesh-to-frame over the mesher's own time (target at most 1.0) and the peak memory
// of the loading process. Run it under xvfb-run -s "-screen 0 1600x1200x24"; an
// optional argument sets the edge length.
#include "platform/file_commands.h"
#include "platform/process.h"
#include "vykorvane/mesh/free_mesher_run.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/projection.h"

#include "bench_verdict.h"
#include "child_run.h"
#include "gl_window.h"
#include "lit_scene.h"
#include "run_folder.h"

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <gtkgl/gtkglarea.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int width = 1600;
constexpr int height = 1200;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The box of the STEP example as its STL: 10 mm edges, two triangles a side.
void write_box(const std::string& path) {
    const double c[8][3] = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                            {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::ofstream out(path);
    out << "solid box\n";
    auto facet = [&out](const double* p, const double* q, const double* r) {
        out << "facet normal 0 0 0\nouter loop\n";
        for (const double* v : {p, q, r}) out << "vertex " << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
        out << "endloop\nendfacet\n";
    };
    for (const auto& q : quads) {
        facet(c[q[0]], c[q[1]], c[q[2]]);
        facet(c[q[0]], c[q[2]], c[q[3]]);
    }
    out << "endsolid box\n";
}

// The mesh into the model and its first frame, in this process; negative when it fails.
double load_and_draw() {
    int argc = 1;
    char name[] = "mesh_first_frame_bench";
    char* args[] = {name, nullptr};
    char** argv = args;
    if (!gtk_init_check(&argc, &argv) || !gdk_gl_query() || !open_gl_window(width, height)) return -1;
    set_lit_scene();
    g_axis_triad_shown = triad_hidden;
    // The program has its arrays before the mesher runs.
    if (open_log_and_read_language() != 0 || read_dimension_file() != 0 || alloc_scene_memory(0) != 0) return -1;
    g_project_paths[path_structure] = "vyki1.txt";
    g_structure_view_mode = view_undeformed;
    reset_camera();
    const auto start = std::chrono::steady_clock::now();
    if (load_free_mesh() != 0) return -1;
    render_main_view(width, height);
    glFinish();
    return seconds_since(start);
}

struct Sample {
    double seconds = -1;
    double peak_mb = 0;
};

Sample load_in_child() {
    Sample sample;
    struct rusage usage {};
    if (!bench::run_in_child(load_and_draw, sample.seconds, &usage)) return {};
    sample.peak_mb = usage.ru_maxrss / 1024.0;
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long header_value(const std::string& path, int index) {
    std::ifstream in(path);
    long value = -1;
    for (int k = 0; k <= index && in >> value; ++k) {}
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const double edge = argc > 1 ? std::atof(argv[1]) : 0.53;
    const fs::path work = bench::enter_run_folder("vyk-bench-mesh-frame");
    if (work.empty()) return 1;
    platform::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", "vyk.dyn");
    write_box("vyki1.stl");
    FreeMeshRequest request;
    request.order = 2;
    request.size = edge;
    platform::ProgramRun run;
    run.program = VYK_TETGEN_ADAPTER;
    run.args = free_mesher_arguments(request);
    run.working_folder = work.string();
    run.output_file = (work / "tetgen.log").string();

    std::vector<double> meshers, loads, peaks;
    bool failed = false;
    for (int round = 0; round < 5 && !failed; ++round) {
        const auto start = std::chrono::steady_clock::now();
        failed = platform::run_program(run) != 0 || !fs::exists("vyki1.txt");
        meshers.push_back(seconds_since(start));
        const Sample sample = failed ? Sample{} : load_in_child();
        failed = failed || sample.seconds < 0;
        loads.push_back(sample.seconds);
        peaks.push_back(sample.peak_mb);
    }
    const long nodes = header_value("vyki1.txt", 1), elements = header_value("vyki1.txt", 2);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    if (failed) {
        std::fprintf(stderr, "mesh_first_frame_bench: a run failed (is there a display with OpenGL?)\n");
        return 1;
    }
    std::printf("mesh_first_frame: %ld nodes, %ld ten-node tetrahedra (edge length %g)\n", nodes, elements, edge);
    std::printf(
        "mesh_first_frame: mesher %.2f s, its mesh into the model and the first frame %.2f s, peak %.0f MB "
        "(medians of five)\n",
        median(meshers), median(loads), median(peaks));
    bench::ratio_at_most("mesh_first_frame", median(loads) / median(meshers), 1.0);
    return bench::exit_status();
}
