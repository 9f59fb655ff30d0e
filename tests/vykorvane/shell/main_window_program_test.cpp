// The installed program under the virtual display: its main window appears with its
// title and size, then the start dialog; closing it ends the start with status 255.
#include "platform/process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
// Xlib defines macros (None, Bool, Status, ...) that clash with names in GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* title = "Vyk Orvane V1c";

class MainWindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        program_folder = root.file("root/bin/linux64");
        fs::create_directories(program_folder);
        fs::copy_file(VYK_VYKORVANE_EXE, program_folder + "/vykorvane");
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.dyn", program_folder + "/vyk.dyn");
        fs::copy_file(std::string(VYK_SOURCE_DIR) + "/resources/program/vyk.fcd", program_folder + "/vyk.fcd");
        write_text_file(program_folder + "/vykenviro.dyn", "FLAG   SCROLLER     150\n");
        fs::copy(VYK_ICON_DIR, root.file("root/ico"), fs::copy_options::recursive);
        display = XOpenDisplay(nullptr);
        // Windows of other tests on the display come and go while this one looks at
        // them: a request on a window that is gone is no reason to end the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        ASSERT_NE(display, nullptr) << "the GUI tests need a display (xvfb-run)";
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
    }

    pid_t start() {
        const std::string exe = program_folder + "/vykorvane";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, root.file("output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // The _NET_WM_PID property of a window, or -1.
    long window_pid(Window window) {
        const Atom property = XInternAtom(display, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                               &data) == Success &&
            data && count == 1 && format == 32)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    // Waits for the program's window to be mapped and stops the program right there, so
    // the window stays while the outside tools look at it. The server is held for the
    // moment between seeing the map and stopping, so the program cannot go on meanwhile.
    bool stop_when_mapped(pid_t pid, Window& window) { return wait_for_map(pid, 0, true, window); }

    // Waits for another window of the program (not `other`) to be mapped.
    bool wait_for_next_window(pid_t pid, Window other, Window& window) { return wait_for_map(pid, other, false, window); }

    // Asks a window to close, as a window manager's close button does.
    void send_close_request(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

    bool wait_for_map(pid_t pid, Window other, bool stop, Window& window) {
        const int fd = ConnectionNumber(display);
        for (int waited_ms = 0; waited_ms < 20000;) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != MapNotify) continue;
                XGrabServer(display);
                XSync(display, False);
                // Other tests on the display show windows of the same title: ours carries
                // the program's process id.
                char* name = nullptr;
                const bool ours = event.xmap.window != other && XFetchName(display, event.xmap.window, &name) &&
                                  name && std::string(name) == title && window_pid(event.xmap.window) == pid;
                if (name) XFree(name);
                if (ours) {
                    if (stop) kill(pid, SIGSTOP);
                    window = event.xmap.window;
                }
                XUngrabServer(display);
                XSync(display, False);
                if (ours) return true;
            }
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval tv{0, 50000};
            select(fd + 1, &fds, nullptr, nullptr, &tv);
            waited_ms += 50;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
        }
        return false;
    }

    // Runs an X tool for at most ten seconds; its output, error lines included.
    std::string run_tool(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), {"10", program});
        platform::run_program({"timeout", args, root.path(), root.file("tool.txt")});
        return read_text_file(root.file("tool.txt"));
    }

    TempFolder root;
    std::string program_folder;
    Display* display = nullptr;
};

TEST_F(MainWindowProgram, WindowAppearsThenTheStartEndsWithoutAProject) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    Window window = 0;
    const bool mapped = stop_when_mapped(pid, window);
    // Whatever the checks find, the stopped program goes on and ends.
    struct Resume {
        pid_t pid;
        ~Resume() {
            kill(pid, SIGCONT);
            // A test that stopped early must not leave the program waiting in a dialog.
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } resume{pid};
    if (mapped) {
        // Other tests may share the display: the search lists every visible window of
        // that title, one decimal id a line, ours among them. A window that another test
        // destroys during the search makes xdotool give up, so it may take a few tries.
        const std::string id = std::to_string(window);
        std::string found;
        for (int attempt = 0; attempt < 5; ++attempt) {
            found = run_tool("xdotool", {"search", "--onlyvisible", "--name", title});
            if (("\n" + found).find("\n" + id + "\n") != std::string::npos) break;
        }
        EXPECT_NE(("\n" + found).find("\n" + id + "\n"), std::string::npos) << found;
        const std::string info = run_tool("xwininfo", {"-id", id});
        EXPECT_NE(info.find("\"Vyk Orvane V1c\""), std::string::npos) << info;
        EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
        // Shown at twice the drawing area of vyk.fcd less 160: 600 x 500 gives 1040 x 840.
        EXPECT_NE(info.find("Width: 1040\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Height: 840\n"), std::string::npos) << info;
    }
    kill(pid, SIGCONT);
    // The start dialog follows the main window; closing it leaves without a project.
    Window start_dialog = 0;
    const bool dialog_shown = mapped && wait_for_next_window(pid, window, start_dialog);
    // A request that arrives before the dialog listens for it is lost: ask again
    // until the program ends, and stop it if it never does.
    int status = 0;
    bool ended = false;
    for (int tick = 0; tick < 200 && !ended; ++tick) {
        if (dialog_shown && tick % 10 == 0) send_close_request(start_dialog);
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(100000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "the program did not end when its start dialog was closed";
    EXPECT_TRUE(mapped) << "the main window never appeared";
    EXPECT_TRUE(dialog_shown) << "the start dialog never appeared";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(read_text_file(root.file("output.txt")).rfind("VykOrvane: Status: started", 0), 0u);
}

}  // namespace
