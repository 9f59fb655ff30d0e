// The processors this process may use, for every count of worker threads the
// programs choose and for the processors handed to CalculiX.
#pragma once

namespace platform {

// The processors of this process's affinity mask (those `nproc` counts; the
// online processors where the mask cannot be read), at most VYK_THREADS when
// that holds a positive whole number; anything else in it is ignored. The test
// scripts set VYK_THREADS so that a test's cost does not grow with the
// machine's core count: side by side on a crowded machine every program of
// every test would otherwise start a thread per core. A user bounds the suite
// the same way. At least 1.
int usable_processors();

}  // namespace platform
