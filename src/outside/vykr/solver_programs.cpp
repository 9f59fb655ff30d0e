#include "vykr/solver_programs.h"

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
#include <sstream>
#include <unistd.h>

#include "formats/element_types.h"
#include "formats/project_file_names.h"
#include "formats/result_kinds.h"
#include "formats/run_record.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/process.h"
#include "platform/processors.h"
#include "vykaexp/deck_writer.h"
#include "vykaexp/face_loads.h"
#include "vykaexp/model_readers.h"
#include "vykaexp/solver_deck.h"
#include "vykr/beam_forces.h"
#include "vykr/calculix_output.h"
#include "vykr/result_output.h"
#include "vykr/run_judgement.h"
#include "vykr/solver_inputs.h"
#include "vykr/stress_measures.h"

namespace vykr {

namespace {

using Clock = std::chrono::steady_clock;

const char* const deck_name = "vykr_ccx";

// The simulation types of the runs, as the management file numbers them.
constexpr int linear_simulation = 1;
constexpr int vibration_simulation = 3;

const char* axis_name(int direction) { return direction == 1 ? "x" : direction == 2 ? "y" : "z"; }

// The cause of every refused solution names the structure that is not held.
Text not_held_text(const std::string& german, const std::string& english) {
    return {"### Die Struktur ist nicht gehalten: " + german, "### The model is not held: " + english};
}

// What an iterative solution that fails is told to use instead.
const Text direct_solver_text = {"der direkte Loeser (\"Cholesky: direkt\", -choly) loest ohne Iterationen",
                                 "the direct solver (\"Cholesky: direct\", -choly) solves without iterations"};

// The log of one run: kept in memory, printed as it grows, and written as a whole
// at the end, so that the caller always finds a complete log.
class RunLog {
public:
    RunLog(std::string folder, std::string name, bool german)
        : folder_(std::move(folder)), name_(std::move(name)), german_(german) {}
    bool german() const { return german_; }
    void line(const std::string& text) {
        text_ += text;
        text_ += '\n';
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    }
    void say(const Text& text) { line(german_ ? text.german : text.english); }
    // Writes the log and gives the run's status: a log that cannot be written whole
    // keeps the one that stood there, is said on standard output (the one place left)
    // and fails a run that had succeeded.
    int finish(int code) const {
        if (write_file_atomically(platform::in_folder(folder_, name_), text_)) return code;
        const std::string reason = error_reason(errno);
        std::printf("%s\n",
                    (german_ ? "### " + name_ + " kann nicht geschrieben werden: " + reason
                             : "### " + name_ + " cannot be written: " + reason)
                        .c_str());
        std::fflush(stdout);
        return code == exit_ok ? exit_output : code;
    }

private:
    std::string folder_;
    std::string name_;
    bool german_;
    std::string text_;
};

Text structure_text(int code) {
    switch (code) {
    case vykaexp::structure_missing:
        return {"### Datei vyki1.txt fehlt oder ist nicht lesbar", "### File vyki1.txt is missing or cannot be read"};
    case vykaexp::bad_dimension:
        return {"### vyki1.txt: Dimension ist nicht 2 oder 3", "### vyki1.txt: dimension is not 2 or 3"};
    case vykaexp::bad_node_line:
        return {"### vyki1.txt: Knotenzeile fehlt oder ist fehlerhaft",
                "### vyki1.txt: a node line is missing or faulty"};
    case vykaexp::bad_element_line:
        return {"### vyki1.txt: Elementzeile fehlt oder ist fehlerhaft",
                "### vyki1.txt: an element line is missing or faulty"};
    case vykaexp::bad_element_node:
        return {"### vyki1.txt: ein Element nennt einen Knoten, den es nicht gibt",
                "### vyki1.txt: an element names a node that does not exist"};
    case vykaexp::bad_material_line:
        return {"### vyki1.txt: Materialzeile fehlt", "### vyki1.txt: a material-set line is missing"};
    case vykaexp::out_of_memory: return {"### Speicher reicht nicht", "### Not enough memory"};
    default:
        return {"### vyki1.txt fehlerhaft (Code " + std::to_string(code) + ")",
                "### vyki1.txt is faulty (code " + std::to_string(code) + ")"};
    }
}

struct PreparedRun {
    vykaexp::ExportModel model;
    std::vector<MaterialRow> materials;
    std::vector<SectionRow> sections;
    LoadCaseHeader load_case;
    SolverParameters parameters;
    vykaexp::SolverDeckOptions options;
};

// Reads and checks every working copy; false with the exit status in code.
bool prepare_run(const std::string& folder, bool frequency, PreparedRun& run, RunLog& log, int& code) {
    Text error;
    vykaexp::ExportModel& model = run.model;
    code = exit_input;
    // An input that stands in the folder but is no file to read (a link to a device
    // that never ends, a FIFO, a file far beyond the limits) is never taken as
    // missing: for an optional one the run would go on without its loads or values.
    namespace n = file_name;
    for (const char* name : {n::dimensions, n::structure, n::constraints, n::solver_parameters, n::surface_loads,
                             n::material_assignment, n::element_parameters, n::management}) {
        const std::string path = platform::in_folder(folder, name);
        if (!platform::input_present(path)) continue;
        const std::string refusal = platform::input_file_refusal(path);
        if (refusal.empty()) continue;
        log.say({"### " + platform::input_refusal_line(path, name, true), "### " + std::string(name) + " " + refusal});
        return false;
    }
    // A management file cut short or spoilt is refused before anything is read for
    // the run: its keys would otherwise be taken as missing and the run go on.
    if (!check_management_file(folder, error)) {
        log.say(error);
        return false;
    }
    if (!size_model_from_files(folder, model.limits, error)) {
        log.say(error);
        return false;
    }
    if (vykaexp::allocate_export_model(model, vykaexp::ExportConsole{}) != vykaexp::read_ok) {
        log.say(structure_text(vykaexp::out_of_memory));
        return false;
    }
    int result = vykaexp::load_export_structure(folder, model);
    if (result != vykaexp::read_ok) {
        log.say(structure_text(result));
        return false;
    }
    const vykaexp::StructureHeader& h = model.header;
    log.say({"Struktur: " + std::to_string(h.node_count) + " Knoten, " + std::to_string(h.element_count) +
                 " Elemente, Dimension " + std::to_string(h.dimension),
             "structure: " + std::to_string(h.node_count) + " nodes, " + std::to_string(h.element_count) +
                 " elements, dimension " + std::to_string(h.dimension)});

    // Every element must have a CalculiX counterpart before anything is computed.
    for (int32_t e = 1; e <= h.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (vykaexp::calculix_element_type(type, 2) == nullptr) {
            log.say({"### Elementtyp " + std::to_string(type) + " (Element " + std::to_string(e) +
                         ") ist mit CalculiX nicht berechenbar",
                     "### Element type " + std::to_string(type) + " (element " + std::to_string(e) +
                         ") cannot be computed with CalculiX"});
            code = exit_element_type;
            return false;
        }
    }
    if (h.element_count < 1) {
        log.say({"### vyki1.txt enthaelt keine Elemente", "### vyki1.txt holds no elements"});
        return false;
    }
    // A bar or beam between two nodes at one place has no direction and no stiffness.
    const int32_t point = vykaexp::zero_length_line_element(model);
    if (point != 0) {
        const std::string e = std::to_string(point), t = std::to_string(model.element_type[point]);
        const std::string a = std::to_string(model.element_node(point, 1));
        const std::string b = std::to_string(model.element_node(point, 2));
        log.say(
            {"### Element " + e + " (Typ " + t + "): seine Knoten " + a + " und " + b +
                 " liegen am selben Ort (Laenge 0); ein Stab oder Balken braucht zwei Knoten an verschiedenen Orten",
             "### Element " + e + " (type " + t + "): its nodes " + a + " and " + b +
                 " lie at the same place (length 0); a bar or beam needs two nodes at different places"});
        return false;
    }

    if (vykaexp::load_export_constraints(folder, model) != vykaexp::read_ok) {
        log.say({"### Datei vyki2.txt fehlt oder ist fehlerhaft", "### File vyki2.txt is missing or faulty"});
        return false;
    }
    if (!read_load_case_header(folder, run.load_case, error)) {
        log.say(error);
        return false;
    }
    if (!frequency) {
        // Without a surface-load file the load case has no surface loads.
        if (platform::file_exists(platform::in_folder(folder, file_name::surface_loads))) {
            result = vykaexp::load_export_surface_loads(folder, model, vykaexp::ExportConsole{});
            if (result != vykaexp::read_ok) {
                log.say({"### Datei vyki5.txt fehlerhaft", "### File vyki5.txt is faulty"});
                return false;
            }
            result = vykaexp::convert_surface_loads_to_nodal_forces(model);
            if (result != vykaexp::face_load_ok) {
                log.say({"### Flaechenlasten nicht umrechenbar (Code " + std::to_string(result) + ")",
                         "### Surface loads cannot be converted (code " + std::to_string(result) + ")"});
                return false;
            }
        } else {
            log.say({"vyki5.txt fehlt: keine Flaechenlasten", "vyki5.txt is missing: no surface loads"});
        }
    }

    if (!frequency) {
        // The solver-parameter file comes first; the management file stands in for it.
        SolverParameters& p = run.parameters;
        if (!read_solver_parameters(folder, p)) {
            if (!read_manage_int(folder, "NINTO", p.integration_order) ||
                !read_manage_int(folder, "ISFLAG", p.stress_criterion)) {
                log.say({"### vyki3.txt fehlt und vykmanage.txt nennt NINTO und ISFLAG nicht",
                         "### vyki3.txt is missing and vykmanage.txt names no NINTO and ISFLAG"});
                return false;
            }
        }
        if (p.integration_order < 0 || p.stress_criterion < 0 || p.stress_criterion > 5) {
            log.say({"### Integrationsordnung oder Spannungsart unzulaessig",
                     "### Integration order or stress criterion out of range"});
            return false;
        }
        run.options.integration_order = p.integration_order;
    }

    if (!read_material_rows(folder, run.materials, error) || !read_section_rows(folder, run.sections, error) ||
        !assign_sections(model, run.materials, run.sections, run.options, error)) {
        log.say(error);
        return false;
    }

    // CalculiX builds plates, plane and ring elements out of solids and then refuses
    // its user element beside them ("first thickness ... is zero"); the springs of a
    // frequency step's bars and beams would meet such an element at its middle
    // surface alone, without its turns.
    int32_t line = 0, sheet = 0;
    for (int32_t e = 1; e <= model.header.element_count; ++e) {
        const int32_t type = model.element_type[e];
        if (line == 0 && is_line_type(type)) line = e;
        if (sheet == 0 && vykaexp::is_expanded_into_solids(type)) sheet = e;
    }
    if (line != 0 && sheet != 0) {
        log.say({"### Element " + std::to_string(line) + " (Stab oder Balken) und Element " + std::to_string(sheet) +
                     " (Scheibe, Ring oder Platte) sind in einem Modell nicht zusammen berechenbar",
                 "### Element " + std::to_string(line) + " (bar or beam) and element " + std::to_string(sheet) +
                     " (plane, ring or plate element) cannot be computed together in one model"});
        return false;
    }

    bool supported = false;
    for (int32_t g = 1; g <= model.limits.maxnfg && !supported; ++g) {
        supported = model.dof_state[g] == vykaexp::dof_displacement;
    }
    if (!supported && !frequency) {
        log.say(
            {"### Keine Lagerung: die Struktur ist frei beweglich", "### No supports: the structure can move freely"});
        return false;
    }

    bool mass_needed = frequency;
    const double* g = run.load_case.gravity;
    if (!frequency && run.load_case.mass_flag == 1 && (g[0] != 0.0 || g[1] != 0.0 || g[2] != 0.0)) {
        run.options.gravity_on = true;
        for (int k = 0; k < 3; ++k) run.options.gravity[k] = g[k];
        mass_needed = true;
    }
    if (mass_needed) {
        for (const vykaexp::DeckSection& section : run.options.sections) {
            if (!(run.options.materials[static_cast<std::size_t>(section.material)].density > 0.0)) {
                log.say({"### Material " + run.materials[static_cast<std::size_t>(section.material)].file +
                             " hat keine Dichte",
                         "### Material " + run.materials[static_cast<std::size_t>(section.material)].file +
                             " has no density"});
                return false;
            }
        }
    }
    if (!frequency) {
        // Loads along an axis that nothing holds cannot be carried: CalculiX would
        // only turn them into huge or endless numbers.
        double spread[3] = {0.0, 0.0, 0.0};
        if (run.options.gravity_on) {
            for (int k = 0; k < 3; ++k) spread[k] = run.options.gravity[k];
        }
        const int free_axis = unsupported_load_direction(vykaexp::deck_translations(model), spread);
        if (free_axis != 0) {
            const std::string axis = axis_name(free_axis);
            log.say(not_held_text("Last in Richtung " + axis + ", aber kein Lager in dieser Richtung",
                                  "load along " + axis + " but no support along it"));
            return false;
        }
        const int32_t turned = vykaexp::beam_node_with_turned_support(model);
        if (turned != 0) {
            log.say({"### Knoten " + std::to_string(turned) +
                         ": eine vorgegebene Verdrehung ungleich 0 ist an einem Balkenknoten nicht berechenbar",
                     "### Node " + std::to_string(turned) +
                         ": a prescribed rotation other than 0 cannot be computed at a beam node"});
            return false;
        }
        // A part free to move as a rigid body leaves the system singular: the direct
        // solver stops on it, an iterative one would search without end.
        const LooseMotion loose = loose_rigid_motion(model, vykaexp::deck_freedoms(model));
        if (loose.node != 0) {
            const std::string axis = axis_name(loose.motion > 3 ? loose.motion - 3 : loose.motion);
            const std::string part = std::to_string(loose.nodes);
            const std::string node = std::to_string(loose.node);
            log.say(not_held_text(
                "der Teil mit Knoten " + node + " (" + part + " Knoten) kann sich ohne Lager " +
                    (loose.motion > 3 ? "um " + axis + " drehen" : "in Richtung " + axis + " bewegen"),
                "the part with node " + node + " (" + part + " nodes) can " +
                    (loose.motion > 3 ? "turn about " + axis : "move along " + axis) + " without a support"));
            return false;
        }
    }
    code = exit_ok;
    return true;
}

void remove_file(const std::string& path) { std::remove(path.c_str()); }

void remove_calculix_files(const std::string& folder) {
    for (const char* extension : {".dat", ".frd", ".sta", ".cvg", ".12d", ".inp", ".log", ".eig"}) {
        remove_file(platform::in_folder(folder, std::string(deck_name) + extension));
    }
    remove_file(platform::in_folder(folder, "spooles.out"));
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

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

// Runs CalculiX on the deck; false with the reason in the log.
bool run_calculix(const RunEnvironment& environment, const PreparedRun& run, RunLog& log, CalculixResults& results,
                  double& seconds) {
    const std::string& folder = environment.folder;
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

    // The processors go to CalculiX's own environment; this process keeps its own.
    // ICORE is the user's request; more threads than this process may use would
    // only take turns on the same processors.
    std::string icore;
    const bool has_icore = read_manage_text(folder, "ICORE", icore);
    const int cpus = solver_cpu_count(icore, platform::usable_processors());
    log.say({"Prozessoren fuer CalculiX: " + std::to_string(cpus) + " (ICORE " + (has_icore ? icore : "-") + ")",
             "processors for CalculiX: " + std::to_string(cpus) + " (ICORE " + (has_icore ? icore : "-") + ")"});
    std::string unused;
    if (read_manage_text(folder, "DUMPMAX", unused) || read_manage_text(folder, "OUTPATH", unused))
        log.say({"DUMPMAX und OUTPATH werden nicht verwendet: CalculiX loest im Arbeitsspeicher",
                 "DUMPMAX and OUTPATH are not used: CalculiX solves in core"});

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
    const Clock::time_point start = Clock::now();
    IterationWatch watch(ccx.output_file);
    bool out_of_time = false, stopped = false;
    const int status = !iterative
        ? platform::run_program(ccx)
        : run_program_within(
              ccx,
              [&] {
                  out_of_time = std::chrono::duration<double>(Clock::now() - start).count() > bounds.seconds;
                  return !out_of_time && watch.last_iteration() <= bounds.iterations;
              },
              stopped);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (stopped) {
        const std::string limit = out_of_time ? seconds_text(bounds.seconds) + " s" : std::to_string(bounds.iterations);
        log.say(out_of_time ? Text{"### Der iterative Gleichungsloeser hat nach " + limit +
                                       " keine Loesung: abgebrochen; " + direct_solver_text.german,
                                   "### The iterative equation solver found no solution within " + limit +
                                       ": stopped; " + direct_solver_text.english}
                            : Text{"### Der iterative Gleichungsloeser konvergiert nicht in " + limit +
                                       " Iterationen: abgebrochen; " + direct_solver_text.german,
                                   "### The iterative equation solver did not converge within " + limit +
                                       " iterations: stopped; " + direct_solver_text.english});
        return false;
    }
    log.line("CalculiX: " + environment.ccx_program + " -i " + deck_name + ", " +
             (platform::killing_signal(status) != 0 ? platform::exit_status_text(status, platform::Language::english)
                                                    : "status " + std::to_string(status)));

    // The status, then the error lines, then the results decide.
    std::ifstream ccx_log;
    if (platform::input_file_refusal(ccx.output_file).empty()) ccx_log.open(ccx.output_file);
    std::string line;
    bool error_seen = false;
    while (std::getline(ccx_log, line)) {
        if (line.find("*ERROR") != std::string::npos) {
            error_seen = true;
            log.line("### CalculiX: " + line);
        }
    }
    if (status == platform::program_not_started) {
        log.say({"### Das Solverprogramm " + environment.ccx_program +
                     " wurde nicht gefunden: CalculiX mit \"apt-get install calculix-ccx\" "
                     "installieren oder das Programm in VYK_CCX nennen",
                 "### The solver program " + environment.ccx_program +
                     " was not found: install CalculiX with \"apt-get install calculix-ccx\" "
                     "or name the program in VYK_CCX"});
        return false;
    }
    const SolverTrouble trouble = solver_trouble(ccx.output_file, status != 0);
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
        log.say({"### CalculiX " + platform::exit_status_text(status, platform::Language::german),
                 "### CalculiX " + platform::exit_status_text(status, platform::Language::english)});
        return false;
    }
    if (error_seen) {
        log.say({"### CalculiX meldet Fehler", "### CalculiX reports errors"});
        return false;
    }
    if (!read_calculix_dat(platform::in_folder(folder, std::string(deck_name) + ".dat"), run.model.header.node_count,
                           results) ||
        results.displacements.empty()) {
        log.say({"### CalculiX hat keine Ergebnisse geschrieben", "### CalculiX wrote no results"});
        return false;
    }
    // Every node of an element must have its displacements, and all of them finite:
    // a singular system can leave numbers that are no result.
    const vykaexp::ExportModel& model = run.model;
    for (const NodeVectorTable& table : results.displacements) {
        for (int32_t e = 1; e <= model.header.element_count; ++e) {
            const int nodes = vykaexp::calculix_node_count(model.element_type[e]);
            for (int k = 1; k <= nodes; ++k) {
                if (!table.present[model.element_node(e, k)]) {
                    log.say({"### CalculiX hat nicht alle Verschiebungen geschrieben",
                             "### CalculiX did not write every displacement"});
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
        for (const std::string& name : names_) remove_file(platform::in_folder(folder_, name));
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

    bool compute = false;
    std::string solver;
    bool usable = !args.empty() && args.size() <= 2 && (args[0] == "-t" || args[0] == "-c");
    if (usable) {
        compute = args[0] == "-c";
        const std::string word = args.size() == 2 ? args[1] : std::string();
        if (word == "-choly")
            solver = "SPOOLES";
        else if (word == "-siccg")
            solver = "ITERATIVE CHOLESKY";
        else if (word == "-sorcg")
            solver = "ITERATIVE SCALING";
        // This CalculiX has no PARDISO: its direct solver stands in for it.
        else if (word == "-parao")
            solver = "SPOOLES";
        else if (!word.empty())
            usable = false;
    }
    if (!usable) {
        log.say({"### Aufruf: vykr -t|-c [-choly|-siccg|-sorcg|-parao]",
                 "### Usage: vykr -t|-c [-choly|-siccg|-sorcg|-parao]"});
        return log.finish(exit_usage);
    }
    if (solver.empty()) {
        int32_t icflag = 0;
        read_manage_int(folder, "ICFLAG", icflag);
        solver = icflag == 1 ? "ITERATIVE CHOLESKY" : icflag == 2 ? "ITERATIVE SCALING" : "SPOOLES";
    }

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
    log.say({"Eingabe geprueft", "input checked"});

    std::vector<std::pair<std::string, std::string>> record = {
        {"PROGRAM", "vykr"},
        {"MODE", args[0]},
        {"SOLVER", "\"" + solver + "\""},
        {"NODES", std::to_string(run.model.header.node_count)},
        {"ELEMENTS", std::to_string(run.model.header.element_count)},
        {"NINTO", std::to_string(run.parameters.integration_order)},
        {"ISFLAG", std::to_string(criterion)},
        {"LOADCASE", std::to_string(run.load_case.number)},
    };
    if (!compute) {
        record.push_back({"STATUS", "0"});
        write_run_record(folder, file_name::solver_settings, record, log, code);
        return log.finish(code);
    }

    remove_calculix_files(folder);
    CalculixResults results;
    double ccx_seconds = 0.0;
    Text error;
    StressResults stresses;
    bool ok = run_calculix(environment, run, log, results, ccx_seconds);
    if (ok && results.forces.empty()) {
        log.say({"### CalculiX hat keine Knotenkraefte geschrieben", "### CalculiX wrote no nodal forces"});
        ok = false;
    }
    bool lines = false;
    if (ok && !take_beam_results(run, criterion, results, log, lines)) {
        ok = false;
    }
    if (ok && !run.options.gravity_on) {
        // Gravity puts part of its load on the held nodes themselves, where the
        // printed force is load and reaction in one; without it the reactions
        // must carry the loads.
        double tolerance = lines ? line_balance_tolerance : balance_tolerance;
        if (solver != "SPOOLES") tolerance = std::max(tolerance, iterative_balance_tolerance);
        const Imbalance off = reaction_imbalance(vykaexp::deck_translations(run.model), results.forces.back(),
                                                 run.model.header.node_count, tolerance);
        // The log names the measure, so a reader can judge the rest a run left.
        char allowed[48], rest[48];
        std::snprintf(allowed, sizeof allowed, "%.3g %%", 100.0 * tolerance);
        std::snprintf(rest, sizeof rest, "%.3g %%", off.measure > 0.0 ? 100.0 * off.largest_rest / off.measure : 0.0);
        log.say({std::string("Gleichgewicht von Reaktionen und Lasten: groesster Rest ") + rest +
                     " der Lasten, erlaubt " + allowed,
                 std::string("Balance of reactions and loads: largest rest ") + rest + " of the loads, allowed " +
                     allowed});
        if (off.direction != 0) {
            char numbers[96];
            std::snprintf(numbers, sizeof numbers, "%.6g / %.6g", off.reactions, off.loads);
            const std::string axis = axis_name(off.direction);
            const std::string german =
                "Reaktionen und Lasten in Richtung " + axis + " heben sich nicht auf (" + numbers + ")";
            const std::string english = "reactions and loads along " + axis + " do not balance (" + numbers + ")";
            // The model passed the check for rigid motions and the iterative solver
            // stopped at its own limit, which can lie far from the solution: the
            // numbers are not accurate enough, whatever holds the model.
            if (solver != "SPOOLES") {
                log.say(
                    {"### Die iterative Loesung ist nicht genau genug: " + german + "; " + direct_solver_text.german,
                     "### The iterative solution is not accurate enough: " + english + "; " +
                         direct_solver_text.english});
            } else {
                log.say(not_held_text(german, english));
            }
            ok = false;
        }
    }
    if (ok && !build_stress_results(run.model, results, criterion, stresses, error, &run.options)) {
        log.say(error);
        ok = false;
    }
    if (!ok) {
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
    const std::string failed = write_static_results(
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

    // The time in CalculiX and the time of the conversions around it, for the
    // engineer who wonders where a long run went.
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
        log.say({"### CalculiX hat keine Eigenfrequenzen geschrieben", "### CalculiX wrote no eigenfrequencies"});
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
