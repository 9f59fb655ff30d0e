/*
 * Finds out what a run has on the screen and in the process table: windows come from GTK's list of
 * top-levels, processes from the "stat" files and links under /proc. The functions share no state,
 * and each call takes a new snapshot.
 */
#include "run_watch_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

GtkWidget* shown_window(const std::string& title) {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        const gchar* name = gtk_window_get_title(GTK_WINDOW(w->data));
        if (name && title == name && gtk_widget_get_visible(GTK_WIDGET(w->data))) found = GTK_WIDGET(w->data);
    }
    // Only the list belongs to the caller; the windows in it stay GTK's, so the pointer returned
    // is a borrowed one.
    g_list_free(windows);
    return found;
}

std::vector<std::string> live_processes(long group, const std::string& program, const std::string& folder) {
    std::vector<std::string> found;
    // A group number read from a pid file not written yet is 0: the processes of group 0
    // are those of another namespace (init among them), never the run's.
    if (program.empty() && group <= 1) return {"no process group read (" + std::to_string(group) + ")"};
    std::error_code error;
    // The links under /proc name resolved paths, so `program` and `folder` are resolved too before
    // they are compared.
    const fs::path file = program.empty() ? fs::path() : fs::weakly_canonical(program, error);
    const fs::path where = folder.empty() ? fs::path() : fs::weakly_canonical(folder, error);
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        // A process may end after it was listed; its file then yields no line and it is passed
        // over.
        if (!std::getline(in, stat)) continue;
        // The name in parentheses may itself contain ")", so the last one counts: "42 (a) b) S 1
        // 42" leaves "S 1 42".
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 > stat.size()) continue;
        std::istringstream fields(stat.substr(close + 2));
        char state = 0;
        long parent = 0, pgrp = 0;
        if (!(fields >> state >> parent >> pgrp) || state == 'Z') continue;
        std::error_code no_link;
        const bool runs_program = !program.empty() && fs::read_symlink(entry.path() / "exe", no_link) == file &&
            (folder.empty() || fs::read_symlink(entry.path() / "cwd", no_link) == where);
        if ((program.empty() && pgrp == group) || runs_program) found.push_back(stat);
    }
    return found;
}

void end_watch(guint timer) {
    // g_source_remove complains about an id that no longer exists, so a timer that has already
    // ended is looked up first; nullptr means the default main context.
    if (g_main_context_find_source_by_id(nullptr, timer)) g_source_remove(timer);
}
