/*
 * Keeps the program's settings in a text file of blank-separated words in the working directory.
 * load_environment fills the globals from it; when the file cannot be opened, it takes the
 * first-start path, which writes defaults and ends the program. The readers open the file anew on
 * each call and scan it line by line, so they see what the writers last stored. The writers
 * replace whole lines by way of a temporary file. Result codes differ between the functions: 0 is
 * not success everywhere.
 */
#include "vykorvane/model/environment_file.h"

#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/model_arrays.h"
#include "formats/text_lines.h"
#include "vykorvane/model/user_interface.h"

#include <cstdio>
#include <cstdlib>

int g_flag_nodepick = 0;
int g_flag_randstart = 0;
int g_toolbar_imp = 0;
int g_toolbar_view = 0;
int g_toolbar_pre = 0;
int g_scroller = 100;
double g_rotator = 1.0;
double g_translator = 1.0;
int g_first_start = 0;
std::string g_install_dir;
std::string g_video_player_command;
std::string g_environment_value_buffer;

namespace {

constexpr const char* environment_file = "vykenviro.dyn";
constexpr const char* environment_temp = "vykenviro.tmp";

bool is_comment(const std::string& line) { return !line.empty() && line[0] == '#'; }

// Where the n-th blank-separated word (from 0) of a line begins, or npos.
std::size_t word_start(const std::string& line, int n) {
    // In "PATH   P02_PLAYER    C:\" the words begin at 0, 7 and 21, so n = 2 gives 21. A line with
    // fewer words gives npos.
    std::size_t i = 0;
    for (int word = 0;; ++word) {
        i = line.find_first_not_of(" \t\r\n", i);
        if (i == std::string::npos || word == n) return i;
        i = line.find_first_of(" \t\r\n", i);
        if (i == std::string::npos) return i;
    }
}

std::string without_line_break(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// Copies the file line by line into the temporary file, replacing each line that
// `matches` with `replacement`, then puts the temporary file in its place.
template <class Matches>
int rewrite_environment(Matches matches, const std::string& replacement) {
    // Returns 0 when rewritten, 1 when the temporary file cannot be written, 2 when there is no
    // file to read. No match is also 0: nothing is appended.
    FILE* in = std::fopen(environment_file, "r");
    if (!in) return 2;
    FILE* out = std::fopen(environment_temp, "w");
    if (!out) {
        std::fclose(in);
        return 1;
    }
    std::string line;
    while (read_text_line(in, line)) {
        // Lines from the file still carry their line break; the replacement brings none, so one is
        // added.
        if (matches(line))
            std::fputs((replacement + "\n").c_str(), out);
        else
            std::fputs(line.c_str(), out);
    }
    std::fclose(in);
    const bool written = std::fclose(out) == 0;
    // Copied only after fclose has succeeded, so a temporary file cut short by a write error does
    // not replace the settings.
    if (written) platform::copy_file(environment_temp, environment_file);
    platform::delete_file(environment_temp);
    return written ? 0 : 1;
}

// The fallback `missing` covers an absent flag or file only. A value that does not start with a
// number gives 0 through atoi.
int read_int_flag(const char* name, int missing) {
    std::string value;
    if (read_environment_flag("FLAG", name, value) != 0) return missing;
    return std::atoi(value.c_str());
}

double read_double_flag(const char* name, double missing) {
    std::string value;
    if (read_environment_flag("FLAG", name, value) != 0) return missing;
    return std::atof(value.c_str());
}

// Keeps a speed factor above 0 and at most 2: 0 or -1 becomes 1.0, 2.5 becomes 2.0, and 0.3 stays.
double clamp_speed(double factor) {
    if (factor <= 0.0) return 1.0;
    if (factor > 2.0) return 2.0;
    return factor;
}

}  // namespace

// Comment lines must start with '#' in column 0, or the readers would take them for entries. FLAG,
// PATH and ADDONS lines hold their value as the third word. These values are not the fallbacks of
// load_environment: SCROLLER is 150 here, but 100 when its line is absent.
std::string default_environment_text(int language) {
    std::string text =
        "#Projektverzeichnis\n"
        "\n"
        "WORKPATH           C:\\\n"
        "\n"
        "#Addons die hinzugeschaltet werden koennen\n"
        "\n"
        "ADDONS   A01_GEOCON   ..\\..\\addons\\geocon\\\n"
        "ADDONS   A02_TETGEN   ..\\..\\addons\\tetgen\\\n"
        "ADDONS   A03_NETGEN   ..\\..\\addons\\netgen\\\n"
        "\n"
        "#FLAGS zum Ansteuern der verschiedenen Optionen\n"
        "\n"
        "FLAG   NODEPICK       0\n"
        "FLAG   RANDSTART      0\n";
    text += "FLAG   LANG           " + std::to_string(language) + "\n";
    text +=
        "FLAG   CPU            1\n"
        "FLAG   OOC_MEM     2000\n"
        "FLAG   OOC_PATH    C:\\\n"
        "FLAG   TOOLBAR_IMP    0\n"
        "FLAG   TOOLBAR_VIEW   1\n"
        "FLAG   TOOLBAR_PRE    0\n"
        "FLAG   SCROLLER     150\n"
        "FLAG   ROTATOR        1\n"
        "FLAG   TRANSLATOR     1\n"
        "\n"
        "#PFADE zu externen Programmen\n"
        "\n"
        "PATH   P01_ACROBAT   C:\\\n"
        "PATH   P02_PLAYER    C:\\\n"
        "PATH   P03_BROWSER   C:\\\n"
        "\n";
    return text;
}

int load_environment() {
    FILE* probe = std::fopen(environment_file, "r");
    // This call ends the program, so the flags below are read only when the file was there.
    if (!probe) write_default_environment();
    std::fclose(probe);

    g_flag_nodepick = read_int_flag("NODEPICK", 0);
    g_flag_randstart = read_int_flag("RANDSTART", 0);
    g_toolbar_imp = read_int_flag("TOOLBAR_IMP", 0);
    g_toolbar_view = read_int_flag("TOOLBAR_VIEW", 0);
    g_toolbar_pre = read_int_flag("TOOLBAR_PRE", 0);
    g_scroller = read_int_flag("SCROLLER", 100);
    // Everything outside 1 to 299 becomes 299, so 0 and negative values give the upper limit too;
    // 150 stays.
    if (g_scroller <= 0 || g_scroller > 299) g_scroller = 299;
    g_rotator = clamp_speed(read_double_flag("ROTATOR", 1.0));
    g_translator = clamp_speed(read_double_flag("TRANSLATOR", 1.0));

    // The blank at the end of the key keeps a longer name with the same beginning from matching.
    // The quotes hold a path with blanks together, and the last blank separates what is appended.
    g_video_player_command = "\"" + lookup_environment_path("P02_PLAYER ") + "\" ";

    // An empty root only changes the log message; the load still returns 0.
    g_install_dir = find_installation_root();
    if (g_install_dir.empty()) log_message(0, 4460);
    else log_message(0, 4470);
    return 0;
}

std::string find_installation_root() {
    // The program folder lies two levels below the installation root.
    return platform::installation_root();
}

// Does not return: both a refused first-start dialog and a completed setup lead to end_program,
// and the new settings are read on the next start.
void write_default_environment() {
    const UserInterface& ui = user_interface();
    if (ui.show_first_start_dialog() == 0) end_program(1);
    FILE* out = std::fopen(environment_file, "w");
    if (out) {
        std::fputs(default_environment_text(g_language).c_str(), out);
        std::fclose(out);
    }
    g_first_start = 1;
    ui.show_options_dialog(3);
    show_warning_box(in_language("Vyk Orvane wird beendet. Bitte starten Sie das Programm anschliessend neu.",
                                 "Vyk Orvane will be closed. Please restart the programm."));
    end_program(1);
}

// Returns 0 after a rewrite, 1 when writing fails, and 2 when the file was absent and now holds
// just this line. Lines are matched by containing the key, so the key must not occur in unrelated
// lines.
int write_environment_key(const std::string& key, const std::string& value) {
    FILE* probe = std::fopen(environment_file, "r");
    if (!probe) {
        FILE* out = std::fopen(environment_file, "w");
        if (!out) return 1;
        std::fputs((key + "   " + value + "\n").c_str(), out);
        std::fclose(out);
        return 2;
    }
    std::fclose(probe);
    return rewrite_environment([&](const std::string& line) { return contains(line, key); },
                               key + "   " + value);
}

// Both words must occur in a line, since the first alone would match every entry of its kind. The
// whole line is replaced: SCROLLER set to 120 becomes "FLAG   SCROLLER   120", without its former
// alignment.
int write_environment_flag(const std::string& first, const std::string& second,
                           const std::string& value) {
    return rewrite_environment(
        [&](const std::string& line) { return contains(line, first) && contains(line, second); },
        first + "   " + second + "   " + value);
}

// Returns 0 when found, 1 when no line matches, 2 without a file; `value` is changed only on 0.
// The first matching line wins.
int read_environment_flag(const std::string& first, const std::string& second, std::string& value) {
    FILE* in = std::fopen(environment_file, "r");
    if (!in) return 2;
    std::string line;
    int result = 1;
    while (read_text_line(in, line)) {
        if (is_comment(line)) continue;
        if (contains(line, first) && contains(line, second)) {
            value = word_at(line, 2);
            result = 0;
            break;
        }
    }
    std::fclose(in);
    return result;
}

// Returns 1 when found and 2 otherwise, also without a file. Both are non-zero, so callers must
// compare with 1.
int has_environment_addon(const std::string& name) {
    FILE* in = std::fopen(environment_file, "r");
    if (!in) return 2;
    std::string line;
    int result = 2;
    while (read_text_line(in, line)) {
        if (!is_comment(line) && contains(line, "ADDONS") && contains(line, name)) {
            result = 1;
            break;
        }
    }
    std::fclose(in);
    return result;
}

// Success is 1 here, not 0 as in read_environment_flag. `value` gets the third word and stays
// untouched on 2.
int read_environment_value(const std::string& name, int /*mode*/, std::string& value) {
    FILE* in = std::fopen(environment_file, "r");
    if (!in) return 2;
    std::string line;
    int result = 2;
    while (read_text_line(in, line)) {
        if (!is_comment(line) && contains(line, "ADDONS") && contains(line, name)) {
            value = word_at(line, 2);
            result = 1;
            break;
        }
    }
    std::fclose(in);
    return result;
}

// Returns a reference to the shared buffer, which a later call may overwrite: copy the text to
// keep it. Without a file or a matching line, the result is what an earlier lookup left there.
const std::string& lookup_environment_path(const std::string& key) {
    FILE* in = std::fopen(environment_file, "r");
    if (!in) return g_environment_value_buffer;
    std::string line;
    while (read_text_line(in, line)) {
        if (is_comment(line) || !contains(line, "PATH") || !contains(line, key)) continue;
        // The path may hold blanks: it runs from the third word to the line's end.
        const std::size_t at = word_start(line, 2);
        if (at == std::string::npos) continue;
        // The loop goes on after a match, so the last matching line wins, unlike in the other
        // readers.
        g_environment_value_buffer = without_line_break(line.substr(at));
    }
    std::fclose(in);
    return g_environment_value_buffer;
}
