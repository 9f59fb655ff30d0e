// A measurement in a fresh child process, so that every run starts as a program just
// started does, with no memory or caches of the runs before it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <type_traits>

namespace bench {

// Runs work() in a forked child and puts what it returns into `result`, passed back
// through a pipe; `usage`, when given, gets the child's resource use (its peak memory
// in ru_maxrss). False when the child did not run, did not hand back its result whole
// or did not end with status 0.
template <class Result, class Work>
bool run_in_child(Work work, Result& result, struct rusage* usage = nullptr) {
    static_assert(std::is_trivially_copyable<Result>::value, "the result crosses a pipe as bytes");
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        const Result value = work();
        if (::write(pipe_ends[1], &value, sizeof value) != sizeof value) ::_exit(2);
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    const bool handed_back = ::read(pipe_ends[0], &result, sizeof result) == sizeof result;
    ::close(pipe_ends[0]);
    int status = 0;
    struct rusage child_usage {};
    const bool ended = child > 0 && ::wait4(child, &status, 0, &child_usage) == child && status == 0;
    if (usage != nullptr) *usage = child_usage;
    return handed_back && ended;
}

}  // namespace bench
