/*
 * Moves option values between entry texts, the settings files and the running globals. A save runs
 * through one chain: a message function returns "" for a text that passes, refuse() stores and
 * shows any other result and yields 1, and write_flag() puts a value into the environment file.
 * The General page tests and writes field by field, so what came before a refusal stays saved; the
 * limits and the paths are all tested before their first write. The reason for a failed write
 * travels in errno, which must be read before another call can change it. The management file is
 * touched only while a project is open.
 */
#include "vykorvane/model/options_settings.h"

#include "formats/display_settings.h"
#include "formats/element_types.h"
#include "formats/environment_file.h"
#include "formats/project_file_names.h"
#include "formats/structure_file.h"
#include "formats/text_lines.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/management_keys.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr const char* environment_name = file_name::environment;

std::string quoted(const std::string& field) { return "\"" + field + "\""; }

// The management file belongs to the open project; without one nothing is written
// there (a "vykmanage.txt" of the working directory is a solver's working copy).
bool project_is_open() { return g_project_open == flag_on && !g_project_dir.empty(); }

// The General page's own messages: the English integer message reads "integer".
std::string general_entry_message(const std::string& text, const char* german_field, const char* english_field) {
    // One comparison of the first character shuts out zero, signs, leading blanks and leading
    // zeros: "0", "-4", " 8" and "08" all get the number message. The empty test stands first so
    // that text[0] is a real character.
    if (text.empty() || text.size() > max_entry_text || text[0] < '1' || text[0] > '9')
        return is_german() ? "Bitte Zahl bei " + quoted(german_field) + " angeben"
                           : "Please insert number at " + quoted(english_field);
    // Reached only with a leading digit from 1 to 9, so "2.5" and "1,000" get the integer message,
    // while ".5" has already been turned away as no number.
    if (text.find_first_of(",.") != std::string::npos)
        return is_german() ? "Bitte Ganzzahl bei " + quoted(german_field) + " angeben"
                           : "Please insert integer at " + quoted(english_field);
    return std::string();
}

// Returns 1 so that a caller can end with "return refuse(...)". The status bar gets the text from
// `message`, because `text` has been moved from by then.
int refuse(std::string& message, std::string text) {
    message = std::move(text);
    user_interface().push_status_text(message.c_str());
    return 1;
}

// A settings file that is there but could not be replaced (a full disk; the old one
// stays) is named with the reason; a missing one with the short text.
std::string not_written_message(const char* file, int error) {
    // The error number comes in as a value because the existence test makes its own system calls,
    // which may change errno.
    return platform::file_exists(file) ? write_failure_text(file, error) : cannot_write_message(file);
}

// Writes one line of the environment file; a line that cannot be written refuses.
bool write_flag(const char* first, const char* second, const std::string& value, std::string& message) {
    // Turns the service's 0 for success into true, so callers read "if (!write_flag(...)) return
    // 1". On success `message` is left as it was.
    const int written = write_environment_flag(first, second, value);
    if (written == 0) return true;
    // errno tells why the new file could not be written (a full disk).
    refuse(message, not_written_message(environment_name, errno));
    return false;
}

// A speed factor as the file has always held it: the shortest general form ("%lg").
std::string general_form(double value) {
    // "%g" keeps six significant digits and drops trailing zeros: 1.0 becomes "1" and 0.5 stays
    // "0.5". Even with sign and exponent the text is far shorter than the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// `missing` stands for a flag that could not be read. A flag that is there but does not begin with
// a number gives 0 from atoi, whatever `missing` is.
int int_flag(const char* key, int missing) {
    std::string value;
    if (read_environment_flag("FLAG", key, value) != 0) return missing;
    return std::atoi(value.c_str());
}

// A path that the environment file can keep: one line of at most 255 characters.
std::string path_message(const std::string& path, const char* german_field, const char* english_field) {
    // A line break inside the value would split it over two lines of the file, and the rest would
    // be lost on reading. An empty path passes; save_paths_options writes no line for it.
    if (path.size() > max_entry_text || path.find_first_of("\r\n") != std::string::npos)
        return is_german() ? "Pfad zu lang oder ungueltig bei " + quoted(german_field)
                           : "Path too long or invalid at " + quoted(english_field);
    return std::string();
}

// Counts what a structure file needs without keeping the model: the header's counts
// and, per element, its nodes and the solver's integration points; the faces of its
// solids met once are the outer faces.
class MinimumValueSink : public StructureSink {
public:
    // Nodes and elements are taken from the header as stated there, not counted line by line; the
    // element callback adds up what the header does not tell.
    bool on_header(const StructureHeader& header, int, std::optional<std::int32_t>) override {
        nodes = header.node_count;
        elements = header.element_count;
        return true;
    }
    bool on_node(std::int32_t, std::int32_t, std::int32_t, double, double, double) override { return true; }
    bool on_element(std::int32_t, std::int32_t, std::int32_t type, const std::int32_t* element_nodes,
                    int count) override {
        // Both sums depend on the element type alone: ten elements of a type with 8 nodes add 80
        // connectivity entries, whatever the node numbers are.
        connectivity += element_node_count(type);
        gauss_points += most_solver_gauss_points(type);
        const SurfaceDrawing& drawing = element_type_facts(type).surface_drawing;
        // A key has room for four nodes, so no more corners than that are used. The same number is
        // the stride through the flat corner table: with 4 corners, face f = 2 starts at entry 8.
        const std::size_t corners = std::min<std::size_t>(static_cast<std::size_t>(drawing.face_corners), 4);
        for (int f = 0; f < drawing.face_count; ++f) {
            // Starting from zeros gives a three-cornered face a fixed fourth place, for example 5,
            // 9, 12, 0, so that two such faces compare equal.
            FaceKey key{};
            for (std::size_t k = 0; k < corners; ++k) {
                const int corner = drawing.corners[static_cast<std::size_t>(f) * corners + k];
                // The table numbers corners from 1, hence the minus 1. A corner outside the
                // element's node list becomes 0 instead of reading past the end of that list.
                key[k] = corner >= 1 && corner <= count ? element_nodes[corner - 1] : 0;
            }
            // Neighbouring elements list a shared face in different orders; sorted, 7-3-9-4 and
            // 4-9-3-7 both become 3-4-7-9. The unused places stay behind the sorted part.
            std::sort(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(corners));
            // A face met a second time lies inside: what stays is met once.
            const auto [at, added] = single_faces_.insert(key);
            // When the face is already held, insert returns the place of the old entry, and that
            // is removed. Two six-faced solids that share one face bring 12 faces and leave 10.
            if (!added) single_faces_.erase(at);
        }
        return true;
    }
    // Nothing behind the elements counts.
    bool on_elements_end() override { return false; }
    bool on_material_set(std::int32_t, const MaterialSetLine&) override { return false; }

    // Right only after the last element has come in: until then a face whose neighbour is still to
    // come counts as an outer one.
    long long outer_faces() const { return static_cast<long long>(single_faces_.size()); }

    long long nodes = 0, elements = 0, connectivity = 0, gauss_points = 0;

private:
    using FaceKey = std::array<std::int32_t, 4>;
    struct FaceHash {
        std::size_t operator()(const FaceKey& key) const {
            std::size_t h = 0;
            // The result depends on the order of the nodes, which is fine because keys are sorted
            // before they reach the set. The step through the unsigned 32-bit type keeps a
            // negative number from filling the upper half of the hash with ones.
            for (std::int32_t n : key) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<std::uint32_t>(n));
            return h;
        }
    };
    std::unordered_set<FaceKey, FaceHash> single_faces_;
};

}  // namespace

// --- entries ---

std::string number_entry_message(const std::string& text, const std::string& field) {
    // The same tests in the same order as in general_entry_message, but one field text serves both
    // languages; save_dimension_limits passes the limit's key here.
    if (text.empty() || text.size() > max_entry_text || text[0] < '1' || text[0] > '9')
        return is_german() ? "Bitte Zahl bei " + quoted(field) + " angeben"
                           : "Please insert number at " + quoted(field);
    if (text.find_first_of(",.") != std::string::npos)
        return is_german() ? "Bitte Ganzzahl bei " + quoted(field) + " angeben"
                           : "Please insert integar at " + quoted(field);
    return std::string();
}

int check_number_entry(const std::string& text, const std::string& field) {
    const std::string message = number_entry_message(text, field);
    if (message.empty()) return 0;
    user_interface().push_status_text(message.c_str());
    return 1;
}

bool entry_number(const std::string& text, std::int32_t& value) {
    // strtoll sets errno when a number overflows and does not clear it on success, so an ERANGE
    // left by an earlier call would refuse a good number.
    errno = 0;
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    // 3000000000 fits long long and is caught by the comparison with INT32_MAX; a number too large
    // even for long long is caught by ERANGE. `value` is then untouched. A text without digits
    // would give 0 and true, so texts are tested with number_entry_message first.
    if (errno == ERANGE || number > INT32_MAX || number < INT32_MIN) return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

std::string cannot_write_message(const std::string& file) {
    return is_german() ? "Kann " + file + " nicht schreiben" : "Cannot write " + file;
}

// --- General page ---

GeneralOptions read_general_options() {
    GeneralOptions options;
    // The language the program runs in, which "vyk.dyn" chose: a FLAG LANG line that
    // says otherwise (an environment file written by hand or by an older installation)
    // must not turn the language round on an OK with nothing changed.
    options.language = g_language == language_german ? language_german : language_english;
    // The default goes in before the read because the result of the read is not looked at: with no
    // CPU line "1" remains. The memory entry below works the same way.
    options.cpus = "1";
    read_environment_flag("FLAG", "CPU ", options.cpus);
    options.ooc_memory = "1000";
    read_environment_flag("FLAG", "OOC_MEM ", options.ooc_memory);
    return options;
}

int save_general_options(const GeneralOptions& options, std::string& message) {
    const UserInterface& ui = user_interface();
    // Every text built from here on, the notice included, is in the new language.
    g_language = options.language == language_german ? language_german : language_english;
    // The number comes from g_language, so anything other than the German value in `options` has
    // already become English. The language is saved before the entries are tested: a refused
    // processor count below does not take it back.
    if (!write_flag("FLAG", "LANG ", std::to_string(g_language), message)) return 1;
    if (write_language_setting() != 0) return refuse(message, not_written_message(file_name::dimensions, errno));
    ui.push_status_text(in_language("Sprache: Deutsch", "Language: English"));

    // The text is tested before either file sees it, and it is stored as typed, not converted to a
    // number.
    std::string refused = general_entry_message(options.cpus, "Anzahl CPUs", "Number of CPUs");
    if (!refused.empty()) return refuse(message, refused);
    // A result of 2 brings the notice in the status bar; any other result passes silently, and the
    // CPU line of the environment file is written in either case.
    if (project_is_open() && set_manage_value("ICORE ", options.cpus) == 2)
        ui.push_status_text(in_language("Anzahl CPUs uebernommen", "Number of CPUs applied"));
    if (!write_flag("FLAG", "CPU ", options.cpus, message)) return 1;

    // By now the processor count is already saved, so a refusal here concerns the memory value
    // alone.
    refused = general_entry_message(options.ooc_memory, "Out-of-core-Speicher", "Out-of-core Memory");
    if (!refused.empty()) return refuse(message, refused);
    if (project_is_open()) set_manage_value("DUMPMAX ", options.ooc_memory);
    if (!write_flag("FLAG", "OOC_MEM ", options.ooc_memory, message)) return 1;
    return 0;
}

// --- Dimension limits pages ---

const LimitEntry* limit_entries() {
// Key text and member pointer come from the same word, so they cannot drift apart: MAXK gives
// "MAXK" and &DimensionLimits::MAXK. A new row also needs a higher limit_entry_count, and callers
// must supply their texts in the order of these rows.
#define VYK_LIMIT(key, page, german, english, editable) \
    { #key, &DimensionLimits::key, page, german, english, editable }
    static const LimitEntry entries[limit_entry_count] = {
        VYK_LIMIT(MAXK, 1, "Knotenanzahl (MAXK):", "Number of nodes (MAXK):", true),
        VYK_LIMIT(MAXE, 1, "Elementanzahl (MAXE):", "Number of elements (MAXE):", true),
        VYK_LIMIT(MAXKOI, 1, "Koinzidenz (MAXKOI):", "Coincidence (MAXKOI):", true),
        VYK_LIMIT(MAXSTRUGEOELE, 1, "Erstellen (MAXSTRUGEOELE):", "Creation (MAXSTRUGEOELE):", true),
        VYK_LIMIT(MAXMMREG, 1, "Mapped Mesher (MAXMMREG):", "Mapped mesher (MAXMMREG):", true),
        VYK_LIMIT(MAXSTLK, 1, "Geometrieimport (MAXSTLK):", "Geometry import (MAXSTLK):", true),
        VYK_LIMIT(MAXOTE, 1, "Oberflaechenflaechen (MAXOTE):", "Faces of faces of elements (MAXOTE):", true),
        VYK_LIMIT(MAXPRT, 1, "Koerperanzahl (MAXPRT):", "Number of bodies (MAXPRT):", false),
        VYK_LIMIT(MAXLASTF, 2, "Lastfaelle (MAXLASTF):", "Number of loadcase (MAXLASTF):", false),
        VYK_LIMIT(MAXMAT, 1, "Materialien (MAXMAT):", "Number of materials (MAXMAT):", true),
        VYK_LIMIT(MAXNEG, 1, "Materialgesetze (MAXNEG):", "Number of material laws (MAXNEG):", true),
        VYK_LIMIT(MAXXEPTHE, 1, "Temperaturpaare (MAXXEPTHE):", "Pairs of temperature (MAXXEPTHE):", false),
        VYK_LIMIT(MAXXEPMAT, 1, "Materialpaare (nl) (MAXXEPMAT):", "Pairs of material(nl) MAXXEPMAT):", false),
        VYK_LIMIT(MAXMAPAR, 1, "Materialmodel (nl) (MAXMAPAR):", "Material model (nl) (MAXMAPAR):", false),
        VYK_LIMIT(MAXGP, 2, "Gausspunkte (MAXGP):", "Number of Gauss points (MAXGP):", true),
        VYK_LIMIT(MAXSTAT, 2, "Histogrammunterteilung (MAXSTAT):", "Parts of histogram (MAXSTAT):", true),
        VYK_LIMIT(MAXFREQ, 2, "Frequenzanzahl (MAXFREQ):", "Number of frequencies (MAXFREQ):", false),
        VYK_LIMIT(MAXNFG, 2, "Freiheitsgrade (MAXNFG):", "Degrees of freedom (MAXNFG):", true),
        VYK_LIMIT(MAXRBD, 2, "Randbedingungen (MAXRBD):", "Number of constraints (MAXRBD):", true),
        VYK_LIMIT(MAXPR, 2, "Drucklasten (MAXPR):", "Number of pressure loads(MAXPR):", true),
    };
#undef VYK_LIMIT
    return entries;
}

int save_dimension_limits(const std::string (&texts)[limit_entry_count], std::string& message) {
    DimensionLimits limits;
    const LimitEntry* entries = limit_entries();
    // `editable` plays no part here: the text of a locked entry such as MAXPRT is tested and
    // written too, so the caller must fill all twenty texts.
    for (int i = 0; i < limit_entry_count; ++i) {
        const std::string refused = number_entry_message(texts[i], entries[i].key);
        if (!refused.empty()) return refuse(message, refused);
        // A limit beyond 32 bits would be written as another number than typed.
        if (!entry_number(texts[i], limits.*(entries[i].member)))
            return refuse(message,
                          is_german() ? "Zahl zu gross bei " + quoted(entries[i].key)
                                      : "Number too large at " + quoted(entries[i].key));
    }
    // The only write of this save, reached when every text has passed and every number has been
    // stored through its member pointer.
    const int written = write_dimension_limits(limits);
    // Copied at once, before the building of a message can change errno.
    const int error = errno;
    switch (written) {
    case 0: return 0;
    // The file was read but has no block to rewrite, so errno would tell nothing and the message
    // names the missing block instead.
    case 2:
        return refuse(
            message,
            is_german() ? "vyk.dyn enthaelt keinen Block \"COMMON START\"" : "vyk.dyn holds no \"COMMON START\" block");
    default: return refuse(message, not_written_message(file_name::dimensions, error));
    }
}

// `values` is filled on success alone; with 1 or 2 the caller's old numbers stay. The message is
// handed back without being pushed onto the status bar, unlike in the save functions.
int read_minimum_values(const std::string& path, MinimumValues& values, std::string& message) {
    if (path.empty()) {
        message = in_language("Keine vyki1-datei ausgewaehlt", "No vyki1-file selected");
        return 1;
    }
    MinimumValueSink sink;
    const StructureReadStatus status = read_structure_file(path, sink);
    if (status.fault == StructureFault::cannot_open) {
        message = in_language("Keine vyki1-datei gefunden", "No vyki1-file found");
        return 1;
    }
    // `stopped` is the usual good end: MinimumValueSink answers false once the elements are
    // through, which ends the reading early. Treating it as a fault would refuse sound files.
    if (status.fault != StructureFault::none && status.fault != StructureFault::stopped) {
        // A file shorter than its header or with a line that does not read gives no
        // counts that could be trusted.
        message = is_german() ? "vyki1-Datei fehlerhaft in Zeile " + std::to_string(status.error.line)
                              : "vyki1-file faulty at line " + std::to_string(status.error.line);
        return 2;
    }
    // The sums are long long, so a large model does not overflow while being counted.
    values.maxk = sink.nodes + limit_slack;
    // A file with 1,000 elements and 1,400 outer faces gives 1,400 + limit_slack; one with 1,000
    // elements and 300 outer faces gives 1,000 + limit_slack.
    values.maxe = std::max(sink.elements, sink.outer_faces()) + limit_slack;
    values.maxkoi = sink.connectivity + limit_slack;
    values.maxgp = sink.gauss_points + limit_slack;
    message.clear();
    return 0;
}

// --- Paths page ---

PathsOptions read_paths_options() {
    PathsOptions options;
    // The file is loaded once and all seven values are looked up in that copy. A file that cannot
    // be loaded and a missing line both give "", which save_paths_options skips, so reading and
    // saving adds no lines of its own.
    const ReadResult<EnvironmentFile> file = load_environment_file(environment_name);
    if (!file) return options;
    options.geocon = environment_last_flag(*file, "ADDONS", "A01_GEOCON").value_or("");
    options.tetgen = environment_last_flag(*file, "ADDONS", "A02_TETGEN").value_or("");
    options.netgen = environment_last_flag(*file, "ADDONS", "A03_NETGEN").value_or("");
    options.swap = environment_flag(*file, "FLAG", "OOC_PATH ").value_or("");
    options.acrobat = environment_path(*file, "P01_ACROBAT").value_or("");
    options.player = environment_path(*file, "P02_PLAYER").value_or("");
    options.browser = environment_path(*file, "P03_BROWSER").value_or("");
    return options;
}

bool is_chosen_program(const std::string& path) {
    // A relative path is turned away before stat, which would look it up from the working
    // directory of the moment.
    if (path.empty() || path[0] != '/') return false;
    struct stat info {};
    // stat follows a symbolic link, so a link to a program passes. The test for a regular file is
    // needed because folders usually carry the execute permission too and would pass access()
    // alone.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string chooser_start_folder(const std::string& stored) {
    // Without this return an empty text would be joined to the program folder below and name that
    // folder itself.
    if (stored.empty()) return std::string();
    std::string folder = stored;
    for (char& c : folder)
        if (c == '\\') c = '/';
    // A stored "addons\mesh" has become "addons/mesh" by now and is looked up under the program
    // folder, not under the working directory.
    if (folder[0] != '/') folder = platform::program_folder() + "/" + folder;
    const std::string resolved = platform::resolved_path(folder);
    struct stat info {};
    // An existing path is not enough: a regular file is refused here as well, since a chooser can
    // only start in a folder.
    if (resolved.empty() || stat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::string();
    return resolved;
}

// `start` has to be the very text the chooser was opened with, for the comparison is letter by
// letter. With stored "addons\mesh" and the chooser still on its resolved absolute folder,
// "addons\mesh" is returned; picking another folder returns the absolute path shown.
std::string folder_to_save(const std::string& stored, const std::string& start, const std::string& shown) {
    // Where the chooser opened is no choice of the user.
    if (shown.empty() || shown == start) return stored;
    return shown;
}

int save_paths_options(const PathsOptions& options, std::string& message) {
    // Holds pointers into `options`, which outlives the table; the two names serve the refusal
    // message only.
    struct Row {
        const std::string* value;
        const char* german;
        const char* english;
    };
    const Row rows[] = {
        {&options.geocon, "STEP-Konverter", "STEP-converter"},
        {&options.tetgen, "Tetgen", "Tetgen"},
        {&options.netgen, "Netgen", "Netgen"},
        {&options.swap, "Auslagerungs-Verzeichnis", "Swap directory"},
        {&options.acrobat, "Acrobat Reader", "Acrobat Reader"},
        {&options.player, "Media Player", "Media Player"},
        {&options.browser, "Browser", "Browser"},
    };
    // All seven paths are tested before the first write, so a bad browser path at the end leaves
    // the files untouched.
    for (const Row& row : rows) {
        const std::string refused = path_message(*row.value, row.german, row.english);
        if (!refused.empty()) return refuse(message, refused);
    }
    // A value that is still empty (no line and nothing chosen) gets no line: an add-on
    // line without its folder would name the add-on as present.
    const auto write = [&message](const char* first, const char* second, const std::string& value) {
        // An empty value counts as written, so the chain of writes below goes on. A line already
        // in the file therefore stays when its value is empty.
        return value.empty() || write_flag(first, second, value, message);
    };
    if (!write("ADDONS", "A01_GEOCON", options.geocon)) return 1;
    if (!write("ADDONS", "A02_TETGEN", options.tetgen)) return 1;
    if (!write("ADDONS", "A03_NETGEN", options.netgen)) return 1;
    // The management file keeps a folder in the quotes its readers expect around a path.
    if (project_is_open() && !options.swap.empty() && options.swap.find('"') == std::string::npos)
        set_manage_value("OUTPATH ", "\"" + options.swap + "\"");
    // Here the folder stands without quotes, as the value runs to the end of the line. A folder
    // that holds a quote itself would break the quoted form, so it skips the management file but
    // still gets this line.
    if (!write("FLAG", "OOC_PATH ", options.swap)) return 1;
    if (!write("PATH", "P01_ACROBAT", options.acrobat)) return 1;
    if (!write("PATH", "P02_PLAYER", options.player)) return 1;
    if (!write("PATH", "P03_BROWSER", options.browser)) return 1;
    return 0;
}

// --- View page ---

double within_slider(const SliderRange& range, double value) {
    // With the range 0.1 to 2.0, a value of 0 gives 0.1 and 3 gives 2.0; a value in between is
    // returned unchanged and is not rounded to the slider's step.
    if (value < range.lower) return range.lower;
    if (value > range.upper) return range.upper;
    return value;
}

ViewFlags read_view_flags() {
    ViewFlags flags;
    flags.nodepick = int_flag("NODEPICK", 0);
    flags.randstart = int_flag("RANDSTART", 0);
    flags.toolbar_imp = int_flag("TOOLBAR_IMP", 0);
    flags.toolbar_view = int_flag("TOOLBAR_VIEW", 0);
    flags.toolbar_pre = int_flag("TOOLBAR_PRE", 0);
    // Four of the five flags take effect with the reading. RANDSTART is handed back only; its
    // running value is set in save_view_options.
    g_flag_nodepick = flags.nodepick;
    g_toolbar_imp = flags.toolbar_imp;
    g_toolbar_view = flags.toolbar_view;
    g_toolbar_pre = flags.toolbar_pre;
    return flags;
}

double read_speed_flag(const char* key, const SliderRange& range) {
    std::string value;
    // This value is for a flag that could not be read; a flag with unusable text gives 0 instead.
    // The result is not held to the range, which is the work of within_slider.
    if (read_environment_flag("FLAG", key, value) != 0) return range.missing;
    // The leading number, as atof takes it; "0x1p3", "inf" and "nan" are no number and
    // give 0, as any other text does.
    double factor = 0.0;
    leading_finite_double(value, factor);
    return factor;
}

const Resolution* resolutions() {
    // The position in this list is the entry number that resolution_entry returns and
    // save_view_options takes, so a changed order changes what a number means. The padding blanks
    // give all texts the same length.
    static const Resolution list[resolution_count] = {
        {"1920 x 1200", 960, 600}, {"1920 x 1080", 960, 540}, {"1600 x 1200", 800, 600}, {"1440 x  900", 720, 450},
        {"1360 x  768", 680, 384}, {"1280 x 1024", 640, 512}, {"1024 x  768", 512, 384}, {" 800 x  600", 400, 300},
    };
    return list;
}

// Both sizes must match exactly: 960 by 540 gives entry 1, 960 by 541 gives -1.
int resolution_entry(int width, int height) {
    for (int i = 0; i < resolution_count; ++i)
        if (resolutions()[i].width == width && resolutions()[i].height == height) return i;
    return -1;
}

int save_view_options(const ViewFlags& flags, int resolution, std::string& message) {
    // Ties each key to the running variable it belongs to, so one loop can set the variable and
    // write the line.
    struct Flag {
        const char* key;
        int value;
        int* running;
    };
    const Flag rows[] = {
        {"NODEPICK", flags.nodepick, &g_flag_nodepick},     {"RANDSTART", flags.randstart, &g_flag_randstart},
        {"TOOLBAR_IMP", flags.toolbar_imp, &g_toolbar_imp}, {"TOOLBAR_VIEW", flags.toolbar_view, &g_toolbar_view},
        {"TOOLBAR_PRE", flags.toolbar_pre, &g_toolbar_pre},
    };
    for (const Flag& row : rows) {
        *row.running = row.value == 1 ? 1 : 0;
        // The file gets the running value just set, which is 1 for a flag of 1 and 0 for any other
        // number. If the write fails, the flags up to and including this one have already changed
        // in the running program.
        if (!write_flag("FLAG", row.key, std::to_string(*row.running), message)) return 1;
    }
    // Wheel and speed factors are no parameters: they come from the globals, so the caller must
    // have put the slider values there before this call.
    if (!write_flag("FLAG", "SCROLLER", std::to_string(g_scroller), message)) return 1;
    // 0 is what read_speed_flag gives for a text that is no number. The running value is corrected
    // along with the line, so program and file agree; the same holds for the translation factor.
    if (g_rotator == 0.0) g_rotator = 1.0;
    if (!write_flag("FLAG", "ROTATOR", general_form(g_rotator), message)) return 1;
    if (g_translator == 0.0) g_translator = 1.0;
    if (!write_flag("FLAG", "TRANSLATOR", general_form(g_translator), message)) return 1;

    // The flags and factors are saved by now, so a size that is not in the list is still a
    // successful save.
    if (resolution < 0 || resolution >= resolution_count) return 0;
    g_draw_area_width = resolutions()[resolution].width;
    g_draw_area_height = resolutions()[resolution].height;
    // The second write is tried only after the first has succeeded, so errno belongs to the one
    // that failed. A failed height leaves the new width in the file.
    if (replace_key_value_in_file(file_name::display_settings, "IW_DRAWAR", std::to_string(g_draw_area_width)) != 0 ||
        replace_key_value_in_file(file_name::display_settings, "IH_DRAWAR", std::to_string(g_draw_area_height)) != 0)
        return refuse(message, not_written_message(file_name::display_settings, errno));
    return 0;
}

// The text is picked anew at each call, because save_general_options may just have switched the
// language.
const char* options_notice_text() {
    return in_language(
        "Die im Optionsmenu geaenderten Werte\nund Einstellungen werden erst durch\neinen Neustart von Vyk Orvane aktiv!",
        "The changend values and settings will\n be applied after restarting Vyk Orvane!");
}
