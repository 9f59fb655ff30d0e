// The surface-load file "vyki5.txt": pressures on element faces, plane edges and
// whole plates, in blocks. A block is a header line whose first field is its row
// count ("count case name" for the load cases of a linear strength analysis, a
// bare count otherwise), then that many rows. A row is the element number, the
// load values and node numbers that the element's type carries (its
// SurfaceRowLayout of element_types.h); readers ignore fields after those.
//
// Every program reads the rows here, so a row means the same to all of them: it is
// refused when its element is not in the model, when a load value is missing or
// not a finite number, or when a node number is missing or not in the model.
#pragma once

#include "formats/format_error.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct SurfaceLoadRow {
    long element = 0;
    double pressure = 0.0;
    double tangential1 = 0.0;  // 0 when the row of the type has none
    double tangential2 = 0.0;
    std::vector<long> nodes;  // in the order of the row

    bool operator==(const SurfaceLoadRow& o) const {
        return element == o.element && pressure == o.pressure && tangential1 == o.tangential1 &&
            tangential2 == o.tangential2 && nodes == o.nodes;
    }
};

struct SurfaceLoadBlock {
    long load_case = 0;  // 0: a bare count line
    std::string name;    // empty when the header holds none
    std::vector<SurfaceLoadRow> rows;

    bool operator==(const SurfaceLoadBlock& o) const {
        return load_case == o.load_case && name == o.name && rows == o.rows;
    }
};

struct SurfaceLoads {
    std::vector<SurfaceLoadBlock> blocks;

    // The block of load case `load_case`, or nullptr.
    const SurfaceLoadBlock* find_case(long load_case) const;
};

// What a row needs of the model: the type of each element 1 to element_count, and
// the node count.
struct SurfaceLoadModel {
    long element_count = 0;
    long node_count = 0;
    std::function<int(long)> element_type;
    // When set, the node numbers of element e in the order of its type: a row that
    // names a face or edge must then name one of its element's, in any order, as the
    // solver requires (a row of plates, which name the element's own nodes, aside).
    std::function<const std::int32_t*(long)> element_nodes;
};

// Reads one row (without or with its line break); on a refusal `why` says what is
// wrong with it.
bool parse_surface_load_row(const std::string& line, const SurfaceLoadModel& model, SurfaceLoadRow& row,
                            std::string& why);

// Reads the file, or only its first `max_blocks` blocks when that is above 0. An
// empty file holds no blocks; blank lines between blocks are passed over.
ReadResult<SurfaceLoads> read_surface_loads(const std::string& path, const SurfaceLoadModel& model,
                                            long max_blocks = 0);
// The same from an open stream at its current position; `name` is the file's name
// for the errors.
ReadResult<SurfaceLoads> read_surface_loads(FILE* file, const std::string& name, const SurfaceLoadModel& model,
                                            long max_blocks = 0);

// The row count of the first block, from its header alone: for sizing arrays before
// the model is known. 0 for an empty file.
ReadResult<long> read_first_surface_load_count(const std::string& path);

// The rows as the file holds them: the pressure and tangential values in shortest
// round-trip form (a tangential value of 0 as "0.0"), each node number followed by
// a blank, and the 8-node plate's numbers each preceded by one.
std::string surface_load_row_text(const SurfaceLoadRow& row, int element_type);

// The layouts stored files hold: the program's is the one above. The importers
// write each load value with six decimals when those carry it exactly, else in
// shortest round-trip form, a tangential value of 0 as "0.", and the node numbers
// separated by single blanks with none behind the last. The ABAQUS import ends
// every line with a line break; the ANSYS conversion puts the break in front of
// every line but the first instead, so its file ends without one. The pressures
// that vykg leaves in the structure file become rows with each pressure in six
// significant digits ("%lg") and the node numbers as the importers separate them,
// under headers with two blanks behind the count.
enum class SurfaceLoadsLayout { program, abaqus_import, ansys_converter, group_pressures };

std::string surface_loads_text(const SurfaceLoads& loads, const SurfaceLoadModel& model,
                               SurfaceLoadsLayout layout = SurfaceLoadsLayout::program);

// Writes the file whole through the atomic write; false when it cannot be written.
bool write_surface_loads(const std::string& path, const SurfaceLoads& loads, const SurfaceLoadModel& model,
                         SurfaceLoadsLayout layout = SurfaceLoadsLayout::program);
