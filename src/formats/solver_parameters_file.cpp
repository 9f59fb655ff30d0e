/*
 * Reads, checks and writes the one line of solver parameters. Reading and checking are separate
 * steps: read_solver_parameters asks only for three integers, and a caller that needs values the
 * solver can take passes the result to solver_parameters_damage. Writing does not check the values
 * either.
 */
#include "formats/solver_parameters_file.h"

#include "platform/input_file.h"

#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <cstdio>

bool parse_solver_parameters(const std::string& line, SolverParameters& parameters) {
    FieldScanner scan(line);
    // Scanned into a copy, so a line with too few integers leaves the caller's parameters as they
    // were.
    SolverParameters read;
    if (!scan.next_int(read.integration_order) || !scan.next_int(read.ksflag) || !scan.next_int(read.stress_criterion))
        return false;
    parameters = read;
    return true;
}

ReadResult<SolverParameters> read_solver_parameters(const std::string& path) {
    FILE* file = platform::open_input_file(path, "r");
    if (!file) return FormatError{path, 0, platform::unreadable_input_text(path)};
    std::string line;
    const bool has_line = read_text_line(file, line);
    // Closed before the line is judged, so that none of the returns below leaves the file open.
    std::fclose(file);
    if (!has_line) return FormatError{path, 1, "the file is empty"};
    SolverParameters parameters;
    if (!parse_solver_parameters(line, parameters))
        return FormatError{path, 1, "the line must hold NINTO, KSFLAG and ISFLAG as integers"};
    return parameters;
}

std::string integration_order_fault(long order) {
    if (is_stress_integration_order(order)) return {};
    // The list in this message repeats the one in is_stress_integration_order; both must change
    // together.
    return "NINTO " + std::to_string(order) + " is no integration order (0, 1, 2, 3, 4, 5, 7 or 13)";
}

// Only the first fault is reported, in the order of the numbers on the line: "6 2 9" gives the
// error for NINTO 6 and says nothing of the other two.
std::optional<FormatError> solver_parameters_damage(const std::string& path, const SolverParameters& parameters) {
    const std::string order = integration_order_fault(parameters.integration_order);
    if (!order.empty()) return FormatError{path, 1, order};
    if (parameters.ksflag != 0 && parameters.ksflag != 1)
        return FormatError{path, 1, "KSFLAG " + std::to_string(parameters.ksflag) + " is neither 0 nor 1"};
    if (parameters.stress_criterion < 0 || parameters.stress_criterion > 5)
        return FormatError{path, 1, "ISFLAG " + std::to_string(parameters.stress_criterion) + " is not 0 to 5"};
    return std::nullopt;
}

bool is_stress_integration_order(long order) {
    // The orders of the solver page's list: the corner nodes, the tensor rules of 1 to
    // 4 points an axis and the 3-, 4-, 5-, 7- and 13-point rules of triangles and
    // tetrahedra.
    for (long known : {0, 1, 2, 3, 4, 5, 7, 13})
        if (order == known) return true;
    return false;
}

std::string solver_parameters_text(const SolverParameters& p) {
    return std::to_string(p.integration_order) + " " + std::to_string(p.ksflag) + " " +
        std::to_string(p.stress_criterion) + "\n";
}

bool write_solver_parameters(const std::string& path, const SolverParameters& parameters) {
    return write_file_atomically(path, solver_parameters_text(parameters));
}
