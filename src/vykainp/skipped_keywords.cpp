#include "vykainp/skipped_keywords.h"

#include "formats/project_file_names.h"
#include "vykainp/text_output.h"

namespace vykainp {

namespace {

// What the import reads (an amplitude scales the loads that name it, which the import
// takes at their value at the end of the step), and what holds no model data.
const char* const carried_keywords[] = {
    "Node",          "Element",        "Nset",           "Elset",         "Material",      "Elastic",
    "Solid Section", "Boundary",       "Cload",          "Dsload",        "Dload",         "Surface",
    "Step",          "End Step",       "Static",         "Heading",       "Preprint",      "Part",
    "End Part",      "Assembly",       "End Assembly",   "Instance",      "End Instance",  "Output",
    "Node Output",   "Element Output", "Contact Output", "Energy Output", "Node Print",    "El Print",
    "Node File",     "El File",        "Restart",        "Monitor",       "Section Print", "Amplitude",
};

// Keywords that change the answer and that the structure files cannot hold:
// couplings and constraints between nodes, contact, temperatures and initial states,
// material laws beyond linear elasticity, springs, masses and gaps. The deck is
// refused at the first, with its line.
const char* const answer_changing_keywords[] = {
    "Equation", "MPC",          "Coupling",    "Rigid Body",
    "Tie",      "Contact Pair", "Temperature", "Initial Conditions",
    "Plastic",  "Hyperelastic", "Creep",       "Deformation Plasticity",
    "Spring",   "Mass",         "Gap",
};

// A keyword whose data are there: "*System" with no line puts the global system back.
bool has_data(const AbaqusDeck& deck, const Keyword& keyword) {
    DataLines data(deck, keyword);
    std::string_view line;
    std::size_t offset = 0;
    return data.next(line, offset);
}

// A step with NLGEOM (and not NLGEOM=NO) asks for large displacements; the structure
// files hold a linear analysis only.
bool step_is_nonlinear(const Keyword& keyword) {
    if (!keyword.is("Step")) return false;
    const std::string_view* nlgeom = keyword.option("nlgeom");
    return nlgeom != nullptr && !equal_ignoring_case(*nlgeom, "NO");
}

}  // namespace

std::string warning_line(const AbaqusDeck& deck, const Keyword& keyword, const std::string& german,
                         const std::string& english) {
    const std::size_t line = deck.line_number(keyword.offset);
    const std::string name(keyword.name);
    const char* file = deck.file_of(keyword.offset).c_str();
    return vykainp::german()
        ? text_printf("%s%s, Zeile %zu: *%s %s", warning_prefix, file, line, name.c_str(), german.c_str())
        : text_printf("%s%s, line %zu: *%s %s", english_warning_prefix, file, line, name.c_str(), english.c_str());
}

bool keyword_is_carried(std::string_view name) {
    for (const char* carried : carried_keywords)
        if (same_keyword_name(name, carried)) return true;
    return false;
}

std::vector<std::string> skipped_keyword_warnings(const AbaqusDeck& deck) {
    std::vector<std::string> lines;
    for (const Keyword& keyword : deck.keywords()) {
        if (step_is_nonlinear(keyword)) {
            lines.push_back(warning_line(deck, keyword, "mit NLGEOM wird geometrisch linear uebernommen",
                                         "with NLGEOM is imported as a geometrically linear step"));
        } else if (!keyword_is_carried(keyword.name)) {
            lines.push_back(warning_line(deck, keyword, "wird nicht uebernommen", "is not imported"));
        }
    }
    return lines;
}

std::string uncarried_keyword_problem(const AbaqusDeck& deck) {
    for (const Keyword& keyword : deck.keywords()) {
        std::string why;
        // A local system for the nodes after it moves and turns them.
        if (keyword.is("System") && has_data(deck, keyword))
            why = warning_line(deck, keyword, "verschiebt oder dreht die Knoten danach und wird nicht uebernommen.",
                               "moves or turns the nodes after it and is not carried.");
        for (const char* name : answer_changing_keywords) {
            if (why.empty() && same_keyword_name(keyword.name, name))
                why = warning_line(deck, keyword, "aendert das Ergebnis und wird nicht uebernommen.",
                                   "changes the answer and is not carried.");
        }
        if (!why.empty()) {
            // Said as a refusal, not as a warning.
            for (const std::string_view prefix : {warning_prefix, english_warning_prefix})
                if (why.compare(0, prefix.size(), prefix) == 0) why.erase(0, prefix.size());
            return why + "\n";
        }
    }
    return "";
}

PassOutcome check_skipped_keywords(ImportRun& run) {
    // A deck that cannot be read is reported by the node pass.
    if (!run.deck_loaded) {
        if (!run.deck.load(run.path(file_name::abaqus_deck))) return PassOutcome::success();
        run.deck_loaded = true;
    }
    // An included file is read in place of its keyword; one that cannot be is named.
    if (!run.deck.include_problem().empty()) return run.fail(import_error_constraints, run.deck.include_problem());
    const std::string refused = uncarried_keyword_problem(run.deck);
    if (!refused.empty()) return run.fail(import_error_constraints, refused);
    run.warnings = skipped_keyword_warnings(run.deck);
    for (const std::string& line : run.warnings) run.report(line + "\n");
    return PassOutcome::success();
}

std::vector<std::string> import_warning_lines(const std::string& log_text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log_text.size()) {
        std::size_t end = log_text.find('\n', start);
        if (end == std::string::npos) end = log_text.size();
        std::string line = log_text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (const std::string_view prefix : {warning_prefix, english_warning_prefix})
            if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace vykainp
