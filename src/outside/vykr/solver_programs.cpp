#include "vykr/solver_programs.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formats/element_types.h"
#include "formats/equation_solvers.h"
#include "formats/project_file_names.h"
#include "formats/result_kinds.h"
#include "formats/run_record.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "deck/deck_writer.h"
#include "deck/solver_deck.h"
#include "vykr/beam_forces.h"
#include "vykr/calculix_output.h"
#include "vykr/result_output.h"
#include "vykr/run_judgement.h"
#include "vykr/solver_inputs.h"
#include "vykr/solver_run.h"
#include "vykr/stress_measures.h"

namespace vykr {

namespace {

using Clock = std::chrono::steady_clock;

// The simulation types of the runs, as the management file numbers them.
constexpr int linear_simulation = 1;
constexpr int vibration_simulation = 3;

// The beams' forces and stresses from their ends: CalculiX's own printing of its user
// element gives neither. False with the reason in the log.
bool take_beam_results(const PreparedRun& run, int32_t criterion, CalculixResults& results, RunLog& log, bool& lines) {
    lines = false;
    BeamEnds beams;
    int32_t missing = 0;
    if (results.rotations.empty() ||
        !beam_end_forces(run.model, run.options, results.displacements.back(), results.rotations.back(), beams,
                         missing)) {
        log.say({"### CalculiX hat die Verdrehungen von Knoten " + std::to_string(missing) + " nicht geschrieben",
                 "### CalculiX did not write the rotations of node " + std::to_string(missing)});
        return false;
    }
    bool any = false;
    for (int32_t e = 1; e <= run.model.header.element_count; ++e) {
        const int32_t type = run.model.element_type[e];
        any = any || beams.present[static_cast<std::size_t>(e)] != 0 || vykaexp::is_truss_type(type);
    }
    if (!any) return true;
    lines = true;
    for (int32_t node :
         put_beam_forces(run.model, run.options, beams, results.displacements.back(), results.forces.back())) {
        log.say({"Knoten " + std::to_string(node) +
                     ": Balken oder Staebe treffen auf andere Elemente, die Knotenkraft enthaelt nur ihren Anteil",
                 "node " + std::to_string(node) +
                     ": beams or bars meet other elements there, its force holds their share only"});
    }
    add_beam_stress_rows(run.model, run.options, beams, results.displacements.back(), criterion, results);
    return true;
}

// Writes the run record; one that cannot be written is said in the log, and the run
// fails with exit_output where it would have succeeded.
void write_run_record(const std::string& folder, const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& keys, RunLog& log, int& code) {
    RunRecord record;
    record.entries = keys;
    if (::write_run_record(platform::in_folder(folder, name), record)) return;
    const std::string reason = error_reason(errno);
    log.say(
        {"### " + name + " kann nicht geschrieben werden: " + reason, "### " + name + " cannot be written: " + reason});
    if (code == exit_ok) code = exit_output;
}

// Writes the named result files as one set: each beside its target, all put in place
// once every one is whole. On a failure the results that stood there are all kept,
// and the failed name is returned with why in `error` (an errno); else empty.
std::string write_static_results(
    const std::string& folder,
    const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>>& files, int& error) {
    StagedFiles set;
    for (const auto& [name, write] : files) {
        if (!write(set.stage(platform::in_folder(folder, name)))) {
            error = errno;
            return name;
        }
    }
    if (set.commit()) return {};
    error = set.error();
    return set.failed().substr(set.failed().rfind('/') + 1);
}

// The results an earlier run left: they never pass for this run's, so they go when
// the run ends without results of its own; but results that could not be written
// (a full disk) keep them as they were, the status saying the run failed.
class EarlierResults {
public:
    EarlierResults(std::string folder, std::vector<std::string> names)
        : folder_(std::move(folder)), names_(std::move(names)) {}
    ~EarlierResults() {
        if (kept_) return;
        for (const std::string& name : names_) std::remove(platform::in_folder(folder_, name).c_str());
    }
    EarlierResults(const EarlierResults&) = delete;
    EarlierResults& operator=(const EarlierResults&) = delete;
    void keep() { kept_ = true; }

private:
    std::string folder_;
    std::vector<std::string> names_;
    bool kept_ = false;
};

// The files the caller judges a run by, named in the log as they are written.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The words of a vykr call.
struct VykrCall {
    bool compute = false;  // "-c": check and compute; "-t": check only
    // The choice the word names; nullptr: none named, ICFLAG of the management file chooses.
    const EquationSolverChoice* choice = nullptr;
};

// False when the words are not understood.
bool read_vykr_call(const std::vector<std::string>& args, VykrCall& call) {
    if (args.empty() || args.size() > 2 || (args[0] != "-t" && args[0] != "-c")) return false;
    call.compute = args[0] == "-c";
    const std::string word = args.size() == 2 ? args[1] : std::string();
    if (word.empty()) return true;
    // A choice the installed CalculiX does not have is computed by the solver that
    // stands in for it; the log and the run record name that one.
    call.choice = equation_solver_for_word(word);
    return call.choice != nullptr;
}

// The choice that ICFLAG of the management file names when no word did; the direct
// solver for a key that names none.
const EquationSolverChoice& managed_equation_solver(const std::string& folder) {
    int32_t icflag = 0;
    read_manage_int(folder, "ICFLAG", icflag);
    const EquationSolverChoice* choice = equation_solver_choice(icflag);
    return choice ? *choice : *equation_solver_choice(0);
}

using RecordKeys = std::vector<std::pair<std::string, std::string>>;

// The run record of a checked linear model, still without its status.
RecordKeys linear_run_record(const std::string& mode, const std::string& solver, const PreparedRun& run,
                             int32_t criterion) {
    return {
        {"PROGRAM", "vykr"},
        {"MODE", mode},
        {"SOLVER", "\"" + solver + "\""},
        {"NODES", std::to_string(run.model.header.node_count)},
        {"ELEMENTS", std::to_string(run.model.header.element_count)},
        {"NINTO", std::to_string(run.parameters.integration_order)},
        {"ISFLAG", std::to_string(criterion)},
        {"LOADCASE", std::to_string(run.load_case.number)},
    };
}

// Gravity puts part of its load on the held nodes themselves, where the printed force
// is load and reaction in one; without it the reactions must carry the loads. The log
// names the measure, so a reader can judge the rest a run left. False with the reason
// in the log.
bool reactions_balance_loads(const PreparedRun& run, const CalculixResults& results, bool lines,
                             const std::string& solver, RunLog& log) {
    double tolerance = lines ? line_balance_tolerance : balance_tolerance;
    if (solver != "SPOOLES") tolerance = std::max(tolerance, iterative_balance_tolerance);
    const Imbalance off = reaction_imbalance(vykaexp::deck_translations(run.model), results.forces.back(),
                                             run.model.header.node_count, tolerance);
    char allowed[48], rest[48];
    std::snprintf(allowed, sizeof allowed, "%.3g %%", 100.0 * tolerance);
    std::snprintf(rest, sizeof rest, "%.3g %%", off.measure > 0.0 ? 100.0 * off.largest_rest / off.measure : 0.0);
    log.say(
        {std::string("Gleichgewicht von Reaktionen und Lasten: groesster Rest ") + rest + " der Lasten, erlaubt " +
             allowed,
         std::string("Balance of reactions and loads: largest rest ") + rest + " of the loads, allowed " + allowed});
    if (off.direction == 0) return true;
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%.6g / %.6g", off.reactions, off.loads);
    const std::string axis = axis_name(off.direction);
    const std::string german = "Reaktionen und Lasten in Richtung " + axis + " heben sich nicht auf (" + numbers + ")";
    const std::string english = "reactions and loads along " + axis + " do not balance (" + numbers + ")";
    // The model passed the check for rigid motions and the iterative solver stopped
    // at its own limit, which can lie far from the solution: the numbers are not
    // accurate enough, whatever holds the model.
    if (solver != "SPOOLES") {
        log.say({"### Die iterative Loesung ist nicht genau genug: " + german + "; " + direct_solver_text.german,
                 "### The iterative solution is not accurate enough: " + english + "; " + direct_solver_text.english});
    } else {
        log.say(not_held_text(german, english));
    }
    return false;
}

// CalculiX's run on the linear model and the stresses from its results; false with
// the reason in the log. `ccx_seconds`: the time CalculiX took.
bool compute_linear_results(const RunEnvironment& environment, const PreparedRun& run, int32_t criterion, RunLog& log,
                            CalculixResults& results, StressResults& stresses, double& ccx_seconds) {
    if (!run_calculix(environment, run, log, results, ccx_seconds)) return false;
    if (results.forces.empty()) {
        log.say(with_cause({"### CalculiX hat keine Knotenkraefte geschrieben", "### CalculiX wrote no nodal forces"},
                           full_disk_cause(environment.folder)));
        return false;
    }
    bool lines = false;
    if (!take_beam_results(run, criterion, results, log, lines)) return false;
    if (!run.options.gravity_on && !reactions_balance_loads(run, results, lines, run.options.equation_solver, log))
        return false;
    Text error;
    if (!build_stress_results(run.model, results, criterion, stresses, error, &run.options)) {
        log.say(error);
        return false;
    }
    return true;
}

// Writes the result files of a linear run as one set; the failed name, or empty.
std::string write_linear_results(const std::string& folder, const PreparedRun& run, const CalculixResults& results,
                                 const StressResults& stresses, const ResultLabels& labels, int& write_error) {
    return write_static_results(
        folder,
        {{file_name::result0,
          [&](const std::string& path) {
              return write_prepared_input_file(path,
                                               prepared_input_results(run.model, run.materials, run.options, labels));
          }},
         {file_name::result1,
          [&](const std::string& path) {
              return write_prepared_constraints_file(path, prepared_constraints_results(run.model, labels));
          }},
         {file_name::displacements,
          [&](const std::string& path) {
              return write_displacement_file(path,
                                             displacement_results(run.model, results.displacements.back(), labels));
          }},
         {file_name::result3,
          [&](const std::string& path) {
              return write_stress_table_file(path, stress_table_results(stresses, labels));
          }},
         {file_name::nodal_forces,
          [&](const std::string& path) {
              return write_nodal_force_file(path, nodal_force_results(run.model, results.forces.back(), labels));
          }},
         {file_name::gauss_stresses,
          [&](const std::string& path) {
              return write_gauss_stress_file(path, gauss_stress_results(run.model, stresses, labels));
          }},
         {file_name::stresses,
          [&](const std::string& path) {
              return write_corner_stress_file(path, corner_stress_results(run.model, stresses, labels));
          }}},
        write_error);
}

// The record and the closing lines of a linear run whose results are written. The
// time in CalculiX and the time of the conversions around it, for the engineer who
// wonders where a long run went.
int finish_linear_run(const std::string& folder, Clock::time_point started, double ccx_seconds, RecordKeys& record,
                      RunLog& log, int code) {
    const double total = std::chrono::duration<double>(Clock::now() - started).count();
    const std::string ccx_time = seconds_text(ccx_seconds);
    const std::string own_time = seconds_text(total - ccx_seconds);
    record.push_back({"STATUS", "0"});
    record.push_back({"TIMECCX", ccx_time});
    record.push_back({"TIMEOWN", own_time});
    write_run_record(folder, file_name::solver_settings, record, log, code);
    const std::string written = joined(required_run_files(linear_simulation));
    log.say({"Ergebnisse geschrieben: " + written, "results written: " + written});
    log.say({"Zeit: CalculiX " + ccx_time + " s, vykr ohne CalculiX " + own_time + " s",
             "time: CalculiX " + ccx_time + " s, vykr outside CalculiX " + own_time + " s"});
    log.say({"vykr: Berechnung abgeschlossen", "vykr: calculation finished"});
    return log.finish(code);
}

}  // namespace

std::string default_ccx_program() {
    const char* program = std::getenv("VYK_CCX");
    return (program != nullptr && *program != '\0') ? program : "ccx";
}

int vykr_main(const std::vector<std::string>& args, const RunEnvironment& environment) {
    const Clock::time_point started = Clock::now();
    const std::string& folder = environment.folder;
    RunLog log(folder, file_name::vykr_log, folder_language_is_german(folder));
    log.say({"vykr: linearer Solver mit CalculiX", "vykr: linear solver on CalculiX"});

    // Old results of the folder never pass for results of this run.
    EarlierResults earlier(folder, required_run_files(linear_simulation));

    VykrCall call;
    if (!read_vykr_call(args, call)) {
        log.say({"### Aufruf: vykr -t|-c [-choly|-siccg|-sorcg|-parao]",
                 "### Usage: vykr -t|-c [-choly|-siccg|-sorcg|-parao]"});
        return log.finish(exit_usage);
    }
    const EquationSolverChoice& choice = call.choice ? *call.choice : managed_equation_solver(folder);
    // A choice the installed CalculiX does not have is computed by the solver that
    // stands in for it; the log and the run record name that one.
    const std::string solver = choice.computes;

    PreparedRun run;
    int code = exit_ok;
    if (!prepare_run(folder, false, run, log, code)) {
        write_run_record(folder, file_name::solver_settings,
                         {{"PROGRAM", "vykr"}, {"MODE", args[0]}, {"STATUS", std::to_string(code)}}, log, code);
        return log.finish(code);
    }
    run.options.analysis = vykaexp::DeckAnalysis::linear_static;
    run.options.equation_solver = solver;
    const int32_t criterion = effective_criterion(run.parameters.stress_criterion);
    log.say({"Gleichungsloeser " + solver + ", Integrationsordnung " +
                 std::to_string(run.parameters.integration_order) + ", Spannungsart " + std::to_string(criterion),
             "equation solver " + solver + ", integration order " + std::to_string(run.parameters.integration_order) +
                 ", stress criterion " + std::to_string(criterion)});
    if (!computes_as_named(choice)) log.say({choice.german, choice.english});
    log.say({"Eingabe geprueft", "input checked"});

    RecordKeys record = linear_run_record(args[0], solver, run, criterion);
    if (!call.compute) {
        record.push_back({"STATUS", "0"});
        write_run_record(folder, file_name::solver_settings, record, log, code);
        return log.finish(code);
    }

    remove_calculix_files(folder);
    CalculixResults results;
    StressResults stresses;
    double ccx_seconds = 0.0;
    if (!compute_linear_results(environment, run, criterion, log, results, stresses, ccx_seconds)) {
        record.push_back({"STATUS", std::to_string(exit_calculix)});
        write_run_record(folder, file_name::solver_settings, record, log, code);
        return log.finish(exit_calculix);
    }

    ResultLabels labels;
    labels.german = log.german();
    labels.load_case = run.load_case.number;
    labels.integration_order = run.parameters.integration_order;
    // All results or none: what was written before a failure goes again.
    int write_error = 0;
    const std::string failed = write_linear_results(folder, run, results, stresses, labels, write_error);
    // Written whole, or kept whole as they stood.
    earlier.keep();
    if (!failed.empty()) {
        const std::string reason = error_reason(write_error);
        log.say({"### " + failed + " kann nicht geschrieben werden: " + reason,
                 "### " + failed + " cannot be written: " + reason});
        record.push_back({"STATUS", std::to_string(exit_output)});
        write_run_record(folder, file_name::solver_settings, record, log, code);
        return log.finish(exit_output);
    }
    remove_calculix_files(folder);
    return finish_linear_run(folder, started, ccx_seconds, record, log, code);
}

int vykei_main(const std::vector<std::string>& args, const RunEnvironment& environment) {
    const std::string& folder = environment.folder;
    RunLog log(folder, file_name::vykei_log, folder_language_is_german(folder));
    log.say({"vykei: Eigenschwingungen mit CalculiX", "vykei: free vibration on CalculiX"});
    EarlierResults earlier(folder, required_run_files(vibration_simulation));
    if (!args.empty()) {
        log.say({"### Aufruf: vykei ohne Argumente", "### Usage: vykei without arguments"});
        return log.finish(exit_usage);
    }

    PreparedRun run;
    int code = exit_ok;
    if (!prepare_run(folder, true, run, log, code)) {
        return log.finish(code);
    }
    int32_t eigen_count = 0;
    if (!read_manage_int(folder, "EIGNUM", eigen_count) || eigen_count < 1) {
        log.say({"### vykmanage.txt nennt keine Anzahl an Eigenwerten (EIGNUM)",
                 "### vykmanage.txt names no number of eigenvalues (EIGNUM)"});
        return log.finish(exit_input);
    }
    // More eigenvalues than the model has free degrees of freedom are not to be had:
    // CalculiX would search for them at length and end without an answer.
    // Each beam and shaft goes into the frequency deck as segments whose inner stations
    // add their own.
    const long free_count = vykaexp::frequency_freedom_count(run.model);
    if (eigen_count > free_count) {
        log.say({"### EIGNUM " + std::to_string(eigen_count) + " ist groesser als die Zahl der freien Freiheitsgrade " +
                     std::to_string(free_count) + " des Modells",
                 "### EIGNUM " + std::to_string(eigen_count) + " is above the model's " + std::to_string(free_count) +
                     " free degrees of freedom"});
        return log.finish(exit_input);
    }
    run.options.analysis = vykaexp::DeckAnalysis::frequency;
    run.options.eigen_count = eigen_count;
    log.say(
        {"Eigenwerte gesucht: " + std::to_string(eigen_count), "eigenvalues wanted: " + std::to_string(eigen_count)});

    remove_calculix_files(folder);
    CalculixResults results;
    double seconds = 0.0;
    // A failed run leaves none of CalculiX's files behind (they can be large).
    if (!run_calculix(environment, run, log, results, seconds)) {
        remove_calculix_files(folder);
        return log.finish(exit_calculix);
    }
    if (results.frequencies.empty() || results.displacements.size() < results.frequencies.size()) {
        log.say(
            with_cause({"### CalculiX hat keine Eigenfrequenzen geschrieben", "### CalculiX wrote no eigenfrequencies"},
                       full_disk_cause(folder)));
        remove_calculix_files(folder);
        return log.finish(exit_calculix);
    }

    ResultLabels labels;
    labels.german = log.german();
    int write_error = 0;
    const std::string failed = write_static_results(
        folder,
        {{file_name::eigen_results,
          [&](const std::string& path) {
              return write_eigenfrequency_file(path, eigenfrequency_results(results.frequencies, labels));
          }},
         {file_name::mode_shapes_binary,
          [&](const std::string& path) {
              return write_mode_shape_file(
                  path, mode_shape_results(run.model.header.node_count, results.frequencies, results.displacements));
          }}},
        write_error);
    // Written whole, or kept whole as they stood.
    earlier.keep();
    if (!failed.empty()) {
        const std::string reason = error_reason(write_error);
        log.say({"### " + failed + " kann nicht geschrieben werden: " + reason,
                 "### " + failed + " cannot be written: " + reason});
        remove_calculix_files(folder);
        return log.finish(exit_output);
    }
    remove_calculix_files(folder);
    for (std::size_t i = 0; i < results.frequencies.size(); ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%lu %.9g", static_cast<unsigned long>(i + 1), results.frequencies[i]);
        log.line(text);
    }
    log.say({"vykei: Berechnung abgeschlossen", "vykei: calculation finished"});
    return log.finish(exit_ok);
}

}  // namespace vykr
