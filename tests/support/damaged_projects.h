// Projects damaged as users found them, one fault each: a copy of the cantilever
// example (40 elements, one load case) with one file spoilt. The window names each
// at Open with its file and line; the solver and the export converter refuse those
// they read. Shared by the tests of the three.
#pragma once

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct DamagedProject {
    const char* name;
    const char* file;  // the file named
    long line;         // the line named
    const char* says;  // a piece of the reason
    std::function<void(const std::string& folder)> spoil;
    bool read_by_vykr;  // "vykr -c" reads the file and refuses the folder
    int vykaexp_exit;   // "vykaexp 2" refuses the folder with this status; 0: it reads no such file
};

namespace damaged_projects_detail {

inline std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The 1-based number of the first line of `text` that holds `word`.
inline long line_holding(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    std::string line;
    for (long number = 1; std::getline(in, line); ++number)
        if (line.find(word) != std::string::npos) return number;
    return 0;
}

// The file with its line that holds `word` replaced by `by` (or followed by a copy of
// itself when `by` is empty).
inline void replace_line(const std::string& path, const std::string& word, const std::string& by) {
    std::string text = text_of(path);
    const std::size_t at = text.find(word);
    if (at == std::string::npos) return;
    const std::size_t start = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    const std::size_t end = text.find('\n', at) + 1;
    const std::string line = text.substr(start, end - start);
    text.replace(start, end - start, by.empty() ? line + line : by + "\n");
    put(path, text);
}

}  // namespace damaged_projects_detail

// The rows, with the lines as `example` (the cantilever example's folder) holds them.
inline std::vector<DamagedProject> damaged_projects(const std::string& example) {
    namespace d = damaged_projects_detail;
    const std::string manage = d::text_of(example + "/vykmanage.txt");
    const auto file_text = [](const char* name, std::string text) {
        return [name, text](const std::string& folder) { d::put(folder + "/" + name, text); };
    };
    return {
        // fgets once ended the line at the first NUL byte and joined the rest to the
        // next line.
        {"surface_loads_nul_bytes", "vyki5.txt", 1, "NUL byte",
         file_text("vyki5.txt", std::string("0 1 Last\0\0\0fall_1\n", 18)), true, 4},
        // vykmanage.txt counts one load case: an emptied file is no model without
        // supports.
        {"constraints_empty", "vyki2.txt", 1, "the file is empty, but vykmanage.txt counts 1 load case",
         file_text("vyki2.txt", ""), true, 3},
        {"assignment_past_the_last_element", "vykmat.txt", 2, "elements 1 to 41 do not lie among the 40 elements",
         file_text("vykmat.txt", "1\n1 41 2 1 0 mat1_STEEL.csv\n"), true, 9},
        {"assignment_to_the_largest_number", "vykmat.txt", 2, "1 to 2147483647 do not lie among the 40 elements",
         file_text("vykmat.txt", "1\n1 2147483647 2 1 0 mat1_STEEL.csv\n"), true, 9},
        {"material_megabyte_line", "mat1_STEEL.csv", 2, "1048576 characters, more than 255",
         file_text("mat1_STEEL.csv", "210000;0.3;7.85e-9\n" + std::string(1 << 20, 'x') + "\n"), true, 9},
        {"management_key_twice", "vykmanage.txt", d::line_holding(manage, "ICFLAG") + 1,
         "ICFLAG stands here a second time",
         [](const std::string& folder) { d::replace_line(folder + "/vykmanage.txt", "ICFLAG", ""); }, true, 0},
        {"structure_negative_dofs", "vyki1.txt", 1, "degree-of-freedom count -5 is negative",
         [](const std::string& folder) {
             d::replace_line(folder + "/vyki1.txt", "3 99 40 297", "3 99 40 -5 1 0 0 0 0");
         },
         true, 2},
        {"management_simulation_type_99", "vykmanage.txt", d::line_holding(manage, "SIMCASE"),
         "SIMCASE 99 is no simulation type",
         [](const std::string& folder) {
             d::replace_line(folder + "/vykmanage.txt", "SIMCASE", "   SIMCASE         99");
         },
         true, 0},
        {"solver_parameters_huge_order", "vyki3.txt", 1, "NINTO 2000000000 is no integration order",
         file_text("vyki3.txt", "2000000000 0 1\n"), true, 5},
        // The window always called it damaged; the solver took it for a missing file.
        {"solver_parameters_empty", "vyki3.txt", 1, "the file is empty", file_text("vyki3.txt", ""), true, 5},
        {"management_huge_order_without_solver_parameters", "vykmanage.txt", d::line_holding(manage, "NINTO"),
         "NINTO 2000000000 is no integration order",
         [](const std::string& folder) {
             std::remove((folder + "/vyki3.txt").c_str());
             d::replace_line(folder + "/vykmanage.txt", "NINTO", "  NINTO        2000000000");
         },
         true, 5},
    };
}
