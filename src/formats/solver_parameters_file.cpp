#include "formats/solver_parameters_file.h"

#include "platform/input_file.h"

#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <cstdio>

bool parse_solver_parameters(const std::string& line, SolverParameters& parameters) {
    FieldScanner scan(line);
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
    std::fclose(file);
    if (!has_line) return FormatError{path, 1, "the file is empty"};
    SolverParameters parameters;
    if (!parse_solver_parameters(line, parameters))
        return FormatError{path, 1, "the line must hold NINTO, KSFLAG and ISFLAG as integers"};
    return parameters;
}

std::string solver_parameters_text(const SolverParameters& p) {
    return std::to_string(p.integration_order) + " " + std::to_string(p.ksflag) + " " +
        std::to_string(p.stress_criterion) + "\n";
}

bool write_solver_parameters(const std::string& path, const SolverParameters& parameters) {
    return write_file_atomically(path, solver_parameters_text(parameters));
}
