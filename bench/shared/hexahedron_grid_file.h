// A structure file of cells^3 hexahedra on a grid of (cells + 1)^3 nodes spaced 0.125
// apart, one material set over all: the large model the load benchmarks read.
#pragma once

#include <cstdio>
#include <string>

inline void write_hexahedron_grid_file(const std::string& path, int cells) {
    const int n = cells + 1;
    const long nodes = static_cast<long>(n) * n * n;
    const long elements = static_cast<long>(cells) * cells * cells;
    FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "3 %ld %ld %ld 1 0 0 0 0\n", nodes, elements, 3 * nodes);
    long number = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                std::fprintf(out, "%ld 3 %.6f %.6f %.6f\n", ++number, 0.125 * i, 0.125 * j, 0.125 * k);
    auto id = [n](int i, int j, int k) { return 1L + i + static_cast<long>(n) * (j + static_cast<long>(n) * k); };
    number = 0;
    for (int k = 0; k < cells; ++k)
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                std::fprintf(out, "%ld 1\n", ++number);
                std::fprintf(out, "%ld %ld %ld %ld %ld %ld %ld %ld\n", id(i, j, k), id(i + 1, j, k),
                             id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1), id(i + 1, j, k + 1),
                             id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1));
            }
    std::fprintf(out, "1 %ld 210000.0 0.3 2\n", elements);
    std::fclose(out);
}
