// The exchange deck "vyk.inp" in ABAQUS or CalculiX keyword style: nodes, solid
// elements, one section and material per material-set line, prescribed
// displacements and nodal forces in one static step.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "deck/export_console.h"
#include "deck/export_model.h"

namespace vykaexp {

enum class DeckStyle { abaqus = 1, calculix = 2 };

// CalculiX reads only the first 20 characters of a field and drops the rest
// without a word; every number of a deck is written to fit them.
constexpr std::size_t deck_field_width = 20;

// The text of a number in a deck: the shortest that reads back to the same double
// within deck_field_width characters.
std::string deck_number(double value);

// Results of the writers.
enum DeckCode : int {
    deck_ok = 0,
    deck_not_created = 1,   // the file cannot be created or written
    deck_element_type = 2,  // an element type without a keyword, or no element (ABAQUS)
    deck_no_material = 3,   // an element without a material (model.material_problem)
};

// Node order of the deck's element of a type: position k of the written line takes
// the node at position order[k] (1-based) of the structure file's element.
// nullptr for a type without a keyword; count receives the node count.
const int* deck_node_order(int32_t type, int& count);

// The same for every type the deck can take in CalculiX's order (solids, plane
// elements, plates); empty for the others.
std::vector<int> deck_positions(int32_t type);

// The integration order element e is written with: the solver's order of the project
// (model.solver_integration_order) when the folder gave one, else the order of the
// first group line that holds the element, else 0.
int32_t deck_integration_order(const ExportModel& model, int32_t e);

// The element type of the deck for element e: the CalculiX element that the window's
// solver computes it with under that integration order (calculix_element_type: C3D8I
// for the 8-node hexahedron, C3D20R or C3D20 for the 20-node one); ABAQUS knows the
// same elements. nullptr for a type the deck cannot take.
const char* deck_element_name(const ExportModel& model, int32_t e);

// 0 when every element is of type 1, 10, 16 or 17; else 1.
int check_export_element_types(const ExportModel& model);

// Writes the deck to an open stream (0 or deck_element_type). The model keeps the
// node order of the structure file; the writer reorders each element line.
int write_export_deck(std::FILE* out, const ExportModel& model, DeckStyle style, const ExportConsole& console);

// Writes the deck to a file, replacing it only when the whole deck was written: a
// failed write leaves no half deck behind and the file that stood there as it was
// (0, deck_not_created, deck_element_type).
int write_export_deck_file(const std::string& path, const ExportModel& model, DeckStyle style,
                           const ExportConsole& console);

// "vyk.inp" in the folder, in ABAQUS and in CalculiX style.
int write_abaqus_input(const std::string& folder, const ExportModel& model, const ExportConsole& console);
int write_calculix_input(const std::string& folder, const ExportModel& model, const ExportConsole& console);

}  // namespace vykaexp
