/*
 * Keeps the view camera as centre, up and eye, and moves it by presets or by mouse drags. A drag
 * step takes the pointer travel since the stored anchor, builds the screen basis from the camera,
 * and then either shifts eye and centre together or turns eye and up about the centre. It ends by
 * moving the anchor, so set_trackball_anchor has to be called when a drag begins or the first step
 * would use the travel from an old position.
 */
#include "vykorvane/view/camera.h"

#include "vykorvane/model/environment_settings.h"

#include <algorithm>
#include <cmath>

ViewCamera g_camera = {{0, 0, 0}, {0, 1, 0}, {0, 0, 100}};
double g_trackball_last_x = 0.0;
double g_trackball_last_y = 0.0;
int g_view_xy_side = 0;
int g_view_xz_side = 0;
int g_view_yz_side = 0;

namespace {

constexpr double pi = 3.14159265358979323846;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double length(const double a[3]) { return std::sqrt(dot(a, a)); }

// The products go through locals so that out may be the same array as a or b.
void cross(const double a[3], const double b[3], double out[3]) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Divides by the length; a zero vector stays zero rather than becoming NaN.
void normalise(double a[3]) {
    const double l = length(a);
    if (l == 0.0) return;
    for (int i = 0; i < 3; ++i) a[i] /= l;
}

// Replaces the whole camera, so an earlier pan is dropped and the centre returns to the origin.
void set_camera(ViewCamera& camera, const double eye[3], const double up[3]) {
    camera = ViewCamera{{0, 0, 0}, {up[0], up[1], up[2]}, {eye[0], eye[1], eye[2]}};
}

}  // namespace

void reset_camera() { g_camera = ViewCamera{{0, 0, 0}, {0, 1, 0}, {0, 0, 100}}; }

void set_camera_on_z_axis(int side) {
    const double eye[3] = {0, 0, 20.0 * side}, up[3] = {0, 1, 0};
    set_camera(g_camera, eye, up);
}

void set_camera_on_y_axis(int side) {
    // Up is z here because (0,1,0) would be parallel to the viewing direction and make the cross
    // product for s zero.
    const double eye[3] = {0, 20.0 * side, 0}, up[3] = {0, 0, 1};
    set_camera(g_camera, eye, up);
}

void set_camera_on_x_axis(int side) {
    const double eye[3] = {20.0 * side, 0, 0}, up[3] = {0, 1, 0};
    set_camera(g_camera, eye, up);
}

CameraBasis compute_camera_basis(const ViewCamera& camera) {
    CameraBasis basis{};
    for (int i = 0; i < 3; ++i) basis.w[i] = camera.eye[i] - camera.centre[i];
    normalise(basis.w);
    double up[3] = {camera.up[0], camera.up[1], camera.up[2]};
    normalise(up);
    // For eye (0,0,100) and up (0,1,0), w is (0,0,1), s is (1,0,0) and v is (0,1,0). The vector s
    // is not normalised, so s and v are of unit length only while up is perpendicular to w; the
    // presets, the pan and the rotation keep it so.
    cross(up, basis.w, basis.s);
    cross(basis.w, basis.s, basis.v);
    return basis;
}

void translate_camera(double a, double b, double c, ViewCamera& camera) {
    const CameraBasis basis = compute_camera_basis(camera);
    for (int i = 0; i < 3; ++i) {
        const double shift = a * basis.s[i] + b * basis.v[i] + c * basis.w[i];
        camera.eye[i] += shift;
        camera.centre[i] += shift;
    }
}

void rotate_vector_about_axis(double angle, const double axis[3], const double vector[3], double result[3]) {
    double a[3] = {axis[0], axis[1], axis[2]};
    if (length(a) == 0.0) {
        for (int i = 0; i < 3; ++i) result[i] = vector[i];
        return;
    }
    normalise(a);
    const double c = std::cos(angle), s = std::sin(angle);
    double a_cross_v[3];
    cross(a, vector, a_cross_v);
    const double a_dot_v = dot(a, vector);
    // The result is collected here first because callers pass one array as both vector and result;
    // writing directly would change components that are still to be read.
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = c * vector[i] + (1.0 - c) * a_dot_v * a[i] + s * a_cross_v[i];
    for (int i = 0; i < 3; ++i) result[i] = out[i];
}

void set_trackball_anchor(double x, double y) {
    g_trackball_last_x = x;
    g_trackball_last_y = y;
}

double camera_eye_distance(const ViewCamera& camera) {
    const double d[3] = {camera.eye[0] - camera.centre[0], camera.eye[1] - camera.centre[1],
                         camera.eye[2] - camera.centre[2]};
    return length(d);
}

double camera_origin_depth(const ViewCamera& camera) {
    const double d[3] = {camera.eye[0] - camera.centre[0], camera.eye[1] - camera.centre[1],
                         camera.eye[2] - camera.centre[2]};
    const double l = length(d);
    if (l == 0.0) return 0.0;
    // Sideways pans do not change this: eye (5,0,100) with centre (5,0,0) still gives 100. The
    // absolute value also makes the depth positive for an origin behind the eye.
    return std::fabs(dot(d, camera.eye)) / l;
}

void camera_from_mouse_motion(double x, double y, int width, int height, int /*flag*/, int mode, ViewCamera& camera) {
    const double dx = x - g_trackball_last_x;
    const double dy = y - g_trackball_last_y;
    // Without this return, travel would be 0 and the cosine below would divide by it.
    if (dx == 0.0 && dy == 0.0) return;

    const double travel = std::sqrt(dx * dx + dy * dy);
    const double distance = camera_eye_distance(camera);
    const CameraBasis basis = compute_camera_basis(camera);

    if (mode == camera_motion_pan) {
        // The camera moves against the pointer in x so that the model follows it; pixel y counts
        // downwards, hence the opposite sign for dy. With g_translator 1, distance 100 and dx 10
        // the shift is -5 along s.
        translate_camera(-g_translator * camera_pan_step * dx * distance,
                         g_translator * camera_pan_step * dy * distance, 0.0, camera);
    } else if (mode == camera_motion_rotate) {
        const double half_w = 0.5 * width, half_h = 0.5 * height;
        double px = x - half_w, py = y - half_h;
        // A pointer exactly at the centre has no direction, so a tiny offset keeps the division
        // below defined.
        if (px == 0.0 && py == 0.0) px = 0.00001;
        // The angle between the pointer offset and the motion turned by a quarter turn;
        // rounding may push the cosine just past 1.
        const double cosine = (px * dy + py * (-dx)) / (std::sqrt(px * px + py * py) * travel);
        // With the pointer straight right of the centre, a vertical drag down gives cosine 1 and
        // alpha 0, a pure roll; a horizontal drag gives cosine 0 and alpha pi/2, a pure tumble.
        double alpha = std::acos(std::clamp(cosine, -1.0, 1.0));

        // Near the centre a drag tumbles the model about an axis in the screen plane;
        // towards the rim of the ellipse it rolls about the viewing axis.
        const double rx = half_w * 0.9, ry = half_h * 0.9;
        double f = 1.0;
        if (ry > 0.0 && rx > 0.0) {
            const double q = rx / ry;
            const double ex = x - half_w, ey = y - half_h;
            // Dividing ex by q turns the ellipse into a circle of radius ry. In an 800 by 600
            // view, rx is 360 and ry 270, so a pointer 180 pixels right of the centre has r 135
            // and f 0.5.
            const double r = std::sqrt(ex * ex / (q * q) + ey * ey);
            f = std::min(r / ry, 1.0);
        }
        // Pulls alpha towards pi/2 as f falls: at the centre it is exactly pi/2 and the roll share
        // a1 vanishes, at f 0.5 an alpha of 0 becomes pi/4, and from the rim outwards it is
        // unchanged.
        alpha = (alpha - pi / 2) * f + pi / 2;

        double a1 = travel * std::cos(alpha);
        double a2 = -dy * std::sin(alpha);
        double a3 = -dx * std::sin(alpha);
        const double norm = std::sqrt(a1 * a1 + a2 * a2 + a3 * a3);
        if (norm > 0.0) {
            a1 /= norm;
            a2 /= norm;
            a3 /= norm;
            double axis[3];
            // A drag to the right at the centre leaves only a3, so the axis is -v: the eye swings
            // left and the model appears to turn right.
            for (int i = 0; i < 3; ++i) axis[i] = a1 * basis.w[i] + a2 * basis.s[i] + a3 * basis.v[i];
            // With g_rotator 1, a travel of 360 pixels turns the view by 90 degrees.
            const double angle = g_rotator * camera_rotation_step * travel;

            double offset[3] = {camera.eye[0] - camera.centre[0], camera.eye[1] - camera.centre[1],
                                camera.eye[2] - camera.centre[2]};
            rotate_vector_about_axis(angle, axis, offset, offset);
            for (int i = 0; i < 3; ++i) camera.eye[i] = camera.centre[i] + offset[i];
            // Up takes the same turn as the eye offset, which keeps it perpendicular to the
            // viewing direction as the basis needs.
            rotate_vector_about_axis(angle, axis, camera.up, camera.up);

            // Rounding can change the eye distance a little at each step; scaling back to the
            // distance before the turn stops this from adding up over a long drag.
            const double new_distance = camera_eye_distance(camera);
            if (std::fabs(new_distance - distance) > 0.000001 && new_distance > 0.0)
                for (int i = 0; i < 3; ++i)
                    camera.eye[i] = camera.centre[i] + (camera.eye[i] - camera.centre[i]) * distance / new_distance;
        }
        normalise(camera.up);
    }
    // The anchor moves for other modes too, so their travel is not carried into a later pan or
    // rotation.
    set_trackball_anchor(x, y);
}
