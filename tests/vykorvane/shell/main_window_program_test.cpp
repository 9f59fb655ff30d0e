// The installed program under the virtual display: its main window appears with its
// title and size, then the start dialog (its picture and its size); closing it ends
// the start with status 255. A missing display settings file stops the start with
// status 1 and a last log line; a missing environment file shows the welcome dialog,
// and closing it ends with status 1 without writing the file. New of the start dialog,
// answered through the keyboard, makes an empty folder the project.
#include "platform/process.h"
#include "program_keys.h"
#include "program_screen.h"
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
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* title = "Vyk Orvane V1c";

bool near(const unsigned char* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// The deep blue of the program's logo, which heads the start dialog.
constexpr int logo_blue[3] = {33, 74, 135};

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
        posix_spawn_file_actions_addopen(&actions, 1, root.file("output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // Waits for the program's window to be mapped and stops the program right there, so
    // the window stays while the outside tools look at it. The server is held for the
    // moment between seeing the map and stopping, so the program cannot go on meanwhile.
    bool stop_when_mapped(pid_t pid, Window& window, WaitPlace place = {}) {
        return wait_for_map(pid, 0, true, title, window, "the main window", place);
    }

    // Waits for another window of the program (not `other`) to be mapped.
    bool wait_for_next_window(pid_t pid, Window other, Window& window, WaitPlace place = {}) {
        return wait_for_map(pid, other, false, title, window, "another window of the program", place);
    }

    // Waits for a window of the program with the title `name`.
    bool wait_for_window(pid_t pid, const std::string& name, Window& window, WaitPlace place = {}) {
        return wait_for_map(pid, 0, false, name, window, "the window \"" + name + "\"", place);
    }

    // Waits up to `seconds` for the program to end, asking `window` (when given) to
    // close once a second: a request that arrives before the dialog listens is lost.
    // A program that never ends is killed; false then.
    bool wait_for_end(pid_t pid, int seconds, Window window, int& status, WaitPlace place = {}) {
        Wait wait("the program to end", seconds * 1000, place);
        for (double asked = -1; wait.time_left();) {
            if (window && wait.seconds() >= asked + 1) {
                send_close_request(window);
                asked = wait.seconds();
            }
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
            usleep(100000);
        }
        wait.give_up();
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }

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

    bool wait_for_map(pid_t pid, Window other, bool stop, const std::string& wanted, Window& window,
                      const std::string& what, WaitPlace place) {
        const int fd = ConnectionNumber(display);
        Wait wait(what, 20000, place);
        while (wait.time_left()) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != MapNotify) continue;
                XGrabServer(display);
                XSync(display, False);
                // Other tests on the display show windows of the same title: ours carries
                // the program's process id.
                char* name = nullptr;
                const bool ours = event.xmap.window != other && XFetchName(display, event.xmap.window, &name) && name &&
                    name == wanted && window_pid(display, event.xmap.window) == pid;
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
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
        }
        return wait.give_up();
    }

    // Runs an X tool for at most ten seconds; its output, error lines included.
    std::string run_tool(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), {"10", program});
        platform::run_program({"timeout", args, root.path(), root.file("tool.txt")});
        return read_text_file(root.file("tool.txt"));
    }

    // The start dialog on the screen: its frame as xwininfo reports it and its picture,
    // taken once it is drawn (the logo at its head shows up).
    void check_start_dialog(Window dialog) {
        const std::string id = std::to_string(dialog);
        const std::string shot = root.file("start_dialog.ppm");
        const Picture picture = wait_for_picture(
            [&] {
                run_tool("import", {"-window", id, "-depth", "8", "ppm:" + shot});
                return read_ppm(shot);
            },
            [](const Picture& p) {
                return p.count([](const unsigned char* c) {
                    return near(c, logo_blue[0], logo_blue[1], logo_blue[2], 3);
                }) > 1000;
            },
            5000, "the logo of the start dialog");
        ASSERT_GT(picture.width, 0) << read_text_file(root.file("tool.txt"));
        const std::string info = run_tool("xwininfo", {"-id", id});
        EXPECT_NE(info.find("\"Vyk Orvane V1c\""), std::string::npos) << info;
        EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
        EXPECT_NE(info.find("Width: " + std::to_string(picture.width) + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Height: " + std::to_string(picture.height) + "\n"), std::string::npos) << info;
        // Wider than the logo and tall enough for the presentation, the buttons and the help.
        EXPECT_GT(picture.width, 200);
        EXPECT_GT(picture.height, 300);

        // The logo (64 x 64, mostly blue), the dark letters of the labels, and a plain
        // background around them: the corner pixel.
        const long all = static_cast<long>(picture.width) * picture.height;
        const unsigned char* corner = picture.at(0, 0);
        const long background =
            picture.count([&](const unsigned char* p) { return near(p, corner[0], corner[1], corner[2], 0); });
        const long logo =
            picture.count([](const unsigned char* p) { return near(p, logo_blue[0], logo_blue[1], logo_blue[2], 3); });
        const long dark = picture.count([](const unsigned char* p) { return p[0] < 80 && p[1] < 80 && p[2] < 80; });
        EXPECT_GT(logo, 1000) << "the logo is missing";
        EXPECT_LT(logo, 64 * 64);
        EXPECT_GT(dark, 200) << "no text";
        EXPECT_GT(background, all / 3);
        EXPECT_LT(background, all - 2000) << "a blank dialog";
        // The logo sits centred at the head of the dialog.
        bool logo_at_head = false;
        for (int y = 0; y < picture.height / 3 && !logo_at_head; ++y)
            logo_at_head = near(picture.at(picture.width / 2, y), logo_blue[0], logo_blue[1], logo_blue[2], 3);
        EXPECT_TRUE(logo_at_head);
    }

    // The names of the files in the program folder.
    std::set<std::string> program_files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(program_folder)) names.insert(entry.path().filename().string());
        return names;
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
        wait_until(
            [&] {
                found = run_tool("xdotool", {"search", "--onlyvisible", "--name", title});
                return ("\n" + found).find("\n" + id + "\n") != std::string::npos;
            },
            10000, "the window in xdotool's search");
        EXPECT_NE(("\n" + found).find("\n" + id + "\n"), std::string::npos) << found;
        const std::string info = run_tool("xwininfo", {"-id", id});
        EXPECT_NE(info.find("\"Vyk Orvane V1c\""), std::string::npos) << info;
        EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
        // Shown at twice the drawing area of vyk.fcd less 160: 640 x 512 gives 1120 x 864.
        EXPECT_NE(info.find("Width: 1120\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Height: 864\n"), std::string::npos) << info;
    }
    kill(pid, SIGCONT);
    // The start dialog follows the main window; closing it leaves without a project.
    Window start_dialog = 0;
    const bool dialog_shown = mapped && wait_for_next_window(pid, window, start_dialog);
    if (dialog_shown) check_start_dialog(start_dialog);
    int status = 0;
    const bool ended = wait_for_end(pid, 20, dialog_shown ? start_dialog : 0, status);
    EXPECT_TRUE(ended) << "the program did not end when its start dialog was closed";
    EXPECT_TRUE(mapped) << "the main window never appeared";
    EXPECT_TRUE(dialog_shown) << "the start dialog never appeared";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(read_text_file(root.file("output.txt")).rfind("VykOrvane: Status: started", 0), 0u);
}

TEST_F(MainWindowProgram, MissingDisplaySettingsStopTheStartWithALogLine) {
    fs::remove(program_folder + "/vyk.fcd");
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_TRUE(wait_for_end(pid, 20, 0, status)) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string log = read_text_file(program_folder + "/vyko.log");
    const std::string last = "File VYK.FCD is invalid or wrong! STOP !\n";
    ASSERT_GE(log.size(), last.size()) << log;
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
}

TEST_F(MainWindowProgram, FirstStartClosedByItsFrameWritesNoEnvironment) {
    fs::remove(program_folder + "/vykenviro.dyn");
    const std::set<std::string> before = program_files();
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    Window welcome = 0;
    const bool shown = wait_for_window(pid, "Vyk Orvane V1c: Welcome", welcome);
    int status = 0;
    const bool ended = wait_for_end(pid, 20, shown ? welcome : 0, status);
    EXPECT_TRUE(shown) << "the welcome dialog never appeared";
    EXPECT_TRUE(ended) << "the program did not end when the welcome dialog was closed";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists(program_folder + "/vykenviro.dyn"));
    // Only the log and the lock of the program folder are new.
    std::set<std::string> after = program_files();
    after.erase("vyko.log");
    after.erase("vykorvane.lock");
    EXPECT_EQ(after, before);
}

TEST_F(MainWindowProgram, NewOnAnEmptyFolderMakesItTheProject) {
    const std::string folder = root.file("new project");
    fs::create_directories(folder);
    // The folder chooser opens in the folder above; the path is typed in.
    write_text_file(program_folder + "/vykenviro.dyn", "WORKPATH   " + root.path() + "\nFLAG   SCROLLER     150\n");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    struct Stop {
        pid_t pid;
        ~Stop() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } stop{pid};
    Window main_window = 0, start_dialog = 0, chooser = 0;
    ASSERT_TRUE(wait_for_window(pid, title, main_window)) << "the main window never appeared";
    ASSERT_TRUE(wait_for_next_window(pid, main_window, start_dialog)) << "the start dialog never appeared";
    // New holds the focus of the start dialog. The keys go to the window itself, so
    // windows of other tests on the display cannot take them.
    const std::string management = folder + "/vykmanage.txt";
    // A key that arrives before the dialog listens is lost: it is pressed again.
    const bool chosen = wait_until(
        [&] {
            run_tool("xdotool", {"key", "--window", std::to_string(start_dialog), "space"});
            return wait_for_window(pid, "Choose empty project", chooser);
        },
        60000, "New to open the folder chooser", 0);
    ASSERT_TRUE(chosen) << "New did not open the folder chooser";
    const std::string id = std::to_string(chooser);
    // The folder typed into the chooser's location entry (ctrl+l shows it, or hides it
    // where it had the focus, and then the path's last "/", typed first, brings it
    // back): the first Return goes into the folder, the second answers OK. The program
    // takes the keys in the order they came, at its own pace: the test waits until it
    // has taken them, not for a fixed time.
    run_tool("xdotool", {"key", "--window", id, "ctrl+l"});
    type_from_the_end(chooser, folder + "/", root.path(), root.file("tool.txt"));
    run_tool("xdotool", {"key", "--window", id, "Return"});
    const Taken taken = wait_until_taken(display, chooser, 60000, "the program to take the folder and Return");
    ASSERT_NE(taken, Taken::no) << "the program did not take the keys of the folder chooser";
    if (taken == Taken::yes) run_tool("xdotool", {"key", "--window", id, "Return"});
    wait_until([&] { return fs::exists(management); }, 60000, "the management file of the new project");
    EXPECT_TRUE(fs::exists(management)) << "no management file in the new project";
    const std::string environment = read_text_file(program_folder + "/vykenviro.dyn");
    EXPECT_NE(environment.find("WORKPATH   " + fs::canonical(folder).string() + "\n"), std::string::npos)
        << environment;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended after New";
}

// Escape in the folder chooser of New or Open is its Cancel: the start dialog comes
// back and the program goes on, as after the Cancel button.
TEST_F(MainWindowProgram, EscapeInAFolderChooserOfTheStartDialogGoesBackToIt) {
    write_text_file(program_folder + "/vykenviro.dyn", "WORKPATH   " + root.path() + "\nFLAG   SCROLLER     150\n");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    struct Stop {
        pid_t pid;
        ~Stop() {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    } stop{pid};
    Window main_window = 0, start_dialog = 0;
    ASSERT_TRUE(wait_for_window(pid, title, main_window)) << "the main window never appeared";
    ASSERT_TRUE(wait_for_next_window(pid, main_window, start_dialog)) << "the start dialog never appeared";
    const struct Row {
        const char* button_key;  // New holds the focus; Tab moves it on to Open
        const char* chooser_title;
    } rows[] = {{"space", "Choose empty project"}, {"Tab space", "Choose project to be opened"}};
    for (const Row& row : rows) {
        Window chooser = 0;
        const bool chosen = wait_until(
            [&] {
                std::vector<std::string> args = {"key", "--window", std::to_string(start_dialog)};
                for (const char* key : {"Tab", "space"})
                    if (std::string(row.button_key).find(key) != std::string::npos) args.push_back(key);
                run_tool("xdotool", args);
                return wait_for_window(pid, row.chooser_title, chooser);
            },
            60000, std::string(row.chooser_title) + " to open", 0);
        ASSERT_TRUE(chosen) << row.chooser_title << " never opened";
        Window again = 0;
        const bool back = wait_until(
            [&] {
                run_tool("xdotool", {"key", "--window", std::to_string(chooser), "Escape"});
                return wait_for_next_window(pid, main_window, again);
            },
            60000, "the start dialog to come back", 0);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << row.chooser_title << ": the program ended on Escape";
        ASSERT_TRUE(back) << row.chooser_title << ": the start dialog did not come back";
        start_dialog = again;
    }
}

}  // namespace
