// The advanced options of the linear solver: renumbering runs before the next run,
// the parameters of the iterative solvers, the processor count and the out-of-core
// mode of the direct solver. Their values live in g_manage_settings and in the
// project's "vykmanage.txt"; the renumbering count lives until the next run.
#pragma once

#include <cstdint>
#include <string>

// Renumbering runs the next linear run makes before it checks its input; the solver
// page sets it to 0 when it opens, the run sets it to 0 once it has renumbered.
extern std::int32_t g_node_sort_runs;

// The texts of the dialog's fields, as the user typed them.
struct AdvancedSolverOptions {
    std::string maxit;   // "Max. Iterationen" / "Max. iterations"
    std::string eps;     // "Residuum"
    std::string ralpha;  // "alpha (SIC)"
    std::string romega;  // "omega (SOR)"
    std::string icore;   // "CPUs"
    bool out_of_core = false;
    std::string dumpmax;  // "OOC-Speicher /MB" / "OOC-memory /MB"
    std::string outpath;  // the swap folder as the folder button gives it
    bool node_sort = false;
    std::string node_sort_count = "1";
};

// The fields as the dialog opens: the values of the project's management file as
// they stand there (a key that cannot be read leaves its own name in its field), the
// out-of-core box on when OOCFLAG holds a 1 anywhere, the swap folder from OUTPATH
// (swap_folder_for_chooser) and the node sort off with the count 1.
AdvancedSolverOptions read_advanced_solver_options();

// Where the folder button of the swap folder opens: OUTPATH's text between its
// first two double quotes (or the whole text) when that is an existing folder, the
// user's home otherwise.
std::string swap_folder_for_chooser(const std::string& outpath);

// Which field refused (the dialog stays open) or 0 when every field passed.
enum AdvancedOptionField {
    option_fields_passed = 0,
    option_field_maxit = 1,
    option_field_eps = 2,
    option_field_ralpha = 3,
    option_field_romega = 4,
    option_field_icore = 5,
    option_field_dumpmax = 7,
    option_field_node_sort = 9,
};

// OK of the dialog: tests the fields in order and stores each into g_manage_settings
// as soon as it passes. The first failing field pushes its message onto the status
// bar and is returned; nothing is written then. When all pass, the management file
// is written anew (SIMCASE 1; ICFLAG, MFLAG, NINTO and ISFLAG as the file held them)
// and, with the node sort on, the count goes to g_node_sort_runs.
int apply_advanced_solver_options(const AdvancedSolverOptions& options);

// The message a field's test gives for `text` in the current language, or nullptr
// when it passes.
const char* advanced_option_message(AdvancedOptionField field, const std::string& text);
