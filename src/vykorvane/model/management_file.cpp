/*
 * Reads and writes the management file, a text of key lines between "DYNAMIC START" and "DYNAMIC
 * END". Single keys are looked up or replaced directly in the project's vykmanage.txt. Whole files
 * go through g_manage_settings instead: the read functions fill it from the file in the management
 * slot, and the section writers append its values to one string that is then written in one go. A
 * second, longer layout takes its values from its own argument and only returns the text.
 */
#include "vykorvane/model/management_file.h"

#include "platform/atomic_file.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "formats/text_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ManageSettings g_manage_settings;

namespace {

// A ruler is one unbroken word, so read_manage_keys, which wants at least two words in a line,
// passes over it.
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

// Strips blanks and tabs only; a line break at the end would stay.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A key line holds the key as its first word; the key as the caller gave it (with
// blanks that narrow the search) must also stand in the line. So "EPS" never finds
// the "EIGEPS" line and "MAXIT" never the "MAXITEI" line.
bool is_key_line(const std::string& line, const std::string& key, const std::string& word) {
    // A key of nothing but blanks has an empty word and matches no line.
    if (word.empty() || !contains(line, key)) return false;
    return word_at(line, 0) == word;
}

// The value of a key line: its second word, or, when that word opens a double quote,
// everything up to the closing quote, so a folder with blanks (OUTPATH) survives.
std::string value_of_line(const std::string& line) {
    // Steps to the start of the first word, to its end, then to the start of the second. For "
    // EPS   1" that gives 3, 6 and 9. Once a step finds nothing, the later ones keep npos and the
    // value is empty.
    std::size_t at = line.find_first_not_of(" \t");
    at = at == std::string::npos ? at : line.find_first_of(" \t", at);
    at = at == std::string::npos ? at : line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return std::string();
    if (line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        // The quotes stay part of the value, so writing it back gives the same quoted word.
        // Without a closing quote the plain second word is taken.
        if (close != std::string::npos) return line.substr(at, close - at + 1);
    }
    return word_at(line, 1);
}

// Reads the file named by the management slot and hands each line's first word and
// value to `take`.
template <class Take>
void read_manage_keys(Take take) {
    // If the file cannot be opened, `take` is never called and the settings keep what they held.
    FILE* in = std::fopen(g_project_paths[path_management].c_str(), "r");
    if (!in) return;
    std::string line;
    while (read_text_line(in, line)) {
        const std::vector<std::string> words = split_words(line);
        // Section markers are not checked: titles and marker lines arrive here as well, and the
        // callers ignore them because their first word is no key they know. When a key stands
        // twice, the later line wins.
        if (words.size() >= 2) take(words[0], value_of_line(line));
    }
    std::fclose(in);
}

void take_int(const std::string& text, std::int32_t& target) {
    int value = 0;
    FieldScanner scan(text);
    // The target changes only when the scanner finds a number, so an unreadable value leaves the
    // earlier setting in force.
    if (scan.next_int(value)) target = value;
}

void take_double(const std::string& text, double& target) {
    double value = 0;
    FieldScanner scan(text);
    if (scan.next_double(value)) target = value;
}

}  // namespace

std::string management_file_path() { return project_file("vykmanage.txt"); }

// Returns 0 when the key was found, 1 when the file cannot be opened and 2 when the key or the
// start marker is missing. `value` is changed only together with the result 0.
int get_manage_value(const std::string& key, std::string& value) {
    FILE* in = std::fopen(management_file_path().c_str(), "r");
    if (!in) {
        std::fputs("Kann vykmanage.txt nicht oeffnen!\n", stdout);
        std::fflush(stdout);
        return 1;
    }
    std::string line;
    int result = 2;
    // The marker must stand in the very first line; otherwise no key is searched at all.
    if (read_text_line(in, line) && contains(line, "DYNAMIC START")) {
        const std::string word = trimmed(key);
        while (read_text_line(in, line)) {
            // The first matching line ends the search, whereas set_manage_value rewrites each
            // matching line.
            if (is_key_line(line, key, word)) {
                value = value_of_line(line);
                result = 0;
                break;
            }
            // Keys below the end marker do not belong to the store and are not found.
            if (contains(line, "DYNAMIC END")) break;
        }
    }
    std::fclose(in);
    return result;
}

std::string manage_key_line(const std::string& key, const std::string& value) {
    // The value ends in column 21; a longer key and value keep one blank between.
    const std::size_t used = 3 + key.size() + value.size();
    // "EPS" with "1e-06" uses 3 + 3 + 5 = 11 characters, so 10 blanks fill the line to 21.
    // "OUTPATH" with a value of 15 characters uses 25 and gets a single blank, which the readers
    // need to tell the two words apart.
    const std::size_t gap = used < 21 ? 21 - used : 1;
    return "   " + key + std::string(gap, ' ') + value;
}

// Copies the file line by line to a temporary one, putting the new key line in place of each
// match, and swaps the files at the end. Returns 1 when either file cannot be opened and 2 in all
// other cases, so the result does not tell whether a line was replaced. A missing key is not
// added.
int set_manage_value(const std::string& key, const std::string& value) {
    const std::string path = management_file_path();
    const std::string temporary = project_file("vykmanage_temp_put.txt");
    FILE* in = std::fopen(path.c_str(), "r");
    if (!in) return 1;
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        std::fclose(in);
        return 1;
    }
    std::string line;
    bool replaced = false;
    // Without the start marker nothing is copied; `replaced` then stays false and the incomplete
    // temporary file is dropped below instead of taking the place of the real one.
    if (read_text_line(in, line) && contains(line, "DYNAMIC START")) {
        std::fputs(line.c_str(), out);
        const std::string word = trimmed(key);
        // Turns false after the end marker, so whatever follows it is copied unchanged even if it
        // looks like a key line.
        bool in_store = true;
        while (read_text_line(in, line)) {
            if (in_store && is_key_line(line, key, word)) {
                // Keep the line's own ending, so a file with CR LF lines stays uniform.
                std::string ending;
                // A last line without a line break gets none here either.
                if (!line.empty() && line.back() == '\n') ending = "\n";
                if (line.size() >= 2 && line[line.size() - 2] == '\r') ending = "\r\n";
                std::fputs((manage_key_line(key, value) + ending).c_str(), out);
                replaced = true;
            } else {
                std::fputs(line.c_str(), out);
            }
            if (contains(line, "DYNAMIC END")) in_store = false;
        }
    }
    // The error state has to be asked before fclose, after which the stream may no longer be used.
    const bool read_ok = !std::ferror(in);
    const bool in_closed = std::fclose(in) == 0;
    // Closing flushes the text still buffered, so a full disk may show only here. Both closes have
    // run before either result is tested, which leaves no stream open on the error path.
    const bool out_closed = std::fclose(out) == 0;
    if (!in_closed || !out_closed || !read_ok) {
        log_message(4440, 4450);
        show_error_message(3230);
        std::remove(temporary.c_str());
        return 2;
    }
    // Nothing replaced: the file stays exactly as it was.
    if (!replaced) {
        std::remove(temporary.c_str());
        return 2;
    }
    // Reached only with both streams closed and at least one line replaced.
    replace_with_temporary(temporary, path);
    return 2;
}

// Takes over the global keys and ignores the rest. A key the file lacks keeps its present value in
// g_manage_settings, so defaults must be set before the call.
int read_manage_global_keys() {
    ManageSettings& s = g_manage_settings;
    read_manage_keys([&](const std::string& key, const std::string& value) {
        if (key == "SIMCASE") take_int(value, s.SIMCASE);
        else if (key == "NEG") take_int(value, s.NEG);
        else if (key == "IHFLAG") take_int(value, s.IHFLAG);
        else if (key == "IQFLAG") take_int(value, s.IQFLAG);
        else if (key == "LOADCASE") take_int(value, s.LOADCASE);
        else if (key == "LOADADD") take_int(value, s.LOADADD);
        else if (key == "LOADSELECT") take_int(value, s.LOADSELECT);
    });
    return 0;
}

// Goes through the whole file again for the solver keys. Names are compared whole, so "EIGEPS"
// does not end up in EPS. OUTPATH is kept as text, including its quotes.
int read_manage_solver_keys() {
    ManageSettings& s = g_manage_settings;
    read_manage_keys([&](const std::string& key, const std::string& value) {
        if (key == "ICFLAG") take_int(value, s.ICFLAG);
        else if (key == "MFLAG") take_int(value, s.MFLAG);
        else if (key == "MAXIT") take_int(value, s.MAXIT);
        else if (key == "EPS") take_double(value, s.EPS);
        else if (key == "RALPHA") take_double(value, s.RALPHA);
        else if (key == "ROMEGA") take_double(value, s.ROMEGA);
        else if (key == "ICORE") take_int(value, s.ICORE);
        else if (key == "OOCFLAG") take_int(value, s.OOCFLAG);
        else if (key == "OUTPATH") s.OUTPATH = value;
        else if (key == "DUMPMAX") take_int(value, s.DUMPMAX);
    });
    return 0;
}

// Only the global keys are refreshed from the file. The solver and stress sections are written
// from g_manage_settings as it stands, so those settings must be loaded beforehand if the file's
// values are to survive.
int rewrite_manage_file() {
    read_manage_global_keys();
    // Has to follow the read, which may have brought another SIMCASE from the file.
    g_manage_settings.SIMCASE = 1;
    return write_manage_file();
}

// Must be the first section written: get_manage_value and set_manage_value accept a file only when
// its first line holds "DYNAMIC START".
int write_manage_header(std::string& out) {
    add_line(out, "DYNAMIC START");
    add_line(out, ruler);
    add_line(out, "Vykorvane Version 1");
    add_line(out, ruler);
    add_line(out, "");
    return 0;
}

// Values begin in column 20 here, while manage_key_line aligns them to the right. The readers
// split at blanks, so both forms read alike.
int write_manage_global_section(std::string& out) {
    const ManageSettings& s = g_manage_settings;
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
    return 0;
}

int write_manage_solver_section(std::string& out) {
    const ManageSettings& s = g_manage_settings;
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
    return 0;
}

int write_manage_stress_section(std::string& out) {
    const ManageSettings& s = g_manage_settings;
    add_title(out, "STRESS");
    add_line(out, "");
    add_line(out, "STRESS START");
    add_line(out, "   NINTO         " + format_long(s.NINTO));
    // KSFLAG is a fixed 0 in this layout; full_manage_layout takes it from its argument.
    add_line(out, "   KSFLAG        0");
    add_line(out, "   ISFLAG        " + format_long(s.ISFLAG));
    add_line(out, "STRESS END");
    add_line(out, "");
    return 0;
}

int write_manage_end(std::string& out) {
    // The text ends here without a line break, unlike the full layout.
    out += "DYNAMIC END";
    return 0;
}

std::string short_manage_layout(const ManageSettings& settings) {
    // The section writers know only g_manage_settings, so the caller's settings are put there for
    // the time of the calls and the old ones restored afterwards. The copy must come first. It
    // also works when `settings` is g_manage_settings itself, as in write_manage_file.
    const ManageSettings kept = g_manage_settings;
    g_manage_settings = settings;
    std::string out;
    write_manage_header(out);
    write_manage_global_section(out);
    write_manage_solver_section(out);
    write_manage_stress_section(out);
    write_manage_end(out);
    g_manage_settings = kept;
    return out;
}

int write_manage_file() {
    // The target is the path in the management slot, the same one read_manage_keys opens, not
    // management_file_path().
    write_file_atomically(g_project_paths[path_management], short_manage_layout(g_manage_settings));
    return 0;
}

// Builds the long form with remarks behind the values. The remarks do no harm on reading, since
// value_of_line stops after the second word or the closing quote. SIMCASE 2, 3 or 6 adds one
// section of its own after STRESS; any other value adds none.
std::string full_manage_layout(const FullManageValues& v) {
    std::string out;
    add_line(out, "DYNAMIC START");
    add_line(out, ruler);
    add_line(out, "Vykorvane version 1 / Vykorvane Version 1");
    add_line(out, ruler);
    add_line(out, "");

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

    add_title(out, "LINEAR SOLVER");
    add_line(out, "");
    add_line(out, "SOLVER START");
    // The solver type is always written as 1 here, whatever g_manage_settings.ICFLAG holds.
    add_line(out, "  ICFLAG     1\t\t\t\t//solvertype 1: SICC; 2: SOR; 3: PARDISO");
    add_line(out, "  MFLAG     " + format_long(v.MFLAG) + "\t\t\t    //Paradiso FLAG");
    add_line(out, "  MAXIT      " + format_long(v.MAXIT) + "\t\t\t//maximum iterations");
    add_line(out, "  EPS        " + format_lg(v.EPS) + "\t\t\t//residuum epsilon");
    add_line(out, "  RALPHA     " + format_lg(v.RALPHA) + "\t\t\t//shifting factor alpha (SICC)");
    add_line(out, "  ROMEGA     " + format_lg(v.ROMEGA) + "\t\t\t//relaxation factor omega (SOR)");
    add_line(out, "  ICORE      " + format_long(v.ICORE) + "\t\t\t//number of cores to be used");
    // A folder with blanks must arrive already quoted: /tmp/my run would be read back as /tmp/my.
    add_line(out, "  OUTPATH    " + v.OUTPATH + "\t\t\t//directory for swapping (PARDISO)");
    add_line(out, "  DUMPMAX    " + format_long(v.DUMPMAX) + "\t\t\t//memory (mb) used in OOC mode (PARDISO)");
    add_line(out, "SOLVER END");
    add_line(out, "");

    add_title(out, "STRESS");
    add_line(out, "  ");
    add_line(out, "STRESS START ");
    add_line(out, "  NINTO        " + format_long(v.NINTO) + "\t\t//order of integration");
    add_line(out, "  KSFLAG       " + format_long(v.KSFLAG) + "\t\t//");
    add_line(out, "  ISFLAG       " + format_long(v.ISFLAG) + "\t\t//von Mises or other type of stresses");
    add_line(out, "STRESS END");
    add_line(out, "");

    if (v.SIMCASE == 2) {
        add_title(out, "NONLINEAR SOLVER");
        add_line(out, "");
        add_line(out, "NONLINEAR START");
        // Fixed lines, none of which takes a value from `v`.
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
    } else if (v.SIMCASE == 3) {
        add_title(out, "FREE VIBRATION");
        add_line(out, "  ");
        add_line(out, "VIBRATION START ");
        // Of this section only EIGEPS and EIGDIFF come from `v`; the other three values are
        // constants.
        add_line(out, "  MAXITEI      10000\t\t\t//maximum iteration");
        add_line(out, "  EIGNUM      5\t\t\t//number of eigenvalues");
        add_line(out, "  EIGEPS      " + format_lg(v.EIGEPS) + "\t\t//residuum");
        add_line(out, "  EIGDIFF     " + format_lg(v.EIGDIFF) + "\t\t//min distance between eigenvalues");
        add_line(out, "  EIGSTEP     100\t\t\t//calculation steps");
        add_line(out, "VIBRATION END");
        add_line(out, "");
    } else if (v.SIMCASE == 6) {
        add_title(out, "CONTACT");
        add_line(out, "");
        add_line(out, "CONTACT START");
        add_line(out, "   CONCASE   0");
        add_line(out, "  PARTS       0");
        add_line(out, "CONTACT END");
        add_line(out, "");
    }
    // Has to stay behind the optional section, because get_manage_value stops at this marker and
    // would miss keys below it.
    add_line(out, "DYNAMIC END");
    return out;
}
