// The display settings file "vyk.fcd": the size of the drawing area, the fonts,
// colours, lights and material of the views. The file is built of blocks ("WINDOW
// START" ... "WINDOW END", "OPENGL START" with its inner blocks ... "OPENGL END")
// inside "VYKO START" ... "VYKO END"; a key line holds the key as its first word and
// its values after it, separated by blanks. Markers and keys are found as substrings
// of a line. The file is kept as its lines, so that a write changes only the lines of
// values that changed.
#pragma once

#include "formats/format_error.h"

#include <string>
#include <vector>

struct DisplaySettings {
    int draw_area_width = 0;   // IW_DRAWAR, pixels
    int draw_area_height = 0;  // IH_DRAWAR
    int depth_size = 0;        // DEPTH_SIZE, depth-buffer bits
    int vfont_use = 0;         // VFONT_USE: 1 = GL texts in the stroke font
    double vfont_scale = 0.5;  // VFONT_SCALE
    double vfont_thick = 1.0;  // VFONT_THICK
    double fycor = 0.0;        // FYCOR: scales the vertical projection bounds once
    float background_color[4] = {};
    double fazoo = 0.1;  // FAZOO: point size factor of Gauss points
    // Result colours: entry 0 the out-of-range colour, 1 to 11 the bands.
    float band_red[12] = {};
    float band_green[12] = {};
    float band_blue[12] = {};
    float light0_specular[4] = {}, light0_diffuse[4] = {}, light0_ambient[4] = {}, light0_position[4] = {};
    float light1_specular[4] = {}, light1_diffuse[4] = {}, light1_ambient[4] = {}, light1_position[4] = {};
    float light2_specular[4] = {}, light2_position[4] = {};
    float material_diffuse[4] = {};
    float material_specular[4] = {};
    float material_shininess = 0.0f;
    float hidden_line_color[3] = {};
    float hidden_line_offset[2] = {};  // polygon offset factor and units
    float hidden_line_width = 2.0f;
    float node_label_color[3] = {};
    float element_label_color[3] = {};
};

bool operator==(const DisplaySettings& a, const DisplaySettings& b);

struct DisplaySettingsFile {
    DisplaySettings settings;        // the values read; initial values for keys the file lacks
    bool complete = false;           // false when the file ends before "VYKO END"
    std::vector<std::string> lines;  // each line as read, its line break included
    // Every key line whose value is there but no number ("IW_DRAWAR nan"): it sets
    // nothing, and the reader names the file, the line, the key and the value, for the
    // caller to say.
    std::vector<FormatError> refused;
};

// Reads a display settings file. Errors: the file cannot be opened (line 0), no
// line holds "VYKO START" (the line after the last), or a value the file sets lies
// outside what its key allows (its line): a drawing area of 1 to 16384 pixels, 0 to
// 32 depth bits, colour parts 0 to 1 (lights up to 10), shininess 0 to 128, positive sizes, finite
// positions and offsets. A value that is no number sets nothing and is named in
// `refused`. A file that ends inside a block
// keeps the values read up to there. Keys the file does not set keep their values
// of `start`.
ReadResult<DisplaySettingsFile> load_display_settings(const std::string& path, const DisplaySettings& start = {});
ReadResult<DisplaySettingsFile> parse_display_settings(const std::string& text, const std::string& name,
                                                       const DisplaySettings& start = {});

// The file's lines with every key line whose values differ from `file.settings`
// written anew (its indent, the key, two blanks and the values). A file without
// lines gets the whole layout.
std::string display_settings_text(const DisplaySettingsFile& file);

// Writes the file whole through "`path`.tmp".
bool save_display_settings(const std::string& path, const DisplaySettingsFile& file);

// Rewrites the value after the first occurrence of `key` on every line that holds
// it: the key keeps its column and the blanks after it, the new value follows, and
// the rest of the line is dropped. The file is written through "`path`_tmp.txt":
// 0 done, 1 the file cannot be opened, 2 the new file cannot be written.
int replace_key_value_in_file(const std::string& path, const std::string& key, const std::string& value);
