#include "formats/element_orders.h"

#include <map>
#include <utility>

namespace {

using Map = std::vector<int>;

const Map tet4_same = {0, 1, 2, 3};
// ABAQUS, CalculiX, NASTRAN, COSMOS and ANSYS give the mid-side nodes of the edges
// 1-2, 2-3, 3-1, 1-4, 2-4 and 3-4.
const Map tet10_from_common = {0, 1, 2, 3, 4, 5, 6, 8, 9, 7};
// TetGen's mid-side nodes 5 to 10 lie on 3-4, 1-4, 1-2, 2-3, 2-4 and 1-3.
const Map tet10_from_tetgen = {0, 1, 2, 3, 6, 7, 9, 8, 4, 5};
// nglib's on 1-2, 1-3, 1-4, 2-3, 2-4 and 3-4.
const Map tet10_from_netgen = {0, 1, 2, 3, 4, 7, 5, 8, 9, 6};
// The others run corners 1 to 4 counter-clockwise seen from 5 to 8: the same
// corners with 2 and 4 (6 and 8) exchanged turn the right way.
const Map hex8_from_common = {0, 3, 2, 1, 4, 7, 6, 5};
// ABAQUS, CalculiX and ANSYS: mid-side nodes of the first face's edges, of the
// opposite face's, then of the edges between them, each face's in corner order.
const Map hex20_from_abaqus = {0, 3, 2, 1, 4, 7, 6, 5, 11, 10, 9, 8, 15, 14, 13, 12, 16, 19, 18, 17};
// NASTRAN gives the edges between the faces before the opposite face's edges.
const Map hex20_from_nastran = {0, 3, 2, 1, 4, 7, 6, 5, 11, 10, 9, 8, 19, 18, 17, 16, 12, 15, 14, 13};
const Map quad8_same = {0, 1, 2, 3, 4, 5, 6, 7};
const Map tri6_same = {0, 1, 2, 3, 4, 5};
const Map tri3_same = {0, 1, 2};
const Map none;

using Key = std::pair<ForeignOrder, int>;

std::map<Key, Map> build_imports() {
    std::map<Key, Map> t;
    for (ForeignOrder o : {ForeignOrder::abaqus, ForeignOrder::nastran, ForeignOrder::cosmos, ForeignOrder::ansys,
                           ForeignOrder::tetgen, ForeignOrder::netgen})
        t[{o, 17}] = tet4_same;
    for (ForeignOrder o : {ForeignOrder::abaqus, ForeignOrder::nastran, ForeignOrder::cosmos, ForeignOrder::ansys})
        t[{o, 16}] = tet10_from_common;
    t[{ForeignOrder::tetgen, 16}] = tet10_from_tetgen;
    t[{ForeignOrder::netgen, 16}] = tet10_from_netgen;
    for (ForeignOrder o : {ForeignOrder::abaqus, ForeignOrder::nastran, ForeignOrder::ansys})
        t[{o, 1}] = hex8_from_common;
    t[{ForeignOrder::abaqus, 10}] = hex20_from_abaqus;
    t[{ForeignOrder::ansys, 10}] = hex20_from_abaqus;
    t[{ForeignOrder::nastran, 10}] = hex20_from_nastran;
    // Plane elements, plates and shells: every one of these programs lists them as
    // the structure file does.
    for (ForeignOrder o : {ForeignOrder::abaqus, ForeignOrder::nastran, ForeignOrder::cosmos, ForeignOrder::ansys}) {
        for (int type : {7, 8, 20, 23}) t[{o, type}] = quad8_same;
        for (int type : {3, 14, 15, 18, 24}) t[{o, type}] = tri6_same;
        t[{o, 6}] = tri3_same;
    }
    return t;
}

const std::map<Key, Map>& imports() {
    static const std::map<Key, Map> table = build_imports();
    return table;
}

Map inverse(const Map& map) {
    Map out(map.size());
    for (std::size_t k = 0; k < map.size(); ++k) out[static_cast<std::size_t>(map[k])] = static_cast<int>(k);
    return out;
}

}  // namespace

const std::vector<int>& structure_from_foreign(ForeignOrder order, int type) {
    const auto found = imports().find({order, type});
    return found == imports().end() ? none : found->second;
}

const std::vector<int>& foreign_from_structure(ForeignOrder order, int type) {
    static const std::map<Key, Map> exports = [] {
        std::map<Key, Map> t;
        for (const auto& entry : imports()) t[entry.first] = inverse(entry.second);
        return t;
    }();
    const auto found = exports.find({order, type});
    return found == exports.end() ? none : found->second;
}

const std::vector<int>& mirrored_order(int type) {
    static const std::map<int, Map> table = [] {
        std::map<int, Map> t;
        t[17] = {0, 2, 1, 3};
        t[16] = {0, 2, 1, 3, 6, 5, 4, 8, 7, 9};
        t[1] = {0, 3, 2, 1, 4, 7, 6, 5};
        t[10] = {0, 3, 2, 1, 4, 7, 6, 5, 11, 10, 9, 8, 15, 14, 13, 12, 16, 19, 18, 17};
        for (int quad : {7, 8, 20, 23}) t[quad] = {0, 3, 2, 1, 7, 6, 5, 4};
        for (int tri : {3, 14, 15, 18, 24}) t[tri] = {0, 2, 1, 5, 4, 3};
        t[6] = {0, 2, 1};
        return t;
    }();
    const auto found = table.find(type);
    return found == table.end() ? none : found->second;
}
