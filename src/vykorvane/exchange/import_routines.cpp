#include "vykorvane/exchange/import_routines.h"

#include "formats/environment_file.h"
#include "formats/structure_file.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "vykainp/skipped_keywords.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

ExchangeSetup g_setup;

// The lines of a text with their line ends.
std::vector<std::string> text_lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// Reads leading integers of a line; how many were read.
int leading_integers(const std::string& line, long* values, int wanted) {
    std::istringstream in(line);
    int n = 0;
    while (n < wanted && in >> values[n]) ++n;
    return n;
}

std::string lines_missing(const char* what, long line) {
    return std::string(in_language("Zeilen fehlen: ", "lines missing: ")) + what + " " +
           in_language("ab Zeile ", "from line ") + std::to_string(line);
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
    const ReadResult<EnvironmentFile> environment = load_environment_file(work_file("vykenviro.dyn"));
    if (!environment) {
        reason = in_language("keine Steuerdatei vorhanden", "no environment file found");
        return "";
    }
    const std::optional<std::string> folder = environment_last_flag(*environment, "ADDONS", "geocon");
    if (!folder || folder->empty()) {
        reason = in_language("passendes Addon nicht vorhanden oder freigeschaltet", "the requested addon is not available");
        return "";
    }
    // A relative folder is meant from the working directory, not from wherever the
    // program was started.
    const std::string base = (*folder)[0] == '/' ? *folder : exchange_working_folder() + "/" + *folder;
    return base + "/vykGeoCon";
}

int project_has_structure() {
    return platform::file_exists(project_file("vyki1.txt")) || platform::file_exists(project_file("vyki1_stl.txt"))
               ? 1
               : 0;
}

void delete_old_input_files() {
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt"})
        platform::delete_file(project_file(name));
    for (const char* name : {"vyki1.txt", "vyki2.txt", "vyki3.txt", "vyki5.txt", "vykmat.txt"})
        platform::delete_file(work_file(name));
}

bool copy_into_project(const std::string& file) {
    const std::string target = project_file(fs::path(file).filename().string());
    std::error_code error;
    if (fs::exists(target, error) && fs::equivalent(file, target, error)) return true;
    return platform::copy_file(file, target).ok();
}

bool check_vykainp_log(std::string& text, std::vector<std::string>& warnings) {
    const std::string log = work_file("vykainp.log");
    std::string content;
    bool failed = false;
    warnings.clear();
    if (read_whole_file(log, content)) {
        for (const std::string& line : text_lines_of(content)) {
            if (line.find("###") != std::string::npos) {
                text = line;
                failed = true;
                break;
            }
        }
        warnings = vykainp::import_warning_lines(content);
        platform::copy_file(log, project_file("vykainp.log"));
        platform::delete_file(log);
    }
    if (!failed) text = in_language("VYKAINP ordnungsgemaess beendet!", "VYKAINP correctly finished!");
    return failed;
}

const char* vykg_log_word(int kind, bool cosmos, bool german) {
    static const char* const words[5][2] = {
        {"Tetraeder", "tetrahed."}, {"Scheiben", "plane stress"}, {"Platten", "plate"}, {"Torus", "torus"},
        {"Schalen", "shell"}};
    if (kind < 0 || kind > 4) return "";
    if (kind == 4 && cosmos) return german ? "Elemente erledigt" : "elements done";
    return words[kind][german ? 0 : 1];
}

int count_vykg_elements(int kind, bool cosmos) {
    std::string content;
    if (!read_whole_file(work_file("vykg.log"), content)) return 1;
    // The log may be written in either language, whatever the user interface speaks.
    const std::string german = vykg_log_word(kind, cosmos, true);
    const std::string english = vykg_log_word(kind, cosmos, false);
    long sum = 0;
    for (const std::string& line : text_lines_of(content)) {
        const bool named = (!german.empty() && contains(line, german)) || (!english.empty() && contains(line, english));
        if (!named || !(contains(line, "entdeckt") || contains(line, "detected"))) continue;
        long count = 0;
        if (leading_integers(line, &count, 1) == 1 && count > 0) sum += count;
    }
    return sum > 0 ? 0 : 1;
}

std::string converter_log_error(const std::string& log_path, bool& found) {
    std::string content;
    found = read_whole_file(log_path, content);
    if (!found) return "";
    const std::vector<std::string> lines = text_lines_of(content);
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
    if (!found)
        return program + in_language(" hat kein ", " wrote no ") + log_name +
               in_language(" geschrieben", "");
    return program + in_language(" hat kein ", " wrote no ") + output_name + in_language(" geschrieben", "");
}

int convert_group_pressures() {
    const ReadResult<StructureFile> structure = read_structure_file(project_file("vyki1.txt"));
    if (!structure) return 1;
    const StructureFile& s = *structure;
    std::unordered_map<std::int32_t, std::size_t> index;
    for (std::size_t i = 0; i < s.element_total(); ++i) index[s.element_number[i]] = i;
    const int type = s.element_total() ? s.element_type[0] : 0;
    const int node_count = type == 24 || type == 18 ? 6 : type == 23 || type == 20 ? 8 : type == 19 ? 0 : -1;
    std::string rows;
    long written = 0;
    if (node_count >= 0) {
        for (const MaterialSetLine& set : s.material_sets) {
            if (set.fields < 7) continue;
            const double pressure = set.more_value(1);
            for (long e = set.first_element; e <= set.last_element; ++e) {
                const auto found = index.find(static_cast<std::int32_t>(e));
                if (found == index.end()) continue;
                rows += std::to_string(e) + " " + format_lg(pressure) + " ";
                const std::size_t start = static_cast<std::size_t>(s.element_start[found->second]);
                for (int k = 0; k < node_count && start + k < s.connectivity.size(); ++k)
                    rows += std::to_string(s.connectivity[start + k]) + (k + 1 < node_count ? " " : "");
                rows += "\n";
                ++written;
            }
        }
    }
    write_file_atomically(project_file("vyki5.txt"), std::to_string(written) + "  1 case_1\n" + rows);
    if (!platform::file_exists(project_file("vyki2.txt")))
        write_file_atomically(project_file("vyki2.txt"), "0 1 0 0 0 0 case_1\n");
    return 0;
}

std::string shorten_mapped_mesher_input(const std::string& source, const std::string& target) {
    std::string text;
    if (!read_whole_file(source, text))
        return source + in_language(" kann nicht gelesen werden", " cannot be read");
    const std::vector<std::string> lines = text_lines_of(text);
    long header[5] = {0, 0, 0, 0, 0};
    if (lines.empty() || leading_integers(lines[0], header, 5) < 5 || header[1] < 0 || header[2] < 0 || header[4] < 0)
        return source + in_language(": Kopfzeile ohne fuenf ganze Zahlen", ": header line without five integers");
    const unsigned long long wanted = 1ull + header[1] + 2ull * header[2] + header[4];
    if (lines.size() < wanted) return source + ": " + lines_missing("", static_cast<long>(lines.size()) + 1);
    std::string out;
    for (std::size_t i = 0; i < wanted; ++i) out += lines[i];
    if (!out.empty() && out.back() != '\n') out += '\n';
    if (!write_file_atomically(target, out))
        return target + in_language(" kann nicht geschrieben werden", " cannot be written");
    return "";
}

std::string convert_single_case_file(const std::string& source, const std::string& target, bool surface_loads) {
    std::string text;
    if (!read_whole_file(source, text))
        return source + in_language(" kann nicht gelesen werden", " cannot be read");
    const std::vector<std::string> lines = text_lines_of(text);
    long count = -1;
    if (lines.empty() || leading_integers(lines[0], &count, 1) != 1 || count < 0)
        return source + in_language(": erste Zeile ohne Anzahl", ": first line holds no count");
    if (static_cast<unsigned long long>(count) + 1 > lines.size())
        return source + in_language(": die Anzahl ", ": the count ") + std::to_string(count) +
               in_language(" verlangt mehr Zeilen, als die Datei hat", " asks for more lines than the file holds");
    const char* name = is_german() ? "Lastfall_1" : "Loadcase_1";
    std::string out = std::to_string(count) + (surface_loads ? " 1 " : " 1 0 0 0 0 ") + name + "\n";
    for (long i = 1; i <= count; ++i) out += lines[static_cast<std::size_t>(i)];
    if (!out.empty() && out.back() != '\n') out += '\n';
    if (!write_file_atomically(target, out))
        return target + in_language(" kann nicht geschrieben werden", " cannot be written");
    return "";
}

std::string read_solver_parameter_line(const std::string& source, long values[3]) {
    std::string text;
    if (!read_whole_file(source, text))
        return source + in_language(" kann nicht gelesen werden", " cannot be read");
    const std::vector<std::string> lines = text_lines_of(text);
    if (lines.empty() || leading_integers(lines[0], values, 3) != 3)
        return source + in_language(": erste Zeile ohne drei ganze Zahlen", ": first line without three integers");
    return "";
}
