// A NASTRAN bulk file (small field) of nx x ny x nz cubes, 0.5 x 0.5 x 0.25, each split
// into six CTETRA around its main diagonal: the face x = 0 clamped by SPC1 cards, a
// FORCE at the far corner and a PLOAD4 on every tetrahedron with three corners on
// z = 0. Growing ny grows every kind of card alike. Returns the count of CTETRA.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cube_grid.h"

inline long long write_nastran_tetrahedron_file(const std::filesystem::path& path, int nx, int ny, int nz) {
    std::ofstream out(path, std::ios::binary);
    const CubeGrid grid{nx, ny, nz};
    out << "SOL 101\nCEND\nBEGIN BULK\n$ generated cube\n";
    char line[160];
    grid.for_each_node([&](int node, int i, int j, int k) {
        const int length = std::snprintf(line, sizeof line, "GRID    %-8d        %-8.4g%-8.4g%-8.4g\n", node, i * 0.5,
                                         j * 0.5, k * 0.25);
        out.write(line, length);
    });
    long long element = 0;
    std::string pressures;
    grid.for_each_tetrahedron([&](const int(&v)[4], bool on_bottom) {
        const int length = std::snprintf(line, sizeof line, "CTETRA  %-8lld1       %-8d%-8d%-8d%-8d\n", ++element, v[0],
                                         v[1], v[2], v[3]);
        out.write(line, length);
        if (on_bottom) {
            const int p =
                std::snprintf(line, sizeof line, "PLOAD4  1       %-8lld0.5                             %-8d%-8d\n",
                              element, v[0], v[3]);
            pressures.append(line, static_cast<std::size_t>(p));
        }
    });
    out << pressures;
    out << "PSOLID  1       1\nMAT1    1       210000.         .3\n";
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j) {
            const int length = std::snprintf(line, sizeof line, "SPC1    1       123     %-8d\n", grid.node(0, j, k));
            out.write(line, length);
        }
    out << "FORCE   1       " << grid.node(nx, ny, nz) << "               1000.   0.      0.      -1.\nENDDATA\n";
    return element;
}
