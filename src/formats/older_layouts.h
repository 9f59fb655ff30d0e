// Rewrites of project files written by older versions into the layouts the readers
// of this library take: constraints and surface loads of a single load case get the
// header of load case 1, result files get the load-case number in their headers, and
// the old solver-parameter line gives its values to the management file. Each rewrite
// replaces its file atomically through a temporary beside it, and leaves a file that
// has the current layout already as it is.
#pragma once

#include "formats/management_file.h"

#include <optional>
#include <string>

// Constraints of one block without a header become load case 1 ("<count> 1 0 0 0 0
// case_1"). Returns the number of blocks the file holds (LOADCASE), 0 when it cannot
// be read or has fewer than two lines.
long upgrade_constraints_layout(const std::string& path, const std::string& temporary);

// A surface-load file of one bare count (or one the converter vykg wrote) becomes load
// case 1 ("<count> 1"). Returns whether surface loads exist (IQFLAG: 1 when the first
// block has lines), nothing when the file cannot be read or is empty.
std::optional<long> upgrade_surface_loads_layout(const std::string& path, const std::string& temporary);

// The old solver-parameter file's first line, "MAXIT EPS RALPHA ROMEGA ICORE DUMPMAX
// OUTPATH", into `values`: the first value that does not fit stops the reading and the
// rest keep what they hold. False when the file cannot be read.
bool read_old_solver_parameters(const std::string& path, FullManageValues& values);

// Result files without load-case numbers get "Lastfall: 1": the displacements in their
// third line, the Gauss-point stresses after three integers of the first line and the
// corner-node stresses after two. Files that cannot be read, are too short or name
// their case already are left alone.
void upgrade_result_headers(const std::string& displacements, const std::string& gauss_stresses,
                            const std::string& stresses);

// A rewrite that could not be written: its file, which stays as it was, and the errno
// (ENOSPC on a full disk). `file` stays empty while every rewrite took its file.
struct LayoutWriteFailure {
    std::string file;
    int error = 0;
};

// The rewrites above, each telling of the first file it could not write in `failure`
// (one already named there stays).
long upgrade_constraints_layout(const std::string& path, const std::string& temporary, LayoutWriteFailure& failure);
std::optional<long> upgrade_surface_loads_layout(const std::string& path, const std::string& temporary,
                                                 LayoutWriteFailure& failure);
void upgrade_result_headers(const std::string& displacements, const std::string& gauss_stresses,
                            const std::string& stresses, LayoutWriteFailure& failure);
