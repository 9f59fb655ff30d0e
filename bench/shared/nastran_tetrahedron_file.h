// A NASTRAN bulk file (small field) of nx x ny x nz cubes, 0.5 x 0.5 x 0.25, each split
// into six CTETRA around its main diagonal: the face x = 0 clamped by SPC1 cards, a
// FORCE at the far corner and a PLOAD4 on every tetrahedron with three corners on
// z = 0. Growing ny grows every kind of card alike. Returns the count of CTETRA.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

inline long long write_nastran_tetrahedron_file(const std::filesystem::path& path, int nx, int ny, int nz) {
    std::ofstream out(path, std::ios::binary);
    const int mx = nx + 1, my = ny + 1, mz = nz + 1;
    auto node = [mx, my](int i, int j, int k) { return 1 + i + mx * (j + my * k); };
    out << "SOL 101\nCEND\nBEGIN BULK\n$ generated cube\n";
    char line[160];
    for (int k = 0; k < mz; ++k)
        for (int j = 0; j < my; ++j)
            for (int i = 0; i < mx; ++i) {
                const int length = std::snprintf(line, sizeof line, "GRID    %-8d        %-8.4g%-8.4g%-8.4g\n",
                                                 node(i, j, k), i * 0.5, j * 0.5, k * 0.25);
                out.write(line, length);
            }
    // The six paths from corner (0,0,0) to (1,1,1), one axis after the other.
    const int paths[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    long long element = 0;
    std::string pressures;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                for (const auto& path : paths) {
                    int c[3] = {i, j, k};
                    int v[4];
                    v[0] = node(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        ++c[path[s]];
                        v[s + 1] = node(c[0], c[1], c[2]);
                    }
                    const int length = std::snprintf(line, sizeof line, "CTETRA  %-8lld1       %-8d%-8d%-8d%-8d\n",
                                                     ++element, v[0], v[1], v[2], v[3]);
                    out.write(line, length);
                    // Tetrahedra whose first three corners lie on z = 0 carry a pressure.
                    if (k == 0 && path[2] == 2) {
                        const int p = std::snprintf(line, sizeof line,
                                                    "PLOAD4  1       %-8lld0.5                             %-8d%-8d\n",
                                                    element, v[0], v[3]);
                        pressures.append(line, static_cast<std::size_t>(p));
                    }
                }
    out << pressures;
    out << "PSOLID  1       1\nMAT1    1       210000.         .3\n";
    for (int k = 0; k < mz; ++k)
        for (int j = 0; j < my; ++j) {
            const int length = std::snprintf(line, sizeof line, "SPC1    1       123     %-8d\n", node(0, j, k));
            out.write(line, length);
        }
    out << "FORCE   1       " << node(nx, ny, nz) << "               1000.   0.      0.      -1.\nENDDATA\n";
    return element;
}
