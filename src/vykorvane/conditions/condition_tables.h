// The choice of a load case or combination, and the state of the condition records
// (NodeConditionRecord per node through g_node_condition_index, ElementFaceLoadRecord
// per element) that the display readers fill.
#pragma once

#include "vykorvane/model/project_state.h"

#include <cstdint>

// The chosen entry of the load-case list: a load case (simulation type 1), a load
// step (2) or an eigenfrequency (3), from 1; 0 when none is chosen.
extern std::int32_t g_selected_loadcase;
constexpr std::int32_t no_loadcase_chosen = 0;

// 1 while a load-case combination is chosen for display instead of a single case.
extern std::int32_t g_combination_display;
// The chosen combination, from 1, and how many "vykloadcase.txt" holds.
extern std::int32_t g_selected_combination;
constexpr std::int32_t no_combination_chosen = 0;
extern std::int32_t g_combination_count;

// g_condition_tables_state (with the project state) is condition_tables_reset (790)
// until the condition records are prepared for the current choice, 800 after.
constexpr int condition_tables_ready = 800;

// Unless the records are ready: zeroes the node condition records 0 to node_count
// and the face-load records 0 to element_count, maps node n to record n and element
// e to record e, and marks the records ready. Counts beyond their limits end the
// program through report_memory_overflow. Returns 0.
int init_condition_tables_whole_model(std::int32_t node_count, std::int32_t element_count);

// Every condition and load-case variable back to where a project starts: no case,
// combination or selection chosen, the data of the chosen case to be read again, the
// condition panel's choices at their defaults, no node temperatures. The state of the
// condition records (g_condition_tables_state) is left to the callers that zero them. The load-case count is
// LOADCASE of the open project's management file (simulation type 1), else 0, so the
// condition panel asks for a first case exactly when the project has none. Close,
// Open, New, Remove project data and a model import call it, so nothing of one
// project or model reaches the next.
void reset_condition_state();

// Shows or hides the condition symbols (g_constraints_shown 210 / 212), except over
// stresses and displacements (display modes 133, 134, 136, 137, 138), where nothing
// changes. Data not yet read for the current choice is marked stale so the next
// redraw reads it. Asks for a redraw. Returns 0.
int toggle_constraint_symbols();
