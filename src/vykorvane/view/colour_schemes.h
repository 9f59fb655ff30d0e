// The colours of the legend colour dialog and its three preset schemes, without GTK.
#pragma once

#include <cstdint>

// The colours the legend dialog edits, in the dialog's order: the bands 1 to 11, the
// legend text, the element labels, the node labels, the edges, the x, y and z axis.
struct SystemColours {
    float band[11][3];
    float legend_text[3];
    float element_label[3];
    float node_label[3];
    float edges[3];
    float axis[3][3];
};

// The schemes in the order of the dialog's combo box: 0 "--" (the buttons' colours
// stay), 1 standard, 2 white/black, 3 black/white.
enum class ColourScheme { none = 0, standard = 1, white_black = 2, black_white = 3 };

// Replaces every colour the scheme sets; none changes nothing.
void apply_colour_scheme(ColourScheme scheme, SystemColours& colours);

// The program's colours (band entries 1 to 11, the legend text, the labels, the
// hidden-line colour and the triad) into and out of the record.
SystemColours current_system_colours();
void store_system_colours(const SystemColours& colours);

// A component 0..1 as the toolkit's 16-bit value (truncated) and back.
std::uint16_t colour_to_16(float component);
float colour_from_16(std::uint16_t value);
