// The solver-parameter file "vyki3.txt": one line of three integers, the
// integration order NINTO, KSFLAG (always written 0) and the stress criterion
// ISFLAG, "2 0 1\n". Readers ignore anything after the third number.
#pragma once

#include "formats/format_error.h"

#include <string>

struct SolverParameters {
    int integration_order = 0;  // NINTO
    int ksflag = 0;             // KSFLAG
    int stress_criterion = 0;   // ISFLAG

    bool operator==(const SolverParameters& o) const {
        return integration_order == o.integration_order && ksflag == o.ksflag && stress_criterion == o.stress_criterion;
    }
};

// The three numbers of one line as the file holds it; false when it holds fewer than
// three integers.
bool parse_solver_parameters(const std::string& line, SolverParameters& parameters);

// The three numbers of the first line; an error when the file cannot be opened, is
// empty, or its first line holds fewer than three integers.
ReadResult<SolverParameters> read_solver_parameters(const std::string& path);

// "NINTO KSFLAG ISFLAG\n".
std::string solver_parameters_text(const SolverParameters& parameters);

// Writes the file whole through the atomic write; false when it cannot be written.
bool write_solver_parameters(const std::string& path, const SolverParameters& parameters);
