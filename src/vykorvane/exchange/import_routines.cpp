/*
 * Supports the imports around the external converter programs: it finds programs and folders,
 * clears and copies input files, picks the lines worth showing out of logs and console text, and
 * writes or checks the project's load and constraint files. Two places matter throughout: the
 * working folder, where the converters' logs are read, and the project, which receives the
 * results. One shared setup decides the working folder and the program paths, so it has to be set
 * before any path is asked for; until then the program folder serves. Conversions that return text
 * return an empty one for success.
 */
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
#include "vykainp/abaqus_deck.h"
#include "vykainp/skipped_keywords.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/user_interface.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// Holds the paths in force for the whole process. An empty field is a valid state and means the
// default place, so readers go through the functions below instead of using a field directly.
ExchangeSetup g_setup;

// Reads leading integers of a line; how many were read.
int leading_integers(const std::string& line, long* values, int wanted) {
    // Extraction stops at the first word that is no integer, so "12 Tetraeder" with two wanted
    // stores 12 and returns 1. Callers must compare the result with what they wanted before they
    // use the values.
    std::istringstream in(line);
    int n = 0;
    while (n < wanted && in >> values[n]) ++n;
    return n;
}

// What a failed copy of a converter's file shows.
std::string block_copy_problem(const BlockCopy& copy, const std::string& source, const std::string& target) {
    // Taken before anything else, because the string building below may allocate or call the
    // library and change errno. For the same reason callers pass the copy's result straight in,
    // with no other call between.
    const int error = errno;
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
        // The write was the copy's last step: errno still tells why (a full disk).
        return target + in_language(" kann nicht geschrieben werden", " cannot be written") + " (" +
            error_reason(error) + ")";
    }
    return "";
}

}  // namespace

// Replaces the whole setup, so fields left empty in the new one fall back to their defaults even
// if they were set before.
void set_exchange_setup(const ExchangeSetup& setup) { g_setup = setup; }
const ExchangeSetup& exchange_setup() { return g_setup; }

// Looked up anew at each call, so a change of setup takes effect at once for every path built with
// work_file.
std::string exchange_working_folder() {
    return g_setup.working_folder.empty() ? platform::program_folder() : g_setup.working_folder;
}

std::string work_file(const std::string& name) { return exchange_working_folder() + "/" + name; }

// Returns the path set for one of the six known names, or the name inside the program folder. A
// name outside the list, or one whose field is empty, takes the second way; existence is not
// checked here.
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

// Tries the path of the setup first and only then the add-on folder named in the environment file
// of the working folder. An empty result means no program, and only then is the reason filled in;
// on success it keeps what the caller had in it.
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

// Answers 1 when either the normal or the STL structure file is in the project, else 0. This is a
// yes/no number, unlike convert_group_pressures, where 0 means success.
int project_has_structure() {
    return platform::file_exists(project_file(file_name::structure)) ||
            platform::file_exists(project_file(file_name::stl_structure))
        ? 1
        : 0;
}

const std::vector<const char*> old_input_files = {file_name::structure, file_name::constraints,
                                                  file_name::solver_parameters, file_name::surface_loads};

// Clears both places so that an import that stops halfway cannot leave files of the previous model
// to be taken for its own. The material assignment is removed from the working folder only; the
// project's copy stays. Results are ignored, so the function gives no sign of a file that could
// not be deleted.
void delete_old_input_files() {
    for (const char* name : old_input_files) platform::delete_file(project_file(name));
    for (const char* name : {file_name::structure, file_name::constraints, file_name::solver_parameters,
                             file_name::surface_loads, file_name::material_assignment})
        platform::delete_file(work_file(name));
}

bool copy_into_project(const std::string& file) {
    // Only the file name is kept, so a file from any folder lands directly under the project's
    // naming and replaces one of the same name there.
    const std::string target = project_file(fs::path(file).filename().string());
    std::error_code error;
    // A file picked from the project itself is already in place; copying it onto itself is
    // avoided. The existence test comes first because equivalence needs a target to compare with,
    // and the error code keeps both calls from throwing.
    if (fs::exists(target, error) && fs::equivalent(file, target, error)) return true;
    return copied_or_said(platform::copy_file(file, target), file);
}

// Passes the outcome on as true or false and speaks to the user only when the source exists but
// the copy failed. Callers may therefore ignore the result without losing the message.
bool copied_or_said(const platform::CommandStatus& copied, const std::string& source) {
    if (copied.ok()) return true;
    // A source that cannot be read is the import's own failure, which it says.
    if (!platform::file_exists(source)) return false;
    // The import goes on; the user learns which copy is missing and why (a full disk).
    const std::string said = copied.text(is_german() ? platform::Language::german : platform::Language::english);
    user_interface().push_status_text(said.c_str());
    user_interface().show_message_box(MessageBoxKind::error, "", said.c_str());
    return false;
}

// Returns true when the log holds a "###" line, whose text then becomes the status text. Warnings
// come from the whole log, not just from the part before that line, so a failed run still delivers
// them.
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
                // The first marked line wins; leaving the loop here keeps later ones from
                // replacing it.
                failed = true;
                break;
            }
        }
        warnings = vykainp::import_warning_lines(content);
        // The copy has to come before the deletion: the project keeps the log for the user, while
        // the working folder is emptied of it so that the next check cannot read this run's log
        // again. A second call therefore finds nothing to read.
        platform::copy_file(log, project_file(file_name::vykainp_log));
        platform::delete_file(log);
    }
    // A deck that lost a load or a keyword was not taken whole.
    if (!failed)
        text = warnings.empty() ? in_language("VYKAINP ordnungsgemaess beendet!", "VYKAINP correctly finished!")
                                : in_language("VYKAINP mit Warnungen beendet!", "VYKAINP finished with warnings!");
    return failed;
}

namespace {

// Characters that continue a file name or path: a mention of the working copy must
// stand alone, not inside "myvyk.inp" or "vyk.inp.bak".
bool continues_name(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have for umlauts.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/' || c == '\\' ||
        c == '~';
}

// The line ends and blanks a console or log line carries at its ends.
std::string trimmed_line(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Only blanks are skipped at the front, so a leading tab stays. A line of nothing but blanks
    // comes back empty, which callers use to pass it over.
    const std::size_t start = line.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : line.substr(start);
}

// Compares in lower case, so "ERROR", "Error" and "error" all count, as does the word inside a
// longer one such as "errors".
bool speaks_of_error(const std::string& line) {
    std::string lower = line;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("error") != std::string::npos;
}

}  // namespace

// Replaces each free-standing mention of the working copy by the user's file. With "vyk.inp" and
// "/a/b.inp", the text "cannot open ./vyk.inp." matches at 14, is widened back to 12 and ends at
// 21; the full stop there is followed by nothing, so the result is "cannot open /a/b.inp.".
std::string with_chosen_file(const std::string& text, const std::string& working_name, const std::string& chosen) {
    // Answers false past the end of the text, so a mention that closes the text counts as ended
    // without a separate bounds check.
    const auto name_at = [&text](std::size_t i) { return i < text.size() && continues_name(text[i]); };
    std::string named;
    std::size_t start = 0;
    // The test for an empty name comes before the search result is used, since an empty string is
    // found at every position. The search moves on by one character only, so a rejected hit cannot
    // hide a later one that overlaps it.
    for (std::size_t at = text.find(working_name); !working_name.empty() && at != std::string::npos;
         at = text.find(working_name, at + 1)) {
        std::size_t from = at;
        const std::size_t end = at + working_name.size();
        // "./vyk.inp" and ".\vyk.inp" are the working copy too.
        if (from >= 2 && text[from - 2] == '.' && (text[from - 1] == '/' || text[from - 1] == '\\')) from -= 2;
        // A full stop that ends the sentence ends the name.
        const bool ends = !name_at(end) || (text[end] == '.' && !name_at(end + 1));
        // Rejects a hit that reaches into text already replaced, or that is part of a longer name.
        // In "../vyk.inp" the start is widened to 1, but the dot at 0 still continues the name, so
        // a file in the parent folder is left alone.
        if (from < start || (from > 0 && name_at(from - 1)) || !ends) continue;
        named += text.substr(start, from - start) + chosen;
        start = end;
    }
    // Adds what follows the last replacement; without any replacement start is still 0 and the
    // whole text comes back unchanged.
    named += text.substr(start);
    return named;
}

// Makes sure a message tells which file it is about: "no nodes" for "/a/b.inp" becomes "/a/b.inp:
// no nodes". A text that already holds the full path or just "b.inp" gets no prefix, so the file
// is not named twice.
std::string naming_chosen_file(const std::string& text, const std::string& working_name, const std::string& chosen) {
    const std::string named = with_chosen_file(text, working_name, chosen);
    const std::string base = fs::path(chosen).filename().string();
    if (chosen.empty() || contains(named, chosen) || (!base.empty() && contains(named, base))) return named;
    return chosen + ": " + named;
}

namespace {

// The numbers of a keyword's first data line.
std::vector<double> first_line_numbers(const vykainp::AbaqusDeck& deck, const vykainp::Keyword& keyword) {
    std::vector<double> numbers;
    vykainp::DataLines lines(deck, keyword);
    std::string_view line;
    std::size_t offset = 0;
    // A keyword without data lines gives an empty list, which the caller treats like a line with
    // too few numbers.
    if (!lines.next(line, offset)) return numbers;
    std::vector<std::string_view> fields;
    vykainp::split_fields(line, fields);
    for (std::string_view field : fields) {
        double value = 0;
        // Stops instead of skipping, so that a number's place in the list is also its place on the
        // line; a skipped field would move the later ones forward.
        if (!vykainp::parse_real(field, value)) break;
        numbers.push_back(value);
    }
    return numbers;
}

}  // namespace

// Walks the keywords in deck order and pairs each material with its first usable isotropic
// "*Elastic". A material without one is left out of the result, and a deck that cannot be loaded
// gives an empty list, the same as a deck without materials.
std::vector<DeckMaterial> abaqus_deck_materials(const std::string& deck_path) {
    std::vector<DeckMaterial> materials;
    vykainp::AbaqusDeck deck;
    if (!deck.load(deck_path)) return materials;
    // The name of the latest "*Material" and whether its "*Elastic" has been read.
    std::string name;
    bool taken = false;
    for (const vykainp::Keyword& keyword : deck.keywords()) {
        if (keyword.is("Material")) {
            const std::string_view* given = keyword.option("name");
            std::string_view text = given ? vykainp::trim(*given) : std::string_view();
            // Quotes are dropped only as a pair around the name, so "Steel" in quotes and Steel
            // without them give the same name. The size test keeps a single quote character from
            // counting as both ends.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
            name = std::string(text);
            // Opens the next material for its own values; without this only the first material of
            // the deck would be listed.
            taken = false;
        } else if (keyword.is("Elastic") && !taken) {
            const std::string_view* type = keyword.option("type");
            // No type at all counts as isotropic, the keyword's default. Other types are passed
            // over without setting the flag, so a later isotropic block of the same material is
            // still taken.
            if (type && !vykainp::equal_ignoring_case(*type, "ISOTROPIC") &&
                !vykainp::equal_ignoring_case(*type, "ISO"))
                continue;
            const std::vector<double> values = first_line_numbers(deck, keyword);
            if (values.size() < 2) continue;
            taken = true;
            // The first two numbers of an isotropic line are Young's modulus and Poisson's ratio.
            // Further lines, such as those for other temperatures, are not read.
            materials.push_back({name, values[0], values[1]});
        }
    }
    return materials;
}

std::vector<std::string> converter_warning_lines(const std::string& text) {
    return vykainp::import_warning_lines(text);
}

// Picks the bilingual lines "german / english" whose English half holds one of the marks and
// returns them in the wanted language. The marks are matched with case, and lines without " / "
// are passed over even if they hold a mark.
std::vector<std::string> vykg_log_warnings(const std::string& log_text, bool german) {
    // What marks a line to be shown, in its English half.
    static const char* const marks[] = {"unknown card",   "fault:",      "not selected",
                                        "only the first", "passed over", "no case control"};
    // Lines whose German half is only the head of the English one: the rest after the
    // English head holds the names and counts of both.
    static const std::pair<const char*, const char*> heads[] = {{"Unbekannte Karte", "unknown card"},
                                                                {"Fehler", "fault"}};
    std::vector<std::string> warnings;
    for (const std::string& raw : lines_with_breaks(log_text)) {
        const std::string line = trimmed_line(raw);
        const std::size_t split = line.find(" / ");
        if (split == std::string::npos) continue;
        const std::string de = line.substr(0, split);
        std::string en = line.substr(split + 3);
        bool marked = false;
        for (const char* mark : marks) marked = marked || en.find(mark) != std::string::npos;
        if (!marked) continue;
        // A count may stand in the German half only: "12 nicht gewaehlt / not selected" gives the
        // count "12", and the English text becomes "12 not selected". An English half that already
        // begins with the same digits is left as it is.
        const std::string count = de.substr(0, de.find_first_not_of("0123456789"));
        if (!count.empty() && en.compare(0, count.size(), count) != 0) en = count + " " + en;
        std::string shown = german ? de : en;
        // Applies only when the German half is exactly the head: "Unbekannte Karte / unknown card
        // XY" is shown in German as "Unbekannte Karte XY". A German half with words of its own is
        // kept whole.
        for (const auto& [head_de, head_en] : heads)
            if (german && de == head_de && en.compare(0, std::strlen(head_en), head_en) == 0)
                shown = de + en.substr(std::strlen(head_en));
        warnings.push_back(shown);
    }
    return warnings;
}

namespace {

// One bilingual line of vykg, "german / english", in one language. A half may leave
// to the other what both share: the file a line begins with ("vykg.nas nicht lesbar /
// cannot be read"), or the reason after a colon ("nicht schreibbar / cannot be
// written: ..."); each language gets it back.
std::string in_one_language(const std::string& line, bool german) {
    // Only the first " / " divides the line, with a blank on each side, so a slash inside a path
    // does not split it. A line without the divider is taken to be the same in both languages.
    const std::size_t split = line.find(" / ");
    if (split == std::string::npos) return line;
    std::string de = line.substr(0, split);
    std::string en = line.substr(split + 3);
    // The first German word counts as a shared file name only if it holds a dot and no colon, and
    // the English half does not mention it already.
    const std::string subject = de.substr(0, de.find(' '));
    if (subject.find('.') != std::string::npos && subject.find(':') == std::string::npos &&
        en.find(subject) == std::string::npos)
        en = subject + " " + en;
    const std::size_t colon = en.find(": ");
    // The English reason is appended only when the German half has no colon, since a colon there
    // means that it brings its own.
    if (colon != std::string::npos && de.find(':') == std::string::npos) de += en.substr(colon);
    return german ? de : en;
}

}  // namespace

// Returns the first "###" line of the log in one language, joined with the next line when that
// belongs to it, or an empty text when nothing was refused. Each line is put into one language
// before joining: joined first, the pair would be split at the first " / " only and mix both
// languages.
std::string vykg_log_refusal(const std::string& log_text, bool german) {
    const std::vector<std::string> lines = lines_with_breaks(log_text);
    const auto without_marks = [](const std::string& raw) {
        std::string kept;
        for (char c : raw)
            if (c != '#') kept += c;
        // Every "#" goes, not just the leading marks; the trim afterwards removes the blanks that
        // stood between the marks and the words.
        return trimmed_line(kept);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("###") == std::string::npos) continue;
        std::string said = in_one_language(without_marks(lines[i]), german);
        // A line that names a place (a card, a node) before a colon is followed by
        // what became of the file.
        if (lines[i].find(':') != std::string::npos && i + 1 < lines.size() &&
            lines[i + 1].find("###") != std::string::npos)
            said += "; " + in_one_language(without_marks(lines[i + 1]), german);
        return said;
    }
    return "";
}

// Collects the lines that speak of an error, leaving out those the warning filter claims. If no
// line does, the last remaining one stands in: "reading" then "stopped" gives "stopped". The list
// is empty only when the console held nothing but blank lines and warnings.
std::vector<std::string> vykans_refusal_lines(const std::string& console_text) {
    std::vector<std::string> errors;
    std::string last;
    for (const std::string& raw : lines_with_breaks(console_text)) {
        const std::string line = trimmed_line(raw);
        if (line.empty() || !converter_warning_lines(line).empty()) continue;
        last = line;
        if (speaks_of_error(line)) errors.push_back(line);
    }
    if (errors.empty() && !last.empty()) errors.push_back(last);
    return errors;
}

const char* vykg_log_word(int kind, bool cosmos, bool german) {
    // The row is the element kind from 0 to 4 and the column the language, German first. Rows must
    // keep this order, because the kind is used directly as the index.
    static const char* const words[5][2] = {{"Tetraeder", "tetrahed."},
                                            {"Scheiben", "plane stress"},
                                            {"Platten", "plate"},
                                            {"Torus", "torus"},
                                            {"Schalen", "shell"}};
    if (kind < 0 || kind > 4) return "";
    if (kind == 4 && cosmos) return german ? "Elemente erledigt" : "elements done";
    return words[kind][german ? 0 : 1];
}

// Returns 0 when the log reports at least one element of the kind and 1 when it reports none or
// cannot be read. The counts are summed from the numbers that begin the matching lines: "12
// Tetraeder entdeckt" adds 12.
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
        // An unknown kind gives empty words, and an empty word would be found in every line, hence
        // the tests before each comparison.
        const bool named = (!german.empty() && contains(line, german)) ||
            (!english.empty() && contains(line, english)) ||
            (solids && (contains(line, "Hexaeder") || contains(line, "hexahedra")));
        const bool split = solids &&
            ((contains(line, "Keile") && contains(line, "geteilt")) ||
             (contains(line, "wedges") && contains(line, "split into")));
        // A line on split wedges counts by itself, while one that names elements must also say
        // that they were detected. Either way a line is added once, even if it matches in both
        // languages.
        if (!split && (!named || !(contains(line, "entdeckt") || contains(line, "detected")))) continue;
        long count = 0;
        if (leading_integers(line, &count, 1) == 1 && count > 0) sum += count;
    }
    return sum > 0 ? 0 : 1;
}

// Gives the first "###" line without its marks. The flag tells apart the two reasons for an empty
// text: a log that is missing and a log that holds no such line.
std::string converter_log_error(const std::string& log_path, bool& found) {
    std::string content;
    found = read_whole_file(log_path, content);
    if (!found) return "";
    const std::vector<std::string> lines = lines_with_breaks(content);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("###") == std::string::npos) continue;
        std::string joined = lines[i];
        // A colon announces that the next line belongs to the message, whether or not that line is
        // marked. Lines keep their breaks, so the break between the two stays in the text; only
        // those at the end are removed below.
        if (joined.find(':') != std::string::npos && i + 1 < lines.size()) joined += lines[i + 1];
        // The limit applies before the marks are taken out, so the text shown can be shorter than
        // 255 characters.
        if (joined.size() > 255) joined.resize(255);
        std::string shown;
        for (char c : joined)
            if (c != '#') shown += c;
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
        return shown;
    }
    return "";
}

// Explains a run already known to have failed, from the most to the least telling: the log's own
// error line, then the missing log, then the missing output. The output file is not looked for
// here, so the last text is right only if the caller has found it absent.
std::string converter_failure_text(const std::string& program, const std::string& log_name,
                                   const std::string& output_name) {
    bool found = false;
    const std::string line = converter_log_error(work_file(log_name), found);
    if (!line.empty()) return line;
    if (!found) return program + in_language(" hat kein ", " wrote no ") + log_name + in_language(" geschrieben", "");
    return program + in_language(" hat kein ", " wrote no ") + output_name + in_language(" geschrieben", "");
}

// Turns the pressures kept in the structure's material sets into the project's surface loads, as
// one load case. Returns 0 on success and 1 when the structure cannot be read or a file cannot be
// written.
int convert_group_pressures() {
    const ReadResult<StructureFile> structure = read_structure_file(project_file(file_name::structure));
    if (!structure) return 1;
    const StructureFile& s = *structure;
    // Maps an element's number to its position in the arrays, as numbers may have gaps or stand in
    // any order.
    std::unordered_map<std::int32_t, std::size_t> index;
    long largest_number = 0, smallest_number = 0;
    for (std::size_t i = 0; i < s.element_total(); ++i) {
        index[s.element_number[i]] = i;
        largest_number = std::max<long>(largest_number, s.element_number[i]);
        // The first element sets the minimum, because the starting 0 would otherwise stay the
        // smallest number.
        smallest_number = i == 0 ? s.element_number[i] : std::min<long>(smallest_number, s.element_number[i]);
    }
    // The first element's type stands for the whole model: vykg writes one kind.
    const int type = s.element_total() ? s.element_type[0] : 0;
    const bool pressed = type == element_type::plate6 || type == element_type::plate16 ||
        type == element_type::plate8 || type == element_type::shell8 || type == element_type::shell6;
    const std::size_t node_count = static_cast<std::size_t>(surface_row_layout(type).node_count);
    SurfaceLoads loads;
    // The case is there before any pressure is found, so a model without pressed elements still
    // gets a file with one empty load case.
    loads.blocks.push_back({1, "case_1", {}});
    for (const MaterialSetLine& set : s.material_sets) {
        if (!pressed || set.fields < 7) continue;
        // Only the numbers the elements span are looked up: a set may name the whole
        // range of an int, four billion numbers.
        const long last = std::min<long>(set.last_element, largest_number);
        // For elements numbered 5 to 40, a set from 1 to 2000000000 is cut down to 36 lookups, and
        // gaps are passed over. Sets that overlap give the shared element one row each.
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
    // The largest number is used and not the total, since rows name elements by number: with
    // elements 1, 2 and 10 the total is 3, but a row may name 10.
    model.element_count = largest_number;
    model.node_count = static_cast<long>(s.node_total());
    model.element_type = [type](long) { return type; };
    // A file that cannot be written (a full disk) keeps its old content and is said.
    const std::string surface_loads = project_file(file_name::surface_loads);
    if (!write_surface_loads(surface_loads, loads, model, SurfaceLoadsLayout::group_pressures)) {
        show_write_failure(surface_loads, errno);
        return 1;
    }
    const std::string constraints = project_file(file_name::constraints);
    // Constraints already in the project are kept. Only when there are none is an empty case
    // written, with the same number and name as the load case above. A failure here comes after
    // the surface loads have been replaced.
    if (!platform::file_exists(constraints) &&
        !write_constraints(constraints, Constraints{{empty_load_case(1, "case_1")}})) {
        show_write_failure(constraints, errno);
        return 1;
    }
    return 0;
}

std::string shorten_mapped_mesher_input(const std::string& source, const std::string& target) {
    return block_copy_problem(copy_mapped_mesher_structure(source, target), source, target);
}

// Copies a file holding one unnamed case into the layout of load cases, giving the case a name in
// the language of the user interface. That name becomes part of the file and does not follow a
// later change of language.
std::string convert_single_case_file(const std::string& source, const std::string& target, bool surface_loads) {
    const SingleCaseKind kind = surface_loads ? SingleCaseKind::surface_loads : SingleCaseKind::constraints;
    const char* name = is_german() ? "Lastfall_1" : "Loadcase_1";
    return block_copy_problem(copy_single_case_as_load_case(source, target, kind, name), source, target);
}

namespace {

// A first line that names a load case after its count ("3 1 0 0 0 0 Lastfall_1",
// "2 1 Lastfall_1") opens a file of load cases; a bare count opens a single case.
bool opens_load_cases(const std::string& text) {
    const std::string first = text.substr(0, text.find('\n'));
    const std::vector<std::string> words = split_words(first);
    int count = 0, load_case = 0;
    // Two leading integers decide, and the name itself is not looked at: "12" alone is a single
    // case, "2 1 Lastfall_1" is not. An empty first line has no words and counts as a single case.
    return words.size() >= 2 && parse_int32(words[0], count) && parse_int32(words[1], load_case);
}

// The line of the file (from 1) that holds line k (from 0) of block b.
long file_line(const Constraints& c, std::size_t b, std::size_t k) {
    long line = 1;
    for (std::size_t i = 0; i < b; ++i) line += 1 + static_cast<long>(c.blocks[i].lines.size());
    return line + 1 + static_cast<long>(k);
}

// Why the constraints of `target` (a copy of `source`) do not fit `structure`: a node
// it does not hold, or a degree of freedom its node does not carry; "" when they fit.
std::string constraints_misfit(const std::string& source, const std::string& target, const StructureFile& structure,
                               long& cases) {
    const ReadResult<Constraints> read = read_constraints(target);
    if (!read) {
        FormatError error = read.error();
        // The copy was read, but the message names the file the user chose, as the copy is unknown
        // to the user.
        error.file = source;
        return error.text();
    }
    cases = static_cast<long>(read->blocks.size());
    const long nodes = static_cast<long>(structure.node_total());
    for (std::size_t b = 0; b < read->blocks.size(); ++b) {
        for (std::size_t k = 0; k < read->blocks[b].lines.size(); ++k) {
            const ConstraintLine& l = read->blocks[b].lines[k];
            const std::string where =
                source + in_language(", Zeile ", ", line ") + std::to_string(file_line(*read, b, k));
            if (l.node > nodes)
                return where + in_language(": Knoten ", ": node ") + std::to_string(l.node) +
                    in_language(" gibt es in der Struktur nicht (", " is not in the structure (") +
                    std::to_string(nodes) + in_language(" Knoten)", " nodes)");
            // Nodes count from 1 and the array from 0. The check against the node count has to
            // stay ahead of this line, or a node beyond the structure would read past the array.
            const int dofs = structure.node_dofs[static_cast<std::size_t>(l.node - 1)];
            if (l.dof > dofs)
                return where + in_language(": Knoten ", ": node ") + std::to_string(l.node) +
                    in_language(" hat keinen Freiheitsgrad ", " has no degree of freedom ") + std::to_string(l.dof) +
                    " (" + std::to_string(dofs) + ")";
        }
    }
    return "";
}

// The same for surface loads: each row's element and nodes must be the structure's.
std::string surface_loads_misfit(const std::string& source, const std::string& target, const StructureFile& structure,
                                 long& cases) {
    SurfaceLoadModel model;
    model.element_count = static_cast<long>(structure.element_total());
    model.node_count = static_cast<long>(structure.node_total());
    // Both lookups use the element number less one as the position, so here elements are taken as
    // numbered from 1 without gaps, unlike in convert_group_pressures. They refer to the structure
    // and hand out pointers into it, so it must outlive the model.
    model.element_type = [&](long e) { return structure.element_type[static_cast<std::size_t>(e - 1)]; };
    model.element_nodes = [&](long e) {
        return &structure
                    .connectivity[static_cast<std::size_t>(structure.element_start[static_cast<std::size_t>(e - 1)])];
    };
    const ReadResult<SurfaceLoads> read = read_surface_loads(target, model);
    if (!read) {
        FormatError error = read.error();
        error.file = source;
        return error.text();
    }
    cases = static_cast<long>(read->blocks.size());
    return "";
}

}  // namespace

// Brings a load or constraint file into the project's layout at the target, then checks the
// written copy against the structure, or on its own if the pointer is null. An empty problem means
// success and must be judged first: when the check cannot read the copy, the number of cases may
// still stand at 1.
LoadCaseImport import_load_case_file(const std::string& source, const std::string& target, bool surface_loads,
                                     const StructureFile* structure) {
    LoadCaseImport result;
    std::string text;
    if (!read_whole_file(source, text)) {
        result.problem = source + in_language(" kann nicht gelesen werden", " cannot be read");
        return result;
    }
    if (opens_load_cases(text)) {
        // The project's own layout: every load case as it stands, names and all.
        if (!text.empty() && text.back() != '\n') text += '\n';
        if (!write_file_atomically(target, text)) {
            result.problem = target + in_language(" kann nicht geschrieben werden", " cannot be written") + " (" +
                error_reason(errno) + ")";
            return result;
        }
    } else {
        result.problem = convert_single_case_file(source, target, surface_loads);
        if (!result.problem.empty()) return result;
    }
    result.cases = 1;
    if (structure) {
        result.problem = surface_loads ? surface_loads_misfit(source, target, *structure, result.cases)
                                       : constraints_misfit(source, target, *structure, result.cases);
    } else if (surface_loads) {
        // Without the structure the rows cannot be read; the headers can.
        result.cases = 0;
        const std::vector<std::string> lines = lines_with_breaks(text);
        // Steps from header to header: "2 1 Lastfall_1" counts one case and moves on 3 lines, past
        // its two rows. Lines that do not begin with an integer are skipped one at a time.
        for (std::size_t i = 0; i < lines.size();) {
            long count = 0;
            if (leading_integers(lines[i], &count, 1) != 1) {
                ++i;
                continue;
            }
            ++result.cases;
            // A negative count is taken as 0 so that the index always moves forward; with -1 the
            // sum would be 0 and the loop would never end.
            i += 1 + static_cast<std::size_t>(std::max(count, 0L));
        }
    } else {
        // No structure to hold the nodes against: the file must still read.
        const ReadResult<Constraints> read = read_constraints(target);
        if (read) {
            result.cases = static_cast<long>(read->blocks.size());
        } else {
            FormatError error = read.error();
            error.file = source;
            result.problem = error.text();
        }
    }
    // The target was written before the check, so a refused file has to be removed again or later
    // steps would use it. What stood at the target before the import is not brought back.
    if (!result.problem.empty()) platform::delete_file(target);
    return result;
}

// Reads the solver parameters and returns an empty text on success. The caller's parameters are
// assigned only then, so a refused file leaves them as they were.
std::string read_solver_parameter_line(const std::string& source, SolverParameters& parameters) {
    const ReadResult<SolverParameters> read = read_solver_parameters(source);
    if (!read && read.error().line == 0) return source + in_language(" kann nicht gelesen werden", " cannot be read");
    if (!read)
        return source + in_language(": erste Zeile ungueltig (", ": first line refused (") + read.error().message + ")";
    parameters = *read;
    return "";
}
