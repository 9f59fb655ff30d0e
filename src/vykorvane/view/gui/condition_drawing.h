// The drawing of the condition symbols, their legend, the coordinate triad and the
// Gauss points of the main view. The scene pass calls them inside its pass: the
// legend under the identity modelview, the others with the camera in place and with
// lighting and normalisation off. Each draws only and returns 0.
#pragma once

// Eleven boxes in the band colours 1 to 11 at the place of the result legend, each
// followed by the caption of its condition class in the current language.
int draw_constraint_legend();

// One point per node that carries a constraint or load passing g_constraint_filter,
// in the band colour of its class, at the node's drawn coordinates. Nothing without
// the node index map of the condition records.
int draw_constraint_points();

// The triad at the lower corner of the drawn model, as strokes in g_triad_colors.
int draw_axis_triad();

// Gauss points 1 to g_gauss_point_count as points in the colour of their band, at
// their drawn coordinates.
int draw_gauss_points();
