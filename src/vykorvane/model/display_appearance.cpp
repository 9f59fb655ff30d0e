#include "vykorvane/model/display_appearance.h"

#include "formats/project_file_names.h"
#include "vykorvane/model/program_log.h"

#include <cstddef>
#include <cstdio>

int g_draw_area_width;
int g_draw_area_height;
int g_depth_size;
int g_vfont_use;
double g_vfont_scale = 0.5;
double g_vfont_thick = 1.0;
double g_fycor;
float g_background_color[4];
double g_fazoo = 0.1;
float g_band_color_red[12];
float g_band_color_green[12];
float g_band_color_blue[12];
float g_light0_specular[4], g_light0_diffuse[4], g_light0_ambient[4], g_light0_position[4];
float g_light1_specular[4], g_light1_diffuse[4], g_light1_ambient[4], g_light1_position[4];
float g_light2_specular[4], g_light2_position[4];
float g_material_diffuse[4];
float g_material_specular[4];
float g_material_shininess;
float g_hidden_line_color[3];
float g_hidden_line_offset[2];
float g_hidden_line_width = 2.0f;
float g_node_label_color[3];
float g_element_label_color[3];

namespace {

// Each global and its value in DisplaySettings, for the copies both ways.
template <class Settings, class Globals>
void copy_settings(Settings& to, Globals& from) {
    to.draw_area_width = from.draw_area_width;
    to.draw_area_height = from.draw_area_height;
    to.depth_size = from.depth_size;
    to.vfont_use = from.vfont_use;
    to.vfont_scale = from.vfont_scale;
    to.vfont_thick = from.vfont_thick;
    to.fycor = from.fycor;
    to.fazoo = from.fazoo;
    to.material_shininess = from.material_shininess;
    to.hidden_line_width = from.hidden_line_width;
}

template <std::size_t n>
void copy_floats(float (&to)[n], const float (&from)[n]) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

// The globals under the names of DisplaySettings.
struct GlobalRefs {
    int& draw_area_width = g_draw_area_width;
    int& draw_area_height = g_draw_area_height;
    int& depth_size = g_depth_size;
    int& vfont_use = g_vfont_use;
    double& vfont_scale = g_vfont_scale;
    double& vfont_thick = g_vfont_thick;
    double& fycor = g_fycor;
    double& fazoo = g_fazoo;
    float& material_shininess = g_material_shininess;
    float& hidden_line_width = g_hidden_line_width;
};

#define VYK_FLOAT_GROUPS(COPY)                     \
    COPY(background_color, g_background_color)     \
    COPY(band_red, g_band_color_red)               \
    COPY(band_green, g_band_color_green)           \
    COPY(band_blue, g_band_color_blue)             \
    COPY(light0_specular, g_light0_specular)       \
    COPY(light0_diffuse, g_light0_diffuse)         \
    COPY(light0_ambient, g_light0_ambient)         \
    COPY(light0_position, g_light0_position)       \
    COPY(light1_specular, g_light1_specular)       \
    COPY(light1_diffuse, g_light1_diffuse)         \
    COPY(light1_ambient, g_light1_ambient)         \
    COPY(light1_position, g_light1_position)       \
    COPY(light2_specular, g_light2_specular)       \
    COPY(light2_position, g_light2_position)       \
    COPY(material_diffuse, g_material_diffuse)     \
    COPY(material_specular, g_material_specular)   \
    COPY(hidden_line_color, g_hidden_line_color)   \
    COPY(hidden_line_offset, g_hidden_line_offset) \
    COPY(node_label_color, g_node_label_color)     \
    COPY(element_label_color, g_element_label_color)

}  // namespace

DisplaySettings current_display_settings() {
    DisplaySettings settings;
    GlobalRefs globals;
    copy_settings(settings, globals);
#define VYK_COPY(member, global) copy_floats(settings.member, global);
    VYK_FLOAT_GROUPS(VYK_COPY)
#undef VYK_COPY
    return settings;
}

void apply_display_settings(const DisplaySettings& settings) {
    GlobalRefs globals;
    copy_settings(globals, settings);
#define VYK_COPY(member, global) copy_floats(global, settings.member);
    VYK_FLOAT_GROUPS(VYK_COPY)
#undef VYK_COPY
}

void reset_display_settings() { apply_display_settings(DisplaySettings{}); }

int read_display_settings_file() {
    const ReadResult<DisplaySettingsFile> file =
        load_display_settings(file_name::display_settings, current_display_settings());
    if (!file) {
        if (file.error().line == 0) {
            log_message(0, 4300);
            return 3130;
        }
        log_message(0, 4310);
        // Which line and which value: the numbered message alone names neither.
        if (g_log_file) {
            std::fprintf(g_log_file, "%s\n", file.error().text().c_str());
            std::fflush(g_log_file);
        }
        return 3140;
    }
    // A value that is no number sets nothing; the user learns which one, where.
    for (const FormatError& refused : file->refused) {
        std::fprintf(stderr, "%s\n", refused.text().c_str());
        // The log's messages each begin a line of their own.
        if (g_log_file) std::fprintf(g_log_file, "\n%s", refused.text().c_str());
    }
    if (g_log_file) std::fflush(g_log_file);
    apply_display_settings(file->settings);
    return 0;
}
