#include "vykans/ansys_command_file.h"

#include "platform/input_file.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace vykans {

EntryIndex g_current_element_type = no_entry;
EntryIndex g_current_material = no_entry;
std::int32_t g_read_errors = 0;
bool g_line_has_non_finite = false;
std::int32_t g_highest_element_number = 0;

namespace {

bool is_word_break(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Error counts never wrap: a wrapped count could reach 0 and pass a broken file.
void count_read_errors(std::int32_t n) {
    g_read_errors = g_read_errors > INT32_MAX - n ? INT32_MAX : g_read_errors + n;
}

// Reads one line without its line break, whatever its length; false at the end.
bool read_line(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    bool any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
    }
    return any;
}

void to_upper(std::string& line) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

struct CommandNeeds {
    const char* command;
    std::size_t tokens;  // the least number of tokens, the command included
};

// Commands that store a record; a shorter line is refused and counted.
constexpr CommandNeeds command_needs[] = {
    {"MP", 4},   {"ET", 3},  {"N", 5}, {"EN", 3}, {"E", 2},   {"EMORE", 1},
    {"TYPE", 2}, {"MAT", 2}, {"D", 4}, {"F", 4},  {"SFE", 6},
};

const CommandNeeds* find_command(const std::string& word) {
    for (const CommandNeeds& c : command_needs)
        if (word == c.command) return &c;
    return nullptr;
}

// Node numbers from tokens[first] on go into the slots from `slot` on, at most
// eight of them; the rest are counted by the caller but not stored.
void fill_slots(AnsysElement& element, const std::vector<std::string>& tokens, std::size_t first, std::size_t slot) {
    for (std::size_t i = first, s = slot; i < tokens.size() && s < slot + 8; ++i, ++s)
        element.nodes[s] = ansys_integer(tokens[i]);
}

// An element of the EN line (number first) or of the E line, which takes the number
// after the highest one defined so far, with the type and material in force.
void read_element(const std::vector<std::string>& t, std::size_t first_node, std::int32_t number, AnsysModel* model) {
    AnsysElement e;
    e.number = number;
    if (number > g_highest_element_number) g_highest_element_number = number;
    fill_slots(e, t, first_node, 0);
    e.node_count = static_cast<std::int64_t>(t.size() - first_node);
    if (g_current_element_type == no_entry) {
        // An element without a type cannot be converted: it counts twice, and
        // takes neither type nor material.
        count_read_errors(2);
    } else {
        e.type = g_current_element_type;
        e.material = g_current_material;
    }
    add_element(model, &e);
}

void read_command(const std::string& command, const std::vector<std::string>& t, long line, AnsysModel* model,
                  AnsysLoads* loads) {
    if (command == "MP") {
        AnsysProperty p{t[1], ansys_integer(t[2]), ansys_real(t[3])};
        add_material_property(model, &p);
    } else if (command == "ET") {
        AnsysElementType type{ansys_integer(t[1]), t[2]};
        add_element_type(model, &type);
    } else if (command == "N") {
        AnsysNode n{ansys_integer(t[1]), ansys_real(t[2]), ansys_real(t[3]), ansys_real(t[4])};
        add_node(model, &n);
    } else if (command == "EN") {
        read_element(t, 2, ansys_integer(t[1]), model);
    } else if (command == "E") {
        read_element(t, 1, g_highest_element_number == INT32_MAX ? INT32_MAX : g_highest_element_number + 1, model);
    } else if (command == "EMORE") {
        if (model->elements.empty()) {
            count_read_errors(1);  // nothing to continue
            return;
        }
        AnsysElement& last = model->elements.back();
        fill_slots(last, t, 1, 8);
        last.node_count += static_cast<std::int64_t>(t.size()) - 1;
    } else if (command == "TYPE") {
        const AnsysElementType* type = find_element_type(*model, ansys_integer(t[1]));
        g_current_element_type = type ? type - model->element_types.data() : no_entry;
    } else if (command == "MAT") {
        const AnsysMaterial* material = find_material(*model, ansys_integer(t[1]));
        g_current_material = material ? material - model->materials.data() : no_entry;
    } else if (command == "D" || command == "F") {
        AnsysNodeLoad load{ansys_integer(t[1]), t[2], ansys_real(t[3]), line};
        if (command == "D")
            add_constraint(loads, &load);
        else
            add_force(loads, &load);
    } else if (command == "SFE") {
        AnsysFaceLoad f{ansys_integer(t[1]), ansys_integer(t[2]), t[3], ansys_real(t[4]), ansys_real(t[5])};
        add_face_load(loads, &f);
    }
}

// Whether an MP line gives an elastic constant no solid can have: the solver would
// refuse the model much later, far from the line that caused it.
bool elastic_constant_out_of_range(const std::vector<std::string>& t) {
    if (t[0] != "MP") return false;
    const double value = ansys_real(t[3]);
    if (t[1] == "EX") return !(value > 0.0);
    if (t[1] == "NUXY" || t[1] == "PRXY") return !(value > -1.0 && value < 0.5);
    return false;
}

}  // namespace

std::vector<std::string> split_tokens(std::string_view line) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        const std::string_view field =
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        bool field_has_word = false;
        std::size_t i = 0;
        while (i < field.size()) {
            while (i < field.size() && is_word_break(field[i])) ++i;
            const std::size_t begin = i;
            while (i < field.size() && !is_word_break(field[i])) ++i;
            if (i > begin) {
                tokens.emplace_back(field.substr(begin, i - begin));
                field_has_word = true;
            }
        }
        if (!field_has_word) tokens.emplace_back();
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    while (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
    return tokens;
}

std::int32_t ansys_integer(const std::string& token) {
    const long long value = std::strtoll(token.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

double ansys_real(const std::string& token) {
    const double value = std::strtod(token.c_str(), nullptr);
    // A number beyond a double ("1e400") or no number at all ("nan") would reach the
    // model as inf or nan: the line is refused.
    if (!std::isfinite(value)) g_line_has_non_finite = true;
    return value;
}

int read_ansys_file(const std::string& path, AnsysModel* model, AnsysLoads* loads, std::FILE* console) {
    g_current_element_type = no_entry;
    g_current_material = no_entry;
    g_read_errors = 0;
    g_highest_element_number = 0;
    if (!model || !loads) return ansys_input_file_error;

    std::FILE* file = platform::open_input_file(path, "r");
    if (!file) {
        std::fprintf(console, "\nFile error: Input file %s could not be opened. Please check the filepath.\n",
                     path.c_str());
        return ansys_input_file_error;
    }

    bool recognised = false;
    std::string line;
    long line_number = 0;
    while (read_line(file, line)) {
        ++line_number;
        to_upper(line);
        const std::vector<std::string> tokens = split_tokens(line);
        if (tokens.empty()) continue;
        const CommandNeeds* command = find_command(tokens[0]);
        if (!command) continue;
        recognised = true;
        if (tokens.size() < command->tokens) {
            count_read_errors(1);
            continue;
        }
        g_line_has_non_finite = false;
        read_command(tokens[0], tokens, line_number, model, loads);
        if (g_line_has_non_finite) {
            std::fprintf(console, "\nData error: %s, line %ld: a number is not finite.\n", path.c_str(), line_number);
            count_read_errors(1);
        } else if (elastic_constant_out_of_range(tokens)) {
            std::fprintf(console, "\nData error: %s, line %ld: %s = %s: E must be above 0 and nu between -1 and 0.5.\n",
                         path.c_str(), line_number, tokens[1].c_str(), tokens[3].c_str());
            count_read_errors(1);
        }
    }
    // A folder or an unreadable file opens but cannot be read: not an empty file.
    const bool read_failed = std::ferror(file) != 0;
    std::fclose(file);
    if (read_failed) {
        std::fprintf(console, "\nFile error: Input file %s could not be opened. Please check the filepath.\n",
                     path.c_str());
        return ansys_input_file_error;
    }

    if (!recognised) return ansys_nothing_recognised;
    return g_read_errors;
}

}  // namespace vykans
