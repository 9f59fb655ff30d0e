#include "vykorvane/solver/solver_run.h"

#include "formats/equation_solvers.h"
#include "formats/project_file_names.h"
#include "formats/result_kinds.h"
#include "formats/run_record.h"
#include "formats/solver_parameters_file.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/kept_files.h"
#include "platform/program_folder.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/project/structure_reload.h"
#include "vykorvane/solver/input_checks.h"
#include "vykorvane/solver/run_support.h"
#include "vykorvane/solver/solver_options.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/view/surface_adjacency.h"
#include "vykorvane/view/surface_model.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace solver_run_support;

namespace {

SolverRunReport report(SolverRunOutcome outcome, std::string message) { return {outcome, std::move(message)}; }

SolverRunReport failure(const std::string& reason) {
    const std::string text =
        say_failure(std::string(in_language("Berechnung fehlgeschlagen: ", "Calculation failed: ")) + reason);
    return report(SolverRunOutcome::failed, text);
}

void print_final_line(bool finished) {
    if (finished)
        std::fputs(in_language("Vyk: Berechnung abgeschlossen!", "Vyk: Calculation finished!"), stdout);
    else
        std::fputs(in_language("Vyk: Berechnung fehlgeschlagen!", "Vyk: Calculation failed!"), stdout);
    std::fflush(stdout);
}

// The project's load cases as its management file counts them (0 when unread).
int project_load_case_count() {
    std::string value;
    long count = 0;
    if (get_manage_value("LOADCASE", value) == 0 && std::sscanf(value.c_str(), "%ld", &count) == 1)
        return static_cast<int>(count);
    return 0;
}

}  // namespace

// Reads the renumbered structure back into the model, as a new structure is read:
// the whole model's arrays, then the surface set and the node-face lists anew.
// false when the structure file is gone.
bool reload_renumbered_structure() {
    g_constraints_state = constraints_stale;
    g_surface_loads_state = surface_loads_stale;
    g_display_mode = display_shaded;
    // Without model arrays (a run from the console) there is nothing to refresh.
    if (!g_node_x) return true;
    const int result = reload_structure();
    if (result == structure_file_missing) {
        log_message(0, 4220);
        show_error_message(3050);
        return false;
    }
    if (result == 0) {
        g_constraints_shown = constraints_hidden;
        zero_surface_work_arrays();
        switch_surface_set();
        build_node_face_adjacency();
    }
    return true;
}

namespace {

// The renumbering runs, their copies back into the project and the new read of the
// structure: "" when done, otherwise why the run must stop.
std::string renumber_nodes(const SolverRunSetup& setup, bool& structure_missing, bool& cancelled) {
    const int runs = g_node_sort_runs;
    g_node_sort_runs = 0;
    for (int i = 0; i < runs; ++i) {
        delete_working_files(setup.working_folder, {file_name::vykh_log});
        const std::string failed = run_and_judge(setup.vykh_program, {}, setup.working_folder, file_name::vykh_log,
                                                 {file_name::structure}, cancelled);
        if (!failed.empty()) {
            // A cancelled renumbering is asked for again by the next run.
            if (cancelled) g_node_sort_runs = runs;
            return failed;
        }
    }
    std::vector<std::string> renumbered;
    for (const char* name : {file_name::structure, file_name::constraints, file_name::surface_loads})
        if (platform::file_exists(platform::in_folder(setup.working_folder, name))) renumbered.emplace_back(name);
    const std::string not_copied = copy_back_as_set(setup.working_folder, g_project_dir, renumbered);
    if (!not_copied.empty())
        return std::string(in_language("Kann nicht zurueckkopieren: ", "Cannot copy back: ")) + not_copied;
    structure_missing = !reload_renumbered_structure();
    return {};
}

// Copies the model's files into the working directory. The element parameters and
// the surface loads may be missing; a stale working copy of them must not stand in.
std::string copy_linear_inputs(const SolverRunSetup& setup) {
    for (const char* name :
         {file_name::structure, file_name::constraints, file_name::solver_parameters, file_name::surface_loads,
          file_name::management, file_name::element_parameters, file_name::material_assignment}) {
        const std::string name_text = name;
        // Without a load case there is no constraints file: the user lacks the case,
        // not a file, and is sent to where cases are made.
        if (name_text == file_name::constraints && !platform::file_exists(platform::in_folder(g_project_dir, name)))
            return in_language(
                "Es ist kein Lastfall definiert! Bitte zuerst einen Lastfall anlegen "
                "(Preprocessor: Hinzufuegen).",
                "There is no loadcase! Please create one first (Preprocessor: Add).");
        const bool optional = name_text == file_name::surface_loads || name_text == file_name::element_parameters;
        if (optional && !platform::file_exists(platform::in_folder(g_project_dir, name))) {
            delete_working_files(setup.working_folder, {name});
            continue;
        }
        const platform::CommandStatus copied = platform::copy_file(platform::in_folder(g_project_dir, name),
                                                                   platform::in_folder(setup.working_folder, name));
        if (!copied.ok())
            return name_text +
                in_language(" fehlt im Projektverzeichnis oder ist nicht kopierbar",
                            " is missing in the project folder or cannot be copied") +
                " (" + copied.text(is_german() ? platform::Language::german : platform::Language::english) + ")";
    }
    if (!copy_material_files(g_project_dir, setup.working_folder))
        return in_language("Materialdateien nicht kopierbar", "Cannot copy the material files");
    return {};
}

// The run's copies and results in the working folder; its log and record stay there
// for whoever wants to read them until the next run.
void delete_linear_leftovers(const SolverRunSetup& setup) {
    delete_working_material_files(setup.working_folder, g_project_dir);
    delete_working_files(setup.working_folder, {file_name::material_assignment});
    delete_working_files(setup.working_folder, required_run_files(simulation_linear_strength));
}

// What a linear run may change in the project before its results come back: the keys
// and solver parameters of the page, and the renumbered structure with its conditions.
struct LinearRunStart {
    KeptFiles files;
    ManageSettings settings;
    int node_sort_runs;
};

LinearRunStart keep_linear_run_start() {
    std::vector<std::string> paths = {project_file(file_name::management), project_file(file_name::solver_parameters)};
    if (g_node_sort_runs > 0)
        for (const char* name : {file_name::structure, file_name::constraints, file_name::surface_loads})
            paths.push_back(project_file(name));
    return {KeptFiles(paths), g_manage_settings, g_node_sort_runs};
}

// A cancelled run leaves the project as it was before RUN: its files are put back,
// and a structure that was renumbered meanwhile is read again.
SolverRunReport cancelled_linear_run(const SolverRunSetup& setup, const LinearRunStart& start,
                                     const std::string& text) {
    delete_linear_leftovers(setup);
    start.files.put_back();
    g_manage_settings = start.settings;
    if (start.node_sort_runs > 0 && g_node_sort_runs == 0) reload_renumbered_structure();
    g_node_sort_runs = start.node_sort_runs;
    return report(SolverRunOutcome::cancelled, say(text));
}

}  // namespace

SolverRunSetup resolved_solver_run_setup(const SolverRunSetup& setup) {
    SolverRunSetup out = setup;
    if (out.working_folder.empty()) out.working_folder = platform::program_folder();
    if (out.vykr_program.empty()) out.vykr_program = platform::in_folder(out.working_folder, "vykr");
    if (out.vykh_program.empty()) out.vykh_program = platform::in_folder(out.working_folder, "vykh");
    if (out.vykei_program.empty()) {
        std::string folder;
        if (read_environment_value("vykei", 1, folder) == 1)
            out.vykei_program = addon_program_path(folder, out.working_folder, "vykei");
    }
    return out;
}

int integration_order_for_entry(int entry) {
    static const int orders[10] = {0, 1, 2, 3, 4, 3, 4, 5, 7, 13};
    if (entry < 0 || entry > 9) return 1;
    return orders[entry];
}

int integration_entry_for_order(long ninto) {
    if (ninto >= 0 && ninto <= 4) return static_cast<int>(ninto);
    if (ninto == 5) return 7;
    if (ninto == 7) return 8;
    if (ninto == 13) return 9;
    return 0;
}

const char* solver_word(int solver_type) {
    const EquationSolverChoice* choice = equation_solver_choice(solver_type);
    return choice ? choice->word : "";
}

std::string solver_that_ran_text(int solver_type, const std::string& record_path) {
    const EquationSolverChoice* choice = equation_solver_choice(solver_type);
    const ReadResult<RunRecord> record = read_run_record(record_path);
    if (!choice || !record) return "";
    std::string ran = record->value("SOLVER");
    if (ran.size() >= 2 && ran.front() == '"' && ran.back() == '"') ran = ran.substr(1, ran.size() - 2);
    if (ran.empty() || ran == choice->named) return "";
    return is_german() ? "Gerechnet mit " + ran + " statt " + choice->named
                       : "Computed with " + ran + " instead of " + choice->named;
}

bool write_solver_parameter_file(const std::string& path, int ninto, int isflag) {
    // KSFLAG is always 0.
    return write_solver_parameters(path, SolverParameters{ninto, 0, isflag});
}

std::string solver_start_text() {
    return in_language(
        "Starten Sie die Berechnung\ndurch Druecken des OK-Buttons.\n\nDas Fenster schliesst sich,\nwenn die "
        "Berechnung abgeschlossen ist.",
        "Start calculation\nby pushing the OK button.\n\nThe window shuts down,\nafter the calculation has "
        "finished.");
}

std::string refusal_before_start(const SolverRunChoices& choices) {
    if (g_simulation_type == simulation_free_vibration) {
        for (const std::string& field : choices.parameter_fields)
            if (field.find_first_not_of(" \t") == std::string::npos)
                return in_language("Bitte alle fuenf Solver-Parameter angeben",
                                   "Please fill in all five solver parameters");
        if (choices.solver_type != 0)
            return in_language("Die Eigenschwingungsanalyse rechnet nur mit \"Cholesky: direkt\"",
                               "Free vibration analysis runs only with \"Cholesky: direct\"");
        char* end = nullptr;
        const std::string& step = choices.parameter_fields[3];
        const long value = std::strtol(step.c_str(), &end, 10);
        if (end == step.c_str() || value < smallest_eigstep)
            return in_language("EIGSTEP (Abstand der Eigenwertberechnung) muss groesser 5 sein",
                               "EIGSTEP (step of eigenvalue calculation) must be above 5");
        return "";
    }
    if (g_simulation_type == simulation_linear_strength) {
        if (choices.stress_criterion == -1)
            return in_language("Bitte Spannungsberechnungsart angeben", "Please insert type of stress calculation");
        if (choices.solver_type < 0 || choices.solver_type > 3)
            return in_language("Bitte Solvertyp angeben", "Please choose a solver type");
    }
    return "";
}

SolverRunReport start_solver_run(const SolverRunChoices& choices, const SolverRunSetup& setup) {
    const int cases = choices.load_case_count >= 0 ? choices.load_case_count : project_load_case_count();
    if (cases > 1) {
        show_error_message(3330);
        return report(SolverRunOutcome::refused_load_cases, error_message_text(3330));
    }
    // A run that would be refused is refused before the box asks to start it.
    const std::string refused = refusal_before_start(choices);
    if (!refused.empty()) return report(SolverRunOutcome::stopped, say(refused));
    const UserInterface& ui = user_interface();
    const std::string text = solver_start_text();
    if (!ui.ask_solver_start(text.c_str()))
        return report(SolverRunOutcome::cancelled,
                      say("Berechnung abgebrochen - nichts geaendert", "Calculation cancelled - nothing changed"));

    SolverRunReport result;
    if (g_simulation_type == simulation_linear_strength) {
        result = run_linear_analysis(choices, setup);
    } else if (g_simulation_type == simulation_free_vibration) {
        result = run_free_vibration(choices, setup);
    } else {
        // Nothing runs for the other types: never report them as finished.
        result =
            report(SolverRunOutcome::no_solver,
                   say("Fuer diese Simulationsart gibt es keinen Solver", "No solver for this type of simulation"));
    }
    user_interface().close_solver_start_box();
    return result;
}

SolverRunReport run_linear_analysis(const SolverRunChoices& choices, const SolverRunSetup& given) {
    const SolverRunSetup setup = resolved_solver_run_setup(given);
    read_manage_solver_keys();
    say("Solver fuer lineare Festigkeitsrechnung gestartet", "Solver for linear strengh determination started");

    const int ninto = integration_order_for_entry(choices.integration_entry);
    // An ICFLAG of -1 would be written into the project and refused by every check.
    if (const std::string refused = refusal_before_start(choices); !refused.empty())
        return report(SolverRunOutcome::stopped, say(refused));
    if (!platform::file_exists(project_file(file_name::management)))
        return report(SolverRunOutcome::stopped, say("vykmanage.txt nicht gefunden", "vykmanage.txt not found"));

    // Results of an earlier run must never pass for results of this one, nor any other
    // file a run left in the working folder (one killed half-way). While another run
    // still works there, nothing of the project or the folder is touched.
    if (!clear_working_project_files(setup.working_folder))
        return report(SolverRunOutcome::stopped,
                      say(refused_run_text(program_name(setup.vykr_program), setup.working_folder)));
    const LinearRunStart start = keep_linear_run_start();
    g_manage_settings.ICFLAG = choices.solver_type;
    g_manage_settings.NINTO = ninto;
    g_manage_settings.ISFLAG = choices.stress_criterion;
    // A run must not compute with the keys or parameters of before: a file that cannot
    // take the page's choices (a full disk) stops it, the old file kept.
    if (rewrite_manage_file() != 0) {
        const int error = errno;
        g_manage_settings = start.settings;
        return report(SolverRunOutcome::stopped, say(write_failure_text(g_project_paths[path_management], error)));
    }
    const std::string parameters = project_file(file_name::solver_parameters);
    if (!write_solver_parameter_file(parameters, ninto, choices.stress_criterion)) {
        const int error = errno;
        start.files.put_back();
        g_manage_settings = start.settings;
        return report(SolverRunOutcome::stopped, say(write_failure_text(parameters, error)));
    }
    std::printf("%d ", ninto);
    std::fflush(stdout);
    user_interface().redraw_main_view();

    delete_working_files(setup.working_folder, run_files(simulation_linear_strength));
    delete_working_material_files(setup.working_folder, g_project_dir);
    const std::string not_copied = copy_linear_inputs(setup);
    if (!not_copied.empty()) {
        delete_linear_leftovers(setup);
        print_final_line(false);
        return report(SolverRunOutcome::stopped, say(not_copied));
    }

    // The renumbering and both passes of the solver are one run for the user: one box.
    const SharedRunBox shared_box;
    if (g_node_sort_runs > 0) {
        bool structure_missing = false, cancelled = false;
        const std::string failed = renumber_nodes(setup, structure_missing, cancelled);
        if (cancelled) return cancelled_linear_run(setup, start, failed);
        if (!failed.empty()) {
            delete_linear_leftovers(setup);
            print_final_line(false);
            return failure(failed);
        }
        if (structure_missing) {
            delete_linear_leftovers(setup);
            return report(SolverRunOutcome::stopped, error_message_text(3050));
        }
    }

    if (check_solver_input_files(setup.working_folder) != input_check_passed) {
        delete_linear_leftovers(setup);
        return report(SolverRunOutcome::stopped, "");
    }

    const std::string word = solver_word(choices.solver_type);
    bool cancelled = false;
    std::string failed =
        run_and_judge(setup.vykr_program, {"-t", word}, setup.working_folder, file_name::vykr_log, {}, cancelled);
    if (failed.empty())
        failed = run_and_judge(setup.vykr_program, {"-c", word}, setup.working_folder, file_name::vykr_log,
                               required_run_files(simulation_linear_strength), cancelled);
    if (cancelled) return cancelled_linear_run(setup, start, failed);
    if (failed.empty()) {
        delete_project_binary_twins(g_project_dir);
        const std::string not_copied =
            copy_back_as_set(setup.working_folder, g_project_dir,
                             run_files_left(simulation_linear_strength, setup.working_folder), true);
        if (!not_copied.empty())
            failed = std::string(in_language("Kann nicht zurueckkopieren: ", "Cannot copy back: ")) + not_copied;
    }
    delete_linear_leftovers(setup);
    if (!failed.empty()) {
        print_final_line(false);
        return failure(failed);
    }
    // The new results replace whatever the display holds of the old ones.
    g_displacements_state = displacements_stale;
    g_o8_stresses_state = o8_stresses_stale;
    g_gauss_stresses_state = gauss_stresses_stale;
    g_nodal_forces_state = nodal_forces_stale;
    print_final_line(true);
    // A choice that the installed CalculiX computes with another solver is named with
    // the one that ran, as the run's record holds it.
    const std::string ran = solver_that_ran_text(choices.solver_type, project_file(file_name::solver_settings));
    if (!ran.empty())
        return report(
            SolverRunOutcome::finished,
            say(std::string(in_language("Vyk: Berechnung abgeschlossen! ", "Vyk: Calculation finished! ")) + ran));
    return report(SolverRunOutcome::finished, say("Vyk: Berechnung abgeschlossen!", "Vyk: Calculation finished!"));
}
