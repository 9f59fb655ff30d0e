#include "vykorvane/view/display_state.h"

int g_display_mode = 130;
int g_structure_view_mode = 120;
