// The node order of every element type in the structure file, and how the files of
// other programs list the nodes of the same elements. Every importer brings its
// elements into the structure file's order through these maps and every exporter
// takes them out through them, so one element means one shape everywhere.
//
// The structure file's orders (positions from 1):
// - 4-node tetrahedron (17): corners 1 to 4, det[P2 - P1, P3 - P1, P4 - P1] > 0.
// - 10-node tetrahedron (16): the corners as above, then the mid-side nodes of the
//   edges 1-2, 2-3, 3-1, 2-4, 3-4 and 1-4.
// - 8-node hexahedron (1): corners 1 to 4 on one face, 5 to 8 opposite them in turn;
//   1 to 4 run clockwise seen from 5 to 8.
// - 20-node hexahedron (10): the corners as above, then the mid-side nodes of the
//   edges 1-2, 2-3, 3-4, 4-1, then 5-6, 6-7, 7-8, 8-5, then 1-5, 2-6, 3-7, 4-8.
// - 8-node quadrilaterals (7, 8, 20, 23): corners 1 to 4, then the mid-side nodes of
//   1-2, 2-3, 3-4 and 4-1. 6-node triangles (3, 14, 15, 18, 24): corners 1 to 3, then
//   the mid-side nodes of 1-2, 2-3 and 3-1. 3-node triangles (6): the corners.
#pragma once

#include <vector>

// The programs whose files bring elements in or take them out.
enum class ForeignOrder { abaqus, nastran, cosmos, ansys, tetgen, netgen };

// Node k (from 0) of an element of structure type `type` is node map[k] (from 0) of
// the same element as a file of `order` lists it. Empty when such a file has no
// element of that type.
const std::vector<int>& structure_from_foreign(ForeignOrder order, int type);

// The other way round: node k of the foreign element is node map[k] of the
// structure file's element. Empty as above.
const std::vector<int>& foreign_from_structure(ForeignOrder order, int type);

// The nodes of an element of `type` renumbered so that it turns the other way: a
// corner pair exchanged, with the mid-side nodes that follow them. Empty for types
// that have no such renumbering here.
const std::vector<int>& mirrored_order(int type);

// out[k] = in[map[k]] for the k of `map`; false (and nothing written) for an empty map.
template <typename T>
bool reorder_nodes(const std::vector<int>& map, const T* in, T* out) {
    if (map.empty()) return false;
    for (std::size_t k = 0; k < map.size(); ++k) out[k] = in[map[k]];
    return true;
}
