#include "vykorvane/model/launchers.h"

#include "platform/process.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/project_paths.h"

#include <sys/stat.h>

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

std::vector<std::string> document_argv(Document document) {
    const std::string reader = program_path("P01_ACROBAT ");
    const std::string path = document_path(document);
    if (reader.empty() || !is_file(path)) return {};
    return {reader, path};
}

std::string video_path(Video video) {
    return g_install_dir + "/docu/" + language_folder() + "/video/" + in_language(video_names[static_cast<int>(video)]);
}

std::vector<std::string> video_argv(Video video) {
    const std::string player = unquoted(g_video_player_command);
    const std::string path = video_path(video);
    if (player.empty() || g_install_dir.empty() || !is_file(path)) return {};
    return {player, path};
}

std::string web_target(WebPage page) {
    switch (page) {
    case WebPage::homepage: return homepage_address;
    case WebPage::bulletin_board: return bulletin_board_address;
    case WebPage::email: break;
    }
    // One word: the openers take the whole address as a single argument.
    return std::string("mailto:") + contact_address;
}

std::vector<std::string> web_argv(WebPage page) {
    const std::string browser = program_path("BROWSER");
    if (browser.empty()) return {};
    return {browser, web_target(page)};
}

std::vector<std::string> compatibility_help_argv() {
    const std::string path = "../../docu/vykorvane/vykwat.dyn";
    std::vector<std::string> argv = words(g_project_paths[path_editor_command]);
    if (argv.empty() || !is_file(path)) return {};
    // The table's start value names the Windows editor; the desktop's opener shows
    // the text in the user's editor instead.
    if (argv[0] == "notepad") argv[0] = "xdg-open";
    argv.push_back(path);
    return argv;
}

namespace {

LauncherCatcher g_launcher_catcher = nullptr;

}  // namespace

void set_launcher_catcher(LauncherCatcher catcher) { g_launcher_catcher = catcher; }

void start_launcher(const std::vector<std::string>& argv) {
    if (argv.empty()) return;
    if (g_launcher_catcher) {
        g_launcher_catcher(argv);
        return;
    }
    // The result is not shown: a program that does not start leaves the user where
    // he was.
    platform::start_detached(argv);
}
