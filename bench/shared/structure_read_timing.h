// The window's structure load timed in this process, as the load benchmarks do it:
// the model memory is set up once from the shipped "vyk.dyn" (copied into the
// current folder, where the program's log goes too), then read_structure_file is
// timed on a file. Needs vykcore.
#pragma once

#include "platform/file_commands.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// False, and `program` says so on stderr, when the shipped vyk.dyn under
// `source_folder` cannot be read or allocated.
inline bool set_up_structure_load(const std::string& source_folder, const char* program) {
    platform::copy_file(source_folder + "/resources/program/vyk.dyn", "vyk.dyn");
    if (open_log_and_read_language() == 0 && read_dimension_file() == 0 && alloc_model_memory(0) == 0) return true;
    std::fprintf(stderr, "%s: the shipped vyk.dyn cannot be read or allocated\n", program);
    return false;
}

// Seconds read_structure_file takes on `path`; a failed read ends the benchmark.
inline double time_structure_read(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    g_structure_file = std::fopen(path.c_str(), "r");
    g_structure_loaded = flag_off;
    const int result = read_structure_file();
    std::fclose(g_structure_file);
    g_structure_file = nullptr;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 0) {
        std::fprintf(stderr, "read_structure_file returned %d on %s\n", result, path.c_str());
        std::exit(1);
    }
    return elapsed;
}

}  // namespace bench
