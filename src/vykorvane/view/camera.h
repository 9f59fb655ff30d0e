// The camera of the main view: centre, up and eye.
#pragma once

struct ViewCamera {
    double centre[3];
    double up[3];
    double eye[3];
};

extern ViewCamera g_camera;

// Centre (0,0,0), up (0,1,0), eye (0,0,100).
void reset_camera();
