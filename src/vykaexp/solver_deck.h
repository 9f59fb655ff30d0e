// The CalculiX deck of a solver run: the model as the export readers hold it, with
// the materials and section values of the project given per element, every element
// type that CalculiX can express, and either a linear static step or a frequency
// step, with the printed output that the solver programs convert into result files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vykaexp/export_model.h"

namespace vykaexp {

// Linear elastic, isotropic material of one assignment row.
struct DeckMaterial {
    double young = 0.0;
    double poisson = 0.0;
    double density = 0.0;  // 0: no mass (refused by a frequency step and by gravity)
};

// A section: a material and, for trusses and plane elements, the section value
// (cross-section area of a truss, thickness of a plane element).
struct DeckSection {
    int32_t material = 0;       // index into the materials
    double value = 0.0;         // 0 for solids
};

enum class DeckAnalysis { linear_static, frequency };

struct SolverDeckOptions {
    DeckAnalysis analysis = DeckAnalysis::linear_static;
    int32_t eigen_count = 0;                 // frequency step: eigenvalues wanted
    std::string equation_solver = "SPOOLES"; // SOLVER= of the static step
    int32_t integration_order = 2;           // NINTO: chooses C3D20 or C3D20R
    bool gravity_on = false;                 // gravity of the load case (needs densities)
    double gravity[3] = {0.0, 0.0, 0.0};
    std::vector<DeckMaterial> materials;
    std::vector<DeckSection> sections;
    std::vector<int32_t> element_section;    // per element from entry 1: index into sections
};

// The CalculiX element of a structure-file element type under the integration
// order; nullptr when CalculiX has no element for the type.
const char* calculix_element_type(int32_t type, int32_t integration_order);

// True for the types whose section carries a value: trusses (area) and plane
// elements (thickness).
bool element_needs_section_value(int32_t type);

// Node count written for the element of a type (the structure file's count).
int calculix_node_count(int32_t type);

// Corner nodes of the type (the first ones of its node list): stresses at element
// corners are given for these.
int element_corner_count(int32_t type);

// Writes the deck (0 or deck_element_type, with the failing element's type in
// bad_type). The node order of each element follows CalculiX; a plane element whose
// nodes run clockwise is written the other way round.
int write_solver_deck(std::FILE* out, const ExportModel& model, const SolverDeckOptions& options,
                      int32_t& bad_type);

// Writes the deck to path through path.tmp, so that a failed write leaves no half
// deck (0, deck_not_created or deck_element_type).
int write_solver_deck_file(const std::string& path, const ExportModel& model,
                           const SolverDeckOptions& options, int32_t& bad_type);

}  // namespace vykaexp
