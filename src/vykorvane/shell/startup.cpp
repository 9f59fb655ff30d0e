#include "vykorvane/shell/startup.h"

#include "formats/dimension_file.h"
#include "formats/project_file_names.h"
#include "platform/file_commands.h"
#include "platform/program_folder.h"
#include "vykorvane/model/dimension_limits.h"
#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/environment_settings.h"
#include "vykorvane/model/error_box.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/program_log.h"
#include "vykorvane/model/project_paths.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/user_interface.h"
#include "vykorvane/project/project_folder.h"
#include "vykorvane/project/scene_memory.h"
#include "vykorvane/shell/main_window.h"
#include "vykorvane/shell/message_boxes.h"
#include "vykorvane/shell/start_dialog.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/gui/gl_area.h"
#include "vykorvane/view/projection.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int g_last_result = 0;

namespace {

// The toolkit is started late; a failure before it shows its box through the
// toolkit when a display exists and on standard error otherwise.
bool g_toolkit_started = false;

void ensure_toolkit(int* argc, char*** argv) {
    if (!g_toolkit_started) g_toolkit_started = start_toolkit(argc, argv);
}

}  // namespace

int run_vykorvane(int argc, char** argv) {
    // The toolkit's font map reads the font configuration and caches on a thread of its
    // own, and the first text laid out waits for it: made here, that reading runs while
    // the settings are read and the GL driver loads, instead of holding up the start
    // dialog after them (for seconds when the font caches no longer match the fonts).
    pango_cairo_font_map_get_default();
    // Two programs on one program folder would overwrite each other's log, working
    // copies and results: the second one stops before it touches any of them. The
    // language is not read yet, so the box speaks both.
    if (platform::lock_program_folder(platform::program_folder()) == platform::FolderLock::in_use) {
        ensure_toolkit(&argc, &argv);
        user_interface().show_message_box(
            MessageBoxKind::error, "vykorvane",
            "vykorvane laeuft bereits mit diesem Programmverzeichnis und nutzt dessen Arbeitsdateien. STOP !\n"
            "vykorvane already runs from this program folder and uses its working files. STOP !");
        return 1;
    }
    g_last_result = open_log_and_read_language();
    if (g_last_result != 0) {
        // The log is closed or could not be opened: the message goes to standard error.
        std::fputs(in_language("Datei VYKO.LOG is ungueltig oder falsch! STOP !\n",
                               "File VYKO.LOG is invalid or wrong! STOP !\n"),
                   stderr);
        // The line above blames the log whatever failed: where "vyk.dyn" stands but
        // cannot be taken (a pipe, a device, no permission, another layout), it is
        // named with its whole path and why.
        const std::string path = platform::in_folder(platform::program_folder(), file_name::dimensions);
        std::error_code unknown;
        if (g_last_result != 3000 && std::filesystem::exists(path, unknown)) {
            const std::string refusal = dimension_file_refusal(path);
            std::fprintf(
                stderr, "%s\n",
                refusal.empty()
                    ? (path + ": " + in_language("ist keine gueltige Dimensionsdatei", "is not a valid dimension file"))
                          .c_str()
                    : refusal.c_str());
        }
        return 1;
    }

    g_last_result = read_dimension_file();
    if (g_last_result != 0) {
        ensure_toolkit(&argc, &argv);
        show_error_message(g_last_result);
        return 1;
    }

    g_last_result = alloc_scene_memory(0);
    if (g_last_result != 0) {
        ensure_toolkit(&argc, &argv);
        show_error_message(g_last_result);
        user_interface().show_options_dialog(1);
        return 1;
    }

    // What a run killed with an earlier window left in the working folder must never
    // be taken by this one's first import or run (unless a run of another window
    // still works there).
    clear_working_project_files(platform::program_folder());

    reset_camera();
    std::fputs(in_language("VykOrvane: Status: gestartet", "VykOrvane: Status: started"), stdout);
    std::fflush(stdout);
    log_message(static_cast<long>(g_model_memory_bytes), 4430);

    ensure_toolkit(&argc, &argv);
    g_last_result = load_environment();

    g_last_result = read_display_settings_file();
    if (g_last_result != 0) {
        if (g_log_file) {
            std::fputs(in_language("Datei VYK.FCD is ungueltig oder falsch! STOP !\n",
                                   "File VYK.FCD is invalid or wrong! STOP !\n"),
                       g_log_file);
            std::fflush(g_log_file);
        }
        return 1;
    }

    // Without a display the toolkit could not start: no window can be built, and
    // every widget call would act on a toolkit that does not exist.
    if (!g_toolkit_started) {
        std::fputs(in_language("VykOrvane: keine grafische Anzeige erreichbar (DISPLAY pruefen). STOP !\n",
                               "VykOrvane: no graphical display reachable (check DISPLAY). STOP !\n"),
                   stderr);
        return 1;
    }

    scale_projection_base(g_fycor);
    g_gl_attributes[gl_depth_size_index] = g_depth_size;

    if (!opengl_available()) {
        g_print("### OpenGL not possible ###\n");
        std::fputs("\n### OpenGL not possible ###", stdout);
        std::fflush(stdout);
        return 0;
    }
    // A display without the asked depth buffer gives no GL area: say so and stop,
    // rather than open projects over a grey page.
    if (!build_main_window()) {
        show_error_message(3150);  // fatal: the box ends the program with exit code 1
        return 1;
    }

    if (g_project_open == flag_off) show_start_dialog();
    if (g_project_open == flag_on) {
        gtk_main();
        cleanup_work_dir();
        release_project_lock();
        return 0;
    }
    // The start dialog was left without a project: -1 to the shell.
    cleanup_work_dir();
    return 255;
}
