/*
 * Checks the management file and the material assignment file before a solver run, and reports
 * findings as status texts and error boxes. The management check reads the file once from front to
 * back, judges each key line by a table of rules, and then looks for sections or keys that never
 * appeared. The material check copies the rows into the shared table g_material_assignments and
 * then tests whether their element ranges join up from element 1 to the last element.
 * check_solver_input_files runs both, with a test of the load case count between them, and stops
 * at the first failure. The simulation type and the element counts are read from globals, so the
 * project must be loaded before the checks run.
 */
#include "vykorvane/solver/input_checks.h"

#include "formats/material_assignment_file.h"
#include "formats/project_file_names.h"
#include "formats/text_lines.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/view/surface_model.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void push(const char* german, const char* english) { user_interface().push_status_text(in_language(german, english)); }

void push(const std::string& text) { user_interface().push_status_text(text.c_str()); }

// ---------------------------------------------------------------------------
// Management file

enum class Section { global, solver, stress, vibration };

// The value a key line is read into. Integer keys share the current integer (MFLAG
// and MAXIT a second one), floating keys one double: a line without a readable value
// leaves the value of the key read before it, and the rule judges that value.
enum class Slot { current_int, second_int, real, text };

// When a value rule applies, by the project's simulation type and the current
// integer (which, in every layout the program writes, holds ICFLAG when the iterative
// solver keys are read).
enum class Applies {
    always,
    linear,
    not_vibration,
    // Pardiso is ICFLAG 3, so the keys of the iterative solvers are not judged when the current
    // integer is 3.
    not_vibration_not_pardiso,
    not_vibration_siccg,
    not_vibration_sorcg,
    not_nonlinear_not_vibration,
    vibration,
    // Used for a key whose line must be present but whose value is not judged, such as OUTPATH.
    never
};

// The value ranges, carried out by passes(). The three real_ rules look at the shared double, the
// others at the integer that the key's slot selects.
enum class Rule {
    one_to_six,
    at_least_one,
    zero_or_one,
    not_negative,
    zero_to_three,
    digits_not_negative,
    real_not_negative,
    zero_to_five,
    real_positive,
    above_five,
    none
};

// One row of the key table. A new key in the global, solver or stress section needs the next free
// flag number, and both the section's flag_count and its presence array in ManageFileCheck must
// grow by one.
struct KeyRule {
    Section section;
    const char* key;
    int flag;  // position in the section's presence table; 0 for keys without one
    Slot slot;
    Applies applies;
    Rule rule;
    const char* german;
    const char* english;
};

// A line is judged by the rule of its key, its first word.
const KeyRule key_rules[] = {
    {Section::global, "SIMCASE", 1, Slot::current_int, Applies::always, Rule::one_to_six,
     "Fehler bei SIMCASE in der Vykmanage-Datei. Bitte manuell korrigieren.",
     "Error at SIMCASE in Vykmanage file. Please edit file."},
    {Section::global, "NEG", 2, Slot::current_int, Applies::always, Rule::at_least_one, "Kein Material definiert!",
     "No material defined!"},
    {Section::global, "IQFLAG", 3, Slot::current_int, Applies::always, Rule::zero_or_one,
     "Fehler bei IQFLAG in der Vykmanage-Datei", "Error at IQFLAG in vykmanage file"},
    {Section::global, "LOADCASE", 4, Slot::current_int, Applies::linear, Rule::not_negative,
     "Fehler bei LOADCASE in der Vykmanage-Datei.", "Error at LOADCASE in vykmanage file."},
    {Section::global, "LOADSELECT", 5, Slot::current_int, Applies::linear, Rule::not_negative,
     "Fehler bei LOADSELECT in der Vykmanage-Datei", "Error at LOADSELECT in vykmanage file"},
    {Section::global, "LOADADD", 6, Slot::current_int, Applies::linear, Rule::not_negative,
     "Fehler bei LOADADD in der Vykmanage-Datei", "Error at LOADADD in vykmanage file"},

    {Section::solver, "ICFLAG", 1, Slot::current_int, Applies::not_vibration, Rule::zero_to_three,
     "Fehler bei ICFLAG (Solvertyp) in der Vykmanage-Datei", "Error at ICFLAG (solver type) in vykmanage file"},
    {Section::solver, "MFLAG", 2, Slot::second_int, Applies::always, Rule::digits_not_negative,
     "MFLAG in VYKMANAGE.TXT fehlerhaft!", "MFLAG in VYKMANAGE.TXT wrong!"},
    {Section::solver, "MAXIT", 3, Slot::second_int, Applies::not_vibration_not_pardiso, Rule::not_negative,
     "Fehler bei MAXIT (maximum Iterationen) in der Vykmanage-Datei",
     "Error at MAXIT (maximum iterations) in vykmanage file"},
    {Section::solver, "EPS", 4, Slot::real, Applies::not_vibration_not_pardiso, Rule::real_not_negative,
     "Fehler bei EPS (residuum) in der Vykmanage-Datei", "Error at EPS (residuum) in vykmanage file"},
    {Section::solver, "RALPHA", 5, Slot::real, Applies::not_vibration_siccg, Rule::real_not_negative,
     "Fehler bei RALPHA (alpha) in der Vykmanage-Datei", "Error at RALPHA (alpha) in vykmanage file"},
    {Section::solver, "ROMEGA", 6, Slot::real, Applies::not_vibration_sorcg, Rule::real_not_negative,
     "Fehler bei ROMEGA (omega) in der Vykmanage-Datei", "Error at ROMEGA (omega) in vykmanage file"},
    {Section::solver, "ICORE", 7, Slot::current_int, Applies::not_vibration, Rule::not_negative,
     "Fehler bei ICORE (Prozessoren) in der Vykmanage-Datei", "Error at ICORE (processors) in vykmanage file"},
    {Section::solver, "OOCFLAG", 8, Slot::current_int, Applies::always, Rule::digits_not_negative,
     "Fehler bei OOCFLAG in der Vykmanage-Datei", "Error at OOCFLAG in vykmanage file"},
    {Section::solver, "DUMPMAX", 9, Slot::current_int, Applies::always, Rule::digits_not_negative,
     "Fehler bei DUMPMAX in der Vykmanage-Datei", "Error at DUMPMAX in vykmanage file"},
    {Section::solver, "OUTPATH", 10, Slot::text, Applies::never, Rule::none, "", ""},

    {Section::stress, "NINTO", 1, Slot::current_int, Applies::not_nonlinear_not_vibration, Rule::not_negative,
     "Fehler bei NINTO (Intergration Spannungen) in der Vykmanage-Datei",
     "Error at NINTO (integration of stresses) in vykmanage file"},
    {Section::stress, "KSFLAG", 2, Slot::current_int, Applies::not_nonlinear_not_vibration, Rule::zero_or_one,
     "Fehler bei KSFLAG in der Vykmanage-Datei", "Error at KSFLAG in vykmanage file"},
    {Section::stress, "ISFLAG", 3, Slot::current_int, Applies::not_nonlinear_not_vibration, Rule::zero_to_five,
     "Fehler bei ISFLAG (Angabe Spannungsart) in der Vykmanage-Datei",
     "Error at ISFLAG (type of stress) in vykmanage file"},

    {Section::vibration, "MAXITEI", 0, Slot::current_int, Applies::vibration, Rule::not_negative,
     "Fehler bei MAXITEI (max. Iterationen) in der Vykmanage-Datei",
     "Error at MAXITEI (max. iterations) in vykmanage file"},
    {Section::vibration, "EIGNUM", 0, Slot::current_int, Applies::vibration, Rule::at_least_one,
     "Fehler bei EIGNUM (Anzahl Eigenwerten) in der Vykmanage-Datei",
     "Error at EIGNUM (number of eigenvalues) in vykmanage file"},
    {Section::vibration, "EIGEPS", 0, Slot::real, Applies::vibration, Rule::real_positive,
     "Fehler bei EIGEPS (Residuum) in der Vykmanage-Datei", "Error at EIGEPS (Residuum) in vykmanage file"},
    {Section::vibration, "EIGDIFF", 0, Slot::real, Applies::vibration, Rule::real_positive,
     "Fehler bei EIGDIFF (Differenz der Eigenwerte) in der Vykmanage-Datei",
     "Error at EIGDIFF (difference of eigenvalues) in vykmanage file"},
    {Section::vibration, "EIGSTEP", 0, Slot::current_int, Applies::vibration, Rule::above_five,
     "Fehler bei EIGSTEP (zeitl. Abstand der Eigenwertberechnung) in der Vykmanage-Datei",
     "Error at EIGSTEP (time difference of eigenvalue calculation) in vykmanage file"},
};

// The start and end texts of a section, with its messages. flag_count must equal the size of the
// section's presence array, because judge_completeness indexes the array up to it: GLOBAL has six
// keys plus the start flag, which gives 7.
struct SectionMarkers {
    Section section;
    const char* start;
    const char* end;
    int flag_count;  // the start flag and one per key
    const char* missing_end_german;
    const char* missing_end_english;
    const char* incomplete_german;
    const char* incomplete_english;
    int incomplete_result;
};

// The order counts twice. A section's end line is afterwards tested only against the starts of the
// sections listed below it, and when several sections are incomplete, the first one listed decides
// the message and the result.
const SectionMarkers section_markers[] = {
    {Section::global, "GLOBAL START", "GLOBAL END", 7,
     "In Datei VYKMANAGE.TXT fehlt \"GLOBAL END\"! Theoriehandbuch konsultieren.",
     "In File VYKMANAGE.TXT \"GLOBAL END\" is missing! See theory manual.",
     "Die Datei VYKMANAGE.TXT, Sektion \"GLOBAL\", ist unvollstaendig! Theoriehandbuch konsultieren.",
     "File VYKMANAGE.TXT, section \"GLOBAL\": parameters are missing! Consult theory manual.", 2},
    {Section::solver, "SOLVER START", "SOLVER END", 11,
     "In Datei VYKMANAGE.TXT fehlt \"SOLVER END\"! Theoriehandbuch konsultieren.",
     "In File VYKMANAGE.TXT \"SOLVER END\" is missing! See theory manual.",
     "Die Datei VYKMANAGE.TXT, Sektion \"SOLVER\", ist unvollstaendig! Theoriehandbuch konsultieren.",
     "File VYKMANAGE.TXT, section \"SOLVER\": parameters are missing! Consult theory manual.", 3},
    {Section::stress, "STRESS START", "STRESS END", 4,
     "In Datei VYKMANAGE.TXT fehlt \"STRESS END\"! Theoriehandbuch konsultieren.",
     "In File VYKMANAGE.TXT \"STRESS END\" is missing! See theory manual.",
     "Die Datei VYKMANAGE.TXT, Sektion \"STRESS\", ist unvollstaendig! Theoriehandbuch konsultieren.",
     "File VYKMANAGE.TXT, section \"STRESS\": parameters are missing! Consult theory manual.", 4},
    // No program writes a file without its end line; the message follows the others.
    {Section::vibration, "VIBRATION START", "VIBRATION END", 0,
     "In Datei VYKMANAGE.TXT fehlt \"VIBRATION END\"! Theoriehandbuch konsultieren.",
     "In File VYKMANAGE.TXT \"VIBRATION END\" is missing! See theory manual.", "", "", 0},
};

// The lines searched for "DYNAMIC START", and the lines a section may span.
constexpr int marker_search_lines = 1000;

// The lines of the management file, handed out one by one.
class ManageLines {
public:
    // The whole file is loaded here, so next() only walks through memory. A file that could not be
    // loaded makes the object false and next() return false at once.
    explicit ManageLines(const std::string& path) : file_(load_management_file(path)) {}
    explicit operator bool() const { return file_.ok(); }
    // At the end of the file `line` keeps its old content, so the return value must be tested
    // before the line is used.
    bool next(std::string& line) {
        if (!file_ || next_ >= file_->lines.size()) return false;
        line = file_->lines[next_++];
        return true;
    }

private:
    ReadResult<ManagementFile> file_;
    std::size_t next_ = 0;
};

// One object serves one pass over one file: run() uses up the lines and fills the presence flags,
// and neither is reset. A second check needs a new object.
class ManageFileCheck {
public:
    explicit ManageFileCheck(const std::string& path) : file_(path) {}

    // The key whose value failed its rule, or empty.
    const std::string& failed_key() const { return failed_key_; }

    // Returns 0 for a good file, 1 for a file that cannot be loaded, a missing marker or a bad
    // value, and 2, 3 or 4 when the GLOBAL, SOLVER or STRESS section is incomplete. A bad value
    // stops the reading at once, so completeness is judged only after the values read have passed.
    int run() {
        if (!file_) {
            push("Keine Vykmanage-Datei gefunden", "No Vykmanage file found ");
            return 1;
        }
        std::string line;
        bool found = false;
        // The count starts at 0 and includes the limit, so the marker may stand on one of the
        // first 1001 lines.
        for (int n = 0; n <= marker_search_lines && file_.next(line); ++n) {
            if (contains(line, "DYNAMIC START")) {
                found = true;
                break;
            }
        }
        if (!found) {
            push("In Datei VYKMANAGE.TXT fehlt \"DYNAMIC START\"! Theoriehandbuch konsultieren.",
                 "In File VYKMANAGE.TXT \"DYNAMIC START\" is missing! See theory manual.");
            return 1;
        }
        // Between the sections only section starts and "DYNAMIC END" matter; other lines are
        // passed over. This loop has no line limit, and the end of the file is what stops it.
        for (;;) {
            if (!file_.next(line)) {
                push("In Datei VYKMANAGE.TXT fehlt \"DYNAMIC END\"! Theoriehandbuch konsultieren.",
                     "In File VYKMANAGE.TXT \"DYNAMIC END\" is missing! See theory manual.");
                return 1;
            }
            // A section's end line goes on through the tests that follow its start
            // test: the next section must begin on a later line.
            for (const SectionMarkers& markers : section_markers) {
                if (!contains(line, markers.start)) continue;
                // read_section moves `line` on to the section's end line, and the tests that
                // follow work on that line, no longer on the start line.
                const int result = read_section(markers, line);
                if (result != 0) return result;
            }
            if (contains(line, "DYNAMIC END")) return judge_completeness();
        }
    }

private:
    // The vibration section has no presence table. The null pointer returned for it is what makes
    // the section optional, so callers must test for null.
    bool* flags_of(Section section) {
        switch (section) {
        case Section::global: return global_;
        case Section::solver: return solver_;
        case Section::stress: return stress_;
        case Section::vibration: return nullptr;
        }
        return nullptr;
    }

    // Reads up to and including the end line of the section. Returns 0 when the end line was
    // reached, and 1 when it is missing or a key has a bad value, with the message already pushed.
    int read_section(const SectionMarkers& markers, std::string& line) {
        bool* flags = flags_of(markers.section);
        // Entry 0 stands for the start line. If it stays false, the section never began, and
        // judge_completeness reports it in the same way as a missing key.
        if (flags) flags[0] = true;
        long counter = 0;
        for (;;) {
            const bool read = file_.next(line);
            ++counter;
            if (!read) {
                push(markers.missing_end_german, markers.missing_end_english);
                return 1;
            }
            // Judged before the end test, so the end line passes through here too; it matches no
            // key and is accepted.
            if (!judge_key_line(markers.section, line)) return 1;
            // Tested before the end marker: an end line that is the 1000th line after the start is
            // accepted, while one on the 1001st counts as missing. The vibration section has no
            // such limit and is bounded only by the end of the file.
            if (flags && counter > marker_search_lines) {
                push(markers.missing_end_german, markers.missing_end_english);
                return 1;
            }
            if (contains(line, markers.end)) return 0;
        }
    }

    // Works with the simulation type held by the program, not with the SIMCASE value read from
    // this file. The solver cases rely on current_ still holding ICFLAG. With "ICFLAG 1" and
    // "MAXIT 5000", the 5000 goes to second_ and current_ stays 1, so RALPHA is judged and ROMEGA
    // is not.
    bool applies(Applies when) const {
        const int type = g_simulation_type;
        switch (when) {
        case Applies::always: return true;
        case Applies::linear: return type == simulation_linear_strength;
        case Applies::not_vibration: return type != simulation_free_vibration;
        case Applies::not_vibration_not_pardiso: return type != simulation_free_vibration && current_ != 3;
        case Applies::not_vibration_siccg: return type != simulation_free_vibration && current_ == 1;
        case Applies::not_vibration_sorcg: return type != simulation_free_vibration && current_ == 2;
        case Applies::not_nonlinear_not_vibration:
            return type != simulation_nonlinear_strength && type != simulation_free_vibration;
        case Applies::vibration: return type == simulation_free_vibration;
        case Applies::never: return false;
        }
        return false;
    }

    // true when the value passes the rule.
    static bool passes(Rule rule, long value, double real) {
        switch (rule) {
        case Rule::one_to_six: return value >= 1 && value <= 6;
        case Rule::at_least_one: return value >= 1;
        case Rule::zero_or_one: return value == 0 || value == 1;
        case Rule::not_negative: return value >= 0;
        case Rule::zero_to_three: return value >= 0 && value <= 3;
        case Rule::zero_to_five: return value >= 0 && value <= 5;
        case Rule::above_five: return value > 5;
        // The decimal form must begin with a digit: a minus sign fails.
        case Rule::digits_not_negative: {
            // For example, -3 becomes "-3" and fails on its first character, while 0 becomes "0"
            // and passes.
            const std::string text = std::to_string(value);
            return text[0] >= '0' && text[0] <= '9';
        }
        // Ordered comparisons: a value that is not a number passes.
        case Rule::real_not_negative: return !(real < 0.0);
        case Rule::real_positive: return !(real <= 0.0);
        case Rule::none: return true;
        }
        return true;
    }

    // Reads the first key found in the line and judges it: false on a bad value.
    bool judge_key_line(Section section, const std::string& line) {
        for (const KeyRule& rule : key_rules) {
            // The section is part of the match, so a key that stands in another section's block is
            // treated like an unknown line.
            if (rule.section != section || !is_management_key_line(line, rule.key)) continue;
            int fields = 0;
            char word[256];
            // The clipped line, at most 255 characters, fits the 256-byte buffers together with
            // the closing zero, as do the widths in the formats below.
            const std::string clipped = line.substr(0, 255);
            if (rule.slot == Slot::current_int) {
                // `fields` counts the key word and the value: 2 means that both were read, 1 that
                // the value is missing or no number, in which case sscanf leaves the integer
                // untouched.
                fields = std::sscanf(clipped.c_str(), "%255s %ld", word, &current_);
            } else if (rule.slot == Slot::second_int) {
                fields = std::sscanf(clipped.c_str(), "%255s %ld", word, &second_);
            } else if (rule.slot == Slot::real) {
                // The value's leading number, as "%lg" takes it, but a decimal and finite
                // one only, as every reader of the file reads it: "0x1p3", "inf" and "nan"
                // are no readable value.
                int after_word = 0;
                // %n stores how many characters were consumed and does not add to the returned
                // count, so 1 means that the key word was read and after_word marks where the
                // value begins.
                fields = std::sscanf(clipped.c_str(), "%255s%n", word, &after_word);
                // Raising the count to 2 gives floating keys the same meaning of `fields` as the
                // integer keys have.
                if (fields == 1 && leading_finite_double(std::string_view(clipped).substr(after_word), real_))
                    fields = 2;
            } else {
                // The text itself is not used; reading it only shows whether a second word is
                // there.
                char text[256];
                fields = std::sscanf(clipped.c_str(), "%255s %255s", word, text);
            }
            // Presence is noted before and independently of the value rule. A free vibration
            // project therefore still needs the keys of the SOLVER and STRESS sections, although
            // most of their values are not judged for it.
            if (bool* flags = flags_of(section); flags && rule.flag > 0) {
                // A GLOBAL key counts as soon as its line is there; the others need a value.
                if (section == Section::global || fields == 2) flags[rule.flag] = true;
            }
            if (applies(rule.applies)) {
                // Both the integer and the double are handed to passes(), and the rule picks the
                // one it needs. For a floating key the integer passed along has no effect.
                const long value = rule.slot == Slot::second_int ? second_ : current_;
                if (!passes(rule.rule, value, real_)) {
                    push(rule.german, rule.english);
                    // Kept so that the caller can tell one bad key from another:
                    // check_solver_input_files treats a bad NEG as a material problem.
                    failed_key_ = rule.key;
                    return false;
                }
            }
            return true;
        }
        // Blank lines, remarks and unknown keys are no error.
        return true;
    }

    // Called once "DYNAMIC END" is reached. Returns 0 when every required entry was seen,
    // otherwise the result of the first incomplete section. The message names the section but not
    // the missing key.
    int judge_completeness() {
        for (const SectionMarkers& markers : section_markers) {
            const bool* flags = flags_of(markers.section);
            if (!flags) continue;
            for (int i = 0; i < markers.flag_count; ++i) {
                if (!flags[i]) {
                    push(markers.incomplete_german, markers.incomplete_english);
                    return markers.incomplete_result;
                }
            }
        }
        push("Datei VYKMANAGE.TXT ueberprueft, keine Fehler entdeckt.",
             "File VYKMANAGE.TXT checked, no errors detected.");
        return 0;
    }

    ManageLines file_;
    // The sizes are one start flag plus one per key: 1 + 6, 1 + 10 and 1 + 3. They must match
    // flag_count in section_markers and the flag numbers in key_rules.
    bool global_[7] = {};
    bool solver_[11] = {};
    bool stress_[4] = {};
    // These three carry over from line to line and also across sections; they are not reset when a
    // new section starts.
    long current_ = 0;
    long second_ = 0;
    double real_ = 0.0;
    std::string failed_key_;
};

// ---------------------------------------------------------------------------
// Material assignment

struct MaterialLine {
    // The fields stay text until the chain is walked, because there a field that is not a number
    // takes over the number read before it.
    std::string first, last, order, part, law, file;
};

// The leading integer of a field (beyond a long: the nearest long); a field that
// is not a number leaves `value` as it was.
void read_long(const std::string& text, long& value) {
    char* end = nullptr;
    const long read = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str()) value = read;
}

// Element numbers are 32-bit throughout; one beyond is no element of the model.
bool element_number(long value) { return value >= INT32_MIN && value <= INT32_MAX; }

// Turns a result of the material check into a status text. Results 1 to 4 come from reading the
// file, 5 to 9 from walk_material_chain. 0 pushes nothing, and `element` is used only for 8.
void push_material(int result, long element) {
    switch (result) {
    case 1: push("Datei VYKMAT.TXT fehlt oder ist leer!", "File VYKMAT.TXT is missing or empty!"); break;
    case 2:
    case 9: push("Datei VYKMAT.TXT fehlerhaft!", "File VYKMAT.TXT is wrong!"); break;
    case 3:
    case 4: push("Datei VYKMAT.TXT unvollstaendig!", "File VYKMAT.TXT is wrong!"); break;
    case 5:
        push("Integrationsordnung falsch! Material neu zuweisen.",
             "Order of integration is wrong! Redo material assignment.");
        break;
    case 6:
        push("Koerpernummer falsch! Material neu zuweisen.",
             "Body identification number is wrong! Redo material assignment.");
        break;
    case 7:
        push("Elementgesetz falsch! Material neu zuweisen.", "Law of material is wrong! Redo material assignment.");
        break;
    case 8:
        push(std::string(in_language("Material nicht lueckenlos definiert! Ab Element ",
                                     "Material definition is not complete! From element ")) +
             std::to_string(element) + in_language(" fehlt das Material.", " there is no material."));
        break;
    default: break;
    }
}

void store_assignment_row(std::size_t index, const MaterialLine& row) {
    // Without a table, or with an index above MAXNEG, the row is left out of the table only; the
    // caller keeps it in its own list, so the chain check still sees it.
    if (!g_material_assignments || static_cast<long>(index) > allocated_limits().MAXNEG) return;
    MaterialAssignmentRow& out = g_material_assignments[index];
    // Set back to 0 before each field, so a field that is not a number is stored as 0 here instead
    // of inheriting the number before it.
    long value = 0;
    read_long(row.first, value);
    out.first_element = static_cast<std::int32_t>(value);
    value = 0;
    read_long(row.last, value);
    out.last_element = static_cast<std::int32_t>(value);
    value = 0;
    read_long(row.order, value);
    out.integration_order = static_cast<std::int32_t>(value);
    value = 0;
    read_long(row.part, value);
    out.part = static_cast<std::int32_t>(value);
    value = 0;
    read_long(row.law, value);
    out.material_law = static_cast<std::int32_t>(value);
    // A longer file name is cut to the size of the field and still ends with a zero.
    std::snprintf(out.material_file, sizeof out.material_file, "%s", row.file.c_str());
}

// Keeps the walk from running forever. A row from 1 to 0 would set the next wanted element to 1
// again and be found anew each time; after 1001 such steps the walk ends with 9. A valid
// assignment may therefore use at most 1000 ranges.
constexpr long max_chain_ranges = 1000;

// Follows the ranges from element 1 by looking for the row that starts where the last one ended,
// so the rows may stand in any order. With 10 elements, the rows 6-10 and 1-5 pass, while 1-4 and
// 6-10 return 8 with `next` at 5. The last range must end exactly at element_count. A count of 0
// passes without looking at a row.
int walk_material_chain(const std::vector<MaterialLine>& rows, long element_count, long& next) {
    long last_covered = 0;
    long steps = 0;
    next = 1;
    // The fields share their integers from row to row, as the reader of the file does.
    long first = 0, last = 0, order = 0, part = 0, law = 0;
    for (;;) {
        if (last_covered == element_count) return 0;
        ++steps;
        bool found = false;
        for (const MaterialLine& row : rows) {
            read_long(row.first, first);
            read_long(row.last, last);
            // Applies to each row looked at on the way, not only to the one that fits, so an
            // element number beyond 32 bits ends the walk with 9 even if its row would not join
            // the chain.
            if (!element_number(first) || !element_number(last)) return 9;
            // The first row with the wanted start wins; a later row with the same start is not
            // looked at in this step.
            if (first != next) continue;
            read_long(row.order, order);
            read_long(row.part, part);
            read_long(row.law, law);
            if (order < 1) return 5;
            if (part < 1) return 6;
            // Linear strength accepts only law 0; the other simulation types accept 0 and above.
            if (law < 0 || (law != 0 && g_simulation_type == simulation_linear_strength)) return 7;
            last_covered = last;
            next = last + 1;
            found = true;
            break;
        }
        // `next` now names the first element without material, which push_material puts into the
        // message.
        if (!found) return 8;
        if (steps > max_chain_ranges) return 9;
    }
}

}  // namespace

// The number of elements the ranges must cover. While the surface view is on it comes from
// g_alt_element_count, so the result depends on the view state at the time of the check.
int material_check_element_count() {
    return g_surface_view_state == surface_view_surface ? g_alt_element_count : g_element_count;
}

// `failed_key` may be null. Otherwise it is overwritten on each call, and it is empty when the
// file passed or failed for a reason other than a key's value.
int check_manage_file_at(const std::string& path, std::string* failed_key) {
    ManageFileCheck check(path);
    const int result = check.run();
    if (failed_key) *failed_key = check.failed_key();
    return result;
}

// With `where` 0 the bare file name is used, which is looked up in the current directory; other
// values take the file of the project.
int check_manage_file(int where) {
    return check_manage_file_at(where == 0 ? std::string(file_name::management) : project_file(file_name::management));
}

// Returns 0 when the ranges cover the model, 1 to 4 when the file cannot be read completely, and 5
// to 9 for a fault in the chain. It also writes the rows to g_material_assignments, whatever the
// result, so calling it changes shared state.
int check_material_file_at(const std::string& path) {
    MaterialAssignmentStop stop;
    ReadResult<MaterialAssignmentFile> file = read_material_assignment_file(path, &stop);
    std::vector<MaterialLine> rows;
    auto keep = [&](const MaterialAssignmentLine& l) {
        // The row must be added first, since the next line takes its index and its content from
        // the end of the list.
        rows.push_back({l.first_element, l.last_element, l.integration_order, l.part, l.law, l.material_file});
        store_assignment_row(rows.size() - 1, rows.back());
    };
    if (!file) {
        // The rows read before the fault stay in the table.
        for (const MaterialAssignmentLine& l : stop.lines_before) keep(l);
        int result = 1;
        switch (stop.fault) {
        case MaterialAssignmentFault::no_count: result = 2; break;
        case MaterialAssignmentFault::cut_short: result = 3; break;
        case MaterialAssignmentFault::short_row: result = 4; break;
        // Faults without a number of their own are reported as a missing or empty file.
        default: result = 1; break;
        }
        push_material(result, 0);
        return result;
    }
    for (const MaterialAssignmentLine& l : file->lines) keep(l);
    long next = 1;
    const int result = walk_material_chain(rows, material_check_element_count(), next);
    push_material(result, next);
    return result;
}

int check_material_file(int where) {
    return check_material_file_at(where == 0 ? std::string(file_name::material_assignment)
                                             : project_file(file_name::material_assignment));
}

// Returns input_check_passed or the code of the first check that failed. The management file comes
// first because a missing material count in it already sends the user to the material definition.
// An empty folder name means the current directory.
int check_solver_input_files(const std::string& working_folder) {
    const std::string folder = working_folder.empty() ? std::string(".") : working_folder;
    std::string failed_key;
    if (check_manage_file_at(folder + "/" + file_name::management, &failed_key) != 0) {
        // No material counted (NEG below 1) is a matter of the material definition,
        // not of a broken management file: the box sends the user there.
        if (failed_key == "NEG") {
            show_error_message(3290);
            return input_check_material_file;
        }
        show_error_message(3270);
        return input_check_manage_file;
    }
    std::string value;
    if (get_manage_value("LOADCASE", value) != 0) {
        push("Fehler beim Lesen von vykmanage.txt!", "Reading vykmanage.txt failed!");
        return input_check_loadcase_unread;
    }
    long cases = 0;
    // Stricter than the rule in the management check, which accepts LOADCASE 0 and judges it only
    // for linear strength: here at least one load case is needed for every simulation type.
    if (std::sscanf(value.c_str(), "%ld", &cases) != 1 || cases <= 0) {
        show_error_message(3260);
        return input_check_no_loadcase;
    }
    if (check_material_file_at(folder + "/" + file_name::material_assignment) != 0) {
        show_error_message(3290);
        return input_check_material_file;
    }
    return input_check_passed;
}

int check_solver_input_files() { return check_solver_input_files("."); }
