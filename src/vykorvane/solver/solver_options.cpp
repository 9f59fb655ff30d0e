#include "vykorvane/solver/solver_options.h"

#include "formats/text_lines.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/user_interface.h"

#include <cstdio>

std::int32_t g_node_sort_runs = 0;

namespace {

struct FieldRule {
    AdvancedOptionField field;
    char lowest_first;      // the first character must lie from this digit to '9'
    const char* forbidden;  // none of these characters may stand in the text
    const char* number_german;
    const char* number_english;
    const char* kind_german;
    const char* kind_english;
};

const FieldRule field_rules[] = {
    {option_field_maxit, '1', ",.", "Bitte Zahl bei \"Max. Iterationen\" angeben",
     "Please insert number at \"max. iterations\"", "Bitte Ganzzahl bei \"Max. Iterationen\" angeben",
     "Please insert integer at \"max. iterations\""},
    {option_field_eps, '0', ",", "Bitte Zahl bei \"Residuum\" angeben", "Please insert number at \"residuum\"",
     "Bitte Gleitkomma mit \".\" bei \"Residuum\"", "Please insert floatingpoint at \"residuum\""},
    {option_field_ralpha, '0', ",", "Bitte Zahl bei \"alpha\" angeben", "Please insert number at \"alpha\"",
     "Bitte Gleitkomma mit \".\" bei \"alpha\"", "Please insert floatingpoint at \"alpha\""},
    {option_field_romega, '0', ",", "Bitte Zahl bei \"omega\" angeben", "Please insert number at \"omega\"",
     "Bitte Gleitkomma mit \".\" bei \"omega\"", "Please insert floatingpoint at \"omega\""},
    {option_field_icore, '1', ",.", "Bitte Zahl bei \"CPU\" angeben", "Please insert number at \"CPU\"",
     "Bitte Ganzzahl bei \"CPU\" angeben", "Please insert integer at \"CPU\""},
    {option_field_dumpmax, '0', ",.", "Bitte Zahl bei \"Out-of-core-SPEICHER\" angeben",
     "Please insert number at \"Out-of-core Memory\"", "Bitte Ganzzahl bei \"Out-of-core-SPEICHER\" angeben",
     "Please insert integer at \"Out-of-core Memory\""},
    {option_field_node_sort, '1', ",.", "Bitte Zahl bei \"Durchlauf Sortierer\" angeben",
     "Please insert number at \"number of node sort\"", "Bitte Ganzzahl bei \"Durchlauf Sortierer\" angeben",
     "Please insert integer at \"number of node sort\""},
};

const FieldRule* rule_of(AdvancedOptionField field) {
    for (const FieldRule& rule : field_rules)
        if (rule.field == field) return &rule;
    return nullptr;
}

// The key's value text, or the key itself when it cannot be read.
std::string prefill(const char* key) {
    std::string value = key;
    get_manage_value(key, value);
    return value;
}

// "%ld" and "%lg" of a field that passed: leading digits are taken, the rest ignored.
std::int32_t as_int(const std::string& text) {
    long value = 0;
    std::sscanf(text.c_str(), "%ld", &value);
    return static_cast<std::int32_t>(value);
}

double as_double(const std::string& text) {
    double value = 0.0;
    leading_finite_double(text, value);
    return value;
}

// The floating fields: their leading number must be one that every reader of the
// management file takes, decimal and finite ("0x1p3" would be written as 8).
bool is_real_field(AdvancedOptionField field) {
    return field == option_field_eps || field == option_field_ralpha || field == option_field_romega;
}

bool refused(AdvancedOptionField field, const std::string& text) {
    const char* message = advanced_option_message(field, text);
    if (!message) return false;
    user_interface().push_status_text(message);
    return true;
}

}  // namespace

const char* advanced_option_message(AdvancedOptionField field, const std::string& text) {
    const FieldRule* rule = rule_of(field);
    if (!rule) return nullptr;
    double value = 0.0;
    if (text.empty() || text[0] < rule->lowest_first || text[0] > '9' ||
        (is_real_field(field) && !leading_finite_double(text, value)))
        return in_language(rule->number_german, rule->number_english);
    if (text.find_first_of(rule->forbidden) != std::string::npos)
        return in_language(rule->kind_german, rule->kind_english);
    return nullptr;
}

std::string swap_folder_for_chooser(const std::string& outpath) {
    std::string folder = outpath;
    const auto open = folder.find('"');
    if (open != std::string::npos) {
        const auto close = folder.find('"', open + 1);
        folder = close == std::string::npos ? folder.substr(open + 1) : folder.substr(open + 1, close - open - 1);
    }
    // A relative swap folder means one beside the working copies.
    if (!folder.empty() && folder[0] != '/') folder = platform::program_folder() + "/" + folder;
    if (!folder.empty() && platform::folder_exists(folder)) return folder;
    return platform::home_folder();
}

AdvancedSolverOptions read_advanced_solver_options() {
    AdvancedSolverOptions options;
    options.maxit = prefill("MAXIT");
    options.eps = prefill("EPS");
    options.ralpha = prefill("RALPHA");
    options.romega = prefill("ROMEGA");
    options.icore = prefill("ICORE");
    options.dumpmax = prefill("DUMPMAX");
    options.out_of_core = prefill("OOCFLAG").find('1') != std::string::npos;
    options.outpath = swap_folder_for_chooser(prefill("OUTPATH"));
    return options;
}

int apply_advanced_solver_options(const AdvancedSolverOptions& options) {
    ManageSettings& s = g_manage_settings;
    // Every key the dialog does not set keeps what the file holds.
    read_manage_solver_keys();
    if (refused(option_field_maxit, options.maxit)) return option_field_maxit;
    s.MAXIT = as_int(options.maxit);
    if (refused(option_field_eps, options.eps)) return option_field_eps;
    s.EPS = as_double(options.eps);
    if (refused(option_field_ralpha, options.ralpha)) return option_field_ralpha;
    s.RALPHA = as_double(options.ralpha);
    if (refused(option_field_romega, options.romega)) return option_field_romega;
    s.ROMEGA = as_double(options.romega);
    if (refused(option_field_icore, options.icore)) return option_field_icore;
    s.ICORE = as_int(options.icore);
    s.OOCFLAG = options.out_of_core ? 1 : 0;
    if (refused(option_field_dumpmax, options.dumpmax)) return option_field_dumpmax;
    s.DUMPMAX = as_int(options.dumpmax);
    // The folder is kept in the quotes the file's readers expect around a path; a
    // name with a quote or a line break would break the file's lines and is not taken.
    if (!options.outpath.empty() && options.outpath.find_first_of("\"\r\n") == std::string::npos)
        s.OUTPATH = "\"" + options.outpath + "\"";
    std::int32_t sort_runs = g_node_sort_runs;
    if (options.node_sort) {
        if (refused(option_field_node_sort, options.node_sort_count)) return option_field_node_sort;
        sort_runs = as_int(options.node_sort_count);
    }

    // The stress keys are not read with the solver keys.
    std::string value;
    if (get_manage_value("NINTO", value) == 0) std::sscanf(value.c_str(), "%d", &s.NINTO);
    if (get_manage_value("ISFLAG", value) == 0) std::sscanf(value.c_str(), "%d", &s.ISFLAG);
    rewrite_manage_file();
    g_node_sort_runs = sort_runs;
    return option_fields_passed;
}
