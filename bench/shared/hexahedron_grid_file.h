// A structure file of cx x cy x cz hexahedra on a grid of nodes spaced 0.125 apart,
// one material set over all: the large model the load benchmarks read. The cube of
// cells^3 hexahedra is the usual one.
#pragma once

#include <cstdio>
#include <string>

inline void write_hexahedron_box_file(const std::string& path, int cx, int cy, int cz) {
    const int nx = cx + 1, ny = cy + 1, nz = cz + 1;
    const long nodes = static_cast<long>(nx) * ny * nz;
    const long elements = static_cast<long>(cx) * cy * cz;
    FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "3 %ld %ld %ld 1 0 0 0 0\n", nodes, elements, 3 * nodes);
    long number = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                std::fprintf(out, "%ld 3 %.6f %.6f %.6f\n", ++number, 0.125 * i, 0.125 * j, 0.125 * k);
    auto id = [nx, ny](int i, int j, int k) {
        return 1L + i + static_cast<long>(nx) * (j + static_cast<long>(ny) * k);
    };
    number = 0;
    for (int k = 0; k < cz; ++k)
        for (int j = 0; j < cy; ++j)
            for (int i = 0; i < cx; ++i) {
                std::fprintf(out, "%ld 1\n", ++number);
                std::fprintf(out, "%ld %ld %ld %ld %ld %ld %ld %ld\n", id(i, j, k), id(i + 1, j, k),
                             id(i + 1, j + 1, k), id(i, j + 1, k), id(i, j, k + 1), id(i + 1, j, k + 1),
                             id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1));
            }
    std::fprintf(out, "1 %ld 210000.0 0.3 2\n", elements);
    std::fclose(out);
}

inline void write_hexahedron_grid_file(const std::string& path, int cells) {
    write_hexahedron_box_file(path, cells, cells, cells);
}
