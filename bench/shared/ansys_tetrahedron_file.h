// An ANSYS command file of nx x ny x nz cubes of edge 0.5, each split into six
// four-node tetrahedra (element type 92) around its main diagonal: the face x = 0
// held, a force at the far corner and a pressure on the first 200 elements. Gives
// the counts of nodes and elements.
#pragma once

#include <filesystem>
#include <fstream>
#include <cstdio>

inline void write_ansys_tetrahedron_file(const std::filesystem::path& path, int nx, int ny, int nz, long long& nodes,
                                         long long& elements) {
    std::ofstream out(path, std::ios::binary);
    const int mx = nx + 1, my = ny + 1, mz = nz + 1;
    auto node = [mx, my](int i, int j, int k) { return 1 + i + mx * (j + my * k); };
    out << "/PREP7\nET,1,92\nMP,EX,1,210000\nMP,NUXY,1,0.3\nTYPE,1\nMAT,1\n";
    char line[160];
    for (int k = 0; k < mz; ++k)
        for (int j = 0; j < my; ++j)
            for (int i = 0; i < mx; ++i) {
                const int length =
                    std::snprintf(line, sizeof line, "N,%d,%.6g,%.6g,%.6g\n", node(i, j, k), i * 0.5, j * 0.5, k * 0.5);
                out.write(line, length);
            }
    nodes = static_cast<long long>(mx) * my * mz;
    // The six paths from corner (0,0,0) to (1,1,1), one axis after the other.
    const int paths[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    long long element = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                for (const auto& p : paths) {
                    int c[3] = {i, j, k};
                    int v[4];
                    v[0] = node(c[0], c[1], c[2]);
                    for (int s = 0; s < 3; ++s) {
                        ++c[p[s]];
                        v[s + 1] = node(c[0], c[1], c[2]);
                    }
                    const int length =
                        std::snprintf(line, sizeof line, "EN,%lld,%d,%d,%d,%d\n", ++element, v[0], v[1], v[2], v[3]);
                    out.write(line, length);
                }
    elements = element;
    for (int k = 0; k < mz; ++k)
        for (int j = 0; j < my; ++j) out << "D," << node(0, j, k) << ",ALL,0\n";
    out << "F," << node(nx, ny, nz) << ",FZ,-1000\n";
    for (long long e = 1; e <= 200 && e <= elements; ++e) out << "SFE," << e << ",1,PRES,,0.5\n";
    out << "FINISH\n";
}
