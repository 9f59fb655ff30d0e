// The table of element node orders: each map is a renumbering of the element's
// nodes, export undoes import, and turning an element keeps every mid-side node on
// its edge. Where the nodes of each foreign element land is the importers' test.
#include "formats/element_orders.h"
#include "formats/element_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>

namespace {

// The round-trip test below covers just the orders listed here, so a new ForeignOrder value has to
// be added by hand.
const ForeignOrder all_orders[] = {ForeignOrder::abaqus, ForeignOrder::nastran, ForeignOrder::cosmos,
                                   ForeignOrder::ansys,  ForeignOrder::tetgen,  ForeignOrder::netgen};

// True if map holds each index from 0 to count - 1 exactly once. Sorting a copy exposes repeats
// and gaps: {0, 2, 2} stays {0, 2, 2} and differs from {0, 1, 2}. A wrong length fails as well,
// because vector equality compares sizes.
bool is_renumbering(const std::vector<int>& map, int count) {
    std::vector<int> sorted = map;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(static_cast<std::size_t>(count));
    std::iota(expected.begin(), expected.end(), 0);
    return sorted == expected;
}

TEST(ElementOrders, ImportAndExportAreRenumberingsThatUndoEachOther) {
    for (ForeignOrder order : all_orders) {
        // Starts at 0, which is no element type, so the loop also meets a number without a map.
        for (int type = 0; type <= 24; ++type) {
            SCOPED_TRACE("order " + std::to_string(static_cast<int>(order)) + " type " + std::to_string(type));
            const std::vector<int>& in = structure_from_foreign(order, type);
            const std::vector<int>& out = foreign_from_structure(order, type);
            // An empty map means that the order does not know the type. Import and export must
            // agree on that, or a model could be read but not written.
            ASSERT_EQ(in.empty(), out.empty());
            if (in.empty()) continue;
            EXPECT_TRUE(is_renumbering(in, element_node_count(type)));
            // If import puts k at position in[k], export must lead back: with in[1] = 2, out[2]
            // has to be 1.
            for (std::size_t k = 0; k < in.size(); ++k)
                EXPECT_EQ(out[static_cast<std::size_t>(in[k])], static_cast<int>(k));
        }
    }
}

TEST(ElementOrders, EveryProgramHasBothTetrahedraAndTheFileFormatsTheirHexahedra) {
    const struct {
        ForeignOrder order;
        int type;
        bool known;
    } rows[] = {{ForeignOrder::tetgen, 16, true},  {ForeignOrder::netgen, 17, true},  {ForeignOrder::cosmos, 16, true},
                {ForeignOrder::nastran, 10, true}, {ForeignOrder::ansys, 1, true},    {ForeignOrder::tetgen, 1, false},
                {ForeignOrder::cosmos, 10, false}, {ForeignOrder::abaqus, 19, false}, {ForeignOrder::abaqus, 0, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(!structure_from_foreign(r.order, r.type).empty(), r.known)
            << static_cast<int>(r.order) << " " << r.type;
    }
}

TEST(ElementOrders, ReorderingWithoutAMapWritesNothing) {
    const int in[4] = {11, 12, 13, 14};
    int out[4] = {0, 0, 0, 0};
    // The tetgen order has no map for type 1, so the call returns false and must leave the output
    // array alone.
    EXPECT_FALSE(reorder_nodes(structure_from_foreign(ForeignOrder::tetgen, 1), in, out));
    EXPECT_EQ(out[0], 0);
    // The mirror of type 17 swaps its second and third nodes, so 11 12 13 14 becomes 11 13 12 14.
    // A swap is its own inverse, so this result does not show in which direction a map is applied.
    ASSERT_TRUE(reorder_nodes(mirrored_order(17), in, out));
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{11, 13, 12, 14}));
}

// A turned element must again be an element of its type: its faces and edges in
// the new numbering are faces and edges of the old one, mid-side nodes included.
TEST(ElementOrders, TurningAnElementKeepsItsFacesAndEdges) {
    for (int type : {1, 10, 16, 17, 7, 8, 20, 23, 3, 14, 15, 18, 24, 6}) {
        SCOPED_TRACE(type);
        const std::vector<int>& mirror = mirrored_order(type);
        ASSERT_TRUE(is_renumbering(mirror, element_node_count(type)));
        std::set<std::vector<int>> old_faces;
        for (const ElementFace& f : element_faces(type)) {
            // Each face or edge becomes a key that ignores node order: sorted corners, then -1,
            // then sorted mid-side nodes. Sorting is needed because turning an element reverses
            // the way round its faces.
            std::vector<int> corners(f.nodes.begin(), f.nodes.begin() + f.corner_count);
            std::sort(corners.begin(), corners.end());
            std::vector<int> mids(f.nodes.begin() + f.corner_count, f.nodes.end());
            std::sort(mids.begin(), mids.end());
            // No node index is negative, so -1 keeps corners and mid-side nodes apart. Without it
            // a mid-side node that landed on a corner could go unnoticed.
            corners.push_back(-1);
            corners.insert(corners.end(), mids.begin(), mids.end());
            old_faces.insert(corners);
        }
        for (const ElementFace& f : element_faces(type)) {
            std::vector<int> corners, mids;
            // Same key as above, but with each node sent through the mirror first. With the swap
            // of nodes 1 and 2, corners {0, 1, 2} become {0, 2, 1} and sort back to a known key.
            for (int k = 0; k < f.corner_count; ++k) corners.push_back(mirror[static_cast<std::size_t>(f.nodes[k])]);
            for (std::size_t k = static_cast<std::size_t>(f.corner_count); k < f.nodes.size(); ++k)
                mids.push_back(mirror[static_cast<std::size_t>(f.nodes[k])]);
            std::sort(corners.begin(), corners.end());
            std::sort(mids.begin(), mids.end());
            corners.push_back(-1);
            corners.insert(corners.end(), mids.begin(), mids.end());
            EXPECT_EQ(old_faces.count(corners), 1u) << "face or edge " << f.number;
        }
    }
}

}  // namespace
