#include "formats/element_types.h"

#include <map>

int element_node_count(int type) {
    switch (type) {
    case 2:
    case 4:
    case 5:
    case 9:
    case 13: return 2;
    case 6: return 3;
    case 17: return 4;
    case 3:
    case 14:
    case 15:
    case 18:
    case 24: return 6;
    case 1:
    case 7:
    case 8:
    case 20:
    case 23: return 8;
    case 16: return 10;
    case 11:
    case 12:
    case 22: return 12;
    case 19:
    case 21: return 16;
    case 10: return 20;
    default: return 0;
    }
}

int solver_gauss_point_count(int type, int integration_order) {
    switch (type) {
    case 1: return 8;                                                           // C3D8I
    case 10: return integration_order == 1 || integration_order == 2 ? 8 : 27;  // C3D20R, C3D20
    case 16: return 4;                                                          // C3D10
    case 17:
        return 1;  // C3D4
    // Beams, shafts and bars: the two ends of the member (a beam's at its most
    // stressed fibres).
    case 2:
    case 4:
    case 5:
    case 9:
    case 13: return 2;
    // The plates S8R, expanded into reduced 20-node bricks.
    case 20: return 8;
    // Expanded into full 20-node bricks: the plane element CPS8 and the ring CAX8.
    case 7:
    case 8: return 27;
    case 18: return 9;  // S6 into a 15-node wedge
    default: return 0;
    }
}

namespace {

ElementFace face(int number, int order, int corners, std::vector<int> nodes) {
    return {number, false, order, corners, std::move(nodes)};
}
ElementFace edge(int number, int order, std::vector<int> nodes) { return {number, true, order, 2, std::move(nodes)}; }

std::vector<ElementFace> triangle_faces(bool quadratic) {
    if (!quadratic) return {face(0, 1, 3, {0, 1, 2}), edge(1, 1, {0, 1}), edge(2, 1, {0, 2}), edge(3, 1, {1, 2})};
    return {face(0, 2, 3, {0, 1, 2, 3, 4, 5}), edge(1, 2, {0, 1, 3}), edge(2, 2, {0, 2, 5}), edge(3, 2, {1, 2, 4})};
}

std::vector<ElementFace> quad_faces(bool cubic) {
    if (!cubic)
        return {face(0, 2, 4, {0, 1, 2, 3, 4, 5, 6, 7}), edge(1, 2, {0, 1, 4}), edge(2, 2, {1, 2, 5}),
                edge(3, 2, {2, 3, 6}), edge(4, 2, {0, 3, 7})};
    return {face(0, 3, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), edge(1, 3, {0, 1, 4, 5}), edge(2, 3, {1, 2, 6, 7}),
            edge(3, 3, {2, 3, 8, 9}), edge(4, 3, {0, 3, 10, 11})};
}

std::map<int, std::vector<ElementFace>> build_faces() {
    std::map<int, std::vector<ElementFace>> t;
    t[1] = {face(0, 1, 4, {0, 1, 5, 4}), face(1, 1, 4, {4, 5, 6, 7}), face(2, 1, 4, {2, 6, 5, 1}),
            face(3, 1, 4, {0, 3, 2, 1}), face(4, 1, 4, {0, 4, 7, 3}), face(5, 1, 4, {7, 6, 2, 3}),
            edge(6, 1, {0, 1}),          edge(7, 1, {0, 3}),          edge(8, 1, {1, 2}),
            edge(9, 1, {0, 4}),          edge(10, 1, {2, 3}),         edge(11, 1, {1, 5}),
            edge(12, 1, {2, 6}),         edge(13, 1, {4, 5}),         edge(14, 1, {3, 7}),
            edge(15, 1, {4, 7}),         edge(16, 1, {5, 6}),         edge(17, 1, {6, 7})};
    t[10] = {face(0, 2, 4, {0, 4, 5, 1, 16, 12, 17, 8}),
             face(1, 2, 4, {4, 7, 6, 5, 15, 14, 13, 12}),
             face(2, 2, 4, {2, 1, 5, 6, 9, 17, 13, 18}),
             face(3, 2, 4, {0, 1, 2, 3, 8, 9, 10, 11}),
             face(4, 2, 4, {0, 3, 7, 4, 11, 19, 15, 16}),
             face(5, 2, 4, {7, 3, 2, 6, 19, 10, 18, 14}),
             edge(6, 2, {0, 1, 8}),
             edge(7, 2, {0, 3, 11}),
             edge(8, 2, {1, 2, 9}),
             edge(9, 2, {0, 4, 16}),
             edge(10, 2, {2, 3, 10}),
             edge(11, 2, {1, 5, 17}),
             edge(12, 2, {2, 6, 18}),
             edge(13, 2, {4, 5, 12}),
             edge(14, 2, {3, 7, 19}),
             edge(15, 2, {4, 7, 15}),
             edge(16, 2, {5, 6, 13}),
             edge(17, 2, {6, 7, 14})};
    t[17] = {face(0, 1, 3, {0, 2, 1}), face(1, 1, 3, {0, 1, 3}), face(2, 1, 3, {1, 2, 3}), face(3, 1, 3, {0, 3, 2}),
             edge(4, 1, {0, 1}),       edge(5, 1, {0, 2}),       edge(6, 1, {0, 3}),       edge(7, 1, {1, 2}),
             edge(8, 1, {1, 3}),       edge(9, 1, {2, 3})};
    t[16] = {face(0, 2, 3, {0, 2, 1, 6, 5, 4}),
             face(1, 2, 3, {0, 1, 3, 4, 7, 9}),
             face(2, 2, 3, {1, 2, 3, 5, 8, 7}),
             face(3, 2, 3, {0, 3, 2, 9, 8, 6}),
             edge(4, 2, {0, 1, 4}),
             edge(5, 2, {0, 2, 6}),
             edge(6, 2, {0, 3, 9}),
             edge(7, 2, {1, 2, 5}),
             edge(8, 2, {1, 3, 7}),
             edge(9, 2, {2, 3, 8})};
    t[6] = triangle_faces(false);
    for (int type : {3, 14, 15, 18, 24}) t[type] = triangle_faces(true);
    for (int type : {7, 8, 20, 23}) t[type] = quad_faces(false);
    for (int type : {11, 12}) t[type] = quad_faces(true);
    t[19] = {face(0, 3, 4, {0, 3, 12, 15, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}), edge(1, 3, {0, 12, 4, 8}),
             edge(2, 3, {0, 3, 1, 2}), edge(3, 3, {12, 15, 13, 14}), edge(4, 3, {3, 15, 7, 11})};
    t[21] = {face(0, 2, 4, {0, 1, 2, 3, 4, 5, 6, 7}),
             face(1, 2, 4, {0, 1, 8, 9, 4, 12}),
             face(2, 2, 4, {0, 3, 8, 11, 7, 15}),
             face(3, 2, 4, {1, 2, 9, 10, 5, 13}),
             face(4, 2, 4, {2, 3, 10, 11, 6, 14}),
             face(5, 2, 4, {8, 9, 10, 11, 12, 13, 14, 15}),
             edge(6, 2, {0, 1, 4}),
             edge(7, 2, {0, 3, 7}),
             edge(8, 2, {1, 2, 5}),
             edge(9, 2, {2, 3, 6}),
             edge(10, 1, {0, 8}),
             edge(11, 1, {1, 9}),
             edge(12, 1, {2, 10}),
             edge(13, 1, {3, 11}),
             edge(14, 2, {8, 9, 12}),
             edge(15, 2, {8, 11, 15}),
             edge(16, 2, {9, 10, 13}),
             edge(17, 2, {10, 11, 14})};
    t[22] = {face(0, 2, 3, {0, 1, 2, 3, 4, 5}),
             face(1, 2, 4, {0, 1, 6, 7, 3, 9}),
             face(2, 2, 4, {1, 2, 7, 8, 4, 10}),
             face(3, 2, 4, {0, 2, 6, 8, 5, 11}),
             face(4, 2, 3, {6, 7, 8, 9, 10, 11}),
             edge(5, 2, {0, 1, 3}),
             edge(6, 2, {0, 2, 5}),
             edge(7, 2, {1, 2, 4}),
             edge(8, 1, {0, 6}),
             edge(9, 1, {1, 7}),
             edge(10, 1, {2, 8}),
             edge(11, 2, {6, 7, 9}),
             edge(12, 2, {6, 8, 11}),
             edge(13, 2, {7, 8, 10})};
    return t;
}

}  // namespace

const std::vector<ElementFace>& element_faces(int type) {
    static const std::map<int, std::vector<ElementFace>> table = build_faces();
    static const std::vector<ElementFace> none;
    const auto found = table.find(type);
    return found == table.end() ? none : found->second;
}

SurfaceRowLayout surface_row_layout(int type) {
    // Solids carry a pressure and two tangential values on a face, plane elements
    // a pressure and one tangential value on an edge, shells and plates a pressure.
    switch (type) {
    case 1:
    case 10: return {3, static_cast<int>(element_faces(type)[0].nodes.size()), false};
    case 7:
    case 8:
    case 14:
    case 15:
    case 11:
    case 12: return {2, static_cast<int>(element_faces(type)[1].nodes.size()), false};
    case 16:
    case 17:
    case 21:
    case 22:
    case 23:
    case 24: return {1, static_cast<int>(element_faces(type)[0].nodes.size()), false};
    case 18:
    case 19:
    case 20: return {1, element_node_count(type), true};
    default: return {};
    }
}
