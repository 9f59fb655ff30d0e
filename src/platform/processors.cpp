#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// The processors of the affinity mask, or 0 when it cannot be read. A machine
// of more processors than a cpu_set_t holds wants a larger set: the size is
// doubled until the kernel takes it.
int affinity_processors() {
    for (int size = CPU_SETSIZE; size <= (1 << 20); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set) return 0;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const int result = sched_getaffinity(0, bytes, set);
        const int error = errno;
        const int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (result == 0) return count;
        if (error != EINVAL) return 0;
    }
    return 0;
}

// The bound of VYK_THREADS, or 0 when it holds no positive whole number. A
// number beyond an int bounds nothing, so it is taken as the largest int.
int thread_bound() {
    const char* text = std::getenv("VYK_THREADS");
    if (!text || !*text) return 0;
    long long value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        if (value <= std::numeric_limits<int>::max()) value = value * 10 + (*c - '0');
    }
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

}  // namespace

int usable_processors() {
    int count = affinity_processors();
    if (count < 1) {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        count = online > 0 && online <= std::numeric_limits<int>::max() ? static_cast<int>(online) : 1;
    }
    const int bound = thread_bound();
    return bound > 0 && bound < count ? bound : count;
}

}  // namespace platform
