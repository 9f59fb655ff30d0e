/*
 * Reads, checks, edits and writes the text file of keys and values that stands between "DYNAMIC
 * START" and "DYNAMIC END". A loaded file is kept as its lines, breaks included, so an edit
 * replaces single lines and a save joins them again. Lookups go through management_line_key and
 * management_line_value, which split a line into its first word and its value. New files come from
 * two layout builders that append section after section to one string. The section marks they
 * write, such as "SOLVER END", are also the places where set_vibration_run_keys adds keys that an
 * existing file lacks.
 */
#include "formats/management_file.h"

#include "platform/input_file.h"

#include "formats/simulation_case.h"
#include "formats/solver_parameters_file.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

const std::string ruler(75, '-');

std::string format_long(long value) { return std::to_string(value); }

void add_line(std::string& out, const std::string& line) {
    out += line;
    out += '\n';
}

void add_title(std::string& out, const char* title) {
    add_line(out, ruler);
    add_line(out, title);
    add_line(out, ruler);
}

// Strips blanks and tabs only; a line break at the end stays.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A text that does not scan as a number leaves `target` alone, so the value the caller put there
// before stays in force.
void take_int(const std::string& text, std::int32_t& target) {
    int value = 0;
    FieldScanner scan(text);
    if (scan.next_int(value)) target = value;
}

void take_double(const std::string& text, double& target) {
    double value = 0;
    FieldScanner scan(text);
    if (scan.next_finite(value)) target = value;
}

// Hands the key and value of every line with at least two words to `take`.
template <class Take>
void take_keys(const ManagementFile& file, Take take) {
    // The whole file is walked, without regard to sections or to the start and end marks. Of a key
    // that stands twice, the later line is handed over last and so overwrites the earlier one,
    // while management_value returns the first. Section marks such as "GLOBAL START" are handed
    // over too and match no key.
    for (const std::string& line : file.lines) {
        if (split_words(line).size() >= 2) take(management_line_key(line), management_line_value(line));
    }
}

FormatError error_at(const ManagementFile& file, std::size_t index, const std::string& message) {
    return FormatError{file.name, static_cast<long>(index) + 1, message};
}

// The keys a run sets in one section. `section` is the word that stands before " START" and " END"
// in the file's marks, not the section's title.
struct KeyGroup {
    const char* section;  // "GLOBAL", "SOLVER", "STRESS", "VIBRATION"
    std::vector<std::string> keys;
};

// set_vibration_run_keys walks these groups with a fixed count of 4 and arrays of that size, so a
// fifth group needs changes there. Each key listed here also needs its branch in
// vibration_manage_line, or its line would be replaced by nothing. Sections a file lacks are added
// in this order.
const KeyGroup key_groups[] = {
    {"GLOBAL", {"SIMCASE"}},
    {"SOLVER", {"ICFLAG", "MAXIT", "EPS", "RALPHA", "ROMEGA", "ICORE", "OUTPATH", "DUMPMAX"}},
    {"STRESS", {"NINTO", "KSFLAG", "ISFLAG"}},
    {"VIBRATION", {"MAXITEI", "EIGNUM", "EIGEPS", "EIGDIFF", "EIGSTEP"}},
};

// Keys the run does not set but the solver section must hold for the program's own
// check of the file: added with their neutral value where missing, kept where present.
const char* const solver_keys_kept[] = {"MFLAG", "OOCFLAG"};

// Any key but MFLAG gets the OOCFLAG line, so a further entry in solver_keys_kept needs a branch
// of its own here.
std::string kept_solver_key_line(const std::string& key) {
    if (key == "MFLAG") return "  MFLAG      0\t\t\t    //Paradiso FLAG\n";
    return "  OOCFLAG    0\t\t\t//out-of-core mode (PARDISO)\n";
}

// MFLAG and OOCFLAG are not in key_groups and therefore no run keys: their existing lines are
// copied instead of rewritten.
bool is_run_key(const std::string& word) {
    for (const KeyGroup& group : key_groups)
        for (const std::string& key : group.keys)
            if (key == word) return true;
    return false;
}

std::string format(const char* pattern, const std::string& value) {
    // `pattern` must hold exactly one %s and no other conversion, since one string is passed. The
    // buffer limits the result to 511 characters.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, value.c_str());
    return buffer;
}

}  // namespace

// The doubles are compared exactly, without a tolerance. A field added to ManageSettings has to be
// added here as well, or two settings that differ in it alone count as equal.
bool operator==(const ManageSettings& a, const ManageSettings& b) {
    return a.SIMCASE == b.SIMCASE && a.NEG == b.NEG && a.IHFLAG == b.IHFLAG && a.IQFLAG == b.IQFLAG &&
        a.LOADCASE == b.LOADCASE && a.LOADSELECT == b.LOADSELECT && a.LOADADD == b.LOADADD && a.ICFLAG == b.ICFLAG &&
        a.MFLAG == b.MFLAG && a.MAXIT == b.MAXIT && a.EPS == b.EPS && a.RALPHA == b.RALPHA && a.ROMEGA == b.ROMEGA &&
        a.ICORE == b.ICORE && a.OOCFLAG == b.OOCFLAG && a.OUTPATH == b.OUTPATH && a.DUMPMAX == b.DUMPMAX &&
        a.NINTO == b.NINTO && a.ISFLAG == b.ISFLAG;
}

// The search starts at the second line, because the first one is reserved for the start mark.
// Unlike key_store_end, this tells a missing end mark from one in the last line.
bool ManagementFile::has_key_store_end() const {
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (contains(lines[i], "DYNAMIC END")) return true;
    return false;
}

bool ManagementFile::has_key_store() const { return !lines.empty() && contains(lines[0], "DYNAMIC START"); }

// The index after the end mark: with "DYNAMIC END" at index 40 it is 41, so a loop up to it still
// visits the mark, whose first word is no key. Without a mark it is the number of lines, and a
// file that was cut short is searched to its end.
std::size_t ManagementFile::key_store_end() const {
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (contains(lines[i], "DYNAMIC END")) return i + 1;
    return lines.size();
}

std::string management_line_key(std::string_view line) { return word_at(line, 0); }

// The value is the second word, or a quoted stretch with its quotes, so that a path may hold
// blanks: OUTPATH "./a b/" //text gives "./a b/" in quotes. A quote that is never closed falls
// back to the plain second word. What follows the value, such as a // comment, is left out. A line
// with fewer than two words gives an empty string.
std::string management_line_value(std::string_view line) {
    // Three steps: the start of the first word, the blank after it, the start of the second word.
    // Once a step finds nothing, npos is carried through the others.
    std::size_t at = line.find_first_not_of(" \t");
    at = at == std::string_view::npos ? at : line.find_first_of(" \t", at);
    at = at == std::string_view::npos ? at : line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return std::string();
    if (line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        if (close != std::string_view::npos) return std::string(line.substr(at, close - at + 1));
    }
    return word_at(line, 1);
}

// The first word must equal the key as a whole: a line of EIGEPS holds the letters EPS but is no
// line of the key EPS. Blanks around `key` are dropped for that comparison, yet the line must
// contain the key with them. An empty key matches no line.
bool is_management_key_line(std::string_view line, const std::string& key) {
    const std::string word = trimmed(key);
    if (word.empty() || !contains(line, key)) return false;
    return management_line_key(line) == word;
}

// Accepts any text; whether the marks and keys are there is found out by management_value and
// management_file_damage. `name` is kept for the error messages.
ManagementFile parse_management_file(const std::string& text, const std::string& name) {
    ManagementFile file;
    file.name = name;
    file.lines = lines_with_breaks(text);
    return file;
}

ReadResult<ManagementFile> load_management_file(const std::string& path) {
    std::string text;
    if (!read_whole_file(path, text)) return FormatError{path, 0, platform::unreadable_input_text(path)};
    return parse_management_file(text, path);
}

// Returns the value of the first line that holds the key, which may be empty if the line has
// nothing after it. A missing key is reported at the last line searched, normally the one with
// "DYNAMIC END".
ReadResult<std::string> management_value(const ManagementFile& file, const std::string& key) {
    if (!file.has_key_store()) return error_at(file, 0, "the first line lacks \"DYNAMIC START\"");
    const std::size_t end = file.key_store_end();
    for (std::size_t i = 1; i < end; ++i)
        if (is_management_key_line(file.lines[i], key)) return management_line_value(file.lines[i]);
    return error_at(file, end > 0 ? end - 1 : 0, "no line holds the key " + trimmed(key));
}

ReadResult<std::int32_t> management_int(const ManagementFile& file, const std::string& key) {
    const ReadResult<std::string> text = management_value(file, key);
    if (!text) return text.error();
    int value = 0;
    if (parse_int32(*text, value)) return static_cast<std::int32_t>(value);
    // The value alone does not say where it stood, so the line is looked up again for the message.
    // management_value has found the key in this same range, so the loop stops at its line before
    // `end`.
    const std::size_t end = file.key_store_end();
    std::size_t i = 1;
    while (i < end && !is_management_key_line(file.lines[i], key)) ++i;
    return error_at(file, i, "the value of " + trimmed(key) + " is no whole number: " + *text);
}

ReadResult<double> management_double(const ManagementFile& file, const std::string& key) {
    const ReadResult<std::string> text = management_value(file, key);
    if (!text) return text.error();
    double value = 0;
    if (parse_finite_double(*text, value)) return value;
    // The same second lookup as in management_int, to name the line whose value cannot be read.
    const std::size_t end = file.key_store_end();
    std::size_t i = 1;
    while (i < end && !is_management_key_line(file.lines[i], key)) ++i;
    return error_at(file, i, "the value of " + trimmed(key) + " is no number: " + *text);
}

// The keys a file must hold to pass management_file_damage. The header's declaration and this
// array have to agree on the size.
const char* const management_run_keys[3] = {"ICFLAG", "NINTO", "ISFLAG"};

// Returns the first fault met, or nullopt when there is none. The marks come first, because the
// later checks rely on the range between them; then each line is checked for its value and for a
// repeated key, and at last the run keys are looked up. An error early in the file thus hides
// those further down.
std::optional<FormatError> management_file_damage(const ManagementFile& file) {
    if (!file.has_key_store()) return error_at(file, 0, "the first line lacks \"DYNAMIC START\"");
    // The check before has shown that there is a first line, so size() - 1 cannot wrap around.
    if (!file.has_key_store_end())
        return error_at(file, file.lines.size() - 1, "the file ends here, before \"DYNAMIC END\": it is cut short");
    static const char* const whole_numbers[] = {"SIMCASE", "NEG",    "IHFLAG", "IQFLAG",  "LOADCASE", "LOADSELECT",
                                                "LOADADD", "ICFLAG", "MFLAG",  "MAXIT",   "OOCFLAG",  "DUMPMAX",
                                                "NINTO",   "KSFLAG", "ISFLAG", "MAXITEI", "EIGNUM",   "EIGSTEP"};
    static const char* const numbers[] = {"EPS", "RALPHA", "ROMEGA", "EIGEPS", "EIGDIFF"};
    // Any value passes for these two, but they count as known keys, so a second line with one of
    // them is still reported.
    static const char* const texts[] = {"ICORE", "OUTPATH"};
    const std::size_t end = file.key_store_end();
    // The line of each key seen so far: a key that stands twice has two values, and the
    // programs that read the file do not agree which one counts.
    std::vector<std::pair<std::string, std::size_t>> seen;
    for (std::size_t i = 1; i < end; ++i) {
        const std::string key = management_line_key(file.lines[i]);
        const std::string value = management_line_value(file.lines[i]);
        bool known = false;
        for (const char* word : whole_numbers) {
            int parsed = 0;
            if (key != word) continue;
            known = true;
            // An empty value, from a line with the key alone, goes through the same parse as any
            // other value.
            if (!parse_int32(value, parsed))
                return error_at(file, i, "the value of " + key + " is no whole number: " + value);
            // 0 is a project whose type is not chosen yet.
            if (key == "SIMCASE" && (parsed < simulation_not_chosen || parsed > simulation_contact))
                return error_at(file, i, "SIMCASE " + value + " is no simulation type (1 to 6)");
            if (key == "NINTO" && !is_stress_integration_order(parsed))
                return error_at(file, i, integration_order_fault(parsed));
        }
        for (const char* word : numbers) {
            double parsed = 0;
            if (key != word) continue;
            known = true;
            if (!parse_finite_double(value, parsed))
                return error_at(file, i, "the value of " + key + " is no number: " + value);
        }
        for (const char* word : texts) known = known || key == word;
        // Lines that start with other words are left out of the search for repeats: rulers and
        // marks such as "GLOBAL START" and "GLOBAL END" share their first word and may well recur.
        if (!known) continue;
        for (const auto& [earlier, line] : seen)
            if (earlier == key)
                return error_at(file, i,
                                key + " stands here a second time (first in line " + std::to_string(line + 1) + ")");
        // Entered only after the search, so a line is never compared with itself. The index counts
        // from 0, hence the + 1 in the message above.
        seen.emplace_back(key, i);
    }
    // A file may be sound line by line and still lack a key the run needs. management_value
    // supplies the error, which points at the end of the key range.
    for (const char* key : management_run_keys)
        if (const ReadResult<std::string> found = management_value(file, key); !found) return found.error();
    return std::nullopt;
}

std::string manage_key_line(const std::string& key, const std::string& value) {
    // The value ends in column 21; a longer key and value keep one blank between.
    const std::size_t used = 3 + key.size() + value.size();
    // EPS with 1e-08 uses 3 + 3 + 5 = 11 characters and gets 10 blanks, 21 in all. From 21 used
    // characters on, the unsigned subtraction would give 0 or wrap around, so the gap is set to 1.
    const std::size_t gap = used < 21 ? 21 - used : 1;
    return "   " + key + std::string(gap, ' ') + value;
}

// Rewrites each line of the key within the marks, so a key that stands twice ends up with one
// value. The line is built anew: its former spacing and any comment behind the value are gone. A
// key the file lacks is not added; the result is then false, as it is for a file without the start
// mark.
bool set_management_value(ManagementFile& file, const std::string& key, const std::string& value) {
    if (!file.has_key_store()) return false;
    bool replaced = false;
    const std::size_t end = file.key_store_end();
    for (std::size_t i = 1; i < end; ++i) {
        std::string& line = file.lines[i];
        if (!is_management_key_line(line, key)) continue;
        // Keep the line's own ending, so a file with CR LF lines stays uniform.
        std::string ending;
        // A last line without a break gets none here either.
        if (!line.empty() && line.back() == '\n') ending = "\n";
        if (line.size() >= 2 && line[line.size() - 2] == '\r') ending = "\r\n";
        line = manage_key_line(key, value) + ending;
        replaced = true;
    }
    return replaced;
}

// Keys that are absent or do not scan leave their field untouched, so `s` should hold its defaults
// before the call. Keys of other sections are passed over.
void take_manage_global_keys(const ManagementFile& file, ManageSettings& s) {
    take_keys(file, [&](const std::string& key, const std::string& value) {
        if (key == "SIMCASE")
            take_int(value, s.SIMCASE);
        else if (key == "NEG")
            take_int(value, s.NEG);
        else if (key == "IHFLAG")
            take_int(value, s.IHFLAG);
        else if (key == "IQFLAG")
            take_int(value, s.IQFLAG);
        else if (key == "LOADCASE")
            take_int(value, s.LOADCASE);
        else if (key == "LOADADD")
            take_int(value, s.LOADADD);
        else if (key == "LOADSELECT")
            take_int(value, s.LOADSELECT);
    });
}

// Works like take_manage_global_keys for the solver's keys. OUTPATH is taken as text with its
// quotes, which append_manage_solver_section writes back as they are. ICORE has to be a number to
// be taken, although management_file_damage accepts any text for it.
void take_manage_solver_keys(const ManagementFile& file, ManageSettings& s) {
    take_keys(file, [&](const std::string& key, const std::string& value) {
        if (key == "ICFLAG")
            take_int(value, s.ICFLAG);
        else if (key == "MFLAG")
            take_int(value, s.MFLAG);
        else if (key == "MAXIT")
            take_int(value, s.MAXIT);
        else if (key == "EPS")
            take_double(value, s.EPS);
        else if (key == "RALPHA")
            take_double(value, s.RALPHA);
        else if (key == "ROMEGA")
            take_double(value, s.ROMEGA);
        else if (key == "ICORE")
            take_int(value, s.ICORE);
        else if (key == "OOCFLAG")
            take_int(value, s.OOCFLAG);
        else if (key == "OUTPATH")
            s.OUTPATH = value;
        else if (key == "DUMPMAX")
            take_int(value, s.DUMPMAX);
    });
}

// Has to go into an empty string: has_key_store looks for "DYNAMIC START" in the very first line
// and nowhere else.
void append_manage_header(std::string& out) {
    add_line(out, "DYNAMIC START");
    add_line(out, ruler);
    add_line(out, "Vykorvane Version 1");
    add_line(out, ruler);
    add_line(out, "");
}

// "GLOBAL END" is more than decoration: set_vibration_run_keys puts missing keys of this section
// in front of it.
void append_manage_global_section(std::string& out, const ManageSettings& s) {
    add_title(out, "GLOBAL");
    add_line(out, "");
    add_line(out, "GLOBAL START");
    add_line(out, "   SIMCASE         " + format_long(s.SIMCASE));
    add_line(out, "   NEG             " + format_long(s.NEG));
    add_line(out, "   IQFLAG          " + format_long(s.IQFLAG));
    add_line(out, "   LOADCASE        " + format_long(s.LOADCASE));
    add_line(out, "   LOADSELECT      " + format_long(s.LOADSELECT));
    add_line(out, "   LOADADD         " + format_long(s.LOADADD));
    add_line(out, "GLOBAL END");
    add_line(out, "");
}

// The title says "LINEAR SOLVER", but the marks carry the bare word SOLVER that key_groups uses.
// OUTPATH is written without adding quotes, so a path with blanks must bring its own to be read
// back whole.
void append_manage_solver_section(std::string& out, const ManageSettings& s) {
    add_title(out, "LINEAR SOLVER");
    add_line(out, "");
    add_line(out, "SOLVER START");
    add_line(out, "   ICFLAG          " + format_long(s.ICFLAG));
    add_line(out, "   MFLAG           " + format_long(s.MFLAG));
    add_line(out, "   MAXIT           " + format_long(s.MAXIT));
    add_line(out, "   EPS             " + format_lg(s.EPS));
    add_line(out, "   RALPHA          " + format_lg(s.RALPHA));
    add_line(out, "   ROMEGA          " + format_lg(s.ROMEGA));
    add_line(out, "   ICORE           " + format_long(s.ICORE));
    add_line(out, "   OOCFLAG         " + format_long(s.OOCFLAG));
    add_line(out, "   OUTPATH         " + s.OUTPATH);
    add_line(out, "   DUMPMAX         " + format_long(s.DUMPMAX));
    add_line(out, "SOLVER END");
    add_line(out, "");
}

// KSFLAG is a fixed 0 and does not come from the settings.
void append_manage_stress_section(std::string& out, const ManageSettings& s) {
    add_title(out, "STRESS");
    add_line(out, "");
    add_line(out, "STRESS START");
    add_line(out, "   NINTO         " + format_long(s.NINTO));
    add_line(out, "   KSFLAG        0");
    add_line(out, "   ISFLAG        " + format_long(s.ISFLAG));
    add_line(out, "STRESS END");
    add_line(out, "");
}

// No line break follows, so the file's last line ends with the mark itself.
void append_manage_end(std::string& out) { out += "DYNAMIC END"; }

// The header has to come first and the end mark last, since management_value does not look past
// "DYNAMIC END". The sections between them could be found in any order.
std::string short_manage_layout(const ManageSettings& settings) {
    std::string out;
    append_manage_header(out);
    append_manage_global_section(out, settings);
    append_manage_solver_section(out, settings);
    append_manage_stress_section(out, settings);
    append_manage_end(out);
    return out;
}

namespace {

// The parts of the full layout, each appended to `out`; its lines keep their own
// spacing and comments, unlike those of the short layout.
void append_full_header(std::string& out) {
    add_line(out, "DYNAMIC START");
    add_line(out, ruler);
    add_line(out, "Vykorvane version 1 / Vykorvane Version 1");
    add_line(out, ruler);
    add_line(out, "");
}

// LOADSELECT and LOADADD are fixed at 0. The mix of blanks and tabs does not matter for reading,
// because management_line_value skips both.
void append_full_global_section(std::string& out, const FullManageValues& v) {
    add_title(out, "GLOBAL");
    add_line(out, "");
    add_line(out, "GLOBAL START");
    add_line(out, "   SIMCASE         " + format_long(v.SIMCASE));
    add_line(out, "  NEG          " + format_long(v.NEG));
    add_line(out, "  IHFLAG           " + format_long(v.IHFLAG));
    add_line(out, "  IQFLAG\t\t\t" + format_long(v.IQFLAG));
    add_line(out, "  LOADCASE\t\t\t" + format_long(v.LOADCASE));
    add_line(out, "  LOADSELECT\t\t0");
    add_line(out, "  LOADADD\t\t\t0");
    add_line(out, "GLOBAL END  ");
    add_line(out, "");
}

// The // comments do not disturb a reader that takes the second word, as long as a tab or blank
// keeps them apart from the value. OOCFLAG is fixed at 0.
void append_full_solver_section(std::string& out, const FullManageValues& v) {
    add_title(out, "LINEAR SOLVER");
    add_line(out, "");
    add_line(out, "SOLVER START");
    add_line(out, "  ICFLAG     " + format_long(v.ICFLAG) + "\t\t\t\t//solvertype 1: SICC; 2: SOR; 3: PARDISO");
    add_line(out, "  MFLAG     " + format_long(v.MFLAG) + "\t\t\t    //Paradiso FLAG");
    add_line(out, "  MAXIT      " + format_long(v.MAXIT) + "\t\t\t//maximum iterations");
    add_line(out, "  EPS        " + format_lg(v.EPS) + "\t\t\t//residuum epsilon");
    add_line(out, "  RALPHA     " + format_lg(v.RALPHA) + "\t\t\t//shifting factor alpha (SICC)");
    add_line(out, "  ROMEGA     " + format_lg(v.ROMEGA) + "\t\t\t//relaxation factor omega (SOR)");
    add_line(out, "  ICORE      " + format_long(v.ICORE) + "\t\t\t//number of cores to be used");
    add_line(out, "  OOCFLAG    0\t\t\t//out-of-core mode (PARDISO)");
    add_line(out, "  OUTPATH    " + v.OUTPATH + "\t\t\t//directory for swapping (PARDISO)");
    add_line(out, "  DUMPMAX    " + format_long(v.DUMPMAX) + "\t\t\t//memory (mb) used in OOC mode (PARDISO)");
    add_line(out, "SOLVER END");
    add_line(out, "");
}

// All three values come from `v`, KSFLAG included, unlike in the short layout.
void append_full_stress_section(std::string& out, const FullManageValues& v) {
    add_title(out, "STRESS");
    add_line(out, "  ");
    add_line(out, "STRESS START ");
    add_line(out, "  NINTO        " + format_long(v.NINTO) + "\t\t//order of integration");
    add_line(out, "  KSFLAG       " + format_long(v.KSFLAG) + "\t\t//");
    add_line(out, "  ISFLAG       " + format_long(v.ISFLAG) + "\t\t//von Mises or other type of stresses");
    add_line(out, "STRESS END");
    add_line(out, "");
}

// A nonlinear run (SIMCASE 2): fixed values only.
void append_full_nonlinear_section(std::string& out) {
    add_title(out, "NONLINEAR SOLVER");
    add_line(out, "");
    add_line(out, "NONLINEAR START");
    // Written as they stand. None of these keys is among those management_file_damage knows, so
    // later edits to their values are not checked by it.
    static const char* const nonlinear_lines[] = {
        "  NLFLAG                   1\t\tsolutiontyp 1: NV, 2:mNV",
        "  NLAERH                   1\t\tloadsteps",
        "  MAXNLIT               1000\t\tmax. iteration nl",
        "  TOL                  1E-08\t\tresiduum nl",
        "  DELTA                0.001\t\tstep numerical differentation",
        "  MODN_STEP                1\t\tnumber of step in nl",
        "  UPDATE                   0",
        "  LFLAG                    1\t\tsolvertyp lineare",
        "  SFLAG                    1\t\tsym. tangente matrix 1: yes",
        "  AUTOGAUSS\t            0\t\tautomatic step to gauss solver",
        "  PLOTFLAG\t\t\t\t\t0\t\tvideogeneartion",
        "  DIFF_FLAG                0\t\tdifferationflag",
        "  OUTPUTFLAG               1",
        "  OUT_DEFGRAD              0",
        "  OUT_LAMBDA               1",
        "  OUT_PK1S                 0",
        "  OUT_PK2S                 0",
        "  OUT_CMAT                 0",
        "  OUT_EPSILON              0",
        "  OUT_ENERGIE              0",
        "  OUT_INT9OFFS             1",
        "  OUT_INT12OFFS            0",
        "  OUT_INT36OFFS            0",
        "  PARSP                    1",
        "  OUT_GESKRAEFTE           1",
    };
    for (const char* line : nonlinear_lines) add_line(out, line);
    add_line(out, "NONLINEAR END");
    add_line(out, "");
}

// A free vibration (SIMCASE 3).
void append_full_vibration_section(std::string& out, const FullManageValues& v) {
    // Only EIGEPS and EIGDIFF come from `v`; the iteration limit, the number of eigenvalues and
    // the steps start from fixed values, which set_vibration_run_keys can replace later.
    add_title(out, "FREE VIBRATION");
    add_line(out, "  ");
    add_line(out, "VIBRATION START ");
    add_line(out, "  MAXITEI      10000\t\t\t//maximum iteration");
    add_line(out, "  EIGNUM      5\t\t\t//number of eigenvalues");
    add_line(out, "  EIGEPS      " + format_lg(v.EIGEPS) + "\t\t//residuum");
    add_line(out, "  EIGDIFF     " + format_lg(v.EIGDIFF) + "\t\t//min distance between eigenvalues");
    add_line(out, "  EIGSTEP     100\t\t\t//calculation steps");
    add_line(out, "VIBRATION END");
    add_line(out, "");
}

// A contact run (SIMCASE 6).
void append_full_contact_section(std::string& out) {
    add_title(out, "CONTACT");
    add_line(out, "");
    add_line(out, "CONTACT START");
    add_line(out, "   CONCASE   0");
    add_line(out, "  PARTS       0");
    add_line(out, "CONTACT END");
    add_line(out, "");
}

}  // namespace

// The first three sections are common to all simulation types; the type then adds at most one of
// its own, and a type not named here adds none. The text ends with a line break after the end
// mark, unlike that of short_manage_layout.
std::string full_manage_layout(const FullManageValues& v) {
    std::string out;
    append_full_header(out);
    append_full_global_section(out, v);
    append_full_solver_section(out, v);
    append_full_stress_section(out, v);
    if (v.SIMCASE == simulation_nonlinear_strength)
        append_full_nonlinear_section(out);
    else if (v.SIMCASE == simulation_free_vibration)
        append_full_vibration_section(out, v);
    else if (v.SIMCASE == simulation_contact)
        append_full_contact_section(out);
    add_line(out, "DYNAMIC END");
    return out;
}

// Builds the complete line for one run key, break included. Four of the fields serve two keys:
// f[0] fills MAXIT and EIGNUM, f[1] EPS and EIGEPS, f[2] RALPHA and EIGDIFF, f[3] ROMEGA and
// EIGSTEP; f[4] is for MAXITEI alone. The fields are put in as text, without a check that they are
// numbers. An unknown key gives an empty string.
std::string vibration_manage_line(const std::string& key, long simulation_type, int solver_type,
                                  const std::array<std::string, 5>& f, const std::string& processors) {
    if (key == "SIMCASE")
        return format("  SIMCASE    %s \t\t\t//li: 1, nl: 2, ei: 3, th: 4\n", std::to_string(simulation_type));
    if (key == "ICFLAG")
        return format("  ICFLAG       %s\t\t\t//solvertype 1: SICC; 2: SOR; 3: PARDISO\n", std::to_string(solver_type));
    if (key == "MAXIT") return format("  MAXIT     %s\t\t\t//maximum iterations\n", f[0]);
    if (key == "EPS") return format("  EPS        %s\t\t\t//residuum epsilon\n", f[1]);
    if (key == "RALPHA") return format("  RALPHA           %s\t\t\t//shifting factor alpha (SICC)\n", f[2]);
    if (key == "ROMEGA") return format("  ROMEGA           %s\t\t\t//relaxation factor omega (SOR)\n", f[3]);
    if (key == "ICORE") return format("  ICORE     %s\t\t\t//number of cores to be used\n", processors);
    // From here to ISFLAG the values are constants, so whatever the file held for these keys is
    // replaced on each call.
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

// Works in two passes. The first notes which run keys and section ends the file has; the second
// copies the lines to a new text, rewrites each run key where it stands and adds the missing ones.
// Keys are searched in the whole file, so one that stands in an unexpected section counts as
// present and is not added again. Other lines are copied unchanged.
void set_vibration_run_keys(ManagementFile& file, long simulation_type, int solver_type,
                            const std::array<std::string, 5>& fields, const std::string& processors) {
    const std::vector<std::string>& lines = file.lines;
    std::vector<std::string> present;
    bool section_end[4] = {};
    for (const std::string& line : lines) {
        const std::string word = word_at(line, 0);
        if (is_run_key(word)) present.push_back(word);
        for (int g = 0; g < 4; ++g)
            if (contains(line, std::string(key_groups[g].section) + " END")) section_end[g] = true;
    }
    // MFLAG and OOCFLAG are noted as present only to keep missing_lines from adding them a second
    // time.
    for (const std::string& line : lines) {
        const std::string word = word_at(line, 0);
        for (const char* key : solver_keys_kept)
            if (word == key) present.push_back(word);
    }
    auto is_present = [&](const std::string& key) {
        return std::find(present.begin(), present.end(), key) != present.end();
    };
    // The lines of group `g` that the file has nowhere, in the order of key_groups; empty when it
    // has them all. The two kept keys belong to the SOLVER group alone.
    auto missing_lines = [&](int g) {
        std::string out;
        for (const std::string& key : key_groups[g].keys)
            if (!is_present(key)) out += vibration_manage_line(key, simulation_type, solver_type, fields, processors);
        if (std::string(key_groups[g].section) == "SOLVER")
            for (const char* key : solver_keys_kept)
                if (!is_present(key)) out += kept_solver_key_line(key);
        return out;
    };

    std::string out;
    bool added[4] = {};
    for (const std::string& line : lines) {
        const std::string word = word_at(line, 0);
        // The line is replaced as a whole, with its spacing, comment and ending. A key that stands
        // twice is rewritten in both places.
        if (is_run_key(word)) {
            out += vibration_manage_line(word, simulation_type, solver_type, fields, processors);
            continue;
        }
        for (int g = 0; g < 4; ++g) {
            // The missing keys are written before the end mark, because the line itself is copied
            // only further down. `added` keeps a second mark of the same section from adding them
            // again.
            if (!added[g] && contains(line, std::string(key_groups[g].section) + " END")) {
                out += missing_lines(g);
                added[g] = true;
            }
        }
        // Last chance for sections the file does not have: they must stand before "DYNAMIC END",
        // or management_value would not find their keys. A file without VIBRATION gets "VIBRATION
        // START", those of its five keys that are missing, "VIBRATION END" and a blank line.
        // Without an end mark in the file no section is added.
        if (contains(line, "DYNAMIC END")) {
            for (int g = 0; g < 4; ++g) {
                // A section with its own end mark is left to the step above, even if that mark
                // comes later in the file.
                if (section_end[g] || added[g]) continue;
                const std::string keys = missing_lines(g);
                // A section whose keys all stand elsewhere in the file is not opened just to be
                // empty.
                if (!keys.empty())
                    out += std::string(key_groups[g].section) + " START\n" + keys + key_groups[g].section + " END\n\n";
                added[g] = true;
            }
        }
        out += line;
    }
    // `lines` refers to file.lines, so the file may change only after the loops are done. The text
    // is split again because an added block holds several lines, while the other functions expect
    // one line per entry.
    file.lines = lines_with_breaks(out);
}

// The lines carry their own breaks, so none is added between them.
std::string management_file_text(const ManagementFile& file) {
    std::string text;
    for (const std::string& line : file.lines) text += line;
    return text;
}

// The caller chooses the name of the temporary file here. The result is that of the write and has
// to be checked, for nothing else reports a failure.
bool save_management_file(const std::string& path, const ManagementFile& file, const std::string& temporary) {
    return write_file_atomically(path, management_file_text(file), temporary);
}

// For text that is already complete, such as that of short_manage_layout or full_manage_layout; it
// is written without a look at its marks or keys.
bool save_management_text(const std::string& path, const std::string& text) {
    return write_file_atomically(path, text);
}
