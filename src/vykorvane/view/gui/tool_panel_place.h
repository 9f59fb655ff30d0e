// The tool-panel place below the main view: the meshers, the mesh checker and the node
// results panel stand there one at a time. The shell hands over the box and the two steps
// that hide and bring back its Preprocessor side panel when it builds the window.
#pragma once

#include "vykorvane/view/view_state_commands.h"

#include <gtk/gtk.h>

struct ToolPanelPlace {
    GtkWidget* box = nullptr;                        // the box of the main view and its tool panel
    bool (*suspend_preprocessor_panel)() = nullptr;  // removes the Preprocessor panel when shown: true then
    void (*resume_preprocessor_panel)() = nullptr;   // shows it again
};

// The shell's place; the box may be replaced whenever the main window is built anew.
void set_tool_panel_place(const ToolPanelPlace& place);

// A new empty tool panel packed into the place inside a scroller that scrolls it
// sideways when it is wider than the place, or nullptr (and nothing changed)
// while another one stands or there is no place. `own_flag` is set to 1 with
// g_tool_panel_open; both go back to 0 when the panel is destroyed, whoever
// destroys it. With `hide_preprocessor` a shown Preprocessor panel gives way and
// comes back when the panel closes.
GtkWidget* open_tool_panel(int* own_flag, bool hide_preprocessor);

// The panel that stands, or nullptr.
GtkWidget* current_tool_panel();

// Destroys the panel that stands and brings back the Preprocessor panel it hid.
void close_tool_panel();

// Marks the panel that stands as one that makes way for the constraint panel: the
// free mesher does, since constraints are set on the mesh it has just made.
void let_tool_panel_give_way();

// Closes the panel that stands when it was marked to give way; any other panel stays.
void close_tool_panel_that_gives_way();
