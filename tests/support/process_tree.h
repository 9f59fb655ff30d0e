// The processes below one process, read from /proc: what the bound of a test group
// counts (their processor time) and names (what they are doing) when it ends one.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct TreeProcess {
    pid_t pid = 0;
    pid_t parent = 0;
    // The kernel's letter: R running, S sleeping, D in uninterruptible wait, Z ended
    // and not yet collected, T stopped.
    char state = '?';
    std::string name;
    // Processor seconds (user + system) of the process and of the children it has
    // collected with wait().
    double seconds = 0;
};

// The living processes whose chain of parents reaches `root`, `root` itself not
// among them; a process that ends while the list is read is left out.
std::vector<TreeProcess> processes_below(pid_t root);

// "running", "sleeping in pipe_read", "waiting on disk"...: the state with the kernel
// function the process sleeps in, where the kernel tells it.
std::string what_it_does(const TreeProcess& process);
