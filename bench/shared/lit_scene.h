// The white background, the light and the material colour the frame benchmarks draw
// their models with.
#pragma once

#include "vykorvane/model/display_appearance.h"

#include <algorithm>

inline void set_lit_scene() {
    const float background[4] = {1, 1, 1, 1};
    std::copy(background, background + 4, g_background_color);
    const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1}, ambient[4] = {0.2f, 0.2f, 0.2f, 1}, position[4] = {0, 0, 1, 0};
    std::copy(diffuse, diffuse + 4, g_light0_diffuse);
    std::copy(ambient, ambient + 4, g_light0_ambient);
    std::copy(position, position + 4, g_light0_position);
    const float material[4] = {0.3f, 0.5f, 0.9f, 1};
    std::copy(material, material + 4, g_material_diffuse);
}
