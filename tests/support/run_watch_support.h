// What the tests of runs behind the run box look at: the box itself, and the
// processes a run leaves alive.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

// The visible top-level window titled `title`, or nullptr.
GtkWidget* shown_window(const std::string& title);

// The "stat" lines of the living processes (zombies count as ended) of process group
// `group`, or, with `program` given instead, of every process running that program file;
// with `folder` given too, only of those working in that folder (tests running side by
// side start the same programs in folders of their own).
std::vector<std::string> live_processes(long group, const std::string& program = "", const std::string& folder = "");

// Removes the timer `timer` of a watch that the run ended before the watch ended
// itself: the data it watches with lives in the test's scope, which is about to end.
void end_watch(guint timer);
