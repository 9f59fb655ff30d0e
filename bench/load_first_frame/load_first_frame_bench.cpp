// Loads the structure file of 1,000,000 hexahedra (a 100 x 100 x 100 grid) with the
// limits of the shipped "vyk.dyn" and draws the first frame, in the view users start
// in and in the surface view (RANDSTART 1), at 1600 x 1200 under Xvfb: each run in a
// fresh process, as the program meets a model, timed from the allocation of the
// model arrays to the finished first frame. Against it, the time a fresh process
// takes to read and parse the same file into memory (the formats reader into its
// arrays). Prints the medians of five runs of each, their ratio (target at most 3)
// and of each view its memory once the program has settled: the peak resident memory
// up to the end of a second of the main loop idle after the first frame, when the room
// made for the next frames is in (target at most 300 MB; the peak at the first frame
// alone is printed beside it and held to nothing, since the program goes on taking
// memory after it), and the resident memory at that second over what was resident at
// the first frame (target at most 1.35). Run it under xvfb-run -s "-screen 0
// 1600x1200x24"; an optional argument sets the grid's side.
#define GL_GLEXT_PROTOTYPES 1
#include "formats/structure_file.h"
#include "platform/file_commands.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/project/structure_reload.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/gui/scene_pass.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"

#include "hexahedron_grid_file.h"
#include "bench_verdict.h"
#include "child_run.h"
#include "lit_scene.h"
#include "gl_window.h"
#include "run_folder.h"

#include <GL/gl.h>
#include <gtk/gtk.h>
#include <gtkgl/gtkglarea.h>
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

enum class Run { parse, default_view, surface_view };

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The window and its GL context, made before the clock starts: the program has them
// before a project is opened.
bool open_window() {
    int argc = 1;
    char name[] = "load_first_frame_bench";
    char* args[] = {name, nullptr};
    char** argv = args;
    return gtk_init_check(&argc, &argv) && gdk_gl_query() && open_gl_window(width, height);
}

// The seconds of one run in this process and of its reading part (the structure file
// into the model arrays, for a view), negative seconds when it fails; the resident
// memory at its end (the first frame) and its peak up to then, and for a view the
// resident memory after a second of the main loop idle and the peak up to then.
struct Times {
    double seconds = -1;
    double reading = 0;
    double resident_mb = 0, peak_mb = 0, settled_mb = 0, settled_peak_mb = 0;
};

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM"), 0 when missing.
double status_mb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    return 0;
}

void note_memory(Times& times) {
    times.resident_mb = status_mb("VmRSS");
    times.peak_mb = status_mb("VmHWM");
}

gboolean quit_main_loop(gpointer /*data*/) {
    gtk_main_quit();
    return FALSE;
}

Times run_once(Run run) {
    if (run == Run::parse) {
        const auto start = std::chrono::steady_clock::now();
        const ReadResult<StructureFile> file = read_structure_file("vyki1.txt");
        const double elapsed = seconds_since(start);
        if (!file.ok() || file.value().element_total() == 0) return {};
        Times times{elapsed, elapsed};
        note_memory(times);
        return times;
    }
    if (!open_window()) return {};
    set_lit_scene();
    g_axis_triad_shown = triad_hidden;
    const auto start = std::chrono::steady_clock::now();
    if (open_log_and_read_language() != 0 || read_dimension_file() != 0 || alloc_scene_memory(0) != 0) return {};
    g_project_paths[path_structure] = "vyki1.txt";
    if (reload_structure() != 0) return {};
    const double reading = seconds_since(start);
    g_display_mode = display_shaded;
    g_structure_view_mode = view_undeformed;
    reset_camera();
    if (run == Run::surface_view && switch_surface_set() != surface_switch_built) return {};
    render_main_view(width, height);
    glFinish();
    Times times{seconds_since(start), reading};
    note_memory(times);
    // What the program leaves for idle time after the first frame (the room for the
    // frames to come) is done while the user looks at it.
    g_timeout_add(1000, quit_main_loop, nullptr);
    gtk_main();
    times.settled_mb = status_mb("VmRSS");
    times.settled_peak_mb = status_mb("VmHWM");
    return times;
}

// One run in a fresh child, its figures through a pipe.
Times run_in_child(Run run) {
    Times times;
    return bench::run_in_child([run] { return run_once(run); }, times) ? times : Times{};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int cells = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const fs::path work = bench::enter_run_folder("vyk-bench-first-frame");
    if (work.empty()) return 1;
    platform::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", "vyk.dyn");
    write_hexahedron_grid_file("vyki1.txt", cells);

    const Run runs[] = {Run::parse, Run::default_view, Run::surface_view};
    std::vector<double> seconds[3], readings[3], peaks[3], residents[3], settled_mb[3], settled_peaks[3], settled[3];
    bool failed = false;
    // The three runs in turns, so that each sees the same load of the machine.
    for (int round = 0; round < 5 && !failed; ++round)
        for (int k = 0; k < 3; ++k) {
            const Times times = run_in_child(runs[k]);
            failed = failed || times.seconds < 0;
            seconds[k].push_back(times.seconds);
            readings[k].push_back(times.reading);
            peaks[k].push_back(times.peak_mb);
            residents[k].push_back(times.resident_mb);
            settled_mb[k].push_back(times.settled_mb);
            settled_peaks[k].push_back(times.settled_peak_mb);
            // The settled memory of a run over what it held at its own first frame.
            settled[k].push_back(times.resident_mb > 0 ? times.settled_mb / times.resident_mb : 0);
        }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    if (failed) {
        std::fprintf(stderr, "load_first_frame_bench: a run failed (is there a display with OpenGL?)\n");
        return 1;
    }
    const double parse = median(seconds[0]);
    const char* names[] = {"", "default_view", "surface_view"};
    std::printf("load_first_frame: %ld hexahedra, read and parse into memory %.0f ms, peak %.0f MB\n",
                static_cast<long>(cells) * cells * cells, parse * 1000, median(peaks[0]));
    for (int k = 1; k < 3; ++k) {
        std::printf(
            "%s: load and first frame %.0f ms (the structure file into the model arrays %.0f ms); at the first "
            "frame peak %.0f MB, resident %.0f MB; a second later resident %.0f MB, peak %.0f MB (medians of five)\n",
            names[k], median(seconds[k]) * 1000, median(readings[k]) * 1000, median(peaks[k]), median(residents[k]),
            median(settled_mb[k]), median(settled_peaks[k]));
        bench::ratio_at_most(names[k], median(seconds[k]) / parse, 3.0);
        bench::at_most(names[k], "settled peak MB", median(settled_peaks[k]), 300.0);
        bench::at_most(std::string(names[k]) + "_settled_over_first_frame", "ratio", median(settled[k]), 1.35);
    }
    return bench::exit_status();
}
