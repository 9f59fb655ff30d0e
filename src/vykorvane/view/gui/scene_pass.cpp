#include "vykorvane/view/gui/scene_pass.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/language.h"
#include "vykorvane/model/model_arrays.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/state_flags.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/model/result_context.h"
#include "vykorvane/view/colour_bands.h"
#include "vykorvane/view/camera.h"
#include "vykorvane/view/condition_symbol_rules.h"
#include "vykorvane/view/display_coordinates.h"
#include "vykorvane/view/element_drawing_rules.h"
#include "vykorvane/view/gui/condition_drawing.h"
#include "vykorvane/view/gui/element_drawing.h"
#include "vykorvane/view/gui/gl_text.h"
#include "vykorvane/view/gui/kept_drawing.h"
#include "vykorvane/view/gui/logo_drawing.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/gui/result_legend.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/lighting.h"
#include "vykorvane/view/logo_bitmap.h"
#include "vykorvane/view/projection.h"
#include "vykorvane/view/surface_model.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Result displays drawn with node band colours (smooth) and with element band colours (flat).
bool is_node_band_mode(int mode) {
    return mode == display_stress_corner_nodes || is_displacement_component_mode(mode) ||
        mode == display_displacement_magnitude || is_nodal_force_mode(mode);
}

// Sorts the displayed result into its bands; false for a display without a legend.
bool classify_result_into_bands() {
    const int mode = g_display_mode;
    if (mode == display_stress_corner_nodes && g_o8_stresses_state == o8_stresses_loaded)
        return classify_corner_stress_bands(), true;
    if (mode == display_stress_per_element && g_o8_stresses_state == o8_stresses_loaded)
        return classify_element_stress_bands(g_surface_view_state == surface_view_surface), true;
    if (mode == display_stress_gauss_points && g_gauss_stresses_state == gauss_stresses_loaded)
        return classify_gauss_stress_bands(g_gauss_point_count), true;
    if (mode == display_displacement_x) return classify_displacement_x_bands(), true;
    if (mode == display_displacement_y) return classify_displacement_y_bands(), true;
    if (mode == display_displacement_z) return classify_displacement_z_bands(), true;
    if (mode == display_displacement_magnitude) return classify_displacement_magnitude_bands(), true;
    if (is_nodal_force_mode(mode) && g_nodal_forces_state == nodal_forces_loaded)
        return classify_nodal_force_bands(mode - display_nodal_force_x), true;
    return false;
}

// Everything a classification of the displayed result reads, as words: equal words,
// equal bands. The values themselves stand in by the count their writers bump.
std::vector<std::uint64_t> classification_inputs() {
    std::vector<std::uint64_t> words;
    auto add = [&words](std::uint64_t word) { words.push_back(word); };
    auto add_double = [&add](double value) {
        std::uint64_t word;
        std::memcpy(&word, &value, sizeof word);
        add(word);
    };
    auto add_pointer = [&add](const void* pointer) { add(reinterpret_cast<std::uintptr_t>(pointer)); };
    add(static_cast<std::uint64_t>(g_display_mode));
    add(result_generation());
    add(g_model_extent_generation);
    add(static_cast<std::uint64_t>(g_user_range_enabled));
    for (double value : {g_user_range_min, g_user_range_max, g_user_disp_range_min, g_user_disp_range_max,
                         g_user_force_range_min, g_user_force_range_max})
        add_double(value);
    for (std::int64_t value :
         {g_force_3d_flag, g_surface_view_state, g_node_count, g_element_count, g_corner_stress_count,
          g_gauss_point_count, g_o8_stresses_state, g_gauss_stresses_state, g_nodal_forces_state})
        add(static_cast<std::uint64_t>(value));
    for (const void* array :
         {static_cast<const void*>(g_node_band), static_cast<const void*>(g_element_band),
          static_cast<const void*>(g_gauss_band), static_cast<const void*>(g_node_stress),
          static_cast<const void*>(g_corner_stress_nodes), static_cast<const void*>(g_element_stress),
          static_cast<const void*>(g_gauss_stress), static_cast<const void*>(g_disp_x),
          static_cast<const void*>(g_disp_y), static_cast<const void*>(g_disp_z),
          static_cast<const void*>(g_disp_magnitude), static_cast<const void*>(g_node_forces),
          static_cast<const void*>(g_surface_face_elements)})
        add_pointer(array);
    return words;
}

// The bands of the displayed result, sorted again only when what they are sorted from
// changed or someone else wrote bands since: a rotated frame of a million corner
// values sorts nothing.
bool classify_displayed_result() {
    static std::vector<std::uint64_t> last_inputs;
    static std::uint64_t bands_after = 0;
    static bool last_legend = false;
    static float out_of_band[3] = {0, 0, 0};
    std::vector<std::uint64_t> inputs = classification_inputs();
    if (!last_inputs.empty() && inputs == last_inputs && band_generation() == bands_after) {
        // The classification set band colour 0 for its range; the colour may have been
        // reset since.
        g_band_color_red[0] = out_of_band[0];
        g_band_color_green[0] = out_of_band[1];
        g_band_color_blue[0] = out_of_band[2];
        return last_legend;
    }
    last_legend = classify_result_into_bands();
    // A display without bands leaves them alone: nothing to keep.
    last_inputs = last_legend ? std::move(inputs) : std::vector<std::uint64_t>();
    bands_after = band_generation();
    out_of_band[0] = g_band_color_red[0];
    out_of_band[1] = g_band_color_green[0];
    out_of_band[2] = g_band_color_blue[0];
    return last_legend;
}

void lighting_off() {
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
}

// The lights and material of the display settings as the dimming rule sees them.
// Light 2 has only a highlight: its ambient and diffuse colours stay GL's black.
struct LightSetting {
    ViewLight lights[3];
    ViewMaterial material;
};

LightSetting current_light_setting() {
    LightSetting s{};
    auto copy3 = [](const float* from, float* to) { std::memcpy(to, from, 3 * sizeof(float)); };
    const float* ambient[3] = {g_light0_ambient, g_light1_ambient, nullptr};
    const float* diffuse[3] = {g_light0_diffuse, g_light1_diffuse, nullptr};
    const float* specular[3] = {g_light0_specular, g_light1_specular, g_light2_specular};
    const float* position[3] = {g_light0_position, g_light1_position, g_light2_position};
    for (int i = 0; i < 3; ++i) {
        if (ambient[i]) copy3(ambient[i], s.lights[i].ambient);
        if (diffuse[i]) copy3(diffuse[i], s.lights[i].diffuse);
        copy3(specular[i], s.lights[i].specular);
        copy3(position[i], s.lights[i].direction);
    }
    copy3(g_material_diffuse, s.material.ambient_and_diffuse);
    copy3(g_material_specular, s.material.specular);
    s.material.shininess = g_material_shininess;
    return s;
}

// The dimming of the lights, worked out again only when a setting changed.
double current_light_dimming() {
    static LightSetting last{};
    static double dimming = -1.0;
    const LightSetting now = current_light_setting();
    if (dimming < 0 || std::memcmp(&now, &last, sizeof now) != 0) {
        dimming = light_dimming(now.lights, 3, now.material);
        last = now;
    }
    return dimming;
}

void set_light_colour(GLenum light, GLenum which, const float* colour, double dimming) {
    const GLfloat dimmed[4] = {static_cast<GLfloat>(colour[0] * dimming), static_cast<GLfloat>(colour[1] * dimming),
                               static_cast<GLfloat>(colour[2] * dimming), colour[3]};
    glLightfv(light, which, dimmed);
}

// The lights of the display settings, all dimmed by one factor so that a face turned
// straight towards a light and its highlight still keeps its colour instead of
// turning white.
void set_lights() {
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    const double dimming = current_light_dimming();
    const GLfloat scene[4] = {static_cast<GLfloat>(scene_ambient * dimming),
                              static_cast<GLfloat>(scene_ambient * dimming),
                              static_cast<GLfloat>(scene_ambient * dimming), 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, scene);
    set_light_colour(GL_LIGHT0, GL_SPECULAR, g_light0_specular, dimming);
    set_light_colour(GL_LIGHT0, GL_DIFFUSE, g_light0_diffuse, dimming);
    glLightfv(GL_LIGHT0, GL_POSITION, g_light0_position);
    set_light_colour(GL_LIGHT0, GL_AMBIENT, g_light0_ambient, dimming);
    glEnable(GL_LIGHT0);
    set_light_colour(GL_LIGHT1, GL_SPECULAR, g_light1_specular, dimming);
    set_light_colour(GL_LIGHT1, GL_DIFFUSE, g_light1_diffuse, dimming);
    glLightfv(GL_LIGHT1, GL_POSITION, g_light1_position);
    set_light_colour(GL_LIGHT1, GL_AMBIENT, g_light1_ambient, dimming);
    glEnable(GL_LIGHT1);
    set_light_colour(GL_LIGHT2, GL_SPECULAR, g_light2_specular, dimming);
    glLightfv(GL_LIGHT2, GL_POSITION, g_light2_position);
    glEnable(GL_LIGHT2);
    // Both sides lit alike: a face whose nodes run the other way (as many imported
    // meshes have them) shows its back, which one-sided lighting leaves almost black.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, g_material_diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, g_material_specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, g_material_shininess);
}

// Edges first, then the faces filled in the background colour a little behind them,
// which hides the edges that lie behind a face.
void draw_hidden_line_pair() {
    lighting_off();
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3fv(g_hidden_line_color);
    draw_mesh_edges_kept();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(g_hidden_line_offset[0], g_hidden_line_offset[1]);
    glColor3f(g_background_color[0], g_background_color[1], g_background_color[2]);
    draw_mesh_fill_kept();
}

// The mesh over result colours. The coloured faces lie a little behind their own
// depth (draw_band_faces) and the edges pass the depth test where they touch them, so
// an edge on a face is drawn whole instead of in dashes where the two meet at nearly
// the same depth. The faces already hide the edges behind them: the background fill
// of the hidden-line pair is not needed here, and it would fight with the coloured
// faces where it splits a quadrilateral along the other diagonal.
void draw_mesh_overlay() {
    if (g_dimension != space_model || g_post_mesh_overlay != post_mesh_on) return;
    lighting_off();
    glLineWidth(g_hidden_line_width);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3fv(g_hidden_line_color);
    draw_mesh_edges_kept();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthFunc(GL_LESS);
    glLineWidth(1.0f);
}

// The faces pushed behind by at least a unit of depth, whatever the offset of the
// display settings, so that lines on them always win.
void push_faces_back() {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(std::max(1.0f, g_hidden_line_offset[0]), std::max(1.0f, g_hidden_line_offset[1]));
}

void draw_outlines() {
    lighting_off();
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3fv(g_hidden_line_color);
    glDepthFunc(GL_LEQUAL);
    draw_element_outlines_kept();
    glDepthFunc(GL_LESS);
}

void draw_band_faces(bool per_element) {
    lighting_off();
    glShadeModel(per_element ? GL_FLAT : GL_SMOOTH);
    push_faces_back();
    if (per_element)
        draw_element_band_faces_kept();
    else
        draw_node_band_faces_kept();
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The faces go to GL's own threads to be filled while the mesh is binned (see the
    // flush after the clear).
    if (g_dimension == space_model && g_post_mesh_overlay == post_mesh_on) glFlush();
    draw_mesh_overlay();
    // Beams and trusses have no face under their mesh line: their colours go over it.
    if (per_element)
        draw_element_band_lines_kept();
    else
        draw_node_band_lines_kept();
}

bool condition_symbols_shown() { return g_constraints_shown == constraints_shown; }

// The model for the display mode at the coordinates computed last.
void draw_model() {
    const int mode = g_display_mode;
    const int view = g_structure_view_mode;
    if (mode == display_shaded) {
        draw_elements_shaded_kept();
        if (condition_symbols_shown()) {
            lighting_off();
            glShadeModel(GL_SMOOTH);
            draw_constraint_points();
        }
    } else if (mode == display_hidden_line) {
        draw_hidden_line_pair();
        if (condition_symbols_shown()) draw_constraint_points();
        glDisable(GL_POLYGON_OFFSET_FILL);
    } else if (mode == display_wire_frame) {
        draw_outlines();
        if (condition_symbols_shown()) draw_constraint_points();
    } else if (mode == display_picking) {
        // The pickable nodes over the mesh, marked elements red.
        draw_pick_targets(0);
    } else if ((is_node_band_mode(mode) || mode == display_stress_per_element) &&
               (view == view_undeformed || view == view_deformed)) {
        draw_band_faces(mode == display_stress_per_element);
    } else if (mode == display_stress_gauss_points && view == view_undeformed &&
               g_gauss_stresses_state == gauss_stresses_loaded) {
        draw_outlines();
        compute_gauss_display_coordinates();
        classify_gauss_stress_bands(g_gauss_point_count);
        draw_gauss_points();
    }
}

// View 123: the deformed model over the undeformed outline.
void draw_deformed_overlay() {
    const int mode = g_display_mode;
    if (is_node_band_mode(mode) || mode == display_stress_per_element) {
        // The outline at rest first, at the pass's coordinates: the coloured faces lie
        // behind their own depth and leave it where the two meet, as if it came after,
        // and the beams and trusses, drawn last, keep their colours over it.
        draw_outlines();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        compute_deformed_display_coordinates();
        draw_band_faces(mode == display_stress_per_element);
        compute_undeformed_display_coordinates();
        return;
    }
    compute_deformed_display_coordinates();
    draw_elements_shaded_kept();
    glDisable(GL_POLYGON_OFFSET_FILL);
    compute_undeformed_display_coordinates();
    draw_outlines();
}

// The depth of the things drawn in eye space in front of the model.
double front_depth() { return -(g_ortho_near + 0.1 + g_origin_depth); }

void draw_logo() {
    draw_logo_image(g_logo_image, g_logo_width, g_logo_height, g_ortho_right - 20, g_ortho_bottom + 10, front_depth());
}

// Legends, logo and caption over everything: drawn after the model in eye space with
// the depth test off, so that a model zoomed up to the near clipping plane cannot
// cover them.
void draw_front_layer(bool result_legend) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    lighting_off();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_FLAT);
    glLineWidth(1.0f);
    if (result_legend)
        draw_result_legend(legend_placement(g_ortho_left, g_ortho_top, g_ortho_near, g_origin_depth, g_view_aspect));
    if (g_constraints_shown == constraints_shown && g_constraints_state == constraints_loaded &&
        g_display_mode != display_picking)
        draw_constraint_legend();
    draw_logo();
    draw_view_caption();
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void draw_view_caption() {
    const char* structure = g_structure_loaded == flag_on ? in_language("Struktur: FE", "Structure: FE")
        : g_geometry_loaded == flag_on                    ? in_language("Struktur: Geometrie", "Structure: geometry")
                                                          : in_language("Struktur: -", "Structure: -");
    const char* view = g_surface_view_state == surface_view_surface
        ? in_language("Darstellung: Rand (Oberflaechenelemente)", "View: Surface (elements of surface)")
        : in_language("Darstellung: Voll (alle Elemente)", "View: Solid (all elements)");
    // Black, unless the background is too dark for it.
    const float black[3] = {0.0f, 0.0f, 0.0f};
    float colour[3];
    readable_text_colour(black, g_background_color, colour);
    glColor3fv(colour);
    const double x = g_ortho_left + 1;
    draw_gl_text(x, g_ortho_bottom + 10, front_depth(), structure, g_vfont_scale, g_vfont_thick, g_vfont_use);
    draw_gl_text(x, g_ortho_bottom + 5, front_depth(), view, g_vfont_scale, g_vfont_thick, g_vfont_use);
}

void clear_main_view() {
    // One clear, in the background colour: a frame of a million pixels and more is
    // worth clearing once.
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClearColor(g_background_color[0], g_background_color[1], g_background_color[2], g_background_color[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A software GL (Mesa's llvmpipe) bins what a frame draws on this thread and leaves
    // the pixels to threads of its own once it is flushed: handed over now, the clear is
    // done while the results are read, the coordinates computed and the model binned.
    glFlush();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

namespace {

// Everything the drawn node coordinates of the pass are made from but the node and
// displacement values themselves, as words: the arrays, the counts, centre, scale and
// magnification, the results' count (a new displacement field bumps it) and the
// computations of the coordinates so far (anyone else writing them bumps it).
std::vector<std::uint64_t> coordinate_inputs(bool deformed) {
    std::vector<std::uint64_t> words;
    auto add_double = [&words](double value) {
        std::uint64_t word;
        std::memcpy(&word, &value, sizeof word);
        words.push_back(word);
    };
    words.push_back(deformed ? 1 : 0);
    words.push_back(static_cast<std::uint64_t>(g_node_count));
    for (const double* array :
         {g_node_x, g_node_y, g_node_z, g_disp_x, g_disp_y, g_disp_z, g_draw_x, g_draw_y, g_draw_z})
        words.push_back(reinterpret_cast<std::uintptr_t>(array));
    for (int a = 0; a < 3; ++a) {
        add_double(g_model_centre[a]);
        add_double(g_display_scale[a]);
        add_double(g_magnification[a]);
    }
    words.push_back(result_generation());
    words.push_back(g_model_extent_generation);
    words.push_back(g_draw_coordinates_computed);
    return words;
}

// The drawn node coordinates of the frame. A step of a drag changes the camera alone:
// the coordinates of the frame before still hold, and a million nodes are not
// written again for each step of the turn.
void compute_pass_coordinates(bool only_camera_moved) {
    static std::vector<std::uint64_t> last;
    const bool deformed = g_structure_view_mode == view_deformed;
    std::vector<std::uint64_t> now = coordinate_inputs(deformed);
    if (only_camera_moved && now == last) return;
    if (deformed)
        compute_deformed_display_coordinates();
    else
        compute_undeformed_display_coordinates();
    last = coordinate_inputs(deformed);
}

}  // namespace

void draw_main_view_scene(bool only_camera_moved) {
    // The legends follow the model (draw_front_layer); the bands are needed before it.
    const bool result_legend = classify_displayed_result();

    // The lights are set under the identity, so they stay fixed to the viewer.
    if (g_display_mode == display_shaded) set_lights();

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    g_origin_depth = camera_origin_depth(g_camera);
    glOrtho(g_ortho_left, g_ortho_right, g_ortho_bottom, g_ortho_top, g_ortho_near + g_origin_depth,
            g_ortho_far + g_origin_depth);

    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_LIGHTING);
    glLoadIdentity();
    gluLookAt(g_camera.eye[0], g_camera.eye[1], g_camera.eye[2], g_camera.centre[0], g_camera.centre[1],
              g_camera.centre[2], g_camera.up[0], g_camera.up[1], g_camera.up[2]);
    glScaled(g_zoom_scale, g_zoom_scale, g_zoom_scale);
    // The selection passes until the next frame start from what this pass draws.
    record_pass_matrices(g_main_view_pass);
    compute_pass_coordinates(only_camera_moved);
    if (g_axis_triad_shown == triad_shown) {
        lighting_off();
        draw_axis_triad();
        glEnable(GL_NORMALIZE);
        glEnable(GL_LIGHTING);
    }
    // A frame that may build the drawing measures what the model hands to GL; a step of
    // a drag builds nothing but the faces a cut opens, and must not stop to make room.
    const long builds = kept_geometry_builds();
    const std::size_t held = only_camera_moved ? 0 : heap_bytes_in_use();
    draw_model();
    if (g_structure_view_mode == view_deformed_over_undeformed) draw_deformed_overlay();
    if (!only_camera_moved && kept_geometry_builds() != builds) {
        const std::size_t holding = heap_bytes_in_use();
        if (holding > held) make_room_for_frames_when_idle(holding - held);
    }
    if ((g_label_mode == label_nodes || g_label_mode == label_all) &&
        (g_display_mode == display_wire_frame || (g_display_mode == display_hidden_line && g_dimension == space_model)))
        draw_node_labels();
    draw_front_layer(result_legend);
    if (g_drag_kind == drag_pan) {
        glLoadIdentity();
        // The rubber band only while a drag is under way, like its pick pass.
        if (g_box_pick_active == flag_on && g_mouse_drag_state == drag_moving)
            draw_selection_box(g_pointer_x, g_pointer_y);
    }
}
