// Keys for the real program on the virtual display, and the wait until it has taken
// them. A busy program (a sanitizer build on a crowded machine) takes the keys sent to
// it many seconds late, so a test waits for the program to answer, not for a fixed time.
#pragma once

#include "waits.h"

#include <string>

// Types `text` into the entry that has the focus in `window` (an X window id) from its
// end, each character at the start of the entry (Home after it), through xdotool run in
// `folder` with its output in `log`. GTK's location entry of a folder chooser lists and
// watches, for its completion, the folder that the text before the cursor names: typed
// from its start, a path through /tmp has it list /tmp, with the folders and files of
// every other test, and take in each of their comings and goings, and a busy program
// then handles little else for seconds or minutes. From the end, the text before the
// cursor is one character at most, "/" at most. `text` is ASCII.
void type_from_the_end(unsigned long window, const std::string& text, const std::string& folder,
                       const std::string& log);

enum class Taken { yes, gone, no };

// Waits up to `ms` of real time until the program has handled every event sent to
// `window` on `display` (an X Display*) before this call. The keys a test sends queue
// up in order, and the program takes them in its own time. So this sends the window
// manager's ping (_NET_WM_PING) after them, which GTK answers when it reads it, after
// the events before it, and waits for the answer. `gone` when the window went first: a
// window that is gone answers nothing. Only the answer is taken from the display's
// queue; the other events stay for the caller's waits.
Taken wait_until_taken(void* display, unsigned long window, int ms, const std::string& what, WaitPlace place = {});
