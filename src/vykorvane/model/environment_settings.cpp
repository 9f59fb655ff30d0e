#include "vykorvane/model/environment_settings.h"

#include "formats/project_file_names.h"
#include "formats/text_lines.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "platform/input_file.h"
#include "platform/program_folder.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int g_flag_nodepick = flag_off;
int g_flag_randstart = flag_off;
int g_toolbar_imp = flag_off;
int g_toolbar_view = flag_off;
int g_toolbar_pre = flag_off;
int g_scroller = 100;
double g_rotator = 1.0;
double g_translator = 1.0;
int g_first_start = flag_off;
std::string g_install_dir;
std::string g_video_player_command;
std::string g_environment_value_buffer;

namespace {

constexpr const char* environment_file = file_name::environment;
constexpr const char* environment_temp = file_name::environment_temporary;

// Rewrites the file through its temporary file after `change` has edited its lines:
// 0 rewritten, 1 the temporary file cannot be written, 2 no file.
template <class Change>
int rewrite_environment(Change change) {
    ReadResult<EnvironmentFile> file = load_environment_file(environment_file);
    if (!file) return 2;
    change(*file);
    return save_environment_file(environment_file, *file, environment_temp) ? 0 : 1;
}

// A flag whose value is no number reads as 0, as it always has; the user learns
// which one, on standard error and in the log.
void say_no_number(const char* name, const std::string& value) {
    const std::string line =
        std::string(environment_file) + ": FLAG " + name + " value \"" + value + "\" is no number: read as 0";
    std::fprintf(stderr, "%s\n", line.c_str());
    if (g_log_file) {
        // The log's messages each begin a line of their own.
        std::fprintf(g_log_file, "\n%s", line.c_str());
        std::fflush(g_log_file);
    }
}

int read_int_flag(const char* name, int missing) {
    std::string value;
    if (read_environment_flag("FLAG", name, value) != 0) return missing;
    // The leading whole number, as atoi takes it.
    const char* start = value.c_str();
    char* end = nullptr;
    std::strtol(start, &end, 10);
    if (end == start) say_no_number(name, value);
    return std::atoi(value.c_str());
}

double read_double_flag(const char* name, double missing) {
    std::string value;
    if (read_environment_flag("FLAG", name, value) != 0) return missing;
    // The leading number, as atof takes it; "0x1p3", "inf" and "nan" are no number and
    // give 0, as any other text does.
    double number = 0.0;
    if (!leading_finite_double(value, number)) say_no_number(name, value);
    return number;
}

double clamp_speed(double factor) {
    if (factor <= 0.0) return 1.0;
    if (factor > 2.0) return 2.0;
    return factor;
}

// New and Open begin in the installation's examples, as vykenviro sets up a fresh
// installation; a temporary folder would list whatever other programs left there. The
// working directory is the program folder, two levels below the installation root.
std::string first_start_environment_text() {
    EnvironmentFile file = parse_environment_file(installation_environment_text(g_language), environment_file);
    const std::string examples = platform::resolved_path(std::filesystem::current_path().string() + "/../../examples");
    if (!examples.empty() && platform::folder_exists(examples)) set_environment_key(file, "WORKPATH", examples);
    return environment_file_text(file);
}

// A file that is there but cannot be read (its mode, a folder in its place) holds the
// user's settings: the defaults of a first start would replace them. The program
// names the file and why, and ends with the file as it was.
[[noreturn]] void refuse_unreadable_environment(const FormatError& error) {
    const std::string folder = std::filesystem::current_path().string();
    const std::string german = platform::input_file_refusal_german(environment_file);
    const std::string english = platform::input_file_refusal(environment_file);
    const std::string name = environment_file;
    show_warning_box(in_language(
        ("Die Einstellungen in " + name + " im Programmordner " + folder + " sind nicht lesbar: " + name + " " +
         (german.empty() ? std::string("kann nicht geoeffnet werden") : german) +
         ". Die Datei bleibt, wie sie ist; bitte Leserechte fuer sie vergeben.")
            .c_str(),
        ("The settings in " + name + " in the program folder " + folder + " cannot be read: " + name + " " +
         (english.empty() ? error.message : english) + ". The file stays as it is; please make it readable.")
            .c_str()));
    end_program(1);
}

}  // namespace

int load_environment() {
    if (const ReadResult<EnvironmentFile> file = load_environment_file(environment_file); !file) {
        // Only a file that is not there at all makes a first start.
        if (platform::input_present(environment_file)) refuse_unreadable_environment(file.error());
        write_default_environment();
    }

    g_flag_nodepick = read_int_flag("NODEPICK", 0);
    g_flag_randstart = read_int_flag("RANDSTART", 0);
    g_toolbar_imp = read_int_flag("TOOLBAR_IMP", 0);
    g_toolbar_view = read_int_flag("TOOLBAR_VIEW", 0);
    g_toolbar_pre = read_int_flag("TOOLBAR_PRE", 0);
    g_scroller = read_int_flag("SCROLLER", 100);
    if (g_scroller <= 0 || g_scroller > 299) g_scroller = 299;
    g_rotator = clamp_speed(read_double_flag("ROTATOR", 1.0));
    g_translator = clamp_speed(read_double_flag("TRANSLATOR", 1.0));

    g_video_player_command = "\"" + lookup_environment_path("P02_PLAYER ") + "\" ";

    g_install_dir = find_installation_root();
    if (g_install_dir.empty())
        log_message(0, 4460);
    else
        log_message(0, 4470);
    return 0;
}

std::string find_installation_root() {
    // The program folder lies two levels below the installation root.
    return platform::installation_root();
}

void write_default_environment() {
    const UserInterface& ui = user_interface();
    if (ui.show_first_start_dialog() == 0) end_program(1);
    // A program folder the user cannot write keeps no settings: asking for a restart
    // would only bring the welcome back on every start.
    if (!save_environment_text(environment_file, first_start_environment_text())) {
        const std::string reason = " (" + error_reason(errno) + ")";
        const std::string folder = std::filesystem::current_path().string();
        show_warning_box(
            in_language(("Kann " + std::string(environment_file) + " im Programmordner " + folder + " nicht schreiben" +
                         reason + ". Bitte Schreibrechte fuer diesen Ordner vergeben.")
                            .c_str(),
                        ("Cannot write " + std::string(environment_file) + " in the program folder " + folder + reason +
                         ". Please make this folder writable.")
                            .c_str()));
        end_program(1);
    }
    g_first_start = flag_on;
    ui.show_options_dialog(3);
    show_warning_box(in_language("Vyk Orvane wird beendet. Bitte starten Sie das Programm anschliessend neu.",
                                 "Vyk Orvane will be closed. Please restart the programm."));
    end_program(1);
}

int write_environment_key(const std::string& key, const std::string& value) {
    if (!platform::file_exists(environment_file))
        return save_environment_text(environment_file, key + "   " + value + "\n") ? 2 : 1;
    return rewrite_environment([&](EnvironmentFile& file) { set_environment_key(file, key, value); });
}

int write_environment_flag(const std::string& first, const std::string& second, const std::string& value) {
    return rewrite_environment([&](EnvironmentFile& file) { set_environment_flag(file, first, second, value); });
}

int read_environment_flag(const std::string& first, const std::string& second, std::string& value) {
    const ReadResult<EnvironmentFile> file = load_environment_file(environment_file);
    if (!file) return 2;
    const std::optional<std::string> found = environment_flag(*file, first, second);
    if (!found) return 1;
    value = *found;
    return 0;
}

int has_environment_addon(const std::string& name) {
    const ReadResult<EnvironmentFile> file = load_environment_file(environment_file);
    return file && has_environment_addon(*file, name) ? 1 : 2;
}

int read_environment_value(const std::string& name, int /*mode*/, std::string& value) {
    const ReadResult<EnvironmentFile> file = load_environment_file(environment_file);
    if (!file) return 2;
    const std::optional<std::string> folder = environment_addon_folder(*file, name);
    if (!folder) return 2;
    value = *folder;
    return 1;
}

std::string addon_program_path(std::string folder, const std::string& working_folder, const std::string& program) {
    for (char& c : folder)
        if (c == '\\') c = '/';
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty() || folder == "0") return "";
    if (folder[0] != '/') folder = platform::in_folder(working_folder, folder);
    return platform::in_folder(folder, program);
}

const std::string& lookup_environment_path(const std::string& key) {
    const ReadResult<EnvironmentFile> file = load_environment_file(environment_file);
    if (!file) return g_environment_value_buffer;
    // When no line matches the buffer keeps what it held.
    if (const std::optional<std::string> path = environment_path(*file, key)) g_environment_value_buffer = *path;
    return g_environment_value_buffer;
}
