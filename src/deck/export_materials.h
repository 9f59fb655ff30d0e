// The elastic material of every element of the exchange deck, taken from where the
// project keeps it: the rows of the material assignment "vykmat.txt" with their
// material files, and for elements that no row holds, the element group lines of
// "vyki1.txt". An element left without a Young's modulus is refused: a deck with
// "*ELASTIC 0, 0" would stop the solver, or worse, compute nonsense.
#pragma once

#include <string>

#include "deck/export_model.h"

namespace vykaexp {

// Fills model.materials and model.element_material: 0, or material_refused with
// model.material_problem, a "###" line that names the file or the element, its
// group and what is wrong; the writers refuse such a model.
int assign_export_materials(const std::string& folder, ExportModel& model);

}  // namespace vykaexp
