// A stand-in for vykorvane's RUN button: copied into the program folder of a
// temporary installation, it changes into its own folder as the program does, opens
// the project, and starts the solver run with the choices of its arguments. Every
// status line, box and question goes to standard output for the test to read.
// Arguments: key=value words: project, language, type, solver, criterion,
// integration, sorts, loadcases, answer (ok or close), fields (five, comma-separated).
#include "platform/program_folder.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/solver/solver_options.h"
#include "vykorvane/solver/solver_run.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

bool g_answer_ok = true;

void print_box(MessageBoxKind, const char*, const char* text) { std::printf("box: %s\n", text); }
void print_status(const char* text) { std::printf("status: %s\n", text); }
bool answer_start(const char*) {
    std::printf("asked to start\n");
    return g_answer_ok;
}
void print_close() { std::printf("start box closed\n"); }

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const auto at = word.find('=');
        if (at != std::string::npos) args[word.substr(0, at)] = word.substr(at + 1);
    }
    const auto number = [&](const char* key, int missing) {
        return args.count(key) ? std::atoi(args[key].c_str()) : missing;
    };
    if (!platform::change_to_program_folder()) return 100;
    g_log_file = std::fopen("vyko.log", "w");
    g_language = number("language", 2);
    if (read_dimension_file() != 0 || alloc_scene_memory(0) != 0) return 101;

    UserInterface ui = console_user_interface();
    ui.show_message_box = print_box;
    ui.push_status_text = print_status;
    ui.ask_solver_start = answer_start;
    ui.close_solver_start_box = print_close;
    install_user_interface(ui);
    g_answer_ok = args["answer"] != "close";

    if (set_project_folder(0, args["project"]) != 0) return 102;
    load_project_structure();
    g_simulation_type = number("type", 1);
    g_node_sort_runs = number("sorts", 0);

    SolverRunChoices choices;
    choices.solver_type = number("solver", 0);
    choices.stress_criterion = number("criterion", 1);
    choices.integration_entry = number("integration", 2);
    choices.load_case_count = number("loadcases", -1);
    const std::string fields = args["fields"];
    std::size_t start = 0;
    for (std::string& field : choices.parameter_fields) {
        const std::size_t end = fields.find(',', start);
        field = fields.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? fields.size() : end + 1;
    }

    const SolverRunReport report = start_solver_run(choices);
    std::printf("\noutcome: %d\nmessage: %s\n", static_cast<int>(report.outcome), report.message.c_str());
    std::printf("node sort runs: %d\nnodes: %d\nconstraints state: %d\n", g_node_sort_runs, g_node_count,
                g_constraints_state);
    close_program_log();
    return 0;
}
