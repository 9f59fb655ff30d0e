// The built vykorvane in a temporary installation under the virtual display, driven
// by keys: the start dialog opens a copy of the example cantilever, the toolbar button
// opens the solver page, RUN (which holds the focus) asks to start, OK starts the run. With the
// real vykr the results come into the project; with a vykr that fails, the project's
// old results stay as they were and the program says that the calculation failed, on
// standard output and on its status bar. After the real run the postprocessor panel,
// opened by its toolbar button, shows the new corner-node stresses in the band colours
// of the program's display settings.
#include "platform/process.h"
#include "program_keys.h"
#include "program_screen.h"
#include "solver_models.h"
#include "temp_folder.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/post/postprocessor_choice.h"

#include <gtest/gtest.h>
// Xlib defines macros (None, Bool, Status, ...) that clash with names in GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* title = "Vyk Orvane V1c";
// Each choice in the postprocessor's lists reads results and draws the model anew: a
// few seconds each in a sanitizer build on a crowded machine. The waits end as soon as
// the picture shows the choice; the bound only stops a program that never shows it.
constexpr int result_choice_bound_ms = 30000;
const char* const result_names[] = {"vyko0.txt", "vyko1.txt", "vyko2.txt", "vyko3.txt", "vyko4.txt",
                                    "vyko5.txt", "vyko8.txt", "vykr.log",  "vykr.dyn"};

class SolverProgram : public ::testing::Test {
protected:
    void SetUp() override {
        bin = root.file("root/bin/linux64");
        project = root.file("project");
        fs::create_directories(bin);
        fs::copy_file(VYK_VYKORVANE_EXE, bin + "/vykorvane");
        fs::copy_file(VYKR_PROGRAM, bin + "/vykr");
        fs::copy_file(VYKH_PROGRAM, bin + "/vykh");
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", bin + "/vyk.dyn");
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd", bin + "/vyk.fcd");
        write_text_file(bin + "/vykenviro.dyn", "WORKPATH   " + project + "\nFLAG   SCROLLER     150\n");
        fs::copy(VYK_ICON_DIR, root.file("root/ico"), fs::copy_options::recursive);
        fs::create_directories(project);
        fs::copy(std::string(VYK_SOURCE_DIR) + "/examples/cantilever", project);
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "the GUI tests need a display (xvfb-run)";
        // Windows of other tests come and go: a request on one that is gone is no reason to stop.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (display) XCloseDisplay(display);
    }

    void start() {
        const std::string exe = bin + "/vykorvane";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, root.file("output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    std::string window_name(Window window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(display, window, &name) && name) text = name;
        if (name) XFree(name);
        return text;
    }

    // What the test does, with the seconds since it began, on standard error: a test
    // that runs long says which step took the time.
    void note(const std::string& step) { std::fprintf(stderr, "[%6.1f s] %s\n", seconds_since(began), step.c_str()); }
    static double seconds_since(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Waits up to `ms` of real time for a window of the program that `wanted` accepts to
    // be mapped; a wait that gives up says what it waited for (`what`, "" for a wait
    // whose failure is the expected outcome) and how long.
    bool wait_for_map(const std::function<bool(Window, const std::string&)>& wanted, Window& window,
                      const std::string& what, int ms = 20000, WaitPlace place = {}) {
        const int fd = ConnectionNumber(display);
        Wait wait(what.empty() ? "a window that should not come" : what, ms, place);
        while (wait.time_left()) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != MapNotify || window_pid(display, event.xmap.window) != pid) continue;
                if (wanted(event.xmap.window, window_name(event.xmap.window))) {
                    window = event.xmap.window;
                    return true;
                }
            }
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval tv{0, 50000};
            select(fd + 1, &fds, nullptr, nullptr, &tv);
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                if (!what.empty()) note("the program ended while waiting for " + what);
                return false;
            }
        }
        return what.empty() ? false : wait.give_up();
    }

    // Waits up to `ms` of real time for a window to be unmapped or destroyed.
    bool wait_until_gone(Window window, int ms, const std::string& what, WaitPlace place = {}) {
        Wait wait(what.empty() ? "a window to go" : what + " to go", ms, place);
        for (;;) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return true;
            if (!wait.time_left()) break;
            usleep(50000);
        }
        return what.empty() ? false : wait.give_up();
    }

    // The titles of the program's windows on the screen, for a failure's message.
    std::string program_window_titles() {
        std::string titles;
        Window root_window = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root_window, &parent, &children, &count)) return titles;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (window_pid(display, children[i]) != pid || !XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            titles += (titles.empty() ? "\"" : ", \"") + window_name(children[i]) + "\"";
        }
        if (children) XFree(children);
        return titles;
    }

    bool wait_for_named(const std::string& name, Window other, Window& window, const std::string& what,
                        WaitPlace place = {}) {
        return wait_for_map([&](Window w, const std::string& n) { return w != other && n == name; }, window, what,
                            20000, place);
    }

    // Whether the window says it is a dialog (GTK marks every GtkDialog so): the start
    // box has no title, and the tooltip of the toolbar button under the pointer, which a
    // busy program may show meanwhile, is a window of the program without a title too.
    bool is_dialog(Window window) {
        const Atom property = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(display, window, property, 0, 8, False, XA_ATOM, &type, &format, &count, &left, &data) ==
                Success &&
            data && format == 32)
            for (unsigned long i = 0; i < count; ++i) found |= reinterpret_cast<Atom*>(data)[i] == dialog;
        if (data) XFree(data);
        return found;
    }

    void key(Window window, const std::string& keys) {
        platform::run_program({"timeout",
                               {"10", "xdotool", "key", "--window", std::to_string(window), keys},
                               root.path(),
                               root.file("tool.txt")});
    }

    // The project holds a box of 20-node hexahedra that CalculiX works on for seconds,
    // and old results; `before` takes its files, the run is started from the solver page,
    // and this returns with its box up (`run_box`) and CalculiX at work.
    void start_large_run(Window& run_box, std::map<std::string, std::string>& before);

    // From the start to the run: the project opened through the start dialog, the
    // solver page through its toolbar button, RUN by its key, the start box answered with OK.
    void run_from_the_solver_page() {
        start();
        Window start_dialog = 0, chooser = 0, start_box = 0;
        ASSERT_TRUE(wait_for_named(title, 0, main_window, "the main window")) << "the main window never appeared";
        ASSERT_TRUE(wait_for_named(title, main_window, start_dialog, "the start dialog"))
            << "the start dialog never appeared";
        bool chosen = false;
        for (int attempt = 0; attempt < 10 && !chosen; ++attempt) {
            // New holds the focus; Open is the next button. The dialog gets the keyboard
            // first (without a window manager nobody gives it), and a Tab it took before
            // that leaves it on New: its chooser is closed and Open tried again.
            platform::run_program({"timeout",
                                   {"10", "xdotool", "windowfocus", "--sync", std::to_string(start_dialog)},
                                   root.path(),
                                   root.file("tool.txt")});
            key(start_dialog, "Tab");
            key(start_dialog, "space");
            Window opened = 0;
            if (!wait_for_map(
                    [](Window, const std::string& n) {
                        return n == "Choose project to be opened" || n == "Choose empty project";
                    },
                    opened, "the folder chooser", 5000))
                continue;
            if (window_name(opened) == "Choose project to be opened") {
                chooser = opened;
                chosen = true;
            } else {
                // Cancel brings a new start dialog.
                key(opened, "Escape");
                wait_until_gone(opened, 3000, "the chooser of New");
                wait_for_named(title, main_window, start_dialog, "the start dialog once more");
            }
        }
        ASSERT_TRUE(chosen) << "Open did not open the folder chooser";
        // The folder typed into the chooser's location entry (ctrl+l shows it, or hides it
        // where it had the focus, and then the path's last "/", typed first, brings it
        // back); Return in the entry answers OK. The program takes the keys in the order
        // they came, at its own pace: the test waits until it has taken them, not for a
        // fixed time.
        key(chooser, "ctrl+l");
        type_from_the_end(chooser, project + "/", root.path(), root.file("tool.txt"));
        key(chooser, "Return");
        const Taken taken = wait_until_taken(display, chooser, 60000, "the program to take the folder and Return");
        ASSERT_NE(taken, Taken::no) << "the program did not take the keys of the folder chooser";
        // Answered with the chooser still up: the program took Return and kept it, with the
        // reason in a box of its own or on the chooser's message line.
        ASSERT_TRUE(taken == Taken::gone || wait_until_gone(chooser, 0, ""))
            << "the folder chooser stayed open; the program's windows: " << program_window_titles();
        note("the project is open");
        bool asked = false;
        // A click or key the busy program has not taken yet stays queued: pressed again
        // too soon, the toolbar button and RUN reach the page after the first press's
        // start box was answered, and ask to start a second run. So each attempt waits long.
        for (int attempt = 0; attempt < 4 && !asked; ++attempt) {
            // The toolbar's solver button: the window sits at the origin without a window
            // manager, and the button is the sixth of the toolbar.
            platform::run_program({"timeout",
                                   {"10", "xdotool", "mousemove", "156", "43", "click", "1"},
                                   root.path(),
                                   root.file("tool.txt")});
            usleep(500000);
            key(main_window, "space");
            // The start box has no title of its own.
            asked = wait_for_map(
                [&](Window w, const std::string&) {
                    if (w == main_window || w == chooser || w == start_dialog) return false;
                    if (is_dialog(w)) return true;
                    note("a window of the program that is no dialog came up (a tooltip) and is passed over");
                    return false;
                },
                start_box, "the start box", 15000);
        }
        ASSERT_TRUE(asked) << "RUN did not ask to start";
        note("the start box is up: OK");
        key(start_box, "Return");
    }

    // Waits up to two minutes of real time (within the test's own bound, below ctest's)
    // until the program prints the run's last line; returns the output.
    std::string wait_for_run_end(WaitPlace place = {}) {
        std::string output;
        wait_until(
            [&] {
                output = read_text_file(root.file("output.txt"));
                return output.find("Vyk: Calculation") != std::string::npos;
            },
            120000, "the run's last line on standard output", 100, place);
        note("the run ended or the wait for it did");
        return output;
    }

    void click(int x, int y) {
        platform::run_program({"timeout",
                               {"10", "xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"},
                               root.path(),
                               root.file("tool.txt")});
    }

    Picture shoot() { return take_screenshot(main_window, root.file("shot.ppm"), root.file("tool.txt")); }

    // The GL area: the one window of its own inside the main window (GTK draws the
    // other widgets into the main window), the largest mapped one below it.
    Area gl_area() {
        Area best;
        std::function<void(Window)> visit = [&](Window parent) {
            Window root_window = 0, parent_window = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, parent, &root_window, &parent_window, &children, &count)) return;
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes) && attributes.c_class == InputOutput &&
                    attributes.map_state == IsViewable &&
                    attributes.width * attributes.height > best.width * best.height) {
                    int x = 0, y = 0;
                    Window child = 0;
                    XTranslateCoordinates(display, children[i], main_window, 0, 0, &x, &y, &child);
                    best = {x, y, attributes.width, attributes.height};
                }
                visit(children[i]);
            }
            if (children) XFree(children);
        };
        visit(main_window);
        return best;
    }

    // The colours of the program's own display settings file.
    void read_program_colours() {
        const fs::path here = fs::current_path();
        fs::current_path(bin);
        reset_display_settings();
        const int read = read_display_settings_file();
        fs::current_path(here);
        ASSERT_EQ(read, 0);
        for (int k = 0; k < 12; ++k)
            bands[k] = {static_cast<int>(std::lround(g_band_color_red[k] * 255)),
                        static_cast<int>(std::lround(g_band_color_green[k] * 255)),
                        static_cast<int>(std::lround(g_band_color_blue[k] * 255))};
        background = {static_cast<int>(std::lround(g_background_color[0] * 255)),
                      static_cast<int>(std::lround(g_background_color[1] * 255)),
                      static_cast<int>(std::lround(g_background_color[2] * 255))};
    }

    // The side panel right of the GL area.
    Area panel_area(const Picture& picture, const Area& gl) const {
        return {gl.x + gl.width, gl.y, picture.width - gl.x - gl.width, gl.height};
    }

    // The lists of the postprocessor panel from the top: the load cases, the views and
    // the results (the white entry of the scaling factor is neither wide nor high enough).
    std::vector<Area> panel_lists(const Picture& picture, const Area& gl) const {
        return colour_runs(picture, panel_area(picture, gl), {255, 255, 255}, 0.6, 40);
    }

    // Pixels of the GL area within `tolerance` of `colour`.
    long count_in(const Picture& picture, const Area& area, const Rgb& colour, int tolerance) const {
        long n = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                n += colour_distance(picture.colour(x, y), colour) <= tolerance;
        return n;
    }

    TempFolder root;
    const std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    std::string bin, project;
    Display* display = nullptr;
    pid_t pid = -1;
    Window main_window = 0;
    Rgb bands[12];
    Rgb background;
};

TEST_F(SolverProgram, TheLinearRunFromTheSolverPageBringsTheResultsIntoTheProject) {
    run_from_the_solver_page();
    if (HasFatalFailure()) return;
    const std::string output = wait_for_run_end();
    EXPECT_NE(output.find("Vyk: Calculation finished!"), std::string::npos) << output;
    for (const char* name : result_names) EXPECT_TRUE(fs::exists(project + "/" + name)) << name;
    // The corner-node stresses of the eleven-band display: one line per element's corner.
    const std::string stresses = read_text_file(project + "/vyko8.txt");
    EXPECT_GT(stresses.size(), 1000u);
    // The page's values went into the solver-parameter file: the example's NINTO 2 and von Mises.
    EXPECT_EQ(read_text_file(project + "/vyki3.txt"), "2 0 1\n");
}

TEST_F(SolverProgram, ThePostprocessorShowsTheCornerNodeStressesOfTheNewResults) {
    read_program_colours();
    if (HasFatalFailure()) return;
    run_from_the_solver_page();
    if (HasFatalFailure()) return;
    ASSERT_NE(wait_for_run_end().find("Vyk: Calculation finished!"), std::string::npos);
    // The example project holds no results before the run: whatever the panel shows is new.

    // The toolbar's postprocessor button, the seventh, right beside the solver button;
    // the panel is up once its three lists stand right of the GL area.
    Area gl;
    std::vector<Area> lists;
    auto panel_is_up = [&](const Picture& picture) {
        gl = gl_area();
        lists = panel_lists(picture, gl);
        return gl.width > 0 && lists.size() >= 3;
    };
    Picture picture;
    for (int attempt = 0; attempt < 3 && lists.size() < 3; ++attempt) {
        click(183, 43);
        picture = wait_for_picture([&] { return shoot(); }, panel_is_up, 8000, "the postprocessor panel");
    }
    ASSERT_GE(lists.size(), 3u) << "the postprocessor panel did not open";
    const Area loadcases = lists.front(), results = lists.back();

    // The first row of the load-case list is the example's only case, "loadcase 1". A
    // chosen row is no longer white; the view is drawn anew, still shaded.
    const int loadcase_x = loadcases.x + loadcases.width / 2, loadcase_y = loadcases.y + 6;
    click(loadcase_x, loadcase_y);
    const Picture chosen =
        wait_for_picture([&] { return shoot(); },
                         [&](const Picture& p) {
                             return colour_distance(p.colour(loadcase_x, loadcase_y), {255, 255, 255}) > 0;
                         },
                         result_choice_bound_ms, "the load case chosen");
    ASSERT_GT(colour_distance(chosen.colour(loadcase_x, loadcase_y), {255, 255, 255}), 0) << "no load case chosen";
    const Picture shaded = wait_until_still([&] { return shoot(); }, result_choice_bound_ms);

    // "Stress at corner nodes" by its row: the first row clicked, then down by keys.
    int stress_row = 0;
    while (stress_row < result_row_count && std::string(result_rows[stress_row].english) != "Stress at corner nodes")
        ++stress_row;
    ASSERT_LT(stress_row, result_row_count);
    const int results_x = results.x + results.width / 2, results_y = results.y + 6;
    click(results_x, results_y);
    const Picture first_row =
        wait_for_picture([&] { return shoot(); },
                         [&](const Picture& p) {
                             return colour_distance(p.colour(results_x, results_y), {255, 255, 255}) > 0;
                         },
                         result_choice_bound_ms, "the first result row chosen");
    // The chosen row is a band of rows in the selection colour, one list row high.
    const Rgb selection = first_row.colour(results_x, results_y);
    const std::vector<Area> first_band = colour_runs(first_row, results, selection, 0.3, 5);
    ASSERT_EQ(first_band.size(), 1u) << "the first result row is not chosen";
    for (int row = 0; row < stress_row; ++row) key(main_window, "Down");
    std::vector<Area> band;
    wait_for_picture(
        [&] { return shoot(); },
        [&](const Picture& p) {
            band =
                colour_runs(p, {results.x, results.y, results.width, gl.y + gl.height - results.y}, selection, 0.3, 5);
            // Wait for the last key press: a slow machine shows the rows in between first.
            return band.size() == 1 &&
                std::lround(static_cast<double>(band[0].y - first_band[0].y) / first_band[0].height) == stress_row;
        },
        result_choice_bound_ms, "the row of the corner-node stresses chosen");
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(std::lround(static_cast<double>(band[0].y - first_band[0].y) / first_band[0].height), stress_row)
        << "the chosen result row";

    // The legend: a box in each band colour of the display settings.
    auto legend_is_drawn = [&](const Picture& p) {
        for (int k = 1; k <= 11; ++k)
            if (count_in(p, gl, bands[k], 1) < 100) return false;
        return true;
    };
    wait_for_picture([&] { return shoot(); }, legend_is_drawn, result_choice_bound_ms, "the legend of the stresses");
    const Picture stresses = wait_until_still([&] { return shoot(); }, result_choice_bound_ms);
    for (int k = 1; k <= 11; ++k) EXPECT_GE(count_in(stresses, gl, bands[k], 1), 100) << "legend box " << k;
    ASSERT_TRUE(stresses.width == shaded.width && stresses.height == shaded.height) << "the window changed its size";

    // The corners of the GL area show the background of the display settings.
    for (const auto& [x, y] :
         {std::pair{gl.x, gl.y}, std::pair{gl.x + gl.width - 1, gl.y}, std::pair{gl.x, gl.y + gl.height - 1},
          std::pair{gl.x + gl.width - 1, gl.y + gl.height - 1}})
        EXPECT_LE(colour_distance(stresses.colour(x, y), background), 1) << "corner " << x << ", " << y;

    // The model: what the shaded picture and the stress picture both draw, but in other
    // colours (the legend stands on background in the shaded one; texts, triad and logo
    // are the same in both). Each model pixel near a band colour counts for that band:
    // adjacent bands lie at least 51 apart, so 20 decides.
    long model = 0, banded = 0;
    std::vector<long> per_band(12, 0);
    for (int y = gl.y; y < gl.y + gl.height; ++y)
        for (int x = gl.x; x < gl.x + gl.width; ++x) {
            const Rgb before = shaded.colour(x, y), after = stresses.colour(x, y);
            if (colour_distance(before, background) <= 1 || colour_distance(after, background) <= 1 ||
                colour_distance(before, after) <= 2)
                continue;
            ++model;
            for (int k = 1; k <= 11; ++k)
                if (colour_distance(after, bands[k]) <= 20) {
                    ++per_band[k];
                    ++banded;
                }
        }
    ASSERT_GT(model, 1000) << "the beam is drawn";
    int shown = 0, lowest = 12, highest = 0;
    for (int k = 1; k <= 11; ++k)
        if (per_band[k] >= 5) {
            ++shown;
            lowest = std::min(lowest, k);
            highest = std::max(highest, k);
        }
    EXPECT_GE(shown, 5) << "the stresses spread over several bands";
    EXPECT_LE(lowest, 3) << "low stresses towards the free end";
    EXPECT_GE(highest, 9) << "high stresses at the clamped end";
    // Corner-node stresses shade each face smoothly between the colours of its corners,
    // unlike the flat faces of element stresses: much of the beam lies between bands.
    EXPECT_LT(banded, model * 8 / 10);
}

TEST_F(SolverProgram, AFailingSolverLeavesTheOldResultsUntouched) {
    for (const char* name : result_names) write_text_file(project + "/" + name, std::string("old ") + name + "\n");
    write_text_file(bin + "/vykr", "#!/bin/sh\necho '### solver broke down' > vykr.log\nexit 1\n");
    fs::permissions(bin + "/vykr", fs::perms::owner_all);
    run_from_the_solver_page();
    if (HasFatalFailure()) return;
    const std::string output = wait_for_run_end();
    EXPECT_NE(output.find("Vyk: Calculation failed!"), std::string::npos) << output;
    for (const char* name : result_names)
        EXPECT_EQ(read_text_file(project + "/" + name), std::string("old ") + name + "\n") << name;

    // The status bar says why. The message as GTK draws it on a status bar of this
    // process, below the program's window, must stand in the bottom rows of that window
    // (the message bar comes last); the finished message must not. The letters are the
    // columns in which a bar with the message differs from an empty one.
    auto bar = [&](const std::string& text) {
        return status_bar_picture(text, 0, 1000, root.file("bar.ppm"), root.file("tool.txt"));
    };
    const Picture empty = bar("");
    const Picture expected = bar("Calculation failed: vykr: ### solver broke down");
    const Picture finished = bar("Vyk: Calculation finished!");
    int first = 0, last = 0, finished_first = 0, finished_last = 0;
    ASSERT_TRUE(differing_columns(expected, empty, first, last)) << read_text_file(root.file("tool.txt"));
    ASSERT_TRUE(differing_columns(finished, empty, finished_first, finished_last));
    auto bottom = [&](const Picture& p) { return Area{0, p.height - 3 * expected.height, 40, 3 * expected.height}; };
    auto shows_failure = [&](const Picture& p) { return shows_part(p, bottom(p), expected, first, last, 8); };
    const Picture window =
        wait_for_picture([&] { return shoot(); }, shows_failure, 10000, "the failure on the status bar");
    EXPECT_TRUE(shows_failure(window)) << "the failure on the status bar";
    EXPECT_FALSE(shows_part(window, bottom(window), finished, finished_first, finished_last, 8));
}

// The files of a folder with their bytes; the project lock, which names the window
// that has the project open, is no part of the project.
std::map<std::string, std::string> folder_bytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "vykproject.lock")
            files[entry.path().filename().string()] = read_text_file(entry.path().string());
    return files;
}

// The processes other than `except` whose working folder is `folder`: what the run
// started there (vykr and CalculiX) and left running.
std::vector<std::string> processes_working_in(const std::string& folder, pid_t except) {
    std::vector<std::string> found;
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(folder, error);
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || std::stol(name) == except) continue;
        std::error_code gone;
        if (fs::read_symlink(entry.path() / "cwd", gone) != wanted) continue;
        const std::string stat = read_text_file((entry.path() / "stat").string());
        const std::size_t close = stat.rfind(") ");
        if (close != std::string::npos && stat[close + 2] != 'Z') found.push_back(stat);
    }
    return found;
}

void SolverProgram::start_large_run(Window& run_box, std::map<std::string, std::string>& before) {
    for (const auto& entry : fs::directory_iterator(project)) fs::remove(entry.path());
    SolverModel box = make_box(10, 480, 30, 30, 120, 8, 8);
    clamp_end(box);
    load_end(box, 480, 2, -1000);
    write_solver_model(project, box);
    fs::remove(project + "/vyk.dyn");
    write_text_file(project + "/vyko2.txt", "old results\n");
    before = folder_bytes(project);

    run_from_the_solver_page();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_for_named("vykr", main_window, run_box, "the run's box")) << "the run's box never appeared";
    note("the run's box is up");
    bool ccx_works = false;
    wait_until(
        [&] {
            for (const std::string& stat : processes_working_in(bin, pid))
                if (stat.find("(ccx)") != std::string::npos) ccx_works = true;
            return ccx_works;
        },
        30000, "CalculiX to work", 50);
    ASSERT_TRUE(ccx_works) << "CalculiX never started: " << read_text_file(bin + "/vykr.log");
    note("CalculiX is at work");
}

// A run of a box of 20-node hexahedra that CalculiX works on for seconds, cancelled with
// Escape in its box once CalculiX is at work: every process of the run ends, the project's
// files stay byte for byte as they were, the status bar says so, the window drew its new
// size while the solver ran and RUN asks to start again at once.
TEST_F(SolverProgram, ACancelledRunOfALargeModelLeavesTheProjectAsItWasAndTheWindowAnswers) {
    read_program_colours();
    if (HasFatalFailure()) return;
    Window run_box = 0;
    std::map<std::string, std::string> before;
    start_large_run(run_box, before);
    if (HasFatalFailure()) return;
    // The computing pass runs behind the box of the check pass: it is up still, and no
    // second box of vykr came.
    Window second_box = 0;
    EXPECT_FALSE(
        wait_for_map([&](Window w, const std::string& n) { return w != run_box && n == "vykr"; }, second_box, "", 1000))
        << "the computing pass has a box of its own";
    XWindowAttributes box_state;
    ASSERT_TRUE(XGetWindowAttributes(display, run_box, &box_state) && box_state.map_state == IsViewable)
        << "the run's box went between the passes";

    // The window takes a new size while the solver runs and draws it: the new corner of
    // the GL area shows the background, not the grey of an undrawn window.
    const Area old_gl = gl_area();
    XWindowAttributes window_size;
    ASSERT_TRUE(XGetWindowAttributes(display, main_window, &window_size));
    platform::run_program({"timeout",
                           {"10", "xdotool", "windowsize", std::to_string(main_window),
                            std::to_string(window_size.width + 200), std::to_string(window_size.height + 100)},
                           root.path(),
                           root.file("tool.txt")});
    Area gl;
    const Picture resized =
        wait_for_picture([&] { return shoot(); },
                         [&](const Picture& p) {
                             gl = gl_area();
                             return gl.width > old_gl.width &&
                                 colour_distance(p.colour(gl.x + gl.width - 2, gl.y + gl.height - 2), background) <= 1;
                         },
                         10000, "the GL area drawn at its new size");
    EXPECT_GT(gl.width, old_gl.width) << "the window took its new size during the run";
    EXPECT_LE(colour_distance(resized.colour(gl.x + gl.width - 2, gl.y + gl.height - 2), background), 1)
        << "the GL area drew its new size during the run";
    EXPECT_FALSE(processes_working_in(bin, pid).empty()) << "the run went on meanwhile";

    key(run_box, "Escape");
    // A run that has worked for more than a few seconds asks before Escape throws it
    // away, and on a busy machine this one has: the question is answered with Yes.
    bool box_gone = false;
    Window question = 0;
    wait_until(
        [&] {
            box_gone = wait_until_gone(run_box, 500, "");
            if (!box_gone && !question &&
                wait_for_map([](Window, const std::string& n) { return n == "Cancel the run?"; }, question, "", 50))
                key(question, "alt+y");
            return box_gone;
        },
        30000, "the run's box to go after Escape", 0);
    // The processes end when the scheduler gives them their turn, late on a busy machine.
    std::vector<std::string> left;
    wait_until(
        [&] {
            left = processes_working_in(bin, pid);
            return left.empty();
        },
        10000, "the processes of the cancelled run to end", 50);
    // Nothing of a run that went on may outlive the test.
    for (const std::string& stat : left) kill(static_cast<pid_t>(std::atol(stat.c_str())), SIGKILL);
    ASSERT_TRUE(box_gone) << "the run's box stayed";
    EXPECT_TRUE(left.empty()) << left.front();
    // File by file: the model is megabytes, and a printed difference of the whole folders
    // would take more memory than the machine has.
    const std::map<std::string, std::string> after = folder_bytes(project);
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        EXPECT_TRUE(found != after.end() && found->second == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " is new";

    // RUN holds the focus still and asks to start again.
    Window start_box = 0;
    bool asked = false;
    for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
        key(main_window, "space");
        asked =
            wait_for_map([&](Window w, const std::string&) { return w != main_window && w != run_box && is_dialog(w); },
                         start_box, "the start box of the next run", 3000);
    }
    EXPECT_TRUE(asked) << "RUN did not ask to start again";
    // Closing the start box starts nothing and says so on the status bar.
    key(start_box, "Escape");
    EXPECT_TRUE(wait_until_gone(start_box, 3000, "the start box"));

    // GTK in this process (for the status bar picture) takes over X errors: no more
    // waits for windows of the program after this.
    auto bar = [&](const std::string& text) {
        return status_bar_picture(text, 0, 1000, root.file("bar.ppm"), root.file("tool.txt"));
    };
    const Picture empty = bar(""), expected = bar("Calculation cancelled - nothing changed");
    int first = 0, last = 0;
    ASSERT_TRUE(differing_columns(expected, empty, first, last));
    auto bottom = [&](const Picture& p) { return Area{0, p.height - 3 * expected.height, 40, 3 * expected.height}; };
    const Picture window = wait_for_picture(
        [&] { return shoot(); }, [&](const Picture& p) { return shows_part(p, bottom(p), expected, first, last, 8); },
        10000, "the cancelled start on the status bar");
    EXPECT_TRUE(shows_part(window, bottom(window), expected, first, last, 8))
        << "the cancelled start on the status bar";
}

// kill -9 of the window while CalculiX computes the large box: nothing of the run
// outlives it (the kernel ends vykr with the window and CalculiX with vykr), every
// project file stays as it was, and a new window opens the project (taking over the
// lock the killed one left) and runs the example cleanly.
TEST_F(SolverProgram, AWindowKilledDuringARunLeavesNoSolverAndTheNextRunStartsCleanly) {
    Window run_box = 0;
    std::map<std::string, std::string> before;
    start_large_run(run_box, before);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(fs::exists(project + "/vykproject.lock")) << "the open project is locked";

    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    // The kernel sends its signals at once; the processes end when the scheduler gives
    // them their turn, late on a busy machine.
    std::vector<std::string> left;
    wait_until(
        [&] {
            left = processes_working_in(bin, -1);
            return left.empty();
        },
        10000, "the processes of the killed window's run to end", 50);
    for (const std::string& stat : left) kill(static_cast<pid_t>(std::atol(stat.c_str())), SIGKILL);
    EXPECT_TRUE(left.empty()) << left.front();
    // The model and its results are as they were; only the settings RUN wrote before the
    // solver started (the page's choices in vykmanage.txt and vyki3.txt) are new, and
    // nothing half-written stands beside them.
    const std::map<std::string, std::string> after = folder_bytes(project);
    for (const auto& [name, bytes] : before) {
        if (name == "vykmanage.txt" || name == "vyki3.txt") continue;
        const auto found = after.find(name);
        EXPECT_TRUE(found != after.end() && found->second == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name) || name == "vyki3.txt") << name << " is new";

    // The next window: the example in the same project folder (with the lock the killed
    // window left, which names a process that is gone), run to its end.
    for (const auto& entry : fs::directory_iterator(project))
        if (entry.path().filename() != "vykproject.lock") fs::remove_all(entry.path());
    fs::copy(std::string(VYK_SOURCE_DIR) + "/examples/cantilever", project);
    fs::remove(root.file("output.txt"));
    // The start dialog as at the first start: the killed window had noted its project.
    write_text_file(bin + "/vykenviro.dyn", "WORKPATH   " + project + "\nFLAG   SCROLLER     150\n");
    run_from_the_solver_page();
    if (HasFatalFailure()) return;
    const std::string output = wait_for_run_end();
    EXPECT_NE(output.find("Vyk: Calculation finished!"), std::string::npos) << output;
    for (const char* name : result_names) EXPECT_TRUE(fs::exists(project + "/" + name)) << name;
    EXPECT_NE(read_text_file(project + "/vyko2.txt"), "old results\n");
}

}  // namespace
