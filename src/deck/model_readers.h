// Readers of the export converter: the limits of "vyk.dyn", the structure file
// "vyki1.txt", and the first load case of the constraints file "vyki2.txt" and of
// the surface-load file "vyki5.txt". Each returns 0 or a step code; the program
// turns a step code into its exit code.
#pragma once

#include <string>

#include "deck/export_console.h"
#include "deck/export_model.h"

namespace vykaexp {

// Step codes. A converter's user sees only the exit code of the failing step; the
// step codes tell a caller or a test which check failed.
enum ReadCode : int {
    read_ok = 0,
    dyn_missing = 3010,   // "vyk.dyn" cannot be opened
    dyn_unusable = 3020,  // no "DYNAMIC START" line, or a limit not above 0
    out_of_memory = 3030,
    structure_missing = 3040,       // "vyki1.txt" cannot be opened
    constraints_unusable = 3050,    // "vyki2.txt" cannot be opened or holds a bad line
    surface_loads_unusable = 3060,  // "vyki5.txt" cannot be opened or holds a bad row
    bad_dimension = 3130,
    too_many_nodes = 3140,
    too_many_elements = 3150,
    too_many_dofs = 3160,
    too_many_material_sets = 3170,
    too_many_face_nodes = 3175,  // surface loads beyond MAXPR
    bad_coordinate_flag = 3180,
    bad_header_values = 3185,  // a header the window calls damaged (structure_header_fault)
    bad_node_line = 3190,      // a node line is missing, short or not finite
    bad_element_line = 3200,   // an element line is missing or short
    connectivity_full = 3210,  // connectivity beyond MAXKOI
    bad_element_node = 3220,   // an element names a node that does not exist
    bad_material_line = 3230,  // a material-set line is missing
    material_refused = 3240,   // an element without a usable material
};

// Reads the six limits of "vyk.dyn" in the folder and allocates the model's
// arrays from them (0, 3010, 3020 or 3030).
int read_export_dimensions(const std::string& folder, ExportModel& model, const ExportConsole& console);

// Only the limits, without allocating (0, 3010 or 3020).
int read_export_limits(const std::string& folder, ExportLimits& limits, const ExportConsole& console);

// Allocates every array of the model from its limits (0 or 3030).
int allocate_export_model(ExportModel& model, const ExportConsole& console);

// "vyki1.txt": header, nodes, elements, material sets; fills first_dof.
int load_export_structure(const std::string& folder, ExportModel& model);

// "vyki2.txt": the first block of forces and prescribed displacements, one condition
// per DOF as dof_conditions takes them (a force on a held DOF stays out).
int load_export_constraints(const std::string& folder, ExportModel& model);

// "vyki5.txt": the first block of surface loads.
int load_export_surface_loads(const std::string& folder, ExportModel& model, const ExportConsole& console);

// The integration order of the window's solver, read where its solver reads it:
// NINTO of "vyki3.txt", or of "vykmanage.txt" when the folder has no "vyki3.txt".
// Sets model.solver_integration_order and integration_order_file; a folder with
// neither, or an order below 0, leaves -1 and nullptr. False, with the file, line and
// reason in model.refused_input, when what it reads is refused as the solver refuses
// it: an empty or spoilt "vyki3.txt", a NINTO that is no whole number, an order above
// 0 that the solver page does not offer.
bool read_solver_integration_order(const std::string& folder, ExportModel& model);

}  // namespace vykaexp
