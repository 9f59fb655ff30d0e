// An ABAQUS deck of a slab of nx x ny x 2 nodes in eight-node bricks, loaded at its
// last node and fixed in one of three spellings of *Boundary: a line per node of
// the slab, one line naming a node set of all of them, or a line per node of the
// face z = 0 naming a set of that node alone (nx * ny sets, each defined by a
// *Nset of its own), which makes every set name a lookup among thousands.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>

enum class SlabBoundary { line_per_node, one_set, set_per_face_node };

inline void write_abaqus_slab_deck(const std::filesystem::path& path, int nx, int ny, SlabBoundary boundary) {
    std::ofstream deck(path, std::ios::binary);
    auto node = [&](int i, int j, int k) { return 1 + i + nx * j + nx * ny * k; };
    deck << "*Heading\n*Part, name=Slab\n*Node\n";
    char line[128];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int length = std::snprintf(line, sizeof line, "%d, %d., %d., %d.\n", node(i, j, k), i, j, k);
                deck.write(line, length);
            }
    deck << "*Element, type=C3D8\n";
    long long element = 0;
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            const int length =
                std::snprintf(line, sizeof line, "%lld, %d, %d, %d, %d, %d, %d, %d, %d\n", ++element, node(i, j, 0),
                              node(i + 1, j, 0), node(i + 1, j + 1, 0), node(i, j + 1, 0), node(i, j, 1),
                              node(i + 1, j, 1), node(i + 1, j + 1, 1), node(i, j + 1, 1));
            deck.write(line, length);
        }
    const int nodes = nx * ny * 2, face_nodes = nx * ny;
    deck << "*Nset, nset=Fixed, generate\n 1, " << nodes << ", 1\n*Nset, nset=Loaded\n " << nodes << ",\n";
    if (boundary == SlabBoundary::set_per_face_node) {
        for (int n = 1; n <= face_nodes; ++n) {
            const int length = std::snprintf(line, sizeof line, "*Nset, nset=Face%d\n %d,\n", n, n);
            deck.write(line, length);
        }
    }
    deck << "*End Part\n*Material, name=Stahl\n*Elastic\n210000., 0.3\n*Step, name=Last\n*Static\n1., 1., 1e-05, 1.\n"
         << "*Boundary\n";
    switch (boundary) {
    case SlabBoundary::line_per_node:
        for (int n = 1; n <= nodes; ++n) {
            const int length = std::snprintf(line, sizeof line, "%d, 1, 3\n", n);
            deck.write(line, length);
        }
        break;
    case SlabBoundary::one_set: deck << "Fixed, 1, 3\n"; break;
    case SlabBoundary::set_per_face_node:
        for (int n = 1; n <= face_nodes; ++n) {
            const int length = std::snprintf(line, sizeof line, "Face%d, 1, 3\n", n);
            deck.write(line, length);
        }
        break;
    }
    deck << "*Cload\nLoaded, 3, -1000.\n*End Step\n";
}
