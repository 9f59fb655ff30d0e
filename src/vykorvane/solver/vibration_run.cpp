#include "vykorvane/solver/vibration_run.h"

#include "platform/file_commands.h"
#include "platform/atomic_file.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "formats/text_lines.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/solver/input_checks.h"
#include "vykorvane/solver/run_support.h"
#include "vykorvane/solver/solver_run.h"

#include <cstdio>
#include <vector>

using namespace solver_run_support;

namespace {

struct KeyGroup {
    const char* section;  // "GLOBAL", "SOLVER", "STRESS", "VIBRATION"
    std::vector<std::string> keys;
};

const KeyGroup key_groups[] = {
    {"GLOBAL", {"SIMCASE"}},
    {"SOLVER", {"ICFLAG", "MAXIT", "EPS", "RALPHA", "ROMEGA", "ICORE", "OUTPATH", "DUMPMAX"}},
    {"STRESS", {"NINTO", "KSFLAG", "ISFLAG"}},
    {"VIBRATION", {"MAXITEI", "EIGNUM", "EIGEPS", "EIGDIFF", "EIGSTEP"}},
};

bool is_run_key(const std::string& word) {
    for (const KeyGroup& group : key_groups)
        for (const std::string& key : group.keys)
            if (key == word) return true;
    return false;
}

std::string format(const char* pattern, const std::string& value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, value.c_str());
    return buffer;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

// A field reaches the file as one word: empty fields and fields with blanks or line
// breaks would break the key lines.
bool usable_field(const std::string& field) {
    return !field.empty() && field.find_first_of(" \t\r\n\v\f") == std::string::npos;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string vibration_manage_line(const std::string& key, long simulation_type, int solver_type,
                                  const std::array<std::string, 5>& f) {
    if (key == "SIMCASE") return format("  SIMCASE    %s \t\t\t//li: 1, nl: 2, ei: 3, th: 4\n", std::to_string(simulation_type));
    if (key == "ICFLAG")
        return format("  ICFLAG       %s\t\t\t//solvertype 1: SICC; 2: SOR; 3: PARDISO\n", std::to_string(solver_type));
    if (key == "MAXIT") return format("  MAXIT     %s\t\t\t//maximum iterations\n", f[0]);
    if (key == "EPS") return format("  EPS        %s\t\t\t//residuum epsilon\n", f[1]);
    if (key == "RALPHA") return format("  RALPHA           %s\t\t\t//shifting factor alpha (SICC)\n", f[2]);
    if (key == "ROMEGA") return format("  ROMEGA           %s\t\t\t//relaxation factor omega (SOR)\n", f[3]);
    if (key == "ICORE") return format("  ICORE     %s\t\t\t//number of cores to be used\n", f[4]);
    if (key == "OUTPATH") return "  OUTPATH       \"./out_of_core/\"\t\t\t//directory for swapping (PARDISO)\n";
    if (key == "DUMPMAX") return "  DUMPMAX    1000\t\t\t//memory (mb) used in OOC mode (PARDISO)\n";
    if (key == "NINTO") return "  NINTO      0\t\t\t//order of integration\n";
    if (key == "KSFLAG") return "  KSFLAG       0\t\t\t//\n";
    if (key == "ISFLAG") return "  ISFLAG             0\t\t\t//von Mises or other type of stresses\n";
    if (key == "MAXITEI") return format("MAXITEI\t%s\n", f[4]);
    if (key == "EIGNUM") return format("EIGNUM\t%s\n", f[0]);
    if (key == "EIGEPS") return format("EIGEPS\t%s\n", f[1]);
    if (key == "EIGDIFF") return format("EIGDIFF\t%s\n", f[2]);
    if (key == "EIGSTEP") return format("EIGSTEP\t%s\n", f[3]);
    return {};
}

std::string vibration_manage_text(const std::string& text, long simulation_type, int solver_type,
                                  const std::array<std::string, 5>& fields) {
    const std::vector<std::string> lines = split_lines(text);
    std::vector<std::string> present;
    bool section_end[4] = {};
    for (const std::string& line : lines) {
        const std::string word = word_at(line, 0);
        if (is_run_key(word)) present.push_back(word);
        for (int g = 0; g < 4; ++g)
            if (contains(line, std::string(key_groups[g].section) + " END")) section_end[g] = true;
    }
    auto missing_lines = [&](int g) {
        std::string out;
        for (const std::string& key : key_groups[g].keys) {
            bool found = false;
            for (const std::string& word : present) found = found || word == key;
            if (!found) out += vibration_manage_line(key, simulation_type, solver_type, fields);
        }
        return out;
    };

    std::string out;
    bool added[4] = {};
    for (const std::string& line : lines) {
        const std::string word = word_at(line, 0);
        if (is_run_key(word)) {
            out += vibration_manage_line(word, simulation_type, solver_type, fields);
            continue;
        }
        for (int g = 0; g < 4; ++g) {
            if (!added[g] && contains(line, std::string(key_groups[g].section) + " END")) {
                out += missing_lines(g);
                added[g] = true;
            }
        }
        if (contains(line, "DYNAMIC END")) {
            for (int g = 0; g < 4; ++g) {
                if (section_end[g] || added[g]) continue;
                const std::string keys = missing_lines(g);
                if (!keys.empty())
                    out += std::string(key_groups[g].section) + " START\n" + keys + key_groups[g].section + " END\n\n";
                added[g] = true;
            }
        }
        out += line;
    }
    return out;
}

SolverRunReport run_free_vibration(const SolverRunChoices& choices, const SolverRunSetup& given) {
    const auto stop = [](const std::string& text) { return SolverRunReport{SolverRunOutcome::stopped, text}; };
    say("Solver fuer Eigenschwingungsanalyse gestartet", "Solver for free vibration analysis started");
    user_interface().redraw_main_view();

    std::array<std::string, 5> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = trimmed(choices.parameter_fields[i]);
        if (!usable_field(fields[i]))
            return stop(say("Bitte alle fuenf Solver-Parameter angeben", "Please fill in all five solver parameters"));
    }
    const SolverRunSetup setup = resolved_solver_run_setup(given);
    if (setup.vykei_program.empty())
        return stop(say("Das Zusatzprogramm vykei ist in vykenviro.dyn nicht eingetragen",
                        "The add-on vykei is not named in vykenviro.dyn"));

    const std::string manage = project_file("vykmanage.txt");
    std::string text;
    if (!read_whole_file(manage, text))
        return stop(say("vykmanage.txt nicht gefunden", "vykmanage.txt not found"));
    const std::string updated = vibration_manage_text(text, g_simulation_type, choices.solver_type, fields);
    if (!write_file_atomically(manage, updated, project_file("vykmanage_temp.txt")))
        return stop(say("vykmanage.txt kann nicht geschrieben werden", "Cannot write vykmanage.txt"));

    const std::vector<std::string> results = {"vykeio0.txt", "vyko6.bny"};
    const auto clean_up = [&] {
        delete_working_files(setup.working_folder,
                             {"vyki1.txt", "vyki3.txt", "vyko6.bny", "vykeio0.txt", "vykmanage.txt", "vykmat.txt"});
        delete_working_material_files(setup.working_folder, g_project_dir);
    };
    // Results of an earlier run must never pass for results of this one.
    delete_working_files(setup.working_folder, {"vykeio0.txt", "vyko6.bny", "vykei.log"});
    delete_working_material_files(setup.working_folder, g_project_dir);
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vykmanage.txt", "vykmat.txt"}) {
        if (!copy_between(g_project_dir, setup.working_folder, name)) {
            clean_up();
            return stop(say(std::string(name) + in_language(" fehlt im Projektverzeichnis oder ist nicht kopierbar",
                                                            " is missing in the project folder or cannot be copied")));
        }
    }
    if (!copy_material_files(g_project_dir, setup.working_folder)) {
        clean_up();
        return stop(say("Materialdateien nicht kopierbar", "Cannot copy the material files"));
    }
    // The add-on's own folder gets the model too; vykei itself reads the working copies.
    const std::string addon_folder = setup.vykei_program.substr(0, setup.vykei_program.find_last_of('/'));
    copy_between(g_project_dir, addon_folder, "vyki1.txt");
    copy_between(g_project_dir, addon_folder, "vyki2.txt");
    for (const char* name : {"vyki4.txt", "vyk.dyn"})
        if (platform::file_exists(in_folder(setup.working_folder, name)))
            copy_between(setup.working_folder, addon_folder, name);

    // The add-on computes with the direct solver only: with another choice it is not
    // started, and nothing may be copied back as if it had been.
    if (choices.solver_type != 0) {
        clean_up();
        return stop(say("Die Eigenschwingungsanalyse rechnet nur mit \"Cholesky: direkt\"",
                        "Free vibration analysis runs only with \"Cholesky: direct\""));
    }
    if (check_manage_file_at(in_folder(setup.working_folder, "vykmanage.txt")) == 1) {
        clean_up();
        return stop("");
    }
    std::string failed = run_and_judge(setup.vykei_program, {}, setup.working_folder, "vykei.log", results);
    if (failed.empty()) {
        for (const std::string& name : results) {
            if (!copy_between(setup.working_folder, g_project_dir, name)) {
                failed = std::string(in_language("Kann nicht zurueckkopieren: ", "Cannot copy back: ")) + name;
                break;
            }
        }
    }
    clean_up();
    if (!failed.empty())
        return {SolverRunOutcome::failed,
                say(std::string(in_language("Solver fuer Eigenschwingungsanalyse fehlgeschlagen: ",
                                            "Solver for free vibration analysis failed: ")) +
                    failed)};
    return {SolverRunOutcome::finished,
            say("Solver fuer Eigenschwingungsanalyse beendet", "Solver for free vibration analysis finished")};
}
