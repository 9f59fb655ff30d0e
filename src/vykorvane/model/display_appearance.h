// The display settings of the views, read from "vyk.fcd" of the working directory by
// the formats library (which also rewrites a key's value in it).
#pragma once

#include "formats/display_settings.h"

#include <string>

extern int g_draw_area_width;   // IW_DRAWAR, pixels
extern int g_draw_area_height;  // IH_DRAWAR
extern int g_depth_size;        // DEPTH_SIZE, depth-buffer bits
extern int g_vfont_use;         // VFONT_USE: 1 = GL texts in the stroke font
extern double g_vfont_scale;    // VFONT_SCALE
extern double g_vfont_thick;    // VFONT_THICK
extern double g_fycor;          // FYCOR: scales the vertical projection bounds once
extern float g_background_color[4];
extern double g_fazoo;  // FAZOO: point size factor of Gauss points
// Result colours: entry 0 the out-of-range colour, 1 to 11 the bands.
extern float g_band_color_red[12];
extern float g_band_color_green[12];
extern float g_band_color_blue[12];
extern float g_light0_specular[4], g_light0_diffuse[4], g_light0_ambient[4], g_light0_position[4];
extern float g_light1_specular[4], g_light1_diffuse[4], g_light1_ambient[4], g_light1_position[4];
extern float g_light2_specular[4], g_light2_position[4];
extern float g_material_diffuse[4];
extern float g_material_specular[4];
extern float g_material_shininess;
extern float g_hidden_line_color[3];
extern float g_hidden_line_offset[2];  // polygon offset factor and units
extern float g_hidden_line_width;
extern float g_node_label_color[3];
extern float g_element_label_color[3];

// Reads "vyk.fcd": 0 after a read, 3130 when it cannot be opened, 3140 when it has
// no line with "VYKO START".
int read_display_settings_file();

// Puts every setting back to the value it has before any file is read.
void reset_display_settings();

// The settings as the globals hold them, and the globals set from `settings`.
DisplaySettings current_display_settings();
void apply_display_settings(const DisplaySettings& settings);
