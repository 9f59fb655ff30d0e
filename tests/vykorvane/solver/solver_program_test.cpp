// The built vykorvane in a temporary installation under the virtual display, driven
// by keys: the start dialog opens a copy of the example cantilever, the toolbar button
// opens the solver page, RUN (which holds the focus) asks to start, OK starts the run. With the
// real vykr the results come into the project; with a vykr that fails, the project's
// old results stay as they were and the program says that the calculation failed.
#include "platform/process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
// Xlib defines macros (None, Bool, Status, ...) that clash with names in GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* title = "Vyk Orvane V1c";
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

    long window_pid(Window window) {
        const Atom property = XInternAtom(display, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        long found = -1;
        if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                               &data) == Success &&
            data && count == 1 && format == 32)
            found = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return found;
    }

    std::string window_name(Window window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(display, window, &name) && name) text = name;
        if (name) XFree(name);
        return text;
    }

    // Waits up to `ms` for a window of the program that `wanted` accepts to be mapped.
    bool wait_for_map(const std::function<bool(Window, const std::string&)>& wanted, Window& window, int ms = 20000) {
        const int fd = ConnectionNumber(display);
        for (int waited = 0; waited < ms; waited += 50) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != MapNotify || window_pid(event.xmap.window) != pid) continue;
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
                return false;
            }
        }
        return false;
    }

    bool wait_for_named(const std::string& name, Window other, Window& window) {
        return wait_for_map([&](Window w, const std::string& n) { return w != other && n == name; }, window);
    }

    void key(Window window, const std::string& keys) {
        platform::run_program({"timeout", {"10", "xdotool", "key", "--window", std::to_string(window), keys},
                               root.path(), root.file("tool.txt")});
    }
    void type(Window window, const std::string& text) {
        platform::run_program({"timeout", {"10", "xdotool", "type", "--window", std::to_string(window), text},
                               root.path(), root.file("tool.txt")});
    }

    // From the start to the run: the project opened through the start dialog, the
    // solver page through its toolbar button, RUN by its key, the start box answered with OK.
    void run_from_the_solver_page() {
        start();
        Window main_window = 0, start_dialog = 0, chooser = 0, start_box = 0;
        ASSERT_TRUE(wait_for_named(title, 0, main_window)) << "the main window never appeared";
        ASSERT_TRUE(wait_for_named(title, main_window, start_dialog)) << "the start dialog never appeared";
        bool chosen = false;
        for (int attempt = 0; attempt < 10 && !chosen; ++attempt) {
            // New holds the focus; Open is the next button.
            key(start_dialog, "Tab");
            key(start_dialog, "space");
            chosen = wait_for_named("Choose project to be opened", 0, chooser);
        }
        ASSERT_TRUE(chosen) << "Open did not open the folder chooser";
        key(chooser, "ctrl+l");
        usleep(300000);
        type(chooser, project + "/");
        usleep(300000);
        // The first Return takes the typed folder, the second answers OK.
        key(chooser, "Return");
        usleep(500000);
        key(chooser, "Return");
        usleep(1000000);
        bool asked = false;
        for (int attempt = 0; attempt < 10 && !asked; ++attempt) {
            // The toolbar's solver button: the window sits at the origin without a window
            // manager, and the button is the sixth of the toolbar.
            platform::run_program({"timeout", {"10", "xdotool", "mousemove", "156", "43", "click", "1"}, root.path(),
                                   root.file("tool.txt")});
            usleep(500000);
            key(main_window, "space");
            // The start box has no title of its own.
            asked = wait_for_map([&](Window w, const std::string&) { return w != main_window && w != chooser &&
                                                                             w != start_dialog; },
                                 start_box, 3000);
        }
        ASSERT_TRUE(asked) << "RUN did not ask to start";
        key(start_box, "Return");
    }

    // Waits until the program prints the run's last line; returns the output.
    std::string wait_for_run_end() {
        std::string output;
        for (int tick = 0; tick < 1200; ++tick) {
            output = read_text_file(root.file("output.txt"));
            if (output.find("Vyk: Calculation") != std::string::npos) break;
            usleep(100000);
        }
        return output;
    }

    TempFolder root;
    std::string bin, project;
    Display* display = nullptr;
    pid_t pid = -1;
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
}

}  // namespace
