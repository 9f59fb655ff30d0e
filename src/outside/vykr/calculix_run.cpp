// The run of CalculiX on a prepared model: the deck, the processors, the bounds of an
// iterative solution, and the judgement of what CalculiX left.
#include "vykr/solver_run.h"

#include "platform/input_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/processors.h"
#include "deck/deck_writer.h"
#include "deck/solver_deck.h"
#include "vykr/calculix_output.h"
#include "vykr/run_judgement.h"
#include "vykr/solver_inputs.h"

namespace vykr {

namespace {

using Clock = std::chrono::steady_clock;

// The degrees of freedom of the model's nodes that no support holds.
long free_freedom_count(const vykaexp::ExportModel& model) {
    const vykaexp::DeckFreedoms freedoms = vykaexp::deck_freedoms(model);
    long count = 0;
    for (std::size_t i = 1; i < freedoms.present.size(); ++i) {
        for (int d = 0; d < 6; ++d) {
            const unsigned bit = 1u << d;
            if ((freedoms.present[i] & bit) && !(freedoms.held[i] & bit)) ++count;
        }
    }
    return count;
}

struct IterationBounds {
    long iterations = 0;
    double seconds = 0.0;
};

// Conjugate gradients reach the solution of n equations in n steps but for
// rounding; a good preconditioner in far fewer. Time grows with the equations.
IterationBounds iteration_bounds(const RunEnvironment& environment, const vykaexp::ExportModel& model) {
    const long equations = free_freedom_count(model);
    IterationBounds bounds;
    bounds.iterations = environment.iteration_limit > 0 ? environment.iteration_limit : std::max(10000L, 2 * equations);
    bounds.seconds =
        environment.seconds_limit > 0.0 ? environment.seconds_limit : 600.0 + 0.002 * static_cast<double>(equations);
    return bounds;
}

// The iteration CalculiX last printed ("iteration= 12, error= ..."), read from its
// growing output as it is written.
class IterationWatch {
public:
    explicit IterationWatch(std::string path) : path_(std::move(path)) {}
    ~IterationWatch() {
        if (file_ != nullptr) std::fclose(file_);
    }
    IterationWatch(const IterationWatch&) = delete;
    IterationWatch& operator=(const IterationWatch&) = delete;

    long last_iteration() {
        if (file_ == nullptr) file_ = platform::open_input_file(path_, "r");
        if (file_ == nullptr) return last_;
        char block[65536];
        std::size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, file_)) > 0) {
            pending_.append(block, got);
            std::size_t start = 0, end = 0;
            while ((end = pending_.find('\n', start)) != std::string::npos) {
                long step = 0;
                if (std::sscanf(pending_.c_str() + start, " iteration= %ld", &step) == 1) last_ = step;
                start = end + 1;
            }
            pending_.erase(0, start);
        }
        std::clearerr(file_);
        return last_;
    }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string pending_;
    long last_ = 0;
};

// Runs the program in a group of its own and asks `keep_running` every tenth of a
// second; when it answers false the group is ended and `stopped` set.
int run_program_within(const platform::ProgramRun& run, const std::function<bool()>& keep_running, bool& stopped) {
    stopped = false;
    const int pid = platform::start_program_group(run);
    if (pid < 0) return platform::program_not_started;
    int status = 0;
    while (!platform::program_group_ended(pid, status)) {
        if (!keep_running()) {
            stopped = true;
            platform::end_program_group(pid, 200);
            return status;
        }
        const timespec pause{0, 100 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return status;
}

// Writes the deck "vykr_ccx.inp"; false with the reason in the log.
bool write_calculix_deck(const std::string& folder, const PreparedRun& run, RunLog& log) {
    int32_t bad_type = 0;
    const int written = vykaexp::write_solver_deck_file(platform::in_folder(folder, std::string(deck_name) + ".inp"),
                                                        run.model, run.options, bad_type);
    if (written == vykaexp::deck_element_type) {
        log.say({"### Elementtyp " + std::to_string(bad_type) + " ist mit CalculiX nicht berechenbar",
                 "### Element type " + std::to_string(bad_type) + " cannot be computed with CalculiX"});
        return false;
    }
    if (written != vykaexp::deck_ok) {
        const std::string why = std::string(deck_name) + ".inp: " + error_reason(errno);
        log.say({"### Kann die CalculiX-Eingabe nicht schreiben (" + why + ")",
                 "### Cannot write the CalculiX input (" + why + ")"});
        return false;
    }
    return true;
}

// The processors for CalculiX, said in the log with the management keys it leaves
// unused. ICORE is the user's request; more threads than this process may use would
// only take turns on the same processors.
int calculix_processors(const std::string& folder, RunLog& log) {
    std::string icore;
    const bool has_icore = read_manage_text(folder, "ICORE", icore);
    const int cpus = solver_cpu_count(icore, platform::usable_processors());
    log.say({"Prozessoren fuer CalculiX: " + std::to_string(cpus) + " (ICORE " + (has_icore ? icore : "-") + ")",
             "processors for CalculiX: " + std::to_string(cpus) + " (ICORE " + (has_icore ? icore : "-") + ")"});
    std::string unused;
    if (read_manage_text(folder, "DUMPMAX", unused) || read_manage_text(folder, "OUTPATH", unused))
        log.say({"DUMPMAX und OUTPATH werden nicht verwendet: CalculiX loest im Arbeitsspeicher",
                 "DUMPMAX and OUTPATH are not used: CalculiX solves in core"});
    return cpus;
}

// The call of CalculiX on the deck, its output going to "vykr_ccx.log". The processors
// go to CalculiX's own environment; this process keeps its own.
platform::ProgramRun calculix_call(const RunEnvironment& environment, int cpus) {
    const std::string& folder = environment.folder;
    platform::ProgramRun ccx;
    ccx.program = environment.ccx_program;
    ccx.args = {"-i", deck_name};
    ccx.environment = {"OMP_NUM_THREADS=" + std::to_string(cpus), "CCX_NPROC_EQUATION_SOLVER=" + std::to_string(cpus)};
    // Debian's CalculiX starts plain threads and reads no wait policy, but one
    // built with OpenMP (as for PARDISO or PaStiX, or linked to an OpenMP BLAS)
    // lets a waiting thread spin before it sleeps, hundreds of thousands of
    // rounds at every wait in libgomp; on a busy machine those rounds are taken
    // from the threads doing the work. A sleeping thread costs a wake-up. A
    // user's own wait policy stands.
    if (!std::getenv("OMP_WAIT_POLICY")) ccx.environment.push_back("OMP_WAIT_POLICY=PASSIVE");
    ccx.working_folder = folder.empty() ? "." : folder;
    ccx.output_file = platform::in_folder(folder, std::string(deck_name) + ".log");
    return ccx;
}

// How the run of CalculiX ended.
struct CalculixEnd {
    int status = 0;
    bool stopped = false;      // ended at a bound of the iterative solution
    bool out_of_time = false;  // that bound was the time
    double seconds = 0.0;      // the time CalculiX took
};

// Runs CalculiX; an iterative solution is stopped at its bounds.
CalculixEnd run_bounded(const platform::ProgramRun& ccx, bool iterative, const IterationBounds& bounds) {
    CalculixEnd end;
    const Clock::time_point start = Clock::now();
    IterationWatch watch(ccx.output_file);
    end.status = !iterative
        ? platform::run_program(ccx)
        : run_program_within(
              ccx,
              [&] {
                  end.out_of_time = std::chrono::duration<double>(Clock::now() - start).count() > bounds.seconds;
                  return !end.out_of_time && watch.last_iteration() <= bounds.iterations;
              },
              end.stopped);
    end.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return end;
}

void say_iterations_stopped(const CalculixEnd& end, const IterationBounds& bounds, RunLog& log) {
    const std::string limit = end.out_of_time ? seconds_text(bounds.seconds) + " s" : std::to_string(bounds.iterations);
    log.say(end.out_of_time ? Text{"### Der iterative Gleichungsloeser hat nach " + limit +
                                       " keine Loesung: abgebrochen; " + direct_solver_text.german,
                                   "### The iterative equation solver found no solution within " + limit +
                                       ": stopped; " + direct_solver_text.english}
                            : Text{"### Der iterative Gleichungsloeser konvergiert nicht in " + limit +
                                       " Iterationen: abgebrochen; " + direct_solver_text.german,
                                   "### The iterative equation solver did not converge within " + limit +
                                       " iterations: stopped; " + direct_solver_text.english});
}

// Copies CalculiX's error lines into the log; true when there was one.
bool log_calculix_errors(const std::string& output_file, RunLog& log) {
    std::ifstream ccx_log;
    if (platform::input_file_refusal(output_file).empty()) ccx_log.open(output_file);
    std::string line;
    bool error_seen = false;
    while (std::getline(ccx_log, line)) {
        if (line.find("*ERROR") != std::string::npos) {
            error_seen = true;
            log.line("### CalculiX: " + line);
        }
    }
    return error_seen;
}

// The status, then the error lines decide whether CalculiX finished; false with the
// reason in the log.
bool calculix_finished(const std::string& program, const std::string& output_file, int status, bool error_seen,
                       const Text& cause, RunLog& log) {
    if (status == platform::program_not_started) {
        log.say({"### Das Solverprogramm " + program +
                     " wurde nicht gefunden: CalculiX mit \"apt-get install calculix-ccx\" "
                     "installieren oder das Programm in VYK_CCX nennen",
                 "### The solver program " + program +
                     " was not found: install CalculiX with \"apt-get install calculix-ccx\" "
                     "or name the program in VYK_CCX"});
        return false;
    }
    const SolverTrouble trouble = solver_trouble(output_file, status != 0);
    if (trouble == SolverTrouble::not_converged) {
        log.say(not_held_text("der iterative Gleichungsloeser konvergiert nicht",
                              "the iterative equation solver does not converge"));
        return false;
    }
    if (trouble == SolverTrouble::singular) {
        log.say(not_held_text("das Gleichungssystem ist singulaer", "the system of equations is singular"));
        return false;
    }
    if (status != 0) {
        log.say(with_cause({"### CalculiX " + platform::exit_status_text(status, platform::Language::german),
                            "### CalculiX " + platform::exit_status_text(status, platform::Language::english)},
                           cause));
        return false;
    }
    if (error_seen) {
        log.say(with_cause({"### CalculiX meldet Fehler", "### CalculiX reports errors"}, cause));
        return false;
    }
    return true;
}

// Reads "vykr_ccx.dat": every node of an element must have its displacements, and all
// of them finite (a singular system can leave numbers that are no result). False with
// the reason in the log.
bool read_displacements(const std::string& folder, const vykaexp::ExportModel& model, CalculixResults& results,
                        const Text& cause, RunLog& log) {
    if (!read_calculix_dat(platform::in_folder(folder, std::string(deck_name) + ".dat"), model.header.node_count,
                           results) ||
        results.displacements.empty()) {
        log.say(with_cause({"### CalculiX hat keine Ergebnisse geschrieben", "### CalculiX wrote no results"}, cause));
        return false;
    }
    for (const NodeVectorTable& table : results.displacements) {
        for (int32_t e = 1; e <= model.header.element_count; ++e) {
            const int nodes = vykaexp::calculix_node_count(model.element_type[e]);
            for (int k = 1; k <= nodes; ++k) {
                if (!table.present[model.element_node(e, k)]) {
                    log.say(with_cause({"### CalculiX hat nicht alle Verschiebungen geschrieben",
                                        "### CalculiX did not write every displacement"},
                                       cause));
                    return false;
                }
            }
        }
        for (double v : table.values) {
            if (!std::isfinite(v)) {
                log.say(
                    {"### CalculiX: Verschiebungen sind keine Zahlen", "### CalculiX: displacements are not numbers"});
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

Text full_disk_cause(const std::string& folder) {
    const std::string german = platform::full_disk_text(folder, true);
    if (german.empty()) return {};
    return {": " + german, ": " + platform::full_disk_text(folder, false)};
}

Text with_cause(const Text& line, const Text& cause) {
    return {line.german + cause.german, line.english + cause.english};
}

void remove_calculix_files(const std::string& folder) {
    for (const char* extension : {".dat", ".frd", ".sta", ".cvg", ".12d", ".inp", ".log", ".eig"}) {
        std::remove(platform::in_folder(folder, std::string(deck_name) + extension).c_str());
    }
    std::remove(platform::in_folder(folder, "spooles.out").c_str());
}

bool run_calculix(const RunEnvironment& environment, const PreparedRun& run, RunLog& log, CalculixResults& results,
                  double& seconds) {
    const std::string& folder = environment.folder;
    if (!write_calculix_deck(folder, run, log)) return false;
    const int cpus = calculix_processors(folder, log);

    // An iterative solution that does not converge would run without end: it is
    // bounded by iterations and time, both from the size of the system.
    const bool iterative =
        run.options.analysis == vykaexp::DeckAnalysis::linear_static && run.options.equation_solver != "SPOOLES";
    const IterationBounds bounds = iteration_bounds(environment, run.model);
    if (iterative) {
        log.say({"Grenzen des iterativen Loesers: " + std::to_string(bounds.iterations) + " Iterationen, " +
                     seconds_text(bounds.seconds) + " s",
                 "bounds of the iterative solver: " + std::to_string(bounds.iterations) + " iterations, " +
                     seconds_text(bounds.seconds) + " s"});
    }

    const platform::ProgramRun ccx = calculix_call(environment, cpus);
    const CalculixEnd end = run_bounded(ccx, iterative, bounds);
    seconds = end.seconds;
    if (end.stopped) {
        say_iterations_stopped(end, bounds, log);
        return false;
    }
    log.line("CalculiX: " + environment.ccx_program + " -i " + deck_name + ", " +
             (platform::killing_signal(end.status) != 0
                  ? platform::exit_status_text(end.status, platform::Language::english)
                  : "status " + std::to_string(end.status)));

    // The status, then the error lines, then the results decide.
    const bool error_seen = log_calculix_errors(ccx.output_file, log);
    // A CalculiX that found no room for its files leaves a status or no results at
    // all: the full disk is the cause to name, while its files still take the room.
    const Text cause = full_disk_cause(folder);
    if (!calculix_finished(environment.ccx_program, ccx.output_file, end.status, error_seen, cause, log)) return false;
    return read_displacements(folder, run.model, results, cause, log);
}

}  // namespace vykr
