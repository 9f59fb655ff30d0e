#include "platform/process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <string_view>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// This process's environment with the run's own settings in place of the variables
// they name; the strings stay owned by `run` and environ.
std::vector<char*> environment_of(const ProgramRun& run) {
    std::vector<char*> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view current(*entry);
        bool replaced = false;
        for (const std::string& setting : run.environment) {
            const std::size_t name_end = setting.find('=');
            if (name_end == std::string::npos) continue;
            if (current.size() > name_end && current.compare(0, name_end + 1, setting, 0, name_end + 1) == 0)
                replaced = true;
        }
        if (!replaced) env.push_back(*entry);
    }
    for (const std::string& setting : run.environment)
        if (setting.find('=') != std::string::npos) env.push_back(const_cast<char*>(setting.c_str()));
    env.push_back(nullptr);
    return env;
}

int exit_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return program_killed + WTERMSIG(status);
    return program_not_started;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return program_not_started;
    }
    return exit_status(status);
}

// What a termination signal ends before this process: a child's process id, the
// negative id of a watched run's group, or 0. Read in a signal handler, so a
// lock-free atomic.
std::atomic<int> g_end_first{0};
static_assert(std::atomic<int>::is_always_lock_free);

void end_child_then_self(int signal_number) {
    const int target = g_end_first.load();
    if (target != 0) kill(target, SIGTERM);
    if (target < 0) {
        // A short grace for the group, then whatever ignored SIGTERM: this process ends
        // now and nobody would be left to end them later.
        const timespec grace{0, 200 * 1000 * 1000};
        nanosleep(&grace, nullptr);
        kill(target, SIGKILL);
    }
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// Whether a process of group `group` still runs: one that is not a zombie. A member
// that received SIGKILL goes on running until the scheduler gives it its turn to die,
// which on a busy machine can take a while, and one that left the group's leader (an
// orphan adopted by init) is nobody's child of ours to wait for.
bool group_has_living_member(pid_t group) {
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool living = false;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        if (!std::getline(stat, text)) continue;
        // "pid (name) state ppid pgrp ...": the name may hold spaces and brackets.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos || close + 2 >= text.size()) continue;
        char state = 0;
        long parent = 0, pgrp = 0;
        if (std::sscanf(text.c_str() + close + 2, "%c %ld %ld", &state, &parent, &pgrp) != 3) continue;
        if (pgrp == group && state != 'Z' && state != 'X') {
            living = true;
            break;
        }
    }
    closedir(proc);
    return living;
}

// The group of the watched run when this process ends while it runs.
void end_watched_group_at_exit() {
    const int target = g_end_first.load();
    if (target < 0) end_program_group(-target, 300);
}

// The descriptors every started program inherits (see hand_down_to_programs); a
// fixed table, read in the child between fork and exec where nothing may allocate.
constexpr int most_handed_down = 8;
std::atomic<int> g_handed_down[most_handed_down] = {-1, -1, -1, -1, -1, -1, -1, -1};

// The program to execute: a bare name looked up in PATH here, before the fork,
// since the child may do nothing but plain system calls. Empty when not found.
std::string executable_path(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Starts the run: in this process's group, or in a group of its own. -1 when nothing
// started. The program is ended by the kernel when this process (the thread that
// started it, which is always the one that waits for it) ends, however it ends: a
// window killed during a run leaves no solver running under init, and a solver
// killed leaves no CalculiX behind.
pid_t spawn(const ProgramRun& run, bool own_group) {
    if (run.program.empty()) return -1;
    const std::string executable = executable_path(run.program);
    if (executable.empty()) return -1;
    std::vector<char*> argv = argv_of(run.program, run.args);
    std::vector<char*> env = environment_of(run);
    const pid_t parent = getpid();

    // The child reports a failed start through this pipe; it closes on exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    // The child borrows this process's memory until it executes the program (vfork):
    // copying the page tables of a large process (a window with its GL driver, or any
    // process under AddressSanitizer with its shadow memory) for a child that keeps
    // none of them costs more than the start of the program itself. This thread waits
    // meanwhile. Every signal stays blocked until the child has set each handler of
    // this process back to the default, so that no handler runs in the child on the
    // borrowed memory.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = vfork();
    if (pid < 0) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec, and nothing written to
        // memory but this frame's own variables.
        const auto fail = [&](int error) {
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
            _exit(program_not_started);
        };
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(errno);
        // The parent may have ended before the signal was asked for.
        if (getppid() != parent) _exit(program_not_started);
        if (own_group && setpgid(0, 0) != 0) fail(errno);
        // Signals this process ignores or blocks must not pass on to the program, and
        // a signal this process catches ends the child as it would end the program.
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            struct sigaction current {};
            if (sigaction(signal_number, nullptr, &current) != 0) continue;
            const bool caught = current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
            const bool reset = signal_number == SIGTERM || signal_number == SIGINT || signal_number == SIGHUP ||
                signal_number == SIGPIPE || signal_number == SIGCHLD;
            if (caught || reset) sigaction(signal_number, &plain, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!run.working_folder.empty() && chdir(run.working_folder.c_str()) != 0) fail(errno);
        // The outside programs are never interactive: their standard input is empty.
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (in < 0 || dup2(in, STDIN_FILENO) < 0) fail(errno);
        if (!run.output_file.empty()) {
            const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (run.append_output ? O_APPEND : O_TRUNC);
            const int out = open(run.output_file.c_str(), flags, 0644);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) fail(errno);
        }
        for (const std::atomic<int>& entry : g_handed_down) {
            const int fd = entry.load();
            if (fd >= 0) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) & ~FD_CLOEXEC);
        }
        execve(executable.c_str(), argv.data(), env.data());
        fail(errno);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(report[1]);
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    close(report[0]);
    if (got > 0) {
        // The child never became the program: reap it and report nothing started.
        int raw = 0;
        while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {}
        return -1;
    }
    if (own_group) setpgid(pid, pid);  // both sides set it: a signal to the group may come first
    return pid;
}

}  // namespace

int run_program(const ProgramRun& run) {
    const pid_t pid = spawn(run, false);
    if (pid < 0) return program_not_started;
    g_end_first.store(pid);
    const int status = wait_for(pid);
    g_end_first.store(0);
    return status;
}

int start_program_group(const ProgramRun& run) {
    static const bool at_exit_set = std::atexit(end_watched_group_at_exit) == 0;
    (void)at_exit_set;
    const pid_t pid = spawn(run, true);
    if (pid > 0) g_end_first.store(-pid);
    return pid;
}

bool program_group_ended(int pid, int& status) {
    int raw = 0;
    const pid_t got = waitpid(pid, &raw, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) return false;
    g_end_first.store(0);
    status = got == pid ? exit_status(raw) : program_not_started;
    return true;
}

int wait_for_program_group(int pid) {
    const int status = wait_for(pid);
    g_end_first.store(0);
    return status;
}

void end_program_group(int pid, int grace_ms) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    int raw = 0;
    bool reaped = false;
    for (int waited = 0; waited < grace_ms && !reaped; waited += 10) {
        const pid_t got = waitpid(pid, &raw, WNOHANG);
        reaped = got == pid || (got < 0 && errno != EINTR);
        if (!reaped) usleep(10000);
    }
    // Whatever outlived the grace, and whatever the program left behind in its group.
    kill(-pid, SIGKILL);
    if (!reaped) wait_for(pid);
    // Returns only once the whole group is gone, so that no process of the run can still
    // write into the folders the caller is about to put back. SIGKILL cannot be caught:
    // the wait ends unless a member hangs in the kernel (a dead network mount), which the
    // bound keeps from freezing the caller.
    for (int waited = 0; waited < 10000 && group_has_living_member(pid); waited += 5) {
        kill(-pid, SIGKILL);
        usleep(5000);
    }
    g_end_first.store(0);
}

void install_child_termination() {
    struct sigaction action {};
    action.sa_handler = end_child_then_self;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

bool start_detached(const std::vector<std::string>& argv_words) {
    if (argv_words.empty() || argv_words[0].empty()) return false;
    // Two steps, so that the started program is adopted by init and never becomes a
    // zombie of ours: a short-lived child starts it in a session of its own.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> rest(argv_words.begin() + 1, argv_words.end());
        std::vector<char*> argv = argv_of(argv_words[0], rest);
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, argv_words[0].c_str(), &actions, &attributes, argv.data(), environ);
        const char ok = rc == 0 ? 1 : 0;
        ssize_t written = write(report[1], &ok, 1);
        (void)written;
        _exit(0);
    }
    close(report[1]);
    char ok = 0;
    ssize_t got = read(report[0], &ok, 1);
    close(report[0]);
    wait_for(child);
    return got == 1 && ok == 1;
}

int start_detached_watched(const std::vector<std::string>& argv_words, const std::string& error_file) {
    if (argv_words.empty() || argv_words[0].empty()) return -1;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t watcher = fork();
    if (watcher < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (watcher == 0) {
        close(report[0]);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (!error_file.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        std::vector<std::string> rest(argv_words.begin() + 1, argv_words.end());
        std::vector<char*> argv = argv_of(argv_words[0], rest);
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, argv_words[0].c_str(), &actions, &attributes, argv.data(), environ);
        const char ok = rc == 0 ? 1 : 0;
        ssize_t written = write(report[1], &ok, 1);
        (void)written;
        close(report[1]);
        if (rc != 0) _exit(program_not_started);
        const int status = wait_for(pid);
        if (const int signal = killing_signal(status)) {
            // The watcher ends as its program did, so that its own end tells the
            // signal; it leaves no core of its own.
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            std::signal(signal, SIG_DFL);
            sigset_t just;
            sigemptyset(&just);
            sigaddset(&just, signal);
            pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
            raise(signal);
        }
        _exit(status & 0xff);
    }
    close(report[1]);
    char ok = 0;
    const ssize_t got = read(report[0], &ok, 1);
    close(report[0]);
    if (got == 1 && ok == 1) return watcher;
    wait_for(watcher);
    return -1;
}

bool detached_program_ended(int pid, int& status) {
    int raw = 0;
    const pid_t got = waitpid(pid, &raw, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) return false;
    status = got == pid ? exit_status(raw) : program_not_started;
    return true;
}

void hand_down_to_programs(int fd) {
    for (std::atomic<int>& entry : g_handed_down) {
        int free_slot = -1;
        if (entry.compare_exchange_strong(free_slot, fd)) return;
    }
}

int killing_signal(int status) {
    const int signal = status - program_killed;
    return signal >= 1 && signal < NSIG ? signal : 0;
}

std::string signal_name(int signal) {
    static const struct {
        int number;
        const char* name;
    } names[] = {{SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},
                 {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
                 {SIGKILL, "SIGKILL"}, {SIGUSR1, "SIGUSR1"}, {SIGSEGV, "SIGSEGV"}, {SIGUSR2, "SIGUSR2"},
                 {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"}, {SIGXCPU, "SIGXCPU"},
                 {SIGXFSZ, "SIGXFSZ"}};
    for (const auto& entry : names)
        if (entry.number == signal) return entry.name;
    return "signal " + std::to_string(signal);
}

std::string exit_status_text(int status, Language language) {
    const bool german = language == Language::german;
    const int signal = killing_signal(status);
    if (signal == 0) return (german ? "endete mit Status " : "ended with status ") + std::to_string(status);
    const std::string which = std::to_string(signal) + " (" + signal_name(signal) + ")";
    return german ? "wurde durch Signal " + which + " beendet" : "was killed by signal " + which;
}

void stop_handing_down(int fd) {
    for (std::atomic<int>& entry : g_handed_down) {
        int mine = fd;
        entry.compare_exchange_strong(mine, -1);
    }
}

}  // namespace platform
