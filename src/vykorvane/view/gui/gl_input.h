// The keyboard of the main window and the buttons of the main GL area: display keys,
// box-picking keys held while the mouse spans the rubber band, the zoom box, and the
// shortcuts that act when a letter follows the right Alt key (AltGr).
#pragma once

#include "vykorvane/view/view_state_commands.h"

#include <gtk/gtk.h>

// Commands of the keyboard that other parts of the program provide; each is called
// only when set. The selection popup (F6 or the dead circumflex) and the colour-scale
// menu (AltGr c) take the key event; the colour-scale menu belongs to the
// postprocessor stage and returns false, showing nothing, in any other.
struct ViewKeyHooks {
    void (*show_selection_menu)(GdkEventKey* event) = nullptr;
    void (*show_project_information)() = nullptr;
    bool (*show_color_scale_popup)(GdkEventKey* event) = nullptr;
    void (*show_import_export_panel)() = nullptr;
    void (*show_preprocessor_panel)() = nullptr;
    void (*show_solver_page)() = nullptr;
    void (*show_postprocessor_panel)() = nullptr;
    // The side panel opened last (4 the postprocessor), for AltGr c.
    int (*active_main_panel)() = nullptr;
};
extern ViewKeyHooks g_view_key_hooks;

// The button press of the temperature page's GL area: Alt spans a selection box there
// as the box keys do in the main view; Ctrl+click picks the node under the pointer.
gboolean on_thermal_area_button_press(GtkWidget* widget, GdkEventButton* event, gpointer data);
