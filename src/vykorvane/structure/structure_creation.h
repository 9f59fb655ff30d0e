// The rod and beam creation without the toolkit: the node and element tables under
// work, the rules of every node and element operation, the mirror of the tables into
// the model arrays the view draws, and the structure file a creation is saved as.
//
// Nodes are numbered 1, 2, 3 ... in table order and elements likewise; a coordinate
// is kept as the word the user typed (a whole number such as "-.5" or "1e3"), an
// element's end nodes as numbers of existing nodes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/structure_file.h"

struct CreationNode {
    std::string x, y, z;
};

struct CreationElement {
    std::int32_t type = 0;
    std::int32_t node1 = 0;
    std::int32_t node2 = 0;
};

struct StructureCreation {
    std::vector<CreationNode> nodes;        // node n at n - 1
    std::vector<CreationElement> elements;  // element e at e - 1
    bool active = false;                    // the tables hold a structure under work
    int type_choice = 0;                    // entry of the element-type list, 0 "--"
    std::int32_t selected_element = 0;      // element of the row chosen last, 0 none
};

// The creation of the running program.
StructureCreation& structure_creation();

// Two-node types a creation takes: 2 beam in space, 4 truss in space, 5 shaft,
// 9 truss in the plane, 13 beam in the plane.
bool creation_type(std::int32_t type);

// Element type of an entry of the type list (1 to 5), 0 for "--" or another entry;
// and the entry of a type (an unknown type gives 0).
std::int32_t type_of_choice(int choice);
int choice_of_type(std::int32_t type);

// The room the tables and the model arrays have (the limits they were allocated with).
struct CreationLimits {
    long rows = 0;          // MAXSTRUGEOELE
    long nodes = 0;         // MAXK
    long elements = 0;      // MAXE
    long connectivity = 0;  // MAXKOI
};

// The result of an operation: done, or refused with the status text; `overflow`
// names the limit code of the memory-overflow report when a count would not fit.
struct CreationOutcome {
    bool done = false;
    std::string message;
    unsigned overflow = 0;
};

// The model arrays the view draws (indexed from 1, connectivity from 1).
struct CreationModel {
    double* x = nullptr;
    double* y = nullptr;
    double* z = nullptr;
    std::int32_t* element_types = nullptr;
    std::int32_t* connectivity_start = nullptr;
    std::int32_t* connectivity = nullptr;
    std::int32_t* node_count = nullptr;
    std::int32_t* element_count = nullptr;
    std::int32_t dimension = 3;
};

// The status text of a model that holds another element type than a creation
// takes ("" when it may be taken).
std::string creation_type_message(const CreationModel& model);

// Takes the loaded model into the tables: coordinates in shortest round-trip form
// (a plane model's z is "0"), elements with their type and end nodes. Refused with a
// status text for another element type, with an overflow code for too many rows.
CreationOutcome load_creation(const CreationModel& model, const CreationLimits& limits, StructureCreation& creation);

// Copies the tables into the model arrays: node and element counts, coordinates,
// types and connectivity. Overflow code when the tables do not fit the arrays.
CreationOutcome mirror_creation(const StructureCreation& creation, const CreationLimits& limits,
                                const CreationModel& model);

// --- entry checks ---

// The message for a coordinate entry ("" when it passes). The first word must begin
// with a digit, "-" or "+" and be a finite number as a whole, without a comma, of at
// most 31 characters. `axis` is 'x', 'y' or 'z'.
std::string coordinate_message(const std::string& text, char axis);

// The message for an end-node entry ("" when it passes): a whole number from 1 to
// the node count. `which` is 1 or 2; `edit` chooses the edit's spelling.
std::string end_node_message(const std::string& text, int which, std::int32_t node_count, bool edit);

// --- node operations ---

// Appends node N = count + 1 from the three entries (a blank entry is refused).
CreationOutcome add_node(StructureCreation& creation, const CreationLimits& limits, const std::string& x,
                         const std::string& y, const std::string& z);

// Changes the coordinates of `node`; a blank entry keeps that coordinate.
CreationOutcome edit_node(StructureCreation& creation, std::int32_t node, const std::string& x, const std::string& y,
                          const std::string& z);

// Deletes `node` with every element that uses it; later nodes and elements move
// down one number, node numbers above it in the remaining elements go down by 1.
CreationOutcome delete_node(StructureCreation& creation, std::int32_t node);

// The highest selected created node (selection byte of node n at n - 1), 0 when none.
std::int32_t highest_selected_node(const unsigned char* picked, std::size_t node_count);

// --- element operations ---

// Appends an element of the chosen type between the two entries' nodes. The choice
// "--" refuses without a message (done false, message empty).
CreationOutcome add_element(StructureCreation& creation, const CreationLimits& limits, int choice,
                            const std::string& node1, const std::string& node2);

// Replaces type and nodes of the selected element.
CreationOutcome edit_element(StructureCreation& creation, int choice, const std::string& node1,
                             const std::string& node2);

// Deletes the selected element; the later ones move up. The selection goes back to 0.
CreationOutcome delete_element(StructureCreation& creation);

// --- saving ---

// The structure file of a creation: the first element's type chooses dimension,
// degrees of freedom per node and the beam flag; no material sets. A plane model's
// node lines carry z too.
StructureFile creation_structure_file(const StructureCreation& creation);

// Writes the file at `path` through a temporary file: false (the file as it was)
// when it cannot be written.
bool write_creation_structure_file(const std::string& path, const StructureCreation& creation);

// The text write_creation_structure_file writes.
std::string creation_structure_text(const StructureCreation& creation);
