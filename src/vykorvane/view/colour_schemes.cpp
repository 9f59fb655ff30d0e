#include "vykorvane/view/colour_schemes.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/result_legend_layout.h"

#include <algorithm>
#include <cmath>

namespace {

void set3(float c[3], float r, float g, float b) {
    c[0] = r;
    c[1] = g;
    c[2] = b;
}
void copy3(float to[3], const float from[3]) { std::copy(from, from + 3, to); }

}  // namespace

void apply_colour_scheme(ColourScheme scheme, SystemColours& c) {
    if (scheme == ColourScheme::none) return;
    if (scheme == ColourScheme::standard) {
        const float bands[11][3] = {{0, 0, 1},     {0, 0.25f, 1}, {0, 0.5f, 1}, {0, 0.75f, 1}, {0, 1, 1}, {1, 1, 0},
                                    {1, 0.85f, 0}, {1, 0.75f, 0}, {1, 0.5f, 0}, {1, 0.35f, 0}, {1, 0, 0}};
        for (int b = 0; b < 11; ++b) copy3(c.band[b], bands[b]);
        set3(c.node_label, 1, 0, 0);
        set3(c.element_label, 0, 1, 0);
        set3(c.axis[0], 1, 0, 0);
        set3(c.axis[1], 0, 1, 0);
        set3(c.axis[2], 0, 0, 1);
    } else {
        // The greys run from light to dark for white/black, the other way round for black/white.
        const float greys[11] = {0.933f, 0.866f, 0.8f, 0.733f, 0.666f, 0.6f, 0.5333f, 0.4666f, 0.4f, 0.333f, 0.266f};
        for (int b = 0; b < 11; ++b) {
            const float g = scheme == ColourScheme::white_black ? greys[b] : greys[10 - b];
            set3(c.band[b], g, g, g);
        }
        set3(c.node_label, 0.5f, 0.5f, 0.5f);
        set3(c.element_label, 0.5f, 0.5f, 0.5f);
        for (auto& axis : c.axis) set3(axis, 0, 0, 0);
    }
    set3(c.legend_text, 0, 0, 0);
    set3(c.edges, 0, 0, 0);
}

SystemColours current_system_colours() {
    SystemColours c{};
    for (int b = 0; b < 11; ++b)
        set3(c.band[b], g_band_color_red[b + 1], g_band_color_green[b + 1], g_band_color_blue[b + 1]);
    copy3(c.legend_text, g_legend_text_color);
    copy3(c.element_label, g_element_label_color);
    copy3(c.node_label, g_node_label_color);
    copy3(c.edges, g_hidden_line_color);
    for (int a = 0; a < 3; ++a) copy3(c.axis[a], g_triad_colors[a]);
    return c;
}

void store_system_colours(const SystemColours& c) {
    for (int b = 0; b < 11; ++b) {
        g_band_color_red[b + 1] = c.band[b][0];
        g_band_color_green[b + 1] = c.band[b][1];
        g_band_color_blue[b + 1] = c.band[b][2];
    }
    copy3(g_legend_text_color, c.legend_text);
    copy3(g_element_label_color, c.element_label);
    copy3(g_node_label_color, c.node_label);
    copy3(g_hidden_line_color, c.edges);
    for (int a = 0; a < 3; ++a) copy3(g_triad_colors[a], c.axis[a]);
}

std::uint16_t colour_to_16(float component) {
    const double v = std::trunc(static_cast<double>(std::clamp(component, 0.0f, 1.0f)) * 65535.0);
    return static_cast<std::uint16_t>(v);
}

float colour_from_16(std::uint16_t value) { return static_cast<float>(value / 65535.0); }
