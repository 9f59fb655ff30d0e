// The grid of the generated benchmark models: nx x ny x nz cubes, nodes numbered
// from 1 with x running fastest, then y, then z; each cube one hexahedron or six
// tetrahedra around its main diagonal.
#pragma once

struct CubeGrid {
    int nx, ny, nz;

    int node(int i, int j, int k) const { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }
    long long node_count() const { return static_cast<long long>(nx + 1) * (ny + 1) * (nz + 1); }

    // Calls visit(node, i, j, k) for every grid point in node order.
    template <class Visit>
    void for_each_node(Visit visit) const {
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i) visit(node(i, j, k), i, j, k);
    }

    // Calls visit(corners) for every cube in node order, corners the eight node numbers:
    // 1 to 4 around the bottom face, 5 to 8 above them.
    template <class Visit>
    void for_each_hexahedron(Visit visit) const {
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const int corners[8] = {
                        node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                        node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
                    visit(corners);
                }
    }

    // Calls visit(corners, on_bottom) for the six tetrahedra of every cube, cube by cube
    // in node order; corners are the four node numbers, and on_bottom tells that the
    // first three corners lie on z = 0 (two tetrahedra of each cube of the lowest layer).
    template <class Visit>
    void for_each_tetrahedron(Visit visit) const {
        // The six paths from corner (0,0,0) to (1,1,1), one axis after the other.
        const int paths[6][3] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    for (const auto& path : paths) {
                        int c[3] = {i, j, k};
                        int corners[4];
                        corners[0] = node(c[0], c[1], c[2]);
                        for (int s = 0; s < 3; ++s) {
                            ++c[path[s]];
                            corners[s + 1] = node(c[0], c[1], c[2]);
                        }
                        visit(corners, k == 0 && path[2] == 2);
                    }
    }
};
