// Runs one ctest group (a test program with its filter) and ends it when it passes
// one of two bounds, saying which and why:
// - its processor time, the user and system seconds of the program and of every
//   process it started, counted whether they still run or have ended: the same work
//   costs the same seconds on a quiet machine and a busy one, so only a computation
//   that ran away passes it;
// - the clock, a generous multiple of the work that is set from the load the run
//   started with: a test waiting for something that never comes uses no processor
//   time and ends here, with the processes it waited on and what each was doing.
// ctest's own limit stays above both, as a last resort that says nothing.
//
//   group_bound --name NAME --processor-seconds N --clock-seconds M -- PROGRAM ARGS...
//
// The program's standard output passes through this process, which notes the last
// test GoogleTest started, so that an ended group names the test it was in. The
// processes a group leaves running after its program ended are named and ended too:
// they would hold ctest's output open. With VYK_GROUP_RECORD set, one line per group
// is appended to that file: name, processor seconds, clock seconds, the two bounds and
// how the group ended (scripts/suite_report.py lists the heaviest).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "process_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string name;
    double processor_seconds = 0;
    double clock_seconds = 0;
    std::vector<char*> command;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "group_bound: %s\nusage: group_bound --name NAME --processor-seconds N --clock-seconds M -- PROGRAM "
                 "[ARGS...]\n",
                 why);
    return 64;
}

bool parse(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (word == "--name") {
            options.name = value;
        } else if (word == "--processor-seconds") {
            options.processor_seconds = std::strtod(value, &end);
            if (*end != '\0' || options.processor_seconds <= 0) return false;
        } else if (word == "--clock-seconds") {
            options.clock_seconds = std::strtod(value, &end);
            if (*end != '\0' || options.clock_seconds <= 0) return false;
        } else {
            return false;
        }
    }
    for (++i; i < argc; ++i) options.command.push_back(argv[i]);
    // Named with the program too: suites of one name stand in several test programs.
    if (!options.command.empty()) {
        const std::string program = options.command[0];
        options.name += " (" + program.substr(program.rfind('/') + 1) + ")";
    }
    options.command.push_back(nullptr);
    return options.command.size() > 1 && options.processor_seconds > 0 && options.clock_seconds > 0;
}

double collected_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor seconds of every process this one started, directly or not: those it
// collected (this process is their subreaper, so an orphan comes back here to be
// collected) and those still alive with what they collected themselves.
double processor_seconds() {
    double seconds = collected_seconds();
    for (const TreeProcess& process : processes_below(getpid())) seconds += process.seconds;
    return seconds;
}

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Follows GoogleTest's "[ RUN      ] Suite.Test" and "[       OK ] ..." lines.
class TestNotes {
public:
    void take(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] != '\n') {
                if (line_.size() < 4096) line_ += data[i];
                continue;
            }
            line(line_);
            line_.clear();
        }
    }
    std::string where() const {
        if (running_.empty()) return last_.empty() ? "before its first test" : "after test " + last_;
        return "in test " + running_;
    }

private:
    void line(const std::string& text) {
        static const std::string run = "[ RUN      ] ", ok = "[       OK ] ", failed = "[  FAILED  ] ";
        if (text.compare(0, run.size(), run) == 0) {
            running_ = text.substr(run.size());
        } else if (!running_.empty() &&
                   (text.compare(0, ok.size(), ok) == 0 || text.compare(0, failed.size(), failed) == 0)) {
            last_ = running_;
            running_.clear();
        }
    }
    std::string line_, running_, last_;
};

std::string processes_text(const std::vector<TreeProcess>& processes) {
    std::string text;
    for (const TreeProcess& process : processes) {
        char line[512];
        std::snprintf(line, sizeof line, "\n  pid %d %s: %s, %.1f s of processor time", static_cast<int>(process.pid),
                      process.name.c_str(), what_it_does(process).c_str(), process.seconds);
        text += line;
    }
    return text.empty() ? "\n  (no process left)" : text;
}

// Collects every ended process below this one; the program's own status when it is
// among them.
void collect(pid_t program, bool& program_ended, int& program_status) {
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended <= 0) return;
        if (ended == program) {
            program_ended = true;
            program_status = status;
        }
    }
}

// Ends every process below this one: a request first, then, for those still there
// after a few seconds, by force.
void end_all(pid_t program, bool& program_ended, int& program_status) {
    for (int round = 0; round < 2; ++round) {
        for (const TreeProcess& process : processes_below(getpid())) kill(process.pid, round == 0 ? SIGTERM : SIGKILL);
        const auto until = Clock::now() + std::chrono::seconds(round == 0 ? 5 : 30);
        while (Clock::now() < until) {
            collect(program, program_ended, program_status);
            if (processes_below(getpid()).empty()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

void record(const Options& options, double seconds, double clock, const char* outcome) {
    const char* file = std::getenv("VYK_GROUP_RECORD");
    if (!file || !*file) return;
    char line[1024];
    const int size = std::snprintf(line, sizeof line, "%s\t%.1f\t%.1f\t%.0f\t%.0f\t%s\n", options.name.c_str(), seconds,
                                   clock, options.processor_seconds, options.clock_seconds, outcome);
    // One write with O_APPEND: the groups running side by side never mix their lines.
    const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    write_all(fd, line, static_cast<std::size_t>(size));
    close(fd);
}

int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return usage("a bound or the program is missing");
    // The orphans of the group's processes come back to this process, so their
    // processor time is counted and they cannot outlive the group unseen.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    signal(SIGPIPE, SIG_IGN);
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return usage(std::strerror(errno));
    const auto started = Clock::now();
    const pid_t program = fork();
    if (program < 0) return usage(std::strerror(errno));
    if (program == 0) {
        dup2(output[1], STDOUT_FILENO);
        execvp(options.command[0], options.command.data());
        std::fprintf(stderr, "group_bound: cannot start %s: %s\n", options.command[0], std::strerror(errno));
        _exit(127);
    }
    close(output[1]);
    bool output_open = true, program_ended = false;
    int program_status = 0;
    TestNotes notes;
    std::string ended_by;
    std::string report;
    auto clock = [&started] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    auto after_program = Clock::time_point::max();
    // The bounds are looked at twice a second, not at every piece of output: a look
    // reads the whole process table.
    auto next_look = Clock::now();
    for (;;) {
        pollfd watched{output[0], POLLIN, 0};
        if (output_open && poll(&watched, 1, 500) > 0) {
            char buffer[65536];
            const ssize_t got = read(output[0], buffer, sizeof buffer);
            if (got > 0) {
                write_all(STDOUT_FILENO, buffer, static_cast<std::size_t>(got));
                notes.take(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                output_open = false;
            }
        } else if (!output_open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        collect(program, program_ended, program_status);
        if (program_ended) {
            if (after_program == Clock::time_point::max()) after_program = Clock::now();
            const std::vector<TreeProcess> left = processes_below(getpid());
            if (left.empty() && !output_open) break;
            // Processes a test started may take a moment to end after it.
            if (Clock::now() - after_program > std::chrono::seconds(3)) {
                std::fprintf(stderr, "bound: %s left processes running after its program ended; they are ended:%s\n",
                             options.name.c_str(), processes_text(left).c_str());
                end_all(program, program_ended, program_status);
                break;
            }
            continue;
        }
        if (Clock::now() < next_look) continue;
        next_look = Clock::now() + std::chrono::milliseconds(500);
        const double used = processor_seconds();
        if (used > options.processor_seconds) {
            ended_by = "processor";
            char text[1024];
            std::snprintf(text, sizeof text,
                          "bound: %s used %.0f s of processor time, more than its bound of %.0f s (a computation that "
                          "does not end), after %.0f s on the clock; ended %s. Its processes:",
                          options.name.c_str(), used, options.processor_seconds, clock(), notes.where().c_str());
            report = text + processes_text(processes_below(getpid()));
        } else if (clock() > options.clock_seconds) {
            ended_by = "clock";
            const char* load = std::getenv("VYK_LOAD_PERCENT");
            char text[1024];
            std::snprintf(text, sizeof text,
                          "bound: %s ran %.0f s on the clock, more than its bound of %.0f s (%s %% of the quiet "
                          "bound, for the load the run started with), using %.0f s of processor time; ended %s, "
                          "waiting for:",
                          options.name.c_str(), clock(), options.clock_seconds, load && *load ? load : "100", used,
                          notes.where().c_str());
            report = text + processes_text(processes_below(getpid()));
        }
        if (!ended_by.empty()) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", report.c_str());
            end_all(program, program_ended, program_status);
            break;
        }
    }
    close(output[0]);
    const double used = collected_seconds();
    if (!ended_by.empty()) {
        record(options, used, clock(), ended_by == "clock" ? "ended by the clock" : "ended by processor time");
        return 124;
    }
    const int code = exit_code(program_status);
    record(options, used, clock(), code == 0 ? "passed" : "failed");
    return code;
}
