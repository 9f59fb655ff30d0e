// The commands of the rod and beam creation and of the element-parameter page on the
// running program. Each takes what the panel's entries hold, runs the rule of
// structure_creation.h or element_parameters.h, and keeps what the rest of the
// program reads in step with it: the model arrays the view draws, the node
// selection bytes, the view codes and the project's files. None shows anything: the
// panels say the outcome and redraw.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vykorvane/structure/element_parameters.h"
#include "vykorvane/structure/structure_creation.h"

// 1 while a creation panel stands in the tool-panel place.
extern int g_creation_panel_open;

// --- the creation ---

// Reloads the project's structure and takes it into the tables (a structure of
// another element type is refused with its status text). Without a structure file
// the tables start afresh but keep the type chosen last. When taken, the node
// editing starts as start_node_editing does.
CreationOutcome begin_creation();

// The created nodes become the pick targets, the selection is cleared and the model
// is drawn anew in the picking display.
void start_node_editing();

// Back from the element panel to the node panel: the status text of a model holding
// another element type than a creation takes, else "" and the node editing starts.
std::string return_to_node_editing();

// The selection is cleared and the tables mirrored into the model arrays for the
// element panel, drawn in the picking display.
void start_element_editing();

// The nodes stop being pick targets (the panel went).
void stop_node_picking();

// The node commands. Each mirrors the tables into the model arrays when done and
// leaves the picking display with a new extent. Edit and delete work on the highest
// selected created node; `node` is the node edited (0 when none was selected).
struct CreatedNodeChange {
    CreationOutcome outcome;
    std::int32_t node = 0;
};
CreationOutcome add_created_node(const std::string& x, const std::string& y, const std::string& z);
CreatedNodeChange edit_created_node(const std::string& x, const std::string& y, const std::string& z);
CreationOutcome delete_created_node();

// The highest selected created node (0 when none); one selected leaves the picking display.
std::int32_t select_created_node();

// Clears the node selection and leaves the picking display.
void clear_created_node_choice();

// Selects `node` alone (a row of the node table); false when there is no such node.
bool pick_created_node(std::int32_t node);

// The element commands with the entry of the type list `choice`. Each clears the node
// selection after it is done, with the tables mirrored and the picking display.
CreationOutcome add_created_element(int choice, const std::string& node1, const std::string& node2);
CreationOutcome edit_created_element(int choice, const std::string& node1, const std::string& node2);
CreationOutcome delete_created_element();

// The element panel's node choice: keeps the type chosen and returns the first two
// selected created nodes; with two of them, the picking display.
std::vector<std::int32_t> take_selected_end_nodes(int choice);

// Keeps the type chosen, clears the node selection and leaves the picking display.
void clear_created_element_choice(int choice);

// Chooses element `number` (a row of the element table): its end nodes selected and
// its type the type chosen. False when there is no such element.
bool pick_created_element(std::int32_t number);

// Writes the tables as the project's structure file. On success the creation ends,
// the structure file is loaded as the model and drawn shaded; "" is returned. A file
// that cannot be written leaves everything as it was and returns why.
std::string save_created_structure();

// Drops the tables and empties the model arrays; the model is drawn shaded.
void drop_created_structure();

// A creation that ends without saving (its project closes): the tables empty, the
// type chosen kept, the nodes no pick targets any more.
void end_creation_tables();

// Takes the loaded model into the creation tables again: 0 taken, 1 refused (a
// wrong element type or an unreadable structure). No control calls it.
int reload_creation_tables();

// The model is drawn shaded again (a creation broken off).
void show_structure_shaded();

// --- the element parameters ---

// False when no element of the drawn set needs parameters.
bool element_parameters_needed();

// Drops an edit copy left behind and returns the rows of the project's file (a
// broken file gives its error text in `error` and no rows).
std::vector<ElementParameterRange> start_element_parameter_editing(std::string* error);

// Drops the unsaved changes: the page closes.
void end_element_parameter_editing();

// The range of the from and to entries (or of all elements) with the type of its
// first element and the values that type needs. The mixture found is kept for the
// other pages.
struct ElementParameterRangeChoice {
    ElementRangeCheck check;
    std::int32_t type = 0;
    NeededValues needed;
};
ElementParameterRangeChoice choose_element_parameter_range(const std::string& from, const std::string& to,
                                                           bool all_elements);

// Adds a row for the range with the values its type needs (the texts of the seven
// entries in file order). A refused range or value gives its message (an empty
// range entry none).
using ElementParameterTexts = std::array<std::string, element_parameter_value_count>;
ElementParameterChange add_element_parameter_row(const std::string& from, const std::string& to, bool all_elements,
                                                 const ElementParameterTexts& values);

// Removes the rows of exactly the range from..to.
ElementParameterChange delete_element_parameter_rows(std::int32_t from, std::int32_t to);

// Writes the changes into the project's file and the working copy.
ElementParameterChange save_element_parameter_rows();
