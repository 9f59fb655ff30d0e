// An ANSYS command file of nx x ny x nz cubes of edge 0.5, each split into six
// four-node tetrahedra (element type 92) around its main diagonal: the face x = 0
// held, a force at the far corner and a pressure on the first 200 elements. Gives
// the counts of nodes and elements.
#pragma once

#include <filesystem>
#include <fstream>
#include <cstdio>

#include "cube_grid.h"

inline void write_ansys_tetrahedron_file(const std::filesystem::path& path, int nx, int ny, int nz, long long& nodes,
                                         long long& elements) {
    std::ofstream out(path, std::ios::binary);
    const CubeGrid grid{nx, ny, nz};
    out << "/PREP7\nET,1,92\nMP,EX,1,210000\nMP,NUXY,1,0.3\nTYPE,1\nMAT,1\n";
    char line[160];
    grid.for_each_node([&](int node, int i, int j, int k) {
        const int length = std::snprintf(line, sizeof line, "N,%d,%.6g,%.6g,%.6g\n", node, i * 0.5, j * 0.5, k * 0.5);
        out.write(line, length);
    });
    nodes = grid.node_count();
    long long element = 0;
    grid.for_each_tetrahedron([&](const int(&v)[4], bool) {
        const int length = std::snprintf(line, sizeof line, "EN,%lld,%d,%d,%d,%d\n", ++element, v[0], v[1], v[2], v[3]);
        out.write(line, length);
    });
    elements = element;
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j) out << "D," << grid.node(0, j, k) << ",ALL,0\n";
    out << "F," << grid.node(nx, ny, nz) << ",FZ,-1000\n";
    for (long long e = 1; e <= 200 && e <= elements; ++e) out << "SFE," << e << ",1,PRES,,0.5\n";
    out << "FINISH\n";
}
