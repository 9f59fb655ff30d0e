#include "vykorvane/project/project_upgrade.h"

#include "formats/project_file_names.h"
#include "formats/solver_parameters_file.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "formats/element_parameters_file.h"
#include "formats/material_assignment_file.h"
#include "formats/material_file.h"
#include "formats/project_file_names.h"
#include "formats/solver_parameters_file.h"
#include "formats/structure_file.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/project_paths.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

int g_group_line_pressures = flag_off;

namespace {

// Reads the words of a line one after the other like a scanf format: the first
// word that does not fit stops the reading, and the values after it keep theirs.
class WordReader {
public:
    explicit WordReader(std::string_view line) : words_(split_words(line)) {}

    bool next_long(long& value) {
        if (failed_ || at_ >= words_.size()) return fail();
        char* end = nullptr;
        const long v = std::strtol(words_[at_].c_str(), &end, 10);
        if (end == words_[at_].c_str() || *end != '\0') return fail();
        value = v;
        ++at_;
        return true;
    }
    bool next_double(double& value) {
        if (failed_ || at_ >= words_.size()) return fail();
        double v = 0;
        if (!parse_double(words_[at_], v)) return fail();
        value = v;
        ++at_;
        return true;
    }
    bool next_word(std::string& value) {
        if (failed_ || at_ >= words_.size()) return fail();
        value = words_[at_++];
        return true;
    }
    std::size_t size() const { return words_.size(); }
    const std::string& word(std::size_t i) const { return words_[i]; }

private:
    bool fail() {
        failed_ = true;
        return false;
    }
    std::vector<std::string> words_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

bool is_long(const std::string& word) {
    char* end = nullptr;
    std::strtol(word.c_str(), &end, 10);
    return end != word.c_str() && *end == '\0';
}

// The line break a line ends with ("\n", "\r\n" or none at the end of a file).
std::string line_ending(const std::string& line) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    if (!line.empty() && line.back() == '\n') return "\n";
    return "";
}

std::string without_line_break(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// Splits a text into lines that keep their line breaks.
std::vector<std::string> split_lines(const std::string& text) {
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

// What the upgrade takes from the structure file: the header, the first element's
// type and the material-set lines.
struct StructureSummary {
    bool opened = false;
    long node_count = 0;
    long element_count = 0;
    long material_set_count = 0;
    long coordinate_flag = 0;
    long beam_flag = 0;
    long force_3d_flag = 0;
    long surface_load_flag = 0;
    long ihflag = 0;
    long first_element_type = 0;
    std::vector<MaterialSetLine> set_lines;
};

void take_header(StructureSummary& s, const StructureHeader& h, std::optional<std::int32_t> ihflag) {
    s.node_count = h.node_count;
    s.element_count = h.element_count;
    s.material_set_count = h.material_set_count;
    s.coordinate_flag = h.coordinate_flag;
    s.beam_flag = h.beam_flag;
    s.force_3d_flag = h.force_3d_flag;
    s.surface_load_flag = h.surface_load_flag;
    s.ihflag = ihflag.value_or(0);
}

StructureSummary scan_structure_file(const std::string& path) {
    StructureSummary s;
    ReadResult<StructureFile> file = read_structure_file(path);
    if (!file) {
        if (file.error().line == 0) return s;
        // A damaged file still gives its header; its sets are not taken.
        s.opened = true;
        if (const ReadResult<StructureHeaderLine> header = read_structure_header(path))
            take_header(s, header->header, header->ihflag);
        return s;
    }
    s.opened = true;
    take_header(s, file->header, file->ihflag);
    if (!file->element_type.empty()) s.first_element_type = file->element_type[0];
    std::vector<MaterialSetLine>& sets = file->material_sets;
    if (sets.size() > static_cast<std::size_t>(s.material_set_count))
        sets.resize(static_cast<std::size_t>(s.material_set_count));
    s.set_lines = std::move(sets);
    return s;
}

// Constraints of one block without a header become load case 1; returns LOADCASE.
long upgrade_constraints_file(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, text)) return 0;
    const std::vector<std::string> lines = split_lines(text);
    if (lines.size() < 2) return 0;
    long blocks = 0;
    std::size_t at = 0;
    while (at < lines.size()) {
        WordReader head(lines[at]);
        long count = 0;
        if (!head.next_long(count)) break;
        ++blocks;
        at += 1 + static_cast<std::size_t>(count > 0 ? count : 0);
    }
    if (blocks != 1) return blocks;
    // A block that already has its header keeps its name, mass flag and gravity.
    WordReader head(lines[0]);
    if (head.size() != 1) return 1;
    long count = 0;
    head.next_long(count);
    std::string out = std::to_string(count) + " 1 0 0 0 0 case_1" + (line_ending(lines[0]).empty() ? "\n" : line_ending(lines[0]));
    for (std::size_t i = 1; i < lines.size(); ++i) out += lines[i];
    write_file_atomically(path, out, project_file(file_name::constraints_temporary));
    return 1;
}

// A surface-load file of one bare count (or one the converter vykg wrote) becomes
// load case 1. `iqflag` says whether surface loads exist.
void upgrade_surface_load_file(const std::string& path, long& iqflag) {
    std::string text;
    if (!read_whole_file(path, text)) {
        if (g_group_line_pressures == flag_off) iqflag = 0;
        return;
    }
    const std::vector<std::string> lines = split_lines(text);
    if (lines.empty()) {
        if (g_group_line_pressures == flag_off) iqflag = 0;
        return;
    }
    const std::string first = without_line_break(lines[0]);
    const auto last = first.find_last_not_of(" \t");
    const std::string body = last == std::string::npos ? std::string() : first.substr(0, last + 1);
    WordReader head(first);
    long count = 0;
    const bool has_count = head.next_long(count);
    const bool bare = body.find_first_of(" \t") == std::string::npos;
    if (bare || contains(first, "via VYKG") || contains(first, "by VYKG")) {
        std::string out = std::to_string(count) + " 1" + (line_ending(lines[0]).empty() ? "\n" : line_ending(lines[0]));
        for (std::size_t i = 1; i < lines.size(); ++i) out += lines[i];
        write_file_atomically(path, out, project_file(file_name::surface_loads_temporary));
        iqflag = count > 0 ? 1 : 0;
        return;
    }
    // Already in blocks: surface loads exist when the first block has lines.
    iqflag = has_count && count > 0 ? 1 : 0;
}

std::string first_line(const std::string& text) {
    return without_line_break(text.substr(0, text.find('\n')));
}

// Builds "vykmat.txt", the material files and "vykelp.txt" from the material-set
// lines of the structure file.
void build_material_assignment(const StructureSummary& structure) {
    const std::string assignment_path = project_file(file_name::material_assignment);
    if (!structure.opened) {
        write_material_assignment_file(assignment_path, MaterialAssignmentFile{});
        return;
    }
    const std::string default_order = default_integration_order(static_cast<int>(structure.first_element_type));
    MaterialAssignmentFile assignments;
    ElementParameterFile sections;
    for (std::size_t j = 1; j <= structure.set_lines.size(); ++j) {
        const MaterialSetLine& line = structure.set_lines[j - 1];
        if (line.fields < 4) continue;
        const long first = line.first_element, last = line.last_element;
        const double modulus = line.young, poisson = line.poisson;
        const std::string order =
            line.has_integration_order() ? std::to_string(line.integration_order) : default_order;
        ElementParameterRange row;
        row.first = line.first_element;
        row.last = line.last_element;
        for (std::size_t k = 0; k < sizeof row.values / sizeof row.values[0]; ++k) row.values[k] = line.more_value(k);
        // A set without stiffness gets no material; the file numbers keep the gap.
        if (modulus <= 1e-5 || poisson <= 1e-5) continue;
        const std::string material = "mat" + std::to_string(j) + ".csv";
        assignments.lines.push_back({std::to_string(first), std::to_string(last), order, "1", "0", material});
        MaterialFile values;
        values.young = material_value_text(modulus);
        values.poisson = material_value_text(poisson);
        values.density = "0";
        values.conductivity = "0";
        values.expansion = "0";
        write_material_file(project_file(material), values);
        if (row.values[0] != 0.0) sections.rows.push_back(row);
    }
    set_manage_value("NEG", std::to_string(assignments.lines.size()));
    write_material_assignment_file(assignment_path, assignments);
    if (!sections.rows.empty()) write_element_parameter_file(project_file(file_name::element_parameters), sections);
}

// Replaces the first `header_lines` lines of a result file by what `convert`
// makes of them (false: leave the file as it is); the rest is copied unchanged.
template <class Convert>
void convert_result_file(const std::string& path, std::size_t header_lines, Convert convert) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return;
    std::vector<std::string> head;
    std::string line;
    while (head.size() < header_lines && read_text_line(in, line)) head.push_back(line);
    if (head.size() < header_lines || !convert(head)) {
        std::fclose(in);
        return;
    }
    std::string temporary;
    FILE* out = open_temporary_beside(path, temporary);
    if (!out) {
        std::fclose(in);
        return;
    }
    bool ok = true;
    for (const std::string& h : head) ok = ok && std::fputs(h.c_str(), out) >= 0;
    char buffer[65536];
    std::size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
    ok = ok && !std::ferror(in);
    std::fclose(in);
    ok = std::fclose(out) == 0 && ok;
    if (ok) replace_with_temporary(temporary, path);
    else std::remove(temporary.c_str());
}

std::string ending_or_newline(const std::string& line) {
    const std::string ending = line_ending(line);
    return ending.empty() ? "\n" : ending;
}

void upgrade_result_files() {
    // Displacements: the third line names the load case.
    convert_result_file(project_file(file_name::displacements), 3, [](std::vector<std::string>& head) {
        WordReader third(head[2]);
        if (third.size() >= 2 && is_long(third.word(1))) return false;  // names its case already
        head[2] = "Lastfall: 1" + ending_or_newline(head[2]);
        return true;
    });
    // Gauss-point stresses: three integers, then the load case.
    convert_result_file(project_file(file_name::gauss_stresses), 1, [](std::vector<std::string>& head) {
        WordReader first(head[0]);
        long a = 0, b = 0, c = 0;
        if (!first.next_long(a) || !first.next_long(b) || !first.next_long(c)) return false;
        if (first.size() >= 5 && is_long(first.word(4))) return false;
        head[0] = std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " Lastfall: 1" +
                  ending_or_newline(head[0]);
        return true;
    });
    // Corner-node stresses: two integers, then the load case.
    convert_result_file(project_file(file_name::stresses), 1, [](std::vector<std::string>& head) {
        WordReader first(head[0]);
        long a = 0, b = 0;
        if (!first.next_long(a) || !first.next_long(b)) return false;
        if (first.size() >= 4 && is_long(first.word(3))) return false;
        head[0] = std::to_string(a) + " " + std::to_string(b) + " Lastfall: 1" + ending_or_newline(head[0]);
        return true;
    });
}

}  // namespace

const char* default_integration_order(int type) {
    switch (type) {
        case 1: case 20: return "2";
        case 2: case 3: case 4: case 5: case 6: case 9: case 13: case 17: return "1";
        case 7: case 8: case 10: case 11: case 12: case 18: return "3";
        case 16: case 19: return "4";
        case 14: case 15: return "7";
        default: return "";
    }
}

int upgrade_project_files() {
    if (g_project_dir.empty() || !platform::folder_exists(g_project_dir)) return 1;

    FullManageValues values;
    values.SIMCASE = g_simulation_type;

    std::string text;
    if (read_whole_file(project_file(file_name::old_solver_parameters), text)) {
        WordReader line(first_line(text));
        // The first value that does not fit stops the reading; the rest keep their defaults.
        line.next_long(values.MAXIT);
        line.next_double(values.EPS);
        line.next_double(values.RALPHA);
        line.next_double(values.ROMEGA);
        line.next_long(values.ICORE);
        line.next_long(values.DUMPMAX);
        line.next_word(values.OUTPATH);
    }
    if (const ReadResult<SolverParameters> solver =
            read_solver_parameters(project_file(file_name::solver_parameters))) {
        values.NINTO = solver->integration_order;
        values.KSFLAG = solver->ksflag;
        values.ISFLAG = solver->stress_criterion;
    }

    values.LOADCASE = upgrade_constraints_file(project_file(file_name::constraints));

    const StructureSummary structure = scan_structure_file(project_file(file_name::structure));
    if (structure.opened) {
        values.NEG = structure.material_set_count;
        values.IQFLAG = structure.surface_load_flag;
        values.IHFLAG = structure.ihflag;
        if (structure.force_3d_flag == 1 || structure.ihflag == 1) {
            for (const MaterialSetLine& set : structure.set_lines) {
                // The seventh value of a set line is a pressure on its elements.
                if (set.fields >= 7 && set.more_value(1) != 0.0) {
                    g_group_line_pressures = flag_on;
                    values.IQFLAG = 1;
                    values.LOADCASE = 1;
                }
            }
        }
    }

    upgrade_surface_load_file(project_file(file_name::surface_loads), values.IQFLAG);

    if (g_simulation_type == simulation_free_vibration) {
        values.NEG = 0;
        if (platform::file_exists(project_file(file_name::constraints))) {
            std::string neg;
            if (get_manage_value("NEG", neg) == 0) values.NEG = std::atol(neg.c_str());
        }
    }

    std::string cpu;
    values.ICORE = read_environment_flag("FLAG", "CPU ", cpu) == 0 ? std::atol(cpu.c_str()) : 1;

    // Without a structure file nothing is known of the model: a management file and
    // a material assignment that exist stay as they are, so that they still fit the
    // structure when it comes back. Only missing ones are made.
    if (structure.opened || !platform::file_exists(project_file(file_name::management)))
        save_management_text(project_file(file_name::management), full_manage_layout(values));

    // A converter may have left the material assignment in the working directory.
    if (platform::file_exists(file_name::material_assignment)) {
        platform::copy_file(file_name::material_assignment, project_file(file_name::material_assignment));
        if (platform::file_exists(file_name::element_parameters))
            platform::copy_file(file_name::element_parameters, project_file(file_name::element_parameters));
    } else if (structure.opened || !platform::file_exists(project_file(file_name::material_assignment))) {
        build_material_assignment(structure);
    }
    g_project_paths[path_material_assignment] = project_file(file_name::material_assignment);

    if (g_simulation_type != simulation_linear_strength) return 0;
    g_project_paths[path_result0] = project_file(file_name::result0);
    g_project_paths[path_result1] = project_file(file_name::result1);
    g_project_paths[path_displacements] = project_file(file_name::displacements);
    g_project_paths[path_displacements_binary] = project_file(file_name::displacements_binary);
    g_project_paths[path_result3] = project_file(file_name::result3);
    g_project_paths[path_nodal_forces] = project_file(file_name::nodal_forces);
    g_project_paths[path_gauss_stresses] = project_file(file_name::gauss_stresses);
    g_project_paths[path_stresses] = project_file(file_name::stresses);
    upgrade_result_files();
    return 0;
}
