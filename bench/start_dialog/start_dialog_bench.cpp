// Starts vykorvane again and again in a program folder of its own (the program, the
// shipped vyk.dyn and vyk.fcd, an environment file that leads straight to the start
// dialog, the icons), each a fresh process, and times every start from the spawn to
// the start dialog on the screen (a viewable window of the program's title that stands
// over the main window). At that moment it reads the program's processor time (user
// and system, all threads) and how long its main thread slept: the time it waited for
// something (the X server, a file, a lock, a timeout) rather than ran or stood in line
// for a core. Prints the medians and the slowest start of each figure, and holds to a
// target:
//  1. the median processor time of a start, at most 1.5 s;
//  2. the longest any start's main thread slept, at most 2 s: a start that waits for a
//     service that does not answer, a cache rebuilt or a timeout of its own shows here
//     however busy the machine is, since a busy machine makes a start stand in line,
//     not sleep.
// The wall times are printed and held to nothing: on a loaded machine they measure the
// machine. Arguments: the number of starts (20 by default) and another vykorvane to
// time (an earlier build). VYK_BENCH_START_TRACE=FOLDER starts each under "strace -f
// -tt -T" with its trace in FOLDER/start-N.trace, for a look at where a slow start
// waited (the times are then strace's, not the program's). Run it under xvfb-run -s
// "-screen 0 1600x1200x24".
#include "bench_verdict.h"
#include "run_folder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* title = "Vyk Orvane V1c";
// A start that shows nothing for this long is given up: it is counted as failed.
constexpr double give_up_seconds = 60;

struct Start {
    bool shown = false;
    double wall_s = 0;       // from the spawn to the start dialog
    double processor_s = 0;  // user and system time of every thread up to then
    double slept_s = 0;      // the main thread's time neither running nor runnable
};

// The _NET_WM_PID of `window`, or -1.
long window_pid(Display* display, Window window) {
    static const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// The parent of process `pid`, or -1 (/proc/PID/stat).
pid_t parent_of(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t parent = -1;
    fields >> state >> parent;
    return parent;
}

// The process of a viewable window of the program's title that stands over another of
// its windows (the start dialog over the main window) when that process is `spawned` or
// its child (the program under strace), else -1.
pid_t start_dialog_owner(Display* display, pid_t spawned) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    pid_t found = -1;
    for (unsigned int i = 0; i < count && found < 0; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Window over = 0;
        if (!XGetTransientForHint(display, children[i], &over) || over == 0) continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            const long owner = std::strcmp(name, title) == 0 ? window_pid(display, children[i]) : -1;
            if (owner > 0 && (owner == spawned || parent_of(owner) == spawned)) found = static_cast<pid_t>(owner);
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// User and system time of every thread of `pid` so far, in seconds (/proc/PID/stat).
double processor_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) utime = std::atof(field.c_str());
        if (number == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The main thread's time on a processor and in line for one, in seconds
// (/proc/PID/schedstat, nanoseconds).
void main_thread_times(pid_t pid, double& running, double& waiting) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double run_ns = 0, wait_ns = 0;
    in >> run_ns >> wait_ns;
    running = run_ns / 1e9;
    waiting = wait_ns / 1e9;
}

Start start_once(Display* display, const std::string& program, const fs::path& folder, const fs::path& log,
                 const std::string& trace) {
    std::vector<std::string> words;
    if (!trace.empty()) words = {"strace", "-f", "-tt", "-T", "-o", trace};
    words.push_back(program);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    Start start;
    const auto begin = std::chrono::steady_clock::now();
    pid_t child = -1;
    const bool spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return start;
    // Under strace the program is strace's child: its window names that pid.
    pid_t program_pid = -1;
    const auto seconds = [&begin] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    while (seconds() < give_up_seconds) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            child = -1;
            break;
        }
        program_pid = start_dialog_owner(display, child);
        if (program_pid > 0) {
            start.wall_s = seconds();
            start.processor_s = processor_seconds(program_pid);
            double running = 0, waiting = 0;
            main_thread_times(program_pid, running, waiting);
            start.slept_s = std::max(0.0, start.wall_s - running - waiting);
            start.shown = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (child > 0) {
        // strace holds back the signals that would end it; it ends with its program.
        ::kill(program_pid > 0 ? program_pid : child, SIGTERM);
        if (program_pid <= 0 && !trace.empty()) {
            std::ifstream traced("/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children");
            for (pid_t pid = 0; traced >> pid;) ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    return start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string program = argc > 2 ? argv[2] : VYKORVANE_PROGRAM;
    const char* trace_folder = std::getenv("VYK_BENCH_START_TRACE");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "start_dialog_bench: no X display (run it under xvfb-run)\n");
        return 1;
    }
    const fs::path root = bench::make_run_folder("vyk-bench-start");
    if (root.empty()) return 1;
    const fs::path folder = root / "bin" / "linux64";
    fs::create_directories(folder);
    fs::copy_file(program, folder / "vykorvane");
    fs::copy_file(fs::path(VYK_SOURCE_DIR) / "resources" / "program" / "vyk.dyn", folder / "vyk.dyn");
    fs::copy_file(fs::path(VYK_SOURCE_DIR) / "resources" / "program" / "vyk.fcd", folder / "vyk.fcd");
    std::ofstream(folder / "vykenviro.dyn") << "WORKPATH   " << root.string() << "\n";
    fs::copy(VYK_ICON_DIR, root / "ico", fs::copy_options::recursive);

    std::vector<double> walls, processors, slept;
    int failed = 0, slowest = -1;
    for (int n = 0; n < count; ++n) {
        const std::string trace =
            trace_folder ? (fs::path(trace_folder) / ("start-" + std::to_string(n + 1) + ".trace")).string() : "";
        const Start start = start_once(display, (folder / "vykorvane").string(), folder, root / "start.log", trace);
        if (!start.shown) {
            ++failed;
            std::fprintf(stderr, "start_dialog_bench: start %d showed no start dialog within %.0f s\n", n + 1,
                         give_up_seconds);
            continue;
        }
        if (slowest < 0 || start.wall_s > walls[static_cast<std::size_t>(slowest)])
            slowest = static_cast<int>(walls.size());
        walls.push_back(start.wall_s);
        processors.push_back(start.processor_s);
        slept.push_back(start.slept_s);
    }
    XCloseDisplay(display);
    fs::remove_all(root);
    if (walls.empty()) return 1;
    const auto at = [slowest](const std::vector<double>& values) { return values[static_cast<std::size_t>(slowest)]; };
    std::printf("start_dialog: %zu starts of %d showed the start dialog\n", walls.size(), count);
    std::printf(
        "start_dialog: to the start dialog %.2f s, processor %.2f s, main thread asleep %.2f s (medians); most "
        "%.2f s, %.2f s, %.2f s\n",
        median(walls), median(processors), median(slept), largest(walls), largest(processors), largest(slept));
    std::printf("start_dialog: the slowest start %.2f s, of it processor %.2f s, main thread asleep %.2f s\n",
                at(walls), at(processors), at(slept));
    bench::at_most("start_dialog_processor", "seconds", median(processors), 1.5);
    bench::at_most("start_dialog_longest_sleep", "seconds", largest(slept), 2.0);
    return failed > 0 ? 1 : bench::exit_status();
}
