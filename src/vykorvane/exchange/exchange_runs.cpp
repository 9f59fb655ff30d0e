#include "vykorvane/exchange/exchange_runs.h"

#include "formats/constraints_file.h"
#include "formats/project_file_names.h"
#include "formats/solver_parameters_file.h"
#include "formats/stl_file.h"
#include "formats/surface_loads_file.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/kept_files.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "vykorvane/conditions/condition_tables.h"
#include "vykorvane/exchange/export_targets.h"
#include "vykorvane/exchange/import_routines.h"
#include "vykorvane/material/material_database.h"
#include "vykorvane/material/project_materials.h"
#include "vykorvane/mesh/free_mesher_run.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/outside_runs.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/project_upgrade.h"
#include "vykorvane/project/structure_replacement.h"
#include "vykorvane/solver/run_support.h"
#include "vykainp/abaqus_deck.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/surface_model.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::string text(const char* german, const char* english) { return in_language(german, english); }

// Starts a converter in the working folder with its standard output in `output`,
// behind the run box: platform::program_cancelled when the user ended it.
int run_converter(const std::string& program, const std::vector<std::string>& args, const std::string& output) {
    platform::ProgramRun run;
    run.program = program;
    run.args = args;
    run.working_folder = exchange_working_folder();
    run.output_file = work_file(output);
    return run_outside_program(run);
}

std::string not_started(const std::string& name, const std::string& program) {
    return name + text(" nicht gefunden: ", " not found: ") + program;
}

std::string ended_with(const std::string& name, int status) {
    if (status == platform::program_folder_busy) return busy_folder_text(name, exchange_working_folder());
    return ended_run_text(name, status);
}

// What vykaexp's exit statuses mean, in the window's language.
std::string vykaexp_status_meaning(int status) {
    static const char* const meanings[][2] = {
        {"", ""},
        {"Speicherallokierung fehlgeschlagen", "memory allocation failed"},
        {"Problem mit vyki1.txt", "problem with vyki1.txt"},
        {"Problem mit vyki2.txt", "problem with vyki2.txt"},
        {"Problem mit vyki5.txt", "problem with vyki5.txt"},
        {"Verarbeitungsproblem, vielleicht ein nicht unterstuetzter Elementtyp",
         "processing problem, perhaps an element type that is not supported"},
        {"Exportproblem", "export problem"},
        {"gravierendes Speicherproblem", "serious memory problem"},
        {"Umwandlung der Flaechenlasten fehlgeschlagen", "conversion of the surface loads failed"},
        {"Element ohne Material", "element without material"},
    };
    if (status < 1 || status > 9) return {};
    return text(meanings[status][0], meanings[status][1]);
}

void delete_work_files(std::initializer_list<const char*> names) {
    for (const char* name : names) platform::delete_file(work_file(name));
}

// The working folder's file into the project, or the project's copy removed when the
// converter wrote none, so no file of an earlier model stays beside the new one.
platform::CommandStatus bring_into_project(const std::string& name) {
    if (!platform::file_exists(work_file(name))) {
        platform::delete_file(project_file(name));
        return {};
    }
    return platform::copy_file(work_file(name), project_file(name));
}

// A file of the user's that could not be written, with the reason the copy gave.
std::string not_written(const std::string& target, const platform::CommandStatus& copied) {
    return target + text(" kann nicht geschrieben werden (", " cannot be written (") +
        copied.text(is_german() ? platform::Language::german : platform::Language::english) + ")";
}

ExchangeOutcome failure(std::string status, int box = 0, bool again = false) {
    ExchangeOutcome outcome;
    outcome.status = std::move(status);
    outcome.error_box = box;
    outcome.choose_again = again;
    return outcome;
}

// The project files an import changes before its converter runs: the copy of the
// chosen file and the files it removes. Kept before the first change, so that a run
// the user cancels leaves the project byte for byte as it was.
KeptFiles keep_project_files(const std::string& chosen, const std::vector<const char*>& names) {
    std::vector<std::string> paths = {project_file(fs::path(chosen).filename().string())};
    for (const char* name : names) paths.push_back(project_file(name));
    return KeptFiles(paths);
}

ExchangeOutcome cancelled(const std::string& program, const KeptFiles* kept = nullptr) {
    if (kept) kept->put_back();
    ExchangeOutcome outcome = failure(cancelled_run_text(program));
    outcome.cancelled = true;
    return outcome;
}

// The chosen file's copy in the project: it stays only beside a model taken from it.
// A refused import takes it out again (an older copy of that name comes back).
class ChosenCopy {
public:
    explicit ChosenCopy(const std::string& chosen) : before_(keep_project_files(chosen, {})) {
        copy_into_project(chosen);
    }
    ~ChosenCopy() {
        if (!taken_) before_.put_back();
    }
    ChosenCopy(const ChosenCopy&) = delete;
    ChosenCopy& operator=(const ChosenCopy&) = delete;
    void taken() { taken_ = true; }

private:
    KeptFiles before_;
    bool taken_ = false;
};

// The most lines a box lists.
constexpr std::size_t lines_in_a_box = 25;

std::string listed_lines(const std::vector<std::string>& lines) {
    std::string joined;
    const std::size_t shown = std::min(lines.size(), lines_in_a_box);
    for (std::size_t i = 0; i < shown; ++i) joined += lines[i] + "\n";
    if (lines.size() > shown)
        joined += "... " + std::to_string(lines.size() - shown) + text(" weitere", " more") + "\n";
    return joined;
}

// Another run still works in the working folder, or its run lock cannot be taken:
// nothing was touched.
ExchangeOutcome working_folder_busy() {
    if (const std::string refusal = run_lock_refusal(); !refusal.empty()) return failure(refusal);
    return failure(
        text("Im Arbeitsverzeichnis laeuft noch eine Berechnung: ", "A run still works in the working folder: ") +
        exchange_working_folder());
}

// The new structure is in the project: the results of an earlier one, their logs
// and whatever showed or chose them go. Its conditions came with it, or come later.
void structure_imported() { forget_old_structure(exchange_working_folder(), OldLoadCases::brought_by_step); }

// `copied` says why (the target and the system's reason: a full disk).
std::string not_copied(const std::string& name, const platform::CommandStatus& copied = {}) {
    const std::string why = copied.text(is_german() ? platform::Language::german : platform::Language::english);
    return name + text(" konnte nicht ins Projekt kopiert werden", " could not be copied into the project") +
        (why.empty() ? std::string() : " (" + why + ")");
}

// The lines of a program's standard output that hold `word`.
std::string first_line_with(const std::string& path, const std::string& word) {
    std::string content;
    if (!read_whole_file(path, content)) return "";
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        const std::string line = content.substr(start, end - start);
        if (line.find(word) != std::string::npos) return line;
        start = end + 1;
    }
    return "";
}

// The names a deck's "*Include, input=name" lines give, in deck order.
std::vector<std::string> included_names(const std::string& text) {
    std::vector<std::string> names;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = vykainp::trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.size() < 2 || line[0] != '*' || line[1] == '*') continue;
        vykainp::split_fields(line.substr(1), fields);
        if (fields.empty() || !vykainp::same_keyword_name(fields[0], "Include")) continue;
        for (std::size_t f = 1; f < fields.size(); ++f) {
            const std::size_t equals = fields[f].find('=');
            if (equals == std::string_view::npos ||
                !vykainp::equal_ignoring_case(vykainp::trim(fields[f].substr(0, equals)), "input"))
                continue;
            std::string_view value = vykainp::trim(fields[f].substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            names.emplace_back(value);
        }
    }
    return names;
}

// The files a deck includes, from the deck's own folder into the working folder where
// vykainp reads them, by the names the deck gives (and those they include in turn).
// Only names inside the deck's folder are copied: vykainp names any other as refused.
// Returns the copies and the folders made for them, for removal after the run.
std::vector<std::string> copy_included_files(const std::string& deck) {
    std::vector<std::string> made;
    std::string text;
    if (!read_whole_file(deck, text)) return made;
    const fs::path source = fs::path(deck).parent_path();
    std::vector<std::string> pending = included_names(text);
    std::vector<std::string> seen;
    while (!pending.empty() && seen.size() < 256) {
        const std::string name = pending.back();
        pending.pop_back();
        const fs::path relative = fs::path(name).lexically_normal();
        if (name.empty() || relative.is_absolute() || *relative.begin() == "..") continue;
        if (std::find(seen.begin(), seen.end(), relative.string()) != seen.end()) continue;
        seen.push_back(relative.string());
        std::string included;
        if (!read_whole_file((source / relative).string(), included)) continue;
        const fs::path target = fs::path(exchange_working_folder()) / relative;
        std::error_code error;
        std::vector<fs::path> missing;
        for (fs::path folder = target.parent_path(); !fs::exists(folder, error); folder = folder.parent_path())
            missing.push_back(folder);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
            if (fs::create_directory(*it, error)) made.push_back(it->string());
        if (fs::exists(target, error)) continue;  // never over a file of the working folder
        if (platform::copy_file((source / relative).string(), target.string()).ok()) made.push_back(target.string());
        for (std::string& more : included_names(included)) pending.push_back(std::move(more));
    }
    return made;
}

// Removes the copies and the folders made for them, the latest first.
void remove_included_copies(const std::vector<std::string>& made) {
    std::error_code error;
    for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, error);
}

}  // namespace

ExchangeOutcome convert_abaqus_file(const std::string& file) {
    if (!clear_working_project_files(exchange_working_folder())) return working_folder_busy();
    delete_work_files({file_name::structure, file_name::constraints, file_name::surface_loads, file_name::vykainp_log,
                       file_name::abaqus_deck});
    const KeptFiles kept = keep_project_files(file, {});
    ChosenCopy copy(file);
    const auto named = [&file](const std::string& said) {
        return naming_chosen_file(said, file_name::abaqus_deck, file);
    };
    // Box 3240 says where to look; its last line says what happened.
    const auto refused = [&named](ExchangeOutcome outcome, const std::string& why) {
        outcome.ok = false;
        outcome.status = named(why);
        outcome.error_box = 3240;
        outcome.box_text = outcome.status;
        return outcome;
    };
    if (!platform::copy_file(file, work_file(file_name::abaqus_deck)).ok())
        return refused({}, file + text(" kann nicht gelesen werden", " cannot be read"));
    const std::vector<std::string> included = copy_included_files(file);
    const std::string program = exchange_program("vykainp");
    // vykainp's messages name the deck by the file the user chose, not by its working copy.
    const int status = run_converter(program, {"--deck-name=" + file}, file_name::vykainp_output);
    platform::delete_file(work_file(file_name::abaqus_deck));
    remove_included_copies(included);
    if (status == platform::program_cancelled) return cancelled("vykainp", &kept);
    ExchangeOutcome outcome;
    const bool error_line = check_vykainp_log(outcome.status, outcome.warnings);
    for (std::string& warning : outcome.warnings) warning = named(warning);
    outcome.log_name = file_name::vykainp_log;
    if (status == platform::program_not_started) return refused({}, not_started("vykainp", program));
    if (error_line) return refused(outcome, outcome.status);
    // Exit status 1: a pass could not open one of its files.
    if (status != 0) return refused({}, ended_with("vykainp", status));
    if (!platform::file_exists(work_file(file_name::structure)))
        return refused({}, text("vykainp hat kein vyki1.txt geschrieben", "vykainp wrote no vyki1.txt"));
    for (const char* name : {file_name::structure, file_name::constraints, file_name::surface_loads})
        if (const platform::CommandStatus copied = bring_into_project(name); !copied.ok())
            return refused({}, not_copied(name, copied));
    structure_imported();
    // The structure file holds the materials' values, not their names: the deck does.
    outcome.deck_materials = abaqus_deck_materials(file);
    copy.taken();
    outcome.ok = true;
    return outcome;
}

namespace {

const char* const vykans_log = "vykans.log";

bool is_material_copy(const std::string& name) {
    return name.rfind("mat", 0) == 0 && name.size() > 7 && name.compare(name.size() - 4, 4, ".csv") == 0;
}

}  // namespace

ExchangeOutcome convert_ansys_file(const std::string& file) {
    if (!clear_working_project_files(exchange_working_folder())) return working_folder_busy();
    const KeptFiles kept = keep_project_files(file, old_input_files);
    ChosenCopy copy(file);
    delete_old_input_files();
    // Material files and a log of an earlier conversion must not pass as this one's.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(exchange_working_folder(), error))
        if (is_material_copy(entry.path().filename().string())) platform::delete_file(entry.path().string());
    delete_work_files({vykans_log});
    const auto named = [&file](const std::string& said) {
        return naming_chosen_file(said, file_name::ansys_deck, file);
    };
    // The status bar gets the first reason; the box, headed by the chosen file, all of them.
    const auto refused = [&](const std::vector<std::string>& why) {
        platform::delete_file(work_file(file_name::ansys_deck));
        ExchangeOutcome outcome = failure(named(why.front()), 0, true);
        std::vector<std::string> lines;
        for (const std::string& line : why) lines.push_back(with_chosen_file(line, file_name::ansys_deck, file));
        outcome.box_text = text("Fehler bei der Konvertierung mit VYKANS: ", "Error at converting with VYKANS: ") +
            file + "\n" + listed_lines(lines);
        return outcome;
    };
    if (!platform::copy_file(file, work_file(file_name::ansys_deck)).ok())
        return refused({file + text(" kann nicht gelesen werden", " cannot be read")});
    const std::string program = exchange_program("vykans");
    const int status = run_converter(program, {file_name::ansys_deck}, file_name::vykans_output);
    if (status == platform::program_cancelled) return cancelled("vykans", &kept);
    if (status == platform::program_not_started) {
        platform::delete_file(work_file(file_name::ansys_deck));
        return failure(named(not_started("vykans", program)), 0, true);
    }
    std::string console;
    read_whole_file(work_file(file_name::vykans_output), console);
    if (status == 1) {
        std::vector<std::string> why = vykans_refusal_lines(console);
        if (why.empty()) why.push_back(text("Dateiformat wird nicht unterstuetzt!", "File format not supported!"));
        return refused(why);
    }
    if (status != 0) return refused({ended_with("vykans", status)});
    if (!platform::file_exists(work_file(file_name::structure)))
        return refused({text("vykans hat kein vyki1.txt geschrieben", "vykans wrote no vyki1.txt")});
    platform::delete_file(work_file(file_name::ansys_deck));
    for (const char* name :
         {file_name::structure, file_name::constraints, file_name::surface_loads, file_name::material_assignment})
        if (const platform::CommandStatus copied = bring_into_project(name); !copied.ok())
            return failure(named(not_copied(name, copied)));
    for (const auto& entry : fs::directory_iterator(exchange_working_folder(), error)) {
        const std::string name = entry.path().filename().string();
        if (!is_material_copy(name)) continue;
        if (const platform::CommandStatus copied = platform::copy_file(entry.path().string(), project_file(name));
            !copied.ok())
            return failure(named(not_copied(name, copied)));
    }
    structure_imported();
    // What vykans did not take, from its log or, without one, its console text; the
    // project keeps the text the warnings come from.
    const std::string log =
        platform::file_exists(work_file(vykans_log)) ? work_file(vykans_log) : work_file(file_name::vykans_output);
    std::string said;
    ExchangeOutcome outcome;
    if (read_whole_file(log, said)) {
        platform::copy_file(log, project_file(vykans_log));
        for (const std::string& warning : converter_warning_lines(said)) outcome.warnings.push_back(named(warning));
    } else {
        platform::delete_file(project_file(vykans_log));
    }
    delete_work_files({vykans_log});
    outcome.log_name = vykans_log;
    if (!outcome.warnings.empty())
        outcome.status = text("VYKANS mit Warnungen beendet!", "VYKANS finished with warnings!");
    copy.taken();
    outcome.ok = true;
    return outcome;
}

const char* vykg_option(int kind) {
    static const char* const options[5] = {"-tetra", "-schei", "-plate", "-torus", "-shell"};
    return kind >= 0 && kind < 5 ? options[kind] : "";
}

ExchangeOutcome convert_vykg_file(const std::string& file, bool cosmos, int kind) {
    if (!clear_working_project_files(exchange_working_folder())) return working_folder_busy();
    const char* input = cosmos ? file_name::cosmos_deck : file_name::nastran_deck;
    const KeptFiles kept = keep_project_files(file, old_input_files);
    delete_old_input_files();
    delete_work_files({file_name::vykg_log, file_name::nastran_deck, file_name::cosmos_deck});
    ChosenCopy copy(file);
    if (!platform::copy_file(file, work_file(input)).ok())
        return failure(file + text(" kann nicht gelesen werden", " cannot be read"), 3180, true);
    const std::string program = exchange_program("vykg");
    const int status = run_converter(program, {cosmos ? "-cos" : "-nas", vykg_option(kind)}, file_name::vykg_output);
    if (status == platform::program_cancelled) return cancelled("vykg", &kept);
    platform::copy_file(work_file(file_name::vykg_log), project_file(file_name::vykg_log));
    const int counted = count_vykg_elements(kind, cosmos);
    // vykg writes its refusal in both languages; the window says it in its own.
    std::string vykg_log;
    const bool log_found = read_whole_file(work_file(file_name::vykg_log), vykg_log);
    std::string why = log_found ? vykg_log_refusal(vykg_log, is_german()) : "";
    if (status == platform::program_not_started || counted != 0 || status != 0 || !why.empty() ||
        !platform::file_exists(work_file(file_name::structure))) {
        log_message(1, 4400);
        // Only a deck whose elements are not of the chosen kind earns the box that asks
        // about the element type; any other failure's box says what went wrong.
        const bool other_kind = status == 0 && log_found && why.empty() && counted != 0;
        if (status == platform::program_not_started) {
            why = not_started("vykg", program);
        } else if (!log_found) {
            why = text("vykg hat kein vykg.log geschrieben", "vykg wrote no vykg.log");
        } else if (why.empty() && counted != 0) {
            why = std::string("vykg.log: ") + in_language("keine ", "no ") + vykg_log_word(kind, cosmos, is_german()) +
                in_language(" entdeckt", " detected");
        } else if (why.empty()) {
            why = status != 0 ? ended_with("vykg", status)
                              : text("vykg hat kein vyki1.txt geschrieben", "vykg wrote no vyki1.txt");
        }
        delete_old_input_files();
        if (other_kind) return failure(why, 3180, true);
        ExchangeOutcome outcome = failure(why, 0, true);
        outcome.box_text = why;
        return outcome;
    }
    for (const char* name :
         {file_name::structure, file_name::constraints, file_name::solver_parameters, file_name::surface_loads})
        if (const platform::CommandStatus copied = bring_into_project(name); !copied.ok()) {
            delete_old_input_files();
            return failure(not_copied(name, copied), 3180, true);
        }
    structure_imported();
    copy.taken();
    ExchangeOutcome outcome;
    outcome.ok = true;
    // What vykg did not take or chose for the user is said, not only kept in its log.
    std::string log;
    if (read_whole_file(project_file(file_name::vykg_log), log)) outcome.warnings = vykg_log_warnings(log, is_german());
    outcome.log_name = file_name::vykg_log;
    return outcome;
}

ExchangeOutcome convert_dxf_file(const std::string& file, int kind) {
    static const char* const options[4] = {"-i1fx", "-iafx", "-nifx", "-nifx"};
    if (kind < 0 || kind > 3) return failure("?");
    if (!clear_working_project_files(exchange_working_folder())) return working_folder_busy();
    delete_work_files({file_name::structure, file_name::constraints, file_name::solver_parameters,
                       file_name::surface_loads, file_name::mapped_mesher_input, file_name::vykx_log,
                       file_name::vykn_log, file_name::dxf_drawing});
    const KeptFiles kept = keep_project_files(file, {});
    ChosenCopy copy(file);
    if (!platform::copy_file(file, work_file(file_name::dxf_drawing)).ok())
        return failure(file + text(" kann nicht gelesen werden", " cannot be read"));
    const std::string vykx = exchange_program("vykx");
    const int status = run_converter(vykx, {options[kind]}, file_name::vykx_output);
    platform::delete_file(work_file(file_name::dxf_drawing));
    if (status == platform::program_cancelled) return cancelled("vykx", &kept);
    if (status == platform::program_not_started) return failure(not_started("vykx", vykx));
    const char* expected = kind >= 2 ? file_name::mapped_mesher_input : file_name::structure;
    if (!platform::file_exists(work_file(expected)))
        return failure(converter_failure_text("vykx", file_name::vykx_log, expected));
    if (status != 0) return failure(ended_with("vykx", status));
    if (kind == 2) {
        const std::string problem =
            shorten_mapped_mesher_input(work_file(file_name::mapped_mesher_input), work_file(file_name::structure));
        if (!problem.empty()) return failure(problem);
    } else if (kind == 3) {
        const std::string vykn = exchange_program("vykn");
        const int meshed = run_converter(vykn, {}, file_name::vykn_output);
        if (meshed == platform::program_cancelled) return cancelled("vykn", &kept);
        if (meshed == platform::program_not_started) return failure(not_started("vykn", vykn));
        bool log_found = false;
        const std::string line = converter_log_error(work_file(file_name::vykn_log), log_found);
        if (!line.empty()) return failure(line);
        if (meshed != 0) return failure(ended_with("vykn", meshed));
        if (!platform::file_exists(work_file(file_name::structure)))
            return failure(converter_failure_text("vykn", file_name::vykn_log, file_name::structure));
    }
    std::vector<const char*> names = {file_name::structure, file_name::mapped_mesher_input};
    if (kind == 1)
        names.insert(names.end(), {file_name::constraints, file_name::solver_parameters, file_name::surface_loads});
    for (const char* name : names)
        if (const platform::CommandStatus copied = bring_into_project(name); !copied.ok())
            return failure(not_copied(name, copied));
    structure_imported();
    copy.taken();
    if (kind == 2) {
        set_manage_value("LOADCASE", "0");
        set_manage_value("IQFLAG", "0");
    }
    ExchangeOutcome outcome;
    outcome.ok = true;
    // What vykx passed over (entities of other kinds, faces it could not take) is said,
    // as the log writes it.
    std::string log;
    if (read_whole_file(work_file(file_name::vykx_log), log)) outcome.warnings = converter_warning_lines(log);
    outcome.log_name = file_name::vykx_log;
    return outcome;
}

int convert_stl_to_structure_file(std::string& reason) {
    const ReadResult<long> facets = convert_stl_file(g_stl_path, g_project_paths[path_stl_structure]);
    if (!facets) {
        const int error = errno;
        reason = facets.error().text();
        // The structure file that could not be written (a full disk) is named with the reason.
        if (facets.error().file == g_project_paths[path_stl_structure]) reason += " (" + error_reason(error) + ")";
        return 1;
    }
    return 0;
}

ExchangeOutcome import_step_geometry(const std::string& file) {
    std::string reason;
    const std::string program = geocon_program(reason);
    if (program.empty()) return failure(reason);
    if (!clear_working_project_files(exchange_working_folder())) return working_folder_busy();
    const std::string stl = project_file(file_name::stl_geometry);
    const KeptFiles kept = keep_project_files(file, {file_name::stl_geometry, file_name::stl_structure});
    const std::string shown_stl = g_stl_path;
    // The STL of an earlier import must never pass as this file's.
    platform::delete_file(stl);
    platform::delete_file(project_file(file_name::stl_structure));
    g_stl_path = file;
    const int status = run_converter(program, {file, stl}, file_name::geocon_log);
    if (status == platform::program_cancelled) {
        g_stl_path = shown_stl;
        return cancelled("vykGeoCon", &kept);
    }
    copy_into_project(file);
    g_project_paths[path_stl_structure] = project_file(file_name::stl_structure);
    // The cause leads; the hint at the module's path follows only when the program
    // could not be started, the one failure a wrong path explains.
    const std::string import_failed =
        text("### Fehler beim Einlesen der Geometriedatei!", "### Mistake during geometry import!");
    const auto geocon_failure = [&](const std::string& cause) {
        return failure(cause + " - " + import_failed, 0, true);
    };
    if (status == platform::program_not_started)
        return failure(
            not_started("vykGeoCon", program) + " - " + import_failed +
                text(" Womoeglich fehlerhafter Pfad zum Modul vykGeoCon", " Please check path to modul vykGeoCon"),
            0, true);
    ExchangeOutcome outcome;
    if (status == 2) {
        // The surface is written but open: it can be shown, not meshed.
        const std::string line = first_line_with(work_file(file_name::geocon_log), "surface not closed");
        outcome.warnings.push_back(line.empty() ? text("Oberflaeche nicht geschlossen", "surface not closed") : line);
    } else if (status != 0) {
        platform::delete_file(stl);
        const std::string log_line = first_line_with(work_file(file_name::geocon_log), "###");
        return geocon_failure(log_line.empty() ? ended_with("vykGeoCon", status) : log_line);
    }
    g_stl_path = stl;
    if (!platform::file_exists(stl)) {
        const std::string log_line = first_line_with(work_file(file_name::geocon_log), "###");
        return geocon_failure(log_line.empty()
                                  ? text("vykGeoCon hat keine STL-Datei geschrieben", "vykGeoCon wrote no STL file")
                                  : log_line);
    }
    if (convert_stl_to_structure_file(reason) != 0) {
        // An STL that cannot be read must not pass as the project's geometry later.
        platform::delete_file(stl);
        return geocon_failure(reason);
    }
    outcome.ok = true;
    return outcome;
}

ExchangeOutcome import_stl_geometry(const std::string& file) {
    g_stl_path = file;
    g_project_paths[path_stl_structure] = project_file(file_name::stl_structure);
    copy_into_project(file);
    const std::string copy = project_file(file_name::stl_geometry);
    std::error_code error;
    if (!(fs::exists(copy, error) && fs::equivalent(file, copy, error)))
        copied_or_said(platform::copy_file(file, copy), file);
    g_geometry_loaded = flag_on;
    std::string reason;
    if (convert_stl_to_structure_file(reason) != 0) {
        log_message(0, 4220);
        return failure(reason, 3050);
    }
    ExchangeOutcome outcome;
    outcome.ok = true;
    return outcome;
}

namespace {

void mark_geometry_stale() {
    g_view_draw_state = view_nothing_to_draw;
    g_displacements_state = displacements_stale;
    g_o8_stresses_state = o8_stresses_stale;
    g_extent_state = extent_to_compute;
    user_interface().redraw_main_view();
}

void read_imported_geometry() {
    g_geometry_loaded = flag_on;
    g_view_rotation[0] = g_view_rotation[1] = g_view_rotation[2] = 0;
    g_zoom_step = 1;
    reload_stl_geometry_file();
}

}  // namespace

ExchangeOutcome import_step_geometry_into_model(const std::string& file) {
    mark_geometry_stale();
    const ExchangeOutcome outcome = import_step_geometry(file);
    if (outcome.ok) read_imported_geometry();
    return outcome;
}

ExchangeOutcome import_stl_geometry_into_model(const std::string& file) {
    mark_geometry_stale();
    const ExchangeOutcome outcome = import_stl_geometry(file);
    if (outcome.ok) read_imported_geometry();
    return outcome;
}

int reload_imported_model(bool vykg_import, bool converter_assignment,
                          const std::vector<DeckMaterial>* deck_materials) {
    // The pressure flag says what this import's structure carries, not an earlier one's.
    g_group_line_pressures = flag_off;
    int result = load_project_structure();
    // A structure the converter wrote that does not read (its box named file and line)
    // is no imported model: the import must not close with its success text.
    if (result == 0 && g_structure_loaded != flag_on) result = 1;
    upgrade_project_files(converter_assignment);
    // One file per material of the deck, however its elements are numbered.
    if (deck_materials && result == 0) {
        const MaterialFilesMerged merged = merge_project_material_files(g_project_dir, *deck_materials);
        // The project keeps the converter's files; the user learns which file the disk
        // could not take and why.
        if (!merged.failed_file.empty()) show_write_failure(merged.failed_file, merged.error);
    }
    // The conditions of the model before name its nodes; the case count is the new file's.
    reset_condition_state();
    read_project_materials();
    if (vykg_import && result == 0 && g_group_line_pressures == flag_on) result = convert_group_pressures();
    if (result != 0) {
        g_displacements_state = displacements_stale;
        g_o8_stresses_state = o8_stresses_stale;
        g_extent_state = extent_to_compute;
        g_thermal_view_state = thermal_view_stale;
        g_constraints_state = constraints_stale;
        g_surface_loads_state = surface_loads_stale;
    }
    return result;
}

std::string import_closing_text(ImportName name, const std::string& file, int result) {
    static const char* const texts[5][4] = {
        {"Abaqus-Datei: ", "Abaqus-File: ", "Fehler bei Abaqus-Datei: ", "error in Abaqus-file: "},
        {"ANSYS-Datei: ", "ANSYS-file: ", "Fehler bei ANSYS-Datei: ", "error in ANSYS-file: "},
        {"Nastran-Datei: ", "Nastran-File: ", "Fehler bei Nastran-Datei: ", "error in Nastran-file: "},
        {"Cosmos-Datei: ", "Cosmos-file: ", "Fehler bei Cosmos-Datei: ", "Error in Cosmos-file: "},
        {"DXF-Datei: ", "DXF-file: ", "", ""}};
    const auto& t = texts[static_cast<int>(name)];
    if (result == 0) return std::string(in_language(t[0], t[1])) + file + in_language(" gewaehlt", " chosen");
    if (name == ImportName::dxf) return "";
    return std::string(in_language(t[2], t[3])) + file;
}

ExchangeOutcome import_input_file(const std::string& file, int kind, bool mesh) {
    ExchangeOutcome outcome;
    if (kind == 0) {
        if (const platform::CommandStatus copied = platform::copy_file(file, project_file(file_name::structure));
            !copied.ok())
            return failure(not_copied(file_name::structure, copied));
        structure_imported();
        upgrade_project_files();
        outcome.ok = true;
        return outcome;
    }
    if (kind == 1) {
        if (!clear_working_project_files(exchange_working_folder())) return working_folder_busy();
        delete_work_files({file_name::structure, file_name::mapped_mesher_input, file_name::vykn_log});
        if (const platform::CommandStatus copied = platform::copy_file(file, work_file(file_name::mapped_mesher_input));
            !copied.ok())
            return failure(not_copied(file_name::mapped_mesher_input, copied));
        if (mesh) {
            const std::string vykn = exchange_program("vykn");
            const int status = run_converter(vykn, {}, file_name::vykn_output);
            if (status == platform::program_cancelled) return cancelled("vykn");
            if (status == platform::program_not_started) return failure(not_started("vykn", vykn));
            bool log_found = false;
            const std::string line = converter_log_error(work_file(file_name::vykn_log), log_found);
            if (!line.empty()) return failure(line);
            if (!log_found) return failure(text("vykn hat kein vykn.log geschrieben", "vykn wrote no vykn.log"));
            if (status != 0) return failure(ended_with("vykn", status));
            if (!platform::file_exists(work_file(file_name::structure)))
                return failure(text("vykn hat kein vyki1.txt geschrieben", "vykn wrote no vyki1.txt"));
        } else {
            const std::string problem =
                shorten_mapped_mesher_input(work_file(file_name::mapped_mesher_input), work_file(file_name::structure));
            if (!problem.empty()) return failure(problem);
        }
        for (const char* name : {file_name::structure, file_name::mapped_mesher_input})
            if (const platform::CommandStatus copied = platform::copy_file(work_file(name), project_file(name));
                !copied.ok())
                return failure(not_copied(name, copied));
        structure_imported();
        if (!mesh) {
            set_manage_value("LOADCASE", "0");
            set_manage_value("IQFLAG", "0");
        }
        outcome.ok = true;
        outcome.status =
            std::string(in_language("VYKNI-Datei: ", "VYKNI-file: ")) + file + in_language(" gewaehlt", " chosen");
        return outcome;
    }
    if (kind == 2 || kind == 4) {
        const char* name = kind == 2 ? file_name::constraints : file_name::surface_loads;
        // The conditions are held against the project's structure when it has one.
        std::optional<StructureFile> structure;
        if (platform::file_exists(project_file(file_name::structure))) {
            ReadResult<StructureFile> read = read_structure_file(project_file(file_name::structure));
            if (!read)
                return failure(in_language("Die Struktur ist nicht lesbar: ", "The structure cannot be read: ") +
                               read.error().text());
            structure = std::move(read.value());
        }
        const LoadCaseImport imported =
            import_load_case_file(file, work_file(name), kind == 4, structure ? &*structure : nullptr);
        if (!imported.problem.empty()) return failure(imported.problem);
        if (const platform::CommandStatus copied = platform::copy_file(work_file(name), project_file(name));
            !copied.ok())
            return failure(not_copied(name, copied));
        outcome.ok = true;
        outcome.status = file + in_language(" als ", " imported as ") + name + in_language(" importiert", "");
        if (imported.cases > 0)
            outcome.status += in_language(" (Lastfaelle: ", " (load cases: ") + std::to_string(imported.cases) + ")";
        return outcome;
    }
    if (kind == 3) {
        SolverParameters parameters;
        const std::string problem = read_solver_parameter_line(file, parameters);
        if (!problem.empty()) return failure(problem);
        const std::string parameters_copy = work_file(file_name::solver_parameters);
        if (!write_solver_parameters(parameters_copy, parameters))
            return failure(write_failure_text(parameters_copy, errno));
        if (const platform::CommandStatus copied = platform::copy_file(work_file(file_name::solver_parameters),
                                                                       project_file(file_name::solver_parameters));
            !copied.ok())
            return failure(not_copied(file_name::solver_parameters, copied));
        set_manage_value("NINTO", std::to_string(parameters.integration_order));
        set_manage_value("KSFLAG", std::to_string(parameters.ksflag));
        set_manage_value("ISFLAG", std::to_string(parameters.stress_criterion));
        outcome.ok = true;
        outcome.status = text("vyki3.txt importiert", "vyki3.txt imported");
        return outcome;
    }
    return failure("?");
}

ExchangeOutcome export_abaqus_file(const std::string& target) {
    if (const std::string refusal = export_target_refusal(ExportKind::abaqus, target); !refusal.empty())
        return failure(export_refused_text(refusal));
    if (!clear_working_project_files(exchange_working_folder())) return working_folder_busy();
    delete_work_files({file_name::abaqus_deck, file_name::vykaexp_output});
    // The deck takes each element's material as the solver does: from the project's
    // assignment and its material files. Copies of another project's must not stand in.
    const std::string working = exchange_working_folder();
    solver_run_support::delete_working_material_files(working, g_project_dir);
    delete_work_files({file_name::material_assignment});
    const auto remove_material_copies = [&] {
        solver_run_support::delete_working_material_files(working, g_project_dir);
        delete_work_files({file_name::material_assignment});
    };
    if (platform::file_exists(project_file(file_name::material_assignment))) {
        if (!platform::copy_file(project_file(file_name::material_assignment),
                                 work_file(file_name::material_assignment))
                 .ok() ||
            !solver_run_support::copy_material_files(g_project_dir, working)) {
            remove_material_copies();
            return failure(text("Materialdateien nicht kopierbar", "Cannot copy the material files"));
        }
    }
    for (const char* name : {file_name::structure, file_name::constraints, file_name::surface_loads}) {
        if (platform::file_exists(project_file(name))) {
            if (!platform::copy_file(project_file(name), work_file(name)).ok())
                return failure(name + text(" nicht kopiert", " not copied"));
        } else {
            // A model without loads: an empty case, never the file of another model.
            const bool written = std::string(name) == file_name::constraints
                ? write_constraints(work_file(name), Constraints{{empty_load_case(1, "case_1")}})
                : write_surface_loads(work_file(name), SurfaceLoads{{{1, "case_1", {}}}}, SurfaceLoadModel{});
            if (!written) {
                const int error = errno;
                remove_material_copies();
                return failure(write_failure_text(work_file(name), error));
            }
        }
    }
    // The deck writes each 20-node brick with the integration the solver page chose,
    // which stands in the solver parameters (or, before the first run, the management
    // file): without them the export would integrate otherwise than the window's solver.
    // A project kept in the working folder itself keeps its own.
    const bool own_folder = platform::resolved_path(working) == platform::resolved_path(g_project_dir);
    const auto remove_solver_choice = [&] {
        if (!own_folder) delete_work_files({file_name::solver_parameters, file_name::management});
    };
    for (const char* name : {file_name::solver_parameters, file_name::management})
        if (!own_folder && platform::file_exists(project_file(name)) &&
            !platform::copy_file(project_file(name), work_file(name)).ok()) {
            remove_material_copies();
            remove_solver_choice();
            return failure(name + text(" nicht kopiert", " not copied"));
        }
    const std::string program = exchange_program("vykaexp");
    const int status = run_converter(program, {"1"}, file_name::vykaexp_output);
    remove_material_copies();
    remove_solver_choice();
    if (status == platform::program_cancelled) return cancelled("vykaexp");
    if (status == platform::program_not_started) return failure(not_started("vykaexp", program));
    if (status != 0 || !platform::file_exists(work_file(file_name::abaqus_deck))) {
        std::string line = first_line_with(work_file(file_name::vykaexp_output), "###");
        // The status is said in the window's language, whatever language the
        // converter's own code table is printed in.
        if (line.empty() && status != 0) {
            line = ended_with("vykaexp", status);
            const std::string meaning = vykaexp_status_meaning(status);
            if (!meaning.empty()) line += ": " + meaning;
        }
        if (line.empty()) line = text("vykaexp hat kein vyk.inp geschrieben", "vykaexp wrote no vyk.inp");
        platform::delete_file(work_file(file_name::abaqus_deck));
        return failure(line);
    }
    const platform::CommandStatus copied = platform::copy_file(work_file(file_name::abaqus_deck), target);
    platform::delete_file(work_file(file_name::abaqus_deck));
    if (!copied.ok()) return failure(not_written(target, copied));
    ExchangeOutcome outcome;
    outcome.ok = true;
    outcome.status = text("FE-Struktur nach ", "FE Structure exported to ") + target + text(" exportiert", "");
    return outcome;
}

ExchangeOutcome export_dxf_file(const std::string& folder, int kind) {
    const std::string target = folder + "/" + file_name::dxf_drawing;
    if (const std::string refusal = export_target_refusal(ExportKind::dxf, target); !refusal.empty())
        return failure(export_refused_text(refusal));
    if (!clear_working_project_files(exchange_working_folder())) return working_folder_busy();
    static const char* const options[3] = {"-i1tx", "-iatx", "-nitx"};
    if (kind < 0 || kind > 2) return failure("?");
    delete_work_files({file_name::dxf_drawing, file_name::vykx_log, file_name::mapped_mesher_input});
    for (const char* name :
         {file_name::structure, file_name::constraints, file_name::solver_parameters, file_name::surface_loads}) {
        platform::delete_file(work_file(name));
        if (!platform::file_exists(project_file(name))) continue;
        // vykx must never draw a model of which a file is missing (a full disk).
        if (const platform::CommandStatus copied = platform::copy_file(project_file(name), work_file(name));
            !copied.ok())
            return failure(copied.text(is_german() ? platform::Language::german : platform::Language::english));
    }
    const std::string parameters = work_file(file_name::solver_parameters);
    if (!platform::file_exists(parameters) && !write_solver_parameters(parameters, {1, 0, 1}))
        return failure(write_failure_text(parameters, errno));
    if (kind == 2) {
        // The superstructure is vykx's input here: without it there is nothing to write.
        if (!platform::copy_file(project_file(file_name::mapped_mesher_input),
                                 work_file(file_name::mapped_mesher_input))
                 .ok())
            return failure(text("Das Projekt hat keine vykni.txt", "The project holds no vykni.txt"));
    }
    const std::string program = exchange_program("vykx");
    const int status = run_converter(program, {options[kind]}, file_name::vykx_output);
    if (status == platform::program_cancelled) return cancelled("vykx");
    if (status == platform::program_not_started) return failure(not_started("vykx", program));
    if (status == platform::program_lock_unavailable) return failure(ended_with("vykx", status));
    if (!platform::file_exists(work_file(file_name::dxf_drawing)))
        return failure(converter_failure_text("vykx", file_name::vykx_log, file_name::dxf_drawing));
    if (status != 0) {
        platform::delete_file(work_file(file_name::dxf_drawing));
        bool found = false;
        const std::string line = converter_log_error(work_file(file_name::vykx_log), found);
        return failure(line.empty() ? ended_with("vykx", status) : line);
    }
    const platform::CommandStatus copied = platform::copy_file(work_file(file_name::dxf_drawing), target);
    platform::delete_file(work_file(file_name::dxf_drawing));
    if (!copied.ok()) return failure(not_written(target, copied));
    ExchangeOutcome outcome;
    outcome.ok = true;
    outcome.status = text("FE-Struktur nach ", "FE Structure exported to ") + folder + text(" exportiert", "");
    return outcome;
}

ExchangeOutcome export_surface_stl(const std::string& target) {
    if (const std::string refusal = export_target_refusal(ExportKind::stl, target); !refusal.empty())
        return failure(export_refused_text(refusal));
    std::vector<StlTriangle> triangles(static_cast<std::size_t>(std::max(0, g_surface_triangle_count)));
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            triangles[t].normal[k] = g_surface_triangle_normals[3 * t + k];
            const std::int32_t node = g_surface_node_list[g_surface_triangles[3 * t + k]];
            triangles[t].corner[k][0] = g_node_x[node];
            triangles[t].corner[k][1] = g_node_y[node];
            triangles[t].corner[k][2] = g_node_z[node];
        }
    }
    if (!write_ascii_stl(target, triangles))
        return failure(target + text(" kann nicht geschrieben werden: ", " cannot be written: ") + error_reason(errno));
    ExchangeOutcome outcome;
    outcome.ok = true;
    outcome.status = text("FE-Struktur nach ", "FE Structure exported to geometry in file ") + target +
        text(" in Geometrie exportiert", "");
    return outcome;
}

ExchangeOutcome export_material_database(const std::string& target) {
    if (const std::string refusal = export_target_refusal(ExportKind::material_database, target); !refusal.empty())
        return failure(export_refused_text(refusal));
    const platform::CommandStatus copied = platform::copy_file(material_index_path(material_data_folder), target);
    if (!copied.ok()) return failure(text(copied.german.c_str(), copied.message.c_str()));
    ExchangeOutcome outcome;
    outcome.ok = true;
    outcome.status =
        text("Materialdatenbank nach ", "Material Database exported to ") + target + text(" exportiert", "");
    return outcome;
}

std::string picture_file_name(const std::string& chosen) {
    return chosen.find('.') == std::string::npos ? chosen + ".bmp" : chosen;
}
