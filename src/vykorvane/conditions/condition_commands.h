// The condition panel's state and the two commands behind its buttons: Apply puts one
// condition on the selection (apply_conditions_to_structure), Save writes the tables of
// the chosen load case into the constraints and surface-load files
// (write_constraint_files). Both work on the whole model, also while only its outer
// surface is drawn.
#pragma once

#include "vykorvane/conditions/condition_application.h"
#include "formats/constraints_file.h"
#include "formats/surface_loads_file.h"

#include <cstdint>
#include <string>
#include <vector>

extern int g_bc_element_family;      // family of the kind list on show
extern int g_bc_kind;                // row of the kind list; the condition code after an Apply
extern int g_bc_operation;           // 0 add, 1 delete
extern int g_bc_force_distribution;  // 0 finite-element rules, 1 the same value for every node
extern int g_bc_purge;               // 0 nothing, 1 prescribed values, 2 forces, 3 pressures
extern double g_bc_value;
extern int g_bc_panel_open;  // 1 while the condition panel stands
extern int g_bc_pick_mode;   // 801 condition display, 802 node-selection display

// The faces the angle search collected, or the items the last Apply loaded.
extern std::vector<PickedFace> g_picked_faces;

// The whole model as the conditions see it (the alternate arrays while the surface set
// is drawn).
ConditionModel current_condition_model();

// Runs apply_condition with the g_bc_ values on the selection bytes and the condition
// records; a wrong face selection marks the element and says so on the status bar, a
// clamping with a value shows the hint 840, a purge of pressures sets IQFLAG to 0.
// Returns the ApplyResult.
int apply_conditions_to_structure();

// The blocks the tables make: every node with conditions in node order and degree of
// freedom order (slot 6 named 3 in a plane model), every loaded face slot of elements 1
// to element_count.
ConstraintBlock constraint_block_from_tables(const NodeConditionRecord* nodes, std::int32_t node_count,
                                             bool plane_model);
SurfaceLoadBlock surface_block_from_tables(const ConditionModel& model, const ElementFaceLoadRecord* elements);

// Puts the rows of a surface-load block back into the face slots they are written from
// (each row in its element's first free slot) and marks their nodes, so a case read from
// its file is written back as it was.
void store_surface_rows(const ConditionModel& model, const SurfaceLoadBlock& block, NodeConditionRecord* nodes,
                        ElementFaceLoadRecord* elements);

// What a save did.
struct ConditionFilesResult {
    bool constraints_written = false;
    bool surface_loads_written = false;
    bool surface_rows = false;  // the surface-load file as written holds a row in some load case
    std::string message;        // why a file was kept, in the current language; empty when both were written
    int write_error = 0;        // the errno of the write that failed (ENOSPC on a full disk)
};

// Puts `constraints` and `surface_loads` into the files of `project_dir` as load case
// `load_case` named `name` (simulation type 1: the case's blocks are replaced and every
// other block kept, the mass flag and gravity of the old header too; other types: the
// files become the one block). A file that cannot be read as the program writes it, or
// cannot be written, is kept as it was.
ConditionFilesResult write_condition_blocks(const std::string& project_dir, int simulation_type, long load_case,
                                            const std::string& name, ConstraintBlock constraints,
                                            SurfaceLoadBlock surface_loads, const ConditionModel& model);

// Save: the tables of the chosen load case into the project's files; IQFLAG 1 when the
// model carries face pressures, and the structure file's surface-load flag set to
// whether the surface-load file holds any row, so that no reader of the model passes
// over a pressure. A kept file is said on the status bar. Returns 0.
int write_constraint_files();
