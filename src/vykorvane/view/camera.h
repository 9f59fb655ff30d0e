// The camera of the main view and its motions: the reset, the three default views,
// the pan and the trackball rotation that mouse drags apply. Pure geometry, no GL:
// the scene pass hands the camera to gluLookAt as eye, centre, up.
#pragma once

struct ViewCamera {
    double centre[3];
    double up[3];
    double eye[3];
};

extern ViewCamera g_camera;

// The pointer position (pixels) at the last camera step of a drag.
extern double g_trackball_last_x;
extern double g_trackball_last_y;

// Which side the next X-Y, X-Z and Y-Z default view looks from: 0 the positive
// axis, 1 the negative one. They keep their values across projects.
extern int g_view_xy_side;
extern int g_view_xz_side;
extern int g_view_yz_side;

// Pan: a pixel of pointer travel moves the camera by this share of the eye distance.
constexpr double camera_pan_step = 0.005;
// Rotation: a quarter of a degree per pixel of pointer travel, in radians.
constexpr double camera_rotation_step = 0.004363323129985824;

// Motion modes of camera_from_mouse_motion.
constexpr int camera_motion_pan = 3;
constexpr int camera_motion_rotate = 6;

// Centre (0,0,0), up (0,1,0), eye (0,0,100).
void reset_camera();

// The default views; side is +1 or -1. Each looks at the origin from a distance of 20:
// along z with y up, along y with z up, along x with y up.
void set_camera_on_z_axis(int side);
void set_camera_on_y_axis(int side);
void set_camera_on_x_axis(int side);

// The camera basis: w from the centre towards the eye, s to the right on screen and
// v up on screen, each of unit length.
struct CameraBasis {
    double w[3];
    double s[3];
    double v[3];
};
CameraBasis compute_camera_basis(const ViewCamera& camera);

// Moves eye and centre together by a*s + b*v + c*w.
void translate_camera(double a, double b, double c, ViewCamera& camera);

// `vector` rotated by `angle` radians about the axis (normalised here), by Rodrigues'
// formula; a zero axis leaves the vector as it is.
void rotate_vector_about_axis(double angle, const double axis[3], const double vector[3], double result[3]);

// Anchors the next camera step at the pointer position (pixels).
void set_trackball_anchor(double x, double y);

// One camera step from the pointer travel since the anchor: pan (mode 3) moves the
// model with the pointer, rotate (mode 6) is a virtual trackball over an ellipse inside
// the view. Rotation keeps the eye distance and leaves a unit up vector. Without
// travel nothing changes. `flag` is kept for the callers and not used.
void camera_from_mouse_motion(double x, double y, int width, int height, int flag, int mode, ViewCamera& camera);

// |eye - centre|.
double camera_eye_distance(const ViewCamera& camera);

// The depth of the world origin seen from the eye along the viewing axis:
// |(eye - centre) . eye| / |eye - centre|; 0 for a camera whose eye is its centre.
double camera_origin_depth(const ViewCamera& camera);
