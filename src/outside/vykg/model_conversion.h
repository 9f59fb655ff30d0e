// Turns a NASTRAN or COSMOS model into the program's files for one kind of
// elements: the structure file (nodes renumbered from 1 in the order of their
// foreign numbers, elements in the order of theirs), the constraints and
// surface-load files in the single-block layout, the solver parameters, and the
// lines of the converter's log.
#pragma once

#include "formats/constraints_file.h"
#include "formats/solver_parameters_file.h"
#include "formats/structure_file.h"
#include "formats/surface_loads_file.h"
#include "vykg/foreign_model.h"

#include <string>

namespace vykg {

// The five kinds the import dialog offers, with their option words.
enum class Kind { tetra, plane_stress, plate, torus, shell };

// The kind of an option word ("-tetra", "-schei", "-plate", "-torus", "-shell");
// false for any other word.
bool kind_from_option(const std::string& option, Kind& kind);

// The log line that counts the kind's elements, German and English on lines of
// their own so that either language's word finds its count: "120 Tetraeder
// entdeckt\n120 tetrahed. detected\n". Shells also say "Elemente erledigt" /
// "elements done".
std::string element_count_lines(Kind kind, long count);

// The solids of the "-tetra" kind as the file gave them: tetrahedra and hexahedra
// taken as they are, wedges (CPENTA of 6 or 15 nodes) split into tetrahedra.
struct SolidCounts {
    long tetrahedra = 0;
    long hexahedra = 0;
    long wedges = 0;
    long wedge_tetrahedra = 0;  // the tetrahedra the wedges became
};

// Their log lines, each shape by its name, German and English on lines of their own:
// "4 Tetraeder entdeckt\n4 tetrahed. detected\n", then for hexahedra "2 Hexaeder
// entdeckt\n2 hexahedra detected\n", for wedges "3 Keile in 9 Tetraeder geteilt\n3
// wedges split into 9 tetrahedra\n" (the lines of a shape that is absent are left out,
// the tetrahedra's never).
std::string solid_count_lines(const SolidCounts& counts);

struct Conversion {
    bool ok = false;         // the files below are complete and hold at least one element
    long element_count = 0;  // elements of the kind written
    StructureFile structure;
    Constraints constraints;
    SurfaceLoads surface_loads;
    SolverParameters parameters;
    std::string log;  // every line ends with a line break; failures start with "###"

    // A large model handed over whose elements all have one type may keep them in
    // short: element e (from 0) is then number e + 1, of type `same_type`, its nodes
    // at e * same_node_count in structure.connectivity, and the structure's element
    // numbers, types and starts stay empty (a million elements need not hold them).
    // 0 while the structure holds them all. The accessors below read either way.
    int same_type = 0;
    int same_node_count = 0;
    std::size_t element_total() const {
        return same_type != 0 ? structure.connectivity.size() / static_cast<std::size_t>(same_node_count)
                              : structure.element_total();
    }
    std::int32_t element_number(std::size_t e) const {
        return same_type != 0 ? static_cast<std::int32_t>(e + 1) : structure.element_number[e];
    }
    int element_type(std::size_t e) const { return same_type != 0 ? same_type : structure.element_type[e]; }
    std::size_t element_start(std::size_t e) const {
        return same_type != 0 ? e * static_cast<std::size_t>(same_node_count)
                              : static_cast<std::size_t>(structure.element_start[e]);
    }
};

// `format` names the file's format in the log ("NASTRAN", "COSMOS").
Conversion convert_model(const ForeignModel& model, Kind kind, const std::string& format);
// The same for a model whose element nodes and coordinates are not used afterwards:
// the structure may take over those arrays instead of copying them, so that a large
// model is not held twice; the model may be left without them.
Conversion convert_model(ForeignModel&& model, Kind kind, const std::string& format);

// Writes "vyki1.txt", "vyki2.txt", "vyki3.txt" and "vyki5.txt" into the folder as one
// set: false when one cannot be written, with its name in `failed` and why in
// `error` (an errno); the files that stood there are then all as they were.
bool write_conversion(const std::string& folder, const Conversion& conversion, std::string& failed, int& error);
inline bool write_conversion(const std::string& folder, const Conversion& conversion) {
    std::string failed;
    int error = 0;
    return write_conversion(folder, conversion, failed, error);
}

}  // namespace vykg
