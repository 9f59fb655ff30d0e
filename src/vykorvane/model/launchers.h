// The command words that open the manuals, the worked examples, the help videos,
// the project's web pages and the overview text in outside programs. The words are
// built here and started detached by argv, never through a shell. An empty list means
// there is nothing to start: the program's PATH line is missing or empty, or the
// document does not exist.
#pragma once

#include <string>
#include <vector>

// The PDF documents of the documentation folder, in German and English.
enum class Document {
    example_piston_rod,
    example_electrical_tower,
    example_fork_wrench,
    example_square_end_liner,
    example_piston,
    example_crane_girder,
    example_plate_segment,
    example_clamping_disc,
    example_motorcycle_crank,
    example_pinion,
    example_cycle_plate,
    example_tooth_base_load,
    example_crane,
    element_library,
    user_manual,
    theory_manual,
};

enum class Video { quick_linear, quick_eigv, picking, views, node_information };

enum class WebPage { homepage, bulletin_board, email };

// The document's path relative to the program folder, in the current language:
// "../../docu/engl/userguide.pdf".
std::string document_path(Document document);

// The PDF reader (PATH line P01_ACROBAT, taken whole even with blanks) and the
// document's path.
std::vector<std::string> document_argv(Document document);

// The video's path under the installation root in the current language.
std::string video_path(Video video);

// The video player of g_video_player_command and the video's path.
std::vector<std::string> video_argv(Video video);

// The target handed to the browser: an address, or "mailto:" and the address.
std::string web_target(WebPage page);

// The browser (the PATH line holding "BROWSER") and the target.
std::vector<std::string> web_argv(WebPage page);

// The editor of the project path table and the overview text of the elements and
// material laws, "../../docu/vykorvane/vykwat.dyn".
std::vector<std::string> compatibility_help_argv();

// What a launcher starts or, when it cannot start, what is missing: the document,
// the video, the program setting or the installation folder, as the status bar says it.
struct Launch {
    std::vector<std::string> argv;
    std::string missing;
};
Launch document_launch(Document document);
Launch video_launch(Video video);
Launch web_launch(WebPage page);
Launch compatibility_help_launch();

// Starts the launch detached. When there is nothing to start, or its program does
// not start, the status bar names the missing file or program: a launcher never
// does nothing in silence. A program that starts is watched from the main loop
// (poll_watched_launches); when it ends with a status of its own, the status bar
// says so with its message (launch_failure_text). True when the program started. Tests may catch the words
// instead: the catcher receives every list that would be started.
bool start_launch(const Launch& launch);
// Reaps the watched programs that have ended and says the failures on the status
// bar. True while some are still running.
bool poll_watched_launches();

// "Program xdg-open failed (exit status 3): ..." in the window's language: the
// program's own reason where its codes are known, else the last line it wrote to its
// standard error.
std::string launch_failure_text(const std::string& program, int status, const std::string& message);

using LauncherCatcher = void (*)(const std::vector<std::string>& argv);
void set_launcher_catcher(LauncherCatcher catcher);
