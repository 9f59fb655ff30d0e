// What the main view draws: the display mode and the structure view mode. Every
// part of the program may set them and then ask for a redraw.
#pragma once

// 130 shaded, 131 hidden-line mesh, 132 wire-frame mesh, 133 to 135 stresses
// (corner nodes, per element, Gauss points), 136 to 138 displacement X, Y, Z,
// 139 picking, 140 displacement magnitude, 144 to 147 nodal force X, Y, Z, magnitude.
extern int g_display_mode;

// 120 undeformed, 122 deformed, 123 deformed over undeformed.
extern int g_structure_view_mode;
