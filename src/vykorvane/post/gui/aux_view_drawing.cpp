/*
 * Joins the camera arithmetic of the auxiliary views to the shared globals and to GL's
 * fixed-function state. A press enters through start_aux_drag and a motion through
 * record_aux_motion; a redraw can then ask aux_motion_is_from before it changes the camera, which
 * load_aux_camera hands out as a value and store_aux_camera puts back. A changed camera has no
 * effect on load_aux_view_matrix until it is stored. The drawing functions issue GL calls
 * directly, so the area's context must be current.
 */
#include "vykorvane/post/gui/aux_view_drawing.h"

#include "vykorvane/model/display_appearance.h"
#include "vykorvane/model/project_state.h"
#include "vykorvane/model/display_state.h"
#include "vykorvane/model/structure_loading.h"
#include "vykorvane/post/post_commands.h"
#include "vykorvane/view/gui/element_drawing.h"
#include "vykorvane/view/gui/gl_input.h"
#include "vykorvane/view/gui/picking.h"
#include "vykorvane/view/gui/view_commands.h"
#include "vykorvane/view/lighting.h"
#include "vykorvane/view/projection.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <array>

namespace {

// Last pointer positions of the zoom and the pan. load_aux_camera puts them over the fields of the
// camera it returns, so they carry from one drag step to the next.
double g_zoom_last_x = 0.0, g_pan_last_x = 0.0, g_pan_last_y = 0.0;
// Kept apart from the last positions, which move on with the drag steps, so a zoom box keeps its
// fixed corner.
double g_press_x = 0.0, g_press_y = 0.0;

// The area is compared by address only and no reference to it is held, so it must not be
// dereferenced from here.
struct AuxMotion {
    GtkWidget* area = nullptr;
    double x = 0.0, y = 0.0;
    int kind = 0;
};
AuxMotion g_last_motion;

// Draws the mesh twice: its lines at their true depth, then its faces in the background colour,
// moved by the polygon offset. With depth testing on and an offset away from the viewer, the faces
// cover the lines behind them but not their own edges. Lighting is off and the polygon mode is
// fill afterwards.
void hidden_line_pair() {
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3fv(g_hidden_line_color);
    draw_mesh_lines();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(g_hidden_line_offset[0], g_hidden_line_offset[1]);
    glColor3f(g_background_color[0], g_background_color[1], g_background_color[2]);
    draw_mesh_lines();
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The lights and material of the display settings, fixed to the viewer and dimmed
// together as in the main view, so that no face comes out white on a white ground.
void set_aux_lights() {
    // Zeroed, so the ambient and diffuse parts of light 2, which have no setting and are null
    // below, count as black in the dimming. GL's own defaults for that light are black too.
    ViewLight lights[3]{};
    auto copy3 = [](const float* from, float* to) { std::copy(from, from + 3, to); };
    const float* ambient[3] = {g_light0_ambient, g_light1_ambient, nullptr};
    const float* diffuse[3] = {g_light0_diffuse, g_light1_diffuse, nullptr};
    const float* specular[3] = {g_light0_specular, g_light1_specular, g_light2_specular};
    const float* position[3] = {g_light0_position, g_light1_position, g_light2_position};
    for (int i = 0; i < 3; ++i) {
        if (ambient[i]) copy3(ambient[i], lights[i].ambient);
        if (diffuse[i]) copy3(diffuse[i], lights[i].diffuse);
        copy3(specular[i], lights[i].specular);
        copy3(position[i], lights[i].direction);
    }
    ViewMaterial material{};
    copy3(g_material_diffuse, material.ambient_and_diffuse);
    copy3(g_material_specular, material.specular);
    material.shininess = g_material_shininess;
    const double dimming = light_dimming(lights, 3, material);
    auto light = [dimming](GLenum id, GLenum which, const float* colour) {
        // Only the three colour parts are dimmed; the fourth passes unchanged.
        const GLfloat dimmed[4] = {static_cast<GLfloat>(colour[0] * dimming), static_cast<GLfloat>(colour[1] * dimming),
                                   static_cast<GLfloat>(colour[2] * dimming), colour[3]};
        glLightfv(id, which, dimmed);
    };
    // GL transforms a light position by the model-view matrix current at the moment it is set. The
    // identity therefore ties the lights to the viewer; under the camera's matrix they would turn
    // with the model. The pop brings the view back for the drawing that follows.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The camera's scale also changes the length of the normals, and without renormalising them
    // the brightness would vary with the zoom.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    const GLfloat scene[4] = {static_cast<GLfloat>(scene_ambient * dimming),
                              static_cast<GLfloat>(scene_ambient * dimming),
                              static_cast<GLfloat>(scene_ambient * dimming), 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, scene);
    light(GL_LIGHT0, GL_SPECULAR, g_light0_specular);
    light(GL_LIGHT0, GL_DIFFUSE, g_light0_diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, g_light0_position);
    light(GL_LIGHT0, GL_AMBIENT, g_light0_ambient);
    glEnable(GL_LIGHT0);
    light(GL_LIGHT1, GL_SPECULAR, g_light1_specular);
    light(GL_LIGHT1, GL_DIFFUSE, g_light1_diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, g_light1_position);
    light(GL_LIGHT1, GL_AMBIENT, g_light1_ambient);
    glEnable(GL_LIGHT1);
    light(GL_LIGHT2, GL_SPECULAR, g_light2_specular);
    glLightfv(GL_LIGHT2, GL_POSITION, g_light2_position);
    glEnable(GL_LIGHT2);
    // Both sides lit alike: a face whose nodes run the other way (as many imported
    // meshes have them) shows its back, which one-sided lighting leaves almost black.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, g_material_diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, g_material_specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, g_material_shininess);
    glPopMatrix();
}

}  // namespace

AuxViewCamera load_aux_camera() {
    AuxViewCamera c = post_aux_camera();
    c.zoom_last_x = g_zoom_last_x;
    c.pan_last_x = g_pan_last_x;
    c.pan_last_y = g_pan_last_y;
    return c;
}

void store_aux_camera(const AuxViewCamera& c) {
    post_set_aux_camera(c);
    g_zoom_last_x = c.zoom_last_x;
    g_pan_last_x = c.pan_last_x;
    g_pan_last_y = c.pan_last_y;
}

bool record_aux_motion(GtkWidget* area, GdkEventMotion* event) {
    if (!event) return false;
    double x = event->x, y = event->y;
    GdkModifierType state = static_cast<GdkModifierType>(event->state);
    // A hint event only tells that the pointer moved, so the position and the held buttons are
    // asked from the window. That answer is in whole pixels and replaces the state taken from the
    // event.
    if (event->is_hint && event->window) {
        gint px = 0, py = 0;
        gdk_window_get_pointer(event->window, &px, &py, &state);
        x = px;
        y = py;
    }
    // Unlike the main view, button 1 zooms and button 2 pans here; the last held decides.
    const guint buttons[3] = {GDK_BUTTON1_MASK, GDK_BUTTON2_MASK, GDK_BUTTON3_MASK};
    const int kinds[3] = {drag_zoom, drag_pan, drag_rotate};
    bool any = false;
    // Later buttons overwrite earlier ones: with 1 and 3 held together the kind ends as
    // drag_rotate.
    for (int i = 0; i < 3; ++i) {
        if (!(state & buttons[i])) continue;
        any = true;
        g_pointer_x = x;
        g_pointer_y = y;
        g_drag_kind = kinds[i];
    }
    if (!any) return false;
    // Copied from the globals just written, so aux_motion_is_from can compare the doubles for
    // exact equality.
    g_last_motion = {area, g_pointer_x, g_pointer_y, g_drag_kind};
    return true;
}

void start_aux_drag(double x, double y) {
    // The press is cut to whole pixels, 120.7 to 120, while the step positions below keep the
    // fraction.
    g_press_x = std::trunc(x);
    g_press_y = std::trunc(y);
    g_zoom_last_x = x;
    g_pan_last_x = x;
    g_pan_last_y = y;
}

void aux_drag_start(double& x, double& y) {
    x = g_press_x;
    y = g_press_y;
}

bool aux_motion_is_from(GtkWidget* area) {
    // When another view has written a different pointer position or drag kind into the shared
    // globals, this turns false until the area records a motion again.
    return area && g_last_motion.area == area && g_last_motion.x == g_pointer_x && g_last_motion.y == g_pointer_y &&
        g_last_motion.kind == g_drag_kind;
}

void load_aux_view_matrix() {
    const std::array<double, 16> view = aux_view_matrix(load_aux_camera(), g_thermal_view_state, g_view_rotation);
    // The matrix mode stays at model-view afterwards, so a caller that goes on to the projection
    // must switch it.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixd(view.data());
}

void draw_aux_structure(int mode) {
    if (mode == display_shaded) {
        // Called under the view's matrix, which it restores, and before the faces, since lighting
        // is computed as the vertices are issued. It leaves lighting and normalising on; both are
        // switched off below so that later lines and texts keep their plain colours.
        set_aux_lights();
        draw_elements_shaded();
        glDisable(GL_LIGHTING);
        glDisable(GL_NORMALIZE);
    } else if (mode == display_hidden_line) {
        if (g_dimension == space_model) hidden_line_pair();
    } else if (mode == display_wire_frame) {
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor3fv(g_hidden_line_color);
        draw_element_outlines();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void draw_aux_mesh_overlay() {
    if (g_dimension != space_model || g_post_mesh_overlay != post_mesh_on) return;
    glLineWidth(g_hidden_line_width);
    hidden_line_pair();
    // Back to GL's default width, so later lines are not drawn at the mesh width.
    glLineWidth(1.0f);
}

void draw_aux_zoom_band(const ZoomBand& band, double z) {
    std::copy(band.corners.begin(), band.corners.end(), g_zoom_box_corners);
    // Covers the line width and stipple, the enabled switches and the current colour, which are
    // all that is changed below; the pop gives the caller its own state back.
    glPushAttrib(GL_LINE_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glColor3f(0.0f, 0.0f, 0.0f);
    glLineWidth(1.0f);
    // The pattern alternates single bits and the factor stretches each to three pixels, giving
    // dots and gaps of three pixels.
    glLineStipple(3, 0xAAAA);
    glEnable(GL_LINE_STIPPLE);
    glBegin(GL_LINE_STRIP);
    glVertex3d(band.start_x, band.start_y, z);
    glVertex3d(band.start_x, band.end_y, z);
    glVertex3d(band.end_x, band.end_y, z);
    glVertex3d(band.end_x, band.start_y, z);
    // A line strip does not close itself, so the first corner is given again.
    glVertex3d(band.start_x, band.start_y, z);
    glEnd();
    glPopAttrib();
}
