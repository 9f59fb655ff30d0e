#include "vykorvane/mesh/free_mesher_run.h"

#include "formats/material_assignment_file.h"
#include "formats/numbers.h"
#include "formats/project_file_names.h"
#include "formats/reader_stream.h"
#include "formats/result_kinds.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"
#include "platform/kept_files.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/structure_reload.h"
#include "vykorvane/project/structure_replacement.h"
#include "vykorvane/solver/run_support.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <functional>

using solver_run_support::first_failure_line;

namespace {

// The add-on folder of an ADDONS line, relative names taken from the working directory.
std::string addon_program(const char* key, const char* program, const std::string& working_folder) {
    std::string folder;
    if (read_environment_value(key, 1, folder) != 1) return "";
    return addon_program_path(folder, working_folder, program);
}

const char* mesher_name(FreeMesher mesher) { return mesher == FreeMesher::tetgen ? "Tetgen" : "Netgen"; }

}  // namespace

std::string check_free_mesh_request(const FreeMeshRequest& request) {
    if (!(request.size > 0) || !std::isfinite(request.size))
        return in_language("Netzgroesse ungueltig: bitte eine Zahl groesser 0 angeben",
                           "Invalid mesh size: please enter a number above 0");
    if (request.mesher == FreeMesher::netgen && !(request.fineness >= 0 && request.fineness <= 1))
        return in_language("Fineness Faktor ungueltig: bitte eine Zahl von 0.0 bis 1.0 angeben",
                           "Invalid fineness factor: please enter a number from 0.0 to 1.0");
    return "";
}

std::string tetgen_switch_string(int order, double edge_length) {
    const double volume = edge_length * edge_length * edge_length * std::sqrt(2.0) / 12.0;
    std::string text = "-pa" + format_double(volume);
    if (order == 2) text += "o2";
    return text + "lBNEFI";
}

std::string short_number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%lg", value);
    return text;
}

std::vector<std::string> free_mesher_arguments(const FreeMeshRequest& request) {
    if (request.mesher == FreeMesher::tetgen)
        return {tetgen_switch_string(request.order, request.size), file_name::mesher_geometry};
    return {file_name::mesher_geometry, short_number(request.size), short_number(request.fineness),
            short_number(static_cast<double>(request.order))};
}

std::string free_mesher_working_folder(const FreeMesherSetup& setup) {
    return setup.working_folder.empty() ? platform::program_folder() : setup.working_folder;
}

std::string free_mesher_program(FreeMesher mesher, const FreeMesherSetup& setup) {
    const std::string work = free_mesher_working_folder(setup);
    if (mesher == FreeMesher::tetgen)
        return setup.tetgen_program.empty() ? addon_program("A02_TETGEN", "tetgen", work) : setup.tetgen_program;
    return setup.netgen_program.empty() ? addon_program("netgen", "netgen", work) : setup.netgen_program;
}

const char* free_mesher_log(FreeMesher mesher) { return mesher == FreeMesher::tetgen ? "tetgen.log" : "netgen.log"; }

FreeMeshReport run_free_mesher(const FreeMeshRequest& request, const FreeMesherSetup& setup) {
    const std::string work = free_mesher_working_folder(setup);
    const std::string program = free_mesher_program(request.mesher, setup);
    const char* log = free_mesher_log(request.mesher);
    std::printf("Start %s ...\n", mesher_name(request.mesher));
    std::fflush(stdout);
    FreeMeshReport report;
    if (program.empty()) {
        report.outcome = FreeMeshOutcome::not_configured;
        report.reason = std::string(in_language("kein Ordner fuer ", "no folder for ")) + mesher_name(request.mesher);
        return report;
    }
    // A mesh or a log left by an earlier run must not pass for this one's.
    if (!clear_working_project_files(work)) {
        report.reason = refused_run_text(solver_run_support::program_name(program), work);
        return report;
    }
    for (const char* name : {file_name::structure, log, "test.vol", "test.out"})
        platform::delete_file(platform::in_folder(work, name));
    if (!platform::copy_file(g_stl_path, platform::in_folder(work, file_name::mesher_geometry)).ok()) {
        // A FIFO or a device under the geometry's name is said to be one.
        const std::string refused = platform::input_present(g_stl_path)
            ? platform::input_refusal_line(g_stl_path, g_stl_path, is_german())
            : "";
        report.reason = std::string(in_language("STL-Geometrie nicht lesbar: ", "STL geometry not readable: ")) +
            (refused.empty() ? g_stl_path : refused);
        return report;
    }
    platform::ProgramRun run;
    run.program = program;
    run.args = free_mesher_arguments(request);
    run.working_folder = work;
    run.output_file = platform::in_folder(work, log);
    const int status = run_outside_program(run);
    if (status == platform::program_cancelled) {
        for (const char* name : {"test.vol", "test.out"}) platform::delete_file(platform::in_folder(work, name));
        report.outcome = FreeMeshOutcome::cancelled;
        report.reason = cancelled_run_text(solver_run_support::program_name(program));
        return report;
    }
    if (platform::file_exists(platform::in_folder(work, log)))
        platform::copy_file(platform::in_folder(work, log), platform::in_folder(g_project_dir, log));
    for (const char* name : {"test.vol", "test.out"}) platform::delete_file(platform::in_folder(work, name));
    std::printf(is_german() ? "Ende %s\n" : "End %s\n", mesher_name(request.mesher));
    std::fflush(stdout);

    const std::string failure = first_failure_line(platform::in_folder(work, log));
    if (status != 0 || !failure.empty()) {
        report.reason = !failure.empty() ? failure : ended_run_text(solver_run_support::program_name(program), status);
        return report;
    }
    if (!platform::file_exists(platform::in_folder(work, file_name::structure))) {
        report.reason = in_language("kein vyki1.txt geschrieben", "no vyki1.txt written");
        return report;
    }
    const platform::CommandStatus copied = platform::copy_file(
        platform::in_folder(work, file_name::structure), platform::in_folder(g_project_dir, file_name::structure));
    if (!copied.ok()) {
        report.reason =
            in_language("vyki1.txt nicht ins Projekt kopiert: ", "vyki1.txt not copied into the project: ") +
            copied.text(is_german() ? platform::Language::german : platform::Language::english);
        return report;
    }
    report.outcome = FreeMeshOutcome::finished;
    return report;
}

namespace {

// The model files a new mesh makes stale besides the results: the structure, the
// load cases that named its nodes, the solver parameters and the material assignment.
const char* const stale_model_files[] = {file_name::structure,
                                         file_name::constraints,
                                         file_name::solver_parameters,
                                         file_name::surface_loads,
                                         file_name::load_case_combinations,
                                         file_name::material_assignment};

}  // namespace

std::vector<std::string> stale_model_file_names() {
    std::vector<std::string> names(std::begin(stale_model_files), std::end(stale_model_files));
    for (const std::string& name : every_result_file_name(true)) names.push_back(name);
    // A numbered kind has as many files as its run had steps: those that stand there.
    for (const std::string& name : result_files_in_folder(g_project_dir, false))
        if (is_numbered_result_file(name)) names.push_back(name);
    return names;
}

namespace {

// Whether the project has the file with something in it: an assignment of no rows
// ("0") assigns nothing that could be lost.
bool project_holds(const std::string& name) {
    const std::string path = platform::in_folder(g_project_dir, name);
    if (!platform::file_exists(path)) return false;
    if (name != file_name::material_assignment) return true;
    // Only a regular file is read: a FIFO would hold the window until a writer came and
    // a link to /dev/zero would be read on without end. Anything else there is held.
    std::FILE* in = platform::open_input_file(path, "r");
    if (!in) return true;
    char first[64] = "";
    const bool read = std::fscanf(in, "%63s", first) == 1;
    std::fclose(in);
    return read && std::string(first) != "0";
}

bool one_of(const std::string& name, const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string project_data_cleared_text(const std::vector<std::string>& names) {
    if (g_project_dir.empty()) return {};
    const std::vector<std::string> results = every_result_file_name(false);
    const std::vector<std::string> results_and_logs = every_result_file_name(true);
    struct Group {
        const char* german;
        const char* english;
        std::function<bool(const std::string&)> holds;
    };
    const Group groups[] = {
        {"die Lastfaelle mit ihren Randbedingungen und Lasten", "the load cases with their constraints and loads",
         [](const std::string& name) {
             return name == file_name::constraints || name == file_name::surface_loads ||
                 name == file_name::load_case_combinations;
         }},
        {"die Ergebnisse der letzten Berechnung", "the results of the last solver run",
         [&](const std::string& name) { return one_of(name, results) || is_numbered_result_file(name); }},
        {"die Protokolle der letzten Berechnung", "the logs of the last solver run",
         [&](const std::string& name) { return one_of(name, results_and_logs) && !one_of(name, results); }},
        {"die Materialzuweisung", "the material assignment",
         [](const std::string& name) { return name == file_name::material_assignment; }},
        {"die Solverparameter", "the solver parameters",
         [](const std::string& name) { return name == file_name::solver_parameters; }},
    };
    std::string text;
    for (const Group& group : groups) {
        std::string found;
        for (const std::string& name : names) {
            if (!group.holds(name) || !project_holds(name)) continue;
            found += (found.empty() ? "" : ", ") + name;
        }
        if (!found.empty()) text += std::string("- ") + in_language(group.german, group.english) + " (" + found + ")\n";
    }
    if (text.empty()) return text;
    return std::string(in_language("Dabei wird geloescht:\n", "This deletes:\n")) + text;
}

std::vector<std::string> stale_project_files() {
    std::vector<std::string> paths;
    if (g_project_dir.empty()) return paths;
    for (const std::string& name : stale_model_file_names()) paths.push_back(platform::in_folder(g_project_dir, name));
    return paths;
}

int delete_stale_model_files(const std::string& working_folder) {
    for (const std::string& name : stale_model_file_names()) {
        platform::delete_file(platform::in_folder(working_folder, name));
        if (!g_project_dir.empty()) platform::delete_file(platform::in_folder(g_project_dir, name));
    }
    // An assignment of no rows: the new mesh takes no material until one is assigned.
    // A file that cannot be written (a full disk) is said with its reason: the box is
    // all the user learns of it, the callers go on with the mesh.
    const MaterialAssignmentFile none;
    const std::string working_copy = platform::in_folder(working_folder, file_name::material_assignment);
    if (!write_material_assignment_file(working_copy, none)) show_write_failure(working_copy, errno);
    if (g_project_dir.empty()) return 0;
    const std::string project_copy = platform::in_folder(g_project_dir, file_name::material_assignment);
    if (write_material_assignment_file(project_copy, none)) return 0;
    show_write_failure(project_copy, errno);
    return 1;
}

FreeMeshReport remesh(const FreeMeshRequest& request, const FreeMesherSetup& setup) {
    const std::string work = free_mesher_working_folder(setup);
    // The old model goes before the mesher starts; a cancelled run brings it back whole.
    const KeptFiles kept(stale_project_files());
    delete_stale_model_files(work);
    const FreeMeshReport report = run_free_mesher(request, setup);
    if (report.outcome == FreeMeshOutcome::cancelled) {
        kept.put_back();
        return report;
    }
    // Meshed or not, the old structure and everything computed on it are gone.
    forget_old_structure(work, OldLoadCases::gone);
    return report;
}

int delete_mesh(const FreeMesherSetup& setup) {
    const std::string work = free_mesher_working_folder(setup);
    const int result = delete_stale_model_files(work);
    forget_old_structure(work, OldLoadCases::gone);
    return result;
}

int load_free_mesh() {
    // A mesh of a hundred thousand elements and more takes seconds: the window keeps
    // drawing and the run box's clock runs on meanwhile.
    const ModelFilling filling(in_language("Netz wird geladen ...", "Loading the mesh ..."));
    g_geometry_loaded = flag_off;
    if (const int result = reload_structure(); result != 0) return result;
    keep_window_drawing();
    g_surface_memory_bytes = 0;
    if (switch_surface_set() != surface_switch_nothing) switch_surface_set();
    g_display_mode = display_hidden_line;
    return 0;
}

int reload_stl_geometry_file() { return reload_geometry_file(); }
