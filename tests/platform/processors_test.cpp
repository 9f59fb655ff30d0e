#include "platform/processors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Keeps an environment variable and this thread's affinity mask as they were
// before the test, whatever the test sets.
class Kept {
public:
    explicit Kept(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
        CPU_ZERO(&mask_);
        has_mask_ = sched_getaffinity(0, sizeof mask_, &mask_) == 0;
    }
    ~Kept() {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
        if (has_mask_) sched_setaffinity(0, sizeof mask_, &mask_);
    }
    const cpu_set_t& mask() const { return mask_; }
    bool has_mask() const { return has_mask_; }

private:
    const char* name_;
    std::optional<std::string> value_;
    cpu_set_t mask_;
    bool has_mask_ = false;
};

// What `nproc` prints, without the OpenMP variables that it also obeys.
int nproc_count() {
    std::FILE* pipe = popen("env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc", "r");
    if (!pipe) return -1;
    int count = -1;
    if (std::fscanf(pipe, "%d", &count) != 1) count = -1;
    pclose(pipe);
    return count;
}

TEST(UsableProcessors, CountsTheProcessorsNprocCounts) {
    Kept kept("VYK_THREADS");
    unsetenv("VYK_THREADS");
    EXPECT_EQ(platform::usable_processors(), nproc_count());
}

TEST(UsableProcessors, AffinityMaskBoundedByAPositiveWholeNumberInVykThreads) {
    Kept kept("VYK_THREADS");
    ASSERT_TRUE(kept.has_mask());
    if (CPU_COUNT(&kept.mask()) < 2) GTEST_SKIP() << "one processor only";
    // Two processors of the mask, so that a bound of 1 narrows it and every
    // larger one leaves it.
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &kept.mask())) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);

    struct Case {
        const char* value;  // nullptr: unset
        int processors;
    };
    const Case cases[] = {
        {nullptr, 2}, {"1", 1},   {"2", 2},  {"64", 2},  {"99999999999999999999", 2}, {"0", 2}, {"-1", 2},
        {"", 2},      {"abc", 2}, {"1x", 2}, {"1.5", 2},
    };
    for (const Case& c : cases) {
        if (c.value)
            setenv("VYK_THREADS", c.value, 1);
        else
            unsetenv("VYK_THREADS");
        EXPECT_EQ(platform::usable_processors(), c.processors) << "VYK_THREADS=" << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
