// The result legend of the main view: eleven band boxes with their value ranges and
// the caption of the displayed quantity, in the upper left corner.
#pragma once

#include "vykorvane/view/result_legend_layout.h"

// Draws the legend of the current display (g_display_mode) from g_band_limits and the
// band colours, in g_legend_text_color (or black or white where that would not stand
// out from the background) and the current language; the caption goes to the first
// of its places that the model, already drawn, leaves free. The caller has the
// modelview at the identity, lighting and normalisation off and flat shading, and
// passes the placement of the current projection (legend_placement).
void draw_result_legend(const LegendPlacement& place);
