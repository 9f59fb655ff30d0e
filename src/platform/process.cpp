#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <spawn.h>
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

// The exit status of a waited run from what waitpid reported.
int exit_status_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return program_not_started;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return program_not_started;
    }
    return exit_status_of(status);
}

// Starts the run's program; false when it could not be started.
bool spawn_program(const ProgramRun& run, pid_t& pid) {
    if (run.program.empty()) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!run.working_folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, run.working_folder.c_str());
    if (!run.output_file.empty()) {
        const int flags = O_WRONLY | O_CREAT | (run.append_output ? O_APPEND : O_TRUNC);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.output_file.c_str(), flags, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // The outside programs are never interactive: their standard input is empty.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> argv = argv_of(run.program, run.args);
    std::vector<char*> env = environment_of(run);
    pid = 0;
    const bool has_slash = run.program.find('/') != std::string::npos;
    const int rc = has_slash
        ? posix_spawn(&pid, run.program.c_str(), &actions, nullptr, argv.data(), env.data())
        : posix_spawnp(&pid, run.program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
}

}  // namespace

int run_program(const ProgramRun& run) {
    pid_t pid = 0;
    if (!spawn_program(run, pid)) return program_not_started;
    return wait_for(pid);
}

int run_program_while(const ProgramRun& run, const std::function<bool()>& keep_running, double poll_seconds,
                      bool& stopped) {
    stopped = false;
    pid_t pid = 0;
    if (!spawn_program(run, pid)) return program_not_started;
    const long nanoseconds = static_cast<long>(poll_seconds * 1e9);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return exit_status_of(status);
        if (done < 0 && errno != EINTR) return program_not_started;
        if (!keep_running()) {
            stopped = true;
            kill(pid, SIGKILL);
            return wait_for(pid);
        }
        struct timespec pause {nanoseconds / 1000000000L, nanoseconds % 1000000000L};
        nanosleep(&pause, nullptr);
    }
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
        const int rc = posix_spawnp(&pid, argv_words[0].c_str(), &actions, &attributes,
                                    argv.data(), environ);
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

}  // namespace platform
