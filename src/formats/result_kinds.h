// Every kind of file a solver run leaves in a project, in one table, and per
// simulation type which of them its run writes. Every list of result files the suite
// needs is taken from here: what a run must leave to count, what the copy-back takes
// into the project, what tells the postprocessor that a project has results, what
// the views read and what heads the postprocessor's list of cases, and what goes
// when the structure the results belong to is replaced or removed. The names
// themselves are those of project_file_names.h.
//
// A simulation type is the SIMCASE number of the management file: 1 linear strength,
// 2 nonlinear strength, 3 free vibration, 4 static temperature, 5 topology
// optimisation, 6 contact.
#pragma once

#include <string>
#include <vector>

enum class ResultKind {
    prepared_input,           // the solver's echo of the model, shown as text
    prepared_constraints,     // the constraints as the solver took them, shown as text
    displacements,            // per load case, load step or mode
    displacements_binary,     // the binary twin of the displacements
    integration_point_table,  // the stresses at the integration points, shown as text
    nodal_forces,
    gauss_stresses,
    corner_stresses,  // at the corner nodes and per element
    eigenfrequencies,
    mode_shapes,
    nonlinear_results,
    temperatures,  // also the step count of a topology optimisation
    thermal_strains,
    thermal_forces,
    topology_densities,  // one file per optimisation step
    linear_solver_log,
    linear_run_record,
    vibration_solver_log,
};

// What a file is to the program.
enum class ResultRole {
    result,
    // A faster copy of a text result that no run of this suite writes. The view takes
    // it before its text file, so it goes whenever new results come.
    binary_twin,
    run_log,  // the log or the record of the run that made the results
};

// What reads a file once it is in the project.
enum class ResultView {
    none,             // nothing: a log or a record
    text,             // a text view only
    displacements,    // the displacement displays and the deformed structure
    corner_stresses,  // the corner-node and element-mean stress displays
    gauss_stresses,   // the Gauss-point stress display and the histogram
    nodal_forces,
    mode_shapes,     // the displacement displays of a free vibration, one mode scaled to the model
    frequency_list,  // the postprocessor's list of modes with their frequencies
    temperatures,    // the temperature page
    topology,        // the density view of a topology optimisation
};

struct ResultKindFacts {
    ResultKind kind;
    const char* name;  // the file's name; of a numbered kind the start of its names
    bool numbered;     // one file per step: the name, the step number, ".txt"
    ResultRole role;
    ResultView view;
};

// The facts of every kind, in the order of ResultKind.
const std::vector<ResultKindFacts>& result_kinds();
const ResultKindFacts& result_kind(ResultKind kind);

// What the run of a simulation type does with a kind.
enum class RunDuty {
    must_leave,   // the run failed when it is missing
    may_leave,    // taken into the project when the run left it
    not_written,  // no run of this suite writes it: an add-on outside it, or a binary twin
};

struct SimulationResultFile {
    ResultKind kind;
    RunDuty duty;
};

// What the postprocessor's list of cases calls the blocks of a type's results: the
// titles of its two columns and the label of a row before its number.
struct CaseListWords {
    const char* german_title;
    const char* english_title;
    const char* german_value_title;
    const char* english_value_title;
    const char* german_row;
    const char* english_row;
};

struct SimulationResults {
    int simulation_type;
    std::vector<SimulationResultFile> files;
    // Whether a file tells that a project of this type has results, and its kind.
    bool has_marker;
    ResultKind marker;
    CaseListWords cases;
};

// The results of a simulation type: none (no files, no marker) for a type the table
// does not know.
const SimulationResults& simulation_results(int simulation_type);

// The facts of the kind that tells that a project of the type has results; nullptr
// when the type has none.
const ResultKindFacts* results_marker(int simulation_type);

// Whether the type's results hold the kind, and whether a kind of them is read by `view`.
bool simulation_has_kind(int simulation_type, ResultKind kind);
bool simulation_has_view(int simulation_type, ResultView view);

// The names a run of the type must leave in its working folder to count.
std::vector<std::string> required_run_files(int simulation_type);

// Every name a run of the type writes (must or may leave), in the order of its
// results: what the run deletes from its working folder before it starts, and what
// the copy-back takes when it is there.
std::vector<std::string> run_files(int simulation_type);

// The names of every binary twin: a run that brings new results takes them away.
std::vector<std::string> binary_twin_files();

// The fixed names of every kind of every type, each once, in the order of the kinds;
// the logs and records of the runs too when `with_logs`. Numbered kinds are not among
// them (result_files_in_folder finds them).
std::vector<std::string> every_result_file_name(bool with_logs);

// Whether `file_name` is a file of a numbered kind: its start, a step number, ".txt".
bool is_numbered_result_file(const std::string& file_name);

// The names of the files of every kind that stand in `folder`, the logs and records
// of the runs too when `with_logs`: the fixed names that exist, in the order of the
// kinds, then the numbered files in name order.
std::vector<std::string> result_files_in_folder(const std::string& folder, bool with_logs);

// Deletes the files result_files_in_folder names; true when none is left.
bool remove_result_files(const std::string& folder, bool with_logs);
