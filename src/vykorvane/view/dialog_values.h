// The values of the small view dialogs, without GTK: how an entry's text becomes a
// number, how numbers are written into entries, and the camera of the rotations dialog.
#pragma once

#include "vykorvane/view/camera.h"

#include <string>

// The leading decimal integer of a text (blanks before it are skipped); 0 when the text
// does not start with one. Too large a value gives the nearest int32.
long entry_integer(const std::string& text);

// The leading floating-point number of a text, with "." as the decimal point whatever
// the locale; 0 when the text does not start with one.
double entry_real(const std::string& text);

// A number as "%g" writes it, with "." whatever the locale; an integer as "%ld".
std::string format_g(double value);
std::string format_ld(long value);

// The camera the rotations dialog leaves: the default view (centre 0, up (0, 1, 0),
// eye (0, 0, 100)), its eye and then its up vector turned about x, y and z in this
// order by the negated angles (degrees). The rotations are absolute.
ViewCamera rotated_default_camera(const double degrees[3]);

// Near and far clipping values a projection can use: near equal to far gives a GL
// error and a blank view.
bool z_limits_usable(double near_value, double far_value);
