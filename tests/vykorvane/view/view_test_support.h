// Small meshes for the view tests, written as structure files and loaded through the
// structure-file reader, so the tests see the model exactly as the program does.
#pragma once

#include <string>

// Writes a "vyk.dyn" whose limits are all 1000 except the four given, reads it and
// allocates the model. The log is open.
void set_up_view_model(long maxk = 1000, long maxe = 1000, long maxkoi = 4000, long maxote = 1000);

// A structure-file builder: nodes and elements appended in order, numbered from 1.
class MeshText {
public:
    int node(double x, double y, double z);
    // Node numbers from 1 in the element's node order.
    void element(int type, std::initializer_list<int> nodes);
    std::string text() const;

private:
    std::string nodes_, elements_;
    int node_count_ = 0, element_count_ = 0;
};

// nx x ny x nz unit hexahedra (type 1) in the program's node order: 1 to 4 around the
// bottom face counter-clockwise seen from above, 5 to 8 above them.
std::string hexahedron_grid(int nx, int ny, int nz);

// n x n x n unit cubes, each split into six four-node tetrahedra around its main
// diagonal, so neighbouring cubes share whole triangles. Grid point (i, j, k) stands
// at x = i + x_per_y j + x_per_z k: a shear tilts the side i = 0 out of every
// coordinate plane.
std::string tetrahedron_grid(int n, double x_per_y = 0.0, double x_per_z = 0.0);

// One 20-node hexahedron (type 10) spanning the unit cube, edge midpoints 9 to 20.
std::string hexahedron20_cube();

// One 10-node tetrahedron (type 16) with mid-side nodes 5 (1-2), 6 (2-3), 7 (3-1),
// 8 (2-4), 9 (3-4), 10 (1-4).
std::string tetrahedron10_single();
