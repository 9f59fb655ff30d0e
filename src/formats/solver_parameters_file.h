// The solver-parameter file "vyki3.txt": one line of three integers, the
// integration order NINTO, KSFLAG (always written 0) and the stress criterion
// ISFLAG, "2 0 1\n". Readers ignore anything after the third number.
#pragma once

#include "formats/format_error.h"

#include <optional>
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

// true for the integration orders of the stresses that the solver page offers: 0, 1,
// 2, 3, 4, 5, 7 and 13.
bool is_stress_integration_order(long order);
// Why `order` is none of them, or empty.
std::string integration_order_fault(long order);

// The values the solver cannot take, as an error of line 1 of the file at `path`: an
// integration order the solver page does not offer, a KSFLAG other than 0 or 1, a
// stress criterion other than 0 to 5. Nothing when the values are sound.
std::optional<FormatError> solver_parameters_damage(const std::string& path, const SolverParameters& parameters);

// "NINTO KSFLAG ISFLAG\n".
std::string solver_parameters_text(const SolverParameters& parameters);

// Writes the file whole through the atomic write; false when it cannot be written.
bool write_solver_parameters(const std::string& path, const SolverParameters& parameters);
