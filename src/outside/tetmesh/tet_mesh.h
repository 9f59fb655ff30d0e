// What the two tetrahedral mesher adapters share: the mesh as the engines hand it
// over, brought into the element definitions of the structure file (corner order
// with a positive volume, mid-edge nodes by their edge), and written as "vyki1.txt".
#pragma once

#include "formats/element_orders.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tetmesh {

// Positions of the mid-edge nodes 5 to 10 of a 10-node tetrahedron in the structure
// file: between corners 1-2, 2-3, 3-1, 2-4, 3-4 and 1-4 (counted from 1).
extern const int structure_tet10_edges[6][2];

struct TetMesh {
    std::vector<double> x, y, z;             // node i (from 0)
    int nodes_per_element = 4;               // 4 or 10
    std::vector<std::int32_t> connectivity;  // node indices from 0, element after element
    std::size_t element_count() const { return connectivity.size() / static_cast<std::size_t>(nodes_per_element); }
};

// Reorders the nodes of every element from an engine's order into the structure
// file's.
void reorder_engine_nodes(TetMesh& mesh, ForeignOrder engine);

// det[P2 - P1, P3 - P1, P4 - P1] of element e: six times its signed corner volume.
double corner_determinant(const TetMesh& mesh, std::size_t e);

// Exchanges corners 3 and 4 (with the mid-edge nodes that follow them) of every
// element whose corner determinant is negative; returns how many it turned.
std::size_t orient_positively(TetMesh& mesh);

// The volume of the mesh: the sum of the corner volumes.
double corner_volume(const TetMesh& mesh);

// Writes the mesh as a structure file through a temporary file and a rename: header
// "3 N M 3N 1 0 0 0 0", nodes "i 3 x y z", elements of type 17 (4 nodes) or 16 (10
// nodes), one material set over all elements (206000, 0.3, integration order 1 for
// type 17 and 4 for type 16, then 0). False when it could not be written.
bool write_structure_file(const std::string& path, const TetMesh& mesh);

// The mesh an earlier run left under `path`: it goes when this run ends without a mesh
// of its own, so that it never passes for this one's; but a new mesh that cannot be
// written (a full disk) keeps it, since the run says it failed.
class EarlierMesh {
public:
    explicit EarlierMesh(std::string path) : path_(std::move(path)) {}
    ~EarlierMesh();
    EarlierMesh(const EarlierMesh&) = delete;
    EarlierMesh& operator=(const EarlierMesh&) = delete;
    // This run wrote its own mesh there, or could not write it.
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

// What the STL at `path` itself says about a mesh an engine could not make: that it
// cannot be read, or that its surface is not closed (said in German when `german`).
// Empty when neither.
std::string stl_surface_fault(const std::string& path, const std::string& name, bool german = false);

// Prints the "###" line a caller looks for on standard output and returns 1.
int fail(const std::string& message);

}  // namespace tetmesh
