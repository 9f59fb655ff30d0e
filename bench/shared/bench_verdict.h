// How every benchmark states a target: one line per measured figure,
//   "<name>: ratio 1.23 (target at most 1.50) met"
// (or "missed"), which scripts/bench.sh gathers into its table, and an exit status
// other than 0 when any figure missed its target, so that a run that misses cannot
// pass unnoticed.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

inline bool& any_missed() {
    static bool missed = false;
    return missed;
}

// Prints the verdict line of `value` against the upper bound `target`; `what` names
// the figure ("ratio", "peak MB") and is part of the line. A value that is no number
// (a failed measurement) misses.
inline bool at_most(const std::string& name, const char* what, double value, double target) {
    const bool met = value <= target;
    if (!met) any_missed() = true;
    std::printf("%s: %s %.2f (target at most %.2f) %s\n", name.c_str(), what, value, target, met ? "met" : "missed");
    std::fflush(stdout);
    return met;
}

inline bool ratio_at_most(const std::string& name, double ratio, double target) {
    return at_most(name, "ratio", ratio, target);
}

// The status main returns: 1 when any target was missed, 0 otherwise.
inline int exit_status() { return any_missed() ? 1 : 0; }

}  // namespace bench
