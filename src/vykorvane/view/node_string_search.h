// The string-of-nodes search of the selection popup: it connects the two selected
// nodes by a chain along the free edges of a shell or plane mesh, or along the sharp
// edges of a solid mesh's surface, taking one branch at each crossing; a change request
// moves to the next combination of branches, the last crossing changing fastest.
#pragma once

#include "vykorvane/view/selection_rules.h"
#include "vykorvane/view/surface_model.h"

#include <cstdint>
#include <functional>

constexpr int node_string_max_candidates = 10;
constexpr int node_string_max_crossings = 10;
constexpr int node_string_max_faces = 30;
constexpr int node_string_max_steps = 10000;

struct NodeStringState {
    std::int32_t start = 0, end = 0, previous = 0, current = 0, crossing_count = 0;
    std::int32_t crossing_nodes[node_string_max_crossings] = {};
    std::int32_t branch_taken[node_string_max_crossings] = {};
    std::int32_t branch_count[node_string_max_crossings] = {};
    std::int32_t branches[node_string_max_crossings][node_string_max_candidates] = {};
    std::int32_t change_requests = 0;
    std::int32_t face_count = 0;
};

// A face met at the current node: up to four nodes (0 empty) and its unit normal.
struct NodeStringFace {
    std::int32_t nodes[4] = {};
    double normal[3] = {};
};

// What the search works on besides the selection channels: the node coordinates (node
// n at index n), the marks of the traced chain, and for solids the surface faces with
// their owners.
struct NodeStringModel {
    SelectionModel selection;
    const double* x = nullptr;
    const double* y = nullptr;
    const double* z = nullptr;
    unsigned char* node_marks = nullptr;
    const SurfaceFace* surface_faces = nullptr;         // face records from 0
    const std::int32_t* surface_face_owners = nullptr;  // owner solid of face record f
    std::int32_t surface_face_count = 0;
    bool surface_view = false;
    // A status line in both languages.
    std::function<void(const char* german, const char* english)> status;
};

// Adds a face record to the table of `count` records; false (nothing written) when the
// table is full.
bool add_node_string_face(NodeStringFace (&faces)[node_string_max_faces], int& count, const NodeStringFace& face);

// "String of nodes: Start": zeroes the state and traces. "Change": selects the start
// and end of the last search again, counts a change request and traces. Each returns 1
// when more than two nodes were selected, else 0.
int node_string_start(NodeStringModel& m, NodeStringState& s);
int node_string_change(NodeStringModel& m, NodeStringState& s);
