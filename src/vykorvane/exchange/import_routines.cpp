#include "vykorvane/exchange/import_routines.h"

#include "formats/block_copies.h"
#include "formats/constraints_file.h"
#include "formats/element_types.h"
#include "formats/environment_file.h"
#include "formats/project_file_names.h"
#include "formats/solver_parameters_file.h"
#include "formats/structure_file.h"
#include "formats/surface_loads_file.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "vykainp/skipped_keywords.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

ExchangeSetup g_setup;

// Reads leading integers of a line; how many were read.
int leading_integers(const std::string& line, long* values, int wanted) {
    std::istringstream in(line);
    int n = 0;
    while (n < wanted && in >> values[n]) ++n;
    return n;
}

// What a failed copy of a converter's file shows.
std::string block_copy_problem(const BlockCopy& copy, const std::string& source, const std::string& target) {
    switch (copy.fault) {
    case BlockCopyFault::none: return "";
    case BlockCopyFault::unreadable: return source + in_language(" kann nicht gelesen werden", " cannot be read");
    case BlockCopyFault::no_count:
        return source + in_language(": erste Zeile ohne Anzahl", ": first line holds no count");
    case BlockCopyFault::header:
        return source + in_language(": Kopfzeile ohne fuenf ganze Zahlen", ": header line without five integers");
    case BlockCopyFault::count_above_lines:
        return source + in_language(": die Anzahl ", ": the count ") + std::to_string(copy.count) +
            in_language(" verlangt mehr Zeilen, als die Datei hat", " asks for more lines than the file holds");
    case BlockCopyFault::lines_missing:
        return source + ": " + in_language("Zeilen fehlen: ", "lines missing: ") + " " +
            in_language("ab Zeile ", "from line ") + std::to_string(copy.first_missing);
    case BlockCopyFault::unwritable:
        return target + in_language(" kann nicht geschrieben werden", " cannot be written");
    }
    return "";
}

}  // namespace

void set_exchange_setup(const ExchangeSetup& setup) { g_setup = setup; }
const ExchangeSetup& exchange_setup() { return g_setup; }

std::string exchange_working_folder() {
    return g_setup.working_folder.empty() ? platform::program_folder() : g_setup.working_folder;
}

std::string work_file(const std::string& name) { return exchange_working_folder() + "/" + name; }

std::string exchange_program(const std::string& name) {
    const std::string* chosen = nullptr;
    if (name == "vykainp") chosen = &g_setup.vykainp;
    if (name == "vykans") chosen = &g_setup.vykans;
    if (name == "vykaexp") chosen = &g_setup.vykaexp;
    if (name == "vykg") chosen = &g_setup.vykg;
    if (name == "vykx") chosen = &g_setup.vykx;
    if (name == "vykn") chosen = &g_setup.vykn;
    if (chosen && !chosen->empty()) return *chosen;
    return platform::program_folder() + "/" + name;
}

std::string geocon_program(std::string& reason) {
    if (!g_setup.vykgeocon.empty()) return g_setup.vykgeocon;
    const ReadResult<EnvironmentFile> environment = load_environment_file(work_file(file_name::environment));
    if (!environment) {
        reason = in_language("keine Steuerdatei vorhanden", "no environment file found");
        return "";
    }
    const std::optional<std::string> folder = environment_last_flag(*environment, "ADDONS", "geocon");
    // A relative folder is meant from the working directory, not from wherever the
    // program was started.
    const std::string program = addon_program_path(folder.value_or(""), exchange_working_folder(), "vykGeoCon");
    if (program.empty())
        reason =
            in_language("passendes Addon nicht vorhanden oder freigeschaltet", "the requested addon is not available");
    return program;
}

int project_has_structure() {
    return platform::file_exists(project_file(file_name::structure)) ||
            platform::file_exists(project_file(file_name::stl_structure))
        ? 1
        : 0;
}

const std::vector<const char*> old_input_files = {file_name::structure, file_name::constraints,
                                                  file_name::solver_parameters, file_name::surface_loads};

void delete_old_input_files() {
    for (const char* name : old_input_files) platform::delete_file(project_file(name));
    for (const char* name : {file_name::structure, file_name::constraints, file_name::solver_parameters,
                             file_name::surface_loads, file_name::material_assignment})
        platform::delete_file(work_file(name));
}

bool copy_into_project(const std::string& file) {
    const std::string target = project_file(fs::path(file).filename().string());
    std::error_code error;
    if (fs::exists(target, error) && fs::equivalent(file, target, error)) return true;
    return platform::copy_file(file, target).ok();
}

bool check_vykainp_log(std::string& text, std::vector<std::string>& warnings) {
    const std::string log = work_file(file_name::vykainp_log);
    std::string content;
    bool failed = false;
    warnings.clear();
    if (read_whole_file(log, content)) {
        for (const std::string& line : lines_with_breaks(content)) {
            if (line.find("###") != std::string::npos) {
                // The status bar shows a line end as a visible mark: the text goes without it.
                text = line;
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
                failed = true;
                break;
            }
        }
        warnings = vykainp::import_warning_lines(content);
        platform::copy_file(log, project_file(file_name::vykainp_log));
        platform::delete_file(log);
    }
    // A deck that lost a load or a keyword was not taken whole.
    if (!failed)
        text = warnings.empty() ? in_language("VYKAINP ordnungsgemaess beendet!", "VYKAINP correctly finished!")
                                : in_language("VYKAINP mit Warnungen beendet!", "VYKAINP finished with warnings!");
    return failed;
}

const char* vykg_log_word(int kind, bool cosmos, bool german) {
    static const char* const words[5][2] = {{"Tetraeder", "tetrahed."},
                                            {"Scheiben", "plane stress"},
                                            {"Platten", "plate"},
                                            {"Torus", "torus"},
                                            {"Schalen", "shell"}};
    if (kind < 0 || kind > 4) return "";
    if (kind == 4 && cosmos) return german ? "Elemente erledigt" : "elements done";
    return words[kind][german ? 0 : 1];
}

int count_vykg_elements(int kind, bool cosmos) {
    std::string content;
    if (!read_whole_file(work_file(file_name::vykg_log), content)) return 1;
    // The log may be written in either language, whatever the user interface speaks.
    const std::string german = vykg_log_word(kind, cosmos, true);
    const std::string english = vykg_log_word(kind, cosmos, false);
    // Solids name their hexahedra as such and the wedges they split into tetrahedra.
    const bool solids = kind == 0;
    long sum = 0;
    for (const std::string& line : lines_with_breaks(content)) {
        const bool named = (!german.empty() && contains(line, german)) ||
            (!english.empty() && contains(line, english)) ||
            (solids && (contains(line, "Hexaeder") || contains(line, "hexahedra")));
        const bool split = solids &&
            ((contains(line, "Keile") && contains(line, "geteilt")) ||
             (contains(line, "wedges") && contains(line, "split into")));
        if (!split && (!named || !(contains(line, "entdeckt") || contains(line, "detected")))) continue;
        long count = 0;
        if (leading_integers(line, &count, 1) == 1 && count > 0) sum += count;
    }
    return sum > 0 ? 0 : 1;
}

std::string converter_log_error(const std::string& log_path, bool& found) {
    std::string content;
    found = read_whole_file(log_path, content);
    if (!found) return "";
    const std::vector<std::string> lines = lines_with_breaks(content);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("###") == std::string::npos) continue;
        std::string joined = lines[i];
        if (joined.find(':') != std::string::npos && i + 1 < lines.size()) joined += lines[i + 1];
        if (joined.size() > 255) joined.resize(255);
        std::string shown;
        for (char c : joined)
            if (c != '#') shown += c;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
        return shown;
    }
    return "";
}

std::string converter_failure_text(const std::string& program, const std::string& log_name,
                                   const std::string& output_name) {
    bool found = false;
    const std::string line = converter_log_error(work_file(log_name), found);
    if (!line.empty()) return line;
    if (!found) return program + in_language(" hat kein ", " wrote no ") + log_name + in_language(" geschrieben", "");
    return program + in_language(" hat kein ", " wrote no ") + output_name + in_language(" geschrieben", "");
}

int convert_group_pressures() {
    const ReadResult<StructureFile> structure = read_structure_file(project_file(file_name::structure));
    if (!structure) return 1;
    const StructureFile& s = *structure;
    std::unordered_map<std::int32_t, std::size_t> index;
    long largest_number = 0, smallest_number = 0;
    for (std::size_t i = 0; i < s.element_total(); ++i) {
        index[s.element_number[i]] = i;
        largest_number = std::max<long>(largest_number, s.element_number[i]);
        smallest_number = i == 0 ? s.element_number[i] : std::min<long>(smallest_number, s.element_number[i]);
    }
    // The first element's type stands for the whole model: vykg writes one kind.
    const int type = s.element_total() ? s.element_type[0] : 0;
    const bool pressed = type == element_type::plate6 || type == element_type::plate16 ||
        type == element_type::plate8 || type == element_type::shell8 || type == element_type::shell6;
    const std::size_t node_count = static_cast<std::size_t>(surface_row_layout(type).node_count);
    SurfaceLoads loads;
    loads.blocks.push_back({1, "case_1", {}});
    for (const MaterialSetLine& set : s.material_sets) {
        if (!pressed || set.fields < 7) continue;
        // Only the numbers the elements span are looked up: a set may name the whole
        // range of an int, four billion numbers.
        const long last = std::min<long>(set.last_element, largest_number);
        for (long e = std::max<long>(set.first_element, smallest_number); e <= last; ++e) {
            const auto found = index.find(static_cast<std::int32_t>(e));
            if (found == index.end()) continue;
            SurfaceLoadRow row;
            row.element = e;
            row.pressure = set.more_value(1);
            const std::size_t start = static_cast<std::size_t>(s.element_start[found->second]);
            for (std::size_t k = 0; k < node_count && start + k < s.connectivity.size(); ++k)
                row.nodes.push_back(s.connectivity[start + k]);
            loads.blocks[0].rows.push_back(std::move(row));
        }
    }
    SurfaceLoadModel model;
    model.element_count = largest_number;
    model.node_count = static_cast<long>(s.node_total());
    model.element_type = [type](long) { return type; };
    write_surface_loads(project_file(file_name::surface_loads), loads, model, SurfaceLoadsLayout::group_pressures);
    if (!platform::file_exists(project_file(file_name::constraints)))
        write_constraints(project_file(file_name::constraints), Constraints{{empty_load_case(1, "case_1")}});
    return 0;
}

std::string shorten_mapped_mesher_input(const std::string& source, const std::string& target) {
    return block_copy_problem(copy_mapped_mesher_structure(source, target), source, target);
}

std::string convert_single_case_file(const std::string& source, const std::string& target, bool surface_loads) {
    const SingleCaseKind kind = surface_loads ? SingleCaseKind::surface_loads : SingleCaseKind::constraints;
    const char* name = is_german() ? "Lastfall_1" : "Loadcase_1";
    return block_copy_problem(copy_single_case_as_load_case(source, target, kind, name), source, target);
}

std::string read_solver_parameter_line(const std::string& source, SolverParameters& parameters) {
    const ReadResult<SolverParameters> read = read_solver_parameters(source);
    if (!read && read.error().line == 0) return source + in_language(" kann nicht gelesen werden", " cannot be read");
    if (!read)
        return source + in_language(": erste Zeile ohne drei ganze Zahlen", ": first line without three integers");
    parameters = *read;
    return "";
}
