#include "vykorvane/view/camera.h"

ViewCamera g_camera = {{0, 0, 0}, {0, 1, 0}, {0, 0, 100}};

void reset_camera() { g_camera = ViewCamera{{0, 0, 0}, {0, 1, 0}, {0, 0, 100}}; }
