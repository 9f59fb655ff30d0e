// The steps of the road tests, which walk through the main window as a user does:
// clicks, menu items, typing into a panel's entries, choosing list entries, and the
// last text of the message status bar.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

// Clicks the button and lets its handlers run; a failure of the test when there is none.
void click(GtkWidget* button);
// Activates the menu item and lets its handlers run; a failure of the test when there is none.
void activate(GtkWidget* item);
// The last text pushed on the message status bar, or "" when none was pushed yet.
std::string last_status();
// True when `text` was pushed on the message status bar at some time.
bool pushed(const std::string& text);
// Types `texts` into the first entries of `root`, in reading order.
void type_into(GtkWidget* root, const std::vector<std::string>& texts);
// The texts of a text list, in order.
std::vector<std::string> list_entries(GtkWidget* combo);
// Chooses the entry `text` of a text list, as a click does; a failure of the test when
// the list has no such entry.
void choose_entry_text(GtkWidget* combo, const std::string& text);

// The steps of a frame of beams made in the open project, each through the program's
// own controls; a failure of the test where a step does not end as it should.

// Create: Rods/Beams: the nodes at `points` (x, y, z) in order, an element of the type
// at entry `type_entry` of the panel's type list between each node and the next, and
// the panel closed with "save".
void create_beam_chain(const std::vector<std::array<double, 3>>& points, int type_entry);
// Apply parameters of elements: elements 1 to `count`, whose type `type` the page names,
// get the section the cross-section calculator gives for its profile `profile` with the
// inputs `inputs` (index of the input, text); added, saved and the page closed.
void section_from_calculator(int count, int type, const std::string& profile,
                             const std::vector<std::pair<int, std::string>>& inputs);
// Select material: `name` of the material database for every element, saved and the
// page closed.
void assign_database_material(const std::string& name);
// One condition of the condition panel: its kind by the text of the kind list, the node
// and the value.
struct NodeCondition {
    int node;
    std::string kind;
    std::string value;
};
// Apply constraints of the preprocessor panel: each condition applied to its node (the
// node unselected after it), then saved.
void apply_node_conditions(const std::vector<NodeCondition>& conditions);
// A portal frame of one element per member made with the three steps above: nodes 1
// to 4 from the foot (0, 0) up to (0, height), across to (width, height) and down to the
// foot (width, 0); the type at entry `type_entry` of the type list (type `type`); the
// calculator's circle of `diameter`; steel S235JR of the database.
void make_portal_frame(double width, double height, int type_entry, int type, double diameter);
// The measured value a worked example prints: the second field of its kept figure line
// in docs/figures ("name | measured | reference | ..."); "" when the line has no such field.
std::string printed_figure(const std::string& name);
// The nodes picked in the view, by number.
std::vector<int> picked_nodes();
// Ends a road test's window: closes its pages and panels, the project and the main
// window, and forgets the programs set for its runs and imports, so that the next test
// starts from nothing.
void close_road_window();
