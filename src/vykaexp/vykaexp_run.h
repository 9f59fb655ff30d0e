// The export converter as one call: read the model files of a folder, turn the
// surface loads into nodal forces, check the element types and write the deck.
#pragma once

#include <string>

#include "deck/deck_writer.h"
#include "deck/export_console.h"
#include "deck/export_model.h"

namespace vykaexp {

// Exit codes of the converter.
enum ExitCode : int {
    exit_ok = 0,
    exit_argument_count = 1,  // no argument, or more than one (shares 1 with exit_memory)
    exit_memory = 1,          // "vyk.dyn" unusable or memory
    exit_structure = 2,       // "vyki1.txt"
    exit_constraints = 3,     // "vyki2.txt"
    exit_surface_loads = 4,   // "vyki5.txt"
    exit_element_type = 5,    // an element type the deck cannot express
    exit_export = 6,          // the deck cannot be written, or no style 1 or 2
    exit_conversion = 8,      // surface loads to nodal forces
    exit_material = 9,        // an element without a usable material
    exit_usage = 10,          // one argument, but neither "1" nor "2"
};

// What an exit code means, in German (language 1) or English; nullptr for 0 and for a
// code the converter does not return.
const char* exit_code_meaning(int code, int language);

// Reads "vyk.dyn", "vyki1.txt", the first load case of "vyki2.txt" and
// "vyki5.txt" of the folder and adds the surface loads to the nodal forces; the
// model keeps the structure file's node order. Returns exit_ok or the exit code
// of the failing step (1, 2, 3, 4 or 8). Every element gets its material from
// "vykmat.txt" and its material files, or else from its group line; an element
// without one leaves model.material_problem, for which the program exits with 9.
int load_export_model(const std::string& folder, ExportModel& model, const ExportConsole& console);

// The whole program on the files of a folder: argument handling, the steps, the
// result line and the code table on the console. Returns the exit code; a call with
// other than one argument prints one line and returns exit_argument_count, one whose
// argument is neither "1" nor "2" returns exit_usage.
int vykaexp_main(int argc, const char* const* argv, const std::string& folder, const ExportConsole& console);

}  // namespace vykaexp
