// A fresh folder for one run of a benchmark, under the system's temporary folder.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

// A new folder whose name starts with `name`; an empty path, the reason printed on
// stderr, when none can be made. The benchmark removes it when it is done.
inline std::filesystem::path make_run_folder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return {};
    }
    return pattern;
}

// make_run_folder, made the current folder as well: the programs and the window's
// code the benchmark runs write their files there by relative name.
inline std::filesystem::path enter_run_folder(const std::string& name) {
    const std::filesystem::path folder = make_run_folder(name);
    if (!folder.empty()) std::filesystem::current_path(folder);
    return folder;
}

}  // namespace bench
