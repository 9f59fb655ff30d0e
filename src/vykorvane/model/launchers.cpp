#include "vykorvane/model/launchers.h"

#include "platform/process.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/user_interface.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct DocumentNames {
    const char* german;
    const char* english;
};

// In the order of the Document enumeration.
const DocumentNames document_names[] = {
    {"bsp/pleuel.pdf", "bsp/piston_rod.pdf"},
    {"bsp/strommast.pdf", "bsp/electrical_tower.pdf"},
    {"bsp/gabelschluessel.pdf", "bsp/fork_wrench.pdf"},
    {"bsp/vierkantrohr.pdf", "bsp/square_end_liner.pdf"},
    {"bsp/motorkolben.pdf", "bsp/piston.pdf"},
    {"bsp/krantraeger.pdf", "bsp/crane_girder.pdf"},
    {"bsp/plattensegment.pdf", "bsp/plate_segment.pdf"},
    {"bsp/spannscheibe.pdf", "bsp/clamping_disc.pdf"},
    {"bsp/motorrad-kurbelwelle.pdf", "bsp/motorcycle-crank.pdf"},
    {"bsp/zahnrad.pdf", "bsp/pinion.pdf"},
    {"bsp/kreisplatte.pdf", "bsp/cycle_plate.pdf"},
    {"bsp/zahnfussbeanspruchung.pdf", "bsp/tooth_base_load.pdf"},
    {"bsp/verladekran.pdf", "bsp/crane.pdf"},
    {"elementbibliothek.pdf", "element_library.pdf"},
    {"benutzerhandbuch.pdf", "userguide.pdf"},
    {"theoriehandbuch.pdf", "theoryguide.pdf"},
};

// In the order of the Video enumeration.
const DocumentNames video_names[] = {
    {"quick_linear.wmv", "quick_linear.wmv"},
    {"quick_eigv.wmv", "quick_eigv.wmv"},
    {"picking.wmv", "picking.wmv"},
    {"ansichten.wmv", "view_modes.wmv"},
    {"knoteninformationen.wmv", "nodal_information.wmv"},
};

const char* const homepage_address = "https://www.vykorvane.org/";
const char* const bulletin_board_address = "https://www.vykorvane.org/php/index.php";
const char* const contact_address = "info@vykorvane.org";

bool is_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The path of the last PATH line holding `key`, or "" when no line holds it: the
// lookup keeps the previous answer when nothing matches, so it is cleared first and
// a stale path of another program is never started.
std::string program_path(const char* key) {
    g_environment_value_buffer.clear();
    return trimmed(lookup_environment_path(key));
}

// The player path inside the quotes of g_video_player_command.
std::string unquoted(const std::string& command) {
    std::string text = trimmed(command);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return trimmed(text);
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::size_t i = 0;
    while ((i = text.find_first_not_of(" \t\r\n", i)) != std::string::npos) {
        const std::size_t end = text.find_first_of(" \t\r\n", i);
        result.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end;
    }
    return result;
}

const char* in_language(const DocumentNames& names) { return is_german() ? names.german : names.english; }

const char* language_folder() { return is_german() ? "de" : "engl"; }

}  // namespace

std::string document_path(Document document) {
    return std::string("../../docu/") + language_folder() + "/" +
        in_language(document_names[static_cast<int>(document)]);
}

namespace {

std::string file_not_found(const std::string& path) {
    return std::string(::in_language("Datei nicht gefunden: ", "File not found: ")) + path;
}

}  // namespace

Launch document_launch(Document document) {
    const std::string reader = program_path("P01_ACROBAT ");
    const std::string path = document_path(document);
    if (!is_file(path)) return {{}, file_not_found(path)};
    if (reader.empty())
        return {{},
                ::in_language("Kein PDF-Programm eingetragen (Optionen, Pfade: Acrobat Reader)",
                              "No PDF reader set (Options, Paths: Acrobat Reader)")};
    return {{reader, path}, ""};
}

std::vector<std::string> document_argv(Document document) { return document_launch(document).argv; }

std::string video_path(Video video) {
    return g_install_dir + "/docu/" + language_folder() + "/video/" + in_language(video_names[static_cast<int>(video)]);
}

Launch video_launch(Video video) {
    const std::string player = unquoted(g_video_player_command);
    if (g_install_dir.empty())
        return {{}, ::in_language("Installationsverzeichnis unbekannt", "Installation folder unknown")};
    const std::string path = video_path(video);
    // The installation ships no help videos: the user learns that, not merely that a file is missing.
    if (!is_file(path))
        return {{},
                std::string(::in_language("Diese Installation enthaelt keine Hilfevideos (siehe README): ",
                                          "This installation has no help videos (see the README): ")) +
                    path};
    if (player.empty())
        return {{},
                ::in_language("Kein Videoprogramm eingetragen (Optionen, Pfade: Media Player)",
                              "No video player set (Options, Paths: Media Player)")};
    return {{player, path}, ""};
}

std::vector<std::string> video_argv(Video video) { return video_launch(video).argv; }

std::string web_target(WebPage page) {
    switch (page) {
    case WebPage::homepage: return homepage_address;
    case WebPage::bulletin_board: return bulletin_board_address;
    case WebPage::email: break;
    }
    // One word: the openers take the whole address as a single argument.
    return std::string("mailto:") + contact_address;
}

Launch web_launch(WebPage page) {
    const std::string browser = program_path("BROWSER");
    if (browser.empty())
        return {{},
                ::in_language("Kein Browser eingetragen (Optionen, Pfade: Browser)",
                              "No browser set (Options, Paths: Browser)")};
    return {{browser, web_target(page)}, ""};
}

std::vector<std::string> web_argv(WebPage page) { return web_launch(page).argv; }

Launch compatibility_help_launch() {
    const std::string path = "../../docu/vykorvane/vykwat.dyn";
    std::vector<std::string> argv = words(g_project_paths[path_editor_command]);
    if (!is_file(path)) return {{}, file_not_found(path)};
    if (argv.empty()) return {{}, ::in_language("Kein Editor eingetragen", "No editor set")};
    // The table's start value names the Windows editor; the desktop's opener shows
    // the text in the user's editor instead.
    if (argv[0] == "notepad") argv[0] = "xdg-open";
    argv.push_back(path);
    return {argv, ""};
}

std::vector<std::string> compatibility_help_argv() { return compatibility_help_launch().argv; }

namespace {

LauncherCatcher g_launcher_catcher = nullptr;

}  // namespace

void set_launcher_catcher(LauncherCatcher catcher) { g_launcher_catcher = catcher; }

namespace {

// A started program that is watched until it ends: a viewer that starts and then
// fails (the desktop's opener without any reader for the file) must still be told.
struct WatchedLaunch {
    int pid = -1;
    std::string program;
    std::string error_file;
};
std::vector<WatchedLaunch> g_watched_launches;

// A viewer may outlive the program: the files its errors go to are removed when the
// program ends (the viewer writes on into its open file), so the temporary folder does
// not gather one empty file per document opened.
void remove_watched_error_files() {
    for (const WatchedLaunch& launch : g_watched_launches) {
        std::error_code ec;
        std::filesystem::remove(launch.error_file, ec);
    }
}

std::string launch_error_file() {
    static int counter = 0;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    const std::string name = "vykorvane-launch-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".txt";
    return ec ? name : (folder / name).string();
}

// The last line the program wrote to its standard error, without its line break.
std::string last_error_line(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    return last;
}

// The word of the desktop's opener for its own exit codes, in the window's language.
std::string opener_reason(int status) {
    switch (status) {
    case 2: return ::in_language("die Datei gibt es nicht", "the file does not exist");
    case 3:
        return ::in_language("kein Programm fuer diese Dateiart installiert",
                             "no program for this kind of file is installed");
    case 4: return ::in_language("das Oeffnen ist fehlgeschlagen", "opening failed");
    default: return {};
    }
}

}  // namespace

std::string launch_failure_text(const std::string& program, int status, const std::string& message) {
    const std::string name = std::filesystem::path(program).filename().string();
    const int signal = platform::killing_signal(status);
    std::string text = std::string(::in_language("Programm ", "Program ")) + name +
        (signal != 0 ? ::in_language(" wurde beendet (Signal ", " was killed (signal ") + std::to_string(signal) + " " +
                 platform::signal_name(signal) + ")"
                     : ::in_language(" meldet einen Fehler (Rueckgabewert ", " failed (exit status ") +
                 std::to_string(status) + ")");
    const std::string reason = name == "xdg-open" ? opener_reason(status) : std::string();
    if (!reason.empty()) return text + ": " + reason;
    return message.empty() ? text : text + ": " + message;
}

bool poll_watched_launches() {
    for (auto it = g_watched_launches.begin(); it != g_watched_launches.end();) {
        int status = 0;
        if (!platform::detached_program_ended(it->pid, status)) {
            ++it;
            continue;
        }
        // A viewer ended by a signal was closed on purpose; a status of its own is a failure.
        if (status > 0 && status < 128)
            user_interface().push_status_text(
                launch_failure_text(it->program, status, last_error_line(it->error_file)).c_str());
        std::error_code ec;
        std::filesystem::remove(it->error_file, ec);
        it = g_watched_launches.erase(it);
    }
    return !g_watched_launches.empty();
}

bool start_launch(const Launch& launch) {
    if (launch.argv.empty()) {
        user_interface().push_status_text(launch.missing.c_str());
        return false;
    }
    if (g_launcher_catcher) {
        g_launcher_catcher(launch.argv);
        return true;
    }
    const std::string error_file = launch_error_file();
    const int pid = platform::start_detached_watched(launch.argv, error_file);
    if (pid > 0) {
        static const bool removed_at_exit = std::atexit(remove_watched_error_files) == 0;
        (void)removed_at_exit;
        const bool first = g_watched_launches.empty();
        g_watched_launches.push_back({pid, launch.argv[0], error_file});
        if (first) user_interface().watch_until_done(poll_watched_launches);
        return true;
    }
    std::error_code ec;
    std::filesystem::remove(error_file, ec);
    const std::string text = std::string(::in_language("Programm nicht gefunden oder nicht startbar: ",
                                                       "Program not found or not startable: ")) +
        launch.argv[0];
    user_interface().push_status_text(text.c_str());
    return false;
}
