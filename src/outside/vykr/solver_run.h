// The steps vykr and vykei share inside the library: the log of a run, the model with
// everything read for it, the reading and checking of the working copies and the run
// of CalculiX on them.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "deck/export_model.h"
#include "deck/solver_deck.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "vykr/calculix_output.h"
#include "vykr/solver_inputs.h"
#include "vykr/solver_programs.h"

namespace vykr {

// The job name of CalculiX's files in the working folder.
inline constexpr const char* deck_name = "vykr_ccx";

inline const char* axis_name(int direction) { return direction == 1 ? "x" : direction == 2 ? "y" : "z"; }

// The cause of every refused solution names the structure that is not held.
inline Text not_held_text(const std::string& german, const std::string& english) {
    return {"### Die Struktur ist nicht gehalten: " + german, "### The model is not held: " + english};
}

// What an iterative solution that fails is told to use instead.
inline const Text direct_solver_text = {"der direkte Loeser (\"Cholesky: direkt\", -choly) loest ohne Iterationen",
                                        "the direct solver (\"Cholesky: direct\", -choly) solves without iterations"};

// Seconds with three decimals, as the log and the run record give times.
std::string seconds_text(double seconds);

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

struct PreparedRun {
    vykaexp::ExportModel model;
    std::vector<MaterialRow> materials;
    std::vector<SectionRow> sections;
    LoadCaseHeader load_case;
    SolverParameters parameters;
    vykaexp::SolverDeckOptions options;
};

// Reads and checks every working copy; false with the exit status in code.
bool prepare_run(const std::string& folder, bool frequency, PreparedRun& run, RunLog& log, int& code);

// Removes the files a CalculiX run leaves in the folder.
void remove_calculix_files(const std::string& folder);

// What a full disk under `folder` adds to a line that says CalculiX left no result:
// ": disk full: 0 bytes free in /work/p" in both languages; empty while there is room.
// Asked while CalculiX's own files still take their room.
Text full_disk_cause(const std::string& folder);

// `line` with `cause` at its end.
Text with_cause(const Text& line, const Text& cause);

// Runs CalculiX on the deck; false with the reason in the log. `seconds`: the time
// CalculiX took.
bool run_calculix(const RunEnvironment& environment, const PreparedRun& run, RunLog& log, CalculixResults& results,
                  double& seconds);

}  // namespace vykr
