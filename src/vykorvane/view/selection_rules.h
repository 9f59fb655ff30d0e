// The rules of the selection popup on the model arrays, without GTK: element marks
// derived from the selected nodes (rules A, B, C), the node selection grown from the
// marked elements, label ranges turned into selections, and which items the popup
// offers for a model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SurfaceFace;

// The selection channels and the elements they are read over (element e at index e,
// connectivity from 1; node and element bytes of number k at k - 1).
struct SelectionModel {
    const std::int32_t* element_types = nullptr;
    const std::int32_t* connectivity_start = nullptr;
    const std::int32_t* connectivity = nullptr;
    std::int32_t element_count = 0;
    std::int32_t alt_element_count = 0;  // the element count of the other set (marks cleared by rule A)
    std::int32_t node_count = 0;
    bool mid_side_nodes = false;  // NODEPICK
    unsigned char* node_picked = nullptr;
    unsigned char* element_selected = nullptr;
};

// Rule A (or): clears the marks, then marks every element with at least one selected
// pick node. Rule B (and): marks an element whose pick nodes are all selected and
// unmarks the others; types without pick nodes keep their mark. Rule C (surface): as
// B, but a tetrahedron (16, 17) is marked with exactly 3 selected pick nodes (6 with
// NODEPICK), a hexahedron (1, 10) with at least 4 (8 with NODEPICK).
void mark_elements_by_rule_a(SelectionModel& m);
void mark_elements_by_rule_b(SelectionModel& m);
void mark_elements_by_rule_c(SelectionModel& m);

// Selects the pick nodes of every marked element (with NODEPICK 0 a type 21 element
// gives its nodes 1-12, a type 22 its nodes 1-9, a type 19 none).
void grow_nodes_by_rule_a(SelectionModel& m);

// The surface part of node growing by rule B: for every marked solid element, the
// outer faces of its owner (the element itself, or in the surface view the owner of
// its face record, element e at record e - 1) that have a selected corner get all
// their corners selected; one pass in element and face order, so a face selected on
// the way counts for the faces after it.
void grow_nodes_over_surface_faces(SelectionModel& m, const SurfaceFace* faces, const std::int32_t* face_owners,
                                   std::int32_t face_count, bool surface_view);

// Clears the channel of `count` entries and selects the numbers first..last that lie
// within 1..count.
void select_number_range(unsigned char* bytes, std::int32_t count, std::int32_t first, std::int32_t last);

// The items the popup shows, by their English labels, for a model whose element 1 has
// `first_type` (0 without elements), in or out of the surface view, with or without an
// element rule having run. Separators are "-".
std::vector<std::string> selection_popup_items(int first_type, bool surface_view, bool element_selection_active,
                                               bool german);
