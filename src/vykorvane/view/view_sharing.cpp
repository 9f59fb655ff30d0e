/*
 * Exchanges the current and the parked display mode when drawing passes from one view to the
 * other; repeated passes of one view swap nothing.
 */
#include "vykorvane/view/view_sharing.h"

#include "vykorvane/model/display_state.h"
#include "vykorvane/model/state_flags.h"

#include <utility>

int g_second_view_open = flag_off;
int g_last_drawn_view = main_view_number;
// The second view starts shaded.
int g_other_view_display_mode = display_shaded;

void take_display_mode_for_view(int view) {
    if (g_last_drawn_view != view) std::swap(g_display_mode, g_other_view_display_mode);
    g_last_drawn_view = view;
}
