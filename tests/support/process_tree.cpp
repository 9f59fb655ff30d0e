/*
 * Takes a snapshot of the numbered entries in /proc and picks out the processes that descend from
 * one of them, each with its state and processor time. The whole table is read first and turned
 * round into a map from parent to children, which the walk down from the root then follows. The
 * kernel function a process waits in is read only when its description is asked for, so it can be
 * newer than the state it is shown with.
 */
#include "process_tree.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// One line of /proc/PID/stat: "PID (NAME) STATE PARENT ... ". The name may hold
// spaces and parentheses, so the fields are counted from its last ')'.
bool read_stat(pid_t pid, TreeProcess& process) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    const std::string::size_type open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    process.pid = pid;
    process.name = line.substr(open + 1, close - open - 1);
    std::istringstream fields(line.substr(close + 1));
    // After the name: state (3), parent (4), ... utime (14), stime (15), cutime (16),
    // cstime (17), in clock ticks.
    std::string field;
    std::vector<std::string> values;
    while (values.size() < 15 && fields >> field) values.push_back(field);
    // Field n of the line stands at values[n - 3], so 15 values reach just to field 17.
    if (values.size() < 15) return false;
    process.state = values[0].empty() ? '?' : values[0][0];
    process.parent = static_cast<pid_t>(std::atol(values[1].c_str()));
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    double total = 0;
    // With 100 ticks a second, 150 + 50 + 30 + 20 ticks come to 2.5 s.
    for (int i = 11; i <= 14; ++i) total += std::atof(values[i].c_str());
    process.seconds = total / ticks;
    return true;
}

}  // namespace

std::vector<TreeProcess> processes_below(pid_t root) {
    std::map<pid_t, TreeProcess> all;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            // Passes over entries that are not a number to their end, such as "self" and
            // "meminfo".
            if (pid <= 0 || *end != '\0') continue;
            TreeProcess process;
            if (read_stat(static_cast<pid_t>(pid), process)) all[process.pid] = process;
        }
        closedir(proc);
    }
    std::multimap<pid_t, pid_t> children;
    for (const auto& [pid, process] : all) children.emplace(process.parent, pid);
    std::vector<TreeProcess> below;
    // An orphan is found only if its new parent, given to it by the kernel, is the root or below
    // it.
    std::vector<pid_t> open{root};
    while (!open.empty()) {
        const pid_t parent = open.back();
        open.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            below.push_back(all[it->second]);
            open.push_back(it->second);
        }
    }
    return below;
}

std::string what_it_does(const TreeProcess& process) {
    std::string wchan;
    std::ifstream in("/proc/" + std::to_string(process.pid) + "/wchan");
    std::getline(in, wchan);
    // A lone 0 names no function; like an unreadable file it leads to the wording without one.
    if (wchan == "0") wchan.clear();
    switch (process.state) {
    case 'R': return "running";
    case 'S': return wchan.empty() ? "sleeping" : "sleeping in " + wchan;
    case 'D': return wchan.empty() ? "waiting on a device" : "waiting on a device in " + wchan;
    case 'Z': return "ended, not yet collected by its parent";
    case 'T':
    case 't': return "stopped";
    default: return std::string("state ") + process.state;
    }
}
