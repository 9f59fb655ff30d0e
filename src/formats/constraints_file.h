// The constraints file "vyki2.txt": nodal forces, moments and prescribed
// displacements and rotations, in blocks. A block is a header whose first field is
// its line count, then that many lines "node dof kind value". With load cases (the
// linear strength analysis) the header is "count case massflag gx gy gz name";
// otherwise it is a bare count. Readers ignore fields after the last one they need.
//
// The load-case combination file "vykloadcase.txt" is read here too: per
// combination a count line k, then k lines of one load-case number each.
#pragma once

#include "formats/format_error.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct ConstraintLine {
    long node = 0;
    int dof = 0;   // 1 to 6
    int kind = 0;  // 1 force or moment; any other a prescribed displacement or rotation
    double value = 0.0;

    bool operator==(const ConstraintLine& o) const {
        return node == o.node && dof == o.dof && kind == o.kind && value == o.value;
    }
};

struct ConstraintBlock {
    bool has_header = false;  // false: a bare count line
    long load_case = 1;
    int mass_flag = 0;
    double gravity[3] = {0.0, 0.0, 0.0};
    std::string name;  // empty when the header holds none
    std::vector<ConstraintLine> lines;
    // For an importer that keeps the spelling of its input ("25."): the text of
    // line k's value, written in place of lines[k].value where present and not
    // empty. Readers leave it empty; comparisons go by the values.
    std::vector<std::string> value_texts;

    bool operator==(const ConstraintBlock& o) const {
        return has_header == o.has_header && load_case == o.load_case && mass_flag == o.mass_flag &&
            gravity[0] == o.gravity[0] && gravity[1] == o.gravity[1] && gravity[2] == o.gravity[2] && name == o.name &&
            lines == o.lines;
    }
};

struct Constraints {
    std::vector<ConstraintBlock> blocks;
};

// What a block asks of each degree of freedom, all its lines on it taken together,
// as every program that computes or shows the block takes it. A prescribed
// displacement holds its DOF: a force on a held DOF moves nothing, the support
// carries it (as ABAQUS, CalculiX and ANSYS take a load on a held DOF), so it is
// left out of `lines` and listed in `held_loads`. Of two displacements of one DOF
// the first stays; of two forces the later replaces the earlier.
struct DofConditions {
    std::vector<ConstraintLine> lines;       // one per node and DOF, by node, then DOF
    std::vector<ConstraintLine> held_loads;  // the force on each held DOF that has one
};
DofConditions dof_conditions(const ConstraintBlock& block);

// Reads the file, or only its first `max_blocks` blocks when that is above 0. An
// empty file holds no blocks. A line is refused when it holds fewer than four
// numbers, its node is below 1 or its DOF outside 1 to 6, or its value is not finite;
// a header when its count is no number from 0, or when it holds more than the count
// and its case, mass flag and gravity are not numbers.
ReadResult<Constraints> read_constraints(const std::string& path, long max_blocks = 0);
// The same from an open stream at its current position; `name` names the file.
ReadResult<Constraints> read_constraints(FILE* file, const std::string& name, long max_blocks = 0);

// Refuses a file that holds fewer load-case blocks than `load_cases`, the LOADCASE of
// the project's management file: the cases beyond its end would pass for cases
// without conditions, and a file emptied by accident for a model without supports or
// loads. Fewer cases than blocks is no damage (an imported file names no count), nor
// is an empty file of a project without load cases. The error names the line where
// the file ends (line 1 of an empty one).
std::optional<FormatError> missing_load_cases(const std::string& path, const Constraints& constraints, long load_cases);

// The header of load case `load_case` without lines, mass flag 0 and no gravity: what
// a model without constraints holds.
ConstraintBlock empty_load_case(long load_case, const std::string& name);

// One constraint line as the program writes it: "node dof kind value\n", the value
// with six decimals when those give back exactly the value, else in shortest
// round-trip form (a small prescribed displacement never becomes 0.000000).
std::string constraint_line_text(const ConstraintLine& line);
// "count case massflag gx gy gz name\n" (the gravity in shortest round-trip form,
// the name left out when empty) or "count\n".
std::string constraint_header_text(const ConstraintBlock& block);

// The layouts stored files hold, which differ only in spacing and line breaks; the
// values are the same in all (six decimals when exact, else shortest round-trip
// form, or the block's value text of the line). The program ends every line. The ABAQUS import
// right-aligns node, DOF and kind in eight columns each ("%8ld %8d %8d value\n").
// The ANSYS conversion puts the line break in front of every line but the first
// instead of behind it, so its file ends without one.
enum class ConstraintsLayout { program, abaqus_import, ansys_converter };

std::string constraints_text(const Constraints& constraints, ConstraintsLayout layout = ConstraintsLayout::program);

// Writes the file whole through the atomic write; false when it cannot be written.
bool write_constraints(const std::string& path, const Constraints& constraints,
                       ConstraintsLayout layout = ConstraintsLayout::program);

// "vykloadcase.txt": the load-case numbers of each combination in its order.
using LoadCaseCombinations = std::vector<std::vector<long>>;
ReadResult<LoadCaseCombinations> read_load_case_combinations(const std::string& path);

// The file's text: per combination its count line, then one line per load case.
std::string load_case_combinations_text(const LoadCaseCombinations& combinations);
// Writes the file whole through the atomic write; false (and the old file kept) when it
// cannot be written.
bool write_load_case_combinations(const std::string& path, const LoadCaseCombinations& combinations);
